#include "station/engine/DiagnosisEngine.h"

#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/data/PointCodes.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace {

// Day, month or year of a date; 0 for any other selector.
int datePart(int selector, const QDate& date)
{
    switch (selector) {
    case 1: return date.day();
    case 2: return date.month();
    case 3: return date.year();
    default: return 0;
    }
}

} // namespace

DiagnosisEngine::DiagnosisEngine(DataModule& data, EngineInput input) : m_data(data), m_in(std::move(input)) {}

void DiagnosisEngine::exec(const QString& sql) { m_data.local().execute(sql); }

db::Result DiagnosisEngine::query(const QString& sql) { return m_data.local().query(sql); }

db::Result DiagnosisEngine::central(const QString& sql) { return m_data.central().query(sql); }

std::optional<double> DiagnosisEngine::scalar(const QString& sql)
{
    db::Result r = query(sql);
    if (!r.next() || r.isNull(0, 0))
        return std::nullopt;
    return r.toDouble(r.columns().first());
}

void DiagnosisEngine::put(const QString& section, const QString& key, const QString& value)
{
    m_results.writeString(section, key, value);
}

QString DiagnosisEngine::columnName(const QString& text) { return sql::isIdentifier(text) ? text : QString(); }

QString DiagnosisEngine::numberText(double value)
{
    return numtext::shortest(QString::number(value, 'g', 15).toDouble());
}

void DiagnosisEngine::fillInputTable()
{
    db::Result readings = query(QStringLiteral("select * from izmer"));
    int n = 0;
    for (int c = 1; c < readings.columnCount(); ++c) {
        for (int row = 0; row < 5 && row < readings.rowCount(); ++row) {
            ++n;
            exec(QStringLiteral("UPDATE vvod SET vall = ") + readings.text(row, c) + QStringLiteral(" WHERE id=")
                 + QString::number(n) + QLatin1Char(';'));
        }
    }
    for (int i = 0; i < 4; ++i)
        exec(QStringLiteral("UPDATE vvod SET vall = %1 WHERE id=%2").arg(m_in.organs[i] == 1 ? 1 : 0).arg(71 + i));
}

void DiagnosisEngine::runDiagnosis()
{
    m_results = IniDocument();
    m_out = EngineOutcome();
    {
        CentralBracket bracket(m_data);
        opening();
        const double sred = profile();
        const double onko = indicators();
        matching(onko, sred);
        const double spineMax = spine();
        mineralsAndVitamins(onko);
        const std::optional<double> system14 = organs(sred);
        recovery();
        const double balance = summary();
        parasites(balance);
        diseaseGroups(onko, system14, spineMax);
        if (m_in.recommendations)
            recommendations();
        const QString path = m_data.path(QStringLiteral("base/date.ini"));
        if (!m_results.save(path))
            throw std::runtime_error("Cannot write " + path.toStdString());
        m_results = IniDocument();
        // Linux has no per-process keyboard layout; the identifier is recorded only.
        m_out.activatedLayout = m_data.keyboardLayout;
    }
}

// Opening stage: company column, texts, results file, organ systems, age, sex, offsets.
void DiagnosisEngine::opening()
{
    db::Result komp = central(QStringLiteral("select field from komp_kat where id=") + QString::number(m_in.company.id));
    m_companyColumn = komp.next() ? columnName(komp.text(QStringLiteral("field")).trimmed()) : QString();

    m_texts = EngineTexts::load(m_data.path(QStringLiteral("base/lang.ini")), m_in.lang);

    m_results = IniDocument::load(m_data.path(QStringLiteral("base/date.ini")));
    m_results.setEncoding(IniDocument::Encoding::Utf16Le);

    db::Result systems = central(QStringLiteral("select * from s_fs"));
    exec(QStringLiteral("Delete from s_fs"));
    const QString nameColumn = sql::languageTable(QStringLiteral("name_"), m_in.lang);
    while (systems.next()) {
        exec(QStringLiteral("insert into s_fs (id,mer,name)\n values ( ") + systems.text(QStringLiteral("id"))
             + QStringLiteral(",\n") + sql::text(systems.text(QStringLiteral("mer"))) + QStringLiteral(",\n")
             + sql::text(systems.text(nameColumn)) + QLatin1Char(')'));
    }

    ageAndSex();
    exec(QStringLiteral("update vvod set max_zn =0"));
    const auto offsets = rowOffsets(m_out.age);
    for (int row = 1; row <= 5; ++row) {
        exec(QStringLiteral("update vvod set vall2 = vall+") + QLatin1String(offsets[row - 1])
             + QStringLiteral(" where id<71 and nom=") + QString::number(row));
    }
}

int DiagnosisEngine::ageOn(const QDate& b, const QDate& today)
{
    int age = datePart(3, today) - datePart(3, b);
    if (datePart(2, today) < datePart(2, b))
        age = datePart(3, today) - datePart(3, b) - 1;
    if (datePart(2, today) == datePart(2, b) && datePart(1, today) < datePart(1, b))
        age = datePart(3, today) - datePart(3, b) - 1;
    return age;
}

void DiagnosisEngine::ageAndSex()
{
    m_out.age = ageOn(m_in.patient.birth, Clock::current().today());
    m_results.writeInteger(QStringLiteral("osn"), QStringLiteral("old"), m_out.age);
    m_results.writeInteger(QStringLiteral("osn"), QStringLiteral("pol"), m_in.patient.sex);
}

std::array<const char*, 5> DiagnosisEngine::rowOffsets(int age)
{
    // The largest offset moves from row 1 to row 5 as the patient grows older; a birth date in
    // the future counts as the youngest band, an age above 100 as the oldest, so that vall2 is
    // always the current test's.
    if (age <= 10)
        return {"0.005", "0.004", "0.003", "0.002", "0.001"};
    if (age <= 30)
        return {"0.001", "0.005", "0.004", "0.003", "0.002"};
    if (age <= 45)
        return {"0.001", "0.002", "0.005", "0.004", "0.003"};
    if (age <= 60)
        return {"0.001", "0.002", "0.003", "0.005", "0.004"};
    return {"0.001", "0.002", "0.003", "0.004", "0.005"};
}

int DiagnosisEngine::storeTest(const QString& archiveFile)
{
    db::Result measure =
        query(m_in.usb == 1 ? QStringLiteral("select * from izmerusb") : QStringLiteral("select * from izmer"));
    QStringList lines;
    lines << QStringLiteral("insert into dan(id_pos,id_pac,data_pr, galoba, "
                            "vid_diag,kat_diag,or1,or2,or3,or4,I1,A1,E1,L1,D1,H1,J1,B1,F1,C1,K1,G1,UPR1,ZA1,I2,A2,E2,"
                            "L2,D2,H2,J2,B2,F2,C2,K2,G2,UPR2,ZA2,");
    lines << QStringLiteral("I3,A3,E3,L3,D3,H3,J3,B3,F3,C3,K3,G3,UPR3,ZA3,I4,A4,E4,L4,D4,H4,J4,B4,F4,C4,K4,G4,UPR4,ZA4,"
                            "I5,A5,E5,L5,D5,H5,J5,B5,F5,C5,K5,G5,UPR5,ZA5,prim,file_name)");
    lines << QStringLiteral(" values (") + QString::number(m_data.operatorId) + QStringLiteral(", ");
    lines << QString::number(m_in.patient.id) + QLatin1Char(',');
    lines << QStringLiteral("now(),");
    lines << sql::text(m_in.complaint) + QLatin1Char(',');
    lines << sql::text(m_in.company.historyText()) + QLatin1Char(',');
    lines << QString::number(m_data.session().testKind) + QStringLiteral(", ");
    for (int flag : m_in.organs)
        lines << QString::number(flag == 1 ? 1 : 0) + QLatin1Char(',');
    for (int row = 0; row < 5; ++row) {
        measure.seek(row);
        for (const QString& column : points::columns())
            lines << measure.text(column) + QLatin1Char(',');
    }
    lines << QStringLiteral("'*',") + sql::text(archiveFile) + QLatin1Char(')');
    exec(lines.join(QLatin1Char('\n')));
    return int(scalar(QStringLiteral("select max(id) as id from dan")).value_or(0));
}
