/*
 * Runs the key-making and package-signing commands of the tool and checks their output with the
 * same package_signature routines the station uses for its check.
 */
#include "CliTool.h"
#include "common/PackageSignature.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray read(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The vendor's round: a key pair, a signed package, and the station's check of it.
TEST(SigningCommands, KeyPairAndSignatureVerifyAsTheStationChecksThem)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("vendor.secret");
    const QString pub = dir.filePath("update.pub");
    const QString package = dir.filePath("20102.zip");
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK package bytes");
    file.close();

    ASSERT_EQ(runTool({"make-update-key", "--secret", secret, "--public", pub}).exitCode, 0);
    // The secret key file must not be readable by group or others.
    EXPECT_EQ(QFile::permissions(secret) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const ToolRun signing = runTool({"sign-package", "--key", secret, package});
    ASSERT_EQ(signing.exitCode, 0) << qPrintable(signing.err);

    QString error;
    // The public key file must hold exactly one key of kPublicKeySize.
    const QList<QByteArray> keys = package_signature::readKeys(pub, package_signature::kPublicKeySize, &error);
    ASSERT_EQ(keys.size(), 1) << qPrintable(error);
    const QByteArray signature = read(package + ".sig");
    EXPECT_TRUE(package_signature::verify(keys, read(package), signature));
    // Appending one byte to the package must make the same signature fail.
    EXPECT_FALSE(package_signature::verify(keys, read(package) + "x", signature));

    // A secret key is never overwritten, and a public key file is no signing key.
    const ToolRun again = runTool({"make-update-key", "--secret", secret, "--public", pub});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("never overwritten")) << qPrintable(again.err);
    const ToolRun withPublic = runTool({"sign-package", "--key", pub, package});
    EXPECT_EQ(withPublic.exitCode, 1);
    // A missing package argument is a usage error and exits with 2, while refusing to overwrite a
    // key or to sign with a public key exits with 1.
    EXPECT_EQ(runTool({"sign-package", "--key", secret}).exitCode, 2);
}

} // namespace
