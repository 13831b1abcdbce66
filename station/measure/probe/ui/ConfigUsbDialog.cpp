/*
 * Runs the adapter setup as stages of one dialog. Showing it starts the installer and a progress
 * timer, and the timer's end reveals the instructions and the search button. Each search lists the
 * ports it looked at, and repeated failures switch to a manual choice. A found port is written
 * into the referenced setting and accepts the dialog. A manual choice writes the setting when it
 * is selected, and the close button accepts. The referenced setting must outlive the dialog.
 */
#include "station/measure/probe/ui/ConfigUsbDialog.h"

#include "common/LanguageTexts.h"
#include "station/data/DataModule.h"
#include "station/measure/probe/DriverInstaller.h"
#include "station/measure/probe/SerialPortFinder.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ConfigUsbDialog::ConfigUsbDialog(DataModule& station, QString& portSetting, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_data(station),
      m_portSetting(portSetting)
{
    setObjectName(QStringLiteral("TConfigUsb"));
    setWindowTitle(QStringLiteral("ConfigUsb"));
    setModal(true);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    // Widgets are added in call order, which sets their top-to-bottom order in the layout.
    auto label = [this, layout](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
        return l;
    };
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("RzProgressBar1"));
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress);
    m_wait = label("Label1");
    m_lines[0] = label("Label2");
    m_lines[1] = label("Label3");
    m_lines[2] = label("Label4");
    m_search = new QPushButton(this);
    m_search->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(m_search);
    m_choose = label("Label5");
    m_ports = new QComboBox(this);
    m_ports->setObjectName(QStringLiteral("ComboBox1"));
    layout->addWidget(m_ports);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Button2"));
    layout->addWidget(m_close);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    // One step every 330 ms from 0 to 99 makes the wait about 33 seconds.
    m_timer.setInterval(330);
    connect(&m_timer, &QTimer::timeout, this, &ConfigUsbDialog::advanceProgress);
    connect(m_search, &QPushButton::clicked, this, &ConfigUsbDialog::findPort);
    connect(m_close, &QPushButton::clicked, this, &ConfigUsbDialog::closeDialog);
    connect(m_ports, &QComboBox::activated, this, &ConfigUsbDialog::choosePort);
    applyTexts();
}

void ConfigUsbDialog::applyTexts()
{
    const LanguageTexts texts = LanguageTexts::load(m_data.session().folder(), m_data.lang);
    auto text = [&](const char* key) { return texts.text(QLatin1String(key), LanguageTexts::kCaptionMissing); };
    m_wait->setText(text("CU1"));
    m_lines[0]->setText(text("CU2"));
    m_lines[1]->setText(text("CU3"));
    m_lines[2]->setText(text("CU4"));
    m_search->setText(text("CU5"));
    m_close->setText(text("CU6"));
    m_choose->setText(text("CU7"));
}

void ConfigUsbDialog::showStage(bool waiting, bool manual)
{
    m_progress->setVisible(waiting);
    m_wait->setVisible(waiting);
    for (QLabel* line : m_lines)
        line->setVisible(!waiting && !manual);
    m_search->setVisible(!waiting && !manual);
    m_choose->setVisible(manual);
    m_ports->setVisible(manual);
    m_close->setVisible(manual);
}

void ConfigUsbDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing restarts the installer and the wait, and resets the attempt count.
    startDriverInstall();
}

void ConfigUsbDialog::startDriverInstall()
{
    // The installer object is temporary; the dialog's wait is the progress timer, not the
    // installer.
    DriverInstaller(m_data.session().folder()).start();
    m_progress->setValue(0);
    showStage(true, false);
    m_timer.start();
    m_attempts = 0;
}

void ConfigUsbDialog::advanceProgress()
{
    m_progress->setValue(m_progress->value() + 1);
    // Ends at 99, not 100: the timer stops and the instructions and search button appear.
    if (m_progress->value() >= 99) {
        m_timer.stop();
        showStage(false, false);
    }
}

void ConfigUsbDialog::findPort()
{
    QStringList looked;
    const QString port = serial_port_finder::find(&looked);
    // The list is replaced on each search. On a failed search it holds every port looked at, ready
    // for the manual choice.
    m_ports->clear();
    m_ports->addItems(looked);
    if (!port.isEmpty()) {
        m_portSetting = port;
        accept();
        return;
    }
    // The count is tested before it grows, so searches 1 to 4 change nothing and the fifth failed
    // search shows the manual stage. Later searches keep that stage.
    if (m_attempts > 3)
        showStage(false, true);
    ++m_attempts;
}

void ConfigUsbDialog::choosePort(int index)
{
    // Choosing only writes the setting; the dialog stays open until the close button.
    if (index >= 0)
        m_portSetting = m_ports->itemText(index);
}

void ConfigUsbDialog::closeDialog()
{
    m_timer.stop();
    // Closing accepts whether or not a port was chosen; the setting keeps its last value.
    accept();
}

// Escape, which calls reject, does nothing either.
void ConfigUsbDialog::reject()
{
    // No title-bar buttons: the dialog ends by a found port or its close button.
}
