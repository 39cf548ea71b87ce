// The first bytes of an upgrade image, which decide whether it goes in one step and which
// updater command it asks for: any bytes as an image file (ReadImageHead, IsOneStepImage).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gaugelink/upgrade/DownloadBinPage.h"
#include "gaugelink/upgrade/UpgradeStages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/image-head-fuzzer-" +
               std::to_string(::getpid()) + ".bin";
    }();
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fflush(f);
    (void)gaugelink::upgrade::ReadImageHead(f);
    std::fclose(f);
    (void)CDownloadBinPage::IsOneStepImage(path);
    std::remove(path.c_str());
    return 0;
}
