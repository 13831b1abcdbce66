#include "RemoteFixture.h"
#include "station/remote/ui/ProfilePage.h"

#include <QDateEdit>
#include <QLineEdit>

namespace {

class Profile : public RemoteFixture {};

TEST_F(Profile, LoadShowsThePasswordPlainAndStoreWritesItEnciphered)
{
    ProfilePage page(data);
    ASSERT_TRUE(page.RzGroup3Items0Click());
    EXPECT_EQ(page.findChild<QLineEdit*>("E_pasword")->text(), "pw");
    EXPECT_EQ(page.findChild<QLineEdit*>("E_fio")->text(), "Оператор");

    page.findChild<QLineEdit*>("E_prim")->setText("O'Neil \\ примечание");
    page.findChild<QDateEdit*>("E_dat_r")->setDate(QDate(1980, 3, 5));
    page.findChild<QLineEdit*>("E_tel1")->setText("+7 900 000-00-00");
    page.Button7Click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "U49");

    db::Result row = central->admin().query("select * from posred where id=7");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("prim"), "O'Neil \\ примечание");
    EXPECT_EQ(row.text("dat_r"), "1980-03-05");
    EXPECT_EQ(row.text("Tel1"), "+7 900 000-00-00");
    EXPECT_EQ(row.text("pasword"), cipher::encipherText("pw"));
    EXPECT_FALSE(row.isNull("date_update"));

    // The login still finds the operator with the stored password, and a reload shows the note.
    data.connectCentral();
    data.runOperatorQuery();
    EXPECT_EQ(data.operatorRow().rowCount(), 1);
    page.findChild<QLineEdit*>("E_prim")->clear();
    ASSERT_TRUE(page.RzGroup3Items0Click());
    EXPECT_EQ(page.findChild<QLineEdit*>("E_prim")->text(), "O'Neil \\ примечание");
}

TEST_F(Profile, StoringTwiceChangesOnlyTheUpdateTime)
{
    ProfilePage page(data);
    ASSERT_TRUE(page.RzGroup3Items0Click());
    page.Button7Click();
    central->run("update posred set date_update='2000-01-01 00:00:00' where id=7");
    db::Result before = central->admin().query("select * from posred where id=7");
    page.Button7Click();
    db::Result after = central->admin().query("select * from posred where id=7");
    ASSERT_TRUE(before.next() && after.next());
    for (const QString& column : before.columns()) {
        if (column == "date_update")
            EXPECT_NE(before.text(column), after.text(column));
        else
            EXPECT_EQ(before.text(column), after.text(column)) << qPrintable(column);
    }
}

TEST_F(Profile, UnreachableServerKeepsTheFieldsAndReportsU48)
{
    ProfilePage page(data);
    page.findChild<QLineEdit*>("E_fio")->setText("прежнее");
    breakCentral();
    EXPECT_FALSE(page.RzGroup3Items0Click());
    EXPECT_EQ(page.findChild<QLineEdit*>("E_fio")->text(), "прежнее");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, "U38\r\nU39\r\nU40");

    dialogs.clear();
    page.Button7Click();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, "U38\r\nU39\r\nU40");
    EXPECT_EQ(dialogs.shown()[1].text, "U48");
}

} // namespace
