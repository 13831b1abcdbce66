/*
 * Parses one command's arguments against that command's entry in the table and checks them before
 * the command runs. The constructor reads options and operands, compares the operand count with
 * the entry's named operands, then checks required options and choices. Any failure throws
 * UsageError with a line for the user. The typed accessors convert values on demand and throw
 * UsageError too, so a bad number is reported the same way as a parse error.
 */
#include "station/cli/CommandArgs.h"

#include <QSet>

namespace {

const CliOption* optionNamed(const QList<CliOption>& options, const QString& name)
{
    // Returns a pointer into the caller's list, valid only while that list lives. Names are
    // compared without their leading dashes.
    for (const CliOption& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

int wholeNumber(const QString& text, const QString& what)
{
    bool ok = false;
    // toInt rejects empty text and values out of int range, so an absent operand, read as an empty
    // string, fails here as well.
    const int number = text.toInt(&ok);
    if (!ok)
        throw CommandArgs::UsageError(QStringLiteral("%1 needs a whole number, not '%2'").arg(what, text));
    return number;
}

} // namespace

CommandArgs::CommandArgs(const QStringList& args, const CliCommand& command)
{
    read(args, command.options);
    m_operandNames = command.operands;
    // For example, with operands DIR FILE and one word given, the message is "NAME needs DIR
    // FILE". When none are expected, the first extra word is named; m_operands cannot be empty
    // here, since its size differs from zero.
    if (m_operands.size() != command.operands.size()) {
        if (command.operands.isEmpty())
            throw UsageError(QStringLiteral("unexpected argument '%1'").arg(m_operands.first()));
        throw UsageError(QStringLiteral("%1 needs %2").arg(command.name(), command.operands.join(QLatin1Char(' '))));
    }
    checkPresence(command);
}

void CommandArgs::read(const QStringList& args, const QList<CliOption>& options)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Everything after "--" is an operand, even text that starts with "--".
        if (arg == QLatin1String("--")) {
            m_operands += args.mid(i + 1);
            return;
        }
        // Text starting with a single '-' is an operand too, because only "--" introduces an
        // option.
        if (!arg.startsWith(QLatin1String("--"))) {
            m_operands << arg;
            continue;
        }
        const CliOption* option = optionNamed(options, arg.mid(2));
        if (!option)
            throw UsageError(QStringLiteral("unknown option '%1'").arg(arg));
        if (option->isFlag()) {
            // QMap::insert replaces, so a repeated option keeps its last value.
            m_values.insert(option->name, QString());
        } else {
            // A valued option takes the next argument whatever it looks like, so "--find --json"
            // sets find to "--json".
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("%1 needs a value").arg(arg));
            m_values.insert(option->name, args[++i]);
        }
    }
}

// Required options outside a choice must be there; of a choice, exactly one branch is taken (a
// branch is taken when any of its options is given), and the required options of that branch
// must be there.
void CommandArgs::checkPresence(const CliCommand& command) const
{
    // branchesSeen records the first option of each (choice, alternative) pair, so the message
    // lists one lead per branch, in table order.
    QMap<int, QSet<int>> takenBranches;
    QMap<int, QStringList> branchLeads; // the first option of each branch, for the message
    QSet<QPair<int, int>> branchesSeen;
    for (const CliOption& option : command.options) {
        if (option.choice == 0)
            continue;
        if (!branchesSeen.contains({option.choice, option.alternative})) {
            branchesSeen.insert({option.choice, option.alternative});
            branchLeads[option.choice] << QLatin1String("--") + option.name;
        }
        if (has(option.name))
            takenBranches[option.choice].insert(option.alternative);
    }
    for (auto it = branchLeads.cbegin(); it != branchLeads.cend(); ++it)
        if (takenBranches.value(it.key()).size() != 1)
            throw UsageError(QStringLiteral("give one of %1").arg(it.value().join(QStringLiteral(", "))));
    for (const CliOption& option : command.options) {
        // Required options of a branch that was not taken are not demanded.
        const bool branchTaken = option.choice == 0 || takenBranches.value(option.choice).contains(option.alternative);
        if (option.presence == CliOption::Presence::Required && branchTaken && !has(option.name))
            throw UsageError(QStringLiteral("--%1 is required").arg(option.name));
    }
}

QString CommandArgs::required(const QString& name) const
{
    if (!has(name))
        throw UsageError(QStringLiteral("--%1 is required").arg(name));
    return value(name);
}

// Without a default, an absent option is a usage error, and so is a value that is not a whole
// number.
int CommandArgs::integer(const QString& name) const { return wholeNumber(required(name), QLatin1String("--") + name); }

int CommandArgs::integerOperand(int index) const
{
    // value() returns an empty string past the end of the list, and wholeNumber rejects it, naming
    // the operand.
    return wholeNumber(m_operands.value(index), m_operandNames.value(index));
}
