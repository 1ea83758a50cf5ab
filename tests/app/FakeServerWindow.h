#pragma once
// The main window with a schedule open, printing through a print server of the test's own
// (FakePrintServer) that follows `script`, and a PDF target in the documents folder.

#include <QApplication>
#include <QString>
#include <QTimer>
#include <memory>

#include "app/MainFormFixture.h"
#include "platform/PrinterDevice.h"
#include "support/CupsScheduler.h"
#include "support/FakePrintServer.h"

namespace tavrin::test {

// Notes, while it lives, every modal dialog of a kind that opens, and closes it.
template <class Dialog>
class Refuse {
public:
    Refuse()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                ++opened;
                d->close();
            }
        });
        timer_.start();
    }
    int opened = 0;

private:
    QTimer timer_;
};

class FakeServerWindow : public MainFormFixture {
protected:
    void SetUp() override
    {
        server = std::make_unique<FakePrintServer>(script, detail);
        server->Use();
        real = std::make_unique<QtPrinterDevice>(Pdf(), work.filePath(QStringLiteral("jobs")));
        device = real.get();
        MainFormFixture::SetUp();
        Open(Doc(QStringLiteral("plan.QRD")));
        ASSERT_FALSE(form->NoScheduleOpen);
        files->EmpTable.Name[1] = QStringLiteral("Ann Adams");
        msg.Clear();
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        real.reset();
        CupsScheduler::UseDefault();
        server.reset();
    }
    QString Pdf() const { return docs.filePath(QStringLiteral("Tavrin.pdf")); }

    FakePrintServer::Script script = FakePrintServer::Script::Silent;
    int detail = 0;
    std::unique_ptr<FakePrintServer> server;
    std::unique_ptr<QtPrinterDevice> real;
};

}  // namespace tavrin::test
