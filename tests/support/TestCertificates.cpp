/*
 * Builds a two-link chain with the openssl command in the object's temporary folder: a self-signed
 * authority, then a key and a request for the server, then the server certificate that the
 * authority signs, with its extensions read from a file. The steps run in order, and any failing
 * step throws, so an object that was made has the authority's certificate and the server's
 * certificate and key.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <stdexcept>

namespace {
// Each key is a fresh P-256 EC key, written without a passphrase (-nodes).
const QStringList kEcKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
} // namespace

TestCertificates::TestCertificates(const QString& serverName)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no folder for the test certificates");
    // The authority's certificate is self-signed (-x509) and marked as a CA that may sign
    // certificates, valid for two days.
    openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey
            + QStringList{QStringLiteral("-keyout"), m_dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-out"),
                          caFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=Zentor test authority"), QStringLiteral("-addext"),
                          QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                          QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    const QString request = m_dir.filePath(QStringLiteral("server.csr"));
    openssl(QStringList{QStringLiteral("req")} + kEcKey
            + QStringList{QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), request,
                          QStringLiteral("-subj"), QStringLiteral("/CN=") + serverName});
    const QString extensions = m_dir.filePath(QStringLiteral("server.ext"));
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the certificate extensions");
    const bool isAddress =
        std::all_of(serverName.begin(), serverName.end(), [](QChar c) { return c.isDigit() || c == QLatin1Char('.'); });
    const QByteArray kind = isAddress ? "IP:" : "DNS:";
    ext.write("basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName="
              + kind + serverName.toUtf8() + "\n");
    ext.close();
    openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request, QStringLiteral("-CA"),
             caFile(), QStringLiteral("-CAkey"), m_dir.filePath(QStringLiteral("ca.key")),
             QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), certFile(), QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-extfile"), extensions});
}

void TestCertificates::openssl(const QStringList& arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // A run longer than a minute, a crash or a nonzero exit throws, with openssl's merged output
    // in the message.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(' ').toStdString()
                                 + " failed: " + process.readAll().toStdString());
}
