/*
 * Checks, unpacks, tests and builds the zip archives that hold a schedule's working files.
 * kWorkingFiles gives each working file's name, largest size, whether it is required and its
 * record size. ScanMembers checks an opened archive against that table and returns the members to
 * use. Checking, extracting and reading the period files all run that scan first, so a fault in
 * any working-file member stops them before anything is extracted or read; testing and adding do
 * not use it.
 */
#include "store/ZipArch.h"

#include <QDir>
#include <QFile>
#include <array>
#include <vector>

#include "platform/ZipArchive.h"
#include "store/Records.h"

namespace tavrin::ZipArch {

namespace {

// The largest size a working file may have: its record count times its record size.
constexpr std::uint64_t Bytes(std::uint64_t records, std::size_t size)
{
    return records * size;
}

// The last two entries are optional; the other eight must be present.
const std::array<WorkingFileSpec, 10> kWorkingFiles = {{
    {"QORVANE2.SCH", Bytes(kMaxPeriodDays, DayRecord::Size), true, DayRecord::Size},
    {"QORVANE2.SSH", Bytes(kShiftCodes, ShiftRecord::Size), true, ShiftRecord::Size},
    {"QORVANE2.SEM", Bytes(1, EmployeeTable::Size), true, EmployeeTable::Size},
    {"QORVANE2.SSF", Bytes(kFormats, ScheduleFormatRecord::Size), true, ScheduleFormatRecord::Size},
    {"QORVANE2.SNO", Bytes(kMaxNoteRecords, NoteRecord::Size), true, NoteRecord::Size},
    {"QORVANE2.SEP", Bytes(1, ExplanationTable::Size), true, ExplanationTable::Size},
    {"QORVANE2.SPR", Bytes(1, SchedulePropertiesRecord::Size), true, SchedulePropertiesRecord::Size},
    {"QORVANE2.SQ1", Bytes(kQueries, QueryRecord::Size), true, QueryRecord::Size},
    {"QORVANE2.SDV", Bytes(kDividerRecords, DividerPropertiesRecord::Size), false, DividerPropertiesRecord::Size},
    {"QORVANE2.SGR", Bytes(kGroups, GroupRecord::Size), false, GroupRecord::Size},
}};

// One working-file member picked by ScanMembers: its index in the archive, its entry in
// kWorkingFiles and its size.
struct Chosen {
    std::uint64_t index;
    const WorkingFileSpec* file;
    std::uint64_t size;  // as the archive states it
};

// The working-file members of an open archive, each checked; an error names the first fault.
Status ScanMembers(const ZipArchive& zip, const QString& archive, std::vector<Chosen>& chosen)
{
    const auto invalid = [&](const QString& why) { return Status::error(QStringLiteral("%1: %2").arg(archive, why)); };
    // This count test runs before the member list is read; more than six members does not yet mean
    // every required file is there.
    if (zip.count() <= 6) return invalid(QStringLiteral("6 members or fewer"));
    auto members = zip.members();
    if (!members) return members.status();
    std::array<bool, kWorkingFiles.size()> seen{};
    for (const ZipMember& m : members.value()) {
        const WorkingFileSpec* file = WorkingFileFor(m.name);
        // Members whose names match no working file are skipped.
        if (!file) continue;
        // WorkingFileFor returns a pointer into kWorkingFiles, so the difference is the entry's
        // index; two names differing only in case map to the same slot and count as a duplicate.
        const auto slot = static_cast<std::size_t>(file - kWorkingFiles.data());
        if (seen[slot]) return invalid(QStringLiteral("%1 appears twice").arg(QString::fromLatin1(file->name)));
        seen[slot] = true;
        if (m.kind != ZipMember::Kind::File) return invalid(QStringLiteral("%1 is not a plain file").arg(m.name));
        if (!m.readable) return invalid(QStringLiteral("%1 cannot be read").arg(m.name));
        // Extraction and reading are later capped at this same limit.
        if (m.size > file->maxBytes) return invalid(QStringLiteral("%1 is too large").arg(m.name));
        // chosen is appended to, not cleared, and keeps the entries found before an error.
        chosen.push_back({m.index, file, m.size});
    }
    for (std::size_t i = 0; i < kWorkingFiles.size(); ++i) {
        if (kWorkingFiles[i].required && !seen[i]) {
            return invalid(QStringLiteral("%1 is missing").arg(QString::fromLatin1(kWorkingFiles[i].name)));
        }
    }
    return {};
}

}  // namespace

std::span<const WorkingFileSpec> WorkingFiles()
{
    return kWorkingFiles;
}

const WorkingFileSpec* WorkingFileFor(const QString& memberName)
{
    for (const WorkingFileSpec& f : kWorkingFiles) {
        // Names are compared case-insensitively, and the first equal entry wins.
        if (memberName.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
    }
    return nullptr;
}

Status CheckScheduleArchive(const QString& archive)
{
    ZipArchive zip;
    TAVRIN_TRY(zip.open(archive));
    std::vector<Chosen> chosen;
    // The members found are discarded; only the status is returned.
    return ScanMembers(zip, archive, chosen);
}

bool IsValidScheduleArchive(const QString& archive)
{
    return CheckScheduleArchive(archive).ok();
}

Status ExtractFromArchive(const QString& archive, const QString& pattern, const QString& destFolder)
{
    ZipArchive zip;
    TAVRIN_TRY(zip.open(archive));
    std::vector<Chosen> chosen;
    // The whole archive is scanned before anything is extracted, so one bad member anywhere means
    // nothing is extracted.
    TAVRIN_TRY(ScanMembers(zip, archive, chosen));
    for (const Chosen& c : chosen) {
        const QString name = QString::fromLatin1(c.file->name);
        // Only working-file members can be extracted, and only those whose table name matches the
        // pattern.
        if (!ZipArchive::WildcardMatch(pattern, name, false)) continue;
        // The file is written under the table's name, whatever the case of the member's name.
        // destFolder is joined by plain concatenation, so it must end with a separator. A failed
        // extract returns at once, and files already written are not removed.
        TAVRIN_TRY(zip.extract(c.index, destFolder + name, c.file->maxBytes));
    }
    return {};
}

Status TestArchive(const QString& archive, const QString& pattern)
{
    ZipArchive zip;
    TAVRIN_TRY(zip.open(archive));
    auto members = zip.members();
    if (!members) return members.status();
    int tested = 0;
    for (const ZipMember& m : members.value()) {
        // Any member may be tested, with no scan of the working files first.
        if (!ZipArchive::WildcardMatch(pattern, m.name, false)) continue;
        TAVRIN_TRY(zip.test(m.index));
        ++tested;
    }
    // A pattern that matches no member is an error, not an empty success.
    if (tested == 0) return Status::error(QStringLiteral("%1: no member matches %2").arg(archive, pattern));
    return {};
}

Status AddToArchive(const QString& archive, const QString& filePattern)
{
    // For "data/QORVANE2.*" the folder is "data/" and the pattern "QORVANE2.*"; with no slash,
    // slash is -1, the folder is "." and mid(0) keeps the whole pattern.
    const qsizetype slash = filePattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : filePattern.left(slash + 1);
    return ZipArchive::create(archive, folder, filePattern.mid(slash + 1));
}

Status ReadPeriodFiles(const QString& archive, const QString& folder, QByteArray& settings, std::int64_t& dayBytes)
{
    // Both outputs are reset first, so a failure in opening or scanning leaves them empty and
    // zero.
    settings.clear();
    dayBytes = 0;
    ZipArchive zip;
    TAVRIN_TRY(zip.open(archive));
    std::vector<Chosen> chosen;
    TAVRIN_TRY(ScanMembers(zip, archive, chosen));
    for (const Chosen& c : chosen) {
        const std::uint64_t size = c.size;
        const QString name = QString::fromLatin1(c.file->name);
        // With a record size of 100, a 250-byte member fails with 50 bytes after record 2.
        if (size % c.file->recordSize != 0) {
            return Status::error(
                QStringLiteral("The working file %1 ends in an incomplete record (%2 bytes after record %3).")
                    .arg(QDir(folder).filePath(name))
                    .arg(size % c.file->recordSize)
                    .arg(size / c.file->recordSize));
        }
        // name comes from the table, so an exact comparison works whatever case the member uses.
        if (name == QLatin1String("QORVANE2.SCH")) dayBytes = static_cast<std::int64_t>(size);
        // The settings file is read whole, up to its table limit; a later member with an
        // incomplete record still fails the call after this read.
        if (name == QLatin1String("QORVANE2.SPR")) TAVRIN_TRY(zip.readAll(c.index, settings, c.file->maxBytes));
    }
    return {};
}

}  // namespace tavrin::ZipArch
