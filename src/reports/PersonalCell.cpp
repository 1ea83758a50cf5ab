/*
 * Builds the lines of text that one day cell of a personal report shows, without drawing anything.
 * PersonalContents::From turns the report block's option values into flags. The PersonalCellLines
 * constructor then prepares, once per report, each shift's description, colour and times line,
 * plus the on-call text and the explanation texts. After that, Lines only puts these cached pieces
 * together for each day and slot: the first shift, then the second, then one wrapped block.
 */
#include "reports/PersonalCell.h"

#include "platform/Runtime.h"
#include "store/CellCodes.h"
#include "store/SchedFiles.h"

namespace tavrin {

namespace {

// Time-off is light red wherever it is printed in colour.
constexpr int kTimeOffColour = 12;

}  // namespace

PersonalContents PersonalContents::From(const ReportSettingsRecord& r)
{
    PersonalContents c;
    // Options[1] through Options[6] match the six contents boxes in order; Options[0] is not read.
    c.Description = r.Options[1] != 0;
    c.Explanation = r.Options[2] != 0;
    c.Times = r.Options[3] != 0;
    c.Length = r.Options[4] != 0;
    c.OnCall = r.Options[5] != 0;
    c.Notes = r.Options[6] != 0;
    c.Colour = r.PrintInColour != 0;
    return c;
}

PersonalCellLines::PersonalCellLines(const SchedFiles& files, const PersonalContents& contents,
                                     const QString& timeFormat, const std::function<QString(int)>& explanationText)
    : c_(contents), notes_(files, contents.Notes)
{
    // Shift codes run from 1 through the time-off code. Index 0 of shifts_ keeps its empty
    // defaults.
    for (int code = 1; code <= kTimeOffCode; ++code) {
        const ShiftRecord& s = files.ShiftTable[code];
        ShiftTexts& t = shifts_[static_cast<std::size_t>(code)];
        t.Description = Runtime::Trim(s.Description.str());
        // Time-off always takes its fixed colour, whatever its entry in ShiftColours holds.
        t.Colour = PaletteColour(code == kTimeOffCode ? kTimeOffColour : files.ShiftColours[code]);
        // Time-off and shifts with no paid hours get no TimesLine. AddShift then skips that second
        // line because the text is empty.
        if (IsUserShift(code) && s.PaidHours > 0) {
            if (c_.Times) {
                // The trailing space separates the times from the hours when Length is also
                // ticked. For example, 7.5 paid hours are appended as "7.50".
                t.TimesLine = Runtime::FormatDate(s.StartTime, timeFormat) + QStringLiteral(" - ") +
                              Runtime::FormatDate(s.EndTime, timeFormat) + QLatin1Char(' ');
            }
            if (c_.Length) t.TimesLine += Runtime::FormatNumber(s.PaidHours, QStringLiteral("####.00"));
        }
    }
    // The carriage return ends each piece, so joined pieces fall on separate lines of the wrapped
    // block.
    onCall_ = Runtime::Trim(files.ShiftTable[kOnCallCode].Description.str()) + QLatin1Char('\r');
    // Without a callback every explanation text stays empty, so no explanation is ever printed.
    if (explanationText) {
        for (int e = 1; e <= kExplanations; ++e) {
            const QString text = Runtime::Trim(explanationText(e));
            if (!text.isEmpty()) explanations_[static_cast<std::size_t>(e)] = text + QLatin1Char('\r');
        }
    }
}

void PersonalCellLines::AddShift(std::vector<PersonalLine>& out, int code) const
{
    const ShiftTexts& t = shifts_[static_cast<std::size_t>(code)];
    // Without colour printing the description line is neither coloured nor given a colour value.
    if (c_.Description) out.push_back({t.Description, c_.Colour, c_.Colour ? t.Colour : 0, false});
    if (!t.TimesLine.isEmpty()) out.push_back({t.TimesLine, false, 0, false});
}

QString PersonalCellLines::NoteText(int n) const
{
    return Runtime::Trim(notes_(n));
}

std::vector<PersonalLine> PersonalCellLines::Lines(const DayRecord& day, int slot) const
{
    std::vector<PersonalLine> out;
    Lines(day, slot, out);
    return out;
}

void PersonalCellLines::Lines(const DayRecord& day, int slot, std::vector<PersonalLine>& out) const
{
    // Clearing first keeps a reused vector from carrying over the previous cell's lines.
    out.clear();
    if (!IsSlot(slot)) return;
    const int s1 = day.Shift1Code[slot];
    // A number cell keeps its hundredths where a second shift would be and its whole part
    // where a note number would be.
    const bool numberCell = s1 == kNumberCellCode;
    if (IsUserShift(s1) || s1 == kTimeOffCode) AddShift(out, s1);
    // The second-shift field of a number cell holds hundredths. Forcing it to 0 keeps that value
    // from being read as a shift code.
    const int s2 = numberCell ? 0 : day.Shift2Code[slot];
    if (IsUserShift(s2)) AddShift(out, s2);

    QString block;
    const int e = day.ExplanationCode[slot];
    if (c_.Explanation && IsExplanationCode(e)) block += explanations_[static_cast<std::size_t>(e)];
    if (c_.OnCall && day.OnCallFlag[slot] == 1) block += onCall_;
    if (c_.Notes && !numberCell) block += NoteText(day.NoteNumber[slot]);
    // The block is added only when some piece was ticked and present, and it is always added after
    // the shift lines.
    if (!block.isEmpty()) out.push_back({std::move(block), false, 0, true});
}

}  // namespace tavrin
