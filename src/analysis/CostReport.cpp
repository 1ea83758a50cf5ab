/*
 * Prices chosen employees over a run of day records and writes the cost report work file that the
 * printing side reads back. PriceEmployee walks each day's cells for one data slot and splits paid
 * hours into regular, daily overtime and period overtime, then prices them in fixed point with
 * MulFixed4. The Cost*Fields functions turn the header, each employee and the CostTotals sums into
 * nine texts, formatted by CostNumberText. WriteCostReport joins them into 255-separated lines and
 * measures every field as SplitReportLine reads it back. BuildCostReportFile checks the date
 * range, flushes and reads the working files, and writes the finished buffer to the work file in
 * one call.
 */
#include "analysis/CostReport.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cmath>

#include "platform/Cp1252.h"
#include "platform/Runtime.h"
#include "store/SchedFiles.h"

namespace tavrin {

namespace {

// Inputs are held to 10^9 so that no sum or product of a report can overflow 64 bits.
constexpr Fixed4 kFixedLimit = 10'000'000'000'000;

// Clamps a value to plus or minus kFixedLimit, so a damaged pay rate cannot push a product or a
// sum past 64 bits.
Fixed4 Held(Fixed4 v)
{
    return std::clamp(v, -kFixedLimit, kFixedLimit);
}

// How a column prints: the general pattern, the number of decimals (2 or 0), and whether thousands
// are grouped with commas.
struct NumberPattern {
    QString text;
    int decimals;
    bool group;
};

// Indexed by the CostNumber value, so its entries must stay in the enum's order: Hours, Days,
// Cost, HourTotal, CostTotal.
const NumberPattern kPatterns[] = {
    {QStringLiteral("##0.00;;\\-"), 2, false},     // CostNumber::Hours
    {QStringLiteral("##;;\\-"), 0, false},         // CostNumber::Days
    {QStringLiteral("##,##0.00;;\\-"), 2, true},   // CostNumber::Cost
    {QStringLiteral("####0.00;;\\-"), 2, false},   // CostNumber::HourTotal
    {QStringLiteral("###,##0.00;;\\-"), 2, true},  // CostNumber::CostTotal
};

const NumberPattern& PatternOf(CostNumber kind)
{
    return kPatterns[static_cast<int>(kind)];
}

QString Formatted(Fixed4 v, CostNumber kind)
{
    return CostNumberText(v, kind);
}

constexpr auto kHours = CostNumber::Hours;
constexpr auto kDays = CostNumber::Days;
constexpr auto kCost = CostNumber::Cost;
constexpr auto kHourTotal = CostNumber::HourTotal;
constexpr auto kCostTotal = CostNumber::CostTotal;
const QString kNotApplicable = QStringLiteral("N/A");
const QString kError = QStringLiteral("error");

// Strict on both sides, so a value equal to the limit still prints.
bool Beyond(Fixed4 v, Fixed4 limit)
{
    return v > limit || v < -limit;
}

// Removes the leading quote and, without checking it, the last character as well. A field that
// does not start with a quote is returned as it is.
QString StripQuotes(QString field)
{
    if (field.startsWith(u'"')) {
        field.remove(0, 1);
        field.chop(1);
    }
    return field;
}

// The message names the file only when the device is a QFile. BuildCostReportFile writes to a
// QBuffer, so its failures read "the cost report".
Status WriteFailure(QIODevice& out)
{
    // qobject_cast returns null for any other device, which selects the generic name below.
    const auto* file = qobject_cast<QFile*>(&out);
    const QString name = file ? file->fileName() : QStringLiteral("the cost report");
    return Status::error(QStringLiteral("Cannot write %1: %2").arg(name, out.errorString()));
}

}  // namespace

const QString& CostNumberPattern(CostNumber kind)
{
    return PatternOf(kind).text;
}

QString CostNumberText(Fixed4 v, CostNumber kind)
{
    const NumberPattern& p = PatternOf(kind);
    // Zero prints as a lone dash, which matches the third section of every pattern.
    if (v == 0) return QStringLiteral("-");
    // Up to 15 digits a value's decimal digits are exact in a double: the hundredths (or whole
    // units) are rounded from the integer, halves away from zero, as the general formatter does.
    constexpr Fixed4 kExact = 1'000'000'000'000'000;
    // Very large magnitudes fall back to the general formatter on a double, so that the output
    // stays what that formatter would show.
    if (v >= kExact || v <= -kExact) return Runtime::Trim(Runtime::FormatNumber(Fixed4ToDouble(v), p.text));
    // Rounds the magnitude to hundredths (unit 100 ten-thousandths) or to whole units (unit
    // 10000). For example, 12345678 as Cost gives rounded 123457, whole 1234 and cents 57, which
    // prints "1,234.57". For Days, 30000 gives rounded 3 and prints "3".
    const bool negative = v < 0;
    const Fixed4 unit = p.decimals == 2 ? 100 : kFixed4One;
    const Fixed4 rounded = ((negative ? -v : v) + unit / 2) / unit;
    Fixed4 whole = p.decimals == 2 ? rounded / 100 : rounded;
    char text[48];
    char* end = text + sizeof text;
    char* at = end;
    // Digits are written backwards from the end of the buffer: the cents first, then the point,
    // then the integer places.
    if (p.decimals == 2) {
        const auto cents = static_cast<int>(rounded % 100);
        *--at = static_cast<char>('0' + cents % 10);
        *--at = static_cast<char>('0' + cents / 10);
        *--at = '.';
    }
    // The integer places: at least one digit where the pattern ends in 0, none otherwise.
    int digits = 0;
    while (whole > 0 || (digits == 0 && p.decimals == 2)) {
        // Puts a comma before every fourth, seventh, and later digit when the pattern groups, so
        // 1234567 prints as 1,234,567.
        if (p.group && digits > 0 && digits % 3 == 0) *--at = ',';
        *--at = static_cast<char>('0' + whole % 10);
        whole /= 10;
        ++digits;
    }
    // A negative value that rounds to zero, such as -40 (-0.004) with two decimals, prints "0.00"
    // without a minus sign.
    if (negative && rounded != 0) *--at = '-';
    return QString::fromLatin1(at, end - at);
}

// ---------------------------------------------------------------- fixed point

Fixed4 ToFixed4(double v)
{
    // Not-a-number reads as 0. Infinities are caught by the clamp below.
    if (std::isnan(v)) return 0;
    // The clamp comes before the cast, so the conversion to int64 cannot overflow.
    const double scaled =
        std::clamp(v * kFixed4One, -static_cast<double>(kFixedLimit), static_cast<double>(kFixedLimit));
    return static_cast<Fixed4>(std::nearbyint(scaled));  // the default rounding: halves to even
}

Fixed4 MulFixed4(Fixed4 a, Fixed4 b)
{
    // The 128-bit product cannot overflow, because both operands are int64.
    const __int128 p = static_cast<__int128>(a) * b;
    __int128 q = p / kFixed4One;
    const __int128 r = p % kFixed4One;  // carries the sign of p
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Rounds half to even. For example, 1.5 x 1.0001 gives p = 150015000, q = 15001 and r = 5000.
    // The remainder is exactly a half and q is odd, so q becomes 15002, which is 1.5002.
    if (twice > kFixed4One || (twice == kFixed4One && (q & 1) != 0)) q += p < 0 ? -1 : 1;
    // The result is held to the same limit as ToFixed4.
    if (q > kFixedLimit) return kFixedLimit;
    if (q < -kFixedLimit) return -kFixedLimit;
    return static_cast<Fixed4>(q);
}

// ---------------------------------------------------------------- the computation

OvertimeSettings OvertimeSettings::From(const EmployeeTable& emp)
{
    // Fields not set here keep their defaults, a threshold of 0 and a factor of 1. Each double
    // goes through ToFixed4.
    OvertimeSettings ot;
    ot.DailyThreshold = ToFixed4(emp.DailyOTThreshold);
    ot.DailyFactor = ToFixed4(emp.DailyOTFactor);
    ot.PeriodDays = emp.OTPeriodDays;
    ot.PeriodThreshold = ToFixed4(emp.PeriodOTThreshold);
    ot.PeriodFactor = ToFixed4(emp.PeriodOTFactor);
    return ot;
}

PaidHoursTable PaidHoursOf(std::span<const ShiftRecord> userShifts)
{
    PaidHoursTable paid{};
    // Shift i of the span becomes code i + 1. Entries past kUserShifts are ignored, and index 0
    // and any code without a record stay 0.
    const std::size_t n = std::min<std::size_t>(userShifts.size(), kUserShifts);
    for (std::size_t i = 0; i < n; ++i) paid[i + 1] = ToFixed4(userShifts[i].PaidHours);
    return paid;
}

EmployeeCost PriceEmployee(const OvertimeSettings& ot, const PaidHoursTable& paid, Fixed4 rate, int payType,
                           std::span<const DayRecord> days, int slot)
{
    EmployeeCost out;
    // An invalid slot returns an all-zero cost with no error.
    if (!IsSlot(slot)) return out;
    // Employees paid by the day count only days worked. Second shifts and both kinds of overtime
    // never apply to them.
    const bool daily = IsDailyPay(payType);
    rate = Held(rate);
    Fixed4 periodHours = 0;    // H
    Fixed4 periodDailyOT = 0;  // E
    int counter = 0;           // c
    // Ends one overtime period. Hours above the period threshold become period overtime, and the
    // rest become regular hours. The daily overtime collected in the period is then added. For
    // example, five 10-hour days with a daily threshold of 8 give 10 hours of daily overtime and
    // 40 period hours. With a period threshold of 40, nothing is over, so Regular becomes 40.
    const auto closePeriod = [&] {
        if (!daily && ot.PeriodOn() && periodHours > ot.PeriodThreshold) {
            out.PeriodOT += periodHours - ot.PeriodThreshold;
            out.Regular += ot.PeriodThreshold;
        } else {
            out.Regular += periodHours;
        }
        if (!daily) out.DailyOT += periodDailyOT;
        periodHours = 0;
        periodDailyOT = 0;
        counter = 0;
    };
    // The counter advances on every day, worked or not, so a period is a fixed number of calendar
    // days.
    for (const DayRecord& day : days) {
        const int s1 = day.Shift1Code[slot];
        // Time-Off, number cells and empty cells count no hours but still take a day of the period.
        if (IsUserShift(s1)) {
            // The cell code is a user shift, so it indexes the paid-hours table directly.
            Fixed4 h = paid[static_cast<std::size_t>(s1)];
            if (!daily) {
                const int s2 = day.Shift2Code[slot];
                if (IsUserShift(s2)) h += paid[static_cast<std::size_t>(s2)];
                // Daily overtime leaves the day before its hours enter the period.
                if (ot.DailyOn() && h > ot.DailyThreshold) {
                    periodDailyOT += h - ot.DailyThreshold;
                    h = ot.DailyThreshold;
                }
            }
            periodHours += h;
            ++out.DaysWorked;
        }
        // With PeriodDays 0 the counter never equals it, so the final close below handles the
        // whole range as one period.
        if (++counter == ot.PeriodDays) closePeriod();
    }
    // Closes a part period at the end of the range, so its hours are not lost.
    if (counter > 0) closePeriod();

    Fixed4 cost = 0;
    if (daily) {
        // The rate is already money in ten-thousandths, so multiplying by a plain day count needs
        // no rescaling.
        cost = rate * out.DaysWorked;
    } else {
        // Each overtime kind is paid at factor x rate, so a factor of 1.5 on a rate of 20 pays 30
        // an hour.
        cost = MulFixed4(out.Regular, rate) + MulFixed4(out.DailyOT, MulFixed4(ot.DailyFactor, rate)) +
               MulFixed4(out.PeriodOT, MulFixed4(ot.PeriodFactor, rate));
    }
    // A cost above 99999.99 is recorded as an error with a cost of 0, so it adds nothing to the
    // totals.
    if (Beyond(cost, kCostLimit)) {
        out.CostError = true;
        cost = 0;
    }
    out.Cost = cost;
    return out;
}

// ---------------------------------------------------------------- the lines

ReportLine SplitReportLine(const QString& line)
{
    // Character 255 here is the byte that JoinReportFields puts after each field.
    ReportLine out;
    constexpr QChar kSeparator(0xFF);
    int count = 0;
    qsizetype start = 0;
    const qsizetype n = line.size();
    for (qsizetype p = 0; p < n; ++p) {
        if (line[p] != kSeparator) continue;
        // Only a separator that closes a quoted field splits; a 255 inside a name does not.
        if (p == 0 || line[p - 1] != u'"' || (p + 1 < n && line[p + 1] != u'"')) continue;
        // Fields past index 10 are counted but not stored.
        if (count <= 10) out.Fields[count] = StripQuotes(line.mid(start, p - start));
        ++count;
        start = p + 1;
    }
    // Text after the last separator goes in Fields[count]. For a line from JoinReportFields this
    // is empty, because every field, the last one included, is followed by 255.
    if (count <= 10) out.Fields[count] = StripQuotes(line.mid(start));
    // For example, a line of two joined fields gives count 2, Fields[0] "A", Fields[1] "B",
    // Fields[2] empty, and FieldCount 2.
    out.FieldCount = std::min(count, 10);
    return out;
}

// Every field, the last included, is followed by the separator, so nine fields give nine
// separators.
QString JoinReportFields(std::span<const QString> fields)
{
    QString line;
    for (const QString& f : fields) {
        line += u'"';
        line += f;
        line += u'"';
        line += QChar(0xFF);
    }
    return line;
}

CostLineFields CostHeaderFields()
{
    return {QStringLiteral("Name"),          QStringLiteral("Position"),    QStringLiteral("Type"),
            QStringLiteral("Cost"),          QStringLiteral("Regular Hrs"), QStringLiteral("Daily OT Hrs"),
            QStringLiteral("Period OT Hrs"), QStringLiteral("Days Worked"), QStringLiteral("Total Cost")};
}

// The rate prints with the hours pattern: two decimals and no grouping. Overtime columns read
// "N/A" when that kind of overtime is off or the employee is paid by the day.
CostLineFields CostEmployeeFields(const QString& name, const QString& position, Fixed4 rate, int payType,
                                  const EmployeeCost& cost, const OvertimeSettings& ot)
{
    const bool hourly = !IsDailyPay(payType);
    return {name,
            position,
            hourly ? QStringLiteral("Hourly") : QStringLiteral("Daily"),
            Formatted(Held(rate), kHours),
            Formatted(cost.Regular, kHours),
            ot.DailyOn() && hourly ? Formatted(cost.DailyOT, kHours) : kNotApplicable,
            ot.PeriodOn() && hourly ? Formatted(cost.PeriodOT, kHours) : kNotApplicable,
            Formatted(cost.DaysWorked * kFixed4One, kDays),
            cost.CostError ? kError : Formatted(cost.Cost, kCost)};
}

// Sums are not clamped here. CostTotalsFields checks them against the print limits instead.
void CostTotals::Add(const EmployeeCost& c)
{
    Regular += c.Regular;
    DailyOT += c.DailyOT;
    PeriodOT += c.PeriodOT;
    Cost += c.Cost;
    AnyCostError = AnyCostError || c.CostError;
}

CostLineFields CostTotalsFields(const CostTotals& t, const OvertimeSettings& ot)
{
    // Hour totals share the per-employee cost limit of 99999.99.
    const auto hours = [](Fixed4 v) { return Beyond(v, kCostLimit) ? kError : Formatted(v, kHourTotal); };
    const QString blank = QStringLiteral(" ");
    return {QStringLiteral("TOTALS"),
            blank,
            blank,
            blank,
            hours(t.Regular),
            ot.DailyOn() ? hours(t.DailyOT) : kNotApplicable,
            ot.PeriodOn() ? hours(t.PeriodOT) : kNotApplicable,
            blank,
            t.AnyCostError || Beyond(t.Cost, kCostTotalLimit) ? kError : Formatted(t.Cost, kCostTotal)};
}

// ---------------------------------------------------------------- the work file

void CostColumnWidths::Track(const ReportLine& line, const TextWidthFn& textWidth)
{
    // With no measuring function, no widths are tracked.
    if (!textWidth) return;
    // The index runs to FieldCount inclusive, so the text after the last separator is measured
    // too.
    for (int k = 0; k <= line.FieldCount; ++k) {
        const QString& text = line.Fields[k];
        if (text.isEmpty()) continue;  // never wider than anything
        const double w = textWidth(text);
        // A strictly wider text replaces the old one, so on a tie the first text met stays.
        if (w > widths_[k]) {
            widths_[k] = w;
            widest_[k] = text;
        }
    }
}

// Writes the header line, then one line per valid row in the given order, then the totals line.
// The first failed write stops the run and returns its status.
Result<CostReportOutcome> WriteCostReport(QIODevice& out, const EmployeeTable& emp,
                                          const SchedulePropertiesRecord& props, const PaidHoursTable& paid,
                                          std::span<const DayRecord> days, std::span<const int> rows,
                                          const TextWidthFn& textWidth, const ProgressFn& progress)
{
    const OvertimeSettings ot = OvertimeSettings::From(emp);
    CostColumnWidths columns;
    int lineCount = 0;
    QByteArray bytes;
    // Each line is converted to Windows-1252 and ended with CR LF before it is written. A short
    // write counts as a failure.
    const auto put = [&](const CostLineFields& fields) -> Status {
        const QString line = JoinReportFields(fields);
        bytes = StringToCp1252(line);
        bytes += "\r\n";
        if (out.write(bytes) != bytes.size()) return WriteFailure(out);
        // Measured as the printing side will read it back.
        columns.Track(SplitReportLine(line), textWidth);
        // Counted only after a successful write, so LineCount is the number of lines actually in
        // the output.
        ++lineCount;
        return {};
    };

    TAVRIN_TRY(put(CostHeaderFields()));
    CostTotals totals;
    const std::size_t count = rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The percent is taken before each row: 0 for the first, and below 100 until the final
        // call after the totals.
        if (progress) progress(static_cast<int>(i * 100 / count));
        const int row = rows[i];
        // Rows that are not valid slots are skipped without a line and add nothing to the totals.
        if (!IsSlot(row)) continue;
        const Fixed4 rate = emp.PayRate[row];
        const int type = emp.PayType[row];
        // The rate and pay type are looked up by display row, but the day cells are looked up by
        // the data slot that RowMap gives for that row.
        const EmployeeCost cost = PriceEmployee(ot, paid, rate, type, days, props.RowMap[row]);
        TAVRIN_TRY(put(CostEmployeeFields(Runtime::Trim(emp.Name[row].str()), Runtime::Trim(emp.Position[row].str()),
                                          rate, type, cost, ot)));
        totals.Add(cost);
    }
    TAVRIN_TRY(put(CostTotalsFields(totals, ot)));
    if (progress) progress(100);

    CostReportOutcome outcome;
    outcome.LineCount = lineCount;
    outcome.WidestColumnText = columns.Widest();
    return outcome;
}

Result<CostReportOutcome> BuildCostReportFile(SchedFiles& files, const CostReportRequest& request,
                                              const TextWidthFn& textWidth, const ProgressFn& progress)
{
    // The caller refuses such a range first; this keeps a bad one from reading past the period.
    const double offset = request.Start - files.ScheduleProps.PeriodStart;
    // The start is turned into a 1-based day number. Offsets that are not finite or are too large
    // become 0, which the check below refuses. For example, a start 3 days after PeriodStart gives
    // day 4.
    const int first = std::isfinite(offset) && std::fabs(offset) < kMaxPeriodDays ? Runtime::CInt(offset) + 1 : 0;
    // The range must lie wholly within the period: first to first + Days - 1, with Days from 1 to
    // kMaxVisibleDays.
    if (request.Days < 1 || request.Days > kMaxVisibleDays || first < 1 ||
        first + request.Days - 1 > files.PeriodDays()) {
        return Status::error(QStringLiteral("Data not available for date entered"));
    }

    // Flushed first, so the records read below include unsaved edits.
    TAVRIN_TRY(files.FlushWorkingData());
    std::vector<DayRecord> days(static_cast<std::size_t>(request.Days));
    // Reads exactly Days records, starting at the range's first day.
    TAVRIN_TRY(files.ReadRecords(FileNo::Days, first, std::span<DayRecord>(days)));
    std::array<ShiftRecord, kUserShifts> shifts;
    // Reads user shifts 1 to kUserShifts from shift record 1 onward.
    TAVRIN_TRY(files.ReadRecords(FileNo::Shifts, 1, std::span<ShiftRecord>(shifts)));

    // Opened before the report is built. It is closed below on every path after this point.
    TAVRIN_TRY(files.OpenReportTextForWrite());
    // Made in memory and written in one go, so that a full disk is seen, and said, for what it is.
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    Result<CostReportOutcome> written = WriteCostReport(text, files.EmpTable, files.ScheduleProps, PaidHoursOf(shifts),
                                                        days, request.Rows, textWidth, progress);
    // The file is written only when the whole report was built, so a failed build leaves nothing
    // written to it.
    const Status flushed = written ? files.WriteReportText(text.data()) : Status();
    files.CloseReportText();
    // A build error is reported ahead of a write error. The visible days are reloaded only after
    // both succeed.
    if (!written) return written;
    if (!flushed) return flushed;
    TAVRIN_TRY(files.LoadVisibleDays());
    return written;
}

Result<std::vector<QString>> ReadCostReportFile(SchedFiles& files)
{
    TAVRIN_TRY(files.OpenReportTextForRead());
    QFile& file = files.ReportText();
    std::vector<QString> lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Strips a trailing LF, then a trailing CR, so both CR LF and bare LF line ends come off.
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        lines.push_back(Cp1252ToString(line));
    }
    files.CloseReportText();
    return lines;
}

}  // namespace tavrin
