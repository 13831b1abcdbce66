#pragma once

#include <QString>

// The token that only one running station holds: an exclusive advisory lock on the file
// "tavrix_clientexist" in the user's runtime folder, kept for the whole run. The system drops
// it when the process ends, also after a crash, so a later start finds it free.
class SingleInstance {
public:
    // The lock file in the user's runtime folder.
    static QString defaultLockPath();

    explicit SingleInstance(QString lockPath = defaultLockPath());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the token without waiting; false when another station holds it.
    bool acquire();
    bool held() const { return m_fd >= 0; }
    const QString& lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
