#include "station/shell/AboutDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Creates a label with the given object name and text the mouse can select, so values can be
// copied; the parent owns it.
QLabel* namedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

AboutDialog::AboutDialog(const AboutFacts& facts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(facts.title);

    QLabel* name = namedLabel(facts.programName, "AboutName", this);
    QFont bigger = name->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.6);
    bigger.setBold(true);
    name->setFont(bigger);
    QLabel* description = namedLabel(facts.description, "AboutDescription", this);

    m_version = namedLabel(facts.version, "AboutVersion", this);
    m_server = namedLabel(facts.server, "AboutServer", this);
    QLabel* versionLabel = namedLabel(facts.versionLabel, "AboutVersionLabel", this);
    QLabel* serverLabel = namedLabel(facts.serverLabel, "AboutServerLabel", this);
    versionLabel->setBuddy(m_version);
    serverLabel->setBuddy(m_server);
    auto* values = new QFormLayout;
    values->addRow(versionLabel, m_version);
    values->addRow(serverLabel, m_server);

    QLabel* copyright = namedLabel(facts.copyright, "AboutCopyright", this);
    copyright->setWordWrap(true);
    // The heading is the first line, then one indented "name — licence" line per component; an
    // empty component list leaves only the heading.
    QStringList lines{facts.componentsHeading};
    for (const AboutFacts::Component& component : facts.components)
        lines << QStringLiteral("  %1 — %2").arg(component.name, component.licence);
    m_licences = namedLabel(lines.join(QLatin1Char('\n')), "AboutLicences", this);
    m_licences->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("AboutClose"));
    close->setText(facts.closeButton);
    close->setAccessibleName(facts.closeButton);
    // Close emits rejected, so the dialog ends with QDialog::Rejected as with Escape.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addLayout(values);
    layout->addSpacing(8);
    layout->addWidget(copyright);
    layout->addWidget(m_licences);
    layout->addWidget(buttons);
    setFixedWidth(460);
}

QString AboutDialog::versionText() const { return m_version->text(); }
QString AboutDialog::serverText() const { return m_server->text(); }
QString AboutDialog::licenceText() const { return m_licences->text(); }
