/*
 * Fuzz targets that feed raw bytes to parsers, the zip extractor, the update-script interpreter
 * and the result-page rules, and abort when a property each one must keep is broken. probePacket
 * checks a parsed reading and iniReader a save-and-reread round trip. zipExtract checks that
 * nothing lands outside the target folder and that no link is created. updateScript runs a script
 * on a long-lived ScriptBench, then checks that nothing beside the program folder changed. Static
 * scratch folders and the bench are reused across inputs, so each target clears what the previous
 * input left before it runs.
 */
#include "fuzz/FuzzTargets.h"

#include "common/DbConnection.h"
#include "common/EmbeddedServer.h"
#include "common/IniDocument.h"
#include "common/ZipArchive.h"
#include "station/measure/probe/ProbeReader.h"
#include "station/pages/PageError.h"
#include "station/pages/PageFrame.h"
#include "station/pages/ResultPages.h"
#include "updater/FolderOps.h"
#include "updater/UpdateScript.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace fuzz {

namespace {
QByteArray bytes(const uint8_t* data, size_t size)
{
    // The fuzzer's buffer is copied into a QByteArray of exactly size bytes, so embedded zero
    // bytes are kept.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[noreturn]] void fault(const char* what)
{
    fprintf(stderr, "fuzz fault: %s\n", what);
    // Aborting, rather than returning, makes libFuzzer record the input as a crash.
    std::abort();
}

QStringList entriesOf(const QString& folder)
{
    // Sorted by name and including hidden and system entries, so the list comparisons in the
    // checks are exact and a dot-file cannot slip past them.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& content)
{
    // Parent folders are created first; a file that cannot be opened is skipped without a word.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Only files are walked, recursively, each keeping its path relative to from; empty folders
    // are not recreated.
    for (QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

// A scratch root holding the program folder prog/ (the shipped local database served by the
// embedded server) beside a folder outside/ that no script may touch.
class ScriptBench {
public:
    // The content of outside/sentinel.txt, compared byte for byte after every run.
    static inline const QByteArray kSentinel = "left alone";

    // Built once: the sentinel outside, a copy of the shipped data folder in prog/, a stale lock
    // removed so the embedded server can start there, the local connection, and the archive bytes
    // every package reuses.
    ScriptBench()
    {
        m_prog = m_root.filePath(QStringLiteral("prog"));
        m_outside = m_root.filePath(QStringLiteral("outside"));
        writeFile(m_outside + QStringLiteral("/sentinel.txt"), kSentinel);
        copyFolder(QStringLiteral(ZENTOR_STATION_DIR "/data"), m_prog + QStringLiteral("/data"));
        QFile::remove(db::EmbeddedServer::lockPath(m_prog));
        db::EmbeddedServer::start(m_prog);
        m_local = db::Connection::local();
        makePackage();
    }

    // A fresh package: the script beside an archive and an SQL file it may name.
    void preparePackage(const QByteArray& script)
    {
        // Everything in prog/ except data/ is removed, so files an earlier script wrote do not
        // carry over; data/ stays because the embedded server was started on it.
        for (const QString& name : entriesOf(m_prog)) {
            if (name == QLatin1String("data"))
                continue;
            const QString path = m_prog + QLatin1Char('/') + name;
            if (QFileInfo(path).isDir())
                folderops::deleteFolder(path, true, QString());
            else
                QFile::remove(path);
        }
        // data/ is recreated in case the previous script removed it.
        QDir().mkpath(m_prog + QStringLiteral("/data"));
        writeFile(m_prog + QStringLiteral("/upd/update.ini"), script);
        writeFile(m_prog + QStringLiteral("/upd/pkg.zip"), m_archive);
        // One harmless update and a select, so a script that names s.sql runs real statements
        // against the local database.
        writeFile(m_prog + QStringLiteral("/upd/s.sql"), "update ccub set nserv=nserv;\nselect 1");
        writeFile(m_prog + QStringLiteral("/upd/base/new.txt"), "new");
    }

    int run()
    {
        SilentUpdaterView view;
        return UpdateScript(m_prog, *m_local, m_texts, view).run();
    }

    void checkConfinement() const
    {
        // Only outside/ and prog/ may exist at the root; any other entry means the script wrote
        // beside the program folder.
        if (entriesOf(m_root.path()) != QStringList{QStringLiteral("outside"), QStringLiteral("prog")})
            fault("the script wrote beside the program folder");
        QFile sentinel(m_outside + QStringLiteral("/sentinel.txt"));
        // outside/ must still hold exactly the sentinel, with its original bytes.
        if (entriesOf(m_outside) != QStringList{QStringLiteral("sentinel.txt")} || !sentinel.open(QIODevice::ReadOnly)
            || sentinel.readAll() != kSentinel)
            fault("the script changed a folder outside the program folder");
    }

private:
    void makePackage()
    {
        // The source folder is temporary; only the archive's bytes are kept, and they are written
        // into each package afresh.
        QTemporaryDir source;
        const QString file = source.filePath(QStringLiteral("lang.ini"));
        writeFile(file, "[ru]\nupd1=x\n");
        QString error;
        // If creating fails, the file cannot be opened below and m_archive stays empty.
        zip::create(source.filePath(QStringLiteral("pkg.zip")), {file}, &error);
        QFile archive(source.filePath(QStringLiteral("pkg.zip")));
        if (archive.open(QIODevice::ReadOnly))
            m_archive = archive.readAll();
    }

    QTemporaryDir m_root;
    QString m_prog;
    QString m_outside;
    QByteArray m_archive;
    std::unique_ptr<db::Connection> m_local;
    UpdaterTexts m_texts;
};

// Statements a package may legitimately carry but that reach the host's files or the server
// itself; the harness keeps them out, since the interpreter runs a package's SQL as given.
bool reachesHost(const QByteArray& script)
{
    // Zero bytes are dropped before the lower-case search, so a word split by NUL bytes is still
    // found; any listed word anywhere, even inside another word, rejects the script.
    QByteArray plain = script;
    plain.replace('\0', QByteArray());
    const QByteArray lower = plain.toLower();
    for (const char* word : {"outfile", "dumpfile", "infile", "load_file", "directory", "global", "shutdown", "plugin",
                             "install", "soname"})
        if (lower.contains(word))
            return true;
    return false;
}

// The points the deviation check walks; resultsFile also picks one per key by its running count.
const QStringList kPoints = {"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"};
} // namespace

int probePacket(const uint8_t* data, size_t size)
{
    const auto parsed = ProbeReader::parse(QString::fromLatin1(bytes(data, size)));
    // A contact reading must parse as at least 2; anything lower is a fault.
    if (parsed.kind == ProbeReader::Parse::Contact && parsed.value < 2)
        fault("a contact reading below the contact threshold");
    return 0;
}

int iniReader(const uint8_t* data, size_t size)
{
    const IniDocument doc = IniDocument::fromBytes(bytes(data, size));
    // What was read must survive a save and a second read.
    const IniDocument again = IniDocument::fromBytes(doc.toBytes());
    for (const QString& section : doc.sections()) {
        for (const QString& key : doc.keys(section)) {
            // The reread uses a default the first read never uses, so a key lost by the save
            // differs instead of matching an empty value.
            if (again.readString(section, key, QStringLiteral("\x01missing"))
                != doc.readString(section, key, QString()))
                fault("a key changed across save and read");
        }
    }
    return 0;
}

int zipExtract(const uint8_t* data, size_t size)
{
    // One scratch folder for the whole run; target/ is wiped before each input so earlier
    // extractions do not count.
    static QTemporaryDir scratch;
    const QString archive = scratch.filePath(QStringLiteral("in.zip"));
    // Extraction goes into target/TD, so an entry that climbs one level up lands in target/ and is
    // caught below.
    const QString target = scratch.filePath(QStringLiteral("target/TD"));
    QDir(scratch.filePath(QStringLiteral("target"))).removeRecursively();
    QDir().mkpath(target);
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    QString error;
    // Extraction may fail on malformed input; only where its files end up is checked, not whether
    // it succeeded.
    zip::extractAll(archive, target, &error);
    // Nothing may land beside the target folder.
    const QStringList beside = QDir(scratch.filePath(QStringLiteral("target")))
                                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (beside != QStringList{QStringLiteral("TD")})
        fault("an entry landed outside the target folder");
    // Every extracted entry, at any depth, must be a plain file or folder.
    for (QDirIterator it(target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        if (it.fileInfo().isSymLink())
            fault("a link was extracted");
    }
    return 0;
}

int updateScript(const uint8_t* data, size_t size)
{
    const QByteArray script = bytes(data, size);
    // Scripts that name a host-reaching statement are skipped, not run.
    if (reachesHost(script))
        return 0;
    // Built on the first input that passes the filter and kept for the whole run; preparePackage
    // resets prog/ between inputs.
    static ScriptBench bench;
    bench.preparePackage(script);
    const int status = bench.run();
    // A run must end with status 0 or 1; any other status is a fault.
    if (status != 0 && status != 1)
        fault("a pass status other than 0 or 1");
    bench.checkConfinement();
    return 0;
}

int resultsFile(const uint8_t* data, size_t size)
{
    const IniDocument results = IniDocument::fromBytes(bytes(data, size));
    const IniDocument none;
    // The id lists go into "id in (...)" statements: numbers and commas only.
    static const QRegularExpression idList(QStringLiteral("^(\\d+(,\\d+)*)?$"));
    if (!idList.match(pagerules::centreIds(results)).hasMatch()
        || !idList.match(pagerules::deltaIds(results)).hasMatch())
        fault("an id list that is not a list of numbers");
    // The result is discarded; only a crash or a sanitizer report counts here.
    results::parasiteLine(results);
    for (const QString& point : kPoints) {
        // Each point's smallest deviation must stay at or below 25.
        if (pagerules::smallestDeviation(results, point) > 25)
            fault("a deviation above its cap");
    }
    int read = 0;
    for (const QString& section : results.sections()) {
        for (const QString& key : results.keys(section)) {
            // At most 64 keys are examined per input; the 65th ends the run with 0.
            if (++read > 64)
                return 0;
            const QString value = results.readString(section, key, QString());
            results::number(results, section, key);
            pagerules::birthdayKey(value);
            try {
                // The point cycles with the key count: the first key (read = 1) uses kPoints[1],
                // "A", and the fourteenth wraps round to "I".
                const QString comparison =
                    pagerules::comparisonKey(none, results, kPoints[read % kPoints.size()], value);
                // The key must begin with the value's first four characters or with slex6.
                if (!comparison.startsWith(value.left(4)) && !comparison.startsWith(QLatin1String("slex6")))
                    fault("a comparison key of another prefix");
            } catch (const PageError&) {
                // A layout value without a number is refused with the page's error.
            }
        }
    }
    return 0;
}

} // namespace fuzz
