#include "platform/Cp1252.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five undefined positions.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of each character below U+2200 ("?" for those the code page lacks). The five
// undefined positions decode to their own code points: they map back to the same bytes.
constexpr char16_t kToCodePageEnd = 0x2200;
constexpr std::array<std::uint8_t, kToCodePageEnd> MakeToCodePage()
{
    std::array<std::uint8_t, kToCodePageEnd> to{};
    for (auto& b : to) b = '?';
    for (char16_t c = 0; c < 0x100; ++c) to[c] = static_cast<std::uint8_t>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0) to[kHigh[i]] = static_cast<std::uint8_t>(0x80 + i);
    }
    // 0x80..0x9F as code points are not those bytes, except where the code page leaves the
    // position undefined.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        const char16_t c = static_cast<char16_t>(0x80 + i);
        if (kHigh[i] != 0 && to[c] == static_cast<std::uint8_t>(c)) to[c] = '?';
    }
    return to;
}
constexpr std::array<std::uint8_t, kToCodePageEnd> kToCodePage = MakeToCodePage();

// One bit per character below U+2200 (the last the code page holds is U+2122): set where a stored
// text can hold it, that is the code page's characters without the control characters. A
// surrogate is never set, so every character beyond the first plane is refused too.
constexpr char32_t kStorableEnd = 0x2200;
using StorableBits = std::array<std::uint64_t, kStorableEnd / 64>;

constexpr StorableBits MakeStorableBits()
{
    StorableBits bits{};
    const auto set = [&bits](char32_t c) { bits[c / 64] |= std::uint64_t{1} << (c % 64); };
    for (char32_t c = 0x20; c < 0x7F; ++c) set(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) set(c);
    for (char16_t c : kHigh) {
        if (c != 0) set(c);
    }
    return bits;
}
constexpr StorableBits kStorable = MakeStorableBits();

bool Storable(char32_t c)
{
    return c < kStorableEnd && ((kStorable[c / 64] >> (c % 64)) & 1) != 0;
}

// The refused characters met so far, one bit each: the first plane's cleared when the first is
// met, the other planes' made when the first of theirs is, so that a text that can be stored
// costs nothing here and a long paste stays one pass.
class SeenCharacters {
public:
    // True the first time `c` is offered.
    bool Insert(char32_t c)
    {
        if (!cleared_) {
            first_.fill(0);
            cleared_ = true;
        }
        if (c >= 0x10000 && !beyond_) beyond_ = std::make_unique<std::uint64_t[]>(0x100000 / 64);
        std::uint64_t& word = c < 0x10000 ? first_[c / 64] : beyond_[(c - 0x10000) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (c % 64);
        if (word & bit) return false;
        word |= bit;
        return true;
    }

private:
    std::array<std::uint64_t, 0x10000 / 64> first_;
    bool cleared_ = false;
    std::unique_ptr<std::uint64_t[]> beyond_;
};

}  // namespace

QString Cp1252ToString(const std::uint8_t* bytes, std::size_t n)
{
    // One character per byte, written in place: every stored name and note comes through here.
    QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
    QChar* out = s.data();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        const char16_t high = b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : 0;
        out[i] = QChar(high != 0 ? high : char16_t{b});
    }
    return s;
}

QByteArray StringToCp1252(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    StringToCp1252(text, out.data());
    return out;
}

void StringToCp1252(QStringView text, char* out)
{
    // One byte per character; runs of ASCII, nearly every text, go eight at a time.
    const char16_t* from = text.utf16();
    const std::size_t n = static_cast<std::size_t>(text.size());
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                              _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = from[i];
        out[i] = static_cast<char>(c < kToCodePageEnd ? kToCodePage[c] : '?');
    }
}

std::vector<char32_t> UnstorableCharacters(QStringView text, std::size_t atMost)
{
    std::vector<char32_t> out;
    if (atMost == 0) return out;
    SeenCharacters seen;
    const QChar* units = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = units[i].unicode();
        if (Storable(c)) continue;
        // An emoji and other characters beyond the first plane are two units, one character.
        if (QChar::isHighSurrogate(c) && i + 1 < n && units[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(units[i], units[i + 1]);
            ++i;
        }
        if (!seen.Insert(c)) continue;
        out.push_back(c);
        if (out.size() == atMost) break;
    }
    return out;
}

}  // namespace tavrin
