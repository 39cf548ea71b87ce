// tvogen: writes synthetic native .TVO datalogger files.
//   tvogen FILE.TVO [type] [gauge] [readings] [waveformEvery] [version] [thicknessEvery]
//   tvogen --corpus DIR      the seed corpus of the .TVO reader's fuzzer
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Samples.h"

using namespace converter;

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--corpus") {
        for (const auto& [name, bytes] : MakeCorpus())
            if (!WriteBytesToFile(std::string(argv[2]) + "/" + name, bytes)) {
                std::fprintf(stderr, "tvogen: cannot write %s/%s\n", argv[2], name.c_str());
                return 1;
            }
        return 0;
    }
    if (argc < 2 || argc > 8) {
        std::fprintf(
            stderr,
            "usage: tvogen FILE.TVO [type 0-12] [gauge 5-7] [readings] [waveformEvery] [version]"
            " [thicknessEvery]\n"
            "       tvogen --corpus DIR\n");
        return 1;
    }
    SampleRecipe recipe;
    if (argc > 2) recipe.fileType = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    if (argc > 3) recipe.gaugeType = static_cast<std::uint8_t>(std::strtoul(argv[3], nullptr, 10));
    if (argc > 4) recipe.readings = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    if (argc > 5)
        recipe.waveformEvery = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10));
    if (argc > 6) recipe.version = static_cast<std::uint16_t>(std::strtoul(argv[6], nullptr, 10));
    if (argc > 7)
        recipe.thicknessEvery = static_cast<std::uint32_t>(std::strtoul(argv[7], nullptr, 10));
    if (!MakeSample(recipe).WriteFile(argv[1])) {
        std::fprintf(stderr, "tvogen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
