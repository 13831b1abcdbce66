/*
 * This is the single table of zentor-cli commands, built once into a static list that cliCommands
 * returns. Each entry gives a command's words, operands, summary, options and run function.
 * Options are aggregate-initialised in field order (name, value, help, presence, choice,
 * alternative), so an option written with three fields is required and belongs to no choice. An
 * option with an empty value, such as --current or --usb, is a flag. Choice groups carry their
 * choice and alternative numbers, and within one branch, presence says which of its options must
 * be given.
 */
#include "station/cli/ArchivesCommand.h"
#include "station/cli/BackupCommands.h"
#include "station/cli/CliCommand.h"
#include "station/cli/ProbeCommand.h"
#include "station/cli/RegisterCommands.h"
#include "station/cli/ReportCommand.h"
#include "station/cli/RunCommand.h"
#include "station/cli/ServersCommand.h"
#include "station/cli/SigningCommands.h"

namespace {

using P = CliOption::Presence;

// This option is shared by patients list, patients show and history list. Its empty value makes it
// a flag, so --json takes no argument, and it is optional.
const CliOption kJson{"json", "", "print JSON: one object per record, English field names, ISO 8601 dates",
                      P::Optional};

// Each run pointer names a function from the included command headers. Only patients show and
// sign-package take operands, ID and PACKAGE.zip; every other command has an empty operand list.
QList<CliCommand> makeCommands()
{
    // The list order is the order the help shows. In run, choice 1 has branch 1 (--patient) and
    // branch 2 (--new-patient, --birth and --sex, all required within that branch), which the
    // usage writes as (--patient ID | --new-patient NAME --birth dd.MM.yyyy --sex 1|0). In probe,
    // branch 1 pairs a required --port with an optional --seconds, and branch 2 is --log alone.
    // Report chooses between --history and --archive, while --pdf, outside the choice, is always
    // required.
    return {
        {{"patients", "list"},
         {},
         "Lists the patients of the register: id, name, birth date, sex and note.",
         {{"find", "TEXT", "only patients whose name holds TEXT (letter case aside)", P::Optional},
          {"limit", "N", "at most N patients", P::Optional},
          kJson},
         runPatientsListCommand},
        {{"patients", "show"}, {"ID"}, "Shows one patient of the register.", {kJson}, runPatientsShowCommand},
        {{"history", "list"},
         {},
         "Lists the tests of the history, newest first: date, patient, kind, company, archive and complaints; "
         "with --json also the removed organs, the 70 readings (five rows of the fourteen points) and the note.",
         {{"patient", "ID", "only the tests of patient ID", P::Optional}, kJson},
         runHistoryListCommand},
        {{"export"},
         {},
         "Writes the register (patients.csv) and the history (history.csv) as CSV in UTF-8 with a header row, and "
         "the archives of the tests into arh/ beside them. DIR must be new or empty. Exits 1 when the history names "
         "an archive that arh/ does not hold (everything else is written).",
         {{"to", "DIR", "the folder to write into"}},
         runExportCommand},
        {{"servers", "set"},
         {},
         "Stores a row of the server list, enciphered as the station and the updater read it.",
         {{"id", "N", "the row's number"},
          {"host", "H", "the central server's host"},
          {"port", "P", "its port"},
          {"user", "U", "the station account"},
          {"password", "PW", "its password"},
          {"database", "DB", "the central database"},
          {"site", "HOST", "the web host the login checks first"},
          {"ftp-host", "H", "the update packages' FTP host", P::Optional},
          {"ftp-user", "U", "its user", P::Optional},
          {"ftp-password", "PW", "its password", P::Optional},
          {"ftp-folder", "PATH", "the packages' folder on it", P::Optional},
          {"current", "", "make the row the server in use", P::Optional}},
         runServersSetCommand},
        {{"servers", "use"},
         {},
         "Makes a row of the server list the server in use; the login tries it first.",
         {{"id", "N", "the row's number"}},
         runServersUseCommand},
        {{"servers", "list"},
         {},
         "Prints the server list, deciphered, marks the row in use and tries each row as the station would "
         "(answers=yes, or answers=no and why).",
         {},
         runServersListCommand},
        {{"run"},
         {},
         "Runs a whole test without a window: login, patient, readings, engine, pages, history and archive. Prints "
         "the archive (relative to the folder), the history id and the patient id.",
         {{"login", "NAME", "the operator's login"},
          {"password", "PW", "the operator's password"},
          {"lang", "CODE", "the interface language (default ru)", P::Optional},
          {"usb", "", "the readings are raw numbers of the USB probe", P::Optional},
          {"patient", "ID", "a patient of the register", P::Required, 1, 1},
          {"new-patient", "NAME", "a new patient of this name", P::Required, 1, 2},
          {"birth", "dd.MM.yyyy", "the new patient's birth date", P::Required, 1, 2},
          {"sex", "1|0", "the new patient's sex: 1 man, 0 woman", P::Required, 1, 2},
          {"readings", "FILE", "five lines of fourteen readings (points I … ZA)"},
          {"organs", "G,U,O,P", "removed organs, 1 or 0 each: gall bladder, uterus, ovaries, prostate"},
          {"company", "ID", "the company chosen for the test"},
          {"kind", "1|2", "1 primary test, 2 repeat test"},
          {"complaints", "TEXT", "the patient's complaints", P::Optional},
          {"recommendations", "", "draw the recommendations page", P::Optional},
          {"earlier", "HISTORY_ID", "the test a repeat test compares with (default the latest)", P::Optional},
          {"timing", "", "the engine's, pages' and archive's times to standard error", P::Optional}},
         runRunCommand},
        {{"report"},
         {},
         "Writes the PDF report of a stored test; prints its path and number of sheets.",
         {{"history", "ID", "a test of the history", P::Required, 1, 1},
          {"archive", "FILE", "a test's archive", P::Required, 1, 2},
          {"pdf", "OUT.pdf", "the PDF to write"}},
         runReportCommand},
        {{"backup"},
         {},
         "Makes a backup of the station's data; prints its path.",
         {{"to", "DIR", "the backup folder (default: beside the program folder)", P::Optional}},
         runBackupCommand},
        {{"restore"},
         {},
         "Restores the station from a backup; prints where the old folder was kept.",
         {{"from", "FILE", "the backup to restore"},
          {"wait", "SECONDS", "how long to wait for a station holding the folder", P::Optional}},
         runRestoreCommand},
        {{"archives", "unreferenced"},
         {},
         "Lists the archives of arh/ that no test of the history names.",
         {},
         runArchivesUnreferencedCommand},
        {{"probe"},
         {},
         "Listens to a probe and prints a line per reading, or the contacts of a recorded stream.",
         {{"port", "DEV", "the probe's serial port", P::Required, 1, 1},
          {"seconds", "N", "how long to listen (default 60)", P::Optional, 1, 1},
          {"log", "FILE", "a recorded probe stream", P::Required, 1, 2}},
         runProbeCommand},
        {{"make-update-key"},
         {},
         "Makes a key pair for signing update packages.",
         {{"secret", "FILE", "the secret key to write (never overwritten)"},
          {"public", "FILE", "the public key to write, shipped as base/update.pub"}},
         runMakeUpdateKeyCommand},
        {{"sign-package"},
         {"PACKAGE.zip"},
         "Signs an update package; writes PACKAGE.zip.sig beside it.",
         {{"key", "SECRET_FILE", "the secret key"}},
         runSignPackageCommand},
    };
}

} // namespace

const QList<CliCommand>& cliCommands()
{
    // The function-local static is built by makeCommands on the first call only, with
    // initialisation the language makes thread-safe; every later call returns the same list.
    static const QList<CliCommand> commands = makeCommands();
    return commands;
}
