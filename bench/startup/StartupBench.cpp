// Start-up to a shown window, as whole processes on a private X server: Varnix from a working
// folder with the shipped AppConfig.ini and Language.ini until its sheet is mapped, against a
// bare Qt window program of the same build until its window is mapped, in the same run. A
// window counts as shown when the X server maps a top-level window wider than 400 pixels.
// For information only, the same run also starts a Qt window that shows one line of text.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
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

constexpr double kGoal = 1.3;  // Varnix at most 1.3 times the bare window

// An X server of our own for the run, and a connection that hears every top-level map.
class XServer {
public:
    bool Start() {
        for (int display = 160; display < 200; ++display) {
            const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
            struct stat st {};
            if (::stat(lock.c_str(), &st) == 0) continue;
            name_ = ":" + std::to_string(display);
            if (!server_.Start({"Xvfb", name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}))
                return false;
            for (int i = 0; i < 100 && !server_.HasExited(); ++i) {
                connection_ = xcb_connect(name_.c_str(), nullptr);
                if (!xcb_connection_has_error(connection_)) break;
                xcb_disconnect(connection_);
                connection_ = nullptr;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (connection_ == nullptr) {
                Stop();
                continue;  // another server took the number meanwhile
            }
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
            const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection_);
            return true;
        }
        return false;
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
double g_median[3] = {0, 0, 0};  // 0: the bare window, 1: Varnix, 2: the window with text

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

void RunToShown(benchmark::State& state, const std::vector<std::string>& argv,
                const std::string& folder, double* median) {
    if (!EnsureServer()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    std::vector<double> seconds;
    for (auto _ : state) {
        platform::ChildProcess program;
        const Clock::time_point start = Clock::now();
        if (!program.Start(argv, folder)) {
            state.SkipWithError(program.Error().c_str());
            return;
        }
        if (!g_server.WaitForWideWindow(20000)) {
            state.SkipWithError("no window was shown");
            return;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
        program.Close();
        g_server.Drain();
    }
    std::sort(seconds.begin(), seconds.end());
    *median = seconds[seconds.size() / 2];
    state.counters["median_ms"] = *median * 1000;
}

void BM_BareQtWindowToShown(benchmark::State& state) {
    RunToShown(state, {BARE_QT_WINDOW}, STARTUP_BENCH_WORK, &g_median[0]);
}

void BM_VarnixToShownSheet(benchmark::State& state) {
    const std::string folder = MakeVarnixFolder();
    RunToShown(state, {VARNIX_BINARY}, folder, &g_median[1]);
    std::filesystem::remove_all(folder);
}

void BM_QtLabelWindowToShown(benchmark::State& state) {
    RunToShown(state, {QT_LABEL_WINDOW}, STARTUP_BENCH_WORK, &g_median[2]);
}

BENCHMARK(BM_BareQtWindowToShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_VarnixToShownSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_QtLabelWindowToShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_serverStarted) g_server.Stop();
    if (g_median[0] > 0 && g_median[1] > 0) {
        std::printf(
            "Start-up to a shown window (medians): Varnix %.1f ms, bare Qt window %.1f ms: "
            "ratio %.2f (goal: at most %.2f)\n",
            g_median[1] * 1000, g_median[0] * 1000, g_median[1] / g_median[0], kGoal);
    }
    if (g_median[2] > 0 && g_median[1] > 0) {
        std::printf(
            "For information, not the goal's anchor: a Qt window with one line of text %.1f ms: "
            "Varnix at %.2f times it\n",
            g_median[2] * 1000, g_median[1] / g_median[2]);
    }
    return 0;
}
