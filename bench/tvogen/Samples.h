// Synthetic .TVO files for benchmarks and the fuzz corpus, built with TvoBuilder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "generators/tvo/TvoBuilder.h"

namespace converter {

struct SampleRecipe {
    std::uint32_t fileType = kFile2D;
    std::uint8_t gaugeType = 5;
    std::uint32_t readings = 100;      // grid positions with a reading
    std::uint32_t waveformEvery = 0;   // every k-th reading a waveform record (0: none)
    std::uint32_t thicknessEvery = 2;  // of the others, every k-th a thickness record (0: none)
    std::uint16_t version = 20;        // file version (8 and below: flaw detector records
                                       // without their four last values)
    // The grid: sizes of dimensions 1 to 4 (those the file type has; the manual types hold at
    // most 100 labels a dimension). All 0: 10 columns and as many rows as the readings need.
    std::array<std::uint32_t, 4> sizes{};
    bool dimension2First = false;    // the walk steps dimension 2 first (order 2, 1, ...)
    std::uint32_t velocityEvery = 0; // of the readings held in entries, every k-th a velocity
    std::uint32_t emptyEvery = 0;    // every k-th position left empty (0: none)
    bool bScanMark = false;          // the waveform records' heads say B-scan ("B SCAN" ON)
};

// The grid shape of a text "S1xS2[xS3[xS4]]" (sizes of dimensions 1 to 4); false when the
// text is not one.
bool ParseGridShape(const std::string& text, std::array<std::uint32_t, 4>* sizes);

// A file of the given type and gauge whose readings cycle through the kinds: a reading in
// the entry, a thickness record, and waveform records where asked. Any number of readings:
// by default the grid has 10 columns and as many rows as they need; with sizes, the
// readings fill the grid's first positions and the rest stay empty.
TvoBuilder MakeSample(const SampleRecipe& recipe);
// The seed corpus: one small file per file type and gauge type, and malformed variants.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> MakeCorpus();

}  // namespace converter
