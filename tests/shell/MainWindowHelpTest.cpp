// The help menu's user guide (also on F1) and "About", in Russian and English.
#include "MainWindowFixture.h"

#include "common/IniDocument.h"
#include "station/shell/AboutDialog.h"
#include "station/shell/AboutFacts.h"
#include "station/shell/GuideWindow.h"
#include "station/shell/UserGuide.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Precondition: the window has a QMenu named menu_help. Returns the action of the given object
// name under that menu, or null.
QAction* helpEntry(MainWindow& form, const char* name)
{
    return form.findChild<QMenu*>(QStringLiteral("menu_help"))->findChild<QAction*>(QString::fromLatin1(name));
}

// The release is written into Options/ver before the window opens, and the server is the central
// host and port joined by a colon. Each of ru and en is applied to the open window in turn and
// checked against that language's shipped texts.
TEST_F(MainWindowTest, AboutShowsTheInstalledReleaseAndTheCurrentServer)
{
    ini::writeString(folder.file("base/tavrix.ini"), "Options", "ver", "20417");
    auto form = openWindow();
    const QString server = central->params().host + ':' + QString::number(central->params().port);
    for (const QString lang : {"ru", "en"}) {
        data.lang = lang;
        form->applyTexts();
        QAction* about = helpEntry(*form, "About");
        EXPECT_EQ(about->text(), shippedText(lang, "hlp1"));
        about->trigger();
        auto* dialog = form->findChild<AboutDialog*>();
        ASSERT_TRUE(dialog) << lang.toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), shippedText(lang, "hlp1"));
        EXPECT_EQ(dialog->versionText(), "20417");
        EXPECT_EQ(dialog->serverText(), server);
        EXPECT_TRUE(dialog->licenceText().startsWith(shippedText(lang, "hlp6")));
        // Every third-party component must appear, together with its licence, somewhere in the
        // licence text.
        for (const char* part : {"Qt 6 — LGPL-3.0", "libzip — BSD-3-Clause", "libsodium — ISC", "libdeflate — MIT",
                                 "Liberation — OFL-1.1"})
            EXPECT_TRUE(dialog->licenceText().contains(QString::fromUtf8(part))) << part;
        // Gathers the text of every label in the dialog, so the checks hold whichever label
        // carries each text.
        const QStringList shown = [dialog] {
            QStringList texts;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            return texts;
        }();
        EXPECT_TRUE(shown.contains(shippedText(lang, "F136"))) << "the header's program name";
        EXPECT_TRUE(shown.contains(shippedText(lang, "hlp5"))) << "the copyright";
        EXPECT_TRUE(shown.contains(shippedText(lang, "up6"))) << "the release's caption";
        dialog->close();
        // Delivering deferred deletions must remove the closed dialog, so the next language's
        // findChild cannot return this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(form->findChild<AboutDialog*>());
    }
}

// Before the login the station has no server to name.
TEST_F(ShellFixture, AboutBeforeTheLoginSaysThereIsNoConnection)
{
    // AboutFacts::gather needs no main window. Before the login the server is the hlp4 text, the
    // version is the ini's Options/ver and the components are the fixed third-party list.
    for (const QString lang : {"ru", "en"}) {
        data.lang = lang;
        const AboutFacts facts = AboutFacts::gather(data);
        EXPECT_EQ(facts.server, shippedText(lang, "hlp4"));
        EXPECT_EQ(facts.version, setting("Options", "ver"));
        EXPECT_EQ(facts.components, AboutFacts::thirdPartyComponents());
    }
}

TEST_F(MainWindowTest, TheGuideOpensOnF1InTheInterfaceLanguageWithEveryPicture)
{
    auto form = openWindow();
    for (const QString lang : {"ru", "en"}) {
        data.lang = lang;
        form->applyTexts();
        // F1 is sent as a key to the window, and window shortcuts fire only in the active window,
        // so the test waits for activation and fails if it never comes.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_EQ(helpEntry(*form, "UserGuide")->text(), shippedText(lang, "hlp2"));
        QTest::keyClick(form.get(), Qt::Key_F1);
        auto* guide = form->findChild<GuideWindow*>();
        ASSERT_TRUE(guide) << lang.toStdString();
        EXPECT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->windowTitle(), shippedText(lang, "hlp2"));
        const QString file = folder.file("help/guide_" + lang + ".html");
        // Both paths are compared in canonical form, so relative parts or links in either path
        // cannot make the same file look different.
        EXPECT_EQ(QFileInfo(guide->browser()->source().toLocalFile()).canonicalFilePath(),
                  QFileInfo(file).canonicalFilePath());

        // The five named pictures must be referenced with the language suffix. Every referenced
        // picture must load from the help folder and be resolved by the browser's document as a
        // non-null pixmap.
        const QStringList pictures = user_guide::pictures(file);
        for (const char* window : {"login", "add_patient", "measurement", "run", "results"})
            EXPECT_TRUE(pictures.contains(QStringLiteral("%1_%2.png").arg(window, lang))) << window;
        for (const QString& picture : pictures) {
            EXPECT_FALSE(QImage(folder.file("help/" + picture)).isNull()) << picture.toStdString();
            const QVariant shown = guide->browser()->document()->resource(QTextDocument::ImageResource, QUrl(picture));
            EXPECT_TRUE(shown.typeId() == QMetaType::QPixmap && !shown.value<QPixmap>().isNull())
                << "the guide shows " << picture.toStdString();
        }
        guide->close();
    }
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
}

// A language without a guide of its own reads the Russian one; the menu entry opens it too.
TEST_F(MainWindowTest, TheGuideFallsBackToRussian)
{
    // For "de" the guide file resolves to the Russian one. Once the Russian file is removed,
    // asking for the guide again must leave it hidden and raise one dialog naming that file.
    auto form = openWindow();
    data.lang = "de";
    EXPECT_EQ(user_guide::file(folder.path(), "de"), folder.file("help/guide_ru.html"));
    helpEntry(*form, "UserGuide")->trigger();
    auto* guide = form->findChild<GuideWindow*>();
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->browser()->source().toLocalFile().endsWith("guide_ru.html"));
    EXPECT_FALSE(guide->browser()->toPlainText().isEmpty());

    QFile::remove(folder.file("help/guide_ru.html"));
    data.lang = "ru";
    guide->close();
    helpEntry(*form, "UserGuide")->trigger();
    EXPECT_FALSE(guide->isVisible());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.texts().first().contains("guide_ru.html"));
}

} // namespace
