#include "WindowFit.h"
#include "../shell/MainWindowFixture.h"
#include "ReportCheck.h"
#include "common/IniDocument.h"
#include "station/remote/ui/MessagesWindow.h"
#include "station/report/ui/ReportViewer.h"
#include "station/shell/AboutDialog.h"
#include "station/shell/AboutFacts.h"
#include "station/shell/GuideWindow.h"
#include "station/shell/LoginDialog.h"
#include "station/shell/UserGuide.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

// Every window and page of the station at the screen the test runs on: a 1366 × 768 laptop
// screen, once at scale 1 and once at scale 2 (the same logical size on a 2732 × 1536 screen),
// in Russian and in English. A window must fit the screen, its controls must lie inside it and
// no text may be cut.
namespace {

const QSize kLaptop(1366, 768);

// A station logged in on the laptop screen.
class LaptopScreen : public ShellFixture {
protected:
    void logIn(const QString& language)
    {
        lang = language;
        LoginAttempt attempt(data, LoginTexts::load(folder.path(), lang), [](const QString&) {});
        attempt.setExecutable(folder.file("base/lang.ini"));
        ASSERT_EQ(attempt.run(LoginInput{"oper", "secret", lang, false}), LoginAttempt::Outcome::LoggedIn);
        data.lang = lang;
    }

    static QSize screen() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

    std::unique_ptr<MainWindow> openMainWindow(const char* lock)
    {
        auto window = std::make_unique<MainWindow>(data, lockDir.filePath(QLatin1String(lock)));
        window->show();
        return window;
    }

    QString lang;
    QTemporaryDir lockDir;
};

class WindowFit : public LaptopScreen, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        LaptopScreen::SetUp();
        logIn(QString::fromLatin1(GetParam()));
    }

    // With ZENTOR_WINDOW_PICTURES set to a folder, each window checked is also saved there as a
    // picture, to look at as the operator would.
    void expectFits(const QWidget& window, const QString& what)
    {
        QTest::qWait(50);
        if (const QString pictures = qEnvironmentVariable("ZENTOR_WINDOW_PICTURES"); !pictures.isEmpty()) {
            QString file =
                QStringLiteral("%1-%2-%3.png").arg(what, lang).arg(qEnvironmentVariable("QT_SCALE_FACTOR", "1"));
            file.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
            const_cast<QWidget&>(window).grab().save(QDir(pictures).filePath(file));
        }
        const QStringList found = window_fit::problems(window, screen());
        EXPECT_TRUE(found.isEmpty()) << qPrintable(what) << ":\n  " << qPrintable(found.join("\n  "));
    }

    void walkPages(QWidget& window, QStackedWidget& pages, const QString& where)
    {
        for (int i = 0; i < pages.count(); ++i) {
            pages.setCurrentIndex(i);
            expectFits(window, where + " / " + pages.currentWidget()->objectName());
        }
    }
};

TEST_P(WindowFit, TheScreenIsALaptopScreen) { EXPECT_EQ(screen(), kLaptop); }

TEST_P(WindowFit, EveryPageOfTheMainWindowFits)
{
    auto opened = openMainWindow("fit");
    MainWindow& window = *opened;
    window.activateSession();
    auto* wizard = window.findChild<QStackedWidget*>("PageControl1");
    auto* home = window.findChild<QStackedWidget*>("PageControl2");
    ASSERT_TRUE(wizard && home);
    walkPages(window, *home, "home");
    walkPages(window, *wizard, "wizard");

    // The calibration page's later steps show more of its instructions: at the most, the second
    // step with both its closing lines.
    wizard->setCurrentWidget(window.findChild<QWidget*>("TabSheet2"));
    for (const auto& [field, value] :
         {std::pair{"SpinEdit1", 25}, {"SpinEdit2", 12}, {"SpinEdit3", 26}, {"SpinEdit4", 27}}) {
        window.findChild<QSpinBox*>(field)->setValue(value);
        expectFits(window, QStringLiteral("calibration after %1").arg(field));
    }

    // Maximised, the pages grow with the window.
    window.showMaximized();
    walkPages(window, *home, "maximised home");
}

// A screen reader names a field by its label: every field the operator types into or chooses
// from has one (its buddy), an accessible name of its own, or stands in a titled box.
TEST_P(WindowFit, EveryFieldOfTheMainWindowHasAName)
{
    auto opened = openMainWindow("names");
    MainWindow& window = *opened;
    window.activateSession();
    QSet<const QWidget*> labelled;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() && !label->text().trimmed().isEmpty())
            labelled << label->buddy();
    auto insideAnotherControl = [&window](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
            if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
                || qobject_cast<const QAbstractItemView*>(p))
                return true;
        return false;
    };
    QStringList nameless;
    for (const QWidget* field : window.findChildren<QWidget*>()) {
        const bool isField = qobject_cast<const QLineEdit*>(field) || qobject_cast<const QAbstractSpinBox*>(field)
            || qobject_cast<const QComboBox*>(field) || qobject_cast<const QTextEdit*>(field)
            || qobject_cast<const QPlainTextEdit*>(field);
        auto* box = qobject_cast<const QGroupBox*>(field->parentWidget());
        const bool namedByBox = box && !box->title().isEmpty();
        if (isField && !insideAnotherControl(field) && !labelled.contains(field) && field->accessibleName().isEmpty()
            && !namedByBox)
            nameless << field->objectName();
    }
    EXPECT_TRUE(nameless.isEmpty()) << qPrintable(nameless.join(", "));
}

TEST_P(WindowFit, TheLoginDialogFits)
{
    LoginDialog dialog(data);
    dialog.show();
    expectFits(dialog, "login");
}

TEST_P(WindowFit, TheMessagesWindowFits)
{
    MessagesWindow window(data);
    window.show();
    expectFits(window, "messages");
}

TEST_P(WindowFit, TheGuideAndAboutFit)
{
    auto window = openMainWindow("help");
    GuideWindow guide(QStringLiteral("guide"), window.get());
    ASSERT_TRUE(guide.open(user_guide::file(folder.path(), lang)));
    guide.show();
    expectFits(guide, "guide");
    AboutDialog about(AboutFacts::gather(data), window.get());
    about.show();
    expectFits(about, "about");
}

TEST_P(WindowFit, TheResultsViewerFits)
{
    QTemporaryDir scratch;
    const QString td = QDir(scratch.path()).filePath("TD");
    ASSERT_TRUE(report_test::writePrimaryPages(td));
    const ReportTexts texts = ReportTexts::load(folder.path(), lang);
    ReportViewer viewer(ReportDocument::fromFolder(td, texts), texts, dialogs);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitFor([&viewer] { return viewer.allLoaded(); }, 300000));
    expectFits(viewer, "viewer");
}

class MainWindowPlacement : public LaptopScreen {
protected:
    void SetUp() override
    {
        LaptopScreen::SetUp();
        logIn("ru");
    }

    void store(const char* key, int value) { ini::writeInteger(folder.file("base/tavrix.ini"), "window", key, value); }
    int stored(const char* key) { return ini::readInteger(folder.file("base/tavrix.ini"), "window", key, -1); }
};

// The main window opens as the operator left it (its size, or maximised), never larger than the
// screen, and keeps how it was left when it closes.
TEST_F(MainWindowPlacement, TheWindowOpensAsItWasLeft)
{
    store("width", 1000);
    store("height", 640);
    auto sized = openMainWindow("a");
    EXPECT_EQ(sized->size(), QSize(1000, 640));
    sized->hide();

    store("width", 9000);
    store("height", 5000);
    auto huge = openMainWindow("b");
    EXPECT_LE(huge->frameGeometry().width(), screen().width());
    EXPECT_LE(huge->frameGeometry().height(), screen().height());
    huge->hide();

    store("maximized", 1);
    auto maximised = openMainWindow("c");
    EXPECT_TRUE(maximised->isMaximized());
    maximised->showNormal();
    maximised->resize(900, 600);
    maximised->close();
    EXPECT_EQ(stored("width"), 900);
    EXPECT_EQ(stored("height"), 600);
    EXPECT_EQ(stored("maximized"), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowFit, ::testing::Values("ru", "en"));

} // namespace
