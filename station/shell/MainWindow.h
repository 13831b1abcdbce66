#pragma once

#include "station/report/ui/ReportViewer.h"
#include "station/session/MainStartup.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class DataModule;
class QLabel;
class QMenu;
class QStackedWidget;
class GroupBar;
class GuideWindow;
class MessagesWindow;
class PatientPages;
class PatientRegister;
class PictureLink;
class ProfilePage;
class TestingWizard;
class WizardRun;

// The station's main window: the header, its page set (the home page with the group bar and
// the home page's own page set, the wizard pages), its start-up on first activation and its
// closing. Pages come from their subsystems; the window wires the group bar to them.
class MainWindow : public QWidget, private MainView {
    Q_OBJECT
public:
    MainWindow(DataModule& station, QString lockPath = SingleInstance::defaultLockPath(), QWidget* parent = nullptr);
    ~MainWindow() override;

    void applyTexts();
    void activateSession();
    // Marks the operator offline and releases the local database; runs once, when the window
    // closes.
    void closeSession();
    void closeSerialPort() override;

    void showPatientList();
    void showAddPatient();
    void deleteMarkedPatients();
    void openStoredResult();
    void startPrimaryTest();
    void startRepeatTest();
    void showProfile();
    void showContacts();
    void showMessages() override;
    void openSite();
    void writeMail();
    void openNews();
    void openAddCompanies();
    void openContactsSite();
    // Makes a backup on demand, with a progress window.
    void backUpNow();
    // Restores a backup the operator chooses: checked here, restored by a new station once this
    // one has closed.
    void restoreBackup();
    // The user guide in the interface language (also on F1) and the "About" window.
    void showUserGuide();
    void showAbout();

    // The messages window, created right after the main window.
    void setMessagesWindow(MessagesWindow* window) { m_messages = window; }

    // Shows a page of the window's page set or of the home page's by its object name.
    void showPage(const QString& name);
    const MainStartup& startup() const { return m_startup; }
    // The results viewer last shown, if still open.
    ReportViewer* resultViewer() const { return m_viewer; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens at the size and state the operator left the window in, within the screen.
    void restorePlacement();
    QWidget* buildHeader();
    QWidget* buildHomePage();
    void buildGroupBar(GroupBar& bar);
    void buildWizardPages();
    void buildRegisterPages();
    void buildRemotePages();
    bool handleEnter(QWidget& focused);
    // The results viewer on a result folder; it replaces the one showing an earlier result.
    void showResult(const QString& folder);

    // MainView
    void openMeasurement(const QString& table) override;
    void closeForSecondInstance(const QString& message) override;
    void showHomePage() override;
    QString caption() const override;
    void setCaption(const QString& caption) override;
    void setCompanies(const Companies& companies) override;
    void openPatientRegister() override;
    void setHelpEntryVisible(bool visible) override;
    void closePatientRegister() override;

    DataModule& m_data;
    MainStartup m_startup;
    std::unique_ptr<PatientRegister> m_register;
    PatientPages* m_patients = nullptr;
    QList<PictureLink*> m_pictureLinks;
    TestingWizard* m_wizard = nullptr;
    std::unique_ptr<WizardRun> m_run;
    QStackedWidget* m_pages;
    QStackedWidget* m_homePages = nullptr;
    QMenu* m_helpMenu = nullptr;
    MessagesWindow* m_messages = nullptr;
    ProfilePage* m_profile = nullptr;
    QLabel* m_siteLink = nullptr;
    QLabel* m_mailLink = nullptr;
    QPointer<ReportViewer> m_viewer;
    QPointer<GuideWindow> m_guide;
    bool m_closed = false;
};
