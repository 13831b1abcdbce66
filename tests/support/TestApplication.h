#pragma once

#include <QApplication>

// The application object that a test's widgets, charts and timers need.
class TestApplication {
public:
    TestApplication() : m_app(m_argc, m_argv) {}

private:
    int m_argc = 1;
    char m_name[7] = "zentor";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_app;
};
