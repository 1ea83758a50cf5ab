// What the bulk editors do to one cell: Schedule Multiple's actions with their change counts,
// and the copy of a cell's parts by the copy options.

#include "platform/Runtime.h"
#include "store/CellActions.h"
#include "support/StoreFixture.h"

namespace tavrin::test {
namespace {

// The five fields of one schedule slot held as plain ints; the defaulted == compares all five, so
// a short initializer such as {1, 0} means shift 1 with every other field zero.
struct Cell {
    int s1 = 0, s2 = 0, oc = 0, e = 0, n = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Lets a failed EXPECT_EQ on two Cells print both as tuples in field order: shift 1, shift 2,
// on-call, explanation, note.
std::ostream& operator<<(std::ostream& os, const Cell& c)
{
    return os << "(" << c.s1 << "," << c.s2 << "," << c.oc << "," << c.e << "," << c.n << ")";
}

class CellActionsTest : public StoreFixture {
protected:
    // Every test reads and writes only this index of the day record's per-slot arrays.
    static constexpr int kSlot = 7;

    // Starts each test on a new schedule with four shifts given in whole hours: 1 runs 6 to 14, 2
    // runs 14 to 22, 3 runs 10 to 18 and so meets both, and 4 has no paid hours.
    void SetUp() override
    {
        OpenNewSchedule();
        Shift(1, 6, 14);      // Early
        Shift(2, 14, 22);     // Late
        Shift(3, 10, 18);     // Middle: overlaps both
        Shift(4, 12, 16, 0);  // unpaid: never overlaps
    }
    void Shift(int code, int from, int to, float paid = 8)
    {
        // Writes straight into the shift table entry for the code, so a test's shift times come
        // only from these calls.
        ShiftRecord& s = files->ShiftTable[code];
        s.StartTime = Runtime::TimeSerial(from, 0, 0);
        s.EndTime = Runtime::TimeSerial(to, 0, 0);
        s.PaidHours = paid;
    }
    // Narrows each field to the record's types; the note number stays signed as Int16, so the
    // negative numbers the cases use for erased notes survive.
    void Put(DayRecord& d, const Cell& c)
    {
        d.Shift1Code[kSlot] = static_cast<Byte>(c.s1);
        d.Shift2Code[kSlot] = static_cast<Byte>(c.s2);
        d.OnCallFlag[kSlot] = static_cast<Byte>(c.oc);
        d.ExplanationCode[kSlot] = static_cast<Byte>(c.e);
        d.NoteNumber[kSlot] = static_cast<Int16>(c.n);
    }
    // Reads the slot back into a Cell so a whole cell can be checked in one comparison.
    static Cell Get(const DayRecord& d)
    {
        return {d.Shift1Code[kSlot], d.Shift2Code[kSlot], d.OnCallFlag[kSlot], d.ExplanationCode[kSlot],
                d.NoteNumber[kSlot]};
    }
};

TEST_F(CellActionsTest, EachActionChangesTheCellAndCountsTheFieldsItChanged)
{
    const auto shift = [](int code) {
        CellActions a;
        a.shift = code;
        return a;
    };
    const auto explanation = [](int code) {
        CellActions a;
        a.explanation = code;
        return a;
    };
    CellActions clear;
    clear.clear = true;
    // Both clear and shift 2 are set: with {1, 0, 0, 3} the clear changes shift 1 and the
    // explanation, which is 2, then shift 2 goes into the now empty cell for 1 more, giving the
    // expected 3.
    CellActions clearThenLate = shift(2);
    clearThenLate.clear = true;
    CellActions eraseNotes;
    eraseNotes.eraseNotes = true;
    struct Case {
        const char* name;
        CellActions actions;
        Cell before, after;
        int changes;
        bool conflict = false;
        bool twoShifts = true;
    };
    // An erased note is shown by a negated number (5 becomes -5), so clearing counts the note as
    // one change and an already negative note counts none.
    const Case cases[] = {
        {"clear a full cell", clear, {1, 2, 1, 3, 5}, {0, 0, 0, 0, -5}, 5},
        {"clear an empty cell", clear, {0, 0, 0, 0, -5}, {0, 0, 0, 0, -5}, 0},
        {"erase two shifts", shift(kEraseAction), {1, 2, 1, 3, 5}, {0, 0, 1, 3, 5}, 2},
        {"erase one shift", shift(kEraseAction), {1, 0}, {0, 0}, 1},
        {"time-off on a filled cell", shift(kTimeOffCode), {1, 0}, {1, 0}, 0},
        {"time-off on an empty cell", shift(kTimeOffCode), {0, 0, 0, 4}, {kTimeOffCode, 0, 0, 4}, 1},
        {"on-call set", shift(kOnCallCode), {1, 2, 0}, {1, 2, 1}, 1},
        {"on-call already set", shift(kOnCallCode), {0, 0, 1}, {0, 0, 1}, 0},
        {"shift into an empty cell", shift(2), {}, {2}, 1},
        {"the same shift again", shift(2), {2}, {2}, 0},
        {"an earlier shift swaps, counted once", shift(1), {2}, {1, 2}, 1},
        {"an overlap keeps the second shift", shift(3), {1, 2}, {1, 2}, 0, true},
        {"an overlap in a one-shift cell", shift(3), {1}, {1}, 0, true},
        {"an unpaid shift is placed second", shift(4), {1}, {1, 4}, 1},
        {"a time-off cell takes no shift", shift(1), {kTimeOffCode}, {kTimeOffCode}, 0},
        {"one-shift format replaces the shift", shift(3), {1, 0}, {3, 0}, 1, false, false},
        {"explanation set", explanation(4), {1, 0, 0, 0}, {1, 0, 0, 4}, 1},
        {"explanation already set", explanation(4), {0, 0, 0, 4}, {0, 0, 0, 4}, 0},
        {"explanation erased", explanation(kEraseAction), {0, 0, 0, 4}, {0, 0, 0, 0}, 1},
        {"note erased", eraseNotes, {0, 0, 0, 0, 5}, {0, 0, 0, 0, -5}, 1},
        {"erased note stays erased", eraseNotes, {0, 0, 0, 0, -5}, {0, 0, 0, 0, -5}, 0},
        {"clear, then a shift", clearThenLate, {1, 0, 0, 3}, {2, 0, 0, 0}, 3},
    };
    // Each case starts from a fresh DayRecord, so no case sees another's fields; SCOPED_TRACE puts
    // the case name on any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayRecord d;
        Put(d, c.before);
        // Every case gets shift times built from the table that SetUp filled, and passes its own
        // choice of the two-shift format.
        const CellActionOutcome r = ApplyCellActions(d, kSlot, c.actions, c.twoShifts, ShiftTimes(files->ShiftTable));
        EXPECT_EQ(Get(d), c.after);
        EXPECT_EQ(r.changes, c.changes);
        EXPECT_EQ(r.conflict, c.conflict);
    }
}

TEST_F(CellActionsTest, TheCopyFillsEmptyFieldsOrOverwritesByTheOptions)
{
    struct Case {
        const char* name;
        // Each option is -1 when chosen and 0 when not.
        std::array<Int16, 6> options;  // shifts, time-off, explanations, notes, on-call, overwrite
        Cell source, before, after;
    };
    // In the case with code 150 and overwrite on, shift 1 keeps its 3 while the empty second shift
    // of the source still clears the 4.
    const Case cases[] = {
        {"shifts fill an empty second shift", {-1, 0, 0, 0, 0, 0}, {1, 2}, {3, 0}, {3, 2}},
        {"shifts overwrite", {-1, 0, 0, 0, 0, -1}, {1, 2}, {3, 4}, {1, 2}},
        {"overwrite with an empty source empties", {-1, 0, 0, 0, 0, -1}, {0, 0}, {3, 4}, {0, 0}},
        {"time-off is no shift", {-1, 0, 0, 0, 0, 0}, {kTimeOffCode, 0}, {0, 0}, {0, 0}},
        {"time-off fills", {0, -1, 0, 0, 0, 0}, {kTimeOffCode, 0}, {0, 0}, {kTimeOffCode, 0}},
        {"time-off never replaces a shift", {0, -1, 0, 0, 0, 0}, {kTimeOffCode, 0}, {3, 0}, {3, 0}},
        {"time-off overwrites, and its empty second shift empties",
         {0, -1, 0, 0, 0, -1},
         {kTimeOffCode, 0},
         {3, 4},
         {kTimeOffCode, 0}},
        {"shifts and time-off fill", {-1, -1, 0, 0, 0, 0}, {kTimeOffCode, 2}, {0, 3}, {kTimeOffCode, 3}},
        {"shifts and time-off overwrite", {-1, -1, 0, 0, 0, -1}, {2, 0}, {kTimeOffCode, 4}, {2, 0}},
        {"a code past the shifts is neither", {-1, -1, 0, 0, 0, -1}, {150, 0}, {3, 4}, {3, 0}},
        {"on-call fills", {0, 0, 0, 0, -1, 0}, {0, 0, 1}, {2}, {2, 0, 1}},
        {"on-call kept", {0, 0, 0, 0, -1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}},
        {"on-call overwritten", {0, 0, 0, 0, -1, -1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {"explanation kept", {0, 0, -1, 0, 0, 0}, {0, 0, 0, 5}, {0, 0, 0, 6}, {0, 0, 0, 6}},
        {"explanation overwritten", {0, 0, -1, 0, 0, -1}, {0, 0, 0, 5}, {0, 0, 0, 6}, {0, 0, 0, 5}},
        {"nothing chosen", {0, 0, 0, 0, 0, -1}, {1, 2, 1, 5}, {3, 4, 0, 6}, {3, 4, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& o = c.options;
        // The six options are given in the array's order; the last member takes its default.
        const CopyMultipleOptions options{o[0], o[1], o[2], o[3], o[4], o[5], {}};
        DayRecord d;
        Put(d, c.before);
        // The source is built from the case's shift 1, on-call, explanation and shift 2, in that
        // order.
        const CellCopySource s{static_cast<Byte>(c.source.s1),
                               static_cast<Byte>(c.source.oc),
                               static_cast<Byte>(c.source.e),
                               static_cast<Byte>(c.source.s2),
                               false,
                               {}};
        // ASSERT_TRUE ends the whole test on the first copy that reports failure.
        ASSERT_TRUE(CopyCellParts(*files, d, kSlot, s, options));
        EXPECT_EQ(Get(d), c.after);
    }
}

TEST_F(CellActionsTest, CopiedNotesAreNeverSharedAndReuseTheTargetsRecord)
{
    // notes asks for note copying alone; overwrite is the same plus Overwrite.
    CopyMultipleOptions notes{};
    notes.CopyNotes = kTrue;
    CopyMultipleOptions overwrite = notes;
    overwrite.Overwrite = kTrue;
    DayRecord source;
    // Gives the source slot a note record with text, which CopySourceOf then reports through
    // HasNote.
    ASSERT_TRUE(files->StoreCellNote(source, kSlot, "Dentist at 9"));
    const CellCopySource s = CopySourceOf(source, kSlot);
    EXPECT_TRUE(s.HasNote);

    DayRecord target;
    ASSERT_TRUE(CopyCellParts(*files, target, kSlot, s, notes));
    // The target's note number must differ from the source's while the text read through it is the
    // same.
    const int own = target.NoteNumber[kSlot];
    EXPECT_NE(own, source.NoteNumber[kSlot]);
    EXPECT_EQ(files->GetNoteText(own), "Dentist at 9");
    // Counted here so the later copies can be shown to add no note records.
    const int records = files->NoteRecordCount();

    // Copied again: the target's own record is written again, none is added.
    ASSERT_TRUE(CopyCellParts(*files, target, kSlot, s, overwrite));
    EXPECT_EQ(target.NoteNumber[kSlot], own);
    EXPECT_EQ(files->NoteRecordCount(), records);
    // An erased note's record comes back to life.
    SchedFiles::EraseCellNote(target, kSlot);
    ASSERT_TRUE(CopyCellParts(*files, target, kSlot, s, notes));
    EXPECT_EQ(target.NoteNumber[kSlot], own);

    // Without Overwrite a note is kept; with it, a source without one erases it.
    const CellCopySource none = CopySourceOf(DayRecord{}, kSlot);
    ASSERT_TRUE(CopyCellParts(*files, target, kSlot, none, notes));
    EXPECT_EQ(target.NoteNumber[kSlot], own);
    ASSERT_TRUE(CopyCellParts(*files, target, kSlot, none, overwrite));
    // Erasing by negation keeps the record number, so a later copy can reuse that record.
    EXPECT_EQ(target.NoteNumber[kSlot], -own);

    // A note whose text is blank, kept or in the file, copies nothing.
    CellCopySource blank = s;
    // Whitespace-only text with no record number must not give the fresh target a note.
    blank.NoteRecordNo = 0;
    blank.NoteText = QStringLiteral("   ");
    DayRecord fresh;
    ASSERT_TRUE(CopyCellParts(*files, fresh, kSlot, blank, overwrite));
    blank.NoteRecordNo = 1;  // the blank record of a new notes file
    ASSERT_TRUE(CopyCellParts(*files, fresh, kSlot, blank, overwrite));
    // After both blank copies the fresh slot still has no note and the notes file has gained no
    // record.
    EXPECT_EQ(fresh.NoteNumber[kSlot], 0);
    EXPECT_EQ(files->NoteRecordCount(), records);
}

TEST_F(CellActionsTest, ARequirementNumberIsCopiedWhole)
{
    DayRecord source;
    // The requirement cell carries its number 50 in the second shift field and note 12, unlike the
    // target's 25 and note 3.
    Put(source, {kNumberCellCode, 50, 0, 0, 12});
    DayRecord target;
    Put(target, {kNumberCellCode, 25, 0, 0, 3});
    CopyNumberCell(source, target, kSlot);
    // All five fields must match the source, the note number included.
    EXPECT_EQ(Get(target), (Cell{kNumberCellCode, 50, 0, 0, 12}));
}

}  // namespace
}  // namespace tavrin::test
