// The converter's export of generated files of 10^3, 10^4 and 10^5 readings of one kind
// (readings held in their entries, A-scan readings, 40000-sample B-scan readings) in both
// layouts. Reported per run: time per reading (the "readings" rate inverted), output bytes per
// second, and the peak of heap bytes during the export; beside them, `cat` writing the same
// number of bytes to /dev/null. Time per reading and heap must stay flat as the file grows.
//
// The readings of an A-scan or B-scan file all point at one shared record, so the file stays
// small while every reading still reads its record in full.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "TvoBuilder.h"
#include "converter/DlSession.h"
#include "converter/Formats.h"
#include "converter/export/Export.h"

// Heap accounting: current and peak bytes of live allocations.
namespace {
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};
}  // namespace

// The replaced global allocation functions hand malloc's blocks to free, which the compiler
// cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::int64_t live = g_live += static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    g_live -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

enum Kind { kInEntry = 0, kAScan = 1, kBScan = 2 };

std::string Digits(std::uint64_t v, int width) {
    std::string s = std::to_string(v);
    return std::string(width - static_cast<int>(s.size()), '0') + s;
}

std::vector<std::uint8_t> MakeFile(Kind kind, std::uint32_t readings) {
    TvoBuilder b(kFileLinear, 5, 20);
    b.Grid("P-", "", "", "", "", Digits(0, 6), Digits(readings - 1, 6)).Order(1, 0, 0);
    b.IdCount(readings).SetupCount(1).EntryCount(readings);
    SetupRecord56 setup;
    setup.used = 1;
    setup.modeFlags = 1u << 6;
    setup.velocity = 23300;
    b.Setup56(0, setup);
    IdEntry reading;
    reading.word0 = 1u << 29 | 1u << 9 | 1u << 5;
    reading.valueLow = 2345;
    reading.word3 = 1u;  // min and max
    reading.word2 = 60000;
    reading.word3 |= 70000u << 16;
    if (kind == kInEntry) {
        for (std::uint32_t n = 0; n < readings; ++n) b.Entry(n, reading);
        return b.Build();
    }
    int handle;
    if (kind == kAScan) {
        TvoThickness t;
        t.head = reading;
        for (std::uint16_t i = 0; i < 318; ++i) {
            t.first.push_back(i);
            t.second.push_back(static_cast<std::uint16_t>(318 - i));
        }
        t.trailer = {{2, 1234}, {24, 1}};
        t.trailerValue = 50000;
        handle = b.ThicknessEntry(0, t);
    } else {
        TvoWaveform w;
        w.head = reading;
        w.head.word0 |= 1u << 19;
        w.sampleCount = 20000;
        w.fullFlag = 1;
        w.samples.resize(40000);
        for (std::size_t i = 0; i < 40000; i += 2) {
            w.samples[i] = static_cast<std::uint16_t>((i % 7 == 0) ? 0x0800 : 0);
            w.samples[i + 1] = static_cast<std::uint16_t>(i % 30000);
        }
        handle = b.WaveformEntry(0, w);
    }
    TvoLayout layout;
    b.Build(&layout);
    IdEntry ref;
    ref.word0 = (kind == kAScan ? 2u : 4u) << 29;
    ref.word1 = static_cast<std::uint32_t>(layout.recordOffsets[handle]);
    for (std::uint32_t n = 1; n < readings; ++n) b.Entry(n, ref);
    return b.Build();
}

// One generated file per kind and size, written once.
const std::string& FileFor(Kind kind, std::uint32_t readings) {
    static std::map<std::pair<int, std::uint32_t>, std::string> files;
    auto key = std::make_pair(static_cast<int>(kind), readings);
    auto it = files.find(key);
    if (it != files.end()) return it->second;
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/converter_bench_" +
                             std::to_string(kind) + "_" + std::to_string(readings) + "_" +
                             std::to_string(getpid()) + ".TVO";
    WriteBytesToFile(path, MakeFile(kind, readings));
    return files.emplace(key, path).first->second;
}

struct Cleanup {
    ~Cleanup() {
        const char* tmp = std::getenv("TMPDIR");
        const std::string prefix = "converter_bench_";
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(tmp ? tmp : "/tmp", ec))
            if (e.path().filename().string().rfind(prefix, 0) == 0 &&
                e.path().filename().string().find(std::to_string(getpid())) != std::string::npos)
                std::filesystem::remove(e.path(), ec);
    }
} g_cleanup;

std::uint64_t g_lastOutput[3][2][3];

// The export writes into a sink that counts its bytes and drops them.
std::uint64_t g_sinkBytes = 0;
ssize_t SinkWrite(void*, const char*, size_t size) {
    g_sinkBytes += size;
    return static_cast<ssize_t>(size);
}
FILE* OpenSink() {
    cookie_io_functions_t io{};
    io.write = SinkWrite;
    return fopencookie(nullptr, "w", io);
}  // bytes of the last export, for the cat reference

std::size_t SizeIndex(std::uint32_t readings) {
    return readings >= 100000 ? 2 : readings >= 10000 ? 1 : 0;
}

void BM_Export(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const std::uint32_t readings = static_cast<std::uint32_t>(state.range(1));
    const int layout = static_cast<int>(state.range(2));
    const std::string& path = FileFor(kind, readings);
    std::uint64_t bytes = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        auto session = std::make_unique<DlSession>();
        SampleDivisor() = 200;
        ResetGaugeParameters();
        if (!OpenSession(*session, path)) {
            state.SkipWithError("open failed");
            return;
        }
        FILE* out = OpenSink();
        g_sinkBytes = 0;
        const std::int64_t before = g_live.load();
        g_peak = before;
        const int ok = ExportDatalogFile(*session, layout, out);
        peak = std::max(peak, g_peak.load() - before);
        std::fclose(out);
        bytes = g_sinkBytes;
        if (!ok) {
            state.SkipWithError("export failed");
            return;
        }
    }
    g_lastOutput[kind][layout == 1 ? 0 : 1][SizeIndex(readings)] = bytes;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * readings);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["readings"] = readings;
    state.counters["per_reading_ns"] =
        benchmark::Counter(static_cast<double>(readings) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["output_bytes"] = static_cast<double>(bytes);
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}

// `cat` of as many bytes as the matching export wrote, to /dev/null.
void BM_CatSameBytes(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const std::uint32_t readings = static_cast<std::uint32_t>(state.range(1));
    const int layout = static_cast<int>(state.range(2));
    const std::uint64_t bytes = g_lastOutput[kind][layout == 1 ? 0 : 1][SizeIndex(readings)];
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp ? tmp : "/tmp") + "/converter_bench_cat_" + std::to_string(getpid());
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::string chunk(1 << 16, 'x');
        for (std::uint64_t left = bytes; left > 0;) {
            const std::size_t n = left < chunk.size() ? left : chunk.size();
            std::fwrite(chunk.data(), 1, n, f);
            left -= n;
        }
        std::fclose(f);
    }
    const std::string command = "cat '" + path + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["output_bytes"] = static_cast<double>(bytes);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int kind : {kInEntry, kAScan, kBScan})
        for (int layout : {1, 0})
            for (int readings : {1000, 10000, 100000}) {
                // A detailed B-scan reading writes its 20000 points: 10^5 of them would be
                // 50 GB of text. The detailed B-scan series stops at 10^4.
                if (kind == kBScan && layout == 1 && readings > 10000) continue;
                b->Args({kind, readings, layout});
            }
    b->ArgNames({"kind", "readings", "layout"});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Export)->Apply(Sizes);
BENCHMARK(BM_CatSameBytes)->Apply(Sizes)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
