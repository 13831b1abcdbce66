#pragma once

#include "station/report/ReportDocument.h"

class QPrinter;

// Printing a report: the sheets of the PDF, page for page, on the chosen printer.
namespace report_printing {

// Prints every sheet; throws ReportError naming a page that cannot be read.
void print(const ReportDocument& document, const ReportTexts& texts, QPrinter& printer);

} // namespace report_printing
