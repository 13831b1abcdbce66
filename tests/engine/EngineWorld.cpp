/*
 * Builds a small engine world for tests. The constructor sets a fixed clock and opens the local
 * database. It starts a central database holding one operator, two companies, fourteen body
 * systems and rule 231, and writes a lang.ini with 48 D entries. Readings live in a 14-point by
 * 5-row grid that flat() and set() change. run() and prepared() write that grid into the table
 * before building a DiagnosisEngine. run() goes through the whole diagnosis and reloads
 * base/date.ini. prepared() stops after opening and keeps the profile and indicators.
 */
#include "EngineWorld.h"

#include "common/Cipher.h"
#include "common/SqlText.h"

namespace {

// kPoints and kColumns line up index by index, so point "E" is stored in column "le".
const QStringList kPoints = {"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"};
const char* const kColumns[] = {"li", "la", "le", "ll", "ld", "lh", "lj", "lb", "lf", "lc", "lk", "lg", "lupr", "lza"};

QByteArray langIni()
{
    // Each D key from 1 to 48 maps to its own name, and D_N gives the count.
    QByteArray text = "[ru]\nD_N=48\n";
    for (int i = 1; i <= 48; ++i)
        text += QStringLiteral("D%1=D%1\n").arg(i).toUtf8();
    return text;
}

} // namespace

EngineWorld::EngineWorld() : m_data(m_folder.path(), m_dialogs), m_clock(QDateTime(kToday, QTime(10, 0)))
{
    // The destructor clears the clock again.
    Clock::setCurrent(&m_clock);
    m_data.openLocal();
    m_central = std::make_unique<CentralDatabase>();
    m_data.setCentralParams(m_central->params());
    m_folder.write(QStringLiteral("base/lang.ini"), langIni());
    // Operator 1 is stored with the enciphered password "pw", and the same plain credentials are
    // then given to the data module.
    kb().run("insert into posred (id, user, pasword, fio, email, dop_email, Tel1, Tel2, Tel3, sait, prim) values "
             "(1, 'op', "
             + sql::text(cipher::encipherText(QStringLiteral("pw")))
             + ", 'Оператор Первый', 'op@example.org', 'op2@example.org', '111', '222', '333', 'example.org', "
               "'Примечание')");
    m_data.setOperatorCredentials(QStringLiteral("op"), QStringLiteral("pw"));
    m_data.operatorId = 1;
    kb().run(
        "insert into komp_kat (id, name, field, blok) values (1, 'Компания', 'komp1', 0), (2, 'Без столбца', '', 0)");
    QStringList systems;
    for (int i = 0; i < kPoints.size(); ++i)
        systems << QStringLiteral("(%1, '%2', 'Орган %2', 'Organ %2')").arg(i + 1).arg(kPoints[i]);
    kb().run("insert into s_fs (id, mer, name_ru, name_en) values " + systems.join(','));
    // Rule 231 is in group 99 and has a product text in komp1.
    kb().run("insert into base_di1 (id, ngrup, kol, komp1) values (231, 99, 99, 'Антипаразит')");
    kb().run("insert into base_di1_name_ru (id, nam1) values (231, 'Паразиты')");
    // Every reading starts at 10 until a test changes it.
    flat(10);
}

EngineWorld::~EngineWorld() { Clock::setCurrent(nullptr); }

void EngineWorld::flat(double value) { m_readings.fill(value); }

void EngineWorld::set(const QString& point, int row, double value)
{
    // The grid is stored point by point, so the index is pointIndex·5 + row − 1. Point "E" in row
    // 3 gives 2·5 + 2 = 12.
    m_readings[size_t(kPoints.indexOf(point) * 5 + row - 1)] = value;
}

void EngineWorld::storeReadings(const QString& table)
{
    for (int row = 1; row <= 5; ++row) {
        QStringList assignments;
        for (int p = 0; p < 14; ++p)
            assignments << QStringLiteral("%1=%2")
                               .arg(QLatin1String(kColumns[p]))
                               .arg(sql::number(m_readings[size_t(p * 5 + row - 1)]));
        m_data.local().execute(
            QStringLiteral("update %1 set %2 where id=%3").arg(table, assignments.join(',')).arg(row));
    }
}

EngineInput EngineWorld::input(int age, int sex) const
{
    EngineInput in;
    in.patient.id = 7;
    in.patient.name = QStringLiteral("Пациент Тестовый");
    // The birth date is 15 January of the year that lies age years before kToday's year.
    in.patient.birth = QDate(kToday.year() - age, 1, 15);
    in.patient.sex = sex;
    in.company = {1, QStringLiteral("Компания")};
    in.complaint = QStringLiteral("Болит голова");
    return in;
}

void EngineWorld::addGroup(int id, const QString& name, int pr1)
{
    // A group gets three name columns: the name itself, the name with " восст.", and the name with
    // " эмоц.".
    kb().run(QStringLiteral(
                 "insert into sp_grup_ru (id_grup, name_gr, name_gru, name_emoc, pr1) values (%1, %2, %3, %4, %5)")
                 .arg(id)
                 .arg(sql::text(name), sql::text(name + QStringLiteral(" восст.")),
                      sql::text(name + QStringLiteral(" эмоц.")))
                 .arg(pr1));
}

void EngineWorld::addTopRule(int id, int group, const QString& name, int reading, int top, const QString& extra)
{
    // max1 holds the reading as quoted text, ma1 holds top, and kol is fixed at 1. The product
    // text is "Продукт " plus the id.
    kb().run(QStringLiteral("insert into base_di1 (id, ngrup, max1, ma1, kol, komp1) values (%1, %2, '%3', %4, 1, %5)")
                 .arg(id)
                 .arg(group)
                 .arg(reading)
                 .arg(top)
                 .arg(sql::text(QStringLiteral("Продукт %1").arg(id))));
    if (!extra.isEmpty())
        kb().run(QStringLiteral("update base_di1 set %1 where id=%2").arg(extra).arg(id));
    kb().run(QStringLiteral("insert into base_di1_name_ru (id, nam1, name_em, name_utv) values (%1, %2, 'эм', 'утв')")
                 .arg(id)
                 .arg(sql::text(name)));
}

IniDocument EngineWorld::run(const EngineInput& in)
{
    storeReadings();
    DiagnosisEngine engine(m_data, in);
    engine.fillInputTable();
    engine.runDiagnosis();
    // The outcome is kept before the engine object is destroyed at the end of this method.
    m_outcome = engine.outcome();
    return IniDocument::load(m_folder.file(QStringLiteral("base/date.ini")));
}

std::unique_ptr<DiagnosisEngine> EngineWorld::prepared(const EngineInput& in)
{
    storeReadings();
    auto engine = std::make_unique<DiagnosisEngine>(m_data, in);
    engine->fillInputTable();
    // The order is: input table filled, central reconnected, then opening. Only after that are the
    // profile and indicators read.
    m_data.reconnectCentral();
    engine->opening();
    m_found.sred = engine->profile();
    m_found.onko = engine->indicators();
    return engine;
}

double EngineWorld::local(const QString& sql)
{
    db::Result r = m_data.local().query(sql);
    // Returns the first column of the first row as a double, or -1 when the query returns no row.
    return r.next() ? r.toDouble(r.columns().first()) : -1;
}
