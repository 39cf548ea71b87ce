// Loading a Language.ini-sized file: one profile lookup per text (each reads and scans the
// file) against one IniFile load with indexed lookups; and text-mode line reading.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Ini.h"
#include "platform/base/TextFile.h"

namespace {

// Sizes kCodes below, so a new language needs its code there and in the Supported line. With 230
// texts each, the file holds 1380 translated entries.
constexpr int kLanguages = 6;
constexpr int kTexts = 230;

std::string TempPath(const char* name) {
    // The process id at the end keeps two runs at once from sharing a file: lang-a in process 4321
    // becomes /tmp/lang-a4321 when TMPDIR is not set.
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/" + name + std::to_string(getpid());
}

// A language table of kLanguages sections with kTexts keys each, CR LF.
std::string MakeLanguageFile() {
    std::string text = "[Language]\r\nSupported=ENU,DEU,FRA,ESP,ITA,PTB\r\n";
    static const char* kCodes[kLanguages] = {"ENU", "DEU", "FRA", "ESP", "ITA", "PTB"};
    for (const char* code : kCodes) {
        text += std::string("[") + code + "]\r\n";
        for (int i = 0; i < kTexts; ++i) {
            text += "IDS_TEXT_" + std::to_string(i) + "=Translated text number " +
                    std::to_string(i) + " of the " + code + " table\r\n";
        }
        text += "\r\n";
    }
    return text;
}

void BM_ProfileStringPerText(benchmark::State& state) {
    const std::string path = TempPath("lang-a");
    platform::WriteBinaryFile(path, MakeLanguageFile());
    for (auto _ : state) {
        // One iteration is 230 lookups, so the reported time is for the whole table and not for
        // one text. PTB is the last section, with the 1150 entries of the other five before it.
        for (int i = 0; i < kTexts; ++i) {
            benchmark::DoNotOptimize(
                platform::GetProfileString(path, "PTB", "IDS_TEXT_" + std::to_string(i), "", 511));
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ProfileStringPerText);

void BM_IniFileLoadAndLookUp(benchmark::State& state) {
    const std::string path = TempPath("lang-b");
    platform::WriteBinaryFile(path, MakeLanguageFile());
    for (auto _ : state) {
        // A new object in each iteration puts the load inside the measured time. One load and the
        // same 230 lookups can then be compared directly with the benchmark above.
        platform::IniFile file;
        file.Load(path);
        for (int i = 0; i < kTexts; ++i) {
            benchmark::DoNotOptimize(
                file.GetString("PTB", "IDS_TEXT_" + std::to_string(i), "", 511));
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_IniFileLoadAndLookUp);

void BM_ReadLines(benchmark::State& state) {
    const std::string path = TempPath("lines");
    std::string text;
    // Each line is 49 bytes with its line feed, which makes 980,000 bytes of text; its 48
    // characters stay well below the limit of 512 passed to ReadLine.
    for (int i = 0; i < 20000; ++i) text += "1,A01,0.2500,IN,STANDARD,0,0,03/07/2025 02:05 PM\n";
    platform::WriteTextFile(path, text);
    for (auto _ : state) {
        // Made anew in each iteration, so reading starts at the first line again; opening the file
        // is part of the measured time.
        platform::TextFileReader reader(path);
        std::string line;
        std::size_t lines = 0;
        while (reader.ReadLine(line, 512)) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    // Turns the time into bytes per second, counted from the text in memory and not from the
    // file's size on disk.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    // Runs after the timed loop, so removing the file does not count.
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadLines);

}  // namespace

BENCHMARK_MAIN();
