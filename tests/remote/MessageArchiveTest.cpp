#include "station/remote/MessageArchive.h"
#include "RemoteFixture.h"
#include "common/DbError.h"
#include "common/LanguageTexts.h"
#include "station/remote/MessageCenter.h"
#include "station/remote/ui/MessagesWindow.h"

#include <QTabWidget>
#include <QTextBrowser>

namespace {

class MessageArchiveTest : public RemoteFixture {
protected:
    void post(const QString& when, const QString& text)
    {
        central->run("insert into message (id_pos, dat_mes, messag, id_pos_cl) values (7, " + sql::text(when) + ", "
                     + sql::text(text) + ", 0)");
    }
    int onCentral() { return count("select count(*) from message where id_pos=7"); }
    int keptOnStation()
    {
        db::Result r = data.local().query("select count(*) as n from message_archive");
        return r.next() ? r.toInt("n") : -1;
    }
    static QStringList texts(const std::vector<MessageCenter::Message>& messages)
    {
        QStringList list;
        for (const auto& m : messages)
            list << m.text;
        return list;
    }
    static QString earlierShown(MessagesWindow& window)
    {
        return window.findChild<QTextBrowser*>("EarlierMessages")->toPlainText();
    }
};

// Shown messages are deleted from the central server and can still be read on the station, newest
// first, under the earlier messages of the window's next showings.
TEST_F(MessageArchiveTest, ShownMessagesSurviveTheirCentralDeletionNewestFirst)
{
    post("2026-03-01 10:00:00", "старое http://example.org/a");
    post("2026-03-05 09:00:00", "новое");
    post("2026-03-03 12:00:00", "среднее");
    MessagesWindow first(data);
    first.fetchMessages();
    EXPECT_EQ(onCentral(), 0);
    EXPECT_TRUE(earlierShown(first).isEmpty()) << "the messages of this showing are not earlier ones";
    EXPECT_EQ(texts(MessageArchive(data.local(), "oper").earlier()),
              (QStringList{"новое", "среднее", "старое http://example.org/a"}));

    post("2026-03-06 08:00:00", "следующее");
    MessagesWindow next(data);
    next.fetchMessages();
    const QString earlier = earlierShown(next);
    EXPECT_TRUE(earlier.contains("05.03.2026 09:00:00")) << earlier.toStdString();
    EXPECT_LT(earlier.indexOf("новое"), earlier.indexOf("среднее"));
    EXPECT_LT(earlier.indexOf("среднее"), earlier.indexOf("старое"));
    EXPECT_FALSE(earlier.contains("следующее"));
    EXPECT_TRUE(next.findChild<QTextBrowser*>("JvRichEdit1")->toPlainText().contains("следующее"));
    EXPECT_TRUE(dialogs.shown().empty());

    const LanguageTexts shipped = LanguageTexts::load(data.session().folder(), "ru");
    auto* tabs = next.findChild<QTabWidget*>("MessageTabs");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), shipped.text("messages_run", "?"));
    EXPECT_EQ(tabs->tabText(1), shipped.text("messages_earlier", "?"));
}

// The copy is on the station before the central server deletes the message: when the delete
// fails the message stays there, is shown again at the next showing and is kept once.
TEST_F(MessageArchiveTest, TheCopyIsWrittenBeforeTheCentralDeleteAndKeptOnce)
{
    post("2026-03-01 10:00:00", "первое");
    MessageCenter center(data);
    data.connectCentral();
    const auto shown = center.fetchPending();
    ASSERT_EQ(shown.size(), 1u);
    data.closeCentral();
    EXPECT_THROW(center.archiveShown(shown), db::Error);
    EXPECT_EQ(onCentral(), 1);
    EXPECT_EQ(texts(center.archive().earlier()), QStringList{"первое"});

    MessagesWindow window(data);
    window.fetchMessages();
    EXPECT_TRUE(window.findChild<QTextBrowser*>("JvRichEdit1")->toPlainText().contains("первое"));
    EXPECT_EQ(onCentral(), 0);
    EXPECT_EQ(keptOnStation(), 1);
    EXPECT_EQ(texts(center.archive().earlier()), QStringList{"первое"});
}

// Operators sharing a station each read only the messages kept for their own login, even where
// two logins' messages had the same central id.
TEST_F(MessageArchiveTest, AnotherOperatorsKeptMessagesAreNotShown)
{
    MessageArchive(data.local(), "другой").keep({{"1", "2026-03-01 10:00:00", "чужое"}});
    post("2026-03-02 10:00:00", "своё");
    MessagesWindow first(data);
    first.fetchMessages();
    MessagesWindow next(data);
    next.fetchMessages();
    EXPECT_TRUE(earlierShown(next).contains("своё"));
    EXPECT_FALSE(earlierShown(next).contains("чужое"));
    EXPECT_EQ(texts(MessageArchive(data.local(), "oper").earlier()), QStringList{"своё"});
    EXPECT_EQ(texts(MessageArchive(data.local(), "другой").earlier()), QStringList{"чужое"});
}

} // namespace
