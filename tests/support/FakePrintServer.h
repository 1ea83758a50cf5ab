#pragma once
// Printing systems that misbehave, for the tests of the program's waits: a server on a port of
// 127.0.0.1 that the system chooses, and that
//  - Silent: takes every connection and never answers (a hung scheduler, a print server behind a
//    firewall that drops its replies);
//  - Accept: answers like a scheduler with the one queue "Office" (listing, its attributes, the
//    job's creation and document, a withdrawal) and takes every job, keeping it; with a delay,
//    it takes that long over every answer (a healthy but slow scheduler);
//  - SilentAtDocument: the same, but never answers the job's document;
//  - StallDocument: the same, but stops reading the job's document after its request and the
//    first `detail` bytes of it (none unless told), and never answers it; the connection keeps no
//    more than a little of the rest unread, so that a larger document blocks its sender;
//  - RefuseDocument: the same, but refuses the finished document with `Refusal`;
//  - HttpError: answers every request with the HTTP status given (500, 401, 426 ...);
//  - NotHttp: answers every connection with a line that is not HTTP;
//  - CloseAtOnce: closes every connection as soon as it has taken it.
// Its queue "Office" prints on A4 unless told otherwise, so that a sheet the library falls back
// to (US Letter) cannot pass for the queue's own.
// Nothing here reaches the system's printing.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct _http_s;

namespace tavrin::test {

class FakePrintServer {
public:
    enum class Script {
        Silent,
        Accept,
        SilentAtDocument,
        StallDocument,
        RefuseDocument,
        HttpError,
        NotHttp,
        CloseAtOnce
    };
    static constexpr const char* Refusal = "Out of toner";
    static constexpr const char* NotHttpLine = "SSH-2.0-NotAPrinter\r\n";

    // detail: for Accept, the milliseconds it takes over every answer; for StallDocument, the bytes
    // of the document it reads; for HttpError, the status.
    explicit FakePrintServer(Script script, int detail = 0);
    ~FakePrintServer();
    FakePrintServer(const FakePrintServer&) = delete;
    FakePrintServer& operator=(const FakePrintServer&) = delete;

    // "127.0.0.1:port", as the printing system's messages name it.
    QString Address() const;
    // Points this thread's printing-system calls at this server (CupsScheduler::UseDefault
    // points them back).
    void Use() const;
    // Connections taken so far.
    int Connections() const { return connections_; }
    // The operations asked, in order ("Create-Job", "Send-Document", "Cancel-Job" ...).
    QStringList Operations() const;
    // Waits until the operation has been asked, at most ms; whether it was.
    bool AwaitOperation(const QString& operation, int ms) const;
    // The job ids the withdrawals asked for, in order.
    std::vector<int> CancelledJobs() const;
    // StallDocument: it has read what it reads of the document, and reads no more.
    bool Stalled() const { return stalled_; }

    // A job as it reached the server: the sheet asked for and the document.
    struct Job {
        QString media;
        QByteArray document;
    };
    // The jobs whose document was taken whole, in order.
    std::vector<Job> Jobs() const;

private:
    void Listen();
    void Serve(_http_s* http);

    Script script_;
    int detail_ = 0;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> stalled_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable asked_;
    QStringList operations_;
    std::vector<int> cancelled_;
    QString nextMedia_;
    std::vector<Job> jobs_;
    std::vector<int> clients_;
    std::vector<std::thread> threads_;
    std::thread listenerThread_;
};

}  // namespace tavrin::test
