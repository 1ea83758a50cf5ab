/*
 * Draws the schedule window's panes into a QPainter target and checks that those drawings match
 * what the program shows. GeometryOf reads the pane rectangles and cell sizes from a laid-out
 * GridPaint, and Paint takes that geometry. Paint fills and writes the name columns, day ruler,
 * cells and coverage titles, then gets counts from CountCoverage and hands them to
 * PaintCoverageCounts. Texts come from a cache keyed by string, and shift names from a cache keyed
 * by code, both filled on first use. SameGrid compares the baseline's cell texts and coverage
 * counts with the program's before any timing means anything.
 */
#pragma once
// The plain way to draw the schedule window with QPainter, as the baseline of the redraw
// benchmarks: the same rows, day ruler, cells (fill, status marks, text in the shift's colour),
// coverage titles and counted coverage cells, each text laid out once and kept (QStaticText by
// text), the status marks kept as small pictures, and the fills, marks and texts each drawn in
// one pass so that the painter's state changes as little as it can.

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <array>
#include <vector>

#include "PlainParts.h"
#include "grid/CellText.h"
#include "grid/GridPaint.h"
#include "grid/GridQuery.h"
#include "store/Records.h"
#include "store/SchedFiles.h"

namespace tavrin::bench {

// Where the panes' client areas lie in the painted target, and the cell sizes, in pixels.
struct BaselineGeometry {
    QRect names, positions, ruler, grid, coverageTitles, coverage;
    int cellW = 0;
    int rowH = 0;
    int coverageRowH = 0;
    int rows = 0;
    int days = 0;
    int coverageLines = 0;
};

// The geometry of the window the grid painter laid out, in the coordinates of top.
inline BaselineGeometry GeometryOf(GridPaint& g, QWidget* top)
{
    const GridPanes& panes = g.Panes();
    // A missing or hidden pane gives an empty rectangle; otherwise the border comes off every
    // side, so a 100-pixel-wide pane with a 2-pixel border gives a client area 2 pixels in and 96
    // wide.
    const auto client = [top](const Pane* p) {
        if (!p || !p->isVisibleTo(top)) return QRect();
        const int b = p->BorderPx();
        return QRect(p->mapTo(top, QPoint(b, b)), QSize(p->width() - 2 * b, p->height() - 2 * b));
    };
    BaselineGeometry geo;
    geo.names = client(panes.EmpList);
    geo.positions = client(panes.EmpPos);
    geo.ruler = client(panes.DayRuler);
    geo.grid = client(panes.Grid);
    geo.coverageTitles = client(panes.CoverageDesc);
    geo.coverage = client(panes.Coverage);
    geo.cellW = g.CellWidthPx;
    geo.rowH = g.RowHeightPx;
    geo.coverageRowH = g.CoverageRowHeightPx;
    geo.rows = g.VisibleRows;
    geo.days = g.Files().VisibleDays;
    // With coverage hidden the count is 0, so every loop over coverage lines in Paint,
    // CountCoverage and PaintCoverageCounts does nothing.
    geo.coverageLines = g.CoverageVisible ? g.Files().CurrentFormat.VisibleCoverageTotals : 0;
    return geo;
}

class BaselineGrid {
public:
    BaselineGrid(const SchedFiles& files, const QFont& font) : files_(files), font_(font)
    {
        // Each mark is an 11 x 11 picture on a solid background, drawn later with an AND raster
        // op, so white pixels leave the cell as it is and black pixels come out black.
        const auto mark = [](QColor back) {
            QImage i(11, 11, QImage::Format_RGB32);
            i.fill(back);
            return i;
        };
        ring_ = mark(Qt::white);
        {
            QPainter p(&ring_);
            p.setPen(Qt::black);
            p.drawEllipse(QPoint(3, 3), 2, 2);
        }
        cross_ = mark(Qt::white);
        {
            QPainter p(&cross_);
            p.drawLine(0, 0, 6, 6);
            p.drawLine(6, 0, 0, 6);
        }
        bell_ = mark(Qt::white);
        {
            QPainter p(&bell_);
            p.drawLine(3, 1, 3, 6);
            p.drawLine(1, 3, 6, 3);
        }
        // The coloured boxes keep only their top-left 9 x 9 pixels; ANDed onto a white cell they
        // leave exactly their own colour.
        noteBox_ = mark(QColor(255, 255, 128)).copy(0, 0, 9, 9);
        explBox_ = mark(QColor(128, 255, 255)).copy(0, 0, 9, 9);
        bothBox_ = mark(QColor(128, 255, 128)).copy(0, 0, 9, 9);
    }

    void Paint(QPainter& p, const BaselineGeometry& g)
    {
        p.setFont(font_);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        const QColor grey(192, 192, 192);
        const SchedFiles& f = files_;

        // Name and position columns.
        for (const QRect& area : {g.names, g.positions}) p.fillRect(area, grey);
        for (int r = 0; r < g.rows; ++r) {
            // The employee table counts rows from 1. Each row starts one pixel down and is filled
            // rowH - 1 high, leaving a one-pixel grey line between rows.
            const int row = r + 1;
            const int y = r * g.rowH + 1;
            p.fillRect(QRect(g.names.x(), g.names.y() + y, g.names.width(), g.rowH - 1), Qt::white);
            p.fillRect(QRect(g.positions.x(), g.positions.y() + y, g.positions.width(), g.rowH - 1), Qt::white);
            p.setPen(Qt::black);
            p.drawStaticText(g.names.x() + 2, g.names.y() + y, Text(StoredField(f.EmpTable.Name[row])));
            p.drawStaticText(g.positions.x() + 2, g.positions.y() + y, Text(StoredField(f.EmpTable.Position[row])));
        }

        // Day ruler.
        p.fillRect(g.ruler, grey);
        static const char* const kLetters[7] = {"S", "M", "T", "W", "H", "F", "S"};
        // Stored days count from 30 December 1899, so a serial value of 2 gives 1 January 1900;
        // the first visible day adds its offset to the period's start.
        const QDate start =
            QDate(1899, 12, 30)
                .addDays(static_cast<qint64>(f.ScheduleProps.PeriodStart) + f.ScheduleProps.FirstVisibleDay);
        for (int d = 0; d < g.days; ++d) {
            const QDate date = start.addDays(d);
            const int x = g.ruler.x() + d * g.cellW;
            p.fillRect(QRect(x + 1, g.ruler.y(), g.cellW - 1, g.ruler.height()), QColor(192, 192, 192));
            p.fillRect(QRect(x, g.ruler.y(), 1, g.ruler.height()), Qt::black);
            // dayOfWeek gives 1 for Monday to 7 for Sunday; % 7 turns Sunday into 0, so Sunday and
            // Monday take the letters "S" and "M".
            const QStaticText& day = Text(QString::fromLatin1(kLetters[date.dayOfWeek() % 7]));
            const QStaticText& num = Text(QString::number(date.day()));
            // Each letter is centred in its cell: a 20-pixel cell and a 7-pixel letter give an
            // offset of (20 - 7) / 2 = 6.
            p.drawStaticText(x + (g.cellW - static_cast<int>(day.size().width())) / 2, g.ruler.y(), day);
            p.drawStaticText(x + (g.cellW - static_cast<int>(num.size().width())) / 2, g.ruler.y() + g.rowH, num);
        }

        // Cells: fills and day lines, then the status marks ANDed in, then the texts.
        p.fillRect(g.grid, grey);
        for (int d = 0; d < g.days; ++d)
            p.fillRect(QRect(g.grid.x() + d * g.cellW, g.grid.y(), 1, g.grid.height()),
                       start.addDays(d).dayOfWeek() == 7 ? QColor(128, 0, 0) : grey);
        for (int r = 0; r < g.rows; ++r) {
            for (int d = 0; d < g.days; ++d) {
                const int x = g.grid.x() + d * g.cellW;
                p.fillRect(QRect(x + 1, g.grid.y() + r * g.rowH + 1, g.cellW - 1, g.rowH - 1), Qt::white);
            }
        }
        // From here each mark is ANDed with the white cell and with the marks already drawn there
        // (bell, then note box, then cross or ring), so overlapping marks merge instead of
        // covering each other.
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        for (int r = 0; r < g.rows; ++r) {
            // RowMap turns a visible row, counted from 1, into the slot the day records are
            // indexed by; ColumnSlot turns a day column into its place in DayCache.
            const int slot = f.ScheduleProps.RowMap[r + 1];
            const int y = g.grid.y() + r * g.rowH + 1;
            for (int d = 0; d < g.days; ++d) {
                const DayRecord& day = f.DayCache[f.ColumnSlot[d + 1]];
                const int x = g.grid.x() + d * g.cellW + 1;
                const int s1 = day.Shift1Code[slot];
                if (day.OnCallFlag[slot] == 1) p.drawImage(x, y, bell_);
                const bool note = day.NoteNumber[slot] > 0;
                const bool expl = day.ExplanationCode[slot] > 0;
                if (note || expl) p.drawImage(x, y, note && expl ? bothBox_ : note ? noteBox_ : explBox_);
                if (s1 == kTimeOffCode)
                    p.drawImage(x, y, cross_);
                else if (IsUserShift(s1))
                    p.drawImage(x, y, ring_);
            }
        }
        // Normal blending must come back before the texts; under the AND op a coloured text would
        // be ANDed into the cell.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (int r = 0; r < g.rows; ++r) {
            const int slot = f.ScheduleProps.RowMap[r + 1];
            for (int d = 0; d < g.days; ++d) {
                const DayRecord& day = f.DayCache[f.ColumnSlot[d + 1]];
                const int x = g.grid.x() + d * g.cellW;
                const int s1 = day.Shift1Code[slot];
                // Only user shifts and time off show a text, which is the same test SameGrid uses
                // when deciding whether a cell is drawn.
                if (!IsUserShift(s1) && s1 != kTimeOffCode) continue;
                const QStaticText& t = Text(CellText(day, slot));
                const int left = x + 2 + 6;
                const int y = g.grid.y() + r * g.rowH + 1;
                p.setPen(ColourOf(s1));
                // Only a text wider than its cell needs the clip.
                const bool clip = left + t.size().width() > x + g.cellW;
                if (clip) p.setClipRect(QRect(left, y, x + g.cellW - left, g.rowH - 1));
                p.drawStaticText(left, y, t);
                // Clipping is turned off again so that the next cell's text is not cut by this
                // cell's rectangle.
                if (clip) p.setClipping(false);
            }
        }

        // Coverage titles and counts.
        p.fillRect(g.coverageTitles, grey);
        p.setPen(Qt::black);
        for (int k = 1; k <= g.coverageLines; ++k) {
            const int y = (k - 1) * g.coverageRowH + 1;
            p.fillRect(
                QRect(g.coverageTitles.x(), g.coverageTitles.y() + y, g.coverageTitles.width(), g.coverageRowH - 1),
                grey);
            p.drawStaticText(g.coverageTitles.x() + 2, g.coverageTitles.y() + y,
                             Text(StoredField(f.CurrentFormat.CoverageTotals[k].Title)));
        }
        PaintCoverageCounts(p, g, CountCoverage(g));
    }

    // The text a shift or time-off cell shows: its shifts' abbreviations.
    QString CellText(const DayRecord& day, int slot)
    {
        const int s1 = day.Shift1Code[slot];
        const int s2 = day.Shift2Code[slot];
        // "first,second" is shown only when both codes are user shifts; in any other case the text
        // is the first code's abbreviation alone, time off included.
        return IsUserShift(s1) && IsUserShift(s2) ? Name(s1) + QLatin1Char(',') + Name(s2) : Name(s1);
    }

    // The coverage lines counted on the visible days: for each line the rows it takes and the
    // codes that pass, in small tables, then every cell of those rows ([line][day], lines from 1).
    using CoverageCounts = std::vector<std::vector<int>>;
    CoverageCounts CountCoverage(const BaselineGeometry& g) const
    {
        const SchedFiles& f = files_;
        // There is one vector for each possible line plus index 0, so lines are indexed from 1.
        // Lines past the visible count keep all zeros.
        CoverageCounts totals(kCoverageLines + 1, std::vector<int>(static_cast<std::size_t>(g.days), 0));
        for (int k = 1; k <= g.coverageLines; ++k) {
            const CoverageTotalRecord& line = f.CurrentFormat.CoverageTotals[k];
            if (line.IgnoreNames && line.IgnoreExplanations && line.IgnoreShifts) continue;  // counts nobody
            // "Not Scheduled" tests the first shift alone; 101 is the on-call mark.
            const bool notScheduled = line.SelectedShifts[0] == 1;
            // The tables are indexed directly by the stored shift and explanation codes; entries
            // past the loops' bounds stay false.
            std::array<bool, 256> first{}, second{}, expl{};
            for (int c = 0; c <= kTimeOffCode; ++c) {
                first[static_cast<std::size_t>(c)] = line.SelectedShifts[c] == 1;
                second[static_cast<std::size_t>(c)] = !notScheduled && line.SelectedShifts[c] == 1;
            }
            for (int e = 0; e <= kExplanations; ++e)
                expl[static_cast<std::size_t>(e)] = line.SelectedExplanations[e] == 1;
            // Ignoring shifts or explanations makes every code pass, overriding the choices copied
            // above.
            if (line.IgnoreShifts) first.fill(true);
            if (line.IgnoreShifts) second.fill(true);
            if (line.IgnoreExplanations) expl.fill(true);
            const bool onCall = line.SelectedShifts[kOnCallCode] == 1;
            std::vector<int>& counts = totals[static_cast<std::size_t>(k)];
            for (int row = 1; row <= kSlots; ++row) {
                const int slot = f.ScheduleProps.RowMap[row];
                // A row whose name's first byte is at or below '/', such as a blank or zero byte,
                // is skipped, as is a row whose mapped value fails IsSlot.
                if (f.EmpTable.Name[row].bytes[0] <= '/' || !IsSlot(slot)) continue;
                // A row is counted when names are ignored; when the line is by position, its
                // upper-cased position equals the line's; otherwise, when its slot is selected.
                const bool takes = line.IgnoreNames  ? true
                                   : line.ByPosition ? FixedUpper(f.EmpTable.Position[row]) == FixedUpper(line.Position)
                                                     : line.SelectedNames[slot] != 0;
                if (!takes) continue;
                for (int d = 0; d < g.days; ++d) {
                    const DayRecord& day = f.DayCache[f.ColumnSlot[d + 1]];
                    const bool shift = first[day.Shift1Code[slot]] || second[day.Shift2Code[slot]] ||
                                       (onCall && day.OnCallFlag[slot] == 1);
                    // The bool adds 0 or 1, so a cell counts at most once for each line, even when
                    // both of its shifts and the on-call mark all pass.
                    counts[static_cast<std::size_t>(d)] += shift && expl[day.ExplanationCode[slot]];
                }
            }
        }
        return totals;
    }

    // The counted coverage cells: grey, with the count at the right where it is not 0.
    void PaintCoverageCounts(QPainter& p, const BaselineGeometry& g, const CoverageCounts& totals)
    {
        // The darker grey shows through the one-pixel gaps between the lighter cells as grid
        // lines.
        p.fillRect(g.coverage, QColor(128, 128, 128));
        p.setPen(Qt::black);
        const QColor grey(192, 192, 192);
        for (int k = 1; k <= g.coverageLines; ++k) {
            const int y = g.coverage.y() + (k - 1) * g.coverageRowH + 1;
            for (int d = 0; d < g.days; ++d) {
                const int x = g.coverage.x() + d * g.cellW;
                p.fillRect(QRect(x + 1, y, g.cellW - 1, g.coverageRowH - 1), grey);
                const int v = totals[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)];
                if (v == 0) continue;
                const QStaticText& t = Text(QString::number(v));
                // The count is set flush right, one pixel inside the cell's right edge.
                p.drawStaticText(x + g.cellW - 1 - static_cast<int>(t.size().width()), y, t);
            }
        }
    }

private:
    // Each distinct string is laid out once with the painter's font and an identity transform,
    // then kept for every later paint.
    const QStaticText& Text(const QString& s)
    {
        auto it = texts_.find(s);
        if (it == texts_.end()) {
            QStaticText t(s);
            t.setTextFormat(Qt::PlainText);
            t.prepare(QTransform(), font_);
            it = texts_.insert(s, t);
        }
        return *it;
    }
    const QString& Name(int code)
    {
        // An empty entry means the name has not been loaded yet, so an abbreviation that trims to
        // nothing is read again on each call.
        QString& n = names_[static_cast<std::size_t>(code)];
        if (n.isEmpty()) n = StoredField(files_.ShiftTable[code].Abbreviation).trimmed();
        return n;
    }
    QColor ColourOf(int s1) const
    {
        // Time off always takes palette colour 12; any other shift takes the low four bits of its
        // stored colour, which always fall inside the sixteen-entry palette.
        return StoredColour(PaletteRgb(s1 == kTimeOffCode ? 12 : files_.ShiftColours[s1] & 15));
    }

    const SchedFiles& files_;
    QFont font_;
    QHash<QString, QStaticText> texts_;
    std::array<QString, 256> names_;
    QImage ring_, cross_, bell_, noteBox_, explBox_, bothBox_;
};

// The baseline draws what the program drew: the text the format's one screen item (both shifts)
// gives every visible cell, and the same coverage counts.
inline bool SameGrid(GridPaint& program, BaselineGrid& baseline, const BaselineGeometry& g)
{
    SchedFiles& f = program.Files();
    const ScheduleFormatRecord& fmt = f.CurrentFormat;
    for (int i = 2; i <= 5; ++i) {
        // A format that shows any further item on screen would draw more than the baseline does,
        // so the two cannot be compared.
        if (fmt.CellItems[i].ShowOnScreen != 0 && fmt.CellItems[i].ContentCode > 0) return false;
    }
    if (fmt.CellItems[1].ContentCode != CellCode::Shift1And2 || g.rows <= 0 || g.days != f.VisibleDays) return false;
    const CellTextContext ctx = program.ScreenTextContext();
    for (int r = 0; r < g.rows; ++r) {
        // The program's rows start at its TopRow, and its day columns are counted from 1.
        const int slot = f.ScheduleProps.RowMap[program.TopRow + r];
        for (int d = 1; d <= g.days; ++d) {
            const DayRecord& day = f.ColumnDay(d);
            const CellValues v{day.Shift1Code[slot], day.Shift2Code[slot], day.OnCallFlag[slot],
                               day.ExplanationCode[slot], day.NoteNumber[slot]};
            LineColour colour;
            const QString ours = CellItemText(CellCode::Shift1And2, v, ctx, colour);
            const bool drawn = IsUserShift(v.s1) || v.s1 == kTimeOffCode;
            // A cell the baseline leaves blank must give an empty text from the program too.
            if (ours != (drawn ? baseline.CellText(day, slot) : QString())) return false;
        }
    }
    const BaselineGrid::CoverageCounts counts = baseline.CountCoverage(g);
    for (int k = 1; k <= g.coverageLines; ++k) {
        for (int d = 1; d <= g.days; ++d) {
            // The program's totals are floats, so each integer count is converted before the two
            // are compared; day d of the program is entry d - 1 of the baseline.
            if (program.CoverageTotal(d, k) !=
                static_cast<float>(counts[static_cast<std::size_t>(k)][static_cast<std::size_t>(d - 1)]))
                return false;
        }
    }
    return true;
}

}  // namespace tavrin::bench
