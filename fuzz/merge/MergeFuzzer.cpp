// The file merge page's readers of outside files, over any bytes: the bytes are split at the
// first form feed into two CSV files of the folder, and each is read as the page reads it (its
// type, its ID layout) and both are merged as the merge button does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/merge/FileMergePage.h"
#include "tools/merge/MergedFile.h"

namespace {

std::string ScratchPath(int n) {
    return "/tmp/merge-fuzzer-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".csv";
}

bool Write(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    return std::fclose(f) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\f');
    const std::string_view parts[] = {bytes.substr(0, split),
                                      split == std::string_view::npos ? std::string_view()
                                                                      : bytes.substr(split + 1)};
    tools::merge::MergeBuilder builder;
    for (int n = 0; n < 2; ++n) {
        const std::string path = ScratchPath(n);
        if (!Write(path, parts[n])) return 0;
        (void)CFileMergePage::ReadFileType(path);
        const auto lines = tools::merge::ReadFileLines(path);
        ::unlink(path.c_str());
        if (!lines) continue;
        (void)tools::merge::IdLayoutOf(*lines);
        builder.AddFile(*lines);
    }
    (void)builder.MergedLines();
    return 0;
}
