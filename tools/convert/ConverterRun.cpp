/*
 * Starts a converter and turns what it prints into calls on a view. RunConverter alternates
 * between waiting, reading the pipe and giving pieces to a ChunkReader, until the program ends or
 * the view says stop. The readers keep the piece count and the failure between pieces, so each run
 * needs a new one.
 */
#include "tools/convert/ConverterRun.h"

#include <cstdio>

#include "datalog/Product.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/RegularFile.h"
#include "platform/base/Strings.h"

namespace tools::convert {

bool NativeConverterOutput::Take(const std::string& chunk, ConversionView& view) {
    if (!chunk.empty() && chunk[0] == '0') {
        // Both kinds of piece share the count: a "0" as first piece gives 10, a status text as
        // third gives 2 * 25 + 25 = 75. The limits keep the bar within 100.
        if (chunks_ < 10) view.SetProgress(chunks_ * 10 + 10);
    } else {
        view.SetStatus(chunk);
        if (chunk.find("ERROR:") != std::string::npos) {
            view.SetProgress(0);
            failed_ = true;
            return false;
        }
        if (chunk.find("STATUS: Export done") != std::string::npos) {
            view.SetProgress(100);
            failed_ = false;
            return false;
        }
        if (chunks_ < 4) view.SetProgress(chunks_ * 25 + 25);
    }
    ++chunks_;
    return true;
}

bool NativeConverterOutput::EndFailed(int exitCode, int signal) const {
    return exitCode != 0 || signal != 0;
}

bool OutsideConverterOutput::Take(const std::string& chunk, ConversionView& view) {
    if (chunks_ == 0 && (chunk.empty() || chunk[0] != '0')) {
        view.ShowError(chunk);
        failed_ = true;
        return false;
    }
    long percent = 0;
    if (LeadingNumber(chunk, percent) && percent >= 0 && percent <= 100)
        view.SetProgress(static_cast<int>(percent));
    ++chunks_;
    return true;
}

bool OutsideConverterOutput::EndFailed(int, int signal) const { return signal != 0; }

bool NamesOtherProduct(const std::string& path) {
    constexpr std::size_t kFirstLineBytes = 4096;
    std::FILE* f = platform::OpenRegularFileStream(path);
    if (!f) return false;
    std::string head(kFirstLineBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    std::string line = head.substr(0, head.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = platform::ToUpper(line);
    const std::size_t p = line.find("PRODUCT:");
    if (p == std::string::npos || p == 0) return false;
    // Skips the 8 characters of the tag and one separator: in "X PRODUCT: 83-524" p is 2 and the
    // code starts at 11. A line that ends at the colon puts this past its end, hence the size test
    // below.
    const std::size_t code = p + 9;
    const std::string named = code >= line.size() ? std::string() : line.substr(code, 6);
    return datalog::Product::OfCode(named).model != datalog::ProductModel::Talvo9;
}

bool LeadingNumber(const std::string& text, long& value) {
    const std::string rest = platform::TrimLeft(text);
    // Index of the first digit, 1 after a sign: " +45%" is trimmed to "+45%" and gives 45.
    std::size_t digits = rest.empty() || (rest[0] != '+' && rest[0] != '-') ? 0 : 1;
    if (digits >= rest.size() || rest[digits] < '0' || rest[digits] > '9') return false;
    value = static_cast<long>(platform::ParseLongSaturating(rest));
    return true;
}

RunResult RunConverter(const std::vector<std::string>& argv, int pollMs, ChunkReader& output,
                       ConversionView& view) {
    RunResult result;
    platform::ChildProcess child;
    if (!child.Start(argv)) return result;

    std::string pending;
    for (;;) {
        // Waiting comes before reading, so output written just before the exit is still picked up
        // in the last round.
        const bool ended = child.WaitForExit(pollMs);
        pending += child.ReadAvailable();
        while (!pending.empty()) {
            const std::string chunk = pending.substr(0, kChunkBytes);
            // Taken off before Take, so a piece is handed over once even if Take says stop.
            pending.erase(0, chunk.size());
            if (!output.Take(chunk, view)) break;
        }
        if (ended) {
            result.end = RunEnd::Ended;
            result.failed = output.Failed() || output.EndFailed(child.ExitCode(),
                                                                child.TerminatingSignal());
            return result;
        }
        // Asked only after the end was ruled out: a program seen to finish in this poll counts as
        // Ended even if the user is leaving.
        if (!view.KeepRunning()) {
            // The converter removes its unfinished output when asked to end; one that does
            // not end soon is killed.
            child.Stop(kStopGraceMs);
            result.end = RunEnd::Left;
            return result;
        }
    }
}

}  // namespace tools::convert
