#include "grid/GridQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "store/CellCodes.h"
#include "store/SchedFiles.h"

namespace tavrin {

bool IsNamedRow(const EmployeeTable& emp, int row)
{
    return IsSlot(row) && emp.Name[row].bytes[0] > 47;
}

bool IsDividerRow(const EmployeeTable& emp, int row)
{
    return IsSlot(row) && emp.Name[row].bytes[0] == '/';
}

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

std::uint64_t Word(const std::uint8_t* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Eight plain ASCII bytes (each below 0x80) upper-cased as FixedUpper does them, all at once: a
// zero byte reads as a blank, a..z as A..Z. No byte carries into the next.
std::uint64_t UpperAscii(std::uint64_t w)
{
    const std::uint64_t zero = ~(w + 0x7F * kEveryByte) & kHighBits;
    const std::uint64_t fromA = (w + (0x80 - 'a') * kEveryByte) & kHighBits;
    const std::uint64_t pastZ = (w + (0x80 - 'z' - 1) * kEveryByte) & kHighBits;
    return (w | zero >> 2) - ((fromA & ~pastZ) >> 2);
}

// FixedUpper(a) == FixedUpper(b), without building the texts when both are plain ASCII (as
// positions nearly always are): as two words of eight bytes, the second overlapping the first.
template <std::size_t N>
bool SameFixedUpper(const FixedText<N>& a, const FixedText<N>& b)
{
    static_assert(N >= 8 && N <= 16);
    const std::uint64_t a0 = Word(a.bytes.data());
    const std::uint64_t a1 = Word(a.bytes.data() + N - 8);
    const std::uint64_t b0 = Word(b.bytes.data());
    const std::uint64_t b1 = Word(b.bytes.data() + N - 8);
    if (((a0 | a1 | b0 | b1) & kHighBits) != 0) return FixedUpper(a) == FixedUpper(b);
    return UpperAscii(a0) == UpperAscii(b0) && UpperAscii(a1) == UpperAscii(b1);
}

}  // namespace

bool SamePosition(const FixedText<10>& a, const FixedText<10>& b)
{
    return SameFixedUpper(a, b);
}

QueryRule::QueryRule(const QueryFilter& q, QueryVariant variant, bool notesOnly)
    : q_(q), variant_(variant), notesOnly_(notesOnly && variant == QueryVariant::QueryResults)
{
    const bool ignoreExplanations = q.IgnoreExplanations != 0;
    const bool ignoreShifts = q.IgnoreShifts != 0;
    // An ignored clause passes every code; else only the codes chosen (none past the choices).
    explanations_.fill(ignoreExplanations ? 1 : 0);
    if (!ignoreExplanations) {
        for (int code = 0; code <= kExplanations; ++code)
            explanations_[static_cast<std::size_t>(code)] = q.SelectedExplanations[code] == 1;
    }
    // "Not Scheduled" takes the first shift for the second, so the second adds nothing. Entry
    // 101 stands for the on-call mark, never for a stored shift code.
    const bool notScheduled = q.SelectedShifts[0] == 1;
    first_.fill(ignoreShifts ? 1 : 0);
    second_.fill(ignoreShifts ? 1 : 0);
    if (!ignoreShifts) {
        for (int code = 0; code <= kTimeOffCode; ++code) {
            const bool chosen = q.SelectedShifts[code] == 1;
            first_[static_cast<std::size_t>(code)] = chosen;
            second_[static_cast<std::size_t>(code)] = chosen && !notScheduled;
        }
    }
    onCall_ = q.SelectedShifts[kOnCallCode] == 1;

    const bool bothIgnored = ignoreExplanations && ignoreShifts;
    switch (variant) {
        case QueryVariant::ScheduleMultipleRun:
        case QueryVariant::StaffReportCells:
            everyCell_ = bothIgnored;
            namedRowsOnly_ = bothIgnored;
            break;
        case QueryVariant::PrintoutBody:
            everyCell_ = bothIgnored;
            break;
        case QueryVariant::GroupSchedule:
        case QueryVariant::Highlighter:
            break;
        case QueryVariant::NameSelection:
        case QueryVariant::FindName:
        case QueryVariant::QueryResults:
        case QueryVariant::HourlyCoverage:
        case QueryVariant::CoverageLine:
            matchesNothing_ = !notesOnly_ && FilterIgnoresAll(q);
            break;
    }
}

bool QueryRule::ToSpans(const Table& t, CodeSpans& out)
{
    out = CodeSpans{};
    for (std::size_t c = 0; c < t.size();) {
        if (t[c] == 0) {
            ++c;
            continue;
        }
        std::size_t last = c;
        while (last + 1 < t.size() && t[last + 1] != 0) ++last;
        if (out.count == kMaxSpans) return false;
        out.lo[static_cast<std::size_t>(out.count)] = static_cast<std::uint8_t>(c);
        out.width[static_cast<std::size_t>(out.count)] = static_cast<std::uint8_t>(last - c);
        ++out.count;
        c = last + 1;
    }
    out.all = out.count == 1 && out.lo[0] == 0 && out.width[0] == 255;
    return true;
}

namespace {

// Sixteen cells of a day record at a time (a vector of the compiler's, plain SSE2 or NEON).
using Cells16 = std::uint8_t __attribute__((vector_size(16)));
constexpr int kCellVectors = (kSlots + 15) / 16;
static_assert(kSlots >= 16);

// Start of vector v in a 200-entry array: the last one overlaps its neighbour so that no read
// leaves the array.
constexpr std::size_t VectorAt(int v)
{
    return v < kCellVectors - 1 ? static_cast<std::size_t>(16 * v) : static_cast<std::size_t>(kSlots - 16);
}

Cells16 Load16(const std::uint8_t* p)
{
    Cells16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Cells16 Splat(std::uint8_t x)
{
    Cells16 v;
    std::memset(&v, x, sizeof v);
    return v;
}

constexpr int kMaxLaneSpans = 16;

// A table's runs of codes spread over the lanes, made once for a day's vectors.
struct LaneSpans {
    bool all = false;
    int count = 0;
    Cells16 lo[kMaxLaneSpans];
    Cells16 width[kMaxLaneSpans];
    // The table as two runs, each switched off where it is not one (every code is the run
    // 0..255), for Few.
    Cells16 fewLo[2], fewWidth[2], fewOn[2];

    template <class Spans>
    explicit LaneSpans(const Spans& s) : all(s.all), count(s.count)
    {
        static_assert(std::tuple_size_v<decltype(s.lo)> == kMaxLaneSpans);
        for (int k = 0; k < count; ++k) {
            lo[k] = Splat(s.lo[static_cast<std::size_t>(k)]);
            width[k] = Splat(s.width[static_cast<std::size_t>(k)]);
        }
        for (int j = 0; j < 2; ++j) {
            const bool run = !all && j < count;
            fewLo[j] = Splat(run ? s.lo[static_cast<std::size_t>(j)] : 0);
            fewWidth[j] = Splat(run ? s.width[static_cast<std::size_t>(j)] : 0xFF);
            fewOn[j] = Splat(run || (all && j == 0) ? 0xFF : 0);
        }
    }
    // The runs Few has to test.
    int Runs() const { return all ? 1 : count; }
    // Passing without a branch, for a table of at most two runs.
    [[gnu::always_inline]] Cells16 Few(Cells16 codes) const
    {
        return (reinterpret_cast<Cells16>(codes - fewLo[0] <= fewWidth[0]) & fewOn[0]) |
               (reinterpret_cast<Cells16>(codes - fewLo[1] <= fewWidth[1]) & fewOn[1]);
    }
    // 0xFF in the lanes whose code lies in one of the runs.
    [[gnu::always_inline]] Cells16 Passing(Cells16 codes) const
    {
        if (all) return Splat(0xFF);
        Cells16 in{};
        for (int k = 0; k < count; ++k) in |= reinterpret_cast<Cells16>(codes - lo[k] <= width[k]);
        return in;
    }
};

// A shift clause of a few codes, each tested for equality (the ones past the count repeat the
// first), switched off when it passes no code.
struct LaneCodes {
    static constexpr int kMax = 4;
    int count = 0;
    Cells16 code[kMax];
    Cells16 on;

    // From a table's runs (a table of every code does not fit).
    template <class Spans>
    explicit LaneCodes(const Spans& s)
    {
        std::uint8_t codes[kMax] = {};
        for (int k = 0; k < s.count && !s.all; ++k) {
            const int lo = s.lo[static_cast<std::size_t>(k)];
            for (int c = lo; c <= lo + s.width[static_cast<std::size_t>(k)]; ++c) {
                if (count == kMax) {
                    count = kMax + 1;  // too many
                    return;
                }
                codes[count++] = static_cast<std::uint8_t>(c);
            }
        }
        if (s.all) count = kMax + 1;
        for (int k = 0; k < kMax; ++k) code[k] = Splat(codes[k < count ? k : 0]);
        on = Splat(count > 0 ? 0xFF : 0);
    }
    bool Fits() const { return count <= kMax; }
    template <int N>
    [[gnu::always_inline]] Cells16 Passing(Cells16 codes) const
    {
        Cells16 in = reinterpret_cast<Cells16>(codes == code[0]);
        if constexpr (N > 1) in |= reinterpret_cast<Cells16>(codes == code[1]);
        if constexpr (N > 2) in |= reinterpret_cast<Cells16>(codes == code[2]);
        if constexpr (N > 3) in |= reinterpret_cast<Cells16>(codes == code[3]);
        return in & on;
    }
};

// A whole day of the usual rule without a branch: shift clauses of at most N codes, the
// explanation clause passing every code or at most two runs.
template <int N, bool AnyExplanation>
void FewCodesDay(const std::uint8_t* rec, std::uint8_t* hits, const LaneCodes& first, const LaneCodes& second,
                 const LaneSpans& explanations, bool onCallCounts)
{
    const Cells16 onCall = Splat(onCallCounts ? 0xFF : 0);
    for (int v = 0; v < kCellVectors; ++v) {
        const std::size_t at = VectorAt(v);
        Cells16 m = first.Passing<N>(Load16(rec + at)) | second.Passing<N>(Load16(rec + 600 + at)) |
                    (onCall & reinterpret_cast<Cells16>(Load16(rec + 200 + at) == Splat(1)));
        if constexpr (!AnyExplanation) m &= explanations.Few(Load16(rec + 400 + at));
        m &= Splat(1);
        std::memcpy(hits + at, &m, sizeof m);
    }
}

template <int N>
void FewCodesDay(const std::uint8_t* rec, std::uint8_t* hits, const LaneCodes& first, const LaneCodes& second,
                 const LaneSpans& explanations, bool onCallCounts)
{
    if (explanations.all)
        FewCodesDay<N, true>(rec, hits, first, second, explanations, onCallCounts);
    else
        FewCodesDay<N, false>(rec, hits, first, second, explanations, onCallCounts);
}

}  // namespace

struct QueryRule::Lanes {
    LaneSpans first, second, explanations;
    LaneCodes firstCodes, secondCodes;
    // 1..4: the shift clauses are that many codes at most, tested for equality, and the
    // explanation clause a run or two (the usual rule); 0: the runs are tested in a loop.
    int codesAtOnce = 0;

    Lanes(const CodeSpans& f, const CodeSpans& s, const CodeSpans& e, bool notesOnly)
        : first(f), second(s), explanations(e), firstCodes(f), secondCodes(s)
    {
        if (!notesOnly && explanations.Runs() <= 2 && firstCodes.Fits() && secondCodes.Fits())
            codesAtOnce = std::max({firstCodes.count, secondCodes.count, 1});
    }
};

void QueryRule::StoredDayMatches(const std::uint8_t* rec, std::uint8_t* hits) const
{
    // The runs are made by the first day tested: most rules never test a whole day.
    if (spansFit_ < 0) {
        spansFit_ = StoredTestApplies() && ToSpans(first_, firstSpans_) && ToSpans(second_, secondSpans_) &&
                    ToSpans(explanations_, explanationSpans_);
        if (spansFit_) lanes_ = std::make_shared<const Lanes>(firstSpans_, secondSpans_, explanationSpans_, notesOnly_);
    }
    if (!spansFit_) {
        const bool stored = StoredTestApplies();
        for (std::size_t i = 0; i < kSlots; ++i)
            hits[i] = stored ? StoredCellMatches(rec, i) : CellMatches(StoredQueryCell(rec, i));
        return;
    }
    // Each vector of cells is tested whole in registers: a clause is 0xFF in the lanes where it
    // holds.
    const Lanes& lanes = *lanes_;
    const LaneSpans& first = lanes.first;
    const LaneSpans& second = lanes.second;
    const LaneSpans& explanations = lanes.explanations;
    switch (lanes.codesAtOnce) {
        case 1:
            FewCodesDay<1>(rec, hits, lanes.firstCodes, lanes.secondCodes, explanations, onCall_);
            return;
        case 2:
            FewCodesDay<2>(rec, hits, lanes.firstCodes, lanes.secondCodes, explanations, onCall_);
            return;
        case 3:
            FewCodesDay<3>(rec, hits, lanes.firstCodes, lanes.secondCodes, explanations, onCall_);
            return;
        case 4:
            FewCodesDay<4>(rec, hits, lanes.firstCodes, lanes.secondCodes, explanations, onCall_);
            return;
        default:
            break;
    }
    for (int v = 0; v < kCellVectors; ++v) {
        const std::size_t at = VectorAt(v);
        Cells16 m = first.Passing(Load16(rec + at)) | second.Passing(Load16(rec + 600 + at));
        if (onCall_) m |= reinterpret_cast<Cells16>(Load16(rec + 200 + at) == Splat(1));
        if (!explanations.all) m &= explanations.Passing(Load16(rec + 400 + at));
        if (notesOnly_) {
            // Note numbers are little-endian Integers from byte 800 on.
            std::uint8_t live[16];
            for (std::size_t j = 0; j < 16; ++j) {
                const std::size_t p = 800 + 2 * (at + j);
                live[j] = static_cast<std::int16_t>(rec[p] | (rec[p + 1] << 8)) > 0 ? 0xFF : 0;
            }
            m &= Load16(live);
        }
        m &= Splat(1);
        std::memcpy(hits + at, &m, sizeof m);
    }
}

bool QueryRule::RowQualifies(const EmployeeTable& emp, const SchedulePropertiesRecord& props, int row) const
{
    if (variant_ == QueryVariant::PrintoutBody) return IsSlot(row);
    if (!IsNamedRow(emp, row)) return false;
    return namedRowsOnly_ || FilterSelectsRow(q_, emp, row, props.RowMap[row]);
}

QueryRows QueryRule::Rows(const EmployeeTable& emp, const SchedulePropertiesRecord& props) const
{
    QueryRows rows;
    for (int r = 1; r <= kSlots; ++r) {
        const int slot = props.RowMap[r];
        rows.slot[r] = IsSlot(slot) ? slot : 0;
        if (IsNamedRow(emp, r)) rows.lastNamedRow = r;
        rows.candidate[r] = rows.slot[r] != 0 && RowQualifies(emp, props, r) ? 1 : 0;
    }
    return rows;
}

bool QueryRule::CellMatches(const DayRecord& day, int slot) const
{
    if (!IsSlot(slot)) return false;
    return CellMatches(QueryCell{day.Shift1Code[slot], day.Shift2Code[slot], day.OnCallFlag[slot],
                                 day.ExplanationCode[slot], day.NoteNumber[slot]});
}

bool QueryRule::Matches(const EmployeeTable& emp, const SchedulePropertiesRecord& props, int row,
                        const DayRecord& day) const
{
    return RowQualifies(emp, props, row) && CellMatches(day, props.RowMap[row]);
}

QueryRecord NotesQuery()
{
    QueryRecord q;
    q.Title = "Notes";
    q.IgnoreNames = kTrue;
    q.IgnoreExplanations = kTrue;
    q.IgnoreShifts = kTrue;
    q.ByPosition = kFalse;
    q.Position = QStringLiteral(" ").repeated(10);
    q.NoteText = QStringLiteral(" ").repeated(60);
    q.Reserved = 0;
    return q;
}

namespace {

// StoredQueryCell and QueryRule::StoredCellMatches read the stored layout: five arrays over the
// 200 slots (first shift, on-call, explanation, second shift, note number).
static_assert(DayRecord::Size == 1200);

// Days read from the file at once (a buffer the allocator keeps at hand).
constexpr int kChunkDays = 96;

}  // namespace

Result<QueryDayCounts> CountQueryMatches(const SchedFiles& files, const QueryRule& rule, OleDate start, int dayCount)
{
    QueryDayCounts counts;
    if (rule.MatchesNothing() || dayCount <= 0) {
        counts.daysExamined = std::max(dayCount, 0);
        return counts;
    }
    const QueryRows rows = rule.Rows(files.EmpTable, files.ScheduleProps);
    struct Candidate {
        int row;
        std::size_t index;  // the data slot's index in the stored arrays
    };
    std::vector<Candidate> candidates;
    for (int r = 1; r <= rows.lastNamedRow; ++r) {
        if (rows.candidate[r] != 0) candidates.push_back({r, static_cast<std::size_t>(rows.slot[r] - 1)});
    }

    const double periodStart = std::floor(OleDates::Clamped(files.ScheduleProps.PeriodStart));
    // Day-file records of the first and last day examined (1 = the period's first day).
    const double first = std::floor(OleDates::Clamped(start)) - periodStart + 1;
    const double last = std::min<double>(first + dayCount - 1, files.PeriodDays());
    const auto from = static_cast<std::int64_t>(std::max(first, 1.0));
    const auto to = static_cast<std::int64_t>(last);
    if (candidates.empty() || to < from) {
        counts.daysExamined = to >= from ? static_cast<int>(to - from + 1) : 0;
        return counts;
    }

    // Every slot is tested and counted a vector at a time; the candidates' slots are kept.
    // Counts of up to 255 days are held in bytes, then added to the totals.
    constexpr std::size_t kPadded = 16 * ((kSlots + 15) / 16);
    alignas(16) std::uint8_t hits[kPadded] = {};  // past kSlots: always 0
    alignas(16) std::uint8_t candidate[kPadded] = {};
    for (const Candidate& c : candidates) candidate[c.index] = 1;
    Cells16 recent[kPadded / 16]{};
    int recentDays = 0;
    std::array<int, kSlots> perSlot{};
    const auto addRecent = [&]() {
        std::uint8_t bytes[kPadded];
        std::memcpy(bytes, recent, sizeof bytes);
        for (std::size_t i = 0; i < kSlots; ++i) perSlot[i] += bytes[i];
        for (Cells16& r : recent) r = Cells16{};
        recentDays = 0;
    };
    const WorkFile& dayFile = files.File(FileNo::Days);
    const auto buf = std::make_unique_for_overwrite<std::uint8_t[]>(kChunkDays * DayRecord::Size);
    for (std::int64_t d = from; d <= to; d += kChunkDays) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kChunkDays, to - d + 1));
        TAVRIN_TRY(dayFile.readRange(d, std::span<std::uint8_t>(buf.get(), n * DayRecord::Size)));
        for (std::size_t k = 0; k < n; ++k) {
            rule.StoredDayMatches(buf.get() + k * DayRecord::Size, hits);
            Cells16 onDay{};
            for (std::size_t v = 0; v < kPadded / 16; ++v) {
                const Cells16 h = Load16(hits + 16 * v);
                recent[v] += h;
                onDay += h & Load16(candidate + 16 * v);
            }
            // The lanes hold at most kPadded / 16 each: their sum fits a byte.
            std::uint64_t half[2];
            std::memcpy(half, &onDay, sizeof half);
            const auto total = static_cast<int>(((half[0] + half[1]) * 0x0101010101010101ULL) >> 56);
            counts.busiestDay = std::max(counts.busiestDay, total);
            if (++recentDays == 255) addRecent();
        }
    }
    addRecent();
    for (const Candidate& c : candidates) counts.perRow[c.row] = perSlot[c.index];
    counts.daysExamined = static_cast<int>(to - from + 1);
    return counts;
}

}  // namespace tavrin
