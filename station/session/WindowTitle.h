#pragma once

#include <QString>

// The main window's title suffix, "(<id>-<host>-<ver>:<port>)": the operator id with at least
// two digits, the first three characters of the central host after "mysql.", the installed
// version and the central port.
QString titleSuffix(const QString& host, int port, int operatorId, const QString& version);
// "<caption>-<operator's name>  <suffix>", followed by "  [<link note>]" when there is a note
// (the central connection is encrypted).
QString mainWindowTitle(const QString& caption, const QString& operatorName, const QString& suffix,
                        const QString& linkNote = QString());
