// The preloaded emulator: built from the scenario file that VARNIX_EMU_SCENARIO names, logging
// to VARNIX_EMU_LOG, and leaving what the gauge received in VARNIX_EMU_OUTDIR at exit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "simulators/gauge/EmulatorImpl.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace {

// Stays null until CreateFromEnvironment has run, so WriteOutputs tests it before use.
gaugeemu::Emulator* g_emulator = nullptr;

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps only what follows the last slash and turns unusual characters into underscores: "/a/b
// c.txt" gives "b_c.txt". Without a slash, rfind gives npos, and npos + 1 wraps to 0, which keeps
// the whole name.
std::string SafeName(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            c = '_';
    return name;
}

void WriteOutputs() {
    const char* dir = std::getenv("VARNIX_EMU_OUTDIR");
    if (!dir || !*dir || !g_emulator) return;
    auto& impl = g_emulator->impl();
    std::string loader, firmware;
    // The pointers are copied under the lock; the images and sessions are then read after it has
    // been released.
    std::vector<gaugeemu::Gauge*> gauges;
    {
        std::lock_guard<std::mutex> lock(impl.mu);
        for (auto& g : impl.gauges) gauges.push_back(g.get());
    }
    // Counts across all gauges, not per gauge, so two writes of the same name get separate files,
    // such as write-1-a.bin and write-2-a.bin.
    int session = 0;
    for (gaugeemu::Gauge* g : gauges) {
        loader += g->LoaderImage();
        firmware += g->FirmwareImage();
        for (const auto& s : g->WriteSessions())
            WriteBytes(
                std::string(dir) + "/write-" + std::to_string(++session) + "-" + SafeName(s.path),
                s.Bytes());
    }
    WriteBytes(std::string(dir) + "/loader.bin", loader);
    WriteBytes(std::string(dir) + "/firmware.bin", firmware);
}

gaugeemu::Emulator* CreateFromEnvironment() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_emulator = new gaugeemu::Emulator();  // lives until the process ends
        if (const char* log = std::getenv("VARNIX_EMU_LOG"); log && *log)
            g_emulator->SetLogFile(log);
        if (const char* path = std::getenv("VARNIX_EMU_SCENARIO"); path && *path) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const std::string err =
                in ? g_emulator->LoadScenario(text.str()) : std::string("cannot read ") + path;
            // A scenario error is only printed. The emulator is still returned, holding whatever
            // the lines before the bad one set up.
            if (!err.empty()) std::fprintf(stderr, "gauge emulator: %s\n", err.c_str());
        }
        std::atexit(WriteOutputs);
    });
    return g_emulator;
}

// Runs when the library is loaded and only registers the factory; the environment is read when the
// factory is first called.
__attribute__((constructor)) void InstallPreload() {
    gaugeemu::SetFallbackFactory(CreateFromEnvironment);
}

}  // namespace
