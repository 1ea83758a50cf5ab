// The estimated cost report's work file for 200 employees over 42 days (two-shift days, daily
// and period overtime, some paid by the day), beside a baseline that does the same work
// plainly: the same bytes flushed and read with pread/pwrite, the same sums in int64, the lines
// written with snprintf to a new file made in place of the old one, and each field measured
// once with QFontMetricsF.
//
// The hourly coverage window's counting of ten query columns over 200 rows, beside a baseline
// that reads the ten query records with one pread and the two day records with another, and
// counts the minutes plainly.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "PlainRecords.h"
#include "analysis/CostReport.h"
#include "analysis/HourFRM.h"
#include "store/SchedFiles.h"

using namespace tavrin;

namespace {

// Forty-two days make six whole seven-day overtime periods; the baseline also sizes its single day
// read by this count.
constexpr int kDays = 42;
// Pixel widths from QFontMetricsF are multiplied by 15 to give twips; the program's measure
// function and the baseline's Field both use this factor, so their widest texts can be compared.
constexpr int kTwipsPerPixel = 15;

// Both sides measure with this one font, Arial 10 point bold; SameCostWork compares the widest
// texts they find, so the two sides must not use different fonts.
QFont ReportFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

// An open schedule whose 200 rows work five or six days in seven over the report's 42 days.
struct Schedule {
    // The working files live in this temporary directory, and the baselines open them here by
    // name, so it must outlive every baseline built on the schedule.
    QTemporaryDir dir;
    bench::QuietMsgBox msg;
    QtPrinterDevice printer;
    SchedFiles files{dir.path(), msg, printer};
    // Every row number from 1 to kSlots, in order; the program's request and the baseline both
    // walk this list, so their report lines come out in the same order.
    std::vector<int> rows;

    Schedule()
    {
        bool isNew = false;
        (void)files.LoadScheduleSettings(isNew);
        files.CurrentFormatNo = 1;
        if (!files.OpenWorkingFiles()) std::abort();

        // Paid hours for codes 1..5. The day loop below uses codes 1..4 as first shifts and code 5
        // (4 hours) only as a second shift.
        const float paid[] = {8, 8, 10, 12, 4};
        for (int code = 1; code <= 5; ++code) {
            ShiftRecord s = files.ShiftTable[code];
            s.PaidHours = paid[code - 1];
            // The shift is written back to the shift file because the baseline reads paid hours
            // from the stored records, not from ShiftTable.
            if (!files.WriteRecord(FileNo::Shifts, code, s)) std::abort();
        }
        EmployeeTable& emp = files.EmpTable;
        // Daily overtime starts past 8 hours and period overtime past 40 hours in 7 days, both
        // paid at 1.5; a factor other than 1 switches each kind on in the baseline.
        emp.DailyOTThreshold = 8;
        emp.DailyOTFactor = 1.5f;
        emp.OTPeriodDays = 7;
        emp.PeriodOTThreshold = 40;
        emp.PeriodOTFactor = 1.5f;
        const char* positions[] = {"RN", "LPN", "Aide", "Clerk"};
        for (int r = 1; r <= kSlots; ++r) {
            emp.Name[r] = QStringLiteral("Employee, Name %1").arg(r, 3, 10, QLatin1Char('0'));
            emp.Position[r] = QString::fromLatin1(positions[r % 4]);
            // Money reads values as ten-thousandths, so a rate of 80000 prints as 8.00 and the
            // highest, 80000 + 19 * 3500 = 146500, prints as 14.65.
            emp.PayRate[r] = 80000 + (r % 20) * 3500;
            // One row in ten is paid by the day: its cost is rate times days worked, with no
            // overtime.
            emp.PayType[r] = r % 10 == 0 ? 1 : 0;
            rows.push_back(r);
        }
        for (int k = 1; k <= kDays; ++k) {
            DayRecord d;
            for (int r = 1; r <= kSlots; ++r) {
                // Cells are stored by data slot, not by display row, so every write goes through
                // RowMap.
                const int slot = files.ScheduleProps.RowMap[r];
                // The phase turns over once a week for each row. Row 4 (4 % 4 == 0) works phases
                // 0..5, six days in seven. Row 5 works phases 0..4.
                const int phase = (k + r) % 7;
                // A quarter of the rows work six days in seven, into period overtime.
                if (phase < (r % 4 == 0 ? 6 : 5)) {
                    d.Shift1Code[slot] = static_cast<Byte>(1 + (k + r) % 4);
                    // Code 5 adds 4 paid hours. For example, code 3 (10 hours) plus code 5 makes
                    // 14 hours, and 6 of them are daily overtime.
                    if ((k + r) % 5 == 0) d.Shift2Code[slot] = 5;  // a fifth of the days hold two shifts
                } else if (phase == 5 && r % 3 == 0) {
                    d.Shift1Code[slot] = kTimeOffCode;
                }
            }
            if (!files.WriteRecord(FileNo::Days, k, d)) std::abort();
        }
        // This sets VisibleDays and FirstVisibleDay, which the baseline's last read depends on.
        if (!files.LoadVisibleDays()) std::abort();
    }

    // Period start, 42 days, and every row.
    CostReportRequest Request() const { return {files.ScheduleProps.PeriodStart, kDays, rows}; }
};

// ---------------------------------------------------------------- the baseline

struct Baseline {
    // Held by reference: the Schedule must outlive the baseline.
    const Schedule& s;
    QFontMetricsF metrics{ReportFont()};
    // Descriptors for the employee, day and shift files, opened once in the constructor and closed
    // in the destructor.
    int semFd = -1;
    int schFd = -1;
    int sshFd = -1;
    QByteArray settingsPath;
    QByteArray reportPath;
    // The whole report is gathered here and then written in one call; the 64 KiB reserve keeps
    // repeated runs from reallocating in most cases.
    std::vector<char> out;

    explicit Baseline(const Schedule& sched) : s(sched)
    {
        const QString dir = s.dir.path();
        // The working files stay open, as the program keeps them.
        semFd = ::open(QFile::encodeName(dir + "/QORVANE2.SEM").constData(), O_RDWR | O_CLOEXEC);
        schFd = ::open(QFile::encodeName(dir + "/QORVANE2.SCH").constData(), O_RDWR | O_CLOEXEC);
        sshFd = ::open(QFile::encodeName(dir + "/QORVANE2.SSH").constData(), O_RDWR | O_CLOEXEC);
        settingsPath = QFile::encodeName(dir + "/QORVANE2.SPR");
        reportPath = QFile::encodeName(dir + "/QORVANE2.RPT");
        out.reserve(64 * 1024);
    }
    ~Baseline()
    {
        ::close(semFd);
        ::close(schFd);
        ::close(sshFd);
    }

    // Scales to ten-thousandths using nearbyint's current rounding mode. For example, 1.5 becomes
    // 15000 and 7.5 becomes 75000.
    static std::int64_t Fixed(double v) { return static_cast<std::int64_t>(std::nearbyint(v * 10000)); }
    static std::int64_t Mul(std::int64_t a, std::int64_t b)
    {
        // The product of two ten-thousandth values is taken in 128 bits so that a large rate times
        // a large hour total cannot overflow before it is scaled back.
        const __int128 p = static_cast<__int128>(a) * b;
        __int128 q = p / 10000;
        const __int128 r = p % 10000;
        const __int128 twice = (r < 0 ? -r : r) * 2;
        // Rounds the quotient half to even on the remainder. For example, 15000 * 5 = 75000 gives
        // q 7 and r 5000, exactly half with q odd, so the result is 8.
        if (twice > 10000 || (twice == 10000 && (q & 1) != 0)) q += p < 0 ? -1 : 1;
        return static_cast<std::int64_t>(q);
    }
    // "##0.00;;\-" and its grouped forms: hundredths rounded half away from zero; zero is "-".
    static int Money(char* buf, std::int64_t v, bool group)
    {
        if (v == 0) return std::snprintf(buf, 32, "-");
        const bool neg = v < 0;
        // Adding 50 before dividing by 100 turns ten-thousandths into hundredths, rounded half
        // away from zero on the magnitude. For example, 123456789 gives c = 1234568, whole = 12345
        // and a fraction of 68.
        const std::int64_t c = ((neg ? -v : v) + 50) / 100;
        const std::int64_t whole = c / 100;
        if (!group || whole < 1000) {
            return std::snprintf(buf, 32, "%s%lld.%02lld", neg ? "-" : "", static_cast<long long>(whole),
                                 static_cast<long long>(c % 100));
        }
        // One thousands separator is enough here. The caps in Run keep a row's cost at most
        // 99999.99 and the total at most 999999.99, so "12,345.68" is the longest form shown.
        return std::snprintf(buf, 32, "%s%lld,%03lld.%02lld", neg ? "-" : "", static_cast<long long>(whole / 1000),
                             static_cast<long long>(whole % 1000), static_cast<long long>(c % 100));
    }

    // The widest width found so far in each column, and the text that produced it. Field uses
    // indices 0..8.
    std::array<double, 11> widths{};
    std::array<QString, 11> widest;

    // Each field is written quoted and followed by the byte 0xFF. Its width is measured in twips,
    // and the strict comparison keeps the first text when two are equally wide.
    void Field(const char* text, int len, int k)
    {
        out.push_back('"');
        out.insert(out.end(), text, text + len);
        out.push_back('"');
        out.push_back('\xff');
        const QString q = QString::fromLatin1(text, len);
        const double w = metrics.horizontalAdvance(q) * kTwipsPerPixel;
        if (w > widths[static_cast<std::size_t>(k)]) {
            widths[static_cast<std::size_t>(k)] = w;
            widest[static_cast<std::size_t>(k)] = q;
        }
    }
    void Field(const char* text, int k) { Field(text, static_cast<int>(std::strlen(text)), k); }
    // Each line ends in CR LF.
    void EndLine()
    {
        out.push_back('\r');
        out.push_back('\n');
    }
    // The length of a fixed-width stored field without its trailing spaces and NULs; an all-blank
    // field gives 0.
    static int TrimmedLength(const std::uint8_t* b, int n)
    {
        while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == 0)) --n;
        return n;
    }

    void Run()
    {
        const EmployeeTable& emp = s.files.EmpTable;
        // The flush: employee table into its kept-open file, the settings into a reopened one.
        std::array<std::uint8_t, EmployeeTable::Size> empBytes;
        // The employee table is serialized to its stored layout and written at offset 0 of the
        // .SEM file, which stays open.
        bench::PutEmployees(empBytes.data(), emp);
        (void)!::pwrite(semFd, empBytes.data(), empBytes.size(), 0);
        std::array<std::uint8_t, SchedulePropertiesRecord::Size> propBytes;
        bench::PutSettings(propBytes.data(), s.files.ScheduleProps, s.files.CurrentFormatNo);
        // The settings file is opened, written and closed within each run.
        const int sprFd = ::open(settingsPath.constData(), O_RDWR | O_CLOEXEC);
        (void)!::pwrite(sprFd, propBytes.data(), propBytes.size(), 0);
        ::close(sprFd);

        // Static so these arrays stay off the stack; the day buffer holds all 42 day records from
        // the start of the day file.
        static std::uint8_t days[kDays * DayRecord::Size];
        (void)!::pread(schFd, days, sizeof days, 0);
        // Shift record c sits at (c - 1) * Size in the shift file.
        static std::uint8_t shifts[kUserShifts * ShiftRecord::Size];
        (void)!::pread(sshFd, shifts, sizeof shifts, 0);
        // Paid hours in ten-thousandths, indexed by code; index 0 stays 0.
        std::int64_t paid[100] = {};
        for (int c = 1; c <= kUserShifts; ++c) {
            float h;
            // The paid-hours float of each stored shift record is copied out, not cast in place,
            // because the offset need not be aligned.
            std::memcpy(&h, shifts + (c - 1) * ShiftRecord::Size + 43, sizeof h);
            paid[c] = Fixed(h);
        }

        const std::int64_t dThr = Fixed(emp.DailyOTThreshold), dFac = Fixed(emp.DailyOTFactor);
        const std::int64_t pThr = Fixed(emp.PeriodOTThreshold), pFac = Fixed(emp.PeriodOTFactor);
        const int pDays = emp.OTPeriodDays;
        // A factor of exactly 10000 (1.0) means that kind of overtime is off; with 1.5, the factor
        // is 15000 and overtime is on.
        const bool dOn = dFac != 10000, pOn = pFac != 10000;

        // Both buffers are reset so that each run builds the whole file again.
        out.clear();
        widths.fill(0);
        const char* header[] = {"Name",         "Position",      "Type",        "Cost",      "Regular Hrs",
                                "Daily OT Hrs", "Period OT Hrs", "Days Worked", "Total Cost"};
        // The header fields are measured too, so a header can be a column's widest text.
        for (int k = 0; k < 9; ++k) Field(header[k], k);
        EndLine();

        std::int64_t tr = 0, td = 0, tp = 0, tc = 0;
        bool anyError = false;
        char buf[32];
        for (int row : s.rows) {
            const int slot = s.files.ScheduleProps.RowMap[row];
            const bool daily = emp.PayType[row] == 1;
            const std::int64_t rate = emp.PayRate[row];
            // R, D and P hold regular, daily-overtime and period-overtime hours. H and E hold the
            // current period's capped hours and daily excess. W counts days worked, and c counts
            // days into the period.
            std::int64_t R = 0, D = 0, P = 0, H = 0, E = 0;
            int W = 0, c = 0;
            // Closes an overtime period. For example, six 8-hour days give H = 48, and with a
            // threshold of 40 this adds 8 to P and 40 to R. Daily-paid rows put everything into R.
            const auto close = [&] {
                if (!daily && pOn && H > pThr) {
                    P += H - pThr;
                    R += pThr;
                } else {
                    R += H;
                }
                if (!daily) D += E;
                H = E = 0;
                c = 0;
            };
            for (int k = 0; k < kDays; ++k) {
                const std::uint8_t* d = days + k * DayRecord::Size;
                const int s1 = d[slot - 1];
                // Only codes 1..99 count as work, so time off and an empty cell add nothing to W.
                if (s1 >= 1 && s1 <= 99) {
                    std::int64_t h = paid[s1];
                    if (!daily) {
                        const int s2 = d[600 + slot - 1];
                        if (s2 >= 1 && s2 <= 99) h += paid[s2];
                        // The day's hours are capped at the daily threshold before they join H, so
                        // the same hours never count as both daily and period overtime.
                        if (dOn && h > dThr) {
                            E += h - dThr;
                            h = dThr;
                        }
                    }
                    H += h;
                    ++W;
                }
                // c advances on every day, worked or not, so periods are seven calendar days long.
                if (++c == pDays) close();
            }
            // With 42 days and 7-day periods, the last close has already run here; this only
            // matters for a trailing partial period.
            if (c > 0) close();
            // Multiplying the factor by the rate first gives the overtime rate in ten-thousandths;
            // a daily row's cost is its rate times W.
            std::int64_t C = daily ? rate * W : Mul(R, rate) + Mul(D, Mul(dFac, rate)) + Mul(P, Mul(pFac, rate));
            // 999999900 ten-thousandths is 99999.99. A cost above it prints "error" and is set to
            // 0, so the total cost is marked as an error through anyError instead.
            const bool err = C > 999999900;
            if (err) C = 0;
            anyError = anyError || err;

            const auto* name = emp.Name[row].bytes.data();
            // Stored names are 20 bytes and positions 10, and both are trimmed before they are
            // written and measured.
            Field(reinterpret_cast<const char*>(name), TrimmedLength(name, 20), 0);
            const auto* pos = emp.Position[row].bytes.data();
            Field(reinterpret_cast<const char*>(pos), TrimmedLength(pos, 10), 1);
            Field(daily ? "Daily" : "Hourly", 2);
            Field(buf, Money(buf, rate, false), 3);
            Field(buf, Money(buf, R, false), 4);
            // "N/A" appears when that overtime is off, or when the row is paid by the day.
            if (dOn && !daily)
                Field(buf, Money(buf, D, false), 5);
            else
                Field("N/A", 5);
            if (pOn && !daily)
                Field(buf, Money(buf, P, false), 6);
            else
                Field("N/A", 6);
            // snprintf's return value is the field length, and zero days print as "-".
            Field(buf, W ? std::snprintf(buf, sizeof buf, "%d", W) : std::snprintf(buf, sizeof buf, "-"), 7);
            if (err)
                Field("error", 8);
            else
                Field(buf, Money(buf, C, true), 8);
            EndLine();
            tr += R;
            td += D;
            tp += P;
            tc += C;
        }
        Field("TOTALS", 0);
        Field(" ", 1);
        Field(" ", 2);
        Field(" ", 3);
        // The hour totals use the same cap as a row's cost.
        const auto hours = [&](std::int64_t v, int k) {
            if (v > 999999900)
                Field("error", k);
            else
                Field(buf, Money(buf, v, false), k);
        };
        hours(tr, 4);
        if (dOn)
            hours(td, 5);
        else
            Field("N/A", 5);
        if (pOn)
            hours(tp, 6);
        else
            Field("N/A", 6);
        Field(" ", 7);
        // The total cost has a cap ten times larger, and any row in error also marks the total.
        if (anyError || tc > 9999999900)
            Field("error", 8);
        else
            Field(buf, Money(buf, tc, true), 8);
        EndLine();

        // A new file each run, as the program makes it: the old one removed and a new one
        // created (not truncated: a truncating rewrite waits for the earlier write-back), written
        // in one call.
        ::unlink(reportPath.constData());
        // O_EXCL works because the file was just unlinked; if creation fails the process aborts
        // rather than time a run that wrote nothing.
        const int fd = ::open(reportPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) std::abort();
        bench::WriteFd(fd, out.data(), out.size());
        ::close(fd);

        // The visible days read again.
        static std::uint8_t visible[kMaxVisibleDays * DayRecord::Size];
        // FirstVisibleDay is a 0-based record index. The read length assumes VisibleDays is at
        // most kMaxVisibleDays, the size of the static buffer.
        const int first = s.files.ScheduleProps.FirstVisibleDay;
        (void)!::pread(schFd, visible, static_cast<std::size_t>(s.files.VisibleDays) * DayRecord::Size,
                       static_cast<off_t>(first) * DayRecord::Size);
    }
};

// The function captures fm by reference, so the caller must keep the metrics alive while the
// function is in use, as every caller here does.
TextWidthFn Measure(const QFontMetricsF& fm)
{
    return [&fm](const QString& text) { return fm.horizontalAdvance(text) * kTwipsPerPixel; };
}

QByteArray ReportBytes(const Schedule& s)
{
    return bench::FileBytes(s.files.WorkPath(QStringLiteral(".RPT")));
}

// The schedule and measure function are set up once; only the report build is timed.
void BM_BuildCostReportFile(benchmark::State& state)
{
    Schedule s;
    const QFontMetricsF fm(ReportFont());
    const TextWidthFn measure = Measure(fm);
    const CostReportRequest request = s.Request();
    for (auto _ : state) {
        const auto r = BuildCostReportFile(s.files, request, measure);
        if (!r) state.SkipWithError("run failed");
        benchmark::DoNotOptimize(r->LineCount);
    }
}
BENCHMARK(BM_BuildCostReportFile)->Unit(benchmark::kMillisecond);

// The baseline's descriptors are opened once outside the timed loop, as the program keeps its
// files open.
void BM_BuildCostReportFile_Baseline(benchmark::State& state)
{
    Schedule s;
    Baseline b(s);
    for (auto _ : state) {
        b.Run();
        benchmark::DoNotOptimize(b.out.data());
    }
}
BENCHMARK(BM_BuildCostReportFile_Baseline)->Unit(benchmark::kMillisecond);

// Both sides must write the same file and find the same widest texts, or the comparison means
// nothing.
bool SameCostWork()
{
    Schedule s;
    const QFontMetricsF fm(ReportFont());
    const auto r = BuildCostReportFile(s.files, s.Request(), Measure(fm));
    if (!r) return false;
    // The program's report is read before the baseline runs, because the baseline unlinks and
    // rewrites the same .RPT file.
    const QByteArray ours = ReportBytes(s);
    // The flush before it, too: the same employee table and settings.
    const auto flushed = [&s] {
        return bench::FileBytes(s.files.WorkPath(QStringLiteral(".SEM"))) +
               bench::FileBytes(s.files.WorkPath(QStringLiteral(".SPR")));
    };
    // The flushed .SEM and .SPR bytes are taken after the program's build, and again after the
    // baseline overwrites them, and the two must match.
    const QByteArray ourFlush = flushed();
    Baseline b(s);
    b.Run();
    bool same = !ours.isEmpty() && ours == ReportBytes(s) && ourFlush == flushed();
    // Compares widest texts for columns 0..9 against the baseline's array.
    for (int k = 0; k <= 9; ++k) same = same && r->WidestColumnText[k] == b.widest[static_cast<std::size_t>(k)];
    return bench::SameWork(same, "estimated cost report file and widest texts");
}

// ---------------------------------------------------------------- hourly coverage

constexpr int kCoverageDay = 20;  // the day shown; the day before is examined too

// 200 rows on the days around the day shown: day, evening, night, half and 12-hour shifts, a
// fifth of the cells with two shifts, explanations and notes; ten queries of every kind.
struct CoverageSchedule {
    // The schedule here is built independently of the cost report's.
    QTemporaryDir dir;
    bench::QuietMsgBox msg;
    QtPrinterDevice printer;
    SchedFiles files{dir.path(), msg, printer};
    // Kept as built so that the same ten records written to the query file can be compared or
    // reused.
    std::array<QueryRecord, kCoverageColumns> queries{};

    CoverageSchedule()
    {
        bool isNew = false;
        (void)files.LoadScheduleSettings(isNew);
        files.CurrentFormatNo = 1;
        if (!files.OpenWorkingFiles()) std::abort();
        struct Shift {
            double start, end;
            float paid;
        };
        // Times are in hours. Codes 3 and 6 end before they start and so cross midnight.
        const Shift shifts[] = {{7, 15, 8}, {15, 23, 8}, {23, 7, 7.5f}, {8, 12, 4}, {7, 19, 11.5f}, {19, 7, 11.5f}};
        for (int code = 1; code <= 6; ++code) {
            ShiftRecord& s = files.ShiftTable[code];
            // Dividing by 24 stores the times as fractions of a day. Minute reverses this: 7/24
            // becomes 25200 seconds, which is minute 420.
            s.StartTime = shifts[code - 1].start / 24;
            s.EndTime = shifts[code - 1].end / 24;
            s.PaidHours = shifts[code - 1].paid;
        }
        const char* positions[] = {"RN", "LPN", "Aide", "Clerk"};
        for (int r = 1; r <= kSlots; ++r) {
            files.EmpTable.Name[r] = QStringLiteral("Employee, Name %1").arg(r, 3, 10, QLatin1Char('0'));
            files.EmpTable.Position[r] = QString::fromLatin1(positions[r % 4]);
        }
        // Only days 19 and 20 are written: the day before the shown day and the shown day itself.
        for (int k = kCoverageDay - 1; k <= kCoverageDay; ++k) {
            DayRecord d;
            for (int r = 1; r <= kSlots; ++r) {
                const int slot = files.ScheduleProps.RowMap[r];
                const int phase = (k + r) % 7;
                if (phase < 5) {
                    d.Shift1Code[slot] = static_cast<Byte>(1 + (k + r) % 6);
                    // An evening second shift follows some day and half-day shifts, so some
                    // minutes are covered by two shifts in one cell.
                    if ((k + r) % 5 == 0 && d.Shift1Code[slot] == 1) d.Shift2Code[slot] = 2;
                    if ((k + r) % 5 == 1 && d.Shift1Code[slot] == 4) d.Shift2Code[slot] = 2;
                } else if (phase == 5) {
                    d.Shift1Code[slot] = kTimeOffCode;
                }
                if ((k + r) % 9 == 0) d.ExplanationCode[slot] = static_cast<Byte>(1 + r % 3);
                if ((k + r) % 5 == 2) d.NoteNumber[slot] = 1;
            }
            if (!files.WriteRecord(FileNo::Days, k, d)) std::abort();
        }

        // Names and explanations are ignored and only the listed shift codes are chosen.
        const auto shiftsQuery = [](const char* title, std::initializer_list<int> codes) {
            QueryRecord q;
            q.Title = QString::fromLatin1(title);
            q.IgnoreNames = kTrue;
            q.IgnoreExplanations = kTrue;
            for (int c : codes) q.SelectedShifts[c] = 1;
            return q;
        };
        queries[0] = shiftsQuery("Days", {1, 4, 5});
        queries[1] = shiftsQuery("Evenings", {2});
        queries[2] = shiftsQuery("Nights", {3, 6});
        queries[3] = shiftsQuery("Everyone", {1, 2, 3, 4, 5, 6});
        queries[4] = shiftsQuery("RN", {1, 2, 3, 4, 5, 6});
        queries[4].IgnoreNames = kFalse;
        queries[4].ByPosition = kTrue;
        // Lower case on purpose: it is compared with the stored "RN" without regard to case.
        queries[4].Position = QStringLiteral("rn");
        queries[5] = shiftsQuery("Chosen", {1, 2, 3, 5, 6});
        queries[5].IgnoreNames = kFalse;
        // Slots 1, 4, 7 and so on, every third one.
        for (int s = 1; s <= kSlots; s += 3) queries[5].SelectedNames[s] = 1;
        queries[6] = shiftsQuery("Explained", {1, 2, 3, 4, 5, 6});
        queries[6].IgnoreExplanations = kFalse;
        queries[6].SelectedExplanations[1] = queries[6].SelectedExplanations[2] = 1;
        // Code 0 is "not scheduled". With it chosen, the baseline tests the first shift again in
        // place of the second.
        queries[7] = shiftsQuery("Not sched + 12h", {0, 5, 6});
        queries[8] = shiftsQuery("Nobody", {});
        // All three clauses are ignored, so this column must stay all zero.
        queries[8].IgnoreShifts = kTrue;
        queries[9] = shiftsQuery("Any shift", {1, 3});
        queries[9].IgnoreNames = kFalse;
        // Shifts are ignored for picking cells, but minutes are still counted only for the chosen
        // codes 1 and 3, in every other slot.
        queries[9].IgnoreShifts = kTrue;
        for (int s = 1; s <= kSlots; s += 2) queries[9].SelectedNames[s] = 1;
        for (int n = 1; n <= kCoverageColumns; ++n) {
            if (!files.WriteRecord(FileNo::Queries, n, queries[static_cast<std::size_t>(n - 1)])) std::abort();
        }
    }

    // Period start plus 19 days is day 20, the day record kCoverageDay.
    OleDate Day() const { return std::floor(files.ScheduleProps.PeriodStart) + kCoverageDay - 1; }
};

using CoverageCounts = std::array<MinuteCountColumn, kCoverageColumns>;

// What the window does when it opens: the two days read once, the ten columns' queries read
// together, then each column's minutes counted.
bool ProgramCount(const CoverageSchedule& s, CoverageCounts& counts)
{
    const Result<CoverageDays> days = ReadCoverageDays(s.files, s.Day());
    if (!days) return false;
    CoverageQueryNos queryNos{};
    for (int col = 1; col <= kCoverageColumns; ++col) queryNos[static_cast<std::size_t>(col - 1)] = col;
    CoverageQueries queries;
    if (!ReadCoverageQueries(s.files, queryNos, queries)) return false;
    for (std::size_t col = 0; col < queries.size(); ++col)
        CountCoverageMinutes(s.files, queries[col], *days, counts[col]);
    return true;
}

struct CoverageBaseline {
    const CoverageSchedule& s;
    // Both files are opened read-only, since this baseline only counts.
    int sq1Fd = -1;
    int schFd = -1;

    explicit CoverageBaseline(const CoverageSchedule& sched) : s(sched)
    {
        const QString dir = s.dir.path();
        sq1Fd = ::open(QFile::encodeName(dir + "/QORVANE2.SQ1").constData(), O_RDONLY | O_CLOEXEC);
        schFd = ::open(QFile::encodeName(dir + "/QORVANE2.SCH").constData(), O_RDONLY | O_CLOEXEC);
    }
    ~CoverageBaseline()
    {
        ::close(sq1Fd);
        ::close(schFd);
    }

    // Converts the fraction of a day to a minute from 0 to 1439. The % 86400 maps a time that
    // rounds to a full day back to minute 0. For example, 23/24 becomes minute 1380.
    static int Minute(double t)
    {
        const double frac = std::fabs(t - std::trunc(t));
        return static_cast<int>(std::llround(frac * 86400.0) % 86400 / 60);
    }

    void Run(CoverageCounts& counts)
    {
        const EmployeeTable& emp = s.files.EmpTable;
        const auto& rowMap = s.files.ScheduleProps.RowMap;
        // lastNamed is the last row whose name begins above '/' (47); rows after it are never
        // examined.
        int lastNamed = 0;
        for (int r = 1; r <= kSlots; ++r)
            if (emp.Name[r].bytes[0] > 47) lastNamed = r;

        int start[100] = {}, end[100] = {};
        bool paid[100] = {};
        for (int c = 1; c <= kUserShifts; ++c) {
            start[c] = Minute(s.files.ShiftTable[c].StartTime);
            end[c] = Minute(s.files.ShiftTable[c].EndTime);
            // A shift with no paid hours adds no minutes even when it is chosen.
            paid[c] = s.files.ShiftTable[c].PaidHours > 0;
        }
        // The day before and the day shown, in one read.
        std::uint8_t days[2 * DayRecord::Size];
        (void)!::pread(schFd, days, sizeof days, static_cast<off_t>(kCoverageDay - 2) * DayRecord::Size);

        // The ten queries in one read.
        std::uint8_t queries[kCoverageColumns * QueryRecord::Size];
        (void)!::pread(sq1Fd, queries, sizeof queries, 0);
        for (int col = 0; col < kCoverageColumns; ++col) {
            const std::uint8_t* q = queries + col * QueryRecord::Size;
            // Each flag is a little-endian int16, so it is true when either byte is nonzero.
            const bool ignoreNames = q[20] | q[21], ignoreExpl = q[22] | q[23], ignoreShifts = q[24] | q[25];
            const bool byPosition = q[26] | q[27];
            // Names are indexed by slot (slot 1 at q[38]), explanations by codes 0..99, and shifts
            // by codes 0..101, where 101 is the on-call choice.
            const std::uint8_t* names = q + 38;
            const std::uint8_t* expl = q + 238;
            const std::uint8_t* sel = q + 338;
            auto& out = counts[static_cast<std::size_t>(col)];
            out.fill(0);
            // With every clause ignored the column picks nothing, and the count stays all zero.
            if (ignoreNames && ignoreExpl && ignoreShifts) continue;
            // Each shift marks the minute it comes on and the one after it goes off; the running
            // sum of the marks is the count.
            int marks[kMinutesPerDay + 1] = {};
            const bool notScheduled = sel[0] == 1;
            // The rows the column takes, picked once for both days: by name, or by position
            // compared without regard to case (the positions are plain ASCII).
            bool take[kSlots + 1] = {};
            // Treats NUL as a space and folds a-z to upper case, matching the padded stored
            // position.
            const auto upper = [](std::uint8_t c) {
                if (c == 0) c = ' ';
                return static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
            };
            for (int r = 1; r <= lastNamed; ++r) {
                if (emp.Name[r].bytes[0] <= 47) continue;
                if (ignoreNames) {
                    take[r] = true;
                } else if (byPosition) {
                    bool same = true;
                    for (int i = 0; i < 10 && same; ++i)
                        same = upper(emp.Position[r].bytes[static_cast<std::size_t>(i)]) == upper(q[28 + i]);
                    take[r] = same;
                } else {
                    // Chosen names are stored by data slot, so the row goes through RowMap.
                    take[r] = names[rowMap[r] - 1] != 0;
                }
            }
            for (int k = 0; k < 2; ++k) {
                const std::uint8_t* d = days + k * DayRecord::Size;
                for (int r = 1; r <= lastNamed; ++r) {
                    if (!take[r]) continue;
                    const int slot = rowMap[r];
                    const std::size_t i = static_cast<std::size_t>(slot - 1);
                    const int s1 = d[i], s2 = d[600 + i];
                    // A cell with no first shift in 1..99 is skipped, even if it is on call.
                    if (s1 < 1 || s1 > 99) continue;
                    if (!ignoreExpl && expl[d[400 + i]] != 1) continue;
                    const int t2 = notScheduled ? s1 : s2;
                    // When "not scheduled" is chosen, t2 repeats s1, so the second shift cannot
                    // make the cell match on its own.
                    const bool shiftHit = ignoreShifts || (s1 <= 100 && sel[s1] == 1) || (t2 <= 100 && sel[t2] == 1) ||
                                          (sel[101] == 1 && d[200 + i] == 1);
                    if (!shiftHit) continue;
                    for (const int code : {s1, s2}) {
                        if (code < 1 || code > 99 || sel[code] == 0 || !paid[code]) continue;
                        const int a = start[code], e = end[code];
                        const bool night = e <= a;
                        // On the day before, only an overnight shift counts, from midnight to its
                        // end. For example, code 3 marks minutes 0..419 from the day before and
                        // 1380..1439 from the day shown.
                        int lo = a, hi = night ? 1439 : e - 1;
                        if (k == 0) {
                            if (!night) continue;
                            lo = 0;
                            hi = e - 1;
                        }
                        // A difference array: +1 at the first minute and -1 just after the last,
                        // so each interval costs two writes.
                        ++marks[lo];
                        --marks[hi + 1];
                    }
                }
            }
            int onDuty = 0;
            // The running sum of the marks gives the number of people on duty in each minute.
            for (int m = 0; m < kMinutesPerDay; ++m) {
                onDuty += marks[m];
                out[static_cast<std::size_t>(m)] = static_cast<std::uint16_t>(onDuty);
            }
        }
    }
};

// Each timed pass repeats the whole opening: the day read, the query read and all ten counts.
void BM_HourlyCoverageCount(benchmark::State& state)
{
    CoverageSchedule s;
    CoverageCounts counts;
    for (auto _ : state) {
        if (!ProgramCount(s, counts)) state.SkipWithError("count failed");
        benchmark::DoNotOptimize(counts.data());
    }
}
BENCHMARK(BM_HourlyCoverageCount)->Unit(benchmark::kMicrosecond);

void BM_HourlyCoverageCount_Baseline(benchmark::State& state)
{
    CoverageSchedule s;
    CoverageBaseline b(s);
    CoverageCounts counts;
    for (auto _ : state) {
        b.Run(counts);
        benchmark::DoNotOptimize(counts.data());
    }
}
BENCHMARK(BM_HourlyCoverageCount_Baseline)->Unit(benchmark::kMicrosecond);

bool SameCoverageWork()
{
    CoverageSchedule s;
    CoverageCounts ours{}, theirs{};
    if (!ProgramCount(s, ours)) return false;
    // A temporary baseline is built and run, its descriptors opened and closed for this one check.
    CoverageBaseline(s).Run(theirs);
    // The counts must also not be all zero, so the two sides cannot agree simply by both counting
    // nothing.
    return bench::SameWork(ours == theirs && ours != CoverageCounts{}, "hourly coverage counts");
}

}  // namespace

int main(int argc, char** argv)
{
    // Because of &&, the coverage check runs only if the cost check passes.
    return tavrin::bench::RunInApplication(argc, argv, false, [] { return SameCostWork() && SameCoverageWork(); });
}
