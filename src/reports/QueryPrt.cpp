/*
 * Shows and prints which employees a query matches, and on which days, over a date range. The
 * constructor chooses the query: the notes query for index 0, a saved query record, or one that
 * matches nothing. It then floors the range to whole days, counts each display row's matching days
 * and lists the rows that have any, keeping the row in each item's user data. A run goes
 * PrepareRun, then ProducePages, then AfterRun. PrepareRun reads into days_ the range's stored day
 * records that lie inside the period, the body turns them into runs per selected row through
 * QueryRuns and places them through QueryPages, and AfterRun frees them.
 */
#include "reports/QueryPrt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "grid/GridHost.h"
#include "grid/GridPaint.h"
#include "platform/DialogControls.h"
#include "platform/PrinterDevice.h"
#include "platform/Runtime.h"
#include "printing/PGSetup.h"
#include "printing/PreviewRec.h"
#include "printing/PrtSched.h"
#include "store/SchedFiles.h"

namespace tavrin {

QueryPrt::QueryPrt(const ReportContext& ctx, int index, OleDate start, OleDate end, QWidget* parent)
    : ReportDialog(ctx, parent)
{
    setObjectName(QStringLiteral("QueryPrt"));
    setWindowTitle(QStringLiteral("Print Query"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Room for a name and its count.
    List1->setMinimumWidth(List1->fontMetrics().horizontalAdvance(QString(26, QLatin1Char('n'))));
    Label4 = MakeLabel("Label4", "Names:", List1);
    Command3 = MakeButton("Command3", QStringLiteral("Select All"));
    Command4 = MakeButton("Command4", QStringLiteral("Clear All"));
    Check1 = new QCheckBox(QStringLiteral("Print names only"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // Copies and the command buttons come from the base class; MakeCopiesBox runs before its label
    // is made because the label takes Copies as its buddy.
    MakeCopiesBox();
    Label3 = MakeLabel("Label3", "Copies:", Copies);
    MakeCommandButtons();
    // Report Setup offers the margins first.
    disconnect(Command5, &QPushButton::clicked, this, nullptr);
    connect(Command5, &QPushButton::clicked, this, &QueryPrt::Command5_Click);

    auto* names = new QGridLayout;
    names->setSpacing(1);
    names->addWidget(Label4, 0, 0, 1, 2);
    names->addWidget(List1, 1, 0, 1, 2);
    names->addWidget(Command3, 2, 0);
    names->addWidget(Command4, 2, 1);
    names->setRowStretch(1, 1);
    auto* copies = new QHBoxLayout;
    copies->addWidget(Label3);
    copies->addWidget(Copies);
    copies->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(Check1);
    right->addLayout(copies);
    right->addStretch();
    for (QPushButton* b : {Command1, Command6, Command5, Command2}) right->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(names, 1);
    layout->addLayout(right);

    connect(List1, &QListWidget::itemSelectionChanged, this, &QueryPrt::List1_Click);
    connect(Command3, &QPushButton::clicked, this, &QueryPrt::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &QueryPrt::Command4_Click);

    // The opening.
    SchedFiles& f = Files();
    // Index 0 is the notes query, which cannot print names only, so its box is disabled. A saved
    // query is read only when CheckedQueryNo accepts the index unchanged, and a read error is
    // reported while the dialog goes on with whatever query_ then holds.
    if (index == 0) {
        NotesOnly = true;
        query_ = NotesQuery();
        Check1->setEnabled(false);
    } else if (CheckedQueryNo(index) == index) {
        if (const Status s = f.ReadRecord(FileNo::Queries, index, query_); !s) ReportError(s);
    }
    if (!NotesOnly && CheckedQueryNo(index) != index) {
        // No such query: one that picks nothing.
        query_.IgnoreNames = query_.IgnoreExplanations = query_.IgnoreShifts = kTrue;
    }
    f.QueryBuf = query_;
    setWindowTitle(QStringLiteral("Print ") + Runtime::Trim(query_.Title.str()));
    // Only whole days count: after clamping, a start of 45000.75 becomes 45000.
    RangeStart = std::floor(OleDates::Clamped(start));
    RangeEnd = std::floor(OleDates::Clamped(end));
    CountQueryMatches();
    const EmployeeTable& emp = f.EmpTable;
    // Display rows 1 to kSlots; a row whose count is zero is left out, and each item keeps its row
    // under Qt::UserRole for PrintQueryBody.
    for (int r = 1; r <= kSlots; ++r) {
        if (MatchCount[r] <= 0) continue;
        auto* item = new QListWidgetItem(Runtime::Trim(emp.Name[r].str()) + QStringLiteral(", ") +
                                         Runtime::FormatNumber(MatchCount[r], QStringLiteral("####")));
        item->setData(Qt::UserRole, r);
        List1->addItem(item);
    }
    // With no matches the list holds one placeholder without a row, and disabling the list keeps
    // UpdatePrintButtons from enabling Print and Preview.
    if (List1->count() == 0) {
        List1->addItem(QStringLiteral("[None Found]"));
        for (QWidget* w : std::initializer_list<QWidget*>{Command1, List1, Command3, Command4}) w->setEnabled(false);
    }
    UpdatePrintButtons();
    // Cleared last, so settings handlers guarded by loading_ ignore changes made while the dialog
    // was built.
    loading_ = false;
}

// The query results' report settings, the block that Report Setup edits and the base class prints
// with.
ReportSettingsRecord& QueryPrt::Block()
{
    return Files().ScheduleProps.ReportSettings[kQueryResultsBlock];
}

void QueryPrt::CountQueryMatches()
{
    // Starts from all zeros so a failed count lists no names. The day count is the inclusive span:
    // RangeStart 45000 and RangeEnd 45006 give 7.
    MatchCount.fill(0);
    // A range ending before it starts counts nothing.
    const double days = std::clamp(RangeEnd - RangeStart + 1, 0.0, 1e9);
    const QueryRule rule(query_, QueryVariant::QueryResults, NotesOnly);
    const Result<QueryDayCounts> counts = tavrin::CountQueryMatches(Files(), rule, RangeStart, static_cast<int>(days));
    // perRow replaces MatchCount only when the count succeeds; on failure the error is shown and
    // the zeros stay.
    if (!counts) {
        ReportError(counts.status());
        return;
    }
    MatchCount = counts->perRow;
}

// ---------------------------------------------------------------- the list

void QueryPrt::UpdatePrintButtons()
{
    // Both buttons follow the selection, and a disabled list (the placeholder case) enables
    // neither.
    const bool any = List1->isEnabled() && !List1->selectedItems().isEmpty();
    Command1->setEnabled(any);
    Command6->setEnabled(any);
}

void QueryPrt::List1_Click()
{
    UpdatePrintButtons();
}

void QueryPrt::SelectAll(bool selected)
{
    {
        // The blocker holds the list's signals while the whole selection changes, so List1_Click
        // is not called in the middle; the viewport is repainted and the buttons updated once
        // afterwards.
        const QSignalBlocker block(List1);
        // As one range: the list answers for each item from its ranges.
        if (selected) {
            List1->selectAll();
        } else {
            List1->clearSelection();
        }
    }
    List1->viewport()->update();
    UpdatePrintButtons();
}

void QueryPrt::Command3_Click()
{
    SelectAll(true);
}

void QueryPrt::Command4_Click()
{
    SelectAll(false);
}

void QueryPrt::Command5_Click()
{
    // The flag is set on the block before the base handler builds PGSetup from it, and stays set
    // whether or not the setup is cancelled.
    Block().HasMargins = kTrue;
    ReportDialog::Command5_Click();
}

void QueryPrt::AdaptSetup(PGSetup& dlg)
{
    // This replaces the base AdaptSetup rather than adding to it, so the base's shade captions are
    // not applied here.
    dlg.UseScreenFont->hide();
    dlg.ReportTitle->hide();
    dlg.Label12->hide();
}

// ---------------------------------------------------------------- the run

bool QueryPrt::PrepareRun()
{
    // Every page's header shows the range: its line is made once a run.
    rangeLine_ = QueryRangeLine(RangeStart, RangeEnd);
    // The days of the range inside the period; those outside match nothing.
    daysFrom_ = std::max(RangeStart, PeriodStart());
    // Example: a period 1000 to 1099 and a range 1090 to 1110 give daysFrom_ 1090, to 1099 and
    // dayCount_ 10, read from record 91; a range wholly outside the period gives 0 and reads
    // nothing.
    const OleDate to = std::min(RangeEnd, PeriodEnd());
    dayCount_ = to >= daysFrom_ ? static_cast<int>(to - daysFrom_) + 1 : 0;
    // days_ holds the raw records, DayRecord::Size bytes each, one per day from daysFrom_ on.
    days_.assign(static_cast<std::size_t>(dayCount_) * DayRecord::Size, 0);
    if (dayCount_ == 0) return true;
    const Status s =
        Files().File(FileNo::Days).readRange(static_cast<std::int64_t>(daysFrom_ - PeriodStart()) + 1, days_);
    if (!s) {
        ReportError(s);
        return false;
    }
    return true;
}

void QueryPrt::AfterRun()
{
    // RunReport calls this after every run, finished or not, so the day bytes are not kept between
    // runs.
    days_ = {};
    dayCount_ = 0;
}

void QueryPrt::ProducePages(PrtSched& run)
{
    // Each step may stop the printer, and the next is only taken while it is still running.
    MeasureMetrics(run);
    if (run.PrtStopped) return;
    PrintQueryHeader(run);
    if (run.PrtStopped) return;
    PrintQueryBody(run);
}

QString QueryPrt::PageTitle()
{
    return Runtime::Trim(query_.Title.str());
}

void QueryPrt::PrintQueryHeader(PrtSched& run)
{
    PageHeader h;
    h.Title = PageTitle();
    h.RunTime = false;
    h.PageNumberAtTop = true;
    h.RangeLine = rangeLine_;
    PrintPageHeader(run, h);
    // A rule under the header, at the height MeasureMetrics gave it.
    const double y = Page.Top + Metrics.HeaderHeight;
    run.Line(Page.Left, y, Page.Right, y);
}

void QueryPrt::PrintAt(PrtSched& run, double x, double y, QStringView text)
{
    // Text goes to the printer's current position, so both coordinates are set first.
    PrinterDevice& p = run.Printer();
    p.CurrentX = x;
    p.CurrentY = y;
    run.PrintText(text);
}

void QueryPrt::RunsOf(int row, const QueryRule& rule, const QueryDayTexts& texts, std::vector<QueryRun>& out) const
{
    // The caller's list is moved in so its capacity is reused, and it is moved back out with the
    // new runs; out is assigned again on both return paths.
    QueryRuns runs(daysFrom_, std::move(out));
    // RowMap turns the display row into a slot; a row with no slot gets an empty list.
    const int slot = Context().files.ScheduleProps.RowMap[row];
    if (!IsSlot(slot)) {
        out = runs.Finish();
        return;
    }
    // The slot is 1-based, while the index into a day record is 0-based.
    const auto i = static_cast<std::size_t>(slot - 1);
    // Whether the rule tests the stored bytes directly is decided once per row, not per day; a
    // day's text is made only when it matches.
    const bool stored = rule.StoredTestApplies();
    for (int k = 0; k < dayCount_; ++k) {
        const std::uint8_t* rec = days_.data() + static_cast<std::size_t>(k) * DayRecord::Size;
        const bool match = stored ? rule.StoredCellMatches(rec, i) : rule.CellMatches(StoredQueryCell(rec, i));
        if (match) {
            runs.Day(daysFrom_ + k, true, texts(StoredQueryCell(rec, i)));
        } else {
            runs.Gap(daysFrom_ + k);
        }
    }
    out = runs.Finish();
}

void QueryPrt::PrintQueryBody(PrtSched& run)
{
    QueryDates dates(QueryDatePattern(Files().DateFormat));
    ReportFont(run);
    PrinterDevice& p = run.Printer();
    // Every date here is two digits per field, so one sample date's width serves for all; the line
    // text starts after room for a first date, " - ", a last date and an M.
    const double wDate = p.TextWidth(dates(Runtime::DateSerial(1999, 12, 12)));
    const double wDash = p.TextWidth(QStringLiteral(" - "));
    const double wM = p.TextWidth(QStringLiteral("M"));
    // Half a line of text height separates the header rule from the first line.
    const int g = Runtime::IntDiv(p.TextHeight(QStringLiteral("jA")), 2);
    const double textX = Page.Left + 2 * wDate + wDash + wM;
    QueryPages pages({Page.Top + Metrics.HeaderHeight + g, Page.Bottom, Metrics.BodyLineHeight});

    const QueryRule rule(query_, QueryVariant::QueryResults, NotesOnly);
    const SchedFiles& f = Files();
    GridHost& host = Host();
    const bool namesOnly = Check1->isChecked();
    const NoteTexts notes(f, !namesOnly);
    const QueryDayTexts texts(
        f.ShiftTable, [&host](int code) { return host.ExplanationListText(code); },
        [&notes](int n) { return notes(n); }, NotesOnly);
    // With names only no day lines are printed, so the range's date texts are made beforehand only
    // otherwise.
    if (!namesOnly) dates.Keep(daysFrom_, dayCount_);

    // Carries out one QueryPages call's events in order, a new page also reprinting the header.
    // Its return leaves only this lambda, so the loops below check PrtStopped again.
    const auto follow = [&](const QueryPages::Events& events, const QString& name, const QString& heading,
                            const QueryRun* line) {
        for (const QueryPages::Event& ev : events) {
            switch (ev.step) {
                case QueryPages::Step::NewPage:
                    run.NewPage();
                    PrintQueryHeader(run);
                    break;
                case QueryPages::Step::Heading:
                    PrintAt(run, Page.Left, ev.Y, heading);
                    break;
                case QueryPages::Step::Continued:
                    PrintAt(run, Page.Left, ev.Y, name + QStringLiteral(" (cont...)"));
                    break;
                case QueryPages::Step::Run:
                    PrintAt(run, Page.Left, ev.Y, dates.Run(line->Start, line->End));
                    PrintAt(run, textX, ev.Y, line->LineText());
                    break;
            }
            if (run.PrtStopped) return;
        }
    };

    const int count = List1->count();
    // One flag per item, read once for the whole loop.
    const std::vector<char> selected = SelectedItems(*List1);
    std::vector<QueryRun> lines;
    for (int k = 0; k < count; ++k) {
        const QListWidgetItem* item = List1->item(k);
        const int row = item->data(Qt::UserRole).toInt();
        // IsSlot also drops the placeholder item, whose missing user data reads as 0.
        if (selected[static_cast<std::size_t>(k)] && IsSlot(row)) {
            const QString name = Runtime::Trim(f.EmpTable.Name[row].str());
            // The heading carries the row's match count, except for the notes query.
            const QString heading = NotesOnly ? name
                                              : name + QStringLiteral(" - ") +
                                                    Runtime::FormatNumber(MatchCount[row], QStringLiteral("#####"));
            follow(pages.Heading(namesOnly), name, heading, nullptr);
            if (!namesOnly) {
                // lines keeps its room from one row to the next through RunsOf.
                RunsOf(row, rule, texts, lines);
                for (const QueryRun& line : lines) {
                    if (run.PrtStopped) return;
                    follow(pages.Run(), name, heading, &line);
                }
            }
        }
        if (run.PrtStopped) return;
        // Progress counts items, not lines: with 4 items it reads 25, 50, 75 and 100.
        SetProgress((k + 1) * 100 / count);
    }
}

}  // namespace tavrin
