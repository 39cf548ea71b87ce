// The native .TVO reader over fuzzer bytes: open the session, then every reading the
// writers would fetch, with its ID and the next position of the walk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "converter/DlSession.h"

using namespace converter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader takes a path: give it an in-memory file.
    const int fd = memfd_create("tvo", 0);
    if (fd < 0) return 0;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    static DlSession session;
    static IdEntry entry;
    static ThicknessRecord thickness;
    static WaveformRecord waveform;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (OpenSession(session, path)) {
        std::string id;
        for (std::uint64_t n = 0; n < 64; ++n) {
            if (!GetRecord(session, n, &entry, &thickness, &waveform, 1)) break;
            GetIdText(session, n, &id, 1);
            for (int d = 0; d < 4; ++d) GetIdPartText(session, n, d, 1);
            NextId(session);
        }
    }
    session.file.Close();
    close(fd);
    return 0;
}
