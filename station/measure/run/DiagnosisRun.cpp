#include "station/measure/run/DiagnosisRun.h"

#include "common/DbError.h"
#include "common/FileOps.h"
#include "common/StationSettings.h"
#include "common/ZipWriter.h"
#include "station/data/CentralRetry.h"
#include "station/data/DataModule.h"
#include "station/measure/run/ResultArchive.h"
#include "station/measure/run/ResultView.h"
#include "station/measure/run/TemplateCache.h"
#include "station/pages/ResultPages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>

namespace {
const QString kNoTmp = QStringLiteral("Not create dir img\\tmp");
const QString kNoTd = QStringLiteral("Not create dir TD");
const QString kNoResultsMove =
    QStringLiteral("The results file base/date.ini could not be moved to %1. The test was not stored; run it again.");
} // namespace

DiagnosisRun::DiagnosisRun(DataModule& data, Stages stages, RunProgress& progress)
    : m_data(data), m_stages(std::move(stages)), m_progress(progress)
{
}

void DiagnosisRun::setRunMarker(int value) { StationSettings(m_data.session().folder()).setRunMarker(value); }

DiagnosisRun::Outcome DiagnosisRun::run(const std::optional<Company>& company, const Options& options)
{
    Outcome outcome;
    setRunMarker(1);
    try {
        outcome.completed = runSteps(company, options, outcome);
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
    } catch (const std::exception& e) {
        m_data.dialogs().error(QString::fromStdString(e.what()));
    }
    m_progress.setWaiting(false);
    if (outcome.completed)
        setRunMarker(0);
    return outcome;
}

bool DiagnosisRun::runSteps(const std::optional<Company>& company, const Options& options, Outcome& outcome)
{
    const Session& session = m_data.session();
    if (options.confirm
        && !m_data.dialogs().question(session.u(Message::RunQuestion) + QStringLiteral("\r\n")
                                      + session.u(Message::RunQuestionSecondLine)))
        return false;
    if (!company) {
        m_data.dialogs().warning(session.u(Message::NoCompanyChosen));
        return false;
    }
    m_progress.setWaiting(true);
    m_progress.addLine(session.u(Message::RunCompanyLabel) + QLatin1Char(' ') + company->progressText());
    fileops::recreateFolder(m_data.path(QStringLiteral("TD")));

    QElapsedTimer clock;
    clock.start();
    // The diagnosis and each generator read the central knowledge base; one that lost its server
    // runs again from its start on the next server that answers, the diagnosis from the readings.
    CentralRetry(m_data).run([&] {
        m_progress.addLine(session.u(Message::RunFillingInput));
        m_stages.fillInputTable(*company);
        m_progress.addLine(session.u(Message::RunDiagnosing));
        m_stages.runDiagnosis();
    });
    m_progress.addLine(session.u(Message::RunDrawingPages));
    outcome.engineMs = clock.restart();

    zip::DeflateAhead deflate;
    if (!drawPages(company->id, options.recommendationsPage, deflate))
        return false;
    outcome.pagesMs = clock.restart();

    const QString results = m_data.path(QStringLiteral("TD/date.ini"));
    QFile::remove(results);
    // The archive is named after the moved file: without it the test cannot be stored.
    if (!QFile::rename(m_data.path(QStringLiteral("base/date.ini")), results)) {
        m_data.dialogs().error(kNoResultsMove.arg(QDir::toNativeSeparators(results)));
        return false;
    }
    m_progress.addLine(session.u(Message::RunPagesDrawn));

    // The archive is on the disk, its name too, before the history row names it: a power cut
    // leaves at worst an archive that no row names, never a row without its archive.
    const QString name = result_archive::archiveName(session.folder(), m_data.operatorId);
    QString error;
    clock.restart();
    if (!result_archive::pack(session.folder(), name, &error, &deflate)) {
        m_data.dialogs().error(error);
        return false;
    }
    outcome.archiveMs = clock.elapsed();
    outcome.historyId = m_stages.storeTest(name + QStringLiteral(".zip"));
    outcome.archive = QStringLiteral("arh/") + name + QStringLiteral(".zip");
    m_progress.setWaiting(false);
    m_progress.addLine(session.u(Message::RunArchivePacked));
    if (options.openResult)
        result_view::show(m_data.path(QStringLiteral("TD")));
    return true;
}

// Each page is handed to the archive's compression as soon as it is saved; files a generator
// writes in another way are handed over when it is done.
bool DiagnosisRun::drawPages(int company, bool recommendationsPage, zip::DeflateAhead& deflate)
{
    const QString tmp = m_data.path(QStringLiteral("img/tmp"));
    if (!fileops::recreateFolder(tmp)) {
        m_data.dialogs().error(kNoTmp);
        return false;
    }
    QString error;
    if (!template_cache::unpack(m_data.path(QStringLiteral("img/shablon.imz")), tmp, &error)) {
        m_data.dialogs().error(QStringLiteral("Error! Extract Shablon"));
        return false;
    }
    try {
        const QDir td(m_data.path(QStringLiteral("TD")));
        QSet<QString> drawn;
        const auto handOver = [&](const QString& file) {
            const QString page = QFileInfo(file).fileName();
            if (!drawn.contains(page)) {
                drawn.insert(page);
                deflate.add(td.filePath(page));
            }
        };
        for (const QString& generator :
             ResultPages::generatorsFor(m_data.session().testKind, company, recommendationsPage)) {
            CentralRetry(m_data).run([&] { m_stages.drawPage(generator, company, handOver); });
            for (const QString& page : td.entryList({QStringLiteral("*.bmp")}, QDir::Files))
                handOver(page);
        }
    } catch (const std::exception& e) {
        // Partial pages are discarded with the folders.
        const Session& session = m_data.session();
        m_data.dialogs().error(session.u(Message::CentralUnreachable) + QStringLiteral("\r\n")
                               + session.u(Message::PagesNotDrawn) + QStringLiteral("\r\n")
                               + QString::fromStdString(e.what()));
        if (!fileops::recreateFolder(m_data.path(QStringLiteral("TD"))))
            m_data.dialogs().error(kNoTd);
        if (!fileops::recreateFolder(tmp))
            m_data.dialogs().error(kNoTmp);
        return false;
    }
    if (!fileops::recreateFolder(tmp)) {
        m_data.dialogs().error(kNoTmp);
        return false;
    }
    return true;
}
