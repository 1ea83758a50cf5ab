/*
 * Supplies CellActions' note test, the per-cell ApplyCellActions that builds a ShiftPlacement for
 * a single cell before running the inline run version, and the whole-cell copy used for
 * requirement rows.
 */
#include "store/CellActions.h"

#include "platform/Runtime.h"
#include "store/SchedFiles.h"
#include "store/TwoShiftRule.h"

namespace tavrin {

bool CellActions::StoresNote() const
{
    // Erasing notes outranks the text, and a text of blanks only stores nothing, so Any() ignores
    // both.
    return !eraseNotes && !Runtime::Trim(noteText).isEmpty();
}

CellActionOutcome ApplyCellActions(DayRecord& d, int slot, const CellActions& a, bool twoShiftMode,
                                   const ShiftTimes& shifts)
{
    return ApplyCellActions(d, slot, a, ShiftPlacement(a.shift, twoShiftMode, shifts));
}

void CopyNumberCell(const DayRecord& s, DayRecord& t, int slot)
{
    if (!IsSlot(slot)) return;
    t.Shift1Code[slot] = s.Shift1Code[slot];
    t.OnCallFlag[slot] = s.OnCallFlag[slot];
    t.ExplanationCode[slot] = s.ExplanationCode[slot];
    t.Shift2Code[slot] = s.Shift2Code[slot];
    t.NoteNumber[slot] = s.NoteNumber[slot];
}

}  // namespace tavrin
