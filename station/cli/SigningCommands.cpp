/*
 * Two signing tools. One makes a key pair and writes its secret and public halves to two files.
 * The other signs a whole package file with a secret key and writes the signature beside it as the
 * package name plus ".sig". Failures are CommandFailure exceptions, caught in each command and
 * printed as one line with exit code 1.
 */
#include "station/cli/SigningCommands.h"

#include "common/PackageSignature.h"
#include "station/cli/CliCall.h"

#include <QFile>
#include <QSaveFile>

namespace {

struct CommandFailure : std::runtime_error {
    explicit CommandFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CommandFailure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

int fail(QTextStream& err, const CommandFailure& e)
{
    err << "zentor-cli: " << e.what() << "\n";
    return 1;
}

} // namespace

int runMakeUpdateKeyCommand(CliCall& call)
{
    const CommandArgs& a = call.args();
    QTextStream& err = call.err();
    const QString secretPath = a.required("secret");
    const QString publicPath = a.required("public");
    try {
        // An existing secret file is refused before any key is made, so a key already in use is
        // never replaced. The public file has no such check.
        if (QFile::exists(secretPath))
            throw CommandFailure(QStringLiteral("%1 exists; a secret key is never overwritten").arg(secretPath));
        const package_signature::KeyPair pair = package_signature::makeKeyPair();
        QString error;
        if (!package_signature::writeKey(secretPath, pair.secretKey, QStringLiteral("update signing key: keep secret"),
                                         true, &error)
            || !package_signature::writeKey(publicPath, pair.publicKey,
                                            QStringLiteral("update public key: ship as base/update.pub"), false,
                                            &error))
            throw CommandFailure(error);
        call.out() << publicPath << "\n";
        return 0;
    } catch (const CommandFailure& e) {
        return fail(err, e);
    }
}

int runSignPackageCommand(CliCall& call)
{
    const QString keyPath = call.args().required("key");
    // The package is the first operand. value(0) yields an empty path when no operand is given,
    // and readWhole then fails to open it.
    const QString package = call.args().operands().value(0);
    QTextStream& err = call.err();
    try {
        QString error;
        // Keys are read at the secret-key size. A non-empty error text means failure, and the file
        // must yield exactly one key.
        const QList<QByteArray> keys = package_signature::readKeys(keyPath, package_signature::kSecretKeySize, &error);
        if (!error.isEmpty())
            throw CommandFailure(error);
        if (keys.size() != 1)
            throw CommandFailure(QStringLiteral("%1 holds no secret key").arg(keyPath));
        const QByteArray signature = package_signature::sign(keys.first(), readWhole(package));
        QSaveFile file(package + QStringLiteral(".sig"));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any earlier .sig as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(signature) != signature.size() || !file.commit())
            throw CommandFailure(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
        call.out() << package << ".sig\n";
        return 0;
    } catch (const CommandFailure& e) {
        return fail(err, e);
    }
}
