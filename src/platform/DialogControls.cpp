/*
 * Builds the dialogs' common controls: plain and closing buttons, text boxes that select their
 * text on focus, a minimum width that fits given texts, and a list's selection as a flag per item.
 * Each widget is created under the given parent, which owns it, and the select-all filter is owned
 * by its box. KeepRoomFor measures the box's font when called, so a later font change is not
 * reflected.
 */
#include "platform/DialogControls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace tavrin {

namespace {

class SelectAllFilter final : public QObject {
public:
    // The box is the filter's parent, so the filter is deleted with it.
    explicit SelectAllFilter(QLineEdit* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == box_ && e->type() == QEvent::FocusIn) {
            // The box is the timer's context, so the call is dropped if the box is destroyed
            // first.
            QTimer::singleShot(0, box_, [box = box_] { box->selectAll(); });
        }
        // The base returns false, so the focus event still reaches the box.
        return QObject::eventFilter(watched, e);
    }

private:
    QLineEdit* box_;
};

}  // namespace

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* NewOkCancelRow(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel, const QString& okCaption,
                            const QString& cancelCaption)
{
    ok = new QPushButton(okCaption, dialog);
    ok->setObjectName(QStringLiteral("Command1"));
    // Made directly rather than by NewButton: the default button must answer Enter.
    ok->setDefault(true);
    cancel = NewButton(dialog, "Command2", cancelCaption);
    // Made without a parent; the caller's layout takes it over.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void SelectAllOnFocus(QLineEdit* box)
{
    box->installEventFilter(new SelectAllFilter(box));
}

QLineEdit* NewSelectingBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    SelectAllOnFocus(box);
    return box;
}

void KeepRoomFor(QLineEdit* box, const QStringList& texts)
{
    // Polished first so that the style's font and size hint are the ones measured.
    box->ensurePolished();
    const QFontMetrics fm(box->font());
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, fm.horizontalAdvance(t));
    // The frame and margins around the text: the box's size hint is room for 17 "x" with them.
    const int around = box->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    // The box scrolls once the text, its cursor and the glyphs' overhang no longer fit.
    const int overhang = std::max(0, -fm.minLeftBearing()) + std::max(0, -fm.minRightBearing());
    // The 1 is the cursor; for example widest 100, overhang 2 and around 12 give a minimum of 115.
    box->setMinimumWidth(widest + 1 + overhang + around);
}

std::vector<char> SelectedItems(const QListWidget& list)
{
    const int n = list.count();
    // A negative count gives an empty vector.
    std::vector<char> selected(static_cast<std::size_t>(std::max(n, 0)), 0);
    for (const QItemSelectionRange& r : list.selectionModel()->selection()) {
        if (r.parent().isValid()) continue;
        // Clamped to 0..n-1, so a range reaching past the items writes nothing out of bounds.
        for (int i = std::max(r.top(), 0); i <= std::min(r.bottom(), n - 1); ++i)
            selected[static_cast<std::size_t>(i)] = 1;
    }
    return selected;
}

}  // namespace tavrin
