#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Detached Ed25519 signatures of update packages. The vendor signs each package N.zip into
// N.zip.sig (the 64 signature bytes); a station that ships public keys in base/update.pub
// applies a package only when its signature verifies with one of them.
//
// Key files are text: one key per line in base64 (32 bytes for a public key, 64 for a secret
// one); empty lines and lines starting with '#' are comments.
namespace package_signature {

constexpr int kPublicKeySize = 32;
constexpr int kSecretKeySize = 64;
constexpr int kSignatureSize = 64;

struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};

KeyPair makeKeyPair();
QByteArray sign(const QByteArray& secretKey, const QByteArray& message);
bool verify(const QList<QByteArray>& publicKeys, const QByteArray& message, const QByteArray& signature);

// The keys of a key file; a missing file gives none. A line that is no key of that size is an
// error (a damaged key file must not silently turn verification off).
QList<QByteArray> readKeys(const QString& path, int keySize, QString* error);
// Writes one key through a temporary file; secret keys are readable by their owner only.
bool writeKey(const QString& path, const QByteArray& key, const QString& comment, bool secret, QString* error);

} // namespace package_signature
