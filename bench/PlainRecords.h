/*
 * Reads and writes the store's records as little-endian fields laid end to end. FieldsIn and
 * FieldsOut each hold a cursor that every call moves past the field it handled, so the order of
 * calls is the record's layout. The Get and Put functions list each record's fields in that order.
 * On a little-endian host, multi-byte values and integer arrays are copied straight from memory;
 * on other hosts they are built byte by byte. No call checks lengths, so the caller's buffer must
 * hold the whole record.
 */
#pragma once
// The working files' records read and written the plain way, field by field, little-endian, at
// the offsets the records lay them out: the baselines' own codec, which no program code enters.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "store/Records.h"

namespace tavrin::bench {

// A record's fields read one after another, little-endian, as the record lays them out.
class FieldsIn {
public:
    // The pointer is not owned. Every read moves it forward, and nothing stops it from running
    // past the end of the buffer.
    explicit FieldsIn(const std::uint8_t* p) : p_(p) {}
    Byte U8() { return *p_++; }
    Int16 I16() { return static_cast<Int16>(Le<std::uint16_t>()); }
    Int32 I32() { return static_cast<Int32>(Le<std::uint32_t>()); }
    std::int64_t I64() { return static_cast<std::int64_t>(Le<std::uint64_t>()); }
    // The 32 stored bits are reinterpreted as an IEEE float, so the bytes 00 00 80 3F read as
    // 1.0f.
    float F32() { return std::bit_cast<float>(Le<std::uint32_t>()); }
    double F64() { return std::bit_cast<double>(Le<std::uint64_t>()); }
    template <std::size_t N>
    void Text(FixedText<N>& t)
    {
        // All N bytes are copied as stored; no terminator is added or looked for.
        Bytes(t.bytes.data(), N);
    }
    void Bytes(std::uint8_t* to, std::size_t n)
    {
        std::memcpy(to, p_, n);
        p_ += n;
    }
    // Whole arrays of integers and of texts.
    template <class T, std::size_t K>
    void Ints(std::array<T, K>& a)
    {
        // On a little-endian host the array's memory already matches the stored order, so one copy
        // of K times sizeof(T) bytes is enough. Otherwise each element goes through its unsigned
        // type, so the shifts in Le stay well defined.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(a.data(), p_, sizeof a);
            p_ += sizeof a;
        } else {
            for (T& v : a) v = static_cast<T>(Le<std::make_unsigned_t<T>>());
        }
    }
    template <std::size_t N, std::size_t K>
    void Texts(std::array<FixedText<N>, K>& a)
    {
        // The texts lie back to back, N bytes each, so text k starts at k*N. The cursor then moves
        // past all K*N bytes at once.
        for (std::size_t k = 0; k < K; ++k) std::memcpy(a[k].bytes.data(), p_ + k * N, N);
        p_ += K * N;
    }

private:
    template <class U>
    U Le()
    {
        U v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p_, sizeof v);
        } else {
            // Byte k lands at bit 8k, so the bytes 34 12 give 0x1234 for a uint16. The cast is
            // needed because a small U is promoted to int for the shift.
            for (std::size_t k = 0; k < sizeof v; ++k) v = static_cast<U>(v | U{p_[k]} << (8 * k));
        }
        // The cursor moves by the value's size on both paths, so later fields start at the same
        // place on any host.
        p_ += sizeof v;
        return v;
    }
    const std::uint8_t* p_;
};

// And written so.
class FieldsOut {
public:
    explicit FieldsOut(std::uint8_t* p) : p_(p) {}
    void U8(Byte v) { *p_++ = v; }
    void I16(Int16 v) { Le(static_cast<std::uint16_t>(v)); }
    void I64(std::int64_t v) { Le(static_cast<std::uint64_t>(v)); }
    void F32(float v) { Le(std::bit_cast<std::uint32_t>(v)); }
    void F64(double v) { Le(std::bit_cast<std::uint64_t>(v)); }
    template <std::size_t N>
    void Text(const FixedText<N>& t)
    {
        Bytes(t.bytes.data(), N);
    }
    void Bytes(const std::uint8_t* from, std::size_t n)
    {
        std::memcpy(p_, from, n);
        p_ += n;
    }
    template <class T, std::size_t K>
    void Ints(const std::array<T, K>& a)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p_, a.data(), sizeof a);
            p_ += sizeof a;
        } else {
            for (T v : a) Le(static_cast<std::make_unsigned_t<T>>(v));
        }
    }
    template <std::size_t N, std::size_t K>
    void Texts(const std::array<FixedText<N>, K>& a)
    {
        for (std::size_t k = 0; k < K; ++k) std::memcpy(p_ + k * N, a[k].bytes.data(), N);
        p_ += K * N;
    }

private:
    template <class U>
    void Le(U v)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p_, &v, sizeof v);
        } else {
            // The lowest byte is written first, so 0x1234 is stored as 34 then 12, which is what
            // FieldsIn::Le reads back.
            for (std::size_t k = 0; k < sizeof v; ++k) p_[k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
        p_ += sizeof v;
    }
    std::uint8_t* p_;
};

// This takes the caller's reader by reference, so the cursor ends just past the report and
// GetFormat can go on from there. The list of pointers fills its eight Int16 fields in the listed
// order.
inline void GetReport(FieldsIn& in, ReportSettingsRecord& r)
{
    in.Text(r.Title);
    for (Int16* v : {&r.PrintQuality, &r.Orientation, &r.HasShadingOptions, &r.HasMargins, &r.ShadePercent,
                     &r.ShadeDayRuler, &r.ShadeCoverage, &r.PrintInColour})
        *v = in.I16();
    in.Ints(r.Margins.items);
    r.Centimetres = in.I16();
    r.UseScreenFont = in.I16();
    in.Text(r.FontName);
    r.FontSize = in.F32();
    r.FontBold = in.I16();
    r.FontItalic = in.I16();
    in.Ints(r.Options.items);
}

// The fields must come in the same order as in GetReport, or a report written here would not read
// back unchanged.
inline void PutReport(FieldsOut& out, const ReportSettingsRecord& r)
{
    out.Text(r.Title);
    for (Int16 v : {r.PrintQuality, r.Orientation, r.HasShadingOptions, r.HasMargins, r.ShadePercent, r.ShadeDayRuler,
                    r.ShadeCoverage, r.PrintInColour})
        out.I16(v);
    out.Ints(r.Margins.items);
    out.I16(r.Centimetres);
    out.I16(r.UseScreenFont);
    out.Text(r.FontName);
    out.F32(r.FontSize);
    out.I16(r.FontBold);
    out.I16(r.FontItalic);
    out.Ints(r.Options.items);
}

// Each table starts its own cursor at the first byte of `from`. The name and position texts are
// read as whole arrays before the scalar fields.
inline void GetEmployees(const std::uint8_t* from, EmployeeTable& t)
{
    FieldsIn in(from);
    in.Texts(t.Name.items);
    in.Texts(t.Position.items);
    t.CostMarker = in.I16();
    t.DailyOTThreshold = in.F32();
    t.DailyOTFactor = in.F32();
    t.OTPeriodDays = in.I16();
    t.PeriodOTThreshold = in.F32();
    t.PeriodOTFactor = in.F32();
    in.Ints(t.PayRate.items);
    in.Ints(t.PayType.items);
}

inline void PutEmployees(std::uint8_t* to, const EmployeeTable& t)
{
    FieldsOut out(to);
    out.Texts(t.Name.items);
    out.Texts(t.Position.items);
    out.I16(t.CostMarker);
    out.F32(t.DailyOTThreshold);
    out.F32(t.DailyOTFactor);
    out.I16(t.OTPeriodDays);
    out.F32(t.PeriodOTThreshold);
    out.F32(t.PeriodOTFactor);
    out.Ints(t.PayRate.items);
    out.Ints(t.PayType.items);
}

// The settings as a flush stores them: the current format's number in its field.
inline void PutSettings(std::uint8_t* to, const SchedulePropertiesRecord& s, int currentFormat)
{
    // Every field is written in stored order, from PeriodStart through the trailing reserved
    // bytes.
    FieldsOut out(to);
    out.F64(s.PeriodStart);
    out.F64(s.PeriodEnd);
    out.Text(s.ReadWritePassword);
    out.I16(s.FirstDayOfWeek);
    out.I16(s.FirstVisibleDay);
    out.Ints(s.RowMap.items);
    out.I16(s.CropReportImages);
    out.Text(s.ReadOnlyPassword);
    out.Text(s.ExportFileName);
    out.Text(s.PublishFolder);
    out.U8(s.UppercaseFileNames);
    PutReport(out, s.CostReportSettings);
    PutReport(out, s.EmployeeCalendarSettings);
    PutReport(out, s.PersonalScheduleSettings);
    // The items of the ReportSettings array follow the three named reports, one after another in
    // array order.
    for (const ReportSettingsRecord& r : s.ReportSettings.items) PutReport(out, r);
    const CopyMultipleOptions& c = s.CopyOptions;
    for (Int16 v : {c.CopyShifts, c.CopyTimeOff, c.CopyExplanations, c.CopyNotes, c.CopyOnCall, c.Overwrite})
        out.I16(v);
    out.Text(c.Reserved);
    out.I16(s.LegacyCoverageFlag);
    // The format field takes currentFormat instead of a value from s, so a record written here
    // carries the running format number. Only the low 16 bits of that number are kept.
    out.I16(static_cast<Int16>(currentFormat));
    out.Text(s.SiblingAppPath);
    out.I16(s.HighlightQuery);
    out.I16(s.ToolTipsOff);
    // The reserved bytes are copied raw, their count taken from the array itself.
    out.Bytes(s.Reserved.items.data(), s.Reserved.items.size());
}

inline void GetShift(const std::uint8_t* from, ShiftRecord& r)
{
    FieldsIn in(from);
    in.Text(r.Description);
    r.StartTime = in.F64();
    r.EndTime = in.F64();
    r.ColourIndex = in.I16();
    // QuickKey takes a single byte between the colour index and the abbreviation.
    r.QuickKey = in.U8();
    in.Text(r.Abbreviation);
    r.BreakHours = in.F32();
    r.PaidHours = in.F32();
}

inline void GetExplanations(const std::uint8_t* from, ExplanationTable& t)
{
    FieldsIn in(from);
    in.Texts(t.Description.items);
    in.Texts(t.Abbreviation.items);
    // The quick keys are raw bytes, one per item, read after both text arrays.
    in.Bytes(t.QuickKey.items.data(), t.QuickKey.items.size());
}

// Like GetReport, this takes the caller's reader, because GetFormat calls it in the middle of a
// record.
inline void GetFilter(FieldsIn& in, QueryFilter& q)
{
    in.Text(q.Title);
    q.IgnoreNames = in.I16();
    q.IgnoreExplanations = in.I16();
    q.IgnoreShifts = in.I16();
    q.ByPosition = in.I16();
    in.Text(q.Position);
    // Each selection array is copied as raw bytes, its length taken from the array's own size.
    in.Bytes(q.SelectedNames.items.data(), q.SelectedNames.items.size());
    in.Bytes(q.SelectedExplanations.items.data(), q.SelectedExplanations.items.size());
    in.Bytes(q.SelectedShifts.items.data(), q.SelectedShifts.items.size());
}

inline void GetFormat(const std::uint8_t* from, ScheduleFormatRecord& f)
{
    FieldsIn in(from);
    f.Reserved0 = in.I16();
    in.Text(f.FormatName);
    f.ShowCellStatusIcon = in.I16();
    in.Text(f.TimeFormat);
    for (Int16* v : {&f.HidePositionColumn, &f.IconStep, &f.ShowShiftIcon, &f.UseAbbreviations, &f.RulerDayNameStyle,
                     &f.RulerDateStyle, &f.DaysOnScreen})
        *v = in.I16();
    in.Text(f.ScreenFontName);
    f.ScreenFontSize = in.F32();
    for (Int16* v : {&f.ScreenFontBold, &f.ScreenFontItalic, &f.ShowTimeOff, &f.VisibleCoverageTotals}) *v = in.I16();
    GetReport(in, f.PrintSettings);
    f.DaysToPrint = in.I16();
    // Each cell item's six Int16 fields are read in the listed order, with the items stored one
    // after another.
    for (CellItemRecord& c : f.CellItems.items) {
        for (Int16* v : {&c.ContentCode, &c.ShowOnScreen, &c.ShowOnReport, &c.LinkWithNext, &c.BandTop, &c.BandBottom})
            *v = in.I16();
    }
    // Each coverage total is read as a filter, in array order, straight after the cell items.
    for (CoverageTotalRecord& c : f.CoverageTotals.items) GetFilter(in, c);
    f.PrintQueryNumber = in.I16();
    f.NonMatchingCellsMode = in.I16();
    f.OmitCoverageTotals = in.I16();
    in.Ints(f.Reserved1.items);
    in.Ints(f.Reserved2.items);
    // The last reserved text ends the format record.
    in.Text(f.Reserved3);
}

}  // namespace tavrin::bench
