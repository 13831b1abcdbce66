/*
 * Replays every saved input of five fuzz targets through the matching fuzz entry point and expects
 * each call to return 0. There is one test per target, all sharing `replay`.
 */
#include "fuzz/FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every input the fuzzers kept (tests/fuzzcases/<target>/) is replayed through the same entry
// point; a fault aborts the test.
void replay(const char* target, int (*entry)(const uint8_t*, size_t))
{
    // ZENTOR_SOURCE_DIR is joined to the literal at compile time, so cases are read from the
    // source tree.
    const QDir folder(QStringLiteral(ZENTOR_SOURCE_DIR "/tests/fuzzcases/") + QLatin1String(target));
    // Hidden files are included so inputs whose names start with a dot are replayed too.
    const QStringList cases = folder.entryList(QDir::Files | QDir::Hidden);
    // An empty or missing folder fails the test instead of passing with nothing replayed.
    ASSERT_FALSE(cases.isEmpty()) << target;
    for (const QString& name : cases) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        // The trace names the case file in any failure reported for it.
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())), 0);
    }
}

TEST(FuzzRegression, ProbePackets) { replay("probePacket", fuzz::probePacket); }
TEST(FuzzRegression, IniFiles) { replay("iniReader", fuzz::iniReader); }
TEST(FuzzRegression, ZipArchives) { replay("zipExtract", fuzz::zipExtract); }
TEST(FuzzRegression, UpdateScripts) { replay("updateScript", fuzz::updateScript); }
TEST(FuzzRegression, ResultsFiles) { replay("resultsFile", fuzz::resultsFile); }

} // namespace
