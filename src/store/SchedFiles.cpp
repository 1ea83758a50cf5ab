/*
 * Keeps the open schedule's working files and their copies in memory in step. OpenWorkingFiles
 * closes every handle and has InitWorkingFiles open each kept file under its FileNo handle,
 * filling missing or short parts with defaults. It then loads the shift table, the formats, the
 * explanations and the visible-day cache. FlushWorkingData and CloseWorkingFiles write the
 * employee table, the dirty cached days and the settings back. InitDays and LoadVisibleDays take
 * the period from ScheduleProps, which LoadScheduleSettings fills. Notes go straight into the
 * notes file, or between BeginNoteBatch and EndNoteBatch into an in-memory copy that
 * WriteNoteBatch writes back.
 */
#include "store/SchedFiles.h"

#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "store/Defaults.h"

#include <unistd.h>

#include <QDate>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavrin {

namespace {

// Encodes r once and has the file write that one buffer as records first .. first + count - 1, so
// a run of default records costs a single encode.
template <class R>
Status WriteRepeated(WorkFile& f, std::int64_t first, std::int64_t count, const R& r)
{
    const auto buf = Encode(r);
    return f.writeRepeated(first, count, buf);
}

}  // namespace

SchedFiles::SchedFiles(QString workDir, MsgBox& msgBox, PrinterDevice& printer)
    : WorkDir(std::move(workDir)), msgBox_(msgBox), printer_(printer)
{
    // The screen's twips per pixel is read once here; every default format built later is scaled
    // by it.
    TwipsPerPixelX = ScreenTwipsPerPixelX();
    // Column i starts out showing cache slot i; LoadVisibleDays sets the same mapping again on
    // each load.
    for (int i = 1; i <= kMaxVisibleDays; ++i) ColumnSlot[i] = i;
}

// WorkDir has no trailing separator, so the slash is added here; for example, WorkPath(".SCH")
// gives WorkDir + "/QORVANE2.SCH".
QString SchedFiles::WorkPath(const QString& ext) const { return WorkDir + QStringLiteral("/QORVANE2") + ext; }

Status SchedFiles::CheckRecordFile(FileNo f, std::size_t size) const
{
    const WorkFile& wf = File(f);
    if (!wf.isOpen()) return Status::error(QStringLiteral("Working file %1 is not open.").arg(static_cast<int>(f)));
    if (static_cast<std::size_t>(wf.recordLength()) != size) {
        return Status::error(QStringLiteral("Working file %1 holds records of another length.").arg(wf.path()));
    }
    return {};
}

Status SchedFiles::RefillShiftTable()
{
    // All kShiftCodes records are read with one read, starting at record 1.
    TAVRIN_TRY(ReadRecords(FileNo::Shifts, 1, std::span<ShiftRecord>(ShiftTable.items)));
    for (int code = 1; code <= kShiftCodes; ++code) {
        // Each colour index passes through CheckedPaletteIndex before it is stored as a byte.
        ShiftColours[code] = static_cast<Byte>(CheckedPaletteIndex(ShiftTable[code].ColourIndex));
    }
    return {};
}

int SchedFiles::PeriodDays() const
{
    // Flooring drops the fraction of each date, so both ends count as whole days. For example, a
    // start of 45000.7 and an end of 45006.2 give 45006 - 45000 + 1 = 7. An end before the start
    // gives 0, and a longer span stops at kMaxPeriodDays.
    const double start = std::floor(OleDates::Clamped(ScheduleProps.PeriodStart));
    const double end = std::floor(OleDates::Clamped(ScheduleProps.PeriodEnd));
    const double days = end - start + 1;
    if (days < 0) return 0;
    if (days > kMaxPeriodDays) return kMaxPeriodDays;
    return static_cast<int>(days);
}

void SchedFiles::ResetPrinter()
{
    (void)printer_.SetFontSize(8);
    // InitWorkingFiles, OpenWorkingFiles and CloseWorkingFiles all call this, so no print job
    // outlasts an open or close of the working files.
    printer_.KillDoc();
}

// ---------------------------------------------------------------- completing the files

Status SchedFiles::InitDays(WorkFile& f)
{
    // Record n is the day PeriodStart + n - 1: a day file of another length, or a period it
    // cannot follow, would be saved as a schedule no reader can take.
    if (!IsPossiblePeriod(ScheduleProps.PeriodStart, ScheduleProps.PeriodEnd)) {
        return Status::error(QStringLiteral("The schedule period of %1 is not a possible one.").arg(f.path()));
    }
    // The byte length of one record per period day, computed in 64 bits.
    const std::int64_t full = static_cast<std::int64_t>(PeriodDays()) * static_cast<std::int64_t>(DayRecord::Size);
    const std::int64_t length = f.length();
    if (length > full) {
        return Status::error(QStringLiteral("The day file %1 holds more days than the schedule period.").arg(f.path()));
    }
    // The days past the end of a short file read as blank days: they are made so.
    if (length >= static_cast<std::int64_t>(DayRecord::Size) && length < full) return f.resize(full);
    // A file that holds records is left as it is. Only a file with no whole record gets every day
    // written as a blank DayRecord, and the schedule is marked modified so that these days get
    // saved.
    if (f.recordCount() > 0) return {};
    ScheduleModified = true;
    return WriteRepeated(f, 1, PeriodDays(), DayRecord{});
}

Status SchedFiles::InitShifts(WorkFile& f)
{
    // An empty file first gets kUserShifts unused user shifts. Any file short of kShiftCodes
    // records then gets the special codes kTimeOffCode..kNoteCode at their own record numbers, so
    // a file holding only user shifts is completed as well.
    if (f.recordCount() == 0) TAVRIN_TRY(WriteRepeated(f, 1, kUserShifts, MakeUnusedShift()));
    if (f.recordCount() < kShiftCodes) {
        for (int code = kTimeOffCode; code <= kNoteCode; ++code) TAVRIN_TRY(WriteRecordTo(f, code, MakeSpecialShift(code)));
    }
    return {};
}

Status SchedFiles::InitEmployees(WorkFile& f)
{
    // Record 1 is the whole table. An empty file gets the default table written before it is read
    // into EmpTable.
    if (f.length() == 0) TAVRIN_TRY(WriteRecordTo(f, 1, MakeDefaultEmployeeTable()));
    TAVRIN_TRY(ReadRecordFrom(f, 1, EmpTable));
    // A table whose CostMarker is not 2 has its pay data reset and is written back at once, and
    // the schedule counts as modified.
    if (EmpTable.CostMarker != 2) {
        ScheduleModified = true;
        ResetPayData(EmpTable);
        TAVRIN_TRY(WriteRecordTo(f, 1, EmpTable));
    }
    return {};
}

Status SchedFiles::InitNotes(WorkFile& f)
{
    // A notes file that is not empty is left alone; an empty one gets a single blank record 1.
    if (f.recordCount() > 0) return {};
    NoteRecord blank;
    blank.NoteText = "";
    return WriteRecordTo(f, 1, blank);
}

Status SchedFiles::InitExplanations(WorkFile& f)
{
    if (f.recordCount() > 0) return {};
    return WriteRecordTo(f, 1, MakeDefaultExplanations());
}

Status SchedFiles::InitFormats(WorkFile& f)
{
    if (f.recordCount() > 0) return {};
    // CurrentFormat serves as scratch space: each default is built into it and written. Weekly
    // goes to record 2, daily to 3 and 28-day to 1, then the not-used format to 4 and 5.
    // OpenWorkingFiles decodes the current format afterwards, so the scratch value is replaced.
    SetWeeklyFormatDefaults();
    TAVRIN_TRY(WriteRecordTo(f, 2, CurrentFormat));
    SetDailyFormatDefaults();
    TAVRIN_TRY(WriteRecordTo(f, 3, CurrentFormat));
    Set28DayFormatDefaults();
    TAVRIN_TRY(WriteRecordTo(f, 1, CurrentFormat));
    CurrentFormat = MakeNotUsedFormat(TwipsPerPixelX);
    TAVRIN_TRY(WriteRecordTo(f, 4, CurrentFormat));
    return WriteRecordTo(f, 5, CurrentFormat);
}

Status SchedFiles::InitQueries(WorkFile& f)
{
    const QueryRecord unused = MakeUnusedQuery();
    // Records are added in three blocks: 1..10, 11..50 and 51..99. A file that already has an
    // earlier block gets only the later ones, and each later block added marks the schedule
    // modified. For example, a file of 10 records gets 40 records at 11 and then 49 at 51, ending
    // at 99.
    if (f.recordCount() == 0) TAVRIN_TRY(WriteRepeated(f, 1, 10, unused));
    if (f.recordCount() < 11) {
        TAVRIN_TRY(WriteRepeated(f, 11, 40, unused));
        ScheduleModified = true;
    }
    if (f.recordCount() < 51) {
        TAVRIN_TRY(WriteRepeated(f, 51, 49, unused));
        ScheduleModified = true;
    }
    return {};
}

Status SchedFiles::InitDividers(WorkFile& f)
{
    // Whole records already there are kept: they hold the schedule's divider captions, colours
    // and requirement rows. Only the missing ones are added.
    const std::int64_t have = f.recordCount();
    // Only a file short of kDayRulerRecord + 1 records is extended, with records have + 1 ..
    // kDividerRecords. For example, with 3 records present, the defaults start at record 4.
    if (have < kDayRulerRecord + 1) {
        TAVRIN_TRY(WriteRepeated(f, have + 1, kDividerRecords - have, MakeDefaultDivider()));
        ScheduleModified = true;
    }
    DividerPropertiesRecord ruler;
    // The day ruler's divider record gives the column heading colour, which is handed to the host
    // at once.
    TAVRIN_TRY(ReadRecordFrom(f, kDayRulerRecord, ruler));
    DayRulerColour = DayRulerColourOf(ruler);
    host_->SetColumnHeadingColour(DayRulerColour);
    return {};
}

Status SchedFiles::InitGroups(WorkFile& f)
{
    if (f.recordCount() > 0) return {};
    // Filled only when empty: kGroups blank groups.
    return WriteRepeated(f, 1, kGroups, MakeBlankGroup());
}

Status SchedFiles::CompleteLastRecord(WorkFile& f)
{
    // Part of a record at the end (as a failed write of an earlier version could leave) becomes
    // a whole record of what it already read as, so that the schedule can be saved again: a save
    // takes only whole records.
    const std::int64_t len = f.length();
    // For example, with a record length of 100, a length of 250 leaves rest 50 and is resized to
    // 300, making the third record whole.
    const std::int64_t rest = len > 0 ? len % f.recordLength() : 0;
    if (rest == 0) return {};
    return f.resize(len - rest + f.recordLength());
}

Status SchedFiles::InitWorkingFiles()
{
    ResetPrinter();
    // A row map that LoadScheduleSettings repaired marks the schedule modified, so that the
    // repaired map is saved. The flag is then cleared so that a later reopen does not mark it
    // again.
    if (rowMapRepaired_) {
        ScheduleModified = true;
        rowMapRepaired_ = false;
    }
    struct Step {
        FileNo handle;
        const char* ext;
        int recordLength;
        Status (SchedFiles::*init)(WorkFile&);
    };
    // One step per kept file: its handle, extension, record length and completing method, run in
    // this order.
    static const Step kSteps[] = {
        {FileNo::Days, ".SCH", DayRecord::Size, &SchedFiles::InitDays},
        {FileNo::Shifts, ".SSH", ShiftRecord::Size, &SchedFiles::InitShifts},
        {FileNo::Employees, ".SEM", EmployeeTable::Size, &SchedFiles::InitEmployees},
        {FileNo::Notes, ".SNO", NoteRecord::Size, &SchedFiles::InitNotes},
        {FileNo::Explanations, ".SEP", ExplanationTable::Size, &SchedFiles::InitExplanations},
        {FileNo::Formats, ".SSF", ScheduleFormatRecord::Size, &SchedFiles::InitFormats},
        {FileNo::Queries, ".SQ1", QueryRecord::Size, &SchedFiles::InitQueries},
        {FileNo::Dividers, ".SDV", DividerPropertiesRecord::Size, &SchedFiles::InitDividers},
        {FileNo::Groups, ".SGR", GroupRecord::Size, &SchedFiles::InitGroups},
    };
    // Each file is completed through its own handle, which then stays open: nothing else
    // writes it in between. A file that cannot be completed leaves every handle closed.
    for (const Step& step : kSteps) {
        // Each step stops at its first failure: open the file, complete it, then round its tail up
        // to a whole record.
        Status s = OpenKept(step.handle, step.ext, step.recordLength);
        if (s) s = (this->*step.init)(File(step.handle));
        if (s) s = CompleteLastRecord(File(step.handle));
        if (!s) {
            CloseAllFiles();
            return s;
        }
    }
    return {};
}

// ---------------------------------------------------------------- settings and formats

void SchedFiles::Set28DayFormatDefaults() { CurrentFormat = Make28DayFormat(TwipsPerPixelX); }
void SchedFiles::SetWeeklyFormatDefaults() { CurrentFormat = MakeWeeklyFormat(TwipsPerPixelX, DateFormat); }
void SchedFiles::SetDailyFormatDefaults() { CurrentFormat = MakeDailyFormat(TwipsPerPixelX); }

void SchedFiles::RepairRowMap()
{
    // The first pass keeps, for each slot 1..kSlots, only the first row that names it; a row with
    // an out-of-range or repeated slot breaks the map. The second pass gives each broken row the
    // lowest slot still unused. Rows and slots both number kSlots, so every broken row finds a
    // free slot. For example, if rows 1 and 2 both name slot 1 and slot 2 is unused, row 2 gets
    // slot 2.
    VbArray<bool, 1, kSlots> used;
    VbArray<bool, 1, kSlots> keep;
    bool broken = false;
    for (int row = 1; row <= kSlots; ++row) {
        const int slot = ScheduleProps.RowMap[row];
        if (IsSlot(slot) && !used[slot]) {
            used[slot] = true;
            keep[row] = true;
        } else {
            broken = true;
        }
    }
    if (!broken) return;
    int next = 1;
    for (int row = 1; row <= kSlots; ++row) {
        if (keep[row]) continue;
        while (used[next]) ++next;
        used[next] = true;
        ScheduleProps.RowMap[row] = static_cast<Int16>(next);
    }
    rowMapRepaired_ = true;
}

Status SchedFiles::LoadScheduleSettings(bool& isNew)
{
    // ScheduleProps is reset to the blank record first, so a failed open or read leaves none of
    // the previous schedule's settings.
    ScheduleProps = BlankScheduleProps;
    isNew = false;
    rowMapRepaired_ = false;
    WorkFile f;
    // The settings file is opened in a local WorkFile, not under a kept handle.
    TAVRIN_TRY(f.open(WorkPath(QStringLiteral(".SPR")), SchedulePropertiesRecord::Size));
    // A settings file with any bytes is read and its row map repaired. An empty one means a new
    // schedule, whose settings are built from today's date and written as record 1.
    if (f.length() > 0) {
        TAVRIN_TRY(ReadRecordFrom(f, 1, ScheduleProps));
        RepairRowMap();
        return {};
    }
    isNew = true;
    ScheduleProps = MakeNewScheduleProps(QDate::currentDate());
    return WriteRecordTo(f, 1, ScheduleProps);
}

void SchedFiles::ClampFormat(ScheduleFormatRecord& f)
{
    if (f.DaysOnScreen < 1) f.DaysOnScreen = 1;
    if (f.DaysOnScreen > kMaxVisibleDays) f.DaysOnScreen = kMaxVisibleDays;
    if (f.VisibleCoverageTotals < 0) f.VisibleCoverageTotals = 0;
    if (f.VisibleCoverageTotals > kCoverageLines) f.VisibleCoverageTotals = kCoverageLines;
}

Status SchedFiles::LoadCurrentFormat()
{
    // An out-of-range format number falls back to format 1 before the read.
    if (CurrentFormatNo < 1 || CurrentFormatNo > kFormats) CurrentFormatNo = 1;
    TAVRIN_TRY(ReadRecord(FileNo::Formats, CurrentFormatNo, CurrentFormat));
    ClampFormat(CurrentFormat);
    return {};
}

// ---------------------------------------------------------------- opening and closing

Status SchedFiles::OpenKept(FileNo f, const char* ext, int recordLength)
{
    // The handle is closed first, so reopening a handle that is in use drops its previous file.
    File(f).close();
    return File(f).open(WorkPath(QString::fromLatin1(ext)), recordLength);
}

Status SchedFiles::OpenDaysFile() { return OpenKept(FileNo::Days, ".SCH", DayRecord::Size); }
Status SchedFiles::OpenShiftsFile() { return OpenKept(FileNo::Shifts, ".SSH", ShiftRecord::Size); }
Status SchedFiles::OpenEmployeesFile() { return OpenKept(FileNo::Employees, ".SEM", EmployeeTable::Size); }
Status SchedFiles::OpenFormatsFile() { return OpenKept(FileNo::Formats, ".SSF", ScheduleFormatRecord::Size); }
Status SchedFiles::OpenNotesFile() { return OpenKept(FileNo::Notes, ".SNO", NoteRecord::Size); }
Status SchedFiles::OpenExplanationsFile() { return OpenKept(FileNo::Explanations, ".SEP", ExplanationTable::Size); }
Status SchedFiles::OpenQueriesFile() { return OpenKept(FileNo::Queries, ".SQ1", QueryRecord::Size); }
Status SchedFiles::OpenDividersFile() { return OpenKept(FileNo::Dividers, ".SDV", DividerPropertiesRecord::Size); }
Status SchedFiles::OpenGroupsFile() { return OpenKept(FileNo::Groups, ".SGR", GroupRecord::Size); }

void SchedFiles::CloseAllFiles()
{
    // These are the FileNo values, closed from the highest down; the report text file is closed as
    // well.
    for (int h : {16, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}) files_[h].close();
    CloseReportText();
}

Status SchedFiles::OpenWorkingFiles()
{
    CloseAllFiles();
    TAVRIN_TRY(InitWorkingFiles());

    ResetPrinter();
    // The files are open under their handles now, and EmpTable has been read.
    TAVRIN_TRY(RefillShiftTable());
    // ShiftBuf starts out as shift record kUserShifts.
    ShiftBuf = ShiftTable[kUserShifts];

    if (CurrentFormatNo < 1 || CurrentFormatNo > kFormats) CurrentFormatNo = 1;
    {
        // One read of all five formats: the menu needs their names, the window the current one.
        constexpr std::size_t kNameOffset = 2;
        // Enough bytes for all kFormats records. CheckRecordFile runs before the read, because the
        // offsets below depend on ScheduleFormatRecord::Size being the file's record length.
        const std::size_t n = kFormats * ScheduleFormatRecord::Size;
        const auto raw = std::make_unique_for_overwrite<std::uint8_t[]>(n);
        TAVRIN_TRY(CheckRecordFile(FileNo::Formats, ScheduleFormatRecord::Size));
        TAVRIN_TRY(File(FileNo::Formats).readRange(1, std::span<std::uint8_t>(raw.get(), n)));
        for (int i = 1; i <= kFormats; ++i) {
            FixedText<20> name;
            // Each format's 20-byte name sits kNameOffset bytes into its record and is copied out
            // without decoding the rest of the record.
            std::memcpy(name.bytes.data(), raw.get() + (i - 1) * ScheduleFormatRecord::Size + kNameOffset, 20);
            host_->SetFormatMenuItem(i, Runtime::Trim(name.str()), i == CurrentFormatNo);
        }
        // Only the current format's record is decoded, and it is then clamped as LoadCurrentFormat
        // does.
        Decode(std::span<const std::uint8_t>(raw.get() + (CurrentFormatNo - 1) * ScheduleFormatRecord::Size,
                                             ScheduleFormatRecord::Size),
               CurrentFormat);
        ClampFormat(CurrentFormat);
    }
    const QString name = Runtime::Trim(CurrentFormat.FormatName.str());
    host_->SetCurrentFormatCaptions(QStringLiteral("Edit Schedule Format (") + name + QStringLiteral(")"), name);
    host_->ApplyScheduleFormat();

    VisibleDays = CurrentFormat.DaysOnScreen;

    // The next note number is one past the records in the notes file; for example, a file of 12
    // records gives 13.
    NextNoteNo = static_cast<int>(File(FileNo::Notes).length() / NoteRecord::Size) + 1;

    TAVRIN_TRY(ReadRecord(FileNo::Explanations, 1, ExplTable));

    TAVRIN_TRY(LoadVisibleDays());
    // The flag is set only after every step has succeeded.
    WorkingFilesOpen = true;
    return {};
}

Status SchedFiles::LoadVisibleDays()
{
    // VisibleDays is held to 1..kMaxVisibleDays.
    if (VisibleDays < 1) VisibleDays = 1;
    if (VisibleDays > kMaxVisibleDays) VisibleDays = kMaxVisibleDays;
    const int days = PeriodDays();
    int first = ScheduleProps.FirstVisibleDay;
    // FirstVisibleDay is zero-based: column 1 shows record first + 1. A window that runs past the
    // period's end is moved back to end on the last day. For example, with 30 days, 7 visible and
    // first at 28, excess = 28 + 7 - 29 = 6, so first becomes 23 and the window shows records
    // 24..30.
    const int excess = first + VisibleDays - (days - 1);
    if (excess > 0) first = first - excess + 1;
    // A period shorter than the window pulls first below zero; for example, 5 days with 7 visible
    // gives -2, which is held at 0.
    if (first < 0) first = 0;
    ScheduleProps.FirstVisibleDay = static_cast<Int16>(first);

    // Columns past the end of a period shorter than the window hold blank days never written.
    const int inPeriod = std::clamp(days - first, 0, VisibleDays);
    if (inPeriod > 0) {
        // Only the days inside the period are read, with one read into slots 1..inPeriod.
        TAVRIN_TRY(ReadRecords(FileNo::Days, first + 1, std::span<DayRecord>(DayCache.items.data(), inPeriod)));
    }
    // Every column is mapped back to its own slot and its dirty mark is dropped along with the old
    // cache contents.
    for (int i = 1; i <= VisibleDays; ++i) {
        ColumnSlot[i] = i;
        SlotDirty[i] = 0;
        SlotDayNo[i] = i <= inPeriod ? first + i : 0;
        if (i > inPeriod) DayCache[i] = DayRecord{};
    }
    return {};
}

Status SchedFiles::FlushWorkingData()
{
    // The lent period and cache are not the schedule's: writing them would misplace days.
    if (ViewLent) return Status::error(QStringLiteral("The schedule cannot be written while it is being printed."));
    // Writes in this order: the employee table, the dirty days, then the settings record with the
    // current format number, through a settings file opened here.
    TAVRIN_TRY(WriteRecord(FileNo::Employees, 1, EmpTable));
    TAVRIN_TRY(WriteDirtyDays());
    ScheduleProps.CurrentFormat = static_cast<Int16>(CurrentFormatNo);
    WorkFile settings;
    TAVRIN_TRY(settings.open(WorkPath(QStringLiteral(".SPR")), SchedulePropertiesRecord::Size));
    return WriteRecordTo(settings, 1, ScheduleProps);
}

Status SchedFiles::WriteDirtyDays()
{
    static_assert(kWireImage<DayRecord>, "the cached days are written as they lie in memory");
    const int days = PeriodDays();
    std::array<std::span<const std::uint8_t>, kMaxVisibleDays> run;
    // i walks the visible columns. Each step either skips a clean or out-of-period column, or
    // writes the run that starts at that column.
    for (int i = 1; i <= VisibleDays;) {
        const int s = ColumnSlot[i];
        const int first = SlotDayNo[s];
        if (!SlotDirty[s] || first < 1 || first > days) {
            SlotDirty[s] = 0;  // a column past the period is never written
            ++i;
            continue;
        }
        // Dirty columns showing the days that follow in the file go with it in one write; after
        // a scroll their slots need not lie side by side in the cache.
        int n = 0;
        std::size_t parts = 0;  // slots side by side in the cache make one part
        for (int c = i; c <= VisibleDays; ++c) {
            const int t = ColumnSlot[c];
            // A run ends at the first column that is clean, does not show the next day, or lies
            // past the period. For example, columns showing days 10, 11 and 12, with 12 clean,
            // write days 10..11 at record 10.
            if (!SlotDirty[t] || SlotDayNo[t] != first + n || SlotDayNo[t] > days) break;
            const auto* rec = reinterpret_cast<const std::uint8_t*>(&DayCache[t]);
            // A slot that directly follows the previous part in memory extends that part. For
            // example, slots 4 and 5 followed by slot 1 after a scroll give two parts for one
            // write of three records.
            if (parts > 0 && run[parts - 1].data() + run[parts - 1].size() == rec)
                run[parts - 1] = std::span(run[parts - 1].data(), run[parts - 1].size() + DayRecord::Size);
            else
                run[parts++] = std::span(rec, DayRecord::Size);
            ++n;
        }
        // A failed write leaves all of them dirty: any of them may not have reached the file.
        TAVRIN_TRY(CheckRecordFile(FileNo::Days, DayRecord::Size));
        TAVRIN_TRY(File(FileNo::Days).writeGathered(first, std::span(run.data(), parts)));
        // The marks are cleared only after the write returned success.
        for (int c = i; c < i + n; ++c) SlotDirty[ColumnSlot[c]] = 0;
        i += n;
    }
    return {};
}

Status SchedFiles::CloseWorkingFiles()
{
    // A flush that failed leaves the schedule open as it was, unsaved days still dirty, so that
    // the caller can try again; closing would strand them.
    TAVRIN_TRY(FlushWorkingData());
    ResetPrinter();
    CloseAllFiles();
    // ScheduleModified is cleared only after a successful flush and close.
    ScheduleModified = false;
    return {};
}

// ---------------------------------------------------------------- notes

int SchedFiles::NoteFileRecords() const
{
    const std::int64_t len = File(FileNo::Notes).length();
    // Only whole records are counted, capped at 1 << 30 so that the cast to int cannot overflow.
    return len > 0 ? static_cast<int>(std::min<std::int64_t>(len / NoteRecord::Size, 1 << 30)) : 0;
}

QString SchedFiles::GetNoteText(int n) const
{
    // ReadNote is used so that a batch in progress is read from memory; a failed read gives an
    // empty string, as an out-of-range number does.
    if (n <= 0 || n > NoteRecordCount()) return {};
    NoteRecord r;
    if (!ReadNote(n, r)) return {};
    return r.NoteText.str();
}

Status SchedFiles::ReadNoteRecord(int n, NoteRecord& r) const
{
    // Without a batch the file is read. With a batch, a number past its records reads as a default
    // NoteRecord rather than as an error.
    if (!noteBatch_) return ReadRecord(FileNo::Notes, n, r);
    if (n < 1) return Status::error(QStringLiteral("Cannot read note %1.").arg(n));
    if (n > NoteRecordCount()) {
        r = NoteRecord{};
        return {};
    }
    Decode(noteBatch_->Records(n, 1), r);
    return {};
}

Status SchedFiles::ReadNotes(std::vector<NoteRecord>& out) const
{
    // out is sized to the current count, whether from the batch or the file. With a batch, each
    // record is decoded from the copy in memory.
    out.assign(static_cast<std::size_t>(NoteRecordCount()), NoteRecord{});
    if (out.empty()) return {};
    if (!noteBatch_) return ReadRecords(FileNo::Notes, 1, std::span<NoteRecord>(out));
    for (std::size_t i = 0; i < out.size(); ++i) {
        Decode(noteBatch_->Records(static_cast<int>(i) + 1, 1), out[i]);
    }
    return {};
}

NoteTexts::NoteTexts(const SchedFiles& files, bool readAll) : files_(files)
{
    // read_ is true only when the single read succeeded; otherwise operator() reads each note
    // through GetNoteText.
    if (readAll) read_ = static_cast<bool>(files.ReadNotes(notes_));
}

QString NoteTexts::operator()(int n) const
{
    if (!read_) return files_.GetNoteText(n);
    if (n <= 0 || n > static_cast<int>(notes_.size())) return {};
    return notes_[static_cast<std::size_t>(n - 1)].NoteText.str();
}

Status SchedFiles::BeginNoteBatch()
{
    TAVRIN_TRY(CheckRecordFile(FileNo::Notes, NoteRecord::Size));
    auto b = std::make_unique<NoteBatch>();
    // The copy starts as the file's records. storedLo is set past fileRecords to mean that no old
    // record has been stored yet.
    b->fileRecords = NoteRecordCount();
    b->nextNoteNo = NextNoteNo;
    b->records = b->fileRecords;
    b->storedLo = b->fileRecords + 1;
    b->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(std::max(b->fileRecords, kMaxNoteRecords)) * NoteRecord::Size);
    if (b->fileRecords > 0) TAVRIN_TRY(File(FileNo::Notes).readRange(1, b->Records(1, b->fileRecords)));
    // noteBatch_ is set only after the read succeeded, so a failure leaves notes going to the
    // file.
    noteBatch_ = std::move(b);
    return {};
}

Status SchedFiles::WriteNoteBatch()
{
    NoteBatch& b = *noteBatch_;
    if (b.stored.empty()) return {};
    WorkFile& f = File(FileNo::Notes);
    const auto records = [&b](int first, int last) {
        return std::span<const std::uint8_t>(b.Records(first, last - first + 1));
    };
    const int count = NoteRecordCount();
    // New records fileRecords + 1..count go first, in one write; then the stored old records
    // storedLo..storedHi go in a second. Unstored old records between those two ends are rewritten
    // unchanged. For example, a file of 10 with records 3, 7 and 12 stored writes 11..12, then
    // 3..7.
    if (count > b.fileRecords) TAVRIN_TRY(f.write(b.fileRecords + 1, records(b.fileRecords + 1, count)));
    if (b.storedLo <= b.storedHi) TAVRIN_TRY(f.write(b.storedLo, records(b.storedLo, b.storedHi)));
    // Every stored record counts as written only once both writes have returned success.
    b.written = b.stored.size();
    return {};
}

Status SchedFiles::WriteBatchedNote(int i)
{
    NoteBatch& b = *noteBatch_;
    const int n = b.stored[static_cast<std::size_t>(i)];
    TAVRIN_TRY(File(FileNo::Notes).write(n, b.Records(n, 1)));
    // written grows to cover index i and never shrinks.
    b.written = std::max(b.written, static_cast<std::size_t>(i) + 1);
    return {};
}

Status SchedFiles::DropUnreferencedBatchNotes(std::int64_t firstDay, std::int64_t lastDay)
{
    if (!noteBatch_) return {};
    NoteBatch& b = *noteBatch_;
    const int inFile = NoteFileRecords();
    // inFile is the notes file's current length, not the batch count. If the file has no more
    // records than at the start, nothing new reached it.
    if (inFile <= b.fileRecords) {
        b.keptRecords = b.fileRecords;
        return {};
    }
    // The new records are the run's alone: only its days can name them. Any cell of those days
    // whose number names one keeps it (a number cell too: a note kept too many does no harm).
    int highest = b.fileRecords;
    constexpr std::int64_t kChunk = 256;
    std::vector<DayRecord> days;
    // Days are read 256 at a time from max(firstDay, 1) up to lastDay; for example, 600 days are
    // read in chunks of 256, 256 and 88.
    for (std::int64_t d = std::max<std::int64_t>(firstDay, 1); d <= lastDay; d += kChunk) {
        days.resize(static_cast<std::size_t>(std::min(kChunk, lastDay - d + 1)));
        TAVRIN_TRY(ReadRecords(FileNo::Days, d, std::span<DayRecord>(days)));
        for (const DayRecord& day : days) {
            for (int slot = 1; slot <= kSlots; ++slot) {
                // abs makes an erased cell's negative number count as a reference as well.
                const int n = std::abs(static_cast<int>(day.NoteNumber[slot]));
                if (n > highest && n <= inFile) highest = n;
            }
        }
    }
    // The file is cut after the highest new record that a day names. For example, with fileRecords
    // 10, inFile 15 and days naming 12, 12 records are left and 13..15 are dropped.
    TAVRIN_TRY(File(FileNo::Notes).resize(static_cast<std::int64_t>(highest) * NoteRecord::Size));
    b.keptRecords = highest;
    return {};
}

void SchedFiles::EndNoteBatch()
{
    if (!noteBatch_) return;
    const NoteBatch& b = *noteBatch_;
    if (b.keptRecords >= 0) {
        // After a drop, the counter follows the kept records, or goes back to its starting value
        // when no new record was kept. A batch written in full keeps the counter as the stores
        // advanced it.
        NextNoteNo = b.keptRecords > b.fileRecords ? b.keptRecords + 1 : b.nextNoteNo;
    } else if (b.written < b.stored.size()) {
        // New records are numbered on from the file's end: the counter follows the last one written.
        int last = 0;
        // Only records known to be written count. For example, with fileRecords 10, stored 11, 3
        // and 12, and written 2, last is 11 and NextNoteNo becomes 12.
        for (std::size_t i = 0; i < b.written; ++i) {
            if (b.stored[i] > b.fileRecords) last = std::max(last, b.stored[i]);
        }
        NextNoteNo = last > 0 ? last + 1 : b.nextNoteNo;
    }
    // The batch is freed in every case, so later notes go straight to the file.
    noteBatch_.reset();
}

Status SchedFiles::StoreCellNote(DayRecord& day, int slot, const QString& text)
{
    NoteRecord r;
    r.NoteText = text;
    return StoreCellNote(day, slot, r);
}

Status SchedFiles::StoreCellNoteRecord(DayRecord& day, int slot, const NoteRecord& note)
{
    // abs takes an erased note's record back; for example, a cell holding -7 stores its text in
    // record 7 again and shows 7.
    int n = std::abs(static_cast<int>(day.NoteNumber[slot]));
    if (n > kMaxNoteRecords) n = 0;  // not a record a note can have: give it a new one
    const bool fresh = n == 0;
    if (fresh) {
        // A cell without a record takes the one past the last. Beyond kMaxNoteRecords only
        // NoteFileFull is set, and the call still reports success.
        n = NoteRecordCount() + 1;
        if (n > kMaxNoteRecords) {
            NoteFileFull = true;
            return {};
        }
    }
    // The text is written first: a note that could not be stored leaves the cell and the
    // counter as they were, never a cell naming a record without its text.
    if (noteBatch_) {
        NoteBatch& b = *noteBatch_;
        if (n > b.records) {
            // Records skipped over read as zero bytes, as past the end of the file.
            const auto gap = b.Records(b.records + 1, n - b.records - 1);
            std::fill(gap.begin(), gap.end(), std::uint8_t{0});
            b.records = n;
        }
        // The text is encoded straight into the batch copy, and Stored lists n for WriteNoteBatch.
        Encode(note, b.Records(n, 1));
        b.Stored(n);
    } else {
        TAVRIN_TRY(WriteRecord(FileNo::Notes, n, note));
    }
    if (fresh) {
        // When the new record and the counter disagree, a message shows both numbers and the
        // counter moves past n.
        if (n != NextNoteNo) {
            msgBox_.show(QStringLiteral("NOTE LOF>%1 CNT>%2").arg(n).arg(NextNoteNo));
            NextNoteNo = n + 1;
        } else {
            ++NextNoteNo;
        }
    }
    // The cell is set last, once the text is in place.
    day.NoteNumber[slot] = static_cast<Int16>(n);
    return {};
}

void SchedFiles::ReportNoteFileFull()
{
    if (!NoteFileFull) return;
    // The flag is cleared before the message, so each operation reports it once.
    NoteFileFull = false;
    msgBox_.beep();
    msgBox_.show(QStringLiteral("Note file full. Please adjust schedule file size. See Define/Properties or call tech "
                                "support for more information."),
                 Mb::Exclamation, QStringLiteral("Note file full"));
}

// ---------------------------------------------------------------- cost report text

Status SchedFiles::OpenReportTextForWrite()
{
    CloseReportText();
    const QString path = WorkPath(QStringLiteral(".RPT"));
    // Made afresh, never through whatever the name stood for: a link of that name is removed,
    // and the new file is created only where no file or link is (which follows no link).
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        const int err = errno;
        return Status::error(
            QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(err))), err);
    }
    reportText_.setFileName(path);
    // NewOnly fails if a file has appeared under the name since the unlink. Unbuffered keeps the
    // QFile from holding bytes aside from the descriptor that WriteReportText writes through.
    if (!reportText_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        return Status::error(QStringLiteral("Cannot write %1: %2").arg(path, reportText_.errorString()));
    }
    return {};
}

Status SchedFiles::WriteReportText(const QByteArray& bytes)
{
    // err starts as EBADF, so a file that is not open for writing reports that reason. PwriteAll
    // writes the whole text from offset 0 and is handed err for its own error.
    int err = EBADF;
    if (reportText_.isOpen() && reportText_.isWritable() &&
        PwriteAll(reportText_.handle(), bytes.constData(), static_cast<std::size_t>(bytes.size()), 0, &err)) {
        return {};
    }
    return Status::error(
        QStringLiteral("Cannot write %1: %2").arg(reportText_.fileName(), QString::fromLocal8Bit(std::strerror(err))),
        err);
}

Status SchedFiles::OpenReportTextForRead()
{
    CloseReportText();
    reportText_.setFileName(WorkPath(QStringLiteral(".RPT")));
    // The file is opened for reading as it stands, unlike the write path, which creates it afresh.
    if (!reportText_.open(QIODevice::ReadOnly)) {
        return Status::error(QStringLiteral("Cannot read %1: %2").arg(reportText_.fileName(), reportText_.errorString()));
    }
    return {};
}

void SchedFiles::CloseReportText()
{
    // Only an open file is closed, so repeated calls do nothing further.
    if (reportText_.isOpen()) reportText_.close();
}

}  // namespace tavrin
