/*
 * Counts, minute by minute, how many employees a stored query picks out are on duty on one day,
 * and shows the counts as slot averages in a dialog. ReadCoverageDays gathers the named rows, the
 * paid shifts' times, and the raw day records for the day shown and the day before.
 * ForEachCountedShift applies a query to these and yields each counted shift clipped to the day
 * shown. CountCoverageMinutes and CoverageSlotTexts turn that into per-slot averages, and
 * CoverageDetailText lists the same shifts as text. HourFRM keeps one query per column, the slot
 * size and the last cell in stored report options. LoadForm must run first; after it, header
 * clicks, the combo box and Details recompute columns.
 */
#include "analysis/HourFRM.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "grid/GridHost.h"
#include "grid/GridPaint.h"
#include "grid/GridQuery.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "store/CellCodes.h"
#include "store/SchedFiles.h"

namespace tavrin {

// Seconds are dropped, so 06:30:45 gives 390.
int TimeToMinuteOfDay(OleDate t)
{
    return Runtime::Hour(t) * 60 + Runtime::Minute(t);
}

// Any stored size outside 0 to 2 falls back to 0, one-hour slots.
int CheckedSlotSize(int size)
{
    return size >= 0 && size <= 2 ? size : 0;
}

// Size 0 is 60-minute slots, size 1 is 30-minute slots, and size 2 is 15-minute slots.
int SlotLength(int size)
{
    static constexpr int kLengths[] = {60, 30, 15};
    return kLengths[CheckedSlotSize(size)];
}

// The day's minutes divided by the slot length give the number of grid rows.
int SlotCount(int size)
{
    return kMinutesPerDay / SlotLength(size);
}

// Maps a row to the row holding the same start time at another size. For example, row 5 at 30
// minutes (2:30) becomes row 5*30/60 = 2 at one hour (2:00). Division rounds down.
int ConvertSlotIndex(int index, int fromSize, int toSize)
{
    return index * SlotLength(fromSize) / SlotLength(toSize);
}

namespace {

// A counted shift of one cell: the minutes first..last of the day shown that it covers.
struct CountedShift {
    // A midnight-based date. For a shift counted from the day before, this is that earlier day.
    OleDate date;  // the day the cell belongs to
    int row;       // display row
    QueryCell cell;
    // First and last minute covered, both inclusive and both within the day shown.
    int first;
    int last;
};

}  // namespace

// Rows are taken in display order and kept only when their row maps to a valid slot and the row
// has a name.
Result<CoverageDays> ReadCoverageDays(const SchedFiles& files, OleDate day)
{
    CoverageDays d;
    for (int r = 1; r <= kSlots; ++r) {
        const int slot = files.ScheduleProps.RowMap[r];
        if (!IsSlot(slot) || !IsNamedRow(files.EmpTable, r)) continue;
        d.rows[static_cast<std::size_t>(d.rowCount++)] = {static_cast<std::int16_t>(r),
                                                          static_cast<std::int16_t>(slot)};
    }
    for (int code = 1; code <= kUserShifts; ++code) {
        const ShiftRecord& sr = files.ShiftTable[code];
        // Only shifts with positive paid hours get a span. Zero, negative and not-a-number hours
        // leave the shift uncounted.
        if (!(sr.PaidHours > 0)) continue;
        d.shifts[static_cast<std::size_t>(code)] = {true, static_cast<std::int16_t>(TimeToMinuteOfDay(sr.StartTime)),
                                                    static_cast<std::int16_t>(TimeToMinuteOfDay(sr.EndTime))};
    }

    // Both dates are clamped and floored, so time of day never shifts the day number.
    d.periodStart = std::floor(OleDates::Clamped(files.ScheduleProps.PeriodStart));
    const double shown = std::floor(OleDates::Clamped(day));
    // Day-file records of the day before and of the day shown (1 = the period's first day).
    d.dayNo = shown - d.periodStart + 1;
    // The day before is read so that shifts running past midnight into the day shown count. For
    // example, day 5 reads records 4 and 5, and day 1 reads record 1 alone.
    const double from = std::max(d.dayNo - 1, 1.0);
    const double to = std::min<double>(d.dayNo, files.PeriodDays());
    // A day outside the period reads no records, and every count then stays 0.
    if (to < from) return d;
    d.first = static_cast<std::int64_t>(from);
    d.count = static_cast<std::size_t>(to - from + 1);
    // The records are kept as raw bytes, DayRecord::Size per day, and read later by slot index.
    TAVRIN_TRY(files.File(FileNo::Days)
                   .readRange(d.first, std::span<std::uint8_t>(d.records.data(), d.count * DayRecord::Size)));
    return d;
}

Status ReadCoverageQueries(const SchedFiles& files, const CoverageQueryNos& queryNos, CoverageQueries& out)
{
    out.fill(QueryRecord{});
    // Sorted on a copy. The unsorted numbers still say which column gets which record.
    CoverageQueryNos sorted = queryNos;
    std::sort(sorted.begin(), sorted.end());
    // Records between two wanted ones are read along with them while that costs less than
    // another read.
    constexpr int kGap = 8;
    std::vector<QueryRecord> run;
    // For example, wanted numbers 3, 7 and 20 give one read of records 3 to 7 and one read of
    // record 20. Duplicates fall in the same run.
    for (std::size_t k = 0; k < sorted.size();) {
        // Columns with no query (0) are skipped and keep the empty record set above.
        if (sorted[k] <= 0) {
            ++k;
            continue;
        }
        const int first = sorted[k];
        int last = first;
        while (++k < sorted.size() && sorted[k] - last <= kGap) last = sorted[k];
        // The run buffer is reused from one run to the next, resized to the records read.
        run.resize(static_cast<std::size_t>(last - first + 1));
        TAVRIN_TRY(files.ReadRecords(FileNo::Queries, first, std::span<QueryRecord>(run)));
        // Each column whose query falls in this run copies its record. A query wanted twice fills
        // both columns.
        for (std::size_t col = 0; col < queryNos.size(); ++col) {
            const int q = queryNos[col];
            if (q >= first && q <= last) out[col] = run[static_cast<std::size_t>(q - first)];
        }
    }
    return {};
}

namespace {

// Calls visit(CountedShift) for every counted shift of the query that covers a minute of the
// day shown, the day before first, rows in display order, a cell's first shift before its second.
template <class Visit>
void ForEachCountedShift(const SchedFiles& files, const QueryRecord& query, const CoverageDays& days, Visit&& visit)
{
    // Built once per call and used for every cell of every record below.
    const QueryRule rule(query, QueryVariant::HourlyCoverage);
    if (rule.MatchesNothing()) return;

    if (days.count == 0) return;
    // Start and end minute of each user shift that the query counts: chosen in its shift
    // selection (whether or not it ignores shifts) and paid.
    struct Span {
        bool counted = false;
        int s = 0;
        int e = 0;
    };
    std::array<Span, 256> spans{};
    for (int code = 1; code <= kUserShifts; ++code) {
        const CoverageDays::ShiftSpan& span = days.shifts[static_cast<std::size_t>(code)];
        // Shifts that the query does not select, or that have no paid span, stay uncounted, so
        // their codes are skipped below.
        if (query.SelectedShifts[code] == 0 || !span.paid) continue;
        spans[static_cast<std::size_t>(code)] = {true, span.start, span.end};
    }

    // The rows the query's names or position pick, as slot indexes.
    std::array<CoverageDays::Row, kSlots> chosen;
    int chosenCount = 0;
    for (int k = 0; k < days.rowCount; ++k) {
        const CoverageDays::Row& row = days.rows[static_cast<std::size_t>(k)];
        // Each chosen row stores its slot less one, the 0-based byte index of its cell in a day
        // record.
        if (FilterSelectsRow(query, files.EmpTable, row.row, row.slot))
            chosen[static_cast<std::size_t>(chosenCount++)] = {row.row, static_cast<std::int16_t>(row.slot - 1)};
    }
    if (chosenCount == 0) return;

    // Decided once: either the rule tests the stored bytes directly, or the decoded cell.
    const bool stored = rule.StoredTestApplies();
    for (std::size_t k = 0; k < days.count; ++k) {
        const std::uint8_t* rec = days.records.data() + k * DayRecord::Size;
        // Records run from days.first upward, so a record whose day number is below dayNo is the
        // day before.
        const double recordDay = static_cast<double>(days.first) + static_cast<double>(k);
        const bool dayBefore = recordDay < days.dayNo;
        // periodStart is day 1, so day n falls n - 1 days later.
        const OleDate date = days.periodStart + recordDay - 1;
        for (int c = 0; c < chosenCount; ++c) {
            const int r = chosen[static_cast<std::size_t>(c)].row;
            const auto i = static_cast<std::size_t>(chosen[static_cast<std::size_t>(c)].slot);
            // Cells whose first shift is not a user shift are skipped, whatever their second
            // shift.
            if (!IsUserShift(rec[i])) continue;
            if (!(stored ? rule.StoredCellMatches(rec, i) : rule.CellMatches(StoredQueryCell(rec, i)))) continue;
            const QueryCell cell = StoredQueryCell(rec, i);
            // A cell's first and second shifts are visited in that order. A code without a counted
            // span is skipped.
            for (const int code : {cell.s1, cell.s2}) {
                const Span& span = spans[static_cast<std::size_t>(code)];
                if (!span.counted) continue;
                // An end at or before the start means the shift runs past midnight. An end equal
                // to the start counts as a full day.
                const bool pastMidnight = span.e <= span.s;
                int lo = span.s;
                int hi = pastMidnight ? kMinutesPerDay - 1 : span.e - 1;
                // From the day before, only the part after midnight counts. For example, 22:00 to
                // 06:00 (s 1320, e 360) covers minutes 0 to 359 there, and 1320 to the last minute
                // on the day shown.
                if (dayBefore) {
                    if (!pastMidnight) continue;
                    lo = 0;
                    hi = span.e - 1;
                }
                // A shift from the day before that ends exactly at midnight gives hi = -1 and
                // counts nothing.
                if (hi < lo) continue;
                visit(CountedShift{date, r, cell, lo, hi});
            }
        }
    }
}

// Sets minutes from .. to - 1 to one count, eight minutes to a store.
void FillMinutes(MinuteCountColumn& counts, std::size_t from, std::size_t to, std::uint16_t count)
{
    std::array<std::uint16_t, 8> eight;
    eight.fill(count);
    std::size_t m = from;
    // Full groups of eight are copied whole, and the loop below fills the remainder one minute at
    // a time.
    for (; m + eight.size() <= to; m += eight.size()) std::memcpy(counts.data() + m, eight.data(), sizeof eight);
    for (; m < to; ++m) counts[m] = count;
}

}  // namespace

void CountCoverageMinutes(const SchedFiles& files, const QueryRecord& query, const CoverageDays& days,
                          MinuteCountColumn& counts)
{
    // Each shift marks where it comes on and where it goes off; the running sum of the marks is
    // then the number on duty in each minute. Shifts start and end on few minutes, so the
    // counts are filled a run at a time from one marked minute to the next.
    // A change is set by the first mark of its minute, so only the marked ones are ever read.
    std::array<int, kMinutesPerDay + 1> changes;
    // One bit per minute, plus the minute after the last, which an end mark can reach.
    std::array<std::uint64_t, (kMinutesPerDay + 64) / 64> marked{};
    const auto mark = [&](std::size_t m, int change) {
        const std::uint64_t bit = std::uint64_t{1} << (m % 64);
        if ((marked[m / 64] & bit) != 0) {
            changes[m] += change;
        } else {
            changes[m] = change;
            marked[m / 64] |= bit;
        }
    };
    // A shift covering minutes 60 to 119 marks +1 at 60 and -1 at 120.
    ForEachCountedShift(files, query, days, [&mark](const CountedShift& c) {
        mark(static_cast<std::size_t>(c.first), 1);
        mark(static_cast<std::size_t>(c.last) + 1, -1);
    });
    int onDuty = 0;
    std::size_t from = 0;
    // Bits are taken lowest first within each word, and words in order, so marked minutes come in
    // ascending time order.
    for (std::size_t w = 0; w < marked.size(); ++w) {
        for (std::uint64_t bits = marked[w]; bits != 0; bits &= bits - 1) {
            const std::size_t m = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            if (m >= counts.size()) break;  // the mark after the last minute
            // Fills from the previous mark up to this one with the count in force. Then this
            // minute's net change applies. Marks that cancel, where one shift ends as another
            // starts, leave the count unchanged.
            FillMinutes(counts, from, m, static_cast<std::uint16_t>(onDuty));
            onDuty += changes[m];
            from = m;
        }
    }
    // The tail after the last mark keeps the final count. Together with the fills above, every
    // minute is written.
    FillMinutes(counts, from, counts.size(), static_cast<std::uint16_t>(onDuty));
}

Status CountCoverageMinutes(const SchedFiles& files, const QueryRecord& query, OleDate day, MinuteCountColumn& counts)
{
    // Zeroed first, so a failed read leaves every minute at 0.
    counts.fill(0);
    const Result<CoverageDays> days = ReadCoverageDays(files, day);
    if (!days) return days.status();
    CountCoverageMinutes(files, query, *days, counts);
    return {};
}

std::vector<QString> CoverageSlotTexts(const MinuteCountColumn& counts, int slotLength)
{
    std::vector<QString> texts;
    // A length of zero or less gives no texts at all.
    if (slotLength <= 0) return texts;
    const auto length = static_cast<std::size_t>(slotLength);
    texts.reserve(counts.size() / length);
    // Only whole slots are made. Minutes left over after the last whole slot are ignored.
    for (std::size_t start = 0; start + length <= counts.size(); start += length) {
        int sum = 0;
        bool changed = false;
        for (std::size_t m = start; m < start + length; ++m) {
            sum += counts[m];
            changed = changed || counts[m] != counts[start];
        }
        // A slot with nobody on duty shows an empty cell.
        if (sum == 0) {
            texts.emplace_back();
            continue;
        }
        // The average headcount over the slot. A star marks a count that changes within the slot.
        // For example, 2 people for 15 minutes and 1 for 15 gives 45/30 = 1.5, with a star.
        const QString average =
            Runtime::FormatNumber(static_cast<double>(sum) / slotLength, QStringLiteral("###0.00 "));
        texts.push_back(changed ? QStringLiteral("*") + average : average);
    }
    return texts;
}

Result<QString> CoverageDetailText(const SchedFiles& files, const QueryRecord& query, OleDate day, int firstMinute,
                                   int lastMinute, const CoverageDetailFormats& formats)
{
    static const QString kEol = QStringLiteral("\r\n");
    QString text;
    // A date no day can have, so the first shift listed always gets a heading.
    OleDate headed = -1e9;
    const auto shiftText = [&](int code) {
        const ShiftRecord& s = files.ShiftTable[code];
        return QStringLiteral(", ") + Runtime::Trim(s.Description.str()) + QStringLiteral(" - ") +
               Runtime::FormatDate(s.StartTime, formats.timeFormat) + QStringLiteral(" - ") +
               Runtime::FormatDate(s.EndTime, formats.timeFormat);
    };
    const Result<CoverageDays> days = ReadCoverageDays(files, day);
    if (!days) return days.status();
    ForEachCountedShift(files, query, *days, [&](const CountedShift& c) {
        // Only shifts that overlap the chosen minutes are listed.
        if (c.last < firstMinute || c.first > lastMinute) return;
        // Shifts come day-before first, so the text has at most one heading per day, in date
        // order.
        if (c.date != headed) {
            text += QStringLiteral("*** Activity beginning ") + Runtime::FormatDate(c.date, formats.dateFormat) +
                    QStringLiteral(" ***") + kEol;
            headed = c.date;
        }
        const EmployeeTable& emp = files.EmpTable;
        QString line = Runtime::Trim(emp.Name[c.row].str());
        const QString position = Runtime::Trim(emp.Position[c.row].str());
        if (!position.isEmpty()) line += QStringLiteral(",") + position;
        if (IsUserShift(c.cell.s1)) line += shiftText(c.cell.s1);
        if (IsUserShift(c.cell.s2)) line += shiftText(c.cell.s2);
        // The explanation is added only when the cell has one and a function to name it was given.
        if (c.cell.e != 0 && formats.explanationText) {
            line += QStringLiteral(",") + Runtime::Trim(formats.explanationText(c.cell.e));
        }
        if (c.cell.n > 0) line += QStringLiteral(",") + Runtime::Trim(files.GetNoteText(c.cell.n));
        text += line + kEol;
    });
    // The closing marker is written even when no shift is listed.
    text += kEol + QStringLiteral("-End") + kEol + kEol;
    return text;
}

// ---------------------------------------------------------------- the window

namespace {

// Column 0 holds the slot times, and each further column holds one query.
constexpr int kGridColumns = kCoverageColumns + 1;
// Stored option indexes: the slot size, then the saved current row and column. The query of column
// c is option c.
constexpr int kSlotSizeOption = 11;
constexpr int kRowOption = 12;
constexpr int kColumnOption = 13;

// New items are owned by the table once set.
QTableWidgetItem* RightAligned(const QString& text = {})
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

// Builds the widgets. LoadForm fills them and must be called before the dialog is shown.
HourFRM::HourFRM(SchedFiles& files, GridPaint& grid, GridHost& host, HourlyCoverageState& state, QPixmap picture,
                 QueryPicker picker, QWidget* parent)
    : QDialog(parent),
      files_(files),
      grid_(grid),
      host_(host),
      state_(state),
      picture_(std::move(picture)),
      picker_(std::move(picker))
{
    setObjectName(QStringLiteral("HourFRM"));
    setWindowTitle(QStringLiteral("Hourly Coverage"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Time Increment:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("1 hour"), QStringLiteral("30 minute"), QStringLiteral("15 minute")});
    Label1->setBuddy(Combo1);
    Command2 = new QPushButton(QStringLiteral("Details..."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);

    SSPanel2 = new QLabel(this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setFrameShape(QFrame::Panel);
    SSPanel2->setFrameShadow(QFrame::Sunken);
    SSPanel2->hide();
    SSPanel1 = new QLabel(QStringLiteral("Click on column header box to change a column"), this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Sunken);

    Grid1 = new QTableWidget(0, kGridColumns, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->verticalHeader()->hide();
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    Grid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    Grid1->setWordWrap(false);
    Grid1->setCornerButtonEnabled(false);
    const QFontMetrics fm(font());
    // Every column one fixed width, wide enough for "*99.99 " and the slot times.
    const int columnWidth = fm.horizontalAdvance(QStringLiteral("WWWWW"));
    // Fixed, equal sections, so every query column is the same width whatever its title.
    QHeaderView* header = Grid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(columnWidth);
    header->setMinimumSectionSize(1);
    header->setFixedHeight(static_cast<int>(std::lround(fm.height() * 2.2)));
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    header->setHighlightSections(false);
    header->viewport()->setMouseTracking(true);
    // Header clicks are taken in eventFilter to choose a column's query, not to select the column.
    header->viewport()->installEventFilter(this);
    auto* corner = new QTableWidgetItem;
    corner->setIcon(QIcon(picture_));
    Grid1->setHorizontalHeaderItem(0, corner);
    for (int c = 1; c < kGridColumns; ++c) Grid1->setHorizontalHeaderItem(c, new QTableWidgetItem);
    // Wide enough for every column beside the vertical scroll bar, so the columns never need to
    // scroll sideways at the normal font.
    Grid1->setMinimumWidth(columnWidth * kGridColumns + Grid1->verticalScrollBar()->sizeHint().width() +
                           2 * Grid1->frameWidth());
    // Filtered so that Return and Enter in the grid open the details.
    Grid1->installEventFilter(this);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->hide();
    Text1->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Combo1);
    top->addStretch();
    top->addWidget(Command2);
    top->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSPanel2);
    layout->addWidget(Grid1, 1);
    layout->addWidget(Text1, 1);
    layout->addWidget(SSPanel1);
    adjustSize();
    // A day of hours where the screen has room for it.
    int tall = std::max(height(), header->height() + 25 * Grid1->verticalHeader()->defaultSectionSize());
    // Capped at four fifths of the screen, but never below the size the layout needs.
    if (const QScreen* s = screen()) tall = std::min(tall, s->availableGeometry().height() * 4 / 5);
    resize(width(), std::max(tall, height()));

    connect(Combo1, &QComboBox::currentIndexChanged, this, &HourFRM::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &HourFRM::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &HourFRM::Command2_Click);
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] { Command2_Click(); });
    // The Details button follows the current cell, because an empty cell has nothing to list.
    connect(Grid1, &QTableWidget::currentCellChanged, this, [this] { UpdateDetailsButton(); });
}

// A reference into the schedule's stored settings. Writing through it changes saved schedule data.
Int16& HourFRM::Option(int n)
{
    return files_.ScheduleProps.ReportSettings[kHourlyCoverageBlock].Options[n];
}

int HourFRM::ColumnQuery(int col) const
{
    // The time column and any index past the query columns have no query.
    if (col < 1 || col > kCoverageColumns) return 0;
    return CheckedQueryNo(files_.ScheduleProps.ReportSettings[kHourlyCoverageBlock].Options[col]);
}

int HourFRM::CurrentRow() const
{
    // Grid rows are 1-based here. No current row gives 0.
    return Grid1->currentRow() + 1;
}

// No current column gives 0, the time column.
int HourFRM::CurrentCol() const
{
    return std::max(Grid1->currentColumn(), 0);
}

void HourFRM::SetCurrentCell(int row, int col)
{
    // Does nothing on an empty grid. Otherwise it clamps the row to 1..rowCount and the column to
    // 0..last.
    if (Grid1->rowCount() == 0) return;
    Grid1->setCurrentCell(std::clamp(row, 1, Grid1->rowCount()) - 1, std::clamp(col, 0, kGridColumns - 1));
}

QString HourFRM::CellText(int row, int col) const
{
    const QTableWidgetItem* item = Grid1->item(row - 1, col);
    return item ? item->text() : QString();
}

void HourFRM::ReportError(const Status& s)
{
    // While loading, the ten columns would each repeat one failure.
    if (loading_ && errorShown_) return;
    // Set on every error. It only suppresses later errors while loading is true.
    errorShown_ = true;
    files_.Msg().beep();
    files_.Msg().show(s.message(), Mb::Exclamation, QStringLiteral("Error"));
}

bool HourFRM::ReadQuery(int queryNo, const QueryRecord* read)
{
    // A record read beforehand is copied rather than read again. Either way queryBuf_ ends up
    // holding the query, which later steps read its title from.
    if (read) {
        queryBuf_ = *read;
        return true;
    }
    const Status s = files_.ReadRecord(FileNo::Queries, queryNo, queryBuf_);
    if (!s) ReportError(s);
    return s.ok();
}

bool HourFRM::LoadForm()
{
    loading_ = true;
    errorShown_ = false;
    // Both coordinates 0 means no position has been saved, so the dialog is placed over its parent
    // form.
    if (state_.HourlyWinTop == 0 && state_.HourlyWinLeft == 0) {
        grid_.PositionDialogOverForm(parentWidget() ? parentWidget() : this, this);
    } else {
        move(state_.HourlyWinLeft, state_.HourlyWinTop);
    }

    // Flushed so that the day and query records read below include unsaved edits. On failure the
    // busy state is cleared and loading ends.
    const Status flushed = files_.FlushWorkingData();
    if (!flushed) {
        ReportError(flushed);
        host_.SetBusy(false);
        loading_ = false;
        return false;
    }
    // Saved because Combo1_Click below marks the schedule modified.
    const bool wasModified = files_.ScheduleModified;

    // Shows the first tagged day, or day 1 when none is tagged.
    day_ = grid_.ColumnDate(std::max(grid_.FirstTaggedDay, 1));
    setWindowTitle(QStringLiteral("Hourly Coverage - ") + Runtime::FormatDate(day_, QStringLiteral("DDD")) +
                   QStringLiteral(" ") + Runtime::FormatDate(day_, files_.DateFormat));

    const int size = CheckedSlotSize(Option(kSlotSizeOption));
    {
        // The signal is blocked and the handler called directly, so the rows are built exactly
        // once, even when the index does not change.
        const QSignalBlocker block(Combo1);
        Combo1->setCurrentIndex(size);
    }
    Combo1_Click(size);
    // The columns' queries are read together, for their titles and their counts, and every
    // column counts from the same two days, read once (should either read fail, each column
    // reads for itself again, which then says why).
    CoverageQueryNos queryNos{};
    // Column c asks for option c.
    for (int c = 1; c <= kCoverageColumns; ++c) queryNos[static_cast<std::size_t>(c - 1)] = ColumnQuery(c);
    CoverageQueries queries;
    // On a failed read the records are not passed, so each column reads its own query and reports
    // the error.
    const bool queriesRead = ReadCoverageQueries(files_, queryNos, queries).ok();
    UpdateColumnNames(queriesRead ? &queries : nullptr);
    // Read once and shared by every column. Passed as null when the read fails, so each column
    // retries and reports its own error.
    const Result<CoverageDays> days = ReadCoverageDays(files_, day_);
    for (int c = 1; c <= kCoverageColumns; ++c) {
        ComputeCoverageColumn(c, days ? &*days : nullptr,
                              queriesRead ? &queries[static_cast<std::size_t>(c - 1)] : nullptr);
        FillCoverageColumn(c);
    }

    // A saved row means the dialog was closed before, so its cell and scroll position come back.
    if (state_.SavedGridRow > 0) {
        SetCurrentCell(state_.SavedGridRow, state_.SavedGridCol);
        // The scroll bars take their ranges once the window is laid out.
        const int topRow = state_.SavedGridTopRow;
        const int leftCol = state_.SavedGridLeftCol;
        // Deferred to the event loop, since setting a scroll bar before layout would be clamped to
        // a range not yet set.
        QTimer::singleShot(0, this, [this, topRow, leftCol] {
            Grid1->verticalScrollBar()->setValue(std::max(topRow - 1, 0));
            Grid1->horizontalScrollBar()->setValue(std::max(leftCol, 0));
        });
    } else {
        SetCurrentCell(1, 1);
    }
    UpdateDetailsButton();

    // Counting changes no schedule data (the slot size was only set back to its stored value).
    files_.ScheduleModified = wasModified;
    // Cleared only after every column is filled.
    host_.SetBusy(false);
    loading_ = false;
    return true;
}

void HourFRM::BuildTimeRows(int size)
{
    Grid1->clearContents();
    const int rows = SlotCount(size);
    const int length = SlotLength(size);
    Grid1->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        // Row r starts at minute r times the slot length, as a fraction of a day. For example, row
        // 3 of 15-minute slots starts at 0:45.
        const OleDate start = static_cast<double>(r * length) / kMinutesPerDay;
        Grid1->setItem(r, 0, RightAligned(Runtime::FormatDate(start, grid_.TimeFormat) + QStringLiteral("  ")));
        // Empty items are created in advance, so FillCoverageColumn only has to set their text.
        for (int c = 1; c < kGridColumns; ++c) Grid1->setItem(r, c, RightAligned());
    }
    // Rebuilding resets the current cell. Combo1_Click restores the time of day afterwards.
    SetCurrentCell(1, 1);
}

void HourFRM::ComputeCoverageColumn(int col, const CoverageDays* days, const QueryRecord* query)
{
    const int q = ColumnQuery(col);
    if (q == 0) return;
    // In detail mode the column's shifts are written to Text1 as a list instead of being counted.
    if (CoverageDetailMode) {
        Text1->clear();
        if (!ReadQuery(q, query)) return;
        // The minute range is the one Command2_Click stored for the chosen cell.
        const Result<QString> text = CoverageDetailText(
            files_, queryBuf_, day_, detailFirst_, detailLast_,
            {grid_.TimeFormat, files_.DateFormat, [this](int code) { return host_.ExplanationListText(code); }});
        if (!text) {
            ReportError(text.status());
            return;
        }
        QString shown = *text;
        // The detail text is built with CR LF line ends, which are changed to LF here for the text
        // box.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Text1->setPlainText(shown);
        return;
    }
    // Counts are kept per column, so a change of slot size re-averages them without reading the
    // files again.
    MinuteCountColumn& counts = counts_[static_cast<std::size_t>(col - 1)];
    counts.fill(0);
    // A failed query read leaves the column at zero and reports the error.
    if (!ReadQuery(q, query)) return;
    // Given shared day records, the column counts from them. Otherwise it reads the days itself.
    if (days) {
        CountCoverageMinutes(files_, queryBuf_, *days, counts);
        return;
    }
    const Status counted = CountCoverageMinutes(files_, queryBuf_, day_, counts);
    if (!counted) {
        counts.fill(0);
        ReportError(counted);
    }
}

void HourFRM::FillCoverageColumn(int col)
{
    if (ColumnQuery(col) == 0) return;
    const std::vector<QString> texts = CoverageSlotTexts(Counts(col), SlotLength(slotSize_));
    // Only as many rows as both the grid and the texts have are filled.
    const int rows = std::min(Grid1->rowCount(), static_cast<int>(texts.size()));
    for (int r = 0; r < rows; ++r) {
        if (QTableWidgetItem* item = Grid1->item(r, col)) item->setText(texts[static_cast<std::size_t>(r)]);
    }
    UpdateDetailsButton();
}

void HourFRM::UpdateColumnNames(const CoverageQueries* queries)
{
    for (int c = 1; c <= kCoverageColumns; ++c) {
        const int q = ColumnQuery(c);
        // Columns with no query keep whatever header text they already have.
        if (q > 0 && ReadQuery(q, queries ? &(*queries)[static_cast<std::size_t>(c - 1)] : nullptr))
            Grid1->horizontalHeaderItem(c)->setText(Runtime::Trim(queryBuf_.Title.str()));
    }
}

void HourFRM::Combo1_Click(int index)
{
    const int newSize = CheckedSlotSize(index);
    // The old size and the current row are taken before BuildTimeRows resets them.
    const int oldSize = slotSize_;
    const int col = CurrentCol();
    const int r = CurrentRow() - 1;

    slotSize_ = newSize;
    // Every column is refilled from its stored minute counts at the new slot length. Nothing is
    // recounted.
    BuildTimeRows(newSize);
    if (Grid1->isVisible()) Grid1->setFocus();
    for (int c = 1; c <= kCoverageColumns; ++c) FillCoverageColumn(c);

    // On the first call from LoadForm the grid is still empty, so the row is -1 and nothing is
    // restored.
    if (r >= 0) {
        // The same time of day stays current and, where the grid can, at the top.
        const int row = std::min(ConvertSlotIndex(r, oldSize, newSize), Grid1->rowCount() - 1);
        // Kept within the new row count.
        SetCurrentCell(row + 1, col);
        Grid1->scrollToItem(Grid1->item(row, col), QAbstractItemView::PositionAtTop);
    }
    // The size is stored as a schedule option, so the schedule is marked modified.
    Option(kSlotSizeOption) = static_cast<Int16>(newSize);
    files_.ScheduleModified = true;
    SetCurrentCell(CurrentRow(), col);
    UpdateDetailsButton();
}

bool HourFRM::ChooseColumnQuery()
{
    const int col = CurrentCol();
    // The time column has no query to choose.
    if (col < 1) {
        files_.Msg().beep();
        return false;
    }
    // The column's query is a stored option, so even a cancelled choice counts as a change.
    files_.ScheduleModified = true;
    // Without a picker the choice counts as cancelled.
    const std::optional<int> chosen = picker_ ? picker_(this, ColumnQuery(col)) : std::nullopt;
    // A cancelled choice leaves the column's query and its contents unchanged.
    if (!chosen) return false;
    // The number is checked before it is stored. A choice of 0 clears the column.
    const int q = CheckedQueryNo(*chosen);
    Option(col) = static_cast<Int16>(q);
    // The header shows the new title only when the query can be read.
    if (q > 0) {
        if (ReadQuery(q)) Grid1->horizontalHeaderItem(col)->setText(Runtime::Trim(queryBuf_.Title.str()));
    } else {
        // A cleared column shows nothing and its minute counts are reset.
        Grid1->horizontalHeaderItem(col)->setText(QString());
        counts_[static_cast<std::size_t>(col - 1)].fill(0);
        for (int r = 0; r < Grid1->rowCount(); ++r) {
            if (QTableWidgetItem* item = Grid1->item(r, col)) item->setText(QString());
        }
    }
    return true;
}

void HourFRM::Grid1_HeaderClick(int col)
{
    // Header clicks are ignored in detail mode and outside the grid's columns.
    if (CoverageDetailMode || col < 0 || col >= kGridColumns) return;
    const int row = std::max(CurrentRow(), 1);
    SetCurrentCell(row, col);
    ChooseColumnQuery();  // only beeps on the time column
    if (col < 1) return;
    // Recomputed even when the choice was cancelled, so the column reflects its current stored
    // query.
    ComputeCoverageColumn(col);
    FillCoverageColumn(col);
    SetCurrentCell(row, col);
    UpdateDetailsButton();
}

void HourFRM::UpdateDetailsButton()
{
    const int col = CurrentCol();
    const int row = CurrentRow();
    // The time column has no one to list.
    Command2->setEnabled(col >= 1 && row >= 1 && !Runtime::Trim(CellText(row, col)).isEmpty());
}

void HourFRM::Command2_Click()
{
    if (CoverageDetailMode) return;
    const int col = CurrentCol();
    const int row = CurrentRow();
    const QString cell = Runtime::Trim(CellText(row, col));
    if (col < 1 || row < 1 || cell.isEmpty()) return;

    // For example, row 3 with 30-minute slots lists shifts covering minutes 60 to 89.
    const int length = SlotLength(slotSize_);
    detailFirst_ = (row - 1) * length;
    detailLast_ = detailFirst_ + length - 1;
    CoverageDetailMode = true;
    // Runs in detail mode, so it fills Text1 and leaves the column's query in queryBuf_ for the
    // title below.
    ComputeCoverageColumn(col);

    Text1->show();
    Text1->setEnabled(true);
    Command2->hide();
    Combo1->hide();
    Label1->hide();
    Grid1->setEnabled(false);
    Grid1->hide();
    Command1->setText(QStringLiteral("Back"));
    // The slot's start and end as fractions of a day, for the time format.
    const OleDate start = static_cast<double>(detailFirst_) / kMinutesPerDay;
    const OleDate end = static_cast<double>(detailFirst_ + length) / kMinutesPerDay;
    // The panel shows the query title, the slot's times and the cell's average in brackets.
    SSPanel2->setText(QStringLiteral(" ") + Runtime::Trim(queryBuf_.Title.str()) + QStringLiteral(" / ") +
                      Runtime::FormatDate(start, grid_.TimeFormat) + QStringLiteral(" - ") +
                      Runtime::FormatDate(end, grid_.TimeFormat) + QStringLiteral("  [") + cell + QStringLiteral("]"));
    SSPanel2->show();
    SSPanel1->setText(QStringLiteral("Press Back button to return to table view"));
    Command1->setFocus();
}

void HourFRM::Back()
{
    CoverageDetailMode = false;
    Command2->show();
    Command1->setText(QStringLiteral("Close"));
    Text1->hide();
    Text1->setEnabled(false);
    Grid1->setEnabled(true);
    Grid1->show();
    SSPanel2->hide();
    Combo1->show();
    Label1->show();
    Grid1->setFocus();
    SSPanel1->setText(QStringLiteral("Click on column header box to change column"));
}

void HourFRM::Command1_Click()
{
    if (CoverageDetailMode) {
        Back();
        return;
    }
    CloseWindow();
}

void HourFRM::CloseWindow()
{
    // Set on every close, whether from the Close button, Esc or the close box.
    DialogCancelled = true;
    Option(kRowOption) = static_cast<Int16>(CurrentRow());
    Option(kColumnOption) = static_cast<Int16>(CurrentCol());
    state_.SavedGridRow = CurrentRow();
    state_.SavedGridCol = CurrentCol();
    // Saves the leftmost column and the 1-based top row. With no rows, the top row saves as 0.
    // Values are clamped to 0..255, because the field holds a byte.
    state_.SavedGridLeftCol = std::max(Grid1->columnAt(0), 0);
    state_.SavedGridTopRow = static_cast<std::uint8_t>(std::clamp(Grid1->rowAt(0) + 1, 0, 255));
    state_.HourlyWinTop = y();
    state_.HourlyWinLeft = x();
    QDialog::reject();
}

void HourFRM::keyPressEvent(QKeyEvent* e)
{
    // Esc acts as Command1 reads: Back in the detail view, Close in the table view.
    if (CoverageDetailMode && e->matches(QKeySequence::Cancel)) {
        Back();
        return;
    }
    // In the table view, Esc reaches QDialog, which calls reject() and so CloseWindow.
    QDialog::keyPressEvent(e);
}

void HourFRM::reject()
{
    // The close box closes the window, from the detail view by way of Back.
    if (CoverageDetailMode) Back();
    // Saves the cell and position through CloseWindow on every path.
    CloseWindow();
}

bool HourFRM::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Grid1 && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Return and Enter open the details of the current cell. They are consumed here, so they
        // never press the dialog's buttons.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Command2_Click();
            return true;
        }
    }
    QHeaderView* header = Grid1->horizontalHeader();
    if (watched == header->viewport()) {
        switch (e->type()) {
            case QEvent::MouseMove: {
                const auto* m = static_cast<QMouseEvent*>(e);
                // The up-arrow cursor appears only over query columns, where a click chooses a
                // query.
                const bool queryColumn = header->logicalIndexAt(m->position().toPoint()) > 0;
                header->viewport()->setCursor(queryColumn ? Qt::UpArrowCursor : Qt::ArrowCursor);
                break;
            }
            case QEvent::Leave:
                header->viewport()->unsetCursor();
                break;
            case QEvent::MouseButtonPress:
            // A left press or double-click picks the column under the pointer, at its logical
            // index.
            case QEvent::MouseButtonDblClick: {
                const auto* m = static_cast<QMouseEvent*>(e);
                if (m->button() == Qt::LeftButton) {
                    const int col = header->logicalIndexAt(m->position().toPoint());
                    if (col >= 0) Grid1_HeaderClick(col);
                }
                // Every press and release is consumed, whatever the button, so the header's own
                // click handling never runs.
                return true;
            }
            case QEvent::MouseButtonRelease:
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace tavrin
