/*
 * Ties the patient table and the history table to the session's current patient. Every move of the
 * patient table's current row (afterScroll) sets the session patient id and reopens the history
 * with all of that patient's tests. Start-up, adding a patient and loadOperatorHistory narrow the
 * history to the logged-in operator's tests. Errors the models catch themselves go to the error
 * box, and refused edits go to a warning with a language text. Errors from the statements run here
 * propagate as db::Error. The chek mark in pacient selects patients for bulk deletion.
 */
#include "station/patients/PatientRegister.h"

#include "common/FileOps.h"
#include "common/LanguageTexts.h"
#include "common/SqlText.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

PatientRegister::PatientRegister(DataModule& data) : m_data(data), m_patients(data.local()), m_history(data.local())
{
    // These are set before any open, so the first open already fills the history.
    m_patients.afterScroll = [this] { selectedPatientChanged(); };
    const auto report = [this](const QString& message) { m_data.dialogs().error(message); };
    m_patients.onError = report;
    m_history.onError = report;
    m_patients.onRefused = [this](PatientTable::Refusal why) { m_data.dialogs().warning(refusalText(why)); };
}

QString PatientRegister::languageText(const QString& key) const
{
    return LanguageTexts::load(m_data.session().folder(), m_data.lang).text(key, LanguageTexts::kMessageMissing);
}

QString PatientRegister::refusalText(PatientTable::Refusal why) const
{
    // Refusal 0 reads key PL1, refusal 1 reads PL2, and so on.
    return languageText(QStringLiteral("PL%1").arg(int(why) + 1));
}

void PatientRegister::openAtStartUp()
{
    // open fires afterScroll, which opens the all-tests history. The operator's narrower history
    // then replaces it.
    m_patients.open();
    if (m_patients.rowCount() > 0) {
        m_data.session().patientId = m_patients.currentId();
        loadOperatorHistory();
    }
}

void PatientRegister::close()
{
    m_patients.close();
    m_history.close();
}

void PatientRegister::selectedPatientChanged()
{
    // An empty register has no current patient; its history is empty rather than a broken
    // statement.
    m_data.session().patientId = m_patients.currentId();
    m_history.close();
    m_history.setStatement(HistoryTable::statementFor(m_data.session().patientId));
    m_history.open();
}

void PatientRegister::loadOperatorHistory()
{
    m_history.close();
    m_history.setStatement(HistoryTable::statementFor(m_data.operatorId, m_data.session().patientId));
    m_history.open();
}

void PatientRegister::clearMarksAndReopen()
{
    // A mark ticked a moment ago is posted first, so that it is cleared with the others.
    m_patients.post();
    // This clears the marks of every patient, not only the rows held in memory. refresh rereads
    // the list so cached rows show the cleared marks, and keeps the same patient current.
    m_data.local().execute(QStringLiteral("update pacient set chek=0"));
    m_patients.refresh();
}

QString PatientRegister::statementDate(const QDate& date)
{
    const QString text = date.toString(QStringLiteral("dd.MM.yyyy"));
    // Example: 7 March 1985 gives 07.03.1985, which becomes 1985.03.07.
    return text.mid(6, 4) + QLatin1Char('.') + text.mid(3, 2) + QLatin1Char('.') + text.mid(0, 2);
}

bool PatientRegister::checkNewPatient(const NewPatient& patient)
{
    bool ok = true;
    // Every failed check shows its own message, so one call can show up to three.
    const auto fail = [this, &ok](int u) {
        m_data.dialogs().information(m_data.session().u(u));
        ok = false;
    };
    // Example: "Anna" has 4 characters and fails. A character outside the BMP counts once.
    if (characterCount(patient.name) < kMinNameLength)
        fail(50);
    if (!patient.birth.isValid() || patient.birth.year() < kFirstBirthYear)
        fail(51);
    if (!patient.male.has_value())
        fail(52);
    return ok;
}

int PatientRegister::nextId()
{
    db::Result max = m_data.local().query(QStringLiteral("select max(id) as nid from pacient"));
    const int nid = max.next() ? max.toInt(QStringLiteral("nid")) : 0;
    // With no row, or a maximum read as 0, the first id is 1. Otherwise the id is one past the
    // highest, e.g. 41 after 40.
    return nid == 0 ? 1 : nid + 1;
}

bool PatientRegister::addPatient(const NewPatient& patient)
{
    if (!checkNewPatient(patient))
        return false;
    const QString sex = *patient.male ? QStringLiteral("1") : QStringLiteral("0");
    const int id = nextId();
    // Closing posts any pending edit of the list before the insert. Reopening afterwards rereads
    // the ids so the new patient is among them.
    m_patients.close();
    try {
        m_data.local().execute(QStringLiteral("insert into pacient (id, fio, beth, sex ) Values (")
                               + sql::number(qint64(id)) + QStringLiteral(", \n") + sql::text(patient.name)
                               + QStringLiteral(" ,") + sql::text(statementDate(patient.birth)) + QStringLiteral(" ,")
                               + sex + QStringLiteral(");"));
    } catch (const db::Error&) {
        // The list stays usable when the insert is refused.
        m_patients.open();
        throw;
    }
    m_patients.open();
    // locate fires afterScroll, which shows all of the new patient's tests. loadOperatorHistory
    // then narrows them to the operator's own.
    m_patients.locate(id);
    m_data.session().patientId = id;
    loadOperatorHistory();
    return true;
}

void PatientRegister::removeUntested(int patientId)
{
    const QString id = sql::number(qint64(patientId));
    // The not-exists guard turns this into a no-op for any patient who has a test.
    m_data.local().execute(QStringLiteral("delete from pacient where id=") + id
                           + QStringLiteral(" and not exists (select 1 from dan where id_pac=") + id
                           + QStringLiteral(")"));
}

void PatientRegister::deleteArchivesOfMarked()
{
    // Archives are removed before the dan rows are deleted, because their file names are read from
    // those rows.
    const QString archives = m_data.path(QStringLiteral("arh"));
    db::Result tests =
        m_data.local().query(QStringLiteral("select * from dan where id_pac in (select id from pacient where chek=1)"));
    while (tests.next()) {
        const QString name = tests.text(QStringLiteral("file_name"));
        const QString file = m_data.path(QStringLiteral("arh/") + name);
        // Only a file inside arh/ is an archive of the register; a name that leads elsewhere
        // is left alone.
        if (name.isEmpty() || !fileops::isInside(archives, file) || !QFileInfo(file).isFile())
            continue;
        QFile::remove(file);
    }
}

bool PatientRegister::hasMarked()
{
    return m_data.local().query(QStringLiteral("select id from pacient where chek=1 limit 1")).next();
}

bool PatientRegister::deleteMarked()
{
    m_patients.post();
    // A question about deleting nothing would read as if something were about to go.
    if (!hasMarked()) {
        m_data.dialogs().information(languageText(QStringLiteral("delete_none_ticked")));
        return false;
    }
    if (!m_data.dialogs().question(m_data.session().u(Message::DeleteMarkedQuestion)))
        return false;
    // Row and id are taken before close, because the reopened table starts again at row 0.
    const int currentRow = m_patients.currentRow();
    const int currentId = m_patients.currentId();
    m_patients.close();
    m_history.close();
    // Order matters: archives first, then the dan rows that name them, then the patients those
    // rows refer to.
    deleteArchivesOfMarked();
    m_data.local().execute(QStringLiteral("delete from dan where id_pac in (select id from pacient where chek=1)"));
    m_data.local().execute(QStringLiteral("delete from pacient where chek=1"));
    m_patients.open();
    // When the current patient was deleted, the same row index is kept, clamped to the new last
    // row. Example: row 5 with 5 patients left gives row 4. An empty list gives -1.
    if (!m_patients.locate(currentId))
        m_patients.setCurrentRow(std::min(currentRow, m_patients.rowCount() - 1));
    // open normally reopens the history through afterScroll. This covers the case where it is
    // still closed, using its last statement.
    if (!m_history.isOpen())
        m_history.open();
    return true;
}
