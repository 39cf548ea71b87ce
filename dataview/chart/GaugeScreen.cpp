/*
 * Works out where the leg ends of an angle beam fall on a screen of columns, and lays out their
 * labels in a text line of fixed width. DrawLegs scales the setup values to integers, gets a leg
 * length from thickness and angle, then steps through multiples of it, turning distance into count
 * and count into column. The setup, beam and leg results live in globals, so the setup must be
 * filled before legs are placed. BuildLegLabelLine works only on the label lists passed to it.
 */
#include "dataview/chart/GaugeScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "dataview/DataFile.h"

namespace dataview::chart {

DrawingSetup g_drawingSetup;
BeamGeometry g_beam;
LegStore g_legs;

// Indexed by whole degrees 0 to 89 and rounded to four decimals. There is no entry for 90, which
// limits the angles SetBeamAngle can take.
const std::array<float, 90> kSineTable = [] {
    std::array<float, 90> t{};
    for (int i = 0; i < 90; ++i)
        t[static_cast<std::size_t>(i)] = static_cast<float>(
            std::round(std::sin(i * 3.14159265358979323846 / 180.0) * 10000.0) / 10000.0);
    return t;
}();

void ResetGaugeScreen() {
    g_drawingSetup = DrawingSetup{};
    g_beam = BeamGeometry{};
    g_legs = LegStore{};
}

const std::array<int, 27> kGageColorTable = {0,  64, 128, 224, 8,   16,  28,  1, 2,
                                             3,  72, 144, 252, 65,  130, 227, 9, 18,
                                             31, 73, 146, 219, 240, 1,   255, 5, 4};

int GetGageColorTableEntry(int index) {
    if (index < 0 || index >= static_cast<int>(kGageColorTable.size())) return 0;
    return kGageColorTable[static_cast<std::size_t>(index)];
}

namespace {

// Truncation towards zero that a value outside int (or not a number) cannot make undefined.
int TruncToInt(double v) {
    // NaN fails both comparisons below, so it has to be caught before the cast.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

// Distance and offset are in 1/10000 units and velocity in 1/100000, as FillDrawingSetup scales
// them. The result is still 10000 times the count. One inch at 0.2330 is 10000 / (23300 / 80) *
// 100000 * 2, about 6866953, which DistanceToCount cuts to 686.
float DistanceToCountScaled(int distance, int offset, unsigned velocity, int units) {
    const float d = static_cast<float>(distance);
    const float b = static_cast<float>(offset);
    switch (units) {
        case kUnitsMm:
            return ((d / 25.4f / (static_cast<float>(velocity) / 80.0f)) * 100000.0f + b) * 2.0f;
        case kUnitsUs:
            return ((d / 2500.0f) * 100000.0f + b) * 2.0f;
        default:
            return ((d / (static_cast<float>(velocity) / 80.0f)) * 100000.0f + b) * 2.0f;
    }
}

int DistanceToCount(int distance, int offset, unsigned velocity, int units) {
    // A velocity of 0 gives an infinite count, held at the largest integer.
    return TruncToInt(DistanceToCountScaled(distance, offset, velocity, units) / 10000.0f);
}

// The result is counts per column times 100, so ValueToPixel can work in integers. In inches,
// range 11000, velocity 23300 and 280 columns give 269; the same range is 755 counts, and 75500 /
// 269 lands on column 280.
int ColumnCompression(int range, int velocity, int units, int columns) {
    const float a = static_cast<float>(range);
    // This branch ignores the columns argument: the factor 0.2857 matches a width of 280 columns.
    if (units == kUnitsUs) return TruncToInt(a * 0.2857f / 100.0f);
    // No columns or no velocity: no compression, and nothing is drawn that divides by it.
    if (columns <= 0 || velocity == 0) return 0;
    float f = 160.0f / static_cast<float>(columns);
    if (units == kUnitsMm)
        f = f / 25.4f * 100000.0f;
    else
        f = f * 10000.0f;
    f = f * a / static_cast<float>(static_cast<unsigned>(velocity));
    f = units == kUnitsMm ? f / 100.0f : f / 10.0f;
    return TruncToInt(f);
}

// Gives -1 before the delay and columns + 1 past the right edge; DrawScaleLines relies on both
// values to start and stop.
int ValueToPixel(int count, int delayCount, int columns, int compression) {
    if (count <= delayCount) return count < delayCount ? -1 : 0;
    // A compression of 0 or less places every count beyond the screen.
    if (compression <= 0) return columns + 1;
    // The 64-bit difference keeps the multiplication by 100 from overflowing int.
    const std::int64_t e = (static_cast<std::int64_t>(count) - delayCount) * 100 / compression;
    return e > columns ? columns + 1 : static_cast<int>(e);
}

int GageScreenPlotHeight(int mode) {
    switch (mode) {
        case 0:
        case 1:
            return 115;
        case 2:
            return 166;
        case 3:
            return 220;
        case 4:
        case 7:
            return 90;
        default:
            return 0;
    }
}

int UnitsCode(const std::string& units) {
    if (units == "IN") return kUnitsInch;
    if (units == "MM") return kUnitsMm;
    if (units == "US") return kUnitsUs;
    return -1;
}

void FillDrawingSetup(double velocity, double delay, double range, double zero, int columns,
                      const std::string& units, double angleBeamThickness) {
    DrawingSetup& s = g_drawingSetup;
    s.velocity = TruncToInt(static_cast<float>(velocity) * 100000.0f);
    s.delay = TruncToInt(static_cast<float>(delay) * 10000.0f);
    s.range = TruncToInt(static_cast<float>(range) * 10000.0f);
    s.zero = TruncToInt(static_cast<float>(zero) * 10000.0f);
    s.columns = columns;
    // An unknown unit text keeps the previous unit. This must come before the counts below, which
    // depend on it.
    if (const int code = UnitsCode(units); code >= 0) s.units = code;
    s.angleBeamThickness = TruncToInt(static_cast<float>(angleBeamThickness) * 10000.0f);
    // The screen spans 110 percent of the range: a range of 1.0 is stored as 10000 and converted
    // as 11000.
    const int range11 = TruncToInt(s.range * 1.1);
    const unsigned v = static_cast<unsigned>(s.velocity);
    s.rangeCount = DistanceToCount(range11, 0, v, s.units);
    s.compression = ColumnCompression(range11, s.velocity, s.units, columns);
    s.delayCount = DistanceToCount(s.delay, 0, v, s.units);
    s.layoutMode = 0;
}

// Returns false and leaves g_beam untouched when the angle is out of range. At 60 degrees the
// cosine is 0.5, so a thickness of 5000 gives a leg length of 10000 and a surface distance of
// 8660.
bool SetBeamAngle(int angle, float thickness) {
    // The table has a cosine only for 1 to 89 degrees.
    if (angle < 1 || angle > 89) return false;
    const float s = kSineTable[static_cast<std::size_t>(angle)];
    // The cosine is read as the sine of the complementary angle.
    const float k = kSineTable[static_cast<std::size_t>(90 - angle)];
    g_beam.thickness = thickness;
    g_beam.sine = s;
    g_beam.cosine = k;
    g_beam.tangent = s / k;
    g_beam.legLength = thickness / k;
    g_beam.surfaceDistance = s / k * thickness;
    return true;
}

float GetLegLength() { return g_beam.legLength; }

int GageFontCharWidth(int font, char c) {
    // Without the unsigned cast, bytes above 0x7F could be negative where char is signed.
    const auto u = static_cast<unsigned char>(c);
    if (font != 0 || u < 0x20 || u > 0x5F) return 0;
    return 6;
}

int GageFontTextWidth(int font, const std::string& text) {
    int w = 0;
    for (char c : text) w += GageFontCharWidth(font, c);
    return w;
}

void LegLineCallback(int x, int y1, int y2, int /*colour*/) {
    if (g_legs.gridMode != "LEGS") return;
    if (static_cast<int>(g_legs.lines.size()) >= kMaxLegLines) return;
    // Stored as both x values, then both y values; equal x values make the line vertical.
    g_legs.lines.push_back({double(x), double(x), double(y1), double(y2)});
}

void AddLegLabel(int x, const std::string& text) {
    g_legs.labelX.push_back(std::to_string(x));
    g_legs.labelText.push_back(text);
}

void DrawLegLabel(int xOrigin, int font, int column, int leg, int width) {
    const std::string text = "L" + std::to_string(leg);
    const int tw = GageFontTextWidth(font, text);
    // The label stays inside the width.
    if (width < tw + column - 4) column = width - tw + 4;
    AddLegLabel(xOrigin + std::max(column, 4) - 4, text);
}

void DrawScaleLines(int step, int delayCount, int offset, int velocity, int units, int compression,
                    int xOrigin, int y1, int y2, int labelY, int font, int width, int lineColour,
                    int /*labelColour*/) {
    // Without a step, a velocity or a compression no leg end can be placed.
    if (step <= 0 || velocity <= 0 || compression <= 0) return;
    const unsigned v = static_cast<unsigned>(velocity);
    const auto countAt = [&](std::int64_t distance) {
        return DistanceToCount(TruncToInt(static_cast<double>(distance)), offset, v, units);
    };
    // Skip the leg ends that lie before the delay. A distance past int range ends the search.
    int n = 1;
    // Kept in 64 bits, with a check before each step, so that the multiples of the leg length
    // cannot overflow.
    std::int64_t u = step;
    int count = countAt(u);
    while (ValueToPixel(count, delayCount, width, compression) < 0) {
        if (u > INT_MAX - step || n >= 1000000) return;
        ++n;
        u += step;
        count = countAt(u);
    }
    // Starts at the first visible leg, and n stays its true number: with leg counts 686 and 1373
    // and a delay of 1000, the first label is L2.
    std::int64_t a = static_cast<std::int64_t>(step) * n;
    int column;
    while ((column = ValueToPixel(count, delayCount, width, compression)) <= width) {
        // The line limit also ends the loop when legs are so short that many share one column.
        if (static_cast<int>(g_legs.lines.size()) >= kMaxLegLines || a > INT_MAX - step) return;
        LegLineCallback(xOrigin + column, y1, y2, lineColour);
        if (labelY != 0) DrawLegLabel(xOrigin, font, column, n, width);
        a += step;
        count = countAt(a);
        ++n;
    }
}

void DrawLegs(double velocity, double delay, double range, double zero, int columns,
              const std::string& units, const std::string& gridMode, double angle,
              double angleBeamThickness) {
    // Runs for every grid mode, so the drawing setup is refreshed even when no legs are wanted.
    FillDrawingSetup(velocity, delay, range, zero, columns, units, angleBeamThickness);
    if (gridMode != "LEGS") return;
    // Must be set before DrawScaleLines, because LegLineCallback drops lines in any other mode.
    g_legs.gridMode = "LEGS";
    g_legs.firstLegSet = kFirstLegSet;
    g_legs.labelLine.clear();
    g_legs.labelX.clear();
    g_legs.labelText.clear();
    g_legs.lines.clear();
    const DrawingSetup& s = g_drawingSetup;
    // The lists are already cleared here, so an unusable angle leaves no old legs behind. A
    // fraction is cut off: 45.7 uses the entry for 45.
    if (!std::isfinite(angle) ||
        !SetBeamAngle(TruncToInt(angle), static_cast<float>(s.angleBeamThickness)))
        return;
    const int legLength = TruncToInt(GetLegLength());
    g_drawingSetup.legLength = legLength;
    DrawScaleLines(legLength, s.delayCount, s.zero, s.velocity, s.units, s.compression, 1, 19, 184,
                   186, 0, s.columns, GetGageColorTableEntry(11), GetGageColorTableEntry(0));
}

namespace {

constexpr std::size_t kLabelLineWidth = 121;

// Cuts or pads the line to exactly 121 characters.
void FitLine(std::string& line) {
    if (line.size() > kLabelLineWidth) line.resize(kLabelLineWidth);
    line.append(kLabelLineWidth - line.size(), ' ');
}

}  // namespace

// Up to 16 labels are placed by their x position, 17 to 30 by gaps between them; no labels or more
// than 30 give a blank line.
std::string BuildLegLabelLine(const std::vector<std::string>& labelX,
                              const std::vector<std::string>& labelText) {
    const int n = static_cast<int>(std::min(labelX.size(), labelText.size()));
    std::string line;
    const auto xAt = [&](int i) { return dataview::ToInt(labelX[static_cast<std::size_t>(i)]); };
    const auto put = [&](int i, bool third) {
        const std::string& t = labelText[static_cast<std::size_t>(i)];
        line += t.substr(0, third ? 3 : 2);
    };
    if (n >= 1 && n <= 16) {
        for (int i = 0; i < n; ++i) {
            const int xi = xAt(i);
            const int base = static_cast<int>(xi / 2.1);
            int column = base - i;
            // These two cases replace the column, while the later ones adjust it. With 10 labels,
            // index 3 at x 100 has base 47, becomes 41, then 42.
            if (n > 5 && i > 2) column = base - 3 - i;
            if (n > 9 && i > 9) column = base - 2 - i;
            if (i == 2) column -= 1;
            if (i == 3) column += 1;
            if (n > 8 && i >= 5 && xi > 70) column -= 2;
            if (n > 8 && i >= 9 && xi > 80) column -= 1;
            if (column > static_cast<int>(kLabelLineWidth)) break;
            // The size is cast to int so that a negative column compares correctly. A column
            // already passed adds no spaces, and the label follows directly.
            if (column > static_cast<int>(line.size())) line.append(column - line.size(), ' ');
            put(i, i >= 9);
        }
    } else if (n >= 17 && n <= 30) {
        // The last two labels have no two neighbours after them: they keep the positions
        // (and so the spacing) of the label before them.
        for (int i = 0; i < n; ++i) {
            const int j = std::min(i, n - 3);
            const int x0 = xAt(j);
            const bool wide = xAt(j + 1) - x0 > 11 && xAt(j + 2) - xAt(j + 1) > 11;
            int gap = static_cast<int>(x0 / 2.1) - i;
            if (wide && n > 10) gap = i == 0 ? 4 : i <= 2 ? 2 : i <= 8 ? 1 : 0;
            // From 21 labels on there is no room for gaps, so two-character labels are run
            // together.
            if (n >= 21) gap = 0;
            if (gap > 0) line.append(static_cast<std::size_t>(gap), ' ');
            put(i, i >= 9 && n < 21);
            if (line.size() > kLabelLineWidth) break;
        }
    }
    FitLine(line);
    return line;
}

}  // namespace dataview::chart
