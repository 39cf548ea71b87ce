// The converter as its users run it: the program Talvos_DL_File_Converter, started as a process,
// converting a generated .TVO file into a CSV file on disk. Every case runs seven interleaved
// pairs of processes (21 at 10^4 readings) and reports the median of the pairs beside its goal,
// with the spread (the lowest and highest pair):
//
//   BM_DetailedAgainstCat: the detailed layout against its anchor `cat`, started as a process
//   copying the CSV file that run produced into another file.
//     vs_cat            cat's time over the converter's (median of the pairs; _min, _max)
//     goal_at_least     0.5
//     per_reading_ns    the converter's wall time per reading (median)
//     cat_ms            cat's wall time (median)
//   BM_GridAgainstDetailed: the grid layout of a file against the detailed layout of the same
//   file, both the converter started as a process writing its CSV file.
//     grid_vs_detailed  the grid's time per reading over the detailed layout's (median; _min,
//                       _max)
//     goal_at_most      1.0
//     grid_ns, detailed_ns   time per reading of each (median)
// Both report peak_rss_kb, the converter's own peak resident memory (of the grid run in the
// grid cases, detailed_peak_rss_kb beside it), measured in a run of its own under the small
// launcher peak_rss: a child's peak as its parent reads it would start from the parent's
// size. Also output_bytes, runs, and tvogen_ms (the generator's own time for the input).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/DlSession.h"

using namespace converter;

extern char** environ;

namespace {

constexpr int kRuns = 7;

enum class Measure { kDetailedAgainstCat, kGridAgainstDetailed };

struct Case {
    const char* name;
    Measure measure;
    std::uint32_t fileType;
    // The grid's sizes for a count of readings ("" for tvogen's own shape: 10 lines of
    // readings / 10 cells in the grid layout).
    std::string (*shape)(std::uint32_t readings);
    std::uint32_t thicknessEvery;  // 0: every reading held in its entry
    std::uint32_t velocityEvery;
    std::uint32_t emptyEvery;
    bool dimension2First = false;  // the walk steps dimension 2 first
    // The most readings the file type's grid holds (0: no limit); the larger sizes are skipped.
    std::uint32_t mostReadings = 0;
};

std::string TvogenShape(std::uint32_t) { return ""; }
// A plant survey: columns A-J, many rows (2D: dimension 1 down, dimension 2 across).
std::string ManyRows(std::uint32_t n) { return std::to_string(n / 10) + "x10"; }
// 100 lines of many columns.
std::string ManyColumns(std::uint32_t n) { return "100x" + std::to_string(n / 100); }
// 3D: 10 planes of 10 columns, many lines.
std::string ThreeD(std::uint32_t n) { return "10x" + std::to_string(n / 100) + "x10"; }
// As many lines as cells a line.
std::string Square(std::uint32_t n) {
    std::uint32_t side = 1;
    while (std::uint64_t{side} * side < n) ++side;
    return std::to_string(side) + "x" + std::to_string(side);
}
// The manual grids hold at most 100 labels a dimension: 2D 100 x 100, 3D 100 x 100 planes of
// n / 10^4 lines, 4D 100 x 10 lines of 10 x n / 10^4 cubes' planes.
std::string Manual2D(std::uint32_t) { return "100x100"; }
std::string Manual3D(std::uint32_t n) { return "100x100x" + std::to_string(n / 10000); }
std::string Manual4D(std::uint32_t n) { return "100x10x10x" + std::to_string(n / 10000); }

const Case kCases[] = {
    // Plain readings (held in their entries), and readings mixed with A-scan thickness
    // records (every second one).
    {"plain", Measure::kDetailedAgainstCat, kFile2D, TvogenShape, 0, 0, 0},
    {"ascan_mixed", Measure::kDetailedAgainstCat, kFile2D, TvogenShape, 2, 0, 0},
    {"tvogen_shape", Measure::kGridAgainstDetailed, kFile2D, TvogenShape, 0, 0, 0},
    {"many_rows", Measure::kGridAgainstDetailed, kFile2D, ManyRows, 0, 0, 0},
    {"many_rows_mixed", Measure::kGridAgainstDetailed, kFile2D, ManyRows, 2, 5, 7},
    {"many_columns", Measure::kGridAgainstDetailed, kFile2D, ManyColumns, 0, 0, 0},
    {"3d", Measure::kGridAgainstDetailed, kFile3D, ThreeD, 0, 0, 0},
    {"square", Measure::kGridAgainstDetailed, kFile2D, Square, 0, 0, 0},
    // The other walk order (dimension 2 first), which only the detailed layout's IDs follow.
    {"many_rows_dim2_first", Measure::kGridAgainstDetailed, kFile2D, ManyRows, 0, 0, 0, true},
    {"manual_2d", Measure::kGridAgainstDetailed, kFile2DManual, Manual2D, 0, 0, 0, false, 10000},
    {"manual_3d", Measure::kGridAgainstDetailed, kFile3DManual, Manual3D, 0, 0, 0},
    {"manual_4d", Measure::kGridAgainstDetailed, kFile4DManual, Manual4D, 0, 0, 0, true},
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
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// The converter's own peak resident memory in kB for one conversion; 0 when it failed.
long PeakRssKb(const std::vector<std::string>& converterArgs, const std::string& console) {
    const std::string result = (WorkFolder() / "peak_rss.txt").string();
    std::vector<std::string> argv = {VARNIX_PEAK_RSS_PATH, result};
    argv.insert(argv.end(), converterArgs.begin(), converterArgs.end());
    if (!Run(argv, console).ok) return 0;
    int status = -1;
    long kb = 0;
    std::ifstream(result) >> status >> kb;
    return status == 0 ? kb : 0;
}

struct Input {
    std::string key;
    std::string path;
    double generateSeconds = 0;  // tvogen's own time (user and system)
};

// The generated file of a case and size, written by the generator tvogen run as a process.
// Only the file of the case at hand is kept (the mixed files of 10^6 readings are 650 MB).
const Input& InputFor(const Case& c, std::uint32_t readings) {
    static Input input;
    const std::string key = std::string(c.name) + "_" + std::to_string(readings);
    if (input.key == key) return input;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), ec))
        std::filesystem::remove(entry.path(), ec);
    input = Input{key, (WorkFolder() / (key + ".TVO")).string(), 0};
    std::vector<std::string> argv = {VARNIX_TVOGEN_PATH};
    const std::string shape = c.shape(readings);
    if (!shape.empty()) argv.insert(argv.end(), {"--grid", shape});
    if (c.dimension2First) argv.push_back("--dim2-first");
    if (c.velocityEvery)
        argv.insert(argv.end(), {"--velocity-every", std::to_string(c.velocityEvery)});
    if (c.emptyEvery) argv.insert(argv.end(), {"--empty-every", std::to_string(c.emptyEvery)});
    argv.insert(argv.end(), {input.path, std::to_string(c.fileType), "5", std::to_string(readings),
                             "0", "20", std::to_string(c.thicknessEvery)});
    const RunResult made = Run(argv, "/dev/null");
    if (!made.ok) input.path.clear();
    input.generateSeconds = made.cpuSeconds;
    return input;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of a series and its spread as counters name_, name_min, name_max.
void Spread(benchmark::State& state, const std::string& name, const std::vector<double>& v) {
    state.counters[name] = Median(v);
    state.counters[name + "_min"] = v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    state.counters[name + "_max"] = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The converter built beside this benchmark, or the one CONVERTER_BENCH_PROGRAM names (to
// measure another build, such as the one before a change, with the same cases).
std::string ConverterPath() {
    const char* other = std::getenv("CONVERTER_BENCH_PROGRAM");
    return other && *other ? other : VARNIX_CONVERTER_PATH;
}

std::vector<std::string> Converter(const std::string& input, bool detailed) {
    return {ConverterPath(), input, detailed ? "d" : "g", "a"};
}

// The times of the interleaved pairs of one case: a run of the measured program, then its
// anchor's, once an iteration; the iteration's time is the measured program's.
struct Pairs {
    std::vector<double> measured, anchor;
};

// The ratios of two series of times, pair by pair.
std::vector<double> Ratios(const std::vector<double>& over, const std::vector<double>& under) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < over.size() && i < under.size(); ++i)
        ratios.push_back(over[i] / under[i]);
    return ratios;
}

// Runs the pairs, each program writing its standard output to its file; false after
// SkipWithError when a run fails.
bool RunPairs(benchmark::State& state, const std::vector<std::string>& measured,
              const std::string& measuredOut, const std::vector<std::string>& anchor,
              const std::string& anchorOut, Pairs* pairs) {
    for (auto _ : state) {
        const RunResult first = Run(measured, measuredOut);
        const RunResult second = Run(anchor, anchorOut);
        if (!first.ok || !second.ok) {
            state.SkipWithError(
                (std::string(first.ok ? anchor[0] : measured[0]) + " failed").c_str());
            return false;
        }
        state.SetIterationTime(first.seconds);
        pairs->measured.push_back(first.seconds);
        pairs->anchor.push_back(second.seconds);
    }
    return true;
}

void BM_DetailedAgainstCat(benchmark::State& state, const Case& c) {
    const auto readings = static_cast<std::uint32_t>(state.range(0));
    const Input& input = InputFor(c, readings);
    if (input.path.empty()) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    const std::string stem = input.path.substr(0, input.path.size() - 4);
    const std::string csv = stem + "_detailed_output.csv";
    const std::string copy = stem + "_copy.csv";
    const std::string console = stem + "_console.txt";
    Pairs pairs;
    if (!RunPairs(state, Converter(input.path, true), console, {"cat", csv}, copy, &pairs)) return;
    std::error_code ec;
    const double bytes = static_cast<double>(std::filesystem::file_size(csv, ec));
    const double runs = static_cast<double>(pairs.measured.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * runs));
    Spread(state, "vs_cat", Ratios(pairs.anchor, pairs.measured));
    state.counters["goal_at_least"] = 0.5;
    state.counters["per_reading_ns"] = Median(pairs.measured) / readings * 1e9;
    state.counters["cat_ms"] = Median(pairs.anchor) * 1e3;
    state.counters["peak_rss_kb"] =
        static_cast<double>(PeakRssKb(Converter(input.path, true), console));
    state.counters["output_bytes"] = bytes;
    state.counters["runs"] = runs;
    state.counters["tvogen_ms"] = input.generateSeconds * 1e3;
}

void BM_GridAgainstDetailed(benchmark::State& state, const Case& c) {
    const auto readings = static_cast<std::uint32_t>(state.range(0));
    if (c.mostReadings != 0 && readings > c.mostReadings) {
        state.SkipWithError("the file type's grid holds fewer positions");
        return;
    }
    const Input& input = InputFor(c, readings);
    if (input.path.empty()) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    const std::string stem = input.path.substr(0, input.path.size() - 4);
    const std::string console = stem + "_console.txt";
    Pairs pairs;
    if (!RunPairs(state, Converter(input.path, false), console, Converter(input.path, true),
                  console, &pairs))
        return;
    std::error_code ec;
    Spread(state, "grid_vs_detailed", Ratios(pairs.measured, pairs.anchor));
    state.counters["goal_at_most"] = 1.0;
    state.counters["grid_ns"] = Median(pairs.measured) / readings * 1e9;
    state.counters["detailed_ns"] = Median(pairs.anchor) / readings * 1e9;
    state.counters["peak_rss_kb"] =
        static_cast<double>(PeakRssKb(Converter(input.path, false), console));
    state.counters["detailed_peak_rss_kb"] =
        static_cast<double>(PeakRssKb(Converter(input.path, true), console));
    state.counters["output_bytes"] =
        static_cast<double>(std::filesystem::file_size(stem + "_grid_output.csv", ec));
    state.counters["runs"] = static_cast<double>(pairs.measured.size());
    state.counters["tvogen_ms"] = input.generateSeconds * 1e3;
}

void Register() {
    for (const Case& c : kCases) {
        const bool detailed = c.measure == Measure::kDetailedAgainstCat;
        const std::string name =
            std::string(detailed ? "BM_DetailedAgainstCat/" : "BM_GridAgainstDetailed/") + c.name;
        for (int readings : {10000, 100000, 1000000}) {
            auto* b = detailed
                          ? benchmark::RegisterBenchmark(name.c_str(), BM_DetailedAgainstCat, c)
                          : benchmark::RegisterBenchmark(name.c_str(), BM_GridAgainstDetailed, c);
            // A conversion of 10^4 readings takes a few milliseconds, most of them the start
            // of the two processes: more pairs keep its median steady.
            b->Arg(readings)
                ->ArgName("readings")
                ->Iterations(readings <= 10000 ? 3 * kRuns : kRuns);
            b->UseManualTime()->Unit(benchmark::kMillisecond);
        }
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
