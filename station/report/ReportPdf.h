#pragma once

#include "station/report/ReportDocument.h"
#include "station/report/ReportTexts.h"

#include <QByteArray>
#include <QString>

// The PDF of one test: A4 portrait, every page in plan order on the sheets of ReportSheets,
// with the test as title and the operator as author.
namespace report_pdf {

// Writes the PDF to path under a temporary name and renames it into place, so a failed write
// never leaves a partial file. Returns the number of sheets; throws ReportError with a message
// naming the file that cannot be read or written.
int write(const ReportDocument& document, const ReportTexts& texts, const QString& path);

// Adds an information dictionary with title and author to a finished PDF as an incremental
// update (the writer sets no author).
QByteArray withInfo(const QByteArray& pdf, const QString& title, const QString& author);

} // namespace report_pdf
