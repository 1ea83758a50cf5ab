#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/FileLock.h"
#include "platform/SysIo.h"
#include "platform/WorkFile.h"

namespace tavrin {

namespace {

QString ErrnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

mode_t DefaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a path names, with symbolic links followed; the path itself when it does not exist.
QByteArray ResolvedTarget(const QByteArray& target)
{
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (::realpath(target.constData(), buf)) return QByteArray(buf);
    }
    return target;
}

// The folder of a file's path and its name.
std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return {QByteArray("."), path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// The template of a file written beside base in folder: "." + base + "." + six characters.
QByteArray BesideTemplate(const QByteArray& folder, const QByteArray& base)
{
    return folder + (folder.endsWith('/') ? "" : "/") + "." + base + ".XXXXXX";
}

// Makes a new file from the template (the last six characters are replaced) and locks it before
// anything is written into it: a locked file is never taken for one that a cut-off write left
// behind (RemoveStaleTempFiles), whatever its size. Such a remover may have taken the name in the
// moment between its creation and the lock; the file is then made again under a new name. On a
// file system that refuses locks the file is used unlocked (err says why).
int CreateLockedFromTemplate(const QByteArray& pattern, QByteArray& path, bool& locked, int& err)
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        path = pattern;
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) {
            err = errno;
            return -1;
        }
        const int lockErr = FileLock::LockDescriptor(fd);
        if (lockErr == EAGAIN || lockErr == EACCES) {
            // A remover holds it and is about to remove it.
            ::close(fd);
            continue;
        }
        if (NamesOpenFile(path, fd, false)) {
            locked = lockErr == 0;
            err = lockErr;
            return fd;
        }
        ::close(fd);  // removed before the lock was taken
    }
    err = EEXIST;
    return -1;
}

// Closes a second descriptor of the file before it takes the target's name: the close reports
// what a network file system could not write, while the first descriptor keeps the lock.
int CheckedClose(int fd)
{
    const int second = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (second < 0) return errno;
    return SysIo::Close(second) == 0 ? 0 : errno;
}

// A rename reaches the disk with its folder.
void SyncFolder(const QByteArray& folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

Status CopyInto(int from, int to, const QString& source, const QString& temp)
{
    std::vector<char> buf(1 << 20);
    std::int64_t offset = 0;
    for (;;) {
        const ssize_t got = ::read(from, buf.data(), buf.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            return Status::error(QStringLiteral("Cannot read %1: %2").arg(source, ErrnoText(err)), err);
        }
        if (got == 0) return {};
        int err = 0;
        if (!PwriteAll(to, buf.data(), static_cast<std::size_t>(got), offset, &err)) {
            return Status::error(QStringLiteral("Cannot write %1: %2").arg(temp, ErrnoText(err)), err);
        }
        offset += got;
    }
}

// Writes the whole of source into out, a file made for it beside its target, with the permission
// bits mode, and puts it on the disk: every write, the flush and the close of a second descriptor
// (out stays open, keeping its lock) are checked.
Status WriteCopy(const QString& source, int out, mode_t mode, const QString& temp)
{
    const int in = ::open(source.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int err = errno;
        return Status::error(QStringLiteral("Cannot read %1: %2").arg(source, ErrnoText(err)), err);
    }
    const auto fail = [&](const QString& what, int err) {
        ::close(in);
        return Status::error(QStringLiteral("%1%2: %3").arg(what, temp, ErrnoText(err)), err);
    };
    if (::fchmod(out, mode) != 0) return fail(QStringLiteral("Cannot set the permissions of "), errno);
    if (Status s = CopyInto(in, out, source, temp); !s) {
        ::close(in);
        return s;
    }
    ::close(in);
    if (SysIo::Fsync(out) != 0) return fail(QStringLiteral("Cannot write "), errno);
    if (const int err = CheckedClose(out); err != 0) return fail(QStringLiteral("Cannot write "), err);
    return {};
}

// Gives the file written as `file` (open as fd) the name target only while no file has that
// name (where the file system can neither rename onto a free name only nor make hard links, once
// it has seen the name free): 0, or the errno (EEXIST when a file has it).
int NameNewFile(const QByteArray& file, const QByteArray& target, int fd)
{
    if (SysIo::RenameNoReplace(file.constData(), target.constData()) == 0) return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return err;
    // A file system that refuses the flag (NFS): a hard link is made only under a free name too.
    if (SysIo::Link(file.constData(), target.constData()) != 0) {
        const int linkErr = errno;
        struct stat named {};
        if (::lstat(target.constData(), &named) != 0) {
            if (errno != ENOENT || linkErr == EEXIST) return linkErr;
            // Nor hard links (some mounted network folders): the name is free, and a reservation of
            // another copy that goes first (as FileLock::Reserve decides) keeps it for that copy;
            // otherwise a plain rename gives it the whole file, and a cut-off one leaves the name
            // as it was.
            const QString own = QFile::decodeName(SplitPath(file).second);
            for (const HeldCopy& c : HeldCopiesBeside(QFile::decodeName(target), fd)) {
                if (c.goesAhead && c.name < own) return EEXIST;
            }
            return ::rename(file.constData(), target.constData()) == 0 ? 0 : errno;
        }
        // Over NFS a link made whose answer was lost is retried and then said to exist.
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) return EEXIST;
    }
    ::unlink(file.constData());
    return 0;
}

// The copy goes into the file reserved beside the new name (FileLock::Reserve), which takes the
// name only while no file has it: a name never holds less than the whole copy.
Status PutReservedCopy(const QString& source, const QString& target, FileLock& lock)
{
    const QByteArray file = lock.ReservedFile();
    const QString temp = QString::fromLocal8Bit(file);
    const int out = lock.Descriptor();
    // The reservation stays with the lock on a failure; releasing the lock removes the file.
    // Written from its start: a copy that failed before may have left part of itself.
    if (::ftruncate(out, 0) != 0) {
        const int err = errno;
        return Status::error(QStringLiteral("Cannot write %1: %2").arg(temp, ErrnoText(err)), err);
    }
    if (Status s = WriteCopy(source, out, DefaultMode(), temp); !s) return s;
    const QByteArray name = target.toLocal8Bit();
    if (const int err = NameNewFile(file, name, out); err != 0)
        return Status::error(QStringLiteral("Cannot create %1: %2").arg(target, ErrnoText(err)), err);
    // Under its name, the file is locked whole again, as every schedule file is.
    (void)FileLock::LockDescriptor(out);
    SyncFolder(SplitPath(name).first);
    lock.Adopt(out, target);
    return {};
}

}  // namespace

bool NamesOpenFile(const QByteArray& path, int fd, bool follow)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0) return false;
    if ((follow ? ::stat(path.constData(), &named) : ::lstat(path.constData(), &named)) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

int CreateLockedBeside(const QString& target, QByteArray& path, bool& locked, int& err)
{
    const auto [folder, base] = SplitPath(ResolvedTarget(target.toLocal8Bit()));
    if (base.isEmpty()) {
        err = ENOENT;
        return -1;
    }
    return CreateLockedFromTemplate(BesideTemplate(folder, base), path, locked, err);
}

Status ReplaceFileWithCopy(const QString& source, const QString& target, FileLock* lock)
{
    if (lock && lock->IsReservation()) return PutReservedCopy(source, target, *lock);
    const QByteArray real = ResolvedTarget(target.toLocal8Bit());
    const auto [folder, base] = SplitPath(real);
    if (base.isEmpty()) return Status::error(QStringLiteral("Cannot replace %1: no file name").arg(target));

    mode_t mode = DefaultMode();
    struct stat st {};
    if (::stat(real.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Status::error(QStringLiteral("Cannot replace %1: not a regular file").arg(target));
        mode = st.st_mode & 07777;
    }

    QByteArray tmpl;
    bool locked = false;
    int createErr = 0;
    const int out = CreateLockedFromTemplate(BesideTemplate(folder, base), tmpl, locked, createErr);
    if (out < 0) {
        return Status::error(
            QStringLiteral("Cannot create a file in %1: %2").arg(QString::fromLocal8Bit(folder), ErrnoText(createErr)),
            createErr);
    }
    const QString temp = QString::fromLocal8Bit(tmpl);
    const auto discard = [&](Status s) {
        ::close(out);
        ::unlink(tmpl.constData());
        return s;
    };

    // Locked since its creation, so that a copy still being written is known as such
    // (RemoveStaleCopies), and before it takes the target's name, so that the target is never
    // unprotected.
    if (Status s = WriteCopy(source, out, mode, temp); !s) return discard(s);
    // The lock protects the file it holds, and that one only is replaced: a file given the name
    // from outside since (the held one moved or deleted) may be another copy's.
    if (lock && lock->IsHeld() &&
        (ResolvedTarget(target.toLocal8Bit()) != real || !NamesOpenFile(real, lock->Descriptor(), false))) {
        return discard(Status::error(
            QStringLiteral("Cannot replace %1: the file under the name is no longer the one held").arg(target),
            ESTALE));
    }
    if (::rename(tmpl.constData(), real.constData()) != 0) {
        const int err = errno;
        return discard(Status::error(QStringLiteral("Cannot replace %1: %2").arg(target, ErrnoText(err)), err));
    }
    SyncFolder(folder);
    if (lock && locked) {
        lock->Adopt(out, target);
    } else {
        ::close(out);
        if (lock) lock->Release();
    }
    return {};
}

Status WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    FileBatch one;
    if (Status s = one.Write(path, bytes); !s) return s;
    return one.Commit();
}

namespace {

// More files than this waiting in one batch have their descriptors closed until the commit.
constexpr std::size_t kOpenPending = 64;

}  // namespace

FileBatch::~FileBatch()
{
    Drop(0);
}

void FileBatch::Drop(std::size_t from)
{
    for (std::size_t i = from; i < pending_.size(); ++i) {
        if (pending_[i].fd >= 0) ::close(pending_[i].fd);
        ::unlink(pending_[i].temp.constData());
    }
    pending_.resize(std::min(from, pending_.size()));
}

Status FileBatch::Write(const QString& path, const QByteArray& bytes)
{
    const QByteArray real = ResolvedTarget(QFile::encodeName(path));
    const auto fail = [&](const QString& why, int err = 0) {
        return Status::error(QStringLiteral("Cannot write %1: %2").arg(path, why), err);
    };
    struct stat st {};
    const bool exists = ::stat(real.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe is written as it is; a folder refuses.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(f.errorString());
        if (f.write(bytes) != bytes.size() || !f.flush()) return fail(f.errorString());
        f.close();
        if (f.error() != QFileDevice::NoError) return fail(f.errorString());
        return {};
    }

    // A file is written beside itself and takes its name only once it is whole and on the disk,
    // so that a failure (a full disk) leaves the file it would have replaced as it was. Every
    // write is checked here, the flush at the commit.
    const auto [folder, base] = SplitPath(real);
    if (base.isEmpty()) return fail(QStringLiteral("no file name"));
    Pending p;
    p.path = path;
    p.target = real;
    p.mode = exists ? st.st_mode & 07777 : DefaultMode();
    bool locked = false;
    int err = 0;
    p.fd = CreateLockedFromTemplate(BesideTemplate(folder, base), p.temp, locked, err);
    if (p.fd < 0) return fail(ErrnoText(err), err);
    err = 0;
    (void)PwriteAll(p.fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), 0, &err);
    struct stat made {};
    if (err == 0 && ::fstat(p.fd, &made) != 0) err = errno;
    // Past kOpenPending files the rest wait closed (and so unlocked) until the commit.
    if (err == 0 && pending_.size() >= kOpenPending) {
        if (::close(p.fd) != 0) err = errno;
        p.fd = -1;
    }
    if (err != 0) {
        if (p.fd >= 0) ::close(p.fd);
        ::unlink(p.temp.constData());
        return fail(ErrnoText(err), err);
    }
    p.dev = made.st_dev;
    p.ino = made.st_ino;
    pending_.push_back(std::move(p));
    return {};
}

Status FileBatch::Commit()
{
    // Every file flushed before any takes its name: the disk writes them all out together.
    std::size_t synced = 0;
    int err = 0;
    for (; synced < pending_.size(); ++synced) {
        Pending& p = pending_[synced];
        const bool reopened = p.fd < 0;
        if (reopened) {
            p.fd = ::open(p.temp.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            struct stat st {};
            if (p.fd < 0 || ::fstat(p.fd, &st) != 0) {
                err = errno;
                break;
            }
            // Only the file this batch wrote takes the name.
            if (st.st_dev != p.dev || st.st_ino != p.ino) {
                err = ESTALE;
                break;
            }
        }
        if (::fchmod(p.fd, p.mode) != 0 || SysIo::Fsync(p.fd) != 0) {
            err = errno;
            break;
        }
        // The close is checked too. A file kept open keeps its lock until the rename; one that
        // waited closed (and so unlocked) is closed again at once, so that a batch of any size
        // holds no more than kOpenPending descriptors.
        if (reopened) {
            if (SysIo::Close(std::exchange(p.fd, -1)) != 0) {
                err = errno;
                break;
            }
        } else if ((err = CheckedClose(p.fd)) != 0) {
            break;
        }
    }
    std::size_t renamed = 0;
    for (; renamed < synced; ++renamed) {
        if (::rename(pending_[renamed].temp.constData(), pending_[renamed].target.constData()) != 0) {
            err = errno;
            break;
        }
    }
    for (std::size_t i = 0; i < renamed; ++i) {
        if (pending_[i].fd >= 0) ::close(std::exchange(pending_[i].fd, -1));
    }
    // The renames reach the disk with their folders, each flushed once.
    std::vector<QByteArray> folders;
    for (std::size_t i = 0; i < renamed; ++i) {
        QByteArray folder = SplitPath(pending_[i].target).first;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
    }
    for (const QByteArray& folder : folders) SyncFolder(folder);
    if (renamed == pending_.size()) {
        pending_.clear();
        return {};
    }
    failedPath_ = pending_[renamed].path;
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(renamed));
    Drop(0);
    return Status::error(QStringLiteral("Cannot write %1: %2").arg(failedPath_, ErrnoText(err)), err);
}

bool IsTempNameOf(const QString& name, const QString& stem)
{
    if (name.size() != stem.size() + 6 || !name.startsWith(stem)) return false;
    for (qsizetype i = stem.size(); i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
    }
    return true;
}

namespace {

// Takes a shared lock on a whole open file without waiting: it is refused while any other open
// holds the exclusive lock a writer takes (FileLock), and it needs no write permission.
bool TakeSharedLock(int fd)
{
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    int r;
    do r = ::fcntl(fd, F_OFD_SETLK, &fl);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// Removes one file left by a write that never ended, unless it is still being written: a file
// being written is locked by its writer from its creation (CreateLockedBeside), so the lock alone
// decides; a cut-off write can leave a file of any size, an empty one too. Links and anything
// but plain files are never touched.
void RemoveIfStale(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    // Removed while locked, and only when the name still names the file that was locked.
    if (TakeSharedLock(fd) && NamesOpenFile(path, fd, false)) ::unlink(path.constData());
    ::close(fd);
}

}  // namespace

void RemoveStaleTempFiles(const QString& folder, const std::function<bool(const QString&)>& isTempName)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (isTempName(name)) RemoveIfStale(QFile::encodeName(dir.filePath(name)));
    }
}

void RemoveStaleCopies(const QString& target)
{
    const auto [folder, base] = SplitPath(ResolvedTarget(QFile::encodeName(target)));
    if (base.isEmpty()) return;
    const QString stem = QStringLiteral(".") + QFile::decodeName(base) + QStringLiteral(".");
    RemoveStaleTempFiles(QFile::decodeName(folder), [&stem](const QString& name) { return IsTempNameOf(name, stem); });
}

namespace {

// Whether another open holds a lock on the bytes of fd's file from start on (to its end, however
// long), asked without taking one, so that a writer who locks its file just after making it is
// never refused.
bool LockedByAnother(int fd, off_t start, off_t len)
{
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

}  // namespace

std::vector<HeldCopy> HeldCopiesBeside(const QString& target, int except)
{
    std::vector<HeldCopy> held;
    const auto [folder, base] = SplitPath(ResolvedTarget(QFile::encodeName(target)));
    if (base.isEmpty()) return held;
    const QString stem = QStringLiteral(".") + QFile::decodeName(base) + QStringLiteral(".");
    const QDir dir(QFile::decodeName(folder));
    struct stat own {};
    const bool haveOwn = except >= 0 && ::fstat(except, &own) == 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!IsTempNameOf(name, stem)) continue;
        const int fd =
            ::open(QFile::encodeName(dir.filePath(name)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        const bool other = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                           !(haveOwn && own.st_dev == st.st_dev && own.st_ino == st.st_ino);
        // Held at all, and whether its first byte is still held (every copy is locked whole from
        // its creation until a reservation marks itself as going ahead).
        if (other && LockedByAnother(fd, 0, 0)) held.push_back({name, !LockedByAnother(fd, 0, 1)});
        ::close(fd);
    }
    return held;
}

bool CopyBesideBeingWritten(const QString& target, int except)
{
    return !HeldCopiesBeside(target, except).empty();
}

int MarkGoingAhead(int fd)
{
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

void SyncFolderOf(const QString& path)
{
    SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
}

void RemovePath(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink() || fi.isFile()) {
        QFile::remove(path);
    } else if (fi.isDir()) {
        QDir(path).removeRecursively();
    }
}

}  // namespace tavrin
