// Synthetic .TVO files for benchmarks and the fuzz corpus, built with TvoBuilder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TvoBuilder.h"

namespace converter {

struct SampleRecipe {
    std::uint32_t fileType = kFile2D;
    std::uint8_t gaugeType = 5;
    std::uint32_t readings = 100;      // grid positions with a reading
    std::uint32_t waveformEvery = 0;   // every k-th reading a waveform record (0: none)
    std::uint32_t thicknessEvery = 2;  // of the others, every k-th a thickness record (0: none)
    std::uint16_t version = 20;        // file version (8 and below: flaw detector records
                                       // without their four last values)
};

// A file of the given type and gauge whose readings cycle through the kinds: a reading in
// the entry, a thickness record, and waveform records where asked. Any number of readings:
// the grid has 10 columns and as many rows as they need.
TvoBuilder MakeSample(const SampleRecipe& recipe);
// The seed corpus: one small file per file type and gauge type, and malformed variants.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> MakeCorpus();

}  // namespace converter
