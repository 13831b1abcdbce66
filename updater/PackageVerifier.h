#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Whether a downloaded package may be applied: with vendor keys in base/update.pub, only a
// package whose detached signature verifies with one of them; without keys, any package, as
// stations did before packages were signed.
class PackageVerifier {
public:
    enum class Result { Verified, NotChecked, MissingSignature, WrongSignature, BadKeyFile };

    static QString keyFile(const QString& programFolder);
    explicit PackageVerifier(const QString& programFolder);

    // Signatures are required: the key file holds a key (or is damaged, which refuses all).
    bool required() const { return !m_keys.isEmpty() || !m_keyError.isEmpty(); }
    const QString& keyError() const { return m_keyError; }

    // signaturePath may name a missing file (the server had no signature).
    Result check(const QString& packagePath, const QString& signaturePath) const;

private:
    QList<QByteArray> m_keys;
    QString m_keyError;
};
