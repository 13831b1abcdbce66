/*
 * Builds the operator's profile form from kFields, with one labelled editor per field, the
 * password behind a show toggle, and a store button. loadFields fills the form from the operator's
 * row and marks it loaded. fields() and setFields() find the line edits by object name, so those
 * names must match kFields. storeProfile reads the form back and writes it in one statement, but
 * only after a successful load, and tells the operator the outcome.
 */
#include "station/remote/ui/ProfilePage.h"

#include "common/DbError.h"
#include "common/LanguageTexts.h"
#include "station/data/CentralRetry.h"
#include "station/data/DataModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One form row: the label's object name, the editor's object name and the editor's maximum length,
// which the date field ignores.
struct FieldSpec {
    const char* label;
    const char* field;
    int maxLength;
};
// Top to bottom; the additional e-mail field carries two labels. Label35 … Label39 read
// "Телефон 1", "Телефон 2", "Телефон 3", "Сайт", "Примечание".
const FieldSpec kFields[] = {
    {"Label29", "E_fio", 200},  {"Label30", "E_dat_r", 0},     {"Label31", "E_email", 100},
    {"Label32", "E_user", 100}, {"Label33", "E_pasword", 100}, {"Label34", "E_dop_email", 100},
    {"Label35", "E_tel1", 50},  {"Label36", "E_tel2", 50},     {"Label37", "E_tel3", 50},
    {"Label38", "E_sait", 200}, {"Label39", "E_prim", 1000},
};
} // namespace

ProfilePage::ProfilePage(DataModule& station, QWidget* parent) : QWidget(parent), m_data(station)
{
    setObjectName(QStringLiteral("TabSheet9"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    outer->addLayout(form);
    for (const FieldSpec& spec : kFields) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(spec.label));
        QWidget* editor = nullptr;
        // The birth date is the only editor that is not a line edit. m_birth is assigned only
        // here, so kFields must keep its "E_dat_r" entry for fields() and setFields() to work.
        if (QLatin1String(spec.field) == QLatin1String("E_dat_r")) {
            m_birth = new QDateEdit(this);
            m_birth->setObjectName(QLatin1String(spec.field));
            m_birth->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            m_birth->setCalendarPopup(true);
            editor = m_birth;
        } else {
            editor = addField(spec.field, spec.maxLength);
        }
        // The buddy lets the label's mnemonic move keyboard focus to the editor.
        label->setBuddy(editor);
        if (QLatin1String(spec.field) == QLatin1String("E_pasword")) {
            form->addRow(label, withShowToggle(qobject_cast<QLineEdit*>(editor)));
        } else if (QLatin1String(spec.field) == QLatin1String("E_dop_email")) {
            auto* second = new QLabel(this);
            second->setObjectName(QStringLiteral("Label65"));
            second->setBuddy(editor);
            auto* labels = new QWidget(this);
            auto* stack = new QVBoxLayout(labels);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(0);
            stack->addWidget(label, 0, Qt::AlignRight);
            stack->addWidget(second, 0, Qt::AlignRight);
            form->addRow(labels, editor);
        } else {
            form->addRow(label, editor);
        }
    }
    auto* store = new QPushButton(this);
    store->setObjectName(QStringLiteral("Button7"));
    outer->addWidget(store, 0, Qt::AlignRight);
    outer->addStretch(1);
    connect(store, &QPushButton::clicked, this, &ProfilePage::storeProfile);
}

QLineEdit* ProfilePage::addField(const char* name, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    // Caps what the operator can type, for example 50 characters in a telephone field.
    edit->setMaxLength(maxLength);
    return edit;
}

// The password field shows dots, so that it does not lie open on the screen; the check box
// beside it reveals it for checking what was typed.
QWidget* ProfilePage::withShowToggle(QLineEdit* password)
{
    m_password = password;
    m_password->setEchoMode(QLineEdit::Password);
    m_showPassword = new QCheckBox(this);
    m_showPassword->setObjectName(QStringLiteral("ShowPassword"));
    const QString caption = LanguageTexts::load(m_data.session().folder(), m_data.lang)
                                .text(QStringLiteral("profile_show_password"), LanguageTexts::kCaptionMissing);
    m_showPassword->setText(caption);
    m_showPassword->setAccessibleName(caption);
    connect(m_showPassword, &QCheckBox::toggled, this, &ProfilePage::showPassword);
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_password, 1);
    layout->addWidget(m_showPassword);
    return row;
}

void ProfilePage::showPassword(bool shown)
{
    m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // When called directly, as loadFields does, this brings the box into line with the field. Its
    // toggled signal then calls back here with the same value, the states match, and the chain
    // stops.
    if (m_showPassword->isChecked() != shown)
        m_showPassword->setChecked(shown);
}

OperatorProfile ProfilePage::fields() const
{
    // Each line edit is found by its object name, so every name used below must appear in kFields.
    auto text = [this](const char* name) { return findChild<QLineEdit*>(QLatin1String(name))->text(); };
    OperatorProfile p;
    p.name = text("E_fio");
    p.birthDate = m_birth->date();
    p.email = text("E_email");
    p.user = text("E_user");
    p.password = text("E_pasword");
    p.extraEmail = text("E_dop_email");
    p.tel1 = text("E_tel1");
    p.tel2 = text("E_tel2");
    p.tel3 = text("E_tel3");
    p.site = text("E_sait");
    p.note = text("E_prim");
    return p;
}

void ProfilePage::setFields(const OperatorProfile& p)
{
    auto set = [this](const char* name, const QString& value) {
        findChild<QLineEdit*>(QLatin1String(name))->setText(value);
    };
    set("E_fio", p.name);
    // A missing birth date shows as 01.01.2000, and fields() then reads that date back, so a later
    // store writes it.
    m_birth->setDate(p.birthDate.isValid() ? p.birthDate : QDate(2000, 1, 1));
    set("E_email", p.email);
    set("E_user", p.user);
    set("E_pasword", p.password);
    set("E_dop_email", p.extraEmail);
    set("E_tel1", p.tel1);
    set("E_tel2", p.tel2);
    set("E_tel3", p.tel3);
    set("E_sait", p.site);
    set("E_prim", p.note);
}

bool ProfilePage::loadFields()
{
    // Loading needs the central server; without it the operator sees the last central error and
    // the form keeps its current contents.
    CentralBracket central(m_data);
    if (!central.connected()) {
        m_data.dialogs().error(m_data.lastCentralError());
        return false;
    }
    // With no current operator row, this returns false without a message and leaves m_loaded
    // unchanged.
    if (!m_data.operatorRow().atRow())
        return false;
    setFields(OperatorProfile::fromOperatorRow(m_data));
    // Hides the password again, even if the operator had revealed it before.
    showPassword(false);
    m_loaded = true;
    return true;
}

void ProfilePage::storeProfile()
{
    bool stored = false;
    bool waiting = false;
    try {
        // If the connection is gone or the form was never loaded, the body returns with stored
        // still false, so nothing is written and the failure message is shown.
        CentralRetry(m_data).runConnected([&] {
            if (!m_data.central().isConnected() || !m_loaded)
                return;
            // The flag pushes the wait cursor only once, even if the body runs more than once, so
            // the single restore below balances it.
            if (!waiting)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            waiting = true;
            const OperatorProfile profile = fields();
            m_data.central().execute(profile.storeStatement(m_data));
            // The station takes the new login and password only after the update has run; an
            // execute that throws skips this.
            m_data.setOperatorCredentials(profile.user, profile.password);
            stored = true;
        });
    } catch (const db::Error&) {
        // Told below, once the connection is closed and the wait cursor gone.
    }
    // Restores the cursor only if it was set, before any message box appears.
    if (waiting)
        QApplication::restoreOverrideCursor();
    const Session& session = m_data.session();
    if (stored)
        m_data.dialogs().information(session.u(Message::ProfileStored));
    else
        m_data.dialogs().error(session.u(Message::ProfileNotStored));
}
