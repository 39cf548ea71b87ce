#include <limits>

#include "converter/DlSession.h"

namespace converter {

namespace {

bool IsManualGrid(std::uint32_t fileType) {
    return fileType >= kFile2DManual && fileType <= kFile4DManual;
}

// base + size x n, saturated so that an absurd index fails as a seek instead of wrapping.
std::uint64_t OffsetOf(std::uint64_t base, std::uint64_t size, std::uint64_t n) {
    std::uint64_t offset = 0;
    if (__builtin_mul_overflow(size, n, &offset) || __builtin_add_overflow(offset, base, &offset))
        return std::numeric_limits<std::uint64_t>::max();
    return offset;
}

// Field readers that keep going only while everything before them succeeded. A record the
// file holds whole can be read in one piece first (Hold): its fields then come from memory.
struct FieldReader {
    TvoFile& file;
    std::uint64_t base;
    int ok = 1;
    const std::uint8_t* held = nullptr;  // the first heldSize bytes from base
    std::size_t heldSize = 0;

    // Holds the first n bytes from base (in the file's cache, or copied into room, n at most
    // its size) when the file holds them; else the fields are read one by one, so that the
    // first one a cut file lacks fails and says so. Bytes in the cache stay while nothing
    // else is read: every field of the record must lie in the n bytes.
    template <std::size_t N>
    void Hold(std::uint8_t (&room)[N], std::size_t n) {
        if (n > N) return;
        if (const std::uint8_t* bytes = file.BytesAt(base, n, room)) {
            held = bytes;
            heldSize = n;
        }
    }

    template <typename T>
    void U8(std::uint64_t at, T* out) {
        std::uint8_t v = 0;
        if (at < heldSize)
            v = held[at];
        else if (ok)
            ok = ReadByteAt(file, base + at, &v);
        *out = static_cast<T>(v);
    }
    template <typename T>
    void U16(std::uint64_t at, T* out) {
        std::uint16_t v = 0;
        if (at + 2 <= heldSize)
            v = static_cast<std::uint16_t>(held[at] << 8 | held[at + 1]);
        else if (ok)
            ok = ReadU16At(file, base + at, &v);
        *out = static_cast<T>(v);
    }
    // count u16 fields one after another from at.
    void U16s(std::uint64_t at, std::size_t count, std::uint16_t* out) {
        if (at + 2 * count <= heldSize) {
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::uint16_t>(held[at + 2 * i] << 8 | held[at + 2 * i + 1]);
            return;
        }
        for (std::size_t i = 0; i < count; ++i) U16(at + 2 * i, &out[i]);
    }
    template <typename T>
    void U32(std::uint64_t at, T* out) {
        std::uint32_t v = 0;
        if (at + 4 <= heldSize)
            v = static_cast<std::uint32_t>(held[at]) << 24 |
                static_cast<std::uint32_t>(held[at + 1]) << 16 |
                static_cast<std::uint32_t>(held[at + 2]) << 8 | held[at + 3];
        else if (ok)
            ok = ReadU32At(file, base + at, &v);
        *out = static_cast<T>(v);
    }
    void Text(std::uint64_t at, std::size_t max, std::string* out) {
        if (ok) ok = ReadTextAt(file, base + at, max, out);
        if (!ok) out->clear();
    }
};

}  // namespace

void ThicknessRecord::Clear() { *this = ThicknessRecord{}; }

void WaveformRecord::Clear() {
    head = IdEntry{};
    sampleCount = 0;
    fullFlag = 0;
    samplesRead = 0;
    if (samples.size() != kMaxWaveformSamples) samples.assign(kMaxWaveformSamples, 0);
}

std::uint64_t SetupBase(const DlSession& s) { return IsManualGrid(s.fileType) ? 8768 : 768; }
std::uint64_t NotesBase(const DlSession& s) { return IsManualGrid(s.fileType) ? 12864 : 4864; }
std::uint64_t EntryBase(const DlSession& s) { return IsManualGrid(s.fileType) ? 13376 : 5376; }
std::uint64_t EntrySize(const DlSession& s) {
    return s.fileType == kFileManual || s.fileType == kFileIncremental ? 37 : 16;
}

int ReadSetupRecord(DlSession& s, int index, SetupRecord* record) {
    FieldReader r{s.file, SetupBase(s) + 128 * static_cast<std::uint64_t>(index)};
    if (s.gaugeType != 7) {
        SetupRecord56& t = record->thk;
        std::uint16_t velocityLow = 0, velocityHigh = 0;
        r.U32(0, &t.used);
        r.U16(4, &t.modeFlags);
        r.U32(6, &t.lowAlarm);
        r.U32(10, &t.highAlarm);
        r.U32(14, &t.diffRef);
        r.U32(18, &t.bsRange);
        r.U8(22, &t.alarmPercent);
        r.U16(24, &t.transducer);
        r.U32(26, &t.zero);
        r.U16(30, &velocityLow);
        r.U16(32, &t.gainA);
        r.U16(34, &t.gainB);
        r.U16(36, &t.slope);
        r.U16(38, &t.frequency);
        r.U16(40, &t.mbBlank);
        r.U16(42, &t.ifBlank);
        r.U16(44, &t.c3Blank);
        r.U16(46, &t.windowLength);
        r.Text(48, 33, &t.name);
        r.U16(82, &t.optionFlags);
        r.U8(84, &t.byte84);
        r.U16(86, &t.coatingVelocity);
        r.U32(88, &t.tempCoefficient);
        r.U16(92, &t.tempCalibration);
        r.U16(94, &t.word94);
        r.U16(96, &velocityHigh);
        r.U16(98, &t.measMode);
        std::uint8_t b0 = 0, b1 = 0, b2 = 0;
        r.U8(104, &b0);
        r.U8(105, &b1);
        r.U8(106, &b2);
        t.velocity = static_cast<std::uint32_t>(velocityHigh) << 16 | velocityLow;
        t.resolutionFactor = static_cast<std::uint32_t>(b0) << 16 | b1 << 8 | b2;
        return r.ok;
    }
    SetupRecord7& f = record->fd;
    r.U32(0, &f.velocity);
    r.U32(4, &f.zero);
    r.U16(8, &f.referenceGain);
    r.U16(10, &f.refGainStep);
    r.U16(12, &f.gain);
    r.U32(14, &f.delay);
    r.U32(18, &f.range);
    r.U16(22, &f.frequency);
    r.U16(24, &f.reject);
    r.U16(26, &f.word26);
    r.U32(28, &f.gate1Start);
    r.U32(32, &f.gate1Width);
    r.U32(36, &f.gate1MinDepth);
    r.U16(40, &f.gate1Level);
    r.U32(42, &f.gate2Start);
    r.U32(46, &f.gate2Width);
    r.U32(50, &f.gate2MinDepth);
    r.U16(54, &f.gate2Level);
    r.U8(56, &f.gate1Alarm);
    r.U8(57, &f.gate2Alarm);
    r.U16(58, &f.angle);
    r.U32(60, &f.angleBeamThickness);
    r.U32(64, &f.xValue);
    r.U32(68, &f.waveRange);
    r.U16(72, &f.scanFlags);
    r.U8(74, &f.dacMode);
    r.U8(75, &f.dacCurve);
    r.U16(76, &f.dacGain);
    r.U16(78, &f.dacGainStep);
    r.U16(80, &f.rlGain);
    r.U16(82, &f.slGain);
    r.U16(84, &f.elGain);
    r.U16(90, &f.dacRect);
    r.U16(86, &f.displayFlags);
    r.U16(88, &f.powerFlags);
    r.U32(92, &f.used);
    r.U32(96, &f.pipeDiameter);
    std::uint32_t k = 0;
    r.U32(100, &k);
    f.kFactor = k / 10000.0;
    std::uint8_t b0 = 0, b1 = 0, b2 = 0;
    r.U8(104, &b0);
    r.U8(105, &b1);
    r.U8(106, &b2);
    f.encoderFactor = static_cast<std::uint32_t>(b1) * 256 + b2;
    return r.ok;
}

int LoadSetups(DlSession& s) {
    for (SetupRecord& r : s.setups) r = SetupRecord{};
    for (int i = 0; i < kSetupCount; ++i)
        if (!ReadSetupRecord(s, i, &s.setups[i])) return 0;
    return 1;
}

int ReadDimensionLabel(DlSession& s, int i, std::string* dst, int d) {
    dst->clear();
    const std::uint64_t at = kHeaderSize + (100 * static_cast<std::uint64_t>(d) + i) * 20;
    if (ReadTextAt(s.file, at, 20, dst)) return 1;
    dst->clear();
    return 0;
}

const std::string& GetDimensionLabel(const DlSession& s, std::uint64_t i, int d) {
    static const std::string empty;
    if (d < 0 || d > 3 || i >= static_cast<std::uint64_t>(kMaxLabels)) return empty;
    return s.labels[d][i];
}

std::string GetCustomPointName(DlSession& s, std::uint64_t n) {
    if (n > 19) return std::string();
    std::string name;
    if (!ReadTextAt(s.file, 0xE2 + 20 * n, 20, &name)) return std::string();
    return name;
}

namespace {

// The fields of an entry the file holds whole, from its 16 bytes.
struct EntryBytes {
    const std::uint8_t* bytes;
    int ok = 1;
    template <typename T>
    void U16(std::uint64_t at, T* out) {
        *out = static_cast<T>(bytes[at] << 8 | bytes[at + 1]);
    }
    template <typename T>
    void U32(std::uint64_t at, T* out) {
        *out = static_cast<T>(std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                              std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3]);
    }
};

template <typename Reader>
[[gnu::always_inline]] inline int ReadEntryFields(const DlSession& s, Reader& r, IdEntry* e) {
    r.U32(0, &e->word0);
    if (!r.ok) return 0;
    const std::uint32_t kind = EntryKind(*e);
    if (kind == kKindThicknessRef || kind == kKindWaveformRef) {
        r.U32(4, &e->word1);
    } else if (kind == kKindInEntry || kind == kKindThicknessHead || kind == kKindWaveformHead) {
        if (s.gaugeType == 7) {
            if (kind != kKindThicknessHead) {
                r.U32(4, &e->word1);
                r.U32(8, &e->word2);
                r.U32(12, &e->word3);
            }
        } else {
            r.U16(4, &e->valueLow);
            r.U16(6, &e->notesMask);
            r.U32(8, &e->word2);
            r.U32(12, &e->word3);
        }
    }
    return r.ok;
}

// An entry the file does not hold whole, field by field: a file cut inside the entry fails
// (and says so) at the first field it cuts.
[[gnu::noinline]] int LocateEntryByFields(DlSession& s, IdEntry* e, std::uint64_t offset) {
    FieldReader r{s.file, offset};
    return ReadEntryFields(s, r, e);
}

}  // namespace

int LocateEntry(DlSession& s, IdEntry* e, std::uint64_t offset) {
    *e = IdEntry{};
    std::uint8_t room[16];
    const std::uint8_t* bytes = s.file.BytesAt(offset, sizeof room, room);
    if (bytes == nullptr) return LocateEntryByFields(s, e, offset);
    EntryBytes r{bytes};
    return ReadEntryFields(s, r, e);
}

int ReadStoredIdText(DlSession& s, std::uint64_t n, std::string* dst) {
    dst->clear();
    if (s.fileType != kFileManual && s.fileType != kFileIncremental) return 1;
    const std::uint64_t at = OffsetOf(EntryBase(s), 37, n);
    IdEntry e;
    if (!LocateEntry(s, &e, at)) return 0;
    bool unterminated = false;
    if (ReadTextAt(s.file, at + 16, 21, dst, &unterminated)) return 1;
    if (unterminated) {
        // A text that fills its 21 bytes keeps the 20 characters an ID can have.
        dst->resize(20);
        return 1;
    }
    dst->clear();
    return 0;
}

std::size_t ThicknessRecordBytes(const DlSession& s) { return s.gaugeType != 7 ? 1316 : 1046; }

namespace {

// The fields of a thickness record after its head, which is read.
int ReadThicknessFields(DlSession& s, std::uint64_t offset, ThicknessRecord* record) {
    FieldReader r{s.file, offset};
    std::uint8_t whole[1316];
    r.Hold(whole, ThicknessRecordBytes(s));
    if (s.gaugeType != 7) {
        r.U16(1288, &record->count);
        for (int k = 2; k <= 26; k += 2) r.U16(1288 + k, &record->trailer[k]);
        record->trailer[0] = record->count;
        if (!r.ok) return 0;
        if (record->count > kMaxThicknessPoints) return 0;
        record->trailerValue =
            static_cast<std::uint32_t>(record->trailer[26]) << 16 | record->trailer[4];
        r.U16s(16, record->count, record->first.data());
        r.U16s(652, record->count, record->second.data());
        return r.ok;
    }
    r.U16(16, &record->flags);
    r.U32(18, &record->values[0]);
    r.U32(22, &record->values[1]);
    r.U32(26, &record->values[2]);
    r.U16(30, &record->count);
    r.U16(32, &record->secondCount);
    if (!r.ok) return 0;
    if (record->count > kMaxThicknessPoints) return 0;
    const std::uint16_t n = record->count;
    for (std::uint16_t i = 0; i < n && r.ok; ++i) {
        std::uint16_t v = 0;
        r.U16(34 + 2 * i, &v);
        record->first[i] = v & 0xFF;
        record->second[i] = v >> 8;
    }
    const bool peaks = record->flags & (1u << 3);
    const bool pairs = record->flags & (1u << 9);
    if (pairs) {
        for (std::size_t k = 0; k < kDacPairCount; ++k) {
            r.U16(670 + 4 * k, &record->dacPairs[k].position);
            r.U16(672 + 4 * k, &record->dacPairs[k].amplitude);
        }
    }
    if (peaks) {
        const std::uint64_t at = pairs ? 720 : 670;
        for (std::uint16_t k = 0; 2 * k < n && r.ok; ++k) {
            std::uint16_t v = 0;
            r.U16(at + 2 * k, &v);
            record->peaks[2 * k] = v & 0xFF;
            if (2 * k + 1 < n) record->peaks[2 * k + 1] = v >> 8;
        }
    }
    if (s.fileVersion >= 9)
        for (int k = 0; k < 4; ++k) r.U16(1038 + 2 * k, &record->finalValues[k]);
    return r.ok;
}

}  // namespace

int ReadThicknessRecord(DlSession& s, std::uint64_t offset, ThicknessRecord* record) {
    // Cleared for every record: a gauge type 7 reading whose words ask for a peak or DAC
    // list that its flags did not store shows zeros, never the lists of another reading.
    record->Clear();
    if (!LocateEntry(s, &record->head, offset)) return 0;
    // The head is checked before the fields are read.
    if (EntryKind(record->head) != kKindThicknessHead) return 0;
    return ReadThicknessFields(s, offset, record);
}

int ReadWaveformRecord(DlSession& s, std::uint64_t offset, WaveformRecord* record) {
    if (!LocateEntry(s, &record->head, offset)) return 0;
    FieldReader r{s.file, offset};
    r.U16(20, &record->sampleCount);
    r.U16(38, &record->fullFlag);
    if (!r.ok) return 0;
    const std::uint32_t count =
        record->fullFlag != 0 ? kMaxWaveformSamples : 2u * record->sampleCount;
    if (count > kMaxWaveformSamples) return 0;
    if (record->samples.size() < kMaxWaveformSamples) record->samples.resize(kMaxWaveformSamples);
    if (count > 0 && !ReadSamplesAt(s.file, offset + 3164, record->samples.data(), count)) return 0;
    record->samplesRead = count;
    return 1;
}

namespace {

// The record an entry of kind 2 to 5 points to (kinds 3 and 5 are record heads, never
// entries: they fail). Apart from GetRecord, whose readings are mostly held in their entries.
[[gnu::noinline]] int GetReferencedRecord(DlSession& s, const IdEntry* entry,
                                          ThicknessRecord* thickness, WaveformRecord* waveform,
                                          int readSamples) {
    const std::uint32_t kind = EntryKind(*entry);
    if (kind == kKindThicknessHead || kind == kKindWaveformHead) return 0;
    // A failure here ends the export.
    if (kind == kKindThicknessRef) return ReadThicknessRecord(s, entry->word1, thickness);
    waveform->Clear();
    if (!LocateEntry(s, &waveform->head, entry->word1)) return 0;
    if (readSamples != 1) return 1;
    if (EntryKind(waveform->head) != kKindWaveformHead) return 0;
    return ReadWaveformRecord(s, entry->word1, waveform);
}

}  // namespace

int GetRecord(DlSession& s, std::uint64_t n, IdEntry* entry, ThicknessRecord* thickness,
              WaveformRecord* waveform, int readSamples) {
    if (!LocateEntry(s, entry, OffsetOf(EntryBase(s), EntrySize(s), n))) return 0;
    const std::uint32_t kind = EntryKind(*entry);
    if (kind < kKindThicknessRef || kind > kKindWaveformHead) return 1;
    return GetReferencedRecord(s, entry, thickness, waveform, readSamples);
}

void DecodeEntry(const DlSession& s, const std::uint8_t* entryBytes, IdEntry* entry) {
    *entry = IdEntry{};
    EntryBytes r{entryBytes};
    ReadEntryFields(s, r, entry);
}

int GetRecordFrom(DlSession& s, const std::uint8_t* entryBytes, IdEntry* entry,
                  ThicknessRecord* thickness, WaveformRecord* waveform, int readSamples) {
    DecodeEntry(s, entryBytes, entry);
    const std::uint32_t kind = EntryKind(*entry);
    if (kind < kKindThicknessRef || kind > kKindWaveformHead) return 1;
    return GetReferencedRecord(s, entry, thickness, waveform, readSamples);
}

}  // namespace converter
