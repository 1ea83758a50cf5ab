/*
 * Prints the schedule grid page by page through a PrtSched run, and can also write the same rows
 * to a text export. PrintSchedule drives it. InitPrintout loads the format's settings and fills
 * the entry tables Pending, RowType and EmpRow, indexed from 1. The printer is then set up, the
 * page area computed, and ComputeCellLayout measures every height and width in twips. After that a
 * loop runs PaginateRows, the page header, the grid lines, the headings and the body for each
 * page. run_ and request_ point at the live run and request only during PrintSchedule. Rows leave
 * Pending as the body prints them. The caches (cell lines, divider records tagged with runNo_,
 * ruler dates, note texts) last for one run.
 */
#include "printing/SchedulePrintout.h"

#include <algorithm>
#include <cmath>

#include "grid/GridPaint.h"
#include "platform/Cp1252.h"
#include "platform/PrinterDevice.h"
#include "platform/Runtime.h"
#include "printing/Export.h"
#include "printing/PreviewRec.h"
#include "printing/PrintServices.h"
#include "store/Defaults.h"
#include "store/SchedFiles.h"

namespace tavrin {

namespace {

constexpr int kGap = 23;  // twips between a text and its row's edges
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kRed = Rgb(255, 0, 0);

// Fill colours of a drawing: an exact colour is negated, a shade stays positive.
std::int32_t OwnColour(std::uint32_t colour)
{
    // Only the low 24 bits are kept before negating, so the result lies in -0xFFFFFF..0 whatever
    // the high byte held; black gives 0.
    return -static_cast<std::int32_t>(colour & 0xFFFFFFu);
}
std::int32_t Shade(std::uint32_t colour)
{
    // The same 24 bits kept positive (0..0xFFFFFF); FilledBox reads a positive value as a shade.
    return static_cast<std::int32_t>(colour & 0xFFFFFFu);
}

// NewLinesOf keeps these items, and codes of 200 and above, in a cell whose FirstPresent is false;
// it drops every other item there.
bool IsFirstShiftItem(int code)
{
    return code == CellCode::Shift1 || code == CellCode::Shift1And2 || code == CellCode::Shift1Times;
}

}  // namespace

// explanationText is handed on as the cell texts' explanation list source in each InitPrintout.
SchedulePrintout::SchedulePrintout(PrintServices& services, SchedFiles& files, GridPaint& grid,
                                   std::function<QString(int)> explanationText)
    : s_(services), files_(files), grid_(grid), explanationText_(std::move(explanationText))
{
}

// ---------------------------------------------------------------- the run

SchedulePrintout::Outcome SchedulePrintout::PrintSchedule(const PrintoutRequest& request)
{
    // Both pointers are reset to null before returning, so the drawing helpers may only run inside
    // this call.
    request_ = &request;
    text_ = request.text;
    // The export starts empty for every run.
    if (text_) text_->Reset();

    PrtSched run(s_);
    run_ = &run;
    // When BeginRun refuses, everything up to Finish is skipped, but Finish still runs so preview
    // mode is left.
    bool failed = !run.BeginRun();
    if (!failed) {
        // Must come before PageSetup::From, because the font fields copied next are chosen here
        // (the screen font or the print font).
        InitPrintout(request);
        PageSetup in = PageSetup::From(files_.CurrentFormat.PrintSettings, request.copies, PrtHeadingFontSize);
        in.FontName = FontName;
        in.FontSize = FontSize;
        in.FontBold = FontBold;
        in.FontItalic = FontItalic;
        in.TitleSize = PrtTitleFontSize;
        in.Title = PageTitle();
        run.SetupPrinter(in, failed);
        if (!failed) {
            // Each page starts in black with thin lines, on the printer as in the preview.
            if (!run.Preview()) {
                run.Printer().SetForeColor(kBlack);
                (void)run.Printer().SetDrawWidth(1);
            }
            // Must precede ComputeCellLayout, which divides the page width
            // (PrtPageLeft..PrtPageRight) among the columns.
            run.ComputePageArea(in.Margins, 1);
            ComputeCellLayout();
            for (;;) {
                // Advances the page number and places the pending rows that fit; once none are
                // pending it sets PrtAllRowsDone, so the loop ends before an empty page is drawn.
                PaginateRows();
                if (PrtAllRowsDone) break;
                PrintPageHeader();
                if (run.PrtStopped) break;
                PrintGridLines();
                if (run.PrtStopped) break;
                // Writes text only and draws nothing, so no stop check follows it.
                if (text_) PrintTextHeaderLine();
                PrintRowHeaders();
                if (run.PrtStopped) break;
                PrintScheduleBody();
                if (run.PrtStopped) break;
                // Every page, the last one included, ends with an end of page.
                run.NewPage();
                if (run.PrtStopped) break;
            }
        }
    }
    // The preview window opens only after a set-up that did not fail, a run that did not stop, no
    // text export, and a caller that asked for it.
    run.Finish(!failed && !run.PrtStopped && !text_ && request.showPreview);
    run_ = nullptr;
    request_ = nullptr;
    // The caller's progress display is put back to 0 on every outcome, failed set-ups included.
    if (request.progress) request.progress(0);
    // A document the printer did not take at its end stops the run too.
    return failed ? Outcome::SetupFailed : run.PrtStopped ? Outcome::Stopped : Outcome::Done;
}

void SchedulePrintout::InitPrintout(const PrintoutRequest& request)
{
    // All three tables are cleared so that entries of an earlier run do not print again. Index 0
    // is never used.
    Pending.fill(false);
    RowType.fill(NoRow);
    EmpRow.fill(0);

    const ScheduleFormatRecord& fmt = files_.CurrentFormat;
    const ReportSettingsRecord& ps = fmt.PrintSettings;
    Orientation = ps.Orientation;
    PrintQuality = ps.PrintQuality;
    Title = Runtime::Trim(ps.Title.str());
    PrtGridCoverageNo = 0;
    // A non-zero UseScreenFont takes the format's screen font in place of the print settings'
    // font.
    if (ps.UseScreenFont != 0) {
        // The screen's bitmap fonts do not print; their printed stand-in is Arial.
        FontName = Runtime::Trim(fmt.ScreenFontName.str());
        if (FontName == QLatin1String("MS Sans Serif") || FontName == QLatin1String("Small Fonts"))
            FontName = QStringLiteral("Arial");
        FontSize = fmt.ScreenFontSize;
        FontBold = fmt.ScreenFontBold != 0;
        FontItalic = fmt.ScreenFontItalic != 0;
    } else {
        FontName = Runtime::Trim(ps.FontName.str());
        FontSize = ps.FontSize;
        FontBold = ps.FontBold != 0;
        FontItalic = ps.FontItalic != 0;
    }
    PrintInColour = ps.PrintInColour != 0;
    ShadePercent = ps.ShadePercent;

    // Accepted rows take entries 1, 2, … in the order given. Rows failing IsSlot are skipped, and
    // rows past kSlots are dropped. For example, rows {12, 7} give entry 1 for row 12 and entry 2
    // for row 7.
    int n = 0;
    for (int row : request.rows) {
        if (n >= kSlots) break;
        if (!IsSlot(row)) continue;
        ++n;
        Pending[static_cast<std::size_t>(n)] = true;
        EmpRow[static_cast<std::size_t>(n)] = row;
        RowType[static_cast<std::size_t>(n)] = IsDividerRow(files_.EmpTable, row) ? DividerRow : EmployeeRow;
    }
    // Coverage lines take the entries after kSlots, so they always print after every employee and
    // divider row. Their count is clamped to 0..kCoverageLines.
    if (grid_.CoverageVisible && fmt.OmitCoverageTotals == 0) {
        const int lines = std::clamp<int>(fmt.VisibleCoverageTotals, 0, kCoverageLines);
        for (int k = 1; k <= lines; ++k) {
            RowType[static_cast<std::size_t>(kSlots + k)] = CoverageRow;
            Pending[static_cast<std::size_t>(kSlots + k)] = true;
        }
    }

    HidePosition = fmt.HidePositionColumn != 0;
    // The cache holds VisibleDays columns; a format asking for more prints what is there.
    Days = std::clamp<int>(std::min<int>(fmt.DaysOnScreen, files_.VisibleDays), 1, kMaxVisibleDays);
    FirstDay = 1;
    LastDay = Days;
    // Options[1] leaves Saturdays out and Options[2] leaves Sundays out (see OmittedWeekday).
    OmitSaturdays = ps.Options[1] != 0;
    OmitSundays = ps.Options[2] != 0;
    // Leaving out every day would leave nothing to divide the width by.
    if (PrintedDays() == 0) OmitSaturdays = OmitSundays = false;

    // A single-line recount asked for by the coverage editor must not leave the other lines out.
    grid_.CoverageRowToRedraw = 0;
    // Recounts the totals of days 1..Days, so that PrintCoverageRow reads current numbers through
    // CoverageTotal.
    grid_.DrawCoverageCounts(1, Days, true);

    PrtRowsPrinted = 0;
    // Counts employee, divider and coverage entries alike, for the progress percentage. begin() +
    // 1 skips the unused index 0.
    PrtRowsTotal = static_cast<int>(std::count(Pending.begin() + 1, Pending.end(), true));

    // A query record that cannot be read leaves queryNo_ at 0, and then every cell matches.
    queryNo_ = CheckedQueryNo(fmt.PrintQueryNumber);
    if (queryNo_ > 0 && !files_.ReadRecord(FileNo::Queries, queryNo_, query_)) queryNo_ = 0;
    // Built even without a query; QueryMatches returns before using it while queryNo_ is 0.
    rule_.emplace(query_, QueryVariant::PrintoutBody);

    cellText_ = CellTextContext{};
    cellText_.shifts = &files_.ShiftTable;
    cellText_.shiftColours = &files_.ShiftColours;
    cellText_.explanations = &files_.ExplTable;
    cellText_.useAbbreviations = fmt.UseAbbreviations != 0;
    cellText_.showTimeOff = fmt.ShowTimeOff != 0;
    cellText_.timeFormat = Runtime::Trim(fmt.TimeFormat.str());
    cellText_.explanationListText = explanationText_;
    // The lambda captures this, so it holds only while this printout lives.
    cellText_.noteText = [this](int note) { return files_.GetNoteText(note); };

    // The cell-line cache is emptied each run, because the format's items may have changed.
    // Incrementing runNo_ makes Divider read its records again.
    cellLines_.Clear();
    noteTexts_.clear();
    ++runNo_;
    rulerDates_.clear();
    // A null text means the period line has not been made yet; the first page header makes it.
    periodText_ = QString();
    noteTextShown_ = false;
    // When any of the six items shows a note's text, LinesOf keys cells by note number and not by
    // note presence alone.
    for (int k = 0; k <= 5; ++k) {
        const int code = fmt.CellItems[k].ContentCode;
        if (code == CellCode::NoteText || code == CellCode::NoteText2Line || code == CellCode::NoteText3Line)
            noteTextShown_ = true;
    }
    // The export's texts, needed only when the run writes text.
    explanationNames_.assign(256, QString());
    // Shift fields are indexed by shift code 1..kUserShifts. Both tables are sized even without an
    // export, but they are filled only when one is written.
    shiftFields_.assign(kUserShifts + 1, ShiftFields{});
    if (!request.text) return;
    for (int e = 1; e <= kExplanations; ++e)
        explanationNames_[static_cast<std::size_t>(e)] = cellText_.ExplanationName(e);
    for (int code = 1; code <= kUserShifts; ++code) {
        const ShiftRecord& shift = files_.ShiftTable[code];
        // Start and end times are written as hh:mm and paid hours with two decimals; a paid-hours
        // value that is not finite is written as 0.00.
        shiftFields_[static_cast<std::size_t>(code)] = {
            cellText_.ShiftName(code), Runtime::FormatDate(shift.StartTime, QStringLiteral("hh:mm")),
            Runtime::FormatDate(shift.EndTime, QStringLiteral("hh:mm")),
            Runtime::FormatNumber(std::isfinite(shift.PaidHours) ? shift.PaidHours : 0.0f, QStringLiteral("#0.00"))};
    }
}

// Measures on the printer itself and discards the status of each setting. The body font is left
// set at the end, and the page header sets its own sizes again.
void SchedulePrintout::ComputeCellLayout()
{
    // Measuring only: the page header sets what it draws with again.
    PrinterDevice& p = run_->Printer();
    (void)p.SetFontBold(false);
    (void)p.SetFontSize(PrtTitleFontSize);
    const double titleHeight = p.TextHeight(QStringLiteral("Aj"));
    (void)p.SetFontSize(PrtHeadingFontSize);
    PrtHeaderLineHeight = Runtime::CInt(p.TextHeight(QStringLiteral("Aj")));
    // The header is one title line plus two heading lines, snapped onto a device pixel row. For
    // example, 400 + 2 × 240 gives 880 twips before snapping.
    PrtHeaderHeight = Runtime::CInt(run_->SnapToPrinterPixelY(titleHeight + 2.0 * PrtHeaderLineHeight));

    (void)p.SetFontSize(FontSize);
    (void)p.SetFontBold(FontBold);
    (void)p.SetFontItalic(FontItalic);
    // Two device pixels expressed in twips. At 2.4 twips a pixel this is 4.8, which CInt makes 5.
    PrtCellInset = Runtime::CInt(2 * p.TwipsPerPixelX());

    // 0 % gives white (255) and 100 % black (0). For example, 20 % gives 255 − 51 = 204. The clamp
    // covers percentages outside 0..100.
    const float level = 255.0f - 255.0f * static_cast<float>(ShadePercent) / 100.0f;
    const int grey = std::clamp(Runtime::CInt(level), 0, 255);
    PrtShadeColour = Rgb(grey, grey, grey);

    // The sample text has letters that rise and letters that drop, so the line height covers both.
    PrtLineHeight = Runtime::CInt(p.TextHeight(QStringLiteral("jyA")));
    PrtDividerRowHeight = PrtLineHeight + 2 * kGap;
    PrtBodyCoverageNo = 0;

    // A fixed-pitch font needs wider columns for the same names.
    const bool fixedPitch = p.TextWidth(QStringLiteral("I")) == p.TextWidth(QStringLiteral("W"));
    // Name and position widths are measured as runs of M: 12 and 8 of them, or 22 and 11 for a
    // fixed-pitch font.
    PrtNameWidth = Runtime::CInt(p.TextWidth(QString(fixedPitch ? 22 : 12, QLatin1Char('M'))));
    PrtPositionWidth = Runtime::CInt(p.TextWidth(QString(fixedPitch ? 11 : 8, QLatin1Char('M'))));
    if (HidePosition) PrtPositionWidth = 0;

    const int left = run_->PrtPageLeft;
    const int right = run_->PrtPageRight;
    const int m = std::max(PrintedDays(), 1);
    // Example: a width of 15000 minus name 2000 and position 1200, over 7 days, gives 1685.7,
    // which rounds to 1686 before snapping.
    const float share = static_cast<float>(right - left - PrtNameWidth - PrtPositionWidth) / static_cast<float>(m);
    // The width is snapped so every day line falls on a whole pixel. The remainder, which may be
    // negative, then goes to the name column so that the last day's edge meets PrtPageRight. For
    // example, 7 × 1686 = 11802 takes 2 twips off the name column.
    PrtDayWidth = Runtime::CInt(run_->SnapToPrinterPixelX(Runtime::CInt(share)));
    // What the day columns leave goes to the name column.
    PrtNameWidth += right - (left + PrtNameWidth + PrtPositionWidth + m * PrtDayWidth);

    // Room for two lines (weekday and date) with gaps around them.
    PrtHeadingHeight = 2 * PrtLineHeight + 2 * kGap;
    // PaginateRows increments this before each page, so the first page is page 1.
    PrtPageNumber = 0;

    // Bands of the items shown on reports; linked items share the next item's band.
    const int L = run_->TwipsToPrinterPixelsY(PrtLineHeight);
    const int G = run_->TwipsToPrinterPixelsY(kGap);
    int y = G;
    bool none = true;
    for (int k = 0; k <= 5; ++k) {
        const CellItemRecord& item = files_.CurrentFormat.CellItems[k];
        PrtBandTop[static_cast<std::size_t>(k)] = 0;
        PrtBandBottom[static_cast<std::size_t>(k)] = 0;
        // An item that is empty or not shown on reports keeps a 0..0 band and takes no height.
        if (item.ContentCode <= 0 || item.ShowOnReport == 0) continue;
        const int lines = CodeLines(item.ContentCode);
        PrtBandTop[static_cast<std::size_t>(k)] = y;
        // The bottom is inclusive. For example, with G 10 and L 50, an unlinked one-line item gets
        // the band 10..59, and the next item starts at 70. A linked item leaves y where it is, so
        // it starts at the same place as the next item.
        PrtBandBottom[static_cast<std::size_t>(k)] = y + L * lines - 1;
        if (item.LinkWithNext == 0) {
            y += L * lines + G;
            none = false;
        }
    }
    // A row whose items show nothing still gets one line and a gap.
    if (none) y += L + G;
    // Converts the summed pixel height back into twips.
    PrtEmployeeRowHeight = Runtime::CInt(y * p.TwipsPerPixelY());
}

void SchedulePrintout::PaginateRows()
{
    // Rows are placed in entry order below the header and headings. A row fits while its bottom is
    // at or above PrtPageBottom. Coverage and divider rows both use the divider height.
    PrtLastRowOnPage = 0;
    int y = run_->PrtPageTop + PrtHeadingHeight + PrtHeaderHeight;
    ++PrtPageNumber;
    // Stays true only when no pending entry is met.
    PrtAllRowsDone = true;
    PrtCoverageTop = 0;
    for (int r = 1; r <= kEntries; ++r) {
        if (!Pending[static_cast<std::size_t>(r)]) continue;
        PrtAllRowsDone = false;
        const int type = RowType[static_cast<std::size_t>(r)];
        // Records where the first coverage row of this page starts; PrintGridLines shades its
        // bands from there.
        if (type == CoverageRow && PrtCoverageTop == 0) PrtCoverageTop = y;
        const int h = type == EmployeeRow ? PrtEmployeeRowHeight : PrtDividerRowHeight;
        if (y + h <= run_->PrtPageBottom) {
            PrtLastRowOnPage = r;
            y += h;
            continue;
        }
        // A row taller than the page goes alone on its page, cut at the page's bottom; the run
        // thus always moves on.
        if (PrtLastRowOnPage == 0) {
            PrtLastRowOnPage = r;
            // A row taller than the whole page makes the fill point the page bottom, through
            // RowBottom's clamp.
            y = RowBottom(y, h);
        }
        break;
    }
    // The grid frame and the column lines end here.
    PrtPageFillY = y;
}

// ---------------------------------------------------------------- page header, grid, headings

QString SchedulePrintout::PageTitle() const
{
    // With a query in effect its title follows in brackets, for example "Week 12 [Nurses]".
    const QString q =
        queryNo_ > 0 ? QStringLiteral(" [") + Runtime::Trim(query_.Title.str()) + QLatin1Char(']') : QString();
    return Title + q;
}

void SchedulePrintout::PrintPageHeader()
{
    PrtSched& run = *run_;
    // A width_ of -1 forces the next SetWidth to reach the run, because no real width equals it.
    colour_ = kBlack;  // a page starts in black, in the preview as on the printer
    width_ = -1;
    const QString title = PageTitle();
    // The recorder's report title is set again on every page.
    s_.Rec.ReportTitle = title;
    // Printing something first begins the page on the printer.
    if (!run.Preview()) run.PrintText(QStringLiteral(" "));

    // The header band runs from the page top to half a heading line above the header's bottom, in
    // device pixels.
    const PixelRect r{run.TwipsToPrinterPixelsX(run.PrtPageLeft), run.TwipsToPrinterPixelsY(run.PrtPageTop),
                      run.TwipsToPrinterPixelsX(run.PrtPageRight),
                      run.TwipsToPrinterPixelsY(run.PrtPageTop + PrtHeaderHeight - PrtHeaderLineHeight / 2.0)};
    run.FontSize(PrtTitleFontSize);
    run.DrawText(title, r, Surface::DT_CENTER | Surface::DT_SINGLELINE);
    run.FontSize(PrtHeadingFontSize);
    // Made once a run and reused on later pages.
    if (periodText_.isNull()) periodText_ = PeriodText();
    run.DrawRunLines(r, files_.DateFormat, grid_.TimeFormat, PrtPageNumber, periodText_);

    // The rows use the body font, which the title and run lines changed.
    run.FontSize(FontSize);
    run.FontBold(FontBold);
    run.FontItalic(FontItalic);
}

void SchedulePrintout::PrintGridLines()
{
    // Fills are drawn first, so that the frame and lines drawn after them stay on top. Widths are
    // in device pixels: 3 for heavy lines and 1 for light ones.
    PrtSched& run = *run_;
    const int left = run.PrtPageLeft;
    const int right = run.PrtPageRight;
    const int y0 = run.PrtPageTop + PrtHeaderHeight;
    const ReportSettingsRecord& ps = files_.CurrentFormat.PrintSettings;
    SetWidth(3);

    const DividerPropertiesRecord ruler = Divider(kDayRulerRecord);
    // The day ruler is filled when the settings shade it or when its divider record has its own
    // colour. That colour is used only when printing in colour; otherwise the grey shade is used.
    if (ps.ShadeDayRuler != 0 || ruler.UseDefaultColour == 0) {
        const bool own = ruler.UseDefaultColour == 0 && PrintInColour;
        run.FilledBox(left, y0, right, y0 + PrtHeadingHeight,
                      own ? OwnColour(static_cast<std::uint32_t>(ruler.Colour)) : Shade(PrtShadeColour));
    }

    // One band for each divider height, from the first coverage row to the fill point.
    if (PrtCoverageTop > 0) {
        const int format = std::clamp(files_.CurrentFormatNo, 1, kFormats);
        for (int y = PrtCoverageTop; y < PrtPageFillY; y += PrtDividerRowHeight) {
            ++PrtGridCoverageNo;
            const DividerPropertiesRecord line =
                Divider(CoverageLineRecord(format, std::clamp(PrtGridCoverageNo, 1, kCoverageLines)));
            const bool own = line.UseDefaultColour == 0;
            // A band is filled when its line has its own colour or when the settings shade
            // coverage; its own colour is used only when printing in colour.
            if (own || ps.ShadeCoverage != 0) {
                run.FilledBox(
                    left, y, right, RowBottom(y, PrtDividerRowHeight),
                    own && PrintInColour ? OwnColour(static_cast<std::uint32_t>(line.Colour)) : Shade(PrtShadeColour));
            }
        }
        // The heavy line above the coverage rows.
        run.Line(left, PrtCoverageTop, right, PrtCoverageTop);
    }

    // The frame around headings and rows, then the line under the headings.
    run.Box(left, y0, right, PrtPageFillY);
    run.Line(left, y0 + PrtHeadingHeight, right, y0 + PrtHeadingHeight);
    SetWidth(1);

    // The coverage titles span the name and position columns.
    const int nameEdge = left + PrtNameWidth;
    SetWidth(HidePosition ? 3 : 1);
    // While the position column shows, the name line stops at the coverage rows so their titles
    // can span both columns. Without it, the line runs to the fill point at width 3.
    run.Line(nameEdge, y0, nameEdge, PrtCoverageTop > 0 && !HidePosition ? PrtCoverageTop : PrtPageFillY);
    if (!HidePosition) {
        SetWidth(3);
        // The right edge of the position column always runs the full height at width 3.
        run.Line(nameEdge + PrtPositionWidth, y0, nameEdge + PrtPositionWidth, PrtPageFillY);
    }
    SetWidth(1);

    // Day lines: a new week starts after the day whose next printed weekday is the first day of
    // the week.
    int ws = files_.ScheduleProps.FirstDayOfWeek;
    // Any first weekday outside 1..7 becomes 1. The loop below then moves it past any omitted
    // weekday.
    if (ws < 1 || ws > 7) ws = 1;
    while (OmittedWeekday(ws)) ws = ws == 7 ? 1 : ws + 1;
    // Example: the week starts on weekday 2 and Sundays are omitted. For a Saturday the next
    // weekday, 1, is skipped and becomes 2, so a heavy line is drawn after the Saturday.
    const int m = PrintedDays();
    int x = left + PrtNameWidth + PrtPositionWidth;
    int c = 0;
    for (int d = 1; d <= Days; ++d) {
        int next = Runtime::Weekday(DayDate(d) + 1);
        while (OmittedWeekday(next)) next = next == 7 ? 1 : next + 1;
        // The next weekday is found before this test, but omitted days get no column and no line.
        if (Omitted(d)) continue;
        ++c;
        const bool week = next == ws;
        SetWidth(week ? 3 : 1);
        // The last printed day's right edge is the frame, which stays black.
        SetColour(week && PrintInColour && c != m ? PaletteColour(4) : kBlack);
        // Each printed day moves one column width, so x stays the right edge of column c.
        x += PrtDayWidth;
        run.Line(x, y0, x, PrtPageFillY);
    }
    SetWidth(1);
    SetColour(kBlack);
}

void SchedulePrintout::PrintTextHeaderLine()
{
    // Only page 1 gets this line, and only when the layout is not stacked and at least two content
    // items are on.
    if (!text_ || PrtPageNumber != 1) return;
    if (text_->StackedColumns || text_->ContentItems() < 2) return;
    text_->AppendTextField(QString(), -1);
    if (text_->Option(ExportOpt::Position)) text_->AppendTextField(QString(), -1);
    // An empty field stands for the name and another for the position, then each printed day
    // numbers its enabled contents. For example, two contents over 3 days give "", 1, 2, 1, 2, 1,
    // 2.
    for (int d = FirstDay; d <= LastDay; ++d) {
        if (Omitted(d)) continue;
        int number = 0;
        for (int k = ExportOpt::kFirstContent; k <= ExportOpt::kLastContent; ++k) {
            if (text_->Option(k)) text_->AppendTextField(QString::number(++number), -1);
        }
    }
    text_->FlushTextLine();
}

void SchedulePrintout::PrintRowHeaders()
{
    PrtSched& run = *run_;
    if (!run.Preview()) run.Printer().SetBkMode(1);
    const int left = run.PrtPageLeft;
    const int yh = run.PrtPageTop + PrtHeaderHeight;
    // Centres one text line within the heading's height.
    const int top = yh + PrtHeadingHeight / 2 - PrtLineHeight / 2;
    run.DrawText(QStringLiteral("Name"), Px(left + kGap, top, left + PrtNameWidth - kGap, top + PrtLineHeight),
                 Surface::DT_CENTER);
    if (!HidePosition) {
        run.DrawText(
            QStringLiteral("Position"),
            Px(left + PrtNameWidth + kGap, top, left + PrtNameWidth + PrtPositionWidth - kGap, top + PrtLineHeight),
            Surface::DT_CENTER);
    }
    // The dates are the same on every page.
    if (rulerDates_.size() < static_cast<std::size_t>(LastDay) + 1)
        rulerDates_.resize(static_cast<std::size_t>(LastDay) + 1);
    // c counts printed columns only, which is what ColumnX takes.
    int c = 0;
    for (int d = FirstDay; d <= LastDay; ++d) {
        if (Omitted(d)) continue;
        ++c;
        const int x = ColumnX(c);
        const OleDate date = DayDate(d);
        const int weekday = Runtime::Weekday(date);
        // In colour printing, weekday 1 uses palette colour 4 and every other day black.
        if (PrintInColour) SetColour(weekday == 1 ? PaletteColour(4) : kBlack);
        run.DrawText(grid_.WeekdayNames[weekday], Px(x, yh + kGap, x + PrtDayWidth, yh + kGap + PrtLineHeight),
                     Surface::DT_CENTER);
        QString& ruler = rulerDates_[static_cast<std::size_t>(d)];
        // Cached by day index for the run, since the ruler dates repeat on every page.
        if (ruler.isNull()) ruler = Runtime::FormatDate(date, grid_.RulerDateFormat);
        run.DrawText(ruler, Px(x, yh + kGap + PrtLineHeight + kGap, x + PrtDayWidth, yh + 2 * PrtLineHeight + kGap),
                     Surface::DT_CENTER);
    }
    SetColour(kBlack);

    // The text export gets its heading once, on page 1.
    if (!text_ || PrtPageNumber != 1) return;
    // The heading line of the text: in the stacked layout one date a day, all in the first column.
    text_->AppendTextField(QStringLiteral("Name"), 1);
    if (text_->Option(ExportOpt::Position)) text_->AppendTextField(QStringLiteral("Position"), 1);
    for (int d = FirstDay; d <= LastDay; ++d) {
        if (Omitted(d)) continue;
        const QString date = Runtime::FormatDate(DayDate(d), files_.DateFormat);
        // Stacked: one date field a day. Otherwise the date is repeated once for each enabled
        // content item.
        if (text_->StackedColumns) {
            text_->AppendTextField(date, 1);
            continue;
        }
        for (int k = ExportOpt::kFirstContent; k <= ExportOpt::kLastContent; ++k) {
            if (text_->Option(k)) text_->AppendTextField(date, 1);
        }
    }
    text_->FlushTextLine();
}

// ---------------------------------------------------------------- the body

void SchedulePrintout::PrintScheduleBody()
{
    PrtSched& run = *run_;
    // The text edges of the day cells, in device pixels, the same in every row of the page.
    const int columns = std::max(LastDay - FirstDay + 1, 0);
    // Sized by all days from FirstDay to LastDay, omitted ones included. Only the first entries,
    // one for each printed column, are read.
    cellTextX_.assign(static_cast<std::size_t>(columns) + 1, {0, 0});
    for (int c = 1; c <= columns; ++c) {
        const int x = ColumnX(c);
        cellTextX_[static_cast<std::size_t>(c)] = {run.TwipsToPrinterPixelsX(x + kGap),
                                                   run.TwipsToPrinterPixelsX(x + PrtDayWidth - kGap)};
    }
    // And the day of each printed column, found once for all the rows.
    columnDays_.assign(1, nullptr);
    for (int d = FirstDay; d <= LastDay; ++d) {
        if (!Omitted(d)) columnDays_.push_back(&files_.ColumnDay(d));
    }
    // Starts where PaginateRows did, so each row lands where it was placed.
    int y = run.PrtPageTop + PrtHeaderHeight + PrtHeadingHeight;
    // A divider band never joins one on the previous page.
    prevPlainDivider_ = false;
    for (int r = 1; r <= PrtLastRowOnPage; ++r) {
        if (!Pending[static_cast<std::size_t>(r)]) continue;
        // Clearing the flag lets the next PaginateRows start after the rows printed here.
        Pending[static_cast<std::size_t>(r)] = false;
        ++PrtRowsPrinted;
        // Example: 30 of 120 rows printed gives 25.
        if (request_ && request_->progress && PrtRowsTotal > 0)
            request_->progress(Runtime::CInt(100.0 * PrtRowsPrinted / PrtRowsTotal));
        switch (RowType[static_cast<std::size_t>(r)]) {
            case EmployeeRow:
                PrintEmployeeRow(r, y);
                // Employee and coverage rows break a divider band; divider rows set the flag
                // themselves.
                prevPlainDivider_ = false;
                y += PrtEmployeeRowHeight;
                break;
            case DividerRow:
                PrintDividerRow(r, y);
                y += PrtDividerRowHeight;
                break;
            case CoverageRow:
                PrintCoverageRow(r, y);
                prevPlainDivider_ = false;
                y += PrtDividerRowHeight;
                break;
            default:
                break;
        }
        if (run.PrtStopped) return;
    }
}

namespace {

// A stored text's bytes without the blanks around it (nor the zero bytes of a field never
// written): the bytes of Runtime::Trim(field.str()) in the code page, which decoding and encoding
// again leave as they are.
template <std::size_t N>
QByteArrayView TrimmedBytes(const FixedText<N>& field)
{
    // Blanks and zero bytes are dropped from the end and blanks from the start. A field of only
    // blanks gives an empty view. The view points into the field itself.
    std::size_t n = N;
    while (n > 0 && (field.bytes[n - 1] == ' ' || field.bytes[n - 1] == 0)) --n;
    std::size_t from = 0;
    while (from < n && field.bytes[from] == ' ') ++from;
    return QByteArrayView(reinterpret_cast<const char*>(field.bytes.data() + from), static_cast<qsizetype>(n - from));
}

}  // namespace

void SchedulePrintout::PrintEmployeeRow(int r, int y)
{
    PrtSched& run = *run_;
    const int row = EmpRow[static_cast<std::size_t>(r)];
    const int left = run.PrtPageLeft;
    const int bottom = RowBottom(y, PrtEmployeeRowHeight);
    // Each employee row ends with a full-width line at its bottom.
    run.Line(left, bottom, run.PrtPageRight, bottom);
    // A recording takes the stored bytes as they are; the texts are made where they are shown.
    const QByteArrayView nameBytes = TrimmedBytes(files_.EmpTable.Name[row]);
    const QByteArrayView positionBytes = TrimmedBytes(files_.EmpTable.Position[row]);
    // In preview without an export only the recorder's bytes are used, so decoding is skipped and
    // both texts stay empty.
    const bool texts = !run.Preview() || text_;
    const auto decoded = [texts](QByteArrayView b) {
        return texts
                   ? Cp1252ToString(reinterpret_cast<const std::uint8_t*>(b.data()), static_cast<std::size_t>(b.size()))
                   : QString();
    };
    const QString name = decoded(nameBytes);
    const QString position = decoded(positionBytes);
    run.DrawText(name, nameBytes, Px(left + kGap, y + kGap, left + PrtNameWidth - kGap, bottom - kGap),
                 Surface::DT_SINGLELINE);
    if (!HidePosition) {
        run.DrawText(
            position, positionBytes,
            Px(left + PrtNameWidth + kGap, y + kGap, left + PrtNameWidth + PrtPositionWidth - kGap, bottom - kGap),
            Surface::DT_SINGLELINE);
    }
    // Maps the table row to its data slot.
    const int slot = files_.ScheduleProps.RowMap[row];
    const bool blank = request_ && request_->blank;
    // A blank printout shows names and positions only, with empty day cells.
    if (!blank && IsSlot(slot)) PrintDayCells(slot, y);

    if (!text_) return;
    text_->AppendTextField(name, -1);
    if (text_->Option(ExportOpt::Position)) text_->AppendTextField(position, -1);
    // A row without a data slot exports an empty cell for each day: an empty explanation, empty
    // note and shift fields, and on-call "0".
    if (!blank) PrintDayFields(IsSlot(slot) ? slot : 0);
    text_->FlushTextLine();
    // With SeparateRecords, each employee ends a record of the export.
    if (text_->Option(ExportOpt::SeparateRecords)) text_->EndRecord();
}

namespace {

// The cell of data slot i + 1 (i = 0..kSlots - 1) in a day (an erased note counts as none).
CellValues CellAt(const DayRecord& day, std::size_t i)
{
    // i is zero-based. A negative note number reads as no note.
    CellValues v;
    v.s1 = day.Shift1Code.items[i];
    v.s2 = day.Shift2Code.items[i];
    v.oc = day.OnCallFlag.items[i];
    v.e = day.ExplanationCode.items[i];
    v.n = std::max<int>(day.NoteNumber.items[i], 0);
    return v;
}

}  // namespace

CellValues SchedulePrintout::Cell(int d, int slot) const
{
    // A slot out of range reads as an empty cell.
    if (!IsSlot(slot)) return {};
    return CellAt(files_.ColumnDay(d), static_cast<std::size_t>(slot - 1));
}

// Inline: every cell asks.
inline bool SchedulePrintout::QueryMatches(const CellValues& v, int& mode) const
{
    // Mode 2 draws normally. The callers leave out a non-matching cell in mode 0 and draw it in
    // the dull colour in mode 1. Without a query, or with one that ignores both shifts and
    // explanations, every cell matches at mode 2.
    mode = 2;
    if (queryNo_ <= 0) return true;
    if (query_.IgnoreExplanations != 0 && query_.IgnoreShifts != 0) return true;
    mode = files_.CurrentFormat.NonMatchingCellsMode;
    return rule_->CellMatches(QueryCell{v.s1, v.s2, v.oc, v.e, v.n});
}

// Inline: every cell of the printout looks its lines up, nearly always finding them.
inline std::span<const SchedulePrintout::CellLine> SchedulePrintout::LinesOf(const CellValues& v)
{
    // A note's number matters only where its text is shown.
    const std::uint64_t note = noteTextShown_ ? static_cast<std::uint64_t>(v.n) : (v.n > 0 ? 1u : 0u);
    // Only the low byte of each code enters the key. For example, s1 3, e 5, on call, note 12 with
    // note text shown gives 0x0000000C01050003.
    const std::uint64_t key = static_cast<std::uint64_t>(v.s1 & 0xFF) | static_cast<std::uint64_t>(v.s2 & 0xFF) << 8 |
                              static_cast<std::uint64_t>(v.e & 0xFF) << 16 |
                              static_cast<std::uint64_t>(v.oc == 1 ? 1 : 0) << 24 | note << 32;
    std::span<const CellLine> found;
    // The span points into the cache's own line storage.
    if (cellLines_.Find(key, found)) [[likely]]
        return found;
    return NewLinesOf(v, key);
}

std::span<const SchedulePrintout::CellLine> SchedulePrintout::NewLinesOf(const CellValues& v, std::uint64_t key)
{
    // Items are joined with ", " until one is not linked to the next. The joined text takes the
    // band, flags and colour of the last item in the group that had a code.
    std::vector<CellLine> lines;
    const ScheduleFormatRecord& fmt = files_.CurrentFormat;
    QString line;
    LineColour colour;
    int last = -1;
    int flags = Surface::DT_SINGLELINE;
    for (int k = 0; k <= 5; ++k) {
        const CellItemRecord& item = fmt.CellItems[k];
        int code = item.ShowOnReport != 0 ? item.ContentCode : 0;
        // The cell's FirstPresent decides which items may show; see IsFirstShiftItem.
        if (!v.FirstPresent() && code < 200 && !IsFirstShiftItem(code)) code = 0;
        if (code > 0) {
            last = k;
            flags = code == CellCode::NoteText2Line || code == CellCode::NoteText3Line ? Surface::DT_WORDBREAK
                                                                                       : Surface::DT_SINGLELINE;
            const QString t = CellItemText(code, v, cellText_, colour);
            if (!t.isEmpty()) {
                line += t;
                line += QStringLiteral(", ");
            }
        }
        // Linked items print as one text in the band of the last of them.
        if (item.ContentCode > 0 && item.LinkWithNext == 0) {
            if (line.endsWith(QLatin1String(", "))) line.chop(2);
            // The code-page bytes are made once here, for the recorder. A group whose text is
            // empty adds no line.
            if (!line.isEmpty() && last >= 0) lines.push_back({last, line, colour.colour, flags, StringToCp1252(line)});
            line.clear();
            // Each group starts with a fresh colour, which CellItemText may set.
            colour = LineColour{};
        }
    }
    // An empty list is cached too, so cells that show nothing are not rebuilt.
    return cellLines_.Add(key, lines);
}

std::span<const SchedulePrintout::CellLine> SchedulePrintout::CellLineCache::Add(std::uint64_t key,
                                                                                 const std::vector<CellLine>& lines)
{
    // Keeps the table at most half full. With 16 slots, adding an 8th entry fits, since 2 × 8 is
    // not more than 16, but adding a 9th doubles the table first.
    if (2 * (entries_ + 1) > slots_.size()) {
        // Kept at most half full, so that a search soon meets an empty slot.
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        // shift_ starts at 64 − kFirstBits and drops by one at each doubling. Each entry's Home is
        // found again under the new size.
        --shift_;
        for (const Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t i = Home(slot.key);
            while (slots_[i].used) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = slot;
        }
    }
    // Slots hold an index and a count into lines_, not pointers, so rehashing and later appends
    // leave them valid.
    const auto first = static_cast<std::uint32_t>(lines_.size());
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    std::size_t i = Home(key);
    while (slots_[i].used) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{key, first, static_cast<std::uint32_t>(lines.size()), true};
    ++entries_;
    return std::span<const CellLine>(lines_).subspan(first, lines.size());
}

void SchedulePrintout::CellLineCache::Clear()
{
    slots_.assign(kFirstSlots, Slot{});
    shift_ = 64 - kFirstBits;
    entries_ = 0;
    lines_.clear();
}

void SchedulePrintout::PrintDayCells(int slot, int y)
{
    PrtSched& run = *run_;
    // bottomPx is the row's bottom, already clamped to the page, and limits every band.
    const int yPx = run.TwipsToPrinterPixelsY(y);
    const int bottomPx = run.TwipsToPrinterPixelsY(RowBottom(y, PrtEmployeeRowHeight));
    // The caller has checked the slot.
    const auto i = static_cast<std::size_t>(slot - 1);
    for (std::size_t c = 1; c < columnDays_.size(); ++c) {
        const CellValues v = CellAt(*columnDays_[c], i);
        // A cell with no first shift, no on-call flag, no explanation and no note is skipped,
        // whatever its second shift holds.
        if (v.s1 + (v.oc == 1 ? 1 : 0) + v.e + v.n == 0) continue;
        int mode = 2;
        const bool matched = QueryMatches(v, mode);
        if (!matched && mode == 0) continue;
        // Non-matching cells in mode 1 are drawn in palette colour 7.
        const bool dull = !matched && mode == 1;

        const auto [textLeft, textRight] = cellTextX_[c];
        for (const CellLine& line : LinesOf(v)) {
            const std::size_t k = static_cast<std::size_t>(line.item);
            // Bands are cut at the row's bottom. A band left empty, as in a row cut at the page's
            // end, is not drawn.
            const PixelRect rect{textLeft, yPx + PrtBandTop[k], textRight, std::min(yPx + PrtBandBottom[k], bottomPx)};
            if (rect.Top >= rect.Bottom) continue;
            // The dull colour comes first, then the line's own colour when printing in colour,
            // else black.
            SetColour(dull ? PaletteColour(7) : PrintInColour ? line.colour : kBlack);
            run.DrawText(line.text, line.cp1252, rect, line.flags);
        }
    }
    SetColour(kBlack);
}

const QString& SchedulePrintout::NoteText(int n)
{
    // Each note's trimmed text is read once a run; InitPrintout empties the table.
    auto it = noteTexts_.find(n);
    if (it == noteTexts_.end()) it = noteTexts_.emplace(n, Runtime::Trim(files_.GetNoteText(n))).first;
    return it->second;
}

void SchedulePrintout::PrintDayFields(int slot)
{
    TextExport& t = *text_;
    // Writes only enabled options, into export column option − 1.
    const auto field = [&t](int option, const QString& text) {
        if (t.Option(option)) t.AppendTextField(text, option - 1);
    };
    const auto empty = [&](int from, int to) {
        for (int k = from; k <= to; ++k) field(k, QString());
    };
    // A shift's four fields fill the four options from base up: name, start, end and hours.
    const auto shift = [&](int code, int base) {
        const ShiftFields& s = shiftFields_[static_cast<std::size_t>(code)];
        field(base, s.name);
        field(base + 1, s.start);
        field(base + 2, s.end);
        field(base + 3, s.hours);
    };
    for (int d = FirstDay; d <= LastDay; ++d) {
        if (Omitted(d)) continue;
        const CellValues v = Cell(d, slot);
        const bool emptyCell = v.s1 + (v.oc == 1 ? 1 : 0) + v.e + v.n == 0;
        int mode = 2;
        // A non-matching cell in mode 0 exports only empty contents. A cell drawn dull in mode 1
        // exports in full.
        if (!emptyCell && !QueryMatches(v, mode) && mode == 0) {
            empty(ExportOpt::kFirstContent, ExportOpt::kLastContent);
            continue;
        }
        // Indexed by the low byte, which the 256 entries made in InitPrintout cover.
        field(ExportOpt::Explanation, explanationNames_[static_cast<std::size_t>(v.e & 0xFF)]);
        field(ExportOpt::Note, v.n > 0 ? NoteText(v.n) : QString());
        field(ExportOpt::OnCall, v.oc == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        // The second shift is written only when the first is a user shift.
        if (IsUserShift(v.s1)) {
            shift(v.s1, ExportOpt::Shift1);
            if (IsUserShift(v.s2))
                shift(v.s2, ExportOpt::Shift2);
            else
                empty(ExportOpt::Shift2, ExportOpt::Length2);
        } else if (v.s1 == kTimeOffCode && t.Option(ExportOpt::Shift1)) {
            // The time-off cell gives only the time-off name; the times and lengths after it stay
            // empty.
            field(ExportOpt::Shift1, cellText_.ShiftName(kTimeOffCode));
            empty(ExportOpt::Start1, ExportOpt::Length2);
        } else {
            empty(ExportOpt::Shift1, ExportOpt::Length2);
        }
    }
}

void SchedulePrintout::PrintDividerRow(int r, int y)
{
    PrtSched& run = *run_;
    const int row = EmpRow[static_cast<std::size_t>(r)];
    const int slot = files_.ScheduleProps.RowMap[row];
    const DividerPropertiesRecord d = Divider(slot);
    const int H = PrtDividerRowHeight;
    const int I = PrtCellInset;
    const int left = run.PrtPageLeft;
    const int right = run.PrtPageRight;
    // Style 1 marks a requirement divider. Its fill covers only the name and position columns, in
    // palette colour 15, and its numbers go in the day columns.
    const bool requirement = d.Style == 1;
    const std::int32_t colour = d.UseDefaultColour == 1 || !PrintInColour
                                    ? Shade(PrtShadeColour)
                                    : OwnColour(static_cast<std::uint32_t>(d.Colour));

    // Dividers of one colour that follow each other share one band.
    const bool inBand = !requirement && prevPlainDivider_ && prevDividerColour_ == d.Colour;
    // The first row of a band draws the fill and frame. They span the following pending style-0
    // dividers of the same colour on this page. For example, three grey dividers in a row get one
    // box three rows high, and the later two draw only their captions.
    if (!inBand) {
        int span = 1;
        if (!requirement) {
            for (int q = r + 1; q <= PrtLastRowOnPage; ++q) {
                if (!Pending[static_cast<std::size_t>(q)] || RowType[static_cast<std::size_t>(q)] != DividerRow) break;
                const DividerPropertiesRecord next =
                    Divider(files_.ScheduleProps.RowMap[EmpRow[static_cast<std::size_t>(q)]]);
                if (next.Style != 0 || next.Colour != d.Colour) break;
                ++span;
            }
        }
        // RowBottom cuts the band at the page's bottom.
        const int bottom = RowBottom(y, H * span);
        if (requirement)
            run.FilledBox(left + I, y, left + PrtNameWidth + PrtPositionWidth - kGap, bottom,
                          OwnColour(PaletteColour(15)));
        else
            run.FilledBox(left + I, y, right - I, bottom, colour);
        run.Box(left, y, right, bottom);
    }

    const QString caption = Runtime::Trim(d.Caption.str());
    if (!caption.isEmpty()) {
        // Justification values above 2 become 0; the value is added to the caption's flags.
        const int justification = d.Justification <= 2 ? d.Justification : 0;
        run.DrawText(caption,
                     Px(left + kGap, y, requirement ? left + PrtNameWidth + PrtPositionWidth - kGap : right - kGap,
                        RowBottom(y, H)),
                     Surface::DT_VCENTER | Surface::DT_SINGLELINE | justification);
    }
    // The colour passed on fills the number ellipses.
    if (requirement) PrintRequirementNumbers(slot, y, colour);
    // The next divider reads these two values to decide whether it joins this band.
    prevPlainDivider_ = !requirement;
    prevDividerColour_ = d.Colour;
}

void SchedulePrintout::PrintRequirementNumbers(int slot, int y, std::int32_t colour)
{
    if (!IsSlot(slot)) return;
    PrtSched& run = *run_;
    PrinterDevice& p = run.Printer();
    const int top = y + kGap;
    const int bottom = RowBottom(y, PrtDividerRowHeight);
    // With one or two days the ellipse keeps to the left of a wide column.
    const int w = Days < 3 ? PrtDayWidth / (4 * (3 - Days)) : PrtDayWidth;
    int c = 0;
    for (int d = FirstDay; d <= LastDay; ++d) {
        if (Omitted(d)) continue;
        ++c;
        const DayRecord& day = files_.ColumnDay(d);
        int s1 = day.Shift1Code[slot];
        int oc = day.OnCallFlag[slot];
        int e = day.ExplanationCode[slot];
        int s2 = day.Shift2Code[slot];
        int n = day.NoteNumber[slot];
        // Only positive numbers are drawn; zero, negative and NaN values all fail the test.
        const float v = GridPaint::UnpackCellNumber(s1, oc, e, s2, n);
        if (!(v > 0)) continue;
        const int x = ColumnX(c);
        // A whole number is formatted without a decimal part; any other number allows up to two
        // decimals.
        const QString text = v == std::floor(v) ? Runtime::FormatNumber(v, QStringLiteral("#####"))
                                                : Runtime::FormatNumber(v, QStringLiteral("#####.##"));
        const PixelRect rect = Px(x, top, x + w, bottom);
        // The half-width comes from a run of 8s as long as the text, so numbers of equal length
        // get equal ellipses; 46 twips are added for the outline.
        const int hw =
            run.TwipsToPrinterPixelsX(Runtime::CInt(p.TextWidth(QString(text.size(), QLatin1Char('8')))) / 2 + 46);
        const int hh = run.TwipsToPrinterPixelsY(Runtime::CInt(p.TextHeight(text)) / 2);
        // The clamps keep the ellipse inside the cell rectangle. The max covers a rectangle whose
        // right or bottom edge lies before its left or top.
        const auto clampX = [&rect](int v_) { return std::clamp(v_, rect.Left, std::max(rect.Left, rect.Right)); };
        const auto clampY = [&rect](int v_) { return std::clamp(v_, rect.Top, std::max(rect.Top, rect.Bottom)); };
        const int eLeft = rect.Left + (rect.Right - rect.Left) / 2 - hw;
        const int eRight = eLeft + 2 * hw;
        const int eTop = rect.Top + (rect.Bottom - rect.Top) / 2 - hh;
        const int eBottom = rect.Bottom - (rect.Bottom - rect.Top) / 2 + hh;
        // The ellipse comes first, so the number is drawn over it.
        run.Ellipse(clampX(eLeft), clampY(eTop), clampX(eRight), clampY(eBottom), colour);
        run.DrawText(text, rect, Surface::DT_CENTER | Surface::DT_VCENTER | Surface::DT_SINGLELINE);
        if (run.PrtStopped) return;
    }
}

void SchedulePrintout::PrintCoverageRow(int r, int y)
{
    PrtSched& run = *run_;
    const int H = PrtDividerRowHeight;
    const int left = run.PrtPageLeft;
    const int bottom = RowBottom(y, H);
    // The page's last row gets no line of its own, since the grid frame closes there.
    if (r != PrtLastRowOnPage) run.Line(left, bottom, run.PrtPageRight, bottom);
    // This count carries across pages and is reset only in ComputeCellLayout. It picks the total
    // record in the same order as the grid's bands.
    const int k = std::clamp(++PrtBodyCoverageNo, 1, kCoverageLines);
    const ScheduleFormatRecord& fmt = files_.CurrentFormat;
    const CoverageTotalRecord& line = fmt.CoverageTotals[k];
    const int columnsEdge = left + PrtNameWidth + PrtPositionWidth;
    if (!FilterIgnoresAll(line)) {
        run.DrawText(Runtime::Trim(line.Title.str()), Px(left + kGap, y + kGap, columnsEdge - kGap, bottom - kGap),
                     Surface::DT_SINGLELINE | Surface::DT_BOTTOM);
    }
    // A blank printout keeps the titles but leaves out the numbers.
    if (request_ && request_->blank) return;

    const int format = std::clamp(files_.CurrentFormatNo, 1, kFormats);
    const DividerPropertiesRecord record = Divider(CoverageLineRecord(format, k));
    // A link outside the data slots is no link.
    const int link = IsSlot(record.LinkedRequirementSlot) ? record.LinkedRequirementSlot : 0;
    // The row compares against requirements only when it is linked to a style-1 divider slot.
    const bool requirementRow = link > 0 && Divider(link).Style == 1;
    // With one day the totals take the width of the widest, measured only then.
    const int oneDayRight =
        Days == 1 ? columnsEdge + Runtime::CInt(run.Printer().TextWidth(QStringLiteral("000000.00"))) - kGap : 0;
    int c = 0;
    for (int d = FirstDay; d <= LastDay; ++d) {
        if (Omitted(d)) continue;
        ++c;
        float required = 0;
        if (requirementRow) {
            const DayRecord& day = files_.ColumnDay(d);
            // The requirement is the note number plus the second code over 100. For example, 3 and
            // 50 give 3.5.
            if (day.Shift1Code[link] == kNumberCellCode)
                required = static_cast<float>(day.NoteNumber[link]) + static_cast<float>(day.Shift2Code[link]) / 100.0f;
        }
        // The totals were counted by day column, whatever days the printout leaves out.
        const GridPaint::CoverageText shown =
            GridPaint::CoverageNumberText(grid_.CoverageTotal(d, k), required, record.CountFormat, link > 0);
        if (shown.text.isEmpty()) continue;
        // When printing in colour, a total shown red is drawn in red and others in black.
        if (PrintInColour) SetColour(shown.red ? kRed : kBlack);
        const int x = ColumnX(c);
        const PixelRect rect = Days == 1 ? Px(columnsEdge + kGap, y + kGap, oneDayRight, bottom - kGap)
                                         : Px(x + kGap, y + kGap, x + PrtDayWidth - kGap, bottom - kGap);
        run.DrawText(shown.text, rect, Surface::DT_RIGHT | Surface::DT_BOTTOM | Surface::DT_SINGLELINE);
        if (run.PrtStopped) return;
    }
    SetColour(kBlack);
}

// ---------------------------------------------------------------- helpers

OleDate SchedulePrintout::DayDate(int d) const
{
    return grid_.ColumnDate(d);
}

bool SchedulePrintout::OmittedWeekday(int weekday) const
{
    // Weekday 7 is Saturday and 1 is Sunday, as the two omit flags use them.
    return (weekday == 7 && OmitSaturdays) || (weekday == 1 && OmitSundays);
}

bool SchedulePrintout::Omitted(int d) const
{
    // While neither day is omitted, no weekday is worked out.
    return (OmitSaturdays || OmitSundays) && OmittedWeekday(Runtime::Weekday(DayDate(d)));
}

int SchedulePrintout::PrintedDays() const
{
    int m = 0;
    for (int d = 1; d <= Days; ++d) m += Omitted(d) ? 0 : 1;
    return m;
}

QString SchedulePrintout::PeriodText() const
{
    // The first and last printed days. The loops stop at Days and at 1, so a date is always found.
    // For example, 7 days with day 7 a left-out Saturday give days 1 to 6.
    int first = 1;
    while (first < Days && Omitted(first)) ++first;
    int last = Days;
    while (last > 1 && Omitted(last)) --last;
    QString text = Runtime::FormatDate(DayDate(first), QStringLiteral("Long Date"));
    if (Days > 1) text += QStringLiteral(" to ") + Runtime::FormatDate(DayDate(last), QStringLiteral("Long Date"));
    return text;
}

int SchedulePrintout::ColumnX(int c) const
{
    // c is the 1-based printed column.
    return run_->PrtPageLeft + PrtNameWidth + PrtPositionWidth + (c - 1) * PrtDayWidth;
}

int SchedulePrintout::RowBottom(int y, int h) const
{
    // Example: y 14000 with h 600 and page bottom 14300 gives 14300. A y of 14500 gives 14500,
    // since a bottom never lies above its top.
    return std::max(y, std::min(y + h, static_cast<int>(run_->PrtPageBottom)));
}

PixelRect SchedulePrintout::Px(int left, int top, int right, int bottom)
{
    return run_->PrinterRect(left, top, right, bottom);
}

DividerPropertiesRecord SchedulePrintout::Divider(int n) const
{
    // Numbers out of range give the default divider, which is never cached.
    if (n < 1 || n > kDividerRecords) return MakeDefaultDivider();
    if (dividers_.empty()) dividers_.assign(kDividerRecords + 1, {-1, DividerPropertiesRecord{}});
    auto& [readIn, d] = dividers_[static_cast<std::size_t>(n)];
    // An entry counts only when tagged with this run's number. A failed read returns the default
    // and leaves the tag, so the record is read again next time.
    if (readIn != runNo_) {
        // Kept for the run once read; a read that fails is tried again at the next page.
        if (!files_.ReadRecord(FileNo::Dividers, n, d)) return MakeDefaultDivider();
        readIn = runNo_;
    }
    return d;
}

void SchedulePrintout::SetWidth(int width)
{
    // Skips unchanged widths. The -1 set at each page's start forces the first call through.
    if (width == width_) return;
    width_ = width;
    run_->DrawWidth(width);
}

}  // namespace tavrin
