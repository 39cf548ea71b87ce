// Reading a native file the way the writers do (open, then every reading through GetRecord
// with its ID), and the whole conversion. Memory stays flat in the file's size; time should
// grow linearly with the readings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Samples.h"
#include "converter/DlSession.h"
#include "converter/export/Export.h"

using namespace converter;

namespace {

// Writes a sample file and returns its path. Both parameters go into the name, so 1000 and 10 give
// tvobench_1000_10.TVO and differing cases never share a file.
std::string SampleFile(std::uint32_t readings, std::uint32_t waveformEvery) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/tvobench_" +
                             std::to_string(readings) + "_" + std::to_string(waveformEvery) +
                             ".TVO";
    SampleRecipe recipe;
    recipe.readings = readings;
    recipe.waveformEvery = waveformEvery;
    MakeSample(recipe).WriteFile(path);
    return path;
}

// The first argument is the number of readings, the second the sample's waveformEvery. The file is
// made before the loop, so only opening, reading and closing the session are timed.
void BM_ReadAllReadings(benchmark::State& state) {
    const auto readings = static_cast<std::uint32_t>(state.range(0));
    const std::string path = SampleFile(readings, static_cast<std::uint32_t>(state.range(1)));
    IdEntry entry;
    ThicknessRecord thickness;
    WaveformRecord waveform;
    std::string id;
    for (auto _ : state) {
        DlSession s;
        if (!OpenSession(s, path)) state.SkipWithError("open failed");
        for (std::uint32_t n = 0; n < readings; ++n) {
            if (!GetRecord(s, n, &entry, &thickness, &waveform, 1))
                state.SkipWithError("read failed");
            GetIdText(s, n, &id, 1);
            benchmark::DoNotOptimize(id);
        }
        // Each pass overwrites the counter, so it reports the last session's count and not a sum
        // over the iterations.
        state.counters["systemReads"] = static_cast<double>(s.file.SystemReads());
    }
    // Gives a rate in readings per second: if time grows linearly, it stays about level from 100
    // to 10000 readings.
    state.SetItemsProcessed(state.iterations() * readings);
}
BENCHMARK(BM_ReadAllReadings)->Args({100, 0})->Args({1000, 0})->Args({10000, 0})->Args({1000, 10});

// Ten readings keep the file small; the session's destruction falls inside the timed loop too.
void BM_OpenSession(benchmark::State& state) {
    const std::string path = SampleFile(10, 0);
    for (auto _ : state) {
        DlSession s;
        benchmark::DoNotOptimize(OpenSession(s, path));
    }
}
BENCHMARK(BM_OpenSession);

// The whole detailed and grid conversion, written to /dev/null.
void BM_Convert(benchmark::State& state) {
    const auto readings = static_cast<std::uint32_t>(state.range(0));
    const std::string path = SampleFile(readings, 10);
    for (auto _ : state) {
        DlSession s;
        FILE* out = std::fopen("/dev/null", "wb");
        // The export runs only once the open has succeeded, while the fclose below is reached
        // either way.
        if (!OpenSession(s, path) || !ExportDatalogFile(s, static_cast<int>(state.range(1)), out))
            state.SkipWithError("conversion failed");
        std::fclose(out);
    }
    state.SetItemsProcessed(state.iterations() * readings);
}
// The second number is handed to ExportDatalogFile to choose the conversion; each runs at 1000 and
// 10000 readings.
BENCHMARK(BM_Convert)->Args({1000, 1})->Args({10000, 1})->Args({1000, 2})->Args({10000, 2});

}  // namespace

BENCHMARK_MAIN();
