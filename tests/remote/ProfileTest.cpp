/*
 * Exercises the operator profile page against the fixture's central posred row with id 7, which
 * holds user oper and the password pw stored enciphered. loadFields fills the fields from that row
 * and returns false when no row is found or the server cannot be reached. storeProfile writes the
 * fields back, enciphers the password and stamps date_update; the dialogs show U49 after a store
 * and U48 when the page holds no loaded row. The tests also cover password masking with its reveal
 * check box, repeated stores, a changed login and password, and an unreachable server.
 */
#include "RemoteFixture.h"
#include "common/LanguageTexts.h"
#include "station/remote/ui/ProfilePage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class Profile : public RemoteFixture {};

TEST_F(Profile, LoadFillsThePasswordDecipheredAndStoreWritesItEnciphered)
{
    ProfilePage page(data);
    ASSERT_TRUE(page.loadFields());
    EXPECT_EQ(page.findChild<QLineEdit*>("E_pasword")->text(), "pw");
    EXPECT_EQ(page.findChild<QLineEdit*>("E_fio")->text(), "Оператор");

    // The note holds a quote and a backslash, to check that the stored text matches the typed text
    // exactly.
    page.findChild<QLineEdit*>("E_prim")->setText("O'Neil \\ примечание");
    page.findChild<QDateEdit*>("E_dat_r")->setDate(QDate(1980, 3, 5));
    page.findChild<QLineEdit*>("E_tel1")->setText("+7 900 000-00-00");
    page.storeProfile();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "U49");

    db::Result row = central->admin().query("select * from posred where id=7");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("prim"), "O'Neil \\ примечание");
    // The date edit's value is stored in the column in ISO form, so 5 March 1980 becomes
    // 1980-03-05.
    EXPECT_EQ(row.text("dat_r"), "1980-03-05");
    EXPECT_EQ(row.text("Tel1"), "+7 900 000-00-00");
    EXPECT_EQ(row.text("pasword"), cipher::encipherText("pw"));
    EXPECT_FALSE(row.isNull("date_update"));

    // The login still finds the operator with the stored password, and a reload shows the note.
    data.connectCentral();
    // Rerunning the operator query after the store must still return one row, which proves the
    // stored password matches the station's credentials.
    data.runOperatorQuery();
    EXPECT_EQ(data.operatorRow().rowCount(), 1);
    page.findChild<QLineEdit*>("E_prim")->clear();
    ASSERT_TRUE(page.loadFields());
    EXPECT_EQ(page.findChild<QLineEdit*>("E_prim")->text(), "O'Neil \\ примечание");
}

// The password shows as dots until the operator ticks the check box beside it; every load hides
// it again.
TEST_F(Profile, ThePasswordIsMaskedUntilTheToggleRevealsIt)
{
    ProfilePage page(data);
    page.show();
    auto* password = page.findChild<QLineEdit*>("E_pasword");
    auto* reveal = page.findChild<QCheckBox*>("ShowPassword");
    ASSERT_TRUE(password && reveal);
    ASSERT_TRUE(page.loadFields());
    EXPECT_EQ(password->text(), "pw");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_NE(password->displayText(), "pw");
    EXPECT_FALSE(reveal->isChecked());

    const QString caption = LanguageTexts::load(data.session().folder(), "ru").text("profile_show_password", "?");
    EXPECT_EQ(reveal->text(), caption);
    EXPECT_EQ(reveal->accessibleName(), caption);
    EXPECT_EQ(page.findChild<QLabel*>("Label33")->buddy(), password);

    // Each click on the reveal box switches the echo mode between Password and Normal.
    QTest::mouseClick(reveal, Qt::LeftButton, {}, reveal->rect().center());
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(password->displayText(), "pw");
    QTest::mouseClick(reveal, Qt::LeftButton, {}, reveal->rect().center());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_NE(password->displayText(), "pw");

    // A load hides the password again even when the box was left ticked.
    reveal->setChecked(true);
    ASSERT_TRUE(page.loadFields());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(reveal->isChecked());
}

TEST_F(Profile, StoringTwiceChangesOnlyTheUpdateTime)
{
    ProfilePage page(data);
    ASSERT_TRUE(page.loadFields());
    page.storeProfile();
    // Moving date_update back to 2000 makes the second store's stamp differ even if both stores
    // fall within the same second; every other column must come back byte for byte the same.
    central->run("update posred set date_update='2000-01-01 00:00:00' where id=7");
    db::Result before = central->admin().query("select * from posred where id=7");
    page.storeProfile();
    db::Result after = central->admin().query("select * from posred where id=7");
    ASSERT_TRUE(before.next() && after.next());
    for (const QString& column : before.columns()) {
        if (column == "date_update")
            EXPECT_NE(before.text(column), after.text(column));
        else
            EXPECT_EQ(before.text(column), after.text(column)) << qPrintable(column);
    }
}

// After the operator stores a new login and password, the station finds the operator by them:
// the next load shows the stored row and a second store changes only what was edited.
TEST_F(Profile, NewLoginAndPasswordServeTheNextLoadAndStore)
{
    ProfilePage page(data);
    ASSERT_TRUE(page.loadFields());
    page.findChild<QLineEdit*>("E_user")->setText("oper2");
    page.findChild<QLineEdit*>("E_pasword")->setText("new pw");
    page.storeProfile();

    page.findChild<QLineEdit*>("E_fio")->clear();
    // E_fio was cleared first, so the name it shows after the reload must have come from the row,
    // looked up under oper2 and new pw.
    ASSERT_TRUE(page.loadFields());
    EXPECT_EQ(page.findChild<QLineEdit*>("E_fio")->text(), "Оператор");
    EXPECT_EQ(page.findChild<QLineEdit*>("E_user")->text(), "oper2");
    page.findChild<QLineEdit*>("E_tel2")->setText("22-22");
    page.storeProfile();
    EXPECT_EQ(dialogs.texts(), (QStringList{"U49", "U49"}));

    db::Result row = central->admin().query("select * from posred where id=7");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("user"), "oper2");
    EXPECT_EQ(row.text("pasword"), cipher::encipherText("new pw"));
    EXPECT_EQ(row.text("fio"), "Оператор");
    // The note still holds the fixture's value, because only the second phone was edited before
    // the second store.
    EXPECT_EQ(row.text("prim"), "заметка");
    EXPECT_EQ(row.text("Tel2"), "22-22");
}

// A form that holds no loaded row is never stored: neither one never loaded nor one whose load
// found no operator (the row's password changed elsewhere).
TEST_F(Profile, AFormThatWasNotLoadedIsNeverStored)
{
    // Returns an empty list when the row is gone, so a deleted row also fails the comparison.
    const auto rowNow = [this] {
        db::Result row = central->admin().query("select user, pasword, fio, prim from posred where id=7");
        return row.next() ? QStringList{row.text("user"), row.text("pasword"), row.text("fio"), row.text("prim")}
                          : QStringList{};
    };
    const QStringList before = rowNow();
    {
        ProfilePage page(data);
        page.storeProfile();
        EXPECT_EQ(dialogs.texts(), QStringList{"U48"});
    }
    dialogs.clear();
    // Changing the password on the central server makes the lookup with pw find nothing, so the
    // load that follows leaves the page without a loaded row.
    central->run("update posred set pasword='changed' where id=7");
    ProfilePage page(data);
    EXPECT_FALSE(page.loadFields());
    page.storeProfile();
    EXPECT_EQ(dialogs.texts(), QStringList{"U48"});
    QStringList expected = before;
    // Index 1 is the pasword column; only the change made directly on the server is expected.
    expected[1] = "changed";
    EXPECT_EQ(rowNow(), expected);
}

TEST_F(Profile, UnreachableServerKeepsTheFieldsAndReportsU48)
{
    ProfilePage page(data);
    page.findChild<QLineEdit*>("E_fio")->setText("прежнее");
    breakCentral();
    EXPECT_FALSE(page.loadFields());
    // A failed load leaves the text the operator had in the fields untouched.
    EXPECT_EQ(page.findChild<QLineEdit*>("E_fio")->text(), "прежнее");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, "U38\r\nU39\r\nU40");

    dialogs.clear();
    page.storeProfile();
    // The store first shows the connection failure texts, then U48, because the page never loaded
    // a row.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, "U38\r\nU39\r\nU40");
    EXPECT_EQ(dialogs.shown()[1].text, "U48");
}

} // namespace
