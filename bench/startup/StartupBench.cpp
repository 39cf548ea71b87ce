// Start-up to a shown window, as whole processes on a private X server: Varnix from a working
// folder with the shipped AppConfig.ini and Language.ini until its sheet is mapped, against a
// bare Qt window program of the same build until its window is mapped, in the same run: 21
// rounds, each starting every program once in turn, and the medians with their quartiles. A
// window counts as shown when the X server maps a top-level window wider than 400 pixels.
// For information only, each round also starts a Qt window that shows one line of text, and
// other builds of Varnix where STARTUP_BENCH_OTHER_VARNIX names them (paths apart by ":"; a
// build named twice is started twice a round); STARTUP_BENCH_VARNIX names the Varnix measured
// in place of this build's.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoal = 1.5;  // Varnix at most 1.5 times the bare window
constexpr int kRounds = 21;    // interleaved runs of each program

// An X server of our own for the run, and a connection that hears every top-level map.
class XServer {
public:
    // Xvfb picks a free display number itself and writes it, on a line of its own, to the
    // descriptor -displayfd names (its standard output, which shares the pipe with its
    // messages): no race with other servers started at the same time, and no range of
    // numbers to guess from.
    bool Start() {
        if (!server_.Start({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                            "-nolisten", "tcp"}))
            return false;
        std::string said;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
        while (name_.empty() && Clock::now() < end && !server_.HasExited()) {
            said += server_.ReadAvailable();
            for (std::size_t start = 0, eol; (eol = said.find('\n', start)) != std::string::npos;
                 start = eol + 1) {
                const std::string line = said.substr(start, eol - start);
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                    name_ = ":" + line;
                    break;
                }
            }
            if (name_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (name_.empty()) {
            std::fprintf(stderr, "startup_bench: Xvfb gave no display number: %s\n",
                         said.c_str());
            Stop();
            return false;
        }
        for (int i = 0; i < 100 && !server_.HasExited(); ++i) {
            connection_ = xcb_connect(name_.c_str(), nullptr);
            if (!xcb_connection_has_error(connection_)) break;
            xcb_disconnect(connection_);
            connection_ = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (connection_ == nullptr) {
            Stop();
            return false;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        return true;
    }

    // Ends the server cleanly, so it removes its lock file and socket.
    void Stop() {
        if (connection_ != nullptr) xcb_disconnect(connection_);
        connection_ = nullptr;
        if (server_.Pid() > 0) {
            ::kill(server_.Pid(), SIGTERM);
            server_.WaitForExit(5000);
        }
        server_.Close();
    }

    const std::string& Name() const { return name_; }

    // Waits until a top-level window wider than 400 pixels is mapped; false after timeoutMs.
    bool WaitForWideWindow(int timeoutMs) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (event == nullptr) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            bool wide = false;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
                    connection_, xcb_get_geometry(connection_, map->window), nullptr);
                wide = geometry != nullptr && geometry->width > 400;
                std::free(geometry);
            }
            std::free(event);
            if (wide) return true;
        }
        return false;
    }

    // Drops the events of a program that has ended.
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    }

private:
    platform::ChildProcess server_;
    std::string name_;
    xcb_connection_t* connection_ = nullptr;
};

XServer g_server;
bool g_serverStarted = false;

bool EnsureServer() {
    if (!g_serverStarted) {
        g_serverStarted = g_server.Start();
        if (g_serverStarted) ::setenv("DISPLAY", g_server.Name().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    return g_serverStarted;
}

// A fresh working folder as the README's run command makes it, below the build tree.
std::string MakeVarnixFolder() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(STARTUP_BENCH_WORK) / "varnix-run";
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    for (const char* name : {"AppConfig.ini", "Language.ini"})
        fs::copy_file(fs::path(VARNIX_SOURCE_DIR) / "resources" / name, folder / name);
    const std::string home = (folder / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    return folder.string();
}

// The Varnix measured: this build's, or the one STARTUP_BENCH_VARNIX names (another build, to
// compare builds against the same anchor).
std::string VarnixProgram() {
    const char* program = std::getenv("STARTUP_BENCH_VARNIX");
    return program && *program ? program : VARNIX_BINARY;
}

// One program of the comparison and its times to the shown window.
struct Program {
    const char* name;
    std::vector<std::string> argv;
    std::string folder;
    std::vector<double> seconds;
};

// Starts a program, waits for its wide window and ends it; the time to the map, or a negative
// value with the reason in `error`.
double RunToShown(const Program& program, std::string& error) {
    platform::ChildProcess child;
    const Clock::time_point start = Clock::now();
    if (!child.Start(program.argv, program.folder)) {
        error = child.Error();
        return -1;
    }
    if (!g_server.WaitForWideWindow(20000)) {
        error = std::string(program.name) + ": no window was shown";
        return -1;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    child.Close();
    g_server.Drain();
    return elapsed;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The middle half of the runs (first to third quartile), as the spread beside a median.
std::pair<double, double> Quartiles(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 4], v[(3 * v.size()) / 4]};
}

std::vector<Program> g_programs;

// One round starts each program once, in turn, so a slower spell of the machine falls on all
// of them alike; the iteration's time is Varnix's.
void BM_StartupRounds(benchmark::State& state) {
    if (!EnsureServer()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    const std::string folder = MakeVarnixFolder();
    g_programs = {{"bare Qt window", {BARE_QT_WINDOW}, STARTUP_BENCH_WORK, {}},
                  {"Varnix", {VarnixProgram()}, folder, {}},
                  {"Qt window with text", {QT_LABEL_WINDOW}, STARTUP_BENCH_WORK, {}}};
    // Other builds of Varnix in the same rounds (before and after a change), for information.
    if (const char* others = std::getenv("STARTUP_BENCH_OTHER_VARNIX")) {
        const std::string list = others;
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t end = std::min(list.find(':', at), list.size());
            if (end > at)
                g_programs.push_back({"other Varnix", {list.substr(at, end - at)}, folder, {}});
            at = end + 1;
        }
    }
    for (auto _ : state) {
        for (Program& program : g_programs) {
            std::string error;
            const double seconds = RunToShown(program, error);
            if (seconds < 0) {
                state.SkipWithError(error.c_str());
                return;
            }
            program.seconds.push_back(seconds);
        }
        state.SetIterationTime(g_programs[1].seconds.back());
    }
    for (const Program& program : g_programs)
        state.counters[std::string(program.name) + " median_ms"] = Median(program.seconds) * 1000;
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_StartupRounds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_serverStarted) g_server.Stop();
    if (g_programs.empty() || g_programs[0].seconds.size() != static_cast<std::size_t>(kRounds) ||
        g_programs[1].seconds.size() != static_cast<std::size_t>(kRounds))
        return 0;
    std::printf("Start-up to a shown window, %d interleaved runs each (median, quartiles):\n",
                kRounds);
    for (const Program& program : g_programs) {
        const auto [low, high] = Quartiles(program.seconds);
        std::printf("  %-20s %6.1f ms  (%.1f to %.1f ms)\n", program.name,
                    Median(program.seconds) * 1000, low * 1000, high * 1000);
    }
    // The ratio's own spread: Varnix against the bare window of the same round.
    std::vector<double> ratios;
    for (int i = 0; i < kRounds; ++i)
        ratios.push_back(g_programs[1].seconds[i] / g_programs[0].seconds[i]);
    const auto [low, high] = Quartiles(ratios);
    std::printf(
        "Varnix against the bare Qt window: ratio of the medians %.2f, per round %.2f to %.2f "
        "(goal: at most %.2f)\n",
        Median(g_programs[1].seconds) / Median(g_programs[0].seconds), low, high, kGoal);
    std::printf(
        "For information, not the goal's anchor: Varnix at %.2f times the window with text\n",
        Median(g_programs[1].seconds) / Median(g_programs[2].seconds));
    for (std::size_t i = 3; i < g_programs.size(); ++i)
        if (g_programs[i].seconds.size() == static_cast<std::size_t>(kRounds))
            std::printf("For information: the other Varnix (%s) at %.2f times the bare window\n",
                        g_programs[i].argv[0].c_str(),
                        Median(g_programs[i].seconds) / Median(g_programs[0].seconds));
    return 0;
}
