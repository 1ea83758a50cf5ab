/*
 * Finds the characters a line edit's text cannot hold, names them and rejects the text.
 * UnstorableCharacters supplies the characters, and StoredTextCharacterName turns each into a
 * name, a control name, "U+XXXX" or the quoted character. AcceptStorableText then switches
 * enclosing tabs to the box, focuses it, beeps and shows the message. An empty message means the
 * text is accepted.
 */
#include "platform/StoredText.h"

#include <QChar>
#include <QLineEdit>
#include <QTabWidget>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/MsgBox.h"

namespace tavrin {

namespace {

// A long paste of foreign text is named by its first few characters.
constexpr std::size_t kNamedAtMost = 10;

// These characters would look like nothing between quotes, so they are named by their code point
// instead.
bool ShowsNothing(char32_t c)
{
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            return true;
        default:
            return false;
    }
}

// The pages of the tab controls around the box come to the front, so that it can take the focus.
void BringIntoView(QLineEdit* box)
{
    // Every ancestor is walked, so each level of nested tab widgets turns to the page holding the
    // box.
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(w);
        if (!tabs) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(box)) tabs->setCurrentIndex(i);
        }
    }
}

}  // namespace

QString StoredTextCharacterName(char32_t c)
{
    switch (c) {
        case 0x00:
            return QStringLiteral("NUL");
        case 0x09:
            return QStringLiteral("tab");
        case 0x0A:
            return QStringLiteral("line feed");
        case 0x0D:
            return QStringLiteral("carriage return");
        default:
            break;
    }
    // A no-break space (Separator_Space) gives "U+00A0". The code is zero-padded to at least four
    // digits, so 0xF0000 gives "U+F0000".
    if (ShowsNothing(c)) return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    return QLatin1Char('"') + QString::fromUcs4(&c, 1) + QLatin1Char('"');
}

QString UnstorableTextMessage(QStringView text)
{
    // One more than are named tells whether there are others.
    const std::vector<char32_t> chars = UnstorableCharacters(text, kNamedAtMost + 1);
    if (chars.empty()) return {};
    QString message = QStringLiteral("The text cannot hold these characters: ");
    for (std::size_t i = 0; i < chars.size() && i < kNamedAtMost; ++i) {
        if (i > 0) message += QStringLiteral(", ");
        message += StoredTextCharacterName(chars[i]);
    }
    // Eleven characters returned means ten are named and " and others" is added.
    if (chars.size() > kNamedAtMost) message += QStringLiteral(" and others");
    return message + QStringLiteral(". Please remove or replace them.");
}

bool AcceptStorableText(QLineEdit* box, MsgBox& msg)
{
    const QString message = UnstorableTextMessage(box->text());
    if (message.isEmpty()) return true;
    BringIntoView(box);
    // Focus is set before the message box, so the box holds the focus once the message is closed.
    box->setFocus(Qt::OtherFocusReason);
    msg.beep();
    msg.show(message, Mb::Exclamation, QStringLiteral("Error"));
    return false;
}

}  // namespace tavrin
