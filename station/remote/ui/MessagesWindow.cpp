/*
 * Modal messages dialog: the first tab lists the operator's pending messages and their replies,
 * and the second lists the locally kept earlier ones. showMessages fills the window through
 * fetchMessages before exec. Pending messages are archived and deleted centrally right after they
 * are displayed. The close button is enabled only when nothing is pending or the read box is
 * ticked, and reject routes Esc through the same rule. Captions come from the language texts once,
 * at construction.
 */
#include "station/remote/ui/MessagesWindow.h"

#include "common/DbError.h"
#include "common/LanguageTexts.h"
#include "common/NumberText.h"
#include "station/data/CentralRetry.h"
#include "station/data/DataModule.h"
#include "station/remote/Links.h"
#include "station/remote/MessageArchive.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Navy draws received messages and maroon draws the operator's own replies.
const QString kNavy = QStringLiteral("#000080");
const QString kMaroon = QStringLiteral("#800000");

// Escapes a line for rich text and turns web and mail addresses into links.
QString linked(const QString& line)
{
    static const QRegularExpression address(
        QStringLiteral(R"((https?://[^\s<>"]+|www\.[^\s<>"]+|mailto:[^\s<>"]+|[\w.+-]+@[\w-]+\.[\w.-]+))"));
    QString html;
    qsizetype last = 0;
    for (auto it = address.globalMatch(line); it.hasNext();) {
        const auto match = it.next();
        // The text between matches is escaped, so markup in a message shows as plain characters.
        html += line.mid(last, match.capturedStart() - last).toHtmlEscaped();
        QString target = match.captured();
        if (target.startsWith(QLatin1String("www.")))
            target.prepend(QLatin1String("http://"));
        else if (!target.contains(QLatin1String("://")) && !target.startsWith(QLatin1String("mailto:")))
            target.prepend(QLatin1String("mailto:"));
        // Both the href and the visible text are escaped, so a quote or ampersand in an address
        // cannot break the anchor.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), match.captured().toHtmlEscaped());
        last = match.capturedEnd();
    }
    // The text after the last match, or the whole line when nothing matched.
    return html + line.mid(last).toHtmlEscaped();
}
} // namespace

// Custom hints with only the title hint give a title bar without its close button.
MessagesWindow::MessagesWindow(DataModule& station, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_data(station), m_center(station)
{
    setObjectName(QStringLiteral("Tmess1"));
    setFixedSize(573, 396);
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(36);
    banner->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #1f4e79, stop:1 #5b9bd5);"
                       "color: white; font-size: 15px; font-weight: bold; padding-left: 10px;"));
    layout->addWidget(banner);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("MessageTabs"));
    m_text = new QTextBrowser(m_tabs);
    m_text->setObjectName(QStringLiteral("JvRichEdit1"));
    // The browsers do not follow links themselves; anchorClicked sends every click to openLink and
    // its scheme check.
    m_text->setOpenLinks(false);
    m_tabs->addTab(m_text, QString());
    m_earlier = new QTextBrowser(m_tabs);
    m_earlier->setObjectName(QStringLiteral("EarlierMessages"));
    m_earlier->setOpenLinks(false);
    m_tabs->addTab(m_earlier, QString());
    layout->addWidget(m_tabs, 1);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    m_reply = new QLineEdit(this);
    m_reply->setObjectName(QStringLiteral("Edit1"));
    // Replies are cut to 250 characters at input.
    m_reply->setMaxLength(250);
    layout->addWidget(m_reply);
    auto* row = new QHBoxLayout;
    m_read = new QCheckBox(this);
    m_read->setObjectName(QStringLiteral("CheckBox1"));
    m_send = new QPushButton(this);
    m_send->setObjectName(QStringLiteral("BitBtn1"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("BitBtn2"));
    // Without auto-default, Enter in the reply line only sends through returnPressed and never
    // also presses a focused button.
    m_send->setAutoDefault(false);
    m_close->setAutoDefault(false);
    row->addWidget(m_read);
    row->addStretch(1);
    row->addWidget(m_send);
    row->addWidget(m_close);
    layout->addLayout(row);

    connect(m_read, &QCheckBox::toggled, this, &MessagesWindow::readConfirmed);
    connect(m_send, &QPushButton::clicked, this, &MessagesWindow::sendReply);
    // Enter in the reply line sends too, which bypasses the send button's enabled state, so
    // sendReply checks the text again.
    connect(m_reply, &QLineEdit::returnPressed, this, &MessagesWindow::sendReply);
    // Nothing to send until the reply holds more than spaces.
    m_send->setEnabled(false);
    connect(m_reply, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_send->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_close, &QPushButton::clicked, this, &MessagesWindow::closeWindow);
    connect(m_text, &QTextBrowser::anchorClicked, this, &MessagesWindow::openLink);
    connect(m_earlier, &QTextBrowser::anchorClicked, this, &MessagesWindow::openLink);
    // Captions are set once here; the window does not follow a later language change.
    applyTexts();
}

void MessagesWindow::applyTexts()
{
    const LanguageTexts texts = LanguageTexts::load(m_data.session().folder(), m_data.lang);
    // Keys missing from the language file show the shared missing-caption text, and the two
    // headings use the missing-message text.
    const QString& missing = LanguageTexts::kCaptionMissing;
    // The headings are kept in members because headingOf and sendReply use them long after this
    // call.
    m_messageHeading = texts.text(QStringLiteral("MS1"), LanguageTexts::kMessageMissing);
    m_replyHeading = texts.text(QStringLiteral("MS2"), LanguageTexts::kMessageMissing);
    setWindowTitle(texts.text(QStringLiteral("M1"), missing));
    // The banner and the label are not kept as members, so they are found by the object names
    // given in the constructor.
    findChild<QLabel*>(QStringLiteral("Image1"))->setText(texts.text(QStringLiteral("M1"), missing));
    findChild<QLabel*>(QStringLiteral("Label1"))->setText(texts.text(QStringLiteral("M2"), missing));
    m_read->setText(texts.text(QStringLiteral("M3"), missing));
    m_send->setText(texts.text(QStringLiteral("M4"), missing));
    m_close->setText(texts.text(QStringLiteral("M5"), missing));
    m_tabs->setTabText(0, texts.text(QStringLiteral("messages_run"), missing));
    m_tabs->setTabText(1, texts.text(QStringLiteral("messages_earlier"), missing));
    // The browsers' accessible names follow their tab titles.
    m_text->setAccessibleName(m_tabs->tabText(0));
    m_earlier->setAccessibleName(m_tabs->tabText(1));
}

void MessagesWindow::appendBold(QTextBrowser* text, const QString& line, const QString& colour)
{
    // The line goes through linked, so it is escaped and linked; the colour is inserted as it
    // stands.
    text->append(QStringLiteral("<span style=\"color:%1; font-weight:bold;\">%2</span>").arg(colour, linked(line)));
}

QString MessagesWindow::headingOf(const MessageCenter::Message& message) const
{
    // Heading, four spaces, then the server's date formatted by numtext.
    return m_messageHeading + QStringLiteral("    ") + numtext::serverDateTimeText(message.date);
}

void MessagesWindow::showEarlierMessages()
{
    try {
        // The browser is cleared only after the archive read succeeds, so a failed read leaves the
        // previous list and shows the error instead.
        const auto kept = m_center.archive().earlier();
        m_earlier->clear();
        for (const auto& message : kept) {
            appendBold(m_earlier, headingOf(message), kNavy);
            appendBold(m_earlier, message.text, kNavy);
        }
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
    }
}

void MessagesWindow::fetchMessages()
{
    // Reset on every showing: the read box is unticked and the close button stays off until the
    // read box is ticked or nothing is pending.
    m_read->setChecked(false);
    m_close->setEnabled(false);
    m_reply->clear();
    // Earlier messages are listed before pending ones are fetched and archived, so the messages
    // shown now appear in the earlier tab only at the next showing.
    showEarlierMessages();
    try {
        std::vector<MessageCenter::Message> pending;
        // m_text is not cleared here, so lines appended in an earlier showing of this window stay
        // above the new ones.
        CentralRetry(m_data).runConnected([&] { pending = m_center.fetchPending(); });
        if (pending.empty()) {
            m_close->setEnabled(true);
        } else {
            for (const auto& message : pending) {
                appendBold(m_text, headingOf(message), kNavy);
                appendBold(m_text, message.text, kNavy);
            }
            m_reply->setFocus();
            // Archiving runs as soon as the messages are displayed, before the read box is ticked.
            // If it throws, the error is shown and the messages stay on the server to be shown
            // again. After any error here, the close button becomes usable only by ticking the
            // read box.
            CentralRetry(m_data).runConnected([&] { m_center.archiveShown(pending); });
        }
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
    }
}

void MessagesWindow::readConfirmed(bool checked)
{
    // Unticking the box does not disable the close button again.
    if (checked)
        m_close->setEnabled(true);
}

void MessagesWindow::sendReply()
{
    if (m_reply->text().trimmed().isEmpty())
        return;
    try {
        // The reply is appended in maroon under the reply heading only after the server call
        // returns. On an error, the text stays in the line for another try.
        CentralRetry(m_data).runConnected([&] { m_center.sendReply(m_reply->text()); });
        appendBold(m_text, m_replyHeading, kMaroon);
        appendBold(m_text, m_reply->text(), kMaroon);
        m_reply->clear();
    } catch (const db::Error& e) {
        m_data.dialogs().error(e.message());
    }
}

void MessagesWindow::closeWindow() { accept(); }

// The result is ignored, so a link with any scheme other than http, https or mailto does nothing
// when clicked.
void MessagesWindow::openLink(const QUrl& url) { links::openFromMessage(url); }

int MessagesWindow::showMessages()
{
    // The messages are in place before exec shows the dialog, and the return value is exec's
    // dialog result.
    fetchMessages();
    return exec();
}

void MessagesWindow::closeEvent(QCloseEvent* event)
{
    // The window has no title-bar buttons; the close button is the only way out.
    event->ignore();
}

// Overriding reject replaces QDialog's plain close; while the close button is disabled, Esc does
// nothing, and otherwise the dialog ends through accept.
void MessagesWindow::reject()
{
    // Esc and the window manager's close act as the close button: only once the messages are
    // marked as read.
    if (m_close->isEnabled())
        closeWindow();
}
