/*
 * Shows the dialog that offers to convert an older-format schedule, and runs the conversion when
 * OK is pressed. Command1_Click checks that the .QRD target can be made, asks before replacing one
 * of more than 10 bytes, and has LegacyConverter check the old settings. It then swaps the message
 * for the progress panel and calls RunConversion. RunConversion points files_.WorkDir at a staging
 * folder, lets the converter write the new working files there, saves them as the schedule archive
 * and restores the settings it borrowed. DialogCancelled tells the caller whether the dialog ended
 * without a conversion, and converting_ blocks closing while one runs.
 */
#include "store/Convert.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "store/LegacyConvert.h"
#include "store/SchedFiles.h"

namespace tavrin {

namespace {

// Where the converted working files are built, away from the open schedule's.
const QString kConvertFolder = QStringLiteral("/QORVANE2.CNV");

// Removes a schedule file that is empty (it would open as a new schedule), unless another copy
// of the program holds it.
void RemoveIfEmpty(const QString& path)
{
    FileLock probe;
    // The file is unlinked only when the lock is acquired and the file has zero length; a failed
    // acquire leaves it in place.
    if (probe.Acquire(path, false) && probe.Length() == 0) ::unlink(path.toLocal8Bit().constData());
}

void SetBusy(bool on)
{
    // The wait cursor is pushed only once, while turning busy off pops every override cursor,
    // including any pushed elsewhere.
    if (on && !QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!on) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
}

}  // namespace

Convert::Convert(SchedFiles& files, QWidget* parent) : QDialog(parent), files_(files)
{
    setObjectName(QStringLiteral("Convert"));
    // Set again by reject and cleared only on a successful conversion, so the caller reads the
    // final outcome.
    DialogCancelled = false;
    // The converter is built only to get the old day file's extension as it is spelt on disk for
    // the title.
    const LegacyConverter probe(files_);
    setWindowTitle(QStringLiteral("Convert ") + files_.SchedStem + probe.DayFileExt());

    label1_ = new QLabel(
        QStringLiteral("The selected file is in an older format.  Press OK to convert the file to the new format."),
        this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);

    picture1_ = new QWidget(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    panel3D1_ = new QLabel(QStringLiteral("Converting"), picture1_);
    panel3D1_->setObjectName(QStringLiteral("Panel3D1"));
    panel3D1_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel3D1_->setAlignment(Qt::AlignCenter);
    done_ = new QProgressBar(picture1_);
    done_->setObjectName(QStringLiteral("Done"));
    done_->setRange(0, 100);
    done_->setValue(0);
    auto* pictureLayout = new QVBoxLayout(picture1_);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(panel3D1_);
    pictureLayout->addWidget(done_);
    // Hidden until Command1_Click starts the conversion and hides Label1 in its place.
    picture1_->hide();

    command1_ = new QPushButton(QStringLiteral("OK"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setDefault(true);
    command2_ = new QPushButton(QStringLiteral("Cancel"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    connect(command1_, &QPushButton::clicked, this, &Convert::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &Convert::Command2_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addWidget(picture1_);
    layout->addLayout(buttons);
    setFixedWidth(360);
    adjustSize();
    // The width is fixed first so adjustSize works out only the height; centring is skipped when
    // there is no primary screen.
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void Convert::reject()
{
    // Closing is ignored during a conversion so the dialog cannot end while files are being
    // rewritten; the buttons are disabled then as well.
    if (converting_) return;
    DialogCancelled = true;
    QDialog::reject();
}

void Convert::Command2_Click()
{
    reject();
}

void Convert::Command1_Click()
{
    MsgBox& msg = files_.Msg();
    const QString target = files_.SchedFolder + files_.SchedStem + QStringLiteral(".QRD");

    files_.ResetPrinter();
    // A new name is only tried here: nothing is made under it until the whole converted schedule
    // takes it, so that a conversion cut off leaves no empty schedule behind.
    FileLock probe;
    // When the lock cannot be taken, Reserve only tests whether the name can be made and the lock
    // is dropped at once, so nothing exists under the new name yet.
    if (!probe.Acquire(target, false)) {
        const bool canMake = probe.Reserve(target).ok();
        probe.Release();
        if (!canMake) {
            msg.beep();
            msg.show(QStringLiteral("Cannot create ") + target, Mb::Exclamation, QStringLiteral("Error"));
            reject();
            return;
        }
    }
    // A file of 10 bytes or fewer is replaced without asking; DefaultButton2 makes No the default
    // answer.
    if (probe.Length() > 10) {
        msg.beep();
        const int answer = msg.show(target + QStringLiteral(" already exists. Do you wish to overwrite this file?"),
                                    Mb::YesNo + Mb::Question + Mb::DefaultButton2, QStringLiteral("Overwrite?"));
        if (answer != Mb::Yes) {
            probe.Release();
            reject();
            return;
        }
    }
    probe.Release();

    const LegacyConverter check(files_);
    // An empty message means no specific reason, and then only the first line is shown.
    if (const Status settings = check.CheckSettings(); !settings) {
        // The first line as always, then why where it can be mended.
        QString text = files_.SchedFolder + files_.SchedStem + check.DayFileExt() +
                       QStringLiteral(" is not a valid Tavrin 1.0x file.");
        if (!settings.message().isEmpty()) text += QLatin1Char('\n') + settings.message();
        msg.beep();
        msg.show(text, Mb::Exclamation, QStringLiteral("Error"));
        reject();
        return;
    }

    // Progress view, busy cursor, disabled dialog and the converting_ flag are all set, and events
    // are processed, before the blocking conversion so the panel paints first.
    label1_->hide();
    picture1_->show();
    SetBusy(true);
    setEnabled(false);
    converting_ = true;
    files_.Host().ProcessEvents();

    const bool converted = RunConversion(target);

    // Restored whatever the outcome, and only then is the dialog accepted or rejected.
    converting_ = false;
    setEnabled(true);
    SetBusy(false);
    if (converted) {
        DialogCancelled = false;
        accept();
    } else {
        reject();
    }
}

bool Convert::RunConversion(const QString& target)
{
    MsgBox& msg = files_.Msg();
    // WorkDir, SchedExt and ScheduleProps are saved because the conversion replaces all three in
    // files_.
    const QString workDir = files_.WorkDir;
    const QString previousExt = files_.SchedExt;
    const SchedulePropertiesRecord previousProps = files_.ScheduleProps;

    // The open schedule's lock and files are let go before the converter writes working files of
    // the same names in the staging folder.
    files_.ReleaseScheduleLock();
    files_.CloseAllFiles();
    files_.Host().ProcessEvents();
    const QString staging = workDir + kConvertFolder;
    // Anything left by a conversion that was cut off is removed first, and mkdir fails if the
    // folder still exists.
    RemovePath(staging);
    Status s;
    // Mode 0700 gives only the owner access to the staging folder.
    if (!QDir().mkdir(staging) || ::chmod(staging.toLocal8Bit().constData(), 0700) != 0) {
        s = Status::error(QStringLiteral("Cannot create the folder %1").arg(staging));
    }

    // The save writes to the .QRD target under this extension; it is put back on failure.
    files_.SchedExt = QStringLiteral(".QRD");
    // Held until the converted schedule has been saved into it.
    if (s && !SchedFiles::IsRemovableFolder(files_.SchedFolder)) s = files_.HoldScheduleFileToWrite();

    bool saved = false;
    if (s) {
        // WorkPath now resolves into the staging folder, so every converted file is written there.
        files_.WorkDir = staging;
        LegacyConverter conv(files_);
        conv.OnStep = [this](const QString& caption) {
            panel3D1_->setText(caption);
            done_->setValue(0);
            if (isVisible()) repaint();
        };
        // The converter reports after each record, so an unchanged percentage skips the repaint.
        conv.OnProgress = [this](int percent) {
            if (done_->value() == percent) return;
            done_->setValue(percent);
            if (isVisible()) done_->repaint();
        };
        // Files are closed before the archive is saved, and the save runs only when every
        // conversion step succeeded.
        s = conv.ConvertAll();
        files_.CloseAllFiles();
        picture1_->hide();
        files_.Host().ProcessEvents();
        if (s) saved = files_.SaveScheduleArchive();
        files_.ReleaseScheduleLock();
        files_.CloseAllFiles();
        files_.WorkDir = workDir;
    } else {
        // Releases a lock that the failed HoldScheduleFileToWrite may have left.
        files_.ReleaseScheduleLock();
    }
    // The staging folder is removed on success and on failure.
    RemovePath(staging);
    // The open schedule's settings in memory were the converter's scratch space.
    files_.ScheduleProps = previousProps;

    // Only a successful save reports a note file that filled during the conversion.
    if (s && saved) {
        files_.ReportNoteFileFull();
        return true;
    }
    // A failed run's note-full flag is dropped so it is not reported later.
    files_.NoteFileFull = false;
    // No empty file is left behind to be opened as a new schedule.
    RemoveIfEmpty(target);
    files_.SchedExt = previousExt;
    msg.beep();
    // A conversion error names the old day file with the converter's reason; a save error names
    // the target with LastSaveFailure when one was recorded.
    if (!s) {
        msg.show(QStringLiteral("Tavrin cannot convert ") + files_.SchedFolder + files_.SchedStem +
                     LegacyConverter(files_).DayFileExt() + QStringLiteral(".\n\n") + s.message(),
                 Mb::Exclamation, QStringLiteral("Error"));
    } else {
        // The first line as always, then why.
        QString text = QStringLiteral("Tavrin cannot save ") + target;
        if (!files_.LastSaveFailure.isEmpty()) text += QLatin1Char('\n') + files_.LastSaveFailure;
        msg.show(text, Mb::Critical, QStringLiteral("Error"));
    }
    return false;
}

}  // namespace tavrin
