// The file merge page's Search Matching Files over a folder with a grid CSV of about 200 MB:
// the memory the search adds to its process (peak resident size during the search less the
// size before), against the largest file. The page runs on the headless host in a child
// process of its own, so nothing of the run before it counts; Python, comparing the same
// files' layout keys line by line, is the anchor, in a process of its own, measured the same
// way. Both ratios are printed beside the goal.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/ProcessMemory.h"
#include "platform/base/Path.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ReportListControl.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "tools/merge/FileMergePage.h"

namespace {

using benchsupport::ResetPeakMemory;
using benchsupport::StatusMiB;

namespace fs = std::filesystem;

std::string Folder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/merge-search-bench";
}

// A grid file: the label line, then rows R1.. of `columns` values each, up to about `bytes`.
void WriteGridFile(const std::string& path, long long bytes, int columns) {
    std::ofstream out(path, std::ios::binary);
    std::string labels = ",";
    for (int c = 1; c <= columns; ++c) labels += std::to_string(c) + ",";
    out << labels << "\r\n";
    long long written = static_cast<long long>(labels.size()) + 2;
    std::string row;
    for (long long r = 1; written < bytes; ++r) {
        row = "R" + std::to_string(r) + ",";
        for (int c = 0; c < columns; ++c) row += "0.250,";
        row += "\r\n";
        out << row;
        written += static_cast<long long>(row.size());
    }
}

void MakeFolder() {
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    WriteGridFile(Folder() + "/BIG.CSV", 200LL << 20, 20);
    WriteGridFile(Folder() + "/SMALL.CSV", 1 << 20, 20);   // another layout: fewer rows
    std::ofstream(Folder() + "/OTHER.CSV", std::ios::binary) << ",1,\r\nX1,a,\r\n";
}

double LargestMiB() {
    double largest = 0;
    for (const auto& e : fs::directory_iterator(Folder()))
        largest = std::max(largest, static_cast<double>(e.file_size()) / (1024.0 * 1024.0));
    return largest;
}

// In the child: the page in a sheet on the headless host, its first file BIG.CSV, the search
// button pressed; prints the memory growth of the press in MiB and the matches found.
[[noreturn]] void SearchInThisProcess() {
    platform::ui::HeadlessHost host;
    platform::ui::ScopedHost scoped(host);
    CKTRV42AppApp app;
    SetKtrvApp(&app);
    if (!platform::SetCurrentFolder(Folder())) _exit(2);
    CFileMergePage page;
    platform::ui::PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    double growth = -1;
    int matches = -1;
    host.OnModal([&](platform::ui::Dialog& d) {
        auto* folderList = page.GetControl<platform::ui::ReportListControl>(IDC_FM_LIST_FOLDER);
        for (int i = 0; folderList && i < folderList->GetItemCount(); ++i)
            if (folderList->GetItemText(i, 0) == "BIG.CSV") folderList->UserClick(i);
        const double before = StatusMiB("VmRSS:");
        ResetPeakMemory();  // a new peak from here
        page.ClickButton(IDC_FM_BTN_SEARCH);
        growth = StatusMiB("VmHWM:") - before;
        if (auto* list = page.GetControl<platform::ui::ReportListControl>(IDC_FM_LIST_MATCHING))
            matches = list->GetItemCount();
        static_cast<platform::ui::PropertySheet&>(d).PressButton(platform::ui::IDOK);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    std::printf("%f %d\n", growth, matches);
    std::fflush(stdout);
    _exit(0);
}

// Runs the search in a child process; its growth in MiB, or a negative value.
double SearchInOwnProcess(int* matches) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        SearchInThisProcess();
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    double growth = -1;
    if (!in || std::fscanf(in, "%lf %d", &growth, matches) != 2) growth = -1;
    if (in) std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

// Python comparing each CSV file's layout key with BIG.CSV's, line by line in step, as the
// search does; its peak resident size less the size before the comparison, in MiB.
double PythonInOwnProcess() {
    const std::string command =
        "python3 -c \"\n"
        "import os,resource,sys,itertools\n"
        "def keys(p):\n"
        "    with open(p,newline='') as f:\n"
        "        for line in f:\n"
        "            line=line.rstrip('\\r\\n')\n"
        "            c=line.find(',')\n"
        "            yield line if c<0 else ('-1' if c==0 else line[:c])\n"
        "def status(k):\n"
        "    for l in open('/proc/self/status'):\n"
        "        if l.startswith(k): return int(l.split()[1])/1024\n"
        "d=sys.argv[1]\n"
        "before=status('VmRSS:')\n"
        "open('/proc/self/clear_refs','w').write('5')\n"
        "m=0\n"
        "for n in sorted(os.listdir(d)):\n"
        "    if n.upper().endswith('CSV'):\n"
        "        z=object()\n"
        "        m+=all(a==b for a,b in itertools.zip_longest(keys(d+'/BIG.CSV'),keys(d+'/'+n),fillvalue=z))\n"
        "print(status('VmHWM:')-before, m)\" '" +
        Folder() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    double growth = -1;
    int matches = 0;
    if (!pipe || std::fscanf(pipe, "%lf %d", &growth, &matches) != 2) growth = -1;
    if (pipe) pclose(pipe);
    return growth;
}

double g_search = -1, g_python = -1;

void BM_MergeSearchPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        int matches = 0;
        g_search = SearchInOwnProcess(&matches);
        if (g_search < 0) {
            state.SkipWithError("the search did not run");
            return;
        }
        state.counters["growth_MiB"] = g_search;
        state.counters["matches"] = matches;
    }
    state.counters["growth_per_largest_file"] = g_search / LargestMiB();
}
BENCHMARK(BM_MergeSearchPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PythonKeyComparePeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        g_python = PythonInOwnProcess();
        if (g_python < 0) {
            state.SkipWithError("python3 did not run");
            return;
        }
        state.counters["growth_MiB"] = g_python;
    }
}
BENCHMARK(BM_PythonKeyComparePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    MakeFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double largest = LargestMiB();
    fs::remove_all(Folder());
    if (g_search >= 0) {
        std::printf("merge search, memory growth / largest file: %.1f MiB / %.1f MiB = %.3f"
                    " (goal: flat in the file size, well below 1)\n",
                    g_search, largest, g_search / largest);
    }
    if (g_python >= 0) {
        std::printf("python key compare, memory growth / largest file: %.1f MiB / %.1f MiB = %.3f\n",
                    g_python, largest, g_python / largest);
    }
    return 0;
}
