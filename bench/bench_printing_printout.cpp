// The schedule printout of 200 names by 42 days, every cell filled (several shifts, two-shift
// cells, explanations, on-call marks, notes in a fifth of the cells), four coverage lines:
//   - recorded for the preview, against the same kind and number of records and texts built
//     straight from the days of the visible-day cache (their cells read field by field, the
//     texts of each code and heading made once, cell rectangles by arithmetic, each record's
//     fields put at their offsets by hand) and written a page at a time with one pwrite
//     per file, as the printout gathers them;
//   - printed to the PDF target, against QPainter on a QPdfWriter drawing the same items;
//   - exported as delimited text to a file (which also records the drawing), against the same
//     text built straight from the day records (the notes read in one go) and written the same
//     way.
// Before it is timed, each baseline is checked to record the same, print the same pixels or
// write the same text as the program.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "PlainPageArea.h"
#include "PlainParts.h"
#include "SameResult.h"
#include "grid/GridHost.h"
#include "grid/GridPaint.h"
#include "platform/FileDialogs.h"
#include "platform/FontService.h"
#include "platform/PrinterDevice.h"
#include "platform/Runtime.h"
#include "printing/Export.h"
#include "printing/PreviewRec.h"
#include "printing/PrintServices.h"
#include "printing/SchedulePrintout.h"
#include "store/SchedFiles.h"

using namespace tavrin;
using bench::RoundEven;

namespace {

// The explanation list numbers its entries and shows nothing.
class QuietHost final : public bench::QuietGridHost {
public:
    int ExplListIndex(int code) const override { return code; }
    QString ExplanationListText(int) const override { return {}; }
};

constexpr int kNames = 200;
constexpr int kDays = 42;

// A schedule in a working folder of its own, its printer the PDF target.
struct Schedule {
    QTemporaryDir work;
    QString pdf = work.filePath(QStringLiteral("printout.pdf"));
    bench::QuietMsgBox msg;
    QtPrinterDevice printer{pdf};
    QtFileDialogs dialogs;
    FontService fonts{96};
    QuietHost host;
    SchedFiles files{work.path(), msg, printer};
    GridPaint grid{files, host, fonts};
    PreviewRec rec{work.path()};
    PrintServices print{printer, rec, fonts, msg, dialogs};

    Schedule()
    {
        (void)printer.SetCurrent({QtPrinterDevice::PdfTargetName(), pdf});
        print.Now = [] { return Runtime::DateSerial(2024, 3, 5) + Runtime::TimeSerial(14, 30, 0); };
        bool isNew = false;
        (void)files.LoadScheduleSettings(isNew);
        files.CurrentFormatNo = 1;
        (void)files.OpenWorkingFiles();
        files.ScheduleProps.PeriodStart = OleDates::FromYmd(2024, 1, 7);
        files.ScheduleProps.PeriodEnd = files.ScheduleProps.PeriodStart + 364;
        files.ScheduleProps.FirstVisibleDay = 0;

        static const char* const kShifts[8][2] = {{"Day", "D7"},  {"Evening", "E3"}, {"Night", "N11"}, {"Early", "D6"},
                                                  {"Late", "E4"}, {"Half", "H8"},    {"Mid", "M10"},   {"Long", "L7"}};
        for (int s = 1; s <= 8; ++s) {
            ShiftRecord& r = files.ShiftTable[s];
            r.Description = QString::fromLatin1(kShifts[s - 1][0]);
            r.Abbreviation = QString::fromLatin1(kShifts[s - 1][1]);
            r.StartTime = (5.0 + 2 * s) / 24.0;
            r.EndTime = (13.0 + 2 * s) / 24.0;
            r.PaidHours = s == 6 ? 4.0f : 7.5f;
            r.ColourIndex = static_cast<Int16>(s);
            files.ShiftColours[s] = static_cast<Byte>(s);
        }
        for (int e = 1; e <= 4; ++e) files.ExplTable.Abbreviation[e] = QStringLiteral("EX%1").arg(e);

        ScheduleFormatRecord& f = files.CurrentFormat;
        f.DaysOnScreen = kDays;
        f.CellItems[1] = {CellCode::Shift1Times, kTrue, kTrue, kFalse, 0, 0};
        f.VisibleCoverageTotals = 4;
        for (int k = 1; k <= 4; ++k) {
            CoverageTotalRecord& c = f.CoverageTotals[k];
            c.Title = QStringLiteral("Coverage %1").arg(k);
            c.IgnoreNames = kTrue;
            c.IgnoreExplanations = kTrue;
            c.IgnoreShifts = kFalse;
            c.SelectedShifts[k] = 1;
            c.SelectedShifts[k + 4] = 1;
        }
        files.VisibleDays = kDays;
        (void)files.LoadVisibleDays();
        grid.CoverageVisible = true;

        for (int n = 1; n <= 200; ++n) {
            NoteRecord note;
            note.NoteText = QStringLiteral("Note %1, swap with a colleague").arg(n);
            (void)files.WriteRecord(FileNo::Notes, n + 1, note);
        }
        for (int row = 1; row <= kNames; ++row) {
            files.EmpTable.Name[row] = QStringLiteral("Employee %1, Name").arg(row, 3, 10, QLatin1Char('0'));
            files.EmpTable.Position[row] = QStringLiteral("RN %1").arg(row % 7);
            const int slot = files.ScheduleProps.RowMap[row];
            for (int d = 1; d <= kDays; ++d) {
                DayRecord& day = files.ColumnDay(d);
                const int cell = row * kDays + d;
                day.Shift1Code[slot] = static_cast<Byte>(1 + cell % 8);
                day.Shift2Code[slot] = cell % 6 == 0 ? static_cast<Byte>(1 + (cell + 3) % 8) : 0;
                day.ExplanationCode[slot] = cell % 4 == 0 ? static_cast<Byte>(1 + cell % 4) : 0;
                day.OnCallFlag[slot] = cell % 9 == 0 ? 1 : 0;
                day.NoteNumber[slot] = cell % 5 == 0 ? static_cast<Int16>(2 + cell % 200) : 0;
            }
        }
    }

    std::vector<int> Rows() const
    {
        std::vector<int> rows;
        for (int r = 1; r <= kNames; ++r) rows.push_back(r);
        return rows;
    }
    SchedulePrintout::Outcome Printout(bool preview, TextExport* text = nullptr)
    {
        rec.PreviewMode = preview;
        SchedulePrintout printout(print, files, grid, [](int) { return QString(); });
        PrintoutRequest request;
        request.rows = Rows();
        request.text = text;
        request.showPreview = false;
        return printout.PrintSchedule(request);
    }
};

Schedule& Shared()
{
    static Schedule s;
    return s;
}

// The records and texts of one preview run of the printout.
struct Recording {
    QByteArray commands;
    QByteArray texts;
    std::vector<PreviewCommandRecord> records;
};

const Recording& Recorded()
{
    static const Recording r = [] {
        Schedule& s = Shared();
        Recording out;
        if (s.Printout(true) != SchedulePrintout::Outcome::Done) return out;
        out.commands = bench::FileBytes(s.rec.CommandPath());
        out.texts = bench::FileBytes(s.rec.TextPath());
        for (qsizetype at = 0; at + 28 <= out.commands.size(); at += 28) {
            PreviewCommandRecord rec;
            Decode(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(out.commands.constData()) + at, 28),
                rec);
            out.records.push_back(rec);
        }
        return out;
    }();
    return r;
}

// ---------------------------------------------------------------- recording

void BM_PrintoutToRecorder(benchmark::State& state)
{
    Schedule& s = Shared();
    for (auto _ : state) {
        if (s.Printout(true) != SchedulePrintout::Outcome::Done) state.SkipWithError("the printout failed");
    }
    state.counters["records"] = static_cast<double>(s.rec.PreviewCmdCount);
    state.counters["text_bytes"] = static_cast<double>(s.rec.PreviewTextPos - 1);
}

// What is the same on every page of every run: the page area and the font measures, taken from
// the printer as the printout takes them.
struct PageLayout : bench::PlainPageArea {
    int headerHeight = 0, headerLineHeight = 0, lineHeight = 0, nameWidth = 0, positionWidth = 0, dayWidth = 0,
        headingHeight = 0;
    int rowHeight = 0, coverageHeight = 0;
    // The three lines of a cell, in printer pixels below the row's top.
    int bandTop[3] = {}, bandBottom[3] = {};
    std::uint32_t shade = 0;
};

PageLayout MeasurePage(Schedule& s)
{
    PrinterDevice& p = s.printer;  // its sheet, printable area and resolution
    const ReportSettingsRecord& ps = s.files.CurrentFormat.PrintSettings;
    PageLayout L;
    static_cast<bench::PlainPageArea&>(L) =
        bench::MeasurePageArea(p, {ps.Margins[0], ps.Margins[1], ps.Margins[2], ps.Margins[3]}, 1);
    const auto snapY = [&L](double t) { return L.SnapY(t); };
    const auto snapX = [&L](double t) { return L.SnapX(t); };

    // The texts measured in the report's font at the printer's resolution, as the printer
    // measures them.
    bench::PlainMeasure m(bench::Stored(ps.FontName), L.tpy);
    m.SetFont(16, false);
    const double title = m.LineHeight();
    m.SetFont(10, false);
    L.headerLineHeight = RoundEven(m.LineHeight());
    L.headerHeight = RoundEven(snapY(title + 2.0 * L.headerLineHeight));
    m.SetFont(8, false);
    L.lineHeight = RoundEven(m.LineHeight());
    L.nameWidth = RoundEven(m.Width(QString(12, QLatin1Char('M'))));
    L.positionWidth = RoundEven(m.Width(QString(8, QLatin1Char('M'))));
    const float share = static_cast<float>(L.right - L.left - L.nameWidth - L.positionWidth) / kDays;
    L.dayWidth = RoundEven(snapX(RoundEven(share)));
    L.nameWidth += L.right - (L.left + L.nameWidth + L.positionWidth + kDays * L.dayWidth);
    L.headingHeight = 2 * L.lineHeight + 46;
    L.coverageHeight = L.lineHeight + 46;
    const int line = L.Py(L.lineHeight), gap = L.Py(23);
    for (int b = 0; b < 3; ++b) {
        L.bandTop[b] = gap + b * (line + gap);
        L.bandBottom[b] = L.bandTop[b] + line - 1;
    }
    L.rowHeight = RoundEven((gap + 3 * (line + gap)) * L.tpy);
    const int grey = std::clamp(RoundEven(255.0f - 255.0f * ps.ShadePercent / 100.0f), 0, 255);
    L.shade = bench::StoredRgb(grey, grey, grey);
    return L;
}

// The rows of a page whose first row is next, the names first and the coverage lines after them:
// the last that fits, where the rows end, and where the page's coverage lines begin (0 where it
// has none).
struct PageRows {
    int last = 0, filled = 0, coverageTop = 0;
};
PageRows RowsOfPage(const PageLayout& L, int next, int total, int bodyTop)
{
    PageRows p{next - 1, bodyTop, 0};
    for (int r = next; r <= total; ++r) {
        const int h = r <= kNames ? L.rowHeight : L.coverageHeight;
        if (p.filled + h > L.bottom) break;
        p.filled += h;
        p.last = r;
    }
    if (p.last > kNames) p.coverageTop = bodyTop + std::max(0, kNames - next + 1) * L.rowHeight;
    return p;
}

// The records and texts of a preview recording, gathered a page at a time and written with one
// pwrite per file and page, the texts first. The gathering room stays from page to page and from
// run to run, as the recorder's does. Each record's fields are put little-endian at their
// offsets: the command (16 bits), A, B, C, D, the value and the text's position (32 bits each),
// the text's length (16 bits).
class RecordWriter {
public:
    // A new recording on the fresh files cmd and txt.
    void Begin(int cmd, int txt)
    {
        cmd_ = cmd;
        txt_ = txt;
        cmdAt_ = 0;
        textPos_ = 1;
        width_ = -1;
        cmds_.clear();
        texts_.clear();
    }
    void Set(int command, std::int32_t value) { Put(command, 0, 0, 0, 0, value); }
    // Both x values first, then both y values.
    void Corners(int command, int x1, int y1, int x2, int y2, std::int32_t fill = 0)
    {
        Put(command, x1, x2, y1, y2, fill);
    }
    void Width(int w)
    {
        if (w != width_) Set(Pv::DrawWidth, width_ = w);
    }
    // A text of one or two pieces, its bytes copied straight after the texts gathered.
    void Text(const QByteArray& bytes, const PixelRect& r, int flags, const QByteArray& more = {})
    {
        const auto length = static_cast<std::size_t>(bytes.size() + more.size());
        std::uint8_t* at = texts_.Append(length);
        std::memcpy(at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        std::memcpy(at + bytes.size(), more.constData(), static_cast<std::size_t>(more.size()));
        Put(Pv::DrawText, r.Left, r.Top, r.Right, r.Bottom, flags, static_cast<std::int32_t>(textPos_),
            static_cast<int>(length));
        textPos_ += static_cast<std::int64_t>(length);
    }
    bool EndPage(int command)
    {
        Put(command);
        width_ = -1;
        const auto textBytes = static_cast<ssize_t>(texts_.size());
        const auto cmdBytes = static_cast<ssize_t>(cmds_.size());
        const bool ok = ::pwrite(txt_, texts_.data(), texts_.size(), textPos_ - 1 - textBytes) == textBytes &&
                        ::pwrite(cmd_, cmds_.data(), cmds_.size(), cmdAt_) == cmdBytes;
        cmdAt_ += cmdBytes;
        texts_.clear();
        cmds_.clear();
        return ok;
    }
    std::int64_t Records() const { return cmdAt_ / 28; }
    std::int64_t TextBytes() const { return textPos_ - 1; }

private:
    void Put(int command, int a = 0, int b = 0, int c = 0, int d = 0, std::int32_t value = 0, std::int32_t pos = 0,
             int length = 0)
    {
        std::uint8_t* r = cmds_.Append(28);
        bench::Put16(r, command);
        bench::Put32(r + 2, a);
        bench::Put32(r + 6, b);
        bench::Put32(r + 10, c);
        bench::Put32(r + 14, d);
        bench::Put32(r + 18, value);
        bench::Put32(r + 22, pos);
        bench::Put16(r + 26, length);
    }

    int cmd_ = -1;
    int txt_ = -1;
    bench::AppendBuffer cmds_;
    bench::AppendBuffer texts_;
    std::int64_t cmdAt_ = 0;
    std::int64_t textPos_ = 1;
    int width_ = -1;
};

// The day ruler's and the coverage lines' divider records as stored, read with one pread from the
// dividers' file: a record's colour (0x00BBGGRR at byte 202) and whether it keeps the default one
// (byte 206).
class DividerColours {
public:
    bool Read(const bench::StoredFile& dividers, int formatNo, int lines)
    {
        return dividers.Read(bytes_, kSize, off_t(kDayRulerRecord - 1) * kSize) &&
               dividers.Read(bytes_ + kSize, static_cast<std::size_t>(lines) * kSize,
                             off_t(CoverageLineRecord(formatNo, 1) - 1) * kSize);
    }
    // 0 the day ruler, k the coverage line k.
    std::uint32_t Colour(int i) const
    {
        const std::uint8_t* r = bytes_ + static_cast<std::size_t>(i) * kSize + 202;
        return std::uint32_t{r[0]} | std::uint32_t{r[1]} << 8 | std::uint32_t{r[2]} << 16;
    }
    bool Own(int i) const { return bytes_[static_cast<std::size_t>(i) * kSize + 206] == 0; }

private:
    static constexpr std::size_t kSize = DividerPropertiesRecord::Size;
    std::uint8_t bytes_[(1 + kCoverageLines) * kSize] = {};
};

// Whether a coverage line counts a shift code: its choices run from 0 (not scheduled) to 101.
template <class Choices>
bool Counts(const Choices& selected, int code)
{
    return code <= 101 && selected[static_cast<std::size_t>(code)] != 0;
}

// The whole printout straight from the days of the visible-day cache, the printout's input, their
// cells read field by field: the texts of each shift code, explanation, mark, date and heading
// encoded once, every cell's rectangle found by arithmetic.
bool RecordPrintout(Schedule& s, const PageLayout& L, const bench::StoredFile& dividers, RecordWriter& w)
{
    const SchedFiles& f = s.files;
    std::vector<const DayRecord*> day(kDays + 1);
    for (int d = 1; d <= kDays; ++d) day[static_cast<std::size_t>(d)] = &s.files.ColumnDay(d);

    // The texts of a cell's three lines: shift and times; shift, then a comma and the
    // explanation's abbreviation when it has one; the marks.
    const auto enc = [](const QString& t) { return bench::EncodeCp1252(t); };
    // The grid's time format, "h:nna/p".
    const bench::PlainDates formats;
    std::vector<QByteArray> times(100), shift(100), explanation(256);
    for (int c = 1; c <= 99; ++c) {
        const ShiftRecord& r = f.ShiftTable.items[static_cast<std::size_t>(c - 1)];
        const QString name = bench::Stored(r.Abbreviation);
        if (name.isEmpty()) continue;
        times[static_cast<std::size_t>(c)] = enc(name + QLatin1Char(',') + formats.HourOfTwelve(r.StartTime) +
                                                 QStringLiteral(" - ") + formats.HourOfTwelve(r.EndTime));
        shift[static_cast<std::size_t>(c)] = enc(name);
    }
    for (int e = 1; e <= kExplanations; ++e) {
        const QString abbreviation = bench::Stored(f.ExplTable.Abbreviation.items[static_cast<std::size_t>(e - 1)]);
        if (!abbreviation.isEmpty()) explanation[static_cast<std::size_t>(e)] = enc(QLatin1Char(',') + abbreviation);
    }
    const QByteArray marks[4] = {{}, "+", "*", "+, *"};

    // The headings: the title and the period, the weekday and date of each column, the column
    // edges. (The run's date and time are read from the clock for every page, as the printout
    // reads them.)
    const QByteArray title = bench::StoredBytes(f.CurrentFormat.PrintSettings.Title);
    // The window's first day, to which the days on it are counted.
    const double first = std::floor(f.ScheduleProps.PeriodStart) + f.ScheduleProps.FirstVisibleDay;
    const QByteArray period =
        enc(bench::PlainDates::Long(first) + QStringLiteral(" to ") + bench::PlainDates::Long(first + kDays - 1));
    std::vector<QByteArray> weekday(kDays + 1), date(kDays + 1);
    std::vector<int> x(kDays + 2);
    std::vector<bool> weekEnd(kDays + 1);
    int ws = f.ScheduleProps.FirstDayOfWeek;
    if (ws < 1 || ws > 7) ws = 1;
    for (int d = 1; d <= kDays; ++d) {
        // Weekdays from 1 for Sunday to 7 for Saturday; the ruler's names of them.
        const bench::PlainMoment on(first + d - 1);
        const int weekdayOf = on.WeekdayFromSunday() + 1;
        weekday[static_cast<std::size_t>(d)] = enc(s.grid.WeekdayNames.items[static_cast<std::size_t>(weekdayOf - 1)]);
        // The ruler's date format, "d".
        date[static_cast<std::size_t>(d)] = QByteArray::number(on.Date().day());
        weekEnd[static_cast<std::size_t>(d)] = weekdayOf % 7 + 1 == ws;
        x[static_cast<std::size_t>(d)] = L.left + L.nameWidth + L.positionWidth + (d - 1) * L.dayWidth;
    }
    x[kDays + 1] = L.right;
    // The text edges of every day column, in printer pixels.
    std::vector<int> textLeft(kDays + 1), textRight(kDays + 1);
    for (int d = 1; d <= kDays; ++d) {
        textLeft[static_cast<std::size_t>(d)] = L.Px(x[static_cast<std::size_t>(d)] + 23);
        textRight[static_cast<std::size_t>(d)] = L.Px(x[static_cast<std::size_t>(d)] + L.dayWidth - 23);
    }

    // The heading band shaded, or in the day ruler's own colour; a coverage line's row in its own
    // colour, or shaded when it has none and coverage rows are shaded.
    const ScheduleFormatRecord& fmt = f.CurrentFormat;
    const int lines = fmt.VisibleCoverageTotals;
    DividerColours colours;
    if (!colours.Read(dividers, f.CurrentFormatNo, lines)) return false;
    const bool inColour = fmt.PrintSettings.PrintInColour != 0;
    const auto fillOf = [&](int i, bool shaded) -> std::optional<std::int32_t> {
        if (colours.Own(i) && inColour) return -static_cast<std::int32_t>(colours.Colour(i));
        if (colours.Own(i) || shaded) return static_cast<std::int32_t>(L.shade);
        return std::nullopt;
    };
    const std::optional<std::int32_t> rulerFill = fillOf(0, fmt.PrintSettings.ShadeDayRuler != 0);
    std::vector<std::optional<std::int32_t>> coverageFill(static_cast<std::size_t>(lines + 1));
    for (int k = 1; k <= lines; ++k)
        coverageFill[static_cast<std::size_t>(k)] = fillOf(k, fmt.PrintSettings.ShadeCoverage != 0);
    // The coverage lines count the shifts each selects.
    std::vector<QByteArray> coverage(static_cast<std::size_t>(lines * (kDays + 1)));
    for (int k = 1; k <= lines; ++k) {
        const auto& selected = fmt.CoverageTotals.items[static_cast<std::size_t>(k - 1)].SelectedShifts.items;
        for (int d = 1; d <= kDays; ++d) {
            const DayRecord& r = *day[static_cast<std::size_t>(d)];
            int n = 0;
            // A cell counts once when either of its shifts is one the line selects.
            for (std::size_t i = 0; i < kNames; ++i)
                n += Counts(selected, r.Shift1Code.items[i]) || Counts(selected, r.Shift2Code.items[i]);
            // A total of 0 prints nothing.
            if (n != 0) coverage[static_cast<std::size_t>((k - 1) * (kDays + 1) + d)] = QByteArray::number(n);
        }
    }

    constexpr int gap = 23;
    const int single = Surface::DT_SINGLELINE;
    const int y0 = L.top + L.headerHeight;
    const int bodyTop = y0 + L.headingHeight;
    const int total = kNames + lines;
    int next = 1;
    for (int page = 1; next <= total; ++page) {
        const auto [last, fill, coverageTop] = RowsOfPage(L, next, total, bodyTop);

        // The page header and the grid.
        const PixelRect head = PixelRect{L.Px(L.left), L.Py(L.top), L.Px(L.right),
                                         L.Py(L.top + L.headerHeight - L.headerLineHeight / 2.0)};
        w.Set(Pv::FontSize, 16);
        w.Text(title, head, Surface::DT_CENTER | single);
        w.Set(Pv::FontSize, 10);
        const OleDate now = s.print.Now();
        w.Text(enc(QStringLiteral("Run Date: ") + formats.MonthDayYear(now)), head, single);
        w.Text(enc(QStringLiteral("Run Time: ") + formats.HourOfTwelve(now)), head, Surface::DT_RIGHT | single);
        w.Text(QByteArrayLiteral("Page: ") + QByteArray::number(page), head,
               Surface::DT_RIGHT | Surface::DT_BOTTOM | single);
        w.Text(period, head, Surface::DT_CENTER | Surface::DT_BOTTOM | single);
        w.Set(Pv::FontSize, 8);
        w.Set(Pv::FontBold, 0);
        w.Set(Pv::FontItalic, 0);
        w.Width(3);
        if (rulerFill) w.Corners(Pv::FilledBox, L.left, y0, L.right, bodyTop, *rulerFill);
        if (coverageTop > 0) {
            for (int y = coverageTop, k = next > kNames ? next - kNames : 1; y < fill; y += L.coverageHeight, ++k) {
                const std::optional<std::int32_t> colour = coverageFill[static_cast<std::size_t>(std::min(k, lines))];
                if (colour)
                    w.Corners(Pv::FilledBox, L.left, y, L.right, std::min(y + L.coverageHeight, L.bottom), *colour);
            }
            w.Corners(Pv::Line, L.left, coverageTop, L.right, coverageTop);
        }
        w.Corners(Pv::Box, L.left, y0, L.right, fill);
        w.Corners(Pv::Line, L.left, bodyTop, L.right, bodyTop);
        w.Width(1);
        const int nameEdge = L.left + L.nameWidth;
        w.Corners(Pv::Line, nameEdge, y0, nameEdge, coverageTop > 0 ? coverageTop : fill);
        w.Width(3);
        w.Corners(Pv::Line, nameEdge + L.positionWidth, y0, nameEdge + L.positionWidth, fill);
        for (int d = 1; d <= kDays; ++d) {
            w.Width(weekEnd[static_cast<std::size_t>(d)] ? 3 : 1);
            w.Corners(Pv::Line, x[d + 1], y0, x[d + 1], fill);
        }
        w.Width(1);

        // The headings.
        const int top = y0 + L.headingHeight / 2 - L.lineHeight / 2;
        w.Text("Name", L.Rect(L.left + gap, top, nameEdge - gap, top + L.lineHeight), Surface::DT_CENTER);
        w.Text("Position", L.Rect(nameEdge + gap, top, nameEdge + L.positionWidth - gap, top + L.lineHeight),
               Surface::DT_CENTER);
        for (int d = 1; d <= kDays; ++d) {
            const int cx = x[static_cast<std::size_t>(d)];
            w.Text(weekday[static_cast<std::size_t>(d)], L.Rect(cx, y0 + gap, cx + L.dayWidth, y0 + gap + L.lineHeight),
                   Surface::DT_CENTER);
            w.Text(date[static_cast<std::size_t>(d)],
                   L.Rect(cx, y0 + 2 * gap + L.lineHeight, cx + L.dayWidth, y0 + 2 * L.lineHeight + gap),
                   Surface::DT_CENTER);
        }

        // The rows.
        int y = bodyTop;
        for (int r = next; r <= last; ++r) {
            if (r <= kNames) {
                const int bottom = std::min(y + L.rowHeight, L.bottom);
                w.Corners(Pv::Line, L.left, bottom, L.right, bottom);
                // The stored names' bytes are the code page's already.
                const auto row = static_cast<std::size_t>(r - 1);
                w.Text(bench::StoredBytes(f.EmpTable.Name.items[row]),
                       L.Rect(L.left + gap, y + gap, nameEdge - gap, bottom - gap), single);
                w.Text(bench::StoredBytes(f.EmpTable.Position.items[row]),
                       L.Rect(nameEdge + gap, y + gap, nameEdge + L.positionWidth - gap, bottom - gap), single);
                const auto slot = static_cast<std::size_t>(f.ScheduleProps.RowMap.items[row] - 1);
                const int yPx = L.Py(y), bottomPx = L.Py(bottom);
                for (int d = 1; d <= kDays; ++d) {
                    const DayRecord& v = *day[static_cast<std::size_t>(d)];
                    const int s1 = v.Shift1Code.items[slot];
                    if (s1 == 0) continue;
                    const int mark = (v.OnCallFlag.items[slot] == 1 ? 1 : 0) | (v.NoteNumber.items[slot] > 0 ? 2 : 0);
                    const int l = textLeft[static_cast<std::size_t>(d)];
                    const int rt = textRight[static_cast<std::size_t>(d)];
                    const auto band = [&](int b) {
                        return PixelRect{l, yPx + L.bandTop[b], rt, std::min(yPx + L.bandBottom[b], bottomPx)};
                    };
                    w.Text(times[static_cast<std::size_t>(s1)], band(0), single);
                    w.Text(shift[static_cast<std::size_t>(s1)], band(1), single,
                           explanation[static_cast<std::size_t>(v.ExplanationCode.items[slot])]);
                    if (mark != 0) w.Text(marks[mark], band(2), single);
                }
                y += L.rowHeight;
            } else {
                const int k = r - kNames;
                const int bottom = std::min(y + L.coverageHeight, L.bottom);
                if (r != last) w.Corners(Pv::Line, L.left, bottom, L.right, bottom);
                w.Text(bench::StoredBytes(fmt.CoverageTotals.items[static_cast<std::size_t>(k - 1)].Title),
                       L.Rect(L.left + gap, y + gap, nameEdge + L.positionWidth - gap, bottom - gap),
                       single | Surface::DT_BOTTOM);
                for (int d = 1; d <= kDays; ++d) {
                    const int cx = x[static_cast<std::size_t>(d)];
                    const QByteArray& total = coverage[static_cast<std::size_t>((k - 1) * (kDays + 1) + d)];
                    if (total.isEmpty()) continue;
                    w.Text(total, L.Rect(cx + gap, y + gap, cx + L.dayWidth - gap, bottom - gap),
                           Surface::DT_RIGHT | Surface::DT_BOTTOM | single);
                }
                y += L.coverageHeight;
            }
        }
        next = last + 1;
        if (!w.EndPage(Pv::NewPage)) return false;
    }
    return w.EndPage(Pv::EndDocument);
}

// The printout recorded plainly into a folder's Preview.RP1 and Preview.RP2, made fresh for
// every recording as the recorder makes them.
struct PlainRecording {
    explicit PlainRecording(const Schedule& s) : dividers(s.files.WorkPath(QStringLiteral(".SDV"))) {}

    QTemporaryDir dir;
    QByteArray cmdPath = QFile::encodeName(dir.filePath(QStringLiteral("Preview.RP1")));
    QByteArray textPath = QFile::encodeName(dir.filePath(QStringLiteral("Preview.RP2")));
    // The dividers' file, kept open as the program keeps its working files.
    bench::StoredFile dividers;
    RecordWriter w;
    std::int64_t records = 0, textBytes = 0;

    bool Record(Schedule& s)
    {
        ::unlink(cmdPath.constData());
        ::unlink(textPath.constData());
        const int cmd = ::open(cmdPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int txt = ::open(textPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        w.Begin(cmd, txt);
        // The page and its fonts are measured on the printer for every run, as the printout
        // measures them.
        const bool ok = cmd >= 0 && txt >= 0 && RecordPrintout(s, MeasurePage(s), dividers, w);
        records = w.Records();
        textBytes = w.TextBytes();
        ::close(txt);
        ::close(cmd);
        return ok;
    }
    // What differs from the program's recording; empty when nothing does.
    QString DifferenceFrom(const Recording& recorded) const
    {
        return bench::RecordingDifference(recorded.commands, recorded.texts,
                                          bench::FileBytes(QFile::decodeName(cmdPath)),
                                          bench::FileBytes(QFile::decodeName(textPath)));
    }
};

void BM_PrintoutToRecorder_Baseline(benchmark::State& state)
{
    Schedule& s = Shared();
    PlainRecording plain(s);
    {
        // Both record the same commands and texts.
        if (!plain.Record(s)) state.SkipWithError("write");
        if (const QString difference = plain.DifferenceFrom(Recorded()); !difference.isEmpty()) {
            bench::FailDiffering(state, difference);
            return;
        }
    }
    for (auto _ : state) {
        if (!plain.Record(s)) state.SkipWithError("write");
    }
    state.counters["records"] = static_cast<double>(plain.records);
    state.counters["text_bytes"] = static_cast<double>(plain.textBytes);
}

// ---------------------------------------------------------------- the PDF target

void BM_PrintoutToPdf(benchmark::State& state)
{
    Schedule& s = Shared();
    for (auto _ : state) {
        if (s.Printout(false) != SchedulePrintout::Outcome::Done) state.SkipWithError("the printout failed");
    }
}

// The whole printout drawn straight from the schedule onto the PDF target's pages with QPainter:
// the days as the window's cache holds them, the day ruler's and the coverage lines' records
// read with one pread each and their colours taken at their offsets, the coverage counted, the
// texts of each shift code, explanation, mark, date and heading made once, every cell's
// rectangle found by arithmetic.
bool DrawPrintout(Schedule& s, const PageLayout& L, const bench::StoredFile& dividers, QPdfWriter& writer,
                  const QString& family)
{
    SchedFiles& f = s.files;
    const ScheduleFormatRecord& fmt = f.CurrentFormat;
    const ReportSettingsRecord& ps = fmt.PrintSettings;
    const int lines = fmt.VisibleCoverageTotals;
    const double tpp = L.tpx;

    DividerColours colours;
    if (!colours.Read(dividers, f.CurrentFormatNo, lines)) return false;
    const bool inColour = ps.PrintInColour != 0;
    // The heading band shaded or in the ruler's colour; a coverage line's row in its own colour, or
    // shaded when it has none and coverage rows are shaded.
    std::optional<QColor> rulerFill;
    if (ps.ShadeDayRuler != 0 || colours.Own(0))
        rulerFill = bench::StoredColour(colours.Own(0) && inColour ? colours.Colour(0) : L.shade);
    std::vector<std::optional<QColor>> coverageFill(static_cast<std::size_t>(lines + 1));
    for (int k = 1; k <= lines; ++k) {
        if (colours.Own(k) || ps.ShadeCoverage != 0)
            coverageFill[static_cast<std::size_t>(k)] =
                bench::StoredColour(colours.Own(k) && inColour ? colours.Colour(k) : L.shade);
    }

    // The days on the window, and how many of each day's cells each coverage line counts: a cell
    // counts once when either of its shifts is one the line selects. A total of 0 prints nothing.
    std::vector<const DayRecord*> day(kDays + 1);
    for (int d = 1; d <= kDays; ++d) day[static_cast<std::size_t>(d)] = &f.ColumnDay(d);
    std::vector<QString> coverage(static_cast<std::size_t>(lines * (kDays + 1)));
    for (int k = 1; k <= lines; ++k) {
        const auto& selected = fmt.CoverageTotals.items[static_cast<std::size_t>(k - 1)].SelectedShifts.items;
        for (int d = 1; d <= kDays; ++d) {
            const DayRecord& r = *day[static_cast<std::size_t>(d)];
            int n = 0;
            for (std::size_t slot = 0; slot < kNames; ++slot)
                n += Counts(selected, r.Shift1Code.items[slot]) || Counts(selected, r.Shift2Code.items[slot]);
            if (n != 0) coverage[static_cast<std::size_t>((k - 1) * (kDays + 1) + d)] = QString::number(n);
        }
    }

    // The texts of a cell's three lines: shift and times (the grid's time format, "h:nna/p");
    // shift and explanation; the marks.
    const bench::PlainDates formats;
    std::vector<QString> times(100), named(100 * 256);
    for (int c = 1; c <= 99; ++c) {
        const ShiftRecord& r = f.ShiftTable.items[static_cast<std::size_t>(c - 1)];
        const QString name = bench::Stored(r.Abbreviation);
        if (name.isEmpty()) continue;
        times[static_cast<std::size_t>(c)] = name + QLatin1Char(',') + formats.HourOfTwelve(r.StartTime) +
                                             QStringLiteral(" - ") + formats.HourOfTwelve(r.EndTime);
        named[static_cast<std::size_t>(c * 256)] = name;
        for (int e = 1; e <= 4; ++e)
            named[static_cast<std::size_t>(c * 256 + e)] =
                name + QLatin1Char(',') +
                bench::Stored(f.ExplTable.Abbreviation.items[static_cast<std::size_t>(e - 1)]);
    }
    const QString marks[4] = {{}, QStringLiteral("+"), QStringLiteral("*"), QStringLiteral("+, *")};

    // The headings: the run lines (the schedule's date format, "MM/dd/yyyy"), the weekday and
    // date of each column (the ruler's date format, "d"), the column edges.
    const OleDate now = s.print.Now();
    const QString title = bench::Stored(ps.Title);
    const QString runDate = QStringLiteral("Run Date: ") + formats.MonthDayYear(now);
    const QString runTime = QStringLiteral("Run Time: ") + formats.HourOfTwelve(now);
    const double first = std::floor(f.ScheduleProps.PeriodStart) + f.ScheduleProps.FirstVisibleDay;
    const QString period =
        bench::PlainDates::Long(first) + QStringLiteral(" to ") + bench::PlainDates::Long(first + kDays - 1);
    std::vector<QString> weekday(kDays + 1), date(kDays + 1);
    std::vector<int> x(kDays + 2);
    std::vector<bool> weekEnd(kDays + 1);
    int ws = f.ScheduleProps.FirstDayOfWeek;
    if (ws < 1 || ws > 7) ws = 1;
    for (int d = 1; d <= kDays; ++d) {
        const bench::PlainMoment on(first + d - 1);
        const int weekdayOf = on.WeekdayFromSunday() + 1;
        weekday[static_cast<std::size_t>(d)] = s.grid.WeekdayNames.items[static_cast<std::size_t>(weekdayOf - 1)];
        date[static_cast<std::size_t>(d)] = QString::number(on.Date().day());
        weekEnd[static_cast<std::size_t>(d)] = weekdayOf % 7 + 1 == ws;
        x[static_cast<std::size_t>(d)] = L.left + L.nameWidth + L.positionWidth + (d - 1) * L.dayWidth;
    }
    x[kDays + 1] = L.right;

    // The drawing: texts in printer pixels, lines and boxes in twips; the pen set when it changes.
    QPainter p(&writer);
    QFont font(family);
    const auto fontSize = [&](int points) {
        font.setPointSizeF(points);
        p.setFont(font);
    };
    const auto fontStyle = [&] {
        font.setBold(false);
        font.setItalic(false);
        p.setFont(font);
    };
    int width = 1;
    int penWidth = 0;  // 0: the text's pen
    p.setPen(Qt::black);
    const auto text = [&](const QString& t, const PixelRect& r, int flags) {
        if (t.isEmpty() || r.Right <= r.Left || r.Bottom <= r.Top) return;
        if (penWidth != 0) p.setPen(Qt::black);
        penWidth = 0;
        const bool single = (flags & Surface::DT_SINGLELINE) != 0;
        int qf = (flags & Surface::DT_CENTER)  ? Qt::AlignHCenter
                 : (flags & Surface::DT_RIGHT) ? Qt::AlignRight
                                               : Qt::AlignLeft;
        qf |= single && (flags & Surface::DT_VCENTER)  ? Qt::AlignVCenter
              : single && (flags & Surface::DT_BOTTOM) ? Qt::AlignBottom
                                                       : Qt::AlignTop;
        if (single) qf |= Qt::TextSingleLine;
        if (flags & Surface::DT_WORDBREAK) qf |= Qt::TextWordWrap;
        p.drawText(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), qf, t);
    };
    const auto linePen = [&] {
        if (penWidth != width) p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        penWidth = width;
    };
    const auto line = [&](int x1, int y1, int x2, int y2) {
        linePen();
        p.drawLine(QPointF(x1 / tpp, y1 / tpp), QPointF(x2 / tpp, y2 / tpp));
    };
    const auto fill = [&](int x1, int y1, int x2, int y2, const QColor& colour) {
        p.fillRect(QRectF(QPointF(x1 / tpp, y1 / tpp), QPointF(x2 / tpp + 1, y2 / tpp + 1)), colour);
    };

    constexpr int gap = 23;
    const int single = Surface::DT_SINGLELINE;
    const int y0 = L.top + L.headerHeight;
    const int bodyTop = y0 + L.headingHeight;
    const int total = kNames + lines;
    int next = 1;
    for (int page = 1; next <= total; ++page) {
        const auto [last, filled, coverageTop] = RowsOfPage(L, next, total, bodyTop);
        if (page > 1) writer.newPage();

        // The page header and the grid.
        const PixelRect head = PixelRect{L.Px(L.left), L.Py(L.top), L.Px(L.right),
                                         L.Py(L.top + L.headerHeight - L.headerLineHeight / 2.0)};
        fontSize(16);
        text(title, head, Surface::DT_CENTER | single);
        fontSize(10);
        text(runDate, head, single);
        text(runTime, head, Surface::DT_RIGHT | single);
        text(QStringLiteral("Page: ") + QString::number(page), head, Surface::DT_RIGHT | Surface::DT_BOTTOM | single);
        text(period, head, Surface::DT_CENTER | Surface::DT_BOTTOM | single);
        fontSize(8);
        fontStyle();
        width = 3;
        if (rulerFill) fill(L.left, y0, L.right, bodyTop, *rulerFill);
        if (coverageTop > 0) {
            for (int y = coverageTop, k = next > kNames ? next - kNames : 1; y < filled; y += L.coverageHeight, ++k) {
                const std::optional<QColor>& colour = coverageFill[static_cast<std::size_t>(std::min(k, lines))];
                if (colour) fill(L.left, y, L.right, std::min(y + L.coverageHeight, L.bottom), *colour);
            }
            line(L.left, coverageTop, L.right, coverageTop);
        }
        linePen();
        p.drawRect(QRectF(QPointF(L.left / tpp, y0 / tpp), QPointF(L.right / tpp, filled / tpp)));
        line(L.left, bodyTop, L.right, bodyTop);
        width = 1;
        const int nameEdge = L.left + L.nameWidth;
        line(nameEdge, y0, nameEdge, coverageTop > 0 ? coverageTop : filled);
        width = 3;
        line(nameEdge + L.positionWidth, y0, nameEdge + L.positionWidth, filled);
        for (int d = 1; d <= kDays; ++d) {
            width = weekEnd[static_cast<std::size_t>(d)] ? 3 : 1;
            line(x[d + 1], y0, x[d + 1], filled);
        }
        width = 1;

        // The headings.
        const int top = y0 + L.headingHeight / 2 - L.lineHeight / 2;
        text(QStringLiteral("Name"), L.Rect(L.left + gap, top, nameEdge - gap, top + L.lineHeight), Surface::DT_CENTER);
        text(QStringLiteral("Position"),
             L.Rect(nameEdge + gap, top, nameEdge + L.positionWidth - gap, top + L.lineHeight), Surface::DT_CENTER);
        for (int d = 1; d <= kDays; ++d) {
            const int cx = x[static_cast<std::size_t>(d)];
            text(weekday[static_cast<std::size_t>(d)], L.Rect(cx, y0 + gap, cx + L.dayWidth, y0 + gap + L.lineHeight),
                 Surface::DT_CENTER);
            text(date[static_cast<std::size_t>(d)],
                 L.Rect(cx, y0 + 2 * gap + L.lineHeight, cx + L.dayWidth, y0 + 2 * L.lineHeight + gap),
                 Surface::DT_CENTER);
        }

        // The rows.
        int y = bodyTop;
        for (int r = next; r <= last; ++r) {
            if (r <= kNames) {
                const int bottom = std::min(y + L.rowHeight, L.bottom);
                line(L.left, bottom, L.right, bottom);
                const auto row = static_cast<std::size_t>(r - 1);
                text(bench::Stored(f.EmpTable.Name.items[row]),
                     L.Rect(L.left + gap, y + gap, nameEdge - gap, bottom - gap), single);
                text(bench::Stored(f.EmpTable.Position.items[row]),
                     L.Rect(nameEdge + gap, y + gap, nameEdge + L.positionWidth - gap, bottom - gap), single);
                const auto slot = static_cast<std::size_t>(f.ScheduleProps.RowMap.items[row] - 1);
                const int yPx = L.Py(y), bottomPx = L.Py(bottom);
                for (int d = 1; d <= kDays; ++d) {
                    const DayRecord& v = *day[static_cast<std::size_t>(d)];
                    const int s1 = v.Shift1Code.items[slot];
                    if (s1 == 0) continue;
                    const int mark = (v.OnCallFlag.items[slot] == 1 ? 1 : 0) | (v.NoteNumber.items[slot] > 0 ? 2 : 0);
                    const int cx = x[static_cast<std::size_t>(d)];
                    const int l = L.Px(cx + gap), rt = L.Px(cx + L.dayWidth - gap);
                    const auto band = [&](int b) {
                        return PixelRect{l, yPx + L.bandTop[b], rt, std::min(yPx + L.bandBottom[b], bottomPx)};
                    };
                    text(times[static_cast<std::size_t>(s1)], band(0), single);
                    text(named[static_cast<std::size_t>(s1 * 256 + v.ExplanationCode.items[slot])], band(1), single);
                    if (mark != 0) text(marks[mark], band(2), single);
                }
                y += L.rowHeight;
            } else {
                const int k = r - kNames;
                const int bottom = std::min(y + L.coverageHeight, L.bottom);
                if (r != last) line(L.left, bottom, L.right, bottom);
                text(bench::Stored(fmt.CoverageTotals.items[static_cast<std::size_t>(k - 1)].Title),
                     L.Rect(L.left + gap, y + gap, nameEdge + L.positionWidth - gap, bottom - gap),
                     single | Surface::DT_BOTTOM);
                for (int d = 1; d <= kDays; ++d) {
                    const int cx = x[static_cast<std::size_t>(d)];
                    text(coverage[static_cast<std::size_t>((k - 1) * (kDays + 1) + d)],
                         L.Rect(cx + gap, y + gap, cx + L.dayWidth - gap, bottom - gap),
                         Surface::DT_RIGHT | Surface::DT_BOTTOM | single);
                }
                y += L.coverageHeight;
            }
        }
        next = last + 1;
    }
    return p.end();
}

void BM_PrintoutToPdf_Baseline(benchmark::State& state)
{
    Schedule& s = Shared();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printout.pdf"));
    const int dpi = RoundEven(1440.0 / s.printer.TwipsPerPixelX());
    // The report's font by its name, as Qt finds it.
    const QString family = bench::Stored(s.files.CurrentFormat.PrintSettings.FontName);
    // The printer's sheet (twips are twentieths of a point).
    const QPageSize paper(QSizeF(s.printer.Width() / 20.0, s.printer.Height() / 20.0), QPageSize::Point);
    // The dividers' file, kept open as the program keeps its working files.
    const bench::StoredFile dividers(s.files.WorkPath(QStringLiteral(".SDV")));
    // Written beside the file, put on the disk and renamed over it, as the program keeps its PDF.
    const auto print = [&] {
        bench::FreshDeviceFile file(path);
        QPdfWriter writer(file.Device());
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
        // The page measured in every run, as the printout measures it.
        const bool drawn = DrawPrintout(s, MeasurePage(s), dividers, writer, family);
        file.Finish();
        return drawn;
    };
    {
        // Both print the same pages.
        if (s.Printout(false) != SchedulePrintout::Outcome::Done) state.SkipWithError("the printout failed");
        if (!print()) state.SkipWithError("cannot print");
        const QString difference = bench::PdfDifference(s.pdf, path);
        if (!difference.isEmpty()) {
            bench::FailDiffering(state, difference);
            return;
        }
    }
    for (auto _ : state) {
        if (!print()) state.SkipWithError("cannot print");
    }
}

// ---------------------------------------------------------------- the export

TextExport::Options AllFields()
{
    TextExport::Options o;
    for (int k = 1; k <= 12; ++k) o[k] = 1;
    o[ExportOpt::Comma] = 1;
    return o;
}

void BM_ExportToFile(benchmark::State& state)
{
    Schedule& s = Shared();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("week.csv"));
    for (auto _ : state) {
        TextExport text(AllFields());
        if (s.Printout(true, &text) != SchedulePrintout::Outcome::Done) state.SkipWithError("the export failed");
        if (!DeliverExportText(text.TextOut, true, path)) state.SkipWithError("cannot write");
    }
}

// The same text from the day records: the tables read once, the notes file in one pread from the
// handle kept open, one line per employee.
class PlainExport {
public:
    explicit PlainExport(const SchedFiles& files) : files_(files), notes_(files.WorkPath(QStringLiteral(".SNO"))) {}

    QString Text()
    {
        const SchedFiles& files = files_;
        const QString sep = QStringLiteral(",");
        const auto value = [](QString& out, const QString& f) {
            if (f.contains(QLatin1Char(','))) {
                QString t = f;
                t.replace(QLatin1Char(','), QLatin1Char('.'));
                out += t;
            } else {
                out += f;
            }
        };
        const auto field = [&value](QString& out, const QString& f) {
            out += QLatin1Char(',');
            value(out, f);
        };
        // The notes' texts by their numbers, from 1.
        std::vector<QString> notes(1);
        if (notes_.All(noteBytes_)) {
            for (std::size_t at = 0; at + NoteRecord::Size <= noteBytes_.size(); at += NoteRecord::Size)
                notes.push_back(bench::TrimmedCp1252(noteBytes_.data() + at, NoteRecord::Size));
        }
        // A shift's name, its times ("hh:mm") and its paid hours ("#0.00").
        struct ShiftTexts {
            QString name, start, end, hours;
        };
        const bench::PlainDates formats;
        std::vector<ShiftTexts> shifts(100);
        for (int c = 1; c <= 99; ++c) {
            const ShiftRecord& r = files.ShiftTable.items[static_cast<std::size_t>(c - 1)];
            shifts[static_cast<std::size_t>(c)] = {
                bench::Stored(r.Abbreviation), formats.HourOfDay(r.StartTime), formats.HourOfDay(r.EndTime),
                QString::number(std::isfinite(r.PaidHours) ? r.PaidHours : 0.0f, 'f', 2)};
        }
        QString out;
        // Numbering and heading lines, the dates in the schedule's format, "MM/dd/yyyy".
        out += sep;
        for (int d = 1; d <= kDays; ++d)
            for (int k = 1; k <= 11; ++k) out += sep + QString::number(k);
        out += QStringLiteral("\r\nName,Position");
        for (int d = 1; d <= kDays; ++d) {
            const QString date = formats.MonthDayYear(files.ScheduleProps.PeriodStart + d - 1);
            for (int k = 1; k <= 11; ++k) out += sep + date;
        }
        out += QStringLiteral("\r\n");
        for (int row = 1; row <= kNames; ++row) {
            const auto r = static_cast<std::size_t>(row - 1);
            value(out, bench::Stored(files.EmpTable.Name.items[r]));
            field(out, bench::Stored(files.EmpTable.Position.items[r]));
            const auto slot = static_cast<std::size_t>(files.ScheduleProps.RowMap.items[r] - 1);
            for (std::size_t d = 0; d < kDays; ++d) {
                const DayRecord& day = files.DayCache.items[d];
                const int e = day.ExplanationCode.items[slot];
                field(out, e > 0 ? bench::Stored(files.ExplTable.Abbreviation.items[static_cast<std::size_t>(e - 1)])
                                 : QString());
                const int n = day.NoteNumber.items[slot];
                field(out,
                      n > 0 && n < static_cast<int>(notes.size()) ? notes[static_cast<std::size_t>(n)] : QString());
                field(out, day.OnCallFlag.items[slot] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
                for (const int code : {int(day.Shift1Code.items[slot]), int(day.Shift2Code.items[slot])}) {
                    if (code >= 1 && code <= 99) {
                        const ShiftTexts& t = shifts[static_cast<std::size_t>(code)];
                        field(out, t.name);
                        field(out, t.start);
                        field(out, t.end);
                        field(out, t.hours);
                    } else {
                        for (int i = 0; i < 4; ++i) field(out, QString());
                    }
                }
            }
            out += QStringLiteral("\r\n");
        }
        return out;
    }

private:
    const SchedFiles& files_;
    // The notes' file, kept open as the program keeps its working files, and its bytes' room.
    bench::StoredFile notes_;
    std::vector<std::uint8_t> noteBytes_;
};

void BM_ExportToFile_Baseline(benchmark::State& state)
{
    Schedule& s = Shared();
    const Recording& recorded = Recorded();
    PlainExport plain(s.files);
    {
        // The baseline writes exactly what the export writes, the preview's recording too.
        TextExport text(AllFields());
        if (s.Printout(true, &text) != SchedulePrintout::Outcome::Done) {
            state.SkipWithError("the export failed");
            return;
        }
        if (text.TextOut != plain.Text()) {
            bench::FailDiffering(state, QStringLiteral("the baseline's text differs from the export's"));
            return;
        }
        const QString difference =
            bench::RecordingDifference(recorded.commands, recorded.texts, bench::FileBytes(s.rec.CommandPath()),
                                       bench::FileBytes(s.rec.TextPath()));
        if (!difference.isEmpty()) {
            bench::FailDiffering(state, QStringLiteral("the export's recording: ") + difference);
            return;
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("week.csv"));
    {
        // And the same bytes in the file.
        TextExport text(AllFields());
        const QString program = dir.filePath(QStringLiteral("program.csv"));
        if (s.Printout(true, &text) != SchedulePrintout::Outcome::Done ||
            !DeliverExportText(text.TextOut, true, program)) {
            state.SkipWithError("the export failed");
            return;
        }
        const QByteArray bytes = bench::EncodeCp1252(plain.Text() + QStringLiteral("\r\n"));
        bench::WriteFresh(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), true);
        if (bench::FileBytes(program) != bench::FileBytes(path)) {
            bench::FailDiffering(state, QStringLiteral("the baseline's file differs from the export's"));
            return;
        }
    }
    // The export is made in a printout recorded for its preview, as the program makes it.
    PlainRecording recording(s);
    if (!recording.Record(s)) state.SkipWithError("write");
    if (const QString difference = recording.DifferenceFrom(recorded); !difference.isEmpty()) {
        bench::FailDiffering(state, difference);
        return;
    }
    for (auto _ : state) {
        if (!recording.Record(s)) state.SkipWithError("write");
        // The text and its closing line end go to the code page straight into the bytes; they
        // are written fresh, put on the disk and renamed, the rename then put on the disk with
        // its folder, as the program keeps the file.
        const QString text = plain.Text();
        QByteArray bytes(text.size() + 2, Qt::Uninitialized);
        bench::EncodeCp1252(text, bytes.data());
        bytes[text.size()] = '\r';
        bytes[text.size() + 1] = '\n';
        bench::WriteFresh(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), true);
    }
}

BENCHMARK(BM_PrintoutToRecorder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintoutToRecorder_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintoutToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintoutToPdf_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportToFile_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return tavrin::bench::RunInApplication(argc, argv);
}
