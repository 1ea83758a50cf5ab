// Opening the working files, loading the visible days and flushing them, each beside a
// baseline that reads or writes the same bytes with plain pread/pwrite and decodes or encodes
// the records it reads or writes field by field, as the program does each time.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "BenchSupport.h"
#include "PlainRecords.h"
#include "store/SchedFiles.h"

using namespace tavrin;
using namespace tavrin::bench;

namespace {

struct Schedule {
    QTemporaryDir dir;
    bench::QuietMsgBox msg;
    QtPrinterDevice printer;
    SchedFiles files{dir.path(), msg, printer};

    explicit Schedule(int days)
    {
        bool isNew = false;
        (void)files.LoadScheduleSettings(isNew);
        files.ScheduleProps.PeriodEnd = files.ScheduleProps.PeriodStart + days - 1;
        files.CurrentFormatNo = 1;
        if (!files.OpenWorkingFiles()) std::abort();
        // A 42-day format so that the cache holds the most days it can.
        ScheduleFormatRecord f = files.CurrentFormat;
        f.DaysOnScreen = 42;
        (void)files.WriteRecord(FileNo::Formats, 1, f);
        if (!files.OpenWorkingFiles()) std::abort();
    }
    QByteArray Path(const char* ext) const { return files.WorkPath(QString::fromLatin1(ext)).toLocal8Bit(); }
};

// ---------------------------------------------------------------- opening

// The working files an open keeps open, in the order it opens them: record length, and the
// records each holds at least when it is complete (the day file: one for each day).
struct OpenFile {
    const char* ext;
    int recLen;
    int least;
};
enum OpenFileNo {
    kDaysFile,
    kShiftsFile,
    kEmployeesFile,
    kNotesFile,
    kExplFile,
    kFormatsFile,
    kQueriesFile,
    kDividersFile,
    kGroupsFile,
    kOpenFiles
};
constexpr OpenFile kOpenFile[kOpenFiles] = {
    {".SCH", DayRecord::Size, 0},          {".SSH", ShiftRecord::Size, kShiftCodes},
    {".SEM", EmployeeTable::Size, 1},      {".SNO", NoteRecord::Size, 1},
    {".SEP", ExplanationTable::Size, 1},   {".SSF", ScheduleFormatRecord::Size, kFormats},
    {".SQ1", QueryRecord::Size, kQueries}, {".SDV", DividerPropertiesRecord::Size, kDayRulerRecord + 1},
    {".SGR", GroupRecord::Size, 1},
};

// What opening the working files reads and makes, the plain way: each file opened and measured
// (to know that it is complete), the records the schedule keeps in memory read with one pread
// each and decoded field by field, the format menu's captions made, the visible days read with
// one pread; the files stay open, as the program's do.
struct PlainOpen {
    EmployeeTable emp;
    std::array<ShiftRecord, kShiftCodes> shifts;
    std::array<Byte, kShiftCodes> shiftColours{};
    std::array<QString, kFormats> formatNames;
    QString editCaption;
    ScheduleFormatRecord format;
    ExplanationTable expl;
    std::uint32_t rulerColour = 0;
    int nextNote = 0;
    int firstDay = 0;
    std::vector<std::uint8_t> days;  // the visible days, as the day file holds them
    std::vector<std::uint8_t> buf;   // keeps its room from open to open
    std::array<int, kOpenFiles> fds;

    PlainOpen()
    {
        fds.fill(-1);
        buf.resize(kFormats * ScheduleFormatRecord::Size);
        days.reserve(kMaxVisibleDays * DayRecord::Size);
    }
    ~PlainOpen() { Close(); }
    void Close()
    {
        for (int& fd : fds) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }
    bool Pread(int file, std::uint8_t* to, std::size_t n, off_t at) const
    {
        return ::pread(fds[static_cast<std::size_t>(file)], to, n, at) == static_cast<ssize_t>(n);
    }
    bool Read(const QString& dir, const SchedulePropertiesRecord& props, int formatNo)
    {
        Close();
        const double span = std::floor(props.PeriodEnd) - std::floor(props.PeriodStart) + 1;
        const int periodDays = span < 1 ? 0 : span > kMaxPeriodDays ? kMaxPeriodDays : static_cast<int>(span);
        bool ok = periodDays > 0;
        off_t size[kOpenFiles] = {};
        for (int i = 0; i < kOpenFiles; ++i) {
            const OpenFile& f = kOpenFile[i];
            const QByteArray path = (dir + QStringLiteral("/QORVANE2") + QLatin1String(f.ext)).toLocal8Bit();
            const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            fds[static_cast<std::size_t>(i)] = fd;
            struct stat st {};
            ok &= fd >= 0 && ::fstat(fd, &st) == 0;
            size[i] = st.st_size;
            const off_t least = off_t(i == kDaysFile ? periodDays : f.least) * f.recLen;
            ok &= size[i] % f.recLen == 0 && size[i] >= least && (i != kDaysFile || size[i] == least);
        }
        if (!ok) return false;

        std::uint8_t* b = buf.data();
        ok &= Pread(kEmployeesFile, b, EmployeeTable::Size, 0);
        GetEmployees(b, emp);
        // A table without its pay settings would be made new: not one to open as it is.
        ok &= emp.CostMarker == 2;

        ok &= Pread(kDividersFile, b, DividerPropertiesRecord::Size,
                    off_t(kDayRulerRecord - 1) * DividerPropertiesRecord::Size);
        // The ruler's colour, the palette's light grey while none is set.
        const Int32 ruler = FieldsIn(b + 202).I32();
        rulerColour = ruler == 0 ? 0xC0C0C0u : static_cast<std::uint32_t>(ruler) & 0xFFFFFFu;

        ok &= Pread(kShiftsFile, b, kShiftCodes * ShiftRecord::Size, 0);
        for (std::size_t c = 0; c < shifts.size(); ++c) {
            GetShift(b + c * ShiftRecord::Size, shifts[c]);
            const int colour = shifts[c].ColourIndex;
            shiftColours[c] = static_cast<Byte>(colour >= 0 && colour <= 15 ? colour : 0);
        }

        // All five formats: the menu shows their names, the window the current one.
        ok &= Pread(kFormatsFile, b, kFormats * ScheduleFormatRecord::Size, 0);
        for (int i = 0; i < kFormats; ++i)
            formatNames[static_cast<std::size_t>(i)] = bench::TrimmedCp1252(b + i * ScheduleFormatRecord::Size + 2, 20);
        if (formatNo < 1 || formatNo > kFormats) formatNo = 1;
        GetFormat(b + (formatNo - 1) * ScheduleFormatRecord::Size, format);
        format.DaysOnScreen = std::clamp<Int16>(format.DaysOnScreen, 1, kMaxVisibleDays);
        format.VisibleCoverageTotals = std::clamp<Int16>(format.VisibleCoverageTotals, 0, kCoverageLines);
        editCaption = QStringLiteral("Edit Schedule Format (") + formatNames[static_cast<std::size_t>(formatNo - 1)] +
                      QLatin1Char(')');

        nextNote = static_cast<int>(size[kNotesFile] / NoteRecord::Size) + 1;

        ok &= Pread(kExplFile, b, ExplanationTable::Size, 0);
        GetExplanations(b, expl);

        // The days the window shows, kept inside the period; those past its end are blank.
        const int visible = format.DaysOnScreen;
        int first = props.FirstVisibleDay;
        const int excess = first + visible - (periodDays - 1);
        if (excess > 0) first = first - excess + 1;
        firstDay = std::max(first, 0);
        const int inPeriod = std::clamp(periodDays - firstDay, 0, visible);
        days.resize(static_cast<std::size_t>(visible) * DayRecord::Size);
        const std::size_t read = static_cast<std::size_t>(inPeriod) * DayRecord::Size;
        ok &= Pread(kDaysFile, days.data(), read, off_t(firstDay) * DayRecord::Size);
        std::memset(days.data() + read, 0, days.size() - read);
        return ok;
    }
};

// A record whose bytes follow a pattern: decoded, a field read at another offset reads wrong.
template <class R>
R Patterned(int seed)
{
    std::array<std::uint8_t, R::Size> b;
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>((i * 37 + seed * 101 + 11) % 253);
    return Decode<R>(std::span<const std::uint8_t>(b));
}

// The window's part in an open: what it is told.
class CaptionHost final : public StoreHost {
public:
    std::array<QString, kFormats> menu;
    int checked = 0;
    QString edit, report;
    std::uint32_t heading = 0;
    void SetFormatMenuItem(int format, const QString& caption, bool isChecked) override
    {
        menu[static_cast<std::size_t>(format - 1)] = caption;
        if (isChecked) checked = format;
    }
    void SetCurrentFormatCaptions(const QString& editCaption, const QString& reportCaption) override
    {
        edit = editCaption;
        report = reportCaption;
    }
    void SetColumnHeadingColour(std::uint32_t colour) override { heading = colour; }
    void ApplyScheduleFormat() override {}
    void ProcessEvents() override {}
};

// The program holds in memory, and tells the window, what the baseline read and made: on tables
// whose every byte matters, a format whose day count is past the most a window shows, the third
// format current and the window's first day too near the period's end.
bool SameOpenWork()
{
    Schedule s(731);
    CaptionHost host;
    SchedFiles& f = s.files;
    f.SetHost(&host);
    bool written = true;
    for (int code = 1; code <= kShiftCodes; ++code)
        written &= static_cast<bool>(f.WriteRecord(FileNo::Shifts, code, Patterned<ShiftRecord>(code)));
    EmployeeTable emp = Patterned<EmployeeTable>(200);
    emp.CostMarker = 2;
    written &= static_cast<bool>(f.WriteRecord(FileNo::Employees, 1, emp));
    for (int n = 1; n <= kFormats; ++n) {
        ScheduleFormatRecord format = Patterned<ScheduleFormatRecord>(300 + n);
        format.DaysOnScreen = 300;
        written &= static_cast<bool>(f.WriteRecord(FileNo::Formats, n, format));
    }
    written &= static_cast<bool>(f.WriteRecord(FileNo::Explanations, 1, Patterned<ExplanationTable>(400)));
    written &=
        static_cast<bool>(f.WriteRecord(FileNo::Dividers, kDayRulerRecord, Patterned<DividerPropertiesRecord>(500)));
    for (int n = 2; n <= 9; ++n) written &= static_cast<bool>(f.WriteRecord(FileNo::Notes, n, NoteRecord{}));
    for (int d = 640; d <= 731; ++d)
        written &= static_cast<bool>(f.WriteRecord(FileNo::Days, d, Patterned<DayRecord>(d)));
    f.ScheduleProps.FirstVisibleDay = 700;
    f.CurrentFormatNo = 3;
    const SchedulePropertiesRecord props = f.ScheduleProps;
    if (!written || !f.OpenWorkingFiles()) return false;
    PlainOpen plain;
    if (!plain.Read(s.dir.path(), props, 3)) return false;

    bool same = plain.firstDay == f.ScheduleProps.FirstVisibleDay &&
                plain.days.size() == static_cast<std::size_t>(f.VisibleDays) * DayRecord::Size &&
                std::memcmp(plain.days.data(), f.DayCache.items.data(), plain.days.size()) == 0;
    same &= Encode(plain.emp) == Encode(f.EmpTable);
    for (int code = 1; code <= kShiftCodes; ++code) {
        const auto i = static_cast<std::size_t>(code - 1);
        same &= Encode(plain.shifts[i]) == Encode(f.ShiftTable[code]) && plain.shiftColours[i] == f.ShiftColours[code];
    }
    same &= Encode(plain.format) == Encode(f.CurrentFormat);
    same &= Encode(plain.expl) == Encode(f.ExplTable);
    same &= plain.rulerColour == f.DayRulerColour && plain.rulerColour == host.heading;
    same &= plain.nextNote == f.NextNoteNo;
    same &= plain.formatNames == host.menu && host.checked == 3 && plain.editCaption == host.edit &&
            plain.formatNames[2] == host.report;
    return bench::SameWork(same, "open of the working files");
}

void BM_OpenWorkingFiles(benchmark::State& state)
{
    Schedule s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!s.files.OpenWorkingFiles()) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenWorkingFiles)->Arg(731)->Arg(32767)->Unit(benchmark::kMicrosecond);

void BM_Baseline_OpenWorkingFiles(benchmark::State& state)
{
    Schedule s(static_cast<int>(state.range(0)));
    s.files.CloseAllFiles();
    PlainOpen plain;
    for (auto _ : state) {
        if (!plain.Read(s.dir.path(), s.files.ScheduleProps, s.files.CurrentFormatNo))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(plain);
    }
}
BENCHMARK(BM_Baseline_OpenWorkingFiles)->Arg(731)->Arg(32767)->Unit(benchmark::kMicrosecond);

// The same 42 records, read with one call into a buffer kept between calls.
bool RawLoad(int fd, const SchedFiles& f, std::vector<char>& buf)
{
    const off_t at = off_t(f.ScheduleProps.FirstVisibleDay) * DayRecord::Size;
    return ::pread(fd, buf.data(), buf.size(), at) == static_cast<ssize_t>(buf.size());
}

bool SameLoadWork()
{
    Schedule s(32767);
    s.files.ScheduleProps.FirstVisibleDay = 100;
    if (!s.files.LoadVisibleDays()) return false;
    const int fd = ::open(s.Path(".SCH").constData(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buf(42 * DayRecord::Size);
    const bool read = RawLoad(fd, s.files, buf);
    ::close(fd);
    return bench::SameWork(read && std::memcmp(buf.data(), s.files.DayCache.items.data(), buf.size()) == 0,
                           "load of the visible days");
}

void BM_LoadVisibleDays(benchmark::State& state)
{
    Schedule s(32767);
    for (auto _ : state) {
        if (!s.files.LoadVisibleDays()) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadVisibleDays)->Unit(benchmark::kMicrosecond);

void BM_Baseline_LoadVisibleDays(benchmark::State& state)
{
    Schedule s(32767);
    const int fd = ::open(s.Path(".SCH").constData(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buf(42 * DayRecord::Size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawLoad(fd, s.files, buf));
        benchmark::ClobberMemory();
    }
    ::close(fd);
}
BENCHMARK(BM_Baseline_LoadVisibleDays)->Unit(benchmark::kMicrosecond);

// Flushing 42 dirty days: the employee table encoded and written, the 42 consecutive day records
// with one write (as they lie in the cache), and the settings encoded and written into the
// settings file, opened for the write.
struct RawFlush {
    const SchedFiles& f;
    int days;
    int emp;
    QByteArray props;
    std::array<std::uint8_t, EmployeeTable::Size> empBytes;
    std::array<std::uint8_t, SchedulePropertiesRecord::Size> propBytes;

    explicit RawFlush(const Schedule& s)
        : f(s.files),
          days(::open(s.Path(".SCH").constData(), O_RDWR | O_CLOEXEC)),
          emp(::open(s.Path(".SEM").constData(), O_RDWR | O_CLOEXEC)),
          props(s.Path(".SPR"))
    {
    }
    ~RawFlush()
    {
        ::close(days);
        ::close(emp);
    }
    bool Run()
    {
        PutEmployees(empBytes.data(), f.EmpTable);
        bool ok = ::pwrite(emp, empBytes.data(), empBytes.size(), 0) == static_cast<ssize_t>(empBytes.size());
        const std::size_t n = 42 * DayRecord::Size;
        ok &= ::pwrite(days, f.DayCache.items.data(), n, off_t(f.SlotDayNo[1] - 1) * DayRecord::Size) ==
              static_cast<ssize_t>(n);
        PutSettings(propBytes.data(), f.ScheduleProps, f.CurrentFormatNo);
        const int p = ::open(props.constData(), O_RDWR | O_CLOEXEC);
        ok &= ::pwrite(p, propBytes.data(), propBytes.size(), 0) == static_cast<ssize_t>(propBytes.size());
        ::close(p);
        return ok;
    }
};

// 42 edited days, and tables whose every byte matters (the period kept, as the days are
// written by it): a field written at another offset shows.
void Edit(Schedule& s)
{
    for (int c = 1; c <= 42; ++c) {
        s.files.ColumnDay(c).Shift1Code[c] = static_cast<Byte>(c);
        s.files.MarkColumnDirty(c);
    }
    s.files.EmpTable = Patterned<EmployeeTable>(1);
    SchedulePropertiesRecord props = Patterned<SchedulePropertiesRecord>(2);
    props.PeriodStart = s.files.ScheduleProps.PeriodStart;
    props.PeriodEnd = s.files.ScheduleProps.PeriodEnd;
    s.files.ScheduleProps = props;
    s.files.CurrentFormatNo = 2;
}

// Both sides leave the same bytes in the three files, edits included.
bool SameFlushWork()
{
    Schedule ours(32767);
    Schedule theirs(32767);
    Edit(ours);
    Edit(theirs);
    if (!ours.files.FlushWorkingData() || !RawFlush(theirs).Run()) return false;
    bool same = bench::FileBytes(ours.files.WorkPath(".SCH")).mid(41 * DayRecord::Size + 41, 1) == QByteArray(1, 42);
    for (const char* ext : {".SCH", ".SEM", ".SPR"})
        same &= bench::FileBytes(ours.files.WorkPath(ext)) == bench::FileBytes(theirs.files.WorkPath(ext));
    return bench::SameWork(same, "flush of 42 dirty days");
}

void BM_FlushWorkingData(benchmark::State& state)
{
    Schedule s(32767);
    for (auto _ : state) {
        for (int i = 1; i <= 42; ++i) s.files.SlotDirty[i] = 1;
        if (!s.files.FlushWorkingData()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_FlushWorkingData)->Unit(benchmark::kMicrosecond);

void BM_Baseline_FlushWorkingData(benchmark::State& state)
{
    Schedule s(32767);
    RawFlush raw(s);
    for (auto _ : state) {
        if (!raw.Run()) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_Baseline_FlushWorkingData)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv, [] { return SameOpenWork() && SameLoadWork() && SameFlushWork(); });
}
