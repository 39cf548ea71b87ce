// The grid layout: the readings of a grid file laid out as the gauge shows them, with the ID
// parts across the top and one line per position of dimension 2 (dimension 1 in a 2D file).
#include <algorithm>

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
    for (std::uint32_t j = 0; j < z.s2; ++j) {
        cells.Label(RowLabel(s, j, z.s1));
        for (std::uint32_t c = 0; c < z.s1; ++c)
            if (!cells.Cell(j * z.s1 + c)) return 0;
        cells.Text(",\n");
    }
    return 1;
}

int ExportGrid2D(DlSession& s, FILE* out) {
    const Sizes z(s.idGenerator);
    if (!TableCovers(s, PositionsNamed(2, z))) return 0;
    CellWriter cells(s, out);
    cells.Text(",");
    for (std::uint32_t j = 0; j < z.s2; ++j) cells.Label(RowLabel(s, j, z.s1));
    cells.Text("\n");
    for (std::uint32_t i = 0; i < z.s1; ++i) {
        cells.Label(Part(s, 0, i));
        for (std::uint32_t j = 0; j < z.s2; ++j)
            if (!cells.Cell(j * z.s1 + i)) return 0;
        cells.Text("\n");
    }
    return 1;
}

int ExportGrid3D(DlSession& s, FILE* out) {
    const Sizes z(s.idGenerator);
    if (!TableCovers(s, PositionsNamed(3, z))) return 0;
    const std::uint32_t plane = z.s1 * z.s2;
    if (!PlaneLabels(s, out, z, 1)) return 0;
    if (!ColumnLabels(s, out, z.s1, z.s3)) return 0;
    CellWriter cells(s, out);
    for (std::uint32_t j = 0; j < z.s2; ++j) {
        cells.Label(RowLabel(s, j, z.s1));
        for (std::uint32_t k = 0; k < z.s3; ++k)
            for (std::uint32_t i = 0; i < z.s1; ++i)
                if (!cells.Cell(k * plane + j * z.s1 + i)) return 0;
        cells.Text(",\n");
    }
    return 1;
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
    for (std::uint32_t j = 0; j < z.s2; ++j) {
        cells.Label(RowLabel(s, j, z.s1));
        for (std::uint32_t m = 0; m < z.s4; ++m)
            for (std::uint32_t k = 0; k < z.s3; ++k)
                for (std::uint32_t i = 0; i < z.s1; ++i)
                    if (!cells.Cell(((m * z.s3 + k) * z.s2 + j) * z.s1 + i)) return 0;
        cells.Text(",\n");
    }
    return 1;
}

}  // namespace converter::exportcsv
