// Conversion of first-version schedules with the Convert dialog: what is carried over, what is
// cleared, and the refusals and failures that leave no schedule file behind.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "store/Convert.h"
#include "store/LegacyConvert.h"
#include "support/LegacyBuilder.h"
#include "support/OtherProcess.h"
#include "support/StoreFixture.h"
#include "support/ZipBuilder.h"

namespace tavrin::test {
namespace {

// A host that lets a test act while the dialog lets window messages run.
class HookHost final : public StoreHost {
public:
    // The format callbacks do nothing here; only ProcessEvents matters to these tests, since it is
    // the one point where a test can act during the dialog's work.
    void SetFormatMenuItem(int, const QString&, bool) override {}
    void SetCurrentFormatCaptions(const QString&, const QString&) override {}
    void SetColumnHeadingColour(std::uint32_t) override {}
    void ApplyScheduleFormat() override {}
    // Called whenever the dialog lets window messages run. It calls the test's hook if one is set,
    // so a test can inspect the dialog or the files part-way through a conversion.
    void ProcessEvents() override
    {
        if (onEvents) onEvents();
    }
    // Empty by default, in which case the host behaves as one that does nothing at all.
    std::function<void()> onEvents;
};

// Turns a time of day into the fraction of a day that an OleDate holds. For example, Time(7, 0) is
// 420 / 1440 ≈ 0.2917 and Time(22, 0) is 1320 / 1440 ≈ 0.9167.
OleDate Time(int h, int m)
{
    return (h * 60 + m) / 1440.0;
}

class ConvertDialog : public StoreFixture {
protected:
    // Every test starts from a legacy builder for 60 days from 2023-01-01. The schedule folder and
    // stem point at the temporary folder and "plan", so the sources are plan.* there and the
    // target is plan.QRD.
    ConvertDialog() : old(QDate(2023, 1, 1), 60)
    {
        files->SchedFolder = schedDir.path() + QStringLiteral("/");
        files->SchedStem = QStringLiteral("plan");
    }
    // Built from the same folder and stem the constructor sets, so it names the file the dialog
    // writes.
    QString Target() const { return schedDir.path() + QStringLiteral("/plan.QRD"); }
    // Runs the dialog's OK; true when it converted.
    bool RunOk()
    {
        // A new dialog for each call, so two runs in one test share no dialog state.
        Convert dlg(*files);
        dlg.Command1_Click();
        // DialogCancelled is set by refusals, by errors and by Cancel alike, so false here means
        // the conversion went through.
        return !dlg.DialogCancelled;
    }
    // Opens the converted schedule as the main window would.
    void OpenConverted()
    {
        // The archive must open before its working files can be read, so a failure stops the test.
        ASSERT_TRUE(files->OpenScheduleArchive());
        OpenExisting();
    }
    DayRecord Day(int n)
    {
        DayRecord d;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed read yields the default record and a recorded failure.
        EXPECT_TRUE(files->ReadRecord(FileNo::Days, n, d));
        return d;
    }
    // A previous schedule's working files, as the main window leaves them closed.
    std::map<QString, QByteArray> PreviousSchedule()
    {
        // Opens a new schedule and gives employee 1 a name, so the working files differ from a
        // blank set. It then closes them and takes a snapshot that later checks compare against.
        OpenNewSchedule();
        files->EmpTable.Name[1] = "Previous";
        EXPECT_TRUE(files->CloseWorkingFiles());
        return WorkingSet();
    }
    std::map<QString, QByteArray> WorkingSet() const
    {
        std::map<QString, QByteArray> set;
        // Regular files only. A file that will not open is left out of the map rather than failing
        // the snapshot.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
            QFile f(dir.path() + QStringLiteral("/") + name);
            if (f.open(QIODevice::ReadOnly)) set[name] = f.readAll();
        }
        return set;
    }
    // Both files and folders are listed, so a leftover folder would show as well as a leftover
    // file.
    QStringList WorkDirEntries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir schedDir;
    LegacyBuilder old;
};

TEST_F(ConvertDialog, ConvertsSettingsNamesShiftsExplanationsDaysAndNotes)
{
    // Each setting that carries over gets a value of its own, so every one can be checked
    // separately after the converted file is opened.
    legacy::SettingsRecord& s = old.settings;
    s.ReadWritePassword = "SECRET";
    s.FirstVisibleDay = 5;
    s.CropReportImages = 1;
    s.WeeklyTitle = "Week Title";
    s.DailyTitle = "Day Title";
    s.Day28Title = "Month Title";
    s.Day28Marker.clear();
    s.CostTitle = "Costs";
    s.CalendarTitle = "Cal";
    s.CopyOptions.CopyShifts = kTrue;
    s.CopyOptions.Overwrite = kTrue;
    s.LegacyCoverageFlag = 1;

    legacy::EmployeeTable& e = old.employees;
    // The padding is trimmed away in conversion, leaving Alice.
    e.Name[1] = "  Alice  ";
    e.Position[1] = "Nurse";
    e.PayRate[1] = 1234500;
    e.PayType[1] = 1;
    e.Position[2] = "Ghost";  // no name: the row is empty
    e.Name[3] = "Bob";
    e.DailyOTThreshold = 9;
    e.DailyOTFactor = 1.25f;
    e.OTPeriodDays = 14;
    e.PeriodOTThreshold = 80;
    e.PeriodOTFactor = 2.0f;

    // Fills legacy shift `code` in the zero-based shifts array. The colour defaults to 2 unless a
    // value is given.
    const auto shift = [&](int code, const char* name, OleDate start, OleDate end, int colour = 2) {
        legacy::ShiftRecord& r = old.shifts[static_cast<std::size_t>(code - 1)];
        r.Description = name;
        r.StartTime = start;
        r.EndTime = end;
        r.ColourIndex = static_cast<Int16>(colour);
    };
    // Paid hours follow from the times. Day (7:00 to 15:00) gives 8; Night (22:00 to 6:00) wraps
    // past midnight and also gives 8; Zed (9:00 to 17:30) gives 8.5.
    shift(1, "Day", Time(7, 0), Time(15, 0), 4);
    shift(2, "Night", Time(22, 0), Time(6, 0));
    // An empty description or "undefined" makes the shift undefined. It keeps no abbreviation and
    // no paid hours, and shift 3 also loses its start time.
    shift(3, "", Time(1, 0), Time(2, 0));
    shift(4, "undefined", Time(1, 0), Time(2, 0));
    // Start and end both 0 are paid 0 hours. Equal non-zero times, as in Round from 8:00 to 8:00,
    // are paid as a full 24 hours.
    shift(5, "Mid", 0, 0);
    shift(6, "Round", Time(8, 0), Time(8, 0));
    // Abbreviations follow the code. Codes 1 to 26 get A to Z (so 26 is Z), and codes 27 to 35 get
    // the digits 1 to 9 (so Late is 1 and Last is 9).
    shift(26, "Zed", Time(9, 0), Time(17, 30));
    shift(27, "Late", Time(14, 0), Time(23, 0));
    shift(35, "Last", Time(6, 0), Time(7, 0));
    // The description " Vac " is trimmed, and explanation 1 gets abbreviation "a". Explanation 20
    // gets "t". An empty description, like number 3's, becomes "undefined" with no abbreviation.
    old.explanations.Description[1] = " Vac ";
    old.explanations.Description[3] = "";
    old.explanations.Description[20] = "Last";

    // Note 2 holds only spaces, so it is dropped. A cell pointing at it loses its note, and note 3
    // moves down to number 2.
    old.notes = {QStringLiteral("hello"), QStringLiteral("   "), QStringLiteral("second")};
    legacy::DayRecord& d1 = old.days[0];
    // Row 1 on day 1 keeps shift 35, second shift 7, explanation 20 and note 1. Its on-call flag
    // of 5 is stored as 1.
    d1.Shift1Code[1] = 35;
    d1.Shift2Code[1] = 7;
    d1.ExplanationCode[1] = 20;
    d1.OnCallFlag[1] = 5;
    d1.NoteNumber[1] = 1;
    d1.Shift1Code[2] = 3;  // the empty row
    d1.NoteNumber[2] = 3;
    // Every code in row 3 is past its range: shifts 36 and 40 and explanation 25. Its note is the
    // blank one, so the converted day clears all four.
    d1.Shift1Code[3] = 36;
    d1.Shift2Code[3] = 40;
    d1.ExplanationCode[3] = 25;
    d1.NoteNumber[3] = 2;  // a blank text
    // On day 2, note 3 must be found again under its new number, 2.
    old.days[1].NoteNumber[3] = 3;
    old.days[1].NoteNumber[4] = 99;  // past the end of the notes file
    // From day 3 on, row 1 carries each listed code, and kept holds what must survive. Codes 0, 1,
    // 35 and 100 stay; 36, 99, 101, 254 and 255 become 0.
    const int codes[] = {0, 1, 35, 36, 99, 100, 101, 254, 255};
    const int kept[] = {0, 1, 35, 0, 0, 100, 0, 0, 0};
    for (int i = 0; i < 9; ++i) old.days[static_cast<std::size_t>(2 + i)].Shift1Code[1] = static_cast<Byte>(codes[i]);
    old.Write(schedDir.path(), QStringLiteral("plan"));
    // Taken after the legacy files are written. This is the open schedule that conversion must
    // leave unchanged.
    const auto previous = PreviousSchedule();

    ASSERT_TRUE(RunOk());
    EXPECT_EQ(files->SchedExt, QStringLiteral(".QRD"));
    EXPECT_TRUE(msg.shown.empty()) << msg.Last().toStdString();
    // The open schedule's working files are untouched until the new file is opened.
    EXPECT_EQ(WorkingSet(), previous);
    EXPECT_FALSE(WorkDirEntries().contains(QStringLiteral("QORVANE2.CNV")));
    // Released for the main window, which opens it next.
    EXPECT_TRUE(OtherProcessCanLock(Target()));
    // Inside the archive, SQ1 is 10 records of 502 bytes and SNO is 2 records of 60 bytes, one for
    // each note kept ("hello" and "second").
    const std::vector<ZipEntry> members = ReadZip(Target());
    ASSERT_EQ(members.size(), 8u);
    for (const ZipEntry& m : members) {
        if (m.name == QLatin1String("QORVANE2.SQ1")) {
            EXPECT_EQ(m.data.size(), 10 * 502);
        }
        if (m.name == QLatin1String("QORVANE2.SNO")) {
            EXPECT_EQ(m.data.size(), 2 * 60);
        }
    }

    OpenConverted();
    const SchedulePropertiesRecord& p = files->ScheduleProps;
    // The period comes straight from the builder: 60 days from 2023-01-01.
    EXPECT_EQ(OleDates::ToQDate(p.PeriodStart), QDate(2023, 1, 1));
    EXPECT_EQ(files->PeriodDays(), 60);
    EXPECT_EQ(p.ReadWritePassword.str(), QStringLiteral("SECRET"));
    EXPECT_EQ(p.FirstVisibleDay, 5);
    // Row-map entries from 50 upward map to themselves, as the checks on 50 and 51 show.
    EXPECT_EQ(p.RowMap[50], 50);
    EXPECT_EQ(p.RowMap[51], 51);
    EXPECT_EQ(p.CostReportSettings.Title.str(), QStringLiteral("Costs"));
    EXPECT_EQ(p.EmployeeCalendarSettings.Title.str(), QStringLiteral("Cal"));
    EXPECT_EQ(p.CopyOptions, s.CopyOptions);
    EXPECT_EQ(p.LegacyCoverageFlag, 1);
    // HighlightQuery starts at 0. The legend block's report title is set to Legend.
    EXPECT_EQ(p.HighlightQuery, 0);
    EXPECT_EQ(p.ReportSettings[kLegendBlock].Title.str(), QStringLiteral("Legend"));

    ScheduleFormatRecord f;
    // Format 1 is the 28-day format, titled from Day28Title, printing 1 day with coverage totals
    // 7. Format 2 takes the weekly title, format 3 the daily title, and format 5 is "Not Used".
    ASSERT_TRUE(files->ReadRecord(FileNo::Formats, 1, f));
    EXPECT_EQ(f.FormatName.str(), QStringLiteral("28 Day"));
    EXPECT_EQ(f.PrintSettings.Title.str(), QStringLiteral("Month Title"));
    EXPECT_EQ(f.DaysToPrint, 1);
    EXPECT_EQ(f.VisibleCoverageTotals, 7);
    ASSERT_TRUE(files->ReadRecord(FileNo::Formats, 2, f));
    EXPECT_EQ(f.PrintSettings.Title.str(), QStringLiteral("Week Title"));
    ASSERT_TRUE(files->ReadRecord(FileNo::Formats, 3, f));
    EXPECT_EQ(f.PrintSettings.Title.str(), QStringLiteral("Day Title"));
    ASSERT_TRUE(files->ReadRecord(FileNo::Formats, 5, f));
    EXPECT_EQ(f.FormatName.str(), QStringLiteral("Not Used"));
    // Once opened, SQ1 holds 99 records of 502 bytes, against the 10 stored in the archive.
    EXPECT_EQ(FileSize(QStringLiteral(".SQ1")), 99 * 502);
    EXPECT_EQ(FileSize(QStringLiteral(".SDV")), 301 * 263);
    EXPECT_EQ(FileSize(QStringLiteral(".SGR")), 99 * 112);

    const EmployeeTable& t = files->EmpTable;
    EXPECT_EQ(t.Name[1].str(), QStringLiteral("Alice"));
    EXPECT_EQ(t.Position[1].str(), QStringLiteral("Nurse"));
    EXPECT_EQ(t.PayRate[1], 1234500);
    EXPECT_EQ(t.PayType[1], 1);
    // Row 2 had a position but no name, so the whole row is emptied. The name reads back empty and
    // the position is ten blanks.
    EXPECT_EQ(t.Name[2].str(), QString());
    EXPECT_EQ(t.Position[2].raw(), QString(10, QLatin1Char(' ')));
    EXPECT_EQ(t.Name[3].str(), QStringLiteral("Bob"));
    // Rows past the legacy ones are blank, so their 20-character name field holds only spaces.
    EXPECT_EQ(t.Name[51].raw(), QString(20, QLatin1Char(' ')));
    EXPECT_EQ(t.CostMarker, 2);
    // The overtime settings carry over, with the integer thresholds 9 and 80 becoming floats.
    EXPECT_EQ(t.DailyOTThreshold, 9.0f);
    EXPECT_EQ(t.DailyOTFactor, 1.25f);
    EXPECT_EQ(t.OTPeriodDays, 14);
    EXPECT_EQ(t.PeriodOTThreshold, 80.0f);
    EXPECT_EQ(t.PeriodOTFactor, 2.0f);

    // The shift table expected after conversion. For each code it gives the name, abbreviation and
    // paid hours. Codes 100 (OFF, X) and 102 (See Note, *) appear although the builder never set
    // them.
    const struct {
        int code;
        const char* name;
        const char* abbreviation;
        float paid;
    } shifts[] = {
        {1, "Day", "A", 8},        {2, "Night", "B", 8},     {3, "undefined", "", 0},  {4, "undefined", "", 0},
        {5, "Mid", "E", 0},        {6, "Round", "F", 24},    {26, "Zed", "Z", 8.5f},   {27, "Late", "1", 9},
        {35, "Last", "9", 1},      {36, "undefined", "", 0}, {99, "undefined", "", 0}, {100, "OFF", "X", 0},
        {102, "See Note", "*", 0},
    };
    for (const auto& c : shifts) {
        const ShiftRecord& r = files->ShiftTable[c.code];
        EXPECT_EQ(r.Description.str(), QString::fromLatin1(c.name)) << c.code;
        EXPECT_EQ(r.Abbreviation.str(), QString::fromLatin1(c.abbreviation)) << c.code;
        EXPECT_FLOAT_EQ(r.PaidHours, c.paid) << c.code;
        // QuickKey is 0 for every listed code, whatever the legacy record held.
        EXPECT_EQ(r.QuickKey, 0) << c.code;
    }
    // The colour index carries over: Day was given 4.
    EXPECT_EQ(files->ShiftTable[1].ColourIndex, 4);
    EXPECT_DOUBLE_EQ(files->ShiftTable[2].StartTime, Time(22, 0));
    // Shift 3 was made undefined, and its 1:00 start time is cleared as well.
    EXPECT_EQ(files->ShiftTable[3].StartTime, 0);

    const ExplanationTable& x = files->ExplTable;
    // Explanations 2 and 21 were never set in the builder, and 3 was set empty; all three read
    // "undefined".
    EXPECT_EQ(x.Description[1].str(), QStringLiteral("Vac"));
    EXPECT_EQ(x.Abbreviation[1].str(), QStringLiteral("a"));
    EXPECT_EQ(x.Description[2].str(), QStringLiteral("undefined"));
    EXPECT_EQ(x.Description[3].str(), QStringLiteral("undefined"));
    EXPECT_EQ(x.Abbreviation[3].str(), QString());
    EXPECT_EQ(x.Description[20].str(), QStringLiteral("Last"));
    EXPECT_EQ(x.Abbreviation[20].str(), QStringLiteral("t"));
    EXPECT_EQ(x.Description[21].str(), QStringLiteral("undefined"));

    const DayRecord day1 = Day(1);
    EXPECT_EQ(day1.Shift1Code[1], 35);
    EXPECT_EQ(day1.Shift2Code[1], 7);
    EXPECT_EQ(day1.ExplanationCode[1], 20);
    // A non-zero on-call flag is normalised to 1.
    EXPECT_EQ(day1.OnCallFlag[1], 1);
    EXPECT_EQ(day1.NoteNumber[1], 1);
    EXPECT_EQ(files->GetNoteText(1), QStringLiteral("hello"));
    // Row 2 is the employee row emptied above, so its shift and note are dropped too.
    EXPECT_EQ(day1.Shift1Code[2], 0);
    EXPECT_EQ(day1.NoteNumber[2], 0);
    EXPECT_EQ(day1.Shift1Code[3], 0);
    EXPECT_EQ(day1.Shift2Code[3], 0);
    EXPECT_EQ(day1.ExplanationCode[3], 0);
    EXPECT_EQ(day1.NoteNumber[3], 0);
    // Renumbered from 3 to 2 because the blank note 2 was dropped.
    EXPECT_EQ(Day(2).NoteNumber[3], 2);
    EXPECT_EQ(files->GetNoteText(2), QStringLiteral("second"));
    // Note 99 is past the end of the notes file, so the reference is cleared rather than kept
    // dangling.
    EXPECT_EQ(Day(2).NoteNumber[4], 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Day(3 + i).Shift1Code[1], kept[i]) << codes[i];
    // Day 60 was left untouched in the builder and converts to an empty record.
    EXPECT_EQ(Day(60), DayRecord{});
}

TEST_F(ConvertDialog, CompanionFilesAreFoundIgnoringCase)
{
    old.employees.Name[1] = "Alice";
    old.notes = {QStringLiteral("note")};
    old.days[0].NoteNumber[1] = 1;
    // Each companion file is written under a differently cased extension, and conversion must
    // still find all four.
    old.spelling = {{QStringLiteral(".SCH"), QStringLiteral(".sch")},
                    {QStringLiteral(".SPR"), QStringLiteral(".Spr")},
                    {QStringLiteral(".SEM"), QStringLiteral(".sem")},
                    {QStringLiteral(".SNO"), QStringLiteral(".sNO")}};
    old.Write(schedDir.path(), QStringLiteral("plan"));
    Convert dlg(*files);
    // The title uses the schedule file's spelling on disk, .sch, not the upper-case form.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Convert plan.sch"));
    dlg.Command1_Click();
    ASSERT_FALSE(dlg.DialogCancelled);
    OpenConverted();
    EXPECT_EQ(files->EmpTable.Name[1].str(), QStringLiteral("Alice"));
    EXPECT_EQ(files->GetNoteText(Day(1).NoteNumber[1]), QStringLiteral("note"));
}

TEST_F(ConvertDialog, FilesThatAreNoFirstVersionScheduleAreRefused)
{
    // A period too short is the one fault the message says, as Change Dates says it.
    const QString tooShort = QStringLiteral("\nFile must contain at least 42 days.");
    // Each case alters a fresh 60-day builder. `cut` is the number of bytes taken off the 526-byte
    // settings file, and `why` is the text expected after the first line of the message.
    const struct {
        const char* what;
        std::function<void(LegacyBuilder&)> change;
        int cut;
        QString why;
    } cases[] = {
        {"settings of 525 bytes", [](LegacyBuilder&) {}, 1, {}},
        {"no settings file", [](LegacyBuilder& b) { b.spelling[QStringLiteral(".SPR")] = QString(); }, 0, {}},
        {"a period of 32768 days",
         [](LegacyBuilder& b) { b.settings.PeriodEnd = b.settings.PeriodStart + 32767; },
         0,
         {}},
        {"a period of 41 days", [](LegacyBuilder& b) { b.settings.PeriodEnd = b.settings.PeriodStart + 40; }, 0,
         tooShort},
        {"a period of 1 day", [](LegacyBuilder& b) { b.settings.PeriodEnd = b.settings.PeriodStart; }, 0, tooShort},
        {"an end before the start", [](LegacyBuilder& b) { b.settings.PeriodEnd = b.settings.PeriodStart - 1; }, 0, {}},
        {"a start that is no date", [](LegacyBuilder& b) { b.settings.PeriodStart = std::nan(""); }, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied and recreated for each case, so no file from an earlier case is
        // left behind.
        QDir(schedDir.path()).removeRecursively();
        QDir().mkpath(schedDir.path());
        LegacyBuilder b(QDate(2023, 1, 1), 60);
        c.change(b);
        b.Write(schedDir.path(), QStringLiteral("plan"));
        if (c.cut) {
            QFile spr(schedDir.path() + QStringLiteral("/plan.SPR"));
            ASSERT_TRUE(spr.resize(526 - c.cut));
        }
        // The old files, which are only ever read.
        const auto oldFiles = [&] {
            std::map<QString, QByteArray> files;
            // Hidden files are included, so any file the conversion left beside the old ones would
            // change the map.
            for (const QFileInfo& fi : QDir(schedDir.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
                QFile f(fi.filePath());
                // A file that cannot be read is still entered, with a marker value, so it still
                // takes part in the comparison.
                files[fi.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
            }
            return files;
        };
        const auto before = oldFiles();
        msg.Clear();
        EXPECT_FALSE(RunOk());
        EXPECT_EQ(oldFiles(), before);
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt,
                  schedDir.path() + QStringLiteral("/plan.SCH is not a valid Tavrin 1.0x file.") + c.why);
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
        // No file appears under the target name, and the extension stays .QRD.
        EXPECT_FALSE(QFileInfo::exists(Target()));
        EXPECT_EQ(files->SchedExt, QStringLiteral(".QRD"));
    }
}

TEST_F(ConvertDialog, AnExistingScheduleIsOverwrittenOnlyWhenTheUserAgrees)
{
    old.employees.Name[1] = "Alice";
    old.Write(schedDir.path(), QStringLiteral("plan"));
    // A 100-byte file already sits under the target name.
    QFile existing(Target());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write(QByteArray(100, 'z'));
    existing.close();

    // First the user answers No. The prompt is a Yes/No question with No as its default, and the
    // existing file keeps its 100 bytes.
    msg.Answer(Mb::No);
    EXPECT_FALSE(RunOk());
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].prompt, Target() + QStringLiteral(" already exists. Do you wish to overwrite this file?"));
    EXPECT_EQ(msg.shown[0].flags, Mb::YesNo + Mb::Question + Mb::DefaultButton2);
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Overwrite?"));
    EXPECT_EQ(QFileInfo(Target()).size(), 100);

    msg.Clear();
    // Then Yes. The 100-byte file is replaced by the eight-member archive.
    msg.Answer(Mb::Yes);
    EXPECT_TRUE(RunOk());
    EXPECT_EQ(ReadZip(Target()).size(), 8u);
}

TEST_F(ConvertDialog, CancelAndAFolderThatCannotHoldTheNewFile)
{
    old.Write(schedDir.path(), QStringLiteral("plan"));
    {
        Convert dlg(*files);
        // Command2 is Cancel. It sets DialogCancelled and writes nothing.
        dlg.Command2_Click();
        EXPECT_TRUE(dlg.DialogCancelled);
        EXPECT_FALSE(QFileInfo::exists(Target()));
    }
    // The folder does not exist, so the target cannot be created, and the message names the full
    // path.
    files->SchedFolder = schedDir.path() + QStringLiteral("/missing/");
    EXPECT_FALSE(RunOk());
    EXPECT_EQ(msg.Last(), QStringLiteral("Cannot create ") + schedDir.path() + QStringLiteral("/missing/plan.QRD"));
}

TEST_F(ConvertDialog, FailedFinalSaveIsReportedAndLeavesNoEmptyScheduleFile)
{
    old.employees.Name[1] = "Alice";
    old.Write(schedDir.path(), QStringLiteral("plan"));
    const auto previous = PreviousSchedule();
    // A lower-case extension set beforehand must come through the failed save unchanged.
    files->SchedExt = QStringLiteral(".qrd");

    HookHost hook;
    files->SetHost(&hook);
    Convert dlg(*files);
    std::optional<FileSizeLimit> diskFull;
    // Once both progress widgets are hidden, only the save remains. A 1-byte size limit is set at
    // that moment, so the save fails with EFBIG.
    hook.onEvents = [&] {
        // The moment before the save: the conversion is done and its progress hidden again.
        if (!diskFull && dlg.findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden() &&
            dlg.findChild<QWidget*>(QStringLiteral("Label1"))->isHidden()) {
            diskFull.emplace(1);
        }
    };
    dlg.Command1_Click();
    // The limit is lifted before the checks, so reading the files afterwards is not restricted.
    diskFull.reset();
    // The fixture's own host is put back because hook goes out of scope when the test ends.
    files->SetHost(&host);

    // A failed save leaves the dialog marked as cancelled.
    EXPECT_TRUE(dlg.DialogCancelled);
    ASSERT_EQ(msg.shown.size(), 1u);
    // The first line as always, then the system's reason.
    EXPECT_EQ(msg.shown[0].prompt, QStringLiteral("Tavrin cannot save ") + Target() + QStringLiteral("\n") +
                                       QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(msg.shown[0].flags, Mb::Critical);
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_EQ(files->SchedExt, QStringLiteral(".qrd"));
    EXPECT_EQ(WorkingSet(), previous);
    EXPECT_FALSE(WorkDirEntries().contains(QStringLiteral("QORVANE2.CNV")));
    // The dialog is enabled again after the failure, so the user can act on it.
    EXPECT_TRUE(dlg.isEnabled());
}

// Under way, a conversion to a new name leaves nothing under it until the whole converted
// schedule takes it (a conversion cut off leaves no empty schedule to open), and another copy of
// the program is refused that name as in use.
TEST_F(ConvertDialog, NothingIsUnderTheNewNameUntilTheWholeScheduleTakesIt)
{
    old.employees.Name[1] = "Alice";
    old.Write(schedDir.path(), QStringLiteral("plan"));
    QTemporaryDir otherWork;
    FakeMsgBox otherMsg;
    // A second SchedFiles, with its own work folder and messages but the same folder and stem,
    // plays another copy of the program.
    SchedFiles other(otherWork.path(), otherMsg, printer);
    other.SchedFolder = files->SchedFolder;
    other.SchedStem = files->SchedStem;

    HookHost hook;
    files->SetHost(&hook);
    Convert dlg(*files);
    int moments = 0;
    // At the moment before the save, the target must not exist yet, and the other copy must fail
    // to open it. If it does open it, its lock is released so the conversion can still finish.
    hook.onEvents = [&] {
        // The moment before the save: the conversion is done and its progress hidden again.
        if (!dlg.findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden() ||
            !dlg.findChild<QWidget*>(QStringLiteral("Label1"))->isHidden()) {
            return;
        }
        ++moments;
        EXPECT_FALSE(QFileInfo::exists(Target()));
        if (!other.OpenScheduleArchive()) return;
        ADD_FAILURE() << "the other copy opened the name under conversion";
        other.ReleaseScheduleLock();
    };
    dlg.Command1_Click();
    files->SetHost(&host);

    EXPECT_FALSE(dlg.DialogCancelled);
    // The hook reached the pre-save moment exactly once.
    EXPECT_EQ(moments, 1);
    EXPECT_EQ(otherMsg.Last(),
              Target() + QStringLiteral(" is in use by another copy of Tavrin or by another program."));
    EXPECT_EQ(ReadZip(Target()).size(), 8u);
    // No hidden file named after the target is left in the folder.
    EXPECT_EQ(QDir(schedDir.path()).entryList({QStringLiteral(".plan.QRD.*")}, QDir::Files | QDir::Hidden),
              QStringList());
    OpenConverted();
    EXPECT_EQ(files->EmpTable.Name[1].str(), "Alice");
}

TEST_F(ConvertDialog, FileErrorWhileConvertingStopsWithAMessage)
{
    old.Write(schedDir.path(), QStringLiteral("plan"));
    const auto previous = PreviousSchedule();
    {
        FileSizeLimit limit(20000);  // the format file needs 45925 bytes
        // The limit is scoped, so it is lifted before the checks below read any files.
        EXPECT_FALSE(RunOk());
    }
    ASSERT_EQ(msg.shown.size(), 1u);
    // Only the start of the message is fixed; what follows depends on which file failed.
    EXPECT_TRUE(msg.shown[0].prompt.startsWith(QStringLiteral("Tavrin cannot convert ") + schedDir.path() +
                                               QStringLiteral("/plan.SCH.")))
        << msg.shown[0].prompt.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Target()));
    // The previous working files are intact, and nothing extra is left in the work folder.
    EXPECT_EQ(WorkingSet(), previous);
    EXPECT_FALSE(WorkDirEntries().contains(QStringLiteral("QORVANE2.CNV")));
}

TEST_F(ConvertDialog, NotesPastTheLimitAreDroppedWithTheNoteFileFullMessage)
{
    LegacyBuilder big(QDate(2020, 1, 1), 656);  // 656 days by 50 rows: 32800 notes
    // Every row has a name, so no row is emptied and every cell's note counts.
    for (int i = 1; i <= legacy::kSlots; ++i) big.employees.Name[i] = QStringLiteral("Row %1").arg(i);
    big.notes = {QStringLiteral("x")};
    // Every cell of every day points at the one note, so each becomes a note of its own.
    for (auto& d : big.days) d.NoteNumber.fill(1);
    big.Write(schedDir.path(), QStringLiteral("plan"));
    // Conversion still succeeds and shows a single "Note file full" message.
    ASSERT_TRUE(RunOk());
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Note file full"));
    // The flag reads false after the conversion, even though the limit was reached.
    EXPECT_FALSE(files->NoteFileFull);
    OpenConverted();
    EXPECT_EQ(files->NoteRecordCount(), kMaxNoteRecords);
    // 655 full days of 50 cells give 32750 notes. The limit falls on row 16 of day 656, and row 17
    // gets no note.
    EXPECT_EQ(Day(656).NoteNumber[16], kMaxNoteRecords);
    EXPECT_EQ(Day(656).NoteNumber[17], 0);
}

TEST(ConvertRules, RowMapsBecomePermutations)
{
    VbArray<Int16, 1, kSlots> map;
    for (int i = 1; i <= kSlots; ++i) map[i] = static_cast<Int16>(i);
    // An identity map is already a permutation, so nothing changes and the call returns false.
    EXPECT_FALSE(MakeRowMapPermutation(map));
    map[1] = 51;   // slot 51 is row 51's too
    map[2] = 0;    // no slot
    map[3] = 999;  // past the last slot
    // Duplicates, zeros and entries past kSlots are replaced by the unused slots in ascending
    // order. The first holder of a slot keeps it, so map[1] keeps 51, while map[2], map[3] and the
    // duplicate map[51] get 1, 2 and 3.
    EXPECT_TRUE(MakeRowMapPermutation(map));
    EXPECT_EQ(map[1], 51);
    EXPECT_EQ(map[2], 1);
    EXPECT_EQ(map[3], 2);
    EXPECT_EQ(map[51], 3);
    // Each slot from 1 to kSlots appears exactly once in the repaired map.
    std::vector<bool> seen(kSlots + 1);
    for (int i = 1; i <= kSlots; ++i) seen[static_cast<std::size_t>(map[i])] = true;
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), kSlots);
}

}  // namespace
}  // namespace tavrin::test
