#pragma once

#include <QStringList>
#include <QTextStream>

class DataModule;

// "servers set", "servers use" and "servers list": the enciphered server list of a program
// folder, its current row and which rows answer.
int runServersCommand(DataModule& data, const QStringList& args, QTextStream& out);
