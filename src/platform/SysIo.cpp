#include "platform/SysIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace tavrin::SysIo {

namespace {

// The faults in force, one at most of each kind. Writes may come from more than one thread (a
// print job's file is written while the window waits), so they are read under a lock; without a
// fault only one relaxed load is paid per call.
struct FaultOfKind {
    bool active = false;
    int nth = 0;
    int err = 0;
    bool shortWrite = false;
    int calls = 0;
    bool struck = false;
};

constexpr int kKinds = static_cast<int>(Fault::Call::Link) + 1;

struct FaultState {
    std::atomic<int> active{0};
    std::mutex mutex;
    FaultOfKind kinds[kKinds];
};

FaultState& State()
{
    static FaultState state;
    return state;
}

FaultOfKind& Kind(FaultState& s, Fault::Call call)
{
    return s.kinds[static_cast<int>(call)];
}

// What a call of this kind must do under the fault: 0 go ahead, -1 fail with *err, 1 write short.
int Decide(Fault::Call call, int* err)
{
    FaultState& s = State();
    if (s.active.load(std::memory_order_relaxed) == 0) return 0;
    std::lock_guard lock(s.mutex);
    FaultOfKind& f = Kind(s, call);
    if (!f.active) return 0;
    ++f.calls;
    if (f.calls < f.nth) return 0;
    *err = f.err;
    if (!f.struck && f.shortWrite && call == Fault::Call::Write) {
        f.struck = true;
        return 1;
    }
    f.struck = true;
    return -1;
}

}  // namespace

Fault::Fault(Call call, int nth, int err, bool shortWrite) : call_(call)
{
    FaultState& s = State();
    std::lock_guard lock(s.mutex);
    FaultOfKind& f = Kind(s, call);
    f = {true, nth < 1 ? 1 : nth, err, shortWrite, 0, false};
    s.active.fetch_add(1);
}

Fault::~Fault()
{
    FaultState& s = State();
    std::lock_guard lock(s.mutex);
    Kind(s, call_).active = false;
    s.active.fetch_sub(1);
}

int Fault::Calls() const
{
    FaultState& s = State();
    std::lock_guard lock(s.mutex);
    return Kind(s, call_).calls;
}

bool Fault::Struck() const
{
    FaultState& s = State();
    std::lock_guard lock(s.mutex);
    return Kind(s, call_).struck;
}

namespace {

// A write of n bytes under the fault: failed, cut to about half, or done as asked.
template <class Call>
ssize_t FaultedWrite(std::size_t n, Call&& write)
{
    int err = 0;
    switch (Decide(Fault::Call::Write, &err)) {
        case -1:
            errno = err;
            return -1;
        case 1:
            if (n > 1) return write(n / 2);
            errno = err;
            return -1;
        default:
            return write(n);
    }
}

}  // namespace

ssize_t Pwrite(int fd, const void* buf, std::size_t n, off_t offset)
{
    return FaultedWrite(n, [&](std::size_t k) { return ::pwrite(fd, buf, k, offset); });
}

ssize_t Pwritev(int fd, const iovec* iov, int count, off_t offset)
{
    int err = 0;
    switch (Decide(Fault::Call::Write, &err)) {
        case -1:
            errno = err;
            return -1;
        case 1: {
            // Half of the first part that holds anything.
            for (int i = 0; i < count; ++i) {
                if (iov[i].iov_len > 1) return ::pwrite(fd, iov[i].iov_base, iov[i].iov_len / 2, offset);
                if (iov[i].iov_len == 1) break;
            }
            errno = err;
            return -1;
        }
        default:
            return ::pwritev(fd, iov, count, offset);
    }
}

int Fsync(int fd)
{
    int err = 0;
    if (Decide(Fault::Call::Sync, &err) != 0) {
        errno = err;
        return -1;
    }
    return ::fsync(fd);
}

int Close(int fd)
{
    int err = 0;
    if (Decide(Fault::Call::Close, &err) != 0) {
        ::close(fd);
        errno = err;
        return -1;
    }
    return ::close(fd);
}

int RenameNoReplace(const char* from, const char* to)
{
    int err = 0;
    if (Decide(Fault::Call::RenameNoReplace, &err) != 0) {
        errno = err;
        return -1;
    }
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int Link(const char* from, const char* to)
{
    int err = 0;
    if (Decide(Fault::Call::Link, &err) != 0) {
        errno = err;
        return -1;
    }
    return ::link(from, to);
}

}  // namespace tavrin::SysIo
