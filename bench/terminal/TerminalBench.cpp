// The CPU time of a long answer on the Terminal page (Qt host, offscreen) at 1x and 4x its
// length, against the anchor: a bare QPlainTextEdit taking the same packets from a thread.
// The whole process's CPU time counts (the user-interface thread, the read thread and the
// emulator), so a cost that grows with the square of the answer shows as a ratio near 16.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/excel/BenchProgram.h"
#include "gaugelink/upgrade/TerminalPage.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace {

using namespace platform::ui;

constexpr int kBaseLines = 10000;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The answer's lines, 35 bytes each: one packet per line.
std::vector<std::string> AnswerLines(int lines) {
    std::vector<std::string> answer;
    answer.reserve(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "%05d,0.2500 IN,12/18/2026 09:45\r\n", i % 100000);
        answer.emplace_back(line);
    }
    return answer;
}

std::map<int, double> g_page;    // CPU seconds by multiple of the base length
std::map<int, double> g_anchor;

struct World {
    World() { program.app.m_nReadTimeout = 1000; }
    BenchProgram program{std::string(TERMINAL_BENCH_WORK) + "/work"};
    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
};

// One answer of `lines` lines on the page: "dump" written, Start Read, then the event loop
// until reading has stopped at the end packet and the box holds the whole answer.
double PageAnswer(World& world, int lines) {
    gaugeemu::Emulator bus;
    gaugeemu::Gauge& gauge = bus.AddNewModelGauge(0x237A, 0x1000);
    std::string answer;
    for (const std::string& line : AnswerLines(lines)) answer += line;
    gauge.Script("dump", answer);
    CTerminalPage page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    double seconds = 0;
    world.qt.SetModalHook([&](Dialog& d) {
        if (&d != &sheet) return;
        page.SetDlgItemText(IDC_EDIT_COMMAND, "dump");
        page.ClickButton(IDC_BTN_WRITEEP2);
        QApplication::processEvents();
        const double start = CpuSeconds();
        page.ClickButton(IDC_BTN_START_READ);
        while (page.ReadThreadRunning() || page.m_strResponse.size() < answer.size())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        seconds = CpuSeconds() - start;
        sheet.PressButton(IDCANCEL);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    world.qt.SetModalHook(nullptr);
    return seconds;
}

// The anchor: a thread hands the same packets over as a reader thread does, with a post per
// packet; each post adds everything new at the end of a shown QPlainTextEdit.
double AnchorAnswer(int lines) {
    const std::vector<std::string> packets = AnswerLines(lines);
    QPlainTextEdit edit;
    edit.resize(584, 196);
    edit.show();
    QApplication::processEvents();
    std::mutex mutex;
    std::string buffer;
    std::size_t shown = 0;
    std::atomic<bool> done{false};
    const double start = CpuSeconds();
    std::thread reader([&] {
        for (const std::string& packet : packets) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                buffer += packet;
            }
            QMetaObject::invokeMethod(&edit, [&] {
                std::string added;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    added = buffer.substr(shown);
                    shown = buffer.size();
                }
                if (added.empty()) return;
                QTextCursor end(edit.document());
                end.movePosition(QTextCursor::End);
                end.insertText(QString::fromLatin1(added.data(), static_cast<int>(added.size())));
            });
        }
        done = true;
    });
    std::size_t total = 0;
    for (const std::string& packet : packets) total += packet.size();
    for (;;) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::lock_guard<std::mutex> lock(mutex);
        if (done && shown == total) break;
    }
    reader.join();
    QApplication::processEvents();
    return CpuSeconds() - start;
}

void BM_TerminalPageAnswer(benchmark::State& state) {
    World world;
    const int multiple = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double seconds = PageAnswer(world, kBaseLines * multiple);
        state.SetIterationTime(seconds);
        g_page[multiple] = seconds;
    }
}
BENCHMARK(BM_TerminalPageAnswer)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_BareQPlainTextEditAnswer(benchmark::State& state) {
    const int multiple = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double seconds = AnchorAnswer(kBaseLines * multiple);
        state.SetIterationTime(seconds);
        g_anchor[multiple] = seconds;
    }
}
BENCHMARK(BM_BareQPlainTextEditAnswer)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_page.count(1) && g_page.count(4) && g_page[1] > 0) {
        std::printf(
            "Terminal answer, CPU time: %d lines (350 kB) %.3f s, %d lines (1.4 MB) %.3f s: "
            "ratio %.2f (goal: near 4, the cost grows with the answer's length)\n",
            kBaseLines, g_page[1], 4 * kBaseLines, g_page[4], g_page[4] / g_page[1]);
    }
    if (g_anchor.count(1) && g_anchor.count(4) && g_anchor[1] > 0) {
        std::printf("Bare QPlainTextEdit, same packets: 1x %.3f s, 4x %.3f s: ratio %.2f\n",
                    g_anchor[1], g_anchor[4], g_anchor[4] / g_anchor[1]);
        if (g_page.count(4) && g_anchor[4] > 0)
            std::printf("Page against the bare widget at 4x: %.2f\n", g_page[4] / g_anchor[4]);
    }
    return 0;
}
