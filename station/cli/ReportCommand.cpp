/*
 * Writes one test's report as a PDF, with the report texts loaded in the language set in the
 * station settings. The archive is either named directly with --archive or looked up from a
 * history id with --history, which replaces any --archive value. On success it prints the PDF path
 * and then the number of sheets written, each on its own line.
 */
#include "station/cli/ReportCommand.h"

#include "common/SqlText.h"
#include "common/StationSettings.h"
#include "station/cli/CliCall.h"
#include "station/data/DataModule.h"
#include "station/report/ReportPdf.h"

namespace {

// The archive of a test in the history; empty when the history has no such test.
QString archiveOfHistory(DataModule& data, int id)
{
    data.openLocal();
    // The id enters the SQL through sql::number, and only the first matching row is read.
    db::Result row =
        data.local().query(QStringLiteral("select file_name from dan where id=") + sql::number(qint64(id)));
    // The stored file name is resolved under the arh/ folder of the data path.
    return row.next() ? data.path(QStringLiteral("arh/") + row.text(QStringLiteral("file_name"))) : QString();
}

} // namespace

int runReportCommand(CliCall& call)
{
    const CommandArgs& a = call.args();
    DataModule& data = call.station();
    QTextStream& err = call.err();
    const QString pdf = a.required("pdf");
    const ReportTexts texts =
        ReportTexts::load(data.session().folder(), StationSettings(data.session().folder()).lang());
    QString archive = a.value("archive");
    if (a.has("history")) {
        const int id = a.integer("history");
        archive = archiveOfHistory(data, id);
        if (archive.isEmpty()) {
            err << "zentor-cli: the history holds no test " << id << "\n";
            return 1;
        }
    }
    // Report errors are printed with their message and give exit code 1.
    try {
        const ReportDocument document = ReportDocument::fromArchive(archive, texts);
        const int sheets = report_pdf::write(document, texts, pdf);
        call.out() << pdf << "\n" << sheets << "\n";
        return 0;
    } catch (const ReportError& e) {
        err << "zentor-cli: " << e.message() << "\n";
        return 1;
    }
}
