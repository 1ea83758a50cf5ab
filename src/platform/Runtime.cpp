/*
 * Formats numbers and dates through text patterns, converts between numbers and text, splits
 * stored dates into their parts and reads dates and times the user types. Number formatting goes
 * from FormatNumber through SplitSections and ParseSection to RenderSection, which rounds with
 * RoundedDigits over SignificantDigits; a chosen section that is empty falls back to GeneralText,
 * which Str also uses. FormatDate splits a stored date with Split, reads its pattern through the
 * per-thread PatternOf cache and ParseDatePattern, then writes each token using the current
 * QLocale. ParseDate cuts off a trailing time for ParseTime, splits the rest into words and
 * numbers, and places the numbers by LocaleDateOrder. Separators, names and AM/PM texts are read
 * from the locale on every call, so a locale change applies at once.
 */
#include "platform/Runtime.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tavrin::Runtime {
namespace {

// ---------------------------------------------------------------- decimal digits

// The 15 significant digits of |v| (no trailing zeros) and the count of digits before the
// point, so that v == 0.digits * 10^point. Reading through 15 digits makes 2.675 round as typed.
struct Digits {
    // The significant digits without a point or trailing zeros; empty for zero and for non-finite
    // input.
    std::string digits;
    // Position of the decimal point relative to the digits: 1234.5 has digits "12345" and point 4;
    // 0.05 has digits "5" and point -1.
    int point = 0;
};

Digits SignificantDigits(double v)
{
    Digits d;
    v = std::fabs(v);
    // Zero, infinities and NaN all give empty digits and point 0, which every caller reads as
    // zero.
    if (v == 0 || !std::isfinite(v)) return d;
    char buf[64];
    // Scientific form with 14 fraction digits gives exactly 15 significant digits, one before the
    // point. For 2.675 this is "2.67500000000000e+00", which later trims to "2675".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);  // d.ddddddddddddddde+XX
    const auto e = s.find('e');
    // Joins the leading digit with the fraction digits, dropping the '.' at index 1.
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    // The text's exponent is for d.ddd; the stored form is 0.ddd, so the point is one more.
    // "1.2345e+03" gives point 4.
    d.point = std::stoi(s.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// |v| rounded at `decimals` places, halves away from zero: the integer digits without leading
// zeros (empty for 0) and exactly `decimals` fraction digits.
void RoundedDigits(double v, int decimals, std::string& intPart, std::string& fracPart)
{
    // Rounding works on the 15-digit decimal text rather than on the binary value, so 2.675 at 2
    // places becomes 2.68.
    const Digits d = SignificantDigits(v);
    std::string all = d.digits;
    int point = d.point;
    // Zero keeps point 0 so that keep equals decimals and the digits are padded with zeros only.
    if (all.empty()) point = 0;
    // Below 0.1, zeros are prefixed so the point lands at index 0. For 0.00456 the digits "456"
    // with point -2 become "00456" with point 0.
    if (point < 0) {
        all.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    // keep is the count of digits left after rounding. 0.00456 at 3 places keeps 3: "004", and the
    // dropped '5' rounds it up to "005".
    const int keep = point + decimals;
    // Too few digits are padded: 5 with 2 decimals has "5" and point 1, padded to "500".
    if (static_cast<int>(all.size()) < keep) all.append(static_cast<std::size_t>(keep) - all.size(), '0');
    // Only the first dropped digit decides, so halves go away from zero (the sign was already
    // removed).
    const bool up = static_cast<int>(all.size()) > keep && all[static_cast<std::size_t>(keep)] >= '5';
    all.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carry from the last kept digit: trailing 9s become 0 until a digit can take the
        // increment.
        int i = keep - 1;
        while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
        // Every kept digit was 9, so a new leading 1 is added and the point moves right. 9.995 at
        // 2 places: "999" becomes "1000" with point 2, giving "10" and "00".
        if (i < 0) {
            all.insert(all.begin(), '1');
            ++point;
        } else {
            ++all[static_cast<std::size_t>(i)];
        }
    }
    intPart = all.substr(0, static_cast<std::size_t>(point));
    fracPart = all.substr(static_cast<std::size_t>(point));
    // Removes leading zeros; an all-zero or empty integer part becomes empty because the npos
    // search is clamped to the size.
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
}

// The general text of a number: up to 15 significant digits, scientific below 1E-04 and from
// 1E+15. `leadingZero` writes 0.5 rather than .5.
QString GeneralText(double n, bool leadingZero)
{
    // Non-finite input is written as 0.
    if (!std::isfinite(n)) n = 0;
    const Digits d = SignificantDigits(n);
    if (d.digits.empty()) return QStringLiteral("0");
    std::string out = n < 0 ? "-" : "";
    // exp is the power of ten of the first digit: 0.00001234 has point -4, so exp is -5.
    const int exp = d.point - 1;
    // Scientific form: 0.00001234 gives "1.234E-05" and 1e15 gives "1E+15". Anything between is
    // written in full.
    if (exp < -4 || exp >= 15) {
        out += d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        const std::string e = std::to_string(std::abs(exp));
        // The exponent always has its sign and at least two digits.
        out += std::string("E") + (exp < 0 ? '-' : '+') + (e.size() < 2 ? "0" : "") + e;
    } else if (d.point <= 0) {
        out += leadingZero ? "0." : ".";
        out += std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    } else {
        std::string digits = d.digits;
        // Numbers whose digits end before the point are padded with zeros: 1200 has digits "12"
        // and point 4, giving "1200".
        if (static_cast<int>(digits.size()) < d.point)
            digits.append(static_cast<std::size_t>(d.point) - digits.size(), '0');
        out += digits.substr(0, static_cast<std::size_t>(d.point));
        // Only digits past the point give a fraction: 12.5 ("125", point 2) gives "12.5".
        if (static_cast<int>(digits.size()) > d.point) out += "." + digits.substr(static_cast<std::size_t>(d.point));
    }
    return QString::fromStdString(out);
}

// ---------------------------------------------------------------- number patterns

struct NumElem {
    // Zero and Hash are digit places, Point is the first '.', Comma is a ',' before it, and Lit is
    // any text shown as is.
    enum Kind { Zero, Hash, Point, Comma, Lit } kind;
    // Set only for Lit: the escaped character, the quoted text or the single character.
    QString text;
};

struct NumSection {
    std::vector<NumElem> elems;
    // True when a comma sits between digit places; the integer digits are then grouped by threes.
    bool group = false;
    int thousands = 0;  // divisions by 1000
    int percents = 0;   // multiplications by 100
};

// Splits a pattern at the ";" that are not escaped or quoted.
std::vector<QString> SplitSections(const QString& pattern)
{
    // An empty pattern still yields one empty section.
    std::vector<QString> out(1);
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Quote characters are kept in the section text so that ParseSection sees the same
        // quoting.
        if (c == u'"') quoted = !quoted;
        // An escaped character is copied together with its backslash, so an escaped ';' never
        // splits. "0;(0)" gives "0" and "(0)".
        if (!quoted && c == u'\\' && i + 1 < pattern.size()) {
            out.back() += c;
            out.back() += pattern[++i];
            continue;
        }
        if (!quoted && c == u';') {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

NumSection ParseSection(const QString& s)
{
    NumSection sec;
    std::vector<NumElem> raw;
    bool havePoint = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\') {
            // A trailing lone backslash is dropped.
            if (i + 1 < s.size()) raw.push_back({NumElem::Lit, QString(s[++i])});
        } else if (c == u'"') {
            // A quote with no closing quote takes the rest of the section as literal text.
            const qsizetype end = s.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            raw.push_back({NumElem::Lit, s.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'0') {
            raw.push_back({NumElem::Zero, {}});
        } else if (c == u'#') {
            raw.push_back({NumElem::Hash, {}});
        } else if (c == u'.' && !havePoint) {
            havePoint = true;
            raw.push_back({NumElem::Point, {}});
        } else if (c == u',' && !havePoint) {
            raw.push_back({NumElem::Comma, {}});
        } else {
            // '%' both multiplies the value by 100 and is still shown as text.
            if (c == u'%') ++sec.percents;
            raw.push_back({NumElem::Lit, QString(c)});
        }
    }
    // A comma between digit places groups; one after the last integer place scales; any
    // other is a literal.
    const auto isDigit = [](const NumElem& e) { return e.kind == NumElem::Zero || e.kind == NumElem::Hash; };
    // Classifies each comma. In "#,##0.00" the comma has digit places on both sides and groups. In
    // "0," nothing follows, so the value is divided by 1000, and "0,," divides by a million. In
    // ",0" nothing precedes, so it is shown. Grouping and scaling commas leave no element behind.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].kind != NumElem::Comma) {
            sec.elems.push_back(raw[i]);
            continue;
        }
        const bool before = std::any_of(raw.begin(), raw.begin() + static_cast<long>(i), isDigit);
        bool after = false;
        // Looks only as far as the point, so digit places after the point never make a comma a
        // grouping one.
        for (std::size_t j = i + 1; j < raw.size() && raw[j].kind != NumElem::Point; ++j)
            after = after || isDigit(raw[j]);
        if (before && after) {
            sec.group = true;
        } else if (before) {
            ++sec.thousands;
        } else {
            sec.elems.push_back({NumElem::Lit, QStringLiteral(",")});
        }
    }
    return sec;
}

// A pattern of digit places only ("#####", "0", "##0"): true, with the places from its first
// "0" on (the digits always shown).
bool DigitPlacesOnly(const QString& pattern, int& shown)
{
    // An empty pattern is not a digit-only pattern, so it goes on to the section logic.
    if (pattern.isEmpty()) return false;
    shown = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // shown is the count of places from the first '0' to the end: "##0" gives 1 and "00#"
        // gives 3.
        if (c == u'0' && shown == 0) shown = static_cast<int>(pattern.size() - i);
        if (c != u'0' && c != u'#') return false;
    }
    return true;
}

QString RenderSection(const NumSection& sec, double magnitude, bool minus)
{
    // Percent signs and scaling commas apply first: 0.25 with "0%" renders 25.
    double v = magnitude * std::pow(100.0, sec.percents) / std::pow(1000.0, sec.thousands);
    // firstZero is the index of the first '0' among the integer places, and lastZero is the index
    // of the last '0' among the decimal places.
    int nInt = 0, nDec = 0, firstZero = -1, lastZero = -1;
    bool afterPoint = false;
    for (const NumElem& e : sec.elems) {
        if (e.kind == NumElem::Point) {
            afterPoint = true;
        } else if (e.kind == NumElem::Zero || e.kind == NumElem::Hash) {
            if (afterPoint) {
                if (e.kind == NumElem::Zero) lastZero = nDec;
                ++nDec;
            } else {
                if (e.kind == NumElem::Zero && firstZero < 0) firstZero = nInt;
                ++nInt;
            }
        }
    }
    if (!std::isfinite(v)) v = 0;
    std::string ip, fp;
    // Rounds to as many decimals as there are decimal places, whether '0' or '#'.
    RoundedDigits(v, nDec, ip, fp);
    // The integer places from the first '0' on always show: "#,##0" has 4 places with firstZero 3,
    // so at least one digit is shown, and 0 prints as "0".
    const int minInt = firstZero < 0 ? 0 : nInt - firstZero;
    if (static_cast<int>(ip.size()) < minInt) ip.insert(0, static_cast<std::size_t>(minInt) - ip.size(), '0');
    while (static_cast<int>(fp.size()) > lastZero + 1 && fp.back() == '0') fp.pop_back();

    QString out;
    const int len = static_cast<int>(ip.size());
    int remaining = len;  // integer digits not yet written
    // Writes the next integer digits from the left, putting a comma whenever a multiple of three
    // digits remains: "1234" gives "1,234".
    const auto putDigits = [&](int count) {
        for (int k = 0; k < count; ++k) {
            out += QChar(ip[static_cast<std::size_t>(len - remaining)]);
            --remaining;
            if (sec.group && remaining > 0 && remaining % 3 == 0) out += u',';
        }
    };
    int intPlace = 0, decPlace = 0;
    afterPoint = false;
    for (const NumElem& e : sec.elems) {
        switch (e.kind) {
            case NumElem::Lit:
                out += e.text;
                break;
            case NumElem::Point:
                // Without integer places (".00"), every integer digit is written before the point:
                // 12.3 gives "12.30".
                if (nInt == 0) putDigits(remaining);  // no integer places: the digits still show
                afterPoint = true;
                out += u'.';
                break;
            case NumElem::Zero:
            case NumElem::Hash:
                if (afterPoint) {
                    // A '#' place past the trimmed fraction writes nothing.
                    if (decPlace < static_cast<int>(fp.size())) out += QChar(fp[static_cast<std::size_t>(decPlace)]);
                    ++decPlace;
                } else {
                    // The first place takes every digit beyond the places that follow it.
                    const int placesLeft = nInt - intPlace;
                    // The first integer place writes every digit that the later places cannot
                    // hold. The later places each write one digit only once few enough remain.
                    // 1234.5 with "#,##0.0#" writes "1," at the first place, then 2, 3 and 4, then
                    // ".5".
                    putDigits(intPlace == 0 ? std::max(0, remaining - (placesLeft - 1))
                                            : (remaining >= placesLeft ? 1 : 0));
                    ++intPlace;
                }
                break;
            case NumElem::Comma:
                break;
        }
    }
    // The minus is only written when a non-zero digit is shown, so -0.001 with "0.00" gives
    // "0.00".
    const bool nonZero = (ip + fp).find_first_not_of('0') != std::string::npos;
    return minus && nonZero ? u'-' + out : out;
}

// ---------------------------------------------------------------- dates

struct DayTime {
    long long days;  // calendar day, days since 30 December 1899
    int secs;        // seconds since midnight
};

// A stored date split into its calendar day and its time rounded to whole seconds. Days before
// 1899-12-30 count their time of day away from zero, so the day is the truncated value.
DayTime Split(OleDate v)
{
    // The value is rounded to whole seconds below, so a time may carry over into the next day.
    v = OleDates::Clamped(v);
    const double whole = std::trunc(v);
    // The time is measured from the truncated day, taking the absolute value of the fraction:
    // -1.25 is day -1 at 06:00 (21600 seconds).
    DayTime dt{static_cast<long long>(whole), static_cast<int>(std::llround(std::fabs(v - whole) * 86400.0))};
    // Rounding can reach a full day, for example 0.9999999 gives 86400 seconds. This becomes 0
    // seconds and the day is incremented.
    if (dt.secs >= 86400) {
        dt.secs -= 86400;
        ++dt.days;
    }
    return dt;
}

std::chrono::year_month_day Ymd(long long days)
{
    return std::chrono::year_month_day{OleDates::kEpoch + std::chrono::days{days}};
}

int WeekdayOf(long long days)
{
    // c_encoding counts Sunday as 0, so the result runs 1 for Sunday to 7 for Saturday.
    return static_cast<int>(std::chrono::weekday{OleDates::kEpoch + std::chrono::days{days}}.c_encoding()) + 1;
}

QDate QDateOf(long long days)
{
    const auto ymd = Ymd(days);
    return QDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                 static_cast<int>(static_cast<unsigned>(ymd.day())));
}

QTime QTimeOf(int secs)
{
    // secs is below 86400 after Split, so the hour stays within 0..23.
    return QTime(secs / 3600, secs / 60 % 60, secs % 60);
}

// The first separator of a Qt date or time format of the locale ("M/d/yy" gives "/").
QString SeparatorOf(const QString& format, QChar fallback)
{
    // Text in Qt's single quotes is skipped; so are letters (fields) and blanks. "h:mm AP" gives
    // ":" and "d. MMMM yyyy" gives ".".
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    // The fallback is used when the format has no separator at all.
    return QString(fallback);
}

QString DateSeparator()
{
    return SeparatorOf(QLocale().dateFormat(QLocale::ShortFormat), u'/');
}
QString TimeSeparator()
{
    return SeparatorOf(QLocale().timeFormat(QLocale::ShortFormat), u':');
}

QString ShortDateText(long long days)
{
    return QLocale().toString(QDateOf(days), QLocale::ShortFormat);
}
QString LongDateText(long long days)
{
    return QLocale().toString(QDateOf(days), QLocale::LongFormat);
}

// The locale's long time format without its time-zone field: stored times have no zone.
QString LongTimeText(int secs)
{
    // The 't' field is dropped unless it is quoted, and trimming removes the blank before it:
    // "h:mm:ss AP t" becomes "h:mm:ss AP".
    const QString f = QLocale().timeFormat(QLocale::LongFormat);
    QString g;
    bool quoted = false;
    for (const QChar c : f) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        g += c;
    }
    return QLocale().toString(QTimeOf(secs), g.trimmed());
}

// clang-format off
enum class DT {
    Lit, Day, Day2, DayAbbr, DayName, ShortDate, LongDate, DayOfYear, Month, Month2, MonthAbbr, MonthName,
    Year2, Year4, Hour, Hour2, Minute, Minute2, Second, Second2, AmPm, LocaleAmPm, DateSep, TimeSep
};
// clang-format on

struct DTok {
    DT kind;
    QString a, b;  // literal text, or the AM and PM texts as written
};

std::vector<DTok> ParseDatePattern(const QString& p)
{
    std::vector<DTok> toks;
    // Set only after an hour token. A 'm' run right after it (only separators and literals
    // between) means minutes: "hh:mm" gives minutes, "mm/dd" a month.
    bool afterHour = false;
    // Matches a keyword at position i, ignoring case.
    const auto at = [&](qsizetype i, const char* word) {
        return p.mid(i, static_cast<qsizetype>(std::strlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) ==
               0;
    };
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        const char16_t lc = c.toLower().unicode();
        if (c == u'\\') {
            if (i + 1 < p.size()) toks.push_back({DT::Lit, QString(p[i + 1]), {}});
            i += 2;
            continue;
        }
        if (c == u'"') {
            const qsizetype end = p.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? p.size() : end;
            toks.push_back({DT::Lit, p.mid(i + 1, stop - i - 1), {}});
            // An unclosed quote takes the rest of the pattern as literal text.
            i = stop + 1;
            continue;
        }
        if (at(i, "am/pm")) {
            // The AM and PM texts keep the case in which they are written: "am/pm" shows "am" or
            // "pm".
            toks.push_back({DT::AmPm, p.mid(i, 2), p.mid(i + 3, 2)});
            i += 5;
            continue;
        }
        if (at(i, "ampm")) {
            toks.push_back({DT::LocaleAmPm, {}, {}});
            i += 4;
            continue;
        }
        if (at(i, "a/p")) {
            toks.push_back({DT::AmPm, p.mid(i, 1), p.mid(i + 2, 1)});
            i += 3;
            continue;
        }
        if (c == u'/') {
            toks.push_back({DT::DateSep, {}, {}});
            ++i;
            continue;
        }
        if (c == u':') {
            toks.push_back({DT::TimeSep, {}, {}});
            ++i;
            continue;
        }
        // Any character that is not a field letter is shown as is.
        if (lc != u'd' && lc != u'm' && lc != u'y' && lc != u'h' && lc != u'n' && lc != u's') {
            toks.push_back({DT::Lit, QString(c), {}});
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < p.size() && p[i + run].toLower() == QChar(lc)) ++run;
        i += run;
        DT kind = DT::Lit;
        switch (lc) {
            case u'd': {
                static constexpr DT kDays[] = {DT::Day,     DT::Day2,      DT::DayAbbr,
                                               DT::DayName, DT::ShortDate, DT::LongDate};
                // Six or more 'd' give the long date; five give the short date.
                kind = kDays[std::min<qsizetype>(run, 6) - 1];
                break;
            }
            case u'm':
                if (afterHour) {
                    kind = run == 1 ? DT::Minute : DT::Minute2;
                } else {
                    static constexpr DT kMonths[] = {DT::Month, DT::Month2, DT::MonthAbbr, DT::MonthName};
                    kind = kMonths[std::min<qsizetype>(run, 4) - 1];
                }
                break;
            case u'y':
                // A single 'y' is the day of the year, 2 or 3 give the two-digit year, and 4 or
                // more give the full year.
                kind = run == 1 ? DT::DayOfYear : (run < 4 ? DT::Year2 : DT::Year4);
                break;
            case u'h':
                kind = run == 1 ? DT::Hour : DT::Hour2;
                break;
            case u'n':
                kind = run == 1 ? DT::Minute : DT::Minute2;
                break;
            default:
                kind = run == 1 ? DT::Second : DT::Second2;
                break;
        }
        // Any other field resets this, so "h" then "d" then "m" gives a month.
        afterHour = kind == DT::Hour || kind == DT::Hour2;
        toks.push_back({kind, {}, {}});
    }
    return toks;
}

QString Two(int n)
{
    // Pads to at least two digits; wider numbers keep all their digits.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- reading typed dates

struct Tok {
    // True for a run of digits, false for a run of letters.
    bool number;
    QString text;
};

int MonthFromName(const QString& word)
{
    // Tries long, short and standalone month names. Trailing dots are stripped and case is
    // ignored, so "Dez." and "dez" both match. Returns 0 when no name matches.
    const QLocale loc;
    for (int m = 1; m <= 12; ++m) {
        for (const QString& name :
             {loc.monthName(m, QLocale::LongFormat), loc.monthName(m, QLocale::ShortFormat),
              loc.standaloneMonthName(m, QLocale::LongFormat), loc.standaloneMonthName(m, QLocale::ShortFormat)}) {
            QString n = name;
            while (n.endsWith(u'.')) n.chop(1);
            if (!n.isEmpty() && word.compare(n, Qt::CaseInsensitive) == 0) return m;
        }
    }
    return 0;
}

bool IsWeekdayName(const QString& word)
{
    const QLocale loc;
    for (int d = 1; d <= 7; ++d) {
        for (const QString& name : {loc.dayName(d, QLocale::LongFormat), loc.dayName(d, QLocale::ShortFormat)}) {
            QString n = name;
            while (n.endsWith(u'.')) n.chop(1);
            if (!n.isEmpty() && word.compare(n, Qt::CaseInsensitive) == 0) return true;
        }
    }
    return false;
}

// 'D', 'M', 'Y' in the order of the locale's short date.
QString LocaleDateOrder()
{
    const QString f = QLocale().dateFormat(QLocale::ShortFormat);
    std::vector<std::pair<qsizetype, QChar>> at;
    // A letter missing from the format is placed at the end. "dd.MM.yyyy" gives "DMY" and
    // "yyyy-MM-dd" gives "YMD".
    for (const QChar c : {u'd', u'M', u'y'}) {
        const qsizetype i = f.indexOf(c);
        at.emplace_back(i < 0 ? f.size() : i, c.toUpper());
    }
    std::sort(at.begin(), at.end());
    // Two letters at the same index can only mean two are missing, so a fixed order is used
    // instead.
    if (at[0].first == at[1].first) return QStringLiteral("MDY");  // unreadable format
    return QString(at[0].second) + at[1].second + at[2].second;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool YearLike(const QString& t)
{
    // Three or more digits, or a value above 31, can only be a year: "05" is not, "45" and "005"
    // are.
    return t.size() >= 3 || t.toInt() > 31;
}

int FullYear(const QString& t)
{
    const int y = t.toInt();
    // Two-digit years are windowed: "29" gives 2029 and "30" gives 1930. Longer texts are taken as
    // written, so "045" gives 45.
    if (t.size() <= 2) return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

}  // namespace

// ---------------------------------------------------------------- public

QString FormatNumber(double value, const QString& pattern)
{
    if (!std::isfinite(value)) value = 0;
    // Counts and page numbers: a whole number in digit places only is its digits, padded with
    // zeros to the places shown, as the pattern's rendering gives them (numbers of up to the 15
    // significant digits it keeps).
    int shown = 0;
    // The fast path only applies to whole numbers below 1e15 with a pattern of '0' and '#' only. 7
    // with "000" gives "007", 0 with "#" gives "", and -5 with "00" gives "-05".
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && DigitPlacesOnly(pattern, shown)) {
        const auto whole = static_cast<long long>(std::fabs(value));
        QString digits = whole == 0 ? QString() : QString::number(whole);
        if (digits.size() < shown) digits.prepend(QString(shown - digits.size(), u'0'));
        return value < 0 && whole != 0 ? u'-' + digits : digits;
    }
    const std::vector<QString> sections = SplitSections(pattern);
    const auto section = [&](std::size_t i) { return i < sections.size() ? sections[i] : QString(); };
    // Sections are positive;negative;zero. A negative value uses the second section without a
    // minus, so it can supply its own signs: "0.00;(0.00);-" writes -3 as "(3.00)" and 0 as "-".
    QString chosen = sections[0];
    bool minus = false;
    if (value < 0) {
        if (!section(1).isEmpty())
            chosen = section(1);
        else
            minus = true;
    } else if (value == 0 && !section(2).isEmpty()) {
        chosen = section(2);
    }
    // An empty chosen section, or an empty pattern, gives the general number text: 0.5 becomes
    // "0.5" and -2 becomes "-2".
    if (chosen.isEmpty()) return GeneralText(value, true);
    return RenderSection(ParseSection(chosen), std::fabs(value), minus);
}

// A date pattern as read: one of the whole named patterns, or its tokens.
enum class Named { None, ShortDate, LongDate, LongTime, ShortTime };
struct ReadPattern {
    // Marks a slot that holds a read pattern; unused slots never match.
    bool filled = false;
    QString pattern;
    Named named = Named::None;
    std::vector<DTok> toks;
    // True when the pattern shows AM/PM, so hours are written as 1 to 12.
    bool twelve = false;
};

// The pattern read, from the last few kept: a report formats every date and time of a run in the
// same two or three patterns. What the locale gives (separators, names, AM and PM texts) is
// taken when a date is formatted.
const ReadPattern& PatternOf(const QString& pattern)
{
    // A ring of four slots per thread. A fifth distinct pattern overwrites the slot written
    // longest ago, so a returned reference stays valid until four more new patterns are read on
    // that thread.
    thread_local std::array<ReadPattern, 4> kept;
    thread_local std::size_t next = 0;
    for (const ReadPattern& k : kept) {
        if (k.filled && k.pattern == pattern) return k;
    }
    ReadPattern& r = kept[next];
    next = (next + 1) % kept.size();
    r = ReadPattern{true, pattern, Named::None, {}, false};
    const QString named = pattern.trimmed();
    // The named patterns match after trimming, ignoring case; an empty pattern stays None with no
    // tokens.
    if (named.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0) {
        r.named = Named::ShortDate;
    } else if (named.compare(QLatin1String("Long Date"), Qt::CaseInsensitive) == 0) {
        r.named = Named::LongDate;
    } else if (named.compare(QLatin1String("Long Time"), Qt::CaseInsensitive) == 0) {
        r.named = Named::LongTime;
    } else if (named.compare(QLatin1String("Short Time"), Qt::CaseInsensitive) == 0) {
        r.named = Named::ShortTime;
    } else if (!pattern.isEmpty()) {
        r.toks = ParseDatePattern(pattern);
        r.twelve = std::any_of(r.toks.begin(), r.toks.end(),
                               [](const DTok& t) { return t.kind == DT::AmPm || t.kind == DT::LocaleAmPm; });
    }
    return r;
}

QString FormatDate(OleDate value, const QString& pattern)
{
    const DayTime dt = Split(value);
    const ReadPattern& read = PatternOf(pattern);
    switch (read.named) {
        case Named::ShortDate:
            return ShortDateText(dt.days);
        case Named::LongDate:
            return LongDateText(dt.days);
        case Named::LongTime:
            return LongTimeText(dt.secs);
        case Named::ShortTime:
            // Short Time is always 24-hour, two-digit hours and minutes with the locale's time
            // separator: 14:05.
            return Two(dt.secs / 3600) + TimeSeparator() + Two(dt.secs / 60 % 60);
        case Named::None:
            break;
    }
    if (pattern.isEmpty()) {
        // An empty pattern writes only the time for day 0 with a time, only the date when there is
        // no time, and otherwise the short date, a blank and the long time.
        if (dt.days == 0 && dt.secs != 0) return LongTimeText(dt.secs);
        return dt.secs == 0 ? ShortDateText(dt.days) : ShortDateText(dt.days) + u' ' + LongTimeText(dt.secs);
    }

    // Held where it is kept: nothing below formats another pattern.
    const std::vector<DTok>& toks = read.toks;
    const bool twelve = read.twelve;
    const auto ymd = Ymd(dt.days);
    const int y = static_cast<int>(ymd.year());
    const int mo = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const int h = dt.secs / 3600, mi = dt.secs / 60 % 60, s = dt.secs % 60;
    // On a 12-hour clock, 0 shows as 12 and 13 as 1.
    const int hShown = twelve ? (h % 12 == 0 ? 12 : h % 12) : h;
    // Turns 1 = Sunday into Qt's numbering: Sunday 1 gives 7 and Monday 2 gives 1.
    const int qtDay = (WeekdayOf(dt.days) + 5) % 7 + 1;  // Qt counts 1 = Monday .. 7 = Sunday
    const QLocale loc;
    QString dateSep, timeSep;  // the locale's, asked once a call
    QString out;
    for (const DTok& t : toks) {
        // clang-format off
        switch (t.kind) {
        case DT::Lit: out += t.a; break;
        case DT::Day: out += QString::number(d); break;
        case DT::Day2: out += Two(d); break;
        case DT::DayAbbr: out += loc.dayName(qtDay, QLocale::ShortFormat); break;
        case DT::DayName: out += loc.dayName(qtDay, QLocale::LongFormat); break;
        case DT::ShortDate: out += ShortDateText(dt.days); break;
        case DT::LongDate: out += LongDateText(dt.days); break;
        case DT::DayOfYear: out += QString::number(QDateOf(dt.days).dayOfYear()); break;
        case DT::Month: out += QString::number(mo); break;
        case DT::Month2: out += Two(mo); break;
        case DT::MonthAbbr: out += loc.monthName(mo, QLocale::ShortFormat); break;
        case DT::MonthName: out += loc.monthName(mo, QLocale::LongFormat); break;
        // The last two digits of the year's absolute value: 2005 gives "05".
        case DT::Year2: out += Two(std::abs(y) % 100); break;
        case DT::Year4: out += QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0')); break;
        case DT::Hour: out += QString::number(hShown); break;
        case DT::Hour2: out += Two(hShown); break;
        case DT::Minute: out += QString::number(mi); break;
        case DT::Minute2: out += Two(mi); break;
        case DT::Second: out += QString::number(s); break;
        case DT::Second2: out += Two(s); break;
        case DT::AmPm: out += h < 12 ? t.a : t.b; break;
        case DT::LocaleAmPm: out += h < 12 ? loc.amText() : loc.pmText(); break;
        case DT::DateSep: if (dateSep.isNull()) dateSep = DateSeparator(); out += dateSep; break;
        case DT::TimeSep: if (timeSep.isNull()) timeSep = TimeSeparator(); out += timeSep; break;
        }
        // clang-format on
    }
    return out;
}

QString Str(double n)
{
    if (!std::isfinite(n)) n = 0;
    const QString text = GeneralText(n, false);
    // Numbers that are not negative get a leading blank where a minus would be, and no leading
    // zero: 0.5 gives " .5" and -2 gives "-2".
    return n < 0 ? text : u' ' + text;
}

double Val(const QString& text)
{
    std::string s;
    for (const QChar c : text) {
        // Whitespace is skipped anywhere, not only at the start: "1 2 3" reads as 123.
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') continue;
        // Reading stops at the first non-ASCII character.
        if (c.unicode() > 127) break;
        s += static_cast<char>(c.unicode());
    }
    // "&H" is hexadecimal and "&O" octal. Digits are read up to the first one that the base cannot
    // take.
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        std::uint64_t v = 0;
        std::size_t n = 0;
        for (std::size_t i = 2; i < s.size(); ++i, ++n) {
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            const int digit = ch >= '0' && ch <= '9' ? ch - '0' : (ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : 99);
            if (digit >= base) break;
            v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            // A value that grows past 32 bits returns 0 at once.
            if (v > 0xFFFFFFFFull) return 0;  // beyond a 32-bit value: no number
        }
        // Up to four hex digits, or an octal value of at most 0xFFFF, is read as a signed 16-bit
        // value: "&HFFFF" gives -1 and "&H8000" gives -32768. "&H0FFFF" has five digits, so it is
        // read as 32 bits and gives 65535.
        const bool shortForm = base == 16 ? n <= 4 : v <= 0xFFFF;
        return shortForm ? static_cast<double>(static_cast<std::int16_t>(v))
                         : static_cast<double>(static_cast<std::int32_t>(v));
    }
    // The longest leading number: sign, digits, point, digits, then an exponent with digits.
    std::size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
    bool any = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num += s[i++], any = true;
    if (i < s.size() && s[i] == '.') {
        num += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num += s[i++], any = true;
    }
    // Text without a digit before or after a point gives 0: "abc", "." or "-".
    if (!any) return 0;
    // 'D' is an exponent letter like 'E', so "2D3" gives 2000. A letter without digits after it is
    // ignored, so "1e" gives 1.
    if (i < s.size() && std::strchr("eEdD", s[i])) {
        std::size_t j = i + 1;
        std::string e = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) e += s[j++];
            num += e;
        }
    }
    // A leading '+' is skipped because from_chars does not accept it.
    const char* first = num.data() + (num[0] == '+' ? 1 : 0);
    double v = 0;
    const auto res = std::from_chars(first, num.data() + num.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // An out-of-range value with a negative exponent becomes 0; any other becomes the largest
        // double with the number's sign.
        const bool tiny = num.find("e-") != std::string::npos;
        return tiny ? 0.0 : (num[0] == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max());
    }
    return v;
}

int IntDiv(double a, double b)
{
    const long long x = CInt(a), y = CInt(b);
    // Dividing by zero gives 0. Otherwise the quotient of the two converted values truncates
    // toward zero (7 and -2 give -3) and is clamped to the int range.
    if (y == 0) return 0;
    return static_cast<int>(std::clamp<long long>(x / y, INT_MIN, INT_MAX));
}

double Int(double v)
{
    // Int rounds down and Fix toward zero: -2.5 gives -3 and -2, respectively.
    return std::floor(v);
}
double Fix(double v)
{
    return std::trunc(v);
}

int Hour(OleDate t)
{
    return Split(t).secs / 3600;
}
int Minute(OleDate t)
{
    return Split(t).secs / 60 % 60;
}
int Second(OleDate t)
{
    return Split(t).secs % 60;
}
int Weekday(OleDate d)
{
    return WeekdayOf(Split(d).days);
}
int Year(OleDate d)
{
    return static_cast<int>(Ymd(Split(d).days).year());
}
int Month(OleDate d)
{
    return static_cast<int>(static_cast<unsigned>(Ymd(Split(d).days).month()));
}
int Day(OleDate d)
{
    return static_cast<int>(static_cast<unsigned>(Ymd(Split(d).days).day()));
}

OleDate TimeSerial(int h, int m, int s)
{
    // Nothing wraps, so 25 hours gives 25/24, one day and an hour.
    return (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

OleDate DateSerial(int y, int m, int d)
{
    long long year = y;
    // Years 0 to 99 are windowed as for typed dates: 24 gives 2024 and 30 gives 1930.
    if (year >= 0 && year < 100) year += year < 30 ? 2000 : 1900;
    long long m0 = static_cast<long long>(m) - 1;
    // Months outside 1..12 carry into the year by floor division: 13 gives January of the next
    // year, and 0 gives December of the year before (m0 -1 has carry -1).
    const long long carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);  // floor(m0 / 12)
    year += carry;
    m0 -= carry * 12;
    // The year is clamped so that it fits the chrono year before the date is built.
    year = std::clamp<long long>(year, -30000, 30000);
    const std::chrono::sys_days first{std::chrono::year{static_cast<int>(year)} /
                                      std::chrono::month{static_cast<unsigned>(m0 + 1)} / 1};
    // The day is an offset from the first of the month, so day 0 is the last day of the month
    // before and day 32 spills forward.
    return static_cast<double>((first - OleDates::kEpoch).count()) + (static_cast<double>(d) - 1);
}

OleDate Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The time of day is added as milliseconds over the length of a day.
    return OleDates::FromQDate(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

QString LTrim(const QString& s)
{
    // Only blanks are removed, not tabs or other whitespace; the same holds for RTrim.
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

QString Trim(const QString& s)
{
    return LTrim(RTrim(s));
}

std::optional<OleDate> ParseTime(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const auto number = [&](int& out) {
        const qsizetype start = i;
        while (i < t.size() && i - start < 3 && IsDigit(t[i])) ++i;
        if (i == start || i - start > 2) return false;
        out = t.mid(start, i - start).toInt();
        return true;
    };
    int h = 0, m = 0, s = 0;
    if (!number(h)) return std::nullopt;
    bool colon = false;
    if (i < t.size() && t[i] == u':') {
        ++i;
        colon = true;
        if (!number(m)) return std::nullopt;
        if (i < t.size() && t[i] == u':') {
            ++i;
            if (!number(s)) return std::nullopt;
        }
    }
    const QString rest = t.mid(i).trimmed();
    int half = 0;  // 1 AM, 2 PM
    if (!rest.isEmpty()) {
        const QLocale loc;
        const auto is = [&](const QString& word) {
            return !word.isEmpty() && rest.compare(word, Qt::CaseInsensitive) == 0;
        };
        if (is(QStringLiteral("A")) || is(QStringLiteral("AM")) || is(loc.amText()))
            half = 1;
        else if (is(QStringLiteral("P")) || is(QStringLiteral("PM")) || is(loc.pmText()))
            half = 2;
        else
            return std::nullopt;
    }
    // A bare number is no time: "7" fails, but "7 PM" and "7PM" are read as 19:00.
    if (!colon && half == 0) return std::nullopt;
    // With AM or PM the hour may be at most 12; otherwise it may be up to 23.
    if (m > 59 || s > 59 || h > (half ? 12 : 23)) return std::nullopt;
    // 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
    if (half) h = h % 12 + (half == 2 ? 12 : 0);
    // A fraction of a day: 18:00 gives 0.75.
    return (h * 3600 + m * 60 + s) / 86400.0;
}

std::optional<OleDate> ParseDate(const QString& text)
{
    QString t = text.trimmed();
    // A time after the date: from the number before the first ":" to the end.
    double time = 0;
    if (const qsizetype colon = t.indexOf(u':'); colon >= 0) {
        qsizetype start = colon;
        while (start > 0 && IsDigit(t[start - 1])) --start;
        // The time's digits must follow a blank and must not start the text: "1/2/2024 10:30"
        // splits off the time, while "10:30" alone fails.
        if (start == 0 || !t[start - 1].isSpace()) return std::nullopt;
        const auto tm = ParseTime(t.mid(start));
        if (!tm) return std::nullopt;
        time = *tm;
        t = t.left(start).trimmed();
    }

    // Numbers and words, each pair separated by at most one punctuation mark among blanks.
    const QString localeSep = DateSeparator();
    std::vector<Tok> toks;
    int punct = 0;
    // Starts true so that the first word or number needs no mark before it.
    bool sepSeen = true;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (IsDigit(c) || c.isLetter()) {
            const bool num = IsDigit(c);
            const qsizetype start = i;
            while (i < t.size() && (num ? IsDigit(t[i]) : t[i].isLetter())) ++i;
            // A number may touch a word directly, as in "12Dez".
            const bool touching = !sepSeen && !toks.empty() && toks.back().number != num;
            if (!sepSeen && !touching) return std::nullopt;
            toks.push_back({num, t.mid(start, i - start)});
            // Numbers of more than four digits are never part of a date.
            if (num && toks.back().text.size() > 4) return std::nullopt;
            punct = 0;
            sepSeen = false;
            continue;
        }
        if (c.isSpace()) {
        } else if (QStringLiteral("/-.,").contains(c) || localeSep == QString(c)) {
            // Two marks in a row, or a mark before the first token, fail the text.
            if (++punct > 1 || toks.empty()) return std::nullopt;
        } else {
            return std::nullopt;
        }
        sepSeen = true;
        ++i;
    }
    // punct is reset after every token, so it is non-zero only when the text ends in a mark. A
    // single trailing '.' is the only one allowed.
    if (punct > 0 && !(t.endsWith(u'.') && punct == 1)) return std::nullopt;  // only "31. Dez." may end in a mark
    // A leading weekday name is ignored: "Tue 3 Jan 2023".
    if (!toks.empty() && !toks[0].number && IsWeekdayName(toks[0].text)) toks.erase(toks.begin());

    int month = 0;
    std::vector<QString> nums;
    for (const Tok& k : toks) {
        if (k.number) {
            nums.push_back(k.text);
        } else {
            // Each word must be a month name, and only one may appear.
            if (month != 0) return std::nullopt;
            month = MonthFromName(k.text);
            if (month == 0) return std::nullopt;
        }
    }
    const QString order = LocaleDateOrder();
    const int thisYear = QDate::currentDate().year();
    int y = 0, d = 0;
    if (month != 0) {
        // With a month name and one number, a year-like number is the year with day 1 ("Jan
        // 2024"); any other number is the day in the current year ("3 Jan").
        if (nums.size() == 1) {
            if (YearLike(nums[0]))
                y = FullYear(nums[0]), d = 1;
            else
                d = nums[0].toInt(), y = thisYear;
        } else if (nums.size() == 2) {
            const bool ya = YearLike(nums[0]), yb = YearLike(nums[1]);
            if (ya && yb) return std::nullopt;
            // With two numbers, one must be the day. The first is the year if it is year-like, or
            // if neither is and the locale puts the year first. Otherwise the first is the day:
            // "Jan 5 2024" gives the 5th.
            if (ya || (!yb && order.startsWith(u'Y')))
                y = FullYear(nums[0]), d = nums[1].toInt();
            else
                d = nums[0].toInt(), y = FullYear(nums[1]);
        } else {
            return std::nullopt;
        }
    } else if (nums.size() == 3) {
        // A year-like first number forces year-month-day ("2024-03-05"); otherwise the locale's
        // order is used, so "05/03/24" in a DMY locale gives 5 March 2024.
        const QString o = YearLike(nums[0]) ? QStringLiteral("YMD") : order;
        for (int k = 0; k < 3; ++k) {
            const QChar part = o[k];
            if (part == u'Y')
                y = FullYear(nums[static_cast<std::size_t>(k)]);
            else if (part == u'M')
                month = nums[static_cast<std::size_t>(k)].toInt();
            else
                d = nums[static_cast<std::size_t>(k)].toInt();
        }
    } else if (nums.size() == 2) {
        // Two plain numbers with one year-like mean month and year on day 1: "2024-03" and
        // "3/2024" both give 1 March 2024.
        if (YearLike(nums[0])) {
            y = FullYear(nums[0]), month = nums[1].toInt(), d = 1;
        } else if (YearLike(nums[1])) {
            month = nums[0].toInt(), y = FullYear(nums[1]), d = 1;
        } else {
            // Two small numbers are day and month in the locale's order, in the current year:
            // "5/3" in an MDY locale gives May 3.
            const bool dayFirst = order.indexOf(u'D') < order.indexOf(u'M');
            d = nums[dayFirst ? 0 : 1].toInt();
            month = nums[dayFirst ? 1 : 0].toInt();
            y = thisYear;
        }
    } else {
        return std::nullopt;
    }
    // Rejects years outside 100..9999 and impossible days: "31/2" fails, and so does "045", which
    // reads as year 45.
    if (y < 100 || y > 9999 || !QDate::isValid(y, month, d)) return std::nullopt;
    const OleDate date = OleDates::FromYmd(y, static_cast<unsigned>(month), static_cast<unsigned>(d));
    // Before the epoch, the time is subtracted so that it counts away from zero, as Split reads it
    // back.
    return date < 0 ? date - time : date + time;
}

}  // namespace tavrin::Runtime
