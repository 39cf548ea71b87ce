// 1000 readings written through the Excel page into a real headless LibreOffice Calc (single
// send, Increment By Row: the page reads the active cell, writes the value and selects the cell
// below), per reading, against the anchor: a bare UNO client doing the same job in the same
// Calc process (take the selection's cell, put the number, select the cell below), both into a
// hidden document. Five turns each; the medians are printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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
using namespace platform::ui;

constexpr int kReadings = 1000;
// Page and anchor take turns, so a change of load on the machine meets both; the medians count.
constexpr int kRounds = 5;
double g_page = 0;  // seconds per reading
double g_anchor = 0;
platform::excel::calc::UnoTraffic g_pageTraffic;  // messages per 1000 readings
platform::excel::calc::UnoTraffic g_anchorTraffic;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

platform::excel::calc::UnoTraffic Since(platform::excel::Application& application,
                                        const platform::excel::calc::UnoTraffic& before) {
    const platform::excel::calc::UnoTraffic now = platform::excel::calc::Traffic(application);
    return {now.sent - before.sent, now.received - before.received};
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

// The bare client on the same office: a document of its own, 1000 numbers down column A.
double BareClient(platform::excel::Application& application) {
    const Reference<css::uno::XComponentContext> context =
        platform::excel::calc::OfficeContext(application);
    const Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
    css::beans::PropertyValue hidden;
    hidden.Name = "Hidden";
    hidden.Value <<= true;
    const Reference<css::frame::XModel> model(
        desktop->loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                      css::uno::Sequence<css::beans::PropertyValue>(&hidden, 1)),
        UNO_QUERY_THROW);
    const Reference<css::frame::XController> controller = model->getCurrentController();
    const Reference<css::view::XSelectionSupplier> selection(controller, UNO_QUERY_THROW);
    const Reference<css::sheet::XSpreadsheet> sheet =
        Reference<css::sheet::XSpreadsheetView>(controller, UNO_QUERY_THROW)->getActiveSheet();
    const platform::excel::calc::UnoTraffic before = platform::excel::calc::Traffic(application);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kReadings; ++i) {
        const css::table::CellRangeAddress at =
            Reference<css::sheet::XCellRangeAddressable>(selection->getSelection(), UNO_QUERY_THROW)
                ->getRangeAddress();
        sheet->getCellByPosition(at.StartColumn, at.StartRow)->setValue(0.25);
        selection->select(css::uno::Any(sheet->getCellByPosition(at.StartColumn, at.StartRow + 1)));
    }
    const double seconds = Seconds(start);
    g_anchorTraffic = Since(application, before);
    Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
    return seconds / kReadings;
}

void BM_PageWritesReadingsIntoCalc(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        OnPage(world, [&](CExcelInterface& page) {
            page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
            page.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
            page.ClickButton(IDC_EXCEL_BTN_OK);
            auto& application =
                *page.m_excelApp[static_cast<std::size_t>(page.m_nSelectedExcelSlot)];
            std::vector<double> pageTimes;
            std::vector<double> anchorTimes;
            for (int round = 0; round < kRounds; ++round) {
                const platform::excel::calc::UnoTraffic before =
                    platform::excel::calc::Traffic(application);
                const Clock::time_point start = Clock::now();
                for (int i = 0; i < kReadings; ++i) page.SendReadingToExcel("0.25 IN");
                pageTimes.push_back(Seconds(start) / kReadings);
                g_pageTraffic = Since(application, before);
                anchorTimes.push_back(BareClient(application));
            }
            g_page = Median(pageTimes);
            g_anchor = Median(anchorTimes);
        });
        state.SetIterationTime(g_page * kReadings);
    }
}
BENCHMARK(BM_PageWritesReadingsIntoCalc)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    unsetenv("DISPLAY");  // Calc headless, as the tests run it
    unsetenv("WAYLAND_DISPLAY");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_anchor > 0) {
        std::printf(
            "Calc: %d readings through the Excel page %.1f us per reading; the same %d "
            "cell writes by a bare UNO client %.1f us each: the page adds %.0f %% "
            "(goal: under 20 %%)\n",
            kReadings, g_page * 1e6, kReadings, g_anchor * 1e6, (g_page / g_anchor - 1) * 100);
        std::printf(
            "UNO messages per reading, sent and received: the page %.1f and %.1f, the "
            "bare client %.1f and %.1f\n",
            g_pageTraffic.sent / double(kReadings), g_pageTraffic.received / double(kReadings),
            g_anchorTraffic.sent / double(kReadings), g_anchorTraffic.received / double(kReadings));
    }
    return 0;
}
