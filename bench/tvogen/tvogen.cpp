// tvogen: writes synthetic native .TVO datalogger files.
//   tvogen [options] FILE.TVO [type] [gauge] [readings] [waveformEvery] [version]
//          [thicknessEvery]
//     --grid S1xS2[xS3[xS4]]  the sizes of dimensions 1 to 4 (default: 10 columns and as
//                             many rows as the readings need); the readings fill the first
//                             positions
//     --dim2-first            the walk steps dimension 2 first
//     --velocity-every K      of the readings held in entries, every K-th a velocity
//     --empty-every K         every K-th position left empty
//     --bscan-mark            the waveform records say B-scan (their rows' B SCAN is ON)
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
    SampleRecipe recipe;
    auto count = [](const char* text) {
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    };
    int first = 1;
    bool usable = true;
    for (; usable && first < argc && argv[first][0] == '-' && argv[first][1] == '-'; ++first) {
        const std::string option = argv[first];
        if (option == "--dim2-first") {
            recipe.dimension2First = true;
        } else if (option == "--bscan-mark") {
            recipe.bScanMark = true;
        } else if (first + 1 < argc && option == "--grid") {
            usable = ParseGridShape(argv[++first], &recipe.sizes);
        } else if (first + 1 < argc && option == "--velocity-every") {
            recipe.velocityEvery = count(argv[++first]);
        } else if (first + 1 < argc && option == "--empty-every") {
            recipe.emptyEvery = count(argv[++first]);
        } else {
            usable = false;
        }
    }
    argv += first - 1;
    argc -= first - 1;
    if (!usable || argc < 2 || argc > 8) {
        std::fprintf(
            stderr,
            "usage: tvogen [--grid S1xS2[xS3[xS4]]] [--dim2-first] [--velocity-every K]"
            " [--empty-every K] [--bscan-mark]\n"
            "              FILE.TVO [type 0-12] [gauge 5-7] [readings] [waveformEvery] [version]"
            " [thicknessEvery]\n"
            "       tvogen --corpus DIR\n");
        return 1;
    }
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
