// Record files, the private working folder and the code page of stored texts.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include "platform/AppPaths.h"
#include "platform/Cp1252.h"
#include "platform/SysIo.h"
#include "platform/WorkFile.h"
#include "support/FileSizeLimit.h"

namespace tavrin {
namespace {

// Records are 4 bytes and numbered from 1. Writing record 3 into an empty file makes it 12 bytes
// (3 × 4) and leaves records 1 and 2 as a hole. Reads of that hole or far past the end still
// succeed and give zeros, while record 0 is refused.
TEST(WorkFile, ReadsPastTheEndAsZeroAndWritesByRecordNumber)
{
    QTemporaryDir dir;
    WorkFile f;
    ASSERT_TRUE(f.open(dir.filePath("r.dat"), 4));
    const std::uint8_t rec[4] = {1, 2, 3, 4};
    ASSERT_TRUE(f.write(3, rec));
    EXPECT_EQ(f.length(), 12);
    EXPECT_EQ(f.recordCount(), 3);

    std::uint8_t out[4] = {9, 9, 9, 9};
    ASSERT_TRUE(f.read(1, out));  // the hole before record 3
    EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0);
    ASSERT_TRUE(f.read(3, out));
    EXPECT_EQ(out[3], 4);
    ASSERT_TRUE(f.read(10, out));  // past the end
    EXPECT_EQ(out[0] + out[3], 0);

    // A partial last record reads as far as it goes, the rest as zero.
    ASSERT_EQ(::truncate(dir.filePath("r.dat").toLocal8Bit().constData(), 10), 0);
    // Truncating to 10 bytes leaves only the first two bytes (offsets 8 and 9) of record 3. The
    // read therefore gives 1, 2, then zeros, which shows it goes to the file rather than to the 4
    // read earlier.
    ASSERT_TRUE(f.read(3, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);

    // Arguments are first record, count and record, so records 1 to 5 are filled and the count
    // grows from 3 to 5.
    ASSERT_TRUE(f.writeRepeated(1, 5, rec));
    EXPECT_EQ(f.recordCount(), 5);
    EXPECT_FALSE(f.read(0, out));
}

// Writing record 2 gives 8 bytes, and rewriting record 1 inside the file keeps 8. writeRepeated(3,
// 2, ...) then reaches record 4, which is 16 bytes.
TEST(WorkFile, KeepsItsLengthUpWithItsOwnWritesAndMeasuresAgainAfterAFailedOne)
{
    QTemporaryDir dir;
    WorkFile f;
    ASSERT_TRUE(f.open(dir.filePath("r.dat"), 4));
    const std::uint8_t rec[4] = {1, 2, 3, 4};
    EXPECT_EQ(f.length(), 0);
    ASSERT_TRUE(f.write(2, rec));
    EXPECT_EQ(f.length(), 8);
    ASSERT_TRUE(f.write(1, rec));
    EXPECT_EQ(f.length(), 8);
    ASSERT_TRUE(f.writeRepeated(3, 2, rec));
    EXPECT_EQ(f.recordCount(), 4);

    // A write cut short by a file size limit leaves no part of a record on the disk.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write over the limit fail with an error instead of ending the test
    // process. The limit and the handler are both restored before anything is checked.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Record 5 covers bytes 16 to 19, and an 18-byte limit lets at most two of them through. The
    // expected length of 16 shows those bytes are removed again and the length is measured afresh.
    small.rlim_cur = 18;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status cut = f.write(5, rec);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(cut);
    EXPECT_EQ(f.length(), 16);
}

// The parts are 4, 8, 0 and 4 bytes: 16 bytes, or four records, from record 2 to record 5. The
// file ends at 20 bytes, and the empty span adds nothing between its neighbours.
TEST(WorkFile, GatheredWritesPutThePartsInOrderAndReportOneCutShort)
{
    QTemporaryDir dir;
    WorkFile f;
    ASSERT_TRUE(f.open(dir.filePath("r.dat"), 4));
    const std::uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t b[4] = {9, 10, 11, 12};
    const std::span<const std::uint8_t> parts[] = {b, a, std::span<const std::uint8_t>(), b};
    ASSERT_TRUE(f.writeGathered(2, parts));
    EXPECT_EQ(f.length(), 20);
    std::uint8_t out[16];
    // readRange reads as many records as the buffer holds, here four from record 2.
    ASSERT_TRUE(f.readRange(2, out));
    const std::uint8_t expected[16] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_TRUE(std::equal(out, out + 16, expected));

    // Cut short by a file size limit in the second part: reported, and what it added cut off.
    Status cut;
    {
        // From record 6 the write starts at byte 20. Part b fills record 6, and part a takes bytes
        // 24 to 31, crossing the 30-byte limit inside record 8. The length going back to 20 shows
        // that even the whole record 6 is removed.
        test::FileSizeLimit limit(30);
        cut = f.writeGathered(6, parts);
    }
    EXPECT_FALSE(cut);
    EXPECT_TRUE(cut.message().contains("record 8")) << cut.message().toStdString();
    EXPECT_EQ(f.length(), 20);

    WorkFile full;
    // /dev/full opens normally, but writes to it fail for lack of space.
    ASSERT_TRUE(full.open(QStringLiteral("/dev/full"), 4));
    EXPECT_FALSE(full.writeGathered(1, parts));
}

TEST(WorkFile, AWriteThatFailsLeavesTheFileAtTheWholeRecordsItHad)
{
    // Each way of writing, each way a disk fails: the records already there stay as they were,
    // whatever the failing write added is gone, and the message says why.
    const std::uint8_t rec[4] = {7, 7, 7, 7};
    const std::uint8_t two[8] = {5, 5, 5, 5, 6, 6, 6, 6};
    const std::span<const std::uint8_t> parts[] = {rec, two};
    const struct {
        const char* name;
        std::function<Status(WorkFile&)> write;
    } writes[] = {
        {"one record", [&](WorkFile& f) { return f.write(3, two); }},
        {"past the end", [&](WorkFile& f) { return f.write(6, two); }},
        {"gathered", [&](WorkFile& f) { return f.writeGathered(3, parts); }},
        {"repeated", [&](WorkFile& f) { return f.writeRepeated(3, 5, rec); }},
    };
    // Each fault is applied with shortWrite both off and on, and EFBIG stands for a file size
    // limit. Every fault must give the same outcome for all four kinds of write.
    const struct {
        int err;
        bool shortWrite;
    } faults[] = {{ENOSPC, false}, {ENOSPC, true}, {EIO, true}, {EFBIG, false}};
    for (const auto& w : writes) {
        for (const auto& fault : faults) {
            QTemporaryDir dir;
            WorkFile f;
            ASSERT_TRUE(f.open(dir.filePath("r.dat"), 4));
            // These two whole records make the 8-byte file that each failing write must leave
            // untouched, both on the disk and in length().
            const std::uint8_t first[8] = {1, 2, 3, 4, 1, 2, 3, 4};
            ASSERT_TRUE(f.write(1, std::span<const std::uint8_t>(first)));
            Status s;
            {
                // The fault is held only for this block, so the setup write before it and the
                // checks after it run normally. Struck() proves the write really reached the
                // faulty call.
                SysIo::Fault disk(SysIo::Fault::Call::Write, 1, fault.err, fault.shortWrite);
                s = w.write(f);
                EXPECT_TRUE(disk.Struck()) << w.name;
            }
            EXPECT_FALSE(s) << w.name;
            EXPECT_EQ(s.sysError(), fault.err) << w.name;
            // The message ends with the system text for the error, and sysError() keeps the errno
            // itself.
            EXPECT_TRUE(s.message().endsWith(QString::fromLocal8Bit(std::strerror(fault.err)))) << w.name;
            // This reads the size from the file system independently of length(), so leftover
            // bytes cannot be hidden by a stored length.
            EXPECT_EQ(QFileInfo(dir.filePath("r.dat")).size(), 8) << w.name << " " << fault.shortWrite;
            EXPECT_EQ(f.length(), 8) << w.name;
            std::uint8_t out[8];
            ASSERT_TRUE(f.readRange(1, out));
            EXPECT_TRUE(std::equal(out, out + 8, first)) << w.name;
        }
    }
}

TEST(WorkFile, FailedWritesAndOpensAreReported)
{
    WorkFile full;
    ASSERT_TRUE(full.open(QStringLiteral("/dev/full"), 4));
    const std::uint8_t rec[4] = {1, 2, 3, 4};
    const Status s = full.write(1, rec);
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message().contains("/dev/full"));

    WorkFile none;
    EXPECT_FALSE(none.open(QStringLiteral("/nonexistent-folder/x.dat"), 4));
    // A WorkFile whose open failed refuses writes instead of reporting success.
    EXPECT_FALSE(none.write(1, rec));
}

TEST(WorkingFolder, IsCreatedPrivateAndRefusedWhenNot)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("work");
    // A missing folder is created with mode 0700 exactly. A folder open to others, a symbolic link
    // (even one pointing to a private folder), a plain file and a path with a missing parent are
    // all refused.
    ASSERT_TRUE(AppPaths::PreparePrivateFolder(fresh));
    struct stat st {};
    ASSERT_EQ(::stat(fresh.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(AppPaths::PreparePrivateFolder(fresh));  // an existing private folder is fine

    const QString open = dir.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ::chmod(open.toLocal8Bit().constData(), 0755);
    const Status notPrivate = AppPaths::PreparePrivateFolder(open);
    EXPECT_FALSE(notPrivate);
    EXPECT_TRUE(notPrivate.message().contains(open));

    const QString link = dir.filePath("link");
    ASSERT_EQ(::symlink(fresh.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    const Status linked = AppPaths::PreparePrivateFolder(link);
    EXPECT_FALSE(linked);
    EXPECT_TRUE(linked.message().contains(link));

    const QString file = dir.filePath("plain");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(AppPaths::PreparePrivateFolder(file));
    // The parent "missing" does not exist, and no parents are created for it.
    EXPECT_FALSE(AppPaths::PreparePrivateFolder(dir.filePath("missing/deeper")));

    // TAVRIN_WORKDIR is returned as given when it is already a full path. Without it, the default
    // ends in tavrin-<uid>, one folder per user id.
    qputenv("TAVRIN_WORKDIR", fresh.toLocal8Bit());
    EXPECT_EQ(AppPaths::DefaultWorkDir(), fresh);
    qunsetenv("TAVRIN_WORKDIR");
    EXPECT_TRUE(AppPaths::DefaultWorkDir().endsWith(QStringLiteral("/tavrin-%1").arg(::getuid())));
}

TEST(WorkingFolder, IsAFullPathThatAChangeOfFolderDoesNotMove)
{
    // Opening a schedule changes the current folder; the working folder must stay where it was
    // checked.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("tmp"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString here = QDir::currentPath();
    // isNull tells an unset TMPDIR from an empty one, so the restore below puts back exactly the
    // state found.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const struct {
        const char* var;
        const char* value;
        QString expected;
    } cases[] = {
        {"TAVRIN_WORKDIR", "work", here + "/work"},
        {"TAVRIN_WORKDIR", "./a/../work", here + "/work"},
        {"TMPDIR", "tmp", here + QStringLiteral("/tmp/tavrin-%1").arg(::getuid())},
    };
    // Relative values are resolved against the current folder at call time and cleaned, so
    // "./a/../work" gives here/work with no ".." left.
    for (const auto& c : cases) {
        // Clearing TAVRIN_WORKDIR each round keeps an earlier case from overriding the TMPDIR
        // case.
        qunsetenv("TAVRIN_WORKDIR");
        qputenv(c.var, c.value);
        EXPECT_EQ(AppPaths::DefaultWorkDir(), c.expected) << c.var << "=" << c.value;
    }
    qunsetenv("TAVRIN_WORKDIR");
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    QDir::setCurrent(before);
}

TEST(Cp1252, RoundTripsEveryByte)
{
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t byte = static_cast<std::uint8_t>(b);
        // Decoding a single byte and encoding it back must give that same byte, for all 256
        // values.
        const QByteArray back = StringToCp1252(Cp1252ToString(&byte, 1));
        ASSERT_EQ(back.size(), 1) << b;
        EXPECT_EQ(static_cast<std::uint8_t>(back[0]), byte) << b;
    }
    // A character the code page lacks becomes a single "?", not nothing and not several bytes.
    EXPECT_EQ(StringToCp1252(QString::fromUtf8("\u4e2d")), QByteArray("?"));

    // Every unit of the first plane, in long and short runs: a character the code page has
    // becomes its byte, any other "?".
    std::array<int, 0x10000> byteOf;
    // The map runs from each UTF-16 unit to its byte, built by decoding all 256 bytes, and every
    // unit not reached stays '?'. This includes surrogate halves, which are encoded one by one.
    byteOf.fill('?');
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t byte = static_cast<std::uint8_t>(b);
        byteOf[Cp1252ToString(&byte, 1).at(0).unicode()] = b;
    }
    QString all;
    for (int c = 0; c < 0x10000; ++c) all += QChar(static_cast<char16_t>(c));
    const QByteArray bytes = StringToCp1252(all);
    // The encoding gives exactly one byte per unit, so no unit is dropped or doubled.
    ASSERT_EQ(bytes.size(), all.size());
    for (int c = 0; c < 0x10000; ++c) ASSERT_EQ(static_cast<std::uint8_t>(bytes[c]), byteOf[c]) << c;
    EXPECT_EQ(StringToCp1252(QStringLiteral("Early shift, 06:00 - 14:00 € Zoë")),
              QByteArray("Early shift, 06:00 - 14:00 \x80 Zo\xEB"));
}

}  // namespace
}  // namespace tavrin
