// The name and position editors belong to the schedule they were opened in: whatever leaves
// that schedule (Open, New, Close, the conversion of a first-version file, Exit) ends them first,
// so that nothing typed or shown in them reaches the next schedule's file.

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "app/MainFormFixture.h"
#include "store/Convert.h"
#include "store/ZipArch.h"
#include "support/LegacyBuilder.h"
#include "support/ModalDialogs.h"
#include "support/TypedTexts.h"

namespace tavrin::test {
namespace {

using Roster = std::vector<std::pair<const char*, const char*>>;
using Rows = std::vector<std::pair<QString, QString>>;

// Schedule A: the rows the editors are opened on; a divider in row 6.
const Roster kA = {{"Adams, Amy", "RN"}, {"Baker, Bea", "LPN"}, {"HN_0", "HeadNurse"}, {"HN_1", "HeadNurse"},
                   {"Cole, Cy", "RN"},   {"/Staff", ""},        {"Diaz, Di", "CNA"},   {"Eng, Eli", "RN"}};
const Roster kB = {{"Fox, Fay", "RN"},   {"Fischer, Pal", "Unit Clerk"},
                   {"Grey, Gus", "LPN"}, {"Dubois, David", "CNA"},
                   {"Hill, Hal", "RN"},  {"Ives, Ida", "RN"},
                   {"Jung, Jo", "CNA"},  {"Kerr, Kim", "LPN"}};
const Roster kC = {{"Lane, Lu", "RN"}, {"Baker, Bob", "LPN"}, {"Moss, Mo", "RN"}, {"Nash, Ned", "CNA"}};

class RowEditorsAcrossSchedulesTest : public MainFormFixture {
protected:
    GridPaint& grid() { return form->Painter(); }

    // A saved schedule with these names and positions in rows 1.., closed afterwards; its
    // bytes as saved.
    std::map<QString, QByteArray> MakeRoster(const QString& path, const Roster& rows)
    {
        Open(path);
        EXPECT_FALSE(form->NoScheduleOpen) << path.toStdString();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            files->EmpTable.Name[static_cast<int>(i) + 1] = QString::fromLatin1(rows[i].first);
            files->EmpTable.Position[static_cast<int>(i) + 1] = QString::fromLatin1(rows[i].second);
        }
        form->File_Save_Click();
        form->File_Close_Click();
        msg.Clear();
        return Bytes(path);
    }
    // What a schedule file holds: its working files' bytes, by name (the archive's own dates
    // change with every save).
    static std::map<QString, QByteArray> Bytes(const QString& path)
    {
        std::map<QString, QByteArray> out;
        QTemporaryDir into;
        EXPECT_TRUE(
            ZipArch::ExtractFromArchive(path, QStringLiteral("QORVANE2.S??"), into.path() + QStringLiteral("/")))
            << path.toStdString();
        for (const QFileInfo& fi : QDir(into.path()).entryInfoList(QDir::Files)) {
            QFile f(fi.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out[fi.fileName()] = f.readAll();
        }
        EXPECT_FALSE(out.empty()) << path.toStdString();
        return out;
    }
    // A press of the left button on visible row `row` of the name (or position) column.
    void PressOnRow(QWidget* column, int row)
    {
        const int px = grid().RowHeightPx;
        QTest::mousePress(column, Qt::LeftButton, {}, QPoint(10, (row - 1) * px + px / 2));
    }
    void ExpectNoEditing()
    {
        EXPECT_FALSE(form->EmpText->isVisible());
        EXPECT_FALSE(form->EmpText2->isVisible());
        EXPECT_TRUE(form->EmpText->text().isEmpty());
        EXPECT_TRUE(form->EmpText2->text().isEmpty());
        EXPECT_FALSE(form->Tabitha->isEnabled());
    }
    // What the user does in the schedule just opened before saving it: back in the grid (the
    // grid taking the focus is where an editor left open used to be stored), then Save.
    void TouchAndSave()
    {
        ASSERT_FALSE(form->NoScheduleOpen);
        ExpectNoEditing();
        form->Grid->setFocus();
        QCoreApplication::processEvents();
        form->File_Save_Click();
    }
    // Reopens `path` and gives its rows' names and positions.
    Rows StoredRows(const QString& path, int count)
    {
        Open(path);
        Rows out;
        for (int r = 1; r <= count; ++r) {
            out.emplace_back(files->EmpTable.Name[r].str().trimmed(), files->EmpTable.Position[r].str().trimmed());
        }
        return out;
    }
    static void ExpectRows(const Rows& got, const Roster& want)
    {
        ASSERT_GE(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].first, QLatin1String(want[i].first)) << "row " << i + 1;
            EXPECT_EQ(got[i].second, QLatin1String(want[i].second)) << "row " << i + 1;
        }
    }
};

TEST_F(RowEditorsAcrossSchedulesTest, EditorsOpenInOneScheduleNeverWriteIntoTheNext)
{
    const auto b = MakeRoster(Doc("B.QRD"), kB);
    MakeRoster(Doc("A.QRD"), kA);
    LegacyBuilder(QDate(2023, 1, 1), 60).Write(docs.path(), QStringLiteral("old"));

    struct Way {
        const char* name;
        bool position;                // pressed on the position column, not the name
        int scrolled;                 // rows scrolled off the top before the press
        std::function<void()> leave;  // leaves A for another schedule
        QString next;                 // the schedule then open
    };
    const std::vector<Way> ways = {
        {"Open", false, 0, [&] { Open(Doc("B.QRD")); }, Doc("B.QRD")},
        {"Open from the position", true, 0, [&] { Open(Doc("B.QRD")); }, Doc("B.QRD")},
        {"Open from a scrolled view", false, 1, [&] { Open(Doc("B.QRD")); }, Doc("B.QRD")},
        {"Close, then Open", false, 0,
         [&] {
             form->File_Close_Click();
             Open(Doc("B.QRD"));
         },
         Doc("B.QRD")},
        {"New", false, 0, [&] { Open(Doc("new.QRD")); }, Doc("new.QRD")},
        {"Conversion", false, 0,
         [&] {
             dialogs.Answer(Doc("old.SCH"));
             const auto convertWait = OnNextDialog<Convert>([](Convert* d) { d->Command1_Click(); });
             form->File_Open_Click();
             EXPECT_TRUE(convertWait.Answered());
         },
         Doc("old.QRD")},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Open(Doc("A.QRD"));
        ASSERT_FALSE(form->NoScheduleOpen);
        form->VScroll2->setValue(way.scrolled);
        PressOnRow(way.position ? static_cast<QWidget*>(form->EmpPos) : form->EmpList, 3 - way.scrolled);
        QLineEdit* editor = way.position ? form->EmpText2 : form->EmpText;
        ASSERT_TRUE(editor->isVisible());
        ASSERT_EQ(editor->text(), way.position ? "HeadNurse" : "HN_0");
        way.leave();
        TouchAndSave();
        if (way.next == Doc("B.QRD")) {
            EXPECT_TRUE(Bytes(way.next) == b);
        } else {
            // A new or converted schedule has no names at all.
            for (const auto& [name, pos] : StoredRows(way.next, 8)) {
                EXPECT_EQ(name, "");
                EXPECT_EQ(pos, "");
            }
        }
        form->File_Close_Click();
        QFile::remove(Doc("new.QRD"));
        QFile::remove(Doc("old.QRD"));
        msg.Clear();
    }
    // A itself was left as it was.
    ExpectRows(StoredRows(Doc("A.QRD"), 8), kA);
}

// A row marked to be relocated is a row of the schedule it was marked in: Relocate Name in the
// next schedule has nothing to move.
TEST_F(RowEditorsAcrossSchedulesTest, ARowMarkedForRelocationIsNotCarriedIntoTheNextSchedule)
{
    const auto b = MakeRoster(Doc("B.QRD"), kB);
    MakeRoster(Doc("A.QRD"), kA);
    const int px = grid().RowHeightPx;
    Open(Doc("A.QRD"));
    QTest::mouseClick(form->Grid, Qt::LeftButton, {}, QPoint(20, 2 * px + px / 2));
    form->Edit_MarkName_Click();
    ASSERT_EQ(grid().MoveNameRow, 3);

    msg.Answer(Mb::No);
    Open(Doc("B.QRD"));
    ASSERT_FALSE(form->NoScheduleOpen);
    EXPECT_EQ(grid().MoveNameRow, 0);
    QTest::mouseClick(form->Grid, Qt::LeftButton, {}, QPoint(20, px / 2));
    form->Edit_MoveName_Click();
    form->File_Save_Click();
    EXPECT_TRUE(Bytes(Doc("B.QRD")) == b);
}

TEST_F(RowEditorsAcrossSchedulesTest, ContinuousEntryLeftArmedByAClickInTheGridOpensNothingLater)
{
    const auto b = MakeRoster(Doc("B.QRD"), kB);
    const auto c = MakeRoster(Doc("C.QRD"), kC);
    const auto a = MakeRoster(Doc("A.QRD"), kA);
    Open(Doc("A.QRD"));
    PressOnRow(form->EmpList, 5);
    ASSERT_TRUE(form->EmpText->hasFocus());
    QTest::keyClick(form->EmpText, Qt::Key_Return);
    QTest::keyClick(form->EmpText2, Qt::Key_Return);
    // On past the divider of row 6.
    ASSERT_EQ(grid().DisplayRow(grid().CursorRow), 7);
    ASSERT_TRUE(form->EmpText->isVisible());
    const int px = grid().RowHeightPx;
    QTest::mouseClick(form->Grid, Qt::LeftButton, {}, QPoint(200, 3 * px + px / 2));
    EXPECT_FALSE(form->EmpText->isVisible());
    EXPECT_FALSE(form->Tabitha->isEnabled());

    msg.Answer(Mb::No);  // the click marked A modified; nothing of it is kept
    Open(Doc("B.QRD"));
    EXPECT_EQ(msg.shown.size(), 1u);
    msg.Clear();
    ExpectNoEditing();
    EXPECT_FALSE(files->ScheduleModified);
    Open(Doc("C.QRD"));
    EXPECT_TRUE(msg.shown.empty());  // B was left unchanged: no question
    TouchAndSave();
    EXPECT_TRUE(Bytes(Doc("C.QRD")) == c);
    EXPECT_TRUE(Bytes(Doc("B.QRD")) == b);
    EXPECT_TRUE(Bytes(Doc("A.QRD")) == a);
}

TEST_F(RowEditorsAcrossSchedulesTest, TextTypedBeforeLeavingIsStoredByYesAndDroppedByNo)
{
    const auto b = MakeRoster(Doc("B.QRD"), kB);
    const auto contains = [](const std::map<QString, QByteArray>& file, const char* text) {
        for (const auto& [name, bytes] : file) {
            if (bytes.contains(text)) return true;
        }
        return false;
    };
    enum Leave { ToB, Close, Exit };
    struct Case {
        const char* name;
        Leave leave;
        int answer;
        bool position;
    };
    // Exit last: the window is gone after it.
    const Case cases[] = {
        {"Open, No", ToB, Mb::No, false},
        {"Open, Yes", ToB, Mb::Yes, false},
        {"Open, Yes, position", ToB, Mb::Yes, true},
        {"Close, No", Close, Mb::No, false},
        {"Close, Yes", Close, Mb::Yes, true},
        {"Exit, Yes", Exit, Mb::Yes, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const auto a = MakeRoster(Doc("A.QRD"), kA);
        Open(Doc("A.QRD"));
        PressOnRow(t.position ? static_cast<QWidget*>(form->EmpPos) : form->EmpList, 3);
        QLineEdit* editor = t.position ? form->EmpText2 : form->EmpText;
        ASSERT_TRUE(editor->hasFocus());
        const char* typed = t.position ? "Charge" : "Ortiz, Olga";
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        msg.Answer(t.answer);
        if (t.leave == ToB) {
            Open(Doc("B.QRD"));
        } else if (t.leave == Close) {
            form->File_Close_Click();
        } else {
            QCloseEvent exiting;
            QApplication::sendEvent(form.get(), &exiting);
            EXPECT_TRUE(exiting.isAccepted());
        }
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt, "Save changes to " + docs.path() + "/A ?");
        msg.Clear();
        if (t.answer == Mb::Yes) {
            EXPECT_TRUE(contains(Bytes(Doc("A.QRD")), typed));
        } else {
            EXPECT_TRUE(Bytes(Doc("A.QRD")) == a);
        }
        if (t.leave == Exit) break;
        ExpectNoEditing();
        if (t.leave == ToB) {
            TouchAndSave();
            EXPECT_TRUE(Bytes(Doc("B.QRD")) == b);
            form->File_Close_Click();
        }
        msg.Clear();
    }
}

TEST_F(RowEditorsAcrossSchedulesTest, ANameTheFileCannotHoldStopsTheCommandAndStaysForCorrection)
{
    MakeRoster(Doc("B.QRD"), kB);
    const auto a = MakeRoster(Doc("A.QRD"), kA);
    const QString refused = QStringLiteral("王小明");
    const std::pair<const char*, std::function<bool()>> ways[] = {
        {"Open",
         [&] {
             dialogs.Answer(Doc("B.QRD"));
             form->File_Open_Click();
             return files->SchedulePath() != Doc("A.QRD");
         }},
        {"Close",
         [&] {
             form->File_Close_Click();
             return form->NoScheduleOpen;
         }},
        {"Exit",
         [&] {
             QCloseEvent exiting;
             QApplication::sendEvent(form.get(), &exiting);
             return exiting.isAccepted();
         }},
    };
    Open(Doc("A.QRD"));
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        PressOnRow(form->EmpList, 3);
        form->EmpText->selectAll();
        form->EmpText->insert(refused);
        msg.Clear();
        EXPECT_FALSE(leave());
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt, RefusalOf(QStringLiteral("\"王\", \"小\", \"明\"")));
        EXPECT_EQ(files->SchedulePath(), Doc("A.QRD"));
        EXPECT_TRUE(form->EmpText->isVisible());
        EXPECT_TRUE(form->EmpText->hasFocus());
        EXPECT_EQ(form->EmpText->text(), refused);
        // Put right, it is stored as the row's name.
        form->EmpText->selectAll();
        form->EmpText->insert(QStringLiteral("HN_0"));
        form->Grid->setFocus();
        EXPECT_EQ(files->EmpTable.Name[3].str(), "HN_0");
    }
    msg.Answer(Mb::No);
    Open(Doc("B.QRD"));
    EXPECT_TRUE(Bytes(Doc("A.QRD")) == a);
}

TEST_F(RowEditorsAcrossSchedulesTest, ARefusedNameIsReportedWhenTheWindowIsNotActive)
{
    MakeRoster(Doc("A.QRD"), kA);
    Open(Doc("A.QRD"));
    PressOnRow(form->EmpList, 3);
    form->EmpText->selectAll();
    form->EmpText->insert(QStringLiteral("Ann\tRN"));
    // Another window has the keyboard (Close from the task bar, say): the grid cannot take it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 2000));
    msg.Clear();
    form->File_Close_Click();
    EXPECT_FALSE(form->NoScheduleOpen);
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].prompt, RefusalOf(QStringLiteral("tab")));
    EXPECT_TRUE(form->EmpText->isVisible());
    EXPECT_EQ(form->EmpText->text(), "Ann\tRN");
}

}  // namespace
}  // namespace tavrin::test
