// The schedule file: opening it into the working folder, refusing what is not a schedule,
// saving without ever leaving it damaged, Save As, and its lock against a second process.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "platform/SysIo.h"
#include "store/ZipArch.h"
#include "support/OtherProcess.h"
#include "support/StoreFixture.h"
#include "support/ZipBuilder.h"

namespace tavrin::test {
namespace {

const char* const kAllFiles[] = {".SCH", ".SSH", ".SEM", ".SSF", ".SNO", ".SEP", ".SPR", ".SQ1", ".SDV", ".SGR"};

class Archive : public StoreFixture {
protected:
    Archive()
    {
        files->SchedFolder = schedDir.path() + QStringLiteral("/");
        files->SchedStem = QStringLiteral("plan");
    }
    QString SchedPath() const { return files->SchedulePath(); }
    static QByteArray ReadPath(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WritePath(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The working files as they are now, by extension.
    std::map<QString, QByteArray> WorkingSet() const
    {
        std::map<QString, QByteArray> set;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith(QLatin1String("QORVANE2.S")))
                set[name] = ReadPath(dir.path() + QStringLiteral("/") + name);
        }
        return set;
    }
    QStringList WorkDirEntries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A new schedule with a few changes, saved as the schedule file and open again.
    void MakeSavedSchedule()
    {
        ASSERT_TRUE(files->OpenScheduleArchive());
        OpenNewSchedule();
        files->EmpTable.Name[3] = "Ann Lee";
        files->ColumnDay(2).Shift1Code[files->ScheduleProps.RowMap[3]] = 7;
        files->MarkColumnDirty(2);
        ASSERT_TRUE(files->StoreCellNote(files->ColumnDay(2), 3, QStringLiteral("bring keys")));
        Save();
    }
    void Save()
    {
        ASSERT_TRUE(files->CloseWorkingFiles());
        ASSERT_TRUE(files->SaveScheduleArchive());
        ASSERT_TRUE(files->OpenWorkingFiles());
    }
    // Another copy with a new schedule of its own, named stem beside this one's, open.
    void OpenNewScheduleIn(SchedFiles& copy, const QString& stem) const
    {
        copy.SchedFolder = files->SchedFolder;
        copy.SchedStem = stem;
        ASSERT_TRUE(copy.OpenScheduleArchive());
        bool isNew = false;
        ASSERT_TRUE(copy.LoadScheduleSettings(isNew));
        ASSERT_TRUE(copy.OpenWorkingFiles());
    }
    // The working files of a saved schedule, each as an archive member.
    std::vector<ZipEntry> Members() const
    {
        std::vector<ZipEntry> entries;
        for (const auto& [name, data] : WorkingSet()) entries.push_back({name, data});
        return entries;
    }

    QTemporaryDir schedDir;
};

TEST_F(Archive, NewNameGivesAnEmptyLockedScheduleFileAndClearsTheWorkingFolder)
{
    WriteFile(QStringLiteral(".SCH"), "stale");
    WriteFile(QStringLiteral(".SGR"), "stale");
    ASSERT_TRUE(files->OpenScheduleArchive());
    EXPECT_TRUE(QFileInfo::exists(SchedPath()));
    EXPECT_EQ(QFileInfo(SchedPath()).size(), 0);
    EXPECT_EQ(files->ArchiveSizeTenths, 0);
    EXPECT_TRUE(WorkingSet().empty());
    EXPECT_TRUE(files->ScheduleLocked());
    EXPECT_FALSE(OtherProcessCanLock(SchedPath()));
    EXPECT_TRUE(msg.shown.empty());
    files->ReleaseScheduleLock();
    EXPECT_TRUE(OtherProcessCanLock(SchedPath()));
}

TEST_F(Archive, SavedScheduleOpensWithItsDataInAnotherWorkingFolder)
{
    MakeSavedSchedule();
    EXPECT_TRUE(files->ScheduleLocked());
    EXPECT_FALSE(OtherProcessCanLock(SchedPath()));
    EXPECT_GT(files->ArchiveLength, 0);
    EXPECT_EQ(files->ArchiveSizeTenths, files->ArchiveLength / 10);

    // Ten members under their upper-case names, a standard archive.
    const std::vector<ZipEntry> members = ReadZip(SchedPath());
    ASSERT_EQ(members.size(), 10u);
    for (const ZipEntry& m : members)
        EXPECT_TRUE(m.name.startsWith(QLatin1String("QORVANE2.S"))) << m.name.toStdString();
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), SchedPath()});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        EXPECT_EQ(unzip.exitCode(), 0);
    }
    const auto saved = WorkingSet();
    files->ReleaseScheduleLock();

    QTemporaryDir otherWork;
    FakeMsgBox otherMsg;
    SchedFiles other(otherWork.path(), otherMsg, printer);
    other.SchedFolder = files->SchedFolder;
    other.SchedStem = files->SchedStem;
    ASSERT_TRUE(other.OpenScheduleArchive());
    bool isNew = true;
    ASSERT_TRUE(other.LoadScheduleSettings(isNew));
    EXPECT_FALSE(isNew);
    ASSERT_TRUE(other.OpenWorkingFiles());
    EXPECT_EQ(other.EmpTable.Name[3].str(), QStringLiteral("Ann Lee"));
    DayRecord day;
    ASSERT_TRUE(other.ReadRecord(FileNo::Days, 2, day));
    EXPECT_EQ(day.Shift1Code[other.ScheduleProps.RowMap[3]], 7);
    EXPECT_EQ(other.GetNoteText(day.NoteNumber[3]), QStringLiteral("bring keys"));
    for (const auto& [name, data] : saved) {
        QFile f(otherWork.path() + QStringLiteral("/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    }
    EXPECT_TRUE(otherMsg.shown.empty());
}

TEST_F(Archive, SavingTwiceLeavesOneTemporaryArchiveAndNoStrayFiles)
{
    MakeSavedSchedule();
    Save();
    EXPECT_EQ(WorkDirEntries().filter(QStringLiteral(".TSC")), QStringList{QStringLiteral("plan.TSC")});
    EXPECT_EQ(WorkDirEntries().filter(QStringLiteral("QORVANE2.")).size(), 10);
    EXPECT_EQ(QDir(schedDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("plan.QRD")});
}

TEST_F(Archive, SaveKeepsTheFilesPermissionBits)
{
    MakeSavedSchedule();
    ASSERT_EQ(::chmod(SchedPath().toLocal8Bit().constData(), 0604), 0);
    Save();
    struct stat st {};
    ASSERT_EQ(::stat(SchedPath().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(Archive, ArchivesThatAreNoScheduleAreRefusedAndThePreviousFilesStay)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    files->ReleaseScheduleLock();
    const std::vector<ZipEntry> good = Members();
    const auto previous = WorkingSet();
    const QByteArray whole = ReadPath(SchedPath());

    const auto without = [&](const QStringList& drop) {
        std::vector<ZipEntry> e;
        for (const ZipEntry& m : good) {
            if (!drop.contains(m.name)) e.push_back(m);
        }
        return e;
    };
    const auto renamed = [&](const QString& from, const QString& to, unsigned mode = 0100644) {
        std::vector<ZipEntry> e = good;
        for (ZipEntry& m : e) {
            if (m.name == from) {
                m.name = to;
                m.mode = mode;
            }
        }
        return e;
    };
    std::vector<ZipEntry> oversized = good;
    for (ZipEntry& m : oversized) {
        if (m.name == QLatin1String("QORVANE2.SPR")) m.data.append('\0');
    }
    std::vector<ZipEntry> twice = good;
    twice.push_back({QStringLiteral("qorvane2.sch"), good[0].data});
    std::vector<ZipEntry> sevenOthers;
    for (int i = 0; i < 7; ++i) sevenOthers.push_back({QStringLiteral("file%1.txt").arg(i), "x"});

    const struct {
        const char* what;
        std::vector<ZipEntry> entries;  // empty: the raw bytes below
        QByteArray raw;
    } cases[] = {
        {"not a zip", {}, "This is a letter, not a schedule."},
        {"a few bytes", {}, "PK"},
        {"truncated", {}, whole.left(whole.size() / 2)},
        {"6 members", without({"QORVANE2.SDV", "QORVANE2.SGR", "QORVANE2.SQ1", "QORVANE2.SPR"}), {}},
        {"7 files of something else", sevenOthers, {}},
        {"a required file missing", without({"QORVANE2.SPR"}), {}},
        {"a member in a folder", renamed("QORVANE2.SEM", "sub/QORVANE2.SEM"), {}},
        {"a member above the folder", renamed("QORVANE2.SEM", "../QORVANE2.SEM"), {}},
        {"an absolute member", renamed("QORVANE2.SEM", "/tmp/QORVANE2.SEM"), {}},
        {"a link member", renamed("QORVANE2.SEM", "QORVANE2.SEM", 0120777), {}},
        {"a folder member", renamed("QORVANE2.SEM", "QORVANE2.SEM", 040755), {}},
        {"a member over its size", oversized, {}},
        {"a member twice", twice, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.entries.empty())
            WritePath(SchedPath(), c.raw);
        else
            ASSERT_TRUE(WriteZip(SchedPath(), c.entries));
        const QByteArray written = ReadPath(SchedPath());
        msg.Clear();
        EXPECT_FALSE(files->OpenScheduleArchive());
        EXPECT_EQ(ReadPath(SchedPath()), written);
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt, SchedPath() + QStringLiteral(" is not a valid schedule file"));
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
        EXPECT_EQ(msg.shown[0].flags, Mb::Exclamation);
        EXPECT_EQ(msg.beeps, 1);
        EXPECT_EQ(WorkingSet(), previous);
        EXPECT_FALSE(files->ScheduleLocked());
        EXPECT_EQ(WorkDirEntries().filter(QStringLiteral("UNZ")).size(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(schedDir.path() + QStringLiteral("/../QORVANE2.SEM")));
}

TEST_F(Archive, APeriodTheDayFileCannotFollowIsRefusedAndThePreviousFilesStay)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    files->ReleaseScheduleLock();
    const std::vector<ZipEntry> good = Members();
    const auto previous = WorkingSet();
    const OleDate start = files->ScheduleProps.PeriodStart;
    const OleDate end = files->ScheduleProps.PeriodEnd;
    const auto days = static_cast<qsizetype>(OleDates::DaysBetween(start, end) + 1);

    // The archive with the settings' period and the day file as given.
    const auto archive = [&](OleDate from, OleDate to, qsizetype dayBytes) {
        std::vector<ZipEntry> e = good;
        for (ZipEntry& m : e) {
            if (m.name == QLatin1String("QORVANE2.SPR")) {
                std::memcpy(m.data.data(), &from, sizeof from);
                std::memcpy(m.data.data() + 8, &to, sizeof to);
            } else if (m.name == QLatin1String("QORVANE2.SCH")) {
                m.data.resize(dayBytes, '\0');
            }
        }
        return e;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const OleDate year9999 = OleDates::FromYmd(9999, 12, 31);
    std::vector<ZipEntry> noSettings = archive(start, end, days * 1200);
    for (ZipEntry& m : noSettings) {
        if (m.name == QLatin1String("QORVANE2.SPR")) m.data.clear();
    }
    const struct {
        const char* what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        // The day file as long as the period, however long that is: only the period is wrong.
        {"running to 9999", archive(start, year9999, 32767 * 1200)},
        {"32768 days", archive(start, start + 32767, 32767 * 1200)},
        {"a start that is no number", archive(nan, end, days * 1200)},
        {"an end that is no number", archive(start, nan, days * 1200)},
        {"an infinite end", archive(start, inf, days * 1200)},
        {"an infinite start", archive(-inf, end, days * 1200)},
        {"a start before the year 100", archive(-700000.0, -700000.0 + 99, 100 * 1200)},
        {"an end after the year 9999", archive(year9999 - 99, year9999 + 1, 100 * 1200)},
        // Shorter than a schedule's period can be: the view's end assumes 42 days at least.
        {"1 day", archive(start, start, 1200)},
        {"20 days", archive(start, start + 19, 20 * 1200)},
        {"41 days", archive(start, start + 40, 41 * 1200)},
        {"31 Dec 9999 alone", archive(year9999, year9999, 1200)},
        {"the end before the start", archive(end, start, days * 1200)},
        {"a day short", archive(start, end, (days - 1) * 1200)},
        {"a day too many", archive(start, end, (days + 1) * 1200)},
        {"half a day too many", archive(start, end, days * 1200 + 600)},
        {"days without settings", noSettings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteZip(SchedPath(), c.entries));
        const QByteArray written = ReadPath(SchedPath());
        msg.Clear();
        EXPECT_FALSE(files->OpenScheduleArchive());
        EXPECT_EQ(ReadPath(SchedPath()), written);
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt, SchedPath() + QStringLiteral(" is not a valid schedule file"));
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
        EXPECT_EQ(msg.beeps, 1);
        EXPECT_EQ(WorkingSet(), previous);
        EXPECT_FALSE(files->ScheduleLocked());
        EXPECT_EQ(WorkDirEntries().filter(QStringLiteral("UNZ")).size(), 0);
    }

    // A day file that holds no day yet is made at the open, one blank day per day of the period.
    ASSERT_TRUE(WriteZip(SchedPath(), archive(start, end, 0)));
    msg.Clear();
    ASSERT_TRUE(files->OpenScheduleArchive());
    OpenExisting();
    EXPECT_EQ(FileSize(QStringLiteral(".SCH")), days * 1200);
    EXPECT_TRUE(msg.shown.empty());

    // Periods at the calendar's ends and at the longest a day file holds open as they are.
    const OleDate year100 = OleDates::kMinDate;
    const struct {
        const char* what;
        OleDate from;
        OleDate to;
    } limits[] = {
        {"32767 days to 31 Dec 9999", year9999 - 32766, year9999},
        {"32767 days from 1 Jan 100", year100, year100 + 32766},
        {"42 days to 31 Dec 9999", year9999 - 41, year9999},
        {"42 days", start, start + 41},
    };
    for (const auto& l : limits) {
        SCOPED_TRACE(l.what);
        ASSERT_TRUE(files->CloseWorkingFiles());
        files->ReleaseScheduleLock();
        const auto n = static_cast<qsizetype>(OleDates::DaysBetween(l.from, l.to) + 1);
        ASSERT_TRUE(WriteZip(SchedPath(), archive(l.from, l.to, n * 1200)));
        msg.Clear();
        ASSERT_TRUE(files->OpenScheduleArchive());
        OpenExisting();
        EXPECT_EQ(files->ScheduleProps.PeriodStart, l.from);
        EXPECT_EQ(files->ScheduleProps.PeriodEnd, l.to);
        EXPECT_EQ(FileSize(QStringLiteral(".SCH")), n * 1200);
        EXPECT_TRUE(msg.shown.empty());
    }
}

TEST_F(Archive, WorkingFilesWhosePeriodTheDayFileCannotFollowAreNotOpened)
{
    OpenNewSchedule();
    const int days = files->PeriodDays();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QByteArray settings = ReadFile(QStringLiteral(".SPR"));
    const auto withPeriod = [&](OleDate from, OleDate to) {
        QByteArray b = settings;
        std::memcpy(b.data(), &from, sizeof from);
        std::memcpy(b.data() + 8, &to, sizeof to);
        return b;
    };
    const OleDate start = files->ScheduleProps.PeriodStart;
    const struct {
        const char* what;
        QByteArray settings;
        qsizetype dayBytes;
    } cases[] = {
        {"running to 9999", withPeriod(start, OleDates::FromYmd(9999, 12, 31)), 0},
        {"the end before the start", withPeriod(start, start - 1), 0},
        {"a start that is no number", withPeriod(std::numeric_limits<double>::quiet_NaN(), start), 0},
        {"a day too many", settings, (days + 1) * 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(QStringLiteral(".SPR"), c.settings);
        WriteFile(QStringLiteral(".SCH"), QByteArray(c.dayBytes, '\0'));
        bool isNew = true;
        ASSERT_TRUE(files->LoadScheduleSettings(isNew));
        EXPECT_FALSE(files->OpenWorkingFiles());
        // Nothing was written into a day file the period does not fit.
        EXPECT_EQ(FileSize(QStringLiteral(".SCH")), c.dayBytes);
    }
}

TEST_F(Archive, DamagedMemberDataGivesTheCouldNotOpenMessageAndKeepsThePreviousFiles)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    files->ReleaseScheduleLock();
    const auto previous = WorkingSet();

    // Stored members of data that does not compress, so that a byte in the middle is data.
    std::vector<ZipEntry> entries = Members();
    QByteArray noise(200000, '\0');
    std::uint32_t x = 1;
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    for (ZipEntry& m : entries) {
        if (m.name == QLatin1String("QORVANE2.SCH")) m.data = noise;
    }
    ASSERT_TRUE(WriteZip(SchedPath(), entries));
    QByteArray bytes = ReadPath(SchedPath());
    const qsizetype at = bytes.indexOf(noise.mid(100000, 16));
    ASSERT_GT(at, 0);
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    WritePath(SchedPath(), bytes);

    EXPECT_FALSE(files->OpenScheduleArchive());
    EXPECT_EQ(msg.Last(), QStringLiteral("Could not open ") + SchedPath() + QStringLiteral(" to ") + files->WorkDir);
    EXPECT_EQ(WorkingSet(), previous);
    EXPECT_EQ(WorkDirEntries().filter(QStringLiteral("UNZ")).size(), 0);
}

TEST_F(Archive, ConvertedArchiveOfEightMembersOpensAndGainsTheOtherFiles)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    files->ReleaseScheduleLock();
    std::vector<ZipEntry> eight;
    for (const ZipEntry& m : Members()) {
        if (m.name != QLatin1String("QORVANE2.SDV") && m.name != QLatin1String("QORVANE2.SGR")) eight.push_back(m);
    }
    ASSERT_EQ(eight.size(), 8u);
    ASSERT_TRUE(WriteZip(SchedPath(), eight));
    ASSERT_TRUE(files->OpenScheduleArchive());
    EXPECT_EQ(WorkingSet().size(), 8u);
    OpenExisting();
    EXPECT_EQ(FileSize(QStringLiteral(".SDV")), 301 * 263);
    EXPECT_EQ(FileSize(QStringLiteral(".SGR")), 99 * 112);
    EXPECT_EQ(files->EmpTable.Name[3].str(), QStringLiteral("Ann Lee"));
}

TEST_F(Archive, MembersAreMatchedIgnoringCaseAndOtherMembersAreLeftAlone)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    files->ReleaseScheduleLock();
    std::vector<ZipEntry> entries;
    for (const ZipEntry& m : Members()) entries.push_back({m.name.toLower(), m.data});
    entries.push_back({QStringLiteral("../../escaped.txt"), "x"});
    entries.push_back({QStringLiteral("readme.txt"), "x"});
    entries.push_back({QStringLiteral("QORVANE2.SXX"), "x"});
    ASSERT_TRUE(WriteZip(SchedPath(), entries));

    SchedFiles::DeleteWorkingFileSet(dir.path());
    ASSERT_TRUE(files->OpenScheduleArchive());
    QStringList names;
    for (const auto& [name, data] : WorkingSet()) names << name;
    EXPECT_EQ(names.size(), 10);
    for (const char* ext : kAllFiles)
        EXPECT_TRUE(names.contains(QStringLiteral("QORVANE2") + QLatin1String(ext))) << ext;
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/readme.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/../../escaped.txt")));
    OpenExisting();
    EXPECT_EQ(files->EmpTable.Name[3].str(), QStringLiteral("Ann Lee"));
}

TEST_F(Archive, MembersArePlainFilesUnlessTheirAttributesSayOtherwise)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    files->ReleaseScheduleLock();
    const std::vector<ZipEntry> good = Members();
    const struct {
        const char* what;
        unsigned mode;
        bool msdos;
        bool opens;
    } cases[] = {
        {"Unix regular file 0100644", 0100644, false, true},
        {"Unix permissions only, 0600", 0600, false, true},
        {"no attributes at all", 0, false, true},
        {"MS-DOS archive bit", 0x20, true, true},
        {"MS-DOS read-only", 0x01, true, true},
        {"MS-DOS folder bit", 0x10, true, false},
        {"Unix link", 0120777, false, false},
        {"Unix folder", 040755, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ZipEntry> entries = good;
        for (ZipEntry& e : entries) {
            e.mode = c.mode;
            e.msdos = c.msdos;
        }
        ASSERT_TRUE(WriteZip(SchedPath(), entries));
        SchedFiles::DeleteWorkingFileSet(dir.path());
        msg.Clear();
        EXPECT_EQ(files->OpenScheduleArchive(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(msg.shown.empty());
            OpenExisting();
            EXPECT_EQ(files->EmpTable.Name[3].str(), QStringLiteral("Ann Lee"));
            files->CloseAllFiles();
        } else {
            ASSERT_EQ(msg.shown.size(), 1u);
            EXPECT_EQ(msg.shown[0].prompt, SchedPath() + QStringLiteral(" is not a valid schedule file"));
        }
        files->ReleaseScheduleLock();
    }
}

TEST_F(Archive, ScheduleOpenInAnotherProcessIsRefusedWithAMessageNamingIt)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    files->ReleaseScheduleLock();
    const auto previous = WorkingSet();
    {
        OtherProcessLock other(SchedPath());
        ASSERT_TRUE(other.Held());
        EXPECT_FALSE(files->OpenScheduleArchive());
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt,
                  SchedPath() + QStringLiteral(" is in use by another copy of Tavrin or by another program."));
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
        EXPECT_EQ(WorkingSet(), previous);
        EXPECT_FALSE(files->ScheduleLocked());
    }
    EXPECT_TRUE(files->OpenScheduleArchive());
    EXPECT_TRUE(files->ScheduleLocked());
}

TEST_F(Archive, ExtensionIsKeptAsChosen)
{
    files->SchedExt = QStringLiteral(".qrd");
    MakeSavedSchedule();
    EXPECT_TRUE(QFileInfo::exists(schedDir.path() + QStringLiteral("/plan.qrd")));
    EXPECT_FALSE(QFileInfo::exists(schedDir.path() + QStringLiteral("/plan.QRD")));
    EXPECT_EQ(ReadZip(schedDir.path() + QStringLiteral("/plan.qrd")).size(), 10u);
}

TEST_F(Archive, FailedSaveLeavesTheScheduleFileWholeAndLocked)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QByteArray before = ReadPath(SchedPath());

    // A working file lost: the archive would not open again, so it never replaces the file.
    const QByteArray settings = ReadFile(QStringLiteral(".SPR"));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral(".SPR"))));
    EXPECT_FALSE(files->SaveScheduleArchive());
    EXPECT_EQ(ReadPath(SchedPath()), before);
    EXPECT_TRUE(files->ScheduleLocked());
    EXPECT_FALSE(OtherProcessCanLock(SchedPath()));
    WriteFile(QStringLiteral(".SPR"), settings);

    // A full disk while the temporary archive is written.
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(files->SaveScheduleArchive());
    }
    EXPECT_EQ(ReadPath(SchedPath()), before);
    EXPECT_TRUE(files->ScheduleLocked());
    EXPECT_TRUE(msg.shown.empty());
    EXPECT_TRUE(files->SaveScheduleArchive());
}

// A save made without the lock (it could not be taken back after a failure, or the schedule was
// let go while the staff-records application ran) never replaces a file that another copy holds
// meanwhile: that copy's saves would be lost to this one's. Without another copy it holds the
// file again and saves.
TEST_F(Archive, ASaveWithoutTheLockNeverReplacesAFileAnotherCopyHolds)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QByteArray before = ReadPath(SchedPath());
    files->ReleaseScheduleLock();
    {
        FileLock other;
        ASSERT_TRUE(other.Acquire(SchedPath(), false));
        EXPECT_FALSE(files->SaveScheduleArchive());
        EXPECT_EQ(files->LastSaveFailure,
                  QStringLiteral("The file is in use by another copy of Tavrin or by another program."));
        EXPECT_EQ(ReadPath(SchedPath()), before);
        EXPECT_TRUE(other.HoldsFileNamed(SchedPath()));
        EXPECT_FALSE(files->ScheduleLocked());
    }
    ASSERT_TRUE(files->SaveScheduleArchive()) << files->LastSaveFailure.toStdString();
    EXPECT_TRUE(files->ScheduleLocked());
    EXPECT_FALSE(OtherProcessCanLock(SchedPath()));
}

// Working files changed from outside into a schedule that no open would take (a day file that
// does not follow the period, a period too short): Save and Save As refuse them before the
// schedule file is touched, and say why.
TEST_F(Archive, ASaveNeverWritesAnArchiveThatOpenRefuses)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QByteArray before = ReadPath(SchedPath());
    const QByteArray days = ReadFile(QStringLiteral(".SCH"));
    const QByteArray settings = ReadFile(QStringLiteral(".SPR"));
    const qsizetype n = days.size() / 1200;
    QByteArray shortPeriod = settings;
    const OleDate start = files->ScheduleProps.PeriodStart;
    const OleDate end41 = start + 40;
    std::memcpy(shortPeriod.data() + 8, &end41, sizeof end41);
    const struct {
        const char* what;
        QByteArray settings;
        QByteArray days;
        QString why;
    } cases[] = {
        {"a day too many", settings, days + QByteArray(1200, '\0'),
         QStringLiteral("The day file holds %1 days where the schedule period has %2.").arg(n + 1).arg(n)},
        {"a day short", settings, days.left(days.size() - 1200),
         QStringLiteral("The day file holds %1 days where the schedule period has %2.").arg(n - 1).arg(n)},
        {"41 days", shortPeriod, days.left(41 * 1200),
         QStringLiteral("The schedule period is not a possible one (42 to 32767 days of years 100 to 9999).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(QStringLiteral(".SPR"), c.settings);
        WriteFile(QStringLiteral(".SCH"), c.days);
        EXPECT_FALSE(files->SaveScheduleArchive());
        EXPECT_EQ(files->LastSaveFailure, c.why);
        EXPECT_EQ(ReadPath(SchedPath()), before);
        EXPECT_TRUE(files->ScheduleLocked());
        files->SaveAsFolder = files->SchedFolder;
        files->SaveAsStem = QStringLiteral("copy");
        EXPECT_FALSE(files->SaveScheduleArchiveAs());
        EXPECT_EQ(files->LastSaveFailure, c.why);
        EXPECT_FALSE(QFileInfo::exists(files->SaveAsPath()));
        EXPECT_EQ(files->SchedulePath(), SchedPath());
    }
    // The schedule file still opens as it was.
    WriteFile(QStringLiteral(".SPR"), settings);
    WriteFile(QStringLiteral(".SCH"), days);
    files->ReleaseScheduleLock();
    ASSERT_TRUE(files->OpenScheduleArchive());
    EXPECT_EQ(ReadFile(QStringLiteral(".SCH")), days);
    EXPECT_TRUE(msg.shown.empty());
}

TEST_F(Archive, AFailedSaveSaysWhyAndLeavesNothingPartialBehind)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QByteArray before = ReadPath(SchedPath());
    const auto besideTheSchedule = [&] {
        return QDir(schedDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // The disk fills or breaks while the new archive is copied beside the schedule file, or
    // when it is flushed to the disk.
    const struct {
        SysIo::Fault::Call call;
        int err;
        bool shortWrite;
    } faults[] = {{SysIo::Fault::Call::Write, ENOSPC, false},
                  {SysIo::Fault::Call::Write, ENOSPC, true},
                  {SysIo::Fault::Call::Sync, EIO, false}};
    for (const auto& f : faults) {
        {
            SysIo::Fault disk(f.call, 1, f.err, f.shortWrite);
            EXPECT_FALSE(files->SaveScheduleArchive());
            EXPECT_TRUE(disk.Struck());
        }
        EXPECT_EQ(files->LastSaveFailure, QString::fromLocal8Bit(std::strerror(f.err)));
        EXPECT_EQ(ReadPath(SchedPath()), before);
        EXPECT_EQ(besideTheSchedule(), QStringList{QStringLiteral("plan.QRD")});
        EXPECT_TRUE(files->ScheduleLocked());
    }

    // A working file that ends in part of a record is never archived.
    const QByteArray notes = ReadFile(QStringLiteral(".SNO"));
    WriteFile(QStringLiteral(".SNO"), notes + QByteArray(56, 'x'));
    EXPECT_FALSE(files->SaveScheduleArchive());
    EXPECT_EQ(files->LastSaveFailure,
              QStringLiteral("The working file ") + Path(QStringLiteral(".SNO")) +
                  QStringLiteral(" ends in an incomplete record (56 bytes after record %1).").arg(notes.size() / 60));
    EXPECT_EQ(ReadPath(SchedPath()), before);
    EXPECT_TRUE(files->ScheduleLocked());

    // Save As says why too.
    files->SaveAsFolder = files->SchedFolder;
    files->SaveAsStem = QStringLiteral("copy");
    EXPECT_FALSE(files->SaveScheduleArchiveAs());
    EXPECT_TRUE(files->LastSaveFailure.contains(QStringLiteral("incomplete record")));
    WriteFile(QStringLiteral(".SNO"), notes);
    {
        SysIo::Fault disk(SysIo::Fault::Call::Write, 1, ENOSPC);
        EXPECT_FALSE(files->SaveScheduleArchiveAs());
    }
    EXPECT_EQ(files->LastSaveFailure, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(besideTheSchedule(), QStringList{QStringLiteral("plan.QRD")});
    const QString busy = schedDir.path() + QStringLiteral("/busy.QRD");
    WritePath(busy, "someone else's schedule");
    OtherProcessLock other(busy);
    ASSERT_TRUE(other.Held());
    files->SaveAsStem = QStringLiteral("busy");
    EXPECT_FALSE(files->SaveScheduleArchiveAs());
    EXPECT_EQ(files->LastSaveFailure,
              QStringLiteral("The file is in use by another copy of Tavrin or by another program."));

    EXPECT_TRUE(files->SaveScheduleArchive());
    EXPECT_TRUE(files->LastSaveFailure.isEmpty());
    EXPECT_TRUE(msg.shown.empty());
}

TEST_F(Archive, StaleTemporaryFilesAreRemovedAtOpenWhateverTheirSizeUnlessStillBeingWritten)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString work = dir.path() + QStringLiteral("/");
    const QString beside = schedDir.path() + QStringLiteral("/");
    // In the working folder, temporary archives of any schedule; beside the schedule, its copies.
    // A kill can leave them empty.
    const QStringList staleWork = {QStringLiteral("plan.TSC.a1b2c3"), QStringLiteral("other.TSC.ZZ9yx0"),
                                   QStringLiteral("plan.TSC.empty1")};
    const QStringList staleBeside = {QStringLiteral(".plan.QRD.a1b2c3"), QStringLiteral(".plan.QRD.Q8w7e6"),
                                     QStringLiteral(".plan.QRD.empty1")};
    // Other names: a file of the user's, a working file, another schedule's copy.
    const QStringList keepWork = {QStringLiteral("plan.TSC.bak"), QStringLiteral("plan.TSC.a1b2c3d"),
                                  QStringLiteral("QORVANE2.SNO.a1b2c3"), QStringLiteral(".plan.QRD.a1b2c3")};
    const QStringList keepBeside = {QStringLiteral(".other.QRD.a1b2c3"), QStringLiteral("plan.QRD.a1b2c3"),
                                    QStringLiteral("plan.TSC.a1b2c3"), QStringLiteral(".other.QRD.empty1")};
    const auto plant = [](const QString& path) {
        WritePath(path, path.endsWith(QLatin1String("empty1")) ? QByteArray() : "left by a save that was cut off");
    };
    for (const QString& n : staleWork + keepWork) plant(work + n);
    for (const QString& n : staleBeside + keepBeside) plant(beside + n);
    // Still being written by another copy, empty so far: its lock is held. (The schedule's own
    // lock is released first: the other process would inherit it.)
    files->ReleaseScheduleLock();
    WritePath(work + QStringLiteral("plan.TSC.held01"), {});
    WritePath(beside + QStringLiteral(".plan.QRD.held01"), {});
    OtherProcessLock heldWork(work + QStringLiteral("plan.TSC.held01"));
    OtherProcessLock heldBeside(beside + QStringLiteral(".plan.QRD.held01"));
    ASSERT_TRUE(heldWork.Held() && heldBeside.Held());
    // Beside a Save As target, left for the Save As. The target exists: a copy still being written
    // beside a new name would be another copy's Save As to it.
    const QStringList staleTarget = {QStringLiteral(".copy.QRD.a1b2c3"), QStringLiteral(".copy.QRD.empty1")};
    for (const QString& n : staleTarget) plant(beside + n);
    WritePath(beside + QStringLiteral("copy.QRD"), "an older schedule");
    WritePath(beside + QStringLiteral(".copy.QRD.held01"), {});
    OtherProcessLock heldTarget(beside + QStringLiteral(".copy.QRD.held01"));
    ASSERT_TRUE(heldTarget.Held());

    ASSERT_TRUE(files->OpenScheduleArchive()) << msg.Last().toStdString();
    for (const QString& n : staleWork) EXPECT_FALSE(QFileInfo::exists(work + n)) << n.toStdString();
    for (const QString& n : staleBeside) EXPECT_FALSE(QFileInfo::exists(beside + n)) << n.toStdString();
    for (const QString& n : keepWork) EXPECT_TRUE(QFileInfo::exists(work + n)) << n.toStdString();
    for (const QString& n : keepBeside) EXPECT_TRUE(QFileInfo::exists(beside + n)) << n.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("plan.TSC.held01")));
    EXPECT_TRUE(QFileInfo::exists(beside + QStringLiteral(".plan.QRD.held01")));

    // Saving clears them too, and Save As those beside its target, as Save does.
    OpenExisting();
    for (const QString& n : staleBeside) plant(beside + n);
    Save();
    for (const QString& n : staleBeside) EXPECT_FALSE(QFileInfo::exists(beside + n)) << n.toStdString();
    for (const QString& n : staleTarget) EXPECT_TRUE(QFileInfo::exists(beside + n)) << n.toStdString();
    ASSERT_TRUE(files->CloseWorkingFiles());
    files->SaveAsFolder = files->SchedFolder;
    files->SaveAsStem = QStringLiteral("copy");
    ASSERT_TRUE(files->SaveScheduleArchiveAs());
    for (const QString& n : staleTarget) EXPECT_FALSE(QFileInfo::exists(beside + n)) << n.toStdString();
    EXPECT_TRUE(QFileInfo::exists(beside + QStringLiteral(".copy.QRD.held01")));
    for (const QString& n : keepBeside) EXPECT_TRUE(QFileInfo::exists(beside + n)) << n.toStdString();
    EXPECT_TRUE(msg.shown.empty());
}

TEST_F(Archive, SaveAsMovesTheScheduleAndItsLockToTheNewFile)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString old = SchedPath();
    files->SaveAsFolder = files->SchedFolder;
    files->SaveAsStem = QStringLiteral("copy");
    ASSERT_TRUE(files->SaveScheduleArchiveAs());
    EXPECT_EQ(files->SchedStem, QStringLiteral("copy"));
    EXPECT_EQ(SchedPath(), schedDir.path() + QStringLiteral("/copy.QRD"));
    EXPECT_TRUE(files->ScheduleLocked());
    EXPECT_FALSE(OtherProcessCanLock(SchedPath()));
    EXPECT_TRUE(OtherProcessCanLock(old));
    EXPECT_EQ(ReadZip(SchedPath()).size(), 10u);
    EXPECT_TRUE(WorkDirEntries().contains(QStringLiteral("copy.TSC")));
}

TEST_F(Archive, FailedSaveAsLeavesNoNewFileAndKeepsTheCurrentLock)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral(".SEM"))));
    files->SaveAsFolder = files->SchedFolder;
    files->SaveAsStem = QStringLiteral("copy");
    EXPECT_FALSE(files->SaveScheduleArchiveAs());
    EXPECT_FALSE(QFileInfo::exists(schedDir.path() + QStringLiteral("/copy.QRD")));
    EXPECT_EQ(files->SchedStem, QStringLiteral("plan"));
    EXPECT_TRUE(files->ScheduleLocked());
    EXPECT_FALSE(OtherProcessCanLock(SchedPath()));

    // An existing target in use elsewhere is not touched.
    const QString target = schedDir.path() + QStringLiteral("/busy.QRD");
    WritePath(target, "someone else's schedule");
    OtherProcessLock other(target);
    ASSERT_TRUE(other.Held());
    files->SaveAsStem = QStringLiteral("busy");
    EXPECT_FALSE(files->SaveScheduleArchiveAs());
    EXPECT_EQ(ReadPath(target), QByteArray("someone else's schedule"));
}

// Another copy's save lands between this copy's open of the schedule file and its lock: its new
// file has the name and its lock then, and the file this copy opened is let go.
TEST_F(Archive, AnotherCopysSaveBetweenTheOpenAndTheLockLeavesTheScheduleInUse)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString path = SchedPath();
    const struct {
        const char* name;
        bool saveAs;  // the other copy saves its own schedule as this one instead of opening it
    } cases[] = {{"Open", false}, {"Save As", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir otherWork;
        FakeMsgBox otherMsg;
        SchedFiles other(otherWork.path(), otherMsg, printer);
        other.SchedFolder = files->SchedFolder;
        if (c.saveAs) {
            ASSERT_NO_FATAL_FAILURE(OpenNewScheduleIn(other, QStringLiteral("mine")));
            ASSERT_TRUE(other.CloseWorkingFiles());
            other.SaveAsFolder = files->SchedFolder;
            other.SaveAsStem = files->SchedStem;
        } else {
            other.SchedStem = files->SchedStem;
        }
        QByteArray saved;
        bool ran = false;
        other.SetSeams({.beforeLock = [&] {
            if (std::exchange(ran, true)) return;
            ASSERT_TRUE(files->SaveScheduleArchive());
            saved = ReadPath(path);
        }});

        if (c.saveAs) {
            EXPECT_FALSE(other.SaveScheduleArchiveAs());
            EXPECT_EQ(other.LastSaveFailure,
                      QStringLiteral("The file is in use by another copy of Tavrin or by another program."));
        } else {
            const bool opened = other.OpenScheduleArchive();
            EXPECT_FALSE(opened);
            EXPECT_EQ(otherMsg.Last(),
                      path + QStringLiteral(" is in use by another copy of Tavrin or by another program."));
            if (opened) {
                // As the other copy would go on: a change of its own, saved.
                bool isNew = true;
                ASSERT_TRUE(other.LoadScheduleSettings(isNew));
                ASSERT_TRUE(other.OpenWorkingFiles());
                other.EmpTable.Name[3] = "Bo Park";
                ASSERT_TRUE(other.CloseWorkingFiles());
                EXPECT_TRUE(other.SaveScheduleArchive());
            }
        }
        EXPECT_TRUE(ran);
        // This copy's save stays, and the schedule stays this copy's.
        EXPECT_EQ(ReadPath(path), saved);
        EXPECT_TRUE(files->ScheduleLocked());
        EXPECT_FALSE(OtherProcessCanLock(path));
        EXPECT_TRUE(msg.shown.empty());
    }
}

// A Save As to a new name gives it nothing until the whole schedule takes it: under way, the name
// does not exist, and another copy can neither open a new schedule under it nor save to it.
TEST_F(Archive, ASaveAsToANewNameLeavesNothingUnderItUntilTheWholeScheduleTakesIt)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString target = schedDir.path() + QStringLiteral("/copy.QRD");
    const QString inUse = QStringLiteral(" is in use by another copy of Tavrin or by another program.");
    const auto besideTheSchedule = [&] {
        return QDir(schedDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    files->SaveAsFolder = files->SchedFolder;
    files->SaveAsStem = QStringLiteral("copy");

    QTemporaryDir otherWork;
    FakeMsgBox otherMsg;
    SchedFiles other(otherWork.path(), otherMsg, printer);
    int checks = 0;
    files->SetSeams({.beforeNaming = [&] {
        ++checks;
        EXPECT_FALSE(QFileInfo::exists(target));
        // The file that is to take the name, beside it and locked.
        const QStringList reserved = besideTheSchedule().filter(QStringLiteral(".copy.QRD."));
        ASSERT_EQ(reserved.size(), 1);
        EXPECT_FALSE(OtherProcessCanLock(schedDir.path() + QStringLiteral("/") + reserved[0]));

        other.SchedFolder = files->SchedFolder;
        other.SchedStem = QStringLiteral("copy");
        EXPECT_FALSE(other.OpenScheduleArchive());
        EXPECT_EQ(otherMsg.Last(), target + inUse);
        other.SaveAsFolder = files->SchedFolder;
        other.SaveAsStem = QStringLiteral("copy");
        EXPECT_FALSE(other.SaveScheduleArchiveAs());
        EXPECT_EQ(other.LastSaveFailure, QStringLiteral("The file") + inUse);
        EXPECT_FALSE(QFileInfo::exists(target));
    }});

    // The save stops there: the new file cannot be flushed to the disk.
    {
        SysIo::Fault disk(SysIo::Fault::Call::Sync, 1, EIO);
        EXPECT_FALSE(files->SaveScheduleArchiveAs());
        EXPECT_TRUE(disk.Struck());
    }
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(besideTheSchedule(), QStringList{QStringLiteral("plan.QRD")});
    EXPECT_EQ(files->SchedStem, QStringLiteral("plan"));
    EXPECT_TRUE(files->ScheduleLocked());

    files->SetSeams({});
    ASSERT_TRUE(files->SaveScheduleArchiveAs());
    EXPECT_EQ(ReadZip(target).size(), 10u);
    EXPECT_FALSE(OtherProcessCanLock(target));
    EXPECT_TRUE(msg.shown.empty());
}

// Killed while the new file is being written, a Save As leaves no file under the new name.
TEST_F(Archive, ASaveAsKilledBeforeTheNewFileHasTheNameLeavesTheNameFree)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString target = schedDir.path() + QStringLiteral("/copy.QRD");
    files->SaveAsFolder = files->SchedFolder;
    files->SaveAsStem = QStringLiteral("copy");
    // The child runs the store's code: it must be the only thread to fork safely.
    ASSERT_EQ(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    files->SetSeams({.beforeNaming = [] { ::raise(SIGKILL); }});
    const pid_t pid = ::fork();
    if (pid == 0) {
        files->SaveScheduleArchiveAs();
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    files->SetSeams({});

    EXPECT_FALSE(QFileInfo::exists(target));
    // The Save As made again puts the whole schedule there and sweeps what the killed one left.
    ASSERT_TRUE(files->SaveScheduleArchiveAs());
    EXPECT_EQ(ReadZip(target).size(), 10u);
    EXPECT_EQ(QDir(schedDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("copy.QRD"), QStringLiteral("plan.QRD")}));
}

// Save As puts the whole schedule under the name and locks it there: a new name, also on a file
// system that will not rename only onto a free name (nor make hard links), or a file that exists.
TEST_F(Archive, SaveAsPutsTheWholeScheduleUnderTheNameLocked)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    WritePath(schedDir.path() + QStringLiteral("/older.QRD"), "an older schedule");
    // How a file system refuses renaming onto a free name only: an unknown flag, an operation it
    // does not offer, a call the kernel does not have.
    const struct {
        const char* stem;
        int flagRefused;   // the file system cannot rename onto a free name only: why
        bool linkRefused;  // nor make hard links
    } cases[] = {
        {"first", 0, false},      {"second", EINVAL, false},   {"third", EINVAL, true}, {"fourth", EOPNOTSUPP, false},
        {"fifth", ENOSYS, false}, {"sixth", EOPNOTSUPP, true}, {"older", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        const QString before = SchedPath();
        files->SaveAsFolder = files->SchedFolder;
        files->SaveAsStem = QString::fromLatin1(c.stem);
        {
            std::optional<SysIo::Fault> refuse;
            std::optional<SysIo::Fault> noLinks;
            if (c.flagRefused) refuse.emplace(SysIo::Fault::Call::RenameNoReplace, 1, c.flagRefused);
            if (c.linkRefused) noLinks.emplace(SysIo::Fault::Call::Link, 1, ENOSYS);
            ASSERT_TRUE(files->SaveScheduleArchiveAs()) << files->LastSaveFailure.toStdString();
            if (refuse) {
                EXPECT_TRUE(refuse->Struck());
            }
        }
        const QString target = files->SaveAsPath();
        EXPECT_EQ(SchedPath(), target);
        EXPECT_EQ(ReadZip(target).size(), 10u);
        EXPECT_TRUE(files->ScheduleLocked());
        EXPECT_FALSE(OtherProcessCanLock(target));
        EXPECT_TRUE(OtherProcessCanLock(before));
        EXPECT_TRUE(QDir(schedDir.path()).entryList({QStringLiteral(".*.QRD.*")}, QDir::Files | QDir::Hidden).empty());
    }
}

// The schedule file moved, deleted or replaced from outside while this copy has it open (its lock
// stays with the file it opened): a save writes under the name only a file this copy holds there.
// Another copy's schedule that has the name now is that copy's; a free name is taken as a new one
// is, and the lock moves to the file under it.
TEST_F(Archive, ASaveAfterTheFileWasMovedFromOutsideNeverReplacesAnotherCopysFile)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString path = SchedPath();
    const QByteArray ours = ReadPath(path);
    const QString elsewhere = schedDir.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    const QString moved = elsewhere + QStringLiteral("/moved.QRD");
    const QString theirs = elsewhere + QStringLiteral("/theirs.QRD");
    const QString inUse = QStringLiteral("The file is in use by another copy of Tavrin or by another program.");
    enum class Then { Free, OthersFile, LinkToOthersFile };
    const struct {
        const char* what;
        bool deleted;  // else moved
        Then then;
    } cases[] = {
        {"moved, another copy's schedule put under the name", false, Then::OthersFile},
        {"deleted, another copy's schedule put under the name", true, Then::OthersFile},
        {"moved, the name made a link to another copy's schedule", false, Then::LinkToOthersFile},
        {"deleted, the name made a link to another copy's schedule", true, Then::LinkToOthersFile},
        {"moved, the name left free", false, Then::Free},
        {"deleted, the name left free", true, Then::Free},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This copy has the schedule open, and locked.
        files->ReleaseScheduleLock();
        RemovePath(path);
        RemovePath(moved);
        RemovePath(theirs);
        WritePath(path, ours);
        ASSERT_TRUE(files->CheckScheduleFileAccess(false));

        // From outside: the file goes, and another copy opens what is under the name then.
        if (c.deleted)
            ASSERT_TRUE(QFile::remove(path));
        else
            ASSERT_TRUE(QFile::rename(path, moved));
        FileLock other;
        const QString othersFile = c.then == Then::LinkToOthersFile ? theirs : path;
        if (c.then != Then::Free) {
            WritePath(othersFile, "another copy's schedule");
            if (c.then == Then::LinkToOthersFile) {
                ASSERT_TRUE(QFile::link(theirs, path));
            }
            ASSERT_TRUE(other.Acquire(path, false));
        }

        const bool saved = files->SaveScheduleArchive();
        if (c.then == Then::Free) {
            ASSERT_TRUE(saved) << files->LastSaveFailure.toStdString();
            EXPECT_EQ(ReadZip(path).size(), 10u);
            EXPECT_TRUE(files->ScheduleLocked());
            EXPECT_FALSE(OtherProcessCanLock(path));
        } else {
            EXPECT_FALSE(saved);
            EXPECT_EQ(files->LastSaveFailure, inUse);
            EXPECT_EQ(ReadPath(othersFile), QByteArray("another copy's schedule"));
            EXPECT_TRUE(other.HoldsFileNamed(path));
            if (c.then == Then::LinkToOthersFile) {
                EXPECT_TRUE(QFileInfo(path).isSymLink());
            }
        }
        // What was moved away is left as it was; let go once the lock is on the file under the
        // name.
        if (!c.deleted) {
            EXPECT_EQ(ReadPath(moved), ours);
            if (saved) {
                EXPECT_TRUE(OtherProcessCanLock(moved));
            }
        }
        EXPECT_TRUE(QDir(schedDir.path()).entryList({QStringLiteral(".*.QRD.*")}, QDir::Files | QDir::Hidden).empty());
    }
    EXPECT_TRUE(msg.shown.empty());
}

// The schedule file moved away from outside while the save zips the working files: the name is
// held anew before the new file takes it, by Save and by Save As onto an existing file.
TEST_F(Archive, ASaveHoldsTheNameAnewWhenItChangesWhileTheArchiveIsWritten)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString moved = schedDir.path() + QStringLiteral("/moved.QRD");
    WritePath(schedDir.path() + QStringLiteral("/copy.QRD"), "an older schedule");
    enum class Then { Free, AFileNobodyHolds, OthersFile };
    const struct {
        const char* what;
        bool saveAs;
        Then then;
    } cases[] = {
        {"Save, the name left free", false, Then::Free},
        {"Save, a file nobody holds put under the name", false, Then::AFileNobodyHolds},
        {"Save, another copy's schedule put under the name", false, Then::OthersFile},
        {"Save As, the name left free", true, Then::Free},
        {"Save As, another copy's schedule put under the name", true, Then::OthersFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files->SaveAsFolder = files->SchedFolder;
        files->SaveAsStem = QStringLiteral("copy");
        const QString path = c.saveAs ? files->SaveAsPath() : SchedPath();
        FileLock other;
        files->SetSeams({.beforeZip = [&] {
            RemovePath(moved);
            ASSERT_TRUE(QFile::rename(path, moved));
            if (c.then == Then::Free) return;
            WritePath(path, "another schedule");
            if (c.then == Then::OthersFile) {
                ASSERT_TRUE(other.Acquire(path, false));
            }
        }});
        const bool saved = c.saveAs ? files->SaveScheduleArchiveAs() : files->SaveScheduleArchive();
        files->SetSeams({});
        if (c.then == Then::OthersFile) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(files->LastSaveFailure,
                      QStringLiteral("The file is in use by another copy of Tavrin or by another program."));
            EXPECT_EQ(ReadPath(path), QByteArray("another schedule"));
            EXPECT_TRUE(other.HoldsFileNamed(path));
        } else {
            ASSERT_TRUE(saved) << files->LastSaveFailure.toStdString();
            EXPECT_EQ(SchedPath(), path);
            EXPECT_EQ(ReadZip(path).size(), 10u);
            EXPECT_TRUE(files->ScheduleLocked());
            EXPECT_FALSE(OtherProcessCanLock(path));
            EXPECT_TRUE(OtherProcessCanLock(moved));
        }
        EXPECT_TRUE(QDir(schedDir.path()).entryList({QStringLiteral(".*.QRD.*")}, QDir::Files | QDir::Hidden).empty());
        // The open schedule under its own name again, for the next case.
        other.Release();
        if (SchedPath() != schedDir.path() + QStringLiteral("/plan.QRD")) {
            files->SaveAsStem = QStringLiteral("plan");
            ASSERT_TRUE(files->SaveScheduleArchiveAs()) << files->LastSaveFailure.toStdString();
        }
        WritePath(schedDir.path() + QStringLiteral("/copy.QRD"), "an older schedule");
    }
    EXPECT_TRUE(msg.shown.empty());
}

// Save As onto the open schedule's own file by another name (a hard link to it, or where it was
// moved to from outside): this copy holds it already, so it is written, not refused as in use.
TEST_F(Archive, SaveAsOntoTheOpenFileByAnotherNameWritesIt)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString link = schedDir.path() + QStringLiteral("/also.QRD");
    ASSERT_EQ(::link(SchedPath().toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    files->SaveAsFolder = files->SchedFolder;
    files->SaveAsStem = QStringLiteral("also");
    ASSERT_TRUE(files->SaveScheduleArchiveAs()) << files->LastSaveFailure.toStdString();
    EXPECT_EQ(SchedPath(), link);
    EXPECT_EQ(ReadZip(link).size(), 10u);
    EXPECT_FALSE(OtherProcessCanLock(link));

    const QString moved = schedDir.path() + QStringLiteral("/moved.QRD");
    ASSERT_TRUE(QFile::rename(link, moved));
    files->SaveAsStem = QStringLiteral("moved");
    ASSERT_TRUE(files->SaveScheduleArchiveAs()) << files->LastSaveFailure.toStdString();
    EXPECT_EQ(SchedPath(), moved);
    EXPECT_EQ(ReadZip(moved).size(), 10u);
    EXPECT_FALSE(OtherProcessCanLock(moved));
    EXPECT_TRUE(msg.shown.empty());
}

// Two copies doing Save As to one new name at the same moment, their reservations meeting (both
// made before either looks beside the name): one of them gets the name with its whole schedule,
// the other is told that it is in use.
TEST_F(Archive, TwoSaveAsToOneNewNameAtOnceGiveItToOneOfThem)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QString target = schedDir.path() + QStringLiteral("/copy.QRD");
    const QString inUse = QStringLiteral("The file is in use by another copy of Tavrin or by another program.");

    // The other copy, with a schedule of its own.
    QTemporaryDir otherWork;
    FakeMsgBox otherMsg;
    FakePrinter otherPrinter;
    SchedFiles other(otherWork.path(), otherMsg, otherPrinter);
    ASSERT_NO_FATAL_FAILURE(OpenNewScheduleIn(other, QStringLiteral("theirs")));
    other.EmpTable.Name[1] = "Theirs";
    ASSERT_TRUE(other.CloseWorkingFiles());

    // Each waits, its reservation made, until the other's is made too, and again after its look
    // until the other has looked too: each sees the other's file still looking.
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    bool met = true;
    const auto meet = [&] {
        std::unique_lock<std::mutex> hold(m);
        const int goal = (arrived / 2 + 1) * 2;
        ++arrived;
        cv.notify_all();
        // Bounded only so that a copy that never comes fails the test instead of hanging it.
        if (!cv.wait_for(hold, std::chrono::seconds(30), [&] { return arrived >= goal; })) met = false;
    };
    for (SchedFiles* copy : {files.get(), &other}) {
        copy->SaveAsFolder = files->SchedFolder;
        copy->SaveAsStem = QStringLiteral("copy");
        copy->SetSeams({.atLook = meet});
    }
    bool otherSaved = false;
    std::thread otherCopy([&] { otherSaved = other.SaveScheduleArchiveAs(); });
    const bool saved = files->SaveScheduleArchiveAs();
    otherCopy.join();
    ASSERT_TRUE(met);

    ASSERT_NE(saved, otherSaved) << files->LastSaveFailure.toStdString() << " / "
                                 << other.LastSaveFailure.toStdString();
    SchedFiles& winner = saved ? *files : other;
    SchedFiles& loser = saved ? other : *files;
    EXPECT_EQ(loser.LastSaveFailure, inUse);
    EXPECT_EQ(winner.SchedulePath(), target);
    EXPECT_NE(loser.SchedulePath(), target);
    EXPECT_TRUE(winner.ScheduleLocked());
    EXPECT_FALSE(OtherProcessCanLock(target));
    // The winner's whole schedule, its employees' names in it.
    const std::vector<ZipEntry> members = ReadZip(target);
    ASSERT_EQ(members.size(), 10u);
    const auto employees = std::find_if(members.begin(), members.end(),
                                        [](const ZipEntry& e) { return e.name == QLatin1String("QORVANE2.SEM"); });
    ASSERT_NE(employees, members.end());
    EXPECT_EQ(employees->data.contains("Theirs"), otherSaved);
    EXPECT_EQ(employees->data.contains("Ann Lee"), saved);
    EXPECT_TRUE(QDir(schedDir.path()).entryList({QStringLiteral(".*.QRD.*")}, QDir::Files | QDir::Hidden).empty());
}

// A working file changed after the save has looked at it, before it is zipped: what is checked is
// the archive written, so such a file never replaces the schedule, and the save says why.
TEST_F(Archive, ASaveChecksTheArchiveItWrites)
{
    MakeSavedSchedule();
    ASSERT_TRUE(files->CloseWorkingFiles());
    const QByteArray before = ReadPath(SchedPath());
    const QByteArray days = ReadFile(QStringLiteral(".SCH"));
    const QByteArray notes = ReadFile(QStringLiteral(".SNO"));
    const qsizetype n = days.size() / 1200;
    const struct {
        const char* what;
        const char* ext;
        QByteArray bytes;
        QString why;
    } changes[] = {
        {"a day more", ".SCH", days + QByteArray(1200, '\0'),
         QStringLiteral("The day file holds %1 days where the schedule period has %2.").arg(n + 1).arg(n)},
        {"part of a note", ".SNO", notes + QByteArray(56, 'x'),
         QStringLiteral("The working file ") + Path(QStringLiteral(".SNO")) +
             QStringLiteral(" ends in an incomplete record (56 bytes after record %1).").arg(notes.size() / 60)},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const QString ext = QString::fromLatin1(c.ext);
        const QByteArray kept = ReadFile(ext);
        files->SetSeams({.beforeZip = [&] { WriteFile(ext, c.bytes); }});
        EXPECT_FALSE(files->SaveScheduleArchive());
        EXPECT_EQ(files->LastSaveFailure, c.why);
        EXPECT_EQ(ReadPath(SchedPath()), before);
        EXPECT_TRUE(files->ScheduleLocked());
        WriteFile(ext, kept);
        files->SaveAsFolder = files->SchedFolder;
        files->SaveAsStem = QStringLiteral("copy");
        EXPECT_FALSE(files->SaveScheduleArchiveAs());
        EXPECT_EQ(files->LastSaveFailure, c.why);
        EXPECT_FALSE(QFileInfo::exists(files->SaveAsPath()));
        WriteFile(ext, kept);
    }
    files->SetSeams({});
    ASSERT_TRUE(files->SaveScheduleArchive());
    files->ReleaseScheduleLock();
    ASSERT_TRUE(files->OpenScheduleArchive());
    EXPECT_EQ(ReadFile(QStringLiteral(".SCH")), days);
    EXPECT_TRUE(msg.shown.empty());
}

TEST(ArchiveRules, RemovableDriveFolders)
{
    const struct {
        const char* folder;
        bool removable;
    } cases[] = {
        {"A:\\data\\", true}, {"B:/", true},     {"A:", false},     {"a:/plans/", false},
        {"C:/plans/", false}, {"/A:/x/", false}, {"/home/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SchedFiles::IsRemovableFolder(QString::fromLatin1(c.folder)), c.removable) << c.folder;
}

TEST(ArchiveRules, WorkingFileLimits)
{
    const struct {
        const char* name;
        std::uint64_t max;
        bool required;
    } cases[] = {
        {"QORVANE2.SCH", 32767ull * 1200, true},
        {"qorvane2.sno", 32766ull * 60, true},
        {"QORVANE2.SDV", 301 * 263, false},
        {"QORVANE2.SGR", 99 * 112, false},
        {"QORVANE2.SPR", 2508, true},
    };
    for (const auto& c : cases) {
        const auto* file = ZipArch::WorkingFileFor(QString::fromLatin1(c.name));
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(file->maxBytes, c.max) << c.name;
        EXPECT_EQ(file->required, c.required) << c.name;
    }
    for (const char* name : {"QORVANE2.SXX", "dir/QORVANE2.SCH", "QORVANE2.SCH ", "QORVANE2.TSC"}) {
        EXPECT_EQ(ZipArch::WorkingFileFor(QString::fromLatin1(name)), nullptr) << name;
    }
}

}  // namespace
}  // namespace tavrin::test
