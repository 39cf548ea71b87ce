// Talvos_DL_File_Converter: converts one native .TVO datalogger file into a detailed or grid
// CSV file beside it. Its console lines are read by the file converter page of the desktop
// program, so their wording and order are fixed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "converter/Console.h"
#include "converter/DlSession.h"
#include "converter/OutputFile.h"
#include "converter/export/Export.h"

using converter::ConsoleLine;

namespace {

constexpr std::size_t kMaxInputPath = 299;

[[noreturn]] void Usage() {
    ConsoleLine("INFO: 1. \"Drive:\\file_path\\file_name.tvo\"");
    ConsoleLine("INFO: 2. d (or D) for detailed output; g (or G) for grid output");
    ConsoleLine(
        "INFO: 3. v (or V) for verbose output whole file on console; a (or A) for abbreviated");
    std::exit(1);
}

[[noreturn]] void Fail(const char* line) {
    ConsoleLine(line);
    std::exit(1);
}

bool EndsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// One record for the whole run (it holds the open input file until the process ends).
converter::DlSession g_session;
converter::OutputFile g_output;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) Usage();
    const char layoutLetter = argv[2][0];
    const char consoleLetter = argv[3][0];
    if (layoutLetter != 'd' && layoutLetter != 'D' && layoutLetter != 'g' && layoutLetter != 'G')
        Usage();
    if (consoleLetter != 'v' && consoleLetter != 'V' && consoleLetter != 'a' &&
        consoleLetter != 'A')
        Usage();
    const bool detailed = layoutLetter == 'd' || layoutLetter == 'D';
    converter::SetVerbose(consoleLetter == 'v' || consoleLetter == 'V');

    const std::string input = argv[1];
    if (input.size() > kMaxInputPath) Fail("ERROR: File name too long!");
    // Room for the output path: the input path less its extension and the longest ending.
    std::string output;
    try {
        output.reserve(input.size() + 26);
    } catch (const std::bad_alloc&) {
        Fail("ERROR: memory error!");
    }
    // The extension is compared exactly: ".TVO" or ".tvo", not mixed case.
    if (!EndsWith(input, ".TVO") && !EndsWith(input, ".tvo"))
        Fail("ERROR: input file name error <not .tvo>!");

    ConsoleLine("STATUS: Opening Datalogger Session...");
    if (!converter::OpenSession(g_session, input)) Fail("ERROR: Operation failed!");

    output.assign(input, 0, input.size() - 4);
    output += detailed ? "_detailed_output.csv" : "_grid_output.csv";
    // Binary mode: WriteLine itself writes each line end as CR LF. The file takes the output's
    // name when the run ends, and only when every write reached it: a full disk leaves no cut
    // file and keeps an earlier one.
    if (!g_output.Create(output)) Fail("ERROR: fopen failed.");
    FILE* out = g_output.Stream();
    // Large writes: an export writes tens of megabytes in small pieces.
    static char outputBuffer[128 * 1024];
    std::setvbuf(out, outputBuffer, _IOFBF, sizeof outputBuffer);

    ConsoleLine("STATUS: Exporting Data Logger File...");
    if (!converter::ExportDatalogFile(g_session, detailed ? 1 : 2, out)) {
        // What the writers wrote before the failure is the output (the readings of a session
        // cut short), under the output's name as after a whole run.
        g_output.Finish();
        Fail("ERROR: Operation failed!");
    }
    // A file that could not be written completely is a failure, not a finished export.
    if (!g_output.Finish()) Fail("ERROR: Output file close failed!");
    ConsoleLine("STATUS: Export done.");
    return 0;
}
