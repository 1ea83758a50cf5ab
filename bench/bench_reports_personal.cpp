// The personal reports recorded for the preview: the Personal 1 to 42 Day Schedule of 200 people
// over 42 days (200 pages, every contents box ticked, in colour), beside a baseline that does the
// same work plainly: the page measured, the day records and the notes read with one pread each,
// the shift lines, dates and explanations made once a run, and the same records and texts
// gathered a page at a time and written with one pwrite each; before it is timed it is checked to
// record what the report records.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <array>
#include <vector>

#include "ReportBench.h"
#include "grid/GridPaint.h"
#include "platform/Runtime.h"
#include "printing/PreviewRec.h"
#include "printing/PrintServices.h"
#include "printing/PrtSched.h"
#include "reports/Per42.h"
#include "store/CellCodes.h"
#include "store/SchedFiles.h"

using namespace tavrin;
using bench::PlainRecorder;

namespace {

constexpr int kDays = 42;
constexpr int kShifts = bench::ReportSchedule::kShifts;

// 200 named people over 42 days (ReportBench.h), with a note in a fifth of the cells; the shifts
// in nine colours, the last of them half an hour.
struct Schedule : bench::ReportSchedule {
    Schedule()
        : ReportSchedule(kDays, [](int code) {
              return code >= 1 && code <= ReportSchedule::kExplanations ? QStringLiteral("Reason %1").arg(code)
                                                                        : QString();
          })
    {
        for (int code = 1; code <= kShifts; ++code) files.ShiftColours[code] = static_cast<Byte>(code);
        ShiftRecord& brief = files.ShiftTable[kShifts];
        brief.EndTime = brief.StartTime + 0.5 / 24;
        brief.PaidHours = 0.5f;
        files.ShiftTable[kTimeOffCode].Description = "Time Off";
        files.ShiftTable[kOnCallCode].Description = "On-Call";
        WriteDays(kDays, true);

        ReportSettingsRecord& b = files.ScheduleProps.PersonalScheduleSettings;
        b.Title = "Personal Schedule";
        b.FontName = "Arial";
        b.FontSize = 8;
        b.ShadePercent = 10;
        b.ShadeDayRuler = kTrue;
        b.PrintInColour = kTrue;
        for (int i = 0; i <= 3; ++i) b.Margins[i] = 360;
        for (int k = 1; k <= 6; ++k) b.Options[k] = kTrue;
    }
};

Schedule& Shared()
{
    static Schedule s;
    return s;
}

// ---------------------------------------------------------------- the 1 to 42 day schedule

void BM_Per42_200x42(benchmark::State& state)
{
    Schedule& s = Shared();
    Per42 dlg(s.Context());
    dlg.Command3_Click();
    if (dlg.DayCount != kDays) state.SkipWithError("range");
    for (auto _ : state) {
        s.rec.PreviewMode = true;
        PrtSched run(s.print);
        if (!run.BeginRun() || !dlg.ProduceDocument(run)) state.SkipWithError("run failed");
        // Pages end only between pages: the last one is counted.
        run.Finish(false, true);
    }
    state.counters["records"] = static_cast<double>(s.rec.PreviewCmdCount);
    // The window shows one page less than were begun.
    state.counters["pages"] = s.rec.PreviewPageCount - 1;
}

void BM_Per42_200x42_Baseline(benchmark::State& state)
{
    Schedule& s = Shared();
    const SchedFiles& f = s.files;
    const ReportSettingsRecord& block = f.ScheduleProps.PersonalScheduleSettings;
    std::int64_t records = 0;
    PlainRecorder out(s.dir.path());
    bench::StoredDays days(f);
    // The notes' file, kept open as the program keeps its working files, and its bytes' room.
    const bench::StoredFile noteFile(f.WorkPath(QStringLiteral(".SNO")));
    std::vector<std::uint8_t> notes;
    struct ShiftLines {
        QString description;
        int colour = 0;
        QString times;
    };
    std::array<ShiftLines, kTimeOffCode + 1> shifts;
    const auto run = [&] {
        // The page measured in every run, as the report measures it.
        const bench::ReportPage page = bench::MeasureReportPage(s.printer, block);
        // The shift lines, colours and texts, made in every run as the report makes them: the
        // times in the grid's format ("h:nna/p") and the paid hours ("####.00").
        const bench::PlainDates formats;
        for (int code = 1; code <= kTimeOffCode; ++code) {
            const auto c = static_cast<std::size_t>(code);
            const ShiftRecord& r = f.ShiftTable.items[c - 1];
            ShiftLines& l = shifts[c];
            l.description = bench::Stored(r.Description);
            l.colour = static_cast<int>(bench::PaletteRgb(code == kTimeOffCode ? 12 : f.ShiftColours.items[c - 1]));
            l.times.clear();
            if (bench::OwnShift(code) && r.PaidHours > 0) {
                l.times = formats.HourOfTwelve(r.StartTime) + QStringLiteral(" - ") + formats.HourOfTwelve(r.EndTime) +
                          QLatin1Char(' ') + bench::TwoDecimals(r.PaidHours);
            }
        }
        const QString onCall = bench::Stored(f.ShiftTable.items[kOnCallCode - 1].Description);
        out.Begin();
        if (!days.Read(kDays) || !noteFile.All(notes)) state.SkipWithError("read");
        const std::size_t noteCount = notes.size() / NoteRecord::Size;
        const OleDate start = f.ScheduleProps.PeriodStart;
        const bench::PlainCalendar calendar(page, formats, start, kDays);
        // The explanations' texts, made once.
        std::array<QString, kExplanations + 1> explanations;
        for (int e = 1; e <= kExplanations; ++e) {
            const QString text = bench::TrimBlanks(s.host.ExplanationListText(e));
            if (!text.isEmpty()) explanations[static_cast<std::size_t>(e)] = text + QLatin1Char('\r');
        }
        const QString range =
            formats.MonthDayYear(start) + QStringLiteral(" to ") + formats.MonthDayYear(start + kDays - 1);
        const OleDate now = s.print.Now();
        const QString runDate = QStringLiteral("Run Date: ") + formats.MonthDayYear(now);
        const QString runTime = QStringLiteral("Run Time: ") + formats.HourOfTwelve(now);
        const PixelRect h = page.HeaderRect();
        for (int r = 1; r <= kSlots; ++r) {
            const auto row = static_cast<std::size_t>(r - 1);
            if (r > 1) out.Command(Pv::NewPage);
            // The header, without a page number, and the calendar.
            out.Command(Pv::ForeColor);
            out.Command(Pv::FontSize, 0, 0, 0, 0, 16);
            out.Text(QStringLiteral("Personal Schedule"), h.Left, h.Top, h.Right, h.Bottom, 289);
            out.Command(Pv::FontSize, 0, 0, 0, 0, 12);
            out.Text(runDate, h.Left, h.Top, h.Right, h.Bottom, 288);
            out.Text(runTime, h.Left, h.Top, h.Right, h.Bottom, 290);
            out.Text(range + QStringLiteral(" - ") + bench::Stored(f.EmpTable.Name.items[row]) + QStringLiteral(", ") +
                         bench::Stored(f.EmpTable.Position.items[row]),
                     h.Left, h.Top, h.Right, h.Bottom, 297);
            bench::PlainReportFont(out);
            calendar.Draw(out, true);
            // The cells.
            const int slot = f.ScheduleProps.RowMap.items[row];
            for (int i = 0; i < kDays; ++i) {
                const bench::Cell c = days.At(i, slot);
                const double left = calendar.CellLeft(i % 7), right = calendar.CellRight(i % 7);
                const double top = calendar.RowTop(i / 7);
                double y = top + page.subtitleLine + 23;
                const auto line = [&](const QString& text, int colour) {
                    if (colour >= 0) out.Command(Pv::ForeColor, 0, 0, 0, 0, colour);
                    page.Text(out, left, y, right, y + page.bodyLine, 32, text);
                    if (colour >= 0) out.Command(Pv::ForeColor);
                    y += page.bodyLine;
                };
                const auto shift = [&](int code) {
                    const ShiftLines& l = shifts[static_cast<std::size_t>(code)];
                    line(l.description, l.colour);
                    if (!l.times.isEmpty()) line(l.times, -1);
                };
                if (bench::OwnShift(c.s1) || c.s1 == kTimeOffCode) shift(c.s1);
                if (bench::OwnShift(c.s2)) shift(c.s2);
                QString block;
                if (bench::Explained(c.e)) block += explanations[static_cast<std::size_t>(c.e)];
                if (c.onCall == 1) block += onCall + QLatin1Char('\r');
                if (c.note > 0 && static_cast<std::size_t>(c.note) <= noteCount)
                    block += bench::TrimmedCp1252(notes.data() + (c.note - 1) * NoteRecord::Size, NoteRecord::Size);
                // Clipped across to its column; downward it may run as far as the last week's block.
                if (!block.isEmpty())
                    page.Text(out, left, y, right, calendar.RowTop(5) + calendar.week - 23 - page.bodyLine, 16, block);
            }
        }
        out.Command(Pv::EndDocument);
        out.End();
        if (!out.Ok()) state.SkipWithError("write");
        records = out.Records();
    };
    {
        Per42 dlg(s.Context());
        dlg.Command3_Click();
        s.rec.PreviewMode = true;
        {
            PrtSched program(s.print);
            if (!program.BeginRun() || !dlg.ProduceDocument(program)) state.SkipWithError("run failed");
            program.Finish(false, true);
        }
        run();
        if (!s.SameRecording(state)) return;
    }
    for (auto _ : state) run();
    state.counters["records"] = static_cast<double>(records);
}

BENCHMARK(BM_Per42_200x42)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Per42_200x42_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return tavrin::bench::RunInApplication(argc, argv);
}
