/*
 * Fills the session record from a datalogger file. OpenSession wipes the record, reads the header
 * at fixed offsets, checks numbers that later serve as array indexes, loads labels and setups, and
 * then prepares the ID generator at the start index. The file type decides whether the generator
 * works from label counts or from the start and end ID texts. A failed step returns 0 at once,
 * with open still 0 and the fields read so far left in the record.
 */
#include "converter/DlSession.h"

namespace converter {

namespace {

// Closes the earlier input file too, so nothing of a previous session outlives the next
// OpenSession, even one that fails.
void ClearSession(DlSession& s) {
    s.open = 0;
    s.description.clear();
    s.inspectorId.clear();
    s.location.clear();
    for (std::string& n : s.notes) n.clear();
    s.idGenerator = IdGenerator{};
    for (std::uint8_t& o : s.incrementOrder) o = 0;
    s.pattern = 0;
    s.elevationUnit = 0;
    s.gaugeType = 0;
    s.fileVersion = 0;
    s.fileType = 0;
    s.idCount = 0;
    s.startIndex = 0;
    s.setupCount = 0;
    for (SetupRecord& r : s.setups) r = SetupRecord{};
    s.fourthOrder = 0;
    for (std::uint16_t& c : s.labelCounts) c = 0;
    s.file.Close();
    for (auto& dim : s.labels)
        for (std::string& l : dim) l.clear();
    s.writer = WriterState{};
}

// The part of an ID text that starts at `from` and is `length` characters long, cut at the
// end of the text.
std::string CutPart(const std::string& id, std::size_t from, std::size_t length) {
    // substr throws when its start lies past the end of the text, so an ID shorter than its part
    // lengths gives empty parts instead.
    if (from >= id.size()) return std::string();
    return id.substr(from, length);
}

bool IsManualGrid(std::uint32_t t) { return t >= kFile2DManual && t <= kFile4DManual; }

// Holds for file types 10 to 12 only, which give 2, 3 and 4; below 10 the unsigned subtraction
// would wrap.
int DimensionsOf(std::uint32_t fileType) { return static_cast<int>(fileType - kFile2DManual) + 2; }

}  // namespace

int OpenSession(DlSession& s, const std::string& path) {
    ClearSession(s);
    if (!s.file.Open(path)) return 0;
    TvoFile& f = s.file;
    std::uint16_t u16 = 0;
    std::uint8_t u8 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t u64 = 0;

    if (!ReadU16At(f, 0x02, &s.fileVersion) || !ReadU16At(f, 0x04, &u16)) return 0;
    s.fileType = u16;
    if (s.fileType > kFileBoiler && s.fileVersion >= 21 && s.fileVersion <= 23) {
        // These versions of the non-grid file types have another layout.
        if (ReadByteAt(f, 0xDE, &u8)) s.gaugeType = u8;
        // The gauge type stays in the record although the open fails.
        return 0;
    }

    std::uint8_t partLength[3] = {0, 0, 0};  // dimensions 1, 2, 3
    std::string prefix, startId, endId;
    if (!ReadByteAt(f, 0x06, &u8) || !ReadByteAt(f, 0x08, &partLength[0]) ||
        !ReadByteAt(f, 0x0A, &partLength[1]) || !ReadByteAt(f, 0x0C, &partLength[2]) ||
        !ReadTextAt(f, 0x0E, 20, &prefix) || !ReadTextAt(f, 0x22, 21, &startId) ||
        !ReadTextAt(f, 0x38, 21, &endId))
        return 0;

    // What is read into u64 here is not kept, but the open still fails when it cannot be read.
    std::uint64_t steps40[4] = {0, 0, 0, 0};
    if (!ReadU32At(f, 0x4E, &s.idCount) || !Read40At(f, 0x58, &u64) ||
        !Read40At(f, 0x5E, &s.startIndex) || !Read40At(f, 0x27E, &u64) ||
        !Read40At(f, 0x64, &steps40[0]) || !Read40At(f, 0x6A, &steps40[1]) ||
        !Read40At(f, 0x70, &steps40[2]) || !Read40At(f, 0xFC, &steps40[3]))
        return 0;

    if (!ReadByteAt(f, 0x76, &s.setupCount) || !ReadTextAt(f, 0x78, 33, &s.description) ||
        !ReadTextAt(f, 0x9A, 33, &s.inspectorId) || !ReadTextAt(f, 0xBC, 33, &s.location) ||
        !ReadByteAt(f, 0xDE, &u8))
        return 0;
    // Taken over before the next read reuses u8.
    s.gaugeType = u8;
    if (!ReadU32At(f, 0x284, &u32) || !ReadByteAt(f, 0xE0, &u8)) return 0;

    for (int i = 0; i < kNoteCount; ++i) {
        // A note fills its 32 bytes when the next note's first byte is its NUL.
        if (!ReadTextAt(f, NotesBase(s) + 32 * i, 33, &s.notes[i])) return 0;
        if (s.notes[i].size() > 32) s.notes[i].resize(32);
    }

    std::uint8_t pattern = 0;
    if (!ReadByteAt(f, 0x272, &pattern) || !ReadByteAt(f, 0x274, &s.incrementOrder[0]) ||
        !ReadByteAt(f, 0x276, &s.incrementOrder[1]) ||
        !ReadByteAt(f, 0x278, &s.incrementOrder[2]) || !ReadByteAt(f, 0x102, &s.fourthOrder))
        return 0;
    s.pattern = pattern;
    for (int d = 0; d < 4; ++d)
        if (!ReadU16At(f, 0x104 + 2 * d, &s.labelCounts[d])) return 0;

    // The walk indexes the dimensions by these numbers.
    for (std::uint8_t o : s.incrementOrder)
        if (o > 4) return 0;
    if (s.fileType == kFile4DManual && s.fourthOrder > 4) return 0;

    if (IsManualGrid(s.fileType)) {
        const int dims = DimensionsOf(s.fileType);
        // All counts in use are checked before the first label is read, since i indexes a cache of
        // 100 labels per dimension.
        for (int d = 0; d < dims; ++d)
            if (s.labelCounts[d] > kMaxLabels) return 0;
        for (int d = dims - 1; d >= 0; --d)
            for (int i = 0; i < s.labelCounts[d]; ++i)
                if (!ReadDimensionLabel(s, i, &s.labels[d][i], d)) return 0;
    }

    std::uint8_t unit = 0;
    if (!ReadByteAt(f, 0x27A, &unit) || !ReadByteAt(f, 0x288, &u8)) return 0;
    s.elevationUnit = unit;

    if (!LoadSetups(s)) return 0;

    std::int32_t steps[4];
    // Only the low 32 bits count, taken as signed: 0xFFFFFFFF becomes a step of -1.
    for (int d = 0; d < 4; ++d) steps[d] = static_cast<std::int32_t>(steps40[d] & 0xFFFFFFFFu);

    if (IsManualGrid(s.fileType)) {
        InitIdGeneratorManual(s.idGenerator, s.labelCounts, steps, s.fileType);
    } else {
        // The first part (dimension 3) has room for 18 characters, the middle one for 19 and
        // the last (dimension 1) for 20.
        if (partLength[2] > 18 || partLength[1] > 19 || partLength[0] > 20) return 0;
        // With lengths 2, 3 and 4 for dimensions 3, 2 and 1, the ID "AB123WXYZ" is cut into "AB",
        // "123" and "WXYZ", stored at indexes 2, 1 and 0.
        std::string starts[3], ends[3];
        const std::size_t l3 = partLength[2], l2 = partLength[1], l1 = partLength[0];
        starts[2] = CutPart(startId, 0, l3);
        starts[1] = CutPart(startId, l3, l2);
        starts[0] = CutPart(startId, l3 + l2, l1);
        ends[2] = CutPart(endId, 0, l3);
        ends[1] = CutPart(endId, l3, l2);
        ends[0] = CutPart(endId, l3 + l2, l1);
        if (!InitIdGenerator(s.idGenerator, prefix, starts, ends, steps)) return 0;
    }

    // Both calls work on the generator set up above, so they come after either branch; only the
    // low 32 bits of the start index are used.
    IndexToDimensions(s.idGenerator, s.startIndex & 0xFFFFFFFFu);
    BuildAllIdParts(s.idGenerator, s.fileType);
    // Set last, so a record with open at 1 has passed every check above.
    s.open = 1;
    return 1;
}

}  // namespace converter
