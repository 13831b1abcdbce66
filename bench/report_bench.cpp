// The PDF of a stored test: the median time of unpacking its archive and of writing the PDF
// (decoding the pages, laying out the sheets, compressing the pages losslessly).
//   report_bench ARCHIVE [RUNS]      (default: 7 runs)
// ARCHIVE is a result archive of a primary test, for example the one `zentor-cli run ...
// --kind 1 --recommendations` prints.
#include "common/ApplicationSetup.h"
#include "station/report/ReportPdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    application_setup::prepare();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: report_bench ARCHIVE [RUNS]\n");
        return 2;
    }
    const int runs = qMax(1, args.value(1, QStringLiteral("7")).toInt());
    const ReportTexts texts = ReportTexts::load(QStringLiteral(ZENTOR_STATION_DIR), QStringLiteral("ru"));
    QTemporaryDir out;
    std::vector<double> unpack, pdf;
    int sheets = 0;
    qint64 bytes = 0;
    try {
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            clock.start();
            const ReportDocument document = ReportDocument::fromArchive(args[0], texts);
            unpack.push_back(clock.nsecsElapsed() / 1e6);
            clock.restart();
            const QString path = QDir(out.path()).filePath(QStringLiteral("report.pdf"));
            sheets = report_pdf::write(document, texts, path);
            pdf.push_back(clock.nsecsElapsed() / 1e6);
            bytes = QFileInfo(path).size();
        }
    } catch (const ReportError& e) {
        std::fprintf(stderr, "report_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("runs: %d, sheets: %d, PDF: %.1f MB\n", runs, sheets, bytes / 1e6);
    std::printf("unpack the archive: median %.0f ms\n", median(unpack));
    std::printf("write the PDF: median %.0f ms\n", median(pdf));
    std::printf("together: median %.0f ms\n", median(unpack) + median(pdf));
    return 0;
}
