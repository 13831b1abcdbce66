/*
 * Decides whether a downloaded package may be applied by checking its detached signature against
 * the public keys read once, when the object is built, from base/update.pub under the program
 * folder. check reads both files whole and hands them to package_signature::verify. A damaged key
 * file refuses every package, and a key file that holds no key lets any package through unchecked.
 */
#include "updater/PackageVerifier.h"

#include "common/PackageSignature.h"

#include <QDir>
#include <QFile>

QString PackageVerifier::keyFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("base/update.pub"));
}

PackageVerifier::PackageVerifier(const QString& programFolder)
{
    // A read error is kept in m_keyError rather than thrown, so check and required() can report it
    // later.
    m_keys = package_signature::readKeys(keyFile(programFolder), package_signature::kPublicKeySize, &m_keyError);
}

PackageVerifier::Result PackageVerifier::check(const QString& packagePath, const QString& signaturePath) const
{
    if (!m_keyError.isEmpty())
        return Result::BadKeyFile;
    if (m_keys.isEmpty())
        return Result::NotChecked;
    QFile signature(signaturePath);
    if (!signature.open(QIODevice::ReadOnly))
        return Result::MissingSignature;
    QFile package(packagePath);
    // A package that cannot be opened is reported as WrongSignature, not as missing.
    if (!package.open(QIODevice::ReadOnly))
        return Result::WrongSignature;
    return package_signature::verify(m_keys, package.readAll(), signature.readAll()) ? Result::Verified
                                                                                     : Result::WrongSignature;
}
