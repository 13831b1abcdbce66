#pragma once

#include "station/data/Company.h"
#include "station/session/SingleInstance.h"

#include <QString>
#include <QStringList>
#include <optional>

class DataModule;

// What the main window's start-up and closing ask of the window and of the pages it holds.
class MainView {
public:
    virtual ~MainView() = default;
    // (Re)opens the measurement grid on its table ("izmer" or "izmerusb").
    virtual void openMeasurement(const QString& table) = 0;
    // Another station runs: show the message and close the window.
    virtual void closeForSecondInstance(const QString& message) = 0;
    virtual void showHomePage() = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The company choice of the run page, already sorted.
    virtual void setCompanies(const Companies& companies) = 0;
    // Opens the patient register, makes its first patient the current one and shows that
    // patient's tests by this operator.
    virtual void openPatientRegister() = 0;
    // Shows the messages window modally; it closes the central connection when it ends.
    virtual void showMessages() = 0;
    virtual void setHelpEntryVisible(bool visible) = 0;
    virtual void closeSerialPort() = 0;
    // Ends an edit still open in the patient list, posts it and closes the register.
    virtual void closePatientRegister() = 0;
};

// The main window's work when it first becomes active and when it closes. Everything a step
// needs from the central server comes through the data module; a database error ends the
// start-up at that step with the database's message and leaves the window as loaded so far.
class MainStartup {
public:
    MainStartup(DataModule& data, MainView& view, QString lockPath = SingleInstance::defaultLockPath());

    // The start-up work; it runs once per run, later calls do nothing.
    void activate();
    // Marks the operator offline (unless this station gave way to one already running, which
    // still holds the operator online) and releases the local database.
    void close();

    bool activated() const { return m_activated; }
    bool closedAsSecondInstance() const { return m_secondInstance; }

    // The operator's companies that are not blocked, in the order of their list texts.
    static Companies companies(DataModule& data);

private:
    // The automatic backup of the closing station, when the settings ask for one.
    void backUpIfDue();
    void startUp();
    void reportUnreferencedArchives();
    void requireCentral() const;
    QString measurementTable() const;
    struct CentralFacts {
        QString caption;
        Companies companies;
        bool messagesPending = false;
        bool helpEntryVisible = false;
        QStringList languages;
        std::optional<QString> keyboardLayout; // the first language's, when there is one
    };
    CentralFacts readCentralFacts() const;
    void useLanguages(const QStringList& codes, const std::optional<QString>& keyboardLayout);

    DataModule& m_data;
    MainView& m_view;
    SingleInstance m_instance;
    bool m_activated = false;
    bool m_secondInstance = false;
};
