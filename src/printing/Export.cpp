/*
 * Builds delimited export text from schedule data and provides the dialog that chooses its
 * contents and layout. TextExport puts fields either straight onto lines (the flat layout) or into
 * numbered column slots; in the stacked layout FlushTextLine writes each slot out as a line of its
 * own. A caller appends fields, flushes each line and ends each record, then hands TextOut to
 * DeliverExportText for the clipboard or a file. The Export dialog loads its check boxes from one
 * report-settings block of the schedule and writes them back whenever it closes. It records in
 * TextExportMode and TextExportToFile which button closed it, and the file button first asks for a
 * path through ChooseExportFile.
 */
#include "printing/Export.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/FileDialogs.h"
#include "platform/FileReplace.h"
#include "platform/Runtime.h"
#include "store/SchedFiles.h"

namespace tavrin {

namespace {

// Line ends are always CR LF, on the clipboard as well as in the file.
const QString kCrLf = QStringLiteral("\r\n");

// An empty string or one of only spaces counts as blank, so a slot holding only spaces gets no
// separator before the next field and is not written out.
bool HasNonBlank(const QString& s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c != QLatin1Char(' '); });
}

// A text fits a fixed field when it survives the code page and is no longer than the field.
template <std::size_t N>
bool FitsField(const QString& text)
{
    // Characters the code page lacks do not come back unchanged, so the comparison fails for them;
    // N counts bytes after conversion.
    const QByteArray bytes = StringToCp1252(text);
    return static_cast<std::size_t>(bytes.size()) <= N && Cp1252ToString(bytes) == text;
}

}  // namespace

// ---------------------------------------------------------------- the text

TextExport::TextExport(const Options& options) : options_(options)
{
    // Counts the enabled content options; Reset needs the count to decide whether stacking
    // applies.
    for (int k = ExportOpt::kFirstContent; k <= ExportOpt::kLastContent; ++k) contentItems_ += Option(k) ? 1 : 0;
    Reset();
}

void TextExport::Reset()
{
    // One content item stacked is the flat layout.
    StackedColumns = Option(ExportOpt::Stacked) && contentItems_ >= 2;
    TextOut.clear();
    for (QString& s : ColumnSlots) s.clear();
    FirstFieldOnLine = true;
    // Any Comma value other than 1 gives tabs.
    FieldSeparator = options_[ExportOpt::Comma] == 1 ? QLatin1Char(',') : QLatin1Char('\t');
}

// Only in comma mode would a comma inside a field read as a field break, so each one becomes a
// point: "Smith, J" becomes "Smith. J". With tabs, or a field without commas, the text comes back
// unchanged.
QString TextExport::ReplaceFieldCommas(const QString& text) const
{
    if (FieldSeparator != QLatin1Char(',') || !text.contains(QLatin1Char(','))) return text;
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

// Each slot holds one stacked output line. A slot that already has visible text gets the separator
// before the new field, an empty one does not; callers pass slots 1 to 11.
void TextExport::AddToSlot(int slot, const QString& text)
{
    QString& s = ColumnSlots[static_cast<std::size_t>(slot)];
    if (HasNonBlank(s)) s += FieldSeparator;
    s += text;
}

void TextExport::AppendTextField(const QString& text, int column)
{
    if (!StackedColumns) {
        if (!FirstFieldOnLine) TextOut += FieldSeparator;
        // Straight onto the line, its commas made points where they land: an export appends
        // a field for every item of every cell.
        TextOut += text;
        // Only the characters just appended are scanned, so the separators and earlier fields are
        // untouched, and the commas are turned into points in place without a copy.
        if (FieldSeparator == QLatin1Char(',') && !text.isEmpty()) {
            QChar* const end = TextOut.data() + TextOut.size();
            for (QChar* c = end - text.size(); c != end; ++c) {
                if (*c == QLatin1Char(',')) *c = QLatin1Char('.');
            }
        }
        FirstFieldOnLine = false;
        return;
    }
    const QString field = ReplaceFieldCommas(text);
    FirstFieldOnLine = false;
    // Columns 1 to 11 address a slot directly and -1 spreads the field over all enabled slots. Any
    // other column is dropped in the stacked layout while still counting as a field on the line.
    if (column >= 1 && column <= 11) {
        AddToSlot(column, field);
        return;
    }
    if (column != -1) return;
    // Name and position start the first content line; the other lines get a placeholder.
    bool first = true;
    // Slot s follows content option s + 1. With options 2, 4 and 5 enabled, the field goes into
    // slot 1 and slots 3 and 4 get ".".
    for (int slot = 1; slot <= 11; ++slot) {
        if (!Option(slot + 1)) continue;
        AddToSlot(slot, first ? field : QStringLiteral("."));
        first = false;
    }
}

void TextExport::FlushTextLine()
{
    FirstFieldOnLine = true;
    if (!StackedColumns) {
        TextOut += kCrLf;
        return;
    }
    // Each slot that received visible text becomes its own output line, in slot order, and every
    // slot is emptied for the next line; with all slots blank nothing is written.
    for (int slot = 1; slot <= 11; ++slot) {
        QString& s = ColumnSlots[static_cast<std::size_t>(slot)];
        if (HasNonBlank(s)) {
            TextOut += s;
            TextOut += kCrLf;
        }
        s.clear();
    }
}

void TextExport::EndRecord()
{
    // After the last of the employee's lines, in both layouts.
    TextOut += kCrLf;
    FirstFieldOnLine = true;
}

// With toFile false the text replaces the clipboard's contents and the call always succeeds.
// Otherwise the file at path gets the text followed by one more CR LF.
Status DeliverExportText(const QString& text, bool toFile, const QString& path)
{
    if (!toFile) {
        QClipboard* clip = QApplication::clipboard();
        clip->clear();
        clip->setText(text);
        return {};
    }
    // The text and the closing line end go to the code page straight into the bytes written.
    QByteArray bytes(text.size() + kCrLf.size(), Qt::Uninitialized);
    StringToCp1252(text, bytes.data());
    StringToCp1252(kCrLf, bytes.data() + text.size());
    return WriteWholeFile(path, bytes);
}

// ---------------------------------------------------------------- the dialog

Export::Export(SchedFiles& files, FileDialogs& dialogs, QWidget* parent)
    : QDialog(parent), files_(files), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("Export"));
    setWindowTitle(QStringLiteral("Export Schedule Data"));
    setModal(true);

    // Box i (0 to 11) stands for option i + 1; row i % 6 and column i / 6 put the first six on the
    // left and the rest on the right.
    static const char* const kContents[12] = {"Position", "Explanation", "Note", "On-Call Status",
                                              "Shift1",   "Start1",      "End1", "Shiftlen1",
                                              "Shift2",   "Start2",      "End2", "Shiftlen2"};
    Frame1 = new QGroupBox(QStringLiteral("Contents"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* contents = new QGridLayout(Frame1);
    for (int i = 0; i < 12; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kContents[i]), Frame1);
        box->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        contents->addWidget(box, i % 6, i / 6);
        Check1[static_cast<std::size_t>(i)] = box;
    }

    Frame2 = new QGroupBox(QStringLiteral("Data Format"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* format = new QVBoxLayout(Frame2);
    // Option1[1] is comma and Option1[0] tab, matching a stored Comma value of 1 or 0; comma is
    // listed first.
    Option1[1] = new QRadioButton(QStringLiteral("Comma Delimited"), Frame2);
    Option1[0] = new QRadioButton(QStringLiteral("Tab Delimited"), Frame2);
    Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
    Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
    format->addWidget(Option1[1]);
    format->addWidget(Option1[0]);

    Frame3 = new QGroupBox(QStringLiteral("Style"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* style = new QVBoxLayout(Frame3);
    Check2 = new QCheckBox(QStringLiteral("Stacked Columns"), Frame3);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check3 = new QCheckBox(QStringLiteral("Separate Records"), Frame3);
    Check3->setObjectName(QStringLiteral("Check3"));
    style->addWidget(Check2);
    style->addWidget(Check3);

    // Auto-default is off, so a focused button does not become the dialog's default for Enter.
    const auto button = [this](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
    };
    button(Command1, "Command1", "Export to Clipboard");
    button(Command2, "Command2", "Export to File...");
    button(Command3, "Command3", "Close");

    auto* right = new QVBoxLayout;
    right->addWidget(Frame2);
    right->addWidget(Frame3);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Frame1);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Loading: the controls show the options (clicked is not emitted by code).
    const ReportSettingsRecord& b = Block();
    for (int k = 1; k <= 12; ++k) Check1[static_cast<std::size_t>(k - 1)]->setChecked(b.Options[k] != 0);
    Option1[b.Options[ExportOpt::Comma] == 1 ? 1 : 0]->setChecked(true);
    Check2->setChecked(b.Options[ExportOpt::Stacked] != 0);
    Check3->setChecked(b.Options[ExportOpt::SeparateRecords] != 0);

    // Any user click on an option marks the schedule modified, even when the value ends where it
    // was.
    const auto modified = [this] { files_.ScheduleModified = true; };
    for (QCheckBox* box : Check1) connect(box, &QCheckBox::clicked, this, modified);
    for (QAbstractButton* box : {static_cast<QAbstractButton*>(Check2), static_cast<QAbstractButton*>(Check3),
                                 static_cast<QAbstractButton*>(Option1[0]), static_cast<QAbstractButton*>(Option1[1])})
        connect(box, &QAbstractButton::clicked, this, modified);
    connect(Command1, &QPushButton::clicked, this, &Export::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Export::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Export::Command3_Click);
}

ReportSettingsRecord& Export::Block()
{
    // Loading in the constructor and storing in done both go through this block of the schedule's
    // properties.
    return files_.ScheduleProps.ReportSettings[kExportSettingsBlock];
}

void Export::done(int r)
{
    // Reached by accept and reject alike, so the options are stored whichever way the dialog
    // closes.
    ReportSettingsRecord& b = Block();
    for (int k = 1; k <= 12; ++k) b.Options[k] = Check1[static_cast<std::size_t>(k - 1)]->isChecked() ? 1 : 0;
    b.Options[ExportOpt::Comma] = Option1[1]->isChecked() ? 1 : 0;
    b.Options[ExportOpt::Stacked] = Check2->isChecked() ? 1 : 0;
    b.Options[ExportOpt::SeparateRecords] = Check3->isChecked() ? 1 : 0;
    QDialog::done(r);
}

void Export::reject()
{
    // The caller reads these flags after the dialog returns; cancelled means no export.
    DialogCancelled = true;
    TextExportMode = false;
    QDialog::reject();
}

void Export::Command1_Click()
{
    TextExportMode = true;
    // 0 sends the text to the clipboard, 1 to the chosen file.
    TextExportToFile = 0;
    accept();
}

void Export::Command2_Click()
{
    // When no file is chosen the dialog stays open and nothing is exported.
    if (!ChooseExportFile()) return;
    TextExportMode = true;
    TextExportToFile = 1;
    accept();
}

void Export::Command3_Click()
{
    reject();
}

bool Export::ChooseExportFile()
{
    const bool tab = Option1[0]->isChecked();
    FileDialogRequest r;
    r.title = QStringLiteral("Export to file...");
    r.defaultExt = tab ? QStringLiteral("txt") : QStringLiteral("csv");
    r.filter = QStringLiteral("Comma separated (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files(*.*)|*.*");
    // Filter indexes count from 1 in the order of the filter string: 1 is CSV, 2 is text.
    r.filterIndex = tab ? 2 : 1;
    r.confirmOverwrite = true;

    FixedText<80>& stored = files_.ScheduleProps.ExportFileName;
    QString name = stored.str();
    // The stored name is a fixed 80-character field, so NULs and surrounding blanks are removed
    // before use.
    name.remove(QChar(0));
    name = Runtime::Trim(name);
    if (name.isEmpty()) {
        // With no stored name the dialog starts from a wildcard of the chosen format. It is stored
        // only for the call and blanked afterwards, so a wildcard never remains as the file name.
        name = tab ? QStringLiteral("*.txt") : QStringLiteral("*.csv");
        stored = name;
    }
    // The dialog opens in the stored file's folder; the program's own folder stays as it is.
    r.fileName = name;
    const std::optional<QString> chosen = dialogs_.SaveAs(r);
    if (stored.str().startsWith(QLatin1Char('*'))) stored.blank();
    if (!chosen) return false;

    // The path is made absolute. An 84-character path is still used for this export, but the
    // stored name is blanked because the path exceeds 80 bytes.
    ExportPath = QFileInfo(*chosen).absoluteFilePath();
    // The export always uses the whole path; the settings keep it only when it fits.
    if (FitsField<80>(ExportPath))
        stored = ExportPath;
    else
        stored.blank();
    files_.ScheduleModified = true;
    return true;
}

}  // namespace tavrin
