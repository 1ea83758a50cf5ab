/*
 * Reads the old-format schedule files, found in the schedule folder by case-insensitive name, and
 * writes new-format working files through files_.WorkPath. ConvertAll runs settings, names,
 * shifts, explanations and the day file in that order, and stops at the first failure. The order
 * matters: ConvertProps leaves the converted settings in files_.ScheduleProps, and ConvertNames
 * reads their row map to mark the slots of unnamed rows in emptySlot_. ConvertMain then takes its
 * day count from those settings and skips those slots. Missing or short old files read as zero
 * bytes, so absent data converts as empty. Step and Progress report through the OnStep and
 * OnProgress callbacks.
 */
#include "store/LegacyConvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "platform/Runtime.h"
#include "store/Defaults.h"
#include "store/LegacyRecords.h"
#include "store/SchedFiles.h"

namespace tavrin {

namespace {

// Note numbers are Integers: no old cell can name a record past 32767.
constexpr qint64 kMaxOldNotes = 32767;

// Decodes exactly R::Size bytes from the start, so the bytes must be at least that long; ReadOld's
// minBytes padding or an exact size check provides this.
template <class R>
R DecodePadded(const QByteArray& bytes)
{
    R r{};
    Decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), R::Size), r);
    return r;
}

// Takes a trimmed name; empty or "UNDEFINED" in any case means the entry is unused.
bool IsUnusedName(const QString& trimmed)
{
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("UNDEFINED"), Qt::CaseInsensitive) == 0;
}

// Seconds are dropped; for example 7:30 gives 7.5.
double HoursOf(OleDate t)
{
    return Runtime::Hour(t) + Runtime::Minute(t) / 60.0;
}

}  // namespace

// Keeps each row whose slot is valid and not already claimed by an earlier row, and gives every
// other row the lowest unused slot in row order. Returns whether anything changed. For example,
// with three slots the map 1,1,3 loses row 2 as a duplicate; slots 1 and 3 are used, so row 2 gets
// 2.
bool MakeRowMapPermutation(VbArray<Int16, 1, kSlots>& rowMap)
{
    VbArray<bool, 1, kSlots> used;
    VbArray<bool, 1, kSlots> keep;
    bool broken = false;
    for (int row = 1; row <= kSlots; ++row) {
        const int slot = rowMap[row];
        if (IsSlot(slot) && !used[slot]) {
            used[slot] = true;
            keep[row] = true;
        } else {
            broken = true;
        }
    }
    // A map that already names each slot once is left untouched.
    if (!broken) return false;
    int next = 1;
    for (int row = 1; row <= kSlots; ++row) {
        if (keep[row]) continue;
        while (used[next]) ++next;
        used[next] = true;
        rowMap[row] = static_cast<Int16>(next);
    }
    return true;
}

LegacyConverter::LegacyConverter(SchedFiles& files) : files_(files) {}

// The exact name is tried first, then the first case-insensitive match in name order. The exact
// path is returned even when absent, so callers still have a path to test or report.
QString LegacyConverter::OldFile(const QString& ext) const
{
    const QString name = files_.SchedStem + ext;
    const QString exact = files_.SchedFolder + name;
    if (QFileInfo::exists(exact)) return exact;
    const QDir dir(files_.SchedFolder.isEmpty() ? QStringLiteral(".") : files_.SchedFolder);
    for (const QString& entry :
         dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return files_.SchedFolder + entry;
    }
    return exact;
}

// Keeps the spelling found on disk, for example ".sch", and falls back to ".SCH" when no matching
// file exists.
QString LegacyConverter::DayFileExt() const
{
    const QString found = QFileInfo(OldFile(QStringLiteral(".SCH"))).fileName();
    const QString ext = found.right(4);
    return ext.compare(QLatin1String(".SCH"), Qt::CaseInsensitive) == 0 ? ext : QStringLiteral(".SCH");
}

// A missing file is no error and reads as no bytes. A path that exists but is not a regular file,
// including a dangling symlink, is refused. Reads at most maxBytes, then pads with zeros up to
// minBytes.
Result<QByteArray> LegacyConverter::ReadOld(const QString& ext, qint64 maxBytes, qint64 minBytes) const
{
    const QString path = OldFile(ext);
    QByteArray bytes;
    const QFileInfo fi(path);
    if (fi.exists() || fi.isSymLink()) {
        QFile f(path);
        if (!fi.isFile()) return Status::error(QStringLiteral("Cannot read %1: not a regular file").arg(path));
        if (!f.open(QIODevice::ReadOnly))
            return Status::error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
        bytes = f.read(maxBytes);
        if (f.error() != QFileDevice::NoError)
            return Status::error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    }
    if (bytes.size() < minBytes) bytes.append(QByteArray(minBytes - bytes.size(), '\0'));
    return bytes;
}

Status LegacyConverter::CheckSettings() const
{
    // Its empty message makes the caller show only the standard first line.
    const Status invalid = Status::error(QString());
    const QFileInfo fi(OldFile(QStringLiteral(".SPR")));
    // The settings file must be exactly one old record long.
    if (!fi.isFile() || fi.size() != static_cast<qint64>(legacy::SettingsRecord::Size)) return invalid;
    const auto raw = ReadOld(QStringLiteral(".SPR"), legacy::SettingsRecord::Size, 0);
    if (!raw || raw->size() != static_cast<qsizetype>(legacy::SettingsRecord::Size)) return invalid;
    const auto old = DecodePadded<legacy::SettingsRecord>(raw.value());
    // The period is carried as it is: one the new schedule could not have is refused here.
    if (SchedFiles::IsPossiblePeriod(old.PeriodStart, old.PeriodEnd)) return {};
    // Two real dates, in order, but too few days: said as Change Dates says it.
    if (OleDates::IsInRange(old.PeriodStart) && OleDates::IsInRange(old.PeriodEnd)) {
        // Counted inclusively, so equal dates give 1 day; a reversed pair gives less than 1 and
        // falls through to the generic refusal.
        const long days = OleDates::DaysBetween(old.PeriodStart, old.PeriodEnd) + 1;
        if (days >= 1 && days < kMinPeriodDays)
            return Status::error(QStringLiteral("File must contain at least 42 days."));
    }
    return invalid;
}

void LegacyConverter::Step(const char* caption)
{
    if (OnStep) OnStep(QString::fromLatin1(caption));
    // Each step starts its bar again at 0.
    if (OnProgress) OnProgress(0);
}

void LegacyConverter::Progress(long long done, long long total)
{
    // Integer percent: 5 of 20 gives 25. A total of 0 reports nothing.
    if (OnProgress && total > 0) OnProgress(static_cast<int>(done * 100 / total));
}

Status LegacyConverter::ConvertProps()
{
    Step("Converting Props");
    // Starts from the blank settings so nothing of the open schedule's reaches the converted one;
    // isNew is not used afterwards.
    files_.ScheduleProps = files_.BlankScheduleProps;
    bool isNew = false;
    TAVRIN_TRY(files_.LoadScheduleSettings(isNew));
    Progress(10, 100);

    // Padded to a full record, although CheckSettings has already required the exact size.
    const auto raw = ReadOld(QStringLiteral(".SPR"), legacy::SettingsRecord::Size, legacy::SettingsRecord::Size);
    if (!raw) return raw.status();
    const auto old = DecodePadded<legacy::SettingsRecord>(raw.value());
    WorkFile settings;
    TAVRIN_TRY(settings.open(files_.WorkPath(QStringLiteral(".SPR")), SchedulePropertiesRecord::Size));
    SchedulePropertiesRecord props;
    // The record is read back from the work file and only the carried fields below are
    // overwritten.
    TAVRIN_TRY(ReadRecordFrom(settings, 1, props));

    props.PeriodStart = old.PeriodStart;
    props.PeriodEnd = old.PeriodEnd;
    props.ReadWritePassword = old.ReadWritePassword;
    props.FirstDayOfWeek = old.FirstDayOfWeek;
    props.FirstVisibleDay = old.FirstVisibleDay;
    // Only the old number of rows is copied, and the map is then made a permutation so that every
    // slot belongs to exactly one row.
    for (int row = 1; row <= legacy::kSlots; ++row) props.RowMap[row] = old.RowMap[row];
    MakeRowMapPermutation(props.RowMap);
    props.CropReportImages = old.CropReportImages;
    props.CostReportSettings.Title = old.CostTitle;
    props.EmployeeCalendarSettings.Title = old.CalendarTitle;
    props.CopyOptions = old.CopyOptions;
    props.LegacyCoverageFlag = old.LegacyCoverageFlag;
    Progress(50, 100);

    WorkFile formats;
    TAVRIN_TRY(formats.open(files_.WorkPath(QStringLiteral(".SSF")), ScheduleFormatRecord::Size));
    // Formats are written only into an empty file. Record 1 is the 28-day format, 2 weekly, 3
    // daily, and 4 and 5 are not used.
    if (formats.recordCount() == 0) {
        ScheduleFormatRecord f = MakeWeeklyFormat(files_.TwipsPerPixelX, files_.DateFormat);
        f.PrintSettings.Title = old.WeeklyTitle;
        TAVRIN_TRY(WriteRecordTo(formats, 2, f));
        f = MakeDailyFormat(files_.TwipsPerPixelX);
        f.PrintSettings.Title = old.DailyTitle;
        TAVRIN_TRY(WriteRecordTo(formats, 3, f));
        f = Make28DayFormat(files_.TwipsPerPixelX);
        f.PrintSettings.Title = old.Day28Title;
        // A zero first byte in the old marker sets DaysToPrint to 1.
        if (old.Day28Marker.bytes[0] == 0) f.DaysToPrint = 1;
        if (old.LegacyCoverageFlag != 0) f.VisibleCoverageTotals = 7;
        TAVRIN_TRY(WriteRecordTo(formats, 1, f));
        f = MakeNotUsedFormat(files_.TwipsPerPixelX);
        TAVRIN_TRY(WriteRecordTo(formats, 4, f));
        TAVRIN_TRY(WriteRecordTo(formats, 5, f));
    }
    Progress(75, 100);

    WorkFile queries;
    TAVRIN_TRY(queries.open(files_.WorkPath(QStringLiteral(".SQ1")), QueryRecord::Size));
    if (queries.recordCount() == 0) {
        const QueryRecord unused = MakeUnusedQuery();
        // Ten unused queries fill an empty query file.
        for (int q = 1; q <= 10; ++q) TAVRIN_TRY(WriteRecordTo(queries, q, unused));
    }
    props.HighlightQuery = 0;
    TAVRIN_TRY(WriteRecordTo(settings, 1, props));
    // Kept in memory for the later steps, which read the row map and the period from it.
    files_.ScheduleProps = props;
    Progress(100, 100);
    return {};
}

Status LegacyConverter::ConvertNames()
{
    Step("Converting Names");
    const auto raw = ReadOld(QStringLiteral(".SEM"), legacy::EmployeeTable::Size, legacy::EmployeeTable::Size);
    if (!raw) return raw.status();
    const auto old = DecodePadded<legacy::EmployeeTable>(raw.value());
    // Cleared on each run so marks from an earlier conversion do not carry over.
    emptySlot_.fill(false);

    EmployeeTable t;
    for (int row = 1; row <= kSlots; ++row) {
        if (row <= legacy::kSlots) {
            const QString name = Runtime::Trim(old.Name[row].str());
            t.Name[row] = name;
            t.PayRate[row] = old.PayRate[row];
            t.PayType[row] = old.PayType[row];
            // An unnamed row also loses its position, and its mapped slot is marked empty so
            // ConvertMain drops that slot's codes and notes.
            if (name.isEmpty()) {
                t.Position[row].blank();
                const int slot = files_.ScheduleProps.RowMap[row];
                if (IsSlot(slot)) emptySlot_[slot] = true;
            } else {
                t.Position[row] = old.Position[row];
            }
        } else {
            // Rows beyond the old format's count start blank.
            t.Name[row].blank();
            t.Position[row].blank();
            t.PayRate[row] = 0;
            t.PayType[row] = 0;
        }
        Progress(row, kSlots);
    }
    t.CostMarker = old.CostMarker;
    t.DailyOTThreshold = old.DailyOTThreshold;
    t.DailyOTFactor = old.DailyOTFactor;
    t.OTPeriodDays = old.OTPeriodDays;
    t.PeriodOTThreshold = old.PeriodOTThreshold;
    t.PeriodOTFactor = old.PeriodOTFactor;

    WorkFile f;
    TAVRIN_TRY(f.open(files_.WorkPath(QStringLiteral(".SEM")), EmployeeTable::Size));
    return WriteRecordTo(f, 1, t);
}

Status LegacyConverter::ConvertShifts()
{
    Step("Converting Shifts");
    // Exactly the old shift table's size is read, padded with zeros when the file is short or
    // missing.
    const qint64 size = static_cast<qint64>(legacy::kShifts * legacy::ShiftRecord::Size);
    const auto raw = ReadOld(QStringLiteral(".SSH"), size, size);
    if (!raw) return raw.status();
    WorkFile f;
    TAVRIN_TRY(f.open(files_.WorkPath(QStringLiteral(".SSH")), ShiftRecord::Size));

    for (int code = 1; code <= kUserShifts; ++code) {
        ShiftRecord s = MakeUnusedShift();
        if (code <= legacy::kShifts) {
            legacy::ShiftRecord o;
            Decode(std::span<const std::uint8_t>(
                       reinterpret_cast<const std::uint8_t*>(raw->constData()) + (code - 1) * legacy::ShiftRecord::Size,
                       legacy::ShiftRecord::Size),
                   o);
            const QString description = Runtime::Trim(o.Description.str());
            if (!IsUnusedName(description)) {
                s.Description = description;
                // Codes 1 to 26 get 'A' to 'Z'; later codes continue from '1', so code 28 gets
                // '2'.
                const char abbreviation = static_cast<char>(code <= 26 ? 64 + code : 22 + code);
                s.Abbreviation = QString(QLatin1Char(abbreviation));
                s.StartTime = o.StartTime;
                s.EndTime = o.EndTime;
                s.ColourIndex = o.ColourIndex;
                const double start = HoursOf(o.StartTime);
                double end = HoursOf(o.EndTime);
                // An end at or before the start runs past midnight: 22:00 to 6:00 gives 6 + 24 -
                // 22 = 8 paid hours. Equal non-midnight times give 24, and 0:00 to 0:00 gives 0.
                if (end <= start && !(start == 0 && end == 0)) end += 24;
                s.PaidHours = static_cast<float>(std::max(0.0, end - start));
            }
        }
        TAVRIN_TRY(WriteRecordTo(f, code, s));
        Progress(code, kShiftCodes);
    }
    // The special codes from time-off to the note code are always rewritten with their standard
    // records.
    for (int code = kTimeOffCode; code <= kNoteCode; ++code) TAVRIN_TRY(WriteRecordTo(f, code, MakeSpecialShift(code)));
    Progress(kShiftCodes, kShiftCodes);
    return {};
}

Status LegacyConverter::ConvertExplanations()
{
    Step("Converting Exp's");
    const auto raw = ReadOld(QStringLiteral(".SEP"), legacy::ExplanationTable::Size, legacy::ExplanationTable::Size);
    if (!raw) return raw.status();
    const auto old = DecodePadded<legacy::ExplanationTable>(raw.value());
    ExplanationTable t;
    for (int code = 1; code <= kExplanations; ++code) {
        const QString description =
            code <= legacy::kExplanations ? Runtime::Trim(old.Description[code].str()) : QString();
        if (!IsUnusedName(description)) {
            t.Description[code] = description;
            // Code 1 gets 'a', code 2 'b', and so on.
            t.Abbreviation[code] = QString(QLatin1Char(static_cast<char>(96 + code)));
        } else {
            // Unused entries are written as "undefined" with no abbreviation.
            t.Description[code] = "undefined";
            t.Abbreviation[code] = "";
        }
        t.QuickKey[code] = 0;
        Progress(code, kExplanations);
    }
    WorkFile f;
    TAVRIN_TRY(f.open(files_.WorkPath(QStringLiteral(".SEP")), ExplanationTable::Size));
    return WriteRecordTo(f, 1, t);
}

QString LegacyConverter::OldNote(int n) const
{
    // Whole records only; a number outside 1 to the record count gives an empty text.
    const qint64 records = oldNotes_.size() / static_cast<qsizetype>(NoteRecord::Size);
    if (n <= 0 || n > records) return {};
    NoteRecord r;
    Decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(oldNotes_.constData()) +
                                             static_cast<qsizetype>(n - 1) * NoteRecord::Size,
                                         NoteRecord::Size),
           r);
    return r.NoteText.str();
}

Status LegacyConverter::ConvertMain()
{
    Step("Converting Main");
    files_.ResetPrinter();
    const int days = files_.PeriodDays();
    // At most the records an old cell can name are read, with no padding.
    const auto notes = ReadOld(QStringLiteral(".SNO"), kMaxOldNotes * static_cast<qint64>(NoteRecord::Size), 0);
    if (!notes) return notes.status();
    oldNotes_ = notes.value();

    // The old day file is read as it goes: it may be far longer than the period.
    QFile oldDays;
    const QString oldPath = OldFile(QStringLiteral(".SCH"));
    // A missing day file converts to blank days, but a path that is not a regular file is refused.
    if (QFileInfo(oldPath).isFile()) {
        oldDays.setFileName(oldPath);
        if (!oldDays.open(QIODevice::ReadOnly)) {
            return Status::error(QStringLiteral("Cannot read %1: %2").arg(oldPath, oldDays.errorString()));
        }
    } else if (QFileInfo::exists(oldPath)) {
        return Status::error(QStringLiteral("Cannot read %1: not a regular file").arg(oldPath));
    }

    WorkFile dayFile;
    WorkFile noteFile;
    TAVRIN_TRY(dayFile.open(files_.WorkPath(QStringLiteral(".SCH")), DayRecord::Size));
    TAVRIN_TRY(noteFile.open(files_.WorkPath(QStringLiteral(".SNO")), NoteRecord::Size));
    int count = 0;
    std::array<std::uint8_t, legacy::DayRecord::Size> buf;
    for (int d = 1; d <= days; ++d) {
        // Zeroed for each day, so a short read, or days past the old file's end, decode as empty
        // days.
        buf.fill(0);
        if (oldDays.isOpen()) {
            const qint64 got = oldDays.read(reinterpret_cast<char*>(buf.data()), static_cast<qint64>(buf.size()));
            // Only a read error stops the conversion; a short or empty read is accepted.
            if (got < 0) return Status::error(QStringLiteral("Cannot read %1: %2").arg(oldPath, oldDays.errorString()));
        }
        legacy::DayRecord old;
        Decode(std::span<const std::uint8_t>(buf), old);
        DayRecord day;
        for (int slot = 1; slot <= legacy::kSlots; ++slot) {
            if (emptySlot_[slot]) continue;
            // Codes this version cannot hold are cleared.
            const int shift1 = old.Shift1Code[slot];
            const int shift2 = old.Shift2Code[slot];
            const int explanation = old.ExplanationCode[slot];
            // A first shift is kept when it is within the old code range, including empty, or is
            // time-off. A second shift is kept only as a real old shift. Anything else becomes 0.
            day.Shift1Code[slot] = static_cast<Byte>(shift1 <= legacy::kShifts || shift1 == kTimeOffCode ? shift1 : 0);
            day.Shift2Code[slot] = static_cast<Byte>(shift2 >= 1 && shift2 <= legacy::kShifts ? shift2 : 0);
            day.ExplanationCode[slot] =
                static_cast<Byte>(explanation >= 1 && explanation <= legacy::kExplanations ? explanation : 0);
            // Any non-zero old mark becomes 1.
            day.OnCallFlag[slot] = old.OnCallFlag[slot] != 0 ? 1 : 0;
            const int n = old.NoteNumber[slot];
            // Notes are renumbered from 1 in day-then-slot order, and blank texts are dropped. Two
            // cells naming one old note get separate records, so notes are never shared. Once
            // kMaxNoteRecords are written, NoteFileFull is set and later cells get no note.
            if (n > 0) {
                const QString text = OldNote(n);
                if (!Runtime::Trim(text).isEmpty()) {
                    if (count >= kMaxNoteRecords) {
                        files_.NoteFileFull = true;
                    } else {
                        ++count;
                        day.NoteNumber[slot] = static_cast<Int16>(count);
                        NoteRecord r;
                        r.NoteText = text;
                        TAVRIN_TRY(WriteRecordTo(noteFile, count, r));
                    }
                }
            }
        }
        TAVRIN_TRY(WriteRecordTo(dayFile, d, day));
        Progress(d, days);
    }
    // An empty period still reports the step as finished.
    if (days == 0) Progress(1, 1);
    return {};
}

Status LegacyConverter::ConvertAll()
{
    // Props must come first: names and the day file depend on the settings it leaves in files_.
    TAVRIN_TRY(ConvertProps());
    TAVRIN_TRY(ConvertNames());
    TAVRIN_TRY(ConvertShifts());
    TAVRIN_TRY(ConvertExplanations());
    return ConvertMain();
}

}  // namespace tavrin
