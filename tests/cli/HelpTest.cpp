/*
 * Runs the built zentor-cli through runTool and checks three promises of its command line. Help
 * and version requests print to standard output and exit 0. The general help, the manual page and
 * the bash completion each mention every command and option in the table cliCommands() returns,
 * and bash accepts the completion's syntax. Wrong usage exits 2 with nothing on standard output,
 * and a reason and a usage line on standard error. Each test loops over a table of cases and puts
 * the case's arguments in the failure message, so a failing row names itself.
 */
#include "CliTool.h"
#include "TestFolder.h"
#include "station/cli/CliCommand.h"

#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// bash's own check of a script's syntax.
bool bashAccepts(const QString& script)
{
    // The script goes in on standard input and "-n" makes bash parse it without running it.
    // Closing the write channel ends that input so bash can finish; exit code 0 means it parsed.
    QProcess bash;
    bash.start("bash", {"-n"});
    bash.write(script.toUtf8());
    bash.closeWriteChannel();
    bash.waitForFinished();
    return bash.exitCode() == 0;
}

TEST(CliHelp, HelpAndVersionGoToStandardOutputWithExitZero)
{
    // Each case's text is a fragment matched with contains, so the output around it may change
    // without breaking the test.
    struct Case {
        QStringList args;
        const char* shows;
    };
    const Case cases[] = {
        {{"--help"}, "Exit status:\n  0  done\n  1  refused or failed"},
        {{"-h"}, "Commands:\n  patients list [--find TEXT] [--limit N] [--json]\n"},
        {{"help"}, "  2  wrong usage"},
        {{"help", "run"}, "[--earlier HISTORY_ID] [--timing]"},
        {{"help", "patients", "show"}, "usage: zentor-cli [--folder DIR] patients show [--json] ID"},
        {{"history", "list", "--help"}, "--patient ID\n      only the tests of patient ID"},
        {{"--version"}, "zentor-cli release 20101, build "},
        {{"help", "--man"}, ".SH EXIT STATUS"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.shows))) << qPrintable(c.args.join(' ') + ":\n" + run.out);
    }
}

// The help, the manual page and the completion are made from the table the parser reads, so each
// shows every command and option the tool accepts.
TEST(CliHelp, EveryCommandAndOptionIsInTheHelpTheManualAndTheCompletion)
{
    // The three whole documents are fetched once; only each command's own help page is fetched
    // inside the loop.
    const QString help = runTool({"--help"}).out;
    const QString manual = runTool({"help", "--man"}).out;
    const QString completion = runTool({"help", "--bash-completion"}).out;
    EXPECT_TRUE(bashAccepts(completion));
    for (const CliCommand& command : cliCommands()) {
        const QString page = runTool(QStringList{"help"} + command.words).out;
        // Command names are looked for with a two-space indent, as the general help lists them
        // under "Commands:".
        EXPECT_TRUE(help.contains("  " + command.name())) << qPrintable(command.name());
        // The manual writes each hyphen as "\-", so "--limit" is looked for as "\-\-limit". The
        // QString copy keeps replace(), which changes its string in place, from touching the name.
        EXPECT_TRUE(manual.contains(QString(command.name()).replace('-', "\\-"))) << qPrintable(command.name());
        // Only the last word of each command is looked for, for example "show" of "patients show".
        EXPECT_TRUE(completion.contains(command.words.last())) << qPrintable(command.name());
        for (const CliOption& option : command.options) {
            const QString name = "--" + option.name;
            EXPECT_TRUE(page.contains(name)) << qPrintable(command.name() + " " + name);
            EXPECT_TRUE(manual.contains(QString(name).replace('-', "\\-"))) << qPrintable(command.name() + " " + name);
            EXPECT_TRUE(completion.contains(name)) << qPrintable(command.name() + " " + name);
        }
    }
}

TEST(CliHelp, WrongUsageExitsTwoWithTheReasonAndTheUsage)
{
    // Every case runs with --folder pointed at this fresh folder, so the only error left to report
    // is the arguments' own.
    TestFolder folder;
    struct Case {
        QStringList args;
        const char* reason;
    };
    // Some rows pin down which reason wins. "patients show 1 2" reports the same missing ID as no
    // ID at all. The first run case gives both --patient and --new-patient and must be told to
    // choose one. The second omits --birth beside --new-patient.
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"patients"}, "patients needs one of: list, show"},
        {{"patients", "show"}, "patients show needs ID"},
        {{"patients", "show", "x"}, "ID needs a whole number, not 'x'"},
        {{"patients", "show", "1", "2"}, "patients show needs ID"},
        {{"patients", "list", "--limit", "0"}, "--limit needs a whole number of at least 1"},
        {{"patients", "list", "--limit"}, "--limit needs a value"},
        {{"patients", "list", "extra"}, "unexpected argument 'extra'"},
        {{"history", "list", "--patient", "x"}, "--patient needs a whole number"},
        {{"history", "list", "--bogus"}, "unknown option '--bogus'"},
        {{"export"}, "--to is required"},
        {{"help", "nothing"}, "unknown command 'nothing'"},
        {{"run",     "--login",   "a",          "--password", "b", "--patient",  "1", "--new-patient",
          "N",       "--birth",   "01.01.1990", "--sex",      "1", "--readings", "r", "--organs",
          "0,0,0,0", "--company", "1",          "--kind",     "1"},
         "give one of --patient, --new-patient"},
        {{"run", "--login", "a", "--password", "b", "--new-patient", "N", "--readings", "r", "--organs", "0,0,0,0",
          "--company", "1", "--kind", "1", "--timing"},
         "--birth is required"},
        {{"probe"}, "give one of --port, --log"},
        {{"sign-package", "--key", "k"}, "sign-package needs PACKAGE.zip"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(QStringList{"--folder", folder.path()} + c.args);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(c.args.join(' '));
        // Standard output stays empty on wrong usage, so a script reading it gets nothing to
        // mistake for a result.
        EXPECT_TRUE(run.out.isEmpty()) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << qPrintable(c.args.join(' ') + ":\n" + run.err);
        EXPECT_TRUE(run.err.contains("usage: zentor-cli")) << qPrintable(c.args.join(' '));
    }
}

} // namespace
