#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

// "--name value" and "--flag" arguments of one command. Unknown names and missing values are
// usage errors, reported as UsageError with a line for the user.
class CommandArgs {
public:
    struct UsageError : std::runtime_error {
        explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
    };

    // valued: names that take a value; flags: names that stand alone (both without "--").
    CommandArgs(const QStringList& args, const QStringList& valued, const QStringList& flags);

    bool has(const QString& name) const { return m_values.contains(name); }
    QString value(const QString& name, const QString& def = QString()) const { return m_values.value(name, def); }
    QString required(const QString& name) const;
    int integer(const QString& name) const;
    int integer(const QString& name, int def) const { return has(name) ? integer(name) : def; }

private:
    QMap<QString, QString> m_values;
};
