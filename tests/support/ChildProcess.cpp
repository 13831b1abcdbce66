/*
 * Sets each helper's parent-death signal to SIGKILL before it runs, and reads its first line
 * within one deadline that the start shares.
 */
#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <csignal>
#include <sys/prctl.h>

ChildProcess::ChildProcess(QObject* parent) : QProcess(parent)
{
    setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

QByteArray ChildProcess::firstLine()
{
    const QDeadlineTimer deadline(kStartTime);
    if (!waitForStarted(int(deadline.remainingTime())))
        return {};
    // A partial line keeps waiting, and each wait takes only what is left.
    while (!canReadLine()) {
        if (deadline.hasExpired() || !waitForReadyRead(int(deadline.remainingTime())))
            return {};
    }
    return readLine().trimmed();
}
