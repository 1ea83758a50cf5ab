/*
 * The Group Schedule report dialog: a list of the kGroups groups, each tied to a saved query, with
 * the date range, cell contents, name format, sort order and copies taken from the schedule's
 * report settings block. Command3 picks a group's query and writes that group record at once. The
 * Print and Preview buttons stay disabled while no group has a query. On a run, ProducePages reads
 * the report days, builds one DaySort per day, and reorders EmployeeIndex in place for every
 * group. It then collects each day's matching rows for that group and draws them from the events
 * GroupPagination returns.
 */
#include "reports/Group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <span>

#include "grid/GridPaint.h"
#include "grid/GridQuery.h"
#include "platform/Cp1252.h"
#include "platform/PrinterDevice.h"
#include "platform/Runtime.h"
#include "platform/Surface.h"
#include "printing/PGSetup.h"
#include "printing/PrtSched.h"
#include "printing/SortSel.h"
#include "store/CellCodes.h"
#include "store/SchedFiles.h"

namespace tavrin {

// The widgets are made before the settings are read into them. loading_ stays true from
// InitRptSettings up to the button updates, covering the signals that setting the check boxes and
// combo index may fire.
Group::Group(const ReportContext& ctx, QWidget* parent) : ReportDialog(ctx, parent)
{
    setObjectName(QStringLiteral("Group"));
    setWindowTitle(QStringLiteral("Group Schedule"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Command3 acts on the current row, so only one group can be chosen.
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for a number and a query title of 20 characters.
    List1->setMinimumWidth(
        List1->fontMetrics().horizontalAdvance(QStringLiteral("99 - ") + QString(22, QLatin1Char('M'))));
    // The filter makes Return or Enter on the list open the group's query, as a double click does,
    // instead of pressing the dialog's default button.
    List1->installEventFilter(this);
    Label4 = MakeLabel("Label4", "Groups:", List1);
    Command3 = MakeButton("Command3", QStringLiteral("Define Group..."));
    // Seven is the most days one page's columns hold, as Label2 says.
    MakeRangeBoxes(7, false);
    Label1 = MakeLabel("Label1", "Start Date:", StartDate);
    Label3 = MakeLabel("Label3", "Number of Days :", NumDays);
    Label2 = MakeLabel("Label2", "Max. 7 days");
    Frame1 = MakeCellContents(CellOptions, QStringLiteral("On Call Status"));
    Combo1 = MakeNameFormatList("Combo1");
    Label6 = MakeLabel("Label6", "Name Format:", Combo1);
    Command4 = MakeButton("Command4", QStringLiteral("Sort...[Inactive]"));
    // The printer set-up takes care of a copies value it cannot use.
    MakeCopiesBox(true);
    Label5 = MakeLabel("Label5", "Copies:", Copies);
    MakeCommandButtons();

    auto* groups = new QVBoxLayout;
    groups->setSpacing(1);
    groups->addWidget(Label4);
    groups->addWidget(List1, 1);
    groups->addWidget(Command3);
    auto* options = new QGridLayout;
    options->addWidget(Label1, 0, 0);
    options->addWidget(StartDate, 0, 1);
    options->addWidget(Label3, 1, 0);
    options->addWidget(NumDays, 1, 1);
    options->addWidget(Label2, 1, 2);
    options->addWidget(Frame1, 2, 0, 1, 3);
    options->addWidget(Label6, 3, 0);
    options->addWidget(Combo1, 3, 1, 1, 2);
    options->addWidget(Command4, 4, 0, 1, 3);
    options->addWidget(Label5, 5, 0);
    options->addWidget(Copies, 5, 1);
    options->setRowStretch(6, 1);
    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {Command1, Command6, Command5, Command2}) commands->addWidget(b);
    commands->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(options);
    layout->addLayout(commands);

    connect(Command3, &QPushButton::clicked, this, &Group::Command3_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &Group::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Group::Command4_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Group::Combo1_Click);

    // The opening.
    loading_ = true;
    InitRptSettings("Group Schedule");
    // The row order the day sorts rearrange in place through RowsSortable. Each group run starts
    // from the order the previous group left.
    EmployeeIndex = ReportRows();
    for (int g = 1; g <= kGroups; ++g) {
        // The first failed read is reported and ends the reading. Groups not yet read keep the
        // records they held, and the list below still shows every group.
        if (const Status s = Files().ReadRecord(FileNo::Groups, g, Groups[static_cast<std::size_t>(g)]); !s) {
            ReportError(s);
            break;
        }
    }
    // Group g is list row g - 1; Command3_Click and the item update there rely on this.
    for (int g = 1; g <= kGroups; ++g) List1->addItem(GroupEntryText(g));
    List1->setCurrentRow(0);
    const ReportSettingsRecord& b = Block();
    // Options(1..5) are the five cell content boxes and Options(6) the name style.
    // CheckedNameStyle turns a stored value into a valid combo index.
    for (int i = 0; i < 5; ++i) CellOptions[static_cast<std::size_t>(i)]->setChecked(b.Options[i + 1] != 0);
    Combo1->setCurrentIndex(CheckedNameStyle(b.Options[6]));
    // A failed flush is reported, but the dialog still opens.
    if (const Status s = Files().FlushWorkingData(); !s) ReportError(s);
    InitRange();
    UpdateSortButton();
    UpdatePrintButtons();
    loading_ = false;
    CenterOnScreen();
}

// A reference into the schedule properties, so settings changed through it are the schedule's own.
ReportSettingsRecord& Group::Block()
{
    return Files().ScheduleProps.ReportSettings[kGroupScheduleBlock];
}

// For example, group 3 whose query is titled "Nurses" reads "03 - Nurses". Without a valid query
// number, or when the query cannot be read, it reads "03 - undefined".
QString Group::GroupEntryText(int g)
{
    QString title = QStringLiteral("undefined");
    if (const int q = CheckedQueryNo(Groups[static_cast<std::size_t>(g)].QueryNumber); q > 0) {
        QueryRecord query;
        if (const Status s = Files().ReadRecord(FileNo::Queries, q, query); s) {
            title = Runtime::Trim(query.Title.str());
        }
    }
    return QStringLiteral("%1 - ").arg(g, 2, 10, QLatin1Char('0')) + title;
}

void Group::UpdatePrintButtons()
{
    // Element 0 of Groups is not a group, so the test starts at begin() + 1.
    const bool any = std::any_of(Groups.begin() + 1, Groups.end(),
                                 [](const GroupRecord& r) { return CheckedQueryNo(r.QueryNumber) > 0; });
    Command1->setEnabled(any);
    Command6->setEnabled(any);
}

void Group::UpdateSortButton()
{
    Command4->setText(SortActive(Block()) ? QStringLiteral("Sort...[Active]") : QStringLiteral("Sort...[Inactive]"));
}

bool Group::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == List1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command3_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// The query picker may be absent, for example in tests, and an empty answer means no change. The
// record and the list are changed only when a query was chosen.
void Group::Command3_Click()
{
    const int g = List1->currentRow() + 1;
    if (g < 1 || g > kGroups) return;
    GroupRecord& group = Groups[static_cast<std::size_t>(g)];
    const std::optional<int> chosen =
        Context().pickQuery ? Context().pickQuery(this, CheckedQueryNo(group.QueryNumber)) : std::optional<int>();
    if (chosen) {
        MarkModified();
        group.QueryNumber = static_cast<Int16>(*chosen);
        List1->item(g - 1)->setText(GroupEntryText(g));
        // The group record is written at once, so leaving by Cancel does not undo it.
        if (const Status s = Files().WriteRecord(FileNo::Groups, g, group); !s) ReportError(s);
        UpdatePrintButtons();
    }
    List1->setFocus();
}

void Group::Command4_Click()
{
    // The button text changes only when the sort dialog's edit was kept.
    if (EditSortOrder()) UpdateSortButton();
    List1->setFocus();
}

void Group::Combo1_Click(int index)
{
    StoreNameFormat(index);
}

void Group::AdaptSetup(PGSetup& dlg)
{
    ReportDialog::AdaptSetup(dlg);
    // The second shade is the group heading bands'.
    dlg.Shade2->setText(QStringLiteral("Group Headings"));
    dlg.Shade2->setVisible(true);
}

// ---------------------------------------------------------------- the run

bool Group::PrepareRun()
{
    // The range must be taken first: StartDay and RunDays() come from it.
    TakeRunRange();
    return ReadReportDays(StartDay, RunDays());
}

void Group::BeginPage(PrtSched& run)
{
    PageHeader header;
    header.Title = Runtime::Trim(Block().Title.str());
    if (DayCount > 1) header.RangeLine = RangeLineText();
    PrintPageHeader(run, header);
    // A stopped run must draw nothing more on the page.
    if (run.PrtStopped) return;
    PrintCalendarGrid(run);
    ReportFont(run);
}

void Group::PrintCalendarGrid(PrtSched& run)
{
    const ReportSettingsRecord& b = Block();
    const double band = Metrics.DayBandHeight;
    run.DrawWidth(1);
    // The shaded strip covers the upper 1.05 band heights of the two-band ruler, where the weekday
    // names sit. In the preview a line marks its lower edge.
    if (b.ShadeDayRuler != 0) {
        run.FilledBox(Page.Left, y0_, Page.Right, y0_ + 1.05 * band, std::int32_t(Metrics.ShadeColour));
        if (run.Preview()) run.Line(Page.Left, y0_ + 1.05 * band, Page.Right, y0_ + 1.05 * band);
    }
    run.Box(Page.Left, y0_, Page.Right, y0_ + 2 * band);
    // One divider between each pair of days, so DayCount - 1 lines.
    for (int i = 1; i < DayCount; ++i) {
        const double x = Page.Left + i * columnWidth_;
        run.Line(x, y0_, x, y0_ + 2 * band);
    }
    if (!run.Preview()) run.Printer().SetBkMode(1);
    run.FontBold(false);
    run.FontSize(12);
    for (int i = 1; i <= DayCount; ++i) {
        const OleDate d = StartDay + i - 1;
        const int weekday = Runtime::Weekday(d);
        const double left = Page.Left + (i - 1) * columnWidth_ + 23;
        const double right = Page.Left + i * columnWidth_ - 23;
        WeekdayColour(run, weekday);
        // Both texts share one rectangle per column, inset 23 on each side. The weekday is centred
        // vertically and the date sits at the bottom.
        DrawTextAt(run, WeekdayName(weekday), left, y0_ + 23, right, y0_ + 2 * band + 23,
                   Surface::DT_CENTER | Surface::DT_SINGLELINE);
        DrawTextAt(run, Runtime::FormatDate(d, Files().DateFormat), left, y0_ + 23, right, y0_ + 2 * band + 23,
                   Surface::DT_CENTER | Surface::DT_BOTTOM | Surface::DT_SINGLELINE);
    }
    // The names are not drawn in the last date's colour.
    if (b.PrintInColour != 0) run.ForeColor(PaletteColour(0));
}

void Group::PrintHeading(PrtSched& run, const QString& text, double y, bool band)
{
    if (band) {
        // With ShadeCoverage the band is filled with the shade colour, and in the preview it is
        // also outlined. Otherwise it is only outlined.
        if (Block().ShadeCoverage != 0) {
            run.FilledBox(Page.Left, y, Page.Right, y + headingHeight_, std::int32_t(Metrics.ShadeColour));
            if (run.Preview()) run.Box(Page.Left, y, Page.Right, y + headingHeight_);
        } else {
            run.Box(Page.Left, y, Page.Right, y + headingHeight_);
        }
    }
    // The preview draws the title from the band's top, after a blank.
    const double top = run.Preview() ? y : y + 23;
    // The rectangle is one body line high from 23 below y, whatever top the preview uses.
    DrawTextAt(run, run.Preview() ? QLatin1Char(' ') + text : text, Page.Left + 23, top, Page.Right - 23,
               y + 23 + Metrics.BodyLineHeight, 0);
}

void Group::ProducePages(PrtSched& run)
{
    MeasureMetrics(run);
    if (run.PrtStopped) return;
    const PixelSnap snap{run.Printer().TwipsPerPixelX(), run.Printer().TwipsPerPixelY()};
    // The page width divided by the day count, then snapped to whole printer pixels. Every column
    // edge at Page.Left + i * columnWidth_ lies on that pixel grid.
    columnWidth_ = snap.X(Runtime::IntDiv(Page.Right - Page.Left, DayCount));
    y0_ = Page.Top + Metrics.HeaderHeight;
    headingHeight_ = Metrics.BodyLineHeight + 46;
    // Body lines begin below the two-band day ruler and end at the page bottom. Each row takes one
    // body line and each heading takes headingHeight_.
    GroupPagination pager({y0_ + 2 * Metrics.DayBandHeight, Page.Bottom, Metrics.BodyLineHeight, headingHeight_});

    // The number of groups that will print, used only to scale the progress.
    const int withQuery = static_cast<int>(std::count_if(
        Groups.begin() + 1, Groups.end(), [](const GroupRecord& r) { return CheckedQueryNo(r.QueryNumber) > 0; }));
    // The names are formatted once for the sort keys and the lines alike.
    SortKeySource keys = KeySource();
    const EntryOptions options = EntryOptions::From(Block());
    // The names are formatted in the sort style; the entry lines reuse them when their style is
    // the same and format their own otherwise.
    std::vector<QString> formatted = FormattedNames(Files(), keys.nameStyle);
    std::vector<QByteArray> names(formatted.size());
    for (std::size_t r = 1; r < formatted.size(); ++r) names[r] = StringToCp1252(formatted[r]);
    keys.names = &names;
    const EntryLines entryLines(
        Files(), options,
        options.NameStyle == keys.nameStyle ? std::move(formatted) : FormattedNames(Files(), options.NameStyle));
    RowsSortable sortable(EmployeeIndex);
    // Each day's order is the same for every group: its key texts are made once.
    std::vector<std::optional<DaySort>> daySorts(static_cast<std::size_t>(DayCount));
    for (int i = 1; i <= DayCount; ++i) {
        if (InPeriod(StartDay + i - 1)) daySorts[static_cast<std::size_t>(i - 1)].emplace(sortable, keys, ReportDay(i));
    }
    const EmployeeTable& emp = Files().EmpTable;
    const SchedulePropertiesRecord& props = Files().ScheduleProps;

    BeginPage(run);
    if (run.PrtStopped) return;
    // The groups' queries in one read (buffers of their own: the schedule's shared one keeps the
    // highlighter's query); when that read fails, each is read as its group comes, so that the
    // failing one stops the run where it would.
    int lastQuery = 0;
    // lastQuery is the highest query number in use, so the single read covers queries 1..lastQuery
    // and query q sits at index q - 1.
    for (int g = 1; g <= kGroups; ++g)
        lastQuery = std::max(lastQuery, CheckedQueryNo(Groups[static_cast<std::size_t>(g)].QueryNumber));
    std::vector<QueryRecord> queries(static_cast<std::size_t>(lastQuery));
    if (lastQuery > 0 && !Files().ReadRecords(FileNo::Queries, 1, std::span<QueryRecord>(queries))) queries.clear();
    // Each day's matching rows of a group, in the day's order; their lines are made as they are
    // drawn, in one line's room.
    std::vector<std::vector<int>> dayRows(static_cast<std::size_t>(DayCount));
    QString line;
    // A day's cells are tested as stored, all at once.
    static_assert(kWireImage<DayRecord>, "a report day is tested as it is stored");
    std::array<std::uint8_t, kSlots> hits;
    // Once no day's sort moves anyone for a group, the rows are in every day's order for good: the
    // sorts start from the same order for each group.
    bool settled = false;
    int done = 0;
    for (int g = 1; g <= kGroups; ++g) {
        const int q = CheckedQueryNo(Groups[static_cast<std::size_t>(g)].QueryNumber);
        if (q == 0) continue;
        QueryRecord read;
        // Only when the combined read failed: a group whose own read fails ends the run after the
        // groups already printed.
        if (queries.empty()) {
            if (const Status s = Files().ReadRecord(FileNo::Queries, q, read); !s) {
                ReportError(s);
                return;
            }
        }
        const QueryRecord& query = queries.empty() ? read : queries[static_cast<std::size_t>(q - 1)];
        const QString title = Runtime::Trim(query.Title.str());
        const QueryRule rule(query, QueryVariant::GroupSchedule);
        // Whether a row qualifies does not change from day to day.
        const QueryRows candidates = rule.Rows(emp, props);

        // Every day column starts empty for each group.
        for (std::vector<int>& rows : dayRows) rows.clear();
        std::size_t rowCount = 0;
        bool moved = false;
        for (int i = 1; i <= DayCount; ++i) {
            const OleDate d = StartDay + i - 1;
            if (!InPeriod(d)) continue;
            const DayRecord& day = ReportDay(i);
            // Sorting EmployeeIndex before the match loop makes each day's rows come out in that
            // day's order.
            if (!settled) moved |= daySorts[static_cast<std::size_t>(i - 1)]->Apply(sortable);
            // hits gets one byte per slot telling whether that day's stored cell meets the rule.
            rule.StoredDayMatches(reinterpret_cast<const std::uint8_t*>(&day), hits.data());
            std::vector<int>& rows = dayRows[static_cast<std::size_t>(i - 1)];
            for (int row : EmployeeIndex) {
                // A row with a slot matches only when it is a candidate and its slot's cell hit. A
                // row without a slot goes through the full test.
                const bool match = IsSlot(row) ? candidates.candidate[row] != 0 &&
                                                     hits[static_cast<std::size_t>(candidates.slot[row] - 1)] != 0
                                               : rule.Matches(emp, props, row, day);
                if (match) rows.push_back(row);
            }
            // The group's block is as tall as its longest day column. For example, 4, 6 and 2
            // matches give 6 row lines.
            rowCount = std::max(rowCount, rows.size());
        }
        // With no movement on any day, the next group would sort an order that is already final,
        // so later groups skip the sorts.
        settled = settled || !moved;

        for (const GroupPagination::Event& ev : pager.Place(static_cast<int>(rowCount))) {
            switch (ev.step) {
                case GroupPagination::Step::Heading:
                    PrintHeading(run, title, ev.Y, true);
                    break;
                case GroupPagination::Step::ContinuedHeading:
                    PrintHeading(run, title + QStringLiteral("  (continued)"), ev.Y, true);
                    break;
                case GroupPagination::Step::ContinuationNote:
                    PrintHeading(run, title + QStringLiteral(", continued on next page..."), ev.Y, false);
                    break;
                case GroupPagination::Step::Row:
                    for (int i = 0; i < DayCount; ++i) {
                        const std::vector<int>& rows = dayRows[static_cast<std::size_t>(i)];
                        // A day with fewer matches leaves its cell on this row blank.
                        if (ev.RowIndex >= static_cast<int>(rows.size())) continue;
                        // One QString is reused for every cell to avoid a new allocation per line.
                        line.resize(0);
                        if (run.Preview()) line += QLatin1Char(' ');
                        entryLines.AppendLine(line, rows[static_cast<std::size_t>(ev.RowIndex)], ReportDay(i + 1));
                        DrawCellText(run, line, Page.Left + i * columnWidth_ + 23, ev.Y + 23,
                                     Page.Left + (i + 1) * columnWidth_ - 23, ev.Y + 23 + Metrics.BodyLineHeight,
                                     Surface::DT_SINGLELINE);
                    }
                    break;
                case GroupPagination::Step::CloseBlock: {
                    const double bottom = ev.Y + Metrics.BodyLineHeight / 2;
                    // DayCount + 1 vertical lines bound the columns from the block's top down to
                    // half a line below its last row.
                    for (int i = 0; i <= DayCount; ++i) {
                        const double x = Page.Left + i * columnWidth_;
                        run.Line(x, ev.BlockTop, x, bottom);
                    }
                    run.Line(Page.Left, bottom, Page.Right, bottom);
                    break;
                }
                case GroupPagination::Step::NewPage:
                    run.NewPage();
                    BeginPage(run);
                    break;
            }
            // Checked after every event, so a stop ends the run mid-group.
            if (run.PrtStopped) return;
        }
        ++done;
        // For example, 3 of 4 groups done gives 75. The max keeps the divisor at least 1.
        SetProgress(done * 100 / std::max(withQuery, 1));
    }
}

}  // namespace tavrin
