// The printing core on a schedule printout of 200 rows by 42 days (40000 drawing commands, 40
// rows a page): recording it for the preview, replaying one page into the preview's page picture,
// and printing one page to the PDF target, each beside a baseline that does the same work
// plainly (the records and texts gathered and written with one pwrite each; the page's records
// and texts read from the recording with one pread each and painted with QPainter on a QImage,
// each text laid out once per font; QPainter on a QPdfWriter). Before it is timed, each
// baseline is checked to write the same bytes, or show the same pixels, as the program.
// Replaying the last page of 250 takes as long as replaying the first.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStaticText>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "PrintoutBench.h"
#include "SameResult.h"
#include "platform/FileDialogs.h"
#include "platform/FontService.h"
#include "platform/PrinterDevice.h"
#include "platform/Surface.h"
#include "printing/PageReplay.h"
#include "printing/PreviewRec.h"
#include "printing/PrintServices.h"
#include "printing/PrtSched.h"

using namespace tavrin;
using namespace tavrin::bench;

namespace {

using bench::Put16;
using bench::Put32;

const std::vector<Item>& Commands()
{
    static const std::vector<Item> items = Printout(200, 40, 40000);
    return items;
}

// The items of page 1.
std::vector<Item> FirstPage()
{
    std::vector<Item> page;
    for (const Item& i : Commands()) {
        if (i.op == Op::NewPage) break;
        page.push_back(i);
    }
    return page;
}

// ---------------------------------------------------------------- recording

void BM_Record40000Commands(benchmark::State& state)
{
    QTemporaryDir dir;
    PreviewRec rec(dir.path());
    const std::vector<Item>& items = Commands();
    for (auto _ : state) {
        if (!rec.OpenPreviewFiles()) state.SkipWithError("cannot record");
        Record(rec, items);
        rec.ClosePreviewFiles();
    }
    state.counters["commands"] = static_cast<double>(items.size());
}

// The records and texts gathered and written with one call each, on fresh files.
bool PlainRecord(const QByteArray& cmdPath, const QByteArray& textPath, bench::AppendBuffer& cmds,
                 bench::AppendBuffer& texts)
{
    ::unlink(cmdPath.constData());
    ::unlink(textPath.constData());
    const int cmd = ::open(cmdPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const int txt = ::open(textPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::int64_t pos = 1;
    std::uint8_t r[28] = {};
    // Both buffers keep their room from run to run.
    cmds.clear();
    texts.clear();
    for (const Item& i : Commands()) {
        static constexpr int kCode[] = {1, 3, 5, 2, 8, 7, 10};
        Put16(r, kCode[static_cast<int>(i.op)]);
        std::size_t length = 0;
        switch (i.op) {
            case Op::FontSize:
            case Op::Colour:
                Put32(r + 18, i.value);
                break;
            case Op::Bold:
                Put32(r + 18, i.value != 0 ? -1 : 0);
                break;
            case Op::Text: {
                const PixelRect p = Px(i, kRecordTpp);
                Put32(r + 2, p.Left);
                Put32(r + 6, p.Top);
                Put32(r + 10, p.Right);
                Put32(r + 14, p.Bottom);
                Put32(r + 18, i.value);
                // Each text encoded straight into the gathered texts.
                length = static_cast<std::size_t>(i.text.size());
                EncodeCp1252(i.text, reinterpret_cast<char*>(texts.Append(length)));
                Put32(r + 22, static_cast<std::int32_t>(pos));
                Put16(r + 26, static_cast<int>(length));
                break;
            }
            case Op::Line:
            case Op::Filled:
                Put32(r + 2, RoundEven(i.a));
                Put32(r + 6, RoundEven(i.c));
                Put32(r + 10, RoundEven(i.b));
                Put32(r + 14, RoundEven(i.d));
                if (i.op == Op::Filled) Put32(r + 18, i.value);
                break;
            case Op::NewPage:
                break;
        }
        std::memcpy(cmds.Append(28), r, 28);
        pos += static_cast<std::int64_t>(length);
    }
    const bool ok = ::pwrite(txt, texts.data(), texts.size(), 0) == static_cast<ssize_t>(texts.size()) &&
                    ::pwrite(cmd, cmds.data(), cmds.size(), 0) == static_cast<ssize_t>(cmds.size());
    ::close(cmd);
    ::close(txt);
    return ok;
}

void BM_Record40000Commands_Baseline(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString cmdPath = dir.filePath(QStringLiteral("Plain.RP1"));
    const QString textPath = dir.filePath(QStringLiteral("Plain.RP2"));
    bench::AppendBuffer cmds;
    bench::AppendBuffer texts;
    {
        // Both write the same bytes.
        PreviewRec rec(dir.path());
        if (!rec.OpenPreviewFiles()) state.SkipWithError("cannot record");
        Record(rec, Commands());
        rec.ClosePreviewFiles();
        if (!PlainRecord(QFile::encodeName(cmdPath), QFile::encodeName(textPath), cmds, texts)) {
            state.SkipWithError("write");
            return;
        }
        QString difference = bench::BytesDifference(bench::FileBytes(rec.CommandPath()), bench::FileBytes(cmdPath),
                                                    QStringLiteral("the command file"));
        if (difference.isEmpty()) {
            difference = bench::BytesDifference(bench::FileBytes(rec.TextPath()), bench::FileBytes(textPath),
                                                QStringLiteral("the text file"));
        }
        if (!difference.isEmpty()) {
            bench::FailDiffering(state, difference);
            return;
        }
    }
    const QByteArray cmdFile = QFile::encodeName(cmdPath);
    const QByteArray textFile = QFile::encodeName(textPath);
    for (auto _ : state) {
        if (!PlainRecord(cmdFile, textFile, cmds, texts)) state.SkipWithError("write");
    }
}

// ---------------------------------------------------------------- replay

struct Recording {
    QTemporaryDir dir;
    PreviewRec rec{dir.path()};
    explicit Recording(const std::vector<Item>& items)
    {
        if (!rec.OpenPreviewFiles()) std::abort();
        Record(rec, items);
        (void)rec.PreviewEndDocument();
    }
};

// The preview's page picture and what plays a recorded page on it.
struct PagePicture {
    FontService fonts{96};
    Surface page{15, 15};
    PageReplay replay{fonts};
    PagePicture()
    {
        page.Resize(1056, 816);  // Letter landscape at 96 dots per inch
        replay.PrinterTppX = replay.PrinterTppY = kRecordTpp;
        replay.ReportFontName = QStringLiteral("Arial");
        replay.LoadFont(page, 8, false, false);
    }
    void Play(Recording& r, std::int64_t first)
    {
        const auto records = ReadPreviewPage(r.rec.CommandFile(), first);
        replay.Render(page, records, r.rec.TextFile(), true);
    }
};

// A recorded page played plainly: its command records read with one pread (from the page's first
// record to the next page's first, or to the end of the file), the texts they draw with one more,
// each record's fields taken at their offsets, and the page painted with QPainter on a QImage
// as the plain page painter paints.
class PlainReplay : public PlainPageInk {
public:
    PlainReplay(const Recording& r, int pageNo, FontService& fonts)
        : PlainPageInk(fonts),
          cmd_(::open(QFile::encodeName(r.rec.CommandPath()).constData(), O_RDONLY | O_CLOEXEC)),
          txt_(::open(QFile::encodeName(r.rec.TextPath()).constData(), O_RDONLY | O_CLOEXEC)),
          first_(r.rec.PreviewPageIndex(pageNo))
    {
        const std::int64_t next = r.rec.PreviewPageIndex(pageNo + 1);
        struct stat st {};
        end_ = next > 0 ? next : (::fstat(cmd_, &st) == 0 ? st.st_size / kRecord + 1 : 0);
    }
    ~PlainReplay()
    {
        ::close(cmd_);
        ::close(txt_);
    }
    PlainReplay(const PlainReplay&) = delete;
    PlainReplay& operator=(const PlainReplay&) = delete;

    const QImage& Image() const { return image_; }

    bool Play()
    {
        if (first_ < 1 || end_ <= first_) return false;
        const std::size_t bytes = static_cast<std::size_t>(end_ - first_) * kRecord;
        cmds_.resize(bytes);
        if (::pread(cmd_, cmds_.data(), bytes, (first_ - 1) * kRecord) != static_cast<ssize_t>(bytes)) return false;
        // The page's texts lie together: read from the first one's start to the last one's end.
        std::int64_t lo = INT64_MAX;
        std::int64_t hi = 0;
        for (std::size_t at = 0; at < bytes; at += kRecord) {
            const std::uint8_t* r = cmds_.data() + at;
            const int code = I16(r);
            if (code == Pv::NewPage || code == Pv::EndDocument) break;
            const std::int32_t pos = I32(r + 22);
            const int length = I16(r + 26);
            if (code != Pv::DrawText || length <= 0 || pos < 1) continue;
            lo = std::min<std::int64_t>(lo, pos);
            hi = std::max<std::int64_t>(hi, pos - 1 + length);
        }
        if (hi > 0) {
            const auto n = static_cast<std::size_t>(hi - (lo - 1));
            texts_.resize(n);
            if (::pread(txt_, texts_.data(), n, lo - 1) != static_cast<ssize_t>(n)) return false;
        }
        Paint(lo);
        return true;
    }

private:
    static constexpr std::int64_t kRecord = 28;
    static constexpr double kTpp = kRecordTpp;  // the printer's twips per pixel; the screen's are 15

    static int I16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }
    static std::int32_t I32(const std::uint8_t* p)
    {
        return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[3]} << 24);
    }
    // Printer pixels on the screen's, twips in the screen's pixels.
    static int Screen(std::int32_t v) { return static_cast<int>(std::lrint(v * kTpp)) / 15; }
    static int Px(std::int32_t tw) { return static_cast<int>(std::floor(tw / 15.0)); }
    void Paint(std::int64_t textFirst)
    {
        image_.fill(Qt::white);
        QPainter p(&image_);
        // A page starts black, in the report font at ten points, bold as the last page left it.
        StartPage(p, bold_);
        for (std::size_t at = 0; at < cmds_.size(); at += kRecord) {
            const std::uint8_t* r = cmds_.data() + at;
            const int code = I16(r);
            const std::int32_t a = I32(r + 2), b = I32(r + 6), c = I32(r + 10), d = I32(r + 14), value = I32(r + 18);
            switch (code) {
                case Pv::FontSize:
                    SetFont(p, value, bold_);
                    break;
                case Pv::FontBold:
                    SetFont(p, size_, value != 0);
                    break;
                case Pv::ForeColor:
                    colour_ = StoredColour(static_cast<std::uint32_t>(value));
                    break;
                case Pv::DrawText: {
                    // Texts at the top of their box get room below for descenders.
                    const QRect rect(QPoint(Screen(a), Screen(b)),
                                     QPoint(Screen(c) - 1, Screen(d) - 1 + (value & (4 | 8) ? 0 : 10)));
                    Ink(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
                    const int length = I16(r + 26);
                    if (length <= 0 || rect.isEmpty()) break;
                    const QString text =
                        Cp1252Text(texts_.data() + (I32(r + 22) - textFirst), static_cast<std::size_t>(length));
                    DrawLine(p, rect, text, value);
                    break;
                }
                case Pv::Line:
                    // The ends in A, C and B, D.
                    DrawRule(p, Px(a), Px(c), Px(b), Px(d));
                    break;
                case Pv::FilledBox:
                    // A shade is positive, an exact colour negated.
                    DrawFilled(p, Px(a), Px(c), Px(b), Px(d), value > 0,
                               StoredColour(static_cast<std::uint32_t>(-value)));
                    break;
                case Pv::NewPage:
                case Pv::EndDocument:
                    return;
                default:
                    // The line width is not shown; the recording holds nothing else.
                    break;
            }
        }
    }
    int cmd_;
    int txt_;
    std::int64_t first_;
    std::int64_t end_ = 0;
    // Both keep their room from page to page.
    std::vector<std::uint8_t> cmds_;
    std::vector<std::uint8_t> texts_;
    QImage image_{1056, 816, QImage::Format_RGB32};
};

void Replay(benchmark::State& state, Recording& r, int pageNo)
{
    PagePicture picture;
    const std::int64_t first = r.rec.PreviewPageIndex(pageNo);
    for (auto _ : state) {
        picture.Play(r, first);
        benchmark::DoNotOptimize(picture.page.Pixel(10, 10));
    }
}

// Plays a recorded page plainly, once the page picture of the program has been checked to show
// exactly the same pixels and to keep the same box around them.
void ReplayBaseline(benchmark::State& state, Recording& r, int pageNo)
{
    FontService fonts(96);
    PlainReplay plain(r, pageNo, fonts);
    {
        PagePicture program;
        program.Play(r, r.rec.PreviewPageIndex(pageNo));
        if (!plain.Play()) {
            state.SkipWithError("cannot read the recording");
            return;
        }
        QString difference = bench::PictureDifference(program.page.Image(), plain.Image());
        const PageReplay& ink = program.replay;
        if (difference.isEmpty() &&
            QRectF(QPointF(ink.InkLeft, ink.InkTop), QPointF(ink.InkRight, ink.InkBottom)) != QRectF(plain.Ink()))
            difference = QStringLiteral("the boxes around what the page shows differ");
        if (!difference.isEmpty()) {
            bench::FailDiffering(state, difference);
            return;
        }
    }
    for (auto _ : state) {
        if (!plain.Play()) state.SkipWithError("cannot read the recording");
        benchmark::DoNotOptimize(plain.Image().pixel(10, 10));
    }
}

Recording& OnePrintout()
{
    static Recording r(Commands());
    return r;
}

void BM_ReplayPage(benchmark::State& state)
{
    Replay(state, OnePrintout(), 1);
}

void BM_ReplayPage_Baseline(benchmark::State& state)
{
    ReplayBaseline(state, OnePrintout(), 1);
}

// 250 pages of 160 commands: the page index finds the last as quickly as the first.
std::vector<Item> PageOf250()
{
    const std::vector<Item> page = FirstPage();
    return {page.begin(), page.begin() + 159};
}

Recording& ManyPages()
{
    static Recording r([] {
        std::vector<Item> items;
        const std::vector<Item> page = PageOf250();
        for (int p = 0; p < 250; ++p) {
            items.insert(items.end(), page.begin(), page.end());
            items.push_back({Op::NewPage, 0, 0, 0, 0, 0, {}});
        }
        return items;
    }());
    return r;
}

void BM_ReplayPage1Of250(benchmark::State& state)
{
    Replay(state, ManyPages(), 1);
}

void BM_ReplayPage1Of250_Baseline(benchmark::State& state)
{
    ReplayBaseline(state, ManyPages(), 1);
}

void BM_ReplayPage250Of250(benchmark::State& state)
{
    Replay(state, ManyPages(), 250);
}

void BM_ReplayPage250Of250_Baseline(benchmark::State& state)
{
    ReplayBaseline(state, ManyPages(), 250);
}

// ---------------------------------------------------------------- the PDF target

// The first page printed by the program on the PDF target at path.
struct ProgramPdf {
    QtPrinterDevice printer;
    bench::QuietMsgBox msg;
    QtFileDialogs dialogs;
    FontService fonts{96};
    PreviewRec rec;
    PrintServices services{printer, rec, fonts, msg, dialogs};
    std::vector<Item> items = FirstPage();

    ProgramPdf(const QString& path, const QString& work) : printer(path), rec(work)
    {
        (void)printer.SetCurrent({QtPrinterDevice::PdfTargetName(), path});
        (void)printer.SetOrientation(2);
        (void)printer.SetPaperSize(1);
        (void)printer.SetFontName(QStringLiteral("Arial"));
    }
    bool Print()
    {
        const double tpp = printer.TwipsPerPixelX();
        PrtSched run(services);
        run.BeginRun();
        for (const Item& i : items) {
            switch (i.op) {
                case Op::FontSize:
                    run.FontSize(i.value);
                    break;
                case Op::Bold:
                    run.FontBold(i.value != 0);
                    break;
                case Op::Colour:
                    run.ForeColor(static_cast<std::uint32_t>(i.value));
                    break;
                case Op::Text:
                    run.DrawText(i.text, Px(i, tpp), i.value);
                    break;
                case Op::Line:
                    run.Line(i.a, i.b, i.c, i.d);
                    break;
                case Op::Filled:
                    run.FilledBox(i.a, i.b, i.c, i.d, i.value);
                    break;
                case Op::NewPage:
                    break;
            }
        }
        run.Finish(false);
        return !run.PrtStopped;
    }
};

void BM_PdfPage(benchmark::State& state)
{
    QTemporaryDir dir;
    ProgramPdf program(dir.filePath(QStringLiteral("page.pdf")), dir.path());
    for (auto _ : state) {
        if (!program.Print()) state.SkipWithError("printer error");
    }
}

// The same page with QPainter on a QPdfWriter, written beside the file, put on the disk and
// renamed over it, as the program keeps its PDF.
void PlainPdf(const QString& path, const std::vector<Item>& items, const QString& family)
{
    bench::FreshDeviceFile file(path);
    const double tpp = 1440.0 / 1200;
    QPdfWriter writer(file.Device());
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
    QPainter p(&writer);
    QFont font(family);
    font.setPointSizeF(10);
    p.setFont(font);
    QColor colour(Qt::black);
    for (const Item& i : items) {
        switch (i.op) {
            case Op::FontSize:
                font.setPointSizeF(i.value);
                p.setFont(font);
                break;
            case Op::Bold:
                font.setBold(i.value != 0);
                p.setFont(font);
                break;
            case Op::Colour:
                colour = StoredColour(static_cast<std::uint32_t>(i.value));
                break;
            case Op::Text: {
                const PixelRect r = Px(i, tpp);
                int flags = (i.value & 1) ? Qt::AlignHCenter : (i.value & 2) ? Qt::AlignRight : Qt::AlignLeft;
                flags |= (i.value & 32) ? Qt::TextSingleLine | ((i.value & 8) ? Qt::AlignBottom : Qt::AlignTop)
                                        : Qt::AlignTop;
                p.setPen(colour);
                p.drawText(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), flags, i.text);
                break;
            }
            case Op::Line:
                p.setPen(QPen(colour, 1));
                p.drawLine(QPointF(i.a / tpp, i.b / tpp), QPointF(i.c / tpp, i.d / tpp));
                break;
            case Op::Filled: {
                const std::uint32_t c = static_cast<std::uint32_t>(std::abs(i.value));
                p.fillRect(QRectF(QPointF(i.a / tpp, i.b / tpp), QPointF(i.c / tpp + 1, i.d / tpp + 1)),
                           StoredColour(c));
                break;
            }
            case Op::NewPage:
                break;
        }
    }
    p.end();
    file.Finish();
}

void BM_PdfPage_Baseline(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.pdf"));
    const std::vector<Item> items = FirstPage();
    // The printout's font by its name, as Qt finds it.
    const QString family = QStringLiteral("Arial");
    {
        // Both print the same page.
        ProgramPdf program(dir.filePath(QStringLiteral("page.pdf")), dir.path());
        if (!program.Print()) state.SkipWithError("printer error");
        PlainPdf(path, items, family);
        const QString difference = bench::PdfDifference(dir.filePath(QStringLiteral("page.pdf")), path);
        if (!difference.isEmpty()) {
            bench::FailDiffering(state, difference);
            return;
        }
    }
    for (auto _ : state) PlainPdf(path, items, family);
}

BENCHMARK(BM_Record40000Commands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record40000Commands_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayPage_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayPage1Of250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayPage1Of250_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayPage250Of250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayPage250Of250_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PdfPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPage_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return tavrin::bench::RunInApplication(argc, argv);
}
