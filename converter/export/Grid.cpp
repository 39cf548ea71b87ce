// The grid layout: the readings of a grid file laid out as the gauge shows them, with the ID
// parts across the top and one line per position of dimension 2 (dimension 1 in a 2D file).
#include <algorithm>
#include <vector>

#include "converter/TvoFile.h"
#include "converter/export/Emit.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

namespace {

// Sizes of the four dimensions, as 32-bit loop bounds.
struct Sizes {
    std::uint32_t s1, s2, s3, s4;
    explicit Sizes(const IdGenerator& g)
        : s1(static_cast<std::uint32_t>(g.sizes[0])),
          s2(static_cast<std::uint32_t>(g.sizes[1])),
          s3(static_cast<std::uint32_t>(g.sizes[2])),
          s4(static_cast<std::uint32_t>(g.sizes[3])) {}
};

std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// A bound on every loop of a grid over the given sizes: the product of the sizes, each
// counted as at least 1 (a loop over a size of 0 still writes the labels of the others).
std::uint64_t LoopBound(std::initializer_list<std::uint32_t> sizes) {
    std::uint64_t p = 1;
    for (std::uint32_t f : sizes) p = Times(p, f == 0 ? 1 : f);
    return p;
}

// The titles and the line labels of a grid read nothing, so the table must hold what they
// name before anything is written. While the lines hold cells, each line reads its cells and
// the export ends at the first the file lacks: the table must hold the first line whole (its
// last cell), since the titles name no more columns than that line holds. A grid whose lines
// hold no cells (a size of 0 among the cell dimensions) writes nothing but labels: the table
// must hold every position. `dims` is 1 for LINEAR+CPT, else the grid's dimensions.
std::uint64_t PositionsNamed(int dims, const Sizes& z) {
    auto one = [](std::uint32_t v) -> std::uint64_t { return v == 0 ? 1 : v; };
    const std::uint64_t s1 = one(z.s1), s2 = one(z.s2), s3 = one(z.s3), s4 = one(z.s4);
    switch (dims) {
        case 1:  // a line per position of dimension 2, cells across dimension 1
            return z.s1 == 0 ? LoopBound({z.s1, z.s2}) : s1;
        case 2:  // a line per position of dimension 1, cells across dimension 2
            return z.s2 == 0 ? LoopBound({z.s1, z.s2}) : Times(s2 - 1, s1) + 1;
        case 3:
            return z.s1 == 0 || z.s3 == 0 ? LoopBound({z.s1, z.s2, z.s3})
                                          : Times(Times(s3 - 1, s1), s2) + s1;
        default:
            return z.s1 == 0 || z.s3 == 0 || z.s4 == 0
                       ? LoopBound({z.s1, z.s2, z.s3, z.s4})
                       : Times(Times(Times(s4, s3) - 1, s2), s1) + s1;
    }
}

// A run of commas, written in pieces so that a long run costs no large buffer.
int Commas(FILE* out, std::uint64_t count) {
    const std::string chunk(4096, ',');
    while (count > 0) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk.size()));
        if (!EmitText(out, chunk.substr(0, n))) return 0;
        count -= n;
    }
    return 1;
}

// k - 1 commas after a label that heads k columns (none when there are no columns).
int SpreadCommas(FILE* out, std::uint64_t columns) {
    return columns == 0 ? 1 : Commas(out, columns - 1);
}

std::string Part(DlSession& s, int d, std::uint64_t n) { return GetIdPartText(s, n, d, 1); }

std::string RowLabel(DlSession& s, std::uint32_t j, std::uint32_t s1) {
    return Part(s, 1, static_cast<std::uint32_t>(j * s1));
}

// The labels of dimension 1 across the top: the columns of one plane, `planes` times over.
int ColumnLabels(DlSession& s, FILE* out, std::uint32_t s1, std::uint64_t planes) {
    for (std::uint64_t p = 0; p < planes; ++p)
        for (std::uint32_t i = 0; i < s1; ++i)
            if (!Emit(out, ",%s", Part(s, 0, i).c_str())) return 0;
    return EmitText(out, ",\n") ? 1 : 0;
}

// The labels of dimension 3 across the top, each heading the columns of its plane; the planes
// of a cube, `cubes` times over.
int PlaneLabels(DlSession& s, FILE* out, const Sizes& z, std::uint32_t cubes) {
    const std::uint32_t plane = z.s1 * z.s2;
    for (std::uint32_t m = 0; m < cubes; ++m)
        for (std::uint32_t k = 0; k < z.s3; ++k) {
            if (!Emit(out, ",%s", Part(s, 2, static_cast<std::uint32_t>(k * plane)).c_str()))
                return 0;
            if (!SpreadCommas(out, z.s1)) return 0;
        }
    return EmitText(out, ",\n") ? 1 : 0;
}

// The data lines of a grid: cell i of group g on line l is reading
// g x groupStride + l x width + i, counted in 32 bits as the gauge counts. A group is the run
// of cells a line takes from one column (2D: one cell), one plane (3D) or one cube plane (4D).
struct CellLayout {
    std::uint32_t lines;
    std::uint64_t groups;
    std::uint32_t width;  // cells of a group on one line; also the readings from line to line
    std::uint32_t groupStride;

    std::uint32_t Reading(std::uint32_t l, std::uint64_t g, std::uint32_t i) const {
        return static_cast<std::uint32_t>(g) * groupStride + l * width + i;
    }
};

// A grid line takes its cells from across the table: in a 2D grid of many rows its cells lie
// a whole column apart, and the block cache would load a block for each one. The entries of a
// band of lines are therefore read ahead, one positioned read per group (a column of a 2D
// grid, a plane of a 3D one) and band, and gaps small enough to be cheaper read than skipped
// are read with them. The records the band's entries point to are read ahead the same way,
// sorted by offset, a part of the band at a time. The entries held stay within 4 MB and the
// records within 1.5 MB (gaps included), so memory stays bounded for any grid.
class ReadAheadBands {
public:
    ReadAheadBands(DlSession& s, const CellLayout& c)
        : s_(s), c_(c), base_(EntryBase(s)), size_(EntrySize(s)) {}

    // Before the cells of group g on line l.
    void Before(std::uint32_t l, std::uint64_t g) {
        if (l < firstLine_ || l - firstLine_ >= lineCount_ || g < firstGroup_ || g >= endGroup_)
            PlanEntries(l, g);
        const std::uint64_t at = Position(l, g);
        if (at < recordsFrom_ || at >= recordsTo_) PlanRecords(at);
    }

private:
    // Whole lines: the runs of the groups and the gaps read with them. A long line, read in
    // pieces, is read in pieces that stay in the processor's cache.
    static constexpr std::uint64_t kBandBytes = 4 * 1024 * 1024;
    static constexpr std::uint64_t kChunkBytes = 512 * 1024;
    static constexpr std::uint64_t kRecordBytes = 512 * 1024;
    // A positioned read costs about as much as copying 8 kB: a gap up to that is read.
    static constexpr std::uint64_t kReadCost = 8192;

    // What a plan holds: the bytes of its ranges, and of those the gaps read with the runs.
    struct Held {
        std::uint64_t bytes = 0;
        std::uint64_t gaps = 0;
    };

    // Place of group g of line l among the band's groups, line by line.
    std::uint64_t Position(std::uint32_t l, std::uint64_t g) const {
        return (l - firstLine_) * (endGroup_ - firstGroup_) + (g - firstGroup_);
    }

    // The band from group g of line l: whole lines, or the groups of one line (from g on,
    // as many as a band holds), whichever costs less a cell. A band of whole lines reads a
    // run per group (a few cells each when the lines are long); the groups of one line are
    // read as one range when their gaps are small (a long line of close cells).
    void PlanEntries(std::uint32_t l, std::uint64_t g) {
        const std::uint64_t runBytes = static_cast<std::uint64_t>(c_.width) * size_;
        const std::uint64_t lineBytes = Times(runBytes, c_.groups);
        std::uint64_t chunkEnd = g + 1;
        Held chunkHeld;
        chunk_.clear();
        // A single run longer than a piece lies in one piece, which the block cache reads well.
        if (runBytes <= kChunkBytes) {
            Add(chunk_, EntryStart(l, g), runBytes, kChunkBytes, kChunkBytes, &chunkHeld);
            while (chunkEnd < c_.groups && Add(chunk_, EntryStart(l, chunkEnd), runBytes,
                                               kChunkBytes, kChunkBytes, &chunkHeld))
                ++chunkEnd;
        }
        bool wholeLines = false;
        std::uint32_t lines = 1;
        if (g == 0 && lineBytes <= kBandBytes / 2) {
            // Half the band for the runs, the other half for the gaps read with them.
            lines = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                kBandBytes / 2 / std::max<std::uint64_t>(lineBytes, 1), c_.lines - l));
            ranges_.clear();
            Held held;
            for (std::uint64_t k = 0; k < c_.groups; ++k)
                Add(ranges_, EntryStart(l, k), runBytes * lines, kBandBytes / 2, kBandBytes, &held);
            const std::uint64_t lineCells = std::uint64_t{lines} * c_.groups * c_.width;
            const std::uint64_t chunkCells = (chunkEnd - g) * c_.width;
            wholeLines = Cost(ranges_, held) * chunkCells <= Cost(chunk_, chunkHeld) * lineCells;
        }
        firstLine_ = l;
        if (wholeLines) {
            lineCount_ = lines;
            firstGroup_ = 0;
            endGroup_ = c_.groups;
        } else {
            ranges_.swap(chunk_);
            lineCount_ = 1;
            firstGroup_ = g;
            endGroup_ = chunkEnd;
        }
        s_.file.ReadAhead(0, ranges_);
        recordsFrom_ = recordsTo_ = 0;
    }

    // What reading ranges costs, in bytes copied (a positioned read counts as kReadCost).
    static std::uint64_t Cost(const std::vector<TvoFile::Range>& ranges, const Held& held) {
        return ranges.size() * kReadCost + held.bytes;
    }

    // From the band's place `at` on, the records of as many groups as kRecordBytes holds.
    void PlanRecords(std::uint64_t at) {
        const std::uint64_t groups = endGroup_ - firstGroup_;
        const std::uint64_t end = lineCount_ * groups;
        const std::size_t thicknessBytes = ThicknessRecordBytes(s_);
        ranges_.clear();
        std::uint64_t bytes = 0;
        recordsFrom_ = at;
        for (recordsTo_ = at; recordsTo_ < end && (recordsTo_ == at || bytes < kRecordBytes);
             ++recordsTo_) {
            const std::uint32_t l = firstLine_ + static_cast<std::uint32_t>(recordsTo_ / groups);
            const std::uint64_t g = firstGroup_ + recordsTo_ % groups;
            // A group of more records than a band holds has the rest read as they come.
            for (std::uint32_t i = 0; i < c_.width && bytes < 2 * kRecordBytes; ++i) {
                const std::uint64_t entry = base_ + std::uint64_t{c_.Reading(l, g, i)} * size_;
                const std::uint8_t* head = s_.file.PeekHeld(entry, 8);
                if (head == nullptr) continue;
                IdEntry e;
                e.word0 = ReadBigEndian(head);
                const std::uint32_t offset = ReadBigEndian(head + 4);
                // A thickness record is read whole; of a waveform record the grid reads the head.
                const std::uint32_t kind = EntryKind(e);
                const std::size_t length = kind == kKindThicknessRef  ? thicknessBytes
                                           : kind == kKindWaveformRef ? sizeof(IdEntry)
                                                                      : 0;
                if (length == 0) continue;
                ranges_.push_back({offset, length});
                bytes += length;
            }
        }
        std::sort(ranges_.begin(), ranges_.end(),
                  [](const TvoFile::Range& a, const TvoFile::Range& b) { return a.start < b.start; });
        // Overlapping ranges (records shared by entries) are joined, and so are small gaps
        // while the gaps read stay within the band's size.
        std::size_t kept = 0;
        std::uint64_t gaps = 0;
        for (std::size_t k = 1; k < ranges_.size(); ++k) {
            TvoFile::Range& last = ranges_[kept];
            const TvoFile::Range r = ranges_[k];
            const std::uint64_t end = last.start + last.length;
            const std::uint64_t gap = r.start > end ? r.start - end : 0;
            if (r.start <= end || (gap <= kReadCost && gaps + gap <= kRecordBytes)) {
                gaps += gap;
                last.length =
                    static_cast<std::size_t>(std::max(end, r.start + r.length) - last.start);
            } else {
                ranges_[++kept] = r;
            }
        }
        if (!ranges_.empty()) ranges_.resize(kept + 1);
        s_.file.ReadAhead(1, ranges_);
    }

    static std::uint32_t ReadBigEndian(const std::uint8_t* p) {
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
               p[3];
    }

    // Offset of the entry of group g's first cell on line l.
    std::uint64_t EntryStart(std::uint32_t l, std::uint64_t g) const {
        return base_ + (g * c_.groupStride + std::uint64_t{l} * c_.width) * size_;
    }

    // Adds a run to the ranges, joined to the previous range when the gap between them is
    // small and the gaps read stay within gapLimit; false (nothing added) when the ranges
    // would then hold more than `limit` bytes, unless they hold nothing yet.
    static bool Add(std::vector<TvoFile::Range>& ranges, std::uint64_t start, std::uint64_t bytes,
                    std::uint64_t gapLimit, std::uint64_t limit, Held* held) {
        if (start > kMaxTvoOffset) return false;
        if (!ranges.empty()) {
            TvoFile::Range& last = ranges.back();
            const std::uint64_t end = last.start + last.length;
            const std::uint64_t gap = start > end ? start - end : 0;
            if (start >= end && gap <= kReadCost && held->gaps + gap <= gapLimit &&
                held->bytes + gap + bytes <= limit) {
                last.length = static_cast<std::size_t>(start + bytes - last.start);
                held->bytes += gap + bytes;
                held->gaps += gap;
                return true;
            }
            if (held->bytes + bytes > limit) return false;
        }
        ranges.push_back({start, static_cast<std::size_t>(bytes)});
        held->bytes += bytes;
        return true;
    }

    DlSession& s_;
    const CellLayout c_;
    const std::uint64_t base_;
    const std::uint64_t size_;
    // The entry band: lines [firstLine_, + lineCount_) x groups [firstGroup_, endGroup_).
    std::uint32_t firstLine_ = 0;
    std::uint32_t lineCount_ = 0;
    std::uint64_t firstGroup_ = 0;
    std::uint64_t endGroup_ = 0;
    // The records read ahead: of the band's places [recordsFrom_, recordsTo_).
    std::uint64_t recordsFrom_ = 0;
    std::uint64_t recordsTo_ = 0;
    std::vector<TvoFile::Range> ranges_;
    std::vector<TvoFile::Range> chunk_;  // the other plan of a band
};

// Cells of one export with the labels and line ends of their lines, written through one
// output buffer; what is gathered goes out when the writer ends, also after a failure. In
// verbose mode the console shows the text in pieces of 16 kB (a read error's line comes
// before the piece it cut). The buffers of the records are allocated once.
class CellWriter {
public:
    CellWriter(DlSession& s, FILE* out)
        : s_(s), out_(out), gaugeIndex_(GaugeIndex(s)), budget_(s) {
        out_.HoldConsoleCopy();
    }

    int Cell(std::uint32_t n) {
        if (!budget_.Take() || !LoadReading(s_, n, 0, &r_)) return 0;
        bool velocity = false;
        if (s_.gaugeType != 7) {
            velocity = HasVelocityMark(r_.head);
            if (velocity) SetVelocityText(s_, r_.head);
        }
        const int ok = WriteGridCell(s_, r_.head, gaugeIndex_,
                                     r_.aScan ? &r_.thickness : nullptr, velocity, &text_, out_);
        Spill();
        return ok;
    }
    // A label heading a line, with its comma.
    int Label(const std::string& label) {
        out_.Write(label);
        out_.Write(",");
        return 1;
    }
    int Text(const char* text) {
        out_.Write(text);
        Spill();
        return 1;
    }

    // The data lines: each line's label (`label(l)`), its cells, and lineEnd.
    template <typename LabelOf>
    int Lines(const CellLayout& c, LabelOf label, const char* lineEnd) {
        ReadAheadBands bands(s_, c);
        for (std::uint32_t l = 0; l < c.lines; ++l) {
            Label(label(l));
            for (std::uint64_t g = 0; g < c.groups; ++g) {
                bands.Before(l, g);
                for (std::uint32_t i = 0; i < c.width; ++i)
                    if (!Cell(c.Reading(l, g, i))) return 0;
            }
            Text(lineEnd);
        }
        return 1;
    }

private:
    void Spill() {
        if (out_.TextSize() - shown_ < kPieceSize) return;
        out_.CopyHeldToConsole();
        shown_ = out_.TextSize();
    }

    static constexpr std::uint64_t kPieceSize = 16 * 1024;
    DlSession& s_;
    OutputBuffer out_;
    std::uint32_t gaugeIndex_;
    EntryBudget budget_;
    Reading r_;
    std::string text_;         // a cell made as text
    std::uint64_t shown_ = 0;  // the text size when the console last got its copy
};

}  // namespace

int ExportGridLinearCpt(DlSession& s, FILE* out) {
    const Sizes z(s.idGenerator);
    if (!TableCovers(s, PositionsNamed(1, z))) return 0;
    if (!ColumnLabels(s, out, z.s1, 1)) return 0;
    CellWriter cells(s, out);
    return cells.Lines({z.s2, 1, z.s1, 0}, [&](std::uint32_t j) { return RowLabel(s, j, z.s1); },
                       ",\n");
}

int ExportGrid2D(DlSession& s, FILE* out) {
    const Sizes z(s.idGenerator);
    if (!TableCovers(s, PositionsNamed(2, z))) return 0;
    CellWriter cells(s, out);
    cells.Text(",");
    for (std::uint32_t j = 0; j < z.s2; ++j) cells.Label(RowLabel(s, j, z.s1));
    cells.Text("\n");
    return cells.Lines({z.s1, z.s2, 1, z.s1}, [&](std::uint32_t i) { return Part(s, 0, i); }, "\n");
}

int ExportGrid3D(DlSession& s, FILE* out) {
    const Sizes z(s.idGenerator);
    if (!TableCovers(s, PositionsNamed(3, z))) return 0;
    if (!PlaneLabels(s, out, z, 1)) return 0;
    if (!ColumnLabels(s, out, z.s1, z.s3)) return 0;
    CellWriter cells(s, out);
    return cells.Lines({z.s2, z.s3, z.s1, z.s1 * z.s2},
                       [&](std::uint32_t j) { return RowLabel(s, j, z.s1); }, ",\n");
}

int ExportGrid4D(DlSession& s, FILE* out) {
    const Sizes z(s.idGenerator);
    if (!TableCovers(s, PositionsNamed(4, z))) return 0;
    const std::uint32_t plane = z.s1 * z.s2;
    const std::uint32_t cube = plane * z.s3;
    for (std::uint32_t m = 0; m < z.s4; ++m) {
        if (!Emit(out, ",%s", Part(s, 3, static_cast<std::uint32_t>(m * cube)).c_str())) return 0;
        if (!SpreadCommas(out, static_cast<std::uint64_t>(z.s1) * z.s3)) return 0;
    }
    if (!EmitText(out, ",\n")) return 0;
    if (!PlaneLabels(s, out, z, z.s4)) return 0;
    if (!ColumnLabels(s, out, z.s1, static_cast<std::uint64_t>(z.s3) * z.s4)) return 0;
    CellWriter cells(s, out);
    // The cubes' planes one after another: plane k of cube m is group m x s3 + k.
    return cells.Lines({z.s2, static_cast<std::uint64_t>(z.s4) * z.s3, z.s1, plane},
                       [&](std::uint32_t j) { return RowLabel(s, j, z.s1); }, ",\n");
}

}  // namespace converter::exportcsv
