// Helpers of the converter tests: a scratch folder per test and small sample files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generators/tvo/TvoBuilder.h"

namespace converter {

// A fresh folder under the build tree for the running test.
std::string ScratchDir();
// A 2D file of gauge type 5: IDs A01..B03 (dimension 2: A..B, dimension 1: 01..03), one
// in-entry reading, one thickness record and one waveform record, so every area is read.
TvoBuilder SampleFile2D();
// The 2D file above with more readings: IDs A0001 to A<count> (count from 6 to 9999), the
// sample's six readings and then readings held in their entries, some tens of bytes of
// output each.
TvoBuilder LongFile2D(std::uint32_t count);
// A checksum of a file's bytes (FNV-1a).
std::uint64_t FileChecksum(const std::string& path);

}  // namespace converter
