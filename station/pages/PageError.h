#pragma once

#include <QString>
#include <stdexcept>

// A failure of a page generator that is not the database's (missing template, unwritable TD,
// a field the open row lacks). Like a database error it ends the generator and the run.
class PageError : public std::runtime_error {
public:
    explicit PageError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
