// One gauge exchange on real time against the gauge emulator: the file read of a 3013-byte
// datalogger file with the shipped waits (WaitAfterSendingFileReadCommand 1000 ms, ReadTimeout
// 1000 ms, which ends the answer). Prints the wall time over the protocol's waits and the
// process's CPU time over the wall time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "gaugelink/usb/UsbLinkServices.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace {

constexpr int kWaitAfterReadCommandMs = 1000;
constexpr int kReadTimeoutMs = 1000;

class BenchServices : public gaugelink::usb::UsbLinkServices {
public:
    int ReadTimeoutMs() override { return kReadTimeoutMs; }
    std::string GageName() override { return "RV-42"; }
    std::string MessageText(const std::string&) override { return ""; }
    std::string StringResource(int id) override { return gaugelink::usb::DefaultUsbStringResource(id); }
    void ShowMessage(const std::string&, unsigned) override {}
    void Trace(const std::string&) override {}
};

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double g_wallOverWaits = 0;
double g_cpuOverWall = 0;

void BM_FileReadExchangeOnRealTime(benchmark::State& state) {
    BenchServices services;
    gaugelink::usb::SetUsbLinkServices(&services);
    gaugeemu::Emulator emu;
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    std::string file;
    while (file.size() < 3013) file += "1,A01,0.2500,IN,STANDARD,0,0,03/07/2025 02:05 PM\r\n";
    file.resize(3011);
    file += "\r\n";
    gauge.PutFile("/dev/datalog", "PLANT1.CSV", file);
    CGageUsb usb;
    gaugelink::usb::GaugeConnection link(usb);
    if (!link.Connect()) {
        state.SkipWithError("the emulated gauge did not connect");
        return;
    }
    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        const gaugelink::usb::CollectedAnswer answer =
            gaugelink::usb::FileReadExchange(link, "read /dev/datalog/PLANT1", kWaitAfterReadCommandMs);
        cpu += CpuSeconds() - cpuStart;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wall += seconds;
        state.SetIterationTime(seconds);
        if (answer.total < file.size()) state.SkipWithError("the file did not arrive whole");
    }
    link.Disconnect();
    gaugelink::usb::SetUsbLinkServices(nullptr);
    const double waits = static_cast<double>(state.iterations()) *
                         (kWaitAfterReadCommandMs + kReadTimeoutMs) / 1000.0;
    g_wallOverWaits = wall / waits;
    g_cpuOverWall = cpu / wall;
    state.counters["wall_over_waits"] = g_wallOverWaits;
    state.counters["cpu_over_wall"] = g_cpuOverWall;
}
BENCHMARK(BM_FileReadExchangeOnRealTime)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_wallOverWaits > 0) {
        std::printf(
            "File read exchange: wall time %.3f times the protocol's waits (goal: 1.00 to "
            "1.06), CPU time %.5f of the wall time (goal: a small fraction)\n",
            g_wallOverWaits, g_cpuOverWall);
    }
    return 0;
}
