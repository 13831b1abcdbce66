// FillVvod + RunDiagnosis on generated knowledge bases of 500 and 5,000 rules against a central
// server on loopback that this program starts and stops; prints the median time per size.
//   engine_bench [--keep DIR] [rules ...]      (default: 500 5000)
// --keep writes each size's results file and matched diagnoses to DIR, so that two builds of
// the engine can be compared file for file.
#include "CentralServer.h"
#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/Cipher.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/engine/DiagnosisEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

// Script that starts and stops the central server; main runs it through central() with start first
// and stop last.
const QString kCentralScript = QStringLiteral(ZENTOR_SOURCE_DIR "/scripts/central");

// A small deterministic generator, so that every run measures the same knowledge base.
class Lcg {
public:
    // Advances the 64-bit state by one multiply-and-add step, wrapping modulo 2^64, and reduces
    // its upper bits to 0..bound-1; bound must be positive.
    int next(int bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(bound));
    }
    // Returns count values in 1..bound joined by commas, such as "17,3" for count 2; the draws are
    // independent, so a value can repeat.
    QString ids(int count, int bound)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QString::number(1 + next(bound));
        return list.join(',');
    }

private:
    // Every Lcg starts from this seed, so generate and storeReadings each replay a fixed sequence.
    quint64 m_state = 20250620;
};

// Inserts rows in chunks: one statement per chunk keeps the set-up short.
void insertRows(CentralDatabase& kb, const QString& head, const QStringList& rows)
{
    // Each statement carries at most 250 rows: 5,000 rules go in as 20 inserts.
    for (qsizetype i = 0; i < rows.size(); i += 250)
        kb.run(head + rows.mid(i, 250).join(','));
}

void generate(CentralDatabase& kb, int rules)
{
    Lcg rnd;
    // Operator 1 gets login op and the enciphered password pw, the same pair main passes to
    // setOperatorCredentials.
    kb.run("insert into posred (id, user, pasword, fio) values (1, 'op', " + sql::text(cipher::encipherText("pw"))
           + ", 'Оператор')");
    // field names the base_di1 column komp1 that each rule row fills below.
    kb.run("insert into komp_kat (id, name, field, blok) values (1, 'Компания', 'komp1', 0)");
    // The fourteen points get ids 1 to 14 in this order.
    const QStringList points = {"I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G", "UPR", "ZA"};
    QStringList rows;
    for (int i = 0; i < points.size(); ++i)
        rows << QStringLiteral("(%1, '%2', 'Орган %2', 'Organ %2')").arg(i + 1).arg(points[i]);
    insertRows(kb, "insert into s_fs (id, mer, name_ru, name_en) values ", rows);
    rows.clear();
    for (int g = 1; g <= 20; ++g)
        rows << QStringLiteral("(%1, 'Группа %1', 'Восстановление %1', 'Эмоции %1', %2)").arg(g).arg(g <= 8 ? 1 : 0);
    insertRows(kb, "insert into sp_grup_ru (id_grup, name_gr, name_gru, name_emoc, pr1) values ", rows);
    QStringList names;
    rows.clear();
    for (int id = 1; id <= rules; ++id) {
        // lower decides whether a rule also gets a min1 list and an mi1 of 4 or 5; otherwise min1
        // is empty and mi1 is 0.
        const bool lower = rnd.next(2) == 1;
        // ngrup cycles through groups by id (id 20 goes to group 1), max1 and min1 hold two ids
        // out of 70, old_do is 50 for about one rule in eight and sex is 0, 1 or 2. Reordering
        // these arguments changes the draws and so the generated base.
        rows << QStringLiteral("(%1, %2, '%3', %4, '%5', %6, %7, %8, %9, 'Продукт %1')")
                    .arg(id)
                    .arg(1 + id % 20)
                    .arg(rnd.ids(2, 70))
                    .arg(1 + rnd.next(2))
                    .arg(lower ? rnd.ids(2, 70) : QString())
                    .arg(lower ? 4 + rnd.next(2) : 0)
                    .arg(1 + rnd.next(2))
                    .arg(rnd.next(8) == 0 ? 50 : 0)
                    .arg(rnd.next(3));
        names << QStringLiteral("(%1, 'Диагноз %1', 'Эмоция %1', 'Утверждение %1')").arg(id);
    }
    insertRows(kb, "insert into base_di1 (id, ngrup, max1, ma1, min1, mi1, kol, old_do, sex, komp1) values ", rows);
    insertRows(kb, "insert into base_di1_name_ru (id, nam1, name_em, name_utv) values ", names);
    rows.clear();
    // Sixty pozvon rows, each listing five ids drawn from 1..rules, so they always name rules that
    // exist.
    for (int id = 1; id <= 60; ++id)
        rows << QStringLiteral("(%1, '%2')").arg(id).arg(rnd.ids(5, rules));
    insertRows(kb, "insert into pozvon (id, id_d) values ", rows);
    rows.clear();
    names.clear();
    for (int id = 1; id <= 20; ++id) {
        // The max and min lists of each mineral hold four rule ids.
        rows << QStringLiteral("(%1, '%2', '%3', 0.5)").arg(id).arg(rnd.ids(4, rules), rnd.ids(4, rules));
        names << QStringLiteral("(%1, 'Минерал %1', 'Питание', 'Описание', 'Корал', 'Продукт')").arg(id);
    }
    insertRows(kb, "insert into mineral (id, `max`, `min`, form) values ", rows);
    insertRows(kb, "insert into mineral_name_ru values ", names);
    rows.clear();
    names.clear();
    for (int id = 1; id <= 15; ++id) {
        // Vitamin lists draw from 1..70 like max1, not from the rule ids.
        rows << QStringLiteral("(%1, '%2')").arg(id).arg(rnd.ids(4, 70));
        names << QStringLiteral("(%1, 'Витамин %1', 'Питание', 'Описание', 'Группа', 'Продукт', 'Корал')").arg(id);
    }
    insertRows(kb, "insert into sp_vitamin (id, sp) values ", rows);
    insertRows(kb, "insert into sp_vitamin_name_ru values ", names);
    rows.clear();
    names.clear();
    for (int id = 1; id <= 25; ++id) {
        rows << QStringLiteral("(%1, '%2')").arg(id).arg(rnd.ids(4, rules));
        names << QStringLiteral("(%1, 'Паразит %1')").arg(id);
    }
    insertRows(kb, "insert into parazit (id, in_d) values ", rows);
    insertRows(kb, "insert into parazit_name_ru (id, name) values ", names);
    rows.clear();
    names.clear();
    for (int nom = 1; nom <= 5; ++nom) {
        rows << QStringLiteral("(%1, 'Рекомендация %1')").arg(nom);
        // Each nom yields two rows, for mer 1 and 2, so the five noms make ten rows.
        names << QStringLiteral("(%1, 1, 'Меридиан 1 %1'), (%1, 2, 'Меридиан 2 %1')").arg(nom);
    }
    insertRows(kb, "insert into recom1_ru (id_num, name) values ", rows);
    insertRows(kb, "insert into recom_mer_ru (id_num, mer, name) values ", names);
}

// Writes readings of 5 to 20 into the 14 point columns of izmer rows 1 to 5; the columns follow
// the point order of generate, and a fresh Lcg gives the same values on every run.
void storeReadings(DataModule& data)
{
    Lcg rnd;
    const char* const columns[] = {"li", "la", "le", "ll", "ld", "lh",   "lj",
                                   "lb", "lf", "lc", "lk", "lg", "lupr", "lza"};
    for (int row = 1; row <= 5; ++row) {
        QStringList set;
        for (const char* column : columns)
            set << QStringLiteral("%1=%2").arg(QLatin1String(column)).arg(5 + rnd.next(16));
        data.local().execute(QStringLiteral("update izmer set %1 where id=%2").arg(set.join(',')).arg(row));
    }
}

// CPU time of this process, which includes the embedded server's work: unlike the wall clock it
// hardly moves when other programs load the machine.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    // Example: 2 s and 500,000,000 ns give 2,500 ms.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The results file and temp_d in the table's own row order, as text.
void keepResults(DataModule& data, const QString& dir, int rules)
{
    // Creates DIR when needed; files are named after the size, as DIR/rules-500.ini and
    // DIR/rules-500-temp_d.txt.
    QDir().mkpath(dir);
    const QString prefix = QStringLiteral("%1/rules-%2").arg(dir).arg(rules);
    // QFile::copy does not overwrite, so a file from an earlier run is removed first.
    QFile::remove(prefix + ".ini");
    QFile::copy(data.path("base/date.ini"), prefix + ".ini");
    QFile out(prefix + "-temp_d.txt");
    // If the text file cannot be opened, only the .ini copy is kept.
    if (!out.open(QIODevice::WriteOnly))
        return;
    db::Result rows = data.local().query("select * from temp_d");
    while (rows.next()) {
        QStringList cells;
        for (const QString& column : rows.columns())
            cells << rows.text(column);
        // One line per row, cells joined by | in the query's column order.
        out.write(cells.join('|').toUtf8() + '\n');
    }
}

// CPU time the central server has used so far, from /proc (clock ticks, so only a sum over
// several runs says much).
double centralCpuMs(const QString& serverDir)
{
    // The pid comes from mariadbd.pid in the server folder; without it, or without its /proc
    // entry, the result is 0.
    QFile pidFile(serverDir + "/mariadbd.pid");
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pidFile.readAll().trimmed())));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QByteArray line = stat.readAll();
    // lastIndexOf copes with a ')' inside the command name; +2 skips the parenthesis and the
    // space, so fields[0] is the state field and utime and stime sit at indexes 11 and 12.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    // Ticks to ms: 250 ticks at 100 ticks per second give 2,500 ms.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Works on a copy, so the caller's order is kept; for an even count it takes the upper middle,
// index 2 of 4 values. The vector must not be empty.
double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool central(const QStringList& args)
{
    QProcess p;
    // The script's error output goes straight to this program's stderr.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(kCentralScript, args);
    // Waits up to 120 s; a timeout or a non-zero exit counts as failure.
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    QString keepDir;
    const QStringList args = app.arguments().mid(1);
    // Every argument except --keep and its directory is read as a rule count.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--keep" && i + 1 < args.size())
            keepDir = args[++i];
        else
            sizes << args[i].toInt();
    }
    if (sizes.isEmpty())
        sizes = {500, 5000};

    // The server's folder outlives the try block below and is removed only when main returns,
    // after the stop call.
    QTemporaryDir serverDir;
    if (!central({"start", "--dir", serverDir.path(), "--tests"})) {
        std::fprintf(stderr, "cannot start the central server\n");
        return 1;
    }
    // Points at client.ini in the server folder, exported before the loop makes any
    // CentralDatabase.
    qputenv("ZENTOR_TEST_CENTRAL", (serverDir.path() + "/client.ini").toUtf8());
    int status = 0;
    // An exception ends the measuring but still reaches the stop call, so the server does not keep
    // running.
    try {
        TestFolder folder;
        RecordingDialogs dialogs;
        DataModule data(folder.path(), dialogs);
        data.openLocal();
        // Readings are stored once, before any size, so every size sees the same measurements.
        storeReadings(data);
        for (int rules : sizes) {
            // A fresh knowledge base for each size; the station is pointed at it and logs in as
            // the operator generate wrote.
            CentralDatabase kb;
            generate(kb, rules);
            data.setCentralParams(kb.params());
            data.setOperatorCredentials(QStringLiteral("op"), QStringLiteral("pw"));
            EngineInput in;
            in.patient = {1, QStringLiteral("Пациент"), QDate(1980, 3, 5), 1};
            in.company.id = 1;
            in.recommendations = true;
            // Nine timed runs for smaller bases, five from 5,000 rules up.
            const int runs = rules >= 5000 ? 5 : 9;
            std::vector<double> times;
            std::vector<double> cpu;
            int matched = 0;
            double centralMs = 0;
            // runs + 1 passes, such as 10 for 500 rules; pass 0 is left out of every figure.
            for (int i = 0; i <= runs; ++i) {
                // Central CPU is sampled before the wall and process clocks start, and the
                // engine's construction falls inside the timing.
                const double centralStart = centralCpuMs(serverDir.path());
                QElapsedTimer timer;
                timer.start();
                const double cpuStart = cpuMs();
                DiagnosisEngine engine(data, in);
                engine.fillInputTable();
                engine.runDiagnosis();
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                if (i > 0) { // the first run warms the caches
                    times.push_back(ms);
                    cpu.push_back(cpuMs() - cpuStart);
                    centralMs += centralCpuMs(serverDir.path()) - centralStart;
                }
                // The count runs after the timing; matched keeps the last pass's value, which is
                // the one printed.
                db::Result count = data.local().query("select count(*) as n from temp_d");
                count.next();
                matched = count.toInt("n");
            }
            if (!keepDir.isEmpty())
                keepResults(data, keepDir, rules);
            std::printf("rules=%d matched=%d runs=%zu median_ms=%.1f min_ms=%.1f max_ms=%.1f median_cpu_ms=%.1f "
                        "central_cpu_ms_per_run=%.1f\n",
                        rules, matched, times.size(), medianMs(times), *std::min_element(times.begin(), times.end()),
                        *std::max_element(times.begin(), times.end()), medianMs(cpu), centralMs / double(times.size()));
            // Flushed per size, so output already piped survives a later failure.
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    central({"stop", "--dir", serverDir.path()});
    return status;
}
