#pragma once

#include <QString>
#include <QTemporaryDir>

// A certificate authority and a server certificate signed by it, made with the openssl command
// for one test and removed with it.
class TestCertificates {
public:
    // serverName: the certificate's CN and subjectAltName (an IP address or a DNS name).
    explicit TestCertificates(const QString& serverName = QStringLiteral("127.0.0.1"));
    // The authority's certificate: what a client trusts.
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    // The server's certificate and its key.
    QString certFile() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("server.key")); }

private:
    void openssl(const QStringList& arguments) const;

    QTemporaryDir m_dir;
};
