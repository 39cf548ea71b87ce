// The grid layout: the readings of a grid file laid out as the gauge shows them, with the ID
// parts across the top and one line per position of dimension 2 (dimension 1 in a 2D file).
#include <algorithm>
#include <cstring>
#include <vector>

#include "converter/TvoFile.h"
#include "converter/export/Emit.h"
#include "converter/export/RecordsAhead.h"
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
// band of lines are therefore read ahead, the run of each group (a column of a 2D grid, a
// plane of a 3D one) over the band's lines in turn, and held in the order the lines read
// them. Runs whose gaps are small are read with their gaps in large pieces (a positioned read
// costs about as much as copying 8 kB), others each with a read of its own. The records the
// band's entries point to are read ahead too, sorted by offset, a part of the band at a time.
// The band holds whole lines (as many as 4 MB of entries hold) or, for a line longer than
// that, its groups a part at a time; the records read ahead stay within 1.5 MB with their
// gaps, so memory stays bounded for any grid. A group's run of cells on a line longer than a
// piece of 512 kB lies in one place of the table, which the block cache reads well: such a
// grid holds no band.
class EntryBands {
public:
    EntryBands(DlSession& s, const CellLayout& c)
        : s_(s), c_(c), base_(EntryBase(s)), size_(EntrySize(s)), runBytes_(c.width * size_) {}

    // The cells of line l from group g on that the band holds, as one span: the entries of
    // `groups` groups (at least 1) one after another, each group's cells in turn as the file
    // holds them, of which the first `heldCells` are held (none when the band holds none of
    // them). The cells not held are read the usual way (a file cut inside them fails at the
    // first it lacks).
    struct Span {
        const std::uint8_t* entries;
        std::uint64_t groups;
        std::uint64_t heldCells;
    };
    Span Before(std::uint32_t l, std::uint64_t g) {
        if (l - firstLine_ >= lineCount_ || g < firstGroup_ || g >= endGroup_) {
            if (runBytes_ == 0 || runBytes_ > kPieceBytes) return {nullptr, 1, 0};
            PlanEntries(l, g);
        }
        const std::uint64_t at = Position(l, g);
        if (at - recordsFrom_ >= recordsTo_ - recordsFrom_) PlanRecords(at);
        const std::uint64_t groups = std::min(endGroup_ - g, recordsTo_ - at);
        std::uint64_t held = groups * c_.width;
        if (EntryStart(l, g + groups - 1) + runBytes_ > heldEnd_) {
            held = 0;
            for (std::uint64_t k = g; k < g + groups; ++k) {
                const std::uint32_t cells = HeldCells(l, k);
                held += cells;
                if (cells < c_.width) break;
            }
        }
        return {band_.data() + at * runBytes_, groups, held};
    }

private:
    static constexpr std::uint64_t kBandBytes = 4 * 1024 * 1024;
    static constexpr std::uint64_t kPieceBytes = 512 * 1024;
    static constexpr std::uint64_t kRecordBytes = 512 * 1024;

    // Place of group g's run on line l in the band, line by line.
    std::uint64_t Position(std::uint32_t l, std::uint64_t g) const {
        return (l - firstLine_) * (endGroup_ - firstGroup_) + (g - firstGroup_);
    }
    // Offset of the entry of group g's first cell on line l.
    std::uint64_t EntryStart(std::uint32_t l, std::uint64_t g) const {
        return base_ + (g * c_.groupStride + std::uint64_t{l} * c_.width) * size_;
    }
    // Cells of group g's run on line l whose entries the band holds whole.
    std::uint32_t HeldCells(std::uint32_t l, std::uint64_t g) const {
        const std::uint64_t start = EntryStart(l, g);
        if (start + runBytes_ <= heldEnd_) return c_.width;
        return start >= heldEnd_ ? 0 : static_cast<std::uint32_t>((heldEnd_ - start) / size_);
    }

    // The band from group g of line l: whole lines when a line fits, else the groups of
    // line l from g on.
    void PlanEntries(std::uint32_t l, std::uint64_t g) {
        const std::uint64_t lineBytes = Times(runBytes_, c_.groups);
        firstLine_ = l;
        recordsFrom_ = recordsTo_ = 0;
        if (g == 0 && lineBytes <= kBandBytes) {
            lineCount_ = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(kBandBytes / lineBytes, c_.lines - l));
            firstGroup_ = 0;
            endGroup_ = c_.groups;
        } else {
            lineCount_ = 1;
            firstGroup_ = g;
            endGroup_ = g + std::min<std::uint64_t>(kBandBytes / runBytes_, c_.groups - g);
        }
        const std::uint64_t groups = endGroup_ - firstGroup_;
        band_.resize(static_cast<std::size_t>(std::uint64_t{lineCount_} * groups * runBytes_));
        // Runs of consecutive groups lie groupStride entries apart: the gap between them
        // is the same for all.
        const std::uint64_t runLength = std::uint64_t{lineCount_} * runBytes_;
        const std::uint64_t stride = std::uint64_t{c_.groupStride} * size_;
        const bool readGaps = stride - runLength <= TvoFile::kReadCost;
        const std::uint64_t lineStride = groups * runBytes_;
        windowStart_ = windowEnd_ = 0;
        // The runs lie one after another in the file (the reads go forward only), unless a
        // corrupt grid's sizes overflow the gauge's 32-bit counts: then nothing is held.
        heldEnd_ = 0;
        if (groups > 1 && stride < runLength) return;
        heldEnd_ = kMaxTvoOffset + 1;
        for (std::uint64_t k = firstGroup_; k < endGroup_; ++k) {
            const std::uint64_t start = EntryStart(l, k);
            const std::uint64_t spanEnd =
                readGaps ? EntryStart(l, endGroup_ - 1) + runLength : start + runLength;
            std::uint8_t* to = band_.data() + (k - firstGroup_) * runBytes_;
            for (std::uint32_t j = 0; j < lineCount_; ++j, to += lineStride) {
                const std::uint64_t at = start + std::uint64_t{j} * runBytes_;
                if (at + runBytes_ > windowEnd_ || at < windowStart_) {
                    if (!Fill(at, spanEnd)) return;
                    if (at + runBytes_ > windowEnd_) {
                        // The end of the file: the entries it holds of this run.
                        std::memcpy(to, window_.data() + (at - windowStart_),
                                    static_cast<std::size_t>(windowEnd_ - at));
                        heldEnd_ = windowEnd_;
                        return;
                    }
                }
                const std::uint8_t* from = window_.data() + (at - windowStart_);
                if (runBytes_ == 16)
                    std::memcpy(to, from, 16);
                else
                    std::memcpy(to, from, static_cast<std::size_t>(runBytes_));
            }
        }
    }

    // Reads the file from `at` on, up to `end` or a piece, into the window; false (the band
    // holding the entries before `at` only) when the file holds nothing there.
    bool Fill(std::uint64_t at, std::uint64_t end) {
        const std::size_t n = static_cast<std::size_t>(std::min(end - at, kPieceBytes));
        if (window_.size() < n) window_.resize(n);
        const long got = s_.file.ReadDirect(at, window_.data(), n);
        windowStart_ = at;
        windowEnd_ = at + static_cast<std::uint64_t>(got > 0 ? got : 0);
        if (got > 0) return true;
        heldEnd_ = at;
        return false;
    }

    // From the band's place `at` on, the records of as many runs as kRecordBytes holds.
    void PlanRecords(std::uint64_t at) {
        const std::uint64_t end = lineCount_ * (endGroup_ - firstGroup_);
        const std::size_t thicknessBytes = ThicknessRecordBytes(s_);
        const std::uint64_t groups = endGroup_ - firstGroup_;
        std::uint64_t bytes = 0;
        recordsFrom_ = at;
        // The last entry of the band held: all are.
        const bool allHeld =
            EntryStart(firstLine_ + lineCount_ - 1, endGroup_ - 1) + runBytes_ <= heldEnd_;
        // A thickness record is read whole; of a waveform record the grid reads the head. A
        // run of more records than a band holds has the rest read as they come.
        auto add = [&](const std::uint8_t* entry) {
            if (bytes < 2 * kRecordBytes)
                bytes += records_.Add(entry, thicknessBytes, sizeof(IdEntry));
        };
        if (allHeld) {
            // The entries one after another, the runs counted as they end.
            const std::uint8_t* const band = band_.data();
            const std::uint8_t* entry = band + at * runBytes_;
            const std::uint8_t* const bandEnd = band + end * runBytes_;
            const std::uint8_t* runEnd = entry + runBytes_;
            for (; entry < bandEnd; entry += size_) {
                if (entry == runEnd) {
                    if (bytes >= kRecordBytes) break;
                    runEnd += runBytes_;
                }
                add(entry);
            }
            recordsTo_ = static_cast<std::uint64_t>(runEnd - band) / runBytes_;
        } else {
            for (recordsTo_ = at; recordsTo_ < end && (recordsTo_ == at || bytes < kRecordBytes);
                 ++recordsTo_) {
                const std::uint8_t* entry = band_.data() + recordsTo_ * runBytes_;
                const std::uint32_t held =
                    HeldCells(firstLine_ + static_cast<std::uint32_t>(recordsTo_ / groups),
                              firstGroup_ + recordsTo_ % groups);
                for (std::uint32_t i = 0; i < held; ++i, entry += size_) add(entry);
            }
        }
        records_.Read(s_.file, kRecordBytes);
    }

    DlSession& s_;
    const CellLayout c_;
    const std::uint64_t base_;
    const std::uint64_t size_;
    const std::uint64_t runBytes_;  // a group's entries on one line
    // The band: lines [firstLine_, + lineCount_) x groups [firstGroup_, endGroup_), line by
    // line; the entries before heldEnd_ in the file are held.
    std::uint32_t firstLine_ = 0;
    std::uint32_t lineCount_ = 0;
    std::uint64_t firstGroup_ = 0;
    std::uint64_t endGroup_ = 0;
    std::uint64_t heldEnd_ = 0;
    std::vector<std::uint8_t> band_;
    // The piece of the file last read for the band.
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t windowEnd_ = 0;
    // The records read ahead: of the band's places [recordsFrom_, recordsTo_).
    std::uint64_t recordsFrom_ = 0;
    std::uint64_t recordsTo_ = 0;
    RecordsAhead records_;
};

// Cells of one export with the labels and line ends of their lines, written through one
// output buffer; what is gathered goes out when the writer ends, also after a failure. In
// verbose mode the console shows the text in pieces of 16 kB (a read error's line comes
// before the piece it cut). The buffers of the records are allocated once.
class CellWriter {
public:
    CellWriter(DlSession& s, FILE* out) : s_(s), out_(out), gaugeIndex_(GaugeIndex(s)), budget_(s) {
        out_.HoldConsoleCopy();
    }

    // The cell of reading n, or of the reading whose entry bytes are held.
    int Cell(std::uint32_t n) { return budget_.Take() && LoadReading(s_, n, 0, &r_) && Write(r_); }
    int CellFrom(const std::uint8_t* entry) {
        if (!budget_.Take()) return 0;
        const std::uint32_t kind = entry[0] >> 5;
        if (kind >= kKindThicknessRef && kind <= kKindWaveformHead)
            return LoadReadingFrom(s_, entry, 0, &r_) && Write(r_);
        // A reading held in its entry, or an empty position: the entry is the row head.
        IdEntry head;
        DecodeEntry(s_, entry, &head);
        return Write(head, nullptr);
    }
    // The cell of a reading loaded, or of a row head without records.
    int Write(const Reading& r) { return Write(r.head, r.aScan ? &r.thickness : nullptr); }
    int Write(const IdEntry& head, const ThicknessRecord* thickness) {
        bool velocity = false;
        if (s_.gaugeType != 7) {
            velocity = HasVelocityMark(head);
            if (velocity) SetVelocityText(s_, head);
        }
        const int ok = WriteGridCell(s_, head, gaugeIndex_, thickness, velocity, &text_, out_);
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
        EntryBands bands(s_, c);
        const std::uint64_t size = EntrySize(s_);
        for (std::uint32_t l = 0; l < c.lines; ++l) {
            Label(label(l));
            for (std::uint64_t g = 0; g < c.groups;) {
                const EntryBands::Span span = bands.Before(l, g);
                const std::uint8_t* entry = span.entries;
                std::uint64_t held = span.heldCells;
                for (const std::uint64_t end = g + span.groups; g < end; ++g)
                    for (std::uint32_t i = 0; i < c.width; ++i, entry += size) {
                        const int ok = held > 0 ? CellFrom(entry) : Cell(c.Reading(l, g, i));
                        held -= held > 0 ? 1 : 0;
                        if (!ok) return 0;
                    }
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
    return cells.Lines(
        {z.s2, 1, z.s1, 0}, [&](std::uint32_t j) { return RowLabel(s, j, z.s1); }, ",\n");
}

int ExportGrid2D(DlSession& s, FILE* out) {
    const Sizes z(s.idGenerator);
    if (!TableCovers(s, PositionsNamed(2, z))) return 0;
    CellWriter cells(s, out);
    cells.Text(",");
    for (std::uint32_t j = 0; j < z.s2; ++j) cells.Label(RowLabel(s, j, z.s1));
    cells.Text("\n");
    return cells.Lines(
        {z.s1, z.s2, 1, z.s1}, [&](std::uint32_t i) { return Part(s, 0, i); }, "\n");
}

int ExportGrid3D(DlSession& s, FILE* out) {
    const Sizes z(s.idGenerator);
    if (!TableCovers(s, PositionsNamed(3, z))) return 0;
    if (!PlaneLabels(s, out, z, 1)) return 0;
    if (!ColumnLabels(s, out, z.s1, z.s3)) return 0;
    CellWriter cells(s, out);
    return cells.Lines(
        {z.s2, z.s3, z.s1, z.s1 * z.s2}, [&](std::uint32_t j) { return RowLabel(s, j, z.s1); },
        ",\n");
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
    return cells.Lines(
        {z.s2, static_cast<std::uint64_t>(z.s4) * z.s3, z.s1, plane},
        [&](std::uint32_t j) { return RowLabel(s, j, z.s1); }, ",\n");
}

}  // namespace converter::exportcsv
