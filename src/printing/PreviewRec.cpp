/*
 * Records a report's drawing for the preview window and reads it back a page at a time. Each
 * Preview* method fills the single reused record buffer and passes it to Write, which encodes it
 * into memory, while the texts are gathered apart and given their byte position in the text file.
 * OpenPreviewFiles must run first: it recreates both files and resets the counters. PreviewNewPage
 * and PreviewEndDocument write what has gathered, texts before records. ReadPreviewPage and
 * ReadPreviewText let the window read a run of records from a page's first record, and the bytes a
 * record points at.
 */
#include "printing/PreviewRec.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "platform/Cp1252.h"
#include "platform/PrinterDevice.h"
#include "platform/Runtime.h"

namespace tavrin {

namespace {

std::int32_t Whole(double v)
{
    // Rounds as Runtime::CInt does; per the header, halves go to the even neighbour, so 2.5 gives
    // 2 and 3.5 gives 4.
    return Runtime::CInt(v);
}

}  // namespace

PreviewRec::PreviewRec(QString workDir) : workDir_(std::move(workDir)) {}

QString PreviewRec::CommandPath() const
{
    return workDir_ + QStringLiteral("/Preview.RP1");
}

QString PreviewRec::TextPath() const
{
    return workDir_ + QStringLiteral("/Preview.RP2");
}

std::int64_t PreviewRec::PreviewPageIndex(int p) const
{
    // Record numbers start at 1, so 0 can only mean "no such page".
    if (p < 1 || static_cast<std::size_t>(p) > pageIndex_.size()) return 0;
    return pageIndex_[static_cast<std::size_t>(p - 1)];
}

void PreviewRec::SetPreviewPageIndex(int p, std::int64_t record)
{
    if (p < 1) return;
    // Growing fills the new slots with 0. Setting page 3 on a one-entry index leaves page 2 at 0
    // until it is set.
    if (static_cast<std::size_t>(p) > pageIndex_.size()) pageIndex_.resize(static_cast<std::size_t>(p), 0);
    pageIndex_[static_cast<std::size_t>(p - 1)] = record;
}

void PreviewRec::CheckPrinterReady(PrinterDevice& printer)
{
    PrinterAvailable = true;
    // An orientation of 0 is taken to mean no printer is installed.
    if (!printer.Orientation()) PrinterAvailable = false;
}

Status PreviewRec::OpenPreviewFiles()
{
    // The text file gets a record length of 1, so its record numbers are the 1-based byte
    // positions that PreviewTextPos and TextPos hold.
    for (auto [file, path, length] : {std::tuple{&cmdFile_, CommandPath(), int(PreviewCommandRecord::Size)},
                                      std::tuple{&textFile_, TextPath(), 1}}) {
        file->close();
        // Made afresh: the old file, or a link of that name, is removed (never what it points to).
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
            // errno is saved before the message is built, because the string calls may change it.
            const int err = errno;
            return Status::error(QStringLiteral("Cannot replace ") + path + QLatin1Char('.'), err);
        }
        TAVRIN_TRY(file->open(path, length));
    }
    // A fresh recording has no records, text at byte 1, and page 1 beginning at record 1.
    PreviewCmdCount = 0;
    PreviewTextPos = 1;
    PreviewPageCount = 1;
    pageIndex_.assign(1, 1);
    // The buffer is cleared so the first record carries no fields over from the last recording.
    buf_ = PreviewCommandRecord{};
    cmdPending_.clear();
    textPending_.clear();
    return {};
}

void PreviewRec::ClosePreviewFiles()
{
    (void)FlushPending();
    // Any error from the final write is dropped here; the files are closed regardless.
    textFile_.close();
    cmdFile_.close();
}

void PreviewRec::Pending::Grow(std::size_t n)
{
    // The room at least doubles, and is never under 4096 bytes. With room 4096, size 4090 and n
    // 28, it becomes max(8192, 4118, 4096) = 8192.
    const std::size_t room = std::max({2 * room_, size_ + n, std::size_t{4096}});
    // The new bytes start uninitialised; only the first size_ of them are copied and used.
    auto data = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    room_ = room;
}

Status PreviewRec::FlushPending()
{
    // Texts first: a record is never on disk before its text.
    if (!textPending_.empty()) {
        const Status s = textFile_.write(textPendingFirst_, textPending_.Bytes());
        // The bytes are dropped even when the write failed, so the next gather starts a new run at
        // the current text position.
        textPending_.clear();
        TAVRIN_TRY(s);
    }
    if (!cmdPending_.empty()) {
        const Status s = cmdFile_.write(cmdPendingFirst_, cmdPending_.Bytes());
        cmdPending_.clear();
        TAVRIN_TRY(s);
    }
    return {};
}

Status PreviewRec::WriteUnopened()
{
    // Gathered has already counted this record, so PreviewCmdCount is its own number.
    return cmdFile_.write(PreviewCmdCount, Encode(buf_));
}

Status PreviewRec::FinishWrite()
{
    // Reached only when Gathered returned false: either the files are closed, or the gathered
    // records reached the flush size.
    return FilesOpen() ? FlushPending() : WriteUnopened();
}

Status PreviewRec::WriteWithText(QStringView text)
{
    // The text comes first because it sets TextPos and TextLen in the buffer that Write then
    // encodes.
    GatherText(text);
    return Write();
}

Status PreviewRec::PreviewFontSize(double size)
{
    buf_.Command = Pv::FontSize;
    buf_.Value = Whole(size);
    return Write();
}

Status PreviewRec::PreviewDrawText(const QString& text, const PixelRect& r, int flags)
{
    StartText(r, flags);
    return WriteWithText(text);
}

Status PreviewRec::PreviewFontBold(bool bold)
{
    buf_.Command = Pv::FontBold;
    // Yes is stored as -1 and no as 0.
    buf_.Value = bold ? -1 : 0;
    return Write();
}

Status PreviewRec::PreviewFontItalic(bool italic)
{
    buf_.Command = Pv::FontItalic;
    buf_.Value = italic ? -1 : 0;
    return Write();
}

Status PreviewRec::PreviewForeColor(std::uint32_t colour)
{
    buf_.Command = Pv::ForeColor;
    // Only the low 24 bits are kept: 0xFF123456 is stored as 0x123456.
    buf_.Value = static_cast<std::int32_t>(colour & 0xFFFFFFu);
    return Write();
}

Status PreviewRec::PreviewDrawWidth(double width)
{
    buf_.Command = Pv::DrawWidth;
    buf_.Value = Whole(width);
    return Write();
}

Status PreviewRec::WriteCorners(int code, double x1, double y1, double x2, double y2)
{
    // Both x values first, then both y values.
    buf_.Command = static_cast<std::int16_t>(code);
    // A call (x1=1, y1=2, x2=3, y2=4) stores A=1, B=3, C=2, D=4.
    buf_.A = Whole(x1);
    buf_.B = Whole(x2);
    buf_.C = Whole(y1);
    buf_.D = Whole(y2);
    return Write();
}

Status PreviewRec::PreviewFilledBox(double x1, double y1, double x2, double y2, double colour)
{
    // Value must be set here because WriteCorners leaves it alone. A Line or a Box therefore
    // repeats the Value of the previous record.
    buf_.Value = Whole(colour);
    return WriteCorners(Pv::FilledBox, x1, y1, x2, y2);
}

Status PreviewRec::PreviewLine(double x1, double y1, double x2, double y2)
{
    return WriteCorners(Pv::Line, x1, y1, x2, y2);
}

Status PreviewRec::PreviewBox(double x1, double y1, double x2, double y2)
{
    return WriteCorners(Pv::Box, x1, y1, x2, y2);
}

Status PreviewRec::PreviewNewPage()
{
    buf_.Command = Pv::NewPage;
    TAVRIN_TRY(Write());
    // The next page starts right after the NewPage record. If that record is number 40, page 2
    // begins at 41.
    ++PreviewPageCount;
    SetPreviewPageIndex(PreviewPageCount, PreviewCmdCount + 1);
    // Writing once per page means a failed write shows at the end of its page.
    return FlushPending();
}

Status PreviewRec::PreviewEndDocument()
{
    buf_.Command = Pv::EndDocument;
    TAVRIN_TRY(Write());
    return FlushPending();
}

Status PreviewRec::PreviewPrintText(QStringView text, double x, double y)
{
    buf_.Command = Pv::PrintText;
    buf_.A = Whole(x);
    // B, D and Value are zeroed so they don't carry over from the previous command.
    buf_.B = 0;
    buf_.C = Whole(y);
    buf_.D = 0;
    buf_.Value = 0;
    return WriteWithText(text);
}

Status PreviewRec::PreviewEllipse(int left, int top, int right, int bottom, double colour)
{
    buf_.Command = Pv::Ellipse;
    buf_.A = left;
    buf_.B = top;
    buf_.C = right;
    buf_.D = bottom;
    buf_.Value = Whole(colour);
    return Write();
}

// ---------------------------------------------------------------- reading back

std::vector<PreviewCommandRecord> ReadPreviewPage(const WorkFile& commands, std::int64_t first)
{
    std::vector<PreviewCommandRecord> out;
    // recordCount is the number of the last record, since numbering starts at 1.
    const std::int64_t last = commands.recordCount();
    if (first < 1 || first > last) return out;
    // Read in blocks: a page is one run of records, found without reading earlier pages.
    constexpr std::int64_t kBlock = 512;
    std::vector<std::uint8_t> buf;
    for (std::int64_t n = first; n <= last;) {
        const std::int64_t count = std::min(kBlock, last - n + 1);
        buf.resize(static_cast<std::size_t>(count) * PreviewCommandRecord::Size);
        // If a read fails, the records decoded so far are returned.
        if (!commands.readRange(n, buf)) return out;
        for (std::int64_t i = 0; i < count; ++i) {
            const auto r = Decode<PreviewCommandRecord>(
                std::span<const std::uint8_t>(buf.data() + i * PreviewCommandRecord::Size, PreviewCommandRecord::Size));
            out.push_back(r);
            // The page-end or document-end record is part of the page it closes.
            if (r.Command == Pv::NewPage || r.Command == Pv::EndDocument) return out;
        }
        n += count;
    }
    return out;
}

QString ReadPreviewText(const WorkFile& texts, const PreviewCommandRecord& r)
{
    if (r.TextLen <= 0 || r.TextPos < 1) return {};
    const std::int64_t length = texts.length();
    // The text must end inside the file. A TextPos of 10 with a TextLen of 5 needs a length of at
    // least 14.
    if (length < 0 || r.TextPos - 1 + std::int64_t(r.TextLen) > length) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(r.TextLen));
    if (!texts.read(r.TextPos, bytes)) return {};
    // Each stored byte is decoded as one Windows-1252 character.
    return Cp1252ToString(bytes.data(), bytes.size());
}

}  // namespace tavrin
