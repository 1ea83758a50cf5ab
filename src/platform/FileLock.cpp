#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/FileReplace.h"

namespace tavrin {

namespace {
QString ErrnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Times the name is opened again when it named another file once locked.
constexpr int kAttempts = 10;

QByteArray BaseName(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

}  // namespace

FileLock::~FileLock()
{
    Release();
}

int FileLock::LockDescriptor(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file, however long it grows
    fl.l_pid = 0;  // required by open-file-description locks
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

Status FileLock::Fail(Failure f, const QString& why)
{
    failure_ = f;
    error_ = why;
    return Status::error(QStringLiteral("%1: %2").arg(path_, why));
}

QByteArray FileLock::Start(const QString& path)
{
    Release();
    path_ = path;
    created_ = false;
    failure_ = Failure::None;
    error_.clear();
    return path.toLocal8Bit();
}

Status FileLock::Acquire(const QString& path, bool create)
{
    const QByteArray native = Start(path);
    if (native.isEmpty()) return Fail(Failure::CannotOpen, ErrnoText(ENOENT));
    // Another copy's save can give the name to its new file between the open and the lock and
    // let the old file go: a lock on the old one would protect nothing. The name is opened again
    // then; a copy that saves every time is in use.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = -1;
        bool created = false;
        if (create) {
            fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                created = true;
            else if (errno != EEXIST)
                return Fail(Failure::CannotOpen, ErrnoText(errno));
        }
        if (fd < 0) {
            // O_NONBLOCK keeps a named pipe from blocking the open; it is refused just below.
            fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) {
                const int err = errno;
                return Fail(err == EISDIR ? Failure::NotAFile : Failure::CannotOpen, ErrnoText(err));
            }
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Fail(Failure::NotAFile, QStringLiteral("not a regular file"));
        }
        if (beforeLock_) beforeLock_();
        const int err = LockDescriptor(fd);
        if (err != 0) {
            ::close(fd);
            if (err == EAGAIN || err == EACCES) return Fail(Failure::InUse, ErrnoText(err));
            return Fail(Failure::CannotOpen, ErrnoText(err));
        }
        if (!NamesOpenFile(native, fd, true)) {
            ::close(fd);
            continue;
        }
        // A new file gives way to another copy that is saving a new schedule under this name
        // (Reserve): that copy made its file first and checks the name after, this one made the
        // name first and checks for that file after, so at least one of them sees the other.
        if (created && CopyBesideBeingWritten(path)) {
            if (NamesOpenFile(native, fd, false)) ::unlink(native.constData());
            ::close(fd);
            return Fail(Failure::InUse, ErrnoText(EEXIST));
        }
        fd_ = fd;
        created_ = created;
        return {};
    }
    return Fail(Failure::InUse, ErrnoText(EAGAIN));
}

Status FileLock::Reserve(const QString& path)
{
    const QByteArray native = Start(path);
    if (native.isEmpty()) return Fail(Failure::CannotOpen, ErrnoText(ENOENT));
    QByteArray beside;
    bool locked = false;
    int err = 0;
    const int fd = CreateLockedBeside(path, beside, locked, err);
    if (fd < 0) return Fail(Failure::CannotOpen, ErrnoText(err));
    const auto refuse = [&](Failure f, int why) {
        ::unlink(beside.constData());
        ::close(fd);
        return Fail(f, ErrnoText(why));
    };
    if (!locked) return refuse(Failure::CannotOpen, err);
    if (atLook_) atLook_();
    // Made first and locked, then the name checked: a copy that creates the name checks for this
    // file after (Acquire). The name taken meanwhile is another copy saving or opening under it.
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0) return refuse(Failure::InUse, EEXIST);
    if (errno != ENOENT) return refuse(Failure::CannotOpen, errno);
    // A reservation that has looked and goes on keeps the name. Two copies that reserve it at the
    // same moment see each other's file still looking: the one whose file sorts first goes on,
    // so that one of the two does, whatever the order of their looks. (Should the other look in
    // the moment between this look and the mark, both go on; the name then goes to whichever
    // takes it first: a reserved file takes a name only while it is free.)
    const QString own = QFile::decodeName(BaseName(beside));
    const std::vector<HeldCopy> others = HeldCopiesBeside(path, fd);
    if (atLook_) atLook_();
    for (const HeldCopy& c : others) {
        if (c.goesAhead || c.name < own) return refuse(Failure::InUse, EEXIST);
    }
    if (const int markErr = MarkGoingAhead(fd); markErr != 0) return refuse(Failure::CannotOpen, markErr);
    fd_ = fd;
    reserved_ = beside;
    return {};
}

bool FileLock::HoldsFileNamed(const QString& path) const
{
    return fd_ >= 0 && reserved_.isEmpty() && path == path_ && NamesOpenFile(path.toLocal8Bit(), fd_, true);
}

void FileLock::Adopt(int fd, const QString& path)
{
    const int old = fd_;
    fd_ = fd;
    path_ = path;
    reserved_.clear();
    created_ = false;
    failure_ = Failure::None;
    error_.clear();
    if (old >= 0 && old != fd) ::close(old);
}

void FileLock::TakeFrom(FileLock& other)
{
    if (&other == this) return;
    Release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = other.path_;
    reserved_ = std::exchange(other.reserved_, QByteArray());
    created_ = other.created_;
    failure_ = Failure::None;
    error_.clear();
}

void FileLock::Release()
{
    if (fd_ >= 0) {
        // Still under its name beside the one it was to take, and locked: nobody else has it.
        if (!reserved_.isEmpty() && NamesOpenFile(reserved_, fd_, false)) ::unlink(reserved_.constData());
        ::close(fd_);
        fd_ = -1;
    }
    reserved_.clear();
}

int FileLock::Detach()
{
    const int fd = fd_;
    fd_ = -1;
    reserved_.clear();
    return fd;
}

std::int64_t FileLock::Length() const
{
    if (fd_ < 0) return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

}  // namespace tavrin
