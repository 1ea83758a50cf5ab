/*
 * A modal dialog that chooses which days and which rows of the schedule to print, preview or
 * export as text. BuildControls makes and wires the widgets, and LoadForm then fills the row list
 * and options from the current format. Most controls write their value straight into
 * files_.CurrentFormat and mark the schedule modified. A run gathers the selected rows into a
 * request for SchedulePrintout. When the range is not "Same as Screen", LendView first swaps the
 * shared period and visible days for the chosen range, and RestoreView puts them back afterwards.
 * Preview and export switch the shared PreviewRec into preview mode for the length of the run.
 */
#include "printing/PrtMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "grid/GridPaint.h"
#include "grid/GridQuery.h"
#include "platform/BoxChecks.h"
#include "platform/BusyPointer.h"
#include "platform/DateRange.h"
#include "platform/DialogControls.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "printing/Export.h"
#include "printing/PGSetup.h"
#include "printing/PreviewRec.h"
#include "printing/PrintServices.h"
#include "printing/ProgressPanel.h"
#include "printing/SortSel.h"
#include "store/SchedFiles.h"

namespace tavrin {

namespace {

// This is the caption of every error box in this dialog.
const QString kError = QStringLiteral("Error");

// A date without its time of day, held to the dates a file can hold.
OleDate WholeDate(OleDate d)
{
    // The fraction, the time of day, is dropped after clamping: 45000.75 becomes 45000.
    return std::floor(OleDates::Clamped(d));
}

}  // namespace

PrtMain::PrtMain(PrtMainServices services, QWidget* parent) : QDialog(parent), s_(std::move(services)), files_(s_.files)
{
    setObjectName(QStringLiteral("PrtMain"));
    setModal(true);
    // LoadForm fills the widgets that BuildControls creates, so this order is required.
    BuildControls();
    LoadForm();
}

PrtMain::~PrtMain()
{
    // A view lent to a run is never left behind.
    if (lent_) RestoreView();
}

void PrtMain::BuildControls()
{
    // Auto-default is turned off so a button does not become the Enter default just by taking the
    // focus.
    const auto button = [this](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
    };
    const auto check = [this](QCheckBox*& b, const char* name, const char* caption) {
        b = new QCheckBox(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
    };

    Frame1 = new QGroupBox(QStringLiteral("Days to Print"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The index order of these ranges is the DaysToPrint value, 0 to 2, that Option1_Click stores.
    static const char* const kRanges[3] = {"Same as Screen", "Current Month", "Selected"};
    auto* range = new QGridLayout(Frame1);
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(kRanges[i]), Frame1);
        o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        range->addWidget(o, i, 0, 1, 2);
        Option1[static_cast<std::size_t>(i)] = o;
        // Only clicked is connected, so setChecked from code never calls Option1_Click again.
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    StartDate = new QLineEdit(Frame1);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    NumDays = new QLineEdit(Frame1);
    NumDays->setObjectName(QStringLiteral("NumDays"));
    range->addWidget(new QLabel(QStringLiteral("Start Date"), Frame1), 3, 0);
    range->addWidget(StartDate, 3, 1);
    range->addWidget(new QLabel(QStringLiteral("Number of Days"), Frame1), 4, 0);
    range->addWidget(NumDays, 4, 1);

    auto* namesLabel = new QLabel(QStringLiteral("N&ames:"), this);
    SelectedEmps = new QListWidget(this);
    SelectedEmps->setObjectName(QStringLiteral("SelectedEmps"));
    // In multi-selection mode each click toggles its item without clearing the others.
    SelectedEmps->setSelectionMode(QAbstractItemView::MultiSelection);
    namesLabel->setBuddy(SelectedEmps);
    button(Command3, "Command3", "Select All");
    button(Command4, "Command4", "Clear All");
    button(Command8, "Command8", "Sort...[Inactive]");
    button(Command7, "Command7", "Query [none]");

    Copies = new QLineEdit(this);
    Copies->setObjectName(QStringLiteral("Copies"));
    // Three characters allow at most 999 copies to be typed.
    Copies->setMaxLength(3);
    check(OmitSats, "OmitSats", "Omit Saturdays");
    check(OmitSuns, "OmitSuns", "Omit Sundays");
    check(OmitCover, "OmitCover", "Omit Coverage Totals");
    check(PrintBlank, "PrintBlank", "Blank Schedule");
    NonMatch = new QLabel(QStringLiteral("Non-Matching Cells"), this);
    NonMatch->setObjectName(QStringLiteral("NonMatch"));
    QueryCells = new QComboBox(this);
    QueryCells->setObjectName(QStringLiteral("QueryCells"));
    // The item order is the stored NonMatchingCellsMode: 0 Omit, 1 Dull, 2 Normal.
    QueryCells->addItems({QStringLiteral("Omit"), QStringLiteral("Dull"), QStringLiteral("Normal")});

    button(Command1, "Command1", "Print");
    button(Command6, "Command6", "Preview");
    button(Command9, "Command9", "Export...");
    button(Command5, "Command5", "Report Setup...");
    button(Command2, "Command2", "Close");

    // Select All and Clear All side by side under the list, Sort and Query below them.
    auto* names = new QGridLayout;
    names->addWidget(namesLabel, 0, 0, 1, 2);
    names->addWidget(SelectedEmps, 1, 0, 1, 2);
    names->addWidget(Command3, 2, 0);
    names->addWidget(Command4, 2, 1);
    names->addWidget(Command8, 3, 0, 1, 2);
    names->addWidget(Command7, 4, 0, 1, 2);
    names->setVerticalSpacing(1);

    auto* copies = new QHBoxLayout;
    copies->addWidget(new QLabel(QStringLiteral("Copies:"), this));
    copies->addWidget(Copies);
    auto* options = new QVBoxLayout;
    options->addWidget(Frame1);
    options->addLayout(copies);
    options->addWidget(OmitSats);
    options->addWidget(OmitSuns);
    options->addWidget(OmitCover);
    options->addWidget(PrintBlank);
    options->addWidget(NonMatch);
    options->addWidget(QueryCells);
    options->addStretch();

    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {Command1, Command6, Command9, Command5, Command2}) commands->addWidget(b);
    commands->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(names, 1);
    layout->addLayout(commands);

    Picture1 = new ProgressPanel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));

    // Close needs no valid box; every other control a box loses the focus to checks it.
    checks_ = new BoxChecks(this);
    // Each check returns false to keep the focus in a box whose value it refused.
    checks_->Add(StartDate, [this] { return StartDate_LostFocus(); });
    checks_->Add(NumDays, [this] { return NumDays_LostFocus(); });
    checks_->Add(Copies, [this] { return Copies_LostFocus(); });
    checks_->Exempt(Command2);
    SelectAllOnFocus(StartDate);
    SelectAllOnFocus(NumDays);

    // textChanged also fires on setText from code, which is why QueryClear ignores changes until
    // loaded is true.
    connect(StartDate, &QLineEdit::textChanged, this, &PrtMain::StartDate_Change);
    connect(NumDays, &QLineEdit::textChanged, this, &PrtMain::NumDays_Change);
    connect(SelectedEmps, &QListWidget::itemClicked, this, &PrtMain::SelectedEmps_Click);
    // itemSelectionChanged also covers selections made in code, such as selectAll or a query being
    // applied.
    connect(SelectedEmps, &QListWidget::itemSelectionChanged, this, &PrtMain::UpdatePrintButtons);
    connect(Command3, &QPushButton::clicked, this, &PrtMain::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &PrtMain::Command4_Click);
    connect(Command7, &QPushButton::clicked, this, &PrtMain::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &PrtMain::Command8_Click);
    connect(Command5, &QPushButton::clicked, this, &PrtMain::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &PrtMain::Command1_Click);
    connect(Command6, &QPushButton::clicked, this, &PrtMain::Command6_Click);
    connect(Command9, &QPushButton::clicked, this, &PrtMain::Command9_Click);
    connect(Command2, &QPushButton::clicked, this, &PrtMain::Command2_Click);

    // The boxes store their values in the format record at once.
    connect(OmitSats, &QCheckBox::toggled, this, [this](bool on) {
        // Options[1] holds omit Saturdays and Options[2] holds omit Sundays.
        files_.CurrentFormat.PrintSettings.Options[1] = on ? 1 : 0;
        files_.ScheduleModified = true;
    });
    connect(OmitSuns, &QCheckBox::toggled, this, [this](bool on) {
        files_.CurrentFormat.PrintSettings.Options[2] = on ? 1 : 0;
        files_.ScheduleModified = true;
    });
    connect(OmitCover, &QCheckBox::toggled, this, [this](bool on) {
        files_.CurrentFormat.OmitCoverageTotals = on ? kTrue : kFalse;
        files_.ScheduleModified = true;
    });
    connect(QueryCells, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, from an emptied combo, is ignored.
        if (index >= 0) files_.CurrentFormat.NonMatchingCellsMode = static_cast<Int16>(index);
    });
}

void PrtMain::LoadForm()
{
    ScheduleFormatRecord& fmt = files_.CurrentFormat;
    // The copy count starts at 1 on every opening.
    Copies->setText(QStringLiteral("1"));
    // Loading sets boxes whose handlers mark the schedule modified; the flag is restored from this
    // copy afterwards.
    const bool modified = files_.ScheduleModified;
    // While this is false, QueryClear does nothing, so filling the boxes cannot reset a query.
    loaded = false;

    SetCaption();
    s_.grid.CenterFormOnScreen(this);

    // Rows hidden from reports are not offered.
    for (int row = 1; row <= kSlots; ++row) {
        // Rows with an empty name are not offered.
        const QString name = Runtime::Trim(files_.EmpTable.Name[row].str());
        if (name.isEmpty()) continue;
        QString text;
        // A name that starts with '/' is a divider row, and its caption comes from the divider
        // record that RowMap gives.
        if (name.startsWith(QLatin1Char('/'))) {
            DividerPropertiesRecord d;
            const int slot = files_.ScheduleProps.RowMap[row];
            if (!IsSlot(slot) || !files_.ReadRecord(FileNo::Dividers, slot, d)) continue;
            if (d.HideOnReports != 0) continue;
            const QString caption = Runtime::Trim(d.Caption.str());
            // A divider with the caption "Night" is listed as "  <Night>".
            text =
                caption.isEmpty() ? QStringLiteral("  <divider>") : QStringLiteral("  <") + caption + QLatin1Char('>');
        } else {
            text = name + QStringLiteral(", ") + Runtime::Trim(files_.EmpTable.Position[row].str());
        }
        auto* item = new QListWidgetItem(text, SelectedEmps);
        // The schedule row is kept with the item; runs and queries go by it, not by the list
        // position.
        item->setData(Qt::UserRole, row);
    }
    // NoUpdate gives the list a current item without selecting it.
    if (SelectedEmps->count() > 0) SelectedEmps->setCurrentItem(SelectedEmps->item(0), QItemSelectionModel::NoUpdate);

    // A DaysToPrint outside 0 to 2 falls back to "Same as Screen".
    const int option = fmt.DaysToPrint >= 0 && fmt.DaysToPrint <= 2 ? fmt.DaysToPrint : 0;
    Option1[static_cast<std::size_t>(option)]->setChecked(true);
    // Called directly because setChecked does not emit clicked. It also stores the range and fills
    // the date and day boxes.
    Option1_Click(option);

    OmitSats->setChecked(fmt.PrintSettings.Options[1] != 0);
    OmitSuns->setChecked(fmt.PrintSettings.Options[2] != 0);
    OmitCover->setChecked(fmt.OmitCoverageTotals != 0);
    // Coverage totals can only be omitted when the grid shows coverage.
    OmitCover->setEnabled(s_.grid.CoverageVisible);

    // The working data is flushed before the stored query below counts matches from the files.
    if (const Status flushed = files_.FlushWorkingData(); !flushed)
        files_.Msg().show(flushed.message(), Mb::Exclamation, kError);
    UpdateQueryButton();
    // A stored query chooses the selected names again for the current range.
    if (CheckedQueryNo(fmt.PrintQueryNumber) > 0) ApplyQuery();

    // These become the baseline that QueryClear compares later range changes against.
    lastStart = BoxStart().value_or(0);
    lastDays = BoxDays();
    loaded = true;
    const int mode = fmt.NonMatchingCellsMode >= 0 && fmt.NonMatchingCellsMode <= 2 ? fmt.NonMatchingCellsMode : 0;
    // This overrides the Dull that UpdateQueryButton may have chosen, with the stored mode.
    QueryCells->setCurrentIndex(mode);
    // Opening the dialog is no change of the schedule.
    files_.ScheduleModified = modified;

    CheckOmits();
    UpdateSortButton();
    UpdatePrintButtons();
}

void PrtMain::SetCaption()
{
    QString caption = QStringLiteral("Print - ") + Runtime::Trim(files_.CurrentFormat.PrintSettings.Title.str());
    // The caption becomes, for example, "Print - Weekly[Late shifts]".
    if (queryShown_) caption += QLatin1Char('[') + Runtime::Trim(queryBuf_.Title.str()) + QLatin1Char(']');
    setWindowTitle(caption);
}

void PrtMain::WriteFormat()
{
    // The format number is held to 1 to kFormats, so the write always goes to an existing record.
    const Status s =
        files_.WriteRecord(FileNo::Formats, std::clamp(files_.CurrentFormatNo, 1, kFormats), files_.CurrentFormat);
    if (!s) files_.Msg().show(s.message(), Mb::Exclamation, kError);
}

std::optional<OleDate> PrtMain::BoxStart() const
{
    // A text that does not parse gives no date; a parsed one loses its time of day.
    if (const auto d = Runtime::ParseDate(StartDate->text())) return WholeDate(*d);
    return std::nullopt;
}

int PrtMain::BoxDays() const
{
    // The typed number is rounded to whole days: "7.6" gives 8.
    return Runtime::CInt(Runtime::Val(NumDays->text()));
}

// ---------------------------------------------------------------- range of days

void PrtMain::Option1_Click(int index)
{
    if (index < 0 || index > 2) return;
    ScheduleFormatRecord& fmt = files_.CurrentFormat;
    files_.ScheduleModified = true;
    fmt.DaysToPrint = static_cast<Int16>(index);
    // The chosen range is written to the format file at once.
    WriteFormat();
    if (!Option1[static_cast<std::size_t>(index)]->isChecked())
        Option1[static_cast<std::size_t>(index)]->setChecked(true);

    // The first visible date is the period's start plus the grid's offset.
    const OleDate first = WholeDate(files_.ScheduleProps.PeriodStart) + files_.ScheduleProps.FirstVisibleDay;
    // With FirstTaggedDay 3, tagged is the third visible day. A value under 1 is treated as 1.
    const OleDate tagged = first + std::max(s_.grid.FirstTaggedDay, 1) - 1;
    OleDate start = first;
    int days = 1;
    switch (index) {
        case 0:
            days = std::clamp<int>(fmt.DaysOnScreen, 1, kMaxVisibleDays);
            break;
        case 1: {
            // The first of the tagged day's month, to the first of the next month: a tagged day in
            // April gives April 1 and 30 days.
            start = Runtime::DateSerial(Runtime::Year(tagged), Runtime::Month(tagged), 1);
            days = static_cast<int>(Runtime::DateSerial(Runtime::Year(tagged), Runtime::Month(tagged) + 1, 1) - start);
            break;
        }
        default:
            start = tagged;
            // The grid decides how many days are tagged.
            days = s_.grid.DaysTagged();
            break;
    }
    // The boxes can only be edited for "Selected".
    StartDate->setEnabled(index == 2);
    NumDays->setEnabled(index == 2);
    StartDate->setText(Runtime::FormatDate(start, files_.DateFormat));
    NumDays->setText(QString::number(days));
    if (index == 2) StartDate->setFocus();
    // These texts are the last good values that the lost-focus checks restore.
    lastStartText = StartDate->text();
    lastDaysText = NumDays->text();
    QueryClear();
}

void PrtMain::StartDate_Change()
{
    QueryClear();
}

void PrtMain::NumDays_Change()
{
    QueryClear();
    CheckOmits();
}

bool PrtMain::StartDate_LostFocus()
{
    const QString text = StartDate->text();
    if (const auto d = Runtime::ParseDate(text)) {
        // A valid date is rewritten in the file's date format, without its time.
        StartDate->setText(Runtime::FormatDate(WholeDate(*d), files_.DateFormat));
        lastStartText = StartDate->text();
        return true;
    }
    MsgBox& msg = files_.Msg();
    msg.beep();
    msg.show(QStringLiteral("The date entered ") + text + QStringLiteral(" is not a valid date."), Mb::Exclamation,
             kError);
    const auto good = Runtime::ParseDate(lastStartText);
    // If even the last good text does not parse, it is put back as it stands.
    StartDate->setText(good ? Runtime::FormatDate(WholeDate(*good), files_.DateFormat) : lastStartText);
    StartDate->setFocus();
    return false;
}

bool PrtMain::NumDays_LostFocus()
{
    const double v = Runtime::Val(NumDays->text());
    MsgBox& msg = files_.Msg();
    // Only the too-small case beeps; both cases put back the last accepted count and keep the
    // focus.
    if (v < 1) {
        msg.beep();
        msg.show(QStringLiteral("Number of days must be greater than zero."), Mb::OKOnly, kError);
    } else if (v > kMaxVisibleDays) {
        msg.show(QStringLiteral("Number of days cannot be greater than 42."), Mb::OKOnly, kError);
    } else {
        lastDaysText = NumDays->text();
        return true;
    }
    NumDays->setText(lastDaysText);
    NumDays->setFocus();
    return false;
}

bool PrtMain::Copies_LostFocus()
{
    // A count under 1 in size, such as "0", "0.5" or an empty box, becomes 1.
    if (std::abs(Runtime::Val(Copies->text())) < 1) Copies->setText(QStringLiteral("1"));
    return true;
}

void PrtMain::QueryClear()
{
    if (!loaded) return;
    const std::optional<OleDate> start = BoxStart();
    // Nothing is compared while the start date does not parse.
    if (!start) return;
    const int days = BoxDays();
    // Without a query, only the baseline moves.
    if (CheckedQueryNo(files_.CurrentFormat.PrintQueryNumber) == 0) {
        lastStart = *start;
        lastDays = days;
        return;
    }
    // An unchanged range keeps the query's names.
    if (*start == lastStart && days == lastDays) return;
    // The names the query chose belong to the old range.
    files_.Msg().beep();
    files_.Msg().show(QStringLiteral("Queries will be reset after this change."), Mb::OKOnly,
                      QStringLiteral("Please Note"));
    lastStart = *start;
    lastDays = days;
    // Clear All drops both the names and the query.
    Command4_Click();
}

void PrtMain::CheckOmits()
{
    const int n = BoxDays();
    if (n < 1) return;
    // With fewer than six days, both omit options are cleared in the format and their boxes are
    // disabled.
    if (n < 6) {
        // Fewer than six days may hold no weekday but the omitted ones.
        ReportSettingsRecord& ps = files_.CurrentFormat.PrintSettings;
        if (ps.Options[1] != 0 || ps.Options[2] != 0) {
            ps.Options[1] = 0;
            ps.Options[2] = 0;
            files_.ScheduleModified = true;
        }
        // Unchecking the boxes fires handlers that mark the schedule modified; only a real change
        // of the options above should leave that mark.
        const bool modified = files_.ScheduleModified;
        OmitSats->setChecked(false);
        OmitSuns->setChecked(false);
        files_.ScheduleModified = modified;
        OmitSats->setEnabled(false);
        OmitSuns->setEnabled(false);
        return;
    }
    OmitSats->setEnabled(true);
    OmitSuns->setEnabled(true);
}

// ---------------------------------------------------------------- names, query and sort

void PrtMain::SelectedEmps_Click()
{
    UpdatePrintButtons();
}

void PrtMain::UpdatePrintButtons()
{
    // Print, Preview and Export need at least one selected row.
    const bool any = !SelectedEmps->selectedItems().isEmpty();
    for (QPushButton* b : {Command1, Command6, Command9}) b->setEnabled(any);
}

void PrtMain::Command3_Click()
{
    files_.ScheduleModified = true;
    SelectedEmps->selectAll();
    UpdatePrintButtons();
}

void PrtMain::Command4_Click()
{
    files_.ScheduleModified = true;
    SelectedEmps->clearSelection();
    // Clearing the names also drops the query that chose them.
    files_.CurrentFormat.PrintQueryNumber = 0;
    UpdateQueryButton();
    UpdatePrintButtons();
}

void PrtMain::Command7_Click()
{
    ScheduleFormatRecord& fmt = files_.CurrentFormat;
    files_.ScheduleModified = true;
    const int previous = CheckedQueryNo(fmt.PrintQueryNumber);
    // Without a picker, or when it is cancelled, nothing is chosen and the query stays as it was.
    const std::optional<int> chosen = s_.pickQuery ? s_.pickQuery(this, previous) : std::nullopt;
    if (chosen) {
        fmt.PrintQueryNumber = static_cast<Int16>(CheckedQueryNo(*chosen));
        WriteFormat();
        UpdateQueryButton();
        // A new query selects its names. Going from a query to none clears the names it had
        // chosen.
        if (fmt.PrintQueryNumber > 0)
            ApplyQuery();
        else if (previous > 0)
            Command4_Click();
    }
    SelectedEmps->setFocus();
}

void PrtMain::UpdateQueryButton()
{
    const int n = CheckedQueryNo(files_.CurrentFormat.PrintQueryNumber);
    // A query counts as shown only when its record could be read.
    queryShown_ = n > 0 && files_.ReadRecord(FileNo::Queries, n, queryBuf_);
    if (queryShown_) {
        Command7->setText(QStringLiteral("Query [") + Runtime::Trim(queryBuf_.Title.str()) + QLatin1Char(']'));
        // Dull is chosen only when the query cells first become enabled, so a choice made while
        // they stay enabled is kept.
        if (!NonMatch->isEnabled()) QueryCells->setCurrentIndex(1);  // Dull
        NonMatch->setEnabled(true);
        QueryCells->setEnabled(true);
    } else {
        Command7->setText(QStringLiteral("Query [none]"));
        NonMatch->setEnabled(false);
        QueryCells->setEnabled(false);
    }
    SetCaption();
}

void PrtMain::ApplyQuery()
{
    const std::optional<OleDate> start = BoxStart();
    if (!queryShown_ || !start) return;
    SetBusyPointer(true);
    const QueryRule rule(queryBuf_, QueryVariant::NameSelection);
    // The query is counted over the days in the boxes, not over the screen.
    const Result<QueryDayCounts> counts = CountQueryMatches(files_, rule, *start, BoxDays());
    SetBusyPointer(false);
    if (!counts) {
        files_.Msg().show(counts.message(), Mb::Exclamation, kError);
        return;
    }
    for (int k = 0; k < SelectedEmps->count(); ++k) {
        QListWidgetItem* item = SelectedEmps->item(k);
        const int row = item->data(Qt::UserRole).toInt();
        // The selection is replaced as a whole: a row is selected only if it matched on at least
        // one day.
        item->setSelected(IsSlot(row) && counts->perRow[row] > 0);
    }
    UpdatePrintButtons();
}

void PrtMain::Command8_Click()
{
    SortSel dlg(files_, files_.CurrentFormat.PrintSettings, this);
    s_.grid.PositionDialogOverForm(this, &dlg);
    dlg.exec();
    if (!dlg.DialogCancelled) {
        // The sort dialog edits a copy, which is stored only when it was not cancelled.
        files_.CurrentFormat.PrintSettings = dlg.RptSettingsEdit;
        WriteFormat();
        UpdateSortButton();
    }
    SelectedEmps->setFocus();
}

void PrtMain::UpdateSortButton()
{
    const ReportSettingsRecord& ps = files_.CurrentFormat.PrintSettings;
    if (!SortActive(ps)) {
        Command8->setText(QStringLiteral("Sort...[Inactive]"));
        return;
    }
    Command8->setText(QStringLiteral("Sort...[Active]"));
    const std::optional<OleDate> start = BoxStart();
    // Without a valid start date, the list keeps its order.
    if (!start) return;
    SortKeySource src;
    src.emp = &files_.EmpTable;
    src.shifts = &files_.ShiftTable;
    src.props = &files_.ScheduleProps;
    src.keys = SortKeysOf(ps);
    src.nameStyle = -1;  // the name as stored: this dialog has no name style
    src.explanationText = s_.explanationText;
    // The list widget's items are reordered in place for the start day.
    ListWidgetSortable list(*SelectedEmps);
    if (const Status s = SortListForDay(files_, list, src, *start); !s)
        files_.Msg().show(s.message(), Mb::Exclamation, kError);
}

void PrtMain::Command5_Click()
{
    PGSetup dlg(s_.print, files_, files_.CurrentFormat.PrintSettings, this);
    s_.grid.PositionDialogOverForm(this, &dlg);
    dlg.exec();
    if (dlg.DialogCancelled) return;
    files_.CurrentFormat.PrintSettings = dlg.RptSettingsEdit;
    WriteFormat();
    SetCaption();
    // This refreshes the query title and the caption that the new settings may change.
    UpdateQueryButton();
}

// ---------------------------------------------------------------- print, preview, export

bool PrtMain::CheckRange()
{
    // Enter on a default button moves no focus: the boxes are checked here.
    if (!checks_->RunAll()) return false;
    const std::optional<OleDate> start = BoxStart();
    // An unparsable start passes here, and RunPrintout refuses it.
    return !start || !RefuseRangePastLastDate(StartDate, *start, BoxDays(), files_.Msg());
}

void PrtMain::Command1_Click()
{
    if (!CheckRange()) return;
    RunPrintout(false, false, QString());
}

void PrtMain::Command6_Click()
{
    if (!CheckRange()) return;
    PreviewRec& rec = s_.print.Rec;
    // A one-pixel text nudge is used only for this printout's preview. Both settings are reset
    // once the run returns.
    rec.PreviewTextNudgeX = 1;
    rec.PreviewMode = true;
    RunPrintout(false, false, QString());
    rec.PreviewTextNudgeX = 0;
    rec.PreviewMode = false;
}

void PrtMain::Command9_Click()
{
    if (!CheckRange()) return;
    Export dlg(files_, s_.print.Dialogs, this);
    s_.grid.PositionDialogOverForm(this, &dlg);
    dlg.exec();
    PreviewRec& rec = s_.print.Rec;
    // Text export also runs in preview mode, so the drawing goes to the recorder rather than the
    // printer.
    if (!dlg.DialogCancelled && dlg.TextExportMode) {
        rec.PreviewMode = true;
        RunPrintout(true, dlg.TextExportToFile == 1, dlg.ExportPath);
    }
    // Preview mode is cleared even when the export was cancelled.
    rec.PreviewMode = false;
}

void PrtMain::Command2_Click()
{
    reject();
}

void PrtMain::reject()
{
    // A run disables the dialog until it ends.
    if (!isEnabled()) return;
    QDialog::reject();
}

void PrtMain::RunPrintout(bool exportText, bool exportToFile, const QString& exportPath)
{
    // The day count last accepted, checked once more.
    const int days = Runtime::CInt(Runtime::Val(lastDaysText));
    const std::optional<OleDate> start = BoxStart();
    MsgBox& msg = files_.Msg();
    // The message matches the failed check; an unparsable start gets the too-few-days message.
    if (days < 1 || days > kMaxVisibleDays || !start) {
        msg.show(days > kMaxVisibleDays ? QStringLiteral("Number of days cannot be greater than 42.")
                                        : QStringLiteral("Number of days must be greater than zero."),
                 Mb::OKOnly, kError);
        return;
    }

    Picture1->Begin(exportText ? QStringLiteral("Exporting Data") : QStringLiteral("Printing Report"), Command1);
    // "Same as Screen" prints the grid's view as it is; any other range needs a lent view.
    const bool lend = files_.CurrentFormat.DaysToPrint != 0;
    if (lend && !LendView(*start, days)) {
        Picture1->End();
        return;
    }

    PrintoutRequest request;
    for (int k = 0; k < SelectedEmps->count(); ++k) {
        const QListWidgetItem* item = SelectedEmps->item(k);
        // Rows go in list order, which a sort may have changed.
        if (item->isSelected()) request.rows.push_back(item->data(Qt::UserRole).toInt());
    }
    request.blank = PrintBlank->isChecked();
    request.copies = Copies->text();
    TextExport text(files_.ScheduleProps.ReportSettings[kExportSettingsBlock].Options);
    if (exportText) request.text = &text;
    // The panel shows the printout's progress as a percentage.
    request.progress = [this](int percent) { Picture1->SetPercent(percent); };

    SchedulePrintout printout(s_.print, files_, s_.grid, s_.explanationText);
    LastOutcome = printout.PrintSchedule(request);
    // The view is restored before the export text is delivered or the panel is closed.
    if (lend) RestoreView();

    // Text is delivered only from a run that finished.
    if (exportText && LastOutcome == SchedulePrintout::Outcome::Done) {
        if (const Status s = DeliverExportText(text.TextOut, exportToFile, exportPath); !s)
            msg.show(s.message(), Mb::Exclamation, kError);
    }
    Picture1->End();
}

bool PrtMain::LendView(OleDate start, int days)
{
    MsgBox& msg = files_.Msg();
    // If the flush fails, nothing is lent and the run stops.
    if (const Status flushed = files_.FlushWorkingData(); !flushed) {
        msg.show(flushed.message(), Mb::Exclamation, kError);
        return false;
    }
    SchedulePropertiesRecord& props = files_.ScheduleProps;
    // These saved values are what RestoreView puts back.
    savedPeriodStart_ = props.PeriodStart;
    savedPeriodEnd_ = props.PeriodEnd;
    savedFirstVisibleDay_ = props.FirstVisibleDay;
    savedDaysOnScreen_ = files_.CurrentFormat.DaysOnScreen;
    savedVisibleDays_ = files_.VisibleDays;
    lent_ = true;
    files_.ViewLent = true;

    const OleDate periodStart = WholeDate(savedPeriodStart_);
    const OleDate periodEnd = WholeDate(savedPeriodEnd_);
    props.PeriodStart = start;
    props.FirstVisibleDay = 0;
    // The range is inclusive: a start of 45000 with 7 days ends at 45006.
    props.PeriodEnd = start + days - 1;
    files_.CurrentFormat.DaysOnScreen = static_cast<Int16>(days);
    files_.VisibleDays = days;
    // Days inside the remembered period come from the day file, the others are empty; none is
    // ever written back.
    for (int c = 1; c <= days; ++c) {
        const OleDate date = start + c - 1;
        // Column c uses slot c. Clearing the dirty flag keeps the lent days from being written.
        files_.ColumnSlot[c] = c;
        files_.SlotDirty[c] = 0;
        files_.SlotDayNo[c] = 0;
        files_.DayCache[c] = DayRecord{};
        // A day outside the saved period stays empty, with day number 0.
        if (date < periodStart || date > periodEnd) continue;
        // The day file has one record per day of the period: the period's first date is record 1.
        const int record = static_cast<int>(date - periodStart) + 1;
        if (const Status read = files_.ReadRecord(FileNo::Days, record, files_.DayCache[c]); !read) {
            // lent_ is already true, so RestoreView undoes the partial swap before the message is
            // shown.
            RestoreView();
            msg.show(read.message(), Mb::Exclamation, kError);
            return false;
        }
        files_.SlotDayNo[c] = record;
    }
    return true;
}

void PrtMain::RestoreView()
{
    // Restoring twice does nothing; the destructor and RunPrintout may both call this.
    if (!lent_) return;
    lent_ = false;
    files_.ViewLent = false;
    SchedulePropertiesRecord& props = files_.ScheduleProps;
    props.PeriodStart = savedPeriodStart_;
    props.PeriodEnd = savedPeriodEnd_;
    props.FirstVisibleDay = savedFirstVisibleDay_;
    files_.CurrentFormat.DaysOnScreen = savedDaysOnScreen_;
    files_.VisibleDays = savedVisibleDays_;
    // The visible days are reloaded from the files, replacing the lent ones.
    if (const Status s = files_.LoadVisibleDays(); !s) files_.Msg().show(s.message(), Mb::Exclamation, kError);
    // The printout counted its own days into the coverage table.
    s_.grid.DrawCoverageCounts(1, files_.VisibleDays, true);
}

}  // namespace tavrin
