// The query rule: row candidacy, the cell clauses, the variants of its users, and the counts
// over the day file that select names.
#include <gtest/gtest.h>

#include <random>

#include "grid/GridFixture.h"
#include "grid/GridQuery.h"
#include "store/SchedFiles.h"

namespace tavrin::test {
namespace {

// Builds a filter whose three ignore flags come from the arguments, each bool mapped to kTrue or
// kFalse; every other field keeps its default, so a caller adds the selections it needs.
QueryFilter Query(bool names, bool expl, bool shifts)
{
    QueryFilter q;
    q.IgnoreNames = names ? kTrue : kFalse;
    q.IgnoreExplanations = expl ? kTrue : kFalse;
    q.IgnoreShifts = shifts ? kTrue : kFalse;
    return q;
}

// The rows named in SetUp are the ones the cases below rely on: 1 is Ada with position "RN", 2 a
// divider, 3 blank, 4 a "(temp)" name, 5 Cy with "rn" and 6 Di with " RN".
class QueryRuleTest : public GridFixture {
protected:
    void SetUp() override
    {
        // The schedule files are opened before any row is named, and every test here reads `files`
        // afterwards.
        OpenSchedule();
        SetName(1, QStringLiteral("Ada"), QStringLiteral("RN"));
        // A name beginning with "/" makes row 2 a divider, which the cases expect never to
        // qualify.
        SetName(2, QStringLiteral("/Nights"));
        SetName(3, QString());
        SetName(4, QStringLiteral("(temp) Bo"), QStringLiteral("RN"));
        // Lower-case "rn" still matches a query for "rn", because both sides are compared
        // upper-cased.
        SetName(5, QStringLiteral("Cy"), QStringLiteral("rn"));
        // The leading blank is kept, so " RN" does not equal "RN" and row 6 fails a position
        // query.
        SetName(6, QStringLiteral("Di"), QStringLiteral(" RN"));
    }
    // Runs the two stages of a rule: row candidacy, then the cell clause. Because `&&`
    // short-circuits, a row that does not qualify never has its cell tested.
    bool Match(const QueryFilter& q, QueryVariant v, int row, const QueryCell& c, bool notesOnly = false) const
    {
        const QueryRule rule(q, v, notesOnly);
        return rule.RowQualifies(files->EmpTable, files->ScheduleProps, row) && rule.CellMatches(c);
    }
    // A day record of the day file (1 = the period's first day).
    void WriteDay(int dayNo, const std::vector<std::pair<int, QueryCell>>& cells)
    {
        // Cells are stored by data slot, not by row, so each row goes through Slot() first. Slots
        // not listed keep the record's default values. A cell written `{1}` fills s1 only, and the
        // remaining fields are zero.
        DayRecord d;
        for (const auto& [row, c] : cells) {
            const int slot = Slot(row);
            d.Shift1Code[slot] = static_cast<Byte>(c.s1);
            d.Shift2Code[slot] = static_cast<Byte>(c.s2);
            d.OnCallFlag[slot] = static_cast<Byte>(c.oc);
            d.ExplanationCode[slot] = static_cast<Byte>(c.e);
            d.NoteNumber[slot] = static_cast<Int16>(c.n);
        }
        // The day number is the record number in the day file, so day 1 is record 1.
        ASSERT_TRUE(files->WriteRecord(FileNo::Days, dayNo, d));
    }
    // OleDate counts whole days, so day 1 falls on PeriodStart and day 730 on PeriodStart + 729.
    OleDate DayDate(int dayNo) const { return files->ScheduleProps.PeriodStart + dayNo - 1; }
};

TEST_F(QueryRuleTest, QueriesCellsAndVariants)
{
    QueryFilter ignoreAll = Query(true, true, true);
    QueryFilter notScheduled = Query(true, true, false);
    // Entry 0 of SelectedShifts stands for "Not Scheduled", which means an empty first shift.
    notScheduled.SelectedShifts[0] = 1;
    QueryFilter onCall = Query(true, true, false);
    // Selecting kOnCallCode asks for the on-call mark (the oc field). A first shift stored with
    // that code does not count.
    onCall.SelectedShifts[kOnCallCode] = 1;
    QueryFilter timeOff = Query(true, true, false);
    timeOff.SelectedShifts[kTimeOffCode] = 1;
    // Names are chosen by data slot, so Ada's slot is looked up through Slot(1) and not taken as
    // row 1.
    QueryFilter adaShift3 = Query(false, true, false);  // Ada's slot chosen, shift 3
    adaShift3.SelectedNames[Slot(1)] = 1;
    adaShift3.SelectedShifts[3] = 1;
    QueryFilter position = Query(false, true, true);
    position.ByPosition = kTrue;
    position.Position = "rn";
    // The filter starts with shifts ignored, then turns shifts back on, so a cell must hold shift
    // 1 and the row's position must equal "rn".
    position.IgnoreShifts = kFalse;
    position.SelectedShifts[1] = 1;
    QueryFilter vacation = Query(true, false, true);
    vacation.SelectedExplanations[7] = 1;
    // The notes query is used with notesOnly set to true in the cases that take it.
    const QueryRecord notes = NotesQuery();

    // QueryCell fields are in the order s1, s2, oc, e, n. A negative note number, as in `erased`,
    // does not count as a live note.
    const QueryCell empty{};
    const QueryCell one{1, 0, 0, 0, 0};
    const QueryCell three2nd{1, 3, 0, 0, 0};
    const QueryCell off{kTimeOffCode, 0, 0, 0, 0};
    const QueryCell bell{0, 0, 1, 0, 0};
    const QueryCell code101{kOnCallCode, 0, 0, 0, 0};
    const QueryCell vac{0, 0, 0, 7, 0};
    const QueryCell note{0, 0, 0, 0, 3};
    const QueryCell erased{0, 0, 0, 0, -3};
    // Values 200, 250 and 150 lie outside the shift and explanation tables, so they must not match
    // any selection.
    const QueryCell bad{200, 250, 0, 150, 0};

    using V = QueryVariant;
    // notesOnly defaults to false, so only the notes cases pass it.
    struct Case {
        const char* name;
        const QueryFilter* q;
        V v;
        int row;
        QueryCell cell;
        bool expected;
        bool notesOnly = false;
    };
    const Case cases[] = {
        // An empty query matches nothing when it selects, everything on screen and in a run.
        {"ignore all, names", &ignoreAll, V::NameSelection, 1, one, false},
        {"ignore all, find name", &ignoreAll, V::FindName, 1, one, false},
        {"ignore all, coverage", &ignoreAll, V::CoverageLine, 1, one, false},
        {"ignore all, highlighter", &ignoreAll, V::Highlighter, 1, empty, true},
        {"ignore all, group", &ignoreAll, V::GroupSchedule, 1, empty, true},
        {"ignore all, run", &ignoreAll, V::ScheduleMultipleRun, 1, empty, true},
        {"ignore all, printout", &ignoreAll, V::PrintoutBody, 1, one, true},
        {"printout skips a cell holding nothing", &ignoreAll, V::PrintoutBody, 1, empty, false},
        // Rows: dividers, blanks and names below "0" never take part.
        {"divider row", &ignoreAll, V::Highlighter, 2, one, false},
        {"blank row", &ignoreAll, V::Highlighter, 3, one, false},
        {"(temp) name", &ignoreAll, V::Highlighter, 4, one, false},
        {"printout has no row stage", &ignoreAll, V::PrintoutBody, 2, one, true},
        // Not Scheduled looks at the first shift only.
        {"not scheduled, empty", &notScheduled, V::NameSelection, 1, empty, true},
        {"not scheduled, one shift", &notScheduled, V::NameSelection, 1, one, false},
        {"not scheduled, note only", &notScheduled, V::NameSelection, 1, note, true},
        // On-call is the mark, never a stored code 101.
        {"on-call mark", &onCall, V::NameSelection, 1, bell, true},
        {"on-call code", &onCall, V::NameSelection, 1, code101, false},
        {"time-off", &timeOff, V::NameSelection, 1, off, true},
        {"time-off, other cell", &timeOff, V::NameSelection, 1, one, false},
        // Names by data slot; the second shift counts.
        {"chosen name, second shift", &adaShift3, V::NameSelection, 1, three2nd, true},
        {"other name", &adaShift3, V::NameSelection, 5, three2nd, false},
        {"chosen name, other shift", &adaShift3, V::NameSelection, 1, one, false},
        // Positions compare as whole upper-cased texts: a leading blank differs.
        {"position, same text", &position, V::NameSelection, 1, one, true},
        {"position, other case", &position, V::NameSelection, 5, one, true},
        {"position, leading blank", &position, V::NameSelection, 6, one, false},
        {"explanation", &vacation, V::NameSelection, 1, vac, true},
        {"explanation, none", &vacation, V::NameSelection, 1, one, false},
        // Codes outside the tables never match.
        {"bad codes, shift query", &adaShift3, V::NameSelection, 1, bad, false},
        {"bad codes, explanation query", &vacation, V::NameSelection, 1, bad, false},
        // "[Notes]": every named row's cells with a live note.
        {"notes, note", &notes, V::QueryResults, 5, note, true, true},
        {"notes, erased note", &notes, V::QueryResults, 5, erased, false, true},
        {"notes, no note", &notes, V::QueryResults, 5, one, false, true},
        {"notes, divider", &notes, V::QueryResults, 2, note, false, true},
        {"notes only belong to the results", &notes, V::NameSelection, 5, note, false, true},
    };
    // SCOPED_TRACE attaches the case name to any failure inside this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Match(*c.q, c.v, c.row, c.cell, c.notesOnly), c.expected);
    }
}

TEST_F(QueryRuleTest, PositionsCompareUpperCasedWithZeroBytesAsBlanks)
{
    QueryFilter q = Query(false, true, true);
    q.ByPosition = kTrue;
    q.IgnoreShifts = kFalse;
    q.SelectedShifts[1] = 1;
    struct Case {
        const char* name;
        // A query for shift 1 is always met by the cell used below, so in every case the position
        // comparison alone decides the result.
        QString row;  // a null text leaves the row's position never assigned (zero bytes)
        QString query;
        bool expected;
    };
    const Case cases[] = {
        {"lower case", QStringLiteral("aide"), QStringLiteral("AIDE"), true},
        {"never assigned, blank query", QString(), QString(), true},
        {"never assigned, other query", QString(), QStringLiteral("RN"), false},
        {"accented letters", QStringLiteral("\u00e4rztin"), QStringLiteral("\u00c4RZTIN"), true},
        {"accented letter, plain query", QStringLiteral("\u00e4rztin"), QStringLiteral("ARZTIN"), false},
        {"other text", QStringLiteral("LPN"), QStringLiteral("RN"), false},
        // The bytes just outside a..z are no letters.
        {"backquote", QStringLiteral("`"), QStringLiteral("@"), false},
        {"brace", QStringLiteral("{"), QStringLiteral("["), false},
        {"last character", QStringLiteral("abcdefghij"), QStringLiteral("ABCDEFGHIJ"), true},
        {"last character differs", QStringLiteral("abcdefghij"), QStringLiteral("ABCDEFGHIK"), false},
        {"an accent at the end", QStringLiteral("abcdefghi\u00e9"), QStringLiteral("ABCDEFGHI\u00c9"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // clear() leaves row 1 with no position text, which is the "never assigned" case. It must
        // still match a blank query and fail any other.
        if (c.row.isNull())
            files->EmpTable.Position[1].clear();
        else
            files->EmpTable.Position[1] = c.row;
        // The position is set on the row before the rule is built inside Match, so each case sees
        // its own pair of texts.
        q.Position = c.query;
        EXPECT_EQ(Match(q, QueryVariant::NameSelection, 1, {1, 0, 0, 0, 0}), c.expected);
    }
}

// Names are not ignored, yet no name is chosen, while explanations and shifts are both ignored.
TEST_F(QueryRuleTest, ScheduleMultipleRunIgnoresNamesWhenExplanationsAndShiftsAre)
{
    QueryFilter q = Query(false, true, true);  // names chosen: nobody
    // With nothing else to test, the run variant drops the name clause, so Ada's row matches even
    // with an empty cell.
    EXPECT_TRUE(Match(q, QueryVariant::ScheduleMultipleRun, 1, {}));
    EXPECT_FALSE(Match(q, QueryVariant::ScheduleMultipleRun, 2, {}));  // still named rows only
    // NameSelection keeps the name clause, and with no name chosen the row fails.
    EXPECT_FALSE(Match(q, QueryVariant::NameSelection, 1, {}));
    q.IgnoreShifts = kFalse;
    q.SelectedShifts[1] = 1;
    // Once a shift is selected, the run variant applies the name clause again, and the row fails
    // because no name is chosen.
    EXPECT_FALSE(Match(q, QueryVariant::ScheduleMultipleRun, 1, {1, 0, 0, 0, 0}));  // names tested again
}

TEST_F(QueryRuleTest, ANameChoiceFollowsItsPersonThroughAReSort)
{
    QueryFilter q = Query(false, true, true);
    q.IgnoreExplanations = kTrue;
    q.IgnoreShifts = kFalse;
    q.SelectedShifts[1] = 1;
    // The choice is stored against Ada's slot, not against her row.
    q.SelectedNames[Slot(1)] = 1;  // Ada
    const int adaSlot = Slot(1);
    // Ada moves to row 5 and Cy to row 1, with their slots.
    std::swap(files->ScheduleProps.RowMap[1], files->ScheduleProps.RowMap[5]);
    std::swap(files->EmpTable.Name[1], files->EmpTable.Name[5]);
    const QueryRule rule(q, QueryVariant::FindName);
    EXPECT_FALSE(rule.RowQualifies(files->EmpTable, files->ScheduleProps, 1));
    EXPECT_TRUE(rule.RowQualifies(files->EmpTable, files->ScheduleProps, 5));
    // Confirms that the row which qualified is the one now holding Ada's slot.
    EXPECT_EQ(files->ScheduleProps.RowMap[5], adaSlot);
}

TEST_F(QueryRuleTest, CountsOverTheDayFileKeepTheBusiestDayAndThePeriod)
{
    QueryFilter q = Query(true, true, false);
    q.SelectedShifts[1] = 1;
    // Day 1 has shift 1 at Ada (row 1) and Cy (row 5), and shift 2 at Di (row 6), giving 2
    // matches. Day 2 gives 1 match. Day 730 gives 3 matches.
    WriteDay(1, {{1, {1}}, {5, {1}}, {6, {2}}});
    WriteDay(2, {{1, {1}}});
    WriteDay(730, {{5, {1}}, {6, {1}}, {1, {1}}});
    const QueryRule rule(q, QueryVariant::NameSelection);

    struct Case {
        const char* name;
        OleDate start;
        int days;
        int ada, cy, di, busiest, examined;
    };
    // The expectations assume the period ends at day 730. Starting at day 729 for 10 days, only
    // days 729 and 730 are examined, and day 730's three matches make the busiest day 3.
    const OleDate first = DayDate(1);
    // Days before the period are skipped. Starting five days early for 7 days reaches only days 1
    // and 2, so daysExamined is 2.
    const Case cases[] = {
        {"first two days", first, 2, 2, 1, 0, 2, 2},
        {"no day", first, 0, 0, 0, 0, 0, 0},
        {"starting before the period", first - 5, 7, 2, 1, 0, 2, 2},
        {"running past the end", DayDate(729), 10, 1, 1, 1, 3, 2},
        {"after the period", DayDate(731), 5, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is checked with ASSERT_TRUE before it is dereferenced.
        const Result<QueryDayCounts> counts = CountQueryMatches(*files, rule, c.start, c.days);
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->perRow[1], c.ada);
        EXPECT_EQ(counts->perRow[5], c.cy);
        EXPECT_EQ(counts->perRow[6], c.di);
        EXPECT_EQ(counts->busiestDay, c.busiest);
        EXPECT_EQ(counts->daysExamined, c.examined);
    }

    // "[Notes]" counts live notes of named rows only.
    WriteDay(3, {{1, {0, 0, 0, 0, 4}}, {5, {0, 0, 0, 0, -4}}, {2, {0, 0, 0, 0, 5}}});
    const QueryRecord notes = NotesQuery();
    const Result<QueryDayCounts> n =
        CountQueryMatches(*files, QueryRule(notes, QueryVariant::QueryResults, true), DayDate(1), 5);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->perRow[1], 1);
    EXPECT_EQ(n->perRow[5], 0);
    EXPECT_EQ(n->perRow[2], 0);
    EXPECT_EQ(n->busiestDay, 1);
}

// Counting over the day file tests whole days at once; on random cells of every slot, for
// queries of every shape, it must count what the rule says cell by cell.
TEST_F(QueryRuleTest, CountsOverManyDaysAgreeWithTheRuleCellByCell)
{
    // Every 17th row is a divider and every 23rd a blank. The divider test runs first, so row 391
    // (17 × 23) is a divider. Rows that are multiples of 3 get "rn" and the rest "LPN"; for
    // example row 9 is N9 with "rn", and row 69 is blank.
    for (int r = 1; r <= kSlots; ++r) {
        if (r % 17 == 0)
            SetName(r, QStringLiteral("/Div"));
        else if (r % 23 == 0)
            SetName(r, QString());
        else
            SetName(r, QStringLiteral("N%1").arg(r), r % 3 == 0 ? QStringLiteral("rn") : QStringLiteral("LPN"));
    }
    // Rows sorted away from their slots.
    for (int r = 1; r + 7 <= kSlots; r += 9)
        std::swap(files->ScheduleProps.RowMap[r], files->ScheduleProps.RowMap[r + 7]);

    // 600 days: more than a byte counts.
    constexpr int kDays = 600;
    // A fixed seed keeps the random cells the same on every run.
    std::mt19937 rng(7);
    // Picks a uniformly random entry of the list. A value listed twice, such as 0, is drawn twice
    // as often.
    const auto pick = [&rng](std::initializer_list<int> codes) {
        return *(codes.begin() + std::uniform_int_distribution<std::size_t>(0, codes.size() - 1)(rng));
    };
    // The records are kept in memory so the cell-by-cell reference count can be built from them.
    std::vector<DayRecord> days(kDays);
    for (int d = 0; d < kDays; ++d) {
        DayRecord& day = days[static_cast<std::size_t>(d)];
        for (int slot = 1; slot <= kSlots; ++slot) {
            day.Shift1Code[slot] = static_cast<Byte>(pick({0, 0, 1, 2, 3, 4, 5, 8, 9, 99, kTimeOffCode, 101, 200}));
            day.Shift2Code[slot] = static_cast<Byte>(pick({0, 0, 0, 2, 3, 5, 9, 101, 250}));
            day.OnCallFlag[slot] = static_cast<Byte>(pick({0, 0, 0, 1, 2}));
            day.ExplanationCode[slot] = static_cast<Byte>(pick({0, 0, 1, 2, 4, 7, 99, 150}));
            // The notes include the Int16 extremes as well as live and erased values.
            day.NoteNumber[slot] = static_cast<Int16>(pick({0, 0, 0, 5, -5, 1, -32768, 32767}));
        }
        // Record d + 1 holds days[d], so days[0] is day 1, which matches DayDate(1) below.
        ASSERT_TRUE(files->WriteRecord(FileNo::Days, d + 1, day));
    }

    QueryFilter shifts25 = Query(true, true, false);
    shifts25.SelectedShifts[2] = shifts25.SelectedShifts[5] = 1;
    QueryFilter mixed = Query(false, false, false);  // names by slot, Not Scheduled, explanations
    // Chooses every third slot, starting at slot 1.
    for (int slot = 1; slot <= kSlots; slot += 3) mixed.SelectedNames[slot] = 1;
    // Selects "Not Scheduled" (entry 0) together with shifts 3 and 4.
    mixed.SelectedShifts[0] = mixed.SelectedShifts[3] = mixed.SelectedShifts[4] = 1;
    for (int e : {1, 2, 7, 99}) mixed.SelectedExplanations[e] = 1;
    QueryFilter onCallOff = Query(false, true, false);  // by position
    onCallOff.ByPosition = kTrue;
    onCallOff.Position = "RN";
    onCallOff.SelectedShifts[kOnCallCode] = onCallOff.SelectedShifts[kTimeOffCode] = 1;
    QueryFilter everyOther = Query(true, false, false);  // more runs of codes than are kept
    // Selects the odd codes from 1 up to kTimeOffCode.
    for (int c = 1; c <= kTimeOffCode; c += 2) everyOther.SelectedShifts[c] = 1;
    // Explanation entry 0 is selected together with code 4.
    everyOther.SelectedExplanations[0] = everyOther.SelectedExplanations[4] = 1;
    QueryFilter allShifts = Query(true, false, false);
    // Selects every shift entry from 0 through kOnCallCode.
    for (int c = 0; c <= kOnCallCode; ++c) allShifts.SelectedShifts[c] = 1;
    for (int e = 1; e <= kExplanations; ++e) allShifts.SelectedExplanations[e] = 1;
    QueryFilter explanations = Query(true, false, true);
    explanations.SelectedExplanations[2] = explanations.SelectedExplanations[7] = 1;
    // No name is chosen and both other clauses are ignored. The check that busiest is above 0
    // requires the StaffReportCells variant to match cells anyway.
    const QueryFilter bothIgnored = Query(false, true, true);
    const QueryRecord notes = NotesQuery();
    // A shift, the on-call mark and explanations in two runs; four shifts; the on-call mark alone.
    QueryFilter shiftOnCallExplanations = Query(true, false, false);
    shiftOnCallExplanations.SelectedShifts[3] = shiftOnCallExplanations.SelectedShifts[kOnCallCode] = 1;
    shiftOnCallExplanations.SelectedExplanations[2] = shiftOnCallExplanations.SelectedExplanations[7] = 1;
    QueryFilter fourShifts = Query(true, true, false);
    for (int c : {1, 2, 3, 9}) fourShifts.SelectedShifts[c] = 1;
    // Copies the four-shift filter and adds time-off, making a fifth selected code.
    QueryFilter fiveShifts = fourShifts;
    fiveShifts.SelectedShifts[kTimeOffCode] = 1;
    QueryFilter onCallOnly = Query(true, true, false);
    onCallOnly.SelectedShifts[kOnCallCode] = 1;

    using V = QueryVariant;
    struct Case {
        const char* name;
        const QueryFilter* q;
        V v;
        bool notesOnly = false;
    };
    const Case cases[] = {
        {"two shifts", &shifts25, V::QueryResults},
        {"names, not scheduled, explanations", &mixed, V::NameSelection},
        {"position, on-call and time-off", &onCallOff, V::FindName},
        {"every other shift", &everyOther, V::HourlyCoverage},
        {"every shift and explanation", &allShifts, V::NameSelection},
        {"explanations only", &explanations, V::QueryResults},
        {"notes", &notes, V::QueryResults, true},
        {"notes with a shift query", &shifts25, V::QueryResults, true},
        {"every cell of a run", &bothIgnored, V::StaffReportCells},
        {"group schedule", &explanations, V::GroupSchedule},
        {"printout body", &mixed, V::PrintoutBody},
        {"a shift, on-call, two runs of explanations", &shiftOnCallExplanations, V::QueryResults},
        {"four shifts", &fourShifts, V::NameSelection},
        {"five shifts", &fiveShifts, V::NameSelection},
        {"on-call only", &onCallOnly, V::QueryResults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own rule, and that same rule feeds both the reference count and
        // CountQueryMatches.
        const QueryRule rule(*c.q, c.v, c.notesOnly);
        // Indexed 1 through kSlots like the rows, and zero-filled by `{}`.
        VbArray<int, 1, kSlots> perRow{};
        int busiest = 0;
        for (const DayRecord& day : days) {
            int onDay = 0;
            for (int r = 1; r <= kSlots; ++r) {
                // Matches tests row candidacy and the cell for one row on one day record. The bool
                // adds as 0 or 1.
                const bool hit = rule.Matches(files->EmpTable, files->ScheduleProps, r, day);
                perRow[r] += hit;
                onDay += hit;
            }
            // Keeps the largest number of matching rows found on any single day.
            busiest = std::max(busiest, onDay);
        }
        // Guards against a filter that matches nothing, since equal all-zero counts would prove
        // nothing.
        ASSERT_GT(busiest, 0);
        // Counts the whole written range, kDays days from day 1, which must equal the reference
        // totals.
        const Result<QueryDayCounts> counts = CountQueryMatches(*files, rule, DayDate(1), kDays);
        ASSERT_TRUE(counts);
        // The streamed message names the row whose count differs.
        for (int r = 1; r <= kSlots; ++r) EXPECT_EQ(counts->perRow[r], perRow[r]) << "row " << r;
        EXPECT_EQ(counts->busiestDay, busiest);
    }
}

}  // namespace
}  // namespace tavrin::test
