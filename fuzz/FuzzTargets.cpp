#include "fuzz/FuzzTargets.h"

#include "common/IniDocument.h"
#include "common/ZipArchive.h"
#include "station/measure/ProbeReader.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace fuzz {

namespace {
QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[noreturn]] void fault(const char* what)
{
    fprintf(stderr, "fuzz fault: %s\n", what);
    std::abort();
}
} // namespace

int probePacket(const uint8_t* data, size_t size)
{
    const auto parsed = ProbeReader::parse(QString::fromLatin1(bytes(data, size)));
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
            if (again.readString(section, key, QStringLiteral("\x01missing")) != doc.readString(section, key, QString()))
                fault("a key changed across save and read");
        }
    }
    return 0;
}

int zipExtract(const uint8_t* data, size_t size)
{
    static QTemporaryDir scratch;
    const QString archive = scratch.filePath(QStringLiteral("in.zip"));
    const QString target = scratch.filePath(QStringLiteral("target/TD"));
    QDir(scratch.filePath(QStringLiteral("target"))).removeRecursively();
    QDir().mkpath(target);
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    QString error;
    zip::extractAll(archive, target, &error);
    // Nothing may land beside the target folder.
    const QStringList beside = QDir(scratch.filePath(QStringLiteral("target"))).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (beside != QStringList{QStringLiteral("TD")})
        fault("an entry landed outside the target folder");
    for (QDirIterator it(target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        if (it.fileInfo().isSymLink())
            fault("a link was extracted");
    }
    return 0;
}

} // namespace fuzz
