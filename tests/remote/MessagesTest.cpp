/*
 * Drives the messages window and the message center against a central test database whose one
 * operator has id 7. Messages posted for id 7 are fetched, shown in the JvRichEdit1 browser and
 * deleted on the central server, while messages for other ids stay there. The tests also cover how
 * the close button depends on the CheckBox1 read mark, the Esc and Enter keys, the date format,
 * replies stored with id_pos 0 and the sender in id_pos_cl, an unreachable server, and which link
 * schemes reach the desktop opener that the fixture records.
 */
#include "RemoteFixture.h"
#include "common/DbError.h"
#include "station/data/DataModule.h"
#include "station/remote/MessageCenter.h"
#include "station/remote/ui/MessagesWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

class Messages : public RemoteFixture {
protected:
    // Posts a message to the given operator id, stamped with the server's current time; the text
    // goes through sql::text, so quotes in it reach the database as typed.
    void post(int to, const QString& text)
    {
        central->run("insert into message (id_pos, dat_mes, messag, id_pos_cl) values (" + QString::number(to)
                     + ", now(), " + sql::text(text) + ", 0)");
    }
};

// Messages for id 8 must survive the fetch, which shows that the delete is limited to the
// logged-in operator's id 7. The close button stays disabled until the read mark is ticked, and
// unticking it afterwards leaves the button enabled.
TEST_F(Messages, ShownMessagesAreDeletedAndTheCloseButtonWaitsForTheReadMark)
{
    post(7, "Первое сообщение: см. http://example.org/a");
    post(7, "Второе");
    post(8, "для другого оператора");
    MessagesWindow window(data);
    auto* close = window.findChild<QPushButton*>("BitBtn2");
    auto* read = window.findChild<QCheckBox*>("CheckBox1");
    window.fetchMessages();
    const QString text = window.findChild<QTextBrowser*>("JvRichEdit1")->toPlainText();
    EXPECT_TRUE(text.contains("Первое сообщение"));
    EXPECT_TRUE(text.contains("Второе"));
    EXPECT_FALSE(text.contains("для другого"));
    EXPECT_EQ(count("select count(*) from message where id_pos=7"), 0);
    EXPECT_EQ(count("select count(*) from message where id_pos=8"), 1);
    EXPECT_FALSE(close->isEnabled());
    read->setChecked(true);
    EXPECT_TRUE(close->isEnabled());
    read->setChecked(false);
    EXPECT_TRUE(close->isEnabled());
    EXPECT_TRUE(dialogs.shown().empty());

    // The second showing of the run keeps the first showing's text and adds the new message.
    post(7, "Третье");
    // A second fetch in the same window appends the new message after the earlier text, then
    // disables close and clears the read mark again, because there is a new message to read.
    window.fetchMessages();
    const QString again = window.findChild<QTextBrowser*>("JvRichEdit1")->toPlainText();
    EXPECT_TRUE(again.contains("Первое сообщение"));
    EXPECT_LT(again.indexOf("Второе"), again.indexOf("Третье"));
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(read->isChecked());

    // Without messages the window can be closed at once.
    window.fetchMessages();
    // This fetch finds nothing new, so the operator has nothing to confirm and close is enabled at
    // once.
    EXPECT_TRUE(close->isEnabled());
}

// Esc closes the window only once it may be closed, as the close button does; Enter in the reply
// field sends the reply.
TEST_F(Messages, EscClosesOnlyOnceReadAndEnterSendsTheReply)
{
    post(7, "Новое");
    MessagesWindow window(data);
    window.fetchMessages();
    window.show();
    window.activateWindow();
    // Key clicks reach the window only while it is active, so the test waits for activation before
    // pressing Esc.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "closed before the read mark";
    window.findChild<QCheckBox*>("CheckBox1")->setChecked(true);

    auto* reply = window.findChild<QLineEdit*>("Edit1");
    reply->setFocus();
    reply->setText("Спасибо");
    QTest::keyClick(reply, Qt::Key_Return);
    EXPECT_TRUE(reply->text().isEmpty());
    // A reply is stored as a message addressed to id_pos 0.
    EXPECT_EQ(count("select count(*) from message where id_pos=0 and messag='Спасибо'"), 1);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// Worked example: the stored value '2026-03-04 05:06:07' must show as 04.03.2026 05:06:07, and the
// ISO form must not appear anywhere.
TEST_F(Messages, MessageDatesShowAsTheStationShowsDates)
{
    central->run("insert into message (id_pos, dat_mes, messag, id_pos_cl) values "
                 "(7, '2026-03-04 05:06:07', 'утро', 0)");
    MessagesWindow window(data);
    window.fetchMessages();
    const QString text = window.findChild<QTextBrowser*>("JvRichEdit1")->toPlainText();
    EXPECT_TRUE(text.contains("04.03.2026 05:06:07")) << text.toStdString();
    EXPECT_FALSE(text.contains("2026-03-04"));
}

// archiveShown deletes only the messages it is given, so a message posted between fetchPending and
// archiveShown stays on the central server.
TEST_F(Messages, MessageArrivingDuringTheShowingIsKept)
{
    post(7, "показано");
    MessageCenter center(data);
    data.connectCentral();
    const auto shown = center.fetchPending();
    ASSERT_EQ(shown.size(), 1u);
    post(7, "пришло позже");
    center.archiveShown(shown);
    db::Result left = central->admin().query("select messag from message where id_pos=7");
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.text("messag"), "пришло позже");
    EXPECT_FALSE(left.next());
}

// A reply is stored as typed; an empty one, or one of spaces only, is not sent: the button waits
// for text, and the server refuses it from any station.
TEST_F(Messages, RepliesAreStoredUnchangedAndEmptyOnesAreRefused)
{
    MessagesWindow window(data);
    auto* reply = window.findChild<QLineEdit*>("Edit1");
    auto* send = window.findChild<QPushButton*>("BitBtn1");
    // The apostrophe and the backslashes check that the reply reaches the server unchanged,
    // without lost escapes.
    const QString awkward = "It's \\' fine \\ Спасибо";
    reply->setText(awkward);
    EXPECT_TRUE(send->isEnabled());
    window.sendReply();
    EXPECT_TRUE(reply->text().isEmpty());
    for (const QString& text : {QString(), QStringLiteral("   ")}) {
        reply->setText(text);
        EXPECT_FALSE(send->isEnabled()) << '"' << text.toStdString() << '"';
        window.sendReply();
    }
    db::Result rows = central->admin().query("select * from message where id_pos=0 order by id");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text("messag"), awkward);
    EXPECT_EQ(rows.toInt("id_pos_cl"), 7);
    EXPECT_FALSE(rows.isNull("dat_mes"));
    EXPECT_FALSE(rows.next()) << "an empty reply was stored";
    CentralBracket bracket(data);
    // A call to station_reply made straight on the server, bypassing the button, still fails for
    // text of spaces only.
    EXPECT_THROW(data.central().execute(data.operatorCall("station_reply", {"  "})), db::Error);
    // The field caps input at 250 characters, so typing 300 keeps 250.
    EXPECT_EQ(reply->maxLength(), 250);
    QTest::keyClicks(reply, QString(300, 'a'));
    EXPECT_EQ(reply->text().size(), 250);
}

TEST_F(Messages, UnreachableServerShowsTheMessagesOfTheFailureAndDeletesNothing)
{
    post(7, "ждёт");
    breakCentral();
    MessagesWindow window(data);
    window.fetchMessages();
    ASSERT_GE(dialogs.shown().size(), 2u);
    // The fixture sets each U text to its own key name, so the first dialog shows U38, U39 and U40
    // joined by CR LF.
    EXPECT_EQ(dialogs.shown()[0].text, "U38\r\nU39\r\nU40");
    EXPECT_EQ(count("select count(*) from message where id_pos=7"), 1);
    EXPECT_FALSE(window.findChild<QPushButton*>("BitBtn2")->isEnabled());
}

TEST_F(Messages, OnlyWebAndMailLinksOpen)
{
    MessagesWindow window(data);
    for (const char* url : {"http://example.org", "https://example.org/x", "mailto:a@b.c"})
        window.openLink(QUrl(url));
    for (const char* url : {"file:///etc/passwd", "skype:someone?call", "javascript:alert(1)"})
        window.openLink(QUrl(url));
    // Only the three web and mail links are recorded, in the order they were opened, so the third
    // one is the mailto link.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[2].toString(), "mailto:a@b.c");
}

} // namespace
