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
class MessagesWindow;
class PatientPages;
class PatientRegister;
class PictureLink;
class ProfilePage;
class TestingWizard;
class WizardRun;

// The station's main window: the header, the page set PageControl1 (home page with the group
// bar and the page set PageControl2, the wizard pages, the drawing surface), its start-up on
// first activation and its closing. Pages come from their subsystems; the window wires the
// group bar to them.
class TForm1 : public QWidget, private MainView {
    Q_OBJECT
public:
    TForm1(DataModule& data, QString lockPath = SingleInstance::defaultLockPath(), QWidget* parent = nullptr);
    ~TForm1() override;

    void FormCreate();
    void FormActivate();
    // Marks the operator offline and releases the local database; runs once, when the window
    // closes.
    void FormClose();
    void FormDestroy();

    void RzGroup1Items0Click();
    void RzGroup1Items1Click();
    void RzGroup1Items2Click();
    void RzGroup1Items3Click();
    void RzGroup2Items0Click();
    void RzGroup2Items1Click();
    void RzGroup3Items0Click();
    void RzGroup3Items1Click();
    void RzGroup3Items3Click();
    void Label9Click();
    void Label10Click();
    void N1Click();
    void N2Click();
    void N4Click();
    // Makes a backup on demand, with a progress window.
    void N5Click();
    // Restores a backup the operator chooses: checked here, restored by a new station once this
    // one has closed.
    void N6Click();

    // The messages window Tmess1, created right after the main window.
    void setMessagesWindow(MessagesWindow* window) { m_messages = window; }

    // Shows a page of PageControl1 or PageControl2 by its name.
    void showPage(const QString& name);
    const MainStartup& startup() const { return m_startup; }
    // The results viewer last shown, if still open.
    ReportViewer* resultViewer() const { return m_viewer; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QString chooseBackup(const QString& title, const QString& kind);
    QWidget* buildHomePage();
    void buildGroupBar(GroupBar& bar);
    void buildWizardPages();
    void buildDrawingSurface();
    void buildRegisterPages();
    void buildRemotePages();
    bool handleEnter(QWidget& focused);
    void openStoredResult();
    // The results viewer on a result folder; it replaces the one showing an earlier result.
    void showResult(const QString& folder);

    // MainView
    void openMeasurement(const QString& table) override;
    void closeForSecondInstance(const QString& message) override;
    void showHomePage() override;
    QString caption() const override;
    void setCaption(const QString& caption) override;
    void setCompanies(const QStringList& items) override;
    void openPatientRegister() override;
    void showMessages() override;
    void setHelpEntryVisible(bool visible) override;
    void closeSerialPort() override;
    void closePatientRegister() override;

    DataModule& m_data;
    MainStartup m_startup;
    std::unique_ptr<PatientRegister> m_register;
    PatientPages* m_patients = nullptr;
    QList<PictureLink*> m_pictureLinks;
    TestingWizard* m_wizard = nullptr;
    std::unique_ptr<WizardRun> m_run;
    QStackedWidget* m_pageControl1;
    QStackedWidget* m_pageControl2 = nullptr;
    QMenu* m_helpMenu = nullptr;
    MessagesWindow* m_messages = nullptr;
    ProfilePage* m_profile = nullptr;
    QLabel* m_siteLink = nullptr;
    QLabel* m_mailLink = nullptr;
    QPointer<ReportViewer> m_viewer;
    bool m_closed = false;
};
