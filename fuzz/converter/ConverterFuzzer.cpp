// The whole converter over fuzzer bytes, in memory: the session is opened on an in-memory
// file and both layouts are exported into a counting sink. A run must end (the fuzzer's time
// limit), keep its output bounded, and leave the input as it was.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "converter/DlSession.h"
#include "converter/Formats.h"
#include "converter/export/Export.h"

using namespace converter;

namespace {

// Output far beyond anything a file of fuzzer size can justify means a runaway loop.
constexpr std::uint64_t kOutputLimit = 256ull << 20;

std::uint64_t g_written = 0;

ssize_t CountingWrite(void*, const char*, size_t size) {
    g_written += size;
    if (g_written > kOutputLimit) __builtin_trap();
    return static_cast<ssize_t>(size);
}

FILE* OpenSink() {
    cookie_io_functions_t io{};
    io.write = CountingWrite;
    return fopencookie(nullptr, "w", io);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The read error lines of the converter go to standard output; keep the fuzzer's own
    // report readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("tvo", 0);
    if (fd < 0) return 0;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    for (int layout : {1, 0}) {
        auto session = std::make_unique<DlSession>();
        if (!OpenSession(*session, path)) break;
        FILE* sink = OpenSink();
        if (!sink) break;
        g_written = 0;
        const int result = ExportDatalogFile(*session, layout, sink);
        std::fclose(sink);
        if (result != 0 && result != 1) __builtin_trap();
        session->file.Close();
    }
    // The converter never writes to its input.
    std::vector<std::uint8_t> after(size);
    if (size > 0 && pread(fd, after.data(), size, 0) != static_cast<ssize_t>(size))
        __builtin_trap();
    if (size > 0 && std::memcmp(after.data(), data, size) != 0) __builtin_trap();
    close(fd);
    return 0;
}
