#pragma once
// The program's own questions to the printing system (CUPS): the queues installed, what a queue
// offers, and handing it a job. A printing system may take a connection and never answer (a hung
// scheduler, a print server behind a firewall that drops its replies), so every question is asked
// on a thread of its own and waited for at most kBoundMs, while the window's thread keeps its
// windows drawn. After kPanelDelayMs a small panel says what the program is waiting for and
// offers Cancel.
//
// The bound is the user's wait for one command, however many questions it asks: the command's
// questions together are waited for at most kBoundMs. A printing system that did not answer (or
// whose wait was cancelled) is not asked again until the command that met it has ended: the event
// loop that began the command waits for events again (pending events run within a command,
// dialogs opened on the way and the wait's own loop do not end it). The next command asks afresh,
// so a scheduler that has come back is found.

#include <QByteArray>
#include <QMarginsF>
#include <QMetaObject>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Result.h"

namespace tavrin {

// One queue as the printing system lists it.
struct PrintQueue {
    QString name;
    QString location;
    bool isDefault = false;
};

// A sheet a queue offers and the unprintable border the queue gives it, in points.
struct QueueMedia {
    QPageSize size;
    QMarginsF margins;
};

// What the program needs of a queue: its sheets, its default sheet, its resolutions and its
// paper sources (the printing system's media-source keywords).
struct QueueCaps {
    std::vector<QueueMedia> media;
    std::optional<QueueMedia> defaultMedia;
    std::vector<int> resolutions;
    QStringList sources;
};

// A finished job file for a queue, with the job's attributes.
struct QueueJob {
    QString queue;
    QString file;
    QString title;
    std::vector<std::pair<QByteArray, QByteArray>> options;
};

class PrintingSystem {
public:
    static constexpr int kBoundMs = 10000;
    static constexpr int kPanelDelayMs = 1000;

    // How the last question ended.
    enum class Outcome {
        Answered,     // the printing system answered (yes or no)
        Unreachable,  // nothing listens where it should be: not running, no such host
        Broken,       // it answered, but not as a printing system does: an HTTP error, bytes that
                      // are not HTTP, the connection closed or lost
        Silent,       // it took the connection and did not answer within the bound
        Cancelled,    // the user cancelled the wait
    };

    PrintingSystem();
    ~PrintingSystem();
    PrintingSystem(const PrintingSystem&) = delete;
    PrintingSystem& operator=(const PrintingSystem&) = delete;

    // The queues installed now. A printing system that is not there at all (no server named in
    // the settings, and nothing listening where the default one would be) has none: an empty
    // list, no failure. One that is named but cannot be reached, that fails or goes away, or that
    // does not answer within the bound fails, saying why.
    Result<std::vector<PrintQueue>> Queues();
    // What a queue offers; fails when the queue has gone or the printing system did not answer.
    Result<QueueCaps> Caps(const QString& queue);
    // Hands the job to its queue; fails, with the printing system's reason, unless the scheduler
    // took it whole. A job that was begun and then failed is withdrawn.
    Status Submit(const QueueJob& job);

    Outcome LastOutcome() const { return last_; }
    // True while the command that met a silent (or cancelled) printing system lasts.
    bool SilentInThisCommand() const { return silent_; }
    // The printing system's address as the messages name it.
    static QString Server();
    // "The printing system at <server> did not answer."
    static QString SilentMessage();

    // The question waited for in the window's thread, if any: CancelWait ends its wait as the
    // panel's Cancel does (false when nothing is waited for), and WaitingCommandLevel is the
    // event-loop level of the command that waits (-1 when none), so that a caller can act once
    // that command has ended.
    static bool CancelWait();
    static int WaitingCommandLevel();

    // One question on its way (defined where the questions are asked).
    struct Ask;

private:
    // Runs work on a thread of its own and waits for its answer within the bound.
    template <class T>
    Result<T> Run(std::function<Result<T>(Ask&)> work);
    bool Wait(const std::shared_ptr<Ask>& ask);
    // Starts the command a question belongs to, and with it the user's wait, unless it has begun.
    void BeginCommand();
    void EndCommand();
    // The rest of the command gets the outcome it met (Silent or Cancelled) without asking.
    void MarkSilent(Outcome met);

    Outcome last_ = Outcome::Answered;
    bool silent_ = false;
    Outcome met_ = Outcome::Silent;
    bool asking_ = false;
    bool inCommand_ = false;
    // A question of this command has reached the printing system: one that has gone since is
    // named, even where none being there at all is no failure.
    bool reachedInCommand_ = false;
    // What is left of the user's wait in this command: the time its questions have been waited
    // for counts, not the work the command does between them.
    std::chrono::milliseconds waitLeft_{kBoundMs};
    int commandLoopLevel_ = 0;
    QMetaObject::Connection endOfCommand_;
};

}  // namespace tavrin
