/*
 * Builds the query results' lines without drawing anything. QueryDatePattern picks a day-first,
 * year-first or month-first order, which QueryDates turns into two-digit dates. QueryDayTexts
 * makes a matching day's text from its cell, and QueryRuns joins consecutive days whose texts
 * agree into runs. QueryPages gives, for each heading or run line, the page breaks and Y positions
 * as events that the printing code carries out.
 */
#include "reports/QueryRuns.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Runtime.h"

namespace tavrin {

QString QueryDatePattern(const QString& dateFormat)
{
    // 31 December 1999 keeps day, month and year apart: "31/12/1999" gives dd/mm/yy, "1999-12-31"
    // ends with 31 and so gives yy/mm/dd, and "12/31/1999" falls through to mm/dd/yy.
    const QString sample = Runtime::FormatDate(Runtime::DateSerial(1999, 12, 31), dateFormat);
    if (sample.startsWith(QLatin1String("31"))) return QStringLiteral("dd/mm/yy");
    if (sample.startsWith(QLatin1String("19")) || sample.startsWith(QLatin1String("99"))) {
        return sample.endsWith(QLatin1String("12")) ? QStringLiteral("yy/dd/mm") : QStringLiteral("yy/mm/dd");
    }
    return QStringLiteral("mm/dd/yy");
}

// A pattern without exactly three parts keeps the default month, day, year order; each part counts
// by its first letter, and an empty part counts as m.
QueryDates::QueryDates(const QString& pattern) : separator_(Runtime::FormatDate(0, QStringLiteral("/")))
{
    const QStringList parts = pattern.toLower().split(QLatin1Char('/'));
    if (parts.size() != 3) return;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const QString& part = parts[static_cast<qsizetype>(i)];
        order_[i] = part.isEmpty() ? 'm' : part[0].toLatin1();
    }
}

QString QueryDates::operator()(OleDate d) const
{
    if (const QString* kept = Kept(d)) return *kept;
    return Make(d);
}

const QString* QueryDates::Kept(OleDate d) const
{
    // Example: with texts kept from 45000 for 10 days, 45009.5 floors to index 9 and is kept,
    // while 45010 is not and gets made.
    const double k = std::floor(d) - keptFrom_;
    if (k >= 0 && k < static_cast<double>(kept_.size())) return &kept_[static_cast<std::size_t>(k)];
    return nullptr;
}

void QueryDates::Keep(OleDate first, int count)
{
    kept_.clear();
    keptFrom_ = std::floor(first);
    kept_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) kept_.push_back(Make(keptFrom_ + k));
}

QString QueryDates::Make(OleDate d) const
{
    // Days from 1 January 1970, which is day 25569.
    const std::chrono::year_month_day ymd{std::chrono::sys_days{} +
                                          std::chrono::days(static_cast<long long>(std::floor(d)) - 25569)};
    // Two-digit year; a negative remainder is moved into 0 to 99.
    const int year = static_cast<int>(ymd.year()) % 100;
    const int parts[3] = {static_cast<int>(static_cast<unsigned>(ymd.day())),
                          static_cast<int>(static_cast<unsigned>(ymd.month())), year < 0 ? year + 100 : year};
    QString text;
    text.reserve(6 + 2 * separator_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        // Any letter other than d or m stands for the year. With order d, m, y and "/", 2 March
        // 2004 reads 02/03/04.
        const int v = parts[order_[i] == 'd' ? 0 : order_[i] == 'm' ? 1 : 2];
        if (i > 0) text += separator_;
        text += QLatin1Char(char('0' + v / 10));
        text += QLatin1Char(char('0' + v % 10));
    }
    return text;
}

QString QueryDates::Run(OleDate first, OleDate last) const
{
    if (last == first) return (*this)(first);
    QString madeFrom;
    QString madeTo;
    const QString* from = Kept(first);
    const QString* to = Kept(last);
    // Made texts live in the locals so the pointers stay valid until the join below.
    if (!from) from = &(madeFrom = Make(first));
    if (!to) to = &(madeTo = Make(last));
    QString text;
    text.reserve(from->size() + 3 + to->size());
    text += *from;
    text += QLatin1String(" - ");
    text += *to;
    return text;
}

QString QueryRangeLine(OleDate start, OleDate end)
{
    const QString first = Runtime::FormatDate(start, QStringLiteral("Long Date"));
    if (end == start) return first;
    return first + QStringLiteral(" to ") + Runtime::FormatDate(end, QStringLiteral("Long Date"));
}

QueryDayTexts::QueryDayTexts(const ShiftTableArray& shifts, const std::function<QString(int)>& explanationText,
                             std::function<QString(int)> noteText, bool notesOnly)
    : noteText_(std::move(noteText)), notesOnly_(notesOnly)
{
    // Every code's text ends with ", " so that the parts can simply be joined; an empty
    // explanationText leaves the explanation texts empty.
    static const QString kComma = QStringLiteral(", ");
    for (int code = 1; code <= kTimeOffCode; ++code)
        shifts_[static_cast<std::size_t>(code)] = Runtime::Trim(shifts[code].Description.str()) + kComma;
    for (int code = 1; code <= kExplanations && explanationText; ++code)
        explanations_[static_cast<std::size_t>(code)] = Runtime::Trim(explanationText(code)) + kComma;
    onCall_ = Runtime::Trim(shifts[kOnCallCode].Description.str()) + kComma;
}

QString QueryDayTexts::operator()(const QueryCell& c) const
{
    // The parts first, so that the text is made in one piece, or shared when it is one part.
    std::array<const QString*, 5> parts{};
    std::size_t n = 0;
    // Parts come in the order first shift, second shift, explanation, on call, note, which is at
    // most five, the size of parts.
    if (!notesOnly_) {
        if (c.s1 >= 1 && c.s1 <= kTimeOffCode) parts[n++] = &shifts_[static_cast<std::size_t>(c.s1)];
        if (c.s2 >= 1 && c.s2 <= kTimeOffCode) parts[n++] = &shifts_[static_cast<std::size_t>(c.s2)];
        if (IsExplanationCode(c.e)) parts[n++] = &explanations_[static_cast<std::size_t>(c.e)];
        if (c.oc == 1) parts[n++] = &onCall_;
    }
    // Note is taken last: its reference points into notes_, which a later call could resize, and
    // it is copied from before this call returns.
    if (c.n > 0 && noteText_) parts[n++] = &Note(c.n);
    if (n == 0) return {};
    if (n == 1) return *parts[0];
    qsizetype length = 0;
    for (std::size_t i = 0; i < n; ++i) length += parts[i]->size();
    QString t(length, Qt::Uninitialized);
    QChar* to = t.data();
    for (std::size_t i = 0; i < n; ++i) {
        std::copy_n(parts[i]->constData(), parts[i]->size(), to);
        to += parts[i]->size();
    }
    return t;
}

const QString& QueryDayTexts::Note(int n) const
{
    // Both vectors grow together to n + 1, and noteText_ is asked once per note number.
    const auto i = static_cast<std::size_t>(n);
    if (i >= notes_.size()) {
        notes_.resize(i + 1);
        noteKnown_.resize(i + 1);
    }
    if (!noteKnown_[i]) {
        notes_[i] = Runtime::Trim(noteText_(n));
        noteKnown_[i] = true;
    }
    return notes_[i];
}

QStringView QueryRun::LineText() const
{
    // For example "Day, " prints as "Day", while a text of just ", " stays as it is.
    if (Text.size() > 2 && Text.endsWith(QLatin1String(", "))) return QStringView(Text).first(Text.size() - 2);
    return Text;
}

// ---------------------------------------------------------------- runs

QueryRuns::QueryRuns(OleDate first, std::vector<QueryRun> room) : runs_(std::move(room))
{
    // Only the room's capacity is kept.
    runs_.clear();
    run_.Start = run_.End = first;
}

void QueryRuns::Day(OleDate d, bool match, const QString& text)
{
    if (!match) {
        Gap(d);
        return;
    }
    // Start equal to d means a fresh run, after construction or a Gap, so this day gives it its
    // text. Example: matches on 10 and 11 with the same text, a gap on 12 and a match on 13 give
    // runs 10-11 and 13-13.
    if (run_.Start == d) {
        run_.Text = text;
    } else if (QString::compare(text, run_.Text, Qt::CaseInsensitive) != 0) {
        Close();
        run_ = {d, d, text};
    } else {
        run_.End = d;
    }
    pending_ = true;
}

void QueryRuns::Close()
{
    if (pending_) runs_.push_back(run_);
    pending_ = false;
}

std::vector<QueryRun> QueryRuns::Finish()
{
    Close();
    return std::move(runs_);
}

// ---------------------------------------------------------------- pages

QueryPages::QueryPages(const Geometry& g) : g_(g), y_(g.BodyTop) {}

void QueryPages::NewPage(Events& out)
{
    out.push_back({Step::NewPage});
    y_ = g_.BodyTop;
    firstOnPage_ = true;
}

QueryPages::Events QueryPages::Heading(bool namesOnly)
{
    Events out;
    // Example: BodyTop 1000, Bottom 5000, LineHeight 200 and y 4500 give 5100, which is at least
    // 5000, so the heading starts a new page.
    if (y_ + 3 * g_.LineHeight >= g_.Bottom) NewPage(out);
    // The blank line before every heading except a page's first. With names only nothing else
    // advances y, so this step moves past the previous heading and the names follow line by line.
    if (!firstOnPage_) y_ += g_.LineHeight;
    out.push_back({Step::Heading, y_});
    firstOnPage_ = false;
    if (!namesOnly) y_ += g_.LineHeight;
    return out;
}

QueryPages::Events QueryPages::Run()
{
    Events out;
    // A run that does not fit repeats the name with " (cont...)" on the new page before the run
    // itself, which makes three events, the room Events has.
    if (y_ + g_.LineHeight >= g_.Bottom) {
        NewPage(out);
        out.push_back({Step::Continued, y_});
        firstOnPage_ = false;
        y_ += g_.LineHeight;
    }
    out.push_back({Step::Run, y_});
    y_ += g_.LineHeight;
    return out;
}

}  // namespace tavrin
