// The staff reports recorded for the preview: the Staff 1 to 42 Day Schedule of 200 names by 42
// days sorted by five keys, and the Group Schedule of 99 groups by 7 days by 200 rows. Each
// beside a baseline that does the same work plainly, with none of the reports' own parts: the
// same day records read with one pread and their cells taken from the stored bytes, the names
// put in their style by a few lines of its own, the entry lines composed from parts made once
// per run, the list sorted by a quicksort written out here, the groups' queries read as stored
// bytes and tested cell by cell, their page breaks worked out as the rows are drawn, and the same
// records gathered a page at a time and written with one pwrite each. Before it is timed, each
// baseline is checked to record what the report records.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ReportBench.h"
#include "grid/GridHost.h"
#include "grid/GridPaint.h"
#include "platform/Runtime.h"
#include "printing/PreviewRec.h"
#include "printing/PrintServices.h"
#include "printing/PrtSched.h"
#include "printing/SortSel.h"
#include "reports/Group.h"
#include "reports/Staff142.h"
#include "store/CellCodes.h"
#include "store/SchedFiles.h"

using namespace tavrin;
using bench::Cell;
using bench::Explained;
using bench::MeasureReportPage;
using bench::OwnShift;
using bench::PlainHeader;
using bench::PlainRecorder;
using bench::PlainReportFont;
using bench::ReportPage;
using bench::RoundEven;
using bench::StoredDays;

namespace {

constexpr int kDays = 42;
constexpr int kGroupDays = 7;

// 200 named people over 42 days (ReportBench.h); 99 groups, each the people of one shift. The
// explanation list numbers its entries.
struct Schedule : bench::ReportSchedule {
    Schedule() : ReportSchedule(kDays, [](int code) { return QStringLiteral("%1, Reason %1").arg(code, 2); })
    {
        WriteDays(kDays, false);
        for (int q = 1; q <= kQueries; ++q) {
            QueryRecord query;
            query.Title = QStringLiteral("Group %1").arg(q);
            query.IgnoreNames = kTrue;
            query.IgnoreExplanations = kTrue;
            query.IgnoreShifts = kFalse;
            query.SelectedShifts[1 + q % 9] = 1;
            (void)files.WriteRecord(FileNo::Queries, q, query);
            GroupRecord g;
            g.QueryNumber = static_cast<Int16>(q);
            (void)files.WriteRecord(FileNo::Groups, q, g);
        }

        ReportSettingsRecord& staff = files.ScheduleProps.ReportSettings[kStaffScheduleBlock];
        staff.Options[20] = 3;
        staff.Title = "Staff Schedule";
        staff.FontName = "Arial";
        staff.FontSize = 8;
        staff.ShadePercent = 10;
        staff.ShadeDayRuler = kTrue;
        for (int i = 0; i <= 3; ++i) staff.Margins[i] = 360;
        for (int i = 1; i <= 6; ++i) staff.Options[i] = i == 6 ? 5 : 1;  // every part, "Smith, John"
        const int keys[] = {SortShift, SortStartTime, SortExplanation, SortPosition, SortName};
        for (int k = 0; k < 5; ++k) staff.Options[10 + k] = static_cast<Int16>(keys[k]);
        staff.Options[18] = 6;
        ReportSettingsRecord& group = files.ScheduleProps.ReportSettings[kGroupScheduleBlock];
        group = staff;
        group.Title = "Group Schedule";
        group.Options[6] = 0;
        for (int k = 0; k < 5; ++k) group.Options[10 + k] = 0;
        group.Options[10] = SortName;
    }

    // One preview recording of a dialog's report, without the preview window (a function of its
    // own, so that a profile counts it).
    [[gnu::noinline]] void Record(ReportDialog& dlg, benchmark::State& state)
    {
        rec.PreviewMode = true;
        PrtSched run(print);
        if (!run.BeginRun() || !dlg.ProduceDocument(run)) state.SkipWithError("run failed");
        run.NewPage();
        run.Finish(false);
    }
};

Schedule& Shared()
{
    static Schedule s;
    return s;
}

// ---------------------------------------------------------------- what both baselines do plainly

// The data slot of a row.
int SlotOf(const SchedFiles& f, int row)
{
    return f.ScheduleProps.RowMap.items[static_cast<std::size_t>(row - 1)];
}

// "Ann van der Berg" as "van der Berg, Ann": the last word with the particles before it, a comma
// and the first word (the names here have no others).
QString SurnameFirst(const QString& name)
{
    static const char* const kParticles[] = {"van", "von", "der", "de", "la", "di", "del", "des"};
    const auto particle = [](QStringView w) {
        for (const char* p : kParticles) {
            if (w.compare(QLatin1String(p), Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    const QList<QStringView> words = QStringView(name).split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2) return name;
    qsizetype k = words.size() - 1;
    while (k > 1 && particle(words[k - 1])) --k;
    QString out;
    for (qsizetype i = k; i < words.size(); ++i) {
        if (i > k) out += u' ';
        out += words[i];
    }
    out += QStringLiteral(", ");
    out += words[0];
    return out;
}

// "hh:mm" of a time of day, to the nearest second.
std::string ClockText(double t)
{
    const long s = std::lround((t - std::floor(t)) * 86400) % 86400;
    char text[8];
    std::snprintf(text, sizeof text, "%02ld:%02ld", s / 3600, s / 60 % 60);
    return text;
}

// The reports' quicksort, written out on a list of rows; after(a, b): row a belongs after row b.
// It is not stable and the reports show people whose keys are equal in the order it leaves them,
// which only the same exchanges give: a part already in order is left as it is, else it is walked
// from both ends, exchanging whenever the entry in front belongs after the one behind, and the
// smaller side is kept for later. The stack's room stays from sort to sort.
template <class After>
void QuicksortRows(std::vector<int>& rows, After after, std::vector<std::pair<int, int>>& stack)
{
    const auto at = [&rows](int i) -> int& { return rows[static_cast<std::size_t>(i)]; };
    stack.assign(1, {0, static_cast<int>(rows.size()) - 1});
    while (!stack.empty()) {
        auto [lo, hi] = stack.back();
        stack.pop_back();
        while (lo < hi) {
            int p = lo;
            while (p < hi && !after(at(p), at(p + 1))) ++p;
            if (p == hi) break;
            int i = lo, j = hi;
            bool forward = true;
            while (i < j) {
                if (after(at(i), at(j))) {
                    std::swap(at(i), at(j));
                    forward = !forward;
                }
                if (forward) {
                    ++i;
                } else {
                    --j;
                }
            }
            if (hi - 1 > j - lo) {
                if (j + 1 < hi) stack.emplace_back(j + 1, hi);
                hi = j - 1;
            } else {
                if (j - 1 > lo) stack.emplace_back(lo, j - 1);
                lo = j + 1;
            }
        }
    }
}

// The parts of the entry lines and sort keys that depend on a row or a code, made once per run.
struct EntryParts {
    std::vector<QString> name, position;            // by row: the name in its style; "," and the position
    std::vector<std::string> nameKey, positionKey;  // in Windows-1252, which the keys compare in
    std::array<QString, 100> shift{}, second{};     // by code: "," or "/" and the abbreviation
    std::array<std::string, 100> shiftKey{};        // the description and the start time "hh:mm"
    std::array<QString, 100> explanation{};         // "," and the abbreviation
    std::array<std::string, 100> explanationKey{};
    QString onCall;

    // surnameFirst: names as "Smith, John", else as stored.
    EntryParts(const Schedule& s, bool surnameFirst)
        : name(kSlots + 1), position(kSlots + 1), nameKey(kSlots + 1), positionKey(kSlots + 1)
    {
        const SchedFiles& f = s.files;
        for (int r = 1; r <= kSlots; ++r) {
            const auto i = static_cast<std::size_t>(r);
            const QString stored = bench::Stored(f.EmpTable.Name.items[i - 1]);
            name[i] = surnameFirst ? SurnameFirst(stored) : stored;
            nameKey[i] = bench::EncodeCp1252(name[i]).toStdString();
            position[i] = QLatin1Char(',') + bench::Stored(f.EmpTable.Position.items[i - 1]);
            positionKey[i] = bench::StoredBytes(f.EmpTable.Position.items[i - 1]).toStdString();
        }
        for (int c = 1; c <= 99; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const ShiftRecord& r = f.ShiftTable.items[i - 1];
            const QString abbreviation = bench::Stored(r.Abbreviation);
            shift[i] = QLatin1Char(',') + abbreviation;
            second[i] = QLatin1Char('/') + abbreviation;
            shiftKey[i] = bench::StoredBytes(r.Description).toStdString() + ClockText(r.StartTime);
            explanation[i] = QLatin1Char(',') + bench::Stored(f.ExplTable.Abbreviation.items[i - 1]);
            explanationKey[i] = bench::EncodeCp1252(bench::TrimBlanks(s.host.ExplanationListText(c))).toStdString();
        }
        onCall = QLatin1Char(',') + bench::Stored(f.ShiftTable.items[kOnCallCode - 1].Abbreviation);
    }

    // " Name,Position,+,S1/S2,R1": the preview's leading blank, the name and every part, made in
    // line, whose room stays from line to line.
    void Line(QString& line, int row, const Cell& c) const
    {
        const auto i = static_cast<std::size_t>(row);
        line.resize(0);
        line += QLatin1Char(' ');
        line += name[i];
        line += position[i];
        if (c.onCall == 1) line += onCall;
        if (OwnShift(c.s1)) {
            line += shift[static_cast<std::size_t>(c.s1)];
            if (OwnShift(c.s2)) line += second[static_cast<std::size_t>(c.s2)];
        }
        if (Explained(c.e)) line += explanation[static_cast<std::size_t>(c.e)];
    }
    // The key by shift, start time, explanation, position and name, in a room kept from day to day.
    void Key(std::string& k, int row, const Cell& c) const
    {
        k.clear();
        if (OwnShift(c.s1)) {
            k += shiftKey[static_cast<std::size_t>(c.s1)];
        } else {
            k += "ZZ";
        }
        if (Explained(c.e)) {
            k += explanationKey[static_cast<std::size_t>(c.e)];
        } else {
            k += 'Z';
        }
        k += positionKey[static_cast<std::size_t>(row)];
        k += nameKey[static_cast<std::size_t>(row)];
    }
};

// ---------------------------------------------------------------- the staff schedule

void BM_Staff142_200x42(benchmark::State& state)
{
    Schedule& s = Shared();
    // The group schedule's benchmarks tag fewer days: the dialog opens on the tagged run.
    s.grid->DaysTaggedText = QStringLiteral(" %1").arg(kDays);
    Staff142 dlg(s.Context());
    dlg.Command3_Click();
    for (auto _ : state) s.Record(dlg, state);
    state.counters["records"] = static_cast<double>(s.rec.PreviewCmdCount);
}

void BM_Staff142_200x42_Baseline(benchmark::State& state)
{
    Schedule& s = Shared();
    const SchedFiles& f = s.files;
    const ReportSettingsRecord& block = f.ScheduleProps.ReportSettings[kStaffScheduleBlock];
    const OleDate start = f.ScheduleProps.PeriodStart;
    // The dialog's list is the report's input: the people chosen, in the order it shows.
    s.grid->DaysTaggedText = QStringLiteral(" %1").arg(kDays);
    Staff142 dlg(s.Context());
    dlg.Command3_Click();
    std::int64_t records = 0;
    PlainRecorder out(s.dir.path());
    StoredDays days(f);
    std::vector<int> order;
    std::vector<char> chosen(kSlots + 1);
    std::vector<std::string> keys(kSlots + 1);
    std::vector<std::pair<int, int>> stack;
    const auto run = [&] {
        // The page measured in every run, as the report measures it.
        const ReportPage page = MeasureReportPage(s.printer, block);
        out.Begin();
        // Everyone in the list is sorted; the chosen are listed.
        const QListWidget& list = *dlg.List1;
        order.clear();
        for (int i = 0; i < list.count(); ++i) order.push_back(list.item(i)->data(Qt::UserRole).toInt());
        std::fill(chosen.begin(), chosen.end(), 0);
        for (const QItemSelectionRange& range : list.selectionModel()->selection()) {
            for (int i = range.top(); i <= range.bottom(); ++i)
                chosen[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = 1;
        }
        if (!days.Read(kDays)) state.SkipWithError("read");
        const EntryParts parts(s, true);
        // The header and the calendar.
        const bench::PlainDates dates;
        PlainHeader(out, s, page, dates, QStringLiteral("Staff Schedule"), 1,
                    dates.MonthDayYear(start) + QStringLiteral(" to ") + dates.MonthDayYear(start + kDays - 1));
        PlainReportFont(out);
        const bench::PlainCalendar calendar(page, dates, start, kDays);
        calendar.Draw(out, false);

        // Each day the list is sorted again from the order the day before left.
        QString line;
        for (int i = 0; i < kDays; ++i) {
            for (int r : order) parts.Key(keys[static_cast<std::size_t>(r)], r, days.At(i, SlotOf(f, r)));
            QuicksortRows(
                order,
                [&](int a, int b) { return keys[static_cast<std::size_t>(a)] > keys[static_cast<std::size_t>(b)]; },
                stack);
            const double y1 = calendar.RowTop(i / 7) + page.subtitleLine + 23;
            int n = 0;
            for (int r : order) {
                if (!chosen[static_cast<std::size_t>(r)]) continue;
                const Cell c = days.At(i, SlotOf(f, r));
                if (!OwnShift(c.s1)) continue;
                parts.Line(line, r, c);
                page.Text(out, calendar.CellLeft(i % 7), y1 + n * page.bodyLine, calendar.CellRight(i % 7),
                          y1 + (n + 1) * page.bodyLine, 32, line);
                ++n;
            }
        }
        out.Command(Pv::NewPage);
        out.Command(Pv::EndDocument);
        out.End();
        if (!out.Ok()) state.SkipWithError("write");
        records = out.Records();
    };
    s.Record(dlg, state);
    run();
    if (!s.SameRecording(state)) return;
    for (auto _ : state) run();
    state.counters["records"] = static_cast<double>(records);
}

// ---------------------------------------------------------------- the group schedule

void BM_Group_99x7x200(benchmark::State& state)
{
    Schedule& s = Shared();
    s.grid->DaysTaggedText = QStringLiteral(" %1").arg(kGroupDays);
    Group dlg(s.Context());
    for (auto _ : state) s.Record(dlg, state);
    state.counters["records"] = static_cast<double>(s.rec.PreviewCmdCount);
}

void BM_Group_99x7x200_Baseline(benchmark::State& state)
{
    Schedule& s = Shared();
    const SchedFiles& f = s.files;
    const ReportSettingsRecord& block = f.ScheduleProps.ReportSettings[kGroupScheduleBlock];
    const OleDate start = f.ScheduleProps.PeriodStart;
    s.grid->DaysTaggedText = QStringLiteral(" %1").arg(kGroupDays);
    // The dialog's groups and list of people are the report's input.
    Group dlg(s.Context());
    std::int64_t records = 0;
    PlainRecorder out(s.dir.path());
    StoredDays days(f);
    // The queries' file, kept open as the program keeps its working files.
    const bench::StoredFile queries(f.WorkPath(QStringLiteral(".SQ1")));
    std::vector<std::uint8_t> queryBytes;
    // The people in the order of their names, as the runs before left it.
    std::vector<int> order = dlg.EmployeeIndex;
    std::vector<std::pair<int, int>> stack;
    const auto run = [&] {
        // The page measured in every run, as the report measures it.
        const ReportPage page = MeasureReportPage(s.printer, block);
        out.Begin();
        if (!days.Read(kGroupDays)) state.SkipWithError("read");
        const EntryParts parts(s, false);
        const auto at = [](double t) { return RoundEven(t); };
        const auto px = [&](double l, double t, double r, double b, int flags, const QString& text) {
            page.Text(out, l, t, r, b, flags, text);
        };
        const double column = page.SnapX(bench::RoundedDiv(page.right - page.left, kGroupDays));
        const double y0 = page.top + page.header;
        const double band = page.dayBand;
        const double heading = page.bodyLine + 46;
        const double rowsTop = y0 + 2 * band;
        // The dates in the schedule's format, the run's time in the grid's.
        const bench::PlainDates formats;
        std::array<QString, kGroupDays> dates;
        for (int i = 0; i < kGroupDays; ++i) dates[static_cast<std::size_t>(i)] = formats.MonthDayYear(start + i);
        const QString range = dates[0] + QStringLiteral(" to ") + dates[kGroupDays - 1];
        // The header's texts but the page number are the same on every page: made once.
        const OleDate now = s.print.Now();
        const QString runDate = QStringLiteral("Run Date: ") + formats.MonthDayYear(now);
        const QString runTime = QStringLiteral("Run Time: ") + formats.HourOfTwelve(now);
        const PixelRect h = page.HeaderRect();
        int pageNo = 0;
        // A page: the header, and the band of weekdays and dates over the day columns.
        const auto beginPage = [&] {
            const auto headerText = [&](const QString& t, int flags) {
                out.Text(t, h.Left, h.Top, h.Right, h.Bottom, flags);
            };
            out.Command(Pv::ForeColor);
            out.Command(Pv::FontSize, 0, 0, 0, 0, 16);
            headerText(QStringLiteral("Group Schedule"), 289);
            out.Command(Pv::FontSize, 0, 0, 0, 0, 12);
            headerText(runDate, 288);
            headerText(runTime, 290);
            headerText(QStringLiteral("Page: ") + QString::number(++pageNo), 298);
            headerText(range, 297);
            PlainReportFont(out);
            out.Command(Pv::DrawWidth, 0, 0, 0, 0, 1);
            out.Command(Pv::FilledBox, page.left, page.right, at(y0), at(y0 + 1.05 * band), std::int32_t(page.shade));
            out.Command(Pv::Line, page.left, page.right, at(y0 + 1.05 * band), at(y0 + 1.05 * band));
            out.Command(Pv::Box, page.left, page.right, at(y0), at(y0 + 2 * band));
            for (int i = 1; i < kGroupDays; ++i) {
                const int x = at(page.left + i * column);
                out.Command(Pv::Line, x, x, at(y0), at(y0 + 2 * band));
            }
            out.Command(Pv::FontBold);
            out.Command(Pv::FontSize, 0, 0, 0, 0, 12);
            for (int i = 0; i < kGroupDays; ++i) {
                const double left = page.left + i * column + 23, right = page.left + (i + 1) * column - 23;
                px(left, y0 + 23, right, y0 + 2 * band + 23, 289,
                   bench::EnglishWeekday(bench::PlainMoment(start + i).WeekdayFromSunday()));
                px(left, y0 + 23, right, y0 + 2 * band + 23, 297, dates[static_cast<std::size_t>(i)]);
            }
            PlainReportFont(out);
        };

        // Where the next thing goes on the page, the top of the rows' lines, whether the page
        // has rows since its last heading, whether it was just begun.
        double y = rowsTop, blockTop = rowsTop;
        bool pageHasRows = false, fresh = true;
        const auto newPage = [&] {
            out.Command(Pv::NewPage);
            beginPage();
            y = blockTop = rowsTop;
            pageHasRows = false;
            fresh = true;
        };
        // A heading (band and title) or, without the band, the note that a group goes on; half a
        // line apart from rows above it.
        const auto title = [&](const QString& text, bool box) {
            if (pageHasRows) y += std::floor(page.bodyLine / 2);
            if (box) out.Command(Pv::Box, page.left, page.right, at(y), at(y + heading));
            px(page.left + 23, y, page.right - 23, y + 23 + page.bodyLine, 256, QLatin1Char(' ') + text);
            y += heading;
            blockTop = y;
            pageHasRows = false;
        };
        // The day lines and the foot line around the rows of a block.
        const auto closeBlock = [&] {
            const int bottom = at(y + page.bodyLine / 2);
            for (int i = 0; i <= kGroupDays; ++i) {
                const int x = at(page.left + i * column);
                out.Command(Pv::Line, x, x, at(blockTop), bottom);
            }
            out.Command(Pv::Line, page.left, page.right, bottom, bottom);
        };
        // Room for a heading and half a line below it.
        const double allowance = heading + std::floor(page.bodyLine / 2);
        const auto full = [&](int times) { return y + times * allowance >= page.bottom; };

        // The order by name is the same every day: sorted once, from the order the last run left.
        QuicksortRows(
            order,
            [&](int a, int b) {
                return parts.nameKey[static_cast<std::size_t>(a)] > parts.nameKey[static_cast<std::size_t>(b)];
            },
            stack);
        beginPage();
        // The groups' queries in one read.
        int lastQuery = 0;
        for (int g = 1; g <= kGroups; ++g) {
            const int q = dlg.Groups[static_cast<std::size_t>(g)].QueryNumber;
            if (q >= 1 && q <= kQueries) lastQuery = std::max(lastQuery, q);
        }
        if (!queries.Records(queryBytes, QueryRecord::Size, 1, static_cast<std::size_t>(lastQuery)))
            state.SkipWithError("read");
        // Each day's matching rows of a group, in order; their lines are made as they are drawn.
        std::array<std::vector<int>, kGroupDays> lines;
        std::vector<std::pair<int, int>> taking;  // row and data slot
        QString line;
        for (int g = 1; g <= kGroups; ++g) {
            const int q = dlg.Groups[static_cast<std::size_t>(g)].QueryNumber;
            if (q < 1 || q > kQueries) continue;
            const bench::PlainQuery query(queryBytes.data() + static_cast<std::size_t>(q - 1) * QueryRecord::Size);
            // Whether a row takes part does not change from day to day.
            taking.clear();
            for (int r : order) {
                const int slot = SlotOf(f, r);
                if (query.Takes(f.EmpTable, r, slot)) taking.push_back({r, slot});
            }
            std::size_t rows = 0;
            for (int i = 0; i < kGroupDays; ++i) {
                std::vector<int>& day = lines[static_cast<std::size_t>(i)];
                day.clear();
                for (const auto& [r, slot] : taking) {
                    if (query.Matches(days.At(i, slot))) day.push_back(r);
                }
                rows = std::max(rows, day.size());
            }
            const int count = static_cast<int>(rows);

            // A group of more than a row starts on a new page when its heading and a row more
            // would not fit; any group when its heading would not.
            if (!fresh && (full(1) || (count > 1 && full(2)))) newPage();
            title(query.title, true);
            for (int k = 0; k < count; ++k) {
                if (k > 0 && full(1)) {
                    closeBlock();
                    newPage();
                    title(query.title + QStringLiteral("  (continued)"), true);
                } else if (k > 0 && count - k > 1 && full(2)) {
                    closeBlock();
                    title(query.title + QStringLiteral(", continued on next page..."), false);
                    newPage();
                    title(query.title + QStringLiteral("  (continued)"), true);
                }
                for (int i = 0; i < kGroupDays; ++i) {
                    const std::vector<int>& day = lines[static_cast<std::size_t>(i)];
                    if (k >= static_cast<int>(day.size())) continue;
                    const int r = day[static_cast<std::size_t>(k)];
                    parts.Line(line, r, days.At(i, SlotOf(f, r)));
                    px(page.left + i * column + 23, y + 23, page.left + (i + 1) * column - 23, y + 23 + page.bodyLine,
                       32, line);
                }
                y += page.bodyLine;
                pageHasRows = true;
            }
            if (count > 0) closeBlock();
            fresh = false;
        }
        out.Command(Pv::NewPage);
        out.Command(Pv::EndDocument);
        out.End();
        if (!out.Ok()) state.SkipWithError("write");
        records = out.Records();
    };
    s.Record(dlg, state);
    run();
    if (!s.SameRecording(state)) return;
    for (auto _ : state) run();
    state.counters["records"] = static_cast<double>(records);
}

BENCHMARK(BM_Staff142_200x42)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Staff142_200x42_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Group_99x7x200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Group_99x7x200_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return tavrin::bench::RunInApplication(argc, argv);
}
