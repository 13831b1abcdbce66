/*
 * Checks the run page through the shared wizard fixture: the company list yields an id but shows
 * only names, two check boxes start disabled while a third turns on the recommendations page, the
 * run button calls the page's runRequested hook, report lines follow the summary in the memo
 * beside a wait panel shown on request, and Button11 returns home.
 */
#include "WizardFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTest>

namespace {

using RunPageTest = WizardTest;

TEST_F(RunPageTest, ControlsAndTheirHandlers)
{
    RunPage* page = wizard->runPage();
    page->setCompanies({{11, QStringLiteral("Компания А")}, {22, QStringLiteral("Компания Б")}});
    EXPECT_FALSE(page->chosenCompany());
    for (const char* box : {"CheckBox1", "CheckBox2"})
        EXPECT_FALSE(find<QCheckBox>(box)->isEnabled()) << box;
    EXPECT_FALSE(page->recommendationsPage());
    find<QCheckBox>("CheckBox3")->setChecked(true);
    EXPECT_TRUE(page->recommendationsPage());

    pages.setCurrentIndex(TestingWizard::RunPageIndex);
    pages.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    auto* companies = find<QComboBox>("ComboBox6");
    companies->setFocus();
    // With no company chosen yet, one Down key press picks the first entry, id 11, and moves focus
    // on to the run button.
    QTest::keyClick(companies, Qt::Key_Down);
    ASSERT_TRUE(page->chosenCompany());
    EXPECT_EQ(page->chosenCompany()->id, 11);
    EXPECT_EQ(companies->currentText(), QStringLiteral("Компания А")) << "the list shows names only";
    EXPECT_TRUE(find<QPushButton>("Button9")->hasFocus());

    int runs = 0;
    page->runRequested = [&] { ++runs; };
    find<QPushButton>("Button9")->click();
    EXPECT_EQ(runs, 1);

    // The run reports through the page: lines after the summary, the wait panel.
    page->setSummary({"a", "b"});
    page->setWaiting(true);
    page->addLine("U34");
    EXPECT_EQ(page->memoLines(), (QStringList{"a", "b", "U34"}));
    EXPECT_FALSE(find<QFrame>("Panel1")->isHidden());
    page->setWaiting(false);
    EXPECT_TRUE(find<QFrame>("Panel1")->isHidden());

    find<QPushButton>("Button11")->click();
    EXPECT_EQ(pages.currentIndex(), TestingWizard::HomePage);
}

} // namespace
