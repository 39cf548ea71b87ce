/*
 * Turns a SampleRecipe into a filled TvoBuilder and derives a set of small files from it, some of
 * them damaged. MakeSample settles the grid first, through ShapeGrid when sizes are given and from
 * the reading count otherwise, then the notes and setups, and last walks the positions, giving
 * each an entry, a record or nothing. MakeCorpus calls it with four readings and builds, cuts or
 * patches the result. The values written come from positions and constants, not from random
 * numbers.
 */
#include "Samples.h"

#include <algorithm>
#include <cstdio>

namespace converter {

namespace {

// The range test needs the manual grid types to have consecutive numbers; MakeSample's fileType -
// kFile2DManual + 2 rests on the same.
bool IsManualGrid(std::uint32_t t) { return t >= kFile2DManual && t <= kFile4DManual; }

}  // namespace

namespace {

// One size is enough, as ShapeGrid raises the others to 1: {0, 5, 0, 0} is a grid of 1 by 5 on a
// type with two dimensions.
bool HasShape(const SampleRecipe& recipe) {
    for (std::uint32_t size : recipe.sizes)
        if (size != 0) return true;
    return false;
}

// Dimensions of the grid of a file type (1 for LINEAR, 0 for the types with stored IDs).
int Dimensions(std::uint32_t fileType) {
    switch (fileType) {
        case kFileLinear:
            return 1;
        case kFileLinearCpt:
        case kFile2D:
        case kFile2DManual:
            return 2;
        case kFile4DManual:
            return 4;
        case kFileManual:
        case kFileIncremental:
            return 0;
        default:
            return 3;
    }
}

// Position 1 to `size` of an ID part as a number text as wide as the last.
std::string Counted(std::uint32_t value, std::uint32_t size) {
    // The value must not have more digits than size, or the subtraction below wraps. Counted(1,
    // 20000) gives 00001.
    const std::size_t width = std::to_string(size).size();
    const std::string digits = std::to_string(value);
    return std::string(width - digits.size(), '0') + digits;
}

// The grid of the recipe's sizes; returns its count of positions.
std::uint64_t ShapeGrid(TvoBuilder& b, const SampleRecipe& recipe) {
    const int dims = Dimensions(recipe.fileType);
    std::uint32_t z[4] = {1, 1, 1, 1};
    std::uint64_t positions = 1;
    for (int d = 0; d < dims; ++d) {
        z[d] = std::max<std::uint32_t>(recipe.sizes[d], 1);
        positions *= z[d];
    }
    // Dimension numbers in walking order, 0 where the type has none: three dimensions give 1, 2,
    // 3, or 2, 1, 3 when dimension 2 steps first.
    const std::uint8_t first = recipe.dimension2First && dims > 1 ? 2 : 1;
    const std::uint8_t second = dims < 2 ? 0 : first == 1 ? 2 : 1;
    const std::uint8_t third = dims > 2 ? 3 : 0;
    if (IsManualGrid(recipe.fileType)) {
        static const char* const kNames[4] = {"C", "ROW ", "LEVEL ", "UNIT "};
        b.LabelCounts(static_cast<std::uint16_t>(z[0]), static_cast<std::uint16_t>(z[1]),
                      static_cast<std::uint16_t>(dims > 2 ? z[2] : 0),
                      static_cast<std::uint16_t>(dims > 3 ? z[3] : 0))
            .Steps(1, 1, 1, 1)
            .Order(first, second, third, dims > 3 ? 4 : 0);
        for (int d = 0; d < dims; ++d)
            for (std::uint32_t i = 0; i < z[d] && i < 100; ++i)
                b.Label(d, static_cast<int>(i), kNames[d] + std::to_string(i + 1));
        return positions;
    }
    auto start = [&](int d) { return d < dims ? Counted(1, z[d]) : std::string(); };
    auto end = [&](int d) { return d < dims ? Counted(z[d], z[d]) : std::string(); };
    // Grid takes the ranges from dimension 3 down to 1, so 3x40x11 passes 01 to 11, then 01 to 40,
    // then 1 to 3.
    b.Grid("PLANT-", start(2), end(2), start(1), end(1), start(0), end(0))
        .Order(first, second, third)
        .Pattern(0);
    return positions;
}

}  // namespace

// Reads one number per round and succeeds only where the text ends right after a number. The sizes
// are filled on the way, so after a failure they may hold what was read so far: "10x" leaves 10 in
// the first.
bool ParseGridShape(const std::string& text, std::array<std::uint32_t, 4>* sizes) {
    *sizes = {};
    std::size_t at = 0;
    for (int d = 0; d < 4; ++d) {
        std::size_t used = 0;
        unsigned long v = 0;
        try {
            v = std::stoul(text.substr(at), &used);
        } catch (...) {
            return false;
        }
        // Where unsigned long has 64 bits, stoul accepts numbers that the cast below would cut.
        // Zero is refused because in a recipe it means an unset size.
        if (used == 0 || v == 0 || v > 0xFFFFFFFFul) return false;
        (*sizes)[d] = static_cast<std::uint32_t>(v);
        at += used;
        if (at == text.size()) return true;
        if (text[at] != 'x') return false;
        ++at;
    }
    return false;
}

TvoBuilder MakeSample(const SampleRecipe& recipe) {
    TvoBuilder b(recipe.fileType, recipe.gaugeType, recipe.version);
    // Zero readings become one. The row count below rounds up, so 4 readings take 1 row and 11
    // take 2.
    std::uint32_t n = std::max<std::uint32_t>(recipe.readings, 1);
    // By default a grid of 10 columns and as many rows as the readings need, walked column
    // first. Row numbers have three digits, more when the rows need them.
    const std::uint32_t rows = (n + 9) / 10;
    std::uint64_t positions = static_cast<std::uint64_t>(10) * rows;
    if (HasShape(recipe) && Dimensions(recipe.fileType) > 0) {
        positions = ShapeGrid(b, recipe);
        // Readings beyond the grid are dropped. Comparing in 64 bits keeps a large position count
        // from being cut first.
        n = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, positions));
        if (recipe.fileType == kFileLinearCpt || recipe.fileType == kFile2DCpt ||
            recipe.fileType == kFileBoiler)
            for (int i = 0; i < 20; ++i) b.CustomPoint(i, "POINT " + std::to_string(i));
        if (recipe.fileType == kFileBoiler) b.ElevationUnit(2);
    } else if (IsManualGrid(recipe.fileType)) {
        const std::uint16_t dims = static_cast<std::uint16_t>(recipe.fileType - kFile2DManual + 2);
        b.LabelCounts(10, static_cast<std::uint16_t>(std::min<std::uint32_t>(rows, 100)),
                      dims > 2 ? 1 : 0, dims > 3 ? 1 : 0)
            .Steps(1, 1, 1, 1)
            .Order(1, 2, dims > 2 ? 3 : 0, dims > 3 ? 4 : 0);
        for (int i = 0; i < 10; ++i) b.Label(0, i, "C" + std::to_string(i + 1));
        for (std::uint32_t i = 0; i < rows && i < 100; ++i)
            b.Label(1, static_cast<int>(i), "ROW " + std::to_string(i + 1));
        b.Label(2, 0, "LEVEL").Label(3, 0, "UNIT");
    } else if (recipe.fileType == kFileManual || recipe.fileType == kFileIncremental) {
        for (std::uint32_t i = 0; i < n; ++i) b.StoredId(i, "MAN-" + std::to_string(i));
    } else {
        const std::string lastRow = std::to_string(rows);
        // Both ends get the width of the last row: 4 readings give 001 to 001, and 25000 give 0001
        // to 2500.
        const std::size_t width = std::max<std::size_t>(3, lastRow.size());
        const std::string firstRow = std::string(width - 1, '0') + "1";
        b.Grid("PLANT-", "", "", firstRow, std::string(width - lastRow.size(), '0') + lastRow, "A",
               "J")
            .Order(1, 2, 0)
            .Pattern(0);
        if (recipe.fileType == kFileLinearCpt || recipe.fileType == kFile2DCpt ||
            recipe.fileType == kFileBoiler)
            for (int i = 0; i < 10; ++i) b.CustomPoint(i, "POINT " + std::to_string(i));
        if (recipe.fileType == kFileBoiler) b.ElevationUnit(2);
    }
    // The table holds an entry for every position of the grid, read or not.
    b.EntryCount(positions);
    b.IdCount(n).SetupCount(2).Description("SYNTHETIC").InspectorId("TVOGEN").Location("BENCH");
    b.Note(0, "GENERATED").Note(1, "100% SYNTHETIC");
    if (recipe.gaugeType == 7) {
        SetupRecord7 f;
        f.used = 1;
        f.velocity = 232000;
        f.range = 100000;
        f.dacMode = 1;
        b.Setup7(0, f).Setup7(1, f);
    } else {
        SetupRecord56 s;
        s.used = 1;
        s.velocity = 233000;
        s.name = "STEEL";
        b.Setup56(0, s).Setup56(1, s);
    }
    std::uint32_t inEntry = 0;  // readings held in their entries so far
    for (std::uint32_t i = 0; i < n; ++i) {
        // These tests look at the position itself, and the first match wins. With waveformEvery 3
        // and thicknessEvery 2, positions 0 to 3 become a reading in its entry, a thickness
        // record, a waveform record and a thickness record. An emptyEvery of 4 would skip position
        // 3.
        if (recipe.emptyEvery != 0 && i % recipe.emptyEvery == recipe.emptyEvery - 1) continue;
        if (recipe.waveformEvery != 0 && i % recipe.waveformEvery == recipe.waveformEvery - 1) {
            TvoWaveform w;
            w.head.word0 = 1u << 11 | (recipe.bScanMark ? 1u << 19 : 0u);
            w.sampleCount = 159;
            // Twice sampleCount values. Adding i makes neighbouring records differ, and the mask
            // keeps 14 bits: at i = 0 the last value is 317 * 37 = 11729.
            for (int k = 0; k < 318; ++k)
                w.samples.push_back(static_cast<std::uint16_t>((k * 37 + i) & 0x3FFF));
            b.WaveformEntry(i, w, 1u << 11);
        } else if (recipe.thicknessEvery == 0 ||
                   i % recipe.thicknessEvery != recipe.thicknessEvery - 1) {
            IdEntry e;
            e.word0 = (kKindInEntry << 29) | 0x20;
            // Only the low 16 bits stay, so this wraps to 0 at i = 64536; gauge 7 also gets the
            // whole number in word1.
            e.valueLow = static_cast<std::uint16_t>(1000 + i);
            e.notesMask = static_cast<std::uint16_t>(i % 3);
            if (recipe.gaugeType == 7) e.word1 = 1000 + i;
            ++inEntry;
            // The count of readings in entries decides, not the position: with thicknessEvery 2
            // and velocityEvery 2, positions 2 and 6 hold velocities.
            if (recipe.velocityEvery != 0 && inEntry % recipe.velocityEvery == 0) {
                // A velocity reading: the thickness field holds its mark (0xFFFFA) and the
                // third word the velocity (0.2330).
                e.word0 = (kKindInEntry << 29) | 0xFu << 5;
                // The low 16 bits of the mark; its top digit F went into word0 from bit 5 on,
                // where other readings in entries have 1.
                e.valueLow = 0xFFFA;
                e.word2 = 23300;
            }
            b.Entry(i, e);
        } else {
            TvoThickness t;
            for (int k = 0; k < 20; ++k) {
                t.first.push_back(static_cast<std::uint16_t>(100 + k));
                t.second.push_back(static_cast<std::uint16_t>(200 + k));
                t.points.push_back(static_cast<std::uint16_t>(0x0101 * k));
            }
            t.trailer[2] = 10;
            t.trailerValue = 50000;
            b.ThicknessEntry(i, t, 1u << 11);
        }
    }
    return b;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> MakeCorpus() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    // Each file type family once, the three gauge types spread over them.
    const std::pair<std::uint32_t, std::uint8_t> kinds[] = {
        {kFileLinear, 5}, {kFileLinearCpt, 7}, {kFile2D, 5},       {kFileBoiler, 6},
        {kFileManual, 6}, {kFile3DManual, 7},  {kFile4DManual, 5},
    };
    for (const auto& [type, gauge] : kinds) {
        SampleRecipe recipe;
        recipe.fileType = type;
        recipe.gaugeType = gauge;
        recipe.readings = 4;
        recipe.waveformEvery = 3;
        files.emplace_back("type" + std::to_string(type) + "_gauge" + std::to_string(gauge),
                           MakeSample(recipe).Build());
    }
    SampleRecipe small;
    small.readings = 4;
    small.waveformEvery = 3;
    std::vector<std::uint8_t> good = MakeSample(small).Build();
    files.emplace_back("cut_in_notes",
                       std::vector<std::uint8_t>(good.begin(), good.begin() + 4900));
    files.emplace_back("cut_in_records", std::vector<std::uint8_t>(good.begin(), good.end() - 100));
    // Each variant below changes a copy of b, so no change carries over into the next.
    TvoBuilder b = MakeSample(small);
    files.emplace_back("step_zero", TvoBuilder(b).Steps(0, 1, 0).Build());
    files.emplace_back("end_below_start", TvoBuilder(b).StartId("009A").EndId("001A").Build());
    files.emplace_back("no_nul_description",
                       TvoBuilder(b).Description(std::string(40, 'D')).Build());
    TvoLayout layout;
    // Built only for its offsets, which fit the patched copies because the patch is their one
    // change. They depend on the recipe: position 1 is a thickness record and position 2 a
    // waveform record, so changing small moves what the patches hit.
    b.Build(&layout);
    files.emplace_back("oversize_count",
                       TvoBuilder(b).PatchU16(layout.recordOffsets[0] + 1288, 9999).Build());
    files.emplace_back("offset_past_end",
                       TvoBuilder(b).PatchU32(layout.entryBase + 16 + 4, 0x7FFFFF00).Build());
    files.emplace_back("huge_samples",
                       TvoBuilder(b).PatchU16(layout.recordOffsets[1] + 20, 0xFFFF).Build());
    return files;
}

}  // namespace converter
