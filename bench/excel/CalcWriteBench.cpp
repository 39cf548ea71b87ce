// Readings written through the Excel page into a real headless LibreOffice Calc (single send,
// Increment By Row: the page reads the active cell, writes the value and selects the cell
// below), per reading, against the anchor: a bare UNO client doing the same job in the same
// Calc process (take the selection's cell, put the number, select the cell below), both into a
// hidden document. At two paces: back to back (1000 readings a round, in blocks of 100, all
// inside the 50 ms for which what Calc told of the view and the sheet serves the next calls) and
// at a gauge's pace (100 readings a round, 60 ms apart: each past them, page and anchor taking
// turns reading by reading). Per reading: the wall time of its writing (the pauses left out)
// and the CPU time of its blocks (pauses included), this process's and Calc's. Five rounds; the
// medians are printed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "bench/excel/BenchProgram.h"
#include "platform/excel/Excel.h"
#include "platform/excel/calc/Calc.h"
#include "platform/excel/calc/CalcUno.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tools/excel/ExcelInterface.h"

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;
using Clock = std::chrono::steady_clock;
using platform::excel::calc::UnoTraffic;
using namespace platform::ui;

// Page and anchor take turns by blocks of readings, so a change of load on the machine meets
// both; the medians of the rounds count.
constexpr int kRounds = 5;

struct Pace {
    const char* name;
    int readings;  // each, in a round
    int block;     // readings in a row, before the other's turn
    std::chrono::milliseconds apart;
};
const Pace kPaces[] = {{"back to back", 1000, 100, std::chrono::milliseconds(0)},
                       {"60 ms apart", 100, 1, std::chrono::milliseconds(60)}};

// What a round cost, per reading.
struct Cost {
    double wall = 0;     // seconds writing
    double cpu = 0;      // seconds of CPU, this process's and Calc's
    double calcCpu = 0;  // Calc's part
    UnoTraffic traffic;
};

struct Figures {
    Cost page;
    Cost anchor;
};
Figures g_figures[std::size(kPaces)];

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU seconds this process has used.
double OwnCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU time of a process over all its threads (their schedstat, in nanoseconds), read through
// files kept open, so that a reading of it costs little against a reading's writing.
class ProcessCpu {
public:
    explicit ProcessCpu(pid_t pid) {
        std::error_code ec;
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
            const int fd = open((task.path() / "schedstat").c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) files_.push_back(fd);
        }
    }
    ~ProcessCpu() {
        for (const int fd : files_) close(fd);
    }
    ProcessCpu(const ProcessCpu&) = delete;
    ProcessCpu& operator=(const ProcessCpu&) = delete;

    // Seconds; a thread that ended since counts no more.
    double Seconds() const {
        double seconds = 0;
        for (const int fd : files_) {
            char text[128];
            const ssize_t n = pread(fd, text, sizeof text - 1, 0);
            if (n <= 0) continue;
            text[n] = '\0';
            seconds += std::strtod(text, nullptr) * 1e-9;
        }
        return seconds;
    }

private:
    std::vector<int> files_;
};

// One writer's share of a round: its writing's wall time, the CPU time of its blocks (a block:
// the pace's readings in a row, each with the pause after it) and its messages.
struct Meter {
    std::function<void()> write;
    Clock::duration wall{};
    double cpu = 0;
    double calcCpu = 0;
    UnoTraffic traffic;

    void Block(platform::excel::Application& application, const ProcessCpu& calc,
               const Pace& pace) {
        const UnoTraffic before = platform::excel::calc::Traffic(application);
        const double ownBefore = OwnCpu();
        const double calcBefore = calc.Seconds();
        for (int i = 0; i < pace.block; ++i) {
            const Clock::time_point start = Clock::now();
            write();
            wall += Clock::now() - start;
            if (pace.apart.count() > 0) std::this_thread::sleep_for(pace.apart);
        }
        const double calcUsed = calc.Seconds() - calcBefore;
        cpu += OwnCpu() - ownBefore + calcUsed;
        calcCpu += calcUsed;
        const UnoTraffic after = platform::excel::calc::Traffic(application);
        traffic.sent += after.sent - before.sent;
        traffic.received += after.received - before.received;
    }
    Cost PerReading(int readings) const {
        return {std::chrono::duration<double>(wall).count() / readings, cpu / readings,
                calcCpu / readings, traffic};
    }
};

// One round: the page's readings and the bare client's, a block each in turn.
std::pair<Cost, Cost> Round(platform::excel::Application& application, const Pace& pace,
                            const std::function<void()>& page, const std::function<void()>& bare) {
    const ProcessCpu calc(platform::excel::calc::OfficeProcess(application));
    Meter pageMeter;
    pageMeter.write = page;
    Meter bareMeter;
    bareMeter.write = bare;
    for (int done = 0; done < pace.readings; done += pace.block) {
        pageMeter.Block(application, calc, pace);
        bareMeter.Block(application, calc, pace);
    }
    return {pageMeter.PerReading(pace.readings), bareMeter.PerReading(pace.readings)};
}

struct World {
    World() {
        bus.AddNewModelGauge();
        platform::excel::SetApplicationStarter(platform::excel::calc::StartCalc);
    }
    ~World() { platform::excel::SetApplicationStarter(nullptr); }
    BenchProgram program{std::string(EXCEL_BENCH_WORK) + "/calc-work"};
    HeadlessHost host;
    ScopedHost useHost{host};
    gaugeemu::Emulator bus;
};

// The page on the headless host, with Calc started by its initialisation; `work` runs while it
// is the active page.
void OnPage(World& world, const std::function<void(CExcelInterface&)>& work) {
    const DialogTemplate firstTemplate{9001, "First", 475, 282, "MS Shell Dlg", 8, {}, 0};
    PropertyPage first(firstTemplate);
    CExcelInterface page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&first);
    sheet.AddPage(&page);
    world.host.OnModal([&](Dialog& d) {
        auto& s = static_cast<PropertySheet&>(d);
        s.SetActivePage(&page);
        work(page);
        s.SetActivePage(&first);
        s.PressButton(IDCANCEL);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    sheet.RemovePage(&first);
}

// The bare client on the same office: a document of its own, numbers down column A.
class BareClient {
public:
    explicit BareClient(platform::excel::Application& application) {
        const Reference<css::frame::XDesktop2> desktop =
            css::frame::Desktop::create(platform::excel::calc::OfficeContext(application));
        css::beans::PropertyValue hidden;
        hidden.Name = "Hidden";
        hidden.Value <<= true;
        model_.set(desktop->loadComponentFromURL(
                       "private:factory/scalc", "_blank", 0,
                       css::uno::Sequence<css::beans::PropertyValue>(&hidden, 1)),
                   UNO_QUERY_THROW);
        const Reference<css::frame::XController> controller = model_->getCurrentController();
        selection_.set(controller, UNO_QUERY_THROW);
        sheet_ =
            Reference<css::sheet::XSpreadsheetView>(controller, UNO_QUERY_THROW)->getActiveSheet();
    }
    ~BareClient() { Reference<css::util::XCloseable>(model_, UNO_QUERY_THROW)->close(true); }
    BareClient(const BareClient&) = delete;
    BareClient& operator=(const BareClient&) = delete;

    void Write() {
        const css::table::CellRangeAddress at = Reference<css::sheet::XCellRangeAddressable>(
                                                    selection_->getSelection(), UNO_QUERY_THROW)
                                                    ->getRangeAddress();
        sheet_->getCellByPosition(at.StartColumn, at.StartRow)->setValue(0.25);
        selection_->select(
            css::uno::Any(sheet_->getCellByPosition(at.StartColumn, at.StartRow + 1)));
    }

private:
    Reference<css::frame::XModel> model_;
    Reference<css::view::XSelectionSupplier> selection_;
    Reference<css::sheet::XSpreadsheet> sheet_;
};

// The medians of the rounds' figures.
Cost MedianOf(const std::vector<Cost>& rounds) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> calcCpu;
    for (const Cost& c : rounds) {
        wall.push_back(c.wall);
        cpu.push_back(c.cpu);
        calcCpu.push_back(c.calcCpu);
    }
    Cost median = rounds.back();
    median.wall = Median(wall);
    median.cpu = Median(cpu);
    median.calcCpu = Median(calcCpu);
    return median;
}

void BM_PageWritesReadingsIntoCalc(benchmark::State& state) {
    const std::size_t which = static_cast<std::size_t>(state.range(0));
    const Pace& pace = kPaces[which];
    state.SetLabel(pace.name);
    World world;
    for (auto _ : state) {
        OnPage(world, [&](CExcelInterface& page) {
            page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
            page.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
            page.ClickButton(IDC_EXCEL_BTN_OK);
            auto& application =
                *page.m_excelApp[static_cast<std::size_t>(page.m_nSelectedExcelSlot)];
            std::vector<Cost> pageRounds;
            std::vector<Cost> anchorRounds;
            for (int round = 0; round < kRounds; ++round) {
                BareClient bare(application);
                const auto [pageCost, bareCost] = Round(
                    application, pace, [&] { page.SendReadingToExcel("0.25 IN"); },
                    [&] { bare.Write(); });
                pageRounds.push_back(pageCost);
                anchorRounds.push_back(bareCost);
            }
            g_figures[which] = {MedianOf(pageRounds), MedianOf(anchorRounds)};
        });
        state.SetIterationTime(g_figures[which].page.wall * pace.readings);
    }
}
BENCHMARK(BM_PageWritesReadingsIntoCalc)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

double Adds(double page, double anchor) { return (page / anchor - 1) * 100; }

}  // namespace

int main(int argc, char** argv) {
    unsetenv("DISPLAY");  // Calc headless, as the tests run it
    unsetenv("WAYLAND_DISPLAY");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (std::size_t i = 0; i < std::size(kPaces); ++i) {
        const Figures& f = g_figures[i];
        if (f.anchor.wall <= 0 || f.anchor.cpu <= 0) continue;
        const Pace& pace = kPaces[i];
        std::printf(
            "Calc, %d readings %s: through the Excel page %.1f us wall and %.1f us CPU per "
            "reading; the same cell writes by a bare UNO client %.1f us and %.1f us: the page adds "
            "%.0f %% wall time and %.0f %% CPU time (goal: under 20 %% each)\n",
            pace.readings, pace.name, f.page.wall * 1e6, f.page.cpu * 1e6, f.anchor.wall * 1e6,
            f.anchor.cpu * 1e6, Adds(f.page.wall, f.anchor.wall), Adds(f.page.cpu, f.anchor.cpu));
        std::printf(
            "Calc's part of the CPU time %s: %.1f us for the page, %.1f us for the bare client; "
            "UNO messages per reading, sent and received: the page %.1f and %.1f, the bare "
            "client %.1f and %.1f\n",
            pace.name, f.page.calcCpu * 1e6, f.anchor.calcCpu * 1e6,
            f.page.traffic.sent / double(pace.readings),
            f.page.traffic.received / double(pace.readings),
            f.anchor.traffic.sent / double(pace.readings),
            f.anchor.traffic.received / double(pace.readings));
    }
    return 0;
}
