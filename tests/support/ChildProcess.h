#pragma once

#include <QProcess>

// A helper program that a test starts (a server, socat, a lock holder). The kernel kills it
// when the test process ends, a crash included: otherwise it would keep the test's output
// open and CTest would wait for it until the test's timeout.
class ChildProcess : public QProcess {
public:
    explicit ChildProcess(QObject* parent = nullptr);
};
