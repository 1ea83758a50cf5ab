// The schedule file: its lock, opening it into the working folder and saving the working files
// back into it.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cmath>

#include "platform/FileReplace.h"
#include "platform/ZipArchive.h"
#include "store/RecordCodec.h"
#include "store/SchedFiles.h"
#include "store/ZipArch.h"

namespace tavrin {

namespace {

const QString kWorkingFilePattern = QStringLiteral("QORVANE2.S??");
// Where an archive is unpacked before its files replace the working files.
const QString kStagingFolder = QStringLiteral("/QORVANE2.UNZ");

QStringList WorkingFileNames(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (ZipArchive::WildcardMatch(kWorkingFilePattern, fi.fileName(), true)) names << fi.fileName();
    }
    return names;
}

void NotProtectedMessage(MsgBox& msg, const QString& path)
{
    msg.beep();
    msg.show(
        QStringLiteral("Tavrin could not lock ") + path +
            QStringLiteral(" again. The file is no longer protected against being opened by another copy of Tavrin."),
        Mb::Exclamation, QStringLiteral("Error"));
}

}  // namespace

bool SchedFiles::IsPossiblePeriod(OleDate start, OleDate end)
{
    if (!OleDates::IsInRange(start) || !OleDates::IsInRange(end)) return false;
    const long days = OleDates::DaysBetween(start, end) + 1;
    return days >= kMinPeriodDays && days <= kMaxPeriodDays;
}

namespace {

// The period of a settings record (raw: the settings file as stored, short or empty) against a
// day file of dayBytes.
Status CheckPeriodAgainstDays(QByteArray raw, std::int64_t dayBytes)
{
    const auto invalid = [](const QString& why) { return Status::error(why); };
    if (raw.isEmpty()) {
        // No settings: the open makes those of a new schedule, whose period no stored day fits.
        if (dayBytes != 0) return invalid(QStringLiteral("The schedule holds days but no settings."));
        return {};
    }
    // A short settings record reads as zero bytes past its end, as the open reads it.
    raw = raw.left(SchedulePropertiesRecord::Size);
    raw.append(QByteArray(static_cast<qsizetype>(SchedulePropertiesRecord::Size) - raw.size(), '\0'));
    const auto props = Decode<SchedulePropertiesRecord>(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(raw.constData()), raw.size()));
    if (!SchedFiles::IsPossiblePeriod(props.PeriodStart, props.PeriodEnd)) {
        return invalid(
            QStringLiteral("The schedule period is not a possible one (42 to 32767 days of years 100 to 9999)."));
    }
    // One record per day, or none yet (the open writes the blank days).
    const std::int64_t days = OleDates::DaysBetween(props.PeriodStart, props.PeriodEnd) + 1;
    if (dayBytes != 0 && dayBytes != days * static_cast<std::int64_t>(DayRecord::Size)) {
        return invalid(QStringLiteral("The day file holds %1 days where the schedule period has %2.")
                           .arg(dayBytes / static_cast<std::int64_t>(DayRecord::Size))
                           .arg(days));
    }
    return {};
}

}  // namespace

Status SchedFiles::CheckSchedulePeriod(const QString& folder)
{
    const auto fileOf = [&folder](const char* name) { return folder + QStringLiteral("/") + QLatin1String(name); };
    const QFileInfo dayFile(fileOf("QORVANE2.SCH"));
    const std::int64_t dayBytes = dayFile.exists() ? dayFile.size() : 0;

    QFile settings(fileOf("QORVANE2.SPR"));
    if (!settings.open(QIODevice::ReadOnly))
        return Status::error(settings.fileName() + QStringLiteral(": ") + settings.errorString());
    const QByteArray raw = settings.read(SchedulePropertiesRecord::Size);
    if (settings.error() != QFileDevice::NoError)
        return Status::error(settings.fileName() + QStringLiteral(": ") + settings.errorString());
    return CheckPeriodAgainstDays(raw, dayBytes);
}

QString SchedFiles::TempArchivePath(const QString& stem) const
{
    return WorkDir + QStringLiteral("/") + stem + QStringLiteral(".TSC");
}

bool SchedFiles::IsRemovableFolder(const QString& folder)
{
    return folder.size() > 2 && (folder.startsWith(QLatin1String("A:")) || folder.startsWith(QLatin1String("B:")));
}

void SchedFiles::DeleteWorkingFileSet(const QString& folder)
{
    for (const QString& name : WorkingFileNames(folder))
        ::unlink(QString(folder + QStringLiteral("/") + name).toLocal8Bit().constData());
}

void SchedFiles::ReleaseScheduleLock()
{
    ResetPrinter();
    scheduleLock_.Release();
}

bool SchedFiles::CheckScheduleFileAccess(bool create)
{
    ArchiveSizeTenths = 0;
    ArchiveLength = 0;
    ResetPrinter();
    // A lock held on the file under the name is kept: let go and taken again, another copy could
    // open the schedule in between.
    if (!scheduleLock_.HoldsFileNamed(SchedulePath())) {
        ReleaseScheduleLock();
        if (!scheduleLock_.Acquire(SchedulePath(), create)) return false;
    }
    const std::int64_t len = scheduleLock_.Length();
    if (len > 0) {
        ArchiveLength = len;
        ArchiveSizeTenths = static_cast<std::int32_t>(std::min<std::int64_t>(len / 10, INT32_MAX));
    }
    return true;
}

void SchedFiles::CloseSaveAsTarget()
{
    ResetPrinter();
    saveAsLock_.Release();
}

namespace {

// Holds a schedule file about to be written: an existing one locked, a name that does not exist
// yet reserved. A new name is not made as an empty file, which a save cut off would leave behind
// to open as an empty schedule: the file that is to take it is made beside it and reserves it.
bool HoldFileToWrite(FileLock& lock, const QString& path)
{
    if (lock.Acquire(path, false)) return true;
    struct stat st {};
    if (lock.LastFailure() != FileLock::Failure::CannotOpen || ::lstat(path.toLocal8Bit().constData(), &st) == 0 ||
        errno != ENOENT) {
        return false;
    }
    return lock.Reserve(path).ok();
}

const QString kInUseReason = QStringLiteral("The file is in use by another copy of Tavrin or by another program.");

// Why a schedule file held to be written (HoldFileToWrite) could not be: a reserved name that
// another file took meanwhile was taken by another copy.
QString WriteFailure(const FileLock& lock, const Status& s)
{
    return lock.IsReservation() && s.sysError() == EEXIST ? kInUseReason : s.reason();
}

}  // namespace

Status SchedFiles::HoldSaveAsTarget()
{
    ResetPrinter();
    CloseSaveAsTarget();
    if (HoldFileToWrite(saveAsLock_, SaveAsPath())) return {};
    const Status s =
        Status::error(saveAsLock_.LastFailure() == FileLock::Failure::InUse ? kInUseReason : saveAsLock_.LastError());
    CloseSaveAsTarget();
    return s;
}

FileLock::Failure SchedFiles::HoldScheduleNameAnew()
{
    // Held through the Save As target's lock first: the lock held till then is let go only once
    // the name is held. Where it cannot be (its folder has gone, locks are refused), that lock
    // stays.
    CloseSaveAsTarget();
    if (HoldFileToWrite(saveAsLock_, SchedulePath())) {
        scheduleLock_.TakeFrom(saveAsLock_);
        return FileLock::Failure::None;
    }
    const FileLock::Failure why = saveAsLock_.LastFailure();
    CloseSaveAsTarget();
    return why;
}

Status SchedFiles::HoldScheduleFileToWrite()
{
    const FileLock::Failure why = HoldScheduleNameAnew();
    if (why == FileLock::Failure::None) return {};
    return Status::error(why == FileLock::Failure::InUse
                             ? kInUseReason
                             : SchedulePath() + QStringLiteral(": ") + saveAsLock_.LastError());
}

void SchedFiles::SetSeams(Seams seams)
{
    scheduleLock_.SetBeforeLock(seams.beforeLock);
    saveAsLock_.SetBeforeLock(std::move(seams.beforeLock));
    scheduleLock_.SetAtLook(seams.atLook);
    saveAsLock_.SetAtLook(std::move(seams.atLook));
    beforeNaming_ = std::move(seams.beforeNaming);
    beforeZip_ = std::move(seams.beforeZip);
}

namespace {

bool IsTempArchiveCopy(const QString& name)
{
    // libzip writes an archive as its name + "." + six letters or digits, then renames it.
    constexpr qsizetype kTail = 6;
    const QString stem = name.left(name.size() - kTail);
    return stem.endsWith(QLatin1String(".TSC.")) && IsTempNameOf(name, stem);
}

}  // namespace

void SchedFiles::RemoveStaleTempArchives(const QString& workDir)
{
    RemoveStaleTempFiles(workDir, IsTempArchiveCopy);
}

bool SchedFiles::OpenScheduleArchive()
{
    const QString path = SchedulePath();
    const bool removable = IsRemovableFolder(SchedFolder);
    RemoveStaleTempArchives(WorkDir);

    // The lock is taken once and kept while the archive is read: it does not keep this program
    // from reading the file, and no other copy can take the file in between.
    if (!CheckScheduleFileAccess(true) && !removable) {
        const FileLock::Failure why = scheduleLock_.LastFailure();
        const QString reason = scheduleLock_.LastError();
        ReleaseScheduleLock();
        msgBox_.beep();
        if (why == FileLock::Failure::InUse) {
            msgBox_.show(path + QStringLiteral(" is in use by another copy of Tavrin or by another program."),
                         Mb::Exclamation, QStringLiteral("Error"));
        } else if (why == FileLock::Failure::NotAFile) {
            msgBox_.show(path + QStringLiteral(" is not a valid schedule file"), Mb::Exclamation,
                         QStringLiteral("Error"));
        } else {
            msgBox_.show(QStringLiteral("Tavrin cannot open ") + path + QStringLiteral(" for reading and writing: ") +
                             reason + QStringLiteral("."),
                         Mb::Exclamation, QStringLiteral("Error"));
        }
        return false;
    }
    // On a removable drive a file that cannot be opened counts as empty.
    if (removable) ReleaseScheduleLock();
    // Copies of earlier saves cut off beside it; one still being written is locked and stays.
    RemoveStaleCopies(path);

    if (ArchiveLength == 0) {
        DeleteWorkingFileSet(WorkDir);
        return true;
    }

    if (!ZipArch::IsValidScheduleArchive(path)) {
        ReleaseScheduleLock();
        msgBox_.beep();
        msgBox_.show(path + QStringLiteral(" is not a valid schedule file"), Mb::Exclamation, QStringLiteral("Error"));
        return false;
    }

    // Unpacked beside the working files first: they are replaced only once every member has
    // been extracted and checked, so that a failure leaves the previous schedule's files.
    const QString staging = WorkDir + kStagingFolder;
    RemovePath(staging);
    bool ok = QDir().mkdir(staging) && ::chmod(staging.toLocal8Bit().constData(), 0700) == 0 &&
              ZipArch::ExtractFromArchive(path, kWorkingFilePattern, staging + QStringLiteral("/")).ok();
    host_->ProcessEvents();
    // A period the day file cannot follow (dates out of the calendar, more days than a day
    // number holds, an end before the start, or a day file of another length) is refused before
    // anything else is touched: guessing which half is right could lose days.
    if (ok && !CheckSchedulePeriod(staging)) {
        RemovePath(staging);
        ReleaseScheduleLock();
        msgBox_.beep();
        msgBox_.show(path + QStringLiteral(" is not a valid schedule file"), Mb::Exclamation, QStringLiteral("Error"));
        return false;
    }
    if (ok) {
        DeleteWorkingFileSet(WorkDir);
        for (const QString& name : WorkingFileNames(staging)) {
            const QByteArray from = QString(staging + QStringLiteral("/") + name).toLocal8Bit();
            const QByteArray to = QString(WorkDir + QStringLiteral("/") + name).toLocal8Bit();
            if (::rename(from.constData(), to.constData()) != 0) ok = false;
        }
    }
    RemovePath(staging);
    if (!ok) {
        ReleaseScheduleLock();
        msgBox_.beep();
        msgBox_.show(QStringLiteral("Could not open ") + path + QStringLiteral(" to ") + WorkDir, Mb::Exclamation,
                     QStringLiteral("Error"));
        return false;
    }
    return true;
}

namespace {

// Zips the working files into a fresh temporary archive and checks the archive as an open would
// (its members, their data, whole records, the period and the day file that must follow it), so
// that a save never puts an archive that cannot be opened again in place of a schedule. The
// archive written is what is checked: the working files can change while they are zipped.
Status WriteTestedArchive(const QString& workDir, const QString& tsc, const std::function<void()>& beforeZip)
{
    ::unlink(tsc.toLocal8Bit().constData());
    if (beforeZip) beforeZip();
    TAVRIN_TRY(ZipArch::AddToArchive(tsc, workDir + QStringLiteral("/") + kWorkingFilePattern));
    TAVRIN_TRY(ZipArch::TestArchive(tsc, kWorkingFilePattern));
    QByteArray settings;
    std::int64_t dayBytes = 0;
    TAVRIN_TRY(ZipArch::ReadPeriodFiles(tsc, workDir, settings, dayBytes));
    return CheckPeriodAgainstDays(settings, dayBytes);
}

// Times a save holds the name anew when it has been given to another file from outside while
// the archive was written.
constexpr int kNameAttempts = 3;

}  // namespace

bool SchedFiles::HoldsScheduleName() const
{
    return scheduleLock_.HoldsFileNamed(SchedulePath()) ||
           (scheduleLock_.IsReservation() && scheduleLock_.Path() == SchedulePath());
}

Status SchedFiles::PutArchive(const QString& archive, const QString& name, FileLock*& lock,
                              const std::function<Status()>& holdAnew)
{
    for (int attempt = 1;; ++attempt) {
        RemoveStaleCopies(name);
        const Status s = ReplaceFileWithCopy(archive, name, lock);
        if (s.sysError() != ESTALE) return s;
        if (attempt == kNameAttempts) return Status::error(kInUseReason);
        TAVRIN_TRY(holdAnew());
    }
}

void SchedFiles::KeepScheduleLocked()
{
    if (scheduleLock_.IsHeld()) {
        const std::int64_t len = scheduleLock_.Length();
        ArchiveLength = len > 0 ? len : 0;
        ArchiveSizeTenths = static_cast<std::int32_t>(std::min<std::int64_t>(ArchiveLength / 10, INT32_MAX));
    } else if (!CheckScheduleFileAccess(false)) {
        NotProtectedMessage(msgBox_, SchedulePath());
    }
}

bool SchedFiles::SaveScheduleArchive()
{
    const bool removable = IsRemovableFolder(SchedFolder);
    const QString tsc = TempArchivePath(SchedStem);
    // Only the file this copy holds under the name is replaced. Without the lock (it could not be
    // taken back after a failure), or with the lock on a file that no longer has the name (moved,
    // deleted or replaced from outside), the file under the name is held first: one that another
    // copy holds is that copy's to write, and a free name is reserved as for a new one. Where the
    // name cannot be held for another reason, the save goes on and says what fails.
    const auto holdName = [&] {
        if (removable || HoldsScheduleName() || HoldScheduleNameAnew() != FileLock::Failure::InUse) return Status();
        return Status::error(kInUseReason);
    };
    FileLock* lock = removable ? nullptr : &scheduleLock_;
    // The lock stays on the old file until the new one, locked already, has taken its name.
    Status s = holdName();
    if (s) s = WriteTestedArchive(WorkDir, tsc, beforeZip_);
    if (s) s = PutArchive(tsc, SchedulePath(), lock, holdName);
    LastSaveFailure = s ? QString() : WriteFailure(scheduleLock_, s);
    // Refused as in use, the lock is left as it is: taken again now, it would be refused too.
    if (!removable && s.message() != kInUseReason) KeepScheduleLocked();
    return s.ok();
}

bool SchedFiles::SaveScheduleArchiveAs()
{
    const bool removable = IsRemovableFolder(SaveAsFolder);
    const QString target = SaveAsPath();
    LastSaveFailure.clear();
    // The target is the open schedule's own file under another name (a hard link, or where it
    // was moved to from outside): this copy holds it already, through the schedule's lock.
    const bool ownFile = !removable && scheduleLock_.IsHeld() && !scheduleLock_.IsReservation() &&
                         NamesOpenFile(target.toLocal8Bit(), scheduleLock_.Descriptor(), true);
    FileLock* lock = removable ? nullptr : ownFile ? &scheduleLock_ : &saveAsLock_;
    // Held until the new file has taken the name; held anew when the file held under it was
    // moved away meanwhile.
    Status s = lock == &saveAsLock_ ? HoldSaveAsTarget() : Status();
    if (s) s = WriteTestedArchive(WorkDir, TempArchivePath(SaveAsStem), beforeZip_);
    if (s && beforeNaming_) beforeNaming_();
    if (s) {
        s = PutArchive(TempArchivePath(SaveAsStem), target, lock, [&] {
            lock = &saveAsLock_;
            return HoldSaveAsTarget();
        });
    }
    if (!s) {
        LastSaveFailure = WriteFailure(lock ? *lock : saveAsLock_, s);
        // A reserved file goes with its lock: the name was never given to it.
        if (!removable) CloseSaveAsTarget();
        return false;
    }

    if (lock != &scheduleLock_) ReleaseScheduleLock();
    SchedFolder = SaveAsFolder;
    SchedStem = SaveAsStem;
    SchedExt = SaveAsExt;
    if (!removable) {
        if (saveAsLock_.IsHeld()) scheduleLock_.Adopt(saveAsLock_.Detach(), target);
        KeepScheduleLocked();
    }
    return true;
}

}  // namespace tavrin
