// The Excel page's 50000 row names on the Qt host (offscreen): the first activation of the
// page, which builds its window and fills the start-row combo once, and a later activation,
// which fills nothing, against the anchor: a bare QComboBox taking the same 50000 texts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/excel/BenchProgram.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "simulators/spreadsheet/RecordingSpreadsheet.h"
#include "tools/excel/ExcelCells.h"
#include "tools/excel/ExcelInterface.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform::ui;

// Elapsed time as a fraction of a second, the unit SetIterationTime takes; the steady clock keeps
// a change of the system time out of it.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Seconds from the last iteration run, not a mean. They stay 0 when their benchmark did not run;
// main reads them after all benchmarks have ended.
double g_first = 0;
double g_again = 0;
double g_anchor = 0;

// Runs the sheet once: the first page, then the Excel page (timed), back, and the Excel page
// again (timed).
void ActivateTwice(platform::qt::QtHost& qt, double& first, double& again) {
    // A plain page goes in ahead of the Excel page, so that there is another page to switch from
    // and back to.
    const DialogTemplate firstTemplate{9001, "First", 475, 282, "MS Shell Dlg", 8, {}, 0};
    PropertyPage firstPage(firstTemplate);
    CExcelInterface page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&firstPage);
    sheet.AddPage(&page);
    // DoModal below blocks until the sheet closes, so the whole timed sequence runs from this
    // hook, ending with the Cancel that lets DoModal return.
    qt.SetModalHook([&](Dialog& d) {
        if (&d != &sheet) return;
        Clock::time_point start = Clock::now();
        sheet.SetActivePage(&page);
        // Events still queued by the switch are handled before the clock is read, so their cost
        // counts as part of the activation.
        QApplication::processEvents();
        first = Seconds(start);
        sheet.SetActivePage(&firstPage);
        // The clock starts anew here, which leaves the switch back to the first page out of the
        // second figure.
        start = Clock::now();
        sheet.SetActivePage(&page);
        QApplication::processEvents();
        again = Seconds(start);
        sheet.SetActivePage(&firstPage);
        sheet.PressButton(IDCANCEL);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    sheet.RemovePage(&firstPage);
}

// Members are built in the order declared and undone in reverse: the program outlives the host and
// the emulator, and the host exists before it is put in use. The constructor's body runs last, so
// its time-out replaces whatever LoadSettings left.
struct World {
    World() {
        program.app.m_nReadTimeout = 20;
        bus.AddNewModelGauge();
    }
    BenchProgram program{std::string(EXCEL_BENCH_WORK) + "/work"};
    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
    gaugeemu::Emulator bus;
    spreadsheetdouble::Spreadsheet spreadsheet;
};

void BM_ExcelPageFirstActivation(benchmark::State& state) {
    World world;
    // ActivateTwice makes a new page on each call, so every iteration measures a true first
    // activation although the World is shared.
    for (auto _ : state) {
        double first = 0;
        double again = 0;
        ActivateTwice(world.qt, first, again);
        state.SetIterationTime(first);
        g_first = first;
        g_again = again;
    }
}
BENCHMARK(BM_ExcelPageFirstActivation)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ExcelPageLaterActivation(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        double first = 0;
        double again = 0;
        // The first activation has to run here too, since it does the fill that the later one is
        // spared; its time is dropped.
        ActivateTwice(world.qt, first, again);
        state.SetIterationTime(again);
    }
}
BENCHMARK(BM_ExcelPageLaterActivation)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_BareQComboBoxTakesTheRowNames(benchmark::State& state) {
    QStringList names;
    for (const std::string& n : excelcells::RowChoices()) names << QString::fromStdString(n);
    for (auto _ : state) {
        // A new combo each time; a kept one would hold 100000 items after the second iteration.
        QComboBox combo;
        combo.show();
        const Clock::time_point start = Clock::now();
        combo.addItems(names);
        combo.setCurrentIndex(0);
        QApplication::processEvents();
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        g_anchor = seconds;
    }
}
BENCHMARK(BM_BareQComboBoxTakesTheRowNames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Comes before any widget, as Qt requires, and takes its own options out of argv before the
    // benchmark library checks for unknown ones.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The anchor is the ratio's divisor: 0.15 s against 0.10 s prints as 150.0 ms, 100.0 ms and
    // 1.50.
    if (g_anchor > 0) {
        std::printf(
            "Excel page: first activation %.1f ms (fills the 50000 row names once), later "
            "activation %.1f ms; a bare QComboBox taking the 50000 names %.1f ms: ratio "
            "%.2f (goal: no visible delay, the fill once per page)\n",
            g_first * 1000, g_again * 1000, g_anchor * 1000, g_first / g_anchor);
    }
    return 0;
}
