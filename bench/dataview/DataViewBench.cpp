// Opening a file of 100,000 readings in the data view: the time until the table can be
// filled (read, rows stored, the list's order and item data made), the peak memory of the
// process, and beside it the time Python's csv module takes to parse the same file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ReadingsFileGenerator.h"
#include "dataview/DataFileReader.h"
#include "dataview/DataViewDlg.h"
#include "platform/ui/HeadlessHost.h"

namespace {

constexpr int kReadings = 100000;

const std::string& BenchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp ? tmp : "/tmp") + "/dataview-bench-100000.csv";
        dataview_bench::WriteReadingsFile(p, kReadings);
        return p;
    }();
    return path;
}

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void BM_OpenToFilledTable(benchmark::State& state) {
    const std::string& path = BenchFile();
    std::size_t rows = 0;
    for (auto _ : state) {
        dataview::DataFile file;
        if (dataview::ReadDataFile(path, file) != dataview::ReadStatus::Ok) {
            state.SkipWithError("the file did not read");
            return;
        }
        // What the virtual list needs: the order of rows and each item's numeric ID.
        std::vector<int> order(static_cast<std::size_t>(file.m_nReadingCount));
        std::vector<int> itemData(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = static_cast<int>(i);
            itemData[i] = dataview::ToInt(file.m_arrReadings[i][0]);
        }
        rows = order.size();
        benchmark::DoNotOptimize(itemData.data());
    }
    state.counters["table_rows"] = static_cast<double>(rows);
    state.counters["peak_rss_MiB"] = PeakMemoryMiB();
}
BENCHMARK(BM_OpenToFilledTable)->Unit(benchmark::kMillisecond);

// The whole dialog on the headless host: read, table columns, virtual rows, first reading
// shown; then closed.
void BM_OpenDataViewDialog(benchmark::State& state) {
    const std::string& path = BenchFile();
    platform::ui::HeadlessHost host;
    platform::ui::ScopedHost useHost(host);
    int rows = 0;
    for (auto _ : state) {
        CDataViewDlg* dialog = OpenDataView("BENCH.CSV", path);
        if (!dialog) {
            state.SkipWithError("the dialog did not open");
            return;
        }
        rows = dialog->ReadingList()->GetItemCount();
        dialog->UserClose();
    }
    state.counters["table_rows"] = rows;
    state.counters["peak_rss_MiB"] = PeakMemoryMiB();
}
BENCHMARK(BM_OpenDataViewDialog)->Unit(benchmark::kMillisecond);

// Python's csv module over the same file, timed inside Python (start-up not counted).
void BM_PythonCsvModule(benchmark::State& state) {
    const std::string& path = BenchFile();
    const std::string command =
        "python3 -c \"import csv,sys,time\n"
        "t=time.perf_counter()\n"
        "f=open(sys.argv[1],newline='')\n"
        "rows=sum(1 for _ in csv.reader(f))\n"
        "print(time.perf_counter()-t, rows)\" '" +
        path + "'";
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double seconds = 0;
        long rows = 0;
        const bool ok = pipe && std::fscanf(pipe, "%lf %ld", &seconds, &rows) == 2;
        if (pipe) pclose(pipe);
        if (!ok) {
            state.SkipWithError("python3 did not run");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["csv_rows"] = static_cast<double>(rows);
    }
}
BENCHMARK(BM_PythonCsvModule)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
