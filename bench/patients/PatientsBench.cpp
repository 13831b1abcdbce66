// Opening and scrolling the patient register of a large practice: 100,000 patients and
// 1,000,000 tests (ten per patient, one patient with a long history of its own).

#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "bench/support/LargePractice.h"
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

using large_practice::kLongHistoryPatient;
using large_practice::kPatients;

// Members are built in order, so data can use folder's path; reg is made in main only after the
// register is filled.
struct Practice {
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data{folder.path(), dialogs};
    std::unique_ptr<PatientRegister> reg;
};

// Benchmark functions receive only their State, so main points this at its Practice before running
// them.
Practice* practice = nullptr;

void touchRows(const PatientTable& list, int first, int count)
{
    // Reads rows first to first+count-1, stopping at rowCount; column 0 is read as a check state,
    // the others as display text.
    for (int row = first; row < std::min(first + count, list.rowCount()); ++row)
        for (int column = 0; column < PatientTable::ColumnCount; ++column)
            benchmark::DoNotOptimize(
                list.data(list.index(row, column), column == 0 ? Qt::CheckStateRole : Qt::DisplayRole));
}

void BM_OpenRegister(benchmark::State& state)
{
    for (auto _ : state) {
        // Closing first makes each pass open the register from scratch.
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
    // A fixed seed visits the same rows in every run; a start near the end reads fewer than 30
    // rows.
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
// Fixed at two passes over all 100,000 rows.
BENCHMARK(BM_ScrollWholeRegister)->Unit(benchmark::kMillisecond)->Iterations(2);

// A move in the list: posts nothing, reloads the history of the new patient.
void BM_MoveToAnotherPatient(benchmark::State& state)
{
    PatientTable& list = practice->reg->patients();
    std::mt19937 random(2);
    for (auto _ : state) {
        list.setCurrentRow(int(random() % kPatients));
        // Reading the history's row count keeps its reload inside the timing.
        benchmark::DoNotOptimize(practice->reg->history().rowCount());
    }
}
BENCHMARK(BM_MoveToAnotherPatient)->Unit(benchmark::kMillisecond);

void BM_LongHistoryOpenAndScrollToEnd(benchmark::State& state)
{
    PatientTable& list = practice->reg->patients();
    HistoryTable& history = practice->reg->history();
    for (auto _ : state) {
        // Moving to row 0 first makes locate a real move on every pass.
        list.setCurrentRow(0);
        list.locate(kLongHistoryPatient);
        // Patient 4242 has its ten ordinary tests plus the 5,000 extra, so 5,010 history rows are
        // fetched.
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
        list.sort(PatientTable::Name, Qt::AscendingOrder);
        touchRows(list, 0, 30);
        state.PauseTiming();
        // Restoring id order outside the timing makes every pass sort from the same order.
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
            list.find(PatientTable::Name, QStringLiteral("Кузнецова Пациент 9999"), 0, PatientTable::Match::Prefix));
}
BENCHMARK(BM_IncrementalSearch)->Unit(benchmark::kMillisecond);

// The real list page, drawn off screen: open, then page to the bottom and back to the top.
void BM_ListPageScrollToBottom(benchmark::State& state)
{
    PatientListPage page(*practice->reg);
    // Off screen at 780 by 480; each grab renders the page at its scrolled position.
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
    // Set before QApplication is made, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Practice shared;
    practice = &shared;
    shared.data.openLocal();
    QElapsedTimer timer;
    timer.start();
    large_practice::fill(shared.data.local());
    // bytes(0, 0) reads the count from row 0, column 0.
    std::printf("filled %d patients and %lld tests in %lld ms\n", kPatients,
                shared.data.local().query(QStringLiteral("select count(*) from dan")).bytes(0, 0).toLongLong(),
                timer.elapsed());
    shared.data.operatorId = 1;
    shared.reg = std::make_unique<PatientRegister>(shared.data);
    // Opened once here for the benchmarks that use the list without opening it themselves.
    shared.reg->openAtStartUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
