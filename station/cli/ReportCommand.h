#pragma once

#include <QStringList>
#include <QTextStream>

class DataModule;

// "report (--history ID | --archive FILE) --pdf OUT.pdf": the PDF of a stored test.
int runReportCommand(DataModule& data, const QStringList& args, QTextStream& out, QTextStream& err);
