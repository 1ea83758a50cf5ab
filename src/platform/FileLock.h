#pragma once
// An exclusive lock on a file, held for as long as the lock keeps the file open.
//
// It is an open-file-description lock (fcntl F_OFD_SETLK): it belongs to this one open of the
// file, so closing any other descriptor of the same file (in this process too) leaves it in
// place, and every other open of the file (another copy of the program, also on another machine
// through a network folder) is refused the lock while it is held.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/Result.h"

namespace tavrin {

class FileLock {
public:
    // Why the last Acquire failed.
    enum class Failure {
        None,
        InUse,       // another open of the file holds the lock
        CannotOpen,  // the file cannot be opened for reading and writing, or locks are refused
        NotAFile,    // a folder, device or pipe
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file for reading and writing (creating it, mode 0666 less the umask, when
    // create is set and it is missing) and locks it whole, without waiting. Releases any lock
    // held before. The lock is kept only on the file the name still names once it is locked:
    // another copy that saved in between has given the name to a new file (and let the old one
    // go), which is then locked from the name again. A file this call creates gives way (InUse,
    // and it is removed again) when another copy is writing a new file beside the name to take
    // it (Reserve).
    Status Acquire(const QString& path, bool create = true);
    // Reserves a name that does not exist yet for a file that is to take it once it is whole:
    // the new file is made beside it, as ReplaceFileWithCopy makes its copies, and locked from
    // its creation; ReplaceFileWithCopy writes it and gives it the name. Refused as InUse when
    // the name exists by then or another copy's reservation of it goes first; CannotOpen when the
    // file cannot be made or locked. Releases any lock held before.
    // Of two copies reserving one name at once, the one whose file's name sorts first goes on and
    // the other gives way, so that the name is never left free by both giving way.
    Status Reserve(const QString& path);
    // Takes over a descriptor the caller opened and already locked (LockDescriptor); the lock
    // held before is released afterwards.
    void Adopt(int fd, const QString& path);
    // Takes over what other holds (a lock, or a reservation), releasing what this held before;
    // other holds nothing afterwards. The hooks for tests stay with each.
    void TakeFrom(FileLock& other);
    // Closes the file, which ends the lock; a reserved file that never took its name is removed.
    void Release();
    // Hands the descriptor (still locked) to the caller, who then owns it; -1 when none is held.
    int Detach();

    bool IsHeld() const { return fd_ >= 0; }
    // True while the lock holds the file that path names now (a reservation holds none).
    bool HoldsFileNamed(const QString& path) const;
    int Descriptor() const { return fd_; }
    const QString& Path() const { return path_; }
    // Length of the locked file in bytes; -1 when none is held or it cannot be measured.
    std::int64_t Length() const;
    // True when the last Acquire created the file that it locked.
    bool Created() const { return created_; }
    // True while the lock holds a reserved file (Reserve) that has not taken its name yet.
    bool IsReservation() const { return !reserved_.isEmpty(); }
    // The reserved file beside Path(); empty when none is held.
    const QByteArray& ReservedFile() const { return reserved_; }
    Failure LastFailure() const { return failure_; }
    // The system's reason for the last failure ("" after success).
    const QString& LastError() const { return error_; }

    // Locks a whole open file exclusively without waiting: 0, or the errno of the failure
    // (EAGAIN or EACCES when another open holds a lock).
    static int LockDescriptor(int fd);

    // For tests: run by Acquire between the open of the file and its lock, where another copy's
    // save can give the name to a new file.
    void SetBeforeLock(std::function<void()> hook) { beforeLock_ = std::move(hook); }
    // For tests: run twice by Reserve, where another copy's reservation of the same name can meet
    // this one: between the making of its file and its look at the name and beside it, and after
    // that look, before the reservation goes on or gives way.
    void SetAtLook(std::function<void()> hook) { atLook_ = std::move(hook); }

private:
    // Releases what is held and starts anew on path: its name in the system's encoding.
    QByteArray Start(const QString& path);
    Status Fail(Failure f, const QString& why);

    int fd_ = -1;
    QString path_;
    QByteArray reserved_;
    bool created_ = false;
    Failure failure_ = Failure::None;
    QString error_;
    std::function<void()> beforeLock_;
    std::function<void()> atLook_;
};

}  // namespace tavrin
