/*
 * Runs a whole test from command-line arguments. runRunCommand checks the kind, the organ flags
 * and the readings file, then logs in and hands over to runLoggedIn. runLoggedIn picks the company
 * and the patient, prepares an earlier test for a repeat, writes the readings into the measurement
 * table and drives DiagnosisRun, with progress going to standard error. Failures raised here are
 * RunFailure exceptions, printed as one line with exit code 1, while argument errors pass out as
 * CommandArgs::UsageError. A patient created for a run that does not complete is removed again by
 * a scope guard.
 */
#include "station/cli/RunCommand.h"

#include "common/DbError.h"
#include "common/FileOps.h"
#include "common/IniDocument.h"
#include "station/cli/CliCall.h"
#include "station/data/CentralRetry.h"
#include "station/data/DataModule.h"
#include "station/measure/readings/EarlierResults.h"
#include "station/measure/readings/MeasurementTable.h"
#include "station/measure/readings/ReadingCompleteness.h"
#include "station/measure/run/DiagnosisRun.h"
#include "station/measure/run/RunInput.h"
#include "station/measure/run/RunStages.h"
#include "station/patients/PatientRegister.h"
#include "station/session/InterfaceTexts.h"
#include "station/session/LoginAttempt.h"
#include "station/session/MainStartup.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <stdexcept>

namespace {

// A failure of the run that the tool reports as one line and a non-zero exit.
struct RunFailure : std::runtime_error {
    explicit RunFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Progress lines go to standard error, so standard output keeps the three result lines.
class ErrProgress : public RunProgress {
public:
    explicit ErrProgress(QTextStream& err) : m_err(err) {}
    void addLine(const QString& line) override { m_err << line << "\n" << Qt::flush; }
    // A stream has no waiting indicator to show, so the flag is dropped.
    void setWaiting(bool) override {}

private:
    QTextStream& m_err;
};

// Blank lines are dropped before counting, so the line number in a message counts only non-blank
// lines. Each remaining line is split on any run of whitespace, commas or semicolons: "1,2; 3"
// gives three values. Exactly kRows lines of kPoints non-negative numbers are accepted, and any
// other shape throws RunFailure.
MeasurementTable::Grid readReadings(const QString& path)
{
    QFile file(path);
    // Text mode turns CRLF line ends into LF when reading, so the split on '\n' works for files
    // written on either platform.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw RunFailure(QStringLiteral("cannot read the readings file %1").arg(path));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList rows;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            rows << line.trimmed();
    if (rows.size() != MeasurementTable::kRows)
        throw RunFailure(
            QStringLiteral("the readings file needs 5 lines of 14 numbers, it has %1 lines").arg(rows.size()));
    MeasurementTable::Grid grid{};
    for (int r = 0; r < MeasurementTable::kRows; ++r) {
        const QStringList values = rows[r].split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
        if (values.size() != MeasurementTable::kPoints)
            throw RunFailure(
                QStringLiteral("line %1 of the readings file holds %2 numbers, not 14").arg(r + 1).arg(values.size()));
        for (int p = 0; p < MeasurementTable::kPoints; ++p) {
            bool ok = false;
            const double value = values[p].toDouble(&ok);
            if (!ok || value < 0)
                throw RunFailure(
                    QStringLiteral("line %1 of the readings file: '%2' is not a reading").arg(r + 1).arg(values[p]));
            grid[r][p] = value;
        }
    }
    return grid;
}

// The text must be exactly four comma-separated flags, each the literal "0" or "1": "1,0,0,1"
// gives {1,0,0,1}. " 1" or "2" is a usage error.
std::array<int, 4> readOrgans(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    std::array<int, 4> organs{};
    if (parts.size() != 4)
        throw CommandArgs::UsageError(QStringLiteral("--organs needs four flags G,U,O,P"));
    for (int i = 0; i < 4; ++i) {
        if (parts[i] != QLatin1String("0") && parts[i] != QLatin1String("1"))
            throw CommandArgs::UsageError(QStringLiteral("--organs flags are 1 (removed) or 0"));
        organs[size_t(i)] = parts[i].toInt();
    }
    return organs;
}

// The limit applies only to hand-device readings, so it is skipped when the usb flag is set. A
// non-negative overLimit result marks a row as over the limit, and the first such row ends the
// run.
void checkHandDeviceLimit(const MeasurementTable::Grid& grid, int usb)
{
    if (usb)
        return;
    for (int r = 0; r < MeasurementTable::kRows; ++r)
        if (MeasurementTable::overLimit(grid[size_t(r)]) >= 0)
            throw RunFailure(QStringLiteral("line %1 of the readings file has a reading above 25").arg(r + 1));
}

// Logs in the way the login dialog does, with texts in --lang (default ru, lowercased). Each
// unsuccessful outcome becomes a RunFailure with its text, and AlreadyRunning and Failed share one
// plain message. The session's language and main messages are set only after success;
// prepareEarlier later reads those messages.
void login(DataModule& data, const CommandArgs& args)
{
    const QString lang = args.value("lang", QStringLiteral("ru")).trimmed().toLower();
    const LoginTexts texts = LoginTexts::load(data.session().folder(), lang);
    // The status callback is empty because the tool shows no login progress.
    LoginAttempt attempt(data, texts, [](const QString&) {});
    attempt.setExecutable(QCoreApplication::applicationFilePath());
    switch (attempt.run({args.required("login"), args.required("password"), lang, args.has("usb")})) {
    case LoginAttempt::Outcome::LoggedIn: break;
    case LoginAttempt::Outcome::SiteUnreachable: throw RunFailure(texts.siteUnreachable);
    case LoginAttempt::Outcome::NoSingleOperator: throw RunFailure(texts.wrongLogin);
    case LoginAttempt::Outcome::AlreadyRunning:
    case LoginAttempt::Outcome::Failed: throw RunFailure(QStringLiteral("login failed"));
    }
    data.lang = lang;
    MainTexts::load(data.session().folder(), lang).storeMessages(data.session());
}

// A point never measured, or most of the grid, makes no result: the tool refuses it as the
// measurement page does, before anything is written.
void checkMeasured(const MeasurementTable::Grid& grid)
{
    const ReadingCompleteness gaps = ReadingCompleteness::of(grid);
    if (!gaps.unmeasuredPoints.isEmpty())
        throw RunFailure(QStringLiteral("the readings file leaves points %1 unmeasured (all five readings 0)")
                             .arg(gaps.unmeasuredPoints.join(QStringLiteral(", "))));
    // refused() weighs the number of zero cells by ReadingCompleteness's own rule, and the message
    // reports that count out of kCells.
    if (gaps.refused())
        throw RunFailure(QStringLiteral("%1 of the %2 readings in the readings file are 0")
                             .arg(gaps.unmeasured)
                             .arg(ReadingCompleteness::kCells));
}

// With --new-patient, registers a patient from --birth (dd.MM.yyyy) and --sex (1 for a man, 0 for
// a woman); otherwise it takes --patient. Either way the id must resolve to a patient row, and
// that id becomes the session's patient.
PatientRow choosePatient(DataModule& data, const CommandArgs& args)
{
    int id = 0;
    if (args.has("new-patient")) {
        NewPatient patient;
        patient.name = args.value("new-patient");
        patient.birth = QDate::fromString(args.required("birth"), QStringLiteral("dd.MM.yyyy"));
        if (!patient.birth.isValid())
            throw CommandArgs::UsageError(QStringLiteral("--birth needs a date dd.MM.yyyy"));
        const QString sex = args.required("sex");
        if (sex != QLatin1String("1") && sex != QLatin1String("0"))
            throw CommandArgs::UsageError(QStringLiteral("--sex is 1 (man) or 0 (woman)"));
        patient.male = sex == QLatin1String("1");
        PatientRegister reg(data);
        if (!reg.addPatient(patient))
            throw RunFailure(QStringLiteral("the patient was not added"));
        // The new patient's id is read back as the largest id in pacient after the insert.
        db::Result last = data.local().query(QStringLiteral("select max(id) as id from pacient"));
        last.next();
        id = last.toInt("id");
    } else {
        id = args.integer("patient");
    }
    const std::optional<PatientRow> patient = runinput::patient(data, id);
    if (!patient)
        throw RunFailure(QStringLiteral("there is no patient %1").arg(id));
    data.session().patientId = id;
    return *patient;
}

// A repeat test compares with the patient's latest test or the one given.
void prepareEarlier(DataModule& data, const CommandArgs& args, int patientId)
{
    QString sql = QStringLiteral("select * from dan where id_pac=") + QString::number(patientId);
    if (args.has("earlier"))
        sql += QStringLiteral(" and id=") + QString::number(args.integer("earlier"));
    // Rows are ordered newest first by data_pr and then by id, so of two tests on one date the
    // higher id wins. With --earlier the id filter leaves at most that one row.
    db::Result earlier = data.local().query(sql + QStringLiteral(" order by data_pr desc, id desc limit 1"));
    if (!earlier.next())
        throw RunFailure(QStringLiteral("patient %1 has no earlier test for a repeat test").arg(patientId));
    // An empty path means the earlier test's archive was not found. The session's two message
    // lines are then joined into the one failure line.
    const QString archive = earlier::archiveOf(data.session().folder(), earlier.text("file_name"));
    if (archive.isEmpty())
        throw RunFailure(data.session().u(Message::ArchiveMissing) + QLatin1Char(' ')
                         + data.session().u(Message::ArchiveMissingSecondLine));
    QString error;
    // The earlier results are extracted into base/sdate.ini under the program folder; a failed
    // extraction reports the extractor's own error text.
    if (!earlier::extractResults(archive, data.path(QStringLiteral("base/sdate.ini")), &error))
        throw RunFailure(error);
}

// Grid row r is written as table row r+1, in the table chosen for the device kind, and
// completeZeros runs after all rows are written. USB readings are converted afterwards, with the
// path of erroru1.txt passed along.
void storeReadings(DataModule& data, const MeasurementTable::Grid& grid)
{
    MeasurementTable table(data.local(), MeasurementTable::tableFor(data.usb));
    for (int r = 0; r < MeasurementTable::kRows; ++r)
        table.writeRow(r + 1, grid[size_t(r)]);
    table.completeZeros();
    if (data.usb)
        MeasurementTable::convertUsbReadings(data.local(), data.path(QStringLiteral("erroru1.txt")));
}

// Fetches the operator's companies under CentralRetry, so a transient central error repeats the
// whole fetch. It then returns the company whose id matches; an id missing from the list is a
// RunFailure.
Company chosenCompany(DataModule& data, int company)
{
    Companies companies;
    CentralRetry(data).run([&] {
        // The bracket is built inside the work, so each retry gets a new one.
        CentralBracket central(data);
        companies = MainStartup::companies(data);
    });
    for (const Company& candidate : companies)
        if (candidate.id == company)
            return candidate;
    throw RunFailure(QStringLiteral("company %1 is not among the operator's companies").arg(company));
}

// Makes its own central connection for the logout call and closes it afterwards. A database error
// in any of the three steps is swallowed.
void markOffline(DataModule& data)
{
    try {
        data.connectCentral();
        data.markOperatorOffline();
        data.closeCentral();
    } catch (const db::Error&) {
        // The run's own result stands; the mark is set again at the next login.
    }
}

} // namespace

namespace {

// Returns 0 after printing the archive, history id and patient id to standard output, or 1 when
// DiagnosisRun does not complete. The steps run in this order: company, patient, earlier test
// (kind 2 only), readings, engine. Exceptions pass up to runRunCommand.
int runLoggedIn(DataModule& data, const CommandArgs& args, int kind, const std::array<int, 4>& organs,
                const MeasurementTable::Grid& grid, QTextStream& out, QTextStream& err)
{
    // The company first: a central server that fails the run here has not made a patient yet.
    const Company company = chosenCompany(data, args.integer("company"));
    const PatientRow patient = choosePatient(data, args);
    // A patient made for this run goes with a run that does not complete.
    auto removeNewPatient = qScopeGuard([&] {
        if (!args.has("new-patient"))
            return;
        try {
            PatientRegister(data).removeUntested(patient.id);
        } catch (const db::Error&) {
            // The run's own failure is the one reported.
        }
    });
    data.session().testKind = kind;
    if (kind == 2)
        prepareEarlier(data, args, patient.id);
    storeReadings(data, grid);

    RunChoices choices;
    choices.organs = organs;
    choices.complaint = args.value("complaints");
    choices.recommendations = args.has("recommendations");
    const EngineInput input = runinput::engineInput(data, patient, choices);
    RunStages stages(data, input);
    ErrProgress progress(err);
    DiagnosisRun run(data, stages.stages(), progress);
    DiagnosisRun::Options options;
    // No window exists to confirm the run or open the result, so both are switched off.
    options.confirm = false;
    options.openResult = false;
    // The page follows the input's flag, which comes from --recommendations through choices.
    options.recommendationsPage = input.recommendations;
    const DiagnosisRun::Outcome outcome = run.run(company, options);
    // An incomplete run returns 1 without a message here, and the scope guard then removes a newly
    // created patient.
    if (!outcome.completed)
        return 1;
    // The guard is dismissed only after completion, so a new patient stays with its finished test.
    removeNewPatient.dismiss();
    out << outcome.archive << "\n" << outcome.historyId << "\n" << patient.id << "\n";
    // Timings go to standard error, so standard output keeps exactly three lines.
    if (args.has("timing"))
        err << "timing: engine " << outcome.engineMs << " ms, pages " << outcome.pagesMs << " ms, archive "
            << outcome.archiveMs << " ms\n";
    return 0;
}

} // namespace

// Kind, organs and company are checked first and throw usage errors out of the function. The
// readings file, the hand-device limit and the measured points are checked next and throw
// RunFailure before login. After login, a RunFailure or database error from the run is printed,
// and markOffline runs in either case.
int runRunCommand(CliCall& call)
{
    const CommandArgs& args = call.args();
    DataModule& data = call.station();
    QTextStream& out = call.out();
    QTextStream& err = call.err();
    const int kind = args.integer("kind");
    if (kind != 1 && kind != 2)
        throw CommandArgs::UsageError(QStringLiteral("--kind is 1 (primary) or 2 (repeat)"));
    const std::array<int, 4> organs = readOrgans(args.required("organs"));
    // The value is discarded; the call makes bad input show up before any file is read or any
    // login is attempted.
    args.integer("company");
    try {
        // Bad input is refused before anything is written.
        const MeasurementTable::Grid grid = readReadings(args.required("readings"));
        checkHandDeviceLimit(grid, args.has("usb"));
        checkMeasured(grid);
        login(data, args);
        // The code stays 1 when runLoggedIn throws one of the two caught errors.
        int code = 1;
        try {
            code = runLoggedIn(data, args, kind, organs, grid, out, err);
        } catch (const RunFailure& e) {
            err << "zentor-cli: " << e.what() << "\n";
        } catch (const db::Error& e) {
            err << "zentor-cli: " << e.message() << "\n";
        }
        markOffline(data);
        return code;
    } catch (const RunFailure& e) {
        err << "zentor-cli: " << e.what() << "\n";
        return 1;
    }
}
