#pragma once
// The drawing of a schedule printout that the printing benchmarks share: 200 rows by 42 days
// of realistic cells (two shifts, explanations, note marks, coloured days), recorded for the
// preview as a report would record it, and painted plainly with QPainter the way the preview's
// page picture is, as the baselines do.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "PlainParts.h"
#include "platform/FontService.h"
#include "platform/Surface.h"
#include "printing/PreviewRec.h"

namespace tavrin::bench {

enum class Op { FontSize, Bold, Colour, Text, Line, Filled, NewPage };

// One drawing call of the printout: twips, except the text rectangles, which are kept in twips
// here and turned into each device's pixels.
struct Item {
    Op op;
    double a = 0, b = 0, c = 0, d = 0;
    int value = 0;
    QString text;
};

inline std::vector<Item> Printout(int rows, int pageRows, std::size_t limit)
{
    static const char* const kShifts[] = {"D7", "E3", "N11", "D8", "E4", "OFF", "D7", "N12"};
    static const char* const kExpl[] = {"", "VAC", "", "SICK", "", "TRN", "", ""};
    constexpr int kDays = 42;
    constexpr double kLeft = 240, kName = 1800, kPos = 900, kTop = 240, kHeader = 1300, kRow = 270;
    const double dayW = (15360 - kLeft - kName - kPos) / kDays;
    std::vector<Item> out;
    const auto text = [&](double l, double t, double r, double b, int flags, const QString& s) {
        out.push_back({Op::Text, l, t, r, b, flags, s});
    };
    int cell = 0;
    for (int first = 1; first <= rows && out.size() < limit; first += pageRows) {
        out.push_back({Op::FontSize, 0, 0, 0, 0, 16, {}});
        text(kLeft, kTop, 15360, kTop + 400, 1 + 32, QStringLiteral("Staff Schedule [Night staff]"));
        out.push_back({Op::FontSize, 0, 0, 0, 0, 10, {}});
        text(kLeft, kTop, 15360, kTop + 900, 32, QStringLiteral("Run Date: 03/05/2024"));
        text(kLeft, kTop, 15360, kTop + 900, 2 + 32, QStringLiteral("Run Time: 14:30"));
        text(kLeft, kTop, 15360, kTop + 900, 2 + 32 + 8, QStringLiteral("Page: %1").arg(first / pageRows + 1));
        text(kLeft, kTop, 15360, kTop + 900, 1 + 32 + 8,
             QStringLiteral("Tuesday, March 5, 2024 to Monday, April 15, 2024"));
        out.push_back({Op::Filled, kLeft, kTop + kHeader, 15360, kTop + kHeader + 500, 230, {}});
        out.push_back({Op::FontSize, 0, 0, 0, 0, 8, {}});
        for (int d = 0; d < kDays; ++d) {
            const double x = kLeft + kName + kPos + d * dayW;
            text(x, kTop + kHeader + 23, x + dayW, kTop + kHeader + 250, 1, QStringLiteral("Tue"));
            text(x, kTop + kHeader + 250, x + dayW, kTop + kHeader + 480, 1, QStringLiteral("%1").arg(d % 31 + 1));
            out.push_back({Op::Line, x, kTop + kHeader, x, kTop + kHeader + 500 + pageRows * kRow, 0, {}});
        }
        for (int r = first; r < first + pageRows && r <= rows; ++r) {
            const double y = kTop + kHeader + 500 + (r - first) * kRow;
            out.push_back({Op::Bold, 0, 0, 0, 0, -1, {}});
            text(kLeft + 23, y + 23, kLeft + kName - 23, y + kRow, 0, QStringLiteral("Employee %1, Name").arg(r));
            out.push_back({Op::Bold, 0, 0, 0, 0, 0, {}});
            text(kLeft + kName + 23, y + 23, kLeft + kName + kPos - 23, y + kRow, 0,
                 QStringLiteral("RN %1").arg(r % 7));
            for (int d = 0; d < kDays; ++d, ++cell) {
                const double x = kLeft + kName + kPos + d * dayW;
                if (cell % 5 == 0) {
                    out.push_back({Op::Filled, x, y, x + dayW, y + kRow, -0xC0FFC0, {}});
                    out.push_back({Op::Colour, 0, 0, 0, 0, 0x0000FF, {}});
                }
                text(x + 23, y + 23, x + dayW - 23, y + 135, 1, QString::fromLatin1(kShifts[cell % 8]));
                text(x + 23, y + 135, x + dayW - 23, y + kRow - 23, 1, QString::fromLatin1(kShifts[(cell + 3) % 8]));
                text(x + 23, y + 23, x + dayW - 23, y + kRow - 23, 2 + 8 + 32, QString::fromLatin1(kExpl[cell % 8]));
                text(x + 23, y + 23, x + dayW - 23, y + kRow - 23, 0, cell % 3 == 0 ? QStringLiteral("*") : QString());
                if (cell % 5 == 0) out.push_back({Op::Colour, 0, 0, 0, 0, 0, {}});
            }
            out.push_back({Op::Line, kLeft, y + kRow, 15360, y + kRow, 0, {}});
        }
        out.push_back({Op::NewPage, 0, 0, 0, 0, 0, {}});
    }
    if (out.size() > limit) out.resize(limit);
    return out;
}

inline PixelRect Px(const Item& i, double tpp)
{
    return {RoundEven(i.a / tpp), RoundEven(i.b / tpp), RoundEven(i.c / tpp), RoundEven(i.d / tpp)};
}

inline constexpr double kRecordTpp = 2.4;  // a 600 dots-per-inch printer

// Records the items as a report in preview mode would, for a printer of tpp twips per pixel.
inline void Record(PreviewRec& rec, const std::vector<Item>& items, double tpp = kRecordTpp)
{
    for (const Item& i : items) {
        switch (i.op) {
            case Op::FontSize:
                (void)rec.PreviewFontSize(i.value);
                break;
            case Op::Bold:
                (void)rec.PreviewFontBold(i.value != 0);
                break;
            case Op::Colour:
                (void)rec.PreviewForeColor(static_cast<std::uint32_t>(i.value));
                break;
            case Op::Text:
                (void)rec.PreviewDrawText(i.text, Px(i, tpp), i.value);
                break;
            case Op::Line:
                (void)rec.PreviewLine(i.a, i.b, i.c, i.d);
                break;
            case Op::Filled:
                (void)rec.PreviewFilledBox(i.a, i.b, i.c, i.d, i.value);
                break;
            case Op::NewPage:
                (void)rec.PreviewNewPage();
                break;
        }
    }
}

// What the plain painters share: the painter's state (the report font at each size and weight
// with the texts laid out in it, a QStaticText each, made once; the colour, and the pen set only
// when its colour changes), one line of text placed in its rectangle by its alignment as the
// painter's text in a rectangle places it (centred or right-aligned by its width, at the bottom or
// centred by the font's height, clipped when it does not fit), rules and filled boxes, and the box
// around what a page drew, as the preview keeps its ink box.
class PlainPageInk {
public:
    explicit PlainPageInk(FontService& fonts) : fonts_(fonts) {}

    // The box around everything the last page drew, in pixels: from the smallest left and top
    // edge to the largest right and bottom edge, of text rectangles as they are and of the ends
    // of lines and boxes.
    QRect Ink() const { return {inkLeft_, inkTop_, inkRight_ - inkLeft_, inkBottom_ - inkTop_}; }

protected:
    struct FontTexts {
        QFont font;
        qreal height = 0;
        QHash<QString, QStaticText> texts;
    };
    FontTexts& Font(int size, bool bold)
    {
        auto it = cache_.find({size, bold});
        if (it == cache_.end()) {
            FontTexts f;
            f.font = fonts_.Resolve({QStringLiteral("Arial"), double(size), bold, false})->font;
            f.height = QFontMetricsF(f.font).height();
            it = cache_.emplace(std::pair{size, bold}, std::move(f)).first;
        }
        return it->second;
    }

    // Starts a page on p: nothing drawn yet, no antialiasing, black, in the report font at ten
    // points, bold or not.
    void StartPage(QPainter& p, bool bold)
    {
        inkLeft_ = inkTop_ = 99999;
        inkRight_ = inkBottom_ = 0;
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        SetFont(p, 10, bold);
        colour_ = pen_ = QColor(Qt::black);
        p.setPen(pen_);
    }
    void SetFont(QPainter& p, int size, bool bold)
    {
        size_ = size;
        bold_ = bold;
        font_ = &Font(size, bold);
        p.setFont(font_->font);
    }
    void Ink(int left, int top, int right, int bottom)
    {
        inkLeft_ = std::min(inkLeft_, left);
        inkTop_ = std::min(inkTop_, top);
        inkRight_ = std::max(inkRight_, right);
        inkBottom_ = std::max(inkBottom_, bottom);
    }

    // A line between two points in pixels in the colour: a rule across or down the page is a
    // one-pixel rectangle, filled directly.
    void DrawRule(QPainter& p, int x1, int y1, int x2, int y2)
    {
        if (x1 == x2 || y1 == y2) {
            p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                       colour_);
        } else {
            UsePen(p);
            p.drawLine(x1, y1, x2, y2);
        }
        Ink(x1, y1, x2, y2);
    }
    // A box between two corners in pixels filled with a shade, which shows light grey, or with an
    // exact colour.
    void DrawFilled(QPainter& p, int x1, int y1, int x2, int y2, bool shade, const QColor& exact)
    {
        p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                   shade ? QColor(0xC0, 0xC0, 0xC0) : exact);
        Ink(x1, y1, x2, y2);
    }

    // One line of text in rect, by the alignment flags of the text record (1 centre, 2 right,
    // 4 middle, 8 bottom, 32 single line), in the font and colour.
    void DrawLine(QPainter& p, const QRect& rect, const QString& text, int flags)
    {
        UsePen(p);
        FontTexts& font = *font_;
        auto it = font.texts.find(text);
        if (it == font.texts.end()) {
            QStaticText t(text);
            t.setTextFormat(Qt::PlainText);
            t.prepare(QTransform(), font.font);
            it = font.texts.insert(text, t);
        }
        const bool single = (flags & 32) != 0;
        const QSizeF box(it->size().width(), font.height);
        QPointF at(rect.topLeft());
        if (flags & 1)
            at.rx() += (rect.width() - box.width()) / 2;
        else if (flags & 2)
            at.rx() += rect.width() - box.width();
        if (single && (flags & 4))
            at.ry() += (rect.height() - box.height()) / 2;
        else if (single && (flags & 8))
            at.ry() += rect.height() - box.height();
        const bool clip = !QRectF(rect).contains(QRectF(at, box));
        if (clip) p.setClipRect(rect);
        p.drawStaticText(at, *it);
        if (clip) p.setClipping(false);
    }

    int size_ = 10;
    bool bold_ = false;
    QColor colour_;

private:
    void UsePen(QPainter& p)
    {
        if (pen_ != colour_) p.setPen(pen_ = colour_);
    }

    FontService& fonts_;
    std::map<std::pair<int, bool>, FontTexts> cache_;
    FontTexts* font_ = nullptr;
    QColor pen_;
    int inkLeft_ = 0, inkTop_ = 0, inkRight_ = 0, inkBottom_ = 0;
};

// Paints printout items on a QImage with QPainter alone, as the preview's page picture shows
// them (screen pixels at 15 twips each), and keeps the box around what it drew as the preview
// keeps its ink box.
class PlainPagePainter : public PlainPageInk {
public:
    explicit PlainPagePainter(FontService& fonts, double recordTpp = kRecordTpp) : PlainPageInk(fonts), tpp_(recordTpp)
    {
    }

    void Paint(QImage& image, const std::vector<Item>& items)
    {
        QPainter p(&image);
        StartPage(p, false);
        // Lines and boxes on whole twips, as the recording keeps them.
        const auto px = [](double tw) { return RoundEven(tw) / 15; };
        for (const Item& i : items) {
            switch (i.op) {
                case Op::FontSize:
                    SetFont(p, i.value, bold_);
                    break;
                case Op::Bold:
                    SetFont(p, size_, i.value != 0);
                    break;
                case Op::Colour:
                    colour_ = StoredColour(static_cast<std::uint32_t>(i.value));
                    break;
                case Op::Text: {
                    const PixelRect r = Px(i, tpp_);
                    // Each edge in screen pixels; texts at the top of their box get room below for
                    // descenders.
                    const auto screen = [this](int v) { return RoundedDiv(v * tpp_, 15); };
                    const QRect rect(QPoint(screen(r.Left), screen(r.Top)),
                                     QPoint(screen(r.Right) - 1, screen(r.Bottom) - 1 + (i.value & (4 | 8) ? 0 : 10)));
                    Ink(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
                    if (i.text.isEmpty()) break;
                    DrawLine(p, rect, i.text, i.value);
                    break;
                }
                case Op::Line:
                    DrawRule(p, px(i.a), px(i.b), px(i.c), px(i.d));
                    break;
                case Op::Filled:
                    DrawFilled(p, px(i.a), px(i.b), px(i.c), px(i.d), i.value > 0,
                               StoredColour(static_cast<std::uint32_t>(-i.value)));
                    break;
                case Op::NewPage:
                    break;
            }
        }
    }

private:
    double tpp_;
};

}  // namespace tavrin::bench
