// The CPU time of a long answer on the Terminal page (Qt host, offscreen) at 1x and 4x its
// length, against the anchor: a bare QPlainTextEdit taking the same packets from a thread.
// The whole process's CPU time counts (the user-interface thread, the read thread and the
// emulator), so a cost that grows with the square of the answer shows as a ratio near 16.
// The four run in turn in each of 15 rounds; the medians and their spread are printed.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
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

// Page and anchor at 1x and 4x take turns in each round; the medians count.
constexpr int kRounds = 15;
// CPU seconds of each round's answer.
std::vector<double> g_page1;
std::vector<double> g_page4;
std::vector<double> g_anchor1;
std::vector<double> g_anchor4;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The ratio of two series in each round.
std::vector<double> Ratios(const std::vector<double>& over, const std::vector<double>& under) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < over.size() && i < under.size(); ++i)
        ratios.push_back(over[i] / under[i]);
    return ratios;
}

struct World {
    World() { program.app.m_nReadTimeout = 1000; }
    BenchProgram program{std::string(TERMINAL_BENCH_WORK) + "/work"};
    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
};

// One answer on the page: "dump" written, Start Read, then the event loop until reading has
// stopped at the end packet and Received counts the whole answer.
double PageAnswer(World& world, const std::string& answer) {
    gaugeemu::Emulator bus;
    gaugeemu::Gauge& gauge = bus.AddNewModelGauge(0x237A, 0x1000);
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
        while (page.ReadThreadRunning() ||
               static_cast<std::size_t>(page.m_nReceived) < answer.size())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        seconds = CpuSeconds() - start;
        sheet.PressButton(IDCANCEL);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    world.qt.SetModalHook(nullptr);
    return seconds;
}

double PageAnswer(World& world, int lines) {
    std::string answer;
    for (const std::string& line : AnswerLines(lines)) answer += line;
    return PageAnswer(world, answer);
}

// The anchor: a thread hands the same packets over as a reader thread does, with a post per
// packet; each post adds everything new at the end of a shown QPlainTextEdit.
double AnchorAnswer(const std::vector<std::string>& packets) {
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

double AnchorAnswer(int lines) { return AnchorAnswer(AnswerLines(lines)); }

// One round runs the page and the anchor at both lengths, in turn, so a slower spell of the
// machine falls on all four alike; the iteration's time is the page's at 4x.
void BM_TerminalAnswerRounds(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        g_page1.push_back(PageAnswer(world, kBaseLines));
        g_anchor1.push_back(AnchorAnswer(kBaseLines));
        g_page4.push_back(PageAnswer(world, 4 * kBaseLines));
        g_anchor4.push_back(AnchorAnswer(4 * kBaseLines));
        state.SetIterationTime(g_page4.back());
    }
    state.counters["page_ratio_median"] = Median(Ratios(g_page4, g_page1));
    state.counters["anchor_ratio_median"] = Median(Ratios(g_anchor4, g_anchor1));
}
BENCHMARK(BM_TerminalAnswerRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);

// One line without end of `bytes` bytes ("DATA" again and again), in packets of 64 bytes.
std::string EndlessLine(std::size_t bytes) {
    std::string line;
    line.reserve(bytes);
    while (line.size() < bytes) line += "DATA";
    line.resize(bytes);
    return line;
}

std::vector<std::string> InPackets(const std::string& text) {
    std::vector<std::string> packets;
    for (std::size_t at = 0; at < text.size(); at += 64) packets.push_back(text.substr(at, 64));
    return packets;
}

constexpr std::size_t kLineBytes = 64 * 1024;
// 5 rounds; TERMINAL_BENCH_LINE_ROUNDS sets another number (a build whose cost grows with
// the square of the line takes minutes a round).
const int kLineRounds = [] {
    const char* rounds = std::getenv("TERMINAL_BENCH_LINE_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 5;
}();
std::vector<double> g_linePage1;
std::vector<double> g_linePage4;
std::vector<double> g_lineAnchor1;
std::vector<double> g_lineAnchor4;

// The same at N and 4N bytes of one line without a line end: the box's one paragraph grows
// with every packet.
void BM_TerminalEndlessLineRounds(benchmark::State& state) {
    World world;
    const std::string line1 = EndlessLine(kLineBytes);
    const std::string line4 = EndlessLine(4 * kLineBytes);
    for (auto _ : state) {
        g_linePage1.push_back(PageAnswer(world, line1));
        g_lineAnchor1.push_back(AnchorAnswer(InPackets(line1)));
        g_linePage4.push_back(PageAnswer(world, line4));
        g_lineAnchor4.push_back(AnchorAnswer(InPackets(line4)));
        state.SetIterationTime(g_linePage4.back());
    }
    state.counters["page_ratio_median"] = Median(Ratios(g_linePage4, g_linePage1));
    state.counters["anchor_ratio_median"] = Median(Ratios(g_lineAnchor4, g_lineAnchor1));
}
BENCHMARK(BM_TerminalEndlessLineRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kLineRounds);

// A series as "median (lowest to highest)".
void PrintSpread(const char* name, const std::vector<double>& v, const char* unit,
                 const char* note = "") {
    std::printf("  %-36s %6.3f%s (%.3f to %.3f)%s\n", name, Median(v), unit,
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                note);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_page4.size() == static_cast<std::size_t>(kRounds)) {
    std::printf("Terminal answer, CPU time, %d interleaved rounds (median, lowest to highest):\n",
                kRounds);
    PrintSpread("page, 10000 lines (350 kB)", g_page1, " s");
    PrintSpread("page, 40000 lines (1.4 MB)", g_page4, " s");
    PrintSpread("bare QPlainTextEdit, 10000 lines", g_anchor1, " s");
    PrintSpread("bare QPlainTextEdit, 40000 lines", g_anchor4, " s");
    std::printf("Ratios of each round (median, lowest to highest):\n");
    PrintSpread("page, 4x to 1x", Ratios(g_page4, g_page1), "",
                " (goal: near 4, the cost grows with the answer's length)");
    PrintSpread("bare QPlainTextEdit, 4x to 1x", Ratios(g_anchor4, g_anchor1), "");
    PrintSpread("page against the bare widget at 4x", Ratios(g_page4, g_anchor4), "");
    }
    if (g_linePage4.size() == static_cast<std::size_t>(kLineRounds)) {
        std::printf("One line without end, CPU time, %d interleaved rounds:\n", kLineRounds);
        PrintSpread("page, 64 kB", g_linePage1, " s");
        PrintSpread("page, 256 kB", g_linePage4, " s");
        PrintSpread("bare QPlainTextEdit, 64 kB", g_lineAnchor1, " s");
        PrintSpread("bare QPlainTextEdit, 256 kB", g_lineAnchor4, " s");
        PrintSpread("page, 4x to 1x", Ratios(g_linePage4, g_linePage1), "",
                    " (goal: near 4, however long the line)");
        PrintSpread("bare QPlainTextEdit, 4x to 1x", Ratios(g_lineAnchor4, g_lineAnchor1), "");
        PrintSpread("page against the bare widget at 4x", Ratios(g_linePage4, g_lineAnchor4), "");
    }
    return 0;
}
