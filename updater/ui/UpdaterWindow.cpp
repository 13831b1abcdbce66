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
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Проверка обновлений"));
    buildControls();
    connect(m_button2, &QPushButton::clicked, this, &UpdaterWindow::Button2Click);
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
    m_image3 = addLabel("Image3", QString());
    m_image3->setAlignment(Qt::AlignCenter);
    const QPixmap picture(QDir(m_folder).filePath(QStringLiteral("img/tavrix.png")));
    if (!picture.isNull())
        m_image3->setPixmap(picture.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_label6 = addLabel("Label6", QStringLiteral("Энергоинформационное тестирование"));
    m_label7 = addLabel("Label7", QStringLiteral("ТАВРИКС"));
    m_label8 = addLabel("Label8", QStringLiteral("(не медицинский вид тестирования)"));
    m_label2 = addLabel("Label2", QStringLiteral("Обновление программы:"));
    m_label3 = addLabel("Label3", QStringLiteral("Версия программы:"));
    m_label4 = addLabel("Label4", QStringLiteral("версия"));
    m_label5 = addLabel("Label5", QStringLiteral("Ваш номер:"));
    m_label9 = addLabel("Label9", QStringLiteral("Label9"));
    m_label1 = addLabel("Label1", QStringLiteral("..."));
    m_button2 = new QPushButton(QStringLiteral("Обновить (Update)"), this);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_progressBar1 = new QProgressBar(this);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setRange(0, 100);
    m_progressBar1->setValue(0);

    QFont title = m_label7->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.6);
    m_label7->setFont(title);
    for (QLabel* centred : {m_label6, m_label7, m_label8, m_label2, m_label1})
        centred->setAlignment(Qt::AlignCenter);
    m_label1->setMinimumWidth(360);

    auto* values = new QFormLayout;
    values->addRow(m_label3, m_label4);
    values->addRow(m_label5, m_label9);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_image3, m_label6, m_label7, m_label8, m_label2})
        layout->addWidget(w);
    layout->addLayout(values);
    layout->addWidget(m_label1);
    layout->addWidget(m_progressBar1);
    layout->addWidget(m_button2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UpdaterWindow::FormActivate()
{
    m_settings = UpdaterSettings::read(m_folder);
    m_texts = UpdaterTexts::load(m_folder, m_settings.lang);
    qt_translations::follow(m_settings.lang);
    const WindowCaptions c = WindowCaptions::make(m_settings, m_texts);
    setWindowTitle(c.title);
    m_label6->setText(c.label6);
    m_label7->setText(c.label7);
    m_label8->setText(c.label8);
    m_label2->setText(c.label2);
    m_label3->setText(c.label3);
    m_label4->setText(c.label4);
    m_label5->setText(c.label5);
    m_label9->setText(c.label9);
    m_button2->setText(c.button2);
    m_label3->setVisible(c.versionVisible);
    m_label4->setVisible(c.versionVisible);
}

void UpdaterWindow::Button2Click()
{
    if (m_chain.run() == UpdateChain::Outcome::StationStarted)
        close();
}

void UpdaterWindow::showStatus(const QString& text) { m_label1->setText(text); }
void UpdaterWindow::showProgress(int percent) { m_progressBar1->setValue(percent); }
void UpdaterWindow::showVersion(const QString& version) { m_label4->setText(version); }

void UpdaterWindow::setBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void UpdaterWindow::keepResponsive() { QApplication::processEvents(); }

bool UpdaterWindow::event(QEvent* event)
{
    // The texts and settings are read again at every activation, but not under a running chain.
    if (event->type() == QEvent::WindowActivate && !m_chain.isRunning())
        FormActivate();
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
