#include "station/cli/CommandArgs.h"

CommandArgs::CommandArgs(const QStringList& args, const QStringList& valued, const QStringList& flags)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("unexpected argument '%1'").arg(arg));
        const QString name = arg.mid(2);
        if (flags.contains(name)) {
            m_values.insert(name, QString());
        } else if (valued.contains(name)) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("--%1 needs a value").arg(name));
            m_values.insert(name, args[++i]);
        } else {
            throw UsageError(QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
}

QString CommandArgs::required(const QString& name) const
{
    if (!has(name))
        throw UsageError(QStringLiteral("--%1 is required").arg(name));
    return value(name);
}

int CommandArgs::integer(const QString& name) const
{
    bool ok = false;
    const int number = required(name).toInt(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--%1 needs a whole number, not '%2'").arg(name, value(name)));
    return number;
}
