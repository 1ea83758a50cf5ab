/*
 * Connects to a named local socket and, when no server answers, starts the sibling program and
 * retries, then sends one line and disconnects; the server side listens on this program's own
 * endpoint and emits a signal for each line it reads. Run fixes the order: a first TryConnect,
 * then the beforeStart hook, StartProgram and the afterStart hook, then ConnectWithRetry with
 * processEvents. The finished hook runs exactly once on each path, before anything is sent. Cancel
 * works only through cancelled_, which ConnectWithRetry checks before each attempt and after each
 * processEvents call.
 */
#include "platform/SiblingLink.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

namespace tavrin {

namespace {

// Bounds each blocking wait on the socket: the connect, the flush after a write and the
// disconnect.
constexpr int kConnectWaitMs = 500;
constexpr int kRetryPauseMs = 100;

}  // namespace

QString LocalEndpoint(const QString& name)
{
    // Used only when the variable is set and names an existing folder; otherwise the working
    // folder is used. Its preparation's result is ignored, so a failure shows up later, when
    // connecting or listening.
    QString dir = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        dir = AppPaths::DefaultWorkDir();
        (void)AppPaths::PreparePrivateFolder(dir);
    }
    // cleanPath removes a doubled slash when the folder already ends in "/".
    return QDir::cleanPath(dir + QLatin1Char('/') + name);
}

QString SiblingEndpoint() { return LocalEndpoint(QStringLiteral("CB2_APP.CREWBOOK")); }
QString OwnEndpoint() { return LocalEndpoint(QStringLiteral("QORVANE")); }

// ---------------------------------------------------------------- client

SiblingLink::SiblingLink(QString endpoint) : endpoint_(std::move(endpoint)), socket_(std::make_unique<QLocalSocket>()) {}

SiblingLink::~SiblingLink() { Disconnect(); }

bool SiblingLink::Connected() const { return socket_->state() == QLocalSocket::ConnectedState; }

bool SiblingLink::TryConnect()
{
    if (Connected()) return true;
    // Drops any failed or half-open earlier attempt, so connectToServer always starts from the
    // unconnected state.
    socket_->abort();
    socket_->connectToServer(endpoint_);
    return socket_->waitForConnected(kConnectWaitMs);
}

bool SiblingLink::CanStart(const QString& program)
{
    const QFileInfo fi(program);
    return !program.isEmpty() && fi.isFile() && fi.isExecutable();
}

bool SiblingLink::StartProgram(const QString& program)
{
    if (!CanStart(program)) return false;
    return QProcess::startDetached(program, {QStringLiteral("/QORVANE")});
}

bool SiblingLink::ConnectWithRetry(const std::function<void()>& processEvents)
{
    QElapsedTimer clock;
    clock.start();
    while (!cancelled_) {
        if (TryConnect()) return true;
        // The time is checked only after a failed attempt, so the wait can run past retryMs_ by up
        // to one attempt (500 ms) and one pause (100 ms).
        if (clock.elapsed() >= retryMs_) return false;
        if (processEvents) processEvents();
        // Checked again because Cancel is called from a window event, and those run inside
        // processEvents.
        if (cancelled_) break;
        QThread::msleep(kRetryPauseMs);
    }
    return false;
}

bool SiblingLink::Send(const QString& text)
{
    if (!Connected()) return false;
    QByteArray line = text.toUtf8();
    // Line feeds inside the text become blanks, so it stays one command: "a\nb" is sent as "a
    // b\n".
    line.replace('\n', ' ');
    line.append('\n');
    if (socket_->write(line) != line.size()) return false;
    // waitForBytesWritten also returns false when nothing was left to write, so an empty write
    // queue counts as success.
    return socket_->waitForBytesWritten(kConnectWaitMs) || socket_->bytesToWrite() == 0;
}

void SiblingLink::Disconnect()
{
    if (socket_->state() == QLocalSocket::UnconnectedState) return;
    socket_->disconnectFromServer();
    // Waits only when the disconnect is still pending, for example while data is still being
    // flushed.
    if (socket_->state() != QLocalSocket::UnconnectedState) socket_->waitForDisconnected(kConnectWaitMs);
}

SiblingLink::Outcome SiblingLink::Run(const QString& program, const QString& name, const Hooks& hooks)
{
    const auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    if (!TryConnect()) {
        call(hooks.beforeStart);
        const bool started = StartProgram(program);
        call(hooks.afterStart);
        if (!started) {
            call(hooks.finished);
            return Outcome::NotFound;
        }
        const bool connected = ConnectWithRetry(hooks.processEvents);
        call(hooks.finished);
        if (!connected) return Outcome::NoAnswer;
    } else {
        call(hooks.finished);
    }
    // A name that does not arrive is not reported.
    (void)Send(name);
    Disconnect();
    return Outcome::Sent;
}

// ---------------------------------------------------------------- server

SiblingServer::SiblingServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    // Only the user who runs the program may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SiblingServer::Accept);
}

SiblingServer::~SiblingServer() { server_->close(); }

bool SiblingServer::Listen(const QString& endpoint)
{
    // Closing first lets Listen be called again on the same object.
    server_->close();
    // A socket left behind by an earlier run of this single-copy program is stale.
    QLocalServer::removeServer(endpoint);
    return server_->listen(endpoint);
}

QString SiblingServer::Endpoint() const { return server_->fullServerName(); }
QString SiblingServer::ErrorString() const { return server_->errorString(); }

void SiblingServer::Accept()
{
    // One newConnection signal can stand for several clients, so every pending one is taken.
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            while (s->canReadLine()) emit ExecuteReceived(QString::fromUtf8(s->readLine()).trimmed());
        });
        connect(s, &QLocalSocket::disconnected, this, [this, s] {
            // A last command without its line feed still counts.
            while (s->canReadLine()) emit ExecuteReceived(QString::fromUtf8(s->readLine()).trimmed());
            if (s->bytesAvailable() > 0) emit ExecuteReceived(QString::fromUtf8(s->readAll()).trimmed());
            s->deleteLater();
        });
    }
}

}  // namespace tavrin
