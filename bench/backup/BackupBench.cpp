// Backup and restore of a large practice's station: 100,000 patients, 1,000,000 tests and 2,000
// test archives of 1.2 MB (the size of a primary test's archive), timed through zentor-cli as an
// operator or a scheduled job runs it.
//   backup_bench [--cli PATH]   (default: the zentor-cli of this build's program folder)

#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "bench/support/LargePractice.h"
#include "common/EmbeddedServer.h"
#include "station/data/DataModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

constexpr int kArchives = 2000;
constexpr qint64 kArchiveBytes = 1200 * 1000;
constexpr int kLaterArchives = 10;

// Archives are compressed already: their bytes are random, so a backup cannot shrink them.
void writeArchives(const QString& folder, int first, int count)
{
    std::mt19937_64 random(first);
    QByteArray bytes(kArchiveBytes, Qt::Uninitialized);
    for (int i = first; i < first + count; ++i) {
        auto* words = reinterpret_cast<quint64*>(bytes.data());
        for (qint64 w = 0; w < kArchiveBytes / 8; ++w)
            words[w] = random();
        QFile file(QDir(folder).filePath(QStringLiteral("2024%1_1.zip").arg(i, 6, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
}

struct Timed {
    double seconds;
    QString out;
};

Timed runCli(const QString& cli, const QStringList& arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(cli, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(arguments.join(' ')), process.readAllStandardError().constData());
    return {timer.elapsed() / 1000.0, QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

double megabytes(const QString& path) { return QFileInfo(path).size() / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype cliAt = args.indexOf(QStringLiteral("--cli"));
    const QString cli =
        cliAt > 0 && cliAt + 1 < args.size() ? args.at(cliAt + 1) : QStringLiteral(ZENTOR_STATION_DIR "/zentor-cli");

    // The register is written on a scratch folder and copied in, so that the station's folder is
    // free for zentor-cli, a process of its own.
    TestFolder scratch;
    TestFolder station;
    QTemporaryDir backups;
    {
        RecordingDialogs dialogs;
        db::EmbeddedServer::start(scratch.path());
        DataModule data(scratch.path(), dialogs);
        data.openLocal();
        QElapsedTimer timer;
        timer.start();
        large_practice::fill(data.local());
        data.local().execute(QStringLiteral("flush tables"));
        std::printf("register filled in %.1f s\n", timer.elapsed() / 1000.0);
    }
    for (const QFileInfo& file : QDir(scratch.file("data")).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (file.fileName() == QLatin1String(".lock"))
            continue;
        QFile::remove(station.file("data/" + file.fileName()));
        QFile::copy(file.filePath(), station.file("data/" + file.fileName()));
    }
    writeArchives(station.file("arh"), 0, kArchives);

    const QStringList folder{QStringLiteral("--folder"), station.path()};
    const Timed first = runCli(cli, folder + QStringList{"backup", "--to", backups.path()});
    writeArchives(station.file("arh"), kArchives, kLaterArchives);
    const Timed second = runCli(cli, folder + QStringList{"backup", "--to", backups.path()});
    const Timed restored = runCli(cli, folder + QStringList{"restore", "--from", second.out});
    QDir(restored.out).removeRecursively();

    std::printf("first backup (register and %d archives): %.1f s, %.0f MB\n", kArchives, first.seconds,
                megabytes(first.out));
    std::printf("next backup (register and %d new archives): %.1f s, %.0f MB\n", kLaterArchives, second.seconds,
                megabytes(second.out));
    std::printf("restore of the next backup (every checksum checked, %d archives): %.1f s\n",
                kArchives + kLaterArchives, restored.seconds);
    return 0;
}
