// The check of a text a box hands to the schedule (the characters it cannot hold, and the message
// naming them) on a long paste of distinct foreign characters, on one foreign character pasted
// many times and on plain letters, beside a baseline that does the same plainly: one pass over the
// text, a table lookup for each character, a bit for each refused character already met.

#include <benchmark/benchmark.h>

#include <QChar>
#include <QCoreApplication>
#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/StoredText.h"

using namespace tavrin;

namespace {

enum Text { kDistinct, kRepeated, kPlain };

QString MakeText(Text which)
{
    QString t;
    switch (which) {
        case kDistinct:
            // 32,767 characters of the first plane from U+4E00 on, each once: none is in the code page.
            for (char16_t c = 0x4E00; c < 0x4E00 + 32767; ++c) t += QChar(c);
            break;
        case kRepeated:
            t = QString(10000, QChar(0x4E2D));
            break;
        case kPlain:
            for (int i = 0; i < 10000; ++i) t += QChar(u'a' + i % 26);
            break;
    }
    return t;
}

// ---------------------------------------------------------------- the plain way

// What a stored text holds: the code page's printable characters. The highest is U+2122.
struct StorableTable {
    std::array<std::uint64_t, 0x2200 / 64> bits{};
    StorableTable()
    {
        const auto set = [this](char32_t c) { bits[c / 64] |= std::uint64_t{1} << (c % 64); };
        for (char32_t c = 0x20; c < 0x7F; ++c) set(c);
        for (char32_t c = 0xA0; c <= 0xFF; ++c) set(c);
        for (char32_t c : {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                           0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178})
            set(c);
    }
    bool Holds(char32_t c) const { return c < 0x2200 && ((bits[c / 64] >> (c % 64)) & 1) != 0; }
};
const StorableTable kTable;

// The refused characters in the order met, each once; at most `atMost`.
std::vector<char32_t> PlainRefused(const QString& text, std::size_t atMost)
{
    std::vector<char32_t> out;
    // One bit per code point: the first plane's cleared at the first refusal, the others' made at
    // the first character beyond it.
    std::array<std::uint64_t, 0x10000 / 64> first;
    bool cleared = false;
    std::unique_ptr<std::uint64_t[]> beyond;
    const QChar* u = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = u[i].unicode();
        if (kTable.Holds(c)) continue;
        if (u[i].isHighSurrogate() && i + 1 < n && u[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(u[i], u[i + 1]);
            ++i;
        }
        if (!cleared) {
            first.fill(0);
            cleared = true;
        }
        if (c >= 0x10000 && !beyond) beyond = std::make_unique<std::uint64_t[]>(0x100000 / 64);
        std::uint64_t& word = c < 0x10000 ? first[c / 64] : beyond[(c - 0x10000) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (c % 64);
        if (word & bit) continue;
        word |= bit;
        out.push_back(c);
        if (out.size() == atMost) break;
    }
    return out;
}

// A character as the message names it: a few controls by name, one that shows nothing by its
// code point ("U+200B"), any other in quotes.
QString PlainName(char32_t c)
{
    switch (c) {
        case 0x00:
            return QStringLiteral("NUL");
        case 0x09:
            return QStringLiteral("tab");
        case 0x0A:
            return QStringLiteral("line feed");
        case 0x0D:
            return QStringLiteral("carriage return");
        default:
            break;
    }
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned: {
            static const char kHex[] = "0123456789ABCDEF";
            QString t = QStringLiteral("U+");
            const int digits = c > 0xFFFFF ? 6 : c > 0xFFFF ? 5 : 4;
            for (int k = digits - 1; k >= 0; --k) t += QLatin1Char(kHex[(c >> (4 * k)) & 0xF]);
            return t;
        }
        default:
            break;
    }
    QString t(1, QLatin1Char('"'));
    if (c >= 0x10000) {
        t += QChar(QChar::highSurrogate(c));
        t += QChar(QChar::lowSurrogate(c));
    } else {
        t += QChar(static_cast<char16_t>(c));
    }
    return t + QLatin1Char('"');
}

QString PlainMessage(const QString& text)
{
    const std::vector<char32_t> chars = PlainRefused(text, 11);
    if (chars.empty()) return {};
    QString m = QStringLiteral("The text cannot hold these characters: ");
    for (std::size_t i = 0; i < chars.size() && i < 10; ++i) {
        if (i > 0) m += QStringLiteral(", ");
        // Both sides name at most ten.
        m += PlainName(chars[i]);
    }
    if (chars.size() > 10) m += QStringLiteral(" and others");
    return m + QStringLiteral(". Please remove or replace them.");
}

// ---------------------------------------------------------------- the runs

bool SameCheckWork()
{
    bool same = true;
    for (Text t : {kDistinct, kRepeated, kPlain}) {
        const QString text = MakeText(t);
        same = same && UnstorableCharacters(text) == PlainRefused(text, SIZE_MAX) &&
               UnstorableTextMessage(text) == PlainMessage(text);
    }
    // Both name characters alike, those the three texts do not hold too.
    for (char32_t c :
         {0x00u, 0x09u, 0x0Au, 0x0Du, 0x7Fu, 0x0301u, 0x200Bu, 0x2028u, 0xE000u, 0xFFFFu, 0x4E2Du, 0x1F600u, 0x10FFFFu})
        same = same && StoredTextCharacterName(c) == PlainName(c);
    if (!same)
        std::fprintf(stderr, "stored-text check: the program and its baseline do not produce the same result.\n");
    return same;
}

void SetLabel(benchmark::State& state)
{
    static const char* const labels[] = {"32767 distinct refused", "10000 of one refused", "10000 letters"};
    state.SetLabel(labels[state.range(0)]);
}

void BM_UnstorableCharacters(benchmark::State& state)
{
    const QString text = MakeText(static_cast<Text>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(UnstorableCharacters(text));
    SetLabel(state);
}
BENCHMARK(BM_UnstorableCharacters)->DenseRange(kDistinct, kPlain)->Unit(benchmark::kMicrosecond);

void BM_Baseline_UnstorableCharacters(benchmark::State& state)
{
    const QString text = MakeText(static_cast<Text>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PlainRefused(text, SIZE_MAX));
    SetLabel(state);
}
BENCHMARK(BM_Baseline_UnstorableCharacters)->DenseRange(kDistinct, kPlain)->Unit(benchmark::kMicrosecond);

void BM_UnstorableTextMessage(benchmark::State& state)
{
    const QString text = MakeText(static_cast<Text>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(UnstorableTextMessage(text));
    SetLabel(state);
}
BENCHMARK(BM_UnstorableTextMessage)->DenseRange(kDistinct, kPlain)->Unit(benchmark::kMicrosecond);

void BM_Baseline_UnstorableTextMessage(benchmark::State& state)
{
    const QString text = MakeText(static_cast<Text>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PlainMessage(text));
    SetLabel(state);
}
BENCHMARK(BM_Baseline_UnstorableTextMessage)->DenseRange(kDistinct, kPlain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!SameCheckWork()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
