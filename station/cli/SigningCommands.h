#pragma once

#include <QStringList>
#include <QTextStream>

// The vendor's tools for signed update packages: "make-update-key" writes a new key pair,
// "sign-package" writes PACKAGE.zip.sig beside a package.
int runMakeUpdateKeyCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int runSignPackageCommand(const QStringList& args, QTextStream& out, QTextStream& err);
