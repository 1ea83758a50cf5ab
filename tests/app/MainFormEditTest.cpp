// Editing in the main window: keys and hot keys in the grid, the clipboard across schedules,
// continuous name entry, requirement numbers, scrolling by a row or a day, Find Name.

#include "analysis/HourFRM.h"
#include "app/FindName.h"
#include "app/MainFormFixture.h"
#include "app/Pager.h"
#include "editing/QuerySel.h"
#include "app/SelPaste.h"
#include "platform/Pane.h"
#include "platform/Runtime.h"
#include "platform/SysIo.h"
#include "store/Defaults.h"
#include "support/ModalDialogs.h"
#include "support/TypedTexts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBackingStore>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cerrno>
#include <cstring>

namespace tavrin::test {
namespace {

class MainFormEditTest : public MainFormFixture {
protected:
    // Each test starts with plan.QRD open in the main window and keyboard focus on the grid pane.
    // Without a schedule open, the grid, the tag and the day records the tests read would not be
    // set up.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        Open(Doc("plan.QRD"));
        ASSERT_FALSE(form->NoScheduleOpen);
        grid().Panes().Grid->setFocus();
    }
    // The painter holds the cursor, the tagged run, the top row, the row and cell sizes and the
    // back surfaces that the tests inspect and compare.
    GridPaint& grid() { return form->Painter(); }
    // Shift `code` from 7:00 to 15:00 with a quick key.
    void DefineShift(int code, const char* abbreviation, int quickKey)
    {
        // Start times and end times are fractions of a day. 7.0 / 24 is 7:00 and 15.0 / 24 is
        // 15:00, which gives the 8 paid hours.
        ShiftRecord s = MakeUnusedShift();
        s.Description = QStringLiteral("Shift %1").arg(code);
        s.Abbreviation = abbreviation;
        s.StartTime = 7.0 / 24;
        s.EndTime = 15.0 / 24;
        s.PaidHours = 8;
        // A quick key is one byte. The Shift variant used below, 'D' + 100, is 168 and still fits.
        s.QuickKey = static_cast<Byte>(quickKey);
        // The shift goes into the table in memory and into the shifts file. LoadHotKeyArray then
        // rereads the quick keys, and only after that does a key press find the new shift.
        files->ShiftTable[code] = s;
        ASSERT_TRUE(files->WriteRecord(FileNo::Shifts, code, s));
        form->LoadHotKeyArray();
    }
    void Tag(int row, int day)
    {
        // The cursor is set first, so that TagDayCells and the key handlers work from this row and
        // day. Mode 1 tags just this cell. Elsewhere mode 2 extends the run to the cursor day, and
        // mode 3 turns the highlight off.
        grid().CursorRow = row;
        grid().CursorDay = day;
        grid().TagDayCells(row, day, 1);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Keys go to the grid widget itself, so they reach the form's key handling as a user's
        // keys would.
        QTest::keyClick(form->Grid, key, mods);
    }
    // Columns are 1-based positions on screen. Column c shows the day FirstVisibleDay + c, so
    // after a scroll the same column holds a different day.
    const DayRecord& Day(int column) { return files->ColumnDay(column); }
    // Day arrays are indexed by storage slot, not by the row on screen. RowMap turns a display row
    // into its slot, and the checks below read cells through it.
    int Slot(int displayRow) const { return files->ScheduleProps.RowMap[displayRow]; }
    // Pasted as the user pastes: the box's whole text replaced.
    static void Paste(QLineEdit* box, const QString& text)
    {
        // The whole new text arrives as one insertion into the selection, not key by key, so the
        // box's previous text never mixes with it.
        box->selectAll();
        box->insert(text);
    }
    EmployeeTable StoredEmployees() const
    {
        // The record is read from the employees file, not taken from files->EmpTable, so this
        // shows what was really written. Employees are kept as one table in record 1.
        EmployeeTable t;
        EXPECT_TRUE(files->ReadRecord(FileNo::Employees, 1, t));
        return t;
    }
};

TEST_F(MainFormEditTest, HotKeysAssignAndAdvance_ScrollingAtTheLastVisibleDay)
{
    // Shift code 1 is 'D' and code 2 is 'D' with Shift, so the same key gives two shifts.
    DefineShift(1, "D", 'D');
    DefineShift(2, "N", 'D' + 100);  // the same key with Shift
    Tag(1, 3);
    Key(Qt::Key_D);
    // Day 3 of display row 1 now holds shift 1. A single tagged day then moves on to day 4.
    EXPECT_EQ(Day(3).Shift1Code[Slot(1)], 1);
    EXPECT_EQ(grid().FirstTaggedDay, 4);  // one day tagged: the tag moves on, which ends Undo
    EXPECT_FALSE(form->Edit_Undo->isEnabled());

    Key(Qt::Key_D, Qt::ShiftModifier);
    // Shift+D assigns code 2 to day 4, the day the tag moved to.
    EXPECT_EQ(Day(4).Shift1Code[Slot(1)], 2);

    // At the last visible day the view scrolls one day and the tag stays on the last column.
    Tag(1, 28);
    Key(Qt::Key_D);
    // FirstVisibleDay counts the days before column 1. It was 0, with day 1 in column 1, and 1
    // means the view moved forward by exactly one day.
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 1);
    // Before the scroll, column 28 showed day 28. After it, that day sits in column 27, and column
    // 28 shows day 29.
    EXPECT_EQ(Day(27).Shift1Code[Slot(1)], 1);  // the day that was last is now one column left
    EXPECT_EQ(grid().FirstTaggedDay, 28);
    EXPECT_EQ(grid().CursorDay, 28);

    // Several days tagged: all get the shift and the run stays.
    Tag(2, 5);
    // Moving the cursor to day 7 and using mode 2 extends the run from day 5 to day 7. The quick
    // key then fills all three columns and keeps the run, so Undo is still offered.
    grid().CursorDay = 7;
    grid().TagDayCells(2, 7, 2);
    Key(Qt::Key_D);
    for (int c = 5; c <= 7; ++c) EXPECT_EQ(Day(c).Shift1Code[Slot(2)], 1) << c;
    EXPECT_EQ(grid().FirstTaggedDay, 5);
    EXPECT_EQ(grid().LastTaggedDay, 7);
    EXPECT_EQ(form->Edit_Undo->text(), "&Undo Assign");
    EXPECT_TRUE(form->Edit_Undo->isEnabled());
}

TEST_F(MainFormEditTest, EnterIsTheRightArrow_ShiftExtendsTheRun)
{
    // Day 27 is one before the last visible column. The first Enter reaches day 28 without
    // scrolling; the second one scrolls.
    Tag(1, 27);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid().FirstTaggedDay, 28);
    Key(Qt::Key_Return);  // past the last visible day: one day forward
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 1);
    EXPECT_EQ(grid().FirstTaggedDay, 28);

    // The run is already at the last column and the view has moved. Shift+Right changes neither
    // the view nor the run.
    Key(Qt::Key_Right, Qt::ShiftModifier);  // at the end, Shift+Right neither scrolls nor extends
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 1);
    EXPECT_EQ(grid().LastTaggedDay, 28);

    Tag(1, 2);
    // With a single tagged day, Shift+Left has nothing to shrink. It neither moves nor extends the
    // run to the left.
    Key(Qt::Key_Left, Qt::ShiftModifier);  // one day tagged: nothing
    EXPECT_EQ(grid().FirstTaggedDay, 2);
    // Two presses of Shift+Right extend the run from day 2 to day 4, which is 3 days.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid().DaysTagged(), 3);
    // The run shrinks at its right end, from days 2–4 to days 2–3. Its first day stays 2.
    Key(Qt::Key_Left, Qt::ShiftModifier);  // shrinks from the right
    EXPECT_EQ(grid().LastTaggedDay, 3);
    // Home and End jump to the first and last visible columns. Down moves the cursor one row.
    Key(Qt::Key_Home);
    EXPECT_EQ(grid().FirstTaggedDay, 1);
    Key(Qt::Key_End);
    EXPECT_EQ(grid().FirstTaggedDay, 28);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid().CursorRow, 2);
}

TEST_F(MainFormEditTest, RightFromARunAtTheLastVisibleDayTagsTheNewLastDay)
{
    // The run covers days 26 to 28, with the cursor on 28. Right scrolls one day and collapses the
    // run to the single new last column, which is day 29 in column 28.
    Tag(1, 26);
    grid().CursorDay = 28;
    grid().TagDayCells(1, 28, 2);
    Key(Qt::Key_Right);
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 1);
    EXPECT_EQ(grid().FirstTaggedDay, 28);
    EXPECT_EQ(grid().LastTaggedDay, 28);
    EXPECT_EQ(grid().CursorDay, 28);
}

TEST_F(MainFormEditTest, CtrlXMovesOnOnlyWhenTheKeyRanTheCommand)
{
    // Ctrl+X in the grid assigns the time-off code and moves the tag on, as a quick key does.
    Tag(1, 3);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Day(3).Shift1Code[Slot(1)], kTimeOffCode);
    EXPECT_EQ(grid().FirstTaggedDay, 4);

    // In the note box Ctrl+X cuts text; a later click on the tool button must not move the tag.
    form->NotePad->setFocus();
    ASSERT_TRUE(form->NotePad->hasFocus());
    form->NotePad->setText("abc");
    form->NotePad->selectAll();
    QTest::keyClick(form->NotePad, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Day(4).Shift1Code[Slot(1)], 0);
    grid().Panes().Grid->setFocus();
    // The button assigns time off to day 4, but the tag stays there. Only the key path moves on.
    form->ButtonTimeOff_Click();
    EXPECT_EQ(Day(4).Shift1Code[Slot(1)], kTimeOffCode);
    EXPECT_EQ(grid().FirstTaggedDay, 4);
}

TEST_F(MainFormEditTest, CtrlLThenAChoiceFromTheListMovesOn)
{
    // At least items 1 and 2 must exist. Their item data are the explanation codes that the cells
    // will store.
    ASSERT_GT(form->Explainations->count(), 2);
    const int code1 = form->Explainations->itemData(1).toInt();
    const int code2 = form->Explainations->itemData(2).toInt();
    Tag(1, 3);
    // Ctrl+L moves focus to the explanation list. A timer then opens its popup, which is why the
    // wait below polls until the popup is visible.
    Key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(form->Explainations->hasFocus());
    // The timer opens the list; the choice is made in it.
    QAbstractItemView* list = form->Explainations->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    // Down picks item 1 in the open popup, and Return applies code1 to day 3. The tag then moves
    // to day 4 and focus returns to the grid.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Day(3).ExplanationCode[Slot(1)], code1);
    EXPECT_EQ(grid().FirstTaggedDay, 4);
    EXPECT_TRUE(grid().Panes().Grid->hasFocus());

    // In the closed list Down only browses; Enter applies, and moves on as Ctrl+L asked.
    Tag(1, 4);
    form->Explainations->setFocus();
    ASSERT_TRUE(form->Explainations->hasFocus());
    form->Explainations->setCurrentIndex(1);
    // In the closed list, Down only changes the current item from 1 to 2. Day 4 stays 0 and focus
    // stays in the list.
    QTest::keyClick(form->Explainations, Qt::Key_Down);
    EXPECT_EQ(form->Explainations->currentIndex(), 2);
    EXPECT_EQ(Day(4).ExplanationCode[Slot(1)], 0);
    EXPECT_TRUE(form->Explainations->hasFocus());
    // Setting AdvanceAfterEntry makes Enter move the tag on, as after Ctrl+L. Enter applies code2
    // to day 4 and tags day 5.
    form->AdvanceAfterEntry = true;
    QTest::keyClick(form->Explainations, Qt::Key_Return);
    EXPECT_EQ(Day(4).ExplanationCode[Slot(1)], code2);
    EXPECT_EQ(grid().FirstTaggedDay, 5);
}

TEST_F(MainFormEditTest, TheSpinButton)
{
    // Slowly for the first days of a press, then fast; a new press starts slowly again.
    for (int i = 0; i < 4; ++i) form->SpinButton1_SpinUp();
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 4);
    EXPECT_EQ(form->SpinUp->autoRepeatInterval(), 25);
    // A step down and a new step up count as a new press. The interval goes back to the slow 175
    // ms.
    form->SpinButton1_SpinDown();
    form->SpinButton1_SpinUp();
    EXPECT_EQ(form->SpinUp->autoRepeatInterval(), 175);

    // Held down at the end of the period: one question, not one with every repeat.
    files->ScheduleProps.FirstVisibleDay = static_cast<Int16>(files->PeriodDays() - files->VisibleDays);
    ASSERT_TRUE(files->LoadVisibleDays());
    msg.Clear();
    // Twenty No answers are queued in case each auto-repeat asks again. The check then expects
    // only one question during the 900 ms hold, and the view stays at the end.
    for (int i = 0; i < 20; ++i) msg.Answer(Mb::No);
    QTest::mousePress(form->SpinUp, Qt::LeftButton);
    QTest::qWait(900);
    QTest::mouseRelease(form->SpinUp, Qt::LeftButton);
    EXPECT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, files->PeriodDays() - files->VisibleDays);
}

TEST_F(MainFormEditTest, DraggingBackFromBeyondTheLastDayExtendsTheRun)
{
    // y is the middle of row 1, and x values are in the grid's cell units. 4 × CellWidth + 10
    // falls inside column 5, and 10 × CellWidth + 10 inside column 11.
    const double y = grid().RowHeight / 2.0;
    const int days = files->VisibleDays;
    // The grid must be wider than its columns, so that x = days × CellWidth + 1 still lands inside
    // the pane but past the last day.
    ASSERT_LT(days * grid().CellWidth, form->Grid->ScaleWidthTw());  // a margin right of the last day
    form->Grid_MouseDown(1, 0, 4 * grid().CellWidth + 10, y);
    form->Grid_MouseMove(1, 0, 10 * grid().CellWidth + 10, y);
    // Past the last column the drag keeps its last run, days 5 to 11.
    form->Grid_MouseMove(1, 0, days * grid().CellWidth + 1, y);  // beyond: the run stays
    EXPECT_EQ(grid().LastTaggedDay, 11);
    // Back inside the last column, the run extends to it. After the button is up, the run covers
    // day 5 to the last visible day.
    form->Grid_MouseMove(1, 0, (days - 1) * grid().CellWidth + 10, y);  // back on the last day
    form->Grid_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(grid().FirstTaggedDay, 5);
    EXPECT_EQ(grid().LastTaggedDay, days);
}

TEST_F(MainFormEditTest, SpaceErasesAndDeleteClears)
{
    DefineShift(1, "D", 'D');
    Tag(1, 1);
    // D puts shift 1 on day 1 and moves on. Tag brings the cursor back to day 1 for Space.
    Key(Qt::Key_D);
    Tag(1, 1);
    // Space empties the shift and advances one day, as an assignment does.
    Key(Qt::Key_Space);
    EXPECT_EQ(Day(1).Shift1Code[Slot(1)], 0);
    EXPECT_EQ(grid().FirstTaggedDay, 2);  // Space advances one day too
    Tag(1, 1);
    // The on-call button sets the flag on day 1. Delete clears it with an undoable Clear, and the
    // single Undo restores the flag and disables itself.
    form->ButtonCall_Click();
    EXPECT_EQ(Day(1).OnCallFlag[Slot(1)], 1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Day(1).OnCallFlag[Slot(1)], 0);
    EXPECT_EQ(form->Edit_Undo->text(), "&Undo Clear");
    form->Edit_Undo_Click();
    EXPECT_EQ(Day(1).OnCallFlag[Slot(1)], 1);
    EXPECT_FALSE(form->Edit_Undo->isEnabled());
}

TEST_F(MainFormEditTest, CutOnADividerRowIsRefusedOnce)
{
    // A name beginning with '/' makes row 1 a divider. Cutting there is refused with one beep and
    // nothing is copied, so Paste stays disabled.
    files->EmpTable.Name[1] = "/Nights";
    Tag(1, 1);
    msg.Clear();
    form->Edit_Cut_Click();
    EXPECT_EQ(msg.beeps, 1);
    EXPECT_FALSE(form->Edit_Paste->isEnabled());
}

TEST_F(MainFormEditTest, TheClipboardSurvivesCloseAndOpen)
{
    DefineShift(1, "D", 'D');
    Tag(1, 1);
    Key(Qt::Key_D);
    Tag(1, 1);
    DayRecord& d = files->ColumnDay(1);
    // The copied cell holds shift 1 and a note. The shift travels as its code and the note as its
    // text.
    ASSERT_TRUE(files->StoreCellNote(d, Slot(1), "Bring keys"));
    form->Edit_Copy_Click();
    EXPECT_TRUE(form->Edit_Paste->isEnabled());
    // Saving and closing ends the first schedule. The copy must stay in the clipboard through both
    // steps.
    form->File_Save_Click();
    form->File_Close_Click();

    Open(Doc("other.QRD"));
    ASSERT_FALSE(form->NoScheduleOpen);
    Tag(3, 5);
    form->Edit_Paste_Click();
    EXPECT_EQ(Day(5).Shift1Code[Slot(3)], 1);  // by code
    // The pasted cell's note number is looked up in the second schedule's notes and gives the same
    // text.
    EXPECT_EQ(files->GetNoteText(Day(5).NoteNumber[Slot(3)]), "Bring keys");  // by text
    EXPECT_EQ(form->Edit_Undo->text(), "&Undo Paste");
}

TEST_F(MainFormEditTest, ContinuousNameEntrySkipsDividers)
{
    // Row 2 becomes a divider, so continuous entry should skip it.
    files->EmpTable.Name[2] = "/";
    // The click at y = 10 falls in row 1 of the name column. It opens both editors, the name
    // editor and the position editor, with focus in the name editor.
    form->EmpList_MouseDown(1, 0, 100, 10);  // row 1 of the name column
    ASSERT_TRUE(form->EmpText->isVisible());
    EXPECT_TRUE(form->EmpText->hasFocus());
    QTest::keyClicks(form->EmpText, "Ann");
    // Enter in the name editor moves to the position editor. Enter there stores both fields and
    // goes on to the next row that is not a divider.
    QTest::keyClick(form->EmpText, Qt::Key_Return);
    EXPECT_TRUE(form->EmpText2->hasFocus());
    QTest::keyClicks(form->EmpText2, "RN");
    QTest::keyClick(form->EmpText2, Qt::Key_Return);
    EXPECT_EQ(files->EmpTable.Name[1].str(), "Ann");
    EXPECT_EQ(files->EmpTable.Position[1].str(), "RN");
    EXPECT_TRUE(files->ScheduleModified);
    // The divider in row 2 is skipped: the editors are open on row 3.
    EXPECT_EQ(grid().DisplayRow(grid().CursorRow), 3);
    EXPECT_TRUE(form->EmpText->isVisible());
    EXPECT_TRUE(form->EmpText->hasFocus());
    QTest::keyClicks(form->EmpText, "Bob");
    // Taking focus away from the editor is enough to store "Bob" in row 3 and close the editors.
    grid().Panes().Grid->setFocus();  // leaving the editor stores the name
    EXPECT_EQ(files->EmpTable.Name[3].str(), "Bob");
    EXPECT_FALSE(form->EmpText->isVisible());
}

TEST_F(MainFormEditTest, WhatIsTypedInTheEditorsIsKeptWhenAnotherRowIsClicked)
{
    // Rows are h units tall, so y = 2h + 10 falls in row 3 and y = 4h + 10 in row 5.
    const int h = grid().RowHeight;
    form->EmpList_MouseDown(1, 0, 100, 10);
    QTest::keyClicks(form->EmpText, "Ann");
    // Clicking another name stores the typed text in row 1 first. The name editor then opens empty
    // on row 3.
    form->EmpList_MouseDown(1, 0, 100, 2 * h + 10);  // the name of row 3
    EXPECT_EQ(files->EmpTable.Name[1].str(), "Ann");
    EXPECT_TRUE(form->EmpText->hasFocus());
    EXPECT_EQ(form->EmpText->text(), "");
    QTest::keyClicks(form->EmpText, "Cy");
    // A click in the position column of row 5 stores "Cy" in row 3 and hides the name editor. Only
    // Position[5] gets "RN"; the name of row 5 and the position of row 3 stay empty.
    form->EmpPos_MouseDown(1, 0, 100, 4 * h + 10);  // the position of row 5
    EXPECT_EQ(files->EmpTable.Name[3].str(), "Cy");
    EXPECT_FALSE(form->EmpText->isVisible());
    QTest::keyClicks(form->EmpText2, "RN");
    grid().Panes().Grid->setFocus();
    EXPECT_EQ(files->EmpTable.Position[5].str(), "RN");
    EXPECT_EQ(files->EmpTable.Name[5].str(), "");
    EXPECT_EQ(files->EmpTable.Position[3].str(), "");
}

TEST_F(MainFormEditTest, ScrollingTheRowsWhileANameIsTypedStoresIt)
{
    form->EmpList_MouseDown(1, 0, 100, 10);
    ASSERT_TRUE(form->EmpText2->isVisible());
    QTest::keyClicks(form->EmpText, "Ann");
    // A scroll bar value of v puts row v + 1 at the top. Before it scrolls, the typed name is
    // stored and the editors close.
    form->VScroll2->setValue(1);
    EXPECT_EQ(files->EmpTable.Name[1].str(), "Ann");
    EXPECT_EQ(grid().TopRow, 2);
    // CursorRow counts screen rows. It stays 1 while display row 2 comes under it.
    EXPECT_EQ(grid().CursorRow, 1);  // the tag keeps its screen row
    EXPECT_FALSE(form->EmpText->isVisible());
    EXPECT_FALSE(form->EmpText2->isVisible());
    EXPECT_TRUE(grid().Panes().Grid->hasFocus());
}

TEST_F(MainFormEditTest, ANameOrPositionTheFileCannotHoldStaysInItsEditor)
{
    // For each text in the list, an empty `named` means the file can hold the text. Otherwise
    // RefusalOf(named) is the exact message expected.
    for (const TypedText& t : TypedTexts()) {
        SCOPED_TRACE(t.text.toStdString());
        const bool kept = t.named.isEmpty();
        // KillTextBoxes closes any editor left from the previous text. Row 1 is reset in memory
        // and on disk, so each text starts from Ann and RN.
        form->KillTextBoxes();
        files->EmpTable.Name[1] = "Ann";
        files->EmpTable.Position[1] = "RN";
        ASSERT_TRUE(files->WriteRecord(FileNo::Employees, 1, files->EmpTable));
        msg.Clear();
        form->EmpList_MouseDown(1, 0, 100, 10);
        ASSERT_TRUE(form->EmpText->hasFocus());

        // Enter moves on to the position, leaving the name to be stored.
        Paste(form->EmpText, t.text);
        QTest::keyClick(form->EmpText, Qt::Key_Return);
        // A text the file can hold is stored at once and shows no message. A refused text shows
        // one error box; the editor keeps focus and the text, and neither memory nor disk changes.
        if (kept) {
            EXPECT_TRUE(msg.shown.empty());
            EXPECT_EQ(StoredEmployees().Name[1].str(), t.text);
        } else {
            ASSERT_EQ(msg.shown.size(), 1u);
            EXPECT_EQ(msg.shown[0].prompt, RefusalOf(t.named));
            EXPECT_EQ(msg.shown[0].title, "Error");
            EXPECT_EQ(msg.shown[0].flags, Mb::Exclamation);
            EXPECT_TRUE(form->EmpText->hasFocus());
            EXPECT_EQ(form->EmpText->text(), t.text);
            EXPECT_EQ(files->EmpTable.Name[1].str(), "Ann");
            EXPECT_EQ(StoredEmployees().Name[1].str(), "Ann");
            // Corrected, it is stored.
            msg.Clear();
            // Once a name the file can hold replaces the refused one, Enter stores it and moves to
            // the position editor.
            Paste(form->EmpText, QStringLiteral("Ann B"));
            QTest::keyClick(form->EmpText, Qt::Key_Return);
            EXPECT_TRUE(msg.shown.empty());
            EXPECT_EQ(StoredEmployees().Name[1].str(), "Ann B");
        }
        ASSERT_TRUE(form->EmpText2->hasFocus());

        // Enter in the position ends the row: continuous entry goes on to the next one.
        Paste(form->EmpText2, t.text);
        // A position that is kept ends the row. Continuous entry moves the cursor to display row
        // 2.
        QTest::keyClick(form->EmpText2, Qt::Key_Return);
        if (kept) {
            EXPECT_TRUE(msg.shown.empty());
            EXPECT_EQ(StoredEmployees().Position[1].str(), t.text);
            EXPECT_EQ(grid().DisplayRow(grid().CursorRow), 2);
            continue;
        }
        // A refused position keeps the editor open on row 1, and the stored position stays "RN".
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt, RefusalOf(t.named));
        EXPECT_TRUE(form->EmpText2->hasFocus());
        EXPECT_EQ(grid().DisplayRow(grid().CursorRow), 1);
        EXPECT_EQ(StoredEmployees().Position[1].str(), "RN");
        // Neither scrolling nor a click in the grid takes it, and the rows and the tag stay.
        form->VScroll2->setValue(1);
        // Three row heights converted to pixels by TPPY give the top edge of the fourth row. The
        // scroll and the click each bring the refusal again, making three messages in all, and
        // neither moves the rows, the tag or the scroll bar.
        QTest::mouseClick(form->Grid, Qt::LeftButton, {}, QPoint(200, 3 * grid().RowHeight / grid().TPPY));
        EXPECT_EQ(msg.shown.size(), 3u);
        EXPECT_EQ(grid().DisplayRow(grid().CursorRow), 1);
        EXPECT_EQ(grid().TopRow, 1);
        EXPECT_EQ(form->VScroll2->value(), 0);
        EXPECT_TRUE(form->EmpText2->hasFocus());
        EXPECT_EQ(form->EmpText2->text(), t.text);
        EXPECT_EQ(StoredEmployees().Position[1].str(), "RN");
    }
}

TEST_F(MainFormEditTest, ANoteTheFileCannotHoldIsNotSaved)
{
    // Day 1 of row 1 starts with a note, so the check can see that a refused save keeps the old
    // text.
    ASSERT_TRUE(files->StoreCellNote(files->ColumnDay(1), Slot(1), "Bring keys"));
    for (const TypedText& t : TypedTexts()) {
        SCOPED_TRACE(t.text.toStdString());
        Tag(1, 1);
        const QString before = form->NotePad->text();
        const int noteNo = Day(1).NoteNumber[Slot(1)];
        // The record count is kept to show that a refused note adds no record to the notes file.
        const auto records = files->NoteRecordCount();
        msg.Clear();
        form->NotePad->setFocus();
        Paste(form->NotePad, t.text);
        // Clicking NoteCheck saves the note. A text the file can hold replaces the note's text. A
        // refused one shows one error box, keeps the typed text in the box, and leaves the note
        // number, the stored text and the record count as they were.
        QTest::mouseClick(form->NoteCheck, Qt::LeftButton);  // Save Note
        if (t.named.isEmpty()) {
            EXPECT_TRUE(msg.shown.empty());
            EXPECT_EQ(files->GetNoteText(Day(1).NoteNumber[Slot(1)]), t.text);
            continue;
        }
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt, RefusalOf(t.named));
        EXPECT_EQ(msg.shown[0].title, "Error");
        EXPECT_TRUE(form->NotePad->hasFocus());
        EXPECT_EQ(form->NotePad->text(), t.text);
        EXPECT_EQ(Day(1).NoteNumber[Slot(1)], noteNo);
        EXPECT_EQ(files->GetNoteText(noteNo), before);
        EXPECT_EQ(files->NoteRecordCount(), records);
        // Esc still gives back the note the entry began with.
        QTest::keyClick(form->NotePad, Qt::Key_Escape);
        EXPECT_EQ(form->NotePad->text(), before);
    }
}

TEST_F(MainFormEditTest, ANoteOnAFullDiskSaysOnlyWhyTheWriteFailedAndNoteFileFullIsForTheLimit)
{
    // Each attempt re-tags day 1 of row 1, clears the messages and saves the pasted text through
    // the note box's button.
    const auto saveNote = [&](const QString& text) {
        Tag(1, 1);
        msg.Clear();
        form->NotePad->setFocus();
        Paste(form->NotePad, text);
        QTest::mouseClick(form->NoteCheck, Qt::LeftButton);  // Save Note
    };
    const struct {
        const char* what;
        bool shortWrite;
    } disks[] = {{"no room", false}, {"filled while writing", true}};
    for (const auto& d : disks) {
        SCOPED_TRACE(d.what);
        const auto records = files->NoteRecordCount();
        {
            SysIo::Fault disk(SysIo::Fault::Call::Write, 1, ENOSPC, d.shortWrite);
            saveNote(QStringLiteral("Fire drill"));
            // Struck confirms that the injected error actually hit a write. Without it, the checks
            // below would pass for the wrong reason.
            EXPECT_TRUE(disk.Struck());
        }
        ASSERT_EQ(msg.shown.size(), 1u) << msg.shown.back().prompt.toStdString();
        EXPECT_TRUE(msg.shown[0].prompt.startsWith(QStringLiteral("Cannot write record "))) << msg.Last().toStdString();
        // The message names the record and ends with the system's text for ENOSPC. It does not set
        // NoteFileFull, and the cell gets no note number.
        EXPECT_TRUE(msg.shown[0].prompt.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))));
        EXPECT_EQ(msg.shown[0].title, "Error");
        EXPECT_FALSE(files->NoteFileFull);
        EXPECT_EQ(Day(1).NoteNumber[Slot(1)], 0);
        EXPECT_EQ(files->NoteRecordCount(), records);
    }

    // A notes file at its limit of records says so, and only that.
    ASSERT_TRUE(files->File(FileNo::Notes)
                    .writeRepeated(files->NoteRecordCount() + 1, kMaxNoteRecords - files->NoteRecordCount(),
                                   Encode(NoteRecord{})));
    // The next note number is then past the limit. Saving must answer with the "Note file full"
    // box and leave the cell without a note.
    files->NextNoteNo = kMaxNoteRecords + 1;
    saveNote(QStringLiteral("Fire drill"));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].title, "Note file full");
    EXPECT_EQ(Day(1).NoteNumber[Slot(1)], 0);
}

// A wheel turn over a widget: 120 a notch, positive away from the user.
void Wheel(QWidget* over, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The event is placed at the widget's centre and carries only an angle delta, with no pixel
    // delta. sendEvent delivers it at once, so its effect can be checked on the next line.
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent e(at, over->mapToGlobal(at), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &e);
}

// The system's wheel lines for one test.
class WheelLines {
public:
    // The application-wide wheel lines are saved here and restored in the destructor, so a setting
    // made in one test does not carry over to the next.
    explicit WheelLines(int lines) : old_(QApplication::wheelScrollLines())
    {
        QApplication::setWheelScrollLines(lines);
    }
    ~WheelLines() { QApplication::setWheelScrollLines(old_); }

private:
    int old_;
};

TEST_F(MainFormEditTest, TheWheelScrollsRowsAndWithShiftDaysUpToTheEnds)
{
    const WheelLines lines(3);
    // 200 named rows leave room to scroll down several notches before reaching the end.
    for (int r = 1; r <= 200; ++r) files->EmpTable.Name[r] = QStringLiteral("Person %1").arg(r);
    grid().LayoutAndRedrawSchedule();
    Tag(2, 3);
    // A back surface can be larger than its pane. The pane must show the twin's top-left part, the
    // size of the pane.
    const auto showsTwin = [](Pane* pane, const Surface& twin, const char* what) {
        const QImage shown = pane->Screen().Image();
        EXPECT_EQ(shown, twin.Image().copy(0, 0, shown.width(), shown.height())) << what;
    };

    // A notch down over the cells, the names, the positions or the coverage lines moves the
    // rows by the wheel lines, as the scroll bar does; the tag keeps its screen row.
    const int maximum = form->VScroll2->maximum();
    int top = 1;
    QWidget* const panes[] = {form->Grid, form->EmpList, form->EmpPos, form->CoverageDesc, form->Coverage};
    for (QWidget* pane : panes) {
        if (!pane->isVisible()) continue;
        SCOPED_TRACE(pane->objectName().toStdString());
        // Each notch is 3 lines, so the top row goes 1, 4, 7, and so on. The scroll bar value
        // stays at TopRow − 1. The tag stays on screen row 2, over display row top + 1; for
        // example, after the first notch that is display row 5.
        Wheel(pane, {0, -120});
        top += 3;
        EXPECT_EQ(grid().TopRow, top);
        EXPECT_EQ(form->VScroll2->value(), top - 1);
        EXPECT_EQ(grid().CurrentRow, 2);
        EXPECT_EQ(grid().DisplayRow(grid().CurrentRow), top + 1);
    }
    // Turns of less than a line add up; up past the first row stops there, down past the last
    // at the end.
    Wheel(form->Grid, {0, 20});
    EXPECT_EQ(grid().TopRow, top);
    Wheel(form->Grid, {0, 20});
    EXPECT_EQ(grid().TopRow, top - 1);
    // 2400 units up is 60 lines, more than there are to scroll, so the top stops at row 1.
    Wheel(form->Grid, {0, 120 * 20});
    EXPECT_EQ(grid().TopRow, 1);
    // From one below the maximum, a notch of 3 lines stops at the maximum.
    form->VScroll2->setValue(maximum - 1);
    Wheel(form->Grid, {0, -120});
    EXPECT_EQ(form->VScroll2->value(), maximum);

    // Shift+wheel, or a sideways wheel, moves the days as the spin button does, by the wheel
    // lines; the tag keeps its screen column.
    ASSERT_EQ(files->ScheduleProps.FirstVisibleDay, 0);
    // Shift+wheel moves the days by the wheel lines, 3 a notch, from 0 to 3. The tag keeps column
    // 3.
    Wheel(form->Grid, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 3);
    EXPECT_EQ(grid().FirstTaggedDay, 3);
    // A sideways notch over the names does the same as Shift+wheel, taking the view from 3 to 6. A
    // notch the other way with Shift takes it back to 3.
    Wheel(form->EmpList, {-120, 0});
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 6);
    Wheel(form->Grid, {0, 120}, Qt::ShiftModifier);
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 3);
    // Only the days coming in were drawn, and the panes show their twins.
    const auto drawnAsAfterAFullRedraw = [&](const char* what) {
        SCOPED_TRACE(what);
        // The highlight is turned off before copying, so the incrementally scrolled images are
        // compared with a full redraw without the tag, and it is turned back on after the
        // comparison.
        grid().TagDayCells(grid().CurrentRow, grid().CursorDay, 3);  // the highlight off
        const QImage cells = grid().GridBack.Image().copy();
        const QImage ruler = grid().DayRulerBack.Image().copy();
        const QImage coverage = grid().CoverageBack.Image().copy();
        grid().DrawScheduleCells(1, files->VisibleDays, 1, grid().VisibleRows);
        grid().DrawDayColumns(1, files->VisibleDays);
        if (grid().CoverageVisible) grid().DrawCoverageCounts(1, files->VisibleDays, false);
        EXPECT_EQ(cells, grid().GridBack.Image());
        EXPECT_EQ(ruler, grid().DayRulerBack.Image());
        // The coverage as far as its pane shows it.
        const QRect seen(0, 0, form->Coverage->Screen().Width(), form->Coverage->Screen().Height());
        EXPECT_EQ(coverage.copy(seen), grid().CoverageBack.Image().copy(seen));
        grid().TagDayCells(grid().CurrentRow, grid().CursorDay, 3);
        showsTwin(form->Grid, grid().GridBack, "cells");
        showsTwin(form->DayRuler, grid().DayRulerBack, "ruler");
        const int first = files->ScheduleProps.FirstVisibleDay;
        // Each column c must show day first + c after the scroll.
        for (int c = 1; c <= files->VisibleDays; ++c) EXPECT_EQ(files->SlotDayNo[files->ColumnSlot[c]], first + c) << c;
    };
    drawnAsAfterAFullRedraw("three days");
    {
        // More days a notch than are shown.
        const WheelLines many(files->VisibleDays + 2);
        Wheel(form->Grid, {0, -120}, Qt::ShiftModifier);
        // One notch now moves more days than are shown, 3 + VisibleDays + 2, but never past the
        // last possible first day. For example, with 28 visible days, that is 33 unless the period
        // ends sooner.
        EXPECT_EQ(files->ScheduleProps.FirstVisibleDay,
                  std::min(3 + files->VisibleDays + 2, files->PeriodDays() - files->VisibleDays));
        drawnAsAfterAFullRedraw("more than a page");
    }
    // At either end of the period it stops there, without a question.
    msg.Clear();
    // 12000 units up is 100 notches of 3 lines, or 300 days, far more than needed, so the view
    // stops at day 0.
    Wheel(form->Grid, {0, 120 * 100}, Qt::ShiftModifier);
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 0);
    const int last = files->PeriodDays() - files->VisibleDays;
    // Notches of 480 units move 12 days each until the last possible start. The loop bound of 100
    // keeps the test from running forever if the view never reaches it.
    for (int i = 0; i < 100 && files->ScheduleProps.FirstVisibleDay < last; ++i)
        Wheel(form->Grid, {0, -120 * 4}, Qt::ShiftModifier);
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, last);
    Wheel(form->Grid, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, last);
    // Unlike the spin button or a one-day scroll back, the wheel at either end neither asks nor
    // beeps.
    EXPECT_TRUE(msg.shown.empty());
    EXPECT_EQ(msg.beeps, 0);
    for (int c = 1; c <= files->VisibleDays; ++c) EXPECT_EQ(files->SlotDayNo[files->ColumnSlot[c]], last + c) << c;
}

TEST_F(MainFormEditTest, WhatWasEditedBeforeAWheelScrollIsKept)
{
    const WheelLines lines(3);
    DefineShift(1, "D", 'D');
    Tag(1, 2);
    Key(Qt::Key_D);
    // The shift is on day 2 in column 2 before the scroll.
    ASSERT_EQ(Day(2).Shift1Code[Slot(1)], 1);
    // The day edited leaves the window: it is in the day file.
    Wheel(form->Grid, {0, -120}, Qt::ShiftModifier);
    ASSERT_EQ(files->ScheduleProps.FirstVisibleDay, 3);
    DayRecord day;
    // After three days' scroll, day 2 has left the window. Reading record 2 of the days file shows
    // that the edit was written there.
    ASSERT_TRUE(files->ReadRecord(FileNo::Days, 2, day));
    EXPECT_EQ(day.Shift1Code[Slot(1)], 1);

    // A name being typed is stored as the scroll bar stores it, the wheel over the editor too.
    form->EmpList_MouseDown(1, 0, 100, 10);
    ASSERT_TRUE(form->EmpText->isVisible());
    QTest::keyClicks(form->EmpText, "Ann");
    // A wheel notch over the name editor itself scrolls 3 rows, to top row 4. Before that it
    // stores "Ann" and returns focus to the grid.
    Wheel(form->EmpText, {0, -120});
    EXPECT_EQ(files->EmpTable.Name[1].str(), "Ann");
    EXPECT_EQ(grid().TopRow, 4);
    EXPECT_FALSE(form->EmpText->isVisible());
    EXPECT_TRUE(grid().Panes().Grid->hasFocus());
}

TEST_F(MainFormEditTest, RequirementNumbersWithTheTwoButtonsAndTyped)
{
    // A name starting with '/' makes row 1 a divider. Writing a divider record of style 1 for its
    // slot makes it a requirement row, whose cells hold numbers.
    files->EmpTable.Name[1] = "/Nurses needed";
    DividerPropertiesRecord req = MakeDefaultDivider();
    req.Style = 1;
    ASSERT_TRUE(files->WriteRecord(FileNo::Dividers, Slot(1), req));
    Tag(1, 2);
    ASSERT_TRUE(grid().OnRequirementRow);
    EXPECT_EQ(form->NoteX->text(), "+");
    // Each '+' click adds one. Two clicks turn the cell into a number cell holding 2, kept in
    // NoteNumber.
    form->NoteX_Click();
    form->NoteX_Click();
    EXPECT_EQ(Day(2).Shift1Code[Slot(1)], kNumberCellCode);
    EXPECT_EQ(Day(2).NoteNumber[Slot(1)], 2);
    // With NoteCheck acting as minus, the value goes from 2 to 1. Two more clicks take it below 1,
    // and the cell is emptied.
    form->NoteCheck_Click();
    EXPECT_EQ(Day(2).NoteNumber[Slot(1)], 1);
    form->NoteCheck_Click();
    form->NoteCheck_Click();  // below 1 the cell is empty
    EXPECT_EQ(Day(2).Shift1Code[Slot(1)], 0);

    // A digit typed in the grid starts the entry; Enter stores it and moves on.
    grid().Panes().Grid->setFocus();
    // A digit typed in the grid opens number entry in the note box and carries that digit, 1, into
    // it.
    QTest::keyClick(form->Grid, Qt::Key_1);
    EXPECT_TRUE(form->NotePad->hasFocus());
    QTest::keyClicks(form->NotePad, "2.5x");  // the letter is not taken
    EXPECT_EQ(form->NotePad->text(), "12.5");
    QTest::keyClick(form->NotePad, Qt::Key_Return);
    // 12.5 is stored as its whole part, 12, in NoteNumber and its fraction in hundredths, 50, in
    // Shift2Code.
    EXPECT_EQ(Day(2).NoteNumber[Slot(1)], 12);
    EXPECT_EQ(Day(2).Shift2Code[Slot(1)], 50);
    EXPECT_EQ(grid().FirstTaggedDay, 3);
}

TEST_F(MainFormEditTest, OneRowAndOneDayScrollsPaintWhatAFullRedrawPaints)
{
    DefineShift(1, "D", 'D');
    // There is one more row than the screen shows, so a row scrolled in has content. Column 1 + r
    // % 28 spreads the shifts, for example row 1 to column 2 and row 28 to column 1.
    for (int r = 1; r <= grid().VisibleRows + 1; ++r) {
        files->EmpTable.Name[r] = QStringLiteral("Person %1").arg(r);
        files->ColumnDay(1 + r % 28).Shift1Code[Slot(r)] = 1;
        // These day records were changed directly in memory, so they are marked to match an edit
        // made through the form.
        files->MarkColumnDirty(1 + r % 28);
    }
    grid().DrawScheduleCells(1, files->VisibleDays, 1, grid().VisibleRows);
    grid().DrawNameColumn(1, grid().VisibleRows);
    Tag(1, 1);

    const auto fullRedraw = [&] {
        grid().DrawScheduleCells(1, files->VisibleDays, 1, grid().VisibleRows);
        grid().DrawNameColumn(1, grid().VisibleRows);
        grid().DrawDayColumns(1, files->VisibleDays);
    };
    const auto imagesAfterFullRedraw = [&] {
        // The highlight is turned off before copying, so the images left by the one-step scroll
        // are compared with a full redraw without the tag, and it is turned back on after the
        // comparison.
        grid().TagDayCells(grid().CurrentRow, grid().CursorDay, 3);  // the highlight off
        const QImage scrolledGrid = grid().GridBack.Image().copy();
        const QImage scrolledNames = grid().EmpListBack.Image().copy();
        const QImage scrolledRuler = grid().DayRulerBack.Image().copy();
        fullRedraw();
        EXPECT_EQ(scrolledGrid, grid().GridBack.Image());
        EXPECT_EQ(scrolledNames, grid().EmpListBack.Image());
        EXPECT_EQ(scrolledRuler, grid().DayRulerBack.Image());
        grid().TagDayCells(grid().CurrentRow, grid().CursorDay, 3);
    };

    form->VScroll2->setValue(1);  // one row down
    EXPECT_EQ(grid().TopRow, 2);
    imagesAfterFullRedraw();
    form->VScroll2->setValue(0);  // one row up
    EXPECT_EQ(grid().TopRow, 1);
    imagesAfterFullRedraw();
    form->ScrollForwardOneDay();
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 1);
    imagesAfterFullRedraw();
    form->ScrollBackOneDay();
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 0);
    imagesAfterFullRedraw();

    // Before the period start: a beep and the question, nothing moves.
    msg.Answer(Mb::No);
    form->ScrollBackOneDay();
    EXPECT_EQ(msg.Last(),
              "The requested date is not in this schedule file.  Do you wish to add additional days to this schedule file?");
    EXPECT_EQ(files->ScheduleProps.FirstVisibleDay, 0);
}

TEST_F(MainFormEditTest, NamesStayInsideTheirRowsAlsoAfterAPageScroll)
{
    // Glyphs that rise above their line box, on every row of the first page.
    const int firstPage = grid().VisibleRows;
    for (int r = 1; r <= firstPage; ++r) {
        files->EmpTable.Name[r] = QStringLiteral("\u0160imek, Mar\u00eda");
        files->EmpTable.Position[r] = QStringLiteral("\u00c5ngstr\u00f6m");
    }
    grid().DrawNameColumn(1, grid().VisibleRows);
    grid().DrawPositionColumn(1, grid().VisibleRows);
    // PaletteColour(7) is the colour every pixel of a row line must have.
    const std::uint32_t line = PaletteColour(7);
    const auto linesClean = [&](const char* when) {
        for (Pane* column : {grid().Panes().EmpList, grid().Panes().EmpPos}) {
            const Surface& screen = column->Screen();
            for (int r = 2; r <= grid().VisibleRows; ++r) {
                // The line above row r is at (r − 1) row heights, converted to pixels by TPPY. Any
                // pixel of another colour on that line counts as text drawn over it.
                const int y = ((r - 1) * grid().RowHeight) / grid().TPPY;
                int off = 0;
                for (int x = 0; x < screen.Width(); ++x) off += screen.Pixel(x, y) != line;
                EXPECT_EQ(off, 0) << when << ": " << column->objectName().toStdString() << ", line above row " << r;
            }
        }
    };
    linesClean("drawn");
    Key(Qt::Key_PageDown);
    // Page Down scrolls one page less one row, so the page's last row becomes the top row. For
    // example, with 20 visible rows, the top row is 20.
    ASSERT_EQ(grid().TopRow, firstPage);
    linesClean("after Page Down");
}

TEST_F(MainFormEditTest, ADividersTipAppearsBesideItsRow)
{
    // Row 6 becomes a divider, and its names are redrawn before the pointer moves over it.
    files->EmpTable.Name[6] = "/Nurses";
    grid().DrawNameColumn(1, grid().VisibleRows);
    form->CancelToolTip();
    const int rowPx = grid().RowHeightPx;
    const double y = 5 * grid().RowHeight + grid().RowHeight / 2.0;  // in the middle of row 6
    // x is 40 pixels given in twips and y is the middle of row 6. The move schedules the tip and
    // sets its text but does not show it yet. UpdateToolTip then places it.
    form->EmpList_MouseMove(0, 0, 40 * grid().TPPX, y);
    EXPECT_GT(form->ToolTipDue, 0);
    EXPECT_EQ(form->ToolTipper->text(), " Divider ");
    form->UpdateToolTip();
    const int pointer = grid().Panes().EmpList->mapTo(form->Form, QPoint(0, static_cast<int>(y) / grid().TPPY)).y();
    const int tipTop = form->ToolTipper->y();
    // The tip's top must be below the pointer and no further than one row plus the tip's own
    // height.
    EXPECT_GT(tipTop, pointer);
    EXPECT_LE(tipTop, pointer + rowPx + form->ToolTipper->height());
}

TEST_F(MainFormEditTest, ATwoShiftCellIsDescribedWholeInTheSmallFont)
{
    const auto shift = [this](int code, const char* name, int start, int end) {
        ShiftRecord s = MakeUnusedShift();
        s.Description = name;
        // The abbreviation is the first letter of the name, which is enough for cells that only
        // need to be drawn.
        s.Abbreviation = QString::fromLatin1(name).left(1);
        s.StartTime = start / 24.0;
        s.EndTime = end / 24.0;
        s.PaidHours = 4;
        files->ShiftTable[code] = s;
    };
    shift(1, "Short AM", 7, 11);
    // Night runs from 23:00 to 7:00, so its end is earlier than its start. The panel shows it as
    // "11:00p - 7:00a".
    shift(2, "Night", 23, 7);
    files->ColumnDay(1).Shift1Code[Slot(1)] = 1;
    files->ColumnDay(1).Shift2Code[Slot(1)] = 2;
    files->ColumnDay(2).Shift1Code[Slot(1)] = 1;
    QLabel* panel = form->TopInfoShiftDesc;

    Tag(1, 1);
    const QString text = panel->text();
    // Two shifts in one cell are described on one line, joined by '/'. The panel switches to the
    // resolved Small Fonts at size 7 so the whole text fits its width.
    EXPECT_EQ(text, "Short AM, 7:00a - 11:00a/Night, 11:00p - 7:00a");
    const auto small = fonts.Resolve({QStringLiteral("Small Fonts"), 7});
    ASSERT_TRUE(small);
    EXPECT_EQ(QFontInfo(panel->font()).family(), QFontInfo(small->font).family());
    EXPECT_EQ(QFontInfo(panel->font()).pixelSize(), QFontInfo(small->font).pixelSize());
    EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(text), panel->contentsRect().width());

    // With one shift, the panel's font goes back to the date panel's font.
    Tag(1, 2);  // one shift: the date panel's font again
    EXPECT_EQ(panel->font(), form->DateOn->font());
}

TEST_F(MainFormEditTest, FindNameChangePageAndSelectivePasteOpenCentred)
{
    // Centred within a pixel or two (halves are rounded to whole twips), and the window frame,
    // which is not known before a window is first shown.
    const auto centredOn = [](QWidget* d, const QRect& on) {
        // The dialog's frame centre is compared with the target's centre. The allowance is 2
        // pixels plus the frame size, which is known only after the dialog is first shown.
        const QPoint off = d->frameGeometry().center() - on.center();
        const QSize frame = d->frameGeometry().size() - d->size();
        EXPECT_LE(std::abs(off.x()), 2 + frame.width()) << d->objectName().toStdString();
        EXPECT_LE(std::abs(off.y()), 2 + frame.height()) << d->objectName().toStdString();
    };
    const QRect screen = form->screen()->geometry();
    // The window is set to a normal, non-maximised size away from the screen's corner, and the
    // short wait lets the new geometry settle.
    form->showNormal();
    form->setGeometry(40, 30, 900, 560);
    QTest::qWait(20);

    // Each OnNextDialog handler checks and closes the next dialog of its kind when it opens. The
    // returned object is kept until the click that opens that dialog.
    const auto findNameWait = OnNextDialog<FindName>([&](FindName* d) {
        centredOn(d, screen);
        d->close();
    });
    form->View_FindName_Click();

    const auto pagerWait = OnNextDialog<Pager>([&](Pager* d) {
        centredOn(d, screen);
        d->close();
    });
    // Find Name and Change Page are centred on the screen.
    form->ButtonCal_Click();

    Tag(1, 1);
    // A cell is copied before Selective Paste is asked for. Selective Paste is then centred on the
    // main window, not the screen.
    form->Edit_Copy_Click();
    Tag(1, 2);
    const QRect window = form->frameGeometry();
    const auto selPasteWait = OnNextDialog<SelPaste>([&](SelPaste* d) {
        centredOn(d, window);
        d->close();
    });
    form->Edit_SelPaste_Click();
}

TEST_F(MainFormEditTest, AfterAScrollEachMovedPaneShowsItsWholeTwin)
{
    DefineShift(1, "D", 'D');
    for (int r = 1; r <= grid().VisibleRows + 1; ++r) {
        files->EmpTable.Name[r] = QStringLiteral("Person %1").arg(r);
        files->ColumnDay(1 + r % 28).Shift1Code[Slot(r)] = 1;
    }
    grid().LayoutAndRedrawSchedule();
    Tag(2, 3);
    // The window must be exposed before the checks, so that its panes have real screens to
    // compare.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // What the pane shows is its twin, as if the whole twin had been copied to it.
    const auto showsTwin = [](Pane* pane, const Surface& twin, const char* what) {
        const QImage shown = pane->Screen().Image();
        EXPECT_EQ(shown, twin.Image().copy(0, 0, shown.width(), shown.height())) << what;
    };
    const auto rowsShown = [&](const char* what) {
        showsTwin(form->EmpList, grid().EmpListBack, what);
        showsTwin(form->EmpPos, grid().EmpPosBack, what);
        showsTwin(form->Grid, grid().GridBack, what);
    };
    const auto daysShown = [&](const char* what) {
        showsTwin(form->Grid, grid().GridBack, what);
        showsTwin(form->DayRuler, grid().DayRulerBack, what);
        if (grid().CoverageVisible) showsTwin(form->Coverage, grid().CoverageBack, what);
    };
    form->VScroll2->setValue(1);
    rowsShown("one row down");
    form->VScroll2->setValue(0);
    rowsShown("one row up");
    form->ScrollForwardOneDay();
    daysShown("one day forward");
    // Letting events run here paints the first day's scroll before the second, so each scroll
    // starts from what is already on screen.
    QCoreApplication::processEvents();  // painted in between
    form->ScrollForwardOneDay();
    daysShown("another day forward");
    form->ScrollBackOneDay();
    daysShown("one day back");
}

TEST_F(MainFormEditTest, AfterScrollsTheWindowShowsWhatEachPaneShows)
{
    DefineShift(1, "D", 'D');
    // Four extra rows give content to the two rows that scroll in.
    for (int r = 1; r <= grid().VisibleRows + 4; ++r) {
        files->EmpTable.Name[r] = QStringLiteral("Person %1").arg(r);
        files->ColumnDay(1 + r % 28).Shift1Code[Slot(r)] = 1;
    }
    grid().LayoutAndRedrawSchedule();
    Tag(2, 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The window's own pixels where each pane can be seen, painted by now, against what the
    // pane shows.
    const auto windowShows = [&](const char* what) {
        // Pending paints are handled first, so the backing store holds what the window now shows.
        QCoreApplication::processEvents();
        QPaintDevice* device = form->backingStore()->paintDevice();
        // The window's pixels are read directly from the backing store, which must be an image for
        // that.
        ASSERT_EQ(device->devType(), QInternal::Image);
        const QImage& window = *static_cast<QImage*>(device);
        for (Pane* pane : {form->EmpList, form->EmpPos, form->Grid, form->DayRuler, form->Coverage}) {
            if (!pane->isVisible()) continue;
            const int b = pane->BorderPx();
            // Only the part of the pane that can be seen, inside its border and within its screen
            // image, is compared. The window's copy is converted to RGB32 so the two images match
            // in format.
            const QRect seen = pane->visibleRegion().boundingRect().translated(-b, -b) & pane->Screen().Image().rect();
            const QImage shown = window.copy(QRect(pane->mapTo(form.get(), seen.topLeft() + QPoint(b, b)), seen.size()))
                                     .convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(shown, pane->Screen().Image().copy(seen)) << what << ": " << pane->objectName().toStdString();
        }
    };
    windowShows("drawn");
    form->VScroll2->setValue(1);
    form->VScroll2->setValue(2);
    windowShows("two rows down");
    form->VScroll2->setValue(1);
    Key(Qt::Key_Right);
    windowShows("a row up, the tag moved");
    form->ScrollForwardOneDay();
    form->ScrollForwardOneDay();
    windowShows("two days forward");
    form->ScrollBackOneDay();
    Key(Qt::Key_Down);
    form->VScroll2->setValue(2);
    windowShows("a day back, a row down");
}

TEST_F(MainFormEditTest, FindNameScrollsToTheChosenRow)
{
    // Three-digit padding, as in "Person 007", gives names of equal length. "Zoe" at row 150 is
    // the only match for "Zo".
    for (int r = 1; r <= 200; ++r) files->EmpTable.Name[r] = QStringLiteral("Person %1").arg(r, 3, 10, QLatin1Char('0'));
    files->EmpTable.Name[150] = "Zoe";
    const auto findNameWait = OnNextDialog<FindName>([](FindName* f) {
        QTest::keyClicks(f->Text1, "Zo");
        EXPECT_EQ(f->List1->currentItem()->text(), "Zoe");
        // Clicking Command3 ends the dialog with Zoe chosen. Row 150 becomes the top row, and both
        // cursor rows land on it.
        f->Command3->click();
    });
    form->View_FindName_Click();
    EXPECT_EQ(grid().TopRow, 150);
    EXPECT_EQ(grid().DisplayRow(grid().CursorRow), 150);
    EXPECT_EQ(grid().DisplayRow(grid().CurrentRow), 150);
}

TEST_F(MainFormEditTest, HourlyCoverageShowsTheTaggedDayAndKeepsItsPlaceUntilAScheduleOpens)
{
    Tag(1, 3);
    // The modified flag is cleared first, so it can show that choosing a query column marks the
    // schedule as changed.
    files->ScheduleModified = false;
    const OleDate day = grid().ColumnDate(3);
    bool shown = false;
    auto hourFRMWait = OnNextDialog<HourFRM>([&](HourFRM* d) {
        shown = true;
        // The title carries the tagged column's date, first as the day name and then in the
        // schedule's date format.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Hourly Coverage - ") + Runtime::FormatDate(day, "ddd") + " " +
                                        Runtime::FormatDate(day, files->DateFormat));
        EXPECT_EQ(d->Day(), day);
        // The column's query is picked in Select Query, preset to the column's query.
        const auto querySelWait = OnNextDialog<QuerySel>([](QuerySel* q) {
            EXPECT_EQ(q->Combo1->currentIndex(), 0);
            q->Command2->click();
        });
        // A header click on column 2 opens Select Query preset to the first entry. Command2 ends
        // it, and the schedule is still marked as changed.
        d->Grid1_HeaderClick(2);
        // The cell chosen, row 5 of column 2, is kept in HourlyCoverage when the window closes
        // through Command1.
        d->SetCurrentCell(5, 2);
        d->Command1->click();
    });
    form->ButtonHourCov->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(files->ScheduleModified);  // a column choice, even cancelled
    EXPECT_EQ(form->HourlyCoverage.SavedGridRow, 5);
    EXPECT_EQ(form->HourlyCoverage.SavedGridCol, 2);

    // Opening the window again starts on the saved cell.
    hourFRMWait = OnNextDialog<HourFRM>([](HourFRM* d) {
        EXPECT_EQ(d->CurrentRow(), 5);
        EXPECT_EQ(d->CurrentCol(), 2);
        d->close();
    });
    form->ButtonHourCov_Click();

    files->ScheduleModified = false;
    // Opening another schedule resets the saved cell and the window's position to 0.
    Open(Doc("other.QRD"));
    ASSERT_FALSE(form->NoScheduleOpen);
    EXPECT_EQ(form->HourlyCoverage.SavedGridRow, 0);
    EXPECT_EQ(form->HourlyCoverage.HourlyWinTop, 0);
    EXPECT_EQ(form->HourlyCoverage.HourlyWinLeft, 0);
}

}  // namespace
}  // namespace tavrin::test
