/*
 * Edits a schedule's properties in a modal dialog: the period's start and end dates, the first day
 * of the week, the read/write password and the path of the Crewbook program. The date and password
 * boxes are checked through BoxChecks. OK runs all the checks again and checks the period's
 * length, and for an existing schedule it asks before old days would fall out of the period. OK
 * stores the weekday and passwords into files_.ScheduleProps but leaves the chosen dates in
 * NewPeriodStart and NewPeriodEnd. Clicking a weekday or storing a Crewbook path marks the
 * schedule modified at once, whether or not OK follows.
 */
#include "editing/Props.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "grid/GridPaint.h"
#include "platform/BoxChecks.h"
#include "platform/Cp1252.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "platform/StoredText.h"
#include "store/SchedFiles.h"

namespace tavrin {

namespace {

QString TrimNulls(QString s)
{
    // Stored text fields may hold NUL characters. They become spaces so that the trim removes
    // them.
    s.replace(QChar(0), QLatin1Char(' '));
    return Runtime::Trim(s);
}

bool IsProgramFile(const QString& path)
{
    // Returns true only for an existing regular file. An empty path is refused before the file
    // system is asked.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

std::optional<OleDate> DateIn(const QLineEdit* box)
{
    const std::optional<OleDate> d = Runtime::ParseDate(box->text());
    if (!d) return std::nullopt;
    // The time of day is dropped so that dates compare as whole days.
    return std::floor(*d);
}

}  // namespace

// Names the old days s..e that fall outside the new period ns..ne, as date ranges. With old days
// 1..100 and new days 11..90 it gives "1 to 10 and 91 to 100". A new period that covers the old
// one gives an empty string, which ButtonOK_Click takes as nothing to warn about.
QString RemovedDaysText(OleDate s, OleDate e, OleDate ns, OleDate ne, const QString& dateFormat)
{
    const auto date = [&dateFormat](OleDate d) { return Runtime::FormatDate(d, dateFormat); };
    const auto range = [&date](OleDate a, OleDate b) { return date(a) + QStringLiteral(" to ") + date(b); };
    // No old day is kept: the whole period goes.
    if (ns > e || ne < s) return range(s, e);
    QString text;
    // First come the days before the new start, then the days after the new end.
    if (ns > s) text = range(s, ns - 1);
    if (ne < e) {
        if (!text.isEmpty()) text += QStringLiteral(" and ");
        text += range(ne + 1, e);
    }
    return text;
}

Props::Props(SchedFiles& files, GridPaint& grid, MsgBox& msg, FileDialogs& dialogs, bool forNewSchedule,
             QWidget* parent)
    : QDialog(parent), files_(files), grid_(grid), msg_(msg), dialogs_(dialogs), forNew_(forNewSchedule)
{
    setObjectName(QStringLiteral("Props"));
    setModal(true);

    const auto box = [this](QLineEdit*& b, const char* name, int limit) {
        b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaxLength(limit);
    };
    box(StartDate, "StartDate", 20);
    box(EndDate, "EndDate", 20);
    box(PassWord, "PassWord", 10);
    box(Password2, "Password2", 10);
    // The read-only password is carried through but cannot be edited.
    Label5 = new QLabel(QStringLiteral("Read-Only Access Password"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->hide();
    Password2->hide();

    auto* week = new QGroupBox(QStringLiteral("Beginning Day of Week"), this);
    auto* weekLayout = new QVBoxLayout(week);
    // Button ids 0..6 run from Sunday to Saturday, and Option1_Click stores id + 1.
    weekdays_ = new QButtonGroup(this);
    const char* days[7] = {"&Sunday", "&Monday", "&Tuesday", "&Wednesday", "T&hursday", "&Friday", "S&aturday"};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(days[i]), week);
        b->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        weekdays_->addButton(b, i);
        weekLayout->addWidget(b);
        Option1[static_cast<std::size_t>(i)] = b;
    }

    SSFrame1 = new QGroupBox(QStringLiteral("Crewbook Location"), this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    Label4 = new QLabel(SSFrame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setMinimumWidth(260);
    Command1 = new QPushButton(QStringLiteral("Connect..."), SSFrame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    auto* crew = new QHBoxLayout(SSFrame1);
    crew->addWidget(Label4, 1);
    crew->addWidget(Command1);

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Start Date:"), StartDate);
    form->addRow(QStringLiteral("End Date:"), EndDate);
    form->addRow(QStringLiteral("Read/Write Access Password:"), PassWord);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(week);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSFrame1);
    layout->addLayout(buttons);

    checks_ = new BoxChecks(this);
    checks_->Add(StartDate, [this] { return CheckStartDate(); });
    checks_->Add(EndDate, [this] { return CheckEndDate(); });
    const auto upper = [](QLineEdit* b) {
        b->setText(b->text().toUpper());
        return true;
    };
    // The password checks only upper-case the text and never fail.
    checks_->Add(PassWord, [this, upper] { return upper(PassWord); });
    checks_->Add(Password2, [this, upper] { return upper(Password2); });
    checks_->Exempt(ButtonCancel);

    connect(weekdays_, &QButtonGroup::idClicked, this, &Props::Option1_Click);
    connect(Command1, &QPushButton::clicked, this, &Props::Command1_Click);
    connect(ButtonOK, &QPushButton::clicked, this, &Props::ButtonOK_Click);
    connect(ButtonCancel, &QPushButton::clicked, this, &Props::ButtonCancel_Click);

    // Opening.
    SchedulePropertiesRecord& p = files_.ScheduleProps;
    const QString path = TrimNulls(p.SiblingAppPath.str());
    // A path that is not an existing file is replaced by the not-found text when the dialog opens.
    // This marks the schedule modified even if the dialog is then cancelled.
    if (!IsProgramFile(path)) {
        p.SiblingAppPath = kApplicationNotFound;
        files_.ScheduleModified = true;
    }
    Label4->setText(Runtime::Trim(p.SiblingAppPath.str()));
    setWindowTitle(QStringLiteral("Set File Properties [ ") + files_.SchedStem + QStringLiteral(" ]"));
    DialogCancelled = false;
    // A stored weekday outside 1..7 is kept unless one is chosen.
    weekday_ = p.FirstDayOfWeek;
    if (weekday_ >= 1 && weekday_ <= 7) Option1[static_cast<std::size_t>(weekday_ - 1)]->setChecked(true);
    PassWord->setText(Runtime::RTrim(p.ReadWritePassword.str()));
    Password2->setText(Runtime::RTrim(p.ReadOnlyPassword.str()));
    // The dates are shown clamped and as whole days.
    StartDate->setText(Runtime::FormatDate(std::floor(OleDates::Clamped(p.PeriodStart)), files_.DateFormat));
    EndDate->setText(Runtime::FormatDate(std::floor(OleDates::Clamped(p.PeriodEnd)), files_.DateFormat));
    // startAtOpen_ is what a bad start date falls back to. endAccepted_ follows each end date that
    // passes its check.
    startAtOpen_ = StartDate->text();
    endAccepted_ = EndDate->text();
}

void Props::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The dialog is centred each time it is shown.
    grid_.CenterFormOnMainForm(this);
}

void Props::Option1_Click(int i)
{
    if (i < 0 || i > 6) return;
    // The schedule is marked modified as soon as a day is clicked, before OK.
    weekday_ = i + 1;
    files_.ScheduleModified = true;
}

bool Props::CheckStartDate()
{
    const std::optional<OleDate> d = DateIn(StartDate);
    if (!d) {
        msg_.beep();
        msg_.show(QStringLiteral("The date entered ") + StartDate->text() + QStringLiteral(" is not a valid date."),
                  Mb::Exclamation, QStringLiteral("Error"));
        // A bad start date falls back to the text at opening, not to the last good one. The
        // period's length is checked only with the end date and at OK.
        StartDate->setText(startAtOpen_);
        return false;
    }
    StartDate->setText(Runtime::FormatDate(*d, files_.DateFormat));
    return true;
}

bool Props::CheckEndDate()
{
    const std::optional<OleDate> d = DateIn(EndDate);
    if (!d) {
        msg_.beep();
        msg_.show(QStringLiteral("The date entered ") + EndDate->text() + QStringLiteral(" is not a valid date."),
                  Mb::Exclamation, QStringLiteral("Error"));
        EndDate->setText(endAccepted_);
        return false;
    }
    // The length check reads both boxes, so a start date that does not parse also fails here, with
    // no message.
    if (!ValidateFileDates()) {
        EndDate->setText(endAccepted_);
        return false;
    }
    EndDate->setText(Runtime::FormatDate(*d, files_.DateFormat));
    endAccepted_ = EndDate->text();
    return true;
}

bool Props::ValidateFileDates()
{
    const std::optional<OleDate> s = DateIn(StartDate);
    const std::optional<OleDate> e = DateIn(EndDate);
    if (!s || !e) return false;
    // The count is inclusive: the 1st to the 42nd day is 42 days, the shortest allowed. An end
    // before the start gives 0 or less and is refused by the same test.
    const double days = *e - *s + 1;
    const auto refuse = [this](const QString& text) {
        msg_.beep();
        msg_.show(text, Mb::Exclamation, QStringLiteral("Error"));
        return false;
    };
    if (days < 42) return refuse(QStringLiteral("File must contain at least 42 days."));
    // Day numbers are Integers in the files.
    if (days > kMaxPeriodDays) return refuse(QStringLiteral("File cannot contain more than 32767 days."));
    return true;
}

void Props::ButtonOK_Click()
{
    // Enter on OK moves no focus: the boxes are checked here (which also upper-cases the
    // passwords), and no date is read that has not passed its check.
    // The password is asked for at every open: one stored with "?" in it could not be typed.
    if (!checks_->RunAll() || !AcceptStorableText(PassWord, msg_)) return;
    if (!ValidateFileDates()) {
        EndDate->setFocus();
        return;
    }
    // Both dates parsed in ValidateFileDates just above, so the optionals hold values.
    // ScheduleProps's period dates are not changed by this dialog.
    NewPeriodStart = *DateIn(StartDate);
    NewPeriodEnd = *DateIn(EndDate);

    SchedulePropertiesRecord& p = files_.ScheduleProps;
    if (!forNew_) {
        const OleDate s = std::floor(OleDates::Clamped(p.PeriodStart));
        const OleDate e = std::floor(OleDates::Clamped(p.PeriodEnd));
        // Only a change that drops old days is asked about. A period that only grows passes
        // without a prompt.
        if (NewPeriodStart != s || NewPeriodEnd != e) {
            const QString lost = RemovedDaysText(s, e, NewPeriodStart, NewPeriodEnd, files_.DateFormat);
            if (!lost.isEmpty()) {
                msg_.beep();
                const int answer =
                    msg_.show(QStringLiteral("This change will cause information from ") + lost +
                                  QStringLiteral(" to be removed from the file..."),
                              Mb::OKCancel + Mb::Information + Mb::DefaultButton2, QStringLiteral("Please Note..."));
                // Cancel is the default button, and any answer but OK keeps the dialog open with
                // the focus on the start date.
                if (answer != Mb::OK) {
                    StartDate->setFocus();
                    return;
                }
            }
        }
    }

    const QString password = PassWord->text().toUpper();
    const QString readOnly = Password2->text().toUpper();
    // A new weekday or password is a change to save like any other.
    if (weekday_ != p.FirstDayOfWeek || password != Runtime::RTrim(p.ReadWritePassword.str()) ||
        readOnly != Runtime::RTrim(p.ReadOnlyPassword.str())) {
        files_.ScheduleModified = true;
    }
    p.FirstDayOfWeek = static_cast<Int16>(weekday_);
    p.ReadWritePassword = password;
    p.ReadOnlyPassword = readOnly;
    DialogCancelled = false;
    closing_ = true;
    accept();
}

void Props::ButtonCancel_Click()
{
    DialogCancelled = true;
    closing_ = true;
    QDialog::reject();
}

void Props::reject()
{
    // Esc and the close button run Cancel's steps unless a close is already under way.
    if (!closing_) ButtonCancel_Click();
}

void Props::StorePath(const QString& path)
{
    // Anything other than an existing file whose name contains CB2_APP in any case, of at most 100
    // characters and storable, is replaced by the not-found text. The label and the modified flag
    // are updated either way.
    QString stored = TrimNulls(path);
    // A path the field cannot hold whole would name another file.
    if (!IsProgramFile(stored) || !QFileInfo(stored).fileName().toUpper().contains(QStringLiteral("CB2_APP")) ||
        stored.size() > 100 || HasUnstorableCharacters(stored)) {
        stored = kApplicationNotFound;
    }
    files_.ScheduleProps.SiblingAppPath = stored;
    Label4->setText(Runtime::Trim(stored));
    files_.ScheduleModified = true;
}

void Props::Command1_Click()
{
    const QString stored = TrimNulls(files_.ScheduleProps.SiblingAppPath.str());
    const QFileInfo info(stored);
    // The chooser starts in the folder of the stored path. It uses the home folder instead when
    // nothing usable is stored or that folder no longer exists.
    QString folder =
        stored.isEmpty() || stored == Runtime::Trim(kApplicationNotFound) ? QString() : info.absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    FileDialogRequest r;
    r.title = QStringLiteral("Connect Crewbook");
    r.filter = QStringLiteral("Crewbook (CB2_APP*)|CB2_APP*|All Files(*.*)|*");
    // The current file is named only when it still exists.
    r.fileName = folder + QLatin1Char('/') + (IsProgramFile(stored) ? info.fileName() : QString());
    const std::optional<QString> chosen = dialogs_.Open(r);
    // The path is stored through StorePath, so a chosen file that fails its tests is kept as the
    // not-found text.
    if (!chosen) return;  // a cancelled dialog changes nothing
    StorePath(*chosen);
}

}  // namespace tavrin
