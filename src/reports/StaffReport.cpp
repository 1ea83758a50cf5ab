/*
 * Runs the staff calendar report dialog: the user picks names by hand or through a stored query.
 * The choices live in the report block's Options (1..5 cell parts, 6 name style, 18 weeks per
 * page, 19 query number). PrepareRun snapshots the list and the query rule and reads the days.
 * ProducePages tests truncation and draws each page's grid and day cells from a CalendarLayout,
 * and AfterRun writes the run's last order back to the list. The flags SortingList, ApplyingQuery
 * and SelectingNames tell List1_Click which selection changes the code itself made.
 */
#include "reports/StaffReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "editing/NameSelection.h"
#include "grid/GridHost.h"
#include "grid/GridPaint.h"
#include "grid/GridQuery.h"
#include "platform/BusyPointer.h"
#include "platform/Cp1252.h"
#include "platform/DialogControls.h"
#include "platform/MsgBox.h"
#include "platform/PrinterDevice.h"
#include "platform/Runtime.h"
#include "platform/Surface.h"
#include "printing/PrintServices.h"
#include "printing/PrtSched.h"
#include "printing/RptText.h"
#include "printing/SortSel.h"
#include "store/CellCodes.h"
#include "store/SchedFiles.h"

namespace tavrin {

// The entries of the name list, sorted without touching the list box until the order is final.
class StaffReport::Entries final : public SortableList {
public:
    // Snapshots each item's text, row (its UserRole data) and selection, in list order.
    void Take(const QListWidget& w)
    {
        list.clear();
        const int n = w.count();
        const std::vector<char> selected = SelectedItems(w);
        list.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            const QListWidgetItem* item = w.item(i);
            list.push_back(
                {item->text(), item->data(Qt::UserRole).toInt(), selected[static_cast<std::size_t>(i)] != 0});
        }
    }
    // Writes the order back: text, row and selection of each position that changed.
    void Put(QListWidget& w) const
    {
        // Stops at the shorter of list and snapshot; setSelected raises the list's selection
        // signal, so callers set SortingList around this.
        for (int i = 0; i < w.count() && i < static_cast<int>(list.size()); ++i) {
            QListWidgetItem* item = w.item(i);
            const Entry& e = list[static_cast<std::size_t>(i)];
            if (item->text() != e.text) item->setText(e.text);
            if (item->data(Qt::UserRole).toInt() != e.row) item->setData(Qt::UserRole, e.row);
            if (item->isSelected() != e.selected) item->setSelected(e.selected);
        }
    }
    int Count() const override { return static_cast<int>(list.size()); }
    // Sort positions are 1-based: position 1 is list[0].
    int RowAt(int pos) const override { return list[static_cast<std::size_t>(pos - 1)].row; }
    void Swap(int p, int q) override
    {
        std::swap(list[static_cast<std::size_t>(p - 1)], list[static_cast<std::size_t>(q - 1)]);
    }

    std::vector<Entry> list;
};

namespace {

QString WeeksText(int weeks)
{
    // The third entry has a trailing blank.
    return QStringLiteral("%1 weeks/page").arg(weeks) + (weeks == 3 ? QStringLiteral(" ") : QString());
}

}  // namespace

StaffReport::StaffReport(const ReportContext& ctx, QWidget* parent, const QString& caption, const char* nameFormatName,
                         std::vector<int> weeks)
    : ReportDialog(ctx, parent), caption_(caption), weeks_(std::move(weeks))
{
    setWindowTitle(caption);
    List1 = MakeNameList(Label4, Command3, Command4);
    Command8 = MakeButton("Command8", QStringLiteral("Sort...[Inactive]"));
    Command7 = MakeButton("Command7", QStringLiteral("Query [none]"));

    WeeksPerPage = new QComboBox(this);
    WeeksPerPage->setObjectName(QStringLiteral("WeeksPerPage"));
    for (int w : weeks_) WeeksPerPage->addItem(WeeksText(w));
    // Stays disabled until OpenOptions sets the stored choice, so WeeksPerPage_Click ignores the
    // index changes made while filling it.
    WeeksPerPage->setEnabled(false);

    Frame1 = MakeCellContents(CellOptions, QStringLiteral("On-Call Status"));
    nameFormat_ = MakeNameFormatList(nameFormatName);

    PrintBlank = new QCheckBox(QStringLiteral("Blank Schedule"), this);
    PrintBlank->setObjectName(QStringLiteral("PrintBlank"));

    MakeCopiesBox();
    MakeCommandButtons();
    Label2 = MakeLabel("Label2", "&Weeks per page:", WeeksPerPage);
    Label6 = MakeLabel("Label6", "Name Format:", nameFormat_);
    Label5 = MakeLabel("Label5", "Copies:", Copies);

    connect(List1, &QListWidget::itemSelectionChanged, this, &StaffReport::List1_Click);
    connect(Command3, &QPushButton::clicked, this, &StaffReport::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &StaffReport::Command4_Click);
    connect(Command7, &QPushButton::clicked, this, &StaffReport::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &StaffReport::Command8_Click);
    connect(nameFormat_, &QComboBox::currentIndexChanged, this, &StaffReport::NameFormat_Click);
    connect(WeeksPerPage, &QComboBox::currentIndexChanged, this, &StaffReport::WeeksPerPage_Click);
}

StaffReport::~StaffReport() = default;

// ---------------------------------------------------------------- opening

void StaffReport::ArrangeControls(QGridLayout* range)
{
    // The options column holds the date range, the option rows, then a stretch; the name buttons
    // go under the list.
    auto* options = new QVBoxLayout;
    options->addLayout(range);
    auto* rows = new QGridLayout;
    rows->addWidget(Label2, 0, 0);
    rows->addWidget(WeeksPerPage, 0, 1);
    rows->addWidget(Frame1, 1, 0, 1, 2);
    rows->addWidget(Label6, 2, 0);
    rows->addWidget(nameFormat_, 2, 1);
    rows->addWidget(PrintBlank, 3, 0, 1, 2);
    rows->addWidget(Label5, 4, 0);
    rows->addWidget(Copies, 4, 1);
    options->addLayout(rows);
    options->addStretch();
    auto* nameButtons = new QGridLayout;
    nameButtons->addWidget(Command3, 0, 0);
    nameButtons->addWidget(Command4, 0, 1);
    nameButtons->addWidget(Command8, 1, 0, 1, 2);
    nameButtons->addWidget(Command7, 2, 0, 1, 2);
    ArrangeColumns(Label4, List1, nameButtons, options);
}

void StaffReport::OpenOptions(const char* defaultTitle)
{
    InitRptSettings(defaultTitle);
    ReportSettingsRecord& b = Block();
    // A weeks-per-page value the list does not offer becomes 6.
    auto at = std::find(weeks_.begin(), weeks_.end(), int(b.Options[18]));
    if (at == weeks_.end()) {
        // The corrected value is marked so that it gets saved.
        b.Options[18] = 6;
        MarkModified();
        at = std::find(weeks_.begin(), weeks_.end(), 6);
    }

    const int style = CheckedNameStyle(b.Options[6]);
    // Each report row becomes an entry carrying its display row as UserRole data, which the sort,
    // the selection and the run read back.
    for (int row : ReportRows()) {
        auto* item = new QListWidgetItem(EntryText(row, style), List1);
        item->setData(Qt::UserRole, row);
    }
    // The focus on the first entry, which stays unselected.
    if (List1->count() > 0)
        List1->selectionModel()->setCurrentIndex(List1->model()->index(0, 0), QItemSelectionModel::NoUpdate);

    // Set while the box is still disabled, so the change is not stored back; enabling it
    // afterwards lets the user's choices through.
    WeeksPerPage->setCurrentIndex(static_cast<int>(at - weeks_.begin()));
    WeeksPerPage->setEnabled(true);
    // Check boxes 0..4 mirror Options 1..5.
    for (int i = 0; i < 5; ++i) CellOptions[static_cast<std::size_t>(i)]->setChecked(b.Options[i + 1] != 0);
    nameFormat_->setCurrentIndex(style);

    // A flush failure is reported but does not stop the dialog from opening.
    if (const Status s = Files().FlushWorkingData(); !s) ReportError(s);
}

void StaffReport::OpenSelection()
{
    UpdateQueryButton();
    if (ActiveQuery() > 0) ApplyQuery();
}

// ---------------------------------------------------------------- the list

int StaffReport::ActiveQuery()
{
    // 0 means no query; the stored number passes through CheckedQueryNo.
    return CheckedQueryNo(Block().Options[19]);
}

QString StaffReport::EntryText(int row, int style)
{
    const EmployeeTable& emp = Files().EmpTable;
    // The list shows "name, position" with a space, unlike the comma-only parts of the entry
    // lines.
    return RptText::FormatPersonName(Runtime::Trim(emp.Name[row].str()), style) + QStringLiteral(", ") +
           Runtime::Trim(emp.Position[row].str());
}

void StaffReport::SortNameList(OleDate d)
{
    // The order is written back only if the sort succeeded; SortingList keeps Put's selection
    // changes from reaching List1_Click.
    Entries entries;
    entries.Take(*List1);
    SortingList = true;
    const Status s = SortListForDay(Files(), entries, KeySource(), d);
    if (s) entries.Put(*List1);
    SortingList = false;
    if (!s) ReportError(s);
}

void StaffReport::UpdatePrintButtons()
{
    // Command1 and Command6 need at least one selected name.
    const bool any = !List1->selectedItems().isEmpty();
    Command1->setEnabled(any);
    Command6->setEnabled(any);
}

void StaffReport::UpdateQueryButton()
{
    const int q = ActiveQuery();
    queryTitle_.clear();
    if (q > 0) {
        // On a read failure the button and title fall back to "none", while Options(19) keeps the
        // number.
        if (const Status s = Files().ReadRecord(FileNo::Queries, q, query_); !s) {
            ReportError(s);
        } else {
            queryTitle_ = Runtime::Trim(query_.Title.str());
            Command7->setText(QStringLiteral("Query [") + queryTitle_ + QStringLiteral("]"));
            setWindowTitle(caption_ + QStringLiteral(" [") + queryTitle_ + QStringLiteral("]"));
            return;
        }
    }
    Command7->setText(QStringLiteral("Query [none]"));
    setWindowTitle(caption_);
}

void StaffReport::UpdateSortButton()
{
    if (SortActive(Block())) {
        Command8->setText(QStringLiteral("Sort...[Active]"));
        // An active sort reorders the list for the range's first day.
        SortNameList(RangeFirst());
    } else {
        Command8->setText(QStringLiteral("Sort...[Inactive]"));
    }
}

void StaffReport::ApplyQuery()
{
    const int q = ActiveQuery();
    if (q == 0) return;
    if (const Status s = Files().ReadRecord(FileNo::Queries, q, query_); !s) {
        ReportError(s);
        return;
    }
    SetBusyPointer(true);
    const QueryRule rule(query_, QueryVariant::NameSelection);
    // Inclusive day count: a range from the 1st to the 7th gives 7.
    const int days = static_cast<int>(RangeLast() - RangeFirst()) + 1;
    const Result<QueryDayCounts> counts = CountQueryMatches(Files(), rule, RangeFirst(), days);
    if (counts) {
        // ApplyingQuery makes List1_Click update the buttons but skip Scheduled and the query
        // reset.
        ApplyingQuery = true;
        SelectMatchingNames(*List1, *counts);
        ApplyingQuery = false;
        // The query's busiest-day count is used in place of one computed from the hand-made
        // selection.
        BusiestDayCount = counts->busiestDay;
    }
    // The busy pointer is cleared before any error is shown.
    SetBusyPointer(false);
    if (!counts) ReportError(counts.status());
}

void StaffReport::Scheduled()
{
    // Skipped during bulk selection, which calls it once afterwards, and under a query, whose own
    // count applies.
    if (SelectingNames || ActiveQuery() > 0) return;
    BusiestDayCount = 0;
    const std::vector<int> cellSlots = SelectedSlots();
    const int days = static_cast<int>(RangeLast() - RangeFirst()) + 1;
    // If the days cannot be read, the count stays 0.
    if (!cellSlots.empty() && ReadReportDays(RangeFirst(), days)) BusiestDayCount = BusiestDay(cellSlots, days);
}

std::vector<int> StaffReport::SelectedSlots() const
{
    const SchedulePropertiesRecord& props = Context().files.ScheduleProps;
    std::vector<int> cellSlots;
    for (const QListWidgetItem* item : List1->selectedItems()) {
        const int row = item->data(Qt::UserRole).toInt();
        // Rows without a cell slot are left out.
        if (IsSlot(row) && IsSlot(props.RowMap[row])) cellSlots.push_back(props.RowMap[row]);
    }
    return cellSlots;
}

int StaffReport::BusiestDay(const std::vector<int>& cellSlots, int days) const
{
    int busiest = 0;
    for (int i = 1; i <= days; ++i) {
        const DayRecord& day = ReportDay(i);
        // Counts the selected slots whose first shift is a user shift: 3 of 5 selected names
        // working on the busiest day gives 3, and no slots give 0.
        const int count = static_cast<int>(std::count_if(
            cellSlots.begin(), cellSlots.end(), [&day](int slot) { return IsUserShift(day.Shift1Code[slot]); }));
        busiest = std::max(busiest, count);
    }
    return busiest;
}

void StaffReport::RefreshNameList()
{
    const int style = CheckedNameStyle(Block().Options[6]);
    for (int i = 0; i < List1->count(); ++i) {
        QListWidgetItem* item = List1->item(i);
        const int row = item->data(Qt::UserRole).toInt();
        // Only the texts change; rows and selection stay, and an active sort then reorders.
        if (IsSlot(row)) item->setText(EntryText(row, style));
    }
    UpdateSortButton();
}

void StaffReport::List1_Click()
{
    // Changes made by sorting are not the user's choices, so nothing reacts to them, not even the
    // print buttons.
    if (SortingList) return;
    UpdatePrintButtons();
    if (ApplyingQuery) return;
    Scheduled();
    // A hand change under an active query clears Options(19), warns, and shows the query as none.
    if (ActiveQuery() > 0) {
        Block().Options[19] = 0;
        MsgBox& msg = Print().Msg;
        msg.beep();
        msg.show(QStringLiteral("Queries will be reset after this change."), Mb::Exclamation,
                 QStringLiteral("Please Note"));
        UpdateQueryButton();
    }
}

void StaffReport::Command3_Click()
{
    SelectingNames = true;
    // SelectingNames holds back Scheduled on each item's signal; it runs once after the loop.
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setSelected(true);
    SelectingNames = false;
    if (ActiveQuery() == 0) Scheduled();
    UpdatePrintButtons();
}

void StaffReport::Command4_Click()
{
    MarkModified();
    SelectingNames = true;
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setSelected(false);
    SelectingNames = false;
    BusiestDayCount = 0;
    // Clearing every name also drops the query.
    Block().Options[19] = 0;
    UpdateQueryButton();
    UpdatePrintButtons();
}

void StaffReport::Command7_Click()
{
    MarkModified();
    // An empty result leaves the query as it was.
    const std::optional<int> chosen =
        Context().pickQuery ? Context().pickQuery(this, ActiveQuery()) : std::optional<int>();
    if (chosen) {
        const bool wasActive = ActiveQuery() > 0;
        Block().Options[19] = static_cast<Int16>(*chosen);
        UpdateQueryButton();
        // A new query selects its names; choosing none after an active query clears the selection
        // through Command4_Click.
        if (ActiveQuery() > 0) {
            ApplyQuery();
        } else if (wasActive) {
            Command4_Click();
        }
    }
    List1->setFocus();
}

void StaffReport::Command8_Click()
{
    if (EditSortOrder()) UpdateSortButton();
    List1->setFocus();
}

// ---------------------------------------------------------------- options

void StaffReport::NameFormat_Click(int index)
{
    // Nothing changes when the format is not stored.
    if (!StoreNameFormat(index)) return;
    SetBusyPointer(true);
    RefreshNameList();
    SetBusyPointer(false);
    List1->setFocus();
}

void StaffReport::WeeksPerPage_Click(int index)
{
    // Ignores index changes while the box is disabled, and any index outside the offered list,
    // such as -1.
    if (!WeeksPerPage->isEnabled() || index < 0 || index >= static_cast<int>(weeks_.size())) return;
    Block().Options[18] = static_cast<Int16>(weeks_[static_cast<std::size_t>(index)]);
    MarkModified();
}

void StaffReport::RangeChanged()
{
    // Query counts depend on the days, so a range change reapplies an active query.
    if (ActiveQuery() > 0) ApplyQuery();
}

// ---------------------------------------------------------------- the run

bool StaffReport::PrepareRun()
{
    // Any stored value is clamped, so the layout always gets 1..6 weeks a page.
    WeeksOnPage = std::clamp(int(Block().Options[18]), 1, 6);
    DaysDrawn = 0;
    DaysFilled = 0;
    LastDayReached = false;
    PrintingBlank = PrintBlank->isChecked();
    TakeRunRange();
    // The run sorts its own snapshot for each day, so the dialog's list is not touched until
    // AfterRun.
    runEntries_ = std::make_unique<Entries>();
    runEntries_->Take(*List1);
    runRule_.reset();
    if (ActiveQuery() > 0) {
        if (const Status s = Files().ReadRecord(FileNo::Queries, ActiveQuery(), query_); !s) {
            ReportError(s);
            return false;
        }
        // The run matches cells with the StaffReportCells variant, not the NameSelection one used
        // to select names.
        runRule_ = std::make_unique<QueryRule>(query_, QueryVariant::StaffReportCells);
    }
    // A blank schedule needs no day records.
    if (PrintingBlank) return true;
    if (!ReadReportDays(StartDay, RunDays())) return false;
    // The busiest day of a hand-made selection may be stale after a range change.
    if (ActiveQuery() == 0) BusiestDayCount = BusiestDay(SelectedSlots(), RunDays());
    return true;
}

QString StaffReport::PageTitle()
{
    QString title = ReportDialog::PageTitle();
    // The page headers carry the active query's title in brackets.
    if (ActiveQuery() > 0) title += QStringLiteral(" [") + queryTitle_ + QStringLiteral("]");
    return title;
}

void StaffReport::ProducePages(PrtSched& run)
{
    MeasureMetrics(run);
    // Measuring can stop the run before anything is drawn.
    if (run.PrtStopped) return;
    const PixelSnap snap{run.Printer().TwipsPerPixelX(), run.Printer().TwipsPerPixelY()};
    const CalendarGeometry g = ComputeCalendarGeometry(Page, Metrics, RunColumns(), WeeksOnPage, snap);
    // A blank schedule prints no names, so none can be cut off.
    if (!PrintingBlank && CellsTruncate(g, Metrics, BusiestDayCount)) {
        MsgBox& msg = Print().Msg;
        msg.beep();
        msg.show(QStringLiteral("Day cell size is too small to print all of the names required by your selection. "
                                "Please reduce font size or the number of weeks per page option."),
                 Mb::Exclamation, QStringLiteral("Truncation Error"));
        // A preview goes on with cut-off cells; printing stops with TruncationStop set.
        if (!run.Preview()) {
            TruncationStop = true;
            return;
        }
    }

    const CalendarLayout layout(StartDay, EndDay, FirstWeekday, WeeksOnPage);
    const std::vector<QString> dates = CalendarDateTexts(layout);
    // The names are formatted once for the sort keys and the lines alike.
    SortKeySource keys = KeySource();
    const EntryOptions options = EntryOptions::From(Block());
    // Names are formatted in the sort key style and converted to Cp1252 for the keys; keys.names
    // points at the local names, so keys must not outlive this function.
    std::vector<QString> formatted = FormattedNames(Files(), keys.nameStyle);
    std::vector<QByteArray> names(formatted.size());
    for (std::size_t r = 1; r < formatted.size(); ++r) names[r] = StringToCp1252(formatted[r]);
    keys.names = &names;
    // The entry lines reuse the same formatted names when both styles match, and format them again
    // otherwise.
    const EntryLines lines(
        Files(), options,
        options.NameStyle == keys.nameStyle ? std::move(formatted) : FormattedNames(Files(), options.NameStyle));
    PageHeader header;
    header.Title = PageTitle();
    // A blank schedule's header leaves out the run date and time.
    header.RunDateTime = !PrintingBlank;
    header.RangeLine = RangeLineText();
    // Pages run up to the layout's limit but stop after the one whose grid drew the last day,
    // through LastDayReached set in the grid callback.
    for (int page = 1; page <= layout.MaxPages(); ++page) {
        if (page > 1) run.NewPage();
        PrintPageHeader(run, header);
        if (run.PrtStopped) return;
        PrintCalendarGrid(run, layout, dates, g, WeeksOnPage, page, [this](const CalendarLayout::Placement& p) {
            if (p.Day == EndDay) LastDayReached = true;
            ++DaysDrawn;
        });
        if (!PrintingBlank) {
            PrintDayCells(run, layout, g, page, keys, lines);
            if (run.PrtStopped) return;
        }
        if (LastDayReached) return;
    }
}

void StaffReport::PrintDayCells(PrtSched& run, const CalendarLayout& layout, const CalendarGeometry& g, int page,
                                const SortKeySource& keys, const EntryLines& lines)
{
    const EmployeeTable& emp = Files().EmpTable;
    const SchedulePropertiesRecord& props = Files().ScheduleProps;
    const double days = RunDays();
    QString line;
    for (const CalendarLayout::Placement& p : layout.Days()) {
        if (p.Page != page) continue;
        ++DaysFilled;
        // Progress is cells filled over the run's days, in floating point: 12 of 30 gives 40.
        SetProgress(std::clamp(static_cast<int>(DaysFilled * 100 / days), 0, 100));
        // Placed days outside the period are counted but left empty.
        if (!InPeriod(p.Day)) continue;
        const DayRecord& day = ReportDay(static_cast<int>(p.Day - StartDay) + 1);
        const double left = g.CellLeft(Page, p.Column);
        const double right = g.CellRight(Page, p.Column);
        // Entry lines begin under the date line, by the same subtitle line and 23 twips that
        // CellTextHeight subtracts.
        const double y1 = g.RowTop(Metrics, p.Row) + Metrics.SubtitleLineHeight + 23;

        SortingList = true;
        // The snapshot is re-sorted for each day, so each cell lists its names in that day's
        // order.
        SortListOnDay(*runEntries_, keys, day);
        SortingList = false;
        int n = 0;
        for (const Entry& e : runEntries_->list) {
            if (!e.selected || !IsSlot(e.row)) continue;
            const int slot = props.RowMap[e.row];
            // With a query, the rule decides each cell; without one, a name shows on a day only
            // with a user first shift, and unselected or unmapped rows never show.
            const bool included = runRule_ ? runRule_->Matches(emp, props, e.row, day)
                                           : IsSlot(slot) && IsUserShift(day.Shift1Code[slot]);
            if (!included) continue;
            // One line's room serves every line: the preview's starts with a blank.
            line.resize(0);
            if (run.Preview()) line += QLatin1Char(' ');
            lines.AppendLine(line, e.row, day);
            // Line n of the cell spans from y1 plus n line heights to the next line.
            DrawCellText(run, line, left, y1 + n * Metrics.BodyLineHeight, right, y1 + (n + 1) * Metrics.BodyLineHeight,
                         Surface::DT_SINGLELINE);
            if (run.PrtStopped) return;
            ++n;
        }
    }
}

void StaffReport::AfterRun()
{
    // The list shows the order the run left, then the first day's order again.
    if (runEntries_) {
        // SortingList keeps Put's selection changes from reaching List1_Click; the sort button
        // update then re-sorts for the first day if a sort is active.
        SortingList = true;
        runEntries_->Put(*List1);
        SortingList = false;
        runEntries_.reset();
    }
    runRule_.reset();
    UpdateSortButton();
}

}  // namespace tavrin
