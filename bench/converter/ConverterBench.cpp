// The converter as its users run it: the program Talvos_DL_File_Converter, started as a process,
// converting a generated .TVO file into a CSV file on disk. Its anchor, in the same run and
// the same shape, is `cat` started as a process copying the CSV file that run produced into
// another file. Reported per case:
//   per_reading_ns   wall time of the converter per reading (flat across the sizes)
//   peak_rss_kb      the converter's peak resident memory (flat across the sizes)
//   output_bytes     size of the produced CSV file
//   cat_ms           wall time of the anchor
//   vs_cat           the converter's output throughput over cat's (cat time / converter time)
//   goal             the least vs_cat asked for (0.5)
//   tvogen_ms        tvogen's own time (user and system) to generate the input file
// The peak memory of a child starts from the size of the process that starts it; this one
// stays at a few MB, so the number is the converter's own once it passes that.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "converter/DlSession.h"

using namespace converter;

extern char** environ;

namespace {

constexpr double kGoal = 0.5;

struct Case {
    const char* name;
    std::uint32_t thicknessEvery;  // 0: every reading held in its entry
    bool detailed;
};

// Plain readings, readings mixed with A-scan thickness records (every second one), and the
// grid layout of plain readings.
const Case kCases[] = {
    {"plain", 0, true},
    {"ascan_mixed", 2, true},
    {"grid", 0, false},
};

std::filesystem::path WorkFolder() {
    static const std::filesystem::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::filesystem::path p = std::filesystem::path(tmp ? tmp : "/tmp") /
                                  ("converter_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

struct RunResult {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
    long peakRssKb = 0;
};

// Runs a program to its end with standard output going to `stdoutPath` (created afresh).
RunResult Run(const std::vector<std::string>& argv, const std::string& stdoutPath) {
    RunResult result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakRssKb = usage.ru_maxrss;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

struct Input {
    std::string path;
    double generateSeconds = 0;  // tvogen's own time (user and system)
};

// One generated 2D file per case and size, written once by the generator tvogen, run as a
// process so that this one stays small (a child's peak memory starts from its parent's).
const Input& InputFor(const Case& c, std::uint32_t readings) {
    static std::map<std::pair<std::string, std::uint32_t>, Input> files;
    const auto key = std::make_pair(std::string(c.name), readings);
    auto it = files.find(key);
    if (it != files.end()) return it->second;
    Input input;
    input.path =
        (WorkFolder() / (std::string(c.name) + "_" + std::to_string(readings) + ".TVO")).string();
    const RunResult made =
        Run({VARNIX_TVOGEN_PATH, input.path, std::to_string(kFile2D), "5", std::to_string(readings),
             "0", "20", std::to_string(c.thicknessEvery)},
            "/dev/null");
    if (!made.ok) input.path.clear();
    input.generateSeconds = made.cpuSeconds;
    return files.emplace(key, input).first->second;
}

void BM_ConvertToFile(benchmark::State& state, const Case& c) {
    const auto readings = static_cast<std::uint32_t>(state.range(0));
    const Input& input = InputFor(c, readings);
    if (input.path.empty()) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    const std::string stem = input.path.substr(0, input.path.size() - 4);
    const std::string csv = stem + (c.detailed ? "_detailed_output.csv" : "_grid_output.csv");
    const std::string copy = stem + "_copy.csv";
    const std::string console = stem + "_console.txt";
    double converterSeconds = 0;
    double catSeconds = 0;
    long peakRss = 0;
    for (auto _ : state) {
        const RunResult converter =
            Run({VARNIX_CONVERTER_PATH, input.path, c.detailed ? "d" : "g", "a"}, console);
        const RunResult cat = Run({"cat", csv}, copy);
        if (!converter.ok || !cat.ok) {
            state.SkipWithError(!converter.ok ? "the converter failed" : "cat failed");
            return;
        }
        state.SetIterationTime(converter.seconds);
        converterSeconds += converter.seconds;
        catSeconds += cat.seconds;
        peakRss = std::max(peakRss, converter.peakRssKb);
    }
    const double runs = static_cast<double>(state.iterations());
    std::error_code ec;
    const double bytes = static_cast<double>(std::filesystem::file_size(csv, ec));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * runs));
    state.counters["per_reading_ns"] = converterSeconds / runs / readings * 1e9;
    state.counters["peak_rss_kb"] = static_cast<double>(peakRss);
    state.counters["output_bytes"] = bytes;
    state.counters["cat_ms"] = catSeconds / runs * 1e3;
    state.counters["vs_cat"] = catSeconds / converterSeconds;
    state.counters["goal"] = kGoal;
    state.counters["tvogen_ms"] = input.generateSeconds * 1e3;
}

void Register() {
    for (const Case& c : kCases) {
        auto* b = benchmark::RegisterBenchmark((std::string("BM_ConvertToFile/") + c.name).c_str(),
                                               BM_ConvertToFile, c);
        for (int readings : {10000, 100000, 1000000}) {
            // Half the readings of the mixed file carry a record of 1.3 kB: 10^6 of them
            // would be a file of 650 MB. That series stops at 10^5.
            if (c.thicknessEvery != 0 && readings > 100000) continue;
            b->Arg(readings);
        }
        b->ArgName("readings")->UseManualTime()->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(WorkFolder(), ec);
    return 0;
}
