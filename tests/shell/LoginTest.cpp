/*
 * Drives the login through LoginDialog and LoginAttempt against the fixture's central database,
 * web host and program folder. LoginDialogTest builds and shows a dialog per test, finds its
 * controls by object name and logs in by typing and clicking OK, so each check passes through the
 * dialog's own handlers. In these tests the operator oper with password secret is row 42.
 * LoginSettings has no dialog; its tests either build one themselves or call attemptLogin
 * directly. A login runs a site check, then a connection to the central server, then a password
 * check, and each failure is tested at its own step.
 */
#include "LockHolder.h"
#include "ShellFixture.h"

#include "common/EmbeddedServer.h"
#include "common/NumberText.h"
#include "station/shell/LoginDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class LoginDialogTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Built after the fixture's SetUp so it works on the prepared data module; shown so that
        // clicks and visibility act as they would for a user.
        dialog = std::make_unique<LoginDialog>(data);
        // This is the file whose size and date the login writes into posred.info, as the first
        // test expects.
        dialog->setExecutable(folder.file("base/lang.ini"));
        dialog->show();
    }

    template <typename W>
    W* control(const char* name)
    {
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void typeAndPressOk(const QString& user, const QString& password)
    {
        control<QLineEdit>("Edit1")->setText(user);
        control<QLineEdit>("Password")->setText(password);
        QTest::mouseClick(control<QPushButton>("OKBtn"), Qt::LeftButton);
    }

    // Qt's own buttons, as a message box shows them.
    static QStringList standardButtonTexts()
    {
        // A fresh button box takes its texts from the Qt translation installed at that moment; '&'
        // is removed to drop mnemonic markers, so "&Yes" gives "Yes".
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Close);
        QStringList texts;
        for (auto which : {QDialogButtonBox::Yes, QDialogButtonBox::No, QDialogButtonBox::Close})
            texts << box.button(which)->text().remove('&');
        return texts;
    }

    QString ru(const char* key) { return shippedText(QStringLiteral("ru"), QString::fromLatin1(key)); }

    std::unique_ptr<LoginDialog> dialog;
};

TEST_F(LoginDialogTest, AdmitsTheOperatorMarksItOnlineAndDescribesTheInstallation)
{
    typeAndPressOk(QStringLiteral("oper"), QStringLiteral("secret"));

    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(data.loggedIn);
    EXPECT_EQ(data.operatorId, 42);
    EXPECT_EQ(dialog->statusText(), ru("v3"));
    // A pr_in of 1 marks the operator as online on the central server.
    EXPECT_EQ(centralText("select pr_in from posred where id=42"), "1");
    const QFileInfo exe(folder.file("base/lang.ini"));
    // The expected info joins with | the program folder, the file size in KiB, the file date, the
    // version 20101 and the server number.
    EXPECT_EQ(centralText("select info from posred where id=42"),
              data.session().folder() + "|размер-" + numtext::kibibytes(exe.size()) + " Кб|дата файла-"
                  + numtext::fileStamp(exe.lastModified()) + "|верс в ini файле-20101|номер сервера-1");
    // The operator query keeps the login statement: it still holds the operator's row.
    data.reconnectCentral();
    EXPECT_EQ(data.operatorRow().text("fio"), "Иванов Иван");
    // On success the chosen login, language and USB choice are saved under Options.
    EXPECT_EQ(setting("Options", "user"), "oper");
    EXPECT_EQ(setting("Options", "lang"), "ru");
    EXPECT_EQ(setting("Options", "usb"), "0");
}

TEST_F(LoginDialogTest, CancelEndsWithoutLogin)
{
    QTest::mouseClick(control<QPushButton>("CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(data.loggedIn);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LoginDialogTest, WrongPasswordShowsV4AndStaysOpenForAnotherAttempt)
{
    // This password differs from the stored one only in case, so the comparison is case sensitive.
    typeAndPressOk(QStringLiteral("oper"), QStringLiteral("Secret"));
    EXPECT_EQ(dialog->statusText(), ru("v4"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(data.loggedIn);
    EXPECT_EQ(centralText("select pr_in from posred where id=42"), "0");
    // The settings were written before the attempt failed.
    EXPECT_EQ(setting("Options", "user"), "oper");

    typeAndPressOk(QStringLiteral("oper"), QStringLiteral("secret"));
    EXPECT_TRUE(data.loggedIn);
}

// Guessing through the dialog meets the server's pause for the login name: the right password
// is refused too, with the server's reason in an error box, until the pause has passed.
TEST_F(LoginDialogTest, RepeatedWrongPasswordsPauseTheLoginName)
{
    // The limit comes from the server, so the test follows its setting. For example, with 5
    // allowed, guesses 0 to 4 each show v4, and the sixth attempt is refused even with the right
    // password.
    const int allowed = centralText("select station_login_failures_allowed()").toInt();
    for (int n = 0; n < allowed; ++n) {
        typeAndPressOk(QStringLiteral("oper"), QStringLiteral("guess %1").arg(n));
        EXPECT_EQ(dialog->statusText(), ru("v4")) << n;
    }
    EXPECT_TRUE(dialogs.shown().empty());
    typeAndPressOk(QStringLiteral("oper"), QStringLiteral("secret"));
    EXPECT_FALSE(data.loggedIn);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, "error");
    EXPECT_TRUE(dialogs.shown().front().text.contains("Too many failed logins"))
        << dialogs.shown().front().text.toStdString();
    EXPECT_EQ(centralText("select pr_in from posred where id=42"), "0");

    // Moves the last failure back by the pause plus one second, so the pause has passed without
    // waiting.
    central->run("update station_login_failures set last_failure = last_failure - interval "
                 "station_login_pause_seconds() + 1 second");
    typeAndPressOk(QStringLiteral("oper"), QStringLiteral("secret"));
    EXPECT_TRUE(data.loggedIn);
}

TEST_F(LoginDialogTest, WebHostDownShowsV5AndWritesNothingCentrally)
{
    // With the web host down, the attempt stops at the site check, before anything touches the
    // central database.
    web.stop();
    typeAndPressOk(QStringLiteral("oper"), QStringLiteral("secret"));
    EXPECT_EQ(dialog->statusText(), ru("v5"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(data.loggedIn);
    EXPECT_EQ(centralText("select pr_in from posred where id=42"), "0");
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(LoginDialogTest, RefusingCentralServerShowsTheDatabaseErrorAndStaysOpen)
{
    data.openLocal();
    // Server row 1 keeps a reachable web host but gets a wrong database password, so the site
    // check passes and the connection is refused.
    db::RemoteParams wrong = central->params();
    wrong.password = QStringLiteral("not-the-password");
    storeServer(1, wrong, web.host(QStringLiteral("/")));
    data.closeLocal();

    typeAndPressOk(QStringLiteral("oper"), QStringLiteral("secret"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, "error");
    EXPECT_TRUE(dialogs.shown().front().text.contains("Access denied")) << dialogs.shown().front().text.toStdString();
    EXPECT_EQ(dialog->statusText(), ru("v2"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(data.loggedIn);
}

TEST_F(LoginDialogTest, LanguageChoiceReloadsEveryCaptionAtOnce)
{
    struct Case {
        const char* typed;
        QString lang;
    };
    const QString missing = QStringLiteral("Ошибка в ини файле языка");
    // The unknown language xx sits between en and ru, and ru comes last.
    for (const Case& c : {Case{"en", "en"}, Case{"xx", "xx"}, Case{"ru", "ru"}}) {
        QComboBox* box = control<QComboBox>("RzComboBox1");
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
        // Typing alone switches the language: the box shows upper case while data.lang keeps what
        // was typed.
        EXPECT_EQ(box->currentText(), QString::fromLatin1(c.typed).toUpper());
        EXPECT_EQ(data.lang, c.lang);
        auto expected = [&](const char* key) {
            // A language without a section gives the same missing-text message for every caption.
            return c.lang == "xx" ? missing : shippedText(c.lang, QString::fromLatin1(key));
        };
        EXPECT_EQ(dialog->windowTitle(), expected("P1")) << c.typed;
        EXPECT_EQ(control<QLabel>("Label1")->text(), expected("P2"));
        EXPECT_EQ(control<QLabel>("Label2")->text(), expected("P3"));
        EXPECT_EQ(control<QLabel>("Label7")->text(), expected("P4"));
        EXPECT_EQ(control<QLabel>("Label6")->text(), expected("P5"));
        EXPECT_EQ(control<QPushButton>("OKBtn")->text(), expected("P6"));
        EXPECT_EQ(control<QPushButton>("CancelBtn")->text(), expected("P7"));
        EXPECT_EQ(dialog->statusText(), expected("P8"));
        EXPECT_EQ(control<QCheckBox>("CheckUSB")->text(), expected("P9"));
        // Qt's own buttons are Russian only for ru; xx falls back to the English texts.
        EXPECT_EQ(standardButtonTexts(),
                  c.lang == "ru" ? QStringList({"Да", "Нет", "Закрыть"}) : QStringList({"Yes", "No", "Close"}))
            << c.typed;
    }
    // Makes sure the en and ru texts differ, so the caption checks really tell the languages
    // apart.
    EXPECT_NE(shippedText("en", "P2"), shippedText("ru", "P2"));
}

TEST_F(LoginDialogTest, CyrillicLoginWithQuoteAndCyrillicPasswordIsAdmitted)
{
    // A quote and Cyrillic in both login and password must reach the lookup unchanged.
    addOperator(7, QStringLiteral("о'Брайен"), QStringLiteral("пароль'ё"));
    typeAndPressOk(QStringLiteral("о'Брайен"), QStringLiteral("пароль'ё"));
    EXPECT_TRUE(data.loggedIn);
    EXPECT_EQ(data.operatorId, 7);
}

TEST_F(LoginDialogTest, TwoMatchingRowsAdmitNobody)
{
    // A second row with the same login and password makes the match ambiguous, which fails in the
    // same way as a wrong password.
    addOperator(43, QStringLiteral("oper"), QStringLiteral("secret"));
    typeAndPressOk(QStringLiteral("oper"), QStringLiteral("secret"));
    EXPECT_EQ(dialog->statusText(), ru("v4"));
    EXPECT_FALSE(data.loggedIn);
}

class LoginSettings : public ShellFixture {};

TEST_F(LoginSettings, DialogOpensWithTheStoredChoices)
{
    struct Case {
        QByteArray ini;
        QString user;
        QString field;
        bool usb;
        QStringList items;
    };
    // Stored values are trimmed and shown in upper case (" EN " gives EN, and " 1 " ticks USB),
    // and the list comes from ln and l1..lN. An empty file gives RU and the list {RU}; ln=0 leaves
    // the list empty while the field still shows RU.
    const Case cases[] = {
        {"[Options]\nuser=анна\nlang= EN \nusb= 1 \n[lang]\nln=2\nl1=ru\nl2=en\n", "анна", "EN", true, {"RU", "EN"}},
        {"", "", "RU", false, {"RU"}},
        {"[Options]\nusb=0\n[lang]\nln=0\n", "", "RU", false, {}},
    };
    for (const Case& c : cases) {
        folder.write("base/tavrix.ini", c.ini);
        LoginDialog dialog(data);
        dialog.show();
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit1")->text(), c.user);
        auto* box = dialog.findChild<QComboBox*>("RzComboBox1");
        EXPECT_EQ(box->currentText(), c.field);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(dialog.findChild<QCheckBox*>("CheckUSB")->isChecked(), c.usb);
        EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>("Password"));
        EXPECT_EQ(data.lang, c.field.toLower());
    }
}

TEST_F(LoginSettings, StatusTextsFollowTheSteps)
{
    struct Case {
        const char* password;
        bool webUp;
        LoginAttempt::Outcome outcome;
        QStringList statuses;
    };
    const LoginTexts t = LoginTexts::load(folder.path(), "ru");
    // A wrong password goes through all three steps and adds the wrong-login text; with the site
    // down, the attempt stops after the first step.
    const Case cases[] = {
        {"secret", true, LoginAttempt::Outcome::LoggedIn, {t.checkingSite, t.connecting, t.checkingPassword}},
        {"wrong",
         true,
         LoginAttempt::Outcome::NoSingleOperator,
         {t.checkingSite, t.connecting, t.checkingPassword, t.wrongLogin}},
        {"secret", false, LoginAttempt::Outcome::SiteUnreachable, {t.checkingSite, t.siteUnreachable}},
    };
    for (const Case& c : cases) {
        // The web host stays stopped afterwards, which is why this case comes last.
        if (!c.webUp)
            web.stop();
        QStringList statuses;
        EXPECT_EQ(attemptLogin("oper", c.password, &statuses), c.outcome) << c.password;
        EXPECT_EQ(statuses, c.statuses);
    }
}

TEST_F(LoginSettings, PreferredServerIsMadeCurrentBeforeTheLookup)
{
    data.openLocal();
    // Row 2 holds the working parameters and row 1 the same with port 1, so the login succeeds
    // only if the ini's nserv=2 is applied before the lookup.
    storeServer(2, central->params(), web.host("/"));
    db::RemoteParams wrong = central->params();
    wrong.port = 1;
    storeServer(1, wrong, web.host("/"));
    data.closeLocal();
    ini::writeInteger(folder.file("base/tavrix.ini"), "Options", "nserv", 2);

    EXPECT_EQ(attemptLogin("oper", "secret"), LoginAttempt::Outcome::LoggedIn);
    db::Result ccub = data.local().query("select * from ccub");
    ASSERT_TRUE(ccub.next());
    // nserv becomes 2 while nser1 still holds 1.
    EXPECT_EQ(ccub.toInt("nserv"), 2);
    EXPECT_EQ(ccub.toInt("nser1"), 1);
    EXPECT_TRUE(centralText("select info from posred where id=42").endsWith("|номер сервера-2"));
}

TEST_F(LoginSettings, MissingServerRowEndsTheAttemptSayingWhatIsMissingAndHowToSetIt)
{
    struct Case {
        const char* change;
        const char* names;
    };
    // One case points to a server row that does not exist, and the other removes the row naming
    // the current server. Each error names what is missing and the zentor-cli command that sets
    // it.
    for (const Case& c : {Case{"update ccub set nserv=9", "number 9"}, Case{"delete from ccub", "no current"}}) {
        dialogs.clear();
        data.openLocal();
        data.local().execute(QString::fromLatin1(c.change));
        data.closeLocal();
        EXPECT_EQ(attemptLogin("oper", "secret"), LoginAttempt::Outcome::Failed);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown().front().kind, "error");
        const QString text = dialogs.shown().front().text;
        EXPECT_TRUE(text.contains(QLatin1String(c.names))) << text.toStdString();
        EXPECT_TRUE(text.contains("zentor-cli servers set")) << text.toStdString();
        EXPECT_FALSE(data.loggedIn);
    }
}

// A station of another user has its own token but works on the same program folder: its local
// database is held by that station's process.
TEST_F(LoginSettings, AStationOnTheSameFolderInAnotherSessionShowsU26)
{
    TestFolder shared;
    DataModule second{shared.path(), dialogs};
    // Holding the embedded server's lock for the shared folder makes the folder look taken by a
    // running station, so the attempt returns AlreadyRunning with the U26 information box.
    LockHolder first(db::EmbeddedServer::lockPath(shared.path()));
    LoginAttempt attempt(second, LoginTexts::load(shared.path(), QStringLiteral("ru")), {});
    EXPECT_EQ(attempt.run(LoginInput{"oper", "secret", "ru", false}), LoginAttempt::Outcome::AlreadyRunning);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, "information");
    EXPECT_EQ(dialogs.shown().front().text, shippedText("ru", "U26"));
    EXPECT_FALSE(second.loggedIn);
}

TEST(ExecutableDate, UnreadableFileGivesUnknown)
{
    // A path that cannot be read yields the word неизв instead of a date.
    EXPECT_EQ(LoginAttempt::executableDate("/nonexistent/zentor"), "неизв");
}

} // namespace
