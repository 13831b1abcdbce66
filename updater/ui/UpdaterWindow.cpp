/*
 * Implements the updater's window, which is also the view the update chain reports to. The
 * constructor builds the controls with built-in texts, and applySettings then replaces those texts
 * from the station settings and the language file. The window calls applySettings again at each
 * activation, unless the chain is running. The button runs the chain on the GUI thread. While it
 * runs, closing is refused, and status, progress and cursor changes arrive through the view
 * methods.
 */
#include "updater/ui/UpdaterWindow.h"

#include "common/QtTranslations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

UpdaterWindow::UpdaterWindow(QString programFolder, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint),
      m_folder(std::move(programFolder)), m_chain(m_folder, m_texts, *this, dialogs)
{
    setObjectName(QStringLiteral("UpdaterWindow"));
    setWindowTitle(QStringLiteral("Проверка обновлений"));
    buildControls();
    connect(m_update, &QPushButton::clicked, this, &UpdaterWindow::patientPageBack);
}

UpdaterWindow::~UpdaterWindow() = default;

QLabel* UpdaterWindow::addLabel(const char* name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    return label;
}

void UpdaterWindow::buildControls()
{
    m_logo = addLabel("Image3", QString());
    m_logo->setAlignment(Qt::AlignCenter);
    const QPixmap picture(QDir(m_folder).filePath(QStringLiteral("img/tavrix.png")));
    // If the picture is missing or unreadable, the logo label stays empty.
    if (!picture.isNull())
        m_logo->setPixmap(picture.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_subtitle = addLabel("Label6", QStringLiteral("Энергоинформационное тестирование"));
    m_productName = addLabel("Label7", QStringLiteral("ТАВРИКС"));
    m_disclaimer = addLabel("Label8", QStringLiteral("(не медицинский вид тестирования)"));
    m_updateHeading = addLabel("Label2", QStringLiteral("Обновление программы:"));
    m_versionLabel = addLabel("Label3", QStringLiteral("Версия программы:"));
    m_version = addLabel("Label4", QStringLiteral("версия"));
    m_operatorNumberLabel = addLabel("Label5", QStringLiteral("Ваш номер:"));
    m_operatorNumber = addLabel("Label9", QStringLiteral("Label9"));
    m_status = addLabel("Label1", QStringLiteral("..."));
    m_update = new QPushButton(QStringLiteral("Обновить (Update)"), this);
    m_update->setObjectName(QStringLiteral("Button2"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    QFont title = m_productName->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.6);
    m_productName->setFont(title);
    for (QLabel* centred : {m_subtitle, m_productName, m_disclaimer, m_updateHeading, m_status})
        centred->setAlignment(Qt::AlignCenter);
    m_status->setMinimumWidth(360);

    auto* values = new QFormLayout;
    values->addRow(m_versionLabel, m_version);
    values->addRow(m_operatorNumberLabel, m_operatorNumber);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_logo, m_subtitle, m_productName, m_disclaimer, m_updateHeading})
        layout->addWidget(w);
    layout->addLayout(values);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(m_update);
    // The window takes the layout's size and cannot be resized by the user. Its size follows the
    // texts that applySettings sets.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UpdaterWindow::applySettings()
{
    m_settings = UpdaterSettings::read(m_folder);
    // The language comes from the settings read just before, and it is empty in install mode.
    m_texts = UpdaterTexts::load(m_folder, m_settings.lang);
    qt_translations::follow(m_settings.lang);
    const WindowCaptions c = WindowCaptions::make(m_settings, m_texts);
    setWindowTitle(c.title);
    m_subtitle->setText(c.subtitle);
    m_productName->setText(c.productName);
    m_disclaimer->setText(c.disclaimer);
    m_updateHeading->setText(c.updateHeading);
    m_versionLabel->setText(c.versionLabel);
    m_version->setText(c.version);
    m_operatorNumberLabel->setText(c.operatorNumberLabel);
    m_operatorNumber->setText(c.operatorNumber);
    m_update->setText(c.updateButton);
    m_versionLabel->setVisible(c.versionVisible);
    m_version->setVisible(c.versionVisible);
}

void UpdaterWindow::patientPageBack()
{
    // The call blocks until the chain finishes. The window closes only when the station was
    // started; otherwise it stays open for another attempt.
    if (m_chain.run() == UpdateChain::Outcome::StationStarted)
        close();
}

void UpdaterWindow::showStatus(const QString& text) { m_status->setText(text); }
void UpdaterWindow::showProgress(int percent) { m_progress->setValue(percent); }
void UpdaterWindow::showVersion(const QString& version) { m_version->setText(version); }

void UpdaterWindow::setBusyCursor(bool busy)
{
    // Override cursors stack, and each restore removes one level, so every setBusyCursor(true)
    // needs a matching false.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Processing events here can deliver activation and close events while the chain runs, which is
// why event() and closeEvent() check isRunning().
void UpdaterWindow::keepResponsive() { QApplication::processEvents(); }

bool UpdaterWindow::event(QEvent* event)
{
    // The texts and settings are read again at every activation, but not under a running chain.
    if (event->type() == QEvent::WindowActivate && !m_chain.isRunning())
        applySettings();
    return QWidget::event(event);
}

void UpdaterWindow::closeEvent(QCloseEvent* event)
{
    // The chain runs on this window's stack; closing under it would pull the window away.
    if (m_chain.isRunning())
        event->ignore();
    else
        event->accept();
}
