#pragma once

#include "station/cli/CliCommand.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The arguments of one command, read against the options its entry in the command table
// accepts: "--name value", "--flag" and operands (anything else, and everything after "--").
// Unknown names, missing values, missing required options, a choice taken twice or not at all
// and a wrong number of operands are usage errors, reported as UsageError with a line for the
// user.
class CommandArgs {
public:
    struct UsageError : std::runtime_error {
        explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
    };

    CommandArgs(const QStringList& args, const CliCommand& command);

    bool has(const QString& name) const { return m_values.contains(name); }
    QString value(const QString& name, const QString& def = QString()) const { return m_values.value(name, def); }
    QString required(const QString& name) const;
    int integer(const QString& name) const;
    int integer(const QString& name, int def) const { return has(name) ? integer(name) : def; }
    const QStringList& operands() const { return m_operands; }
    // The operand at index as a whole number; a usage error otherwise.
    int integerOperand(int index) const;

private:
    void read(const QStringList& args, const QList<CliOption>& options);
    void checkPresence(const CliCommand& command) const;

    QMap<QString, QString> m_values;
    QStringList m_operands;
    QStringList m_operandNames;
};
