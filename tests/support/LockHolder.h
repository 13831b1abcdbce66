#pragma once

#include "ChildProcess.h"

#include <QString>
#include <gtest/gtest.h>

// Holds an exclusive lock on a file in a process of its own, as another running station (or
// a station of another user) holds its token or its local database.
class LockHolder {
public:
    explicit LockHolder(const QString& lockPath)
    {
        m_process.start("python3",
                        {"-c",
                         "import fcntl, sys, time\n"
                         "f = open(sys.argv[1], 'w')\n"
                         "fcntl.flock(f, fcntl.LOCK_EX)\n"
                         "print('held', flush=True)\n"
                         "time.sleep(300)\n",
                         lockPath});
        EXPECT_EQ(m_process.firstLine(), "held");
    }
    ~LockHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    ChildProcess m_process;
};
