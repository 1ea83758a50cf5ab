#pragma once
// The plain ways of the baselines with numbers, dates, stored texts and text measures, in their
// own code rather than the program's: rounding halves to even, the calendar day and weekday of a
// stored date, the few date and time patterns the reports print (with the locale's separators,
// as the program puts them), stored texts decoded from their bytes, working files read with
// pread, and text measured with QFontMetricsF at the printer's resolution, as the printer
// measures it.

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QDate>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QString>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "BenchSupport.h"

namespace tavrin::bench {

// A value rounded to a whole number, halves to the even one (the default rounding mode's).
inline int RoundEven(double v)
{
    return static_cast<int>(std::lrint(v));
}

// The rounded dividend by the rounded divisor, the quotient truncated; 0 for a zero divisor.
inline int RoundedDiv(double a, double b)
{
    const int d = RoundEven(b);
    return d == 0 ? 0 : RoundEven(a) / d;
}

// A colour as stored: 0x00BBGGRR.
constexpr std::uint32_t StoredRgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

// The sixteen colours that the schedule's palette numbers name; black for any other number.
inline std::uint32_t PaletteRgb(int index)
{
    static constexpr std::uint32_t kPalette[16] = {
        StoredRgb(0, 0, 0),       StoredRgb(0, 0, 128),   StoredRgb(0, 128, 0),   StoredRgb(0, 128, 128),
        StoredRgb(128, 0, 0),     StoredRgb(128, 0, 128), StoredRgb(128, 128, 0), StoredRgb(192, 192, 192),
        StoredRgb(128, 128, 128), StoredRgb(0, 0, 255),   StoredRgb(0, 255, 0),   StoredRgb(0, 255, 255),
        StoredRgb(255, 0, 0),     StoredRgb(255, 0, 255), StoredRgb(255, 255, 0), StoredRgb(255, 255, 255)};
    return index >= 0 && index <= 15 ? kPalette[index] : kPalette[0];
}

// A stored colour as Qt takes it.
inline QColor StoredColour(std::uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A stored text as the reports show it: Windows-1252, without the blanks around it (nor the
// zero bytes of a field never written).
template <class Fixed>
QString Stored(const Fixed& t)
{
    return TrimmedCp1252(t.bytes.data(), t.bytes.size());
}

// A stored text as a field shows it: without the blanks after it (nor the zero bytes of a field
// never written).
template <class Fixed>
QString StoredField(const Fixed& t)
{
    std::size_t n = t.bytes.size();
    while (n > 0 && (t.bytes[n - 1] == ' ' || t.bytes[n - 1] == 0)) --n;
    return Cp1252Text(t.bytes.data(), n);
}

// The same text's stored bytes, which are already the code page's.
template <class Fixed>
QByteArray StoredBytes(const Fixed& t)
{
    std::size_t n = t.bytes.size();
    while (n > 0 && (t.bytes[n - 1] == ' ' || t.bytes[n - 1] == 0)) --n;
    std::size_t i = 0;
    while (i < n && t.bytes[i] == ' ') ++i;
    return QByteArray(reinterpret_cast<const char*>(t.bytes.data() + i), static_cast<qsizetype>(n - i));
}

// A stored date (days since 30 December 1899 and their fraction) as its calendar day and the
// seconds of its time, rounded to the second.
struct PlainMoment {
    long long days = 0;
    int secs = 0;

    explicit PlainMoment(double v)
    {
        const long long s = std::llround(v * 86400.0);
        days = s / 86400;
        secs = static_cast<int>(s % 86400);
    }
    // The first day counted is 25569 days before 1 January 1970.
    std::chrono::year_month_day Ymd() const
    {
        return std::chrono::year_month_day{std::chrono::sys_days{} + std::chrono::days{days - 25569}};
    }
    QDate Date() const
    {
        const std::chrono::year_month_day d = Ymd();
        return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                     static_cast<int>(static_cast<unsigned>(d.day())));
    }
    // 0 for Sunday to 6 for Saturday: the first day counted was a Saturday.
    int WeekdayFromSunday() const { return static_cast<int>((days + 6) % 7); }
};

// The first mark of one of the locale's formats that is no letter nor blank, outside quotes.
inline QChar FirstMarkOf(const QString& format, QChar fallback)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

// The digit of 0..9.
constexpr QChar Digit(int n)
{
    return QChar(static_cast<char16_t>(u'0' + n));
}

// Two digits.
inline QString TwoDigits(int n)
{
    const QChar digits[2] = {Digit(n / 10), Digit(n % 10)};
    return QString(digits, 2);
}

// The date and time patterns the schedule and its reports print, with the default locale's date
// and time separators (taken when made): "MM/dd/yyyy", "mm/dd/yy", "h:nna/p" (the hour of twelve,
// the minutes, "a" or "p"), "hh:mm" and the locale's long date.
struct PlainDates {
    QChar date = FirstMarkOf(QLocale().dateFormat(QLocale::ShortFormat), u'/');
    QChar time = FirstMarkOf(QLocale().timeFormat(QLocale::ShortFormat), u':');

    QString MonthDayYear(double v) const
    {
        const std::chrono::year_month_day d = PlainMoment(v).Ymd();
        const auto m = static_cast<unsigned>(d.month()), day = static_cast<unsigned>(d.day());
        const int y = static_cast<int>(d.year());
        const QChar t[10] = {Digit(m / 10),   Digit(m % 10),       date,
                             Digit(day / 10), Digit(day % 10),     date,
                             Digit(y / 1000), Digit(y / 100 % 10), Digit(y / 10 % 10),
                             Digit(y % 10)};
        return QString(t, 10);
    }
    QString MonthDayShortYear(double v) const
    {
        const std::chrono::year_month_day d = PlainMoment(v).Ymd();
        const auto m = static_cast<unsigned>(d.month()), day = static_cast<unsigned>(d.day());
        const int y = static_cast<int>(d.year()) % 100;
        const QChar t[8] = {Digit(m / 10),   Digit(m % 10), date,          Digit(day / 10),
                            Digit(day % 10), date,          Digit(y / 10), Digit(y % 10)};
        return QString(t, 8);
    }
    QString HourOfTwelve(double v) const
    {
        const int secs = PlainMoment(v).secs;
        const int h = secs / 3600, m = secs / 60 % 60, shown = h % 12 == 0 ? 12 : h % 12;
        QChar t[6];
        int n = 0;
        if (shown >= 10) t[n++] = Digit(shown / 10);
        t[n++] = Digit(shown % 10);
        t[n++] = time;
        t[n++] = Digit(m / 10);
        t[n++] = Digit(m % 10);
        t[n++] = QChar(h < 12 ? u'a' : u'p');
        return QString(t, n);
    }
    QString HourOfDay(double v) const
    {
        const int secs = PlainMoment(v).secs;
        const int h = secs / 3600, m = secs / 60 % 60;
        const QChar t[5] = {Digit(h / 10), Digit(h % 10), time, Digit(m / 10), Digit(m % 10)};
        return QString(t, 5);
    }
    static QString Long(double v) { return QLocale().toString(PlainMoment(v).Date(), QLocale::LongFormat); }
};

// A number with two decimals and no zero before the point ("8.00", ".50").
inline QString TwoDecimals(double v)
{
    QString t = QString::number(v, 'f', 2);
    if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
    return t;
}

// The weekdays' names from Sunday.
inline const QString& EnglishWeekday(int fromSunday)
{
    static const QString kNames[] = {QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                                     QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                     QStringLiteral("Saturday")};
    return kNames[fromSunday];
}

// One of the schedule's working files, opened once and kept open as the program keeps them, and
// read with pread.
class StoredFile {
public:
    explicit StoredFile(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~StoredFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    StoredFile(const StoredFile&) = delete;
    StoredFile& operator=(const StoredFile&) = delete;

    // n bytes from the offset; false unless all were read.
    bool Read(std::uint8_t* out, std::size_t n, off_t at) const
    {
        return ::pread(fd_, out, n, at) == static_cast<ssize_t>(n);
    }
    // count records of size bytes from record first (counted from 1), into room kept by the caller.
    bool Records(std::vector<std::uint8_t>& out, std::size_t size, long first, std::size_t count) const
    {
        out.resize(size * count);
        return Read(out.data(), out.size(), static_cast<off_t>(first - 1) * static_cast<off_t>(size));
    }
    // The whole file, into room kept by the caller.
    bool All(std::vector<std::uint8_t>& out) const
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return false;
        out.resize(static_cast<std::size_t>(st.st_size));
        return Read(out.data(), out.size(), 0);
    }

private:
    int fd_;
};

// A device of the printer's resolution, which text is measured on.
class ResolutionDevice final : public QPaintDevice {
public:
    explicit ResolutionDevice(int dpi) : dpi_(dpi) {}
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return dpi_;
            case PdmWidth:
            case PdmHeight:
                return 10 * dpi_;
            case PdmWidthMM:
            case PdmHeightMM:
                return 254;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

private:
    int dpi_;
};

// Clears the upper halves of the vector registers. Qt's font lookup can leave them in use, and
// until they are cleared every later copy by the C library runs several times slower; the program
// clears them in passing with its many calls into Qt's text functions, which plain code after a
// measure does not make.
#if defined(__x86_64__)
__attribute__((target("avx"), noinline)) inline void ZeroVectorUppers()
{
    _mm256_zeroupper();
}
#endif

inline void ClearVectorUppers()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx")) ZeroVectorUppers();
#endif
}

// Texts measured in twips in a font of the printer: its line's height and a line's width.
class PlainMeasure {
public:
    // tpp: the printer's twips per pixel.
    PlainMeasure(const QString& family, double tpp) : tpp_(tpp), device_(RoundEven(1440 / tpp)), font_(family) {}
    ~PlainMeasure() { ClearVectorUppers(); }
    PlainMeasure(const PlainMeasure&) = delete;
    PlainMeasure& operator=(const PlainMeasure&) = delete;

    void SetFont(double points, bool bold)
    {
        font_.setPointSizeF(points);
        font_.setBold(bold);
    }
    double LineHeight() const { return QFontMetricsF(font_, &device_).lineSpacing() * tpp_; }
    double Width(const QString& line) const { return QFontMetricsF(font_, &device_).horizontalAdvance(line) * tpp_; }

private:
    double tpp_;
    ResolutionDevice device_;
    QFont font_;
};

}  // namespace tavrin::bench
