/*
 * Checks that a station login reaches the central server over TLS and accepts or refuses the
 * server's certificate according to base/central-ca.pem. It also checks that start-up then shows
 * in the main window title that the link is encrypted. The test stores one operator centrally, and
 * stores enciphered connection data and a web host that answers 200 in the local server list. It
 * then runs one login per case. Each admitted case activates MainStartup against CaptionView, a
 * MainView that ignores every request except the caption, and then closes start-up and the central
 * link before the next case.
 */
#include "CentralServer.h"
#include "HttpStatusServer.h"
#include "RecordingDialogs.h"
#include "TestApplication.h"
#include "TestCertificates.h"
#include "TestFolder.h"
#include "TlsCentralServer.h"
#include "common/Cipher.h"
#include "common/IniDocument.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/session/LoginAttempt.h"
#include "station/session/MainStartup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The main window as far as its start-up touches it: only the caption is kept.
class CaptionView : public MainView {
public:
    void openMeasurement(const QString&) override {}
    void closeForSecondInstance(const QString&) override {}
    void showHomePage() override {}
    QString caption() const override { return m_caption; }
    void setCaption(const QString& caption) override { m_caption = caption; }
    void setCompanies(const Companies&) override {}
    void openPatientRegister() override {}
    void showMessages() override {}
    void setHelpEntryVisible(bool) override {}
    void closeSerialPort() override {}
    void closePatientRegister() override {}

private:
    // The test expects the final title to begin with this same word, followed by the operator's
    // name.
    QString m_caption = QStringLiteral("Блок");
};

// The login takes the central server's certificate only when base/central-ca.pem signed it, and
// the main window's title says that the link is encrypted.
TEST(CentralLoginTls, LoginIsVerifiedWithTheFoldersCaAndTheTitleShowsTheEncryptedLink)
{
    TestApplication app;
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    const TestCertificates vendor;
    const TestCertificates stranger;
    TlsCentralServer server(vendor);
    CentralDatabase central(server.admin(), false);
    // Operator 7 has the login oper and the enciphered password secret, which every case types.
    central.run("insert into posred (id, user, pasword, priz_ot, fio, id_vid, link_komp) values (7, 'oper', "
                + sql::text(cipher::encipherText("secret")) + ", 1, 'Иванов Иван', '1', 0)");
    HttpStatusServer web({QStringLiteral("/=200")});
    auto enc = [](const QString& plain) { return sql::text(cipher::encipherText(plain)); };
    const db::RemoteParams p = central.params();
    // Row 1 of the server list holds each connection value enciphered, plus the web host's root
    // address; the update that follows makes it the current server.
    data.local().execute("replace into servlist (id, name, par1, par2, par3, par4, host) values (1," + enc(p.host) + ","
                         + enc(p.user) + "," + enc(p.password) + "," + enc(QString::number(p.port)) + ","
                         + enc(p.database) + "," + enc(web.host("/")) + ")");
    data.local().execute("update ccub set nserv=1");
    data.closeLocal();
    // The tls1 note is the suffix expected at the end of the title; the <missing> default lets the
    // assertion tell an absent key from any shipped text.
    const QString note = ini::readString(folder.file("base/lang.ini"), "ru", "tls1", "<missing>");
    ASSERT_NE(note, "<missing>");

    struct Case {
        const char* what;
        const TestCertificates* trusted;
        bool admitted;
    };
    const Case cases[] = {
        {"the folder's CA signed the server's certificate", &vendor, true},
        {"another CA", &stranger, false},
        {"no CA file: encrypted all the same", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        // Removed in every round, so a CA file from an earlier case never decides a later one.
        QFile::remove(folder.file("base/central-ca.pem"));
        if (c.trusted) {
            ASSERT_TRUE(QFile::copy(c.trusted->caFile(), folder.file("base/central-ca.pem")));
        }
        data.lang = QStringLiteral("ru");
        LoginAttempt attempt(data, LoginTexts::load(folder.path(), "ru"), {});
        attempt.setExecutable(folder.file("base/lang.ini"));
        const LoginAttempt::Outcome outcome = attempt.run(LoginInput{"oper", "secret", "ru", false});
        if (!c.admitted) {
            EXPECT_EQ(outcome, LoginAttempt::Outcome::Failed);
            // A refused certificate ends the attempt with exactly one dialog text that names the
            // refusal, and no login; the start-up checks are skipped.
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_TRUE(dialogs.texts().first().contains("is refused")) << dialogs.texts().first().toStdString();
            EXPECT_FALSE(data.loggedIn);
            continue;
        }
        ASSERT_EQ(outcome, LoginAttempt::Outcome::LoggedIn) << dialogs.texts().join('\n').toStdString();
        EXPECT_TRUE(data.central().isEncrypted());

        // A new temporary folder per case gives each start-up its own lock file.
        QTemporaryDir runtime;
        CaptionView view;
        {
            // Scoped so that start-up is destroyed before the central link is closed.
            MainStartup startup(data, view, runtime.filePath("lock"));
            startup.activate();
            EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('\n').toStdString();
            EXPECT_TRUE(view.caption().startsWith("Блок-Иванов Иван  (")) << view.caption().toStdString();
            EXPECT_TRUE(view.caption().endsWith("  [" + note + "]")) << view.caption().toStdString();
            startup.close();
        }
        // Closing the link makes the next case's login connect anew and meet its own CA file.
        data.closeCentral();
    }
}

} // namespace
