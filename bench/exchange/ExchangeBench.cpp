// Gauge exchanges on real time against the gauge emulator, with the shipped waits
// (WaitAfterSendingFileReadCommand 1000 ms, ReadTimeout 1000 ms, which ends an answer):
// - the file read of a 3013-byte datalogger file on a connected gauge;
// - a listing and a copy as the transfer page runs them (connect, drain, exchange, reset and
//   close), once on a gauge that holds an empty packet at connect and once, side by side, on
//   one that holds nothing (the drain then waits out one read time-out).
// - the same listing and a fetch through Sondlink, on both gauges.
// Prints the wall time over the protocol's waits and the process's CPU time over the wall time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "commlib/GageFile.h"
#include "commlib/GageUsb.h"
#include "commlib/sondlink.h"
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

// A datalogger file of 3013 bytes, its last line ended by CR LF.
std::string DataloggerFile() {
    std::string file;
    while (file.size() < 3013) file += "1,A01,0.2500,IN,STANDARD,0,0,03/07/2025 02:05 PM\r\n";
    file.resize(3011);
    return file + "\r\n";
}

double g_wallOverWaits = 0;
double g_cpuOverWall = 0;

void BM_FileReadExchangeOnRealTime(benchmark::State& state) {
    BenchServices services;
    gaugelink::usb::SetUsbLinkServices(&services);
    gaugeemu::Emulator emu;
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    const std::string file = DataloggerFile();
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

// What the gauge holds at each connect: an empty packet, or nothing.
enum AtConnect { kEmptyPacket = 0, kNothing = 1 };
const char* const kAtConnectNames[] = {"an empty packet at connect", "nothing at connect"};

// The drain's own wait: the short read after the empty packet that finds nothing behind it, or
// one read time-out of silence.
int DrainWaitMs(int atConnect) {
    return atConnect == kEmptyPacket ? gaugelink::protocol::kDrainFollowUpMs : kReadTimeoutMs;
}

// Runs the listing (job 0) and the copy (job 1) once per iteration, each timed on its own;
// `run(job)` does one and tells whether its answer came whole. Gives each job's figures over
// its protocol's waits (ms) and sets the counters.
template <typename RunJob>
void TimeListingAndCopy(benchmark::State& state, RunJob&& run, const int (&waitsMs)[2],
                        double (&overWaits)[2], const char* copyName) {
    double wall[2] = {};
    for (auto _ : state) {
        double seconds[2] = {};
        for (int job = 0; job < 2; ++job) {
            const auto start = std::chrono::steady_clock::now();
            const bool whole = run(job);
            seconds[job] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!whole) state.SkipWithError("the gauge's answer did not arrive whole");
        }
        wall[0] += seconds[0];
        wall[1] += seconds[1];
        state.SetIterationTime(seconds[0] + seconds[1]);
    }
    const double runs = static_cast<double>(state.iterations());
    for (int job = 0; job < 2; ++job) overWaits[job] = wall[job] / (runs * waitsMs[job] / 1000.0);
    state.counters["listing_over_waits"] = overWaits[0];
    state.counters[std::string(copyName) + "_over_waits"] = overWaits[1];
    state.counters["listing_s"] = wall[0] / runs;
    state.counters[std::string(copyName) + "_s"] = wall[1] / runs;
}

// [at connect][0: listing, 1: copy]
double g_connectWallOverWaits[2][2] = {};

void BM_ListingAndCopyAsThePageRunsThem(benchmark::State& state) {
    const int atConnect = static_cast<int>(state.range(0));
    state.SetLabel(kAtConnectNames[atConnect]);
    BenchServices services;
    gaugelink::usb::SetUsbLinkServices(&services);
    gaugeemu::Emulator emu;
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "PLANT1.CSV", DataloggerFile());
    gauge.PutFile("/dev/datalog", "PLANT2.CSV", "x\r\n");
    if (atConnect == kEmptyPacket) gauge.SetPendingAtConnect({""});
    CGageUsb usb;
    gaugelink::usb::GaugeConnection link(usb);
    auto run = [&](int job) {
        if (!link.Connect()) return false;
        link.Drain();
        const gaugelink::usb::CollectedAnswer answer =
            job == 0 ? gaugelink::usb::ListingExchange(link, "dir /dev/datalog")
                     : gaugelink::usb::FileReadExchange(link, "read /dev/datalog/PLANT1",
                                                        kWaitAfterReadCommandMs);
        link.Disconnect();
        return job == 0 ? answer.text.rfind("PLANT1.CSV,", 0) == 0
                        : gaugelink::usb::WholeFileAnswer(answer, false);
    };
    // The protocol's waits: the drain's, then the read time-out that ends the listing, or the
    // wait after the read command and the read time-out that ends the file.
    const int waitsMs[2] = {DrainWaitMs(atConnect) + kReadTimeoutMs,
                            DrainWaitMs(atConnect) + kWaitAfterReadCommandMs + kReadTimeoutMs};
    TimeListingAndCopy(state, run, waitsMs, g_connectWallOverWaits[atConnect], "copy");
    gaugelink::usb::SetUsbLinkServices(nullptr);
}
BENCHMARK(BM_ListingAndCopyAsThePageRunsThem)
    ->Arg(kEmptyPacket)
    ->Arg(kNothing)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same two jobs through Sondlink (its 10-s read window): GetGageDirFileList and
// GetFileContentFromGage. Its text answers end at their end packet, so the protocol's waits
// are the drain's (one 100-ms transfer after the empty packet, or a whole window of silence)
// and, for the fetch, the 500-ms pause before its first read.
double g_sondlinkWallOverWaits[2][2] = {};

void BM_SondlinkListingAndFetch(benchmark::State& state) {
    const int atConnect = static_cast<int>(state.range(0));
    state.SetLabel(kAtConnectNames[atConnect]);
    gaugeemu::Emulator emu;
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    const std::string file = DataloggerFile();
    gauge.PutFile("/dev/datalog", "PLANT1.CSV", file);
    gauge.PutFile("/dev/datalog", "PLANT2.CSV", "x\r\n");
    if (atConnect == kEmptyPacket) gauge.SetPendingAtConnect({""});
    const int drainMs = atConnect == kEmptyPacket ? gaugelink::protocol::kDrainFollowUpMs
                                                  : commlib::kWindowMs;
    auto run = [&](int job) {
        char* data = nullptr;
        int length = 0;
        const int result = job == 0 ? GetGageDirFileList(&data, &length)
                                    : GetFileContentFromGage("PLANT1.CSV", &data, &length);
        SondlinkFreeMem(data);
        const int wholeLength = job == 0 ? length : static_cast<int>(file.size());
        return result == GAGE_OK && length > 0 && length == wholeLength;
    };
    const int waitsMs[2] = {drainMs, drainMs + commlib::kFileReadPauseMs};
    TimeListingAndCopy(state, run, waitsMs, g_sondlinkWallOverWaits[atConnect], "fetch");
}
BENCHMARK(BM_SondlinkListingAndFetch)
    ->Arg(kEmptyPacket)
    ->Arg(kNothing)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
    for (int atConnect : {kEmptyPacket, kNothing}) {
        if (g_connectWallOverWaits[atConnect][0] <= 0) continue;
        std::printf(
            "Listing and copy with %s: wall time %.3f and %.3f times the protocol's waits "
            "(goal: 1.00 to 1.06)\n",
            kAtConnectNames[atConnect], g_connectWallOverWaits[atConnect][0],
            g_connectWallOverWaits[atConnect][1]);
    }
    for (int atConnect : {kEmptyPacket, kNothing}) {
        if (g_sondlinkWallOverWaits[atConnect][0] <= 0) continue;
        std::printf(
            "Sondlink listing and fetch with %s: wall time %.3f and %.3f times the protocol's "
            "waits (goal: 1.00 to 1.06)\n",
            kAtConnectNames[atConnect], g_sondlinkWallOverWaits[atConnect][0],
            g_sondlinkWallOverWaits[atConnect][1]);
    }
    return 0;
}
