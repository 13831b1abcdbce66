#pragma once

#include "station/data/Company.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DataModule;
namespace zip {
class DeflateAhead;
}

// What the run shows while it works: the progress lines and the wait panel.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    virtual void addLine(const QString& line) = 0;
    virtual void setWaiting(bool waiting) = 0;
};

// The diagnosis run behind "Выполнить": engine, pages, history record and archive. The window
// and the command-line tool run this same code; they differ only in the options below.
class DiagnosisRun {
public:
    // The engine and page work the run calls; the station wires the real engine and generators.
    struct Stages {
        std::function<void(const Company& company)> fillInputTable;
        std::function<void()> runDiagnosis;
        // Draws one generator's pages by its name ("lexmark", "naznach" ...), handing each page
        // file to pageSaved as soon as it is written; throws on failure.
        using PageSaved = std::function<void(const QString& file)>;
        std::function<void(const QString& generator, int company, const PageSaved& pageSaved)> drawPage;
        // Stores the test in the history with the name of its archive, already written, and
        // returns the new record's id.
        std::function<int(const QString& archiveFile)> storeTest;
    };

    struct Options {
        bool confirm = true;    // ask U32/U33 first
        bool openResult = true; // show TD/ at the end (the results viewer)
        bool recommendationsPage = false;
    };

    struct Outcome {
        bool completed = false;
        QString archive; // relative to the program folder, e.g. "arh/20241210 0905_17.zip"
        int historyId = 0;
        // Wall-clock milliseconds of the three parts of a completed run, for benchmarks.
        qint64 engineMs = 0;
        qint64 pagesMs = 0;
        qint64 archiveMs = 0;
    };

    DiagnosisRun(DataModule& data, Stages stages, RunProgress& progress);

    // company is the operator's choice, none when nothing is chosen. Expected refusals are shown
    // through the data module's dialogs; database and file errors end the run with their message.
    // pr_sb goes back to 0 only when the run completes.
    Outcome run(const std::optional<Company>& company, const Options& options);

private:
    bool runSteps(const std::optional<Company>& company, const Options& options, Outcome& outcome);
    bool drawPages(int company, bool recommendationsPage, zip::DeflateAhead& deflate);
    void setRunMarker(int value);

    DataModule& m_data;
    Stages m_stages;
    RunProgress& m_progress;
};
