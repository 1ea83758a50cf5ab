// Change of the schedule period: the day file rebuilt for the new period and the notes
// renumbered, with refusals and file errors leaving the schedule as it was.

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include "store/Adjust.h"
#include "support/OtherProcess.h"
#include "support/StoreFixture.h"

namespace tavrin::test {
namespace {

// Starts each test from an open schedule over a chosen period, then drives ChangeScheduleDates and
// reads the files back.
class PeriodChange : public StoreFixture {
protected:
    // An open schedule over first .. last.
    void OpenPeriod(QDate first, QDate last)
    {
        // The period is set after the settings load but before the working files open, so the day
        // file is sized for first..last. The modified flag is cleared, so a test can see whether
        // the change sets it.
        bool isNew = false;
        ASSERT_TRUE(files->LoadScheduleSettings(isNew));
        files->ScheduleProps.PeriodStart = OleDates::FromQDate(first);
        files->ScheduleProps.PeriodEnd = OleDates::FromQDate(last);
        files->CurrentFormatNo = 1;
        ASSERT_TRUE(files->OpenWorkingFiles());
        files->ScheduleModified = false;
    }
    DayRecord Day(int n)
    {
        DayRecord d;
        EXPECT_TRUE(files->ReadRecord(FileNo::Days, n, d));
        return d;
    }
    void PutDay(int n, const DayRecord& d) { ASSERT_TRUE(files->WriteRecord(FileNo::Days, n, d)); }
    // Gives slot `slot` of day n a new note.
    void AddNote(int n, int slot, const QString& text)
    {
        DayRecord d = Day(n);
        ASSERT_TRUE(files->StoreCellNote(d, slot, text));
        PutDay(n, d);
    }
    // The requested period goes into NewPeriodStart/NewPeriodEnd, which ChangeScheduleDates reads.
    bool Change(QDate first, QDate last)
    {
        files->NewPeriodStart = OleDates::FromQDate(first);
        files->NewPeriodEnd = OleDates::FromQDate(last);
        return files->ChangeScheduleDates();
    }
    // The progress panel is found by its object name among the top-level widgets. Tests expect it
    // gone once a change ends, whether it worked or failed.
    static bool AdjustPanelShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("Adjust")) return true;
        }
        return false;
    }
};

TEST_F(PeriodChange, LaterStartDropsTheFirstDaysWithTheirNotes)
{
    // 2024-01-01 to 2024-03-31 is 91 days. Starting on Jan 8 drops 7 of them, leaving 84.
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    // Day 1's note goes with the dropped week. Day 8 becomes day 1, and its note becomes note 1.
    AddNote(1, 1, QStringLiteral("dropped"));
    AddNote(8, 2, QStringLiteral("kept"));
    DayRecord d = Day(8);
    d.Shift1Code[2] = 5;
    d.ExplanationCode[4] = 3;
    PutDay(8, d);
    // A requirement row's number 12.50 and an erased note.
    d = Day(9);
    // A number cell keeps its value across fields: NoteNumber holds 12 and Shift2Code the
    // hundredths 50, giving 12.50. That NoteNumber must not be renumbered as a note.
    d.Shift1Code[3] = kNumberCellCode;
    d.NoteNumber[3] = 12;
    d.Shift2Code[3] = 50;
    PutDay(9, d);
    AddNote(10, 1, QStringLiteral("erased"));
    d = Day(10);
    // The erased note leaves no record. Only "kept" remains, so the count is 1 and the next note
    // number is 2.
    SchedFiles::EraseCellNote(d, 1);
    PutDay(10, d);

    ASSERT_TRUE(Change(QDate(2024, 1, 8), QDate(2024, 3, 31)));
    EXPECT_EQ(OleDates::ToQDate(files->ScheduleProps.PeriodStart), QDate(2024, 1, 8));
    EXPECT_EQ(files->PeriodDays(), 84);
    // The rebuilt day file holds exactly 84 records of 1200 bytes.
    EXPECT_EQ(FileSize(QStringLiteral(".SCH")), 84 * 1200);
    EXPECT_TRUE(files->ScheduleModified);

    DayRecord first = Day(1);
    EXPECT_EQ(first.Shift1Code[2], 5);
    EXPECT_EQ(first.ExplanationCode[4], 3);
    EXPECT_EQ(first.NoteNumber[2], 1);
    EXPECT_EQ(files->GetNoteText(1), QStringLiteral("kept"));
    const DayRecord second = Day(2);
    EXPECT_EQ(second.Shift1Code[3], kNumberCellCode);
    EXPECT_DOUBLE_EQ(NumberCellValue(second, 3), 12.5);
    EXPECT_EQ(Day(3).NoteNumber[1], 0);
    EXPECT_EQ(files->NoteRecordCount(), 1);
    EXPECT_EQ(files->NextNoteNo, 2);

    // The settings file holds the new period at once.
    SchedulePropertiesRecord saved;
    // The settings file is read directly, to show the new period was written to disk and not only
    // changed in memory.
    WorkFile spr;
    ASSERT_TRUE(spr.open(Path(QStringLiteral(".SPR")), SchedulePropertiesRecord::Size));
    ASSERT_TRUE(ReadRecordFrom(spr, 1, saved));
    EXPECT_EQ(OleDates::ToQDate(saved.PeriodStart), QDate(2024, 1, 8));
    EXPECT_FALSE(AdjustPanelShown());
    EXPECT_TRUE(msg.shown.empty());
    // The rebuild files are gone once the change is done.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".NCH"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".NNO"))));
}

TEST_F(PeriodChange, EarlierStartAddsBlankDaysAndTheViewKeepsItsDate)
{
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    DayRecord d = Day(1);
    d.Shift1Code[1] = 9;
    PutDay(1, d);
    files->ScheduleProps.FirstVisibleDay = 10;

    // Starting 7 days earlier shifts every old day by 7. FirstVisibleDay 10 becomes 17, day 1
    // becomes day 8, and days 1 to 7 are blank.
    ASSERT_TRUE(Change(QDate(2023, 12, 25), QDate(2024, 3, 31)));
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 17);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(Day(n), DayRecord{}) << n;
    EXPECT_EQ(Day(8).Shift1Code[1], 9);
    // A new, empty notes file gets its blank record 1 when the files are opened.
    EXPECT_EQ(files->NoteRecordCount(), 1);
}

TEST_F(PeriodChange, LinksInThePlaceOfTheRebuildFilesAreNeverFollowed)
{
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    AddNote(20, 1, QStringLiteral("Keys"));
    QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath(QStringLiteral("kept"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a working file");
    }
    // Before the change, each rebuild file name is a symbolic link to a file outside the work
    // folder.
    for (const char* ext : {".NCH", ".NNO", ".ONO"}) ASSERT_TRUE(QFile::link(kept, Path(QString::fromLatin1(ext))));

    // The change must succeed without writing through the links. The outside file keeps its text,
    // each name ends up as a plain file, and day 20's note is now on day 13.
    ASSERT_TRUE(Change(QDate(2024, 1, 8), QDate(2024, 3, 31)));
    EXPECT_EQ(files->GetNoteText(Day(13).NoteNumber[1]), QStringLiteral("Keys"));
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a working file"));
    for (const char* ext : {".NCH", ".NNO", ".ONO"})
        EXPECT_FALSE(QFileInfo(Path(QString::fromLatin1(ext))).isSymLink());
}

TEST_F(PeriodChange, ViewOutsideTheNewPeriodStartsAtItsFirstDay)
{
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 6, 30));
    // Day 150 is past the new 91-day period, so the view falls back to 0.
    files->ScheduleProps.FirstVisibleDay = 150;
    ASSERT_TRUE(Change(QDate(2024, 1, 1), QDate(2024, 3, 31)));
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 0);
}

TEST_F(PeriodChange, NotesAreNumberedInDayThenSlotOrder)
{
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    // Notes are added in the order day 3 slot 5, day 1 slot 7, day 1 slot 2, and renumbering puts
    // them in day-then-slot order.
    AddNote(3, 5, QStringLiteral("third"));
    AddNote(1, 7, QStringLiteral("second"));
    AddNote(1, 2, QStringLiteral("first"));
    ASSERT_TRUE(Change(QDate(2024, 1, 1), QDate(2024, 4, 30)));
    EXPECT_EQ(Day(1).NoteNumber[2], 1);
    EXPECT_EQ(Day(1).NoteNumber[7], 2);
    EXPECT_EQ(Day(3).NoteNumber[5], 3);
    EXPECT_EQ(files->NoteRecordCount(), 3);
    EXPECT_EQ(files->GetNoteText(1), QStringLiteral("first"));
    EXPECT_EQ(files->GetNoteText(2), QStringLiteral("second"));
    EXPECT_EQ(files->GetNoteText(3), QStringLiteral("third"));
    // 2024-01-01 to 2024-04-30 is 121 days.
    EXPECT_EQ(files->PeriodDays(), 121);
}

// Periods past the bounds are refused and change nothing; 42 days, the shortest there is, is taken.
TEST_F(PeriodChange, PeriodsPastTheBoundsAreRefusedAndTheBoundsTaken)
{
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    // Each day marked with its number.
    for (int n = 1; n <= 91; ++n) {
        DayRecord d = Day(n);
        d.Shift1Code[1] = static_cast<Byte>(n);
        PutDay(n, d);
    }
    AddNote(2, 2, QStringLiteral("note"));
    const QDate week2(2024, 1, 8);
    const struct {
        QDate first, last;
        const char* refusal;  // none: taken
    } cases[] = {
        {QDate(2024, 1, 1), QDate(2024, 1, 1).addDays(32767), "The schedule period cannot be longer than 32767 days."},
        {QDate(2024, 3, 1), QDate(2024, 2, 1), "The end of the schedule period must not come before its start."},
        {week2, week2.addDays(40), "File must contain at least 42 days."},
        {week2, week2.addDays(41), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.daysTo(c.last) + 1);
        msg.Clear();
        // The day file and the period length are taken before each case, so a refusal can be shown
        // to change neither.
        const QByteArray days = ReadFile(QStringLiteral(".SCH"));
        const int periodDays = files->PeriodDays();
        if (c.refusal) {
            EXPECT_FALSE(Change(c.first, c.last));
            EXPECT_EQ(msg.Last(), QString::fromLatin1(c.refusal));
            EXPECT_EQ(files->PeriodDays(), periodDays);
            EXPECT_EQ(ReadFile(QStringLiteral(".SCH")), days);
            EXPECT_EQ(files->GetNoteText(Day(2).NoteNumber[2]), QStringLiteral("note"));
            continue;
        }
        ASSERT_TRUE(Change(c.first, c.last));
        EXPECT_TRUE(msg.shown.empty()) << msg.Last().toStdString();
        EXPECT_EQ(OleDates::ToQDate(files->ScheduleProps.PeriodStart), c.first);
        EXPECT_EQ(OleDates::ToQDate(files->ScheduleProps.PeriodEnd), c.last);
        EXPECT_EQ(files->PeriodDays(), 42);
        EXPECT_EQ(FileSize(QStringLiteral(".SCH")), 42 * 1200);
        // The days of the second week on.
        for (int n = 1; n <= 42; ++n) EXPECT_EQ(Day(n).Shift1Code[1], n + 7) << n;
    }
    // The longest period there is works.
    EXPECT_TRUE(Change(QDate(2024, 1, 1), QDate(2024, 1, 1).addDays(32766)));
    EXPECT_EQ(files->PeriodDays(), 32767);
}

TEST_F(PeriodChange, FullDiskStopsWithAMessageAndKeepsTheOldPeriodAndFiles)
{
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    AddNote(2, 2, QStringLiteral("note"));
    // An edit in the in-memory column is flushed, so the saved day file includes it before the
    // change begins.
    files->ColumnDay(1).Shift1Code[1] = 4;
    files->MarkColumnDirty(1);
    ASSERT_TRUE(files->FlushWorkingData());
    files->ScheduleModified = true;
    const QByteArray days = ReadFile(QStringLiteral(".SCH"));
    const QByteArray notes = ReadFile(QStringLiteral(".SNO"));

    {
        // 2020 to 2029 is 3653 days, about 4.4 MB of 1200-byte records, far past the 1 MB limit.
        FileSizeLimit limit(1 << 20);  // the new day file needs 4 MB
        EXPECT_FALSE(Change(QDate(2020, 1, 1), QDate(2029, 12, 31)));
    }
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_TRUE(msg.shown[0].prompt.startsWith(QLatin1String("The schedule period could not be changed;")));
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
    // The old 91-day period from Jan 1 is kept.
    EXPECT_EQ(files->PeriodDays(), 91);
    EXPECT_EQ(OleDates::ToQDate(files->ScheduleProps.PeriodStart), QDate(2024, 1, 1));
    EXPECT_EQ(ReadFile(QStringLiteral(".SCH")), days);
    EXPECT_EQ(ReadFile(QStringLiteral(".SNO")), notes);
    // No rebuild file is left behind after the failure.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".NCH"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".NNO"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".ONO"))));
    // Still open, as it was.
    EXPECT_EQ(files->ColumnDay(1).Shift1Code[1], 4);
    EXPECT_EQ(files->GetNoteText(Day(2).NoteNumber[2]), QStringLiteral("note"));
    EXPECT_TRUE(files->ScheduleModified);
    EXPECT_FALSE(AdjustPanelShown());
}

TEST_F(PeriodChange, AFlushThatFailsStopsBeforeAnythingIsClosedAndKeepsTheEdits)
{
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    const QByteArray days = ReadFile(QStringLiteral(".SCH"));
    // An edit made only in memory: day 3's column is marked dirty but not yet flushed.
    files->ColumnDay(3).Shift1Code[5] = 9;
    files->MarkColumnDirty(3);
    files->EmpTable.Name[2] = "Ann Lee";
    files->ScheduleModified = true;

    {
        FileSizeLimit limit(1000);  // no working file can be written past its first kilobyte
        // The flush fails under the 1000-byte limit, so the change stops before any file is closed
        // or rebuilt.
        EXPECT_FALSE(Change(QDate(2024, 1, 8), QDate(2024, 3, 31)));
    }
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_TRUE(msg.shown[0].prompt.startsWith(QLatin1String("The schedule period could not be changed;")));
    EXPECT_EQ(OleDates::ToQDate(files->ScheduleProps.PeriodStart), QDate(2024, 1, 1));
    EXPECT_EQ(ReadFile(QStringLiteral(".SCH")), days);
    // The edits are still in memory, their day still dirty, the schedule still modified.
    EXPECT_TRUE(files->WorkingFilesAreOpen());
    EXPECT_EQ(files->ColumnDay(3).Shift1Code[5], 9);
    // The slot holding day 3's column is still dirty, so a later flush writes it.
    EXPECT_TRUE(files->SlotDirty[files->ColumnSlot[3]]);
    EXPECT_EQ(files->EmpTable.Name[2].str(), QStringLiteral("Ann Lee"));
    EXPECT_TRUE(files->ScheduleModified);
    EXPECT_FALSE(AdjustPanelShown());

    // Once the disk has room again they reach the files.
    ASSERT_TRUE(files->FlushWorkingData());
    EXPECT_EQ(Day(3).Shift1Code[5], 9);
}

TEST_F(PeriodChange, NotesPastTheLimitAreDroppedWithTheLastCompleteDay)
{
    // 200 days by 200 slots, every cell naming one of ten notes: 40000 notes to number.
    OpenPeriod(QDate(2024, 1, 1), QDate(2024, 7, 18));
    // Jan 1 to Jul 18 2024 is 182 + 18 = 200 days.
    ASSERT_EQ(files->PeriodDays(), 200);
    // Nine notes on day 1 hold the texts "note 2" to "note 10". The records written next point
    // every slot at one of the numbers 1 to 10, so every cell carries a note.
    for (int i = 0; i < 9; ++i) AddNote(1, i + 1, QStringLiteral("note %1").arg(i + 2));
    DayRecord d;
    // Slot s gets 1 + s % 10. For example, slot 5 gets 6, whose text is "note 6", as the check on
    // day 100 confirms.
    for (int s = 1; s <= kSlots; ++s) d.NoteNumber[s] = static_cast<Int16>(1 + s % 10);
    for (int n = 1; n <= 200; ++n) PutDay(n, d);
    // A number past the point where the notes file is full keeps its value.
    d.Shift1Code[9] = kNumberCellCode;
    d.NoteNumber[9] = 7;
    d.Shift2Code[9] = 25;
    PutDay(190, d);

    // The same period is kept, yet every note is still renumbered.
    ASSERT_TRUE(Change(QDate(2024, 1, 1), QDate(2024, 7, 18)));
    EXPECT_DOUBLE_EQ(NumberCellValue(Day(190), 9), 7.25);
    // Slot 8 of day 190 falls past the limit, so its note is dropped. Slot 9's number cell keeps
    // 7.25 because its NoteNumber is not a note.
    EXPECT_EQ(Day(190).NoteNumber[8], 0);
    // 163 whole days of 200 notes, then 166 more on day 164.
    EXPECT_EQ(files->NoteRecordCount(), kMaxNoteRecords);
    EXPECT_EQ(Day(164).NoteNumber[166], kMaxNoteRecords);
    EXPECT_EQ(Day(164).NoteNumber[167], 0);
    EXPECT_EQ(Day(200).NoteNumber[1], 0);
    EXPECT_EQ(files->GetNoteText(Day(100).NoteNumber[5]), QStringLiteral("note 6"));
    ASSERT_EQ(msg.shown.size(), 1u);
    // Day 163 is the last complete day, and the message names it: 2024-01-01 plus 162 days is
    // 06/11/2024.
    EXPECT_EQ(msg.shown[0].prompt,
              QStringLiteral(
                  "Source file had too many notes. Entries after 06/11/2024 were truncated. Please use the (Save As) "
                  "function and save this file under a different name.  Call tech support for more information."));
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Too many notes"));
    EXPECT_EQ(msg.shown[0].flags, Mb::Exclamation);
    // The flag reads false after the change, even though the limit was reached.
    EXPECT_FALSE(files->NoteFileFull);
}

TEST(AdjustPanel, ShowsItsCaptionAndPercent)
{
    Adjust panel;
    EXPECT_EQ(panel.objectName(), QStringLiteral("Adjust"));
    const auto* caption = panel.findChild<QLabel*>(QStringLiteral("Panel3D1"));
    const auto* done = panel.findChild<QProgressBar*>(QStringLiteral("Done"));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Adjusting Schedule File"));
    EXPECT_EQ(done->minimum(), 0);
    EXPECT_EQ(done->maximum(), 100);
    EXPECT_EQ(done->value(), 0);
    // The progress bar runs from 0 to 100. A value past the top is clamped, so 250 reads back as
    // 100.
    panel.SetPercent(42);
    EXPECT_EQ(done->value(), 42);
    panel.SetPercent(250);
    EXPECT_EQ(panel.Percent(), 100);
}

}  // namespace
}  // namespace tavrin::test
