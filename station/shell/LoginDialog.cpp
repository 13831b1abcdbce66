/*
 * Builds the fixed-size login dialog on top of the station's data module. The controls are filled
 * from the settings file on the first show, and each language change reloads all texts and Qt's
 * translations for the code stored in the data module's lang. OK runs a LoginAttempt that writes
 * its progress to the status bar, and the dialog is accepted only on LoggedIn.
 */
#include "station/shell/LoginDialog.h"

#include "common/QtTranslations.h"
#include "common/StationSettings.h"
#include "station/data/DataModule.h"
#include "station/session/LoginAttempt.h"
#include "station/shell/Logo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 507;
constexpr int kHeight = 189;

// Sets the object name and returns the widget, so creating and naming fit in one expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

const char* kStyle = R"(
QDialog#LoginDialog { background: #f4f7f9; }
QLabel#Label7 { font-size: 13pt; font-weight: 600; color: #1d5f8a; }
QLabel#Label6 { color: #4b5b66; }
QLabel#Label1, QLabel#Label2 { color: #33424d; }
QLineEdit { padding: 3px 5px; border: 1px solid #b8c6d0; border-radius: 3px; background: white; }
QLineEdit:focus { border-color: #2b8fb3; }
QPushButton { min-width: 82px; padding: 4px 10px; }
QStatusBar { background: #e3eaef; border-top: 1px solid #c9d4dc; }
QStatusBar::item { border: none; }
)";
} // namespace

LoginDialog::LoginDialog(DataModule& station, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_data(station)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setFixedSize(kWidth, kHeight);
    setStyleSheet(QString::fromLatin1(kStyle));
    buildControls();
}

void LoginDialog::buildControls()
{
    auto* logo = named(new QLabel(this), "Image3");
    logo->setPixmap(logoPixmap(m_data.session().folder(), 72));
    logo->setFixedSize(80, 80);
    logo->setAlignment(Qt::AlignCenter);

    m_title = named(new QLabel(QStringLiteral("??????"), this), "Label7");
    m_subtitle = named(new QLabel(QStringLiteral("??????"), this), "Label6");
    m_loginLabel = named(new QLabel(QStringLiteral("??????"), this), "Label2");
    m_passwordLabel = named(new QLabel(QStringLiteral("??????"), this), "Label1");
    m_login = named(new QLineEdit(this), "Edit1");
    m_login->setMaxLength(100);
    m_password = named(new QLineEdit(this), "Password");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(100);
    m_loginLabel->setBuddy(m_login);
    m_passwordLabel->setBuddy(m_password);

    m_checkUsb = named(new QCheckBox(QStringLiteral("USB-щуп"), this), "CheckUSB");
    m_lang = named(new QComboBox(this), "RzComboBox1");
    // The combo box is editable so a code missing from the list can be typed; NoInsert keeps typed
    // codes out of the list.
    m_lang->setEditable(true);
    m_lang->setMaxVisibleItems(10);
    m_lang->setInsertPolicy(QComboBox::NoInsert);
    m_lang->setFixedWidth(64);
    m_lang->setEditText(QStringLiteral("RU"));
    // Typed text is forced to upper case and each keystroke switches the language at once: typing
    // "e" shows "E" and sets lang to "e".
    connect(m_lang->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text)
            m_lang->lineEdit()->setText(upper);
        languageChosen();
    });
    connect(m_lang, &QComboBox::textActivated, this, [this] { languageChosen(); });

    m_ok = named(new QPushButton(QStringLiteral("??"), this), "OKBtn");
    // OK is the default button, so Enter in either field logs in.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = named(new QPushButton(QStringLiteral("??"), this), "CancelBtn");
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(m_cancel, &QPushButton::clicked, this, &LoginDialog::cancel);

    auto* statusBar = named(new QStatusBar(this), "StatusBar1");
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setAlignment(Qt::AlignCenter);
    statusBar->addWidget(m_status, 1);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(2);
    fields->addWidget(m_loginLabel, 0, 0);
    fields->addWidget(m_passwordLabel, 0, 1);
    fields->addWidget(m_login, 1, 0);
    fields->addWidget(m_password, 1, 1);

    auto* options = new QHBoxLayout;
    options->addWidget(m_checkUsb);
    options->addSpacing(12);
    options->addWidget(m_lang);
    options->addStretch(1);
    options->addWidget(m_ok);
    options->addWidget(m_cancel);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(m_title);
    right->addWidget(m_subtitle);
    right->addSpacing(4);
    right->addLayout(fields);
    right->addSpacing(6);
    right->addLayout(options);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 10, 14, 6);
    body->setSpacing(12);
    body->addWidget(logo, 0, Qt::AlignTop);
    body->addLayout(right, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(body, 1);
    outer->addWidget(statusBar);
}

void LoginDialog::showEvent(QShowEvent* event)
{
    // Filling happens after the base show event and only once, guarded by m_activated, so a later
    // show keeps what the operator typed.
    QDialog::showEvent(event);
    fillFromSettings();
}

void LoginDialog::fillFromSettings()
{
    if (m_activated)
        return;
    m_activated = true;
    const StationSettings settings(m_data.session().folder());
    m_login->setText(settings.user());
    // The language goes into the data module before loadTexts, because loadTexts reads it from
    // there.
    m_data.lang = settings.lang();
    m_checkUsb->setChecked(settings.usbTicked());
    m_lang->clear();
    for (const QString& code : settings.languages())
        m_lang->addItem(code.toUpper());
    // The edit text shows the settings language even when that code is not among the listed ones.
    m_lang->setEditText(m_data.lang.toUpper());
    loadTexts();
    m_password->setFocus();
}

void LoginDialog::loadTexts()
{
    m_texts = LoginTexts::load(m_data.session().folder(), m_data.lang);
    // Qt's own dialog texts follow the same language as the station's texts.
    qt_translations::follow(m_data.lang);
    setWindowTitle(m_texts.windowTitle);
    m_passwordLabel->setText(m_texts.passwordLabel);
    m_loginLabel->setText(m_texts.loginLabel);
    m_title->setText(m_texts.title);
    m_subtitle->setText(m_texts.subtitle);
    m_ok->setText(m_texts.okButton);
    m_cancel->setText(m_texts.cancelButton);
    m_status->setText(m_texts.prompt);
    m_checkUsb->setText(m_texts.usbProbe);
}

void LoginDialog::languageChosen()
{
    // The shown upper-case code goes back to trimmed lower case for the data module, so " EN "
    // becomes "en".
    m_data.lang = m_lang->currentText().trimmed().toLower();
    loadTexts();
}

QString LoginDialog::statusText() const { return m_status->text(); }

// Each status text is on screen before the blocking step that follows it.
void LoginDialog::showStatus(const QString& text)
{
    m_status->setText(text);
    // repaint draws the label at once, so the text is already visible while the login steps that
    // follow block the event loop.
    m_status->repaint();
}

void LoginDialog::logIn()
{
    LoginAttempt attempt(m_data, m_texts, [this](const QString& text) { showStatus(text); });
    // An executable set on the dialog is passed on only when one was set.
    if (!m_executable.isEmpty())
        attempt.setExecutable(m_executable);
    const LoginInput input{m_login->text(), m_password->text(), m_data.lang, m_checkUsb->isChecked()};
    // Any other outcome leaves the dialog open for another try.
    if (attempt.run(input) == LoginAttempt::Outcome::LoggedIn)
        accept();
}

void LoginDialog::cancel()
{
    // The flag is cleared before rejecting, so the caller sees the station as not logged in.
    m_data.loggedIn = false;
    QDialog::reject();
}

// Escape goes through reject as well, so it clears the flag like the Cancel button.
void LoginDialog::reject() { cancel(); }
