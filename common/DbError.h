#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the database layer; what() carries the server's own message.
class Error : public std::runtime_error {
public:
    Error(const QString& message, unsigned code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
    {
    }
    QString message() const { return m_message; }
    unsigned code() const { return m_code; }

private:
    QString m_message;
    unsigned m_code;
};

} // namespace db
