#pragma once

#include <QString>

// The failure log Jupdate.ini of the program folder, section "Error". Each entry's key is a
// prefix and the moment of the failure, so failures of one kind within one second replace
// each other.
class UpdateLog {
public:
    explicit UpdateLog(QString path) : m_path(std::move(path)) {}
    bool write(const QString& prefix, const QString& message) const;
    // The current moment in the log's date-and-time form ("12.12.2026 9:05:07").
    static QString stamp();
    const QString& path() const { return m_path; }

private:
    QString m_path;
};
