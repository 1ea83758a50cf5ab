// The editing commands of the main window: cells, undo and the clipboard, notes and
// requirement numbers, rows, Find Name, the highlighter, Change Page and the sibling link.

#include "app/MainForm.h"

#include "app/ButtonPictures.h"
#include "app/DayScroll.h"
#include "app/FindName.h"
#include "app/Pager.h"
#include "app/RowCommands.h"
#include "app/SelPaste.h"
#include "app/SiblingApp.h"
#include "grid/GridPaint.h"
#include "grid/GridQuery.h"
#include "platform/Cp1252.h"
#include "platform/MsgBox.h"
#include "platform/Pane.h"
#include "platform/Runtime.h"
#include "platform/SiblingLink.h"
#include "platform/StoredText.h"
#include "store/SchedFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace tavrin {

// ---------------------------------------------------------------- the tagged run

int MainForm::CursorDisplayRow() const { return grid_.DisplayRow(grid_.CursorRow); }

// Builds the run the cell commands act on: the current row's visible position translated to its
// display row, plus the tagged day span. It reads CurrentRow, while CursorDisplayRow reads
// CursorRow.
EditRun MainForm::CurrentRun() const
{
    EditRun run;
    run.row = grid_.DisplayRow(grid_.CurrentRow);
    run.first = grid_.FirstTaggedDay;
    run.last = grid_.LastTaggedDay;
    return run;
}

// IsSlot is tested first, so IsDividerRow only ever sees a row that IsSlot accepts.
bool MainForm::CurrentRowIsDivider() const
{
    const int row = CursorDisplayRow();
    return IsSlot(row) && IsDividerRow(files_.EmpTable, row);
}

bool MainForm::OnRequirementRow() const { return grid_.OnRequirementRow; }

// A failed status is reported, but whatever the result says was applied is still drawn. With
// nothing applied and no columns, nothing is drawn and the busy state is untouched.
void MainForm::AfterEdit(const EditResult& r, bool recount)
{
    if (!r.status) ReportStoreError(r.status);
    if (!r.applied && r.firstColumn == 0) return;
    // Only the current row is redrawn, across the changed columns; the day tag is laid again
    // afterwards because drawing the cells covers it.
    if (r.firstColumn > 0) {
        grid_.DrawScheduleCells(r.firstColumn, r.lastColumn, grid_.CurrentRow, grid_.CurrentRow);
        SetBusy(true);
        // Callers pass recount=false to keep the coverage counts as they are.
        if (recount) grid_.DrawCoverageCounts(r.firstColumn, r.lastColumn, false);
        grid_.TagDayCells(grid_.CurrentRow, grid_.CursorDay, 3);
    }
    // The Undo item is only ever switched on here, never off.
    if (r.undoEnabled) SetUndoItem(true, r.undoCaption);
    SetBusy(false);
}

void MainForm::AdvanceAfterKeyCommand(bool& pending)
{
    // Cleared in every case, so a later mouse click on the same button does not advance. For
    // example, with VisibleDays 7 and days 3..3 tagged the tag moves on; with days 3..5 tagged it
    // stays.
    const bool fromKeyboard = pending;
    pending = false;
    if (fromKeyboard && files_.VisibleDays > 1 && grid_.FirstTaggedDay == grid_.LastTaggedDay) MoveRight(false, true);
}

// ---------------------------------------------------------------- cell commands

void MainForm::Edit_DrawShift_Click() { ButtonAssign_Click(); }
void MainForm::Edit_TimeOff_Click() { ButtonTimeOff_Click(); }
void MainForm::Edit_EraseShift_Click() { ButtonErase_Click(); }
void MainForm::Edit_OnCall_Click() { ButtonCall_Click(); }

void MainForm::ButtonAssign_Click()
{
    CancelToolTip();
    // The shift drawn is the one last chosen in ShiftSelector, held in currentShiftCode_.
    AfterEdit(editor_->AssignShift(CurrentRun(), currentShiftCode_, grid_.TwoShiftMode));
    AdvanceAfterKeyCommand(AssignKeyPending);
    if (Grid->isVisible()) Grid->setFocus();
}

void MainForm::ButtonTimeOff_Click()
{
    CancelToolTip();
    AfterEdit(editor_->MarkTimeOff(CurrentRun()));
    AdvanceAfterKeyCommand(TimeOffKeyPending);
    if (Grid->isVisible()) Grid->setFocus();
}

void MainForm::ButtonErase_Click()
{
    CancelToolTip();
    // Erase never advances the tag, so it has no pending key flag.
    AfterEdit(editor_->EraseSelection(CurrentRun()));
    if (Grid->isVisible()) Grid->setFocus();
}

void MainForm::ButtonCall_Click()
{
    CancelToolTip();
    AfterEdit(editor_->ToggleOnCall(CurrentRun()));
    AdvanceAfterKeyCommand(OnCallKeyPending);
    if (Grid->isVisible()) Grid->setFocus();
}

void MainForm::Edit_Clear_Click() { AfterEdit(editor_->ClearSelection(CurrentRun())); }

void MainForm::Edit_Undo_Click() { AfterEdit(editor_->UndoLastEdit(CurrentRun())); }

void MainForm::Edit_Copy_Click() { CopyToClipboard(); }

bool MainForm::CopyToClipboard()
{
    // The Paste and Paste Special items follow the buffers even when the copy is refused.
    const EditResult r = editor_->CopySelection(CurrentRun());
    if (!r.status) ReportStoreError(r.status);
    Edit_Paste->setEnabled(Buffers.PasteEnabled());
    Edit_SelPaste->setEnabled(Buffers.SelPasteEnabled());
    return r.applied;
}

void MainForm::Edit_Cut_Click()
{
    if (!CopyToClipboard()) return;  // refused with a beep: nothing is cleared either
    EditResult r = editor_->ClearSelection(CurrentRun());
    // The clear's own caption is replaced, so Undo names the cut.
    if (r.undoEnabled) r.undoCaption = kUndoCut;
    AfterEdit(r);
}

void MainForm::Edit_Paste_Click()
{
    // The run is taken before the cursor day is moved, so CanPaste and PasteSelection both see the
    // same span.
    const EditRun run = CurrentRun();
    if (!editor_->CanPaste(run, false)) return;
    grid_.CursorDay = grid_.FirstTaggedDay;
    grid_.TagDayCells(grid_.CurrentRow, grid_.CursorDay, 3);
    AfterEdit(editor_->PasteSelection(run, false));
}

void MainForm::Edit_SelPaste_Click()
{
    const EditRun run = CurrentRun();
    if (!editor_->CanPaste(run, true)) return;
    grid_.CursorDay = grid_.FirstTaggedDay;
    grid_.TagDayCells(grid_.CurrentRow, grid_.CursorDay, 3);
    // Reset before each showing, because the dialog object is reused and would otherwise keep the
    // last answer.
    selPaste_->DialogCancelled = false;
    // Over the window where it is now; the dialog itself is kept from one paste to the next.
    grid_.CenterFormOnMainForm(selPaste_);
    selPaste_->exec();
    if (selPaste_->DialogCancelled) {
        grid_.TagDayCells(grid_.CurrentRow, grid_.CursorDay, 3);  // the highlight back on
        return;
    }
    AfterEdit(editor_->PasteSelection(run, true));
}

void MainForm::Explainations_Click(int index)
{
    // Index -1 arrives when the list is emptied. Changes made while the user browses the list with
    // the keys apply nothing.
    if (ExplListBrowsing || index < 0) return;
    // Only a choice made in the focused combo applies; changes the code makes to the selection
    // pass through here without effect.
    if (!Explainations->hasFocus()) return;
    // Taken first: leaving the list clears it. A choice from the list that Ctrl+L opened
    // moves the tag on as Enter does.
    const bool advance = AdvanceAfterEntry;
    // ExplComboBusy() reports this flag to the grid while the explanation is applied.
    explComboBusy_ = true;
    AfterEdit(editor_->ApplyExplanation(CurrentRun(), Explainations->itemData(index).toInt()));
    explComboBusy_ = false;
    if (Grid->isVisible()) Grid->setFocus();
    AdvanceAfterEntry = false;
    if (advance) MoveRight(false, true);
}

void MainForm::ShiftSelector_Click(int index)
{
    if (ShiftListBrowsing || index < 0) return;
    // The item data holds the shift code; ButtonAssign_Click uses it for every later assignment.
    currentShiftCode_ = ShiftSelector->itemData(index).toInt();
    if (Grid->isVisible()) Grid->setFocus();
}

// ---------------------------------------------------------------- notes and requirement numbers

void MainForm::SetNoteButtonsActive(bool active)
{
    // Requirement rows keep their own button look, so the note look is never set over them.
    if (OnRequirementRow()) return;
    const NoteButtonsShown shown = active ? NoteButtonsShown::NoteActive : NoteButtonsShown::Note;
    if (shown == noteButtonsShown_) return;
    // Over the requirement look only the pictures change: the next look is set in full.
    noteButtonsShown_ = noteButtonsShown_ == NoteButtonsShown::Requirement ? NoteButtonsShown::Unknown : shown;
    NoteCheck->setIcon(QIcon(active ? ButtonPictures::CheckActive() : ButtonPictures::CheckInactive()));
    NoteX->setIcon(QIcon(active ? ButtonPictures::XActive() : ButtonPictures::XInactive()));
}

// The advance flag is read before anything else, because the message and focus changes below may
// clear it.
void MainForm::SaveNote()
{
    const bool advance = AdvanceAfterEntry;
    if (HasUnstorableCharacters(NotePad->text())) {
        // The entry goes on: Esc still brings back the text the box had when it began.
        const QString atFocus = noteTextAtFocus_;
        AcceptStorableText(NotePad, msg_);
        noteTextAtFocus_ = atFocus;
        AdvanceAfterEntry = advance;
        return;
    }
    CancelToolTip();
    SetBusy(true);
    // Unlike AfterEdit, only the current row's cells are redrawn; the coverage counts are left as
    // they are.
    EditResult r = editor_->SaveNote(CurrentRun(), NotePad->text());
    if (!r.status) ReportStoreError(r.status);
    if (r.firstColumn > 0) {
        grid_.DrawScheduleCells(r.firstColumn, r.lastColumn, grid_.CurrentRow, grid_.CurrentRow);
        grid_.TagDayCells(grid_.CurrentRow, grid_.CursorDay, 3);
    }
    if (Grid->isVisible()) Grid->setFocus();
    if (r.undoEnabled) SetUndoItem(true, r.undoCaption);
    // The note box no longer holds the keys, so the window previews them again.
    KeyPreview = true;
    SetBusy(false);
    AdvanceAfterEntry = false;
    if (advance) MoveRight(false, true);
}

// Esc brings back the text the box held when it took the focus.
void MainForm::RestoreNote() { NotePad->setText(noteTextAtFocus_); }

void MainForm::StoreNumber(bool upOrDown)
{
    // Taken first: redrawing the selection may move the focus out of the note box.
    const bool pending = AdvanceAfterEntry;
    AdvanceAfterEntry = false;
    AfterEdit(editor_->StoreNumber(CurrentRun(), NotePad->text()));
    // Only a pending advance without Up or Down moves the tag on. Every other case beeps,
    // including Enter with no advance pending.
    if (pending && !upOrDown) {
        if (Grid->isVisible()) Grid->setFocus();
        MoveRight(false, true);
    } else {
        msg_.beep();
        AdvanceAfterEntry = pending;  // Up and Down leave a pending advance for the next Enter
    }
}

void MainForm::NoteCheck_Click()
{
    // On a requirement row the check button lowers the stored number by one instead of saving a
    // note.
    if (OnRequirementRow()) {
        AfterEdit(editor_->SubtractOne(CurrentRun()));
        return;
    }
    if (NoteEditing) {
        SaveNote();
    } else if (Grid->isVisible()) {
        Grid->setFocus();
    }
}

void MainForm::NoteX_Click()
{
    // On a requirement row the X button raises the number by one instead of restoring the note.
    if (OnRequirementRow()) {
        AfterEdit(editor_->AddOne(CurrentRun()));
        return;
    }
    if (NoteEditing) {
        RestoreNote();
        NotePad->setFocus();
    } else if (Grid->isVisible()) {
        Grid->setFocus();
    }
}

// ---------------------------------------------------------------- rows

void MainForm::RedrawRows()
{
    // The old tag is removed at CurrentRow before the rows move under it. The cursor is then
    // tagged again at CursorRow.
    grid_.TagDayCells(grid_.CurrentRow, grid_.CursorDay, 3);
    grid_.CursorDay = grid_.FirstTaggedDay;
    // The scroll bar's value is zero-based and TopRow is one-based: value 0 gives top row 1.
    grid_.TopRow = VScroll2->value() + 1;
    grid_.DrawScheduleCells(1, files_.VisibleDays, 1, grid_.VisibleRows);
    grid_.DrawPositionColumn(1, grid_.VisibleRows);
    grid_.DrawNameColumn(1, grid_.VisibleRows);
    grid_.TagDayCells(grid_.CursorRow, grid_.CursorDay, 0);
    // Every row command that ends here marks the schedule modified, including a sort that changed
    // no order.
    files_.ScheduleModified = true;
}

void MainForm::MenuEdit_Show()
{
    const int row = CursorDisplayRow();
    // Move Name needs a row marked by Mark Name first; 0 means none.
    Edit_MoveName->setEnabled(grid_.MoveNameRow > 0);
    // A row counts as blank when its trimmed name is empty and RowHasVisibleContent finds nothing
    // on it.
    const bool blank = IsSlot(row) && Runtime::Trim(files_.EmpTable.Name[row].str()).isEmpty() &&
                       !RowHasVisibleContent(files_, row);
    Edit_MarkName->setEnabled(!(CurrentRowIsDivider() || blank));
    Edit_RemoveLine->setEnabled(true);
    Edit_InsertLine->setEnabled(true);
    // Insert Divider is off while a text editor holds the keys, which is when KeyPreview is false.
    Edit_Divider->setEnabled(KeyPreview);
    Edit_Divider->setText(QStringLiteral("Insert &Divider..."));
    // When the last slot is taken, an insert would push that row out of the table, so both insert
    // items are disabled.
    if (!RowIsFree(files_, kSlots)) {
        Edit_Divider->setEnabled(false);
        Edit_InsertLine->setEnabled(false);
    }
}

void MainForm::Edit_InsertLine_Click() { InsertRowOrDivider(false); }
void MainForm::Edit_Divider_Click() { InsertRowOrDivider(true); }

void MainForm::InsertRowOrDivider(bool divider)
{
    SetBusy(true);
    if (Grid->isVisible()) Grid->setFocus();
    // The same check as in MenuEdit_Show, repeated because the command can also arrive by a
    // shortcut.
    if (!RowIsFree(files_, kSlots)) {
        // No row may be pushed out of the table.
        msg_.beep();
        SetBusy(false);
        return;
    }
    if (divider) {
        // The new divider's properties are asked first, on the free last row whose data slot
        // it takes.
        if (!EditDividerProperties(kSlots)) {
            SetBusy(false);
            return;
        }
        SetBusy(true);
        InsertDividerRow(files_, CursorDisplayRow());
    } else {
        InsertRow(files_, CursorDisplayRow());
    }
    RedrawRows();
    // Only a divider insert recounts coverage; a plain blank row is redrawn without a recount.
    if (divider) grid_.DrawCoverageCounts(1, files_.VisibleDays, false);
    SetBusy(false);
}

void MainForm::Edit_RemoveLine_Click()
{
    const int row = CursorDisplayRow();
    if (!IsSlot(row)) return;
    // There are three outcomes: an error is reported; false means no row was removed and the grid
    // takes the focus back; true means the row went, and the coverage counts and all rows are
    // redrawn.
    const Result<bool> removed = RemoveRow(files_, msg_, row);
    if (!removed) {
        ReportStoreError(removed.status());
        return;
    }
    if (!removed.value()) {
        if (Grid->isVisible()) Grid->setFocus();
        return;
    }
    SetBusy(true);
    grid_.DrawCoverageCounts(1, files_.VisibleDays, false);
    RedrawRows();
    SetBusy(false);
}

void MainForm::Edit_MarkName_Click()
{
    // The grid takes the focus before the editors are hidden, so its focus handler stores what
    // they hold.
    if (Grid->isVisible()) Grid->setFocus();
    EmpText->hide();
    EmpText2->hide();
    // The result becomes MoveNameRow, where 0 means no marked row for Edit_MoveName and
    // MenuEdit_Show.
    grid_.MoveNameRow = ToggleMarkedRow(grid_.MoveNameRow, CursorDisplayRow());
    grid_.DrawNameColumn(1, grid_.VisibleRows);
    grid_.DrawPositionColumn(1, grid_.VisibleRows);
}

void MainForm::Edit_MoveName_Click()
{
    if (Grid->isVisible()) Grid->setFocus();
    EmpText->hide();
    EmpText2->hide();
    if (grid_.MoveNameRow <= 0) return;
    SetBusy(true);
    // The marked row is moved to the cursor's display row, and the mark is then cleared.
    RelocateRow(files_, grid_.MoveNameRow, CursorDisplayRow());
    grid_.MoveNameRow = 0;
    RedrawRows();
    grid_.DrawNameColumn(1, grid_.VisibleRows);
    grid_.DrawPositionColumn(1, grid_.VisibleRows);
    SetBusy(false);
}

void MainForm::View_Alpha_Click() { SortRows(1); }
void MainForm::View_ByPos_Click() { SortRows(2); }

// Mode 1 sorts by name (View_Alpha) and mode 2 by position (View_ByPos). SortRowsByBlocks calls
// the grid's sorter once for each range lo..hi it picks.
void MainForm::SortRows(int mode)
{
    SetBusy(true);
    if (Grid->isVisible()) Grid->setFocus();
    const Status s =
        SortRowsByBlocks(files_, mode, [this](int m, int lo, int hi) { return grid_.SortEmployeeRows(m, lo, hi); });
    // The rows are redrawn even after an error, so the panes show whatever order the table was
    // left in.
    if (!s) ReportStoreError(s);
    RedrawRows();
    SetBusy(false);
}

// ---------------------------------------------------------------- the name and position editors

void MainForm::SelectRowAt(double y)
{
    // The pixel offset becomes a one-based visible row, clamped to 1..VisibleRows. For example, y
    // 500 with RowHeight 240 gives 2, so row 3.
    grid_.CursorRow = Runtime::IntDiv(y, grid_.RowHeight) + 1;
    if (grid_.CursorRow < 1) grid_.CursorRow = 1;
    if (grid_.CursorRow > grid_.VisibleRows) grid_.CursorRow = grid_.VisibleRows;
    grid_.TagDayCells(grid_.CursorRow, grid_.CursorDay, 1);
}

void MainForm::OpenRowEditors(int visibleRow, bool positionOnly)
{
    const int row = grid_.DisplayRow(visibleRow);
    if (!IsSlot(row)) return;
    // Editors still open on another row keep what was typed there: stored first, or, when it
    // cannot be stored, kept open for correction.
    for (QLineEdit* e : {EmpText, EmpText2}) {
        if (e->isVisible() && !CommitEditor(e)) return;
    }
    // Enabling this control arms continuous entry: ContinueEntry runs once the focus passes it,
    // and EndRowEditing reads its state.
    Tabitha->setEnabled(true);
    grid_.CursorRow = visibleRow;
    grid_.TagDayCells(visibleRow, grid_.CursorDay, 1);
    EditorRow = visibleRow;
    // The row's offset is in twips, plus 15, divided by TPPY. For example, row 3 with RowHeight
    // 240 and TPPY 15 gives (480+15)/15 = 33.
    const int top = ((visibleRow - 1) * grid_.RowHeight + 15) / grid_.TPPY;
    if (!positionOnly) {
        EmpText->setText(Runtime::Trim(files_.EmpTable.Name[row].str()));
        EmpText->move(EmpText->x(), top);
        EmpText->show();
        EmpText->raise();
    }
    // The position editor opens whenever the format shows the column, even when positionOnly is
    // false.
    if (!files_.CurrentFormat.HidePositionColumn) {
        EmpText2->setText(Runtime::Trim(files_.EmpTable.Position[row].str()));
        EmpText2->move(EmpText2->x(), top);
        EmpText2->show();
        EmpText2->raise();
    }
    QLineEdit* first = positionOnly ? EmpText2 : EmpText;
    // If positionOnly is set and the position column is hidden, no editor is shown and the focus
    // stays where it was.
    if (first->isVisible()) {
        first->setFocus();
        first->selectAll();
    }
}

bool MainForm::CommitEditor(QLineEdit* editor, bool quiet)
{
    // While DropRowEditors hides the editors, the focus moves that follow report success without
    // storing anything.
    if (droppingEditors_) return true;
    if (editor->isVisible()) {
        // The message for a refused text is still open; a focus move it causes must not store the
        // text or show a second message.
        if (refusingEditorText_) return false;
        // A text the file cannot hold stays in its editor for correction.
        if (HasUnstorableCharacters(editor->text())) {
            // In quiet mode the refusal gives no message and leaves editorRefusals_ unchanged.
            if (quiet) return false;
            refusingEditorText_ = true;
            ++editorRefusals_;
            AcceptStorableText(editor, msg_);
            refusingEditorText_ = false;
            return false;
        }
    }
    // Reset on every path past the checks above, because the text editor no longer holds the keys.
    KeyPreview = true;
    if (!editor->isVisible()) return true;
    // Hiding the editor that has the focus would hand the focus on along the tab order, to
    // the catcher of continuous entry among others, which would open the editors on the next
    // row. The grid takes it first; its focus handler stores the open editors.
    if (editor->hasFocus() && Grid->isVisible()) {
        Grid->setFocus();
        // The grid's focus handler may already have stored and hidden this editor.
        if (!editor->isVisible()) return true;
    }
    const bool position = editor == EmpText2;
    const QString text = Runtime::Trim(editor->text());
    editor->hide();
    const int row = grid_.DisplayRow(EditorRow);
    if (!IsSlot(row)) return true;
    // editorTextAtFocus_ is the text the editor had when it took the focus; it is passed so the
    // commit can tell whether anything changed.
    const Result<RowTextCommit> c = CommitRowText(files_, row, position, text, editorTextAtFocus_);
    if (!c) {
        ReportStoreError(c.status());
        // The editor is already hidden, so a store error does not reopen it; true is returned.
        return true;
    }
    if (position) {
        grid_.DrawPositionColumn(EditorRow, EditorRow);
    } else {
        grid_.DrawNameColumn(EditorRow, EditorRow);
    }
    // Coverage is recounted only for a changed text, and only when the row has content or the
    // coverage descriptions are drawn.
    if (c->changed && (c->hasContent || grid_.CoverageDescDrawn)) grid_.DrawCoverageCounts(1, files_.VisibleDays, false);
    return true;
}

void MainForm::ContinueEntry()
{
    // Disarmed first, so the focus passing this control again does not repeat the entry.
    Tabitha->setEnabled(false);
    // Only from an editor of the open schedule: the focus passing by while the grid is disabled
    // or gone (a file command under way) opens nothing.
    if (NoScheduleOpen || !Grid->isVisible() || !Grid->isEnabled()) return;
    // Continuous entry: the next row that is not a divider, or the editors close.
    const int next = NextEntryRow(files_, grid_.DisplayRow(grid_.CursorRow));
    if (next == 0) {
        KillTextBoxes();
        return;
    }
    if (Grid->isVisible()) Grid->setFocus();
    // MoveDown is stepped one row at a time until the cursor reaches the next row. The check after
    // each step stops the loop at the table's end, where MoveDown leaves the row unchanged.
    while (grid_.DisplayRow(grid_.CursorRow) < next) {
        const int before = grid_.DisplayRow(grid_.CursorRow);
        MoveDown();
        if (grid_.DisplayRow(grid_.CursorRow) == before) break;  // nothing moved
    }
    OpenRowEditors(grid_.CursorRow, false);
}

bool MainForm::EndRowEditing()
{
    // Storing the editors sets the modified flag. It is saved here and restored on both exits, so
    // ending the editing alone does not mark the schedule modified.
    const bool modified = files_.ScheduleModified;
    const bool armed = Tabitha->isEnabled();
    Tabitha->setEnabled(false);
    // The grid taking the focus stores the open editors (with a message for a refused text);
    // what it did not take (the window was not active) is stored here.
    const int refusals = editorRefusals_;
    if (Grid->isVisible() && Grid->isEnabled()) {
        Grid->setFocus();
        // Lets the grid's focus-in handling run now, so the editors are stored before the check
        // below.
        QCoreApplication::processEvents();
    }
    for (QLineEdit* e : {EmpText, EmpText2}) {
        // If the refusal count rose while events ran, the grid's handler has already shown the
        // message, so the commit here stays quiet.
        if (e->isVisible() && !CommitEditor(e, editorRefusals_ != refusals)) {
            // On a refusal, continuous entry is re-armed as it was and the focus goes back to the
            // refused editor for correction.
            Tabitha->setEnabled(armed);
            e->setFocus();
            files_.ScheduleModified = modified;
            return false;
        }
    }
    DropRowEditors();
    files_.ScheduleModified = modified;
    return true;
}

void MainForm::DropRowEditors()
{
    Tabitha->setEnabled(false);
    {
        // The rollback restores droppingEditors_ when the block ends, so commits after the drop
        // behave normally again.
        const QScopedValueRollback<bool> dropping(droppingEditors_, true);
        for (QLineEdit* e : {EmpText2, EmpText}) {
            e->hide();
            e->clear();
        }
    }
    // The remembered focus text is cleared, so no later commit compares against a row from before.
    editorTextAtFocus_.clear();
    EditorRow = 0;
    KeyPreview = true;
}

// ---------------------------------------------------------------- Find Name, highlighter, pages

void MainForm::View_FindName_Click()
{
    if (Grid->isVisible()) Grid->setFocus();
    FindName dlg(files_, FindNameQueryNo, grid_.FirstTaggedDay, grid_.LastTaggedDay, this);
    grid_.CenterFormOnScreen(&dlg);
    dlg.SetQueryPicker(SelectQueryFunction());
    dlg.exec();
    // Run after every showing, cancelled or not, because the dialog's query picker may have edited
    // the highlight query.
    UpdateHighLighter();
    if (dlg.DialogCancelled || dlg.FindNameRow <= 0) return;
    const int r = dlg.FindNameRow - 1;
    // FindNameRow is a one-based display row and the scroll value is zero-based, so row 50 asks
    // for value 49; the value is capped at the bar's maximum near the end of the table.
    VScroll2->setValue(std::min(r, VScroll2->maximum()));
    // The cursor row is measured from TopRow: FindNameRow 50 with TopRow 31 puts the cursor on
    // visible row 20.
    grid_.CursorRow = dlg.FindNameRow - grid_.TopRow + 1;
    grid_.TagDayCells(grid_.CursorRow, grid_.CursorDay, 1);
}

void MainForm::SSCommand2_Click()
{
    CancelToolTip();
    // The picker opens on the stored highlight query, as CheckedQueryNo returns it.
    const std::optional<int> chosen = SelectQuery(this, CheckedQueryNo(files_.ScheduleProps.HighlightQuery));
    if (!chosen) {
        if (Grid->isVisible()) Grid->setFocus();
        return;
    }
    // The choice is stored in the schedule's properties, so the file records it and the schedule
    // is marked modified.
    files_.ScheduleProps.HighlightQuery = static_cast<Int16>(*chosen);
    files_.ScheduleModified = true;
    UpdateHighLighter();
    SetBusy(true);
    // Every visible cell is redrawn, because any of them may change colour under the new query.
    grid_.DrawScheduleCells(1, files_.VisibleDays, 1, grid_.VisibleRows);
    grid_.CursorDay = grid_.FirstTaggedDay;
    grid_.TagDayCells(grid_.CursorRow, grid_.CursorDay, 0);
    SetBusy(false);
    if (Grid->isVisible()) Grid->setFocus();
}

void MainForm::ButtonCal_Click()
{
    CancelToolTip();
    pager_->exec();
    // Only an accepted page change redraws; the redraw covers the description lines, the day
    // columns, the cells, the descriptions and the counts, in that order.
    if (!pager_->DialogCancelled) {
        SetBusy(true);
        grid_.DrawCoverageDescLines();
        grid_.DrawDayColumns(1, files_.VisibleDays);
        grid_.DrawScheduleCells(1, files_.VisibleDays, 1, grid_.VisibleRows);
        grid_.DrawCoverageDescriptions();
        grid_.DrawCoverageCounts(1, files_.VisibleDays, false);
        grid_.CursorDay = grid_.FirstTaggedDay;
        grid_.TagDayCells(grid_.CursorRow, grid_.CursorDay, 0);
    }
    if (Grid->isVisible()) Grid->setFocus();
    SetBusy(false);
}

void MainForm::ButtonHourCov_Click()
{
    CancelToolTip();
    SetBusy(true);
    HourFRM dlg(files_, grid_, *this, HourlyCoverage, ButtonPictures::HourlyCoverage(), SelectQueryFunction(), this);
    // When LoadForm returns false, the dialog is not shown.
    if (dlg.LoadForm()) dlg.exec();
    SetBusy(false);
    if (Grid->isVisible()) Grid->setFocus();
}

void MainForm::ReportDateOutOfRangeAndOffer()
{
    // Yes opens the file properties, where the period is lengthened.
    if (ReportDateOutOfRange(msg_)) Define_Props_Click();
}

// ---------------------------------------------------------------- the sibling application

void MainForm::SSCommand1_Click()
{
    // Window events run while the link waits for the program: a second click waits its turn.
    if (siblingLinkBusy_) return;
    // The guard object below clears the flag on every return from this method.
    siblingLinkBusy_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{siblingLinkBusy_};
    CancelToolTip();
    if (Grid->isVisible()) Grid->setFocus();
    SetBusy(true);
    const QString name = SiblingTargetName(files_, grid_.DisplayRow(grid_.CurrentRow));
    const QString program = SiblingProgramPath(files_);
    const bool removable = SchedFiles::IsRemovableFolder(files_.SchedFolder);
    bool released = false;
    SiblingLink link;
    // siblingLink_ and siblingLevel_ are set for CloseAfterWait while the link waits. Unlink is
    // declared after link, so it is destroyed first and clears the pointer before the link goes
    // away.
    siblingLink_ = &link;
    siblingLevel_ = QThread::currentThread()->loopLevel();
    struct Unlink {
        SiblingLink*& link;
        ~Unlink() { link = nullptr; }
    } unlink{siblingLink_};
    SiblingLink::Hooks hooks;
    // The hooks capture locals by reference. They are only valid because link.Run returns before
    // this method's locals are destroyed.
    hooks.beforeStart = [&] {
        LOADSF->move(Form->width() / 2 - LOADSF->width() / 2, Form->height() / 3 - LOADSF->height() / 3);
        LOADSF->show();
        LOADSF->raise();
        LOADSF->repaint();
        // The schedule lock is released only when the folder is not removable; afterStart acts
        // only when it was released.
        if (!removable) {
            files_.ReleaseScheduleLock();
            released = true;
        }
    };
    hooks.afterStart = [&] {
        if (released) {
            files_.ResetPrinter();
            files_.CheckScheduleFileAccess(false);
        }
    };
    hooks.processEvents = [] { QCoreApplication::processEvents(); };
    hooks.finished = [this] { LOADSF->hide(); };
    const SiblingLink::Outcome outcome = link.Run(program, name, hooks);
    // Hidden again here because the finished hook might not run on every outcome.
    LOADSF->hide();
    SetBusy(false);
    if (outcome == SiblingLink::Outcome::NotFound) {
        // Yes opens the file properties, where the path is set.
        if (AskConnectSibling(msg_, program)) Define_Props_Click();
    }
}

void MainForm::BringToFront()
{
    // raise() alone does not restore a minimised window, so it is shown normally first.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

}  // namespace tavrin
