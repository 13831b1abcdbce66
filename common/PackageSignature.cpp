/*
 * Wraps libsodium's detached Ed25519 calls for signing and checking packages, and reads and writes
 * the base64 key files. The three signature calls first run initialise, which starts the library
 * once per process and throws when it cannot. verify tries each public key in turn and accepts on
 * the first match. The key file functions report failures through the error text: readKeys returns
 * an empty list both for a missing file and for a damaged one, and only a damaged one sets the
 * error.
 */
#include "common/PackageSignature.h"

#include <QFile>
#include <QSaveFile>
#include <sodium.h>

#include <stdexcept>

namespace package_signature {

namespace {

void initialise()
{
    // The static is evaluated once, on the first call; sodium_init returns 0 or 1 when the library
    // is ready and -1 on failure, so a failure is remembered and every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// Views a QByteArray's bytes as the unsigned char pointer the libsodium calls take; the pointer
// stays valid only while the array lives unchanged.
const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

} // namespace

KeyPair makeKeyPair()
{
    initialise();
    KeyPair pair;
    // The buffers are sized first because crypto_sign_keypair writes into them: 32 bytes for the
    // public key and 64 for the secret one.
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray sign(const QByteArray& secretKey, const QByteArray& message)
{
    initialise();
    // Checked here because crypto_sign_detached takes no key length and reads exactly 64 key
    // bytes.
    if (secretKey.size() != kSecretKeySize)
        throw std::invalid_argument("a secret key has 64 bytes");
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The null length pointer skips reporting the signature length, which is always
    // crypto_sign_BYTES for a detached signature.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes(message),
                         quint64(message.size()), bytes(secretKey));
    return signature;
}

bool verify(const QList<QByteArray>& publicKeys, const QByteArray& message, const QByteArray& signature)
{
    initialise();
    // A signature of the wrong length is rejected before any key is tried.
    if (signature.size() != kSignatureSize)
        return false;
    // Keys of the wrong size are skipped rather than treated as errors, and an empty key list
    // gives false.
    for (const QByteArray& key : publicKeys)
        if (key.size() == kPublicKeySize
            && crypto_sign_verify_detached(bytes(signature), bytes(message), quint64(message.size()), bytes(key)) == 0)
            return true;
    return false;
}

QList<QByteArray> readKeys(const QString& path, int keySize, QString* error)
{
    QFile file(path);
    // A missing file leaves the error text untouched.
    if (!file.exists())
        return {};
    // The error pointer is written without a null check, so callers must always pass one.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the key file %1: %2").arg(path, file.errorString());
        return {};
    }
    QList<QByteArray> keys;
    int lineNumber = 0;
    // Trimming also drops the '\r' of Windows line ends, and the empty piece after a final newline
    // is skipped as an empty line.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++lineNumber;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // AbortOnBase64DecodingErrors makes any non-base64 character a failure instead of skipping
        // it; together with the size check, one bad line discards every key in the file.
        const auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != keySize) {
            *error = QStringLiteral("Line %1 of the key file %2 is not a key of %3 bytes")
                         .arg(lineNumber)
                         .arg(path)
                         .arg(keySize);
            return {};
        }
        keys << decoded.decoded;
    }
    return keys;
}

bool writeKey(const QString& path, const QByteArray& key, const QString& comment, bool secret, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // write leaves an earlier key file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    if (secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // One comment line and then the key, the layout that readKeys reads back.
    file.write("# " + comment.toUtf8() + "\n" + key.toBase64() + "\n");
    if (!file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace package_signature
