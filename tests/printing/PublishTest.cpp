// Publishing a preview as web pages: the file names, the template, the Publish dialog, the pages
// written, the shipped button pictures, and the published pages in a real browser.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cerrno>
#include <optional>

#include "PrintFixture.h"
#include "platform/GifWriter.h"
#include "platform/Pane.h"
#include "platform/SysIo.h"
#include "printing/PreScreen.h"
#include "printing/Publish.h"
#include "printing/PublishFiles.h"
#include "store/SchedFiles.h"
#include "support/FileSizeLimit.h"
#include "support/GifReader.h"
#include "support/Golden.h"
#include "support/ModalDialogs.h"

namespace tavrin::test {
namespace {

// Test data for publishing: the template and the golden pages.
const QString kData = QStringLiteral(TAVRIN_TEST_DATA "/printing/publish/");
// The shipped resources, where the button pictures and the HTML template live.
const QString kResources = QStringLiteral(TAVRIN_TEST_DATA "/../../resources/");

constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;
// Box colours as recorded (0x00BBGGRR) and as a GIF gives them back (0x00RRGGBB).
constexpr std::uint32_t kRed = 0x0000FF;
// Green is the same in both byte orders.
constexpr std::uint32_t kGreen = 0x008000;
constexpr std::uint32_t kBlue = 0xFF0000;
// Marks a page that Record leaves blank; it is never drawn as a colour.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// Swaps the first and third bytes: kRed 0x0000FF becomes 0xFF0000 and kGreen stays 0x008000.
std::uint32_t Rgb(std::uint32_t bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so comparing with it fails instead of stopping the
    // test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT here only returns from the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QStringList Entries(const QString& folder)
{
    // Folders are listed too, so a folder made to block a file name shows up in the result.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // QStringList::sort is case sensitive, so upper-case names come before lower-case ones.
    names.sort();
    return names;
}

// ---------------------------------------------------------------- names

TEST(PublishNamesTest, PrefixLimitAndPageDigits)
{
    struct Case {
        int pages, limit, digits;
    };
    // Prefix and page number always fit in 8 characters: one page needs no number, 2 to 9 pages
    // one digit, and so on up to 1000 pages with 4.
    const Case cases[] = {{1, 8, 0},   {2, 7, 1},   {9, 7, 1},   {10, 6, 2},  {99, 6, 2},
                          {100, 5, 3}, {500, 5, 3}, {501, 5, 3}, {999, 5, 3}, {1000, 4, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(PublishNames::PrefixLimit(c.pages), c.limit) << c.pages;
        EXPECT_EQ(PublishNames::PageDigits(c.pages), c.digits) << c.pages;
    }
}

TEST(PublishNamesTest, PrefixesKeepTheAllowedCharactersUpperCased)
{
    struct Case {
        const char16_t* text;
        int limit;
        const char* prefix;
    };
    // Letters are upper-cased and spaces dropped; the characters kept are letters, digits and - _
    // ! @ # $ % ^ & ( ) ~ ` { } ', so accented letters, dots, commas, stars and slashes are
    // dropped before the limit cuts the rest.
    const Case cases[] = {
        {u"Staff Schedule 2/3", 8, "STAFFSCH"},
        {u"Staff Schedule 2/3", 7, "STAFFSC"},
        {u"", 8, ""},
        {u"a-b_c!d@e", 8, "A-B_C!D@"},
        {u"#$%^&()~", 8, "#$%^&()~"},
        {u"`{}'\u00e9.,*\u00df/\\", 8, "`{}'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PublishNames::FilterPrefix(QString::fromUtf16(c.text), c.limit), QString::fromLatin1(c.prefix))
            << c.prefix;
    }
}

TEST(PublishNamesTest, FileNames)
{
    // The arguments are prefix, page count, upper case, and whether the button pictures are added;
    // each page gives its .htm then its .gif name.
    const QStringList staff = PublishNames::FileList(QStringLiteral("STAFF"), 12, false, false);
    ASSERT_EQ(staff.size(), 24);
    EXPECT_EQ(staff[0], QStringLiteral("staff.htm"));
    EXPECT_EQ(staff[1], QStringLiteral("staff.gif"));
    // Page 1 has no number; later pages are padded to PageDigits, so 12 pages give 02.
    EXPECT_EQ(staff[2], QStringLiteral("staff02.htm"));
    EXPECT_EQ(staff[23], QStringLiteral("staff12.gif"));
    EXPECT_EQ(PublishNames::FileList(QStringLiteral("RPT"), 1, false, true),
              QStringList({"rpt.htm", "rpt.gif", "qv_but_p.gif", "qv_but_n.gif"}));
    // A lower-case prefix is upper-cased with the rest when the third argument is true; 3 pages
    // need one digit, so the name is RPT2.
    EXPECT_EQ(PublishNames::FileList(QStringLiteral("rpt"), 3, true, true),
              QStringList({"RPT.HTM", "RPT.GIF", "RPT2.HTM", "RPT2.GIF", "RPT3.HTM", "RPT3.GIF", "QV_BUT_P.GIF",
                           "QV_BUT_N.GIF"}));
    // Past 500 pages the number has as many digits as the page count.
    EXPECT_EQ(PublishNames::PageFile(QStringLiteral("A"), 7, 1000, false, true), QStringLiteral("a0007.htm"));
}

// ---------------------------------------------------------------- the template

PageHtml Page(int page, int count)
{
    // Page pN of count with picture pN.gif and links to its neighbours; Next is empty on the last
    // page and Prev on the first.
    PageHtml p;
    p.Page = page;
    p.PageCount = count;
    p.Title = QStringLiteral("Staff");
    p.Picture = QStringLiteral("p%1.gif").arg(page);
    p.Next = page < count ? QStringLiteral("p%1.htm").arg(page + 1) : QString();
    p.Prev = page > 1 ? QStringLiteral("p%1.htm").arg(page - 1) : QString();
    return p;
}

TEST(PageHtmlTest, TheFirstRuleOfALineAppliesAlone)
{
    struct Case {
        const char* line;
        int page, count;
        std::optional<const char*> out;  // nullopt: the line is left out
    };
    // Only the first rule that matches changes a line: one word is replaced, and any later words
    // stay as written. The marker lines NEXTONLY, PREVONLY, NEXTPREV and PAGERANGE are dropped on
    // the first page, the last page, a middle page and any page of several, respectively.
    const Case cases[] = {
        {"SCHEDULEHEAD", 1, 1, "Staff"},
        {"schedulehead", 1, 1, "schedulehead"},  // words are matched in their exact case
        {"<a href=\"NEXT.HTM\"> <a href=\"PREV.HTM\">", 2, 3, "<a href=\"p3.htm\"> <a href=\"PREV.HTM\">"},
        {"RANGETEXT SCHEDULEHEAD", 2, 3, "- page 2 of 3 SCHEDULEHEAD"},
        {"PAGE.GIF PAGE.GIF", 2, 3, "p2.gif PAGE.GIF"},
        {"<a href=\"NEXT.HTM\">", 3, 3, "<a href=\"\">"},
        {"<a href=\"PREV.HTM\">", 1, 3, "<a href=\"\">"},
        {"<!-- NEXTONLY", 1, 3, std::nullopt},
        {"<!-- NEXTONLY", 2, 3, "<!-- NEXTONLY"},
        {"<!-- NEXTONLY", 3, 3, "<!-- NEXTONLY"},
        {"<!-- NEXTONLY", 1, 1, "<!-- NEXTONLY"},
        {"PREVONLY -->", 3, 3, std::nullopt},
        {"PREVONLY -->", 1, 3, "PREVONLY -->"},
        {"NEXTPREV", 2, 3, std::nullopt},
        {"NEXTPREV", 1, 3, "NEXTPREV"},
        {"NEXTPREV", 3, 3, "NEXTPREV"},
        {"NEXTPREV", 1, 2, "NEXTPREV"},
        {"PAGERANGE", 1, 3, std::nullopt},
        {"PAGERANGE", 1, 1, "PAGERANGE"},
        {"PAGERANGE RANGETEXT", 1, 1, "PAGERANGE - page 1 of 1"},
        {"PAGERANGE RANGETEXT", 1, 2, std::nullopt},
        {"NEXTONLY NEXT.HTM", 1, 3, "NEXTONLY p2.htm"},
        {"no words", 2, 3, "no words"},
    };
    for (const Case& c : cases) {
        const QByteArray out = BuildPageHtml(c.line, Page(c.page, c.count));
        // Each kept line ends in CRLF; a dropped line leaves nothing at all.
        const QByteArray expected = c.out ? QByteArray(*c.out) + "\r\n" : QByteArray();
        EXPECT_EQ(out, expected) << c.line << " on page " << c.page << " of " << c.count;
    }
}

TEST(PageHtmlTest, TitlesAreEscapedNamesEncodedButtonsRenamed)
{
    PageHtml p = Page(1, 2);
    // Each character that HTML gives a meaning to is escaped in the heading.
    p.Title = QStringLiteral("Night & Day <\"Staff\"> 'A'");
    p.Picture = QStringLiteral("s#%&'{}^`!@$()~_-2.gif");
    p.ButtonPrev = QStringLiteral("QV_BUT_P.GIF");
    p.ButtonNext = QStringLiteral("qv_but_n.gif");
    EXPECT_EQ(BuildPageHtml("<h1>SCHEDULEHEAD</h1>", p),
              "<h1>Night &amp; Day &lt;&quot;Staff&quot;&gt; &#39;A&#39;</h1>\r\n");
    // The picture name is percent-encoded for # % & ' { } ^ and `, while ! @ $ ( ) ~ _ and - are
    // kept.
    EXPECT_EQ(BuildPageHtml("<img src='PAGE.GIF'>", p), "<img src='s%23%25%26%27%7B%7D%5E%60!@$()~_-2.gif'>\r\n");
    // The first reference to each button, in any case, takes the published name.
    EXPECT_EQ(BuildPageHtml("qv_but_p.gif QV_BUT_N.GIF Qv_But_P.gif", p), "QV_BUT_P.GIF qv_but_n.gif Qv_But_P.gif\r\n");
    p.ButtonNext.clear();
    // Without a published name the reference stays as the template wrote it.
    EXPECT_EQ(BuildPageHtml("QV_BUT_N.GIF", p), "QV_BUT_N.GIF\r\n");
}

TEST(PageHtmlTest, LinesEndInCrLfWhateverTheTemplateUses)
{
    const PageHtml p = Page(1, 1);
    // CR, LF and CRLF each end one line, and a last line without an ending still gets CRLF.
    EXPECT_EQ(BuildPageHtml("a\rb\nc\r\nd", p), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(BuildPageHtml("\n\n", p), "\r\n\r\n");
    // A lone CR followed by CRLF counts as two line ends.
    EXPECT_EQ(BuildPageHtml("\r\r\n", p), "\r\n\r\n");
    // An empty template gives empty output, with no CRLF.
    EXPECT_EQ(BuildPageHtml("", p), "");
    // A line of 300000 bytes is still handled as one line.
    const QByteArray longLine = QByteArray(300000, 'x') + "SCHEDULEHEAD";
    EXPECT_EQ(BuildPageHtml(longLine, p), QByteArray(300000, 'x') + "Staff\r\n");
    // Bytes that are no text are kept as they are.
    EXPECT_EQ(BuildPageHtml(QByteArray("\x00\xff\x81", 3), p), QByteArray("\x00\xff\x81\r\n", 5));
}

// ---------------------------------------------------------------- the dialog

class PublishDialogTest : public ::testing::Test {
protected:
    // Only the program folder is created; the resource and user folders start missing.
    void SetUp() override
    {
        places.ProgramFolder = root.filePath(QStringLiteral("prog"));
        places.ResourceFolder = root.filePath(QStringLiteral("res"));
        places.UserDataFolder = root.filePath(QStringLiteral("user"));
        ASSERT_TRUE(QDir().mkpath(places.ProgramFolder));
    }
    std::unique_ptr<Publish> Open(const QString& prefix = QStringLiteral("STAFF"), int pages = 3)
    {
        // No parent widget; shown so that visibility checks after clicks mean something.
        auto d = std::make_unique<Publish>(props, modified, places, msg, nullptr, prefix, pages);
        d->show();
        return d;
    }
    // Where a new folder is made when nothing usable is stored.
    QString Default() const { return places.ProgramFolder + QStringLiteral("/INTERNET/"); }
    QString Folder(const QString& name)
    {
        // Creates the folder and returns it with the trailing slash the dialog keeps.
        const QString f = root.filePath(name) + QLatin1Char('/');
        EXPECT_TRUE(QDir().mkpath(f));
        return f;
    }

    QTemporaryDir root;
    PublishPlaces places;
    FakeMsgBox msg;
    SchedulePropertiesRecord props;
    bool modified = false;
};

TEST_F(PublishDialogTest, WithoutAFolderTheDefaultIsMadeAndKept)
{
    // An empty stored folder and one written with a drive letter and backslashes both lead to the
    // default being created, stored and marked as modified.
    for (const char* stored : {"", "C:\\QORVANE\\1stTime\\"}) {
        props.PublishFolder = stored;
        modified = false;
        auto d = Open();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Publish-STAFF"));
        EXPECT_EQ(d->Folder(), Default());
        EXPECT_TRUE(QFileInfo(Default()).isDir());
        EXPECT_EQ(props.PublishFolder.str(), Default());
        EXPECT_TRUE(modified);
        // Command3 is the button that erases pages; it starts enabled here.
        EXPECT_TRUE(d->Command3->isEnabled());
        // The new folder has no button pictures yet, so they are listed.
        EXPECT_EQ(d->Files(), PublishNames::FileList(QStringLiteral("STAFF"), 3, false, true));
        EXPECT_TRUE(msg.shown.empty());
    }
}

TEST_F(PublishDialogTest, TheOptionsFollowTheBoxes)
{
    props.UppercaseFileNames = 1;
    props.CropReportImages = 1;
    props.PublishFolder = Folder(QStringLiteral("out"));
    auto d = Open();
    // Check1 follows UppercaseFileNames and Check2 follows CropReportImages.
    EXPECT_TRUE(d->Check1->isChecked());
    EXPECT_TRUE(d->Check2->isChecked());
    EXPECT_EQ(d->Files().first(), QStringLiteral("STAFF.HTM"));
    modified = false;
    // A click writes the box back to the properties, sets the modified flag and renames the listed
    // files.
    d->Check1->click();
    EXPECT_EQ(props.UppercaseFileNames, 0);
    EXPECT_TRUE(modified);
    EXPECT_EQ(d->Files().first(), QStringLiteral("staff.htm"));
    d->Check2->click();
    EXPECT_EQ(props.CropReportImages, 0);
    EXPECT_FALSE(d->CropImages());
}

TEST_F(PublishDialogTest, ButtonsAlreadyThereAreNotListed)
{
    const QString out = Folder(QStringLiteral("out"));
    // One file whose name starts like the buttons, in any case, is enough for the list to leave
    // out both pictures.
    WriteAll(out + QStringLiteral("Qv_But_X.Gif"), "GIF");
    props.PublishFolder = out;
    auto d = Open();
    EXPECT_EQ(d->Files(), PublishNames::FileList(QStringLiteral("STAFF"), 3, false, false));
}

TEST_F(PublishDialogTest, AMissingFolder)
{
    // When the dialog opens: the program folder, without asking.
    props.PublishFolder = root.filePath(QStringLiteral("gone")) + QLatin1Char('/');
    auto d = Open();
    EXPECT_TRUE(msg.shown.empty());
    EXPECT_EQ(d->Folder(), places.ProgramFolder + QLatin1Char('/'));
    EXPECT_EQ(props.PublishFolder.str(), places.ProgramFolder + QLatin1Char('/'));

    // Typed: Yes creates it (a missing "/" is added first).
    const QString typed = root.filePath(QStringLiteral("new/sub"));
    // Leading spaces are trimmed before the folder is checked, as the prompt below shows.
    d->Text1->setText(QStringLiteral("  ") + typed);
    msg.Answer(Mb::Yes);
    // Losing focus is what checks the typed folder.
    d->Text1_LostFocus();
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].prompt, QStringLiteral("The Directory ") + typed +
                                       QStringLiteral(" does not exist.\nDo you wish to create the directory?"));
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Directory does not exist!"));
    EXPECT_EQ(msg.shown[0].flags, Mb::YesNo + Mb::Question);
    EXPECT_TRUE(QFileInfo(typed).isDir());
    EXPECT_EQ(d->Folder(), typed + QLatin1Char('/'));
    EXPECT_EQ(props.PublishFolder.str(), typed + QLatin1Char('/'));

    // No falls back to the program folder; a blank box takes the default folder.
    d->Text1->setText(root.filePath(QStringLiteral("other")));
    msg.Answer(Mb::No);
    d->Text1_LostFocus();
    EXPECT_EQ(d->Folder(), places.ProgramFolder + QLatin1Char('/'));
    // Answering No creates nothing.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("other"))));
    d->Text1->setText(QStringLiteral("   "));
    d->Text1_LostFocus();
    EXPECT_EQ(d->Folder(), Default());
    // The blank box asked no question, so only two messages were shown.
    EXPECT_EQ(msg.shown.size(), 2u);
}

TEST_F(PublishDialogTest, AFolderLongerThanTheFieldIsUsedButNotKept)
{
    const QString shortOne = Folder(QStringLiteral("s"));
    const QString longOne =
        Folder(QStringLiteral("a-folder-name-that-is-long-enough-to-pass-the-field/") + QString(40, QLatin1Char('x')));
    // Guards that the two temporary paths straddle the 79-character field on any machine.
    ASSERT_LE(shortOne.size(), 79);
    ASSERT_GT(longOne.size(), 79);
    props.PublishFolder = shortOne;
    auto d = Open();
    d->Text1->setText(longOne);
    d->Text1_LostFocus();
    EXPECT_EQ(d->Folder(), longOne);
    // A path too long for the stored field is kept as empty.
    EXPECT_EQ(props.PublishFolder.str(), QString());
    EXPECT_TRUE(msg.shown.empty());
}

TEST_F(PublishDialogTest, AProgramFolderThatCannotBeWrittenGivesTheUsersFolder)
{
    // A folder that does not exist cannot be written, even by the superuser.
    places.ProgramFolder = root.filePath(QStringLiteral("installed-elsewhere"));
    const QString user = places.UserDataFolder + QStringLiteral("/INTERNET/");
    EXPECT_EQ(places.DefaultFolder(), user);
    EXPECT_EQ(places.FallbackFolder(), user);
    auto d = Open();
    EXPECT_EQ(d->Folder(), user);
    // The dialog creates that folder when it opens.
    EXPECT_TRUE(QFileInfo(user).isDir());
    d->Text1->setText(root.filePath(QStringLiteral("missing")));
    msg.Answer(Mb::No);
    d->Text1_LostFocus();
    // Answering No on a missing folder also falls back to the user folder.
    EXPECT_EQ(d->Folder(), user);
}

TEST_F(PublishDialogTest, EraseDeletesPagesButNotTheButtons)
{
    const QString out = Folder(QStringLiteral("out"));
    // Mixes pages and button pictures in several cases with files of other types.
    for (const char* name : {"a.htm", "B.GIF", "c.Htm", "QV_BUT_P.GIF", "qv_but_n.gif", "keep.txt", "page.html"})
        WriteAll(out + QLatin1String(name), "x");
    // A folder with a picture's name is not deleted.
    ASSERT_TRUE(QDir(out).mkdir(QStringLiteral("sub.gif")));
    props.PublishFolder = out;
    auto d = Open();
    d->Command3_Click();
    // Only .htm and .gif files, in any case, are removed, and the two button pictures stay.
    EXPECT_EQ(Entries(out), QStringList({"QV_BUT_P.GIF", "keep.txt", "page.html", "qv_but_n.gif", "sub.gif"}));
    EXPECT_FALSE(d->Command3->isEnabled());
    // Three pages of two files each; the buttons are there, so they are not listed.
    EXPECT_EQ(d->Files().size(), 6);
}

TEST_F(PublishDialogTest, CloseAndEscapeCancelPublishDoesNot)
{
    props.PublishFolder = Folder(QStringLiteral("out"));
    {
        auto d = Open();
        // Command2, Escape and closing the window each mark the dialog as cancelled.
        d->Command2_Click();
        EXPECT_TRUE(d->DialogCancelled);
        EXPECT_FALSE(d->isVisible());
    }
    {
        auto d = Open();
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_TRUE(d->DialogCancelled);
    }
    {
        auto d = Open();
        d->close();
        EXPECT_TRUE(d->DialogCancelled);
        EXPECT_FALSE(d->isVisible());
    }
    {
        auto d = Open();
        // Command1 hides the dialog without cancelling it.
        d->Command1_Click();
        EXPECT_FALSE(d->DialogCancelled);
        EXPECT_FALSE(d->isVisible());
    }
}

// ---------------------------------------------------------------- publishing

class PublishReportTest : public PrintFixture {
protected:
    void SetUp() override
    {
        places.ProgramFolder = root.filePath(QStringLiteral("prog"));
        places.ResourceFolder = root.filePath(QStringLiteral("res"));
        places.UserDataFolder = root.filePath(QStringLiteral("user"));
        out = root.filePath(QStringLiteral("out")) + QLatin1Char('/');
        // The program, resource and output folders must exist before the template and buttons are
        // copied in.
        for (const QString& f : {places.ProgramFolder, places.ResourceFolder, out}) ASSERT_TRUE(QDir().mkpath(f));
        UseTemplate(kData + QStringLiteral("template.tmp"));
        for (const char* button : {"QV_BUT_P.GIF", "QV_BUT_N.GIF"}) {
            ASSERT_TRUE(QFile::copy(kResources + QLatin1String(button),
                                    places.ResourceFolder + QLatin1Char('/') + QLatin1String(button)));
        }
        // The preview reads schedule properties, such as cropping, through these files.
        print.Files = &files;
        files.ScheduleProps.CropReportImages = 1;
    }
    void UseTemplate(const QString& path)
    {
        const QString target = places.TemplatePath();
        // QFile::copy does not overwrite, so the old template is removed first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(path, target));
    }
    // One page per colour, each with a filled box of that colour at its own place and a line
    // under it; kNone leaves a page blank.
    void Record(const std::vector<std::uint32_t>& colours, const QString& title = QStringLiteral("Staff Schedule"))
    {
        ASSERT_TRUE(rec.OpenPreviewFiles());
        int p = 0;
        for (const std::uint32_t colour : colours) {
            if (colour != kNone) {
                // Each page's box sits one inch further right, so pages can be told apart; p also
                // counts blank pages.
                const int x = 1440 + 1440 * p;
                // A negative colour, as the print run records colours.
                ASSERT_TRUE(rec.PreviewFilledBox(x, 1440, x + 1440, 2160, -double(colour)));
                ASSERT_TRUE(rec.PreviewLine(x, 2400, x + 1440, 2400));
            }
            ASSERT_TRUE(rec.PreviewNewPage());
            ++p;
        }
        // Ends the document and sets the font, title and preview mode so that PreScreen::Load
        // finds a finished recording.
        ASSERT_TRUE(rec.PreviewEndDocument());
        rec.ReportFontName = QStringLiteral("Arial");
        rec.ReportTitle = title;
        rec.PreviewMode = true;
    }
    std::unique_ptr<PreScreen> Open()
    {
        auto w = std::make_unique<PreScreen>(print);
        w->Places = places;
        // Load has to succeed before the window can publish.
        EXPECT_TRUE(w->Load());
        w->show();
        return w;
    }
    // Publishes as the dialog's Publish button would, into `out`.
    void PublishAll(PreScreen& w, bool upper = false)
    {
        files.ScheduleProps.PublishFolder = out;
        files.ScheduleProps.UppercaseFileNames = upper ? 1 : 0;
        // The prefix and page count come from the preview window, as the real Publish button
        // passes them.
        Publish dialog(files.ScheduleProps, files.ScheduleModified, places, msg, nullptr, w.Text1->text(), w.PageCount,
                       &w);
        w.PublishReport(dialog);
    }

    QTemporaryDir root;
    PublishPlaces places;
    QString out;
    SchedFiles files{dir.path(), msg, printer};
};

TEST_F(PublishReportTest, ThreePages)
{
    Record({kRed, kNone, kBlue}, QStringLiteral("Night & Day <\"Staff\"> 'A'"));
    auto w = Open();
    // Characters that need encoding in links, kept through to the file names in lower case.
    w->Text1->setText(QStringLiteral("S#%&"));
    // Shows page 2 first, to check that publishing gives the window back its page.
    w->VScroll2->setValue(2);
    PublishAll(*w);
    EXPECT_TRUE(msg.shown.empty()) << msg.Last().toStdString();
    EXPECT_EQ(Entries(out), QStringList({"qv_but_n.gif", "qv_but_p.gif", "s#%&.gif", "s#%&.htm", "s#%&2.gif",
                                         "s#%&2.htm", "s#%&3.gif", "s#%&3.htm"}));
    for (const auto& [published, golden] : {std::pair{"s#%&.htm", "page1.htm"}, std::pair{"s#%&2.htm", "page2.htm"},
                                            std::pair{"s#%&3.htm", "page3.htm"}}) {
        ExpectMatchesGolden(ReadAll(out + QLatin1String(published)), kData + QLatin1String(golden));
    }

    // Page 1: the box at pixels 96..192 by 96..144, widened by 5 on every side.
    const GifPicture first = ReadGif(out + QStringLiteral("s#%&.gif"));
    ASSERT_TRUE(first.Ok) << first.Error.toStdString();
    EXPECT_EQ(first.Width, 192 + 5 - 91);
    // 160 + 5 - 91 = 74 rows, because the black line lies below the box.
    EXPECT_EQ(first.Height, 160 + 5 - 91);  // the line under the box is at pixel 160
    EXPECT_EQ(first.Pixel(0, 0), kWhiteRgb);
    EXPECT_EQ(first.Pixel(5, 5), Rgb(kRed));
    // Pixel 192 by 144 of the sheet: the far corner of the box is still red.
    EXPECT_EQ(first.Pixel(5 + 96, 5 + 48), Rgb(kRed));
    EXPECT_EQ(first.Pixel(5, 5 + 64), 0u);  // the black line
    // Page 2 has nothing drawn: the whole sheet, white.
    const GifPicture blank = ReadGif(out + QStringLiteral("s#%&2.gif"));
    ASSERT_TRUE(blank.Ok);
    EXPECT_EQ(blank.Width, 816);
    EXPECT_EQ(blank.Height, 1056);
    // Colour 0 is white and every pixel uses it.
    EXPECT_EQ(blank.Palette[0], kWhiteRgb);
    EXPECT_TRUE(std::all_of(blank.Raster.begin(), blank.Raster.end(), [](std::uint8_t v) { return v == 0; }));
    // Page 3 is cropped again.
    const GifPicture third = ReadGif(out + QStringLiteral("s#%&3.gif"));
    ASSERT_TRUE(third.Ok);
    // The blue box lies two inches further right but crops to the same 106 pixels.
    EXPECT_EQ(third.Width, 106);
    EXPECT_EQ(third.Pixel(5, 5), Rgb(kBlue));

    for (const char* button : {"qv_but_p.gif", "qv_but_n.gif"}) {
        // The published buttons are byte copies of the upper-case files in the resources.
        EXPECT_EQ(ReadAll(out + QLatin1String(button)),
                  ReadAll(places.ResourceFolder + QLatin1Char('/') + QString::fromLatin1(button).toUpper()));
    }
    // The window shows the page it showed, as it showed it.
    EXPECT_EQ(w->CurrentPage, 2);
    EXPECT_TRUE(w->FitMode);
    EXPECT_FALSE(w->Status->isVisible());
}

TEST_F(PublishReportTest, UpperCaseWithoutCroppingNextToButtonsAlreadyThere)
{
    // Blocks the Previous picture with a file of the user's own.
    WriteAll(out + QStringLiteral("qv_but_p.gif"), "mine");
    files.ScheduleProps.CropReportImages = 0;
    Record({kGreen}, QStringLiteral("Staff Schedule 2/3"));
    auto w = Open();
    // The default prefix comes from the report title, filtered to 8 characters for one page.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("STAFFSCH"));
    PublishAll(*w, true);
    EXPECT_TRUE(msg.shown.empty()) << msg.Last().toStdString();
    // The buttons are neither listed nor copied; the page links the one there by its own name.
    EXPECT_EQ(Entries(out), QStringList({"STAFFSCH.GIF", "STAFFSCH.HTM", "qv_but_p.gif"}));
    EXPECT_EQ(ReadAll(out + QStringLiteral("qv_but_p.gif")), "mine");
    const QByteArray html = ReadAll(out + QStringLiteral("STAFFSCH.HTM"));
    // Previous keeps the existing file's name, while Next keeps the template's upper-case name
    // because that picture is not published.
    EXPECT_TRUE(html.contains("<img src=\"qv_but_p.gif\"><img src=\"QV_BUT_N.GIF\"><img src=\"qv_but_p.gif\">\r\n"));
    EXPECT_TRUE(html.contains("PAGERANGE one page only\r\n"));
    EXPECT_TRUE(html.contains("<title>SCHEDULEHEAD - page 1 of 1</title>\r\n"));
    const GifPicture picture = ReadGif(out + QStringLiteral("STAFFSCH.GIF"));
    ASSERT_TRUE(picture.Ok);
    // Without cropping the picture is the whole 816-pixel sheet.
    EXPECT_EQ(picture.Width, 816);
    EXPECT_EQ(picture.Pixel(100, 100), Rgb(kGreen));
}

TEST_F(PublishReportTest, TheFirstFailureEndsThePublication)
{
    struct Case {
        const char* name;
        std::function<void()> harm;
        QString message;
        QStringList left;
    };
    // Makes a harm that blocks one output name with a folder.
    const auto dirAt = [this](const char* name) { return [this, name] { QDir(out).mkdir(QLatin1String(name)); }; };
    const Case cases[] = {
        {"no template",
         [this] { QFile::remove(places.TemplatePath()); },
         QStringLiteral("Missing HTML template file QORHTML.TMP"),
         {"s.gif"}},
        {"first picture", dirAt("s.gif"), QStringLiteral("Cannot write ") + out + QStringLiteral("s.gif"), {"s.gif"}},
        {"second page",
         dirAt("s2.htm"),
         QStringLiteral("Cannot write ") + out + QStringLiteral("s2.htm"),
         {"s.gif", "s.htm", "s2.gif", "s2.htm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        UseTemplate(kData + QStringLiteral("template.tmp"));
        msg.Clear();
        Record({kRed, kGreen, kBlue});
        auto w = Open();
        w->Text1->setText(QStringLiteral("S"));
        c.harm();
        PublishAll(*w);
        ASSERT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(msg.shown[0].prompt, c.message);
        EXPECT_EQ(Entries(out), c.left);
        // After a failure the window is back on page 1, fitted, with its status hidden.
        EXPECT_EQ(w->CurrentPage, 1);
        EXPECT_TRUE(w->FitMode);
        EXPECT_FALSE(w->Status->isVisible());
    }
    // The title is checked on the last case's message only.
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
}

TEST_F(PublishReportTest, AWriteCutShortKeepsTheFileItWouldHaveReplaced)
{
    // Without cropping the picture is large enough to break the one-byte limit.
    files.ScheduleProps.CropReportImages = 0;
    Record({kRed});
    auto w = Open();
    w->Text1->setText(QStringLiteral("S"));
    PublishAll(*w);
    ASSERT_TRUE(msg.shown.empty()) << msg.Last().toStdString();
    const QStringList published = QDir(out).entryList(QDir::Files | QDir::Hidden);
    const QByteArray picture = ReadAll(out + QStringLiteral("s.gif"));

    // The disk is full when the page is published again.
    {
        // Files cannot grow past one byte while this is in scope.
        const FileSizeLimit full(1);
        PublishAll(*w);
    }

    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].prompt, QStringLiteral("Cannot write ") + out + QStringLiteral("s.gif"));
    EXPECT_EQ(ReadAll(out + QStringLiteral("s.gif")), picture);
    // The failed write leaves the earlier file and no partial or hidden file behind.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), published);
}

TEST_F(PublishReportTest, AFileThatCannotReachTheDiskStopsThePublicationAfterTheFilesBeforeIt)
{
    Record({kRed, kGreen});
    auto w = Open();
    w->Text1->setText(QStringLiteral("S"));
    const QStringList names = {"s.gif", "s.htm", "s2.gif", "s2.htm"};
    // Old content, to show which files were replaced.
    for (const QString& name : names) WriteAll(out + name, "old");

    // The flush of the second file fails.
    {
        // The second sync call fails with EIO; that is the flush of s.htm.
        SysIo::Fault disk(SysIo::Fault::Call::Sync, 2, EIO);
        PublishAll(*w);
        EXPECT_TRUE(disk.Struck());
    }

    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].prompt, QStringLiteral("Cannot write ") + out + QStringLiteral("s.htm"));
    EXPECT_EQ(msg.shown[0].title, QStringLiteral("Error"));
    // The first file was replaced before the failure and stays replaced.
    EXPECT_TRUE(ReadGif(out + QStringLiteral("s.gif")).Ok);
    for (const char* name : {"s.htm", "s2.gif", "s2.htm"}) EXPECT_EQ(ReadAll(out + QLatin1String(name)), "old") << name;
    // Nothing half done is left, not even hidden.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), names);
    EXPECT_FALSE(w->Status->isVisible());
}

TEST_F(PublishReportTest, MissingButtonPicturesBeepAfterThePages)
{
    // ButtonPath(true) is the Next picture, as the listing below shows: only the Previous one
    // reaches the folder.
    QFile::remove(places.ButtonPath(true));
    Record({kRed, kGreen});
    auto w = Open();
    w->Text1->setText(QStringLiteral("S"));
    PublishAll(*w);
    // The missing picture is reported with one beep and a message, after the pages are written.
    EXPECT_EQ(msg.beeps, 1);
    EXPECT_EQ(msg.Last(), QStringLiteral("Button graphic files missing."));
    EXPECT_EQ(Entries(out), QStringList({"qv_but_p.gif", "s.gif", "s.htm", "s2.gif", "s2.htm"}));
}

TEST_F(PublishReportTest, ThePrefixBox)
{
    struct Case {
        int pages;
        int limit;
        const char* prefix;
    };
    for (const Case c : {Case{1, 8, "STAFFSCH"}, Case{3, 7, "STAFFSC"}, Case{10, 6, "STAFFS"}}) {
        // Records again for each page count; only the count matters here.
        Record(std::vector<std::uint32_t>(std::size_t(c.pages), kNone), QStringLiteral("Staff Schedule 2/3"));
        auto w = Open();
        // The box's length follows the prefix limit for the page count.
        EXPECT_EQ(w->Text1->maxLength(), c.limit);
        EXPECT_EQ(w->Text1->text(), QLatin1String(c.prefix));
    }
    auto w = Open();
    w->Text1->setText(QStringLiteral("ab c*d"));
    // Losing focus filters the text as PublishNames does.
    w->Text1_LostFocus();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("ABCD"));
    w->Text1->setText(QStringLiteral("/*"));
    w->Text1_LostFocus();
    // With no allowed character left, the prefix becomes RPT.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("RPT"));
}

TEST_F(PublishReportTest, PublishFromThePreviewWindow)
{
    Record({kRed, kGreen});
    auto w = Open();
    // Filtered to AB before the dialog opens, as its title shows.
    w->Text1->setText(QStringLiteral("ab*"));  // checked before the dialog opens
    auto publishWait = OnNextDialog<Publish>([this](Publish* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Publish-AB"));
        d->Text1->setText(out);
        // Command1 publishes into the folder typed in the dialog.
        d->Command1->click();
    });
    w->Command7_Click();
    EXPECT_EQ(Entries(out), QStringList({"ab.gif", "ab.htm", "ab2.gif", "ab2.htm", "qv_but_n.gif", "qv_but_p.gif"}));
    // The chosen folder is stored and the schedule marked as modified.
    EXPECT_TRUE(files.ScheduleModified);
    EXPECT_EQ(files.ScheduleProps.PublishFolder.str(), out);

    QDir(out).removeRecursively();
    QDir().mkpath(out);
    // Command2 cancels, so nothing is written and the preview window stays open.
    publishWait = OnNextDialog<Publish>([](Publish* d) { d->Command2->click(); });
    w->Command7_Click();
    EXPECT_TRUE(Entries(out).isEmpty());
    EXPECT_TRUE(w->isVisible());
}

// ---------------------------------------------------------------- the shipped button pictures

// Classic raised buttons with an arrow, drawn pixel by pixel (no font, no smoothing) so that the
// same picture comes out anywhere.
QImage DrawButton(bool next)
{
    // A 32 x 24 grey face with white top and left edges and dark grey then black bottom and right
    // edges.
    constexpr int kW = 32, kH = 24;
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(qRgb(0xC0, 0xC0, 0xC0));
    for (int x = 0; x < kW; ++x) {
        image.setPixel(x, 0, qRgb(255, 255, 255));
        image.setPixel(x, kH - 2, qRgb(0x80, 0x80, 0x80));
        image.setPixel(x, kH - 1, qRgb(0, 0, 0));
    }
    for (int y = 0; y < kH - 1; ++y) {
        image.setPixel(0, y, qRgb(255, 255, 255));
        image.setPixel(kW - 2, y, qRgb(0x80, 0x80, 0x80));
        image.setPixel(kW - 1, y, qRgb(0, 0, 0));
    }
    image.setPixel(kW - 1, kH - 1, qRgb(0, 0, 0));
    // The arrow: a triangle 9 pixels deep and 15 high around the middle.
    for (int k = 0; k <= 8; ++k) {
        // Column k of the arrow: Next runs leftward from its tip at 20, Previous rightward from
        // its tip at 11.
        const int x = next ? 20 - k : 11 + k;
        // The column's half height grows from 0 at the tip to 7 at the base, so the base spans
        // rows 4 to 18.
        const int half = k * 7 / 8;
        for (int y = 11 - half; y <= 11 + half; ++y) image.setPixel(x, y, qRgb(0, 0, 0x80));
    }
    return image;
}

TEST(ButtonPicturesTest, TheShippedButtonsAreTheDrawnOnes)
{
    for (const bool next : {false, true}) {
        const QString path = kResources + QLatin1String(next ? "QV_BUT_N.GIF" : "QV_BUT_P.GIF");
        const QImage drawn = DrawButton(next);
        // With TAVRIN_UPDATE_GOLDEN set, the shipped files are rewritten from the drawing before
        // they are checked.
        if (qEnvironmentVariableIsSet("TAVRIN_UPDATE_GOLDEN")) {
            GifWriter gif;
            gif.SetImage(drawn);
            ASSERT_TRUE(gif.Save(path));
        }
        const GifPicture read = ReadGif(path);
        ASSERT_TRUE(read.Ok) << path.toStdString() << ": " << read.Error.toStdString();
        // The shipped GIF has to decode to exactly the drawn pixels.
        EXPECT_EQ(read.ToImage(), drawn) << path.toStdString();
    }
}

// ---------------------------------------------------------------- in a browser

// The region of `screen` where every pixel of `picture` is found, or a null point.
std::optional<QPoint> FindPicture(const QImage& screen, const GifPicture& picture)
{
    // Anchored on the picture's first pixel that is not white.
    int ax = -1, ay = -1;
    // A picture of only white has no anchor and is never found.
    for (int y = 0; y < picture.Height && ax < 0; ++y)
        for (int x = 0; x < picture.Width && ax < 0; ++x)
            if (picture.Pixel(x, y) != kWhiteRgb) ax = x, ay = y;
    if (ax < 0) return std::nullopt;
    // Screen pixels carry a full alpha byte, so it is added to the anchor before comparing.
    const QRgb anchor = 0xFF000000u | picture.Pixel(ax, ay);
    // Starting at the anchor's own offset keeps the origin on the screen, and the bounds keep the
    // whole picture inside it.
    for (int sy = ay; sy + picture.Height - ay <= screen.height(); ++sy)
        for (int sx = ax; sx + picture.Width - ax <= screen.width(); ++sx) {
            if (screen.pixel(sx, sy) != anchor) continue;
            const QPoint origin(sx - ax, sy - ay);
            bool all = true;
            for (int y = 0; y < picture.Height && all; ++y)
                for (int x = 0; x < picture.Width && all; ++x)
                    all = (screen.pixel(origin.x() + x, origin.y() + y) & 0xFFFFFFu) == picture.Pixel(x, y);
            if (all) return origin;
        }
    return std::nullopt;
}

class BrowserTest : public PublishReportTest {
protected:
    // A screenshot of the page at url, or a null image after a failure.
    QImage Screenshot(const QString& browser, const QUrl& url)
    {
        // A throwaway profile, so earlier runs cannot change the result.
        QTemporaryDir profile;
        const QString shot = root.filePath(QStringLiteral("shot.png"));
        QFile::remove(shot);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A headless browser with scale factor 1 and an sRGB profile, so published pixels reach
        // the screenshot unchanged and FindPicture can match them exactly.
        p.start(browser,
                {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                 QStringLiteral("--hide-scrollbars"), QStringLiteral("--force-device-scale-factor=1"),
                 QStringLiteral("--force-color-profile=srgb"), QStringLiteral("--disable-background-networking"),
                 QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                 QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                 QStringLiteral("--window-size=1000,1200"), QStringLiteral("--screenshot=") + shot,
                 url.toString(QUrl::FullyEncoded)});
        // Waits up to two minutes, then kills the browser and reports a failure.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the browser did not finish";
            return {};
        }
        QImage image(shot);
        if (image.isNull()) ADD_FAILURE() << "no screenshot: " << p.readAll().toStdString();
        // A null image stays null; otherwise RGB32 makes pixel reads comparable with FindPicture's
        // anchor.
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(BrowserTest, PublishedPagesShowTheirPicturesAndLinkOn)
{
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    // Without the browser the test is skipped rather than failed.
    if (browser.isEmpty()) GTEST_SKIP() << "chromium is not installed; the published pages were not opened";
    // The shipped template, so the real pages are the ones checked.
    UseTemplate(kResources + QStringLiteral("QORHTML.TMP"));
    Record({kRed, kGreen, kBlue});
    auto w = Open();
    // Characters that must be percent-encoded, so the links have to resolve to the real file
    // names.
    w->Text1->setText(QStringLiteral("W#%&"));
    PublishAll(*w);
    ASSERT_TRUE(msg.shown.empty()) << msg.Last().toStdString();

    // Page 1 from its folder: its picture and the Next button are shown.
    const QString first = out + QStringLiteral("w#%&.htm");
    const QImage shot1 = Screenshot(browser, QUrl::fromLocalFile(first));
    ASSERT_FALSE(shot1.isNull());
    const GifPicture picture1 = ReadGif(out + QStringLiteral("w#%&.gif"));
    ASSERT_TRUE(picture1.Ok);
    EXPECT_TRUE(FindPicture(shot1, picture1)) << "page 1's picture is not on the screen";
    EXPECT_TRUE(FindPicture(shot1, ReadGif(out + QStringLiteral("qv_but_n.gif")))) << "no Next button";

    // Next, as the link on page 1 names it (outside the parts left in comments).
    QString html = QString::fromLatin1(ReadAll(first));
    // Commented parts of the template are removed so the first live link is the one taken.
    html.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
    const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("<a href=\"([^\"]+)\">")).match(html);
    ASSERT_TRUE(link.hasMatch()) << html.toStdString();
    // Resolved strictly, as a browser would, relative to page 1's file.
    const QUrl next = QUrl::fromLocalFile(first).resolved(QUrl(link.captured(1), QUrl::StrictMode));
    EXPECT_EQ(next.toLocalFile(), out + QStringLiteral("w#%&2.htm"));
    const QImage shot2 = Screenshot(browser, next);
    ASSERT_FALSE(shot2.isNull());
    const GifPicture picture2 = ReadGif(out + QStringLiteral("w#%&2.gif"));
    ASSERT_TRUE(picture2.Ok);
    EXPECT_TRUE(FindPicture(shot2, picture2)) << "page 2's picture is not on the screen";
    // Page 2's picture differs in colour and place, so page 1's must not appear.
    EXPECT_FALSE(FindPicture(shot2, picture1));
    // The middle page offers both buttons.
    EXPECT_TRUE(FindPicture(shot2, ReadGif(out + QStringLiteral("qv_but_p.gif")))) << "no Previous button";
}

}  // namespace
}  // namespace tavrin::test
