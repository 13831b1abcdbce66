/*
 * Reads, extracts and writes ZIP archives through libzip, except that create hands any non-empty
 * file list to writeDeflated. Each public call opens the archive afresh and holds it, and any open
 * entry, in unique_ptrs whose deleters discard or close them. Failures return false, with a text
 * through fail. Extraction runs checkEntries over the whole archive, then extractEntry and
 * writeEntry for each entry; each file is written through QSaveFile and then given the entry's
 * time and Unix permissions. createWithEntries builds with libzip under a ".part" name before
 * renaming, and the readers stream entries in 64 KiB pieces.
 */
#include "common/ZipArchive.h"

#include "common/FileOps.h"
#include "common/ZipWriter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <inttypes.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <memory>

// libzip names its archive type "struct zip", which clashes with our namespace, so its C
// declarations are kept in a namespace of their own (C linkage makes them the same functions).
// The system headers it includes are already in, so nothing else lands in that namespace.
namespace libzip {
#include <zip.h>
}

namespace zip {

namespace {

using namespace libzip;

// zip_discard frees the archive without writing anything, so an archive opened read-only or
// abandoned midway leaves its file as it was; writeWithEntries calls zip_close itself and then
// releases the pointer.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Always returns false, so callers can write "return fail(...)"; error may be null, and then the
// text is dropped.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// zip_open reports a failure only as an int code; wrapping the code in a zip_error_t gives
// libzip's text for it.
QString openErrorText(int code)
{
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&zipError));
    zip_error_fini(&zipError);
    return text;
}

// On failure this returns a null pointer with *error already filled, so callers only test the
// pointer.
Archive openArchive(const QString& path, int flags, QString* error)
{
    int code = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), flags, &code));
    if (!archive)
        fail(error, QStringLiteral("Cannot open archive %1: %2").arg(path, openErrorText(code)));
    return archive;
}

QString archiveErrorText(zip_t* archive) { return QString::fromUtf8(zip_strerror(archive)); }

// Entries written by other systems may separate folders with backslashes.
QString entryPath(zip_t* archive, zip_uint64_t index)
{
    const char* name = zip_get_name(archive, index, 0);
    // A null name becomes an empty path, which checkEntries refuses.
    return name ? QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/')) : QString();
}

struct UnixMode {
    bool known = false;
    mode_t mode = 0;
};

UnixMode unixMode(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Entries made on other systems carry no Unix mode, and then neither the symbolic-link check
    // nor the permissions apply to them.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return {};
    // Unix zip tools keep st_mode in the upper 16 bits of the external attributes.
    return {true, static_cast<mode_t>(attributes >> 16)};
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    const UnixMode entry = unixMode(archive, index);
    return entry.known && S_ISLNK(entry.mode);
}

bool isUnsafePath(const QString& path)
{
    // Absolute paths are a leading slash or a drive letter such as "C:"; backslashes are already
    // slashes by this point.
    if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path[1] == QLatin1Char(':')))
        return true;
    // Only a whole ".." component counts: "a/../b" is refused, while "a..b/c" is not.
    return path.split(QLatin1Char('/')).contains(QLatin1String(".."));
}

// Every entry is checked before the first one is written, so a hostile archive leaves the
// target untouched.
bool checkEntries(zip_t* archive, const QString& targetFolder, QString* error)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const QString path = entryPath(archive, index);
        // An empty name is refused too, and isInside is asked about the joined path in addition to
        // the textual checks.
        const bool unsafe = path.isEmpty() || isUnsafePath(path) || isSymbolicLink(archive, index)
            || !fileops::isInside(targetFolder, QDir(targetFolder).filePath(path));
        if (unsafe)
            return fail(error, QStringLiteral("Unsafe entry in archive: \"%1\"").arg(path));
    }
    return true;
}

void applyEntryAttributes(zip_t* archive, zip_uint64_t index, const QString& destination)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The time is set only when the archive records one; otherwise the file keeps the time it was
    // written.
    if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME)) {
        QFile file(destination);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::fromSecsSinceEpoch(stat.mtime), QFileDevice::FileModificationTime);
    }
    const UnixMode entry = unixMode(archive, index);
    // A mode with no permission bits is ignored, leaving the permissions the file was created
    // with.
    if (entry.known && (entry.mode & 0777) != 0) {
        const int owner = (entry.mode >> 6) & 7;
        const int group = (entry.mode >> 3) & 7;
        const int other = entry.mode & 7;
        // Qt's permissions are four hex digits (owner, user, group, other), and the owner bits
        // fill both the owner and the user digit: mode 0755 gives owner 7, group 5, other 5, so
        // 0x7755.
        QFile::setPermissions(destination,
                              QFileDevice::Permissions::fromInt((owner << 12) | (owner << 8) | (group << 4) | other));
    }
}

// Written through a temporary file renamed into place: an existing file, even a running
// program, is replaced whole.
bool writeEntry(zip_t* archive, zip_uint64_t index, const QString& destination, QString* error)
{
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return fail(error,
                    QStringLiteral("Cannot read %1: %2").arg(entryPath(archive, index), archiveErrorText(archive)));
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString()));
    char buffer[65536];
    zip_int64_t got = 0;
    // zip_fread returns 0 at the end and -1 on a read or checksum error; a failed write shows up
    // when commit fails.
    while ((got = zip_fread(entry.get(), buffer, sizeof buffer)) > 0)
        out.write(buffer, got);
    if (got < 0) {
        // Drops the temporary file, so the destination keeps its old content.
        out.cancelWriting();
        return fail(error,
                    QStringLiteral("Cannot read %1: %2")
                        .arg(entryPath(archive, index), QString::fromUtf8(zip_file_strerror(entry.get()))));
    }
    if (!out.commit())
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString()));
    // The attributes go on the file once it has its final name.
    applyEntryAttributes(archive, index, destination);
    return true;
}

bool extractEntry(zip_t* archive, zip_uint64_t index, const QString& targetFolder, QString* error)
{
    const QString path = entryPath(archive, index);
    const QString destination = QDir(targetFolder).filePath(path);
    // An entry ending in "/" is a folder, and only that folder is made; for "a/b.txt" the folder
    // "a" is made before the file is written.
    const bool folder = path.endsWith(QLatin1Char('/'));
    if (!QDir().mkpath(folder ? destination : QFileInfo(destination).path()))
        return fail(error, QStringLiteral("Cannot create folder for %1").arg(destination));
    return folder || writeEntry(archive, index, destination, error);
}

// The end-of-central-directory record alone: libzip writes no file for an archive without
// entries, but the caller asked for one.
const QByteArray kEmptyArchive = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');

} // namespace

bool create(const QString& archivePath, const QStringList& files, QString* error)
{
    // An empty list gives the bare end record as the whole archive; when that write fails, fail
    // makes the expression false.
    if (files.isEmpty())
        return fileops::writeAtomically(archivePath, kEmptyArchive)
            || fail(error, QStringLiteral("Cannot write archive %1").arg(archivePath));
    return writeDeflated(archivePath, files, error);
}

bool entries(const QString& archivePath, QStringList* names, QString* error)
{
    Archive archive = openArchive(archivePath, ZIP_RDONLY, error);
    if (!archive)
        return false;
    // Names are listed raw, without the backslash conversion that extraction applies.
    names->clear();
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names->append(QString::fromUtf8(zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0)));
    return true;
}

bool extractAll(const QString& archivePath, const QString& targetFolder, QString* error)
{
    Archive archive = openArchive(archivePath, ZIP_RDONLY, error);
    // Entries are checked before the target folder is created, so a refused archive creates
    // nothing at all.
    if (!archive || !checkEntries(archive.get(), targetFolder, error))
        return false;
    if (!QDir().mkpath(targetFolder))
        return fail(error, QStringLiteral("Cannot create folder %1").arg(targetFolder));
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Stops at the first failing entry; entries already extracted stay in place.
        if (!extractEntry(archive.get(), static_cast<zip_uint64_t>(i), targetFolder, error))
            return false;
    }
    return true;
}

namespace {

bool writeWithEntries(const QString& archivePath, const QList<NewEntry>& newEntries, QString* error)
{
    // ZIP_TRUNCATE starts from an empty archive even when the file exists.
    Archive archive = openArchive(archivePath, ZIP_CREATE | ZIP_TRUNCATE, error);
    if (!archive)
        return false;
    for (const NewEntry& entry : newEntries) {
        // zip_source_buffer does not copy the bytes, which are read at zip_close while newEntries
        // is still alive; zip_source_file with length -1 likewise reads the whole file only then.
        zip_source_t* source = entry.file.isEmpty()
            ? zip_source_buffer(archive.get(), entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0)
            : zip_source_file(archive.get(), QFile::encodeName(entry.file).constData(), 0, -1);
        if (!source)
            return fail(error, QStringLiteral("Cannot add %1: %2").arg(entry.name, archiveErrorText(archive.get())));
        // With ZIP_FL_OVERWRITE, a second entry of the same name replaces the first instead of
        // failing.
        const zip_int64_t index =
            zip_file_add(archive.get(), entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller and has to be freed
            // here.
            zip_source_free(source);
            return fail(error, QStringLiteral("Cannot add %1: %2").arg(entry.name, archiveErrorText(archive.get())));
        }
        // Stored entries are copied as they are; the others are deflated at level 6.
        zip_set_file_compression(archive.get(), zip_uint64_t(index), entry.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 entry.store ? 0 : 6);
    }
    // All reading, compressing and writing happens here; on failure the pointer still owns the
    // archive, and the deleter discards it.
    if (zip_close(archive.get()) != 0)
        return fail(error,
                    QStringLiteral("Cannot write archive %1: %2").arg(archivePath, archiveErrorText(archive.get())));
    // A successful zip_close has already freed the archive, so the deleter must not run.
    archive.release();
    return true;
}

} // namespace

bool createWithEntries(const QString& archivePath, const QList<NewEntry>& newEntries, QString* error)
{
    // libzip renames its work into place without a sync; built under a name of its own, synced,
    // and only then given the final name, the archive is whole under that name after a power cut.
    const QString building = archivePath + QStringLiteral(".part");
    // Removes a part file left by an earlier interrupted build.
    QFile::remove(building);
    if (!writeWithEntries(building, newEntries, error)) {
        QFile::remove(building);
        return false;
    }
    if (!fileops::syncFile(building) || !fileops::renameDurably(building, archivePath)) {
        QFile::remove(building);
        return fail(error, QStringLiteral("Cannot write archive %1 to the disk (is it full?)").arg(archivePath));
    }
    return true;
}

bool entryChecksums(const QString& archivePath, QHash<QString, QString>* sums, QString* error)
{
    // ZIP_CHECKCONS makes libzip check the archive's structure when opening it.
    Archive archive = openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS, error);
    if (!archive)
        return false;
    sums->clear();
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        Entry entry(zip_fopen_index(archive.get(), index, 0));
        if (!entry)
            return fail(error,
                        QStringLiteral("Cannot read %1 in %2: %3")
                            .arg(entryPath(archive.get(), index), archivePath, archiveErrorText(archive.get())));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        char buffer[65536];
        zip_int64_t got = 0;
        // Reading each entry to its end makes libzip compare its CRC, so a damaged entry fails the
        // read with -1.
        while ((got = zip_fread(entry.get(), buffer, sizeof buffer)) > 0)
            hash.addData(QByteArrayView(buffer, got));
        if (got < 0)
            return fail(error,
                        QStringLiteral("Cannot read %1 in %2: %3")
                            .arg(entryPath(archive.get(), index), archivePath,
                                 QString::fromUtf8(zip_file_strerror(entry.get()))));
        // The keys use the converted path; two entries with the same path keep the later sum.
        sums->insert(entryPath(archive.get(), index), QString::fromLatin1(hash.result().toHex()));
    }
    return true;
}

bool readEntry(const QString& archivePath, const QString& entryName, QByteArray* bytes, QString* error,
               QDateTime* modified)
{
    Archive archive = openArchive(archivePath, ZIP_RDONLY, error);
    if (!archive)
        return false;
    // The name has to match the entry exactly, as spelled in the archive.
    Entry entry(zip_fopen(archive.get(), entryName.toUtf8().constData(), 0));
    if (!entry)
        return fail(error, QStringLiteral("No entry \"%1\" in archive %2").arg(entryName, archivePath));
    bytes->clear();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // When the stat fails, *modified is left as it was and the buffer simply grows as bytes are
    // read.
    if (zip_stat(archive.get(), entryName.toUtf8().constData(), 0, &stat) == 0) {
        if (stat.valid & ZIP_STAT_SIZE)
            bytes->reserve(qsizetype(stat.size));
        if (modified)
            *modified = stat.valid & ZIP_STAT_MTIME ? QDateTime::fromSecsSinceEpoch(stat.mtime) : QDateTime();
    }
    char buffer[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(entry.get(), buffer, sizeof buffer)) > 0)
        bytes->append(buffer, got);
    // A failed read leaves the bytes read so far in *bytes.
    if (got < 0)
        return fail(error, QStringLiteral("Cannot read %1 in %2").arg(entryName, archivePath));
    return true;
}

bool extractOne(const QString& archivePath, const QString& entryName, const QString& targetFolder, QString* error)
{
    Archive archive = openArchive(archivePath, ZIP_RDONLY, error);
    if (!archive)
        return false;
    // Without flags, zip_name_locate compares names exactly, case included.
    const zip_int64_t index = zip_name_locate(archive.get(), entryName.toUtf8().constData(), 0);
    if (index < 0)
        return fail(error, QStringLiteral("No entry \"%1\" in archive %2").arg(entryName, archivePath));
    const auto at = static_cast<zip_uint64_t>(index);
    // Only the last path component is used, so "docs/a.txt" lands as targetFolder/a.txt; a folder
    // entry such as "docs/" gives an empty name and is refused.
    const QString bareName = QFileInfo(entryPath(archive.get(), at)).fileName();
    const bool unsafe = bareName.isEmpty() || bareName == QLatin1String(".") || bareName == QLatin1String("..")
        || isSymbolicLink(archive.get(), at);
    if (unsafe)
        return fail(error, QStringLiteral("Unsafe entry in archive: \"%1\"").arg(entryName));
    if (!QDir().mkpath(targetFolder))
        return fail(error, QStringLiteral("Cannot create folder %1").arg(targetFolder));
    return writeEntry(archive.get(), at, QDir(targetFolder).filePath(bareName), error);
}

} // namespace zip
