// Every way of saying "stop" while the program waits works from wherever the user is, as a person
// meets it: the waiting panel over a report dialog takes a click, Esc and its close box; closing
// the main window during a wait on the printing system or on the staff-records application ends
// the wait and then closes as it always does, with the save question answerable and no window
// left; and a message that waits for the user shows the normal pointer.
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <utility>

#include "analysis/ProjCost.h"
#include "app/FakeServerWindow.h"
#include "app/WindowManager.h"
#include "platform/MsgBox.h"
#include "platform/PrinterDevice.h"
#include "platform/SiblingLink.h"
#include "printing/PrtMain.h"
#include "printing/SetPrt.h"
#include "reports/Staff142.h"
#include "support/CupsScheduler.h"
#include "support/FakePrintServer.h"
#include "support/ModalDialogs.h"
#include "support/PrintWaitWatch.h"

#ifndef TAVRIN_FAKE_SIBLING
#define TAVRIN_FAKE_SIBLING ""
#endif

namespace tavrin::test {
namespace {

// Long enough for a dialog that comes after a whole wait.
constexpr int kDialogMs = 3 * PrintingSystem::kBoundMs;

// Runs the window's event loop, which waits for events between commands as the program's does,
// until `done` or `ms` have passed.
bool RunTheWindowUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > ms) loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

// Notes, when a window hides, the other windows then shown that keep a program running: the
// program ends with its last such window.
class LastWindow final : public QObject {
public:
    explicit LastWindow(QWidget& window) : window_(window) { window_.installEventFilter(this); }
    ~LastWindow() override { window_.removeEventFilter(this); }
    bool Hidden() const { return hidden_; }
    int OthersShownThen() const { return others_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != &window_ || e->type() != QEvent::Hide || hidden_) return false;
        hidden_ = true;
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (w != &window_ && w->isVisible() && !w->parentWidget() && w->testAttribute(Qt::WA_QuitOnClose))
                ++others_;
        }
        return false;
    }

private:
    QWidget& window_;
    bool hidden_ = false;
    int others_ = 0;
};

// Runs an action once, as soon as the program waits for the printing system, or once the waiting
// panel shows.
class WhenWaiting {
public:
    enum class Moment { WaitBegins, PanelShows };
    WhenWaiting(Moment moment, std::function<void()> act) : act_(std::move(act))
    {
        timer_.setInterval(moment == Moment::WaitBegins ? 5 : 20);
        QObject::connect(&timer_, &QTimer::timeout, [this, moment] {
            if (moment == Moment::WaitBegins ? PrintingSystem::WaitingCommandLevel() >= 0 : PanelShows()) {
                timer_.stop();
                act_();
            }
        });
        timer_.start();
    }

private:
    static bool PanelShows()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (dynamic_cast<PrintWaitPanel*>(w) && w->isVisible()) return true;
        }
        return false;
    }

    std::function<void()> act_;
    QTimer timer_;
};

// Answers every message box that opens the way a person does, by a key pressed where the keyboard
// is (after `first`, when given, has run over the new box), and notes what it said and whether the
// busy pointer was over it. A box that the key cannot reach is closed after a while, so that the
// fault fails the test instead of hanging it.
class KeyAnswers {
public:
    struct Seen {
        QString title;
        QString text;
        bool busyPointer = false;
        bool unanswerable = false;
    };

    explicit KeyAnswers(Qt::Key key, std::function<void()> first = {}) : key_(key), first_(std::move(first))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    std::vector<Seen> seen;

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (box != current_) {
            current_ = box;
            seen.push_back({box->windowTitle(), box->text(), QApplication::overrideCursor() != nullptr});
            clock_.start();
            sent_ = -1;
            if (first_) first_();
            if (!current_) return;
        }
        if (clock_.elapsed() > 2 * PrintingSystem::kBoundMs) {
            seen.back().unanswerable = true;
            box->done(QMessageBox::Cancel);
            return;
        }
        // Once the keyboard is there, and again now and then: a Yes or No answers after a short
        // press animation.
        QWindow* keyboard = QGuiApplication::focusWindow();
        if (!keyboard || (sent_ >= 0 && clock_.elapsed() - sent_ < 500)) return;
        sent_ = clock_.elapsed();
        QTest::keyClick(keyboard, key_);
    }

    Qt::Key key_;
    std::function<void()> first_;
    QTimer timer_;
    QPointer<QMessageBox> current_;
    QElapsedTimer clock_;
    qint64 sent_ = -1;
};

// The window on a printing system that takes the connection and never answers.
class WaitStopTest : public FakeServerWindow {};

// Waits until the save question, the one box asked, has been answered and has gone.
void ExpectTheSaveQuestionAnswered(const KeyAnswers& answers)
{
    EXPECT_TRUE(
        RunTheWindowUntil([&] { return !answers.seen.empty() && !QApplication::activeModalWidget(); }, kDialogMs));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_TRUE(answers.seen[0].text.startsWith(QStringLiteral("Save changes to ")))
        << answers.seen[0].text.toStdString();
    EXPECT_FALSE(answers.seen[0].unanswerable);
}

TEST_F(WaitStopTest, ThePanelOverAReportDialogTakesAClickEscAndItsCloseBox)
{
    struct Dialog {
        const char* what;
        std::function<void()> print;
    };
    const auto selectAll = [](QListWidget* list) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(true);
    };
    const Dialog dialogs[] = {
        {"Print - Schedule",
         [&] {
             const auto d = OnNextDialog<PrtMain>(
                 [&](PrtMain* p) {
                     selectAll(p->SelectedEmps);
                     p->Command1->click();
                     p->Command2->click();
                 },
                 kDialogMs);
             form->File_Print->trigger();
         }},
        {"Estimated Cost",
         [&] {
             const auto d = OnNextDialog<ProjCost>(
                 [&](ProjCost* p) {
                     selectAll(p->List1);
                     p->Command3->click();
                     p->Command4->click();
                 },
                 kDialogMs);
             form->Report_Proj->trigger();
         }},
        {"Staff Schedules",
         [&] {
             const auto d = OnNextDialog<Staff142>(
                 [&](Staff142* p) {
                     selectAll(p->List1);
                     p->Command1->click();
                     p->Command2->click();
                 },
                 kDialogMs);
             form->Report_Staff_Day142->trigger();
         }},
    };
    const std::pair<PrintWaitWatch::End, const char*> ends[] = {
        {PrintWaitWatch::End::Cancel, " click on Cancel"},
        {PrintWaitWatch::End::Escape, " Esc"},
        {PrintWaitWatch::End::CloseBox, " close box"},
    };
    for (const Dialog& d : dialogs) {
        for (const auto& [end, how] : ends) {
            SCOPED_TRACE(std::string(d.what) + how);
            msg.Clear();
            const PrintWaitWatch watch(end);
            QElapsedTimer clock;
            clock.start();
            FromTheWindow(d.print);
            EXPECT_TRUE(watch.PanelShown());
            EXPECT_FALSE(watch.PanelBlocked());
            EXPECT_LT(clock.elapsed(), PrintingSystem::kBoundMs);
            ASSERT_EQ(msg.shown.size(), 1u) << msg.Last().toStdString();
            EXPECT_TRUE(msg.shown[0].prompt.endsWith(QStringLiteral(" was cancelled."))) << msg.Last().toStdString();
        }
        // The report dialog's own close box stops the wait too, before the panel shows as well as
        // over it; the dialog stays until the run has ended.
        for (const auto moment : {WhenWaiting::Moment::WaitBegins, WhenWaiting::Moment::PanelShows}) {
            SCOPED_TRACE(std::string(d.what) + " dialog's close box" +
                         (moment == WhenWaiting::Moment::WaitBegins ? " before the panel" : " over the panel"));
            msg.Clear();
            const PrintWaitWatch watch(PrintWaitWatch::End::None);
            bool keptOpen = false;
            const WhenWaiting closeDialog(moment, [&] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    dialog->windowHandle()->close();
                    keptOpen = dialog->isVisible();
                }
            });
            QElapsedTimer clock;
            clock.start();
            FromTheWindow(d.print);
            EXPECT_TRUE(keptOpen);
            EXPECT_LT(clock.elapsed(), PrintingSystem::kBoundMs);
            ASSERT_EQ(msg.shown.size(), 1u) << msg.Last().toStdString();
            EXPECT_TRUE(msg.shown[0].prompt.endsWith(QStringLiteral(" was cancelled."))) << msg.Last().toStdString();
        }
    }
}

// The main window closed while Printer Setup waits for the printing system (one that never
// answers, or a healthy one that takes its time over every answer), with an edit not yet saved,
// answered by a key: Y saves, N discards, Esc keeps the window.
struct CloseAnswer {
    const char* what;
    Qt::Key key;
    bool closes;
    bool saves;
    bool slow = false;
};

void PrintTo(const CloseAnswer& c, std::ostream* os)
{
    *os << c.what;
}

class CloseDuringAWaitTest : public WaitStopTest, public ::testing::WithParamInterface<CloseAnswer> {
protected:
    void SetUp() override
    {
        box = &boxes;
        if (GetParam().slow) {
            script = FakePrintServer::Script::Accept;
            detail = 4000;
        }
        WaitStopTest::SetUp();
    }
    QtMsgBox boxes;
};

TEST_P(CloseDuringAWaitTest, TheWaitEndsThenTheSaveQuestionIsAnsweredAndTheWindowClosesAsAlways)
{
    const CloseAnswer& c = GetParam();
    const QString plan = Doc(QStringLiteral("plan.QRD"));
    files->ScheduleModified = true;
    const QFileInfo before(plan);
    const std::optional<QDateTime> writtenBefore =
        before.exists() ? std::optional<QDateTime>(before.lastModified()) : std::nullopt;
    const LastWindow last(*form);
    const Refuse<SetPrt> setup;
    const KeyAnswers answers(c.key);
    const WhenWaiting closeBox(WhenWaiting::Moment::PanelShows, [this] { form->windowHandle()->close(); });

    QElapsedTimer clock;
    clock.start();
    FromTheWindow([this] { form->File_PrintSetup->trigger(); });
    EXPECT_LT(clock.elapsed(), PrintingSystem::kBoundMs);
    EXPECT_EQ(setup.opened, 0);
    // The window closes once the command has ended, as it always does.
    ASSERT_NO_FATAL_FAILURE(ExpectTheSaveQuestionAnswered(answers));
    EXPECT_FALSE(answers.seen[0].busyPointer);
    EXPECT_EQ(form->isVisible(), !c.closes);
    // No window is left: the program ends.
    EXPECT_EQ(last.Hidden(), c.closes);
    EXPECT_EQ(last.OthersShownThen(), 0);
    const QFileInfo after(plan);
    const bool written = after.exists() && (!writtenBefore || after.lastModified() != *writtenBefore);
    EXPECT_EQ(written, c.saves);
    if (!c.closes) {
        EXPECT_TRUE(files->ScheduleModified);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseDuringAWaitTest,
                         ::testing::Values(CloseAnswer{"Yes", Qt::Key_Y, true, true},
                                           CloseAnswer{"No", Qt::Key_N, true, false},
                                           CloseAnswer{"Cancel", Qt::Key_Escape, false, false},
                                           CloseAnswer{"YesOnASlowScheduler", Qt::Key_Y, true, true, true},
                                           CloseAnswer{"CancelOnASlowScheduler", Qt::Key_Escape, false, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// The main window closed while the staff-records application, started but never answering, is
// waited for.
struct CloseWay {
    const char* what;
    std::function<void(MainForm&)> close;
};

void PrintTo(const CloseWay& c, std::ostream* os)
{
    *os << c.what;
}

class CloseWhileTheSiblingIsAwaitedTest : public MainFormFixture, public ::testing::WithParamInterface<CloseWay> {
protected:
    void SetUp() override
    {
        runtime_ = qEnvironmentVariable("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", sockets.path().toLocal8Bit());
        qputenv("TAVRIN_FAKE_SIBLING_ENDPOINT", SiblingEndpoint().toLocal8Bit());
        qputenv("TAVRIN_FAKE_SIBLING_LOG", sockets.filePath(QStringLiteral("log")).toLocal8Bit());
        qputenv("TAVRIN_FAKE_SIBLING_DELAY_MS", "-1");
        qputenv("TAVRIN_FAKE_SIBLING_LIFE_MS", "3000");
        MainFormFixture::SetUp();
        Open(Doc(QStringLiteral("plan.QRD")));
        ASSERT_FALSE(form->NoScheduleOpen);
        files->EmpTable.Name[1] = QStringLiteral("Ann Adams");
        files->ScheduleProps.SiblingAppPath = QStringLiteral(TAVRIN_FAKE_SIBLING);
        msg.Clear();
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        for (const char* v : {"TAVRIN_FAKE_SIBLING_ENDPOINT", "TAVRIN_FAKE_SIBLING_LOG", "TAVRIN_FAKE_SIBLING_DELAY_MS",
                              "TAVRIN_FAKE_SIBLING_LIFE_MS"})
            qunsetenv(v);
        if (runtime_.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime_.toLocal8Bit());
    }
    QTemporaryDir sockets;
    QString runtime_;
};

TEST_P(CloseWhileTheSiblingIsAwaitedTest, TheWaitEndsAndTheWindowClosesAfterTheSaveQuestion)
{
    ASSERT_TRUE(SiblingLink::CanStart(QStringLiteral(TAVRIN_FAKE_SIBLING)));
    files->ScheduleModified = true;
    msg.Answer(Mb::No);
    const LastWindow last(*form);
    QTimer::singleShot(1000, form.get(), [this] { GetParam().close(*form); });
    QElapsedTimer clock;
    clock.start();
    FromTheWindow([this] { form->SSCommand1->click(); });
    // Well before the link's 20-second retry would have ended by itself, with nothing asked yet.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(msg.shown.empty()) << msg.Last().toStdString();
    EXPECT_TRUE(RunTheWindowUntil([&] { return !form->isVisible(); }, 5000));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_TRUE(msg.shown[0].prompt.startsWith(QStringLiteral("Save changes to ")));
    EXPECT_EQ(last.OthersShownThen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseWhileTheSiblingIsAwaitedTest,
                         ::testing::Values(CloseWay{"CloseBox", [](MainForm& f) { f.windowHandle()->close(); }},
                                           CloseWay{"FileExit", [](MainForm& f) { f.File_Exit->trigger(); }}),
                         [](const auto& info) { return std::string(info.param.what); });

// The close box clicked twice more while the save question is open, as the window manager
// delivers it: the question stays, and only its answer closes the window (Y saves, N discards,
// Esc keeps the window and the edit), whether the first close ended a wait on the printing system,
// came from the close box itself or from File > Exit.
struct CloseAgain {
    enum class First { CloseBoxDuringAWait, CloseBox, FileExit };
    const char* what;
    First first;
    Qt::Key key;
    bool closes;
    bool saves;
};

void PrintTo(const CloseAgain& c, std::ostream* os)
{
    *os << c.what;
}

// The window with the message boxes a person sees.
class OverTheQuestionTest : public WaitStopTest {
protected:
    void SetUp() override
    {
        box = &boxes;
        WaitStopTest::SetUp();
    }
    QtMsgBox boxes;
};

class CloseAgainOverTheQuestionTest : public OverTheQuestionTest, public ::testing::WithParamInterface<CloseAgain> {};

TEST_P(CloseAgainOverTheQuestionTest, OnlyTheAnswerClosesTheWindow)
{
    const CloseAgain& c = GetParam();
    const QString plan = Doc(QStringLiteral("plan.QRD"));
    const QByteArray before = [&] {
        QFile f(plan);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    files->ScheduleModified = true;
    const LastWindow last(*form);
    bool stayedAsking = false;
    const KeyAnswers answers(c.key, [&] {
        const QWidget* question = QApplication::activeModalWidget();
        for (int i = 0; i < 2; ++i) WindowManagerClose(*form);
        stayedAsking = form->isVisible() && question && QApplication::activeModalWidget() == question;
    });

    switch (c.first) {
        case CloseAgain::First::CloseBoxDuringAWait: {
            const Refuse<SetPrt> setup;
            const WhenWaiting closeBox(WhenWaiting::Moment::PanelShows, [this] { WindowManagerClose(*form); });
            FromTheWindow([this] { form->File_PrintSetup->trigger(); });
            break;
        }
        case CloseAgain::First::CloseBox:
            FromTheWindow([this] { WindowManagerClose(*form); });
            break;
        case CloseAgain::First::FileExit:
            FromTheWindow([this] { form->File_Exit->trigger(); });
            break;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTheSaveQuestionAnswered(answers));
    EXPECT_TRUE(stayedAsking);
    EXPECT_EQ(form->isVisible(), !c.closes);
    EXPECT_EQ(last.Hidden(), c.closes);
    const QByteArray after = [&] {
        QFile f(plan);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(after != before, c.saves);
    if (!c.closes) {
        EXPECT_TRUE(files->ScheduleModified);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, CloseAgainOverTheQuestionTest,
    ::testing::Values(CloseAgain{"AfterAWaitYes", CloseAgain::First::CloseBoxDuringAWait, Qt::Key_Y, true, true},
                      CloseAgain{"AfterAWaitNo", CloseAgain::First::CloseBoxDuringAWait, Qt::Key_N, true, false},
                      CloseAgain{"AfterAWaitCancel", CloseAgain::First::CloseBoxDuringAWait, Qt::Key_Escape, false,
                                 false},
                      CloseAgain{"CloseBoxCancel", CloseAgain::First::CloseBox, Qt::Key_Escape, false, false},
                      CloseAgain{"FileExitYes", CloseAgain::First::FileExit, Qt::Key_Y, true, true},
                      CloseAgain{"FileExitCancel", CloseAgain::First::FileExit, Qt::Key_Escape, false, false}),
    [](const auto& info) { return std::string(info.param.what); });

// Counts the paint events of a window's widgets.
class Paints final : public QObject {
public:
    explicit Paints(const QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~Paints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const auto* w = qobject_cast<QWidget*>(watched);
        if (e->type() == QEvent::Paint && w && w->window() == &window_) ++count;
        return false;
    }

private:
    const QWidget& window_;
};

// Only the closes of the main window wait for the save question: meanwhile the window manager
// still resizes it and uncovers it, and the window is repainted; the question is answered as
// always afterwards.
TEST_F(OverTheQuestionTest, TheWindowIsStillResizedAndRepainted)
{
    files->ScheduleModified = true;
    const QSize wanted = form->size() + QSize(120, 80);
    QSize sizeThen;
    int resizePaints = 0;
    int exposePaints = 0;
    bool stayedAsking = false;
    const KeyAnswers answers(Qt::Key_N, [&] {
        const QWidget* question = QApplication::activeModalWidget();
        Paints paints(*form);
        WindowManagerResize(*form, wanted);
        sizeThen = form->size();
        resizePaints = std::exchange(paints.count, 0);
        // Uncovered with a repaint pending.
        form->update();
        WindowManagerExpose(*form);
        exposePaints = paints.count;
        stayedAsking = form->isVisible() && question && QApplication::activeModalWidget() == question;
    });
    FromTheWindow([this] { WindowManagerClose(*form); });
    ASSERT_NO_FATAL_FAILURE(ExpectTheSaveQuestionAnswered(answers));
    EXPECT_EQ(sizeThen, wanted) << sizeThen.width() << "x" << sizeThen.height();
    EXPECT_GT(resizePaints, 0);
    EXPECT_GT(exposePaints, 0);
    EXPECT_TRUE(stayedAsking);
    EXPECT_FALSE(form->isVisible());
}

// A message at the end of a print run, on a queue that refuses the job at once and on the PDF
// file target: the normal pointer while it waits for OK.
class EndOfRunMessageTest : public WaitStopTest {
protected:
    void SetUp() override
    {
        script = FakePrintServer::Script::RefuseDocument;
        box = &boxes;
        WaitStopTest::SetUp();
    }
    QtMsgBox boxes;
};

TEST_F(EndOfRunMessageTest, ShowsTheNormalPointer)
{
    struct Case {
        PrinterInfo printer;
        QString title;
        QString starts;
    };
    const Case cases[] = {
        {{QStringLiteral("Office"), QStringLiteral("Room 12")},
         QStringLiteral("Printer Error"),
         QStringLiteral("Please check printer paper")},
        {{QtPrinterDevice::PdfTargetName(), docs.filePath(QStringLiteral("Tavrin.pdf"))},
         QStringLiteral("Tavrin"),
         QStringLiteral("The report was written to ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        ASSERT_TRUE(real->SetCurrent(c.printer));
        const KeyAnswers answers(Qt::Key_Return);
        const auto print = OnNextDialog<PrtMain>(
            [](PrtMain* d) {
                for (int i = 0; i < d->SelectedEmps->count(); ++i) d->SelectedEmps->item(i)->setSelected(true);
                d->Command1->click();
                d->Command2->click();
            },
            kDialogMs);
        FromTheWindow([this] { form->File_Print->trigger(); });
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].title, c.title);
        EXPECT_TRUE(answers.seen[0].text.startsWith(c.starts)) << answers.seen[0].text.toStdString();
        EXPECT_FALSE(answers.seen[0].busyPointer);
        EXPECT_FALSE(answers.seen[0].unanswerable);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

}  // namespace
}  // namespace tavrin::test
