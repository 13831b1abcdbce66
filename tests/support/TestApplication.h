#pragma once

#include "common/ApplicationSetup.h"

#include <QApplication>

// The application object that a test's widgets, charts and timers need, made under the same
// set-up as the programs'.
class TestApplication {
public:
    TestApplication() : m_app((application_setup::prepare(), m_argc), m_argv) {}

    // For fixtures that share one application object for the rest of the process: makes it
    // unless one exists.
    static void ensure();

private:
    int m_argc = 1;
    char m_name[7] = "zentor";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_app;
};
