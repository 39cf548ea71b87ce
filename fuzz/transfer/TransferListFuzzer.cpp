// The two readers of outside input behind the transfer page's lists, over any bytes: the
// gauge's "dir" answer (ParseGageListing, with the date column, the name check and the sort
// of what it gave) and a PC CSV file's type (ReadCsvFileType, from a file holding the bytes).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "gaugelink/transfer/GageFileEntry.h"

namespace {

const std::string& ScratchPath() {
    static const std::string path =
        "/tmp/transfer-list-fuzzer-" + std::to_string(::getpid()) + ".csv";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::vector<GageFileEntry> entries = gaugelink::transfer::ParseGageListing(bytes);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const GageFileEntry& e = entries[i];
        (void)gaugelink::transfer::ListDateText(e.time);
        (void)gaugelink::transfer::IsSafeGaugeFileName(e.name);
        if (i > 0) {
            for (int column = 0; column < 4; ++column)
                (void)gaugelink::transfer::CompareEntries(entries[i - 1], e, column, i % 2 == 0);
        }
    }

    if (std::FILE* f = std::fopen(ScratchPath().c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        (void)gaugelink::transfer::ReadCsvFileType(ScratchPath());
        std::remove(ScratchPath().c_str());
    }
    return 0;
}
