/*
 * Tests UpdaterWindow. applySettings reads base/tavrix.ini and base/lang.ini and fills labels and
 * buttons that are found by object name. The last test clicks Button2 to run a whole update chain
 * against a loopback package server and web host. The helpers text() and hidden() look children up
 * by their object names.
 */
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "UpdaterFixtures.h"

#include "common/Dialogs.h"
#include "updater/ui/UpdaterWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Tries a label of that name first, then a push button.
QString text(const QWidget& window, const char* name)
{
    if (auto* label = window.findChild<QLabel*>(name))
        return label->text();
    return window.findChild<QPushButton*>(name)->text();
}

bool hidden(const QWidget& window, const char* name) { return window.findChild<QWidget*>(name)->isHidden(); }

TEST(UpdaterWindow, InstallModeWithoutTheSettingsFile)
{
    TestApplication::ensure();
    TestFolder folder;
    // Without base/tavrix.ini the window is in install mode. Version reads "instal", lang is
    // empty, the version labels are hidden, and bilingual fallback texts are used with or without
    // lang.ini.
    ASSERT_TRUE(QFile::remove(folder.file("base/tavrix.ini")));
    RecordingDialogs dialogs;
    for (bool withLanguageFile : {true, false}) {
        SCOPED_TRACE(withLanguageFile);
        if (!withLanguageFile)
            QFile::remove(folder.file("base/lang.ini"));
        UpdaterWindow window(folder.path(), dialogs);
        window.applySettings();
        EXPECT_TRUE(hidden(window, "Label3"));
        EXPECT_TRUE(hidden(window, "Label4"));
        EXPECT_EQ(text(window, "Label2"), "Установка программы (Install)");
        EXPECT_EQ(text(window, "Button2"), "Установить (Install)");
        EXPECT_EQ(window.settings().version, "instal");
        EXPECT_EQ(window.settings().lang, "");
    }
}

TEST(UpdaterWindow, SettingsAndTextsOfTheLanguageFile)
{
    TestApplication::ensure();
    TestFolder folder;
    // lang=en selects the [en] section of lang.ini; p_id is shown in Label9 and ver in Label4.
    folder.write("base/tavrix.ini", "[Options]\nver=20107\nlang=en\np_id=42\n");
    folder.write("base/lang.ini",
                 "[en]\nup1=Update check\nup2=Testing\nup3=TAVRIX\nup4=Program update\n"
                 "up5=(not medical)\nup6=Version:\nup7=Update\nup9=Your number:\n"
                 "upd_n=3\nupd1=one\nupd2=two\nupd4=four\n");
    RecordingDialogs dialogs;
    UpdaterWindow window(folder.path(), dialogs);
    window.applySettings();
    EXPECT_EQ(window.windowTitle(), "Update check");
    const std::vector<std::pair<const char*, QString>> expected = {
        {"Label6", "Testing"},       {"Label7", "TAVRIX"},   {"Label2", "Program update"},
        {"Label8", "(not medical)"}, {"Label3", "Version:"}, {"Button2", "Update"},
        {"Label5", "Your number:"},  {"Label4", "20107"},    {"Label9", "42"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(text(window, name), value) << name;
    EXPECT_FALSE(hidden(window, "Label4"));

    // upd_n = 3 loads three texts; a missing one reads as the placeholder.
    const UpdaterTexts texts = UpdaterTexts::load(folder.path(), "en");
    EXPECT_EQ(texts.status(1), "one");
    EXPECT_EQ(texts.status(3), "Ошибка в ини файле языка");
    EXPECT_EQ(texts.status(4), "");

    struct Case {
        QByteArray file;
        int number;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"[en]\nupd2=two\n", 2, ""},                  // no upd_n: all status texts empty
        {"[en]\nupd_n=25\nupd20=last\n", 20, "last"}, // the table ends at 20
        {"[en]\nupd_n=0\nupd2=two\n", 2, ""},
    };
    for (const Case& c : cases) {
        folder.write("base/lang.ini", c.file);
        EXPECT_EQ(UpdaterTexts::load(folder.path(), "en").status(c.number), c.expected) << c.file.toStdString();
    }
}

// The message boxes of the updater show Qt's own buttons in the station's language.
TEST(UpdaterWindow, StandardButtonsFollowTheStationsLanguage)
{
    TestApplication::ensure();
    TestFolder folder;
    RecordingDialogs dialogs;
    for (const auto& [lang, yes] : {std::pair{"ru", "Да"}, std::pair{"en", "Yes"}}) {
        folder.write("base/tavrix.ini", QByteArray("[Options]\nver=20107\nlang=") + lang + "\n");
        UpdaterWindow window(folder.path(), dialogs);
        window.applySettings();
        // The box is created after applySettings, so its standard button uses the translation
        // installed for the station's language; the '&' mnemonic marker is stripped before
        // comparing.
        QDialogButtonBox box(QDialogButtonBox::Yes);
        EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove('&'), QString::fromUtf8(yes)) << lang;
    }
}

TEST(UpdaterWindow, ButtonRunsTheChainAndClosesAfterStartingTheStation)
{
    TestApplication::ensure();
    TestFolder folder;
    QTemporaryDir ftpRoot;
    QDir().mkpath(ftpRoot.filePath("diag/update"));
    FtpServer ftp(ftpRoot.path());
    WebHost web;
    {
        auto local = openLocal(folder.path());
        storeServer(*local,
                    ServerEntry{0, {}, web.up(), ftp.host(), FtpServer::kUser, FtpServer::kPassword, "/diag/update"});
    }
    installStandInStation(folder.path());
    RecordingDialogs dialogs;
    UpdaterWindow window(folder.path(), dialogs);
    window.show();
    window.applySettings();
    // The click runs the chain. Since there is no package 20102, the chain logs that, starts the
    // station and hides the window.
    QTest::mouseClick(window.findChild<QPushButton*>("Button2"), Qt::LeftButton);
    EXPECT_TRUE(stationStarted(folder.path()));
    EXPECT_FALSE(window.isVisible());
    const auto log = logEntries(folder.path());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.begin()->second, "Cannot find file 20102.zip.");
    EXPECT_EQ(window.findChild<QProgressBar*>("ProgressBar1")->value(), 0);
}

} // namespace
