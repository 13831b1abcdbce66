/*
 * Prints a report by painting its sheets onto a full-page printer, with the document's title as
 * the job name.
 */
#include "station/report/ui/ReportPrinting.h"

#include "station/report/ReportSheets.h"

#include <QPrinter>

namespace report_printing {

void print(const ReportDocument& document, const ReportTexts& texts, QPrinter& printer)
{
    const ReportSheets sheets(document, texts);
    printer.setFullPage(true);
    printer.setDocName(document.title());
    printer.setCreator(QStringLiteral("zentor"));
    sheets.paint(printer);
}

} // namespace report_printing
