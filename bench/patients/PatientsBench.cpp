// Opening and scrolling the patient register of a large practice: 100,000 patients and
// 1,000,000 tests (ten per patient, one patient with a long history of its own).

#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "common/SqlText.h"
#include "station/data/DataModule.h"
#include "station/patients/PatientRegister.h"
#include "station/patients/ui/PatientGrid.h"
#include "station/patients/ui/PatientListPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

constexpr int kPatients = 100000;
constexpr int kTestsPerPatient = 10;
constexpr int kBatch = 2000;
constexpr int kLongHistoryPatient = 4242;
constexpr int kLongHistory = 5000;

struct Practice {
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data{folder.path(), dialogs};
    std::unique_ptr<PatientRegister> reg;
};

Practice* practice = nullptr;

void insertRows(db::Connection& local, const QString& head, int count, const std::function<QString(int)>& row)
{
    for (int first = 0; first < count; first += kBatch) {
        QStringList rows;
        for (int i = first; i < std::min(count, first + kBatch); ++i)
            rows << row(i);
        local.execute(head + rows.join(QLatin1Char(',')));
    }
}

void fill(db::Connection& local)
{
    const QStringList names = {QStringLiteral("Иванов"), QStringLiteral("Петрова"), QStringLiteral("Сидоров"),
                               QStringLiteral("Кузнецова"), QStringLiteral("Smith")};
    insertRows(local, QStringLiteral("insert into pacient (id, fio, beth, sex, prim) values "), kPatients,
               [&names](int i) {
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
    for (int day = 1; day < kTestsPerPatient; ++day)
        local.execute(QStringLiteral("insert into dan (id_pos, id_pac, data_pr, galoba, vid_diag, file_name) "
                                     "select id_pos, id_pac, date_sub(data_pr, interval %1 day), galoba, vid_diag, "
                                     "file_name from dan where data_pr='2024-06-01 10:00:00'")
                          .arg(day));
    insertRows(local, QStringLiteral("insert into dan (id_pos, id_pac, data_pr) values "), kLongHistory, [](int i) {
        return QStringLiteral("(1, %1, '%2')")
            .arg(kLongHistoryPatient)
            .arg(QDateTime(QDate(2010, 1, 1), QTime(0, 0))
                     .addSecs(600LL * i)
                     .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    });
}

void touchRows(const PatientTable& list, int first, int count)
{
    for (int row = first; row < std::min(first + count, list.rowCount()); ++row)
        for (int column = 0; column < PatientTable::ColumnCount; ++column)
            benchmark::DoNotOptimize(
                list.data(list.index(row, column), column == 0 ? Qt::CheckStateRole : Qt::DisplayRole));
}

void BM_OpenRegister(benchmark::State& state)
{
    for (auto _ : state) {
        practice->reg->patients().close();
        practice->reg->openAtStartUp();
        touchRows(practice->reg->patients(), 0, 30);
    }
}
BENCHMARK(BM_OpenRegister)->Unit(benchmark::kMillisecond);

// A screenful of rows at a random place, as after dragging the scroll bar.
void BM_JumpToRandomScreen(benchmark::State& state)
{
    PatientTable& list = practice->reg->patients();
    std::mt19937 random(1);
    for (auto _ : state)
        touchRows(list, int(random() % kPatients), 30);
}
BENCHMARK(BM_JumpToRandomScreen)->Unit(benchmark::kMillisecond);

// Scrolling the whole register from top to bottom, every row read once.
void BM_ScrollWholeRegister(benchmark::State& state)
{
    PatientTable& list = practice->reg->patients();
    for (auto _ : state)
        touchRows(list, 0, kPatients);
}
BENCHMARK(BM_ScrollWholeRegister)->Unit(benchmark::kMillisecond)->Iterations(2);

// A move in the list: posts nothing, reloads the history of the new patient.
void BM_MoveToAnotherPatient(benchmark::State& state)
{
    PatientTable& list = practice->reg->patients();
    std::mt19937 random(2);
    for (auto _ : state) {
        list.setCurrentRow(int(random() % kPatients));
        benchmark::DoNotOptimize(practice->reg->history().rowCount());
    }
}
BENCHMARK(BM_MoveToAnotherPatient)->Unit(benchmark::kMillisecond);

void BM_LongHistoryOpenAndScrollToEnd(benchmark::State& state)
{
    PatientTable& list = practice->reg->patients();
    HistoryTable& history = practice->reg->history();
    for (auto _ : state) {
        list.setCurrentRow(0);
        list.locate(kLongHistoryPatient);
        while (history.canFetchMore())
            history.fetchMore();
        benchmark::DoNotOptimize(history.rowCount());
    }
}
BENCHMARK(BM_LongHistoryOpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& state)
{
    PatientTable& list = practice->reg->patients();
    for (auto _ : state) {
        list.sort(PatientTable::Fio, Qt::AscendingOrder);
        touchRows(list, 0, 30);
        state.PauseTiming();
        list.sort(PatientTable::Id, Qt::AscendingOrder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_IncrementalSearch(benchmark::State& state)
{
    PatientTable& list = practice->reg->patients();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            list.find(PatientTable::Fio, QStringLiteral("Кузнецова Пациент 9999"), 0, PatientTable::Match::Prefix));
}
BENCHMARK(BM_IncrementalSearch)->Unit(benchmark::kMillisecond);

// The real list page, drawn off screen: open, then page to the bottom and back to the top.
void BM_ListPageScrollToBottom(benchmark::State& state)
{
    PatientListPage page(*practice->reg);
    page.resize(780, 480);
    page.show();
    QTableView* grid = page.patientGrid();
    for (auto _ : state) {
        grid->scrollToTop();
        benchmark::DoNotOptimize(page.grab());
        grid->scrollToBottom();
        benchmark::DoNotOptimize(page.grab());
    }
}
BENCHMARK(BM_ListPageScrollToBottom)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Practice shared;
    practice = &shared;
    shared.data.openLocal();
    QElapsedTimer timer;
    timer.start();
    fill(shared.data.local());
    std::printf("filled %d patients and %lld tests in %lld ms\n", kPatients,
                shared.data.local().query(QStringLiteral("select count(*) from dan")).bytes(0, 0).toLongLong(),
                timer.elapsed());
    shared.data.operatorId = 1;
    shared.reg = std::make_unique<PatientRegister>(shared.data);
    shared.reg->openAtStartUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
