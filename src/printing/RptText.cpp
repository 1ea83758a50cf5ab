#include "printing/RptText.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "platform/Runtime.h"

namespace tavrin::RptText {

namespace {

// Letters of the single-byte code page names are stored in, and the marks names keep.
bool KeptInName(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) return true;
    if (u == u'.' || u == u'\'' || u == u'`' || u == u'-') return true;
    if (u >= 0xC0 && u <= 0xFF) return u != 0xD7 && u != 0xF7;  // all but the multiplication and division signs
    // The letters of the code page outside Latin-1: Š š Œ œ Ž ž Ÿ.
    static constexpr char16_t kOthers[] = {0x0160, 0x0161, 0x0152, 0x0153, 0x017D, 0x017E, 0x0178};
    return std::find(std::begin(kOthers), std::end(kOthers), u) != std::end(kOthers);
}

// Upper case letter for letter, so that positions in the upper-cased text are those of the text.
QString UpperSameLength(const QString& s)
{
    QString out = s;
    for (QChar& c : out) c = c.toUpper();
    return out;
}

// Puts mark on the last character of the first place each of words stands in upper (text upper
// cased letter for letter), in text and in upper alike.
void MarkWordEnds(QString& text, QString& upper, std::span<const char* const> words, QChar mark)
{
    for (const char* word : words) {
        const QLatin1String w(word);
        const qsizetype at = upper.indexOf(w);
        if (at < 0) continue;
        text[at + w.size() - 1] = mark;
        upper[at + w.size() - 1] = mark;
    }
}

QString First(const QString& s)
{
    return s.left(1);
}

}  // namespace

QString FormatPersonName(const QString& name, int style)
{
    if (style < 1 || style > 7) return name;
    QString s = Runtime::Trim(name);

    // Surname first ("Smith, John"): moved behind the first name.
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    const qsizetype comma = s.indexOf(QLatin1String(", "));
    if (blank >= 0 && comma >= 0 && blank > comma) s = s.mid(comma) + QLatin1Char(' ') + s.left(comma);

    for (QChar& c : s) {
        if (!KeptInName(c)) c = QLatin1Char(' ');
    }
    s = Runtime::Trim(s);

    // Particles are bound to the word after them, so that the surname stays whole. A particle lies
    // between two blanks, so most names have none to look for. The upper-case copy is made once and
    // bound along with the text.
    static const char* const kParticles[] = {" DER ", " LA ", " DE ", " DI ", " DEL ", " VAN ", " VON ", " DES "};
    if (s.count(QLatin1Char(' ')) >= 2) {
        QString upper = UpperSameLength(s);
        MarkWordEnds(s, upper, kParticles, QLatin1Char('.'));
    }

    const qsizetype firstBlank = s.indexOf(QLatin1Char(' '));
    if (firstBlank < 0) return name;
    const QString first = s.left(firstBlank);
    QString last = Runtime::Trim(s.mid(s.lastIndexOf(QLatin1Char(' ')) + 1));

    // A bound particle ends in its dot.
    static const char* const kBound[] = {"DER.", "LA.", "DE.", "DI.", "DEL.", "VAN.", "VON.", "DES."};
    if (last.contains(QLatin1Char('.'))) {
        QString lastUpper = UpperSameLength(last);
        MarkWordEnds(last, lastUpper, kBound, QLatin1Char(' '));
    }

    switch (style) {
        case 1:
            return first + QLatin1Char(' ') + last;
        case 2:
            return first + QLatin1Char(' ') + First(last) + QLatin1Char('.');
        case 3:
            return First(first) + QLatin1Char('.') + last;
        case 4:
            return First(first) + First(last);
        case 5:
            return last + QStringLiteral(", ") + first;
        case 6:
            return last + QStringLiteral(", ") + First(first) + QLatin1Char('.');
        default:
            return last;
    }
}

void RunLines::Update(OleDate now, const QString& dateFormat, const QString& timeFormat)
{
    // Lines once made are never empty.
    if (!dateLine_.isEmpty() && now == now_ && dateFormat == dateFormat_ && timeFormat == timeFormat_) return;
    now_ = now;
    dateFormat_ = dateFormat;
    timeFormat_ = timeFormat;
    dateLine_ = QStringLiteral("Run Date: ") + Runtime::FormatDate(now, dateFormat);
    timeLine_ = QStringLiteral("Run Time: ") + Runtime::FormatDate(now, timeFormat);
}

}  // namespace tavrin::RptText
