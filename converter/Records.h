// The records inside a native .TVO file: the 32 setups, the ID entry table, and the
// thickness and waveform records the entries point to. GetRecord is the writers' one entry
// point to reading n.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace converter {

struct DlSession;

// Kinds of an entry or record head (bits 29-31 of word0); 6 and 7 count as empty.
enum : std::uint32_t {
    kKindEmpty = 0,
    kKindInEntry = 1,        // a reading held in the entry itself
    kKindThicknessRef = 2,   // word1: offset of a ThicknessRecord
    kKindThicknessHead = 3,  // head of a ThicknessRecord
    kKindWaveformRef = 4,    // word1: offset of a WaveformRecord
    kKindWaveformHead = 5,   // head of a WaveformRecord
};

// The first 16 bytes of an entry and of every data record. Only the fields of its kind are
// filled; the rest stay 0.
struct IdEntry {
    std::uint32_t word0 = 0;
    std::uint32_t word1 = 0;      // kinds 2, 4: record offset; gauge type 7 kinds 1, 5
    std::uint16_t valueLow = 0;   // gauge types 5, 6 kinds 1, 3, 5
    std::uint16_t notesMask = 0;  // gauge types 5, 6 kinds 1, 3, 5: bit i note i applies
    std::uint32_t word2 = 0;      // kinds 1, 3, 5 (type 7: kinds 1, 5)
    std::uint32_t word3 = 0;
};
inline std::uint32_t EntryKind(const IdEntry& e) { return e.word0 >> 29; }

// Setup layout of gauge types 5 and 6 (128 bytes; velocity joined from its two halves).
struct SetupRecord56 {
    std::uint32_t used = 0;
    std::uint16_t modeFlags = 0;
    std::uint32_t lowAlarm = 0;
    std::uint32_t highAlarm = 0;
    std::uint32_t diffRef = 0;
    std::uint32_t bsRange = 0;
    std::uint8_t alarmPercent = 0;
    std::uint16_t transducer = 0;
    std::uint32_t zero = 0;
    std::uint32_t velocity = 0;  // (u16 at 96) x 65536 + (u16 at 30)
    std::uint16_t gainA = 0;
    std::uint16_t gainB = 0;
    std::uint16_t slope = 0;
    std::uint16_t frequency = 0;
    std::int16_t mbBlank = 0;
    std::int16_t ifBlank = 0;
    std::uint16_t c3Blank = 0;
    std::uint16_t windowLength = 0;
    std::string name;  // up to 32 characters
    std::uint16_t optionFlags = 0;
    std::uint8_t byte84 = 0;
    std::uint16_t coatingVelocity = 0;
    std::int32_t tempCoefficient = 0;
    std::int16_t tempCalibration = 0;
    std::uint16_t word94 = 0;
    std::uint16_t measMode = 0;
    std::uint32_t resolutionFactor = 0;  // bytes 104-106, big-endian
};

// Setup layout of gauge type 7 (flaw detector).
struct SetupRecord7 {
    std::uint32_t velocity = 0;
    std::uint32_t zero = 0;
    std::int16_t referenceGain = 0;
    std::uint16_t refGainStep = 0;
    std::uint16_t gain = 0;
    std::uint32_t delay = 0;
    std::uint32_t range = 0;
    std::uint16_t frequency = 0;
    std::uint16_t reject = 0;
    std::uint16_t word26 = 0;
    std::uint32_t gate1Start = 0;
    std::uint32_t gate1Width = 0;
    std::uint32_t gate1MinDepth = 0;
    std::uint16_t gate1Level = 0;
    std::uint32_t gate2Start = 0;
    std::uint32_t gate2Width = 0;
    std::uint32_t gate2MinDepth = 0;
    std::uint16_t gate2Level = 0;
    std::uint8_t gate1Alarm = 0;
    std::uint8_t gate2Alarm = 0;
    std::uint16_t angle = 0;
    std::uint32_t angleBeamThickness = 0;
    std::uint32_t xValue = 0;
    std::uint32_t waveRange = 0;
    std::uint16_t scanFlags = 0;
    std::uint8_t dacMode = 0;
    std::uint8_t dacCurve = 0;
    std::int16_t dacGain = 0;
    std::uint16_t dacGainStep = 0;
    std::int16_t rlGain = 0;
    std::int16_t slGain = 0;
    std::int16_t elGain = 0;
    std::uint16_t displayFlags = 0;
    std::uint16_t powerFlags = 0;
    std::uint16_t dacRect = 0;
    std::uint32_t used = 0;
    std::uint32_t pipeDiameter = 0;
    double kFactor = 0.0;             // u32 at 100 / 10000
    std::uint32_t encoderFactor = 0;  // (byte 105) x 256 + byte 106
};

// One setup; the gauge type of the session says which of the two layouts is filled.
struct SetupRecord {
    SetupRecord56 thk;  // gauge types other than 7
    SetupRecord7 fd;    // gauge type 7
};

constexpr int kSetupCount = 32;
constexpr std::size_t kMaxThicknessPoints = 318;  // room of the arrays of a ThicknessRecord
constexpr std::size_t kThicknessArraySize = 320;
constexpr std::size_t kDacPairCount = 25;
constexpr std::size_t kMaxWaveformSamples = 40000;

struct DacPair {
    std::uint16_t position = 0;  // detection count
    std::uint16_t amplitude = 0;
};

// A thickness record with its data arrays (allocated once by the caller and reused).
struct ThicknessRecord {
    IdEntry head;
    std::uint16_t count = 0;                                 // N: values in each array
    std::array<std::uint16_t, kThicknessArraySize> first{};  // types 5, 6: "MIN DATA"; 7: low bytes
    std::array<std::uint16_t, kThicknessArraySize>
        second{};  // types 5, 6: "MAX DATA"; 7: high bytes
    // Gauge types 5 and 6: trailer word k is the u16 at o + 1288 + k (k even, 0 to 26;
    // trailer[0] is N).
    std::array<std::uint16_t, 27> trailer{};
    std::uint32_t trailerValue = 0;  // (u16 at o+1314) x 65536 + (u16 at o+1292)
    // Gauge type 7.
    std::uint16_t flags = 0;  // bit 3: peak block, bit 9: DAC pairs
    std::array<std::uint32_t, 3> values{};
    std::uint16_t secondCount = 0;
    // Peak block: N bytes, taken from u16 values two at a time: peaks[2k] is the low
    // (second) byte and peaks[2k + 1] the high (first) byte of the k-th u16.
    std::array<std::uint16_t, kThicknessArraySize> peaks{};
    std::array<DacPair, kDacPairCount> dacPairs{};
    std::array<std::uint16_t, 4> finalValues{};  // u16 at o+1038..o+1044, file version 9 on

    // Clears every field and array (the data of one reading never shows in another).
    void Clear();
};

// A waveform or B-scan record; the sample buffer has room for 40000 samples and is reused.
struct WaveformRecord {
    IdEntry head;
    std::uint16_t sampleCount = 0;  // c
    std::uint16_t fullFlag = 0;     // non-zero: 40000 samples instead of 2 x c
    std::uint32_t samplesRead = 0;  // samples held in samples[]
    std::vector<std::uint16_t> samples = std::vector<std::uint16_t>(kMaxWaveformSamples);

    // Clears the fields; the buffer keeps its room.
    void Clear();
};

// Offsets of the areas of the file.
std::uint64_t SetupBase(const DlSession& s);
std::uint64_t NotesBase(const DlSession& s);
std::uint64_t EntryBase(const DlSession& s);
// 37 bytes for MANUAL and INCREMENTAL files (they carry the ID text), 16 otherwise.
std::uint64_t EntrySize(const DlSession& s);

// Reads the 32 setups in the layout of the session's gauge type.
int LoadSetups(DlSession& s);
int ReadSetupRecord(DlSession& s, int index, SetupRecord* record);
// Label i of dimension d (0 = dimension 1) from the dimension label area.
int ReadDimensionLabel(DlSession& s, int i, std::string* dst, int d);
// The cached label; "" when not filled or out of range.
const std::string& GetDimensionLabel(const DlSession& s, std::uint64_t i, int d);
// Custom point name n (0 to 19) of file types 1, 3, 5; "" above 19 or when unreadable.
std::string GetCustomPointName(DlSession& s, std::uint64_t n);
// Reads an entry or record head at an absolute offset into e (cleared first).
int LocateEntry(DlSession& s, IdEntry* e, std::uint64_t offset);
// MANUAL and INCREMENTAL files: the ID text stored in entry n, at most 20 characters (21
// without a NUL give the first 20). 0 when a read fails.
int ReadStoredIdText(DlSession& s, std::uint64_t n, std::string* dst);
// The thickness record at an absolute offset (cleared first): its head, which must be a
// thickness record's, and its fields in the layout of the gauge type. 0 when a read fails or
// the head is of another kind.
int ReadThicknessRecord(DlSession& s, std::uint64_t offset, ThicknessRecord* record);
// Bytes of a thickness record that hold its fields: 1316 for gauge types 5 and 6, 1046 for 7.
std::size_t ThicknessRecordBytes(const DlSession& s);
int ReadWaveformRecord(DlSession& s, std::uint64_t offset, WaveformRecord* record);

// Fills what reading n has: its entry, and for kind 2 the thickness record, for kind 4 the
// waveform record (its head only unless readSamples is 1). 1 also for an empty entry or a
// reading held in the entry. 0 when a read fails (after its one error line), when the kinds
// of entry and record do not match, or when the record cannot be held (N above 318, more
// than 40000 samples); the caller then ends the run with "ERROR: Operation failed!".
int GetRecord(DlSession& s, std::uint64_t n, IdEntry* entry, ThicknessRecord* thickness,
              WaveformRecord* waveform, int readSamples);
// The fields of an entry (or record head) from its 16 bytes as the file holds them.
void DecodeEntry(const DlSession& s, const std::uint8_t* entryBytes, IdEntry* entry);
// GetRecord for a reading whose entry the caller holds: its 16 bytes as the file holds them.
int GetRecordFrom(DlSession& s, const std::uint8_t* entryBytes, IdEntry* entry,
                  ThicknessRecord* thickness, WaveformRecord* waveform, int readSamples);

}  // namespace converter
