// The runtime rules: number and date patterns, Str and Val, rounding, parts of dates and the
// reading of typed dates and times. The shared test main pins English (United States).

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <climits>
#include <cmath>

#include "platform/Runtime.h"

namespace tavrin::test {
namespace {

using namespace Runtime;

// Builds an OleDate from a calendar day and a time of day by adding the fraction of a day that
// TimeSerial returns to the whole-day serial from FromYmd. Hour, minute and second default to
// zero, so At(y, m, d) is midnight of that day.
OleDate At(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0)
{
    return OleDates::FromYmd(y, m, d) + TimeSerial(h, mi, s);
}

// One FormatNumber expectation: the input value, the pattern as UTF-8 text and the exact text the
// call must return.
struct NumberCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(RuntimeFormatNumber, Patterns)
{
    const NumberCase cases[] = {
        // Optional and required digits, the point always shown.
        {7.5, "#####.##", "7.5"},
        {7, "#####.##", "7."},
        {0, "#####", ""},
        {0.5, "####.00", ".50"},
        {0, "#0.00", "0.00"},
        {7.5, "#0.00", "7.50"},
        {2.5, "#####.#0", "2.50"},
        {3, "#####.0", "3.0"},
        {7, "00", "07"},
        {123456, "##0", "123456"},  // more digits than places
        {12.5, ".00", "12.50"},
        {99.99, "##.##", "99.99"},
        // Rounding halves away from zero on the typed digits.
        {2.5, "#####", "3"},
        {-2.5, "0", "-3"},
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {9.996, "#0.00", "10.00"},
        {0.4, "#", ""},
        // Whole numbers in digit places only: padded to the places from the first "0" on, a
        // minus before any but zero, and no more than 15 significant digits.
        {-12, "#####", "-12"},
        {0, "0", "0"},
        {-0.0, "00", "00"},
        {-7, "000", "-007"},
        {3, "#0#", "03"},
        {123456789012345, "#", "123456789012345"},
        {1234567890123456, "#", "1234567890123460"},
        // Sections: negative, empty negative, zero, literal zero text.
        {0, "##0.00;;\\-", "-"},
        {-7.5, "##0.00;;\\-", "-7.50"},
        {7.5, "##0.00;;\\-", "7.50"},
        {-7.5, "0.00;(0.00)", "(7.50)"},
        {0, "0.00;(0.00);\"nil\"", "nil"},
        {0, "0.00;(0.00);", "0.00"},
        {-0.001, "0.00", "0.00"},  // no minus before digits that are all zero
        // Grouping, scaling, percent, literals.
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {123, "#,##0", "123"},
        {1234, "#,###", "1,234"},
        {1234567, "#,##0,", "1,235"},
        {0.256, "0.0%", "25.6%"},
        {42, "\\#0 \"hrs\"", "#42 hrs"},
        {5, "$#0.00", "$5.00"},
        {-5, "$#0.00", "-$5.00"},
        {5551234, "000-0000", "555-1234"},
        // Empty pattern: the general number.
        {0.5, "", "0.5"},
        {-12, "", "-12"},
    };
    // Streaming the value and pattern after EXPECT_EQ names the failing case in the gtest output
    // without stopping the loop.
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value << " \"" << c.pattern << "\"";
}

struct DateCase {
    OleDate value;
    const char* pattern;
    const char* expected;
};

// One table mixes the lowercase tokens ("m", "n", "a/p") with Qt-style tokens ("MM", "dd",
// "DD/MM/YY"). "m" right after an "h" means minutes, and anywhere else it means the month. Named
// patterns match whatever the case ("long date"). An empty pattern prints date and time, or only
// the date when the fraction is zero, as the last two cases show.
TEST(RuntimeFormatDate, Patterns)
{
    // eve is a PM time with one-digit minutes and seconds, so 12-hour conversion and the padding
    // in "nn" and "ss" both show.
    const OleDate eve = At(1999, 12, 31, 19, 5, 9);  // a Friday
    // morning is an AM time with no seconds, the counterpart to eve for the a/p and A/P markers.
    const OleDate morning = At(1998, 11, 30, 7, 30);
    const DateCase cases[] = {
        {eve, "d", "31"},
        {At(1999, 3, 4), "d/m/yy", "4/3/99"},
        {At(1999, 3, 4), "dd/mm/yyyy", "04/03/1999"},
        {eve, "ddd", "Fri"},
        {eve, "DDD", "Fri"},
        {eve, "dddd", "Friday"},
        {eve, "mmm", "Dec"},
        {eve, "mmmm, yyyy", "December, 1999"},
        {eve, "m-d", "12-31"},
        {eve, "d-m", "31-12"},
        {eve, "yy", "99"},
        {At(2005, 2, 1), "y", "32"},  // day of the year
        // Times: a/p and am/pm as written, 12-hour with them, 24-hour without.
        {eve, "h:nna/p", "7:05p"},
        {morning, "h:nna/p", "7:30a"},
        {morning, "hh:nnA/P", "07:30A"},
        {eve, "hh:nn", "19:05"},
        {eve, "h:nn:ss AM/PM", "7:05:09 PM"},
        {eve, "h:nn am/pm", "7:05 pm"},
        {eve, "h:nn AMPM", "7:05 PM"},
        {At(1999, 1, 1, 0, 15), "h:nna/p", "12:15a"},
        {At(1999, 1, 1, 12, 0), "h:nna/p", "12:00p"},
        {TimeSerial(0, 45, 0), "h:nn", "0:45"},
        // "m" after "h" is minutes, elsewhere the month.
        {eve, "h:mm", "19:05"},
        {eve, "hh:mm:ss", "19:05:09"},
        {eve, "h:mma/p m", "7:05p 12"},
        // Qt-style display formats built from the locale ("MM" is the month).
        {eve, "MM/dd/yyyy", "12/31/1999"},
        {At(1998, 11, 30), "dd.MM.yyyy", "30.11.1998"},
        {At(1998, 11, 3), "yyyy-MM-dd", "1998-11-03"},
        {At(1998, 11, 30), "dd-MMM-yyyy", "30-Nov-1998"},
        {eve, "DD/MM/YY", "31/12/99"},
        // Literals and named patterns.
        {eve, "\\d\\a\\y d", "day 31"},
        {eve, "\"Week of\" m/d", "Week of 12/31"},
        {eve, "Short Date", "12/31/99"},
        {eve, "Long Date", "Friday, December 31, 1999"},
        {eve, "long date", "Friday, December 31, 1999"},
        {eve, "Long Time", "7:05:09 PM"},
        {eve, "Short Time", "19:05"},
        {eve, "ddddd", "12/31/99"},
        {eve, "", "12/31/99 7:05:09 PM"},
        {OleDates::FromYmd(1999, 12, 31), "", "12/31/99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDate(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value << " \"" << c.pattern << "\"";
}

TEST(RuntimeFormatDate, TimeIsRoundedToWholeSeconds)
{
    // 0.9999 / 86400.0 is 0.9999 of a second expressed in days, because one day holds 86400
    // seconds.
    const OleDate almostSeven = TimeSerial(6, 59, 59) + 0.9999 / 86400.0;
    EXPECT_EQ(FormatDate(almostSeven, "h:nna/p"), "7:00a");
    EXPECT_EQ(FormatDate(almostSeven, "hh:nn:ss"), "07:00:00");
    // Just before midnight rounds into the next day.
    EXPECT_EQ(FormatDate(OleDates::FromYmd(1999, 12, 31) + 0.9999999999, "m/d/yyyy hh:nn"), "1/1/2000 00:00");
}

// Str puts a space before any value that is not negative and a minus before negatives. It drops
// the zero before the point and keeps up to 15 significant digits. 0.00001 and 1e15 switch to
// exponent form with a signed exponent of at least two digits, while 0.0001 and 999999999999999
// stay plain.
TEST(RuntimeStrVal, Str)
{
    const std::pair<double, const char*> cases[] = {
        {5, " 5"},
        {-5, "-5"},
        {2.5, " 2.5"},
        {0, " 0"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {1234567, " 1234567"},
        {0.0001, " .0001"},
        {0.00001, " 1E-05"},
        {-1.5e-7, "-1.5E-07"},
        {1e15, " 1E+15"},
        {999999999999999, " 999999999999999"},
        {0.1 + 0.2, " .3"},  // 15 significant digits
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(Str(n), expected) << n;
}

// Val reads the longest leading number. It skips leading blanks, tabs and newlines and ignores
// spaces between digits ("1 000" is 1000). It stops at a comma, a second point or a letter, and it
// accepts an E or D exponent. The &H and &O prefixes read hex and octal: &HFFFF gives -1 while
// &H10000 gives 65536. Text with no digits, a lone "-" and "&Hx" all give 0.
TEST(RuntimeStrVal, Val)
{
    const std::pair<const char*, double> cases[] = {
        {" 12.5abc", 12.5}, {"", 0},         {"abc", 0},       {"-7", -7},         {"+3", 3},    {".5", 0.5},
        {"1,000", 1},       {"1 000", 1000}, {"12.5.3", 12.5}, {"1e3", 1000},      {"2D2", 200}, {"1e", 1},
        {"-", 0},           {"&H1F", 31},    {"&HFFFF", -1},   {"&H10000", 65536}, {"&O17", 15}, {"&Hx", 0},
        {" 5", 5},          {"3 days", 3},   {"\t\n42", 42},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so 12.5 and 0.5 compare equal however
    // Val builds them up digit by digit.
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(Val(text), expected) << '"' << text << '"';
    // Whatever the C locale says about decimal commas, "." is the point.
    EXPECT_DOUBLE_EQ(Val(Str(2.25)), 2.25);
}

// CInt rounds exact halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. It clamps values
// outside the int range to INT_MAX or INT_MIN.
TEST(RuntimeNumbers, CIntRoundsHalvesToEven)
{
    const std::pair<double, int> cases[] = {
        {2.5, 2},    {3.5, 4},    {-2.5, -2}, {-3.5, -4},      {0.5, 0},         {1.5, 2},
        {2.4999, 2}, {2.5001, 3}, {-0.4, 0},  {1e12, INT_MAX}, {-1e12, INT_MIN},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(CInt(v), expected) << v;
    // NaN has no nearest integer and maps to 0 rather than to either end of the range.
    EXPECT_EQ(CInt(std::nan("")), 0);
    // The edges of the range, and quarters and odd fractions on both sides of zero against
    // rounding by the book.
    EXPECT_EQ(CInt(0.49999999999999994), 0);
    // 2147483646.5 lies halfway between INT_MAX - 1, which is even, and INT_MAX, so it goes down
    // to the even one.
    EXPECT_EQ(CInt(2147483646.5), 2147483646);
    // 2147483646.7 rounds up to exactly INT_MAX, so this checks the top value without clamping.
    EXPECT_EQ(CInt(2147483646.7), INT_MAX);
    // -2147483647.5 lies between -2147483647, which is odd, and -2147483648, which is even, so the
    // even rule lands exactly on INT_MIN.
    EXPECT_EQ(CInt(-2147483647.5), INT_MIN);
    EXPECT_EQ(CInt(HUGE_VAL), INT_MAX);
    EXPECT_EQ(CInt(-HUGE_VAL), INT_MIN);
    // The sweep covers 80001 values of k with three values each, 240003 checks. ASSERT_EQ ends the
    // test at the first mismatch, so one mistake cannot flood the output with thousands of
    // failures.
    for (int k = -40000; k <= 40000; ++k) {
        // k / 4.0 gives an exact half whenever k mod 4 is 2, and k / 3.0 never does. k * 1.37
        // gives products that may land near .5 without landing on it. k * 1.37 stays below 54800
        // in size, well inside int.
        for (const double v : {k / 4.0, k / 3.0, k * 1.37}) {
            double r = std::round(v);
            // This is the reference rule. std::round moves halves away from zero, and for an exact
            // half 2 * round(v / 2) picks the even neighbour instead: 2.5 gives 2 * round(1.25) =
            // 2, and 3.5 gives 2 * round(1.75) = 4. The test works on the same double that CInt
            // receives, so an inexact product rounds the same way in both.
            if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
            ASSERT_EQ(CInt(v), static_cast<int>(r)) << v;
        }
    }
}

TEST(RuntimeNumbers, IntDivRoundsOperandsThenTruncates)
{
    struct Case {
        double a, b;
        int expected;
    };
    const Case cases[] = {
        {7, 2, 3},
        {-7, 2, -3},
        {7.5, 2, 4},
        {6.5, 2, 3},
        {90, 15, 6},
        {90, 14.5, 6},  // 14.5 -> 14
        {90, 15.5, 5},
        {5, 0, 0},
        {5, 0.4, 0},  // 0.4 -> 0
        {-2147483648.0, -1, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(IntDiv(c.a, c.b), c.expected) << c.a << " \\ " << c.b;
    // Int floors and Fix truncates toward zero, so they differ only for negative non-integers:
    // -2.5 gives -3 and -2.
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Fix(-2.5), -2);
    EXPECT_EQ(Int(2.5), 2);
}

TEST(RuntimeDates, PartsOfDatesAndTimes)
{
    // Hour, Minute and Second use the same rounding to whole seconds as FormatDate, so this reads
    // as 7:00:00, not 6:59:59.
    const OleDate almostSeven = OleDates::FromYmd(2001, 5, 6) + TimeSerial(6, 59, 59) + 0.9999 / 86400.0;
    EXPECT_EQ(Hour(almostSeven), 7);
    EXPECT_EQ(Minute(almostSeven), 0);
    EXPECT_EQ(Second(almostSeven), 0);
    const OleDate t = At(2001, 5, 6, 13, 45, 30);
    EXPECT_EQ(Hour(t), 13);
    EXPECT_EQ(Minute(t), 45);
    EXPECT_EQ(Second(t), 30);
    EXPECT_EQ(Year(t), 2001);
    EXPECT_EQ(Month(t), 5);
    EXPECT_EQ(Day(t), 6);
    // A bare fraction with no whole part is a time on day zero, and 0.75 of a day is hour 18.
    EXPECT_EQ(Hour(0.75), 18);

    // 1 = Sunday .. 7 = Saturday; the time of day does not change the day.
    EXPECT_EQ(Weekday(OleDates::FromYmd(2001, 5, 6)), 1);
    // Weekday uses only the whole-day part, so 23:59 on a Sunday still reports 1.
    EXPECT_EQ(Weekday(At(2001, 5, 6, 23, 59)), 1);
    EXPECT_EQ(Weekday(OleDates::FromYmd(1999, 12, 31)), 6);
    EXPECT_EQ(Weekday(OleDates::FromYmd(2000, 1, 1)), 7);
    // Day zero of the serial is a Saturday, which is 7 in the Sunday-first numbering.
    EXPECT_EQ(Weekday(0), 7);  // 30 December 1899

    EXPECT_DOUBLE_EQ(TimeSerial(18, 0, 0), 0.75);
    EXPECT_DOUBLE_EQ(DateSerial(2000, 1, 1), OleDates::FromYmd(2000, 1, 1));
    // DateSerial normalizes fields that are out of range instead of rejecting them. Month 13 rolls
    // into January of the next year, and day 0 is the last day of the month before, which is 29
    // February in leap-year 2000. Month 0 and month -11 count back into 1999, and day 32 of
    // January is 1 February.
    EXPECT_DOUBLE_EQ(DateSerial(1999, 13, 1), OleDates::FromYmd(2000, 1, 1));
    EXPECT_DOUBLE_EQ(DateSerial(2000, 3, 0), OleDates::FromYmd(2000, 2, 29));
    EXPECT_DOUBLE_EQ(DateSerial(2000, 0, 1), OleDates::FromYmd(1999, 12, 1));
    EXPECT_DOUBLE_EQ(DateSerial(2000, -11, 1), OleDates::FromYmd(1999, 1, 1));
    EXPECT_DOUBLE_EQ(DateSerial(2000, 1, 32), OleDates::FromYmd(2000, 2, 1));
    // Two-digit years are windowed: 29 is read as 2029 and 30 as 1930.
    EXPECT_DOUBLE_EQ(DateSerial(29, 1, 1), OleDates::FromYmd(2029, 1, 1));
    EXPECT_DOUBLE_EQ(DateSerial(30, 1, 1), OleDates::FromYmd(1930, 1, 1));
}

TEST(RuntimeText, TrimRemovesBlanksOnly)
{
    // The NUL and tab sit before the final space. Only that space is removed, which shows trimming
    // stops at the first character that is not a space.
    const QString withNul = QStringLiteral("  a b") + QChar(0) + QStringLiteral("\t ");
    EXPECT_EQ(Trim(withNul), QStringLiteral("a b") + QChar(0) + QStringLiteral("\t"));
    EXPECT_EQ(LTrim("  x  "), "x  ");
    EXPECT_EQ(RTrim("  x  "), "  x");
    // A string made only of spaces trims to empty.
    EXPECT_EQ(Trim("   "), "");
}

TEST(RuntimeParse, Dates)
{
    // A date typed without a year takes the current year, so the expected values are built from
    // today's year.
    const int thisYear = QDate::currentDate().year();
    // Accepted forms: "/", "-", "." or a space between parts, and month before day in this locale.
    // A leading four-digit year gives year, month, day order. Month names may be short or full in
    // any case, and a leading weekday name is allowed. A missing day means the 1st, and a time may
    // follow the date.
    const std::pair<const char*, OleDate> cases[] = {
        {"12/31/1999", OleDates::FromYmd(1999, 12, 31)},
        {" 12-31-1999 ", OleDates::FromYmd(1999, 12, 31)},
        {"12.31.1999", OleDates::FromYmd(1999, 12, 31)},
        {"12 31 1999", OleDates::FromYmd(1999, 12, 31)},
        {"1/2/99", OleDates::FromYmd(1999, 1, 2)},  // month first in this locale
        {"1/1/29", OleDates::FromYmd(2029, 1, 1)},
        {"1/1/30", OleDates::FromYmd(1930, 1, 1)},
        {"1/1/00", OleDates::FromYmd(2000, 1, 1)},
        {"2/29/2000", OleDates::FromYmd(2000, 2, 29)},
        {"1999-12-31", OleDates::FromYmd(1999, 12, 31)},  // a leading year reads year, month, day
        {"Dec 31, 1999", OleDates::FromYmd(1999, 12, 31)},
        {"december 31 1999", OleDates::FromYmd(1999, 12, 31)},
        {"31-DEC-1999", OleDates::FromYmd(1999, 12, 31)},
        {"30-Nov-98", OleDates::FromYmd(1998, 11, 30)},
        {"30NOV1998", OleDates::FromYmd(1998, 11, 30)},
        {"Friday, December 31, 1999", OleDates::FromYmd(1999, 12, 31)},
        {"12/1999", OleDates::FromYmd(1999, 12, 1)},
        {"Dec 1999", OleDates::FromYmd(1999, 12, 1)},
        {"3/4", OleDates::FromYmd(thisYear, 3, 4)},
        {"Mar 4", OleDates::FromYmd(thisYear, 3, 4)},
        {"12/31/1999 7:30 PM", OleDates::FromYmd(1999, 12, 31) + TimeSerial(19, 30, 0)},
        {"12/31/1999 06:15", OleDates::FromYmd(1999, 12, 31) + TimeSerial(6, 15, 0)},
    };
    for (const auto& [text, expected] : cases) {
        const auto d = ParseDate(text);
        // ASSERT_TRUE returns from the test before *d is applied to an empty optional.
        ASSERT_TRUE(d.has_value()) << '"' << text << '"';
        EXPECT_DOUBLE_EQ(*d, expected) << '"' << text << '"';
    }

    // Rejected forms: day-first order in this locale, days a month does not have, zero fields and
    // empty fields. Also rejected are extra fields, a five-digit year, a time with no date and an
    // unknown AM/PM marker. A ";" separator, a leading separator, a month name alone and two years
    // also fail.
    const char* invalid[] = {
        "",
        "   ",
        "abc",
        "5",
        "13/1/1999",
        "31/12/1999",
        "2/30/2000",
        "2/29/1999",
        "0/1/1999",
        "1/0/1999",
        "12//1999",
        "12/31/1999/5",
        "Foo 31 1999",
        "Dec Jan 1999",
        "12/31/19999",
        "1/1/99 25:00",
        "7:30",
        "12/31/1999 7:30 XM",
        "12;31;1999",
        "/12/31/1999",
        "1/1/0099",
        "Dec",
        "1999 2000 Dec",
    };
    for (const char* text : invalid) EXPECT_FALSE(ParseDate(text).has_value()) << '"' << text << '"';
}

TEST(RuntimeParse, DatesFollowTheLocaleOrder)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ParseDate("31.12.1999"), OleDates::FromYmd(1999, 12, 31));
    EXPECT_EQ(ParseDate("1.2.99"), OleDates::FromYmd(1999, 2, 1));
    EXPECT_EQ(ParseDate("31. Dez. 1999"), OleDates::FromYmd(1999, 12, 31));
    EXPECT_FALSE(ParseDate("12/31/1999").has_value());
    // FormatDate swaps the "/" in a pattern for the locale's own date separator, which is "."
    // here.
    EXPECT_EQ(FormatDate(OleDates::FromYmd(1999, 3, 4), "dd/mm/yyyy"), "04.03.1999");  // the locale's separator
    QLocale::setDefault(saved);
}

// 29 February 2004 checks that the leap day survives each display form. The "Short Date" form has
// a two-digit year and must be windowed back to 2004.
TEST(RuntimeParse, DisplayedDatesReadBack)
{
    const OleDate d = OleDates::FromYmd(2004, 2, 29);
    for (const char* pattern : {"MM/dd/yyyy", "dd-MMM-yyyy", "yyyy-MM-dd", "Long Date", "Short Date"})
        EXPECT_EQ(ParseDate(FormatDate(d, pattern)), d) << pattern;
}

// ParseTime accepts a bare hour only with an A/P marker ("7A", not "7"), and one-digit minutes
// ("7:3"). 12 AM is midnight and 12 PM is noon. A PM hour above 12, hour 24, a minute or second of
// 60, three-digit fields, "." as separator and digits with no colon are all rejected.
TEST(RuntimeParse, Times)
{
    const std::pair<const char*, OleDate> cases[] = {
        {"7:00", TimeSerial(7, 0, 0)},
        {"7:3", TimeSerial(7, 3, 0)},
        {"19:30", TimeSerial(19, 30, 0)},
        {"7:30 PM", TimeSerial(19, 30, 0)},
        {"7:30pm", TimeSerial(19, 30, 0)},
        {"7:30P", TimeSerial(19, 30, 0)},
        {"7:30 a", TimeSerial(7, 30, 0)},
        {"7A", TimeSerial(7, 0, 0)},
        {"7P", TimeSerial(19, 0, 0)},
        {"9 pm", TimeSerial(21, 0, 0)},
        {"12:00 AM", 0},
        {"12:00 PM", TimeSerial(12, 0, 0)},
        {"12:30A", TimeSerial(0, 30, 0)},
        {"0:00", 0},
        {"23:59:59", TimeSerial(23, 59, 59)},
        {"8:05:10 AM", TimeSerial(8, 5, 10)},
        {" 07:45 ", TimeSerial(7, 45, 0)},
    };
    // As for dates, ASSERT_TRUE guards the dereference of the optional on the next lines.
    for (const auto& [text, expected] : cases) {
        const auto t = ParseTime(text);
        ASSERT_TRUE(t.has_value()) << '"' << text << '"';
        EXPECT_DOUBLE_EQ(*t, expected) << '"' << text << '"';
    }

    const char* invalid[] = {
        "",       "7",        "730", "730P",  "24:00", "13:00 PM", "7:60", "7:30:60", "7:",    ":30",
        "7:30 X", "7:30 PMX", "abc", "7:30:", "7::30", "-1:00",    "7.30", "123:00",  "7:300",
    };
    for (const char* text : invalid) EXPECT_FALSE(ParseTime(text).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace tavrin::test
