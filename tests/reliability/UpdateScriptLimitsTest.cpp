#include "TestFolder.h"

#include "common/DbConnection.h"
#include "common/EmbeddedServer.h"
#include "common/IniDocument.h"
#include "updater/UpdateScript.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterView.h"

#include <gtest/gtest.h>

namespace {

// A count far beyond the entries present (two billion for kol=2147483647) does not walk every
// missing entry: the missing ones act alike, so the script ends at once with the outcome of one
// missing entry.
TEST(UpdateScriptLimits, HugeCountEndsWithTheOutcomeOfOneMissingEntry)
{
    TestFolder folder;
    db::EmbeddedServer::start(folder.path());
    auto local = db::Connection::local();
    local->connect();
    local->execute("create table t (v int)");
    folder.write("upd/update.ini",
                 "[Exec_sql]\nkol=2147483647\ns1=insert into t values (1)\ns3=insert into t values (3)\n"
                 "[DelFile]\nkol=2147483647\n");
    SilentUpdaterView view;
    const UpdaterTexts texts;
    EXPECT_EQ(UpdateScript(folder.path(), *local, texts, view).run(), 1);
    db::Result rows = local->query("select group_concat(v order by v) as v from t");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text("v"), "1,3");
    const IniDocument log = IniDocument::load(folder.file("Jupdate.ini"));
    QStringList values;
    for (const QString& key : log.keys("Error"))
        values << log.readString("Error", key, QString());
    EXPECT_TRUE(values.contains("Запрос пустой")) << qPrintable(values.join('|'));
}

} // namespace

// The system ends a path at a NUL character: "upd\0x" checked as a path inside the folder named
// upd for the system, and deleting it listed the folder itself without end. Every section now
// refuses such an entry as a path outside the folder and touches nothing.
TEST(UpdateScriptLimits, EntryWithANulCharacterIsRefusedEverywhere)
{
    TestFolder folder;
    db::EmbeddedServer::start(folder.path());
    auto local = db::Connection::local();
    local->connect();
    SilentUpdaterView view;
    const UpdaterTexts texts;
    for (const char* section : {"DelDir", "DelFile", "CreateDir", "CopyFile", "ExtrZip", "File_sql"}) {
        SCOPED_TRACE(section);
        QFile::remove(folder.file("Jupdate.ini"));
        folder.write("upd/base/lang.ini", "from the package");
        folder.write("upd/update.ini",
                     QByteArray("[") + section + "]\nkol=1\ns1=upd" + QByteArray(1, '\0') + "x\n"
                         + "[DelDir]\nkol=1\ns1=base" + QByteArray(1, '\0') + "\n");
        UpdateScript(folder.path(), *local, texts, view).run();
        EXPECT_TRUE(QFile::exists(folder.file("upd/base/lang.ini")));
        EXPECT_TRUE(QFile::exists(folder.file("base/lang.ini")));
        const IniDocument log = IniDocument::load(folder.file("Jupdate.ini"));
        QStringList values;
        for (const QString& key : log.keys("Error"))
            values << log.readString("Error", key, QString());
        EXPECT_TRUE(values.join('|').contains("Путь вне папки программы")) << qPrintable(values.join('|'));
    }
}
