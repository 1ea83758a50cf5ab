/*
 * Turns report settings and printer measures into positions and texts for the drawing code to
 * follow. ComputeCalendarGeometry sizes a calendar page on whole printer pixels, and CellsTruncate
 * checks that size against the busiest day. CalendarLayout gives each day its page, week row and
 * column. EntryLines prepares every name, shift and explanation part in its constructor, so
 * AppendLine only copies. GroupPagination keeps its position between Place calls, so each group
 * continues where the previous one ended.
 */
#include "reports/ReportLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "printing/RptText.h"
#include "store/CellCodes.h"
#include "store/SchedFiles.h"

namespace tavrin {

// An out-of-range weekday reads as 1 and gives "Sunday"; weekday w indexes kNames[w - 1].
QString WeekdayName(int weekday)
{
    // Static texts: a copy costs nothing.
    static const QString kNames[] = {QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                                     QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                     QStringLiteral("Saturday")};
    return kNames[CheckedWeekday(weekday) - 1];
}

std::uint32_t ShadeColourOf(int percent)
{
    // Clamped, so percentages above 100 give black and negative ones give white; 40 gives 255 -
    // 102 = 153.
    const int level = std::clamp(Runtime::CInt(255 - 255.0 * percent / 100), 0, 255);
    return Rgb(level, level, level);
}

double PixelSnap::X(double t) const
{
    // Rounds to the nearest pixel and converts back: at 15 twips per pixel, 100 twips is 6.67
    // pixels, so 7, giving 105.
    return Runtime::CInt(t / TwipsPerPixelX) * TwipsPerPixelX;
}

double PixelSnap::Y(double t) const
{
    return Runtime::CInt(t / TwipsPerPixelY) * TwipsPerPixelY;
}

CalendarGeometry ComputeCalendarGeometry(const PageArea& area, const ReportMetrics& m, int columns, int weeksOnPage,
                                         const PixelSnap& snap)
{
    CalendarGeometry g;
    g.Columns = std::max(1, columns);
    // Each column gets an equal integer share of the width, over at least one column: 10080 twips
    // over 7 columns gives 1440 before snapping.
    g.ColumnWidth = snap.X(Runtime::IntDiv(area.Right - area.Left, g.Columns));
    // The week rows share the height left below the header and the weekday band, over at least one
    // row.
    g.WeekRowHeight =
        snap.Y(Runtime::IntDiv(area.Bottom - area.Top - m.HeaderHeight - m.DayBandHeight, std::max(1, weeksOnPage)));
    g.Y0 = area.Top + m.HeaderHeight;
    return g;
}

bool CellsTruncate(const CalendarGeometry& g, const ReportMetrics& m, int busiestDayCount)
{
    // Entry lines start under the date line, so 8 names at 225 twips need 1800 twips of cell text
    // height, not of row height.
    return m.BodyLineHeight * busiestDayCount > g.CellTextHeight(m);
}

// ---------------------------------------------------------------- calendar pages

CalendarLayout::CalendarLayout(OleDate start, OleDate end, int firstWeekday, int weeksOnPage)
    : firstWeekday_(CheckedWeekday(firstWeekday))
{
    const int weeks = std::clamp(weeksOnPage, 1, 6);
    // Worked from the clamped count: 4 weeks gives (6 + 3) / 4 = 2 pages, and 1 week gives 6.
    maxPages_ = (6 + weeks - 1) / weeks;
    int page = 1;
    int row = 0;
    const OleDate first = std::floor(start);
    const OleDate last = std::floor(end);
    // Days beyond the last allowed page are dropped; a start after the end places no day and Pages
    // stays 1.
    for (OleDate d = first; d <= last && page <= maxPages_; ++d) {
        const int column = ColumnOf(Runtime::Weekday(d));
        days_.push_back({d, page, row, column});
        pages_ = page;
        // Rows advance only after column 6: with 2 weeks a page, a run starting in column 3 ends
        // row 0, then row 1, at column 6 before page 2 begins.
        if (column == 6 && ++row == weeks) {
            row = 0;
            ++page;
        }
    }
}

// ---------------------------------------------------------------- months

std::vector<MonthEntry> MonthEntries(OleDate periodStart, OleDate periodEnd)
{
    std::vector<MonthEntry> out;
    const int y0 = Runtime::Year(periodStart);
    const int y1 = Runtime::Year(periodEnd);
    // November 2023 to February 2024 gives months 11 and 12 of 2023, then 1 and 2 of 2024; an end
    // in an earlier month gives none.
    for (int y = y0; y <= y1; ++y) {
        const int from = y == y0 ? Runtime::Month(periodStart) : 1;
        const int to = y == y1 ? Runtime::Month(periodEnd) : 12;
        for (int m = from; m <= to; ++m) {
            const OleDate first = OleDates::FromYmd(y, static_cast<unsigned>(m), 1);
            out.push_back({Runtime::FormatDate(first, QStringLiteral("mmmm")) + QStringLiteral(", ") +
                               Runtime::FormatDate(first, QStringLiteral("yyyy")),
                           m});
        }
    }
    return out;
}

OleDate MonthFirstDay(const MonthEntry& e)
{
    // Text that does not end in a number reads as year 0 and is clamped to 100; the month is
    // clamped to 1..12.
    const int year = std::clamp(Runtime::CInt(Runtime::Val(e.Text.right(4))), 100, 9999);
    return Runtime::DateSerial(year, std::clamp(e.Month, 1, 12), 1);
}

OleDate MonthLastDay(const MonthEntry& e)
{
    const OleDate first = MonthFirstDay(e);
    return Runtime::DateSerial(Runtime::Year(first), Runtime::Month(first) + 1, 1) - 1;
}

// ---------------------------------------------------------------- entry lines

EntryOptions EntryOptions::From(const ReportSettingsRecord& r)
{
    EntryOptions o;
    o.Abbreviations = r.Options[1] != 0;
    o.Position = r.Options[2] != 0;
    o.OnCall = r.Options[3] != 0;
    o.Shift = r.Options[4] != 0;
    o.Explanation = r.Options[5] != 0;
    o.NameStyle = CheckedNameStyle(r.Options[6]);
    return o;
}

std::vector<QString> FormattedNames(const SchedFiles& files, int style)
{
    // Index 0 stays empty so display rows index the vector directly.
    std::vector<QString> names(kSlots + 1);
    for (int row = 1; row <= kSlots; ++row) {
        names[static_cast<std::size_t>(row)] =
            RptText::FormatPersonName(Runtime::Trim(files.EmpTable.Name[row].str()), style);
    }
    return names;
}

EntryLines::EntryLines(const SchedFiles& files, const EntryOptions& options)
    : EntryLines(files, options, FormattedNames(files, options.NameStyle))
{
}

EntryLines::EntryLines(const SchedFiles& files, const EntryOptions& options, std::vector<QString> names)
    : files_(files), o_(options), names_(std::move(names))
{
    // Ensures an entry for every display row, whatever the caller passed; missing ones are empty.
    names_.resize(kSlots + 1);
    if (o_.Position) {
        for (int row = 1; row <= kSlots; ++row)
            names_[static_cast<std::size_t>(row)] +=
                QLatin1Char(',') + Runtime::Trim(files.EmpTable.Position[row].str());
    }
    const auto shiftText = [&](int code) {
        const ShiftRecord* s = ShiftFor(files.ShiftTable, code);
        // A code without a shift record gives an empty text, so its parts are a bare "," or "/".
        if (!s) return QString();
        return Runtime::Trim(o_.Abbreviations ? s->Abbreviation.str() : s->Description.str());
    };
    for (int code = 1; code <= 255; ++code) {
        const auto c = static_cast<std::size_t>(code);
        const QString text = shiftText(code);
        shifts_[c] = QLatin1Char(',') + text;
        seconds_[c] = QLatin1Char('/') + text;
        if (IsExplanationCode(code)) {
            explanations_[c] =
                QLatin1Char(',') + Runtime::Trim(o_.Abbreviations ? files.ExplTable.Abbreviation[code].str()
                                                                  : files.ExplTable.Description[code].str());
        }
    }
    onCall_ = shifts_[kOnCallCode];
}

QString EntryLines::Line(int row, const DayRecord& day) const
{
    QString line;
    line.reserve(64);
    AppendLine(line, row, day);
    return line;
}

void EntryLines::AppendLine(QString& line, int row, const DayRecord& day) const
{
    if (!IsSlot(row)) return;
    // The parts are gathered first and copied in one go into the line's room.
    std::array<const QString*, 5> parts{};
    // Room for the most a line can hold: name, on-call, first shift, second shift and explanation.
    std::size_t n = 0;
    parts[n++] = &names_[static_cast<std::size_t>(row)];
    const int slot = files_.ScheduleProps.RowMap[row];
    if (IsSlot(slot)) {
        if (o_.OnCall && day.OnCallFlag[slot] == 1) parts[n++] = &onCall_;
        const int s1 = day.Shift1Code[slot];
        if (o_.Shift && IsUserShift(s1)) {
            parts[n++] = &shifts_[static_cast<std::size_t>(s1)];
            const int s2 = day.Shift2Code[slot];
            if (s2 > 0) parts[n++] = &seconds_[static_cast<std::size_t>(s2)];
        }
        const int e = day.ExplanationCode[slot];
        if (o_.Explanation && IsExplanationCode(e)) parts[n++] = &explanations_[static_cast<std::size_t>(e)];
    }
    // Counting from the existing length keeps what the caller already put in the line, such as the
    // preview's leading blank.
    const qsizetype at = line.size();
    qsizetype length = at;
    for (std::size_t k = 0; k < n; ++k) length += parts[k]->size();
    line.resize(length);
    QChar* out = line.data() + at;
    for (std::size_t k = 0; k < n; ++k) out = std::copy(parts[k]->cbegin(), parts[k]->cend(), out);
}

// ---------------------------------------------------------------- group pages

GroupPagination::GroupPagination(const Geometry& g) : g_(g), y_(g.RowsTop), blockTop_(g.RowsTop) {}

double GroupPagination::Allowance() const
{
    return g_.HeadingHeight + Runtime::Int(g_.BodyLineHeight / 2);
}

void GroupPagination::Heading(std::vector<Event>& out, Step kind)
{
    // Only a heading below rows on the same page gets the half-line gap.
    if (pageHasRows_) y_ += Runtime::Int(g_.BodyLineHeight / 2);
    out.push_back({kind, y_, 0, 0});
    y_ += g_.HeadingHeight;
    blockTop_ = y_;
    pageHasRows_ = false;
    lastWasHeading_ = true;
}

void GroupPagination::Close(std::vector<Event>& out, int rowCount, int rowsPrinted)
{
    // No box is emitted for a group without rows, before its first row, or straight after a
    // heading.
    if (rowCount > 0 && rowsPrinted > 0 && !lastWasHeading_) out.push_back({Step::CloseBlock, y_, blockTop_, 0});
}

void GroupPagination::NewPage(std::vector<Event>& out)
{
    out.push_back({Step::NewPage, 0, 0, 0});
    y_ = g_.RowsTop;
    blockTop_ = y_;
    pageHasRows_ = false;
    lastWasHeading_ = false;
    pageJustBegun_ = true;
}

std::vector<GroupPagination::Event> GroupPagination::Place(int rowCount)
{
    std::vector<Event> out;
    // Each pass either begins a page or places a step, and the pass after a new page skips the
    // tests, so the loop always advances.
    const double g = Allowance();
    int printed = 0;
    for (;;) {
        bool rowStep = true;
        // The page-break tests wait until something was placed on a page just begun.
        if (!pageJustBegun_) {
            // Not even one allowance fits: the box is closed and a page begun. A group already
            // under way repeats its heading there; one not yet begun gets its heading in this same
            // pass.
            if (y_ + g >= g_.PageBottom) {
                Close(out, rowCount, printed);
                NewPage(out);
                if (printed > 0) {
                    Heading(out, Step::ContinuedHeading);
                    rowStep = false;
                }
            } else if (printed > 0 && y_ + 2 * g >= g_.PageBottom && rowCount - printed > 1) {
                Close(out, rowCount, printed);
                Heading(out, Step::ContinuationNote);
                NewPage(out);
                Heading(out, Step::ContinuedHeading);
                rowStep = false;
            } else if (printed == 0 && y_ + 2 * g >= g_.PageBottom && rowCount > 1) {
                NewPage(out);
                rowStep = false;
            }
        }
        if (rowStep) {
            // A group of zero rows still gets its heading, then returns with no row and no box.
            if (printed == 0) Heading(out, Step::Heading);
            if (printed < rowCount) {
                out.push_back({Step::Row, y_, 0, printed});
                y_ += g_.BodyLineHeight;
                ++printed;
                pageHasRows_ = true;
                lastWasHeading_ = false;
            }
            pageJustBegun_ = false;
        }
        if (printed >= rowCount) {
            Close(out, rowCount, printed);
            return out;
        }
    }
}

}  // namespace tavrin
