/*
 * Edits one schedule row across a run of tagged visible days. Each command first resolves the run
 * against the visible columns and the row's kind, and most then snapshot the cells into the shared
 * undo buffer. The command changes the day records through ForEachCell, which marks dirty only the
 * days whose cell fields changed, and Done reports which columns to redraw and how to caption
 * Undo. Undo and paste write cells back through ForEachDay, which can reach past the last visible
 * column into the day file. A cell is five parallel fields of a DayRecord at one slot. In a number
 * cell, NoteNumber holds the whole part and Shift2Code the hundredths; otherwise a positive
 * NoteNumber refers to an active note and a negative one to an erased note.
 */
#include "app/CellEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "store/CellActions.h"
#include "store/SchedFiles.h"
#include "store/TwoShiftRule.h"

namespace tavrin {

namespace {

// Makes a cell a requirement number (a cell that holds no number counts as 0).
void AsNumberCell(DayRecord& d, int slot)
{
    // A cell that was not already a number loses its note reference and its Shift2Code, so its
    // count starts at 0.00. A cell already a number keeps both, so AddOne on 3.50 gives 4.50.
    if (d.Shift1Code[slot] != kNumberCellCode) {
        d.NoteNumber[slot] = 0;
        d.Shift2Code[slot] = 0;
    }
    d.Shift1Code[slot] = kNumberCellCode;
    // On-call and explanation never stay on a number cell; StoreNumber clears them the same way.
    d.OnCallFlag[slot] = 0;
    d.ExplanationCode[slot] = 0;
}

// Upper bound for a requirement's whole part, used by StoreNumber's clamp and by AddOne. It fits
// the Int16 NoteNumber.
constexpr int kMaxRequirement = 32000;

// The five fields of one cell, captured before and after an edit so that only days whose cell
// really changed are marked dirty.
struct CellFields {
    int s1, oc, e, s2, n;
    friend bool operator==(const CellFields&, const CellFields&) = default;
};

CellFields FieldsOf(const DayRecord& d, int slot)
{
    return {d.Shift1Code[slot], d.OnCallFlag[slot], d.ExplanationCode[slot], d.Shift2Code[slot], d.NoteNumber[slot]};
}

// A kept note text goes back into the cell's own record (a new one when it has none). A blank
// text takes no new record, but a record the cell already has is blanked so that it shows what
// was kept rather than a later text.
Status WriteKeptNote(SchedFiles& files, DayRecord& day, int slot, const QString& text)
{
    // Only a NoteNumber of exactly 0 counts as having no record, so an erased (negative) reference
    // still goes to StoreCellNote with the blank text.
    if (Runtime::Trim(text).isEmpty() && day.NoteNumber[slot] == 0) return {};
    return files.StoreCellNote(day, slot, text);
}

// Clears what the cell's NoteNumber refers to: an active note is marked erased, and the whole
// part of a number cell (which is no note) is dropped.
void DropNote(DayRecord& day, int slot, bool wasNumber)
{
    if (wasNumber) {
        day.NoteNumber[slot] = 0;
    } else {
        SchedFiles::EraseCellNote(day, slot);
    }
}

}  // namespace

// ---------------------------------------------------------------- rows and cells

int RowSlot(const SchedFiles& files, int displayRow)
{
    // A row outside the slot range falls back to slot 1, as does a map entry that is not a slot.
    if (!IsSlot(displayRow)) return 1;
    const int s = files.ScheduleProps.RowMap[displayRow];
    return IsSlot(s) ? s : 1;
}

RowKind KindOfRow(const SchedFiles& files, int displayRow)
{
    // A row is an employee row unless its name starts with '/'. A '/' row whose divider record
    // cannot be read counts as a plain divider, so the cell commands refuse it.
    if (!IsSlot(displayRow) || files.EmpTable.Name[displayRow].bytes[0] != '/') return RowKind::Employee;
    DividerPropertiesRecord d;
    if (!files.ReadRecord(FileNo::Dividers, RowSlot(files, displayRow), d)) return RowKind::Divider;
    return d.Style == 1 ? RowKind::Requirement : RowKind::Divider;
}

// The Note field is set in one of three ways. A number cell's whole part is copied as it is, with
// an empty text. A positive NoteNumber becomes -1 and its text is fetched. Zero or a negative
// (erased) reference becomes 0 with no text, so an erased note is not carried into undo or the
// clipboard.
void EncodeCell(const SchedFiles& files, const DayRecord& day, int slot, CellRecord& c, QString& note)
{
    // Written field by field where the cell lives: a record handed back by value and copied
    // stalls each cell of a long run.
    c.Shift = day.Shift1Code[slot];
    c.Mark = day.OnCallFlag[slot];
    c.Explanation = day.ExplanationCode[slot];
    c.Extra = day.Shift2Code[slot];
    c.Note = 0;
    note.clear();
    const int n = day.NoteNumber[slot];
    if (c.Shift == kNumberCellCode) {
        c.Note = static_cast<Int16>(n);
    } else if (n > 0) {
        c.Note = -1;
        note = files.GetNoteText(n);
    }
}

Status WriteCellBack(SchedFiles& files, DayRecord& day, int slot, const CellRecord& cell, const QString& note)
{
    // This is read before Shift1Code is overwritten, because it decides whether the old NoteNumber
    // is a note reference or a whole part.
    const bool wasNumber = day.Shift1Code[slot] == kNumberCellCode;
    day.Shift1Code[slot] = cell.Shift;
    day.OnCallFlag[slot] = cell.Mark;
    day.ExplanationCode[slot] = cell.Explanation;
    day.Shift2Code[slot] = cell.Extra;
    // A number cell takes Note as its whole part and Extra as its hundredths, and it touches no
    // note record.
    if (cell.Shift == kNumberCellCode) {
        day.NoteNumber[slot] = cell.Note;
        return {};
    }
    // With -1, the kept text is stored. A cell that was a number first has its whole part zeroed,
    // so that WriteKeptNote does not take that part for a record number.
    if (cell.Note == -1) {
        if (wasNumber) day.NoteNumber[slot] = 0;  // a number's whole part is no note record
        return WriteKeptNote(files, day, slot, note);
    }
    // A Note of 0 drops whatever the old cell's NoteNumber referred to.
    DropNote(day, slot, wasNumber);
    return {};
}

// ---------------------------------------------------------------- the editor

CellEditor::CellEditor(SchedFiles& files, MsgBox& msg, EditBuffers& buffers) : files_(files), msg_(msg), buf_(buffers)
{
}

// Clamps the tagged columns to 1..VisibleDays. For example, with 28 visible days, first 0 and last
// 40 give 1..28, while first 30 gives first > last, so the result is false.
bool CellEditor::Resolve(const EditRun& in, Run& out) const
{
    if (!IsSlot(in.row)) return false;
    out.first = std::max(in.first, 1);
    out.last = std::min(in.last, files_.VisibleDays);
    if (out.first > out.last) return false;
    out.slot = RowSlot(files_, in.row);
    out.kind = KindOfRow(files_, in.row);
    return true;
}

// A refused result has applied false and no columns, so the caller redraws nothing.
EditResult CellEditor::Refuse(bool beep)
{
    if (beep) msg_.beep();
    return {};
}

// Marks the schedule modified even when no field changed. An empty caption leaves Undo disabled;
// the number commands pass one, since they save no undo state.
EditResult CellEditor::Done(const Run& r, const QString& caption)
{
    files_.ScheduleModified = true;
    EditResult res;
    res.applied = true;
    res.firstColumn = r.first;
    res.lastColumn = r.last;
    res.undoEnabled = !caption.isEmpty();
    res.undoCaption = caption;
    return res;
}

template <class Op>
void CellEditor::ForEachCell(const Run& r, Op&& op)
{
    // Works only on the cached visible columns. A column is marked dirty only when FieldsOf
    // differs after op.
    for (int c = r.first; c <= r.last; ++c) {
        DayRecord& d = files_.ColumnDay(c);
        const CellFields before = FieldsOf(d, r.slot);
        op(d);
        if (!(FieldsOf(d, r.slot) == before)) files_.MarkColumnDirty(c);
    }
}

// Entry k goes to column first + k - 1. Columns up to VisibleDays are edited in the cache and
// always marked dirty. Later columns are read from the day file as record FirstVisibleDay + c,
// edited and written back. For example, with FirstVisibleDay 10, first 27, count 5 and 28 visible
// days, k=1..2 use columns 27..28 and k=3 reads record 39. Records past PeriodDays are skipped
// without error.
template <class Op>
Status CellEditor::ForEachDay(const Run& r, int count, bool yield, Op&& op)
{
    const int days = files_.PeriodDays();
    for (int k = 1; k <= count; ++k) {
        const int c = r.first + k - 1;
        if (c <= files_.VisibleDays) {
            TAVRIN_TRY(op(files_.ColumnDay(c), k));
            files_.MarkColumnDirty(c);
        } else {
            const int recordNo = files_.ScheduleProps.FirstVisibleDay + c;
            if (recordNo > days) continue;
            DayRecord d;
            TAVRIN_TRY(files_.ReadRecord(FileNo::Days, recordNo, d));
            TAVRIN_TRY(op(d, k));
            TAVRIN_TRY(files_.WriteRecord(FileNo::Days, recordNo, d));
        }
        // Undo passes true so that the host handles events between days; paste passes false.
        if (yield) files_.Host().ProcessEvents();
    }
    return {};
}

// ---------------------------------------------------------------- cell commands

EditResult CellEditor::AssignShift(const EditRun& run, int shiftCode, bool twoShiftMode)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Employee) return Refuse(true);
    SaveUndoState(run);
    bool conflict = false;
    ShiftPlacer place(shiftCode, twoShiftMode, files_.ShiftTable);
    // Conflicts are ORed across all days, so the placer still runs on every day after the first
    // conflict.
    ForEachCell(r, [&](DayRecord& d) { conflict |= place.Apply(d, r.slot).conflict; });
    // Done runs before the conflict check, so the columns and the modified flag are set whichever
    // way it ends.
    EditResult res = Done(r, kUndoAssign);
    if (conflict) {
        // One conflicting day cancels the assignment on every tagged day.
        msg_.beep();
        msg_.show(QStringLiteral("This shift conflicts with shift(s) already scheduled in the selected range."),
                  Mb::Exclamation, QStringLiteral("Shift Assignment Conflict"));
        // Writes back the snapshot taken by SaveUndoState above over the same run, so every day is
        // restored. The result then offers no undo, and it takes the restore's status.
        const EditResult undone = UndoLastEdit(run);
        res.conflict = true;
        res.undoEnabled = false;
        res.undoCaption.clear();
        res.status = undone.status;
    }
    return res;
}

EditResult CellEditor::MarkTimeOff(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Employee) return Refuse(true);
    SaveUndoState(run);
    ForEachCell(r, [&](DayRecord& d) {
        // Only empty cells become time-off; a cell holding a shift keeps it.
        if (d.Shift1Code[r.slot] == 0) d.Shift1Code[r.slot] = kTimeOffCode;
    });
    return Done(r, kUndoTimeOff);
}

EditResult CellEditor::EraseSelection(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Employee) return Refuse(true);
    SaveUndoState(run);
    // Clears both shift codes only; the on-call flag, the explanation and the note stay.
    ForEachCell(r, [&](DayRecord& d) {
        d.Shift1Code[r.slot] = 0;
        d.Shift2Code[r.slot] = 0;
    });
    return Done(r, kUndoErase);
}

EditResult CellEditor::ClearSelection(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return {};
    // Unlike the other cell commands, this one also works on requirement rows.
    if (r.kind == RowKind::Divider) return Refuse(true);
    SaveUndoState(run);
    ForEachCell(r, [&](DayRecord& d) {
        // A number cell's NoteNumber is a whole part and is zeroed. A note reference is made
        // negative, so the note counts as erased: 7 becomes -7, and -7 stays -7.
        if (d.Shift1Code[r.slot] == kNumberCellCode) {
            d.NoteNumber[r.slot] = 0;
        } else {
            d.NoteNumber[r.slot] = static_cast<Int16>(-std::abs(static_cast<int>(d.NoteNumber[r.slot])));
        }
        d.Shift1Code[r.slot] = 0;
        d.OnCallFlag[r.slot] = 0;
        d.ExplanationCode[r.slot] = 0;
        d.Shift2Code[r.slot] = 0;
    });
    return Done(r, kUndoClear);
}

EditResult CellEditor::ToggleOnCall(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Employee) return Refuse(true);
    SaveUndoState(run);
    ForEachCell(r, [&](DayRecord& d) {
        Byte& oc = d.OnCallFlag[r.slot];
        // A value above 1 is first taken as 0 and so becomes 1. For example, 2 gives 1 and 1 gives
        // 0.
        if (oc > 1) oc = 0;
        oc = oc == 0 ? 1 : 0;
    });
    return Done(r, kUndoOnCall);
}

EditResult CellEditor::ApplyExplanation(const EditRun& run, int explanationCode)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Employee) return Refuse(true);
    // A code that fails IsExplanationCode becomes 0, which clears the explanation.
    const Byte code = static_cast<Byte>(IsExplanationCode(explanationCode) ? explanationCode : 0);
    SaveUndoState(run);
    ForEachCell(r, [&](DayRecord& d) { d.ExplanationCode[r.slot] = code; });
    return Done(r, kUndoExplanation);
}

EditResult CellEditor::HotKey(const EditRun& run, int keyCode, bool shift, bool twoShiftMode, const HotKeyTable& table)
{
    Run r;
    if (!Resolve(run, r)) return {};
    // Divider rows get nothing and no beep. Space works on employee rows only; Delete also clears
    // requirement rows; other keys work on employee rows only.
    if (r.kind == RowKind::Divider) return {};
    // Advance is offered only when one day is tagged and the command applied.
    const bool single = r.first == r.last;
    if (keyCode == kKeySpace) {
        if (r.kind == RowKind::Requirement) return {};
        EditResult res = EraseSelection(run);
        res.advance = res.applied && single;
        return res;
    }
    if (keyCode == kKeyDelete) return ClearSelection(run);
    if (r.kind == RowKind::Requirement) return {};
    // A positive entry is a shift code, a negative entry is a negated explanation code (-3 applies
    // explanation 3) and 0 means the key has no meaning.
    const int entry = HotKeyEntry(table, keyCode, shift);
    EditResult res;
    if (entry > 0) {
        res = AssignShift(run, entry, twoShiftMode);
    } else if (entry < 0) {
        res = ApplyExplanation(run, -entry);
        // An explanation set by hot key is captioned as an assignment.
        res.undoCaption = kUndoAssign;
    } else {
        return {};
    }
    res.advance = res.applied && single;
    return res;
}

// ---------------------------------------------------------------- undo and clipboard

bool CellEditor::SaveUndoState(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return false;
    if (r.kind == RowKind::Divider) {
        msg_.beep();
        return false;
    }
    // Replaces the previous snapshot. Entries 1..Count hold the columns first..last in order.
    CellRun& u = buf_.Undo;
    u.Count = 0;
    for (int c = r.first; c <= r.last; ++c) {
        ++u.Count;
        EncodeCell(files_, files_.ColumnDay(c), r.slot, u.Cells[u.Count], u.Notes[u.Count]);
    }
    return true;
}

EditResult CellEditor::UndoLastEdit(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind == RowKind::Divider) return Refuse(true);
    // Writes Count cells starting at the run's first column, however many columns the current run
    // tags.
    files_.ScheduleModified = true;
    const CellRun& u = buf_.Undo;
    EditResult res;
    res.applied = true;
    res.status = ForEachDay(r, u.Count, true, [&](DayRecord& d, int k) {
        return WriteCellBack(files_, d, r.slot, u.Cells[k], u.Notes[k]);
    });
    // Reported after the whole run has been written, since each kept note may have needed a
    // record.
    files_.ReportNoteFileFull();
    if (u.Count > 0) {
        res.firstColumn = r.first;
        // The redraw stops at the last visible column. For example, first 26, Count 5 and 28
        // visible days give 26..28.
        res.lastColumn = std::min(r.first + u.Count - 1, files_.VisibleDays);
    }
    return res;
}

EditResult CellEditor::CopySelection(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind == RowKind::Divider) return Refuse(true);
    // Recorded so that CanPaste can refuse a paste between the two row kinds.
    buf_.ClipIsRequirement = r.kind == RowKind::Requirement;
    buf_.HasClip = true;
    CellRun& clip = buf_.Clip;
    clip.Count = 0;
    for (int c = r.first; c <= r.last; ++c) {
        ++clip.Count;
        EncodeCell(files_, files_.ColumnDay(c), r.slot, clip.Cells[clip.Count], clip.Notes[clip.Count]);
    }
    EditResult res;
    res.applied = true;
    return res;
}

bool CellEditor::CanPaste(const EditRun& run, bool selective)
{
    Run r;
    if (!Resolve(run, r)) return false;
    // Resolve failing returns false without a beep; every other refusal beeps.
    bool ok = r.kind != RowKind::Divider && buf_.HasClip;
    if (ok && selective) {
        // Selective paste needs both an employee row and clipboard cells that are not numbers.
        ok = r.kind != RowKind::Requirement && !buf_.ClipIsRequirement;
    } else if (ok) {
        ok = buf_.ClipIsRequirement == (r.kind == RowKind::Requirement);
    }
    if (!ok) msg_.beep();
    return ok;
}

EditResult CellEditor::PasteSelection(const EditRun& run, bool selective)
{
    Run r;
    if (!Resolve(run, r) || !CanPaste(run, selective)) return {};
    files_.ScheduleModified = true;
    const CopyMultipleOptions opts = files_.ScheduleProps.CopyOptions;
    const CellRun& clip = buf_.Clip;
    CellRun& u = buf_.Undo;
    // The undo snapshot is taken day by day inside the loop from each target cell before it is
    // overwritten, including days past the visible columns.
    u.Count = clip.Count;
    int reached = 0;
    EditResult res;
    res.applied = true;
    res.status = ForEachDay(r, clip.Count, false, [&](DayRecord& d, int k) {
        reached = k;
        EncodeCell(files_, d, r.slot, u.Cells[k], u.Notes[k]);
        if (!selective) return WriteCellBack(files_, d, r.slot, clip.Cells[k], clip.Notes[k]);
        const CellRecord& c = clip.Cells[k];
        // Takes only the parts chosen in the copy options; Note == -1 tells it that a note text
        // was kept.
        return CopyCellParts(files_, d, r.slot,
                             CellCopySource{c.Shift, c.Mark, c.Explanation, c.Extra, c.Note == -1, clip.Notes[k]},
                             opts);
    });
    // After a failed write the undo state covers only the days that were reached.
    if (!res.status) u.Count = reached;
    files_.ReportNoteFileFull();
    if (clip.Count > 0) {
        res.firstColumn = r.first;
        res.lastColumn = std::min(r.first + clip.Count - 1, files_.VisibleDays);
    }
    // Undo is offered even after a failed write, over the days reached.
    res.undoEnabled = true;
    res.undoCaption = kUndoPaste;
    return res;
}

// ---------------------------------------------------------------- notes and numbers

EditResult CellEditor::SaveNote(const EditRun& run, const QString& text)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Employee) return Refuse(true);
    SaveUndoState(run);
    // Uses RTrim here, whereas WriteKeptNote tests with Trim.
    const bool blank = Runtime::RTrim(text).isEmpty();
    Status status;
    ForEachCell(r, [&](DayRecord& d) {
        // After a failure, the remaining cells are left as they were.
        if (!status) return;
        status = files_.StoreCellNote(d, r.slot, text);
        const int n = d.NoteNumber[r.slot];
        if (n == 0) return;  // refused: the notes file is full
        // The sign marks a blank note erased: record 5 becomes -5, and a non-blank text keeps 5.
        d.NoteNumber[r.slot] = static_cast<Int16>(blank ? -std::abs(n) : std::abs(n));
    });
    EditResult res = Done(r, kUndoNote);
    res.status = status;
    files_.ReportNoteFileFull();
    return res;
}

EditResult CellEditor::StoreNumber(const EditRun& run, const QString& text)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Requirement) return Refuse(true);
    // For example, "12.345" gives 1234.5 cents, which llround makes 1235, so whole 12 and
    // hundredths 35. "-4" is clamped to 0 and "40000" to 32000.00.
    double v = Runtime::Val(text);
    if (!std::isfinite(v)) v = 0;
    // Rounded to hundredths before it is split, so that the hundredths stay 0..99.
    const long long cents = std::clamp<long long>(std::llround(std::clamp(v, 0.0, double(kMaxRequirement)) * 100), 0,
                                                  static_cast<long long>(kMaxRequirement) * 100);
    const auto whole = static_cast<Int16>(cents / 100);
    const auto hundredths = static_cast<Byte>(cents % 100);
    ForEachCell(r, [&](DayRecord& d) {
        d.OnCallFlag[r.slot] = 0;
        d.ExplanationCode[r.slot] = 0;
        d.NoteNumber[r.slot] = whole;
        d.Shift2Code[r.slot] = hundredths;
        // A value of 0 leaves a plain empty cell rather than a number cell.
        d.Shift1Code[r.slot] = static_cast<Byte>(cents == 0 ? 0 : kNumberCellCode);
    });
    return Done(r, QString());
}

EditResult CellEditor::AddOne(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Requirement) return Refuse(true);
    ForEachCell(r, [&](DayRecord& d) {
        AsNumberCell(d, r.slot);
        // At 32000 the count stays unchanged.
        if (d.NoteNumber[r.slot] + 1 <= kMaxRequirement) ++d.NoteNumber[r.slot];
    });
    return Done(r, QString());
}

EditResult CellEditor::SubtractOne(const EditRun& run)
{
    Run r;
    if (!Resolve(run, r)) return {};
    if (r.kind != RowKind::Requirement) return Refuse(true);
    ForEachCell(r, [&](DayRecord& d) {
        AsNumberCell(d, r.slot);
        // This also clears a fresh cell counted as 0, or a fraction such as 0.50, whose whole part
        // is 0. A value of 1.25 becomes 0.25.
        if (d.NoteNumber[r.slot] <= 0) {
            // A value below 1 disappears.
            d.Shift1Code[r.slot] = 0;
            d.Shift2Code[r.slot] = 0;
            d.NoteNumber[r.slot] = 0;
        } else {
            --d.NoteNumber[r.slot];
        }
    });
    return Done(r, QString());
}

}  // namespace tavrin
