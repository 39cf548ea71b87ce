// The native .TVO datalogger file as a read-only byte source, and the read primitives every
// reader of the converter uses. The file is read in place at absolute offsets, never loaded
// whole: positioned reads go through a small block cache, so the field-by-field reading of
// the header and the records costs one system call per block, not one per byte. A writer
// that reads across the file (a grid's lines take one cell from each column) names the
// ranges it is about to read, and they are read ahead in one positioned read each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace converter {

// The largest offset a read may start at (the gauge's file positions are signed 32-bit).
constexpr std::uint64_t kMaxTvoOffset = 0x7FFFFFFF;

class TvoFile {
public:
    enum ReadStatus { kReadOk, kSeekFailed, kReadFailed };

    TvoFile() = default;
    ~TvoFile();
    TvoFile(const TvoFile&) = delete;
    TvoFile& operator=(const TvoFile&) = delete;

    // Opens the file for reading only; the converter never writes to its input.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Size of the open file in bytes; 0 when it cannot be told.
    std::uint64_t Size() const;

    // One byte at an absolute offset. Offsets that the gauge's 32-bit file positions cannot
    // reach (above 0x7FFFFFFF) fail as a seek; offsets at or past the end fail as a read.
    ReadStatus ReadByte(std::uint64_t offset, std::uint8_t& out);
    // n bytes from an absolute offset, all or nothing. The status is the one that reading the
    // bytes one by one would give at the first byte that fails.
    ReadStatus ReadBytes(std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
        // Most reads fall in the bytes a recent read used.
        if (const View* v = RecentFor(offset, n)) {
            std::memcpy(dst, v->data + (offset - v->start), n);
            return kReadOk;
        }
        return ReadBytesSlow(offset, dst, n);
    }
    // The n bytes at offset as ReadBytes gives them, without copying them where it can:
    // bytes inside a recent read's block or range are pointed at (valid until the next read
    // of the file), others are copied into room (n bytes). nullptr when the read fails;
    // nothing is reported. An entry is 16 bytes and a record 1316: the copy would cost more
    // than decoding them.
    const std::uint8_t* BytesAt(std::uint64_t offset, std::size_t n, std::uint8_t* room) {
        if (const View* v = RecentFor(offset, n)) return v->data + (offset - v->start);
        return ReadBytesSlow(offset, room, n) == kReadOk ? room : nullptr;
    }

    // Byte ranges to read ahead, sorted by offset and disjoint: each is read with one
    // positioned read, and reads inside it are served from what was read until the next call
    // for the same slot (which drops them); the slots are independent (a grid holds the
    // entries of a band of lines in one and their records in the other). A range the file
    // holds only in part keeps the bytes it holds; reads past them go the usual way, which
    // fails as it always does. Only bytes are read early: the error line of a failing read
    // comes when that read is asked for.
    struct Range {
        std::uint64_t start = 0;
        std::size_t length = 0;
    };
    static constexpr std::size_t kReadAheadSlots = 2;
    void ReadAhead(std::size_t slot, const std::vector<Range>& ranges);
    // A positioned read costs about as much as copying this many bytes: a gap up to it is
    // cheaper read than skipped.
    static constexpr std::uint64_t kReadCost = 8192;
    // ReadAhead of ranges in any order (sorted in place when they are not): overlapping ones are
    // joined, and so are gaps up to kReadCost while the gaps read stay within gapLimit bytes.
    void ReadAheadJoined(std::size_t slot, std::vector<Range>& ranges, std::uint64_t gapLimit);
    // The n bytes at offset when a range read ahead holds them, else nullptr; never reads
    // the file and never reports.
    const std::uint8_t* PeekHeld(std::uint64_t offset, std::size_t n) {
        const View* v = HeldFor(offset, n);
        return v ? v->data + (offset - v->start) : nullptr;
    }

    // Up to n bytes at offset straight from the file into dst, past the cache and the
    // ranges read ahead: the count read, fewer at the end of the file and none from the
    // first offset a file position cannot reach; -1 when the read fails. Nothing is
    // reported: a reader that lacks bytes reads them the usual way, which fails as it always
    // does.
    long ReadDirect(std::uint64_t offset, std::uint8_t* dst, std::size_t n);

    // The block cache: kBlockCount blocks of kBlockSize bytes.
    static constexpr std::size_t kBlockSize = 64 * 1024;
    static constexpr std::size_t kBlockCount = 8;

    // Number of reads that reached the operating system (for tests and benchmarks).
    std::uint64_t SystemReads() const { return systemReads_; }

private:
    // Bytes of the file at hand: a cached block or a range read ahead.
    struct View {
        std::uint64_t start = 0;
        std::size_t length = 0;
        const std::uint8_t* data = nullptr;
    };
    struct Block {
        std::uint64_t start = 0;
        std::size_t length = 0;  // bytes valid; shorter than kBlockSize at the end of the file
        std::uint64_t lastUse = 0;
        bool valid = false;
        std::vector<std::uint8_t> bytes;
    };
    // The cached block holding offset, loading it when needed; nullptr when the offset lies
    // past the end of the file or the read fails.
    const Block* BlockFor(std::uint64_t offset);
    ReadStatus ReadBytesSlow(std::uint64_t offset, std::uint8_t* dst, std::size_t n);
    // Ranges read ahead into one buffer, by offset.
    struct Held {
        std::vector<View> views;
        std::vector<std::uint8_t> bytes;
        std::size_t cursor = 0;  // the view the last read used
    };
    static bool Holds(const View& v, std::uint64_t offset, std::size_t n) {
        return offset >= v.start && offset - v.start < v.length &&
               n <= v.length - (offset - v.start);
    }
    // The range read ahead that holds the n bytes at offset whole; nullptr when none does.
    // Reads walk the ranges in order: the one used last, or the next, is tried first.
    const View* HeldFor(std::uint64_t offset, std::size_t n) {
        for (Held& h : held_) {
            const std::size_t at = h.cursor;
            if (at < h.views.size() && Holds(h.views[at], offset, n)) return &h.views[at];
            if (at + 1 < h.views.size() && Holds(h.views[at + 1], offset, n)) {
                h.cursor = at + 1;
                return &h.views[at + 1];
            }
        }
        return HeldSearch(offset, n);
    }
    const View* HeldSearch(std::uint64_t offset, std::size_t n);
    // Reads up to n bytes at offset (fewer at the end of the file); the count read, or -1.
    long ReadFully(std::uint64_t offset, std::uint8_t* dst, std::size_t n);

    int fd_ = -1;
    std::uint64_t openSize_ = 0;  // size when opened; the largest value when unknown
    std::array<Block, kBlockCount> blocks_{};
    // The blocks or ranges of the two latest reads, the latest first, valid while cached or
    // held: a survey's entries and the records they point to lie apart, and its reads go
    // from one to the other.
    std::array<View, 2> recent_{};
    const View* RecentFor(std::uint64_t offset, std::size_t n) const {
        for (const View& v : recent_)
            if (v.data != nullptr && offset >= v.start && offset - v.start <= v.length &&
                n <= v.length - (offset - v.start))
                return &v;
        return nullptr;
    }
    void MakeRecent(const View& v) {
        if (recent_[0].data == v.data && recent_[0].start == v.start) return;
        recent_[1] = recent_[0];
        recent_[0] = v;
    }
    // Forgets the recent views into these bytes (about to be read over or dropped).
    void ForgetRecent(const std::uint8_t* data) {
        for (View& v : recent_)
            if (v.data == data) v = View{};
    }
    std::uint64_t useCounter_ = 0;
    std::array<Held, kReadAheadSlots> held_;
    std::uint64_t systemReads_ = 0;
};

// Read primitives. Each returns 1 on success and 0 on failure; a failure prints exactly one
// line on standard output, "ERROR: FS_SEEK_ERROR." or "ERROR: FS_READ_ERROR.", so a caller
// that gives up prints its own report after it. Numbers are big-endian.
int ReadByteAt(TvoFile& file, std::uint64_t offset, std::uint8_t* value);
// The error line of a failed read; gives 0.
int ReportFailedRead(TvoFile::ReadStatus status);
// A big-endian number of N bytes (at most 4); numbers are read field by field, so this is
// the converter's hottest path.
template <std::size_t N>
inline int ReadNumberAt(TvoFile& file, std::uint64_t offset, std::uint32_t* value) {
    std::uint8_t bytes[N];
    *value = 0;
    const TvoFile::ReadStatus status = file.ReadBytes(offset, bytes, N);
    if (status != TvoFile::kReadOk) return ReportFailedRead(status);
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < N; ++i) v = v << 8 | bytes[i];
    *value = v;
    return 1;
}
inline int ReadU16At(TvoFile& file, std::uint64_t offset, std::uint16_t* value) {
    std::uint32_t v = 0;
    const int ok = ReadNumberAt<2>(file, offset, &v);
    *value = static_cast<std::uint16_t>(v);
    return ok;
}
inline int ReadU32At(TvoFile& file, std::uint64_t offset, std::uint32_t* value) {
    return ReadNumberAt<4>(file, offset, value);
}
// A five-byte field read as the big-endian u32 of its bytes 1 to 4 (byte 0 is dropped).
int Read40At(TvoFile& file, std::uint64_t offset, std::uint64_t* value);
// A NUL-ended text in a field of at most maxBytes bytes (the NUL included). On success text
// holds the characters before the NUL. Fails when maxBytes bytes hold no NUL (text then
// holds those bytes and *unterminated, when given, is set) or when a read fails.
int ReadTextAt(TvoFile& file, std::uint64_t offset, std::size_t maxBytes, std::string* text,
               bool* unterminated = nullptr);
// count 16-bit waveform samples, little-endian, from offset.
int ReadSamplesAt(TvoFile& file, std::uint64_t offset, std::uint16_t* dst, std::size_t count);

}  // namespace converter
