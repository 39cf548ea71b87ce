// The converter's one record of the open native datalogger file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "converter/Formats.h"
#include "converter/IdGenerator.h"
#include "converter/Records.h"
#include "converter/TvoFile.h"

namespace converter {

// File types (header u16 at 0x04).
enum : std::uint32_t {
    kFileLinear = 0,
    kFileLinearCpt = 1,
    kFile2D = 2,
    kFile2DCpt = 3,
    kFile3D = 4,
    kFileBoiler = 5,
    kFileNotes = 6,
    kFileSetup = 7,
    kFileManual = 8,
    kFileIncremental = 9,
    kFile2DManual = 10,
    kFile3DManual = 11,
    kFile4DManual = 12,
};

constexpr std::uint64_t kHeaderSize = 768;
constexpr std::uint64_t kLabelAreaSize = 8000;  // file types 10 to 12
constexpr int kNoteCount = 16;
constexpr int kMaxLabels = 100;  // labels per dimension

struct DlSession {
    std::uint32_t open = 0;
    std::string description;  // up to 32 characters each
    std::string inspectorId;
    std::string location;
    std::array<std::string, kNoteCount> notes;  // A to P, up to 32 characters each
    IdGenerator idGenerator;
    std::uint8_t incrementOrder[3] = {0, 0, 0};
    std::uint32_t pattern = 0;
    std::uint32_t elevationUnit = 0;
    std::uint32_t gaugeType = 0;  // 5, 6 or 7
    std::uint16_t fileVersion = 0;
    std::uint32_t fileType = 0;
    std::uint32_t idCount = 0;
    std::uint64_t startIndex = 0;
    std::uint8_t setupCount = 0;
    std::array<SetupRecord, kSetupCount> setups;
    std::uint8_t fourthOrder = 0;
    std::uint16_t labelCounts[4] = {0, 0, 0, 0};

    // Kept alongside: the open input file and the dimension label cache.
    TvoFile file;
    std::array<std::array<std::string, kMaxLabels>, 4> labels;
    // What the writers carry from one reading to the next during the export.
    WriterState writer;
};

// Opens the file (read only), reads the header, notes, labels and setups, and sets up the ID
// generator at startIndex. 1 on success; 0 on failure (a read failure has printed its line;
// a malformed header that cannot be converted safely fails without a line).
int OpenSession(DlSession& s, const std::string& path);

}  // namespace converter
