/*
 * Runs a minimal IPP print server on a loopback port for tests, its behaviour chosen by script_
 * and detail_. The constructor binds a port the system picks and starts Listen on its own thread;
 * Listen keeps raw sockets for the non-HTTP scripts, or gives each HTTP connection a thread
 * running Serve, which reads IPP requests and answers as the queue Office. Serve records operation
 * names, Create-Job media, cancelled job ids and accepted documents under mutex_, waking
 * AwaitOperation through asked_; the accessors return copies taken under the same lock. The
 * destructor ends the loops through stop_ and the wake pipe, then joins every thread.
 */
#include "support/FakePrintServer.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

namespace tavrin::test {

namespace {

// Writes one HTTP response with an IPP message (or none) as its body.
bool Respond(http_t* http, http_status_t code, ipp_t* message)
{
    // Clearing the fields first keeps headers from an earlier response on this keep-alive
    // connection out of this one; Content-Length is ippLength, or 0 when there is no body.
    httpClearFields(http);
    if (message) httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, message ? ippLength(message) : 0);
    if (httpWriteResponse(http, code) < 0) return false;
    if (!message) return true;
    // ippWrite writes from the message's state, so IDLE makes it start at the header; it is called
    // until it reports DATA, the whole message sent, or ERROR.
    ippSetState(message, IPP_STATE_IDLE);
    for (;;) {
        const ipp_state_t s = ippWrite(http, message);
        if (s == IPP_STATE_DATA) return true;
        if (s == IPP_STATE_ERROR) return false;
    }
}

// The queue "Office" as a scheduler describes it.
void AddOffice(ipp_t* answer, const QByteArray& uri)
{
    // The URI carries this server's own port, so a client that follows it sends later requests
    // back here.
    ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri.constData());
    ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Office");
    ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-location", nullptr, "Room 12");
    ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, "Office");
    ippAddInteger(answer, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ippAddBoolean(answer, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(answer, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type", CUPS_PRINTER_LOCAL);
    // media-default is the A4 entry, the second of the two supported sizes.
    static const char* const kMedia[] = {"na_letter_8.5x11in", "iso_a4_210x297mm"};
    ippAddStrings(answer, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-supported", 2, nullptr, kMedia);
    ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, kMedia[1]);
    ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-source-supported", nullptr, "auto");
    ippAddResolution(answer, IPP_TAG_PRINTER, "printer-resolution-supported", IPP_RES_PER_INCH, 600, 600);
    ippAddResolution(answer, IPP_TAG_PRINTER, "printer-resolution-default", IPP_RES_PER_INCH, 600, 600);
    ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_MIMETYPE, "document-format-supported", nullptr, "application/pdf");
    ippAddRange(answer, IPP_TAG_PRINTER, "copies-supported", 1, 99);
    // Advertised operations; Serve gives specific answers only to some, and any other operation
    // gets a plain success response.
    static const int kOperations[] = {
        IPP_OP_PRINT_JOB,  IPP_OP_VALIDATE_JOB,       IPP_OP_CREATE_JOB, IPP_OP_SEND_DOCUMENT,
        IPP_OP_CANCEL_JOB, IPP_OP_GET_JOB_ATTRIBUTES, IPP_OP_GET_JOBS,   IPP_OP_GET_PRINTER_ATTRIBUTES};
    ippAddIntegers(answer, IPP_TAG_PRINTER, IPP_TAG_ENUM, "operations-supported",
                   static_cast<int>(std::size(kOperations)), kOperations);
}

// Keeps of a printer's description only what the request asked for, as a scheduler does: names,
// "all", and the groups "job-template" (what a job may ask for, and its defaults) and
// "printer-description" (the rest).
void KeepRequested(ipp_t* request, ipp_t* answer)
{
    // Without requested-attributes, or with "all", the whole description is returned.
    ipp_attribute_t* wanted = ippFindAttribute(request, "requested-attributes", IPP_TAG_KEYWORD);
    if (!wanted) return;
    QStringList names;
    for (int i = 0; i < ippGetCount(wanted); ++i) names << QString::fromUtf8(ippGetString(wanted, i, nullptr));
    if (names.contains(QStringLiteral("all"))) return;
    // next is fetched before a may be deleted, so the walk goes on from the attribute after it.
    for (ipp_attribute_t* a = ippFirstAttribute(answer); a;) {
        ipp_attribute_t* next = ippNextAttribute(answer);
        const QString name = QString::fromUtf8(ippGetName(a));
        // Names starting with media, copies or printer-resolution count as job-template; every
        // other printer attribute counts as printer-description.
        const bool jobTemplate = name.startsWith(QStringLiteral("media")) ||
                                 name.startsWith(QStringLiteral("copies")) ||
                                 name.startsWith(QStringLiteral("printer-resolution"));
        // Attributes outside the printer group, such as the response's operation attributes, are
        // always kept. Asking for printer-name and job-template keeps printer-name and the media,
        // copies and resolution attributes, and drops printer-location, printer-state and the
        // rest.
        const bool kept = ippGetGroupTag(a) != IPP_TAG_PRINTER || names.contains(name) ||
                          (jobTemplate && names.contains(QStringLiteral("job-template"))) ||
                          (!jobTemplate && names.contains(QStringLiteral("printer-description")));
        if (!kept) ippDeleteAttribute(answer, a);
        a = next;
    }
}

// Waits, a little at a time so that the server can stop meanwhile.
void Sleep(int ms, const std::atomic<bool>& stop)
{
    // stop is checked every 10 ms, so Serve can pass INT_MAX to hold a connection until the
    // destructor sets stop_, which ends the wait within about 10 ms.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

// Port 0 lets the system pick a free port, read back by getsockname. If any step fails the
// constructor returns without starting a thread, so Listen never runs.
FakePrintServer::FakePrintServer(Script script, int detail) : script_(script), detail_(detail)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // A receive buffer of a fixed small size (kept by the connections it takes): the system's own
    // would grow to megabytes and take unread what a stalled scheduler leaves.
    if (script_ == Script::StallDocument && listener_ >= 0) {
        const int size = 64 * 1024;
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        return;
    }
    port_ = ntohs(addr.sin_port);
    listenerThread_ = std::thread([this] { Listen(); });
}

FakePrintServer::~FakePrintServer()
{
    // stop_ and the pipe byte end Listen; joining it first means no client or thread is added
    // while the rest is torn down.
    stop_ = true;
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
    if (listenerThread_.joinable()) listenerThread_.join();
    {
        // Wakes the connections still waiting to read.
        std::lock_guard lock(mutex_);
        // shutdown rather than close: it wakes blocked reads while each serving thread still owns
        // its descriptor and closes it through httpClose.
        for (const int fd : clients_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : threads_) t.join();
    // Only the raw-socket scripts leave their descriptors to be closed here; HTTP connections are
    // closed by httpClose in their threads, and CloseAtOnce closes each one at accept.
    if (script_ == Script::Silent || script_ == Script::NotHttp) {
        for (const int fd : clients_) ::close(fd);
    }
    for (const int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) ::close(fd);
    }
}

QString FakePrintServer::Address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void FakePrintServer::Use() const
{
    // Points the CUPS client library at this server, so later CUPS calls that use the default
    // server come here.
    cupsSetServer(Address().toLatin1().constData());
}

QStringList FakePrintServer::Operations() const
{
    // Returns a copy taken under the lock, since serving threads append while tests read.
    std::lock_guard lock(mutex_);
    return operations_;
}

bool FakePrintServer::AwaitOperation(const QString& operation, int ms) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so an operation already recorded returns true at
    // once; otherwise it waits on asked_ until the operation appears or ms pass, then returns
    // false.
    return asked_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return operations_.contains(operation); });
}

std::vector<int> FakePrintServer::CancelledJobs() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

std::vector<FakePrintServer::Job> FakePrintServer::Jobs() const
{
    std::lock_guard lock(mutex_);
    return jobs_;
}

void FakePrintServer::Listen()
{
    while (!stop_) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // A poll error and a wake through the pipe both go back to the stop_ check; the pipe byte
        // is never read, so after a wake poll keeps returning at once until the loop ends.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) continue;
        if (!(fds[0].revents & POLLIN)) continue;
        if (script_ == Script::Silent || script_ == Script::NotHttp || script_ == Script::CloseAtOnce) {
            // Taken, and never read or answered; answered with a line that is not HTTP; or closed.
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            if (script_ == Script::CloseAtOnce) {
                ::close(fd);
                continue;
            }
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; shutting
            // down only the write side sends end-of-file after the line while the socket still
            // takes what the client sends.
            if (script_ == Script::NotHttp) {
                // The line, and nothing more; what the client sends is still taken.
                (void)!::send(fd, NotHttpLine, std::strlen(NotHttpLine), MSG_NOSIGNAL);
                ::shutdown(fd, SHUT_WR);
            }
            // Kept open so the client sees a connection that never answers; the destructor closes
            // it.
            std::lock_guard lock(mutex_);
            clients_.push_back(fd);
            continue;
        }
        // Blocking accept; poll has already reported a pending connection.
        http_t* http = httpAcceptConnection(listener_, 1);
        if (!http) continue;
        ++connections_;
        std::lock_guard lock(mutex_);
        // The descriptor is recorded so the destructor can shut it down; the same lock covers
        // threads_, which the destructor joins after Listen ends.
        clients_.push_back(httpGetFd(http));
        // Each thread owns its http_t and closes it when Serve returns.
        threads_.emplace_back([this, http] {
            Serve(http);
            httpClose(http);
        });
    }
}

void FakePrintServer::Serve(http_t* http)
{
    const QByteArray uri = QStringLiteral("ipp://127.0.0.1:%1/printers/Office").arg(port_).toLatin1();
    while (!stop_) {
        // The 100 ms wait lets the loop check stop_ between requests.
        if (!httpWait(http, 100)) continue;
        char resource[1024];
        // WAITING means no request line has arrived yet; ERROR ends the connection.
        const http_state_t state = httpReadRequest(http, resource, sizeof resource);
        if (state == HTTP_STATE_WAITING) continue;
        if (state == HTTP_STATE_ERROR) return;
        http_status_t status;
        // httpUpdate reads header fields while it returns CONTINUE; any final status other than OK
        // ends the connection.
        while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
        }
        if (status != HTTP_STATUS_OK) return;
        // detail_ is used as the HTTP status, and the connection ends after it.
        if (script_ == Script::HttpError) {
            // Refused before the body; a body already on its way is read first.
            if (httpGetExpect(http) != HTTP_STATUS_CONTINUE) httpFlush(http);
            (void)Respond(http, static_cast<http_status_t>(detail_), nullptr);
            return;
        }
        // A client that sent Expect: 100-continue waits for this interim answer before sending its
        // IPP body.
        if (httpGetExpect(http) == HTTP_STATUS_CONTINUE && !Respond(http, HTTP_STATUS_CONTINUE, nullptr)) return;
        // Anything but POST is refused with 404 after its body is discarded; the connection stays
        // open for the next request.
        if (state != HTTP_STATE_POST) {
            httpFlush(http);
            if (!Respond(http, HTTP_STATUS_NOT_FOUND, nullptr)) return;
            continue;
        }
        ipp_t* request = ippNew();
        // ippRead is repeated until the whole IPP message has been read; a read error ends the
        // connection.
        for (ipp_state_t s = ippRead(http, request); s != IPP_STATE_DATA; s = ippRead(http, request)) {
            if (s == IPP_STATE_ERROR) {
                ippDelete(request);
                return;
            }
        }
        const ipp_op_t op = ippGetOperation(request);
        {
            std::lock_guard lock(mutex_);
            // Names are recorded as ippOpString gives them, so tests compare against those
            // strings.
            operations_ << QString::fromLatin1(ippOpString(op));
            if (op == IPP_OP_CREATE_JOB) {
                // The media of a Create-Job is kept for the Send-Document that follows, which
                // stores it with the document; a Create-Job without media clears it.
                ipp_attribute_t* media = ippFindAttribute(request, "media", IPP_TAG_ZERO);
                nextMedia_ = media ? QString::fromUtf8(ippGetString(media, 0, nullptr)) : QString();
            }
            if (op == IPP_OP_CANCEL_JOB) {
                ipp_attribute_t* id = ippFindAttribute(request, "job-id", IPP_TAG_INTEGER);
                // A Cancel-Job without a job-id is recorded as 0.
                cancelled_.push_back(id ? ippGetInteger(id, 0) : 0);
            }
        }
        // Notified after the lock is released, so woken waiters can take it at once.
        asked_.notify_all();
        ipp_t* answer = ippNewResponse(request);
        switch (op) {
            case IPP_OP_CUPS_GET_PRINTERS:
            case IPP_OP_CUPS_GET_DEFAULT:
            case IPP_OP_GET_PRINTER_ATTRIBUTES:
                AddOffice(answer, uri);
                KeepRequested(request, answer);
                break;
            case IPP_OP_CREATE_JOB:
                // Every job gets id 7 and starts held, with its URI under the printer's.
                ippAddInteger(answer, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 7);
                ippAddString(answer, IPP_TAG_JOB, IPP_TAG_URI, "job-uri", nullptr, (uri + "/7").constData());
                ippAddInteger(answer, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_HELD);
                break;
            case IPP_OP_SEND_DOCUMENT: {
                // StallDocument reads at most detail_ bytes of the document, then stops reading
                // and never answers; with the small receive buffer the client's further writes
                // soon block. stalled_ is true only if all detail_ bytes arrived.
                if (script_ == Script::StallDocument) {
                    char part[8192];
                    qint64 taken = 0;
                    while (taken < detail_) {
                        const ssize_t n =
                            httpRead2(http, part, static_cast<size_t>(std::min<qint64>(sizeof part, detail_ - taken)));
                        if (n <= 0) break;
                        taken += n;
                    }
                    stalled_ = taken == detail_;
                    ippDelete(answer);
                    ippDelete(request);
                    Sleep(INT_MAX, stop_);
                    return;
                }
                // The document is read whole; then it is kept, left unanswered or refused.
                QByteArray document;
                char buffer[8192];
                // httpRead2 returns 0 at the end of the body and a negative value on error; either
                // ends the read.
                for (ssize_t n; (n = httpRead2(http, buffer, sizeof buffer)) > 0;) document.append(buffer, n);
                // SilentAtDocument takes the whole document and never answers.
                if (script_ == Script::SilentAtDocument) {
                    ippDelete(answer);
                    ippDelete(request);
                    Sleep(INT_MAX, stop_);
                    return;
                }
                if (script_ == Script::Accept) {
                    std::lock_guard lock(mutex_);
                    // The job pairs the document with the media of the last Create-Job seen on any
                    // connection, since nextMedia_ is shared.
                    jobs_.push_back({nextMedia_, document});
                    break;
                }
                // Scripts other than Accept refuse the document, with Refusal as its
                // status-message.
                ippSetStatusCode(answer, IPP_STATUS_ERROR_NOT_POSSIBLE);
                ippAddString(answer, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr, Refusal);
                break;
            }
            default:
                break;
        }
        ippDelete(request);
        // Discards what is left of the request body unless the state shows it was read to its end,
        // so the next request starts at a message boundary.
        if (httpGetState(http) != HTTP_STATE_POST_SEND) httpFlush(http);
        // Accept with a positive detail_ delays each answer by detail_ ms.
        if (script_ == Script::Accept && detail_ > 0) Sleep(detail_, stop_);
        const bool sent = Respond(http, HTTP_STATUS_OK, answer);
        ippDelete(answer);
        // A failed send ends the connection.
        if (!sent) return;
    }
}

}  // namespace tavrin::test
