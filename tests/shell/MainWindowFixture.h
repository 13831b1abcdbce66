#pragma once

#include "ShellFixture.h"
#include "station/shell/MainWindow.h"

#include <QStackedWidget>
#include <memory>

// A station logged in as the operator "oper", with the path of its single-instance token, whose
// main window a test opens and starts.
class MainWindowTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_EQ(attemptLogin("oper", "secret"), LoginAttempt::Outcome::LoggedIn);
        lockPath = runtime.filePath("tavrix_clientexist");
    }

    std::unique_ptr<MainWindow> openWindow()
    {
        auto form = std::make_unique<MainWindow>(data, lockPath);
        form->show();
        form->activateSession();
        return form;
    }

    QString currentPage(MainWindow& form, const char* pageControl)
    {
        return form.findChild<QStackedWidget*>(pageControl)->currentWidget()->objectName();
    }

    QString lockPath;
};
