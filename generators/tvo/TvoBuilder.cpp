/*
 * Builds the bytes of a reading file in memory and can write them to disk. Setters for header,
 * label and note fields write straight into byte areas, while setups, entries, records and patches
 * are kept as data until Build lays them out: header, label area for manual grids, setups, notes,
 * entry table, then records. Records are placed before the entries are written, because an entry
 * that refers to one stores its file offset. Patches go in last and win over what was written
 * before.
 */
#include "generators/tvo/TvoBuilder.h"

#include <algorithm>
#include <cstdio>

namespace converter {

namespace {

// Extends the area with zeros up to end and never shortens it, so fields can be written in any
// order and gaps read as zero.
void Grow(std::vector<std::uint8_t>& b, std::uint64_t end) {
    if (b.size() < end) b.resize(end, 0);
}
void PutU8(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint8_t v) {
    Grow(b, at + 1);
    b[at] = v;
}
// High byte first: 0x1234 becomes 12 34. PutU32 keeps that order by writing its high half first.
void PutU16(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint16_t v) {
    PutU8(b, at, static_cast<std::uint8_t>(v >> 8));
    PutU8(b, at + 1, static_cast<std::uint8_t>(v));
}
void PutU32(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint32_t v) {
    PutU16(b, at, static_cast<std::uint16_t>(v >> 16));
    PutU16(b, at + 2, static_cast<std::uint16_t>(v));
}
// Five bytes, high byte first, with the top one zero: 1 is stored as 00 00 00 00 01.
void Put40(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint32_t v) {
    PutU8(b, at, 0);
    PutU32(b, at + 1, v);
}
// A NUL-ended text in a field the reader takes at most maxBytes of: a text of maxBytes
// characters or more fills the field without a NUL.
void PutText(std::vector<std::uint8_t>& b, std::uint64_t at, const std::string& text,
             std::size_t maxBytes) {
    const std::size_t n = std::min(text.size(), maxBytes);
    for (std::size_t i = 0; i < n; ++i) PutU8(b, at + i, static_cast<std::uint8_t>(text[i]));
    // Bytes behind the NUL keep what they held, so a short text written over a longer one leaves
    // the longer one's tail there.
    if (n < maxBytes) PutU8(b, at + n, 0);
}

// The second word of a head has two layouts. For gauge 7 and for references to a record it is one
// 32-bit word; otherwise it is the low 16 bits of the value, then the notes mask. Value 12345 with
// notes 0b1101 gives 30 39 00 0D.
void PutHead(std::vector<std::uint8_t>& b, std::uint64_t at, const IdEntry& h, std::uint8_t gauge) {
    PutU32(b, at, h.word0);
    const std::uint32_t kind = EntryKind(h);
    if (gauge == 7 || kind == kKindThicknessRef || kind == kKindWaveformRef) {
        PutU32(b, at + 4, h.word1);
    } else {
        PutU16(b, at + 4, h.valueLow);
        PutU16(b, at + 6, h.notesMask);
    }
    PutU32(b, at + 8, h.word2);
    PutU32(b, at + 12, h.word3);
}

// Offsets count from the start of the 128-byte slot Build gives each setup. Bytes not written
// here, such as 23 and 85, stay zero.
void PutSetup56(std::vector<std::uint8_t>& b, std::uint64_t o, const SetupRecord56& t) {
    PutU32(b, o + 0, t.used);
    PutU16(b, o + 4, t.modeFlags);
    PutU32(b, o + 6, t.lowAlarm);
    PutU32(b, o + 10, t.highAlarm);
    PutU32(b, o + 14, t.diffRef);
    PutU32(b, o + 18, t.bsRange);
    PutU8(b, o + 22, t.alarmPercent);
    PutU16(b, o + 24, t.transducer);
    PutU32(b, o + 26, t.zero);
    // The velocity is split: its low 16 bits go here, the high ones to offset 96. 23300 fits in
    // the low half, so 96 then holds 0.
    PutU16(b, o + 30, static_cast<std::uint16_t>(t.velocity));
    PutU16(b, o + 32, t.gainA);
    PutU16(b, o + 34, t.gainB);
    PutU16(b, o + 36, t.slope);
    PutU16(b, o + 38, t.frequency);
    PutU16(b, o + 40, static_cast<std::uint16_t>(t.mbBlank));
    PutU16(b, o + 42, static_cast<std::uint16_t>(t.ifBlank));
    PutU16(b, o + 44, t.c3Blank);
    PutU16(b, o + 46, t.windowLength);
    // The name can take bytes 48 to 80, so even one that fills its field ends before the option
    // flags at 82.
    PutText(b, o + 48, t.name, 33);
    PutU16(b, o + 82, t.optionFlags);
    PutU8(b, o + 84, t.byte84);
    PutU16(b, o + 86, t.coatingVelocity);
    PutU32(b, o + 88, static_cast<std::uint32_t>(t.tempCoefficient));
    PutU16(b, o + 92, static_cast<std::uint16_t>(t.tempCalibration));
    PutU16(b, o + 94, t.word94);
    PutU16(b, o + 96, static_cast<std::uint16_t>(t.velocity >> 16));
    PutU16(b, o + 98, t.measMode);
    // A 24-bit value, high byte first; bits above the 24th are dropped.
    PutU8(b, o + 104, static_cast<std::uint8_t>(t.resolutionFactor >> 16));
    PutU8(b, o + 105, static_cast<std::uint8_t>(t.resolutionFactor >> 8));
    PutU8(b, o + 106, static_cast<std::uint8_t>(t.resolutionFactor));
}

// The layout differs from PutSetup56 from the first byte on: here the velocity comes first and the
// used mark sits at 92.
void PutSetup7(std::vector<std::uint8_t>& b, std::uint64_t o, const SetupRecord7& f) {
    PutU32(b, o + 0, f.velocity);
    PutU32(b, o + 4, f.zero);
    PutU16(b, o + 8, static_cast<std::uint16_t>(f.referenceGain));
    PutU16(b, o + 10, f.refGainStep);
    PutU16(b, o + 12, f.gain);
    PutU32(b, o + 14, f.delay);
    PutU32(b, o + 18, f.range);
    PutU16(b, o + 22, f.frequency);
    PutU16(b, o + 24, f.reject);
    PutU16(b, o + 26, f.word26);
    PutU32(b, o + 28, f.gate1Start);
    PutU32(b, o + 32, f.gate1Width);
    PutU32(b, o + 36, f.gate1MinDepth);
    PutU16(b, o + 40, f.gate1Level);
    PutU32(b, o + 42, f.gate2Start);
    PutU32(b, o + 46, f.gate2Width);
    PutU32(b, o + 50, f.gate2MinDepth);
    PutU16(b, o + 54, f.gate2Level);
    PutU8(b, o + 56, f.gate1Alarm);
    PutU8(b, o + 57, f.gate2Alarm);
    PutU16(b, o + 58, f.angle);
    PutU32(b, o + 60, f.angleBeamThickness);
    PutU32(b, o + 64, f.xValue);
    PutU32(b, o + 68, f.waveRange);
    PutU16(b, o + 72, f.scanFlags);
    PutU8(b, o + 74, f.dacMode);
    PutU8(b, o + 75, f.dacCurve);
    PutU16(b, o + 76, static_cast<std::uint16_t>(f.dacGain));
    PutU16(b, o + 78, f.dacGainStep);
    PutU16(b, o + 80, static_cast<std::uint16_t>(f.rlGain));
    PutU16(b, o + 82, static_cast<std::uint16_t>(f.slGain));
    PutU16(b, o + 84, static_cast<std::uint16_t>(f.elGain));
    PutU16(b, o + 86, f.displayFlags);
    PutU16(b, o + 88, f.powerFlags);
    PutU16(b, o + 90, f.dacRect);
    PutU32(b, o + 92, f.used);
    PutU32(b, o + 96, f.pipeDiameter);
    // Fixed point with four decimals. Adding 0.5 rounds to the nearest unit, so 1.2345 becomes
    // 12345 even if the product lands just below it; this suits factors of zero or more.
    PutU32(b, o + 100, static_cast<std::uint32_t>(f.kFactor * 10000.0 + 0.5));
    PutU8(b, o + 104, 0);
    // This field starts at an odd offset, which byte-wise writing allows: 300 goes in as 01 2C at
    // 105 and 106.
    PutU16(b, o + 105, static_cast<std::uint16_t>(f.encoderFactor));
}

// A range test: every type number between the two bounds counts as a manual grid and gets the
// label area in Build.
bool IsManualGrid(std::uint32_t t) { return t >= kFile2DManual && t <= kFile4DManual; }

}  // namespace

TvoBuilder::TvoBuilder(std::uint32_t fileType, std::uint8_t gaugeType, std::uint16_t version)
    : header_(kHeaderSize, 0), labelArea_(kLabelAreaSize, 0), notes_(512, 0) {
    Version(version);
    FileType(static_cast<std::uint16_t>(fileType));
    GaugeType(gaugeType);
}

TvoBuilder& TvoBuilder::Version(std::uint16_t v) {
    PutU16(header_, 0x02, v);
    return *this;
}
TvoBuilder& TvoBuilder::FileType(std::uint16_t t) {
    PutU16(header_, 0x04, t);
    return *this;
}
TvoBuilder& TvoBuilder::GaugeType(std::uint8_t g) {
    PutU8(header_, 0xDE, g);
    return *this;
}

TvoBuilder& TvoBuilder::PartLengths(std::uint8_t dim1, std::uint8_t dim2, std::uint8_t dim3) {
    PutU8(header_, 0x08, dim1);
    PutU8(header_, 0x0A, dim2);
    PutU8(header_, 0x0C, dim3);
    return *this;
}
// A prefix of 20 bytes or more fills 0x0E to 0x21 without a NUL; the start ID follows at 0x22.
TvoBuilder& TvoBuilder::Prefix(const std::string& p) {
    PutText(header_, 0x0E, p, 20);
    return *this;
}
TvoBuilder& TvoBuilder::StartId(const std::string& id) {
    PutText(header_, 0x22, id, 21);
    return *this;
}
TvoBuilder& TvoBuilder::EndId(const std::string& id) {
    PutText(header_, 0x38, id, 21);
    return *this;
}

// An ID joins its parts with dimension 3 first and no separators, so the part lengths, taken from
// the start parts, tell where one ends. Columns A to C with rows 1 to 5 give start "A1", end "C5"
// and lengths 1, 1, 0.
TvoBuilder& TvoBuilder::Grid(const std::string& prefix, const std::string& start3,
                             const std::string& end3, const std::string& start2,
                             const std::string& end2, const std::string& start1,
                             const std::string& end1) {
    Prefix(prefix);
    PartLengths(static_cast<std::uint8_t>(start1.size()), static_cast<std::uint8_t>(start2.size()),
                static_cast<std::uint8_t>(start3.size()));
    StartId(start3 + start2 + start1);
    EndId(end3 + end2 + end1);
    // A part with no start text gets step 0, the others step 1. This replaces steps set earlier,
    // so a Steps call with other values, such as 10 for elevations 10 and 20, has to follow Grid.
    return Steps(start1.empty() ? 0 : 1, start2.empty() ? 0 : 1, start3.empty() ? 0 : 1);
}

TvoBuilder& TvoBuilder::Steps(std::int32_t dim1, std::int32_t dim2, std::int32_t dim3,
                              std::int32_t dim4) {
    Put40(header_, 0x64, static_cast<std::uint32_t>(dim1));
    Put40(header_, 0x6A, static_cast<std::uint32_t>(dim2));
    Put40(header_, 0x70, static_cast<std::uint32_t>(dim3));
    Put40(header_, 0xFC, static_cast<std::uint32_t>(dim4));
    return *this;
}
TvoBuilder& TvoBuilder::StartIndex(std::uint32_t index) {
    Put40(header_, 0x5E, index);
    return *this;
}
TvoBuilder& TvoBuilder::IdCount(std::uint32_t count) {
    PutU32(header_, 0x4E, count);
    return *this;
}
TvoBuilder& TvoBuilder::SetupCount(std::uint8_t count) {
    PutU8(header_, 0x76, count);
    return *this;
}
TvoBuilder& TvoBuilder::Description(const std::string& t) {
    PutText(header_, 0x78, t, 33);
    return *this;
}
TvoBuilder& TvoBuilder::InspectorId(const std::string& t) {
    PutText(header_, 0x9A, t, 33);
    return *this;
}
TvoBuilder& TvoBuilder::Location(const std::string& t) {
    PutText(header_, 0xBC, t, 33);
    return *this;
}
TvoBuilder& TvoBuilder::Pattern(std::uint8_t p) {
    PutU8(header_, 0x272, p);
    return *this;
}
TvoBuilder& TvoBuilder::Order(std::uint8_t first, std::uint8_t second, std::uint8_t third,
                              std::uint8_t fourth) {
    PutU8(header_, 0x274, first);
    PutU8(header_, 0x276, second);
    PutU8(header_, 0x278, third);
    PutU8(header_, 0x102, fourth);
    return *this;
}
TvoBuilder& TvoBuilder::ElevationUnit(std::uint8_t unit) {
    PutU8(header_, 0x27A, unit);
    return *this;
}
// Slots of 20 bytes from 0xE2, so point 1 covers 0xF6 to 0x109. That range holds the fields Steps
// writes at 0xFC, Order at 0x102 and LabelCounts from 0x104; where they overlap, the later call
// wins.
TvoBuilder& TvoBuilder::CustomPoint(int n, const std::string& name) {
    PutText(header_, 0xE2 + 20 * static_cast<std::uint64_t>(n), name, 20);
    return *this;
}
TvoBuilder& TvoBuilder::LabelCounts(std::uint16_t d1, std::uint16_t d2, std::uint16_t d3,
                                    std::uint16_t d4) {
    PutU16(header_, 0x104, d1);
    PutU16(header_, 0x106, d2);
    PutU16(header_, 0x108, d3);
    PutU16(header_, 0x10A, d4);
    return *this;
}
// Each dimension has 100 slots of 20 bytes: label 1 of dimension 3 starts at (300 + 1) * 20 =
// 6020. An index of 100 would be the next dimension's label 0.
TvoBuilder& TvoBuilder::Label(int d, int i, const std::string& text) {
    PutText(labelArea_, (100 * static_cast<std::uint64_t>(d) + i) * 20, text, 20);
    return *this;
}
// Notes 0 to 15 stay within the 512 bytes Build sets aside before the entry table.
TvoBuilder& TvoBuilder::Note(int i, const std::string& text) {
    // A note of 32 characters fills its field; the next note's first byte ends it.
    const std::uint64_t at = 32 * static_cast<std::uint64_t>(i);
    const std::size_t n = std::min<std::size_t>(text.size(), 32);
    for (std::size_t k = 0; k < n; ++k) PutU8(notes_, at + k, static_cast<std::uint8_t>(text[k]));
    if (n < 32) PutU8(notes_, at + n, 0);
    return *this;
}

// Build chooses between this record and Setup7's by the gauge type in the header, not by the
// setter called, so the two must agree. The index is not checked and must lie in 0 to kSetupCount
// - 1.
TvoBuilder& TvoBuilder::Setup56(int i, const SetupRecord56& setup) {
    setups_[i].thk = setup;
    setupSet_[i] = true;
    return *this;
}
TvoBuilder& TvoBuilder::Setup7(int i, const SetupRecord7& setup) {
    setups_[i].fd = setup;
    setupSet_[i] = true;
    return *this;
}

// A lower limit for the table: Build takes more when an entry has a higher number. It is separate
// from IdCount, which only fills a header field.
TvoBuilder& TvoBuilder::EntryCount(std::uint64_t count) {
    entryCount_ = count;
    return *this;
}
// A second call for the same number replaces the head but keeps a stored ID. The -1 unlinks a
// record added earlier for it, though Build still writes that record.
TvoBuilder& TvoBuilder::Entry(std::uint64_t n, const IdEntry& head) {
    entries_[n].head = head;
    entries_[n].record = -1;
    return *this;
}
// Keeps a copy of the record, points entry n at it and returns its index, which is also its place
// in TvoLayout::recordOffsets.
int TvoBuilder::ThicknessEntry(std::uint64_t n, const TvoThickness& record,
                               std::uint32_t entryBits) {
    Record r;
    r.thickness = record;
    // The mask keeps the low 29 bits and the kind fills the top three, so whatever kind the caller
    // put in the head is replaced.
    r.thickness.head.word0 = (kKindThicknessHead << 29) | (record.head.word0 & 0x1FFFFFFFu);
    records_.push_back(r);
    EntrySpec& e = entries_[n];
    // word1 stays unset here: the record's offset is known only once Build has placed it.
    e.head = IdEntry{};
    e.head.word0 = (kKindThicknessRef << 29) | (entryBits & 0x1FFFFFFFu);
    e.record = static_cast<int>(records_.size() - 1);
    return e.record;
}
// Shares records_ with ThicknessEntry, so indexes run on across both sorts in call order.
int TvoBuilder::WaveformEntry(std::uint64_t n, const TvoWaveform& record, std::uint32_t entryBits) {
    Record r;
    r.waveform = true;
    r.wave = record;
    r.wave.head.word0 = (kKindWaveformHead << 29) | (record.head.word0 & 0x1FFFFFFFu);
    records_.push_back(r);
    EntrySpec& e = entries_[n];
    e.head = IdEntry{};
    e.head.word0 = (kKindWaveformRef << 29) | (entryBits & 0x1FFFFFFFu);
    e.record = static_cast<int>(records_.size() - 1);
    return e.record;
}
// Can come before or after the head of the same entry. It creates the entry if there is none, so
// it also counts towards the table's length.
TvoBuilder& TvoBuilder::StoredId(std::uint64_t n, const std::string& id) {
    entries_[n].storedId = id;
    entries_[n].hasStoredId = true;
    return *this;
}

// Offsets count from the start of the finished file. Patches apply in call order, and one beyond
// the end lengthens the file.
TvoBuilder& TvoBuilder::PatchU8(std::uint64_t offset, std::uint8_t v) {
    patches_.push_back({offset, {v}});
    return *this;
}
TvoBuilder& TvoBuilder::PatchU16(std::uint64_t offset, std::uint16_t v) {
    std::vector<std::uint8_t> b;
    PutU16(b, 0, v);
    patches_.push_back({offset, b});
    return *this;
}
TvoBuilder& TvoBuilder::PatchU32(std::uint64_t offset, std::uint32_t v) {
    std::vector<std::uint8_t> b;
    PutU32(b, 0, v);
    patches_.push_back({offset, b});
    return *this;
}

std::vector<std::uint8_t> TvoBuilder::Build(TvoLayout* layoutOut) const {
    // Taken from the header as the setters left it. A patch on these bytes changes the file but
    // not the layout, since patches are applied at the end.
    const std::uint32_t fileType = static_cast<std::uint32_t>(header_[4] << 8 | header_[5]);
    const std::uint8_t gauge = header_[0xDE];
    const bool manual = IsManualGrid(fileType);
    TvoLayout layout;
    // The label area moves all that follows by 8000 bytes. Without it, setups start at 768, notes
    // at 4864 and entries at 5376.
    layout.setupBase = manual ? 8768 : 768;
    layout.notesBase = layout.setupBase + 4096;
    layout.entryBase = layout.notesBase + 512;
    // 37 bytes are a 16-byte head and 21 bytes of stored ID.
    layout.entrySize = (fileType == kFileManual || fileType == kFileIncremental) ? 37 : 16;

    std::vector<std::uint8_t> b = header_;
    if (manual) b.insert(b.end(), labelArea_.begin(), labelArea_.end());
    // Reserves the whole setup block, 32 slots of 128 bytes, so a slot that was not set reads as
    // zeros.
    Grow(b, layout.setupBase + 4096);
    for (int i = 0; i < kSetupCount; ++i) {
        if (!setupSet_[i]) continue;
        const std::uint64_t o = layout.setupBase + 128 * static_cast<std::uint64_t>(i);
        if (gauge == 7)
            PutSetup7(b, o, setups_[i].fd);
        else
            PutSetup56(b, o, setups_[i].thk);
    }
    for (std::size_t i = 0; i < notes_.size(); ++i) PutU8(b, layout.notesBase + i, notes_[i]);

    std::uint64_t count = entryCount_;
    // The last key is the highest entry number: with entry 5 the table has at least 6 entries, 96
    // bytes at 16 each. Numbers skipped in between stay zero.
    if (!entries_.empty()) count = std::max(count, entries_.rbegin()->first + 1);
    layout.dataBase = layout.entryBase + count * layout.entrySize;
    Grow(b, layout.dataBase);

    std::uint64_t at = layout.dataBase;
    for (const Record& r : records_) {
        layout.recordOffsets.push_back(at);
        if (r.waveform) {
            const TvoWaveform& w = r.wave;
            PutHead(b, at, w.head, gauge);
            PutU16(b, at + 20, w.sampleCount);
            PutU16(b, at + 38, w.fullFlag);
            // Samples start at 3164 however little the record's head fills. Growing first also
            // gives a record without samples its full length.
            Grow(b, at + 3164);
            for (std::size_t i = 0; i < w.samples.size(); ++i) {
                // Samples go in low byte first, unlike the fields written by PutU16: 5000 (0x1388)
                // becomes 88 13.
                PutU8(b, at + 3164 + 2 * i, static_cast<std::uint8_t>(w.samples[i]));
                PutU8(b, at + 3165 + 2 * i, static_cast<std::uint8_t>(w.samples[i] >> 8));
            }
            // The length follows the samples given, not sampleCount, which is written as it is:
            // six samples make 3176 bytes.
            at += 3164 + 2 * w.samples.size();
            continue;
        }
        const TvoThickness& t = r.thickness;
        PutHead(b, at, t.head, gauge);
        if (gauge != 7) {
            const std::size_t n = std::min<std::size_t>(t.first.size(), kMaxThicknessPoints);
            for (std::size_t i = 0; i < n; ++i) PutU16(b, at + 16 + 2 * i, t.first[i]);
            const std::size_t m = std::min<std::size_t>(t.second.size(), kMaxThicknessPoints);
            for (std::size_t i = 0; i < m; ++i) PutU16(b, at + 652 + 2 * i, t.second[i]);
            // Trailer keys are byte offsets from 1288, so the pair {24, 7} writes 7 at 1312.
            for (const auto& [k, v] : t.trailer) PutU16(b, at + 1288 + k, v);
            // The value is split between trailer offsets 4 and 26: 123456 (0x1E240) gives 0xE240
            // and 0x0001. With zero nothing is written, so trailer pairs at those offsets stand.
            if (t.trailerValue != 0) {
                PutU16(b, at + 1292, static_cast<std::uint16_t>(t.trailerValue));
                PutU16(b, at + 1314, static_cast<std::uint16_t>(t.trailerValue >> 16));
            }
            // Written after the trailer, so it wins over a pair with key 0. A negative count means
            // the size of the first list; other values go in as given and need not match it.
            PutU16(b, at + 1288,
                   static_cast<std::uint16_t>(t.count >= 0 ? t.count
                                                           : static_cast<int>(t.first.size())));
            at += 1316;
            Grow(b, at);
            continue;
        }
        PutU16(b, at + 16, t.flags);
        for (int k = 0; k < 3; ++k) PutU32(b, at + 18 + 4 * k, t.values[k]);
        PutU16(
            b, at + 30,
            static_cast<std::uint16_t>(t.count >= 0 ? t.count : static_cast<int>(t.points.size())));
        PutU16(b, at + 32, t.secondCount);
        const std::size_t n = std::min<std::size_t>(t.points.size(), kMaxThicknessPoints);
        for (std::size_t i = 0; i < n; ++i) PutU16(b, at + 34 + 2 * i, t.points[i]);
        // Bit 3 of the flags brings the peak bytes, bit 9 the DAC pairs. A list given without its
        // bit is left out.
        const bool peaks = t.flags & (1u << 3);
        const bool pairs = t.flags & (1u << 9);
        if (pairs)
            for (std::size_t k = 0; k < t.dacPairs.size() && k < kDacPairCount; ++k) {
                PutU16(b, at + 670 + 4 * k, t.dacPairs[k].position);
                PutU16(b, at + 672 + 4 * k, t.dacPairs[k].amplitude);
            }
        if (peaks) {
            // When DAC pairs are present they take the bytes from 670 on, and the peaks move 50
            // bytes back to 720.
            const std::uint64_t base = at + (pairs ? 720 : 670);
            // With an odd number of values the last one has no partner: of three, value 2 goes to
            // byte 3 and byte 2 stays zero.
            for (std::size_t i = 0; i < t.peakBytes.size() && i < kMaxThicknessPoints; ++i)
                // The k-th u16 holds value 2k in its low byte and value 2k + 1 in its high byte.
                PutU8(b, base + (i ^ 1), t.peakBytes[i]);
        }
        for (int k = 0; k < 4; ++k) PutU16(b, at + 1038 + 2 * k, t.finalValues[k]);
        at += 1046;
        Grow(b, at);
    }

    for (const auto& [n, e] : entries_) {
        const std::uint64_t o = layout.entryBase + n * layout.entrySize;
        IdEntry head = e.head;
        // Offsets count from the start of the file, so an entry for the first record stores
        // dataBase itself.
        if (e.record >= 0) head.word1 = static_cast<std::uint32_t>(layout.recordOffsets[e.record]);
        PutHead(b, o, head, gauge);
        if (e.record >= 0) PutU32(b, o + 4, head.word1);
        // A 16-byte entry has no room for the text, which would run into the next entry, so the ID
        // is dropped there.
        if (e.hasStoredId && layout.entrySize == 37) PutText(b, o + 16, e.storedId, 21);
    }
    for (const auto& [offset, bytes] : patches_)
        for (std::size_t i = 0; i < bytes.size(); ++i) PutU8(b, offset + i, bytes[i]);
    if (layoutOut) *layoutOut = layout;
    return b;
}

bool TvoBuilder::WriteFile(const std::string& path, TvoLayout* layout) const {
    return WriteBytesToFile(path, Build(layout));
}

bool WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty list makes an empty file and counts as success.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that it runs after a failed write too. It flushes
    // buffered bytes, so a full disk may show up only here.
    return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened gives the same empty result as an empty one.
std::vector<std::uint8_t> ReadBytesFromFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

}  // namespace converter
