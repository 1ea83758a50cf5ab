#pragma once
// Stand-ins for the interactive parts in the benchmarks: message boxes that answer at once and a
// main window that shows nothing. The benchmarks use the real printer, which touches nothing
// until a report uses it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "grid/GridHost.h"
#include "platform/MsgBox.h"
#include "platform/PrinterDevice.h"
#include "store/Records.h"

namespace tavrin::bench {

class QuietMsgBox final : public MsgBox {
public:
    explicit QuietMsgBox(int answer = Mb::OK) : answer_(answer) {}
    int show(const QString&, int, const QString&) override { return answer_; }
    void beep() override {}

private:
    int answer_;
};

// A shift's start and end in seconds of the day (an end at or before the start moved past
// midnight) and whether it is paid, as the two-shift rule's overlap test takes them.
struct ShiftSpan {
    long start = 0;
    long end = 0;
    bool paid = false;
};

inline long SecondsOfDay(double t)
{
    const long s = std::lround((t - std::floor(t)) * 86400);
    return s >= 86400 ? 0 : s;
}

inline ShiftSpan SpanOf(const ShiftRecord& r)
{
    ShiftSpan t{SecondsOfDay(r.StartTime), SecondsOfDay(r.EndTime), r.PaidHours != 0};
    if (t.end <= t.start) t.end += 86399;
    return t;
}

// Either shift starts or ends strictly inside the other.
inline bool Overlap(const ShiftSpan& a, const ShiftSpan& b)
{
    return (a.start > b.start && a.start < b.end) || (b.start > a.start && b.start < a.end) ||
           (a.end > b.start && a.end < b.end) || (b.end > a.start && b.end < a.end);
}

// Little-endian fields of a preview command record, as the baselines write them by hand.
inline void Put16(std::uint8_t* p, int v)
{
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}
inline void Put32(std::uint8_t* p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(u >> (8 * k));
}

// Bytes appended without being cleared first; the room stays when the buffer is emptied, as
// the program's gathering buffers keep theirs.
class AppendBuffer {
public:
    // n more bytes at the end, for the caller to fill.
    std::uint8_t* Append(std::size_t n)
    {
        if (n > room_ - size_) {
            const std::size_t room = std::max({2 * room_, size_ + n, std::size_t{4096}});
            auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(room);
            if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
            data_ = std::move(grown);
            room_ = room;
        }
        std::uint8_t* at = data_.get() + size_;
        size_ += n;
        return at;
    }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
};

// The characters of Windows-1252's bytes 0x80..0x9F; 0 where the code page leaves one undefined
// (the byte then stands for the code point of its own value).
inline constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Windows-1252 bytes as the text they stand for.
inline QString Cp1252Text(const std::uint8_t* b, std::size_t n)
{
    QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
    QChar* out = s.data();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t c = b[k];
        const char16_t high = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : 0;
        out[k] = QChar(high != 0 ? high : char16_t{c});
    }
    return s;
}

// A character's Windows-1252 byte; "?" for one the code page lacks.
inline char Cp1252Byte(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    if (u < 0xA0) return kCp1252High[u - 0x80] == 0 ? static_cast<char>(u) : '?';
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// A text in Windows-1252 written to out, one byte a character.
inline void EncodeCp1252(QStringView text, char* out)
{
    for (const QChar c : text) *out++ = Cp1252Byte(c.unicode());
}
inline QByteArray EncodeCp1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    EncodeCp1252(text, bytes.data());
    return bytes;
}

// A stored text as the window shows it: Windows-1252, without the blanks (and zero bytes) that
// pad its end or the blanks before it.
inline QString TrimmedCp1252(const std::uint8_t* b, std::size_t n)
{
    while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == 0)) --n;
    std::size_t i = 0;
    while (i < n && b[i] == ' ') ++i;
    return Cp1252Text(b + i, n - i);
}

// A text without its leading and trailing blanks (blanks only, as the program trims).
inline QString TrimBlanks(const QString& t)
{
    qsizetype from = 0;
    qsizetype to = t.size();
    while (from < to && t[from] == QLatin1Char(' ')) ++from;
    while (to > from && t[to - 1] == QLatin1Char(' ')) --to;
    return from == 0 && to == t.size() ? t : t.sliced(from, to - from);
}

// The main window's part for the grid painter: it shows nothing and lists one explanation.
class QuietGridHost : public GridHost {
public:
    bool IsMinimised() const override { return false; }
    int CurrentShiftCode() const override { return 1; }
    QString SchedStem() const override { return QStringLiteral("Bench"); }
    int ExplListIndex(int) const override { return 0; }
    QString ExplanationListText(int) const override { return QStringLiteral("Vacation"); }
    bool ExplComboBusy() const override { return false; }
    void SetCaption(const QString&) override {}
    void SetBusy(bool) override {}
    void SetRowScroll(int, int) override {}
    void SetRowScrollValue(int) override {}
    void SetPanelText(InfoPanel, const QString&) override {}
    void SetShiftDescSmallFont(bool) override {}
    void SetUndoItem(bool, const QString&) override {}
    void SelectExplanationIndex(int) override {}
    void SetNotePadText(const QString&) override {}
    void SetNotePadEnabled(bool) override {}
    void SetNotePadBackground(std::uint32_t) override {}
    void SetListsEnabled(bool) override {}
    void SetNoteButtons(NoteButtonLook) override {}
    void CancelToolTip() override {}
};

// Windows are shown on the offscreen platform, on a screen at 96 DPI just large enough that a
// maximised window (the main window maximises itself) is 1920 x 1080 inside its frame. Call
// before the application is made.
inline void UseOffscreenScreen()
{
    char path[] = "/tmp/tavrin-bench-screen-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) std::abort();
    static const char kConfig[] =
        R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1924, "height": 1084, "logicalDpi": 96,
                        "logicalBaseDpi": 96, "dpr": 1}]})";
    if (::write(fd, kConfig, sizeof kConfig - 1) != static_cast<ssize_t>(sizeof kConfig - 1)) std::abort();
    ::close(fd);
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path);
}

// Set once any comparison found that its two sides differ: the program then ends with status 1,
// whether the check ran before the benchmarks or inside one.
inline bool& SidesDiffered()
{
    static bool differed = false;
    return differed;
}

// Both sides of a comparison must produce the same result (counts, records, bytes or pixels),
// or their times mean nothing: says which comparison differs, and returns same.
inline bool SameWork(bool same, const char* comparison)
{
    if (!same) {
        std::fprintf(stderr, "%s: the program and its baseline do not produce the same result.\n", comparison);
        SidesDiffered() = true;
    }
    return same;
}

// Writes all n bytes to an open file (a failed write ends the benchmark program).
inline void WriteFd(int fd, const char* data, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w <= 0) std::abort();
        done += static_cast<std::size_t>(w);
    }
}

// Fresh files written beside their targets and renamed over them, as the program puts its files
// in place. With sync, they are put on the disk together as the program keeps a set of files:
// all written first, then each flushed, then each renamed, then their folder flushed once.
class FreshFiles {
public:
    explicit FreshFiles(bool sync) : sync_(sync) {}
    ~FreshFiles() { Commit(); }
    FreshFiles(const FreshFiles&) = delete;
    FreshFiles& operator=(const FreshFiles&) = delete;

    void Write(const QString& path, const char* data, std::size_t n)
    {
        File f{path.toLocal8Bit(), {}, -1};
        f.fresh = f.target + ".new";
        ::unlink(f.fresh.constData());
        f.fd = ::open(f.fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (f.fd < 0) std::abort();
        WriteFd(f.fd, data, n);
        files_.push_back(std::move(f));
    }
    void Commit()
    {
        for (File& f : files_) {
            if (sync_) ::fsync(f.fd);
            ::close(f.fd);
        }
        for (const File& f : files_) {
            if (::rename(f.fresh.constData(), f.target.constData()) != 0) std::abort();
        }
        if (sync_ && !files_.empty()) {
            const int dir = ::open(
                QFileInfo(QString::fromLocal8Bit(files_.front().target)).absolutePath().toLocal8Bit().constData(),
                O_RDONLY | O_DIRECTORY);
            ::fsync(dir);
            ::close(dir);
        }
        files_.clear();
    }

private:
    struct File {
        QByteArray target;
        QByteArray fresh;
        int fd;
    };
    bool sync_;
    std::vector<File> files_;
};

// One fresh file put in place; with sync, the file and then the rename are put on the disk first,
// as the program does for every file it keeps.
inline void WriteFresh(const QString& path, const char* data, std::size_t n, bool sync = false)
{
    FreshFiles one(sync);
    one.Write(path, data, n);
    one.Commit();
}

// A file drawn into through a QIODevice (a QPdfWriter's), made fresh beside its target and put
// in place as the program keeps its PDFs: flushed to the disk, renamed over the target, and the
// rename put on the disk with its folder.
class FreshDeviceFile {
public:
    explicit FreshDeviceFile(const QString& path) : target_(path.toLocal8Bit()), file_(path + QStringLiteral(".new"))
    {
        QFile::remove(file_.fileName());
        if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) std::abort();
    }
    QIODevice* Device() { return &file_; }
    void Finish()
    {
        if (!file_.flush() || ::fsync(file_.handle()) != 0) std::abort();
        file_.close();
        if (::rename(file_.fileName().toLocal8Bit().constData(), target_.constData()) != 0) std::abort();
        const int dir = ::open(QFileInfo(file_.fileName()).absolutePath().toLocal8Bit().constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }

private:
    QByteArray target_;
    QFile file_;
};

// The bytes of a file ("" when it cannot be read).
inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main of a benchmark program. sameWork, when given, runs each comparison's two sides once,
// before and outside anything timed, and checks their results with SameWork: when any differ,
// nothing is timed and the program ends with status 1, as it does when a benchmark's own check
// failed (FailDiffering).
inline int RunBenchmarks(int argc, char** argv, const std::function<bool()>& sameWork = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (sameWork && !sameWork()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return SidesDiffered() ? 1 : 0;
}

// The same with widgets: an application on the offscreen platform (its screen sized as
// UseOffscreenScreen makes it when sizedScreen).
inline int RunInApplication(int argc, char** argv, bool sizedScreen = false, const std::function<bool()>& sameWork = {})
{
    if (sizedScreen)
        UseOffscreenScreen();
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv, sameWork);
}

}  // namespace tavrin::bench
