#include "PtyPair.h"
#include "RecordingDialogs.h"
#include "TestApplication.h"
#include "TestFolder.h"
#include "station/data/DataModule.h"
#include "station/measure/probe/DriverInstaller.h"
#include "station/measure/probe/ui/ConfigUsbDialog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kRuleName = QStringLiteral("70-zentor-probe.rules");

// Runs the program folder's installer as the driver button would, with a rules folder of its own.
int runInstaller(const QStringList& arguments)
{
    QProcess process;
    process.start(TestFolder::pristine() + "/driver/install", arguments);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rule lets the user at the seat use the tty of a Prolific USB adapter; it is written once,
// replaces an outdated one, and the check tells whether it is in place without changing anything.
TEST(DriverInstall, ScriptWritesTheRuleOnceAndChecksIt)
{
    UdevRulesFolder rules;
    const QString rule = QDir(rules.path()).filePath(kRuleName);
    EXPECT_EQ(runInstaller({"--check"}), 1);
    EXPECT_FALSE(QFile::exists(rule));

    ASSERT_EQ(runInstaller({"/s"}), 0);
    const QByteArray written = read(rule);
    for (const char* part : {"SUBSYSTEM==\"tty\"", "ATTRS{idVendor}==\"067b\"", "TAG+=\"uaccess\""})
        EXPECT_TRUE(written.contains(part)) << part;
    EXPECT_EQ(QFileInfo(rule).permissions() & QFile::ReadOther, QFile::ReadOther);
    EXPECT_EQ(runInstaller({"--check"}), 0);

    ASSERT_EQ(runInstaller({"/s"}), 0);
    EXPECT_EQ(read(rule), written);
    EXPECT_EQ(QDir(rules.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kRuleName});

    {
        QFile outdated(rule);
        ASSERT_TRUE(outdated.open(QIODevice::WriteOnly | QIODevice::Truncate));
        outdated.write("SUBSYSTEM==\"tty\", MODE=\"0600\"\n");
    }
    EXPECT_EQ(runInstaller({"--check"}), 1);
    ASSERT_EQ(runInstaller({"/s"}), 0);
    EXPECT_EQ(read(rule), written);
    EXPECT_EQ(runInstaller({"--unknown"}), 2);
}

// "Установить драйвер" asks the administrator through the desktop's privilege prompt to run the
// program folder's installer, or the installed package's own one, which the user cannot change;
// a rules folder of the caller's own needs no privilege.
TEST(DriverInstall, CommandOfTheDriverButton)
{
    TestFolder folder;
    const QString script = QFileInfo(folder.file("driver/install")).absoluteFilePath();
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    const QString installed = package.filePath("install");
    ASSERT_TRUE(QFile::copy(script, installed));
    const QString notInstalled = package.filePath("missing");
    struct Case {
        const char* name;
        bool ownRules;
        bool installer;
        bool packageInstalled;
        std::optional<DriverInstaller::Command> command;
    };
    const Case cases[] = {
        {"the system's rules", false, true, false, DriverInstaller::Command{"pkexec", {script, "/s"}}},
        {"the system's rules, package installed", false, true, true,
         DriverInstaller::Command{"pkexec", {installed, "/s"}}},
        {"a rules folder of its own", true, true, false, DriverInstaller::Command{script, {"/s"}}},
        {"a rules folder of its own, package installed", true, true, true, DriverInstaller::Command{script, {"/s"}}},
        {"no installer in the folder, package installed", false, false, true,
         DriverInstaller::Command{"pkexec", {installed, "/s"}}},
        {"no installer in the folder", false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<UdevRulesFolder> rules;
        if (c.ownRules)
            rules.emplace();
        if (!c.installer && QFile::exists(script)) {
            ASSERT_TRUE(QFile::remove(script));
        }
        const auto command = DriverInstaller(folder.path(), c.packageInstalled ? installed : notInstalled).command();
        ASSERT_EQ(command.has_value(), c.command.has_value()) << c.name;
        if (!command)
            continue;
        EXPECT_EQ(command->program, c.command->program) << c.name;
        EXPECT_EQ(command->arguments, c.command->arguments) << c.name;
    }
}

// Showing the driver dialog starts the installer without waiting for it; once the rule is in
// place there is nothing more to start.
TEST(DriverInstall, DriverDialogInstallsTheRuleOnce)
{
    TestApplication app;
    UdevRulesFolder rules;
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    QString port;
    ConfigUsbDialog dialog(data, port);
    const DriverInstaller installer(folder.path());
    EXPECT_FALSE(installer.ruleInPlace());
    dialog.startDriverInstall();
    EXPECT_TRUE(QTest::qWaitFor([&] { return installer.ruleInPlace(); }, 120000));
    EXPECT_FALSE(installer.start());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

} // namespace
