#pragma once

#include <QByteArray>
#include <QProcess>
#include <chrono>

// A helper program that a test starts (a server, socat, a lock holder). The kernel kills it
// when the test process ends, a crash included: otherwise it would keep the test's output
// open and CTest would wait for it until the test's timeout.
class ChildProcess : public QProcess {
public:
    // How long a helper may take to start and say it is ready. Python with its TLS modules can
    // take seconds to start on a busy machine; this bound only ends a helper that hangs.
    static constexpr std::chrono::minutes kStartTime{2};

    explicit ChildProcess(QObject* parent = nullptr);

    // The first line the started helper prints on its standard output (its port, or that it is
    // ready), without the line end; empty when it ended or hung before printing one.
    QByteArray firstLine();
};
