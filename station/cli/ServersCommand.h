#pragma once

#include <QStringList>
#include <QTextStream>

class DataModule;

// "servers set" and "servers list": the enciphered server list of a program folder.
int runServersCommand(DataModule& data, const QStringList& args, QTextStream& out);
