#pragma once
// Replacing a file by a copy of another without ever leaving it half written: the copy goes to
// a new file in the target's folder, is flushed to the disk and is then renamed over the target.
// A failure at any point (a full disk, a crash) leaves the previous target whole.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "platform/Result.h"

namespace tavrin {

class FileLock;

// Replaces target (a symbolic link is followed: the file it points to is replaced) by a copy of
// source, keeping the target's permission bits (a new target gets 0666 less the umask). The copy
// is written as "." + the target's name + "." + six letters or digits beside the (real) target,
// locked from its creation until it has taken the target's name; every write, the flush to the
// disk and a close are checked before it does.
// When lock is given, the new file is locked before it takes the target's name and the lock
// holds it afterwards (the file the lock held before is released after the rename); when the new
// file could not be locked, the replacement still happens and lock is left released. A lock that
// holds a file must hold the one under the target's name when the copy is to take it: where the
// name has been given to another file meanwhile (moved, deleted or replaced from outside), the
// target is left as it is and the error is ESTALE.
// When lock holds a reservation of target (FileLock::Reserve), the copy is written into the
// reserved file, which takes the name only while no file has it (EEXIST when one has: another
// copy took the name) and stays locked under it; on a failure the reservation stays with lock.
Status ReplaceFileWithCopy(const QString& source, const QString& target, FileLock* lock = nullptr);

// Whether path names the open file fd (a symbolic link followed when follow is set).
bool NamesOpenFile(const QByteArray& path, int fd, bool follow);

// Makes a new file beside target (named as ReplaceFileWithCopy names its copies) and locks it
// before anything is written into it, so that it is never taken for a copy a cut-off write left
// behind: its descriptor, or -1 with err. On a file system that refuses locks it is made unlocked,
// locked is false and err says why.
int CreateLockedBeside(const QString& target, QByteArray& path, bool& locked, int& err);

// A file beside target that another open (another copy of the program) holds locked while it
// writes it to take target's name: one of the copies RemoveStaleCopies looks at.
struct HeldCopy {
    QString name;    // its file name, without the folder
    bool goesAhead;  // a reservation of a new name that has looked and goes on (MarkGoingAhead)
};
// The held copies beside target; the file open as except (the caller's own) does not count.
std::vector<HeldCopy> HeldCopiesBeside(const QString& target, int except = -1);
// Whether another copy of the program is writing a file beside target to take its name.
bool CopyBesideBeingWritten(const QString& target, int except = -1);
// Marks a reserved file, locked whole since its creation, as one that has looked at its name and
// goes on to take it: it keeps its lock on all but its first byte, which others see. 0, or the
// errno of the failure.
int MarkGoingAhead(int fd);

// Writes bytes as the whole of path (a symbolic link is followed). A file is written beside the
// target and renamed over it, keeping the target's permission bits (a new file gets 0666 less
// the umask), so that a failure leaves the previous file whole and no partial file behind; a
// device is written in place. Every write, the flush to the disk and a close are checked. A failure of
// any step says "Cannot write " + path + ": " and the system's reason.
Status WriteWholeFile(const QString& path, const QByteArray& bytes);

// Several files written as WriteWholeFile writes one, but put on the disk together: each is
// written in full beside its target first, and Commit then flushes them all, renames each over
// its target in the order they were written and flushes each folder once. No target ever holds a
// partial file, and a failure keeps the file it would have replaced. Files not committed are
// removed when the batch ends.
class FileBatch {
public:
    FileBatch() = default;
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // Writes bytes beside path, to take its name at Commit (a device is written in place at
    // once). Failures are said as WriteWholeFile says them; the files written before stay in
    // the batch.
    Status Write(const QString& path, const QByteArray& bytes);
    // Puts every file written so far on the disk under its name. At the first file that cannot
    // be flushed or renamed it stops: the files before it keep their new contents on the disk,
    // that file and the ones after it are dropped and their targets kept as they were.
    Status Commit();
    // The file the last failed Commit stopped at.
    const QString& FailedPath() const { return failedPath_; }

private:
    struct Pending {
        QString path;
        QByteArray temp;    // the new file beside the target
        QByteArray target;  // the target with symbolic links followed
        mode_t mode = 0;
        int fd = -1;  // closed while many are waiting, to spare descriptors
        dev_t dev = 0;
        ino_t ino = 0;
    };
    void Drop(std::size_t from);

    std::vector<Pending> pending_;
    QString failedPath_;
};

// Whether name is stem followed by the six letters or digits that mkstemp puts for "XXXXXX".
bool IsTempNameOf(const QString& name, const QString& stem);
// Removes the temporary files of folder that a write cut off (the program killed) left behind,
// whatever their size: the plain files whose names isTempName accepts, except those still being
// written, that is those whose lock (FileLock) is held. Errors are ignored.
void RemoveStaleTempFiles(const QString& folder, const std::function<bool(const QString&)>& isTempName);
// The same for the copies ReplaceFileWithCopy leaves beside target when it is cut off.
void RemoveStaleCopies(const QString& target);

// Puts a rename onto path on the disk: flushes the folder that holds the name. Errors are ignored.
void SyncFolderOf(const QString& path);

// Removes a file, a link (not what it points to) or a folder with everything in it; errors are
// ignored.
void RemovePath(const QString& path);

}  // namespace tavrin
