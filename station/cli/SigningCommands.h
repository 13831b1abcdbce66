#pragma once

class CliCall;

// The vendor's tools for signed update packages: "make-update-key" writes a new key pair,
// "sign-package" writes PACKAGE.zip.sig beside a package.
int runMakeUpdateKeyCommand(CliCall& call);
int runSignPackageCommand(CliCall& call);
