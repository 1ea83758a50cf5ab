// The query results over a ten-year schedule of 200 people: opening the report counts every
// name's matching days, and the preview records every name with a line for each run of days.
// Beside a baseline that does the same work plainly: the query's cell test by a table of codes
// and the cells read at their offsets in the day records, the days counted a chunk at a time and
// then read again for the preview, the same day texts (the notes file read with one pread) and
// runs, and the same records written a page at a time with one pwrite for the commands and one
// for the texts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <span>
#include <vector>

#include "BenchSupport.h"
#include "ReportBench.h"
#include "grid/GridPaint.h"
#include "platform/FileDialogs.h"
#include "platform/FontService.h"
#include "platform/Runtime.h"
#include "printing/PreviewRec.h"
#include "printing/PrintServices.h"
#include "printing/PrtSched.h"
#include "reports/QueryPrt.h"
#include "store/CellCodes.h"
#include "store/SchedFiles.h"

using namespace tavrin;

namespace {

constexpr int kQuery = 1;
constexpr int kNotes = 500;

class QuietHost final : public bench::QuietGridHost {
public:
    QString ExplanationListText(int code) const override { return QStringLiteral("Reason %1").arg(code); }
};

// 200 named people over ten years from Sunday 7 January 2024: nine shifts, most people working
// most days, a fifth of them a second shift, some on call, some with an explanation, a note in a
// fifth of the cells. The query picks the day and evening shifts and time off.
struct Schedule {
    QTemporaryDir dir;
    bench::QuietMsgBox msg;
    QtPrinterDevice printer{dir.filePath(QStringLiteral("bench.pdf"))};
    SchedFiles files{dir.path(), msg, printer};
    FontService fonts{96};
    QuietHost host;
    std::unique_ptr<GridPaint> grid;
    PreviewRec rec{dir.path()};
    QtFileDialogs dialogs;
    PrintServices print{printer, rec, fonts, msg, dialogs};
    OleDate start = OleDates::FromYmd(2024, 1, 7);
    OleDate end = OleDates::FromYmd(2034, 1, 6);

    Schedule()
    {
        // Runs that are not previews write the PDF, never a job for the system's printer.
        (void)printer.SetCurrent({QtPrinterDevice::PdfTargetName(), dir.filePath(QStringLiteral("bench.pdf"))});
        bool isNew = false;
        (void)files.LoadScheduleSettings(isNew);
        files.ScheduleProps.PeriodStart = start;
        files.ScheduleProps.PeriodEnd = end;
        files.ScheduleProps.FirstVisibleDay = 0;
        files.CurrentFormatNo = 1;
        if (!files.OpenWorkingFiles()) std::abort();
        grid = std::make_unique<GridPaint>(files, host, fonts);
        print.Now = [] { return Runtime::DateSerial(2024, 3, 5) + Runtime::TimeSerial(14, 30, 0); };

        static const char* const kFirst[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ida", "Jon"};
        static const char* const kLast[] = {"Adams", "Baker", "van der Berg", "Cole", "Dunn", "East", "Fox", "Gray"};
        for (int r = 1; r <= kSlots; ++r) {
            files.EmpTable.Name[r] = QStringLiteral("%1 %2").arg(QString::fromLatin1(kFirst[r % 10]),
                                                                 QString::fromLatin1(kLast[(r / 10) % 8]));
        }
        for (int code = 1; code <= 9; ++code) {
            ShiftRecord& s = files.ShiftTable[code];
            s.Description = QStringLiteral("Shift %1").arg(code);
            s.Abbreviation = QStringLiteral("S%1").arg(code);
            s.PaidHours = 8;
        }
        // The notes' texts, each cell with a note pointing at one of them.
        for (int n = 0; n < kNotes; ++n) {
            DayRecord scratch;
            if (!files.StoreCellNote(scratch, 1, QStringLiteral("Note number %1 about the day").arg(n))) std::abort();
        }
        if (files.NoteRecordCount() < kNotes + 1) std::abort();
        unsigned seed = 11;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 0x7fff;
        };
        const int days = static_cast<int>(end - start) + 1;
        for (int day = 1; day <= days; ++day) {
            DayRecord d;
            for (int s = 1; s <= kSlots; ++s) {
                const unsigned roll = next() % 20;
                d.Shift1Code[s] = static_cast<Byte>(roll < 16 ? 1 + next() % 9 : roll == 16 ? kTimeOffCode : 0);
                d.Shift2Code[s] = static_cast<Byte>(roll < 16 && next() % 5 == 0 ? 1 + next() % 9 : 0);
                d.OnCallFlag[s] = next() % 10 == 0 ? 1 : 0;
                d.ExplanationCode[s] = static_cast<Byte>(next() % 7 == 0 ? 1 + next() % 5 : 0);
                d.NoteNumber[s] = static_cast<Int16>(next() % 5 == 0 ? 2 + next() % kNotes : 0);
            }
            if (!files.WriteRecord(FileNo::Days, day, d)) std::abort();
        }
        QueryRecord q;
        q.Title = "Days and evenings";
        q.IgnoreNames = kTrue;
        q.IgnoreExplanations = kTrue;
        q.IgnoreShifts = kFalse;
        for (int code : {1, 2, kTimeOffCode}) q.SelectedShifts[code] = 1;
        (void)files.WriteRecord(FileNo::Queries, kQuery, q);

        ReportSettingsRecord& b = files.ScheduleProps.ReportSettings[kQueryResultsBlock];
        b.FontName = "Arial";
        b.FontSize = 8;
        for (int i = 0; i <= 3; ++i) b.Margins[i] = 360;
    }

    ReportContext Context() { return {files, *grid, host, print, {}}; }
};

Schedule& Shared()
{
    static Schedule s;
    return s;
}

// Opening the report and previewing every name: the records written.
std::int64_t ProgramResults(Schedule& s, benchmark::State* state = nullptr)
{
    QueryPrt dlg(s.Context(), kQuery, s.start, s.end);
    dlg.Command3_Click();
    s.rec.PreviewMode = true;
    PrtSched run(s.print);
    if ((!run.BeginRun() || !dlg.ProduceDocument(run)) && state) state->SkipWithError("run failed");
    run.Finish(false, true);
    return s.rec.PreviewCmdCount;
}

void BM_QueryResults_10y_200(benchmark::State& state)
{
    Schedule& s = Shared();
    std::int64_t records = 0;
    for (auto _ : state) records = ProgramResults(s, &state);
    state.counters["records"] = static_cast<double>(records);
}

// ---------------------------------------------------------------- the plain way

// Where the report's texts and lines go on this printer, as the report measures them, so that
// both sides place them alike: twips, and the header band in printer pixels.
struct PageGeometry {
    double left = 0, right = 0, top = 0, bottom = 0, line = 0, textX = 0, rule = 0;
    int bandLeft = 0, bandTop = 0, bandRight = 0, bandBottom = 0;
};

// The page area and the header's measures, taken as the report takes them in every run, and the
// body's font measured at the printer's resolution: where the first line of a page goes and where
// the texts of the run lines begin (after two dates, a dash and an "M").
PageGeometry MeasureGeometry(Schedule& s, const bench::PlainDates& formats)
{
    const ReportSettingsRecord& block = s.files.ScheduleProps.ReportSettings[kQueryResultsBlock];
    const bench::ReportPage page = bench::MeasureReportPage(s.printer, block);
    PageGeometry g;
    g.left = page.left;
    g.right = page.right;
    g.bottom = page.bottom;
    g.line = page.bodyLine;
    g.rule = page.top + page.header;
    g.bandLeft = page.Px(page.left);
    g.bandTop = page.Py(page.top);
    g.bandRight = page.Px(page.right);
    g.bandBottom = page.Py(page.top + page.header - page.subtitleLine / 2);
    bench::PlainMeasure m(bench::Stored(block.FontName), page.tpy);
    m.SetFont(block.FontSize, false);
    g.top = g.rule + bench::RoundedDiv(m.LineHeight(), 2);
    const QString date =
        bench::TwoDigits(12) + formats.date + bench::TwoDigits(12) + formats.date + QStringLiteral("99");
    g.textX = g.left + 2 * m.Width(date) + m.Width(QStringLiteral(" - ")) + m.Width(QStringLiteral("M"));
    return g;
}

// Row r takes part: its name begins with a character past "/" and it has a data slot.
bool Named(const SchedFiles& f, int r)
{
    const auto row = static_cast<std::size_t>(r - 1);
    const int slot = f.ScheduleProps.RowMap.items[row];
    return f.EmpTable.Name.items[row].bytes[0] > '/' && slot >= 1 && slot <= kSlots;
}

// The schedule's working files that the report reads, opened once and kept open as the program
// keeps them, and the room their bytes are read into.
struct PlainFiles {
    explicit PlainFiles(const SchedFiles& f)
        : days(f.WorkPath(QStringLiteral(".SCH"))),
          notes(f.WorkPath(QStringLiteral(".SNO"))),
          queries(f.WorkPath(QStringLiteral(".SQ1")))
    {
    }
    bench::StoredFile days, notes, queries;
    std::vector<std::uint8_t> query, noteBytes;
};

// The days the opening counts over are read a chunk at a time into a buffer that stays in the
// cache.
constexpr int kChunkDays = 64;

std::unique_ptr<std::uint8_t[]> DayBuffer()
{
    return std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{kChunkDays} * DayRecord::Size);
}

// The same preview, plainly: the records written, or -1 when a file could not be read or written.
// Opening counts the matching days of every slot over the day file, a chunk at a time (buf holds
// a chunk), and makes the list's lines. The preview then reads the days of the range in one go
// into a buffer of its own and goes through them row by row, making each row's runs and
// recording them at once. (Going through the days for all the rows at once, a chunk at a time,
// or for a few rows at once, and keeping their runs until their turn, is slower: the runs' texts
// leave the cache before they are recorded.)
std::int64_t PlainResults(Schedule& s, PlainFiles& files, std::uint8_t* buf, bench::PlainRecorder& out)
{
    const SchedFiles& f = s.files;
    const int days = static_cast<int>(s.end - s.start) + 1;
    if (!files.queries.Records(files.query, QueryRecord::Size, kQuery, 1)) return -1;
    const bench::PlainQuery query(files.query.data());

    // Opening: the count of every slot.
    std::array<int, kSlots> count{};
    for (int first = 0; first < days; first += kChunkDays) {
        const int n = std::min(kChunkDays, days - first);
        if (!files.days.Read(buf, static_cast<std::size_t>(n) * DayRecord::Size, off_t(first) * DayRecord::Size))
            return -1;
        for (int d = 0; d < n; ++d) {
            const std::uint8_t* rec = buf + static_cast<std::size_t>(d) * DayRecord::Size;
            for (int i = 0; i < kSlots; ++i) count[static_cast<std::size_t>(i)] += query.Matches(rec, i);
        }
    }
    // The list's line of every named row with matching days.
    std::vector<QString> list;
    for (int r = 1; r <= kSlots && !query.Nothing(); ++r) {
        if (!Named(f, r)) continue;
        const int slot = f.ScheduleProps.RowMap.items[static_cast<std::size_t>(r - 1)];
        if (count[static_cast<std::size_t>(slot - 1)] == 0) continue;
        list.push_back(bench::Stored(f.EmpTable.Name.items[static_cast<std::size_t>(r - 1)]) + QStringLiteral(", ") +
                       QString::number(count[static_cast<std::size_t>(slot - 1)]));
    }
    benchmark::DoNotOptimize(list.data());

    // The notes file in one read.
    std::vector<std::uint8_t>& notes = files.noteBytes;
    if (!files.notes.All(notes)) return -1;
    // The texts of the codes and of every note, once.
    std::vector<QString> shiftText(kTimeOffCode + 1);
    for (int c = 1; c <= kTimeOffCode; ++c)
        shiftText[static_cast<std::size_t>(c)] =
            bench::Stored(f.ShiftTable.items[static_cast<std::size_t>(c - 1)].Description) + ", ";
    std::vector<QString> explText(kExplanations + 1);
    for (int c = 1; c <= kExplanations; ++c)
        explText[static_cast<std::size_t>(c)] = bench::TrimBlanks(s.host.ExplanationListText(c)) + ", ";
    const QString onCall = bench::Stored(f.ShiftTable.items[kOnCallCode - 1].Description) + ", ";
    std::vector<QString> noteText(notes.size() / NoteRecord::Size);
    for (std::size_t n = 0; n < noteText.size(); ++n)
        noteText[n] = bench::TrimmedCp1252(notes.data() + n * NoteRecord::Size, NoteRecord::Size);
    // What slot index i reads on a day: its parts in one piece.
    const auto dayText = [&](const std::uint8_t* rec, int i) {
        const QString* parts[5];
        int n = 0;
        const int s1 = rec[i];
        const int s2 = rec[600 + i];
        const int e = rec[400 + i];
        const auto note = static_cast<std::int16_t>(rec[800 + 2 * i] | (rec[801 + 2 * i] << 8));
        if (s1 >= 1 && s1 <= kTimeOffCode) parts[n++] = &shiftText[static_cast<std::size_t>(s1)];
        if (s2 >= 1 && s2 <= kTimeOffCode) parts[n++] = &shiftText[static_cast<std::size_t>(s2)];
        if (e >= 1 && e <= kExplanations) parts[n++] = &explText[static_cast<std::size_t>(e)];
        if (rec[200 + i] == 1) parts[n++] = &onCall;
        if (note > 0 && static_cast<std::size_t>(note) <= noteText.size())
            parts[n++] = &noteText[static_cast<std::size_t>(note - 1)];
        if (n == 1) return *parts[0];
        QString t;
        qsizetype length = 0;
        for (int k = 0; k < n; ++k) length += parts[k]->size();
        t.reserve(length);
        for (int k = 0; k < n; ++k) t += *parts[k];
        return t;
    };

    // The preview: the days of the range in one read into a buffer of their own.
    const std::size_t rangeBytes = static_cast<std::size_t>(days) * DayRecord::Size;
    const auto range = std::make_unique_for_overwrite<std::uint8_t[]>(rangeBytes);
    if (!files.days.Read(range.get(), rangeBytes, 0)) return -1;
    // The date of every day once, in the report's pattern for the schedule's date format,
    // "mm/dd/yy".
    const bench::PlainDates formats;
    std::vector<QString> dateText(static_cast<std::size_t>(days));
    for (int d = 0; d < days; ++d) dateText[static_cast<std::size_t>(d)] = formats.MonthDayShortYear(s.start + d);

    // The header's title and range, once; the run date (the schedule's date format,
    // "MM/dd/yyyy") is read from the clock for every page, as the report reads it.
    const QString title = query.title;
    const QString rangeLine =
        bench::PlainDates::Long(s.start) + QStringLiteral(" to ") + bench::PlainDates::Long(s.end);

    const PageGeometry g = MeasureGeometry(s, formats);
    out.Begin();
    // Positions in twips, rounded to whole ones (halves to even) as they are recorded.
    const auto twips = [](double t) { return bench::RoundEven(t); };
    const int left = twips(g.left);
    const int textX = twips(g.textX);
    int page = 0;
    double y = g.top;
    bool first = true;
    const auto band = [&](const QString& text, int flags) {
        out.Text(Pv::DrawText, text, g.bandLeft, g.bandTop, g.bandRight, g.bandBottom, flags);
    };
    const auto reportFont = [&] {
        out.Command(Pv::FontSize, 0, 0, 0, 0, 8);
        out.Command(Pv::FontBold);
        out.Command(Pv::FontItalic);
    };
    const auto header = [&] {
        ++page;
        out.Command(Pv::ForeColor);
        out.Command(Pv::FontSize, 0, 0, 0, 0, 16);
        band(title, 289);
        out.Command(Pv::FontSize, 0, 0, 0, 0, 12);
        band(QStringLiteral("Run Date: ") + formats.MonthDayYear(s.print.Now()), 288);
        band(QStringLiteral("Page: ") + QString::number(page), 290);
        band(rangeLine, 297);
        reportFont();
        out.Command(Pv::Line, left, twips(g.right), twips(g.rule), twips(g.rule));
        y = g.top;
        first = true;
    };
    const auto newPage = [&] {
        out.Command(Pv::NewPage);
        header();
    };
    header();
    reportFont();  // the body's font, set once it begins
    for (int r = 1; r <= kSlots && !query.Nothing(); ++r) {
        if (!Named(f, r)) continue;
        const int i = f.ScheduleProps.RowMap.items[static_cast<std::size_t>(r - 1)] - 1;
        const int n = count[static_cast<std::size_t>(i)];
        if (n == 0) continue;
        const QString name = bench::Stored(f.EmpTable.Name.items[static_cast<std::size_t>(r - 1)]);
        if (y + 3 * g.line >= g.bottom) newPage();
        if (!first) y += g.line;
        out.Text(Pv::PrintText, name + QStringLiteral(" - ") + QString::number(n), left, 0, twips(y), 0, 0);
        first = false;
        y += g.line;
        const auto print = [&](int from, int to, const QString& text) {
            if (y + g.line >= g.bottom) {
                newPage();
                out.Text(Pv::PrintText, name + QStringLiteral(" (cont...)"), left, 0, twips(y), 0, 0);
                first = false;
                y += g.line;
            }
            const QString& date = dateText[static_cast<std::size_t>(from)];
            out.Text(Pv::PrintText,
                     to == from ? date : date + QLatin1String(" - ") + dateText[static_cast<std::size_t>(to)], left, 0,
                     twips(y), 0, 0);
            out.Text(Pv::PrintText,
                     text.size() > 2 && text.endsWith(QLatin1String(", ")) ? text.first(text.size() - 2) : text, textX,
                     0, twips(y), 0, 0);
            y += g.line;
        };
        int from = -1;
        int to = -1;
        QString text;
        for (int d = 0; d < days; ++d) {
            const std::uint8_t* rec = range.get() + static_cast<std::size_t>(d) * DayRecord::Size;
            if (!query.Matches(rec, i)) {
                if (from >= 0) print(from, to, text);
                from = -1;
                continue;
            }
            QString t = dayText(rec, i);
            if (from >= 0 && QString::compare(t, text, Qt::CaseInsensitive) == 0) {
                to = d;
                continue;
            }
            if (from >= 0) print(from, to, text);
            from = to = d;
            text = std::move(t);
        }
        if (from >= 0) print(from, to, text);
    }
    out.Command(Pv::EndDocument);
    out.End();
    if (!out.Ok()) return -1;
    return out.Records();
}

void BM_QueryResults_10y_200_Baseline(benchmark::State& state)
{
    Schedule& s = Shared();
    const auto buf = DayBuffer();
    PlainFiles files(s.files);
    // The recording's gathering room stays from run to run, as the program's recorder keeps it.
    bench::PlainRecorder out(s.dir.path());
    std::int64_t records = 0;
    for (auto _ : state) {
        records = PlainResults(s, files, buf.get(), out);
        if (records < 0) state.SkipWithError("read or write failed");
    }
    state.counters["records"] = static_cast<double>(records);
}

// Both sides record the same preview: the same commands and the same texts.
bool SameResultsWork()
{
    Schedule& s = Shared();
    const std::int64_t ours = ProgramResults(s);
    bench::PlainRecorder out(s.dir.path());
    PlainFiles files(s.files);
    const std::int64_t theirs = PlainResults(s, files, DayBuffer().get(), out);
    const QString dir = s.dir.path() + QStringLiteral("/");
    const QString difference = bench::RecordingDifference(
        bench::FileBytes(dir + QStringLiteral("Preview.RP1")), bench::FileBytes(dir + QStringLiteral("Preview.RP2")),
        bench::FileBytes(dir + QStringLiteral("Plain.RP1")), bench::FileBytes(dir + QStringLiteral("Plain.RP2")));
    if (!difference.isEmpty()) std::fprintf(stderr, "query results: %s\n", qPrintable(difference));
    return bench::SameWork(ours > 0 && ours == theirs && difference.isEmpty(), "query results");
}

BENCHMARK(BM_QueryResults_10y_200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryResults_10y_200_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return tavrin::bench::RunInApplication(argc, argv, false, SameResultsWork);
}
