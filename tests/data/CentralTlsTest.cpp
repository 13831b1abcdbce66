#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestCertificates.h"
#include "TestFolder.h"
#include "TlsCentralServer.h"
#include "station/data/DataModule.h"

#include <gtest/gtest.h>

namespace {

// The central connection is encrypted whenever the server offers TLS; with a CA file only a
// server whose certificate that CA signed is taken, and a server without TLS is refused.
TEST(CentralTls, EncryptedWhenOfferedAndVerifiedWithTheCaFile)
{
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    data.openLocal();
    const TestCertificates vendor;
    const TestCertificates stranger;
    TlsCentralServer tlsServer(vendor);
    CentralDatabase onTls(tlsServer.admin(), false);
    CentralDatabase plain;
    struct Case {
        const char* what;
        db::RemoteParams server;
        QString ca;
        bool connects;
        bool encrypted;
    };
    const Case cases[] = {
        {"TLS server signed by the CA", onTls.params(), vendor.caFile(), true, true},
        {"TLS server, no CA file", onTls.params(), QString(), true, true},
        {"TLS server signed by another CA", onTls.params(), stranger.caFile(), false, false},
        {"server without TLS, CA file", plain.params(), vendor.caFile(), false, false},
        {"server without TLS, no CA file", plain.params(), QString(), true, false},
    };
    const QByteArray certFile = qgetenv("SSL_CERT_FILE");
    const QByteArray certDir = qgetenv("SSL_CERT_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto connection = db::Connection::remote(c.server);
        connection->setServerCa(c.ca);
        try {
            connection->connect();
            EXPECT_TRUE(c.connects);
            db::Result row = connection->query("SHOW SESSION STATUS LIKE 'Ssl_cipher'");
            ASSERT_TRUE(row.next());
            EXPECT_EQ(!row.text("Value").isEmpty(), c.encrypted);
            EXPECT_EQ(connection->isEncrypted(), c.encrypted);
            // Statements run as on any connection.
            db::Result lang = connection->query("select count(*) as n from lang");
            ASSERT_TRUE(lang.next());
            EXPECT_EQ(lang.toInt("n"), 0);
        } catch (const db::Error& e) {
            EXPECT_FALSE(c.connects) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith("The central server 127.0.0.1 is refused: no encrypted connection "
                                               "verified with "
                                               + c.ca))
                << e.message().toStdString();
            EXPECT_FALSE(connection->isConnected());
            EXPECT_FALSE(connection->isEncrypted());
        }
        // The trust of one connect is not left behind for the rest of the process.
        EXPECT_EQ(qgetenv("SSL_CERT_FILE"), certFile);
        EXPECT_EQ(qgetenv("SSL_CERT_DIR"), certDir);
    }
}

} // namespace
