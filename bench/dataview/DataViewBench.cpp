// Opening the data view on a file of 100,000 readings, as the transfer page's Data View button
// does it, on the Qt host (offscreen): from the click to the reading table filled and painted
// on screen for the first time, and the memory the open adds to the process (its peak resident
// size during the open less the resident size before). Python's csv module parses the same
// file in the same run, timed inside Python as the open is timed inside this process, in
// interleaved pairs (a Python parse, then an open): the first pair holds the first data view
// the process shows (Qt's fonts, style and first window made in it), the five after it warm
// opens. The benchmark prints the ratios beside their goals, and the first open beside the
// warm ones. The memory cases of other file shapes each run in a process of their own.
#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReadingsFileGenerator.h"
#include "bench/support/ProcessMemory.h"
#include "dataview/DataViewDlg.h"
#include "dataview/chart/DataViewGraph.h"
#include "platform/qt/QtHost.h"
#include "shell/KTRV42App.h"

namespace {

using benchsupport::ResetPeakMemory;
using benchsupport::StatusMiB;

// 100,000 readings unless DATAVIEW_BENCH_READINGS asks for another size (to see what is fixed).
int Readings() {
    const char* n = std::getenv("DATAVIEW_BENCH_READINGS");
    return n ? std::max(1, std::atoi(n)) : 100000;
}

const std::string& BenchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string p = std::string(tmp ? tmp : "/tmp") + "/dataview-bench-" +
                              std::to_string(Readings()) + ".csv";
        dataview_bench::WriteReadingsFile(p, Readings());
        return p;
    }();
    return path;
}

double FileMiB() {
    return static_cast<double>(std::filesystem::file_size(BenchFile())) / (1024.0 * 1024.0);
}

// Answers the message box the open shows for a file beyond the table's room, as a user
// pressing OK at once would.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// Sees the first paint of the reading table (the view that holds the most rows).
class FirstPaint : public QObject {
public:
    bool painted = false;
    int rows = 0;
    bool Watch(QWidget* window) {
        QTableView* table = nullptr;
        for (QTableView* view : window->findChildren<QTableView*>()) {
            if (!table || view->model()->rowCount() > table->model()->rowCount()) table = view;
        }
        if (!table) return false;
        rows = table->model()->rowCount();
        table->viewport()->installEventFilter(this);
        return true;
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// The warm pairs' times, every open's growth, and the first pair's times.
std::vector<double> g_openSeconds, g_growthMiB, g_pythonSeconds;
double g_firstOpenSeconds = 0, g_firstPythonSeconds = 0;
constexpr int kWarmPairs = 5;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The memory an open adds shows at the first open; later ones reuse the heap the closed
// views gave back.
double Largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Python's csv module over the same file, timed inside Python (its start-up not counted).
// False when Python did not run.
bool PythonCsvParse(double* seconds, long* rows) {
    const std::string command =
        "python3 -c \"import csv,sys,time\n"
        "t=time.perf_counter()\n"
        "f=open(sys.argv[1],newline='')\n"
        "rows=sum(1 for _ in csv.reader(f))\n"
        "print(time.perf_counter()-t, rows)\" '" +
        BenchFile() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    const bool ok = pipe && std::fscanf(pipe, "%lf %ld", seconds, rows) == 2;
    if (pipe) pclose(pipe);
    return ok;
}

double shownAt = 0;
// Opens a data view and waits for its table's first paint; nullptr when it did not open.
CDataViewDlg* OpenAndPaint(const std::string& path, FirstPaint& paint) {
    auto& host = static_cast<platform::qt::QtHost&>(platform::ui::GetHost());
    QElapsedTimer t; t.start();
    CDataViewDlg* dialog = OpenDataView("BENCH.CSV", path);
    shownAt = t.nsecsElapsed() * 1e-6;
    QWidget* window = dialog ? host.WidgetOf(*dialog) : nullptr;
    if (!window || !paint.Watch(window)) return nullptr;
    while (!paint.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return dialog;
}

// The program has shown windows before the user clicks Data View: Qt's fonts, style and
// first window are made once, outside the measure, with a small file.
void WarmUp() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string small = std::string(tmp ? tmp : "/tmp") + "/dataview-bench-warm-up.csv";
    dataview_bench::WriteReadingsFile(small, 100);
    FirstPaint paint;
    if (CDataViewDlg* dialog = OpenAndPaint(small, paint)) dialog->UserClose();
    QApplication::processEvents();
}

// One open of the file, from the click to the painted table: its time and the memory it adds
// (peak resident size during the open less the size before). False when it did not open.
struct Open {
    double seconds = 0;
    double growthMiB = 0;
    int rows = 0;
};
bool MeasureOpen(const std::string& path, Open& open) {
    QApplication::processEvents();
    const double before = StatusMiB("VmRSS:");
    ResetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    FirstPaint paint;
    CDataViewDlg* dialog = OpenAndPaint(path, paint);
    const double shown = shownAt;
    // A file refused with the open error still shows what the attempt took.
    open.seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    open.growthMiB = StatusMiB("VmHWM:") - before;
    if (!dialog) return false;
    open.rows = paint.rows;
    if (std::getenv("DATAVIEW_BENCH_TRACE"))
        std::fprintf(stderr, "open %.1f ms (dialog shown %.1f ms), growth %.1f MiB\n", open.seconds * 1e3, shown, open.growthMiB);
    dialog->UserClose();
    QApplication::processEvents();
    return true;
}

// The click on Data View to the painted table, with the chart the program installs, in pairs
// with Python's parse of the same file: the first pair with the first window the process
// shows, then kWarmPairs pairs; an iteration is a warm pair, timed by its open.
void BM_OpenDataViewBesidePythonCsv(benchmark::State& state) {
    const std::string& path = BenchFile();
    BoxAnswerer answerer;
    long csvRows = 0;
    int rows = 0;
    // One pair: false (and the benchmark skipped) when either side did not run.
    auto pair = [&](double* python, Open* open) {
        if (!PythonCsvParse(python, &csvRows)) {
            state.SkipWithError("python3 did not run");
            return false;
        }
        if (!MeasureOpen(path, *open)) {
            state.SkipWithError("the data view did not open");
            return false;
        }
        g_growthMiB.push_back(open->growthMiB);
        rows = open->rows;
        return true;
    };
    Open first;
    if (!pair(&g_firstPythonSeconds, &first)) return;
    g_firstOpenSeconds = first.seconds;
    for (auto _ : state) {
        double python = 0;
        Open open;
        if (!pair(&python, &open)) return;
        state.SetIterationTime(open.seconds);
        g_openSeconds.push_back(open.seconds);
        g_pythonSeconds.push_back(python);
    }
    const double python = Median(g_pythonSeconds);
    state.counters["table_rows"] = rows;
    state.counters["csv_rows"] = static_cast<double>(csvRows);
    state.counters["python_ms"] = python * 1e3;
    state.counters["first_open_ms"] = g_firstOpenSeconds * 1e3;
    state.counters["first_python_ms"] = g_firstPythonSeconds * 1e3;
    state.counters["growth_MiB"] = Largest(g_growthMiB);
    state.counters["growth_per_file_size"] = Largest(g_growthMiB) / FileMiB();
    if (python > 0) state.counters["time_per_python_csv"] = Median(g_openSeconds) / python;
}
BENCHMARK(BM_OpenDataViewBesidePythonCsv)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kWarmPairs);

// The memory one open adds for a file of another shape, against its size; the file is made
// once in the build tree and removed after the run.
void OpenShape(benchmark::State& state, const std::string& name,
               void (*write)(const std::string& path)) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
    write(path);
    const double fileMiB = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    BoxAnswerer answerer;
    WarmUp();
    double growth = 0;
    bool refused = false;
    for (auto _ : state) {
        Open open;
        refused = !MeasureOpen(path, open);  // "Error opening file": the box is answered
        state.SetIterationTime(open.seconds);
        growth = std::max(growth, open.growthMiB);
    }
    std::filesystem::remove(path);
    state.counters["file_MiB"] = fileMiB;
    state.counters["growth_MiB"] = growth;
    state.counters["growth_per_file_size"] = growth / fileMiB;
    std::printf("data view, memory growth of the open of %s / its size: %.1f MiB / %.1f MiB = %.2f"
                " (goal <= 3.00)%s\n",
                name.c_str(), growth, fileMiB, growth / fileMiB,
                refused ? ", refused with the open error" : "");
}

// The converter's detailed output of a generated LINEAR file of `readings` readings, each with
// a B-scan (its points) or an A-scan (its waveform), written at `path`.
void WriteConverterOutput(const std::string& path, bool bScan, int readings) {
    const std::string tvo = path + ".TVO";
    const std::string count = std::to_string(readings);
    const std::string generate = std::string("'") + TVOGEN_EXE + "' " +
                                 (bScan ? "--bscan-mark '" + tvo + "' 0 5 " + count + " 1"
                                        : "'" + tvo + "' 0 5 " + count + " 0 20 1");
    const std::string convert = std::string("'") + CONVERTER_EXE + "' '" + tvo + "' d a >/dev/null";
    if (std::system(generate.c_str()) != 0 || std::system(convert.c_str()) != 0)
        std::fprintf(stderr, "dataview_bench: the converter's output was not made\n");
    std::filesystem::rename(path + "_detailed_output.csv", path);
    std::filesystem::remove(tvo);
}

// The memory cases: files of other shapes, each opened in a process of its own (this program
// started again with --memory-case=NAME), so no heap kept from another case's open counts in
// its size before.
struct MemoryCase {
    const char* name;
    const char* file;
    void (*write)(const std::string& path);
};
const MemoryCase kMemoryCases[] = {
    // One reading row with 26 million fields past the table's three titles (about 50 MB).
    {"wide-row", "dataview-bench-wide-row.csv",
     [](const std::string& path) { dataview_bench::WriteWideRowFile(path, 26LL * 1000 * 1000); }},
    // One reading, then a setup title line of 5 million names (about 10 MB): the reader's
    // budget holds for the setups too, and such a file is refused before it takes more.
    {"wide-setup-title", "dataview-bench-wide-setup-title.csv",
     [](const std::string& path) {
         dataview_bench::WriteWideSetupTitleFile(path, 5LL * 1000 * 1000);
     }},
    // 10,000 readings, each with its waveform of 180 maximum and 180 minimum values.
    {"waveforms", "dataview-bench-waveforms.csv",
     [](const std::string& path) { dataview_bench::WriteReadingsFile(path, 10000, 1); }},
    // A file of 5 million readings (about 200 MB): the table shows 10,000 of them.
    {"200mb", "dataview-bench-200mb.csv",
     [](const std::string& path) { dataview_bench::WriteReadingsFile(path, 5 * 1000 * 1000); }},
    // The converter's detailed outputs with a B-scan (159 points) or an A-scan on every
    // reading, of 2,000 and 20,000 readings (about 8 MB and 83 MB; 1 MB and 11 MB).
    {"converter-bscan-2000", "dataview-bench-converter-bscan-2000.csv",
     [](const std::string& path) { WriteConverterOutput(path, true, 2000); }},
    {"converter-bscan-20000", "dataview-bench-converter-bscan-20000.csv",
     [](const std::string& path) { WriteConverterOutput(path, true, 20000); }},
    {"converter-ascan-2000", "dataview-bench-converter-ascan-2000.csv",
     [](const std::string& path) { WriteConverterOutput(path, false, 2000); }},
    {"converter-ascan-20000", "dataview-bench-converter-ascan-20000.csv",
     [](const std::string& path) { WriteConverterOutput(path, false, 20000); }},
};

// Runs this program again for one memory case and waits for it; false when it failed.
bool RunMemoryCaseProcess(const char* name) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string option = std::string("--memory-case=") + name;
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(option.c_str()), nullptr};
    std::fflush(stdout);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class BenchApp : public platform::ui::Application {
public:
    BenchApp(int* argc, char** argv, const MemoryCase* memoryCase)
        : Application("Varnix"), argc_(argc), argv_(argv), memoryCase_(memoryCase) {}
    bool InitInstance() override {
        if (memoryCase_) {
            // This process measures one memory case alone.
            const MemoryCase* c = memoryCase_;
            benchmark::RegisterBenchmark(
                (std::string("BM_OpenMemoryCase/") + c->name).c_str(),
                [c](benchmark::State& state) { OpenShape(state, c->file, c->write); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            const std::string filter = std::string("--benchmark_filter=^BM_OpenMemoryCase/") +
                                       c->name + "/";
            std::vector<char*> args(argv_, argv_ + *argc_);
            args.push_back(const_cast<char*>(filter.c_str()));
            int count = static_cast<int>(args.size());
            args.push_back(nullptr);
            benchmark::Initialize(&count, args.data());
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            return false;
        }
        benchmark::Initialize(argc_, argv_);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        for (const MemoryCase& c : kMemoryCases) {
            if (!RunMemoryCaseProcess(c.name)) {
                std::printf("data view, memory case %s: its process failed\n", c.name);
                SetExitCode(1);
            }
        }
        const double python = Median(g_pythonSeconds);
        const double open = Median(g_openSeconds);
        if (python > 0 && open > 0) {
            std::printf("data view, click to painted table / python csv parse: %.1f ms / %.1f ms"
                        " = %.2f (goal <= 1.00; medians of %d interleaved warm pairs)\n",
                        open * 1e3, python * 1e3, open / python, kWarmPairs);
            std::printf("data view, first open (the first window of the process) / warm open: "
                        "%.1f ms / %.1f ms; first open / its python csv parse: %.1f ms / %.1f ms"
                        " = %.2f\n",
                        g_firstOpenSeconds * 1e3, open * 1e3, g_firstOpenSeconds * 1e3,
                        g_firstPythonSeconds * 1e3,
                        g_firstPythonSeconds > 0 ? g_firstOpenSeconds / g_firstPythonSeconds : 0);
            std::printf("data view, memory growth of the open / file size: %.1f MiB / %.1f MiB"
                        " = %.2f (goal <= 3.00)\n",
                        Largest(g_growthMiB), FileMiB(), Largest(g_growthMiB) / FileMiB());
        }
        return false;
    }

private:
    int* argc_;
    char** argv_;
    const MemoryCase* memoryCase_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CKTRV42AppApp texts;
    texts.LoadLanguageTable();
    SetKtrvApp(&texts);
    SetDataViewChartFactory(dataview::chart::MakeDataViewGraph);
    // --memory-case=NAME: this process measures that case alone.
    const MemoryCase* memoryCase = nullptr;
    if (argc > 1 && std::strncmp(argv[1], "--memory-case=", 14) == 0) {
        for (const MemoryCase& c : kMemoryCases)
            if (std::strcmp(argv[1] + 14, c.name) == 0) memoryCase = &c;
        if (!memoryCase) {
            std::fprintf(stderr, "dataview_bench: no memory case %s\n", argv[1] + 14);
            return 2;
        }
        for (int i = 1; i + 1 <= argc; ++i) argv[i] = argv[i + 1];
        --argc;
    }
    BenchApp app(&argc, argv, memoryCase);
    const int code = platform::qt::RunQtApplication(app, argc, argv);
    SetDataViewChartFactory(nullptr);
    SetKtrvApp(nullptr);
    return code;
}
