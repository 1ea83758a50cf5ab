// The schedule file's lock against a second process, and the replacement of a file that never
// leaves it half written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "platform/SysIo.h"
#include "support/OtherProcess.h"

namespace tavrin::test {
namespace {

class FileLockTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.path() + QStringLiteral("/") + name; }
    void Write(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray Read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Files of the folder, hidden ones included.
    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static ino_t Inode(int fd)
    {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
    }
    static ino_t Inode(const QString& path)
    {
        struct stat st {};
        return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
    }
    QTemporaryDir dir;
};

TEST_F(FileLockTest, HeldLockKeepsAnotherProcessOutUntilReleased)
{
    const QString path = Path(QStringLiteral("plan.QRD"));
    FileLock lock;
    ASSERT_TRUE(lock.Acquire(path));
    EXPECT_TRUE(lock.Created());
    EXPECT_EQ(lock.Length(), 0);
    EXPECT_FALSE(OtherProcessCanLock(path));

    // Closing other descriptors of the same file, in this process, leaves the lock in place.
    {
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        other.write("abc");
    }
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_FALSE(OtherProcessCanLock(path));
    EXPECT_EQ(lock.Length(), 3);

    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(OtherProcessCanLock(path));
}

TEST_F(FileLockTest, LockHeldByAnotherProcessIsReportedInUse)
{
    const QString path = Path(QStringLiteral("plan.QRD"));
    Write(path, "archive");
    {
        OtherProcessLock other(path);
        ASSERT_TRUE(other.Held());
        FileLock lock;
        EXPECT_FALSE(lock.Acquire(path));
        EXPECT_EQ(lock.LastFailure(), FileLock::Failure::InUse);
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_FALSE(lock.Created());
    }
    FileLock lock;
    ASSERT_TRUE(lock.Acquire(path));
    // A second open in this process is refused too: each open of the file is separate.
    FileLock second;
    EXPECT_FALSE(second.Acquire(path));
    EXPECT_EQ(Read(path), QByteArray("archive"));
}

// Another copy's save gives the name to a new file and lets the old one go; when that lands
// between the open and the lock, the lock must end on the file under the name, or be refused.
TEST_F(FileLockTest, ALockEndsOnTheFileTheNameNamesWhateverHappensBetweenTheOpenAndTheLock)
{
    const QString path = Path(QStringLiteral("plan.QRD"));
    const QString source = Path(QStringLiteral("new.TSC"));
    Write(source, "new contents");
    const struct {
        const char* name;
        bool exists;     // the name holds a file before the Acquire
        bool otherCopy;  // the new file is another copy's, locked before it takes the name
        bool everyTime;  // a new file at every attempt
        bool inUse;
    } cases[] = {
        {"another copy saves", true, true, false, true},
        {"another program replaces the file", true, false, false, false},
        {"the file just created is replaced", false, false, false, false},
        {"the file is replaced at every attempt", true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.exists) Write(path, "old contents");
        FileLock other;
        if (c.otherCopy) {
            ASSERT_TRUE(other.Acquire(path));
        }
        int calls = 0;
        FileLock lock;
        lock.SetBeforeLock([&] {
            if (calls++ == 0 || c.everyTime) {
                ASSERT_TRUE(ReplaceFileWithCopy(source, path, c.otherCopy ? &other : nullptr));
            }
        });
        const Status s = lock.Acquire(path, true);
        EXPECT_EQ(s.ok(), !c.inUse);
        if (c.inUse) {
            EXPECT_EQ(lock.LastFailure(), FileLock::Failure::InUse);
            EXPECT_FALSE(lock.IsHeld());
            continue;
        }
        ASSERT_TRUE(lock.IsHeld());
        EXPECT_EQ(Inode(lock.Descriptor()), Inode(path));
        EXPECT_FALSE(lock.Created());
        EXPECT_FALSE(OtherProcessCanLock(path));
        EXPECT_EQ(Read(path), QByteArray("new contents"));
    }
}

// A new name is reserved by the locked file that is to take it, written beside it: the name holds
// nothing until that file, whole, takes it, and only while no other file has it.
TEST_F(FileLockTest, AReservedNameHoldsNothingUntilTheWholeFileTakesIt)
{
    const QString path = Path(QStringLiteral("new.QRD"));
    const QString source = Path(QStringLiteral("new.TSC"));
    Write(source, "the whole schedule");
    const struct {
        const char* name;
        bool flagRefused;  // a file system that refuses to rename only onto a free name
        bool linkRefused;  // nor can it make hard links (some mounted network folders)
        bool nameTaken;    // another file takes the name before this one does
    } cases[] = {
        {"named", false, false, false},
        {"named by a link", true, false, false},
        {"named by a rename", true, true, false},
        {"name taken", false, false, true},
        {"name taken, by a link", true, false, true},
        {"name taken, by a rename", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        FileLock lock;
        ASSERT_TRUE(lock.Reserve(path));
        EXPECT_TRUE(lock.IsReservation());
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(Entries().size(), 2);
        // Another copy can neither make the name nor reserve it, nor sweep the file as stale.
        FileLock other;
        EXPECT_FALSE(other.Acquire(path, true));
        EXPECT_EQ(other.LastFailure(), FileLock::Failure::InUse);
        EXPECT_FALSE(other.Reserve(path));
        EXPECT_EQ(other.LastFailure(), FileLock::Failure::InUse);
        RemoveStaleCopies(path);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(Entries().size(), 2);

        if (c.nameTaken) Write(path, "someone else's");
        Status s;
        {
            std::optional<SysIo::Fault> refuse;
            std::optional<SysIo::Fault> noLinks;
            if (c.flagRefused) refuse.emplace(SysIo::Fault::Call::RenameNoReplace, 1, EINVAL);
            if (c.linkRefused) noLinks.emplace(SysIo::Fault::Call::Link, 1, EPERM);
            s = ReplaceFileWithCopy(source, path, &lock);
            if (refuse) {
                EXPECT_TRUE(refuse->Struck());
            }
            if (noLinks) {
                EXPECT_TRUE(noLinks->Struck());
            }
        }
        if (c.nameTaken) {
            EXPECT_FALSE(s);
            EXPECT_EQ(s.sysError(), EEXIST);
            EXPECT_EQ(Read(path), QByteArray("someone else's"));
            EXPECT_TRUE(lock.IsReservation());
            lock.Release();
            EXPECT_EQ(Entries(), (QStringList{QStringLiteral("new.QRD"), QStringLiteral("new.TSC")}));
            continue;
        }
        ASSERT_TRUE(s) << s.message().toStdString();
        EXPECT_FALSE(lock.IsReservation());
        EXPECT_EQ(Read(path), QByteArray("the whole schedule"));
        ASSERT_TRUE(lock.IsHeld());
        EXPECT_EQ(Inode(lock.Descriptor()), Inode(path));
        EXPECT_FALSE(OtherProcessCanLock(path));
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("new.QRD"), QStringLiteral("new.TSC")}));
    }

    // A reservation given up leaves nothing.
    QFile::remove(path);
    {
        FileLock lock;
        ASSERT_TRUE(lock.Reserve(path));
    }
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("new.TSC")});
}

// A copy that creates a new name and one that reserves it each check for the other after their own
// step: whichever order they come in, one of them is refused as in use.
TEST_F(FileLockTest, ACopyCreatingANameAndOneReservingItNeverBothHaveIt)
{
    const QString path = Path(QStringLiteral("new.QRD"));
    const QString beside = Path(QStringLiteral(".new.QRD.a1b2c3"));
    // A copy being written beside the name by another process (a reservation that goes ahead):
    // the name is reserved.
    Write(beside, "");
    {
        OtherProcessLock writer(beside, 1);
        ASSERT_TRUE(writer.Held());
        FileLock lock;
        EXPECT_FALSE(lock.Acquire(path, true));
        EXPECT_EQ(lock.LastFailure(), FileLock::Failure::InUse);
        EXPECT_FALSE(QFileInfo::exists(path));  // the file it created is gone again
        EXPECT_FALSE(lock.Reserve(path));
        EXPECT_EQ(lock.LastFailure(), FileLock::Failure::InUse);
        EXPECT_EQ(Entries(), QStringList{QStringLiteral(".new.QRD.a1b2c3")});
    }
    ASSERT_TRUE(QFile::remove(beside));
    // Another copy reserving the name at the same moment, still looking (its file locked whole):
    // of the two, the reservation whose file sorts first goes on, whichever looks first, so that
    // the name is never given up by both. A new file under the name gives way to either.
    const struct {
        const char* other;
        bool othersGoesFirst;
    } meetings[] = {{".new.QRD.000000", true}, {".new.QRD.zzzzzz", false}};
    for (const auto& m : meetings) {
        SCOPED_TRACE(m.other);
        const QString others = Path(QString::fromLatin1(m.other));
        Write(others, "");
        OtherProcessLock looking(others);
        ASSERT_TRUE(looking.Held());
        FileLock lock;
        EXPECT_FALSE(lock.Acquire(path, true));
        EXPECT_EQ(lock.Reserve(path).ok(), !m.othersGoesFirst);
        EXPECT_EQ(lock.IsReservation(), !m.othersGoesFirst);
        if (!m.othersGoesFirst) {
            // Going ahead, this copy's file is seen so by others from now on.
            FileLock later;
            EXPECT_FALSE(later.Reserve(path));
            EXPECT_EQ(later.LastFailure(), FileLock::Failure::InUse);
        }
        lock.Release();
        EXPECT_EQ(Entries(), QStringList{QString::fromLatin1(m.other)});
        ASSERT_TRUE(QFile::remove(others));
    }
    // Left by a save that was killed: it reserves nothing.
    Write(beside, "");
    {
        FileLock lock;
        ASSERT_TRUE(lock.Acquire(path, true));
        EXPECT_TRUE(lock.Created());
    }
    ASSERT_TRUE(QFile::remove(path));
    {
        FileLock lock;
        ASSERT_TRUE(lock.Reserve(path));
    }

    // The reservation comes while the name is being created, before its check.
    FileLock creator;
    FileLock reserver;
    creator.SetBeforeLock([&] {
        EXPECT_FALSE(reserver.Reserve(path));
        EXPECT_EQ(reserver.LastFailure(), FileLock::Failure::InUse);
    });
    ASSERT_TRUE(creator.Acquire(path, true));
    EXPECT_TRUE(creator.Created());
    EXPECT_FALSE(reserver.IsHeld());
    EXPECT_EQ(Inode(creator.Descriptor()), Inode(path));
}

TEST_F(FileLockTest, FailuresSayWhy)
{
    FileLock lock;
    EXPECT_FALSE(lock.Acquire(Path(QStringLiteral("missing.QRD")), false));
    EXPECT_EQ(lock.LastFailure(), FileLock::Failure::CannotOpen);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("missing.QRD"))));

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.QRD")));
    EXPECT_FALSE(lock.Acquire(Path(QStringLiteral("folder.QRD"))));
    EXPECT_EQ(lock.LastFailure(), FileLock::Failure::NotAFile);

    ASSERT_EQ(::mkfifo(Path(QStringLiteral("pipe.QRD")).toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(lock.Acquire(Path(QStringLiteral("pipe.QRD"))));
    EXPECT_EQ(lock.LastFailure(), FileLock::Failure::NotAFile);

    EXPECT_FALSE(lock.Acquire(Path(QStringLiteral("no/such/folder.QRD"))));
    EXPECT_EQ(lock.LastFailure(), FileLock::Failure::CannotOpen);
    EXPECT_FALSE(lock.LastError().isEmpty());
}

TEST_F(FileLockTest, ReplaceKeepsPermissionsAndLeavesNoTemporaryFile)
{
    const QString target = Path(QStringLiteral("plan.QRD"));
    const QString source = Path(QStringLiteral("new.TSC"));
    Write(target, "old contents");
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0640), 0);
    Write(source, "new contents");

    ASSERT_TRUE(ReplaceFileWithCopy(source, target));
    EXPECT_EQ(Read(target), QByteArray("new contents"));
    struct stat st {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("new.TSC"), QStringLiteral("plan.QRD")}));

    // A new target.
    ASSERT_TRUE(ReplaceFileWithCopy(source, Path(QStringLiteral("fresh.QRD"))));
    EXPECT_EQ(Read(Path(QStringLiteral("fresh.QRD"))), QByteArray("new contents"));
}

TEST_F(FileLockTest, FailedReplaceLeavesTargetWhole)
{
    const QString target = Path(QStringLiteral("plan.QRD"));
    Write(target, "old contents");
    EXPECT_FALSE(ReplaceFileWithCopy(Path(QStringLiteral("missing.TSC")), target));
    EXPECT_EQ(Read(target), QByteArray("old contents"));

    // A full disk while copying.
    const QString big = Path(QStringLiteral("big.TSC"));
    Write(big, QByteArray(200000, 'x'));
    {
        FileSizeLimit limit(100000);
        EXPECT_FALSE(ReplaceFileWithCopy(big, target));
    }
    EXPECT_EQ(Read(target), QByteArray("old contents"));
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("big.TSC"), QStringLiteral("plan.QRD")}));
}

TEST_F(FileLockTest, AReplacementThatFailsAtItsLastStepsLeavesTheOldFileLocked)
{
    const QString target = Path(QStringLiteral("plan.QRD"));
    const QString source = Path(QStringLiteral("new.TSC"));
    Write(target, "old contents");
    Write(source, QByteArray(10000, 'n'));
    FileLock lock;
    ASSERT_TRUE(lock.Acquire(target));
    const struct {
        const char* name;
        SysIo::Fault::Call call;
        int err;
        bool shortWrite;
    } faults[] = {
        {"full disk", SysIo::Fault::Call::Write, ENOSPC, false},
        {"filled while writing", SysIo::Fault::Call::Write, ENOSPC, true},
        {"flush to the disk", SysIo::Fault::Call::Sync, EIO, false},
        // A network file system reports a write it could not make at the close.
        {"close", SysIo::Fault::Call::Close, EIO, false},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        Status s;
        {
            SysIo::Fault disk(f.call, 1, f.err, f.shortWrite);
            s = ReplaceFileWithCopy(source, target, &lock);
            EXPECT_TRUE(disk.Struck());
        }
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message().endsWith(QString::fromLocal8Bit(std::strerror(f.err)))) << s.message().toStdString();
        EXPECT_EQ(Read(target), QByteArray("old contents"));
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("new.TSC"), QStringLiteral("plan.QRD")}));
        ASSERT_TRUE(lock.IsHeld());
        EXPECT_EQ(Inode(lock.Descriptor()), Inode(target));
        EXPECT_FALSE(OtherProcessCanLock(target));
    }
}

TEST_F(FileLockTest, ReplaceFollowsALinkAndMovesTheLockToTheNewFile)
{
    const QString real = Path(QStringLiteral("real.QRD"));
    const QString link = Path(QStringLiteral("link.QRD"));
    const QString source = Path(QStringLiteral("new.TSC"));
    Write(real, "old");
    Write(source, "new");
    ASSERT_TRUE(QFile::link(real, link));

    FileLock lock;
    ASSERT_TRUE(lock.Acquire(link));
    const ino_t oldInode = Inode(lock.Descriptor());
    ASSERT_TRUE(ReplaceFileWithCopy(source, link, &lock));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(real), QByteArray("new"));
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_NE(Inode(lock.Descriptor()), oldInode);
    EXPECT_EQ(Inode(lock.Descriptor()), Inode(real));
    EXPECT_FALSE(OtherProcessCanLock(real));
    lock.Release();
    EXPECT_TRUE(OtherProcessCanLock(real));
}

TEST_F(FileLockTest, AWholeFileThatCannotBeWrittenLeavesTheOldOneAndSaysWhy)
{
    const QString path = Path(QStringLiteral("week.csv"));
    Write(path, "last week");
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0640), 0);
    // Less than one buffer of a stream: a write that fails must not pass unseen.
    const QByteArray text(10000, 'x');
    const struct {
        const char* name;
        SysIo::Fault::Call call;
        int err;
        bool shortWrite;
    } faults[] = {
        {"full disk", SysIo::Fault::Call::Write, ENOSPC, false},
        {"filled while writing", SysIo::Fault::Call::Write, ENOSPC, true},
        {"broken disk", SysIo::Fault::Call::Write, EIO, false},
        {"flush to the disk", SysIo::Fault::Call::Sync, EIO, false},
        {"close", SysIo::Fault::Call::Close, EIO, false},
    };
    for (const auto& f : faults) {
        Status s;
        {
            SysIo::Fault disk(f.call, 1, f.err, f.shortWrite);
            s = WriteWholeFile(path, text);
            EXPECT_TRUE(disk.Struck()) << f.name;
        }
        EXPECT_FALSE(s) << f.name;
        EXPECT_EQ(s.message(), QStringLiteral("Cannot write ") + path + QStringLiteral(": ") +
                                   QString::fromLocal8Bit(std::strerror(f.err)))
            << f.name;
        EXPECT_EQ(Read(path), QByteArray("last week")) << f.name;
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("week.csv")}) << f.name;
    }

    ASSERT_TRUE(WriteWholeFile(path, text));
    EXPECT_EQ(Read(path), text);
    struct stat st {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("week.csv")});
}

TEST_F(FileLockTest, ABatchFlushesItsFilesOnlyOnceAllAreWrittenThenPutsThemInPlace)
{
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << Path(QStringLiteral("page%1.htm").arg(i));
        Write(paths.back(), "old");
    }
    ASSERT_EQ(::chmod(paths[1].toLocal8Bit().constData(), 0640), 0);
    {
        // Only counts the flushes.
        SysIo::Fault disk(SysIo::Fault::Call::Sync, 1000, EIO);
        FileBatch batch;
        for (const QString& p : paths) ASSERT_TRUE(batch.Write(p, "new " + p.toUtf8()));
        EXPECT_EQ(disk.Calls(), 0);
        for (const QString& p : paths) EXPECT_EQ(Read(p), QByteArray("old"));
        EXPECT_EQ(Entries().size(), 6);
        ASSERT_TRUE(batch.Commit());
        EXPECT_EQ(disk.Calls(), 3);
    }
    for (const QString& p : paths) EXPECT_EQ(Read(p), "new " + p.toUtf8());
    struct stat st {};
    ASSERT_EQ(::stat(paths[1].toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries().size(), 3);

    // A batch that ends without its commit replaces nothing and leaves nothing behind.
    {
        FileBatch batch;
        ASSERT_TRUE(batch.Write(paths[0], "lost"));
    }
    EXPECT_EQ(Read(paths[0]), "new " + paths[0].toUtf8());
    EXPECT_EQ(Entries().size(), 3);
}

TEST_F(FileLockTest, ABatchStopsAtTheFirstFileThatCannotReachTheDisk)
{
    // Enough files that some wait closed until the commit.
    QStringList paths;
    for (int i = 0; i < 70; ++i) {
        paths << Path(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')));
        Write(paths.back(), "old");
    }
    {
        FileBatch batch;
        for (const QString& p : paths) ASSERT_TRUE(batch.Write(p, "first"));
        ASSERT_TRUE(batch.Commit());
    }
    for (const QString& p : paths) ASSERT_EQ(Read(p), QByteArray("first"));

    // The flush of the third file fails: the two before it are in place, it and the rest stay.
    {
        SysIo::Fault disk(SysIo::Fault::Call::Sync, 3, EIO);
        FileBatch batch;
        for (const QString& p : paths) ASSERT_TRUE(batch.Write(p, "second"));
        const Status s = batch.Commit();
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message(), QStringLiteral("Cannot write ") + paths[2] + QStringLiteral(": ") +
                                   QString::fromLocal8Bit(std::strerror(EIO)));
        EXPECT_EQ(batch.FailedPath(), paths[2]);
    }
    for (int i = 0; i < 70; ++i) EXPECT_EQ(Read(paths[i]), QByteArray(i < 2 ? "second" : "first")) << i;
    EXPECT_EQ(Entries().size(), 70);

    // A waiting file swapped for another under its name is not put in place.
    {
        FileBatch batch;
        for (const QString& p : paths) ASSERT_TRUE(batch.Write(p, "third"));
        const QStringList waiting = QDir(dir.path()).entryList({QStringLiteral(".f69.*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(waiting.size(), 1);
        Write(Path(QStringLiteral("other")), "someone else's");
        ASSERT_EQ(
            ::link(Path(waiting[0]).toLocal8Bit().constData(), Path(QStringLiteral("kept")).toLocal8Bit().constData()),
            0);
        ASSERT_EQ(::rename(Path(QStringLiteral("other")).toLocal8Bit().constData(),
                           Path(waiting[0]).toLocal8Bit().constData()),
                  0);
        EXPECT_FALSE(batch.Commit());
        EXPECT_EQ(batch.FailedPath(), paths[69]);
    }
    EXPECT_EQ(Read(paths[68]), QByteArray("third"));
    EXPECT_EQ(Read(paths[69]), QByteArray("first"));
    EXPECT_EQ(Entries().size(), 71);  // with the link that kept the swapped file
}

// A publication of many pages: the batch holds a bounded number of descriptors, at the commit too.
TEST_F(FileLockTest, ABatchOfMoreFilesThanTheProcessMayOpenIsCommitted)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    const int files = 400;
    {
        rlimit low = before;
        low.rlim_cur = 256;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        FileBatch batch;
        Status written;
        for (int i = 0; i < files && written; ++i) written = batch.Write(Path(QStringLiteral("p%1").arg(i)), "page");
        const Status committed = written ? batch.Commit() : written;
        ::setrlimit(RLIMIT_NOFILE, &before);
        ASSERT_TRUE(committed) << committed.message().toStdString();
    }
    EXPECT_EQ(Entries().size(), files);
    for (int i = 0; i < files; ++i) EXPECT_EQ(Read(Path(QStringLiteral("p%1").arg(i))), QByteArray("page")) << i;
}

TEST_F(FileLockTest, StaleCopiesBesideAFileAreRemovedButNotOnesStillBeingWritten)
{
    const QString target = Path(QStringLiteral("plan.QRD"));
    Write(target, "schedule");
    const QStringList stale = {QStringLiteral(".plan.QRD.a1B2c3"), QStringLiteral(".plan.QRD.ZZ9yx0"),
                               QStringLiteral(".plan.QRD.empty0")};
    for (const QString& name : stale) Write(Path(name), "half a copy");
    // A kill can leave a copy empty: its size says nothing, the lock does.
    Write(Path(QStringLiteral(".plan.QRD.empty0")), "");
    // Copies still being written: locked by another process, or by another open in this one.
    Write(Path(QStringLiteral(".plan.QRD.bus1ed")), "being written");
    OtherProcessLock other(Path(QStringLiteral(".plan.QRD.bus1ed")));
    ASSERT_TRUE(other.Held());
    Write(Path(QStringLiteral(".plan.QRD.mine01")), "being written");
    FileLock mine;
    ASSERT_TRUE(mine.Acquire(Path(QStringLiteral(".plan.QRD.mine01")), false));
    // Other names, and a link, are never touched.
    const QStringList others = {QStringLiteral(".plan.QRD.abc"),     QStringLiteral(".plan.QRD.abc-12"),
                                QStringLiteral(".plan.QRD.1234567"), QStringLiteral(".plan.qrd.a1b2c3"),
                                QStringLiteral(".copy.QRD.a1b2c3"),  QStringLiteral("plan.QRD.a1b2c3")};
    for (const QString& name : others) Write(Path(name), "someone else's");
    Write(Path(QStringLiteral("elsewhere")), "linked to");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), Path(QStringLiteral(".plan.QRD.link00"))));

    const QStringList before = Entries();
    RemoveStaleCopies(target);
    QStringList expected = before;
    for (const QString& name : stale) expected.removeAll(name);
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Read(Path(QStringLiteral("elsewhere"))), QByteArray("linked to"));
    EXPECT_TRUE(OtherProcessCanLock(target));

    // Through a link to the schedule, the copies beside the schedule itself are the ones.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    Write(Path(QStringLiteral("sub/real.QRD")), "schedule");
    Write(Path(QStringLiteral("sub/.real.QRD.q1w2e3")), "half a copy");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("sub/real.QRD")), Path(QStringLiteral("alias.QRD"))));
    Write(Path(QStringLiteral(".alias.QRD.q1w2e3")), "not a copy of it");
    RemoveStaleCopies(Path(QStringLiteral("alias.QRD")));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("sub/.real.QRD.q1w2e3"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral(".alias.QRD.q1w2e3"))));
}

}  // namespace
}  // namespace tavrin::test
