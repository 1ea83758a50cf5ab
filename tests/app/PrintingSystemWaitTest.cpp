// The window with a printing system that takes the connection and never answers (a hung
// scheduler, a print server whose replies a firewall drops): every command that asks it ends
// within its bound with a message that says so, the window is painted and the busy pointer shows
// while it waits, Cancel on the waiting panel ends the command at once, and the PDF file target
// and its preview never ask it.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "analysis/ProjCost.h"
#include "app/FakeServerWindow.h"
#include "platform/PrinterDevice.h"
#include "printing/PreScreen.h"
#include "printing/PrtMain.h"
#include "printing/SetPrt.h"
#include "reports/Staff142.h"
#include "support/CupsScheduler.h"
#include "support/FakePrintServer.h"
#include "support/ModalDialogs.h"
#include "support/PrintWaitWatch.h"

namespace tavrin::test {
namespace {

// A command ends within the bound of its one wait; this allows a busy machine twice that.
constexpr qint64 kEnds = 2 * PrintingSystem::kBoundMs;
// Long enough for a dialog that comes after a whole wait.
constexpr int kDialogMs = 3 * PrintingSystem::kBoundMs;

const QString kPrinterError =
    QStringLiteral("Please check printer paper/on-line status.  Try using a different PRINT QUALITY setting.");

class PrintingSystemWaitTest : public FakeServerWindow {
protected:
    QString Silence() const
    {
        return QStringLiteral("The printing system at ") + server->Address() + QStringLiteral(" did not answer.");
    }
};

TEST_F(PrintingSystemWaitTest, PrinterSetupListsThePdfTargetAndSaysThePrintingSystemDidNotAnswer)
{
    const PrintWaitWatch watch(PrintWaitWatch::End::None, form.get());
    QStringList entries;
    const auto setup = OnNextDialog<SetPrt>(
        [&](SetPrt* d) {
            for (int i = 0; i < d->List1->count(); ++i) entries << d->List1->item(i)->text();
            EXPECT_TRUE(d->List1->selectedItems().isEmpty());
            d->List1->setCurrentRow(0);
            d->Command1_Click();
        },
        kDialogMs);
    QElapsedTimer clock;
    clock.start();
    FromTheWindow([this] { form->File_PrintSetup->trigger(); });
    EXPECT_LT(clock.elapsed(), kEnds);
    EXPECT_EQ(entries, QStringList{QStringLiteral("PDF file, ") + Pdf()});
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].prompt, Silence() + QStringLiteral(" Only the PDF file target is listed."));
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Printer Setup"));
    // While it waited, the window was painted, the pointer was busy and the panel said why.
    EXPECT_TRUE(watch.PanelShown());
    EXPECT_TRUE(watch.BusyPointerSeen());
    EXPECT_GT(watch.PaintsWhileWaiting(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The PDF target chosen there needs nothing more of the printing system.
    const int asked = server->Connections();
    FromTheWindow([] {});
    EXPECT_EQ(real->Current().DeviceName, QStringLiteral("PDF file"));
    EXPECT_EQ(server->Connections(), asked);
}

TEST_F(PrintingSystemWaitTest, CancelOnTheWaitingPanelEndsTheCommandAtOnceAndTheNextAsksAfresh)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const int asked = server->Connections();
        const Refuse<SetPrt> setup;
        const PrintWaitWatch watch(PrintWaitWatch::End::Cancel);
        QElapsedTimer clock;
        clock.start();
        FromTheWindow([this] { form->File_PrintSetup->trigger(); });
        EXPECT_LT(clock.elapsed(), PrintingSystem::kBoundMs);
        EXPECT_TRUE(watch.PanelShown());
        // The window has the keyboard again.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000));
        EXPECT_EQ(setup.opened, 0);
        EXPECT_TRUE(msg.shown.empty()) << msg.Last().toStdString();
        EXPECT_GT(server->Connections(), asked);
    }
}

TEST_F(PrintingSystemWaitTest, PreviewsEndWithThePrinterErrorNamingThePrintingSystem)
{
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Estimated Cost",
         [this] {
             const auto report = OnNextDialog<ProjCost>(
                 [](ProjCost* d) {
                     for (int i = 0; i < d->List1->count(); ++i) d->List1->item(i)->setSelected(true);
                     d->Command6->click();
                     d->Command4->click();
                 },
                 kDialogMs);
             form->Report_Proj->trigger();
         }},
        {"Staff 1 to 42 Day Schedule",
         [this] {
             const auto report = OnNextDialog<Staff142>(
                 [](Staff142* d) {
                     for (int i = 0; i < d->List1->count(); ++i) d->List1->item(i)->setSelected(true);
                     d->Command6->click();
                     d->Command2->click();
                 },
                 kDialogMs);
             form->Report_Staff_Day142->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msg.Clear();
        const Refuse<PreScreen> previews;
        QElapsedTimer clock;
        clock.start();
        FromTheWindow(c.run);
        EXPECT_LT(clock.elapsed(), kEnds);
        ASSERT_EQ(msg.shown.size(), 1u) << msg.Last().toStdString();
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Printer Error"));
        EXPECT_EQ(msg.shown[0].prompt, kPrinterError + QStringLiteral("\n\n") + Silence());
        EXPECT_EQ(previews.opened, 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(PrintingSystemWaitTest, ThePdfTargetAndItsPreviewNeverAskThePrintingSystem)
{
    ASSERT_TRUE(real->SetCurrent({QtPrinterDevice::PdfTargetName(), Pdf()}));
    int previews = 0;
    const auto print = OnNextDialog<PrtMain>([&](PrtMain* d) {
        for (int i = 0; i < d->SelectedEmps->count(); ++i) d->SelectedEmps->item(i)->setSelected(true);
        d->Command1_Click();
        const auto preview = OnNextDialog<PreScreen>([&](PreScreen* w) {
            ++previews;
            w->Command1_Click();
        });
        d->Command6_Click();
        d->Command2->click();
    });
    FromTheWindow([this] { form->File_Print->trigger(); });
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].prompt, QStringLiteral("The report was written to ") + Pdf() + QLatin1Char('.'));
    EXPECT_TRUE(QFile::exists(Pdf()));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(server->Connections(), 0);
}

// A queue chosen while its scheduler answered, which then takes the job and never answers for
// its document.
class QueueThatStopsAnsweringTest : public PrintingSystemWaitTest {
protected:
    void SetUp() override
    {
        script = FakePrintServer::Script::SilentAtDocument;
        PrintingSystemWaitTest::SetUp();
        ASSERT_TRUE(real->SetCurrent({QStringLiteral("Office"), QStringLiteral("Room 12")}));
    }
};

// Prints the schedule of every person with the Print dialog's settings as they are.
void PrintTheSchedule(MainForm& form)
{
    const auto print = OnNextDialog<PrtMain>(
        [](PrtMain* d) {
            for (int i = 0; i < d->SelectedEmps->count(); ++i) d->SelectedEmps->item(i)->setSelected(true);
            d->Command1_Click();
            d->Command2->click();
        },
        kDialogMs);
    FromTheWindow([&form] { form.File_Print->trigger(); });
}

TEST_F(QueueThatStopsAnsweringTest, PrintingEndsWithThePrinterErrorNamingThePrintingSystem)
{
    const PrintWaitWatch watch(PrintWaitWatch::End::None, form.get());
    QElapsedTimer clock;
    clock.start();
    PrintTheSchedule(*form);
    EXPECT_LT(clock.elapsed(), kEnds);
    ASSERT_EQ(msg.shown.size(), 1u) << msg.Last().toStdString();
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Printer Error"));
    EXPECT_EQ(msg.shown[0].prompt, kPrinterError + QStringLiteral("\n\nThe printer Office did not take the job: ") +
                                       Silence().replace(0, 1, QLatin1Char('t')));
    EXPECT_TRUE(watch.PanelShown());
    EXPECT_GT(watch.PaintsWhileWaiting(), 0);
    EXPECT_FALSE(QFile::exists(Pdf()));
}

// A print server with a queue whose default sheet is A4.
class QueueOnA4Test : public PrintingSystemWaitTest {
protected:
    void SetUp() override
    {
        script = FakePrintServer::Script::Accept;
        PrintingSystemWaitTest::SetUp();
    }
};

// The schedule printed on paper "Default" goes out on the queue's own sheet.
TEST_F(QueueOnA4Test, TheScheduleOnDefaultPaperIsPrintedOnTheQueuesOwnSheet)
{
    const auto setup = OnNextDialog<SetPrt>(
        [](SetPrt* d) {
            ASSERT_EQ(d->List1->item(0)->text(), QStringLiteral("Office, Room 12"));
            d->List1->setCurrentRow(0);
            QTest::mouseClick(d->Command1, Qt::LeftButton);
        },
        kDialogMs);
    FromTheWindow([this] { form->File_PrintSetup->trigger(); });
    ASSERT_EQ(real->Current().DeviceName, QStringLiteral("Office"));
    PrintTheSchedule(*form);
    EXPECT_TRUE(msg.shown.empty()) << msg.Last().toStdString();
    const std::vector<FakePrintServer::Job> jobs = server->Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].media, QStringLiteral("iso_a4_210x297mm"));
    QFile document(work.filePath(QStringLiteral("job.pdf")));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write(jobs[0].document);
    document.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {document.fileName()});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(info.readAllStandardOutput().contains("595 x 842 pts"));
}

// A print server that answers with an HTTP error, or that nothing listens for, is named with the
// reason in Printer Setup and in a print's "Printer Error", and nothing is written to the PDF
// file in place of the printout.
class BrokenPrintServerTest : public PrintingSystemWaitTest {
protected:
    void SetUp() override
    {
        script = FakePrintServer::Script::HttpError;
        detail = 500;
        PrintingSystemWaitTest::SetUp();
    }
};

TEST_F(BrokenPrintServerTest, PrinterSetupAndPrintingSayWhatFailed)
{
    // A closed port of this machine: bound, not listening.
    const int closed = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(closed, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(ntohs(addr.sin_port));

    struct Case {
        QString server;
        QString failure;
    };
    const Case cases[] = {
        {server->Address(), QStringLiteral("The printing system at ") + server->Address() +
                                QStringLiteral(" could not be used (HTTP 500 Internal Server Error).")},
        {refused, QStringLiteral("The printing system at ") + refused +
                      QStringLiteral(" is not running or cannot be reached (") +
                      QString::fromLocal8Bit(std::strerror(ECONNREFUSED)) + QStringLiteral(").")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        cupsSetServer(c.server.toLatin1().constData());
        msg.Clear();
        QStringList entries;
        const auto setup = OnNextDialog<SetPrt>(
            [&](SetPrt* d) {
                for (int i = 0; i < d->List1->count(); ++i) entries << d->List1->item(i)->text();
                QTest::mouseClick(d->Command2, Qt::LeftButton);
            },
            kDialogMs);
        FromTheWindow([this] { form->File_PrintSetup->trigger(); });
        EXPECT_EQ(entries, QStringList{QStringLiteral("PDF file, ") + Pdf()});
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Printer Setup"));
        EXPECT_EQ(msg.shown[0].prompt, c.failure + QStringLiteral(" Only the PDF file target is listed."));

        msg.Clear();
        PrintTheSchedule(*form);
        ASSERT_EQ(msg.shown.size(), 1u) << msg.Last().toStdString();
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Printer Error"));
        EXPECT_EQ(msg.shown[0].prompt, kPrinterError + QStringLiteral("\n\n") + c.failure);
        EXPECT_FALSE(QFile::exists(Pdf()));
    }
    ::close(closed);
}

// A scheduler of the test's own with the queues "Office" (the default) and "Lab", and the window
// printing on it.
class ChoosingAPrinterTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        const Status up = cups.Start();
        ASSERT_TRUE(up) << up.message().toStdString();
        ASSERT_TRUE(cups.AddQueue(QStringLiteral("Office")));
        ASSERT_TRUE(cups.AddQueue(QStringLiteral("Lab")));
        ASSERT_TRUE(cups.SetDefault(QStringLiteral("Office")));
        cups.Use();
        real = std::make_unique<QtPrinterDevice>(docs.filePath(QStringLiteral("Tavrin.pdf")),
                                                 work.filePath(QStringLiteral("jobs")));
        device = real.get();
        MainFormFixture::SetUp();
        Open(Doc(QStringLiteral("plan.QRD")));
        msg.Clear();
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        real.reset();
        CupsScheduler::UseDefault();
    }

    QTemporaryDir spool;
    CupsScheduler cups{spool.filePath(QStringLiteral("cups"))};
    std::unique_ptr<QtPrinterDevice> real;
};

// A printer that cannot be chosen at OK (its queue removed while the dialog was open, or the
// scheduler stopped answering since the list was made) is not chosen without a word: the user is
// told why and which printer reports still print on, and can choose again or cancel; a printing
// system that went silent is not asked again while the dialog is open, which then closes.
TEST_F(ChoosingAPrinterTest, APrinterThatCannotBeChosenIsNamedWithThePrinterThatStays)
{
    const pid_t pid = cups.Pid();
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        QString failure;
        bool staysOpen;
    };
    const Case cases[] = {
        {"removed", [this] { ASSERT_TRUE(cups.DeleteQueue(QStringLiteral("Lab"))); },
         QStringLiteral("The printer Lab cannot be chosen: The printer or class does not exist."), true},
        {"scheduler stopped", [pid] { ASSERT_EQ(::kill(pid, SIGSTOP), 0); },
         QStringLiteral("The printer Lab cannot be chosen: the printing system at ") + cups.Socket() +
             QStringLiteral(" did not answer."),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(cups.AddQueue(QStringLiteral("Lab")));
        msg.Clear();
        bool stayedOpen = false;
        const auto setup = OnNextDialog<SetPrt>(
            [&](SetPrt* d) {
                const QList<QListWidgetItem*> lab = d->List1->findItems(QStringLiteral("Lab, CUPS"), Qt::MatchExactly);
                ASSERT_EQ(lab.size(), 1);
                c.meanwhile();
                d->List1->setCurrentItem(lab[0]);
                QTest::mouseClick(d->Command1, Qt::LeftButton);
                stayedOpen = d->isVisible();
                if (stayedOpen) QTest::mouseClick(d->Command2, Qt::LeftButton);
            },
            kDialogMs);
        QElapsedTimer clock;
        clock.start();
        FromTheWindow([this] { form->File_PrintSetup->trigger(); });
        EXPECT_LT(clock.elapsed(), kEnds);
        ASSERT_EQ(msg.shown.size(), 1u) << msg.Last().toStdString();
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Printer Setup"));
        EXPECT_EQ(msg.shown[0].prompt, c.failure + QStringLiteral("\n\nReports are still printed on Office."));
        EXPECT_EQ(stayedOpen, c.staysOpen);
        EXPECT_EQ(real->Current().DeviceName, QStringLiteral("Office"));
    }
}

}  // namespace
}  // namespace tavrin::test
