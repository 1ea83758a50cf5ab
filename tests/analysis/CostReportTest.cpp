// The estimated cost: pricing with overtime, the work file's lines and the file itself.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

#include "analysis/CostReport.h"
#include "platform/Cp1252.h"
#include "platform/Runtime.h"
#include "store/SchedFiles.h"
#include "support/FileSizeLimit.h"
#include "support/Golden.h"
#include "support/StoreFixture.h"

namespace tavrin {
namespace {

// Overtime settings a case prices with. The defaults are daily overtime past 8 hours at 1.5 and
// period overtime past 40 hours in each 7-day period at 1.5. Cases copy a default and change one
// field, and SetOvertime copies all five into the employee table.
struct Overtime {
    float dailyThreshold = 8;
    float dailyFactor = 1.5f;
    Int16 periodDays = 7;
    float periodThreshold = 40;
    float periodFactor = 1.5f;
};

// One day's cell for the priced employee, as first and second shift codes: {1} is shift 1 alone
// and {2, 3} is shift 2 followed by shift 3.
struct Cell {
    int s1;
    int s2 = 0;
};

std::vector<Cell> Repeat(int n, Cell c)
{
    return std::vector<Cell>(static_cast<std::size_t>(n), c);
}

// a is taken by value, so the caller's vector is left as it was and the joined copy is returned.
std::vector<Cell> Concat(std::vector<Cell> a, const std::vector<Cell>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Paid hours of the shifts the cases use.
PaidHoursTable TestPaidHours()
{
    // The array is indexed from 0 for shift code 1. So index 0 is code 1 at 10 paid hours, code 2
    // has 8, code 3 has 4 and code 4 has 7.75. Every other code keeps the value-initialized
    // record's paid hours.
    std::array<ShiftRecord, kUserShifts> shifts{};
    shifts[0].PaidHours = 10;
    shifts[1].PaidHours = 8;
    shifts[2].PaidHours = 4;
    shifts[3].PaidHours = 7.75f;
    shifts[49].PaidHours = 6;  // code 50: a number cell's hundredths must not read as this shift
    return PaidHoursOf(shifts);
}

// The one employee slot the priced days fill. PriceEmployee is passed the same slot, so the other
// slots of each DayRecord never take part.
constexpr int kSlot = 7;

// One DayRecord per cell, in order, so cells[0] is the first day of the priced range; only slot
// kSlot is written.
std::vector<DayRecord> Days(const std::vector<Cell>& cells)
{
    std::vector<DayRecord> days(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        days[i].Shift1Code[kSlot] = static_cast<Byte>(cells[i].s1);
        days[i].Shift2Code[kSlot] = static_cast<Byte>(cells[i].s2);
    }
    return days;
}

void SetOvertime(EmployeeTable& emp, const Overtime& o)
{
    emp.DailyOTThreshold = o.dailyThreshold;
    emp.DailyOTFactor = o.dailyFactor;
    emp.OTPeriodDays = o.periodDays;
    emp.PeriodOTThreshold = o.periodThreshold;
    emp.PeriodOTFactor = o.periodFactor;
}

// A fresh EmployeeTable holding only the overtime fields a case sets, for OvertimeSettings::From
// to read.
EmployeeTable WithOvertime(const Overtime& o)
{
    EmployeeTable emp;
    SetOvertime(emp, o);
    return emp;
}

// Money and rates are Fixed4 in ten-thousandths: a rate of 100000 reads as "10.00" and a cost of
// 5500000 as "550.00". cells run from the first priced day, and texts are compared with fields 2
// to 8 of the formatted line.
struct PriceCase {
    const char* what;
    std::vector<Cell> cells;
    int payType;
    Fixed4 rate;
    Overtime ot;
    Fixed4 cost;
    // Type, rate, regular, daily OT, period OT, days worked, total cost.
    std::array<const char*, 7> texts;
};

// The number columns read as the general formatter writes them: halves, carries into a new
// group, tiny values that round to zero, negatives, and values past exact doubles.
TEST(CostNumbers, ReadAsTheGeneralFormatterWritesThem)
{
    // Fixed cases come first. 50 and 9950 end exactly on a half at two places (0.0050, 0.9950).
    // The last pair are the largest signed 64-bit magnitudes.
    std::vector<Fixed4> values = {0,
                                  1,
                                  49,
                                  50,
                                  -50,
                                  -49,
                                  4999,
                                  5000,
                                  -5000,
                                  9950,
                                  99995,
                                  999950,
                                  9999999950,
                                  10050,
                                  -10050,
                                  123456789,
                                  -123456789,
                                  1'000'000'000'000'000,
                                  -999'999'999'999'999,
                                  999'999'999'999'999,
                                  9'223'372'036'854'775'807,
                                  -9'223'372'036'854'775'807};
    // A 64-bit linear congruential step from a fixed seed, so the 20000 extra values are the same
    // on every run and a failure can be reproduced.
    std::uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int digits = static_cast<int>(seed >> 60);  // 0..15
        // A value below 10^15 is cut down to `digits` digits, since each of the 15 - digits
        // divisions drops one. So digits 13 keeps at most 13 digits and digits 0 leaves 0. The
        // lowest bit of the seed then picks the sign.
        Fixed4 v = static_cast<Fixed4>((seed >> 8) % 1'000'000'000'000'000);
        for (int k = digits; k < 15; ++k) v /= 10;
        values.push_back(seed & 1 ? -v : v);
    }
    // Every kind must give exactly the trimmed text of the general formatter run with that kind's
    // pattern. ASSERT stops at the first mismatch and prints the value and the pattern.
    for (CostNumber kind :
         {CostNumber::Hours, CostNumber::Days, CostNumber::Cost, CostNumber::HourTotal, CostNumber::CostTotal}) {
        for (Fixed4 v : values) {
            ASSERT_EQ(CostNumberText(v, kind),
                      Runtime::Trim(Runtime::FormatNumber(Fixed4ToDouble(v), CostNumberPattern(kind))))
                << v << " as " << CostNumberPattern(kind).toStdString();
        }
    }
}

TEST(CostPricing, ShiftsByPayTypeAndOvertime)
{
    // Worked example for the first case: 5 days of shift 1 (10 hours) at 10.00 by the hour give 8
    // a day regular = 40 and 2 a day daily overtime = 10. That prices as 400 + 10 x 10 x 1.5 =
    // 550.00, and the 40 regular hours do not pass the period threshold, so period OT reads "-".
    const Overtime both;
    // A daily factor of 1 makes daily overtime read "N/A", and the 10 hours past 8 a day land in
    // period overtime instead: 50 hours against the 40-hour threshold.
    Overtime dailyOff = both;
    dailyOff.dailyFactor = 1.0f;
    Overtime dailyHalf = both;
    // With the same 10 daily overtime hours, factor .50 gives 400 + 10 x 5 = 450.00 and factor .01
    // gives 400 + 10 x 0.1 = 401.00.
    dailyHalf.dailyFactor = 0.5f;
    Overtime dailyLeast = both;
    dailyLeast.dailyFactor = 0.01f;
    // With shift 2 (8 hours) on days 4 to 10, the first 7-day period holds days 4-7 = 32 hours: 30
    // regular and 2 at factor 2. Days 8-10 add 24 regular hours, giving 54 regular, 2 period OT
    // and 540 + 2 x 10 x 2 = 580.00.
    Overtime tenDayPeriods = both;
    tenDayPeriods.periodThreshold = 30;
    tenDayPeriods.periodFactor = 2;
    // Period length 0, and neverReached's 99 (longer than the range), both price the ten days as
    // one period: 56 hours give 30 regular and 26 at factor 2, so 300 + 520 = 820.00.
    Overtime onePeriod = tenDayPeriods;
    onePeriod.periodDays = 0;
    Overtime neverReached = tenDayPeriods;
    neverReached.periodDays = 99;
    // Days 1-3 hold no user shift in the first shift (empty with a second shift, Time-Off, a
    // number 0.50): nothing counts, but the period still advances.
    const auto tenDays = Concat({{0, 2}, {100, 2}, {255, 50}}, Repeat(7, {2}));

    // clang-format off
    const PriceCase cases[] = {
        // what, cells, pay type, rate, overtime, cost,
        //   {type, rate, regular, daily OT, period OT, days worked, total cost}
        {"10-hour week", Repeat(5, {1}), 0, 100000, both, 5500000,
            {"Hourly", "10.00", "40.00", "10.00", "-", "5", "550.00"}},
        {"daily factor 1.00", Repeat(5, {1}), 0, 100000, dailyOff, 5500000,
            {"Hourly", "10.00", "40.00", "N/A", "10.00", "5", "550.00"}},
        // Only exactly 1 switches daily overtime off: below 1 it is priced at less than the rate.
        {"daily factor .50", Repeat(5, {1}), 0, 100000, dailyHalf, 4500000,
            {"Hourly", "10.00", "40.00", "10.00", "-", "5", "450.00"}},
        {"daily factor .01", Repeat(5, {1}), 0, 100000, dailyLeast, 4010000,
            {"Hourly", "10.00", "40.00", "10.00", "-", "5", "401.00"}},
        {"two shifts, hourly", {{2, 3}}, 0, 100000, both, 1400000,
            {"Hourly", "10.00", "8.00", "4.00", "-", "1", "140.00"}},
        {"two shifts, daily", {{2, 3}}, 1, 1000000, both, 1000000,
            {"Daily", "100.00", "8.00", "N/A", "N/A", "1", "100.00"}},
        {"codes 0/100/255, period 7 over 10 days", tenDays, 0, 100000, tenDayPeriods, 5800000,
            {"Hourly", "10.00", "54.00", "-", "2.00", "7", "580.00"}},
        {"period 0", tenDays, 0, 100000, onePeriod, 8200000,
            {"Hourly", "10.00", "30.00", "-", "26.00", "7", "820.00"}},
        {"period never reached", tenDays, 0, 100000, neverReached, 8200000,
            {"Hourly", "10.00", "30.00", "-", "26.00", "7", "820.00"}},
        {"no shifts", Repeat(7, {0}), 0, 125000, both, 0,
            {"Hourly", "12.50", "-", "-", "-", "-", "-"}},
        {"daily pay ignores both factors", Repeat(3, {1}), 1, 1000000, both, 3000000,
            {"Daily", "100.00", "30.00", "N/A", "N/A", "3", "300.00"}},
        {"pay type 2 is priced by the hour", Repeat(5, {1}), 2, 100000, both, 5500000,
            {"Hourly", "10.00", "40.00", "10.00", "-", "5", "550.00"}},
        {"cost of exactly 99999.99", {{1}}, 1, kCostLimit, both, kCostLimit,
            {"Daily", "99999.99", "10.00", "N/A", "N/A", "1", "99,999.99"}},
        {"one ten-thousandth more", {{1}}, 1, kCostLimit + 1, both, 0,
            {"Daily", "99999.99", "10.00", "N/A", "N/A", "1", "error"}},
        // 8 x 0.0001 + 2 x round(1.5 x 0.0001): the factor's product is rounded (half to even)
        // before it meets the hours. Only an exact zero prints "-".
        {"factor times rate rounded first", {{1}}, 0, 1, both, 12,
            {"Hourly", "0.00", "8.00", "2.00", "-", "1", "0.00"}},
    };
    // clang-format on
    const PaidHoursTable paid = TestPaidHours();
    // Each case is priced from its cells, then formatted as a line. Fields 0 and 1 take the "N"
    // and "P" passed in, so the texts are checked from field 2.
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const OvertimeSettings ot = OvertimeSettings::From(WithOvertime(c.ot));
        const auto days = Days(c.cells);
        // The days are read at kSlot. The daily-pay cases show pay type 1 paying the rate once per
        // day worked, whatever the hours.
        const EmployeeCost cost = PriceEmployee(ot, paid, c.rate, c.payType, days, kSlot);
        EXPECT_EQ(cost.Cost, c.cost);
        const CostLineFields f =
            CostEmployeeFields(QStringLiteral("N"), QStringLiteral("P"), c.rate, c.payType, cost, ot);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(f[static_cast<std::size_t>(k) + 2].toStdString(), c.texts[static_cast<std::size_t>(k)])
                << "field " << k + 2;
    }
}

TEST(CostPricing, FixedPointRoundsHalvesToEven)
{
    EXPECT_EQ(ToFixed4(8.1f), 81000);  // a Single's noise is rounded away
    EXPECT_EQ(ToFixed4(1.5f), 15000);
    EXPECT_EQ(ToFixed4(std::nan("")), 0);
    EXPECT_EQ(MulFixed4(5000, 1), 0);   // 0.00005 -> 0.0000
    EXPECT_EQ(MulFixed4(15000, 1), 2);  // 0.00015 -> 0.0002
    EXPECT_EQ(MulFixed4(-15000, 1), -2);
    EXPECT_EQ(MulFixed4(25000, 1), 2);              // 0.00025 -> 0.0002
    EXPECT_EQ(MulFixed4(400000, 100000), 4000000);  // 40 x 10 = 400
}

// Paid hours of 1e30, a period factor of 1e30 and the largest Fixed4 rate, over 42 days of two
// shift-1 cells, must mark the cost as an error with Cost 0.
TEST(CostPricing, DamagedFiguresReadAsErrorWithoutOverflow)
{
    std::array<ShiftRecord, kUserShifts> shifts{};
    shifts[0].PaidHours = 1e30f;
    EmployeeTable emp = WithOvertime({});
    emp.PeriodOTFactor = 1e30f;
    const OvertimeSettings ot = OvertimeSettings::From(emp);
    const auto days = Days(Repeat(42, {1, 1}));
    const EmployeeCost cost =
        PriceEmployee(ot, PaidHoursOf(shifts), std::numeric_limits<Fixed4>::max(), 0, days, kSlot);
    EXPECT_TRUE(cost.CostError);
    EXPECT_EQ(cost.Cost, 0);
    CostTotals totals;
    // 200 error costs still sum their hours. Each employee's 42 days are six 7-day periods with at
    // most 40 regular hours each, 240 in all, and 200 x 240 gives the 48000.00 regular column.
    // Daily OT and cost read "error".
    for (int i = 0; i < 200; ++i) totals.Add(cost);
    const CostLineFields f = CostTotalsFields(totals, ot);
    EXPECT_EQ(f[4], QStringLiteral("48000.00"));  // held at the period threshold
    EXPECT_EQ(f[5], QStringLiteral("error"));
    EXPECT_EQ(f[8], QStringLiteral("error"));
}

TEST(CostTotals, BeyondTheirLimitsOrAfterAnErrorReadError)
{
    // "on" keeps the default factors. "off" sets both to 1, which makes both overtime columns read
    // "N/A" whatever their figures, as the last case shows.
    const OvertimeSettings on = OvertimeSettings::From(WithOvertime({}));
    Overtime offSettings;
    offSettings.dailyFactor = 1;
    offSettings.periodFactor = 1;
    const OvertimeSettings off = OvertimeSettings::From(WithOvertime(offSettings));
    struct Case {
        const char* what;
        CostTotals totals;
        const OvertimeSettings* ot;
        std::array<const char*, 5> texts;  // regular, daily OT, period OT, blank, cost
    };
    // Each CostTotals is built in place from three figures for columns 4 to 6, then the cost and
    // the error flag. One ten-thousandth past kCostLimit or kCostTotalLimit, or a set error flag,
    // turns that column into "error" while the others still print.
    const Case cases[] = {
        {"all zero", {}, &on, {"-", "-", "-", " ", "-"}},
        {"at the limits",
         {kCostLimit, kCostLimit, 10000, kCostTotalLimit, false},
         &on,
         {"99999.99", "99999.99", "1.00", " ", "999,999.99"}},
        {"one ten-thousandth beyond",
         {kCostLimit + 1, kCostLimit + 1, 0, kCostTotalLimit + 1, false},
         &on,
         {"error", "error", "-", " ", "error"}},
        {"an employee's cost was an error", {10000, 0, 0, 10000, true}, &on, {"1.00", "-", "-", " ", "error"}},
        {"factors of 1", {10000, 20000, 30000, 10000, false}, &off, {"1.00", "N/A", "N/A", " ", "1.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CostLineFields f = CostTotalsFields(c.totals, *c.ot);
        // The totals line has the label in field 0 and single-space fields 1 to 3.
        EXPECT_EQ(f[0], QStringLiteral("TOTALS"));
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(f[static_cast<std::size_t>(k)], QStringLiteral(" "));
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(f[static_cast<std::size_t>(k) + 4].toStdString(), c.texts[static_cast<std::size_t>(k)]);
    }
}

TEST(SplitReportLine, SplitsOnlyAtTheSeparatorsThatCloseAField)
{
    const QString name = QStringLiteral("J\u00ff\u00ff B\u00ff");
    // As a bare line nothing closes a quoted field: one field, kept whole.
    const ReportLine bare = SplitReportLine(name);
    EXPECT_EQ(bare.FieldCount, 0);
    EXPECT_EQ(bare.Fields[0], name);

    // The header's fields, with a name, a field holding quote marks and an empty field written in.
    // Joining and splitting must give back all nine exactly, and the slot after them stays empty.
    CostLineFields written = CostHeaderFields();
    written[0] = name;
    written[1] = QStringLiteral("\"Q\"");
    written[2] = QString();
    const ReportLine back = SplitReportLine(JoinReportFields(written));
    ASSERT_EQ(back.FieldCount, 9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(back.Fields[k], written[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(back.Fields[9], QString());

    // More fields than the table holds: the rest is dropped.
    std::vector<QString> many;
    for (int k = 0; k < 14; ++k) many.push_back(QString::number(k));
    // Fourteen fields give FieldCount 10, yet Fields[10] still holds the eleventh field's text
    // "10".
    const ReportLine cut = SplitReportLine(JoinReportFields(many));
    EXPECT_EQ(cut.FieldCount, 10);
    EXPECT_EQ(cut.Fields[10], QStringLiteral("10"));
}

// ---------------------------------------------------------------- the work file

// Text width in twips: 100 a character, so the widest text is the longest.
double TestWidth(const QString& s)
{
    return 100.0 * static_cast<double>(s.size());
}

// Opens a new schedule whose shifts 1 to 3 are stored with 10, 8 and 4 paid hours and whose
// employees have the default Overtime. The row map is reversed, with row r on slot kSlots + 1 - r,
// so row 1 is the last slot.
class CostReportFile : public test::StoreFixture {
protected:
    void SetUp() override
    {
        OpenNewSchedule();
        const std::pair<int, float> shifts[] = {{1, 10}, {2, 8}, {3, 4}};
        for (const auto& [code, hours] : shifts) {
            // The stored record is copied so only PaidHours changes before it is written back.
            ShiftRecord s = files->ShiftTable[code];
            s.PaidHours = hours;
            ASSERT_TRUE(files->WriteRecord(FileNo::Shifts, code, s));
        }
        SetOvertime(files->EmpTable, {});
        // Rows and slots differ, so the cells are reached through the row map.
        for (int r = 1; r <= kSlots; ++r) files->ScheduleProps.RowMap[r] = static_cast<Int16>(kSlots + 1 - r);
    }

    // Sets the in-memory employee table for a row; nothing here writes it to the file.
    void Employee(int row, const QString& name, const QString& position, Fixed4 rate, int type)
    {
        files->EmpTable.Name[row] = name;
        files->EmpTable.Position[row] = position;
        files->EmpTable.PayRate[row] = rate;
        files->EmpTable.PayType[row] = static_cast<Int16>(type);
    }
    // Day d (1-based) of the period in the day file.
    void Cells(int row, int firstDay, const std::vector<Cell>& cells)
    {
        // Each day record is read, changed in the row's mapped slot and written back, so the rest
        // of the record keeps its contents. A failed read or write ends only this helper.
        const int slot = files->ScheduleProps.RowMap[row];
        for (std::size_t i = 0; i < cells.size(); ++i) {
            DayRecord d;
            const int n = firstDay + static_cast<int>(i);
            ASSERT_TRUE(files->ReadRecord(FileNo::Days, n, d));
            d.Shift1Code[slot] = static_cast<Byte>(cells[i].s1);
            d.Shift2Code[slot] = static_cast<Byte>(cells[i].s2);
            ASSERT_TRUE(files->WriteRecord(FileNo::Days, n, d));
        }
    }
    // Day numbers are 1-based: firstDay 1 gives the period's start date.
    CostReportRequest Request(int firstDay, int days, std::vector<int> rows) const
    {
        return {files->ScheduleProps.PeriodStart + firstDay - 1, days, std::move(rows)};
    }
};

TEST_F(CostReportFile, MatchesTheGoldenFile)
{
    Employee(1, QStringLiteral("Adams, Ann"), QStringLiteral("RN"), 200000, 0);
    Employee(2, QStringLiteral("J\u00ff\u00ff B\u00ff"), QStringLiteral("Aide"), 1000000, 1);
    Employee(3, QStringLiteral("  Zo\u00eb  Pl\u00e9"), QStringLiteral("  LPN"), 0, 0);
    Employee(4, QStringLiteral("Not chosen"), QStringLiteral("RN"), 100000, 0);
    Cells(1, 3, Repeat(5, {1}));
    Cells(2, 3, {{2, 3}, {100}, {1}});
    Cells(4, 3, Repeat(5, {1}));
    // A cell changed on screen and not yet written must count: the run writes the cache first.
    files->VisibleDays = 14;
    ASSERT_TRUE(files->LoadVisibleDays());
    // Column 10's cell for row 1 becomes shift 2 in the cache only. Marking the column dirty is
    // what makes the run write it before reading the day file.
    files->ColumnDay(10).Shift1Code[files->ScheduleProps.RowMap[1]] = 2;
    files->MarkColumnDirty(10);

    std::vector<int> progress;
    const auto r =
        BuildCostReportFile(*files, Request(3, 14, {2, 1, 3}), TestWidth, [&](int p) { progress.push_back(p); });
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->LineCount, 5);
    // Progress is reported at 0 and then in whole percent for each of the three employees: 33, 66,
    // 100.
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66, 100}));
    // TestWidth makes the longest text the widest. So "Adams, Ann" (10 characters) wins the name
    // column over the header and the other names, and "Position" wins over RN, Aide and LPN.
    EXPECT_EQ(r->WidestColumnText[0], QStringLiteral("Adams, Ann"));
    EXPECT_EQ(r->WidestColumnText[1], QStringLiteral("Position"));
    EXPECT_EQ(r->WidestColumnText[8], QStringLiteral("Total Cost"));

    test::ExpectMatchesGolden(ReadFile(QStringLiteral(".RPT")),
                              QStringLiteral(TAVRIN_TEST_DATA "/analysis/CostReport.rpt"));

    // Read back, every line splits into the nine fields written.
    const auto lines = ReadCostReportFile(*files);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 5u);
    for (const QString& line : *lines) EXPECT_EQ(SplitReportLine(line).FieldCount, 9);
    EXPECT_EQ(SplitReportLine((*lines)[1]).Fields[0], QStringLiteral("J\u00ff\u00ff B\u00ff"));
    // The stored name's leading spaces are dropped and its two inner spaces kept.
    EXPECT_EQ(SplitReportLine((*lines)[3]).Fields[0], QStringLiteral("Zo\u00eb  Pl\u00e9"));
    // The cache is loaded again afterwards.
    EXPECT_EQ(files->SlotDirty[files->ColumnSlot[10]], 0);
}

TEST_F(CostReportFile, ARangeOutsideThePeriodIsRefused)
{
    const int last = files->PeriodDays();
    // Four ranges are refused: a start before day 1, a range running two days past the last day,
    // zero days and 43 days. The 42-day range ending exactly on the last day is accepted.
    for (const auto& [first, days] : {std::pair{0, 5}, {last - 2, 5}, {1, 0}, {1, 43}}) {
        const auto r = BuildCostReportFile(*files, Request(first, days, {1}), TestWidth);
        EXPECT_FALSE(r) << first << " " << days;
        EXPECT_EQ(r.message(), QStringLiteral("Data not available for date entered"));
    }
    EXPECT_TRUE(BuildCostReportFile(*files, Request(last - 41, 42, {1}), TestWidth));
}

TEST_F(CostReportFile, AFailedWriteStopsWithTheMessage)
{
    Employee(1, QStringLiteral("Adams, Ann"), QStringLiteral("RN"), 200000, 0);
    const QString path = Path(QStringLiteral(".RPT"));
    // A file that cannot be opened, then a disk that is full.
    ASSERT_TRUE(QDir().mkpath(path));
    auto r = BuildCostReportFile(*files, Request(1, 7, {1}), TestWidth);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message().startsWith(QStringLiteral("Cannot write ") + path)) << r.message().toStdString();
    ASSERT_TRUE(QDir().rmdir(path));

    // A disk that fills up: the working files' writes fit, the report's many lines do not.
    std::vector<int> rows;
    // Every slot gets a chosen employee so the report is long enough to pass the size limit.
    for (int row = 1; row <= kSlots; ++row) {
        Employee(row, QStringLiteral("Employee %1").arg(row), QStringLiteral("RN"), 200000, 0);
        rows.push_back(row);
    }
    {
        // The limit holds only inside this block, so the fixture's later file work is not limited.
        test::FileSizeLimit full(EmployeeTable::Size + 1000);
        r = BuildCostReportFile(*files, Request(1, 7, rows), TestWidth);
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message(), QStringLiteral("Cannot write ") + path + QStringLiteral(": File too large"))
        << r.message().toStdString();
}

TEST_F(CostReportFile, ALinkInItsPlaceIsReplacedNeverFollowed)
{
    Employee(1, QStringLiteral("Adams, Ann"), QStringLiteral("RN"), 200000, 0);
    const QString path = Path(QStringLiteral(".RPT"));
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("keep.txt"));
    const QString missing = elsewhere.filePath(QStringLiteral("made.txt"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not the report's");
    }
    // One link points to an existing file and one to a file that does not exist. In both runs the
    // link itself is replaced by the report, the linked file keeps its contents and the missing
    // one is never created.
    for (const QString& linked : {target, missing}) {
        ASSERT_TRUE(QFile::link(linked, path));
        const auto r = BuildCostReportFile(*files, Request(1, 7, {1}), TestWidth);
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_TRUE(ReadFile(QStringLiteral(".RPT")).startsWith("\"Name\""));
        ASSERT_TRUE(QFile::remove(path));
    }
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not the report's"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

}  // namespace
}  // namespace tavrin
