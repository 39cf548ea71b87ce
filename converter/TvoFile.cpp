/*
 * Serves reads at absolute offsets of one open file from memory where it can. A read that reaches
 * ReadBytesSlow is tried first against the ranges ReadAhead loaded, then against cached blocks
 * that BlockFor fills on demand and replaces by their last use. Views are raw pointers into those
 * buffers, so refilling a buffer must also drop the views that point into it. The free functions
 * at the end turn bytes into values, and a failed status into one console line and a result of 0.
 */
#include "converter/TvoFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "converter/Console.h"
#include "platform/base/RegularFile.h"

namespace converter {

TvoFile::~TvoFile() { Close(); }

bool TvoFile::Open(const std::string& path) {
    // Closing first means a failed open leaves the object closed, not still serving the previous
    // file's bytes.
    Close();
    // Only a regular file: a FIFO would hold the open, a device would never end.
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0) return false;
    fd_ = fd;
    struct stat st {};
    // If the size is unknown, the largest 64-bit value stands in, so the end is then found by a
    // read that returns nothing.
    openSize_ = ::fstat(fd_, &st) == 0 && st.st_size >= 0 ? static_cast<std::uint64_t>(st.st_size)
                                                          : ~std::uint64_t{0};
    return true;
}

// Asks the system on each call, so the result can differ from openSize_ if the file changes. 0
// means empty, closed or failed.
std::uint64_t TvoFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

void TvoFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (Block& b : blocks_) b.valid = false;
    for (Held& h : held_) h.views.clear();
    recent_ = {};
}

// Returns the bytes read, fewer than n only at the end of the file, or -1 on an error even if
// earlier bytes arrived. With openSize_ 10000, a read of 4096 at 8192 gets 1808, reaches 10000 and
// stops after one call.
long TvoFile::ReadFully(std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ++systemReads_;
        const ssize_t r = ::pread(fd_, dst + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
        // A short read that reaches the size the file had when it was opened is its end: no
        // further read is needed to find that out.
        if (got < n && offset + got >= openSize_) break;
    }
    return static_cast<long>(got);
}

// Bypasses the caches. 0 covers a closed file as well as an offset at or past the end; -1 is a
// failed read.
long TvoFile::ReadDirect(std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    if (fd_ < 0 || n == 0 || offset > kMaxTvoOffset || offset >= openSize_) return 0;
    return ReadFully(
        offset, dst,
        static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxTvoOffset - offset + 1)));
}

// The ranges must come in ascending order of start, because HeldSearch does a binary search over
// the views made here. Nothing is reported from here: a range that fails simply gets no view.
void TvoFile::ReadAhead(std::size_t slot, const std::vector<Range>& ranges) {
    Held& h = held_[slot];
    h.views.clear();
    h.cursor = 0;
    recent_ = {};
    std::size_t total = 0;
    for (const Range& r : ranges) total += r.length;
    // Sized before the loop because the views keep pointers into this buffer, which a later resize
    // could move.
    if (h.bytes.size() < total) h.bytes.resize(total);
    std::size_t at = 0;
    for (const Range& r : ranges) {
        // Ranges a file position cannot reach, or past the end, are left to the usual reads
        // and their errors.
        if (fd_ < 0 || r.length == 0 || r.start > kMaxTvoOffset || r.start >= openSize_) continue;
        const std::size_t length = static_cast<std::size_t>(
            std::min<std::uint64_t>(r.length, kMaxTvoOffset - r.start + 1));
        const long got = ReadFully(r.start, h.bytes.data() + at, length);
        if (got <= 0) continue;
        h.views.push_back(View{r.start, static_cast<std::size_t>(got), h.bytes.data() + at});
        at += static_cast<std::size_t>(got);
    }
}

// Sorts and merges the caller's list in place, accepting some unneeded bytes for fewer reads.
// Ranges 0-99 and 150-199 become one of 200 bytes if the gap of 50 is within both kReadCost and
// what is left of gapLimit.
void TvoFile::ReadAheadJoined(std::size_t slot, std::vector<Range>& ranges,
                              std::uint64_t gapLimit) {
    const auto byStart = [](const Range& a, const Range& b) { return a.start < b.start; };
    if (!std::is_sorted(ranges.begin(), ranges.end(), byStart))
        std::sort(ranges.begin(), ranges.end(), byStart);
    std::size_t kept = 0;
    std::uint64_t gaps = 0;
    for (std::size_t k = 1; k < ranges.size(); ++k) {
        Range& last = ranges[kept];
        const Range r = ranges[k];
        const std::uint64_t end = last.start + last.length;
        const std::uint64_t gap = r.start > end ? r.start - end : 0;
        if (r.start <= end || (gap <= kReadCost && gaps + gap <= gapLimit)) {
            gaps += gap;
            // The max matters when a range lies inside the previous one: 20-29 after 0-99 must not
            // shorten it.
            last.length = static_cast<std::size_t>(std::max(end, r.start + r.length) - last.start);
        } else {
            ranges[++kept] = r;
        }
    }
    if (!ranges.empty()) ranges.resize(kept + 1);
    ReadAhead(slot, ranges);
}

const TvoFile::View* TvoFile::HeldSearch(std::uint64_t offset, std::size_t n) {
    for (Held& h : held_) {
        // The view just before the first one starting past offset is the only candidate tried in
        // each slot.
        auto after = std::upper_bound(h.views.begin(), h.views.end(), offset,
                                      [](std::uint64_t o, const View& v) { return o < v.start; });
        if (after == h.views.begin() || !Holds(*(after - 1), offset, n)) continue;
        h.cursor = static_cast<std::size_t>(after - 1 - h.views.begin());
        return &h.views[h.cursor];
    }
    return nullptr;
}

// Null means either a failed read or an offset past the end; ReadBytesSlow reports both as
// kReadFailed.
const TvoFile::Block* TvoFile::BlockFor(std::uint64_t offset) {
    const std::uint64_t start = offset - offset % kBlockSize;
    Block* victim = &blocks_[0];
    for (Block& b : blocks_) {
        if (b.valid && b.start == start) {
            b.lastUse = ++useCounter_;
            MakeRecent(View{b.start, b.length, b.bytes.data()});
            return offset - start < b.length ? &b : nullptr;
        }
        if (!b.valid || b.lastUse < victim->lastUse) victim = &b;
    }
    if (fd_ < 0) return nullptr;
    if (victim->bytes.size() != kBlockSize) victim->bytes.resize(kBlockSize);
    // Must come before the read: a recent view of this buffer would pair the old offsets with new
    // bytes.
    ForgetRecent(victim->bytes.data());
    const long read = ReadFully(start, victim->bytes.data(), kBlockSize);
    if (read < 0) {
        // A failed read may have overwritten part of the buffer, so its former block cannot be
        // kept.
        victim->valid = false;
        return nullptr;
    }
    const std::size_t got = static_cast<std::size_t>(read);
    victim->start = start;
    // A length of 0 is cached too, so repeated reads past the end cost no further system call.
    victim->length = got;
    victim->valid = true;
    victim->lastUse = ++useCounter_;
    MakeRecent(View{victim->start, victim->length, victim->bytes.data()});
    return offset - start < got ? victim : nullptr;
}

TvoFile::ReadStatus TvoFile::ReadByte(std::uint64_t offset, std::uint8_t& out) {
    return ReadBytes(offset, &out, 1);
}

TvoFile::ReadStatus TvoFile::ReadBytesSlow(std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    if (offset > kMaxTvoOffset || fd_ < 0) return kSeekFailed;
    if (const View* v = HeldFor(offset, n)) {
        std::memcpy(dst, v->data + (offset - v->start), n);
        MakeRecent(*v);
        return kReadOk;
    }
    // The bytes past the last offset a file position can reach fail as a seek, after the
    // bytes before them have been read.
    const std::size_t reachable =
        static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxTvoOffset - offset + 1));
    // BlockFor returns a block only when offset lies inside its length, so each pass takes at
    // least one byte. On failure dst may be partly filled.
    for (std::size_t left = reachable; left > 0;) {
        const Block* b = BlockFor(offset);
        if (b == nullptr) return kReadFailed;
        const std::size_t at = offset - b->start;
        const std::size_t take = std::min(left, b->length - at);
        std::memcpy(dst, b->bytes.data() + at, take);
        dst += take;
        offset += take;
        left -= take;
    }
    return reachable < n ? kSeekFailed : kReadOk;
}

int ReportFailedRead(TvoFile::ReadStatus status) {
    ConsoleLine(status == TvoFile::kSeekFailed ? "ERROR: FS_SEEK_ERROR." : "ERROR: FS_READ_ERROR.");
    return 0;
}

namespace {

int Report(TvoFile::ReadStatus status) {
    return status == TvoFile::kReadOk ? 1 : ReportFailedRead(status);
}

}  // namespace

int ReadByteAt(TvoFile& file, std::uint64_t offset, std::uint8_t* value) {
    std::uint8_t b = 0;
    *value = 0;
    if (!Report(file.ReadByte(offset, b))) return 0;
    *value = b;
    return 1;
}

int Read40At(TvoFile& file, std::uint64_t offset, std::uint64_t* value) {
    // The gauge keeps these fields five bytes wide but only the low 32 bits are ever set;
    // the first byte is read with the rest and dropped.
    std::uint8_t first = 0;
    std::uint32_t low = 0;
    *value = 0;
    // The short circuit keeps a cut file to one error line.
    if (!ReadByteAt(file, offset, &first) || !ReadU32At(file, offset + 1, &low)) return 0;
    *value = low;
    return 1;
}

// Returns 0 in two cases: a failed read, which prints its error, and maxBytes bytes without a NUL,
// which prints nothing and sets unterminated. The bytes read so far stay in text either way, which
// lets ReadStoredIdText keep 20 of 21.
int ReadTextAt(TvoFile& file, std::uint64_t offset, std::size_t maxBytes, std::string* text,
               bool* unterminated) {
    text->clear();
    if (unterminated) *unterminated = false;
    for (std::size_t i = 0; i < maxBytes; ++i) {
        std::uint8_t c = 0;
        if (!ReadByteAt(file, offset + i, &c)) return 0;
        if (c == 0) return 1;
        text->push_back(static_cast<char>(c));
    }
    if (unterminated) *unterminated = true;
    return 0;
}

// Samples are stored low byte first, unlike the record fields: bytes 34 12 (hex) give 0x1234. A
// full 40000 samples take 19 chunks of 2048 and one of 1088.
int ReadSamplesAt(TvoFile& file, std::uint64_t offset, std::uint16_t* dst, std::size_t count) {
    std::uint8_t chunk[4096];
    while (count > 0) {
        const std::size_t n = std::min(count, sizeof chunk / 2);
        if (!Report(file.ReadBytes(offset, chunk, 2 * n))) return 0;
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = static_cast<std::uint16_t>(chunk[2 * i] | chunk[2 * i + 1] << 8);
        dst += n;
        offset += 2 * n;
        count -= n;
    }
    return 1;
}

}  // namespace converter
