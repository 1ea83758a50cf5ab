#pragma once
// The preview recorder: in preview mode a report's drawing is written as fixed-length command
// records into "Preview.RP1" and its texts into "Preview.RP2" in the working folder; the preview
// window replays them a page at a time. The printer stays the measuring device throughout.
//
// Command records (28 bytes, little-endian): Command (16-bit), A, B, C, D, Value, TextPos
// (32-bit each), TextLen (16-bit). Texts are Windows-1252 bytes one after the other, TextPos
// 1-based. One record buffer is reused for every command: fields a command does not set keep
// the previous record's values.

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "platform/Result.h"
#include "platform/Surface.h"
#include "platform/WorkFile.h"
#include "store/RecordCodec.h"

namespace tavrin {

class PrinterDevice;

struct PreviewCommandRecord {
    static constexpr std::size_t Size = 28;
    std::int16_t Command = 0;
    std::int32_t A = 0;
    std::int32_t B = 0;
    std::int32_t C = 0;
    std::int32_t D = 0;
    std::int32_t Value = 0;
    std::int32_t TextPos = 0;
    std::int16_t TextLen = 0;

    template <class S, class V>
    static constexpr void visit(S& s, V&& v)
    {
        v(s.Command, s.A, s.B, s.C, s.D, s.Value, s.TextPos, s.TextLen);
    }
    friend bool operator==(const PreviewCommandRecord&, const PreviewCommandRecord&) = default;
};

// Command codes.
namespace Pv {
enum Code : int {
    FontSize = 1,
    DrawText = 2,
    FontBold = 3,
    FontItalic = 4,
    ForeColor = 5,
    DrawWidth = 6,
    FilledBox = 7,
    Line = 8,
    Box = 9,
    NewPage = 10,
    EndDocument = 11,
    PrintText = 12,
    Ellipse = 13,
};
// A text longer than its record can say is cut.
constexpr int kMaxTextLen = 32767;
// The light grey a positive (shade) fill colour shows in the preview.
constexpr std::uint32_t kShadeGrey = 0xC0C0C0;
}  // namespace Pv

class PreviewRec {
public:
    // workDir: the private working folder, without a trailing separator.
    explicit PreviewRec(QString workDir);
    PreviewRec(const PreviewRec&) = delete;
    PreviewRec& operator=(const PreviewRec&) = delete;

    const QString& WorkDir() const { return workDir_; }
    QString CommandPath() const;
    QString TextPath() const;

    // --- the recording context, read by the preview window
    // True while a report is produced for the preview: drawing goes here, not to the printer.
    bool PreviewMode = false;
    // Records written so far; the next is number PreviewCmdCount + 1.
    std::int64_t PreviewCmdCount = 0;
    // 1-based position of the next text in the text file.
    std::int64_t PreviewTextPos = 1;
    // Pages begun (see PreviewNewPage); the window shows one less.
    int PreviewPageCount = 0;
    QString ReportFontName;
    bool ReportFontBold = false;
    bool ReportFontItalic = false;
    // The printer's physical offsets, in twips.
    int PrinterOffsetX = 0;
    int PrinterOffsetY = 0;
    // Screen pixels added to the left edge of every text rectangle (1 for the schedule printout).
    int PreviewTextNudgeX = 0;
    bool PrinterAvailable = true;
    // The title the report's page header left, for the window's caption.
    QString ReportTitle;

    // The first record of page p (1-based); 0 outside the index.
    std::int64_t PreviewPageIndex(int p) const;
    void SetPreviewPageIndex(int p, std::int64_t record);

    // PrinterAvailable: true unless the printer cannot say its orientation (none installed).
    void CheckPrinterReady(PrinterDevice& printer);
    // Discards the previous recording and starts a new one on empty files.
    Status OpenPreviewFiles();
    void ClosePreviewFiles();
    bool FilesOpen() const { return cmdFile_.isOpen() && textFile_.isOpen(); }

    // --- commands: each writes one record; coordinates of text rectangles and ellipses are
    // device pixels, those of boxes, lines and printed texts twips; numbers given as general
    // values are rounded to whole numbers, halves to the even neighbour
    Status PreviewFontSize(double size);
    Status PreviewDrawText(const QString& text, const PixelRect& r, int flags);
    // The same, saying only whether it was recorded: every text of a report comes through here,
    // and its caller needs no reason. Inline.
    bool RecordText(QStringView text, const PixelRect& r, int flags);
    // The same for a text already in the code page, one byte a character: a printout encodes
    // each of its cells' texts once.
    [[gnu::always_inline]] bool RecordEncodedText(QByteArrayView cp1252, const PixelRect& r, int flags);
    Status PreviewFontBold(bool bold);
    Status PreviewFontItalic(bool italic);
    Status PreviewForeColor(std::uint32_t colour);
    Status PreviewDrawWidth(double width);
    // Fill colour signed: a shade positive, an exact colour negated (0 is black).
    Status PreviewFilledBox(double x1, double y1, double x2, double y2, double colour);
    Status PreviewLine(double x1, double y1, double x2, double y2);
    Status PreviewBox(double x1, double y1, double x2, double y2);
    Status PreviewNewPage();
    Status PreviewEndDocument();
    // Text at the printer's current position (x, y in twips), which the caller reads.
    Status PreviewPrintText(QStringView text, double x, double y);
    // The record keeps left in A, top in B, right in C and bottom in D, as the window draws it.
    Status PreviewEllipse(int left, int top, int right, int bottom, double colour);
    // Writes the commands and texts gathered so far. Commands are gathered in memory and
    // written a page at a time (and when the recording ends or a megabyte has gathered): a
    // failed write shows at the end of its page.
    Status FlushPending();

    // --- reading back (the window)
    const WorkFile& CommandFile() const { return cmdFile_; }
    const WorkFile& TextFile() const { return textFile_; }

private:
    Status Write();
    // Write as a yes or no.
    [[gnu::always_inline]] bool Written() { return Gathered() || FinishWrite().ok(); }
    // Gathers the record; true when that is all there is to do, else FinishWrite does the rest.
    [[gnu::always_inline]] bool Gathered();
    // Without the files open the write fails as the file says; else what is gathered is
    // written.
    Status FinishWrite();
    // Write without the files open: fails as the file says.
    Status WriteUnopened();
    Status WriteWithText(QStringView text);
    // The record's text, gathered with the texts.
    void GatherText(QStringView text);
    // n bytes copied; the short texts of cells in a few moves (each pair of moves overlapping in
    // the middle, none reaching past either end) rather than a call.
    static void CopyText(char* to, const char* from, std::size_t n);
    // Sets the record's text position and length for a text of `length` bytes (already cut to
    // what a record can say) and gives the room for its bytes at the end of the texts gathered;
    // nullptr for an empty text.
    char* TextRoom(qsizetype length);
    // Starts a text record: its rectangle and alignment.
    void StartText(const PixelRect& r, int flags)
    {
        buf_.Command = Pv::DrawText;
        buf_.A = r.Left;
        buf_.B = r.Top;
        buf_.C = r.Right;
        buf_.D = r.Bottom;
        buf_.Value = flags;
    }
    // Commands 7 to 9: the two corners of a box or the ends of a line.
    Status WriteCorners(int code, double x1, double y1, double x2, double y2);

    QString workDir_;
    WorkFile cmdFile_;
    WorkFile textFile_;
    PreviewCommandRecord buf_;
    // Bytes gathered for one file; the room stays from page to page.
    class Pending {
    public:
        // n more bytes at the end, for the caller to fill.
        std::uint8_t* Append(std::size_t n)
        {
            if (n > room_ - size_) Grow(n);
            std::uint8_t* at = data_.get() + size_;
            size_ += n;
            return at;
        }
        std::span<const std::uint8_t> Bytes() const { return {data_.get(), size_}; }
        bool empty() const { return size_ == 0; }
        std::size_t size() const { return size_; }
        void clear() { size_ = 0; }

    private:
        void Grow(std::size_t n);
        std::unique_ptr<std::uint8_t[]> data_;
        std::size_t size_ = 0;
        std::size_t room_ = 0;
    };
    // Gathered and not written yet: records from record cmdPendingFirst_ on, texts from byte
    // textPendingFirst_ on.
    Pending cmdPending_;
    std::int64_t cmdPendingFirst_ = 1;
    Pending textPending_;
    std::int64_t textPendingFirst_ = 1;
    // Grows with the pages; the recording has no page limit.
    std::vector<std::int64_t> pageIndex_;
};

// Every command comes through here, most of them to be gathered and nothing more.
inline bool PreviewRec::Gathered()
{
    ++PreviewCmdCount;
    // Without its files a recording gathers nothing: the write fails at once, as the file says.
    if (!FilesOpen()) [[unlikely]]
        return false;
    if (cmdPending_.empty()) cmdPendingFirst_ = PreviewCmdCount;
    // A page of a crowded report stays well below this.
    constexpr std::size_t kFlushBytes = 1 << 20;
    // Encoded where it is gathered: a printout records a command for every text it draws. Each
    // field is read once, as it was stored: the bytes written cannot change them. The text's
    // place is read on its own: it was stored just now, apart from the value beside it, and a
    // read of the two in one wider piece (which the compiler would make) waits for both stores.
    const std::int16_t command = buf_.Command;
    const std::int32_t a = buf_.A, b = buf_.B, c = buf_.C, d = buf_.D, value = buf_.Value;
    const std::int32_t textPos = std::atomic_ref<std::int32_t>(buf_.TextPos).load(std::memory_order_relaxed);
    const std::int16_t textLen = buf_.TextLen;
    codec::Writer into{cmdPending_.Append(PreviewCommandRecord::Size)};
    into(command, a, b, c, d, value, textPos, textLen);
    return cmdPending_.size() < kFlushBytes;
}

inline Status PreviewRec::Write()
{
    if (Gathered()) [[likely]]
        return {};
    return FinishWrite();
}

inline char* PreviewRec::TextRoom(qsizetype length)
{
    // The text position of a record is 32-bit; a recording past it stores 0 and replays nothing.
    buf_.TextPos = PreviewTextPos <= INT32_MAX ? static_cast<std::int32_t>(PreviewTextPos) : 0;
    buf_.TextLen = static_cast<std::int16_t>(length);
    const std::int64_t at = PreviewTextPos;
    PreviewTextPos += length;
    if (length == 0) return nullptr;
    if (textPending_.empty()) textPendingFirst_ = at;
    return reinterpret_cast<char*>(textPending_.Append(static_cast<std::size_t>(length)));
}

inline void PreviewRec::GatherText(QStringView text)
{
    const qsizetype length = std::min<qsizetype>(text.size(), Pv::kMaxTextLen);
    // One byte per character, written in place.
    if (char* to = TextRoom(length)) StringToCp1252(text.first(length), to);
}

inline bool PreviewRec::RecordText(QStringView text, const PixelRect& r, int flags)
{
    StartText(r, flags);
    GatherText(text);
    return Written();
}

inline void PreviewRec::CopyText(char* to, const char* from, std::size_t n)
{
    const auto two = [&]<class W>(W) {
        W head, tail;
        std::memcpy(&head, from, sizeof(W));
        std::memcpy(&tail, from + n - sizeof(W), sizeof(W));
        std::memcpy(to, &head, sizeof(W));
        std::memcpy(to + n - sizeof(W), &tail, sizeof(W));
    };
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        two(std::uint64_t{});
    } else if (n >= 4) {
        two(std::uint32_t{});
    } else if (n >= 2) {
        two(std::uint16_t{});
    } else if (n == 1) {
        *to = *from;
    }
}

inline bool PreviewRec::RecordEncodedText(QByteArrayView cp1252, const PixelRect& r, int flags)
{
    StartText(r, flags);
    const qsizetype length = std::clamp<qsizetype>(cp1252.size(), 0, Pv::kMaxTextLen);
    if (char* to = TextRoom(length)) CopyText(to, cp1252.data(), static_cast<std::size_t>(length));
    return Written();
}

// Reads the records from `first` up to and including the first end of page or end of document
// (or the end of the file). Nothing for a record number outside the file.
std::vector<PreviewCommandRecord> ReadPreviewPage(const WorkFile& commands, std::int64_t first);
// The text of a record, "" when it lies outside the text file.
QString ReadPreviewText(const WorkFile& texts, const PreviewCommandRecord& r);

}  // namespace tavrin
