// The query rule over the day file: the query-results count over 10 years by 200 rows, and the
// name selection over 999 days, each beside a baseline that reads the same records a chunk at a
// time into a buffer that stays in the cache and tests the same codes by hand.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "BenchSupport.h"
#include "PlainParts.h"
#include "RealisticSchedule.h"
#include "grid/GridQuery.h"
#include "store/SchedFiles.h"

using namespace tavrin;

namespace {

constexpr int kDays = 3650;
constexpr int kSelectionDays = 999;

// A realistic schedule (RealisticSchedule.h) of 10 years by 200 named rows.
struct Schedule {
    QTemporaryDir dir;
    bench::QuietMsgBox msg;
    QtPrinterDevice printer;
    SchedFiles files{dir.path(), msg, printer};

    Schedule()
    {
        bool isNew = false;
        (void)files.LoadScheduleSettings(isNew);
        files.ScheduleProps.PeriodStart = OleDates::FromYmd(2020, 1, 1);
        files.ScheduleProps.PeriodEnd = files.ScheduleProps.PeriodStart + kDays - 1;
        files.CurrentFormatNo = 1;
        if (!files.OpenWorkingFiles()) std::abort();
        bench::DefineShifts(files);
        bench::NameEveryRow(files);
        bench::Rng rng;
        if (!bench::FillPeriod(files, rng)) std::abort();
    }
};

Schedule& Shared()
{
    static Schedule s;
    return s;
}

// The evening and 12-hour night shifts, anyone, any explanation.
QueryFilter ResultsQuery()
{
    QueryFilter q;
    q.IgnoreNames = kTrue;
    q.IgnoreExplanations = kTrue;
    q.SelectedShifts[2] = 1;
    q.SelectedShifts[5] = 1;
    return q;
}

// Every other person (by data slot), the night shift, any explanation.
QueryFilter SelectionQuery()
{
    QueryFilter q;
    q.IgnoreExplanations = kTrue;
    for (int s = 1; s <= kSlots; s += 2) q.SelectedNames[s] = 1;
    q.SelectedShifts[3] = 1;
    return q;
}

// The counts of every data slot (index 0..199) and the busiest day.
struct SlotCounts {
    std::array<int, kSlots> perSlot{};
    int busiest = 0;
    friend bool operator==(const SlotCounts&, const SlotCounts&) = default;
};

SlotCounts RuleCounts(const QueryRule& rule, int days)
{
    Schedule& s = Shared();
    const Result<QueryDayCounts> counts = CountQueryMatches(s.files, rule, s.files.ScheduleProps.PeriodStart, days);
    SlotCounts out;
    if (!counts) return out;
    for (int r = 1; r <= kSlots; ++r)
        out.perSlot[static_cast<std::size_t>(s.files.ScheduleProps.RowMap[r] - 1)] = counts->perRow[r];
    out.busiest = counts->busiestDay;
    return out;
}

// The days read a chunk at a time, as many as stay in the cache while they are tested.
constexpr int kChunkDays = 64;

// The day file, opened once and kept open as the schedule keeps it.
const bench::StoredFile& DayFile()
{
    static const bench::StoredFile file(Shared().files.WorkPath(QStringLiteral(".SCH")));
    return file;
}

// The same counts by hand: the records read a chunk at a time into one buffer, the query's codes
// tested inline in plain loops the compiler vectorises. The loops run over a whole number of
// 16-byte vectors (the bytes past the 200 slots are the next array's and are not counted), and
// up to 255 days are counted in bytes before they are added to the totals.
template <class Test>
SlotCounts BaselineCounts(int days, std::uint8_t* buf, Test test)
{
    constexpr int kPadded = 16 * ((kSlots + 15) / 16);
    // The slots the query selects, 1 or 0 (none past the last slot).
    std::uint8_t selected[kPadded] = {};
    for (int slot = 0; slot < kSlots; ++slot) selected[slot] = test.selects(slot) ? 1 : 0;
    const bench::StoredFile& file = DayFile();
    SlotCounts out;
    std::uint8_t recent[kPadded] = {};
    int recentDays = 0;
    const auto addRecent = [&] {
        for (int slot = 0; slot < kSlots; ++slot) out.perSlot[static_cast<std::size_t>(slot)] += recent[slot];
        std::fill(std::begin(recent), std::end(recent), std::uint8_t{0});
        recentDays = 0;
    };
    for (int first = 0; first < days; first += kChunkDays) {
        const int n = std::min(kChunkDays, days - first);
        if (!file.Read(buf, static_cast<std::size_t>(n) * DayRecord::Size, off_t(first) * DayRecord::Size)) return {};
        for (int d = 0; d < n; ++d) {
            const std::uint8_t* rec = buf + static_cast<std::size_t>(d) * DayRecord::Size;
            std::uint8_t hits[kPadded];
            for (int slot = 0; slot < kPadded; ++slot)
                hits[slot] = static_cast<std::uint8_t>(selected[slot] & test.codes(rec[slot], rec[600 + slot]));
            int onDay = 0;
            for (int slot = 0; slot < kPadded; ++slot) onDay += hits[slot];
            for (int slot = 0; slot < kPadded; ++slot)
                recent[slot] = static_cast<std::uint8_t>(recent[slot] + hits[slot]);
            out.busiest = std::max(out.busiest, onDay);
            if (++recentDays == 255) addRecent();
        }
    }
    addRecent();
    return out;
}

// The evening or night shift, anyone.
struct ResultsTest {
    static bool selects(int) { return true; }
    static std::uint8_t codes(std::uint8_t s1, std::uint8_t s2)
    {
        return (s1 == 2) | (s1 == 5) | (s2 == 2) | (s2 == 5);
    }
};
// The night shift, every other person.
struct SelectionTest {
    static bool selects(int slot) { return slot % 2 == 0; }
    static std::uint8_t codes(std::uint8_t s1, std::uint8_t s2) { return (s1 == 3) | (s2 == 3); }
};
const ResultsTest kResultsTest;
const SelectionTest kSelectionTest;

std::unique_ptr<std::uint8_t[]> DayBuffer()
{
    return std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{kChunkDays} * DayRecord::Size);
}

void Rule(benchmark::State& state, const QueryFilter& q, QueryVariant v, int days)
{
    const QueryRule rule(q, v);
    for (auto _ : state) benchmark::DoNotOptimize(RuleCounts(rule, days));
}

template <class Test>
void Baseline(benchmark::State& state, int days, Test test)
{
    const auto buf = DayBuffer();
    for (auto _ : state) benchmark::DoNotOptimize(BaselineCounts(days, buf.get(), test));
}

void BM_QueryResultsCount_Rule(benchmark::State& state)
{
    Rule(state, ResultsQuery(), QueryVariant::QueryResults, kDays);
}
void BM_QueryResultsCount_Baseline(benchmark::State& state)
{
    Baseline(state, kDays, kResultsTest);
}
void BM_NameSelection_Rule(benchmark::State& state)
{
    Rule(state, SelectionQuery(), QueryVariant::NameSelection, kSelectionDays);
}
void BM_NameSelection_Baseline(benchmark::State& state)
{
    Baseline(state, kSelectionDays, kSelectionTest);
}

// Both sides count the same cells (and some: a failed read counts none on either side).
bool SameCounts()
{
    const auto buf = DayBuffer();
    const auto same = [&buf](const QueryRule& rule, int days, auto test, const char* what) {
        const SlotCounts ours = RuleCounts(rule, days);
        return bench::SameWork(ours.busiest > 0 && ours == BaselineCounts(days, buf.get(), test), what);
    };
    return same(QueryRule(ResultsQuery(), QueryVariant::QueryResults), kDays, kResultsTest, "query-results count") &&
           same(QueryRule(SelectionQuery(), QueryVariant::NameSelection), kSelectionDays, kSelectionTest,
                "name selection");
}

BENCHMARK(BM_QueryResultsCount_Rule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryResultsCount_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSelection_Rule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSelection_Baseline)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, SameCounts);
}
