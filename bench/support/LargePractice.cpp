/*
 * Writes the large practice into pacient and dan in multi-row inserts of up to 2,000 rows. It adds
 * 100,000 patients with one test each at a shared timestamp. Nine insert-select passes then copy
 * those tests 1 to 9 days earlier. Last, patient 4242 gets 5,000 extra tests.
 */
#include "bench/support/LargePractice.h"

#include "common/SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>

namespace large_practice {

namespace {

// 100,000 rows take 50 statements.
constexpr int kBatch = 2000;

// row receives the zero-based index; a count of 0 sends no statement.
void insertRows(db::Connection& local, const QString& head, int count, const std::function<QString(int)>& row)
{
    for (int first = 0; first < count; first += kBatch) {
        QStringList rows;
        for (int i = first; i < std::min(count, first + kBatch); ++i)
            rows << row(i);
        local.execute(head + rows.join(QLatin1Char(',')));
    }
}

} // namespace

void fill(db::Connection& local)
{
    const QStringList names = {QStringLiteral("Иванов"), QStringLiteral("Петрова"), QStringLiteral("Сидоров"),
                               QStringLiteral("Кузнецова"), QStringLiteral("Smith")};
    insertRows(local, QStringLiteral("insert into pacient (id, fio, beth, sex, prim) values "), kPatients,
               [&names](int i) {
                   // Ids are i + 1, names cycle through the five surnames, birth dates repeat
                   // every 30,000 days and sex alternates 0, 1.
                   return QStringLiteral("(%1, %2, '%3', %4, %5)")
                       .arg(i + 1)
                       .arg(sql::text(names[i % names.size()] + QStringLiteral(" Пациент ") + QString::number(i + 1)))
                       .arg(QDate(1930, 1, 1).addDays(i % 30000).toString(Qt::ISODate))
                       .arg(i % 2)
                       .arg(sql::text(QStringLiteral("примечание %1").arg(i)));
               });
    // One test per patient, then nine more generations of them a day apart.
    insertRows(local, QStringLiteral("insert into dan (id_pos, id_pac, data_pr, galoba, vid_diag, file_name) values "),
               kPatients, [](int i) {
                   return QStringLiteral("(%1, %2, '2024-06-01 10:00:00', 'Головная боль', 'Компания', 'a%2.zip')")
                       .arg(i % 3 + 1)
                       .arg(i + 1);
               });
    // Matching the original timestamp copies only the first generation, so each pass adds 100,000
    // rows rather than doubling the table; day 1 lands one day earlier.
    for (int day = 1; day < kTestsPerPatient; ++day)
        local.execute(QStringLiteral("insert into dan (id_pos, id_pac, data_pr, galoba, vid_diag, file_name) "
                                     "select id_pos, id_pac, date_sub(data_pr, interval %1 day), galoba, vid_diag, "
                                     "file_name from dan where data_pr='2024-06-01 10:00:00'")
                          .arg(day));
    insertRows(local, QStringLiteral("insert into dan (id_pos, id_pac, data_pr) values "), kLongHistory, [](int i) {
        // Rows are ten minutes apart: row 5 is 50 minutes after row 0.
        return QStringLiteral("(1, %1, '%2')")
            .arg(kLongHistoryPatient)
            .arg(QDateTime(QDate(2010, 1, 1), QTime(0, 0))
                     .addSecs(600LL * i)
                     .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    });
}

} // namespace large_practice
