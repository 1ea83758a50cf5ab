/*
 * Decides where a shift code goes in a day cell by comparing its time span with the cell's first
 * shift, then writes it there through PlaceShift. Spans come from SpanOf, either read from the
 * shift table on each call or measured once in ShiftTimes. ShiftPlacement works out the place for
 * all 256 first-shift bytes up front, while ShiftPlacer works it out lazily for each first shift
 * it meets; both use the same PlaceOf decision.
 */
#include "store/TwoShiftRule.h"

#include <cmath>

namespace tavrin {

namespace {

constexpr long kSecondsPerDay = 86400;
// A shift that ends at or before its start ends the next day; the end moves on by 23:59:59.
constexpr long kPastMidnight = kSecondsPerDay - 1;

// The time of day of a stored time, in whole seconds (the fraction of the date only).
long SecondsOfDay(OleDate t)
{
    // A non-finite time counts as midnight; otherwise 0.75 gives 0.75 × 86400 = 64800 (18:00), and
    // a fraction that rounds to 86400 wraps to 0.
    if (!std::isfinite(t)) return 0;
    const double frac = t - std::floor(t);
    const long s = std::lround(frac * kSecondsPerDay);
    return s >= kSecondsPerDay ? 0 : s;
}

using Span = ShiftTimes::Span;

Span SpanOf(const ShiftRecord& r)
{
    Span s{SecondsOfDay(r.StartTime), SecondsOfDay(r.EndTime), std::isfinite(r.PaidHours) && r.PaidHours != 0};
    // Start 79200 (22:00) with end 21600 (06:00) gives end 21600 + 86399 = 107999.
    if (s.end <= s.start) s.end += kPastMidnight;
    return s;
}

bool Overlap(const Span& one, const Span& two)
{
    const long a1 = one.start, b1 = one.end, a2 = two.start, b2 = two.end;
    // Every comparison is strict, so spans that only touch (09:00–17:00 and 17:00–21:00) or are
    // identical do not overlap.
    return (a1 > a2 && a1 < b2) || (a2 > a1 && a2 < b1) || (b1 > a2 && b1 < b2) || (b2 > a1 && b2 < b1);
}

// Where the rule puts `code` (1..99) into a cell whose first shift is `s1`, with the spans of
// the shift codes from `spanOf`.
template <class SpanOfCode>
ShiftPlace PlaceOf(int s1, int code, bool twoShiftMode, SpanOfCode&& spanOf)
{
    // The checks run in this order, so a Time-Off first shift blocks the code even in single-shift
    // mode.
    if (s1 == kTimeOffCode) return ShiftPlace::None;
    if (s1 == 0 || !twoShiftMode) return ShiftPlace::First;
    if (s1 == code) return ShiftPlace::None;
    const Span one = spanOf(s1);
    const Span two = spanOf(code);
    // An unpaid shift on either side skips the overlap and order tests and is placed second.
    if (!one.paid || !two.paid) return ShiftPlace::Second;
    if (Overlap(one, two)) return ShiftPlace::Conflict;
    // Equal starts keep the existing shift first.
    return two.start < one.start ? ShiftPlace::Earlier : ShiftPlace::Second;
}

template <class SpanOfCode>
TwoShiftOutcome Apply(DayRecord& day, int slot, int code, bool twoShiftMode, SpanOfCode&& spanOf)
{
    if (!IsSlot(slot) || !IsUserShift(code)) return {};
    return PlaceShift(day, slot, static_cast<Byte>(code), PlaceOf(day.Shift1Code[slot], code, twoShiftMode, spanOf));
}

}  // namespace

ShiftTimes::ShiftTimes(const ShiftTableArray& shifts)
{
    // Index 0 keeps the default span, which has no paid hours.
    for (int code = 1; code <= kShiftCodes; ++code) spans_[static_cast<std::size_t>(code)] = SpanOf(shifts[code]);
}

ShiftPlacement::ShiftPlacement(int code, bool twoShiftMode, const ShiftTimes& times)
{
    if (!IsUserShift(code)) return;  // placed nowhere
    code_ = static_cast<Byte>(code);
    // Every value a first-shift byte can hold gets an entry, so Apply indexes places_ without a
    // range check.
    for (std::size_t s1 = 0; s1 < places_.size(); ++s1) {
        places_[s1] = PlaceOf(static_cast<int>(s1), code, twoShiftMode, [&times](int c) { return times.Of(c); });
    }
}

// Keeps a reference to shifts, so the table must outlive the placer; an invalid code leaves code_
// at 0, which Apply tests before any lookup.
ShiftPlacer::ShiftPlacer(int code, bool twoShiftMode, const ShiftTableArray& shifts)
    : shifts_(shifts), twoShiftMode_(twoShiftMode)
{
    if (!IsUserShift(code)) return;  // placed nowhere
    code_ = static_cast<Byte>(code);
    span_ = SpanOf(shifts[code]);
}

void ShiftPlacer::Learn(Byte s1)
{
    // The code's own span comes from span_; any other code is read from the table, and one that
    // ShiftFor cannot find counts as unpaid and so is placed second.
    places_[s1] = PlaceOf(s1, code_, twoShiftMode_, [this](int c) {
        if (c == code_) return span_;
        const ShiftRecord* r = ShiftFor(shifts_, c);
        return r ? SpanOf(*r) : Span{};
    });
    known_[s1] = true;
}

bool ShiftsConflict(const ShiftRecord& first, const ShiftRecord& second)
{
    const Span one = SpanOf(first);
    const Span two = SpanOf(second);
    // Both shifts need paid hours before their spans are compared.
    return one.paid && two.paid && Overlap(one, two);
}

TwoShiftOutcome ApplyTwoShiftRule(DayRecord& day, int slot, int code, bool twoShiftMode, const ShiftTableArray& shifts)
{
    // Each call looks shifts up in the table again; the ShiftTimes overload reuses spans measured
    // once.
    return Apply(day, slot, code, twoShiftMode, [&shifts](int c) {
        const ShiftRecord* r = ShiftFor(shifts, c);
        return r ? SpanOf(*r) : Span{};
    });
}

TwoShiftOutcome ApplyTwoShiftRule(DayRecord& day, int slot, int code, bool twoShiftMode, const ShiftTimes& times)
{
    return Apply(day, slot, code, twoShiftMode, [&times](int c) { return times.Of(c); });
}

}  // namespace tavrin
