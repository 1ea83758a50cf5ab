/*
 * Tests PrtSched, the print run, against the fake printer, preview recorder and message box that
 * PrintFixture supplies. The tests cover page areas worked out in twips from margins and borders,
 * twip-to-pixel rounding, the order and answers of SetupPrinter, and where drawing goes when
 * printing versus previewing. They also check that a printer or recording failure stops a run
 * once. Each run is built on a set of services, started with BeginRun, drawn on and ended with
 * Finish or its destructor. Cases that count messages or log entries build fresh fakes so nothing
 * carries over. The last test checks that ProgressPanel locks its dialog while a run lasts.
 */
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "PrintFixture.h"
#include "printing/PreScreen.h"
#include "printing/ProgressPanel.h"
#include "printing/PrtSched.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDialogs.h"

namespace tavrin::test {
namespace {

// Prompt expected whenever a failure stops a run; when EndDoc is refused the refusal reason is
// appended to it.
const QString kPrinterError =
    QStringLiteral("Please check printer paper/on-line status.  Try using a different PRINT QUALITY setting.");

// Adds nothing, so TEST_F gets PrintFixture's printer, rec, print, msg, fonts, dialogs and dir as
// they are.
class PrtSchedTest : public PrintFixture {};

// ---------------------------------------------------------------- page area

TEST_F(PrtSchedTest, PageAreaFromMarginsAndBorders)
{
    // The fake: 600 dpi (2.4 twips a pixel), a border of 100 pixels (240 twips) on every side,
    // printable 11760 x 15360 twips.
    struct Case {
        const char* what;
        // Twips, in the order the run's ComputePageArea takes them.
        std::array<int, 4> margins;  // top, bottom, left, right
        int border;                  // pixels on every side
        // With 1, an edge that falls back to the page ends 2 twips inside the printable size
        // (11760 - 2 = 11758); with 2 it ends 5 inside (11755). Left and top get 2 either way.
        int pullIn;
        int left, right, top, bottom;
    };
    const Case cases[] = {
        {"quarter-inch margins", {360, 360, 360, 360}, 100, 2, 120, 11640, 120, 15240},
        {"margins inside the border count as 0", {100, 200, 0, 240}, 100, 1, 2, 11758, 2, 15358},
        {"margins inside the border, reports", {100, 200, 0, 240}, 100, 2, 2, 11755, 2, 15355},
        {"6 inches each side: the whole width", {720, 720, 8640, 8640}, 100, 1, 2, 11758, 480, 14880},
        {"a page 2 inches high keeps its margins", {5040, 7920, 720, 720}, 100, 1, 480, 11280, 4800, 7680},
        {"less than 2 inches high: the whole height", {5040, 7923, 720, 720}, 100, 2, 480, 11280, 2, 15355},
        {"no border and no margins", {0, 0, 0, 0}, 0, 1, 2, 12238, 2, 15838},
        {"no border and no margins, reports", {0, 0, 0, 0}, 0, 2, 2, 12235, 2, 15835},
    };
    for (const Case& c : cases) {
        // The fixture's printer is reused for every case; only its border changes.
        printer.BorderLeftPx = printer.BorderTopPx = printer.BorderRightPx = printer.BorderBottomPx = c.border;
        PrtSched run(print);
        run.ComputePageArea(c.margins, c.pullIn);
        EXPECT_EQ(run.PrtPageLeft, c.left) << c.what;
        EXPECT_EQ(run.PrtPageRight, c.right) << c.what;
        EXPECT_EQ(run.PrtPageTop, c.top) << c.what;
        EXPECT_EQ(run.PrtPageBottom, c.bottom) << c.what;
        // The offset is the border converted to twips: 100 pixels x 2.4 = 240.
        EXPECT_EQ(run.PrtOffsetX, c.border == 0 ? 0 : 240) << c.what;
        // The run hands the same offset to the recorder so that a preview is placed like the
        // print.
        EXPECT_EQ(rec.PrinterOffsetX, run.PrtOffsetX);
    }
}

TEST_F(PrtSchedTest, PixelConversionsRoundHalvesToEven)
{
    PrtSched run(print);
    // 6 / 2.4 = 2.5 rounds down to the even 2; 8.4 / 2.4 = 3.5 rounds up to 4.
    EXPECT_EQ(run.TwipsToPrinterPixelsX(6), 2);    // 2.5
    EXPECT_EQ(run.TwipsToPrinterPixelsX(8.4), 4);  // 3.5
    // 100 twips are 41.67 pixels, which rounds to 42; 42 x 2.4 gives 100.8.
    EXPECT_DOUBLE_EQ(run.SnapToPrinterPixelX(100), 100.8);
    // Each coordinate is divided by 2.4 on its own, e.g. 1440 becomes 600.
    EXPECT_EQ(run.PrinterRect(240, 480, 1440, 720), (PixelRect{100, 200, 600, 300}));
}

// ---------------------------------------------------------------- set-up

TEST_F(PrtSchedTest, SetupPrinterMessagesAndTheirAnswers)
{
    struct Case {
        // The printer setting the fake refuses.
        const char* failing;
        // The button the fake message box returns.
        int answer;
        const char* text;
        const char* title;
        int flags;
        bool failed;
    };
    // Refused font names and sizes are errors with only OK and always fail; bold, italic,
    // orientation and quality raise warnings with OK and Cancel, where Cancel fails the set-up and
    // OK goes on (shown for bold, orientation and quality).
    const Case cases[] = {
        {"FontName", Mb::OK,
         "The printer does not support the selected font or cannot print this font at the current Print Quality "
         "setting.",
         "Error", Mb::Exclamation, true},
        {"FontSize", Mb::OK, "Font size invalid for current printer", "Error", Mb::Exclamation, true},
        {"FontBold", Mb::OK, "Bold font setting invalid for current printer", "Warning", Mb::OKCancel + Mb::Exclamation,
         false},
        {"FontBold", Mb::Cancel, "Bold font setting invalid for current printer", "Warning",
         Mb::OKCancel + Mb::Exclamation, true},
        {"FontItalic", Mb::Cancel, "Italic font setting invalid for current printer", "Warning",
         Mb::OKCancel + Mb::Exclamation, true},
        {"Orientation", Mb::OK, "Orientation setting invalid for current printer", "Warning",
         Mb::OKCancel + Mb::Exclamation, false},
        {"Orientation", Mb::Cancel, "Orientation setting invalid for current printer", "Warning",
         Mb::OKCancel + Mb::Exclamation, true},
        {"PrintQuality", Mb::OK, "Print quality setting invalid for current printer", "Warning",
         Mb::OKCancel + Mb::Exclamation, false},
        {"PrintQuality", Mb::Cancel, "Print quality setting invalid for current printer", "Warning",
         Mb::OKCancel + Mb::Exclamation, true},
    };
    for (const Case& c : cases) {
        // New fakes per case, so the printer refuses exactly one setting and the message list
        // starts empty.
        FakePrinter fresh;
        FakeMsgBox box;
        PrintServices services(fresh, rec, fonts, box, dialogs);
        fresh.Fail(QString::fromLatin1(c.failing));
        box.Answer(c.answer);
        PageSetup in;
        // Orientation and quality other than 0 are sent to the printer, so their refusals can
        // happen; bold and italic are sent either way.
        in.FontBold = true;
        in.Orientation = 2;
        in.PrintQuality = -2;
        in.PaperSize = 5;
        in.PaperBin = 2;
        in.Copies = QStringLiteral("3");
        PrtSched run(services);
        bool failed = false;
        run.SetupPrinter(in, failed);
        EXPECT_EQ(failed, c.failed) << c.failing;
        // Only the refused setting raises a message.
        ASSERT_EQ(box.shown.size(), 1u) << c.failing;
        EXPECT_EQ(box.shown[0].prompt, QString::fromLatin1(c.text));
        EXPECT_EQ(box.shown[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(box.shown[0].flags, c.flags);
        // Copies, paper and bin are set however the set-up ended.
        EXPECT_EQ(fresh.Copies(), 3) << c.failing;
        EXPECT_EQ(fresh.PaperSize(), 5) << c.failing;
        EXPECT_EQ(fresh.PaperBin(), 2) << c.failing;
    }
}

TEST_F(PrtSchedTest, SetupPrinterOrderAndSizes)
{
    PageSetup in;
    // The surrounding spaces are trimmed before the name is sent.
    in.FontName = QStringLiteral(" Arial ");
    in.FontSize = 8.5;
    in.HeadingSize = 12;
    PrtSched run(print);
    // Starts true to show that a successful set-up clears it.
    bool failed = true;
    // Clears the log so that Dump holds only what SetupPrinter sent, in its order.
    printer.ClearLog();
    run.SetupPrinter(in, failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(msg.shown.empty());
    // Orientation and quality 0 keep the printer's own; paper and bin 0 likewise.
    EXPECT_EQ(printer.Dump(), QStringLiteral("FontName \"Arial\"\nFontSize 16\nFontSize 12\nFontSize 8\nFontBold 0\n"
                                             "FontItalic 0\nCopies 1"));
}

TEST_F(PrtSchedTest, CopiesAreAtLeastOne)
{
    // Text that is not a positive number falls back to 1, a sign is dropped (-3 gives 3), 2.5
    // gives 2, and a value past the int range gives 2147483647.
    for (auto [text, copies] :
         {std::pair{"0", 1}, {"x", 1}, {"", 1}, {"-3", 3}, {"2.5", 2}, {"7", 7}, {"-3000000000", 2147483647}}) {
        (void)printer.SetCopies(9);
        PageSetup in;
        in.Copies = QString::fromLatin1(text);
        PrtSched run(print);
        bool failed = false;
        run.SetupPrinter(in, failed);
        EXPECT_EQ(printer.Copies(), copies) << text;
    }
}

TEST_F(PrtSchedTest, RefusedPaperIsSkippedSilently)
{
    // The printer offers only papers 1 and 9; asking for 5 leaves it on 1 without a message or a
    // failure.
    printer.Papers = {1, 9};
    PageSetup in;
    in.PaperSize = 5;
    PrtSched run(print);
    bool failed = true;
    run.SetupPrinter(in, failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(msg.shown.empty());
    EXPECT_EQ(printer.PaperSize(), 1);
}

// ---------------------------------------------------------------- drawing

TEST_F(PrtSchedTest, PrintingDrawsOnThePrinterWithTheColourItself)
{
    // In print mode every call reaches the printer; a negative colour is sent as its absolute
    // value (-255 gives 255, -0xFF00 gives 65280) and a positive one as it is.
    PrtSched run(print);
    ASSERT_TRUE(run.BeginRun());
    printer.ClearLog();
    run.FontSize(10);
    run.DrawText(QStringLiteral("Name"), {1, 2, 3, 4}, 1);
    run.FilledBox(0, 0, 100, 100, -255);
    run.FilledBox(0, 0, 100, 100, 230);
    run.Ellipse(10, 10, 20, 20, -0xFF00);
    printer.CurrentX = 720;
    printer.CurrentY = 360;
    run.PrintText(QStringLiteral(" "));
    run.NewPage();
    // Finishing a print ends the document with EndDoc and leaves the fill style at 1.
    run.Finish(true);
    EXPECT_EQ(printer.Dump(), QStringLiteral("FontSize 10\nDrawText 1 2 3 4 1 \"Name\"\nFilledBox 0 0 100 100 255\n"
                                             "FilledBox 0 0 100 100 230\nEllipse 10 10 20 20 65280\n"
                                             "Print 720 360 \" \"\nNewPage\nEndDoc"));
    EXPECT_EQ(printer.FillStyle(), 1);
    EXPECT_FALSE(rec.FilesOpen());
}

TEST_F(PrtSchedTest, PreviewRecordsDrawingWhileThePrinterMeasures)
{
    // Preview mode: the printer keeps the font so that text is measured on it, while the drawing
    // is written to the recording with colours exactly as given, negative ones included.
    rec.PreviewMode = true;
    PrtSched run(print);
    ASSERT_TRUE(run.BeginRun());
    PageSetup in;
    in.FontBold = true;
    bool failed = true;
    run.SetupPrinter(in, failed);
    ASSERT_FALSE(failed);
    // SetupPrinter also hands the font name and bold setting to the recorder for the preview.
    EXPECT_EQ(rec.ReportFontName, QStringLiteral("Arial"));
    EXPECT_TRUE(rec.ReportFontBold);
    printer.ClearLog();
    run.FontSize(10);
    EXPECT_EQ(printer.TextWidth(QStringLiteral("Mi")), 240);
    run.DrawText(QStringLiteral("Name"), {1, 2, 3, 4}, 1);
    run.FilledBox(0, 0, 100, 100, 230);
    printer.CurrentX = 720;
    run.PrintText(QStringLiteral("x"));
    run.Ellipse(10, 10, 20, 20, -255);
    run.NewPage();
    // The printer only took the font; the drawing went into the recording.
    EXPECT_EQ(printer.Dump(), QStringLiteral("FontSize 10"));
    EXPECT_EQ(DumpRecording(dir.path()),
              QStringLiteral("FontSize 10\nDrawText 1 2 3 4 1 \"Name\"\nFilledBox 0 0 100 100 230\nPrint 720 0 \"x\"\n"
                             "Ellipse 10 10 20 20 -255\nNewPage"));
    // Finish(true) opens the PreScreen window; this handler clicks its Command1 so that the call
    // returns.
    const auto preScreenWait = OnNextDialog<PreScreen>([](PreScreen* w) { w->Command1_Click(); });
    run.Finish(true);
    EXPECT_FALSE(rec.PreviewMode);
    EXPECT_FALSE(rec.FilesOpen());
    // The printer gets its orientation back and any job is abandoned.
    EXPECT_EQ(printer.Dump().section(QLatin1Char('\n'), -2), QStringLiteral("Orientation 1\nKillDoc"));
}

TEST_F(PrtSchedTest, RunLinesFollowTheClockAndTheFormats)
{
    OleDate now = Runtime::DateSerial(2024, 3, 5) + Runtime::TimeSerial(14, 30, 0);
    // The run reads the clock through print.Now, so the run lines can be checked against fixed
    // times.
    print.Now = [&now] { return now; };
    rec.PreviewMode = true;
    PrtSched run(print);
    ASSERT_TRUE(run.BeginRun());
    const auto page = [&](const char* dateFormat, const char* timeFormat) {
        run.DrawRunLines({0, 0, 10, 10}, QString::fromLatin1(dateFormat), QString::fromLatin1(timeFormat), 1, {});
    };
    page("mm/dd/yyyy", "h:nna/p");
    page("mm/dd/yyyy", "h:nna/p");
    // One hour as a fraction of a day, since dates count days.
    now += 1.0 / 24;
    page("mm/dd/yyyy", "h:nna/p");
    page("dd.mm.yy", "hh:nn");
    // Ends the run without opening the preview window, so the recording can be read back.
    run.Finish(false);
    QStringList lines;
    for (const QString& line : DumpRecording(dir.path()).split(QLatin1Char('\n'))) {
        // Only the quoted text of lines beginning "Run " is kept.
        if (line.contains(QStringLiteral("\"Run "))) lines << line.section(QLatin1Char('"'), 1, 1);
    }
    EXPECT_EQ(lines, QStringList({"Run Date: 03/05/2024", "Run Time: 2:30p", "Run Date: 03/05/2024", "Run Time: 2:30p",
                                  "Run Date: 03/05/2024", "Run Time: 3:30p", "Run Date: 05.03.24", "Run Time: 15:30"}));
}

TEST_F(PrtSchedTest, APrinterErrorStopsTheRunOnce)
{
    for (bool preview : {false, true}) {
        FakePrinter fresh;
        FakeMsgBox box;
        PrintServices services(fresh, rec, fonts, box, dialogs);
        rec.PreviewMode = preview;
        // One FontSize call gets through; the next is refused.
        fresh.Fail(QStringLiteral("FontSize"), 1);
        PrtSched run(services);
        ASSERT_TRUE(run.BeginRun());
        run.FontSize(10);
        run.Line(0, 0, 10, 10);
        run.FontSize(12);  // refused
        EXPECT_TRUE(run.PrtStopped);
        // After the stop, later drawing calls do nothing and raise no more messages.
        run.Line(0, 0, 20, 20);
        run.DrawText(QStringLiteral("after"), {0, 0, 9, 9}, 0);
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].prompt, kPrinterError);
        EXPECT_EQ(box.shown[0].title, QStringLiteral("Printer Error"));
        // Printing ends what was sent as a document; a preview has no document to end.
        EXPECT_EQ(fresh.Count(QStringLiteral("EndDoc")), preview ? 0 : 1);
        EXPECT_EQ(fresh.Count(QStringLiteral("Line")), preview ? 0 : 1);
        run.Finish(false);
        // Finish sends no second EndDoc.
        EXPECT_EQ(fresh.Count(QStringLiteral("EndDoc")), preview ? 0 : 1);
        EXPECT_FALSE(rec.PreviewMode);
        EXPECT_EQ(box.shown.size(), 1u);
    }
}

TEST_F(PrtSchedTest, TheEndOfThePrintedDocument)
{
    // A document the printer did not take stops the run with its reason below the message; one
    // written to a file says where; a printer that took it says nothing. A preview ends no
    // document and says nothing.
    struct Case {
        const char* what;
        bool preview;
        bool refused;
        const char* file;
        const char* message;  // "" when none
        const char* title;
    };
    const Case cases[] = {
        {"refused", false, true, "", "\n\nThe printer refused EndDoc.", "Printer Error"},
        {"refused by a file target", false, true, "/out/Tavrin.pdf", "\n\nThe printer refused EndDoc.",
         "Printer Error"},
        {"written to a file", false, false, "/out/Tavrin.pdf", "The report was written to /out/Tavrin.pdf.", "Tavrin"},
        {"taken by a queue", false, false, "", "", ""},
        {"previewed", true, false, "/out/Tavrin.pdf", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinter fresh;
        FakeMsgBox box;
        PrintServices services(fresh, rec, fonts, box, dialogs);
        fresh.OutputFile = QString::fromLatin1(c.file);
        if (c.refused) fresh.Fail(QStringLiteral("EndDoc"));
        rec.PreviewMode = c.preview;
        PrtSched run(services);
        ASSERT_TRUE(run.BeginRun());
        run.Line(0, 0, 10, 10);
        run.NewPage();
        run.Finish(false);
        EXPECT_EQ(run.PrtStopped, c.refused);
        const QString message = QString::fromLatin1(c.message);
        if (message.isEmpty()) {
            // The last message is printed only to explain a failure.
            EXPECT_TRUE(box.shown.empty()) << box.Last().toStdString();
            continue;
        }
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].prompt, c.refused ? kPrinterError + message : message);
        EXPECT_EQ(box.shown[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(box.shown[0].flags, c.refused ? Mb::Exclamation : Mb::Information);
        // The stop ends no second document.
        EXPECT_EQ(fresh.Count(QStringLiteral("EndDoc")), 1);
    }
}

TEST_F(PrtSchedTest, TheJobIsNamedAfterTheProgramAndTheReport)
{
    ReportSettingsRecord s;
    // Surrounding spaces are trimmed from the title before it names the job.
    s.Title = "  Staff 1 to 42 Day Schedule ";
    struct Case {
        QString title;
        QString job;
    };
    const Case cases[] = {
        {PageSetup::From(s, QStringLiteral("1"), 10).Title, QStringLiteral("Tavrin - Staff 1 to 42 Day Schedule")},
        {QStringLiteral("Schedule [Nights]"), QStringLiteral("Tavrin - Schedule [Nights]")},
        {QStringLiteral("   "), QStringLiteral("Tavrin")},
    };
    for (const Case& c : cases) {
        for (const bool preview : {false, true}) {
            rec.PreviewMode = preview;
            PageSetup in;
            in.Title = c.title;
            PrtSched run(print);
            ASSERT_TRUE(run.BeginRun());
            bool failed = true;
            run.SetupPrinter(in, failed);
            EXPECT_FALSE(failed);
            // The job is named the same way in preview mode.
            EXPECT_EQ(printer.DocName(), c.job) << preview;
            run.Finish(false);
        }
    }
}

TEST_F(PrtSchedTest, ARecordingThatCannotBeWrittenIsAFailedSetupOrAPrinterError)
{
    // A recording folder that does not exist, so the preview files cannot be opened.
    PreviewRec lost(dir.path() + QStringLiteral("/gone"));
    PrintServices services(printer, lost, fonts, msg, dialogs);
    lost.PreviewMode = true;
    {
        PrtSched run(services);
        // BeginRun fails and shows an Error message naming the folder.
        EXPECT_FALSE(run.BeginRun());
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_TRUE(msg.shown[0].prompt.contains(dir.path() + QStringLiteral("/gone")));
        EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
        run.Finish(false);
    }
    // Finish leaves preview mode even after a failed start.
    EXPECT_FALSE(lost.PreviewMode);

    // A write that fails takes the printer-error stop at the end of its page, or of the
    // recording, which is then not shown.
    for (const bool lastPage : {false, true}) {
        msg.Clear();
        rec.PreviewMode = true;
        PrtSched run(print);
        ASSERT_TRUE(run.BeginRun());
        {
            // Limits written file size while it is in scope; the drawing call itself does not stop
            // the run, and the failed write only shows at the end of the page or of the recording.
            const FileSizeLimit full(16);  // no record fits
            run.Line(0, 0, 1, 1);
            EXPECT_FALSE(run.PrtStopped) << lastPage;
            if (lastPage) {
                run.Finish(true);
            } else {
                run.NewPage();
            }
        }
        EXPECT_TRUE(run.PrtStopped) << lastPage;
        ASSERT_EQ(msg.shown.size(), 1u) << lastPage;
        EXPECT_EQ(msg.shown[0].prompt, kPrinterError) << lastPage;
        // The page case still has to end its run.
        if (!lastPage) run.Finish(false);
    }
}

// The destructor of a run that was never finished leaves preview mode and closes the files without
// a message.
TEST_F(PrtSchedTest, ARunLeftWithoutFinishLeavesPreviewMode)
{
    rec.PreviewMode = true;
    {
        PrtSched run(print);
        ASSERT_TRUE(run.BeginRun());
        run.Line(0, 0, 1, 1);
    }
    EXPECT_FALSE(rec.PreviewMode);
    EXPECT_FALSE(rec.FilesOpen());
    EXPECT_TRUE(msg.shown.empty());
}

// ---------------------------------------------------------------- progress panel

TEST(ProgressPanelTest, DisablesTheDialogWhileARunLasts)
{
    QDialog dialog;
    dialog.resize(400, 300);
    auto* print = new QPushButton(QStringLiteral("Print"), &dialog);
    ProgressPanel panel(&dialog);
    dialog.show();
    // Begin shows the panel with its caption, disables the dialog and the given button, and sets a
    // busy cursor.
    panel.Begin(QStringLiteral("Printing Report"), print);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.Panel3D1->text(), QStringLiteral("Printing Report"));
    EXPECT_FALSE(dialog.isEnabled());
    EXPECT_FALSE(print->isEnabled());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // 150 per cent is clamped to the bar's 100.
    panel.SetPercent(150);
    EXPECT_EQ(panel.Done->value(), 100);
    // End undoes each step of Begin and resets the bar to 0.
    panel.End();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.Done->value(), 0);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tavrin::test
