/*
 * Builds the text and line colour for one cell item of a grid cell, chosen by a cell content code,
 * from a cell's shift, on-call, explanation and note entries. AppendCellItemText is the core: it
 * switches on the code and asks CellTextContext for shift names, explanation names, start–end
 * texts and colours. The context caches these lazily in mutable arrays, so repeated cells reuse
 * them. LineColour is shared across the items of one line, so the order in which items are
 * appended decides which colour the line ends with.
 */
#include "grid/CellText.h"

#include <cmath>

#include "platform/Runtime.h"

namespace tavrin {

namespace {

constexpr std::uint32_t kTimeOffColour = PaletteColour(12);

// Gives 0 for anything not a user shift, and NaN or infinite hours also read as 0. This way every
// caller's "> 0" test skips times and lengths for such shifts.
float PaidHours(const CellTextContext& ctx, int code)
{
    if (!IsUserShift(code)) return 0;
    const float h = (*ctx.shifts)[code].PaidHours;
    return std::isfinite(h) ? h : 0.0f;
}

QString Time(const CellTextContext& ctx, OleDate t)
{
    return Runtime::FormatDate(t, ctx.timeFormat);
}
QString Start(const CellTextContext& ctx, int code)
{
    return Time(ctx, (*ctx.shifts)[code].StartTime);
}
QString End(const CellTextContext& ctx, int code)
{
    return Time(ctx, (*ctx.shifts)[code].EndTime);
}
// Goes through the context so shift codes use its cached start–end text.
QString StartEnd(const CellTextContext& ctx, int code)
{
    return ctx.StartEnd(code);
}

// Removes only one comma. Callers add at most one trailing comma per part, and the last part's
// comma is the one removed.
void DropTrailingComma(QString& t)
{
    if (t.endsWith(QLatin1Char(','))) t.chop(1);
}

}  // namespace

// True for Shift2 (121), Shift1And2 (122), Shift2Times (125), Start2, End2, StartEnd2, Length2,
// Length1And2 and Shift1And2Explanation (501).
bool ShowsSecondShift(int code)
{
    switch (code) {
        case 121:
        case 122:
        case 125:
        case 131:
        case 141:
        case 151:
        case 161:
        case 162:
        case 501:
            return true;
        default:
            return false;
    }
}

int CodeLines(int code)
{
    // For example, NoteText 310 gives 1, NoteText2Line 1310 gives 2 and NoteText3Line 2310 gives
    // 3.
    return code > 1999 ? 3 : code > 999 ? 2 : 1;
}

const QString& CellTextContext::ShiftName(int code) const
{
    static const QString kNone;
    const ShiftRecord* s = ShiftFor(*shifts, code);
    // A negative code wraps to a huge size_t and fails the size check, so it also gets the empty
    // name.
    const auto i = static_cast<std::size_t>(code);
    if (!s || i >= shiftNames_.size()) return kNone;
    // The name is fixed at first lookup, so useAbbreviations must be set before any lookup on this
    // context.
    if (!shiftNamed_[i]) {
        shiftNames_[i] = Runtime::Trim(useAbbreviations ? s->Abbreviation.str() : s->Description.str());
        shiftNamed_[i] = true;
    }
    return shiftNames_[i];
}

QString CellTextContext::StartEnd(int code) const
{
    const auto i = static_cast<std::size_t>(code);
    // Codes outside the shift range are formatted on every call and never cached.
    if (!IsShiftCode(code)) return Start(*this, code) + QStringLiteral(" - ") + End(*this, code);
    if (!shiftTimed_[i]) {
        shiftTimes_[i] = Start(*this, code) + QStringLiteral(" - ") + End(*this, code);
        shiftTimed_[i] = true;
    }
    return shiftTimes_[i];
}

const QString& CellTextContext::ExplanationName(int e) const
{
    static const QString kNone;
    if (!IsExplanationCode(e)) return kNone;
    const auto i = static_cast<std::size_t>(e);
    if (!explanationNamed_[i]) {
        // Order of precedence: abbreviation, then the list callback (whose text is not trimmed
        // here), then the description.
        explanationNames_[i] = useAbbreviations      ? Runtime::Trim(explanations->Abbreviation[e].str())
                               : explanationListText ? explanationListText(e)
                                                     : Runtime::Trim(explanations->Description[e].str());
        explanationNamed_[i] = true;
    }
    return explanationNames_[i];
}

std::uint32_t CellTextContext::ShiftColour(int code) const
{
    // Codes outside the shift range get palette colour 0.
    return IsShiftCode(code) ? PaletteColour((*shiftColours)[code]) : PaletteColour(0);
}

QString CellItemText(int code, const CellValues& v, const CellTextContext& ctx, LineColour& line)
{
    QString t;
    AppendCellItemText(code, v, ctx, line, t);
    return t;
}

void AppendCellItemText(int code, const CellValues& v, const CellTextContext& ctx, LineColour& line, QString& out)
{
    const bool first = v.FirstPresent();
    const bool second = v.SecondPresent();
    // Time-off shows whenever s1 is the time-off code and the context allows it, and it takes over
    // the first name.
    const bool timeOff = v.s1 == kTimeOffCode && ctx.showTimeOff;
    static const QString kNone;
    const auto firstName = [&]() -> const QString& {
        return timeOff ? ctx.ShiftName(kTimeOffCode) : first ? ctx.ShiftName(v.s1) : kNone;
    };
    // Items 120, 122 and 124: the first shift's colour and the mark, or red for a shown time-off.
    const auto firstColour = [&]() {
        if (timeOff) {
            line.colour = kTimeOffColour;
        } else {
            line.colour = first ? ctx.ShiftColour(v.s1) : PaletteColour(0);
            line.mark = true;
        }
    };
    // Once a first-shift item has marked the line, a second-shift item leaves its colour alone. So
    // Shift1 followed by Shift2 keeps the first shift's colour, while Shift2 followed by Shift1
    // ends with it too.
    const auto secondColour = [&]() {
        if (!line.mark) line.colour = second ? ctx.ShiftColour(v.s2) : PaletteColour(0);
    };
    const auto hours = [&](float h) { out += Runtime::FormatNumber(h, QStringLiteral("#0.00")); };

    switch (code) {
        case CellCode::Shift1:
            firstColour();
            out += firstName();
            return;
        case CellCode::Shift2:
            secondColour();
            if (second) out += ctx.ShiftName(v.s2);
            return;
        case CellCode::Shift1And2:
            firstColour();
            out += firstName();
            if (second) {
                out += QLatin1Char(',');
                out += ctx.ShiftName(v.s2);
            }
            return;
        case CellCode::Shift1Times:
            // An empty cell (s1 0) leaves the line's colour as earlier items set it.
            if (v.s1 > 0) firstColour();
            out += firstName();
            if (first && PaidHours(ctx, v.s1) > 0) {
                out += QLatin1Char(',');
                out += StartEnd(ctx, v.s1);
            }
            return;
        case CellCode::Shift2Times:
            secondColour();
            // The colour is still applied when there is no second shift, so the line takes colour
            // 0 unless it is marked.
            if (!second) return;
            out += ctx.ShiftName(v.s2);
            if (PaidHours(ctx, v.s2) > 0) {
                out += QLatin1Char(',');
                out += StartEnd(ctx, v.s2);
            }
            return;
        case CellCode::Start1:
            if (first && PaidHours(ctx, v.s1) > 0) out += Start(ctx, v.s1);
            return;
        case CellCode::Start2:
            if (second && PaidHours(ctx, v.s2) > 0) out += Start(ctx, v.s2);
            return;
        case CellCode::End1:
            if (first && PaidHours(ctx, v.s1) > 0) out += End(ctx, v.s1);
            return;
        case CellCode::End2:
            if (second && PaidHours(ctx, v.s2) > 0) out += End(ctx, v.s2);
            return;
        case CellCode::StartEnd1:
            if (first && PaidHours(ctx, v.s1) > 0) out += StartEnd(ctx, v.s1);
            return;
        case CellCode::StartEnd2:
            if (second && PaidHours(ctx, v.s2) > 0) out += StartEnd(ctx, v.s2);
            return;
        case CellCode::Length1:
            if (first && PaidHours(ctx, v.s1) > 0) hours(PaidHours(ctx, v.s1));
            return;
        case CellCode::Length2:
            if (second && PaidHours(ctx, v.s2) > 0) hours(PaidHours(ctx, v.s2));
            return;
        // With no first shift nothing shows. With 8 and 4 paid hours the cell shows 12, and with 0
        // and 0 it stays empty.
        case CellCode::Length1And2: {
            if (!first) return;
            const float sum = PaidHours(ctx, v.s1) + (second ? PaidHours(ctx, v.s2) : 0.0f);
            if (sum > 0) hours(sum);
            return;
        }
        case CellCode::Explanation:
            out += ctx.ExplanationName(v.e);
            return;
        case CellCode::NoteText:
        // The three codes give the same text and differ only in the lines CodeLines gives them.
        case CellCode::NoteText2Line:
        case CellCode::NoteText3Line:
            if (v.n > 0 && ctx.noteText) out += Runtime::Trim(ctx.noteText(v.n));
            return;
        case CellCode::NoteStatus:
            if (v.n > 0) out += ctx.ShiftName(kNoteCode);
            return;
        case CellCode::OnCallStatus:
            if (v.oc == 1) out += ctx.ShiftName(kOnCallCode);
            return;
        case CellCode::Shift1Explanation: {
            if (timeOff) {
                line.colour = kTimeOffColour;
            } else if (first) {
                line.colour = ctx.ShiftColour(v.s1);
                line.mark = true;
            }
            // The comma only joins two names: an explanation alone reads "Vacation", not ",Vacation".
            const QString& name = firstName();
            QString t = name.isEmpty() ? ctx.ExplanationName(v.e) : name + QLatin1Char(',') + ctx.ExplanationName(v.e);
            // Handles a shift name with an empty explanation: "D," becomes "D".
            DropTrailingComma(t);
            out += t;
            return;
        }
        case CellCode::Shift1And2Explanation: {
            // This item never sets mark, so a later Shift2 item can still recolour the line.
            if (timeOff)
                line.colour = kTimeOffColour;
            else if (first)
                line.colour = ctx.ShiftColour(v.s1);
            QString t;
            // Each part carries a trailing comma: D, N and V give "D,N,V," and then "D,N,V".
            if (first) t += ctx.ShiftName(v.s1) + QLatin1Char(',');
            if (second) t += ctx.ShiftName(v.s2) + QLatin1Char(',');
            if (IsExplanationCode(v.e)) t += ctx.ExplanationName(v.e) + QLatin1Char(',');
            // Time-off replaces every other part.
            if (timeOff) t = ctx.ShiftName(kTimeOffCode);
            DropTrailingComma(t);
            out += t;
            return;
        }
        default:
            // Unknown codes, such as None and ScreenCellIcon, add nothing.
            return;
    }
}

}  // namespace tavrin
