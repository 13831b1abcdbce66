/*
 * Builds and runs the station's main window. It has a header panel with the logo, titles, help
 * menu and two link labels, and an outer page stack: index 0 is the home page (group bar plus an
 * inner stack of register and remote pages), followed by the four wizard pages. The constructor
 * builds everything, restores the saved size, installs an application-wide event filter for Enter
 * and link clicks, routes result_view to showResult and applies texts last. Session start-up is
 * deferred to the first show, and closing saves the window geometry once. The MainView overrides
 * forward to the wizard, the register or the page stacks.
 */
#include "station/shell/MainWindow.h"

#include "common/QtTranslations.h"
#include "common/StationSettings.h"
#include "common/ui/ScreenPlacement.h"
#include "station/data/DataModule.h"
#include "station/measure/run/ResultArchive.h"
#include "station/measure/run/ResultView.h"
#include "station/measure/wizard/CalibrationPage.h"
#include "station/measure/wizard/MeasurementPage.h"
#include "station/measure/wizard/PatientDataPage.h"
#include "station/measure/wizard/ProbeController.h"
#include "station/measure/wizard/RunPage.h"
#include "station/measure/wizard/TestingWizard.h"
#include "station/measure/wizard/WizardRun.h"
#include "station/patients/HistoryTable.h"
#include "station/patients/PatientRegister.h"
#include "station/patients/ui/AddPatientPage.h"
#include "station/patients/ui/PatientGrid.h"
#include "station/patients/ui/PatientListPage.h"
#include "station/patients/ui/PatientPages.h"
#include "station/remote/Links.h"
#include "station/remote/ui/ContactsPage.h"
#include "station/remote/ui/MessagesWindow.h"
#include "station/remote/ui/PictureLink.h"
#include "station/remote/ui/ProfilePage.h"
#include "station/session/InterfaceTexts.h"
#include "station/shell/AboutDialog.h"
#include "station/shell/AboutFacts.h"
#include "station/shell/BackupOnDemand.h"
#include "station/shell/GroupBar.h"
#include "station/shell/GuideWindow.h"
#include "station/shell/Logo.h"
#include "station/shell/MainTextTargets.h"
#include "station/shell/PagePlaceholders.h"
#include "station/shell/ProgressWindow.h"
#include "station/shell/UserGuide.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The size the window opens at until the operator gives it another.
constexpr QSize kFirstSize(784, 506);

// Every rule selects by object name, so renaming Panel5, Label6 to Label10, RzMenuButton1 or
// PageControl2 drops its styling.
const char* kStyle = R"(
MainWindow { background: #f4f7f9; }
QFrame#Panel5 {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #17506f, stop:0.6 #1d6f94, stop:1 #27a096);
}
QFrame#Panel5 QLabel { color: white; background: transparent; }
QLabel#Label6 { color: #bfe6ee; font-size: 8pt; letter-spacing: 1px; }
QLabel#Label7 { font-size: 17pt; font-weight: 700; }
QLabel#Label8 { color: #e3f3f6; }
QLabel#Label9, QLabel#Label10 { color: #ffe9a8; }
QToolButton#RzMenuButton1 {
    color: white; border: 1px solid rgba(255,255,255,0.55); border-radius: 3px; padding: 2px 8px;
    background: rgba(255,255,255,0.12);
}
QToolButton#RzMenuButton1:hover { background: rgba(255,255,255,0.25); }
QStackedWidget#PageControl2 { background: white; }
)";

// The object name is what the stylesheet, applyMainTexts and the findChild lookups in this file
// match on.
QLabel* headerLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The label handles no clicks itself; eventFilter catches mouse releases on m_siteLink and
// m_mailLink.
QLabel* linkLabel(QWidget* parent, const char* name)
{
    QLabel* label = headerLabel(parent, name, QString());
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}
} // namespace

// CustomizeWindowHint turns off the default decorations, so only the title, system menu and the
// minimize, maximize and close buttons listed here are shown.
MainWindow::MainWindow(DataModule& station, QString lockPath, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                  | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_data(station), m_startup(station, *this, std::move(lockPath)),
      m_register(std::make_unique<PatientRegister>(station))
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    setWindowTitle(QStringLiteral("Электронный блок оператора"));

    // Home goes in first so it is index 0, which showHomePage, showPage and the patient pages'
    // callback rely on; the wizard pages follow at indices 1 to 4.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addWidget(buildHomePage());
    buildWizardPages();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(m_pages, 1);
    // Placed after the layout is filled, so minimumSizeHint reflects the real content.
    restorePlacement();

    // Installed on the application, so it sees events of every object; eventFilter narrows them to
    // this window.
    qApp->installEventFilter(this);
    // Cleared again in the destructor, so no result is routed to a destroyed window.
    result_view::setShower([this](const QString& folder) { showResult(folder); });
    // Runs last, because it looks up controls by name and dereferences several of them, so they
    // must already exist.
    applyTexts();
}

MainWindow::~MainWindow()
{
    result_view::setShower({});
    // Runs in the destructor body, before QWidget deletes its children, so the wizard is still
    // alive here.
    closeSerialPort();
}

QWidget* MainWindow::buildHeader()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel5"));
    panel->setMinimumHeight(84);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* logo = headerLabel(panel, "Image3", QString());
    logo->setPixmap(logoPixmap(m_data.session().folder(), 64));

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(headerLabel(panel, "Label6", QString()));
    titles->addWidget(headerLabel(panel, "Label7", QString()));
    titles->addWidget(
        headerLabel(panel, "Label8", QStringLiteral("Энергоинформационное тестирование по методу Су-Джок")));

    m_helpMenu = new QMenu(this);
    m_helpMenu->setObjectName(QStringLiteral("menu_help"));
    // The object names are both text keys (N1, N2 and N4 in the target table; N5, N6, UserGuide
    // and About in applyTexts) and the names that backUpNow, restoreBackup and setHelpEntryVisible
    // look up.
    const std::pair<const char*, void (MainWindow::*)()> entries[] = {
        {"N1", &MainWindow::openNews},         {"N2", &MainWindow::openAddCompanies},
        {"N4", &MainWindow::openContactsSite}, {"N5", &MainWindow::backUpNow},
        {"N6", &MainWindow::restoreBackup},    {"UserGuide", &MainWindow::showUserGuide},
        {"About", &MainWindow::showAbout}};
    for (const auto& [name, handler] : entries) {
        QAction* entry = m_helpMenu->addAction(QString());
        entry->setObjectName(QString::fromLatin1(name));
        connect(entry, &QAction::triggered, this, handler);
    }
    auto* help = new QToolButton(panel);
    help->setObjectName(QStringLiteral("RzMenuButton1"));
    // Placeholder only; key 27 replaces it through the RzMenuButton1 target.
    help->setText(QStringLiteral("Help"));
    help->setMenu(m_helpMenu);
    // F1 opens the guide from any page of the window, with the menu closed.
    QAction* guide = m_helpMenu->findChild<QAction*>(QStringLiteral("UserGuide"));
    guide->setShortcut(QKeySequence::HelpContents);
    // A QAction shortcut works only while the action belongs to a shown widget, so it is added to
    // the window as well as to the menu.
    addAction(guide);
    help->setPopupMode(QToolButton::InstantPopup);

    auto* links = new QVBoxLayout;
    links->setSpacing(2);
    links->addWidget(help, 0, Qt::AlignRight);
    m_siteLink = linkLabel(panel, "Label9");
    m_mailLink = linkLabel(panel, "Label10");
    links->addWidget(m_siteLink);
    links->addWidget(m_mailLink);
    // applyMainTexts empties this label after every text pass.
    links->addWidget(headerLabel(panel, "Label44", QString()), 0, Qt::AlignRight);

    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(14);
    layout->addWidget(logo);
    layout->addLayout(titles, 1);
    layout->addLayout(links);
    return panel;
}

QWidget* MainWindow::buildHomePage()
{
    QWidget* home = placeholder::page(QStringLiteral("TabSheet5"));
    auto* bar = new GroupBar(home);
    bar->setMinimumWidth(172);
    buildGroupBar(*bar);

    // Created before the register and remote pages are built, because they add themselves to it.
    m_homePages = new QStackedWidget(home);
    m_homePages->setObjectName(QStringLiteral("PageControl2"));
    buildRegisterPages();
    buildRemotePages();

    auto* layout = new QHBoxLayout(home);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_homePages, 1);
    return home;
}

void MainWindow::buildGroupBar(GroupBar& bar)
{
    // Each item also answers Alt and its number in the bar, while the home page has the focus.
    int number = 0;
    // number counts calls, not item indexes, so the shortcuts are Alt+1 to Alt+9 in wiring order;
    // the fourth settings item, added with index 3, is the ninth wired and gets Alt+9. The
    // shortcut lives on the home page with WidgetWithChildrenShortcut, so it fires only while
    // focus is inside that page.
    auto wire = [this, &bar, &number](QPushButton* item, void (MainWindow::*handler)()) {
        connect(item, &QPushButton::clicked, this, handler);
        const QKeySequence keys(Qt::ALT | Qt::Key(Qt::Key_1 + number++));
        auto* shortcut = new QShortcut(keys, bar.parentWidget(), this, handler, Qt::WidgetWithChildrenShortcut);
        shortcut->setObjectName(item->objectName() + QStringLiteral("Shortcut"));
        item->setToolTip(keys.toString(QKeySequence::NativeText));
    };
    GroupPanel* patients = bar.addGroup(QStringLiteral("RzGroup1"), QStringLiteral("Пациенты"));
    wire(patients->addItem(0, QStringLiteral("Просмотр")), &MainWindow::showPatientList);
    wire(patients->addItem(1, QStringLiteral("Добавить")), &MainWindow::showAddPatient);
    wire(patients->addItem(2, QStringLiteral("Удалить")), &MainWindow::deleteMarkedPatients);
    wire(patients->addItem(3, QStringLiteral("Открыть результат")), &MainWindow::openStoredResult);
    GroupPanel* tests = bar.addGroup(QStringLiteral("RzGroup2"), QStringLiteral("Диагностика"));
    wire(tests->addItem(0, QStringLiteral("Первичная")), &MainWindow::startPrimaryTest);
    wire(tests->addItem(1, QStringLiteral("Повторная")), &MainWindow::startRepeatTest);
    GroupPanel* settings = bar.addGroup(QStringLiteral("RzGroup3"), QStringLiteral("Настройки"));
    wire(settings->addItem(0, QStringLiteral("Изменить данные")), &MainWindow::showProfile);
    wire(settings->addItem(1, QStringLiteral("Звонок консультанту")), &MainWindow::showContacts);
    wire(settings->addItem(3, QStringLiteral("Сообщения")), &MainWindow::showMessages);
    bar.finish();
}

void MainWindow::buildWizardPages()
{
    // Parented to the outer stack; its four pages are added to the stack in the order patient,
    // calibration, measurement, run.
    m_wizard = new TestingWizard(m_data, *m_register, m_pages);
    for (QWidget* page : std::initializer_list<QWidget*>{m_wizard->patientPage(), m_wizard->calibrationPage(),
                                                         m_wizard->measurementPage(), m_wizard->runPage()})
        m_pages->addWidget(page);
    // The index goes straight to the outer stack, where the home page is index 0.
    m_wizard->showPage = [this](int index) { m_pages->setCurrentIndex(index); };
    m_wizard->showPatientList = [this] { showPage(QStringLiteral("TabSheet6")); };
    m_run = std::make_unique<WizardRun>(m_data, *m_wizard, *m_register);
    m_run->attach();
    const struct {
        const char* name;
        const char* picture;
        links::Target target;
    } pictures[] = {{"Image2", "img/link_training.svg", links::Target::Training1},
                    {"Image4", "img/link_seminars.svg", links::Target::Training2},
                    {"Image5", "img/link_articles.svg", links::Target::Training3}};
    // Each link is added to the run page and also kept in m_pictureLinks, so applyTexts can rename
    // it later.
    for (const auto& p : pictures) {
        auto* link =
            new PictureLink(QString::fromLatin1(p.name), m_data.path(QString::fromLatin1(p.picture)), p.target);
        m_wizard->runPage()->addPictureLink(link);
        m_pictureLinks << link;
    }
}

void MainWindow::buildRegisterPages()
{
    m_patients = new PatientPages(*m_register, m_homePages);
    // Switches the outer stack to home first, so the page is visible even while a wizard page is
    // showing.
    m_patients->showPage = [this](QWidget* page) {
        m_pages->setCurrentIndex(0);
        m_homePages->setCurrentWidget(page);
    };
    m_patients->setOpenResult([this] { openStoredResult(); });
    m_homePages->addWidget(m_patients->listPage());
    m_homePages->addWidget(m_patients->addPage());
}

void MainWindow::buildRemotePages()
{
    // addWidget reparents the unparented page to the stack, which then owns it.
    m_homePages->addWidget(new ContactsPage);
    m_profile = new ProfilePage(m_data);
    m_homePages->addWidget(m_profile);
}

void MainWindow::applyTexts()
{
    // Reloaded from the session folder in the current language, then also used to switch the Qt
    // translations and to store the session's message texts.
    const MainTexts texts = MainTexts::load(m_data.session().folder(), m_data.lang);
    qt_translations::follow(m_data.lang);
    texts.storeMessages(m_data.session());
    applyMainTexts(*this, texts);
    // The picture links are named by the keys of their controls.
    for (PictureLink* link : std::as_const(m_pictureLinks))
        link->setLinkName(texts.text(link->objectName()));
    // The two extra pages the run page offers but this station does not make: shown as the
    // station's design has them, greyed, and saying why.
    for (const char* unavailable : {"CheckBox1", "CheckBox2"})
        findChild<QWidget*>(QLatin1String(unavailable))->setToolTip(texts.text(QStringLiteral("run_unavailable")));
    // The four calibration field labels take keys calib1 to calib4, in the order of kFieldLabels.
    for (int i = 0; i < 4; ++i)
        findChild<QLabel*>(QLatin1String(CalibrationPage::kFieldLabels[i]))
            ->setText(texts.text(QStringLiteral("calib%1").arg(i + 1)));
    // The help entries N5, N6, UserGuide and About are not in the target table, so their texts are
    // set here.
    m_helpMenu->findChild<QAction*>(QStringLiteral("N5"))->setText(texts.text(QStringLiteral("bk1")));
    m_helpMenu->findChild<QAction*>(QStringLiteral("N6"))->setText(texts.text(QStringLiteral("bk3")));
    m_helpMenu->findChild<QAction*>(QStringLiteral("UserGuide"))->setText(texts.text(QStringLiteral("hlp2")));
    m_helpMenu->findChild<QAction*>(QStringLiteral("About"))->setText(texts.text(QStringLiteral("hlp1")));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The zero-delay timer runs activation after the show event returns, so the window is already
    // on screen; once activated(), later shows (for example after a minimize) do not queue it
    // again.
    if (!m_startup.activated())
        QTimer::singleShot(0, this, &MainWindow::activateSession);
}

void MainWindow::activateSession() { m_startup.activate(); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // closeSession ignores repeat calls, and the close is always accepted.
    closeSession();
    event->accept();
}

void MainWindow::restorePlacement()
{
    const StationSettings settings(m_data.session().folder());
    const QSize stored = settings.mainWindowSize();
    // expandedTo takes the larger of each dimension; for example, a stored 600x400 against a hint
    // of 700x450 opens at 700x450. With no valid stored size, 784x506 is used.
    screen_placement::place(*this, (stored.isValid() ? stored : kFirstSize).expandedTo(minimumSizeHint()));
    // Maximizing after placement keeps the stored size as the normal geometry to return to.
    if (settings.mainWindowMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::closeSession()
{
    if (m_closed)
        return;
    m_closed = true;
    // normalGeometry gives the unmaximized size, so a maximized window stores its normal size plus
    // the maximized flag.
    StationSettings(m_data.session().folder()).storeMainWindow(normalGeometry().size(), isMaximized());
    m_startup.close();
}

void MainWindow::showPage(const QString& name)
{
    // Searches only the direct children of each stack, the outer one first; a name found in
    // neither stack changes nothing.
    for (QStackedWidget* pages : {m_pages, m_homePages}) {
        if (QWidget* page = pages->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
            pages->setCurrentWidget(page);
            if (pages == m_homePages)
                m_pages->setCurrentIndex(0);
            return;
        }
    }
}

void MainWindow::showPatientList() { m_patients->showPatientList(); }
void MainWindow::showAddPatient() { m_patients->showAddPatient(); }
void MainWindow::deleteMarkedPatients() { m_patients->deleteMarkedPatients(); }
void MainWindow::startPrimaryTest() { m_wizard->startPrimaryTest(); }
void MainWindow::startRepeatTest() { m_wizard->startRepeatTest(); }

// Whether it opened or was missing, the operator is back at the patient list.
void MainWindow::openStoredResult()
{
    // Takes the file_name of the history table's current row.
    result_archive::openStored(m_data, m_register->history().currentText(QStringLiteral("file_name")));
    showPage(QStringLiteral("TabSheet6"));
}
void MainWindow::showResult(const QString& folder)
{
    // The new document is loaded before the old viewer is deleted, so a ReportError leaves the
    // earlier viewer open and only shows a warning.
    try {
        const ReportTexts texts = ReportTexts::load(m_data.session().folder(), m_data.lang);
        ReportDocument document = ReportDocument::fromFolder(folder, texts);
        // m_viewer is a QPointer, so it becomes null once WA_DeleteOnClose destroys a closed
        // viewer, and deleting null does nothing.
        delete m_viewer;
        m_viewer = new ReportViewer(std::move(document), texts, m_data.dialogs(), this);
        m_viewer->setAttribute(Qt::WA_DeleteOnClose);
        m_viewer->show();
    } catch (const ReportError& e) {
        m_data.dialogs().warning(e.message());
    }
}

void MainWindow::showProfile()
{
    // When loadFields returns false, the page stays as it was.
    if (m_profile->loadFields())
        showPage(QStringLiteral("TabSheet9"));
}
void MainWindow::showContacts() { showPage(QStringLiteral("TabSheet8")); }
void MainWindow::openSite() { links::open(links::Target::Site); }
void MainWindow::writeMail() { links::open(links::Target::Mail); }
void MainWindow::openNews() { links::open(links::Target::News); }
void MainWindow::openAddCompanies() { links::open(links::Target::AddCompanies); }
void MainWindow::openContactsSite() { links::open(links::Target::Contacts); }

// The window stays responsive while the backup is made; the entry waits until it is done.
void MainWindow::backUpNow()
{
    // The entry's current, translated text is passed as the backup's title.
    auto* entry = m_helpMenu->findChild<QAction*>(QStringLiteral("N5"));
    entry->setEnabled(false);
    backup_on_demand::backUp(this, m_data, entry->text());
    entry->setEnabled(true);
}

void MainWindow::restoreBackup()
{
    // A confirmed restore closes the window, which goes through closeEvent and closeSession.
    if (backup_on_demand::requestRestore(this, m_data, m_helpMenu->findChild<QAction*>(QStringLiteral("N6"))->text()))
        close();
}

void MainWindow::showUserGuide()
{
    const MainTexts texts = MainTexts::load(m_data.session().folder(), m_data.lang);
    const QString file = user_guide::file(m_data.session().folder(), m_data.lang);
    // Created once and reused while it exists; the title is reset on every call, so a language
    // change reaches it.
    if (!m_guide)
        m_guide = new GuideWindow(texts.text(QStringLiteral("hlp2")), this);
    m_guide->setWindowTitle(texts.text(QStringLiteral("hlp2")));
    // On failure the warning text hlp8 gets the expected guide path as its %1, and no window is
    // shown.
    if (!m_guide->open(file)) {
        m_data.dialogs().warning(
            texts.text(QStringLiteral("hlp8")).arg(user_guide::pathFor(m_data.session().folder(), m_data.lang)));
        return;
    }
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

void MainWindow::showAbout()
{
    // open() shows the dialog window-modal without blocking, and WA_DeleteOnClose frees it on
    // close.
    auto* about = new AboutDialog(AboutFacts::gather(m_data), this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

// Enter moves on like Tab, except that it presses a push button; the header's links open on a click.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Handled on release and consumed, so the labels need no click handling of their own.
    if (event->type() == QEvent::MouseButtonRelease && (watched == m_siteLink || watched == m_mailLink)) {
        watched == m_siteLink ? openSite() : writeMail();
        return true;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // The application filter sees the key again as it propagates to parents; acting only for this
    // window's focus widget makes it act once.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || widget->window() != this
        || widget != focusWidget())
        return false;
    return handleEnter(*widget);
}

bool MainWindow::handleEnter(QWidget& focused)
{
    // Grids and multi-line texts use Enter themselves (the measurement grid moves to the next
    // cell), and so do the editors inside a grid's cells.
    for (QWidget* w = &focused; w && w != this; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            return false;
    if (auto* button = qobject_cast<QPushButton*>(&focused)) {
        button->click();
        return true;
    }
    // Follows the focus chain to the next widget that takes Tab focus, is enabled, visible within
    // this window and belongs to it; if none qualifies, the loop comes back to the focused widget
    // and focus stays there.
    QWidget* next = focused.nextInFocusChain();
    while (next != &focused
           && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(this)
                && next->window() == this))
        next = next->nextInFocusChain();
    next->setFocus(Qt::TabFocusReason);
    return true;
}

void MainWindow::openMeasurement(const QString& table) { m_wizard->openMeasurement(table); }

// close() goes through closeEvent, so the session is closed as usual.
void MainWindow::closeForSecondInstance(const QString& message)
{
    m_data.dialogs().information(message);
    close();
}

void MainWindow::showHomePage() { m_pages->setCurrentIndex(0); }

QString MainWindow::caption() const { return windowTitle(); }

void MainWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::setCompanies(const Companies& companies) { m_wizard->runPage()->setCompanies(companies); }

void MainWindow::openPatientRegister() { m_register->openAtStartUp(); }

void MainWindow::showMessages()
{
    // Does nothing until setMessagesWindow has been called.
    if (m_messages)
        m_messages->showMessages();
}

void MainWindow::setHelpEntryVisible(bool visible)
{
    // Only N2 is toggled; if it is missing, nothing changes.
    if (auto* entry = m_helpMenu->findChild<QAction*>(QStringLiteral("N2")))
        entry->setVisible(visible);
}

void MainWindow::closeSerialPort() { m_wizard->probe().close(); }

void MainWindow::closePatientRegister()
{
    // The grid's open editor is committed before the register closes.
    m_patients->listPage()->patientGrid()->commitOpenEditor();
    m_register->close();
}
