// Builds synthetic native .TVO datalogger files byte for byte, for tests, benchmarks and the
// fuzz corpus. Every number is written big-endian except waveform samples (little-endian),
// at the offsets the gauge uses. Setters describe a valid file; Build() lays it out, and
// tests corrupt the bytes it returns (truncation, missing NULs, bad counts) as they need.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "converter/DlSession.h"

namespace converter {

// A thickness record. The builder sets the head kind (3); the other head bits are taken
// from head.word0 as given.
struct TvoThickness {
    IdEntry head;
    // Gauge types 5, 6: N values of each array; count defaults to first.size().
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> second;
    int count = -1;                        // written N; -1: first.size()
    std::map<int, std::uint16_t> trailer;  // trailer word k (even, 2 to 26) -> value
    std::uint32_t trailerValue = 0;
    // Gauge type 7: points (u16, low byte first array, high byte second), flags, peaks.
    std::uint16_t flags = 0;
    std::array<std::uint32_t, 3> values{};
    std::uint16_t secondCount = 0;
    std::vector<std::uint16_t> points;    // N = points.size() unless count >= 0
    std::vector<std::uint8_t> peakBytes;  // written as u16 values two bytes at a time
    std::vector<DacPair> dacPairs;        // at most 25
    std::array<std::uint16_t, 4> finalValues{};
};

// A waveform record. The builder sets the head kind (5).
struct TvoWaveform {
    IdEntry head;
    std::uint16_t sampleCount = 0;       // c
    std::uint16_t fullFlag = 0;          // non-zero: 40000 samples follow
    std::vector<std::uint16_t> samples;  // written as given, little-endian
};

// Where Build() put things.
struct TvoLayout {
    std::uint64_t setupBase = 0;
    std::uint64_t notesBase = 0;
    std::uint64_t entryBase = 0;
    std::uint64_t entrySize = 16;
    std::uint64_t dataBase = 0;                // first data record
    std::vector<std::uint64_t> recordOffsets;  // by record handle
};

class TvoBuilder {
public:
    explicit TvoBuilder(std::uint32_t fileType = kFile2D, std::uint8_t gaugeType = 5,
                        std::uint16_t version = 20);

    // Header.
    TvoBuilder& Version(std::uint16_t v);
    TvoBuilder& FileType(std::uint16_t t);
    TvoBuilder& GaugeType(std::uint8_t g);
    // Raw ID recipe: part lengths of dimensions 1, 2, 3 (bytes 0x08, 0x0A, 0x0C), texts.
    TvoBuilder& PartLengths(std::uint8_t dim1, std::uint8_t dim2, std::uint8_t dim3);
    TvoBuilder& Prefix(const std::string& p);
    TvoBuilder& StartId(const std::string& id);
    TvoBuilder& EndId(const std::string& id);
    // The usual recipe: the parts of dimensions 3, 2, 1 (empty strings for parts not in
    // use), joined into start and end IDs with matching part lengths, and steps 1.
    TvoBuilder& Grid(const std::string& prefix, const std::string& start3, const std::string& end3,
                     const std::string& start2, const std::string& end2, const std::string& start1,
                     const std::string& end1);
    // Steps of dimensions 1 to 4. The step of dimension 4 (0xFC) shares its bytes with custom
    // point name 1 of file types 1, 3 and 5: set custom points after the steps.
    TvoBuilder& Steps(std::int32_t dim1, std::int32_t dim2, std::int32_t dim3 = 0,
                      std::int32_t dim4 = 0);
    TvoBuilder& StartIndex(std::uint32_t index);
    TvoBuilder& IdCount(std::uint32_t count);
    TvoBuilder& SetupCount(std::uint8_t count);
    TvoBuilder& Description(const std::string& text);
    TvoBuilder& InspectorId(const std::string& text);
    TvoBuilder& Location(const std::string& text);
    TvoBuilder& Pattern(std::uint8_t pattern);
    TvoBuilder& Order(std::uint8_t first, std::uint8_t second, std::uint8_t third,
                      std::uint8_t fourth = 0);
    TvoBuilder& ElevationUnit(std::uint8_t unit);
    TvoBuilder& CustomPoint(int n, const std::string& name);
    // Manual types: label counts of dimensions 1 to 4 and the labels (d 0 = dimension 1).
    TvoBuilder& LabelCounts(std::uint16_t d1, std::uint16_t d2, std::uint16_t d3 = 0,
                            std::uint16_t d4 = 0);
    TvoBuilder& Label(int d, int i, const std::string& text);
    TvoBuilder& Note(int i, const std::string& text);

    // Setups (written in the layout of the gauge type at Build time).
    TvoBuilder& Setup56(int i, const SetupRecord56& setup);
    TvoBuilder& Setup7(int i, const SetupRecord7& setup);

    // Entries. The table holds max(index) + 1 entries (or EntryCount, if larger).
    TvoBuilder& EntryCount(std::uint64_t count);
    // A raw entry head (kind in word0 as given; for kinds 2 and 4 word1 as given).
    TvoBuilder& Entry(std::uint64_t n, const IdEntry& head);
    // A kind 2 entry pointing to a new thickness record; entryBits are word0's bits 0-28.
    // Returns the record handle (index into TvoLayout::recordOffsets).
    int ThicknessEntry(std::uint64_t n, const TvoThickness& record, std::uint32_t entryBits = 0);
    // A kind 4 entry pointing to a new waveform record.
    int WaveformEntry(std::uint64_t n, const TvoWaveform& record, std::uint32_t entryBits = 0);
    // MANUAL and INCREMENTAL: the ID text stored in entry n (21 bytes, NUL-padded; a text of
    // 21 characters fills the field without a NUL).
    TvoBuilder& StoredId(std::uint64_t n, const std::string& id);

    // Raw patches applied after the layout (for malformed variants).
    TvoBuilder& PatchU8(std::uint64_t offset, std::uint8_t v);
    TvoBuilder& PatchU16(std::uint64_t offset, std::uint16_t v);
    TvoBuilder& PatchU32(std::uint64_t offset, std::uint32_t v);

    std::vector<std::uint8_t> Build(TvoLayout* layout = nullptr) const;
    // Builds and writes the file; false when it cannot be written.
    bool WriteFile(const std::string& path, TvoLayout* layout = nullptr) const;

private:
    struct Record {
        bool waveform = false;
        TvoThickness thickness;
        TvoWaveform wave;
    };
    struct EntrySpec {
        IdEntry head;
        int record = -1;  // handle, or -1 for a raw entry
        std::string storedId;
        bool hasStoredId = false;
    };
    std::vector<std::uint8_t> header_;     // 768 bytes
    std::vector<std::uint8_t> labelArea_;  // 8000 bytes (file types 10 to 12)
    std::vector<std::uint8_t> notes_;      // 512 bytes
    std::array<SetupRecord, kSetupCount> setups_{};
    std::array<bool, kSetupCount> setupSet_{};
    std::map<std::uint64_t, EntrySpec> entries_;
    std::uint64_t entryCount_ = 0;
    std::vector<Record> records_;
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> patches_;
};

// Writes bytes to a file; false on failure.
bool WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Reads a whole file (tests only).
std::vector<std::uint8_t> ReadBytesFromFile(const std::string& path);

}  // namespace converter
