/*
 * Computes DAC curves and cuts them into vertical pieces for the chart. DrawDacCurves drives the
 * work: it refills g_dacTable from the point lists, ComputeDacCurve interpolates one value per
 * screen column, and DrawDacCurveSet calls DrawClippedCurve for each offset curve of the type.
 * Pieces gather in g_currentCurve until FinishCurve moves them to the next slot. The slots are
 * module state that fills up over calls, so DrawGraph clears them with ClearDacCurveBuffers before
 * a new reading.
 */
#include "dataview/chart/Dac.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "dataview/chart/GaugeScreen.h"

namespace dataview::chart {

DacTable g_dacTable;
CurveBuffer g_currentCurve;
std::array<CurveSlot, kCurveSlots> g_curveSlots;
int g_curveCount = 0;

void ResetDac() {
    g_dacTable = DacTable{};
    ClearDacCurveBuffers();
}

void DacTable::Init() {
    *this = DacTable{};
    firstColumn = kNoCurveColumn;
}

// Keeps points sorted by rising position with no position twice, which the interpolation relies
// on.
int DacTable::InsertPoint(unsigned position, unsigned amplitude) {
    // JIS keeps one place free for the point at position 0 that it adds.
    const int room = curveType == kDacJis ? kDacMaxPoints - 1 : kDacMaxPoints;
    if (pointCount >= room) return 1;
    // Tested before the next line, which would otherwise report 512 as 2. A negative amplitude
    // arrives as a huge unsigned value and returns 2.
    if (amplitude == 512) return 3;
    if (amplitude > 510) return 2;
    for (int i = 0; i < pointCount; ++i) {
        if (points[static_cast<std::size_t>(i)].position == position) {
            points[static_cast<std::size_t>(i)].amplitude = amplitude;
            return 4;
        }
    }
    int at = pointCount;
    // With positions 10 and 30 held, inserting 20 moves 30 up one place and stops at 10.
    while (at > 0 && points[static_cast<std::size_t>(at - 1)].position > position) {
        points[static_cast<std::size_t>(at)] = points[static_cast<std::size_t>(at - 1)];
        --at;
    }
    points[static_cast<std::size_t>(at)] = {position, amplitude};
    ++pointCount;
    return 0;
}

// Offsets are tenths of a dB added to the gain: -60 is -6 dB, about half the height, and -140
// about a fifth.
void DacTable::SetCurveOffsets(int type) {
    switch (type) {
        case kDacAsme3:
            offsets = {0, -60, -140, 0};
            break;
        case kDacJis:
            offsets = {60, 0, -60, -140};
            break;
        default:
            offsets = {0, 0, 0, 0};
            break;
    }
}

void ClearDacCurveBuffers() {
    g_currentCurve = CurveBuffer{};
    for (CurveSlot& slot : g_curveSlots) slot = CurveSlot{};
    g_curveCount = 0;
}

namespace {

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::max<std::int64_t>(INT_MIN, std::min<std::int64_t>(INT_MAX, v)));
}

// A curve value that neither a huge nor an undefined interpolation can make undefined.
unsigned CurveValue(double v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<unsigned>(v);
}

// Counts walked before the plot: an absurd delay against a tiny step ends the walk here.
constexpr long kMaxSteps = 20000000;

}  // namespace

// Fills t.curve with one value per step from the first visible count on; a 0 there ends the curve
// for the drawing. False means there is nothing to draw: no columns, fewer than two points, no
// usable step or a first column past the plot.
bool ComputeDacCurve(DacTable& t, int columns, int rangeCount, int delayCount, int zero,
                     int velocity, int units, int compression) {
    if (columns <= 0 || t.pointCount < 2) return false;
    t.step = 0;
    const int z = DistanceToCount(zero, 0, static_cast<unsigned>(velocity), units);
    std::array<double, kDacMaxPoints> slopes{};
    t.curve.fill(0);
    auto& p = t.points;
    if (t.curveType == kDacJis) {
        // Runs from the last point down so that none is overwritten. A second call finds position
        // 0 in place and adds nothing.
        if (p[0].position != 0 && t.pointCount < kDacMaxPoints) {
            for (int i = t.pointCount; i > 0; --i)
                p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i - 1)];
            p[0].position = 0;  // the amplitude stays that of the old first point
            ++t.pointCount;
        }
    } else {
        for (int i = 0; i + 1 < t.pointCount; ++i) {
            const DacPoint& a = p[static_cast<std::size_t>(i)];
            const DacPoint& b = p[static_cast<std::size_t>(i + 1)];
            // A zero amplitude or two points at one position have no exponential between them:
            // the segment is drawn flat.
            if (a.amplitude == 0 || b.amplitude == 0 || a.position == b.position) continue;
            // Logarithmic slope: amplitude 400 at 100 and 200 at 200 give ln 2 / -100, about
            // -0.00693, so the value at 150 is 400 * exp(-0.3466), cut to 282.
            slopes[static_cast<std::size_t>(i)] =
                std::log(double(a.amplitude) / b.amplitude) / (double(a.position) - b.position);
        }
    }
    // No range (or no velocity) gives no step: no curve, and no walk that never ends.
    const double s = double(rangeCount) / columns;
    if (!(s > 0) || !std::isfinite(s)) return false;
    t.step = s;

    const auto column = [&](double x) {
        return ValueToPixel(ClampToInt(static_cast<std::int64_t>(x) - z), delayCount, columns,
                            compression);
    };
    const unsigned lastPosition = p[static_cast<std::size_t>(t.pointCount - 1)].position;
    double x = p[0].position;
    // The first column: that of the first point (before the delay counts as column 0). The
    // columns only grow with x, so when it lies past the plot no later one lies inside.
    bool found = false;
    if (static_cast<std::uint64_t>(x) < lastPosition) {
        int col = column(x);
        if (col == -1) col = 0;
        if (col < columns) {
            t.firstColumn = col;
            found = true;
        }
    }
    long steps = 0;
    if (!found) {
        t.firstColumn = t.firstColumn < 0xFFFE ? 0xFFFE : kNoCurveColumn;
        return false;
    }

    std::size_t values = 0;
    for (int i = 0; i + 1 < t.pointCount && values < t.curve.size(); ++i) {
        const DacPoint& a = p[static_cast<std::size_t>(i)];
        const DacPoint& b = p[static_cast<std::size_t>(i + 1)];
        double m = 0, c = 0;
        if (t.curveType == kDacJis) {
            // The first JIS segment keeps m at 0 and so runs flat at its first amplitude; later
            // ones are straight lines.
            if (i != 0 && b.position != a.position)
                m = (double(b.amplitude) - a.amplitude) / (double(b.position) - a.position);
            c = a.amplitude - a.position * m;
        }
        // x runs on across segments instead of restarting at a.position, which keeps the columns
        // evenly spaced.
        while (b.position > x && values < t.curve.size() && steps++ < kMaxSteps) {
            if (static_cast<std::int64_t>(x) - z >= 0) {
                const int col = column(x);
                // Leaves only this loop, but x stands still, so later segments stop here as well.
                if (col > columns) break;
                if (col >= 0) {
                    t.curve[values++] =
                        t.curveType == kDacJis
                            ? CurveValue(std::trunc(m * x + c))
                            : CurveValue(
                                  a.amplitude *
                                  std::exp(slopes[static_cast<std::size_t>(i)] * (x - a.position)));
                }
            }
            x += s;
        }
    }
    return true;
}

void AddCurvePiece(int x, int low, int high) {
    CurveBuffer& b = g_currentCurve;
    if (b.count + 2 > kCurveValues) return;
    b.y[static_cast<std::size_t>(b.count)] = low;
    b.y[static_cast<std::size_t>(b.count + 1)] = high;
    b.x[static_cast<std::size_t>(b.count)] = x;
    b.x[static_cast<std::size_t>(b.count + 1)] = x;
    b.count += 2;
}

void FinishCurve(int colour, int lastColumn) {
    // Past six curves slot 0 is used again while g_curveCount keeps rising, so readers must cap
    // the count at kCurveSlots.
    const int slot = g_curveCount < kCurveSlots ? g_curveCount : 0;
    ++g_curveCount;
    CurveSlot& s = g_curveSlots[static_cast<std::size_t>(slot)];
    s.buffer = g_currentCurve;
    s.colour = colour;
    s.lastColumn = lastColumn;
    g_currentCurve = CurveBuffer{};
}

void DrawClippedCurve(DacTable& t, int offset, int x0, int w, int h, int colour, int f) {
    if (t.firstColumn == kNoCurveColumn || h <= 0) return;
    // Tenths of a dB to an amplitude factor: gain 60 with offset -60 gives 1, gain 60 alone about
    // 2.
    const double g = std::pow(10.0, (double(t.gain) + offset) / 10.0 / 20.0);
    // Counts per pixel: for h 250 it is 2.044, so value 400 at factor 1 is 195 pixels high.
    const double s = 511.0 / h;
    const auto height = [&](unsigned v) {
        const double y = std::trunc(g * v / s);
        // One pixel over the plot stands for everything higher, and the cast is kept off values
        // too large for int.
        return !std::isfinite(y) || y > h + 1 ? h + 1 : static_cast<int>(y);
    };
    const auto value = [&](int k) {
        return k >= 0 && k < kDacCurveColumns ? t.curve[static_cast<std::size_t>(k)] : 0u;
    };
    int x = x0 + std::min(t.firstColumn, kDacCurveColumns);
    int p = height(value(0));
    int lastQ = p;
    int k = 0;
    const auto piece = [&](int a, int b) {
        AddCurvePiece(x, std::min(a, b), std::max(a, b));
        LegLineCallback(x, std::min(a, b), std::max(a, b), colour);
    };
    // Each column gets a piece from its own height to the next one's. Heights 50, 48, 45 give
    // 48-50, 45-48 and again 45-48, since the last column has no successor and repeats the piece
    // before.
    while (k < w && x - x0 <= w && value(k) != 0) {
        if (value(k + 1) != 0) {
            const int q = height(value(k + 1));
            const int base = p > h + f ? p - f : p;
            piece(q, base);
            lastQ = q;
            p = value(k + 2) == 0 ? base : q;
        } else {
            piece(lastQ, p);
        }
        ++x;
        ++k;
    }
    // Also runs for an empty curve, which takes a slot with lastColumn -1.
    FinishCurve(colour, k - 1);
}

void DrawDacCurveSet(DacTable& t, int x0, int h, int w) {
    if (!t.dacOn) return;
    // offset is an index into DacTable::offsets, not the offset itself; selectedWhen is matched
    // against selectedCurve.
    struct Curve {
        int offset, colourEntry, selectedWhen;
    };
    static const Curve kAsme[] = {{0, 3, 1}};
    static const Curve kAsme3[] = {{0, 3, 1}, {1, 15, 2}, {2, 12, 3}};
    static const Curve kJis[] = {{0, 3, 1}, {1, 3, 2}, {2, 3, 3}, {3, 3, 4}};
    const Curve* begin = kAsme;
    const Curve* end = kAsme + 1;
    if (t.curveType == kDacAsme3) begin = kAsme3, end = kAsme3 + 3;
    if (t.curveType == kDacJis) begin = kJis, end = kJis + 4;
    if (t.curveType == kDacCust) return;
    for (const Curve* c = begin; c != end; ++c)
        DrawClippedCurve(t, t.offsets[static_cast<std::size_t>(c->offset)], x0, w, h,
                         GetGageColorTableEntry(c->colourEntry),
                         t.selectedCurve == c->selectedWhen ? 1 : 0);
}

DacColor DacCurveColor(int code) {
    if (code == 227) return {255, 0, 255};
    if (code == 252) return {255, 255, 0};
    return {255, 0, 0};
}

// The curve type must be known before the points go in, as it sets both the offsets and the room
// in the table. An unknown mode stays ASME, the value Init leaves.
void DrawDacCurves(int count, const int* positions, const int* amplitudes, const std::string& dac,
                   const std::string& mode, const std::string& selected,
                   const std::string& /*gainText*/, double velocity, double delay, double range,
                   double zero, int columns, const std::string& units, double gain,
                   const std::string& /*gridMode*/, double /*angle*/, double angleBeamThickness) {
    DacTable& t = g_dacTable;
    t.Init();
    t.dacOn = dac == "ON" ? 1 : 0;
    if (mode == "ASME") t.curveType = kDacAsme;
    if (mode == "ASME 3") t.curveType = kDacAsme3;
    if (mode == "JIS") t.curveType = kDacJis;
    if (selected == "0" || selected == "1") t.selectedCurve = 1;
    if (selected == "2") t.selectedCurve = 2;
    if (selected == "3") t.selectedCurve = 3;
    const double tenths = gain * 10.0;
    // Clamped first because casting a double outside the int range is undefined. 2.5 dB becomes
    // 25.
    t.gain = std::isfinite(tenths) ? static_cast<int>(std::max(-1e6, std::min(1e6, tenths))) : 0;
    t.SetCurveOffsets(t.curveType);
    for (int i = 0; i < count && positions && amplitudes; ++i)
        t.InsertPoint(static_cast<unsigned>(positions[i]), static_cast<unsigned>(amplitudes[i]));
    FillDrawingSetup(velocity, delay, range, zero, columns, units, angleBeamThickness);
    const DrawingSetup& s = g_drawingSetup;
    // The result can be ignored: after Init every false return leaves firstColumn at
    // kNoCurveColumn, on which DrawClippedCurve leaves at once.
    ComputeDacCurve(t, columns, s.rangeCount, s.delayCount, s.zero, s.velocity, s.units,
                    s.compression);
    DrawDacCurveSet(t, 0, GageScreenPlotHeight(0), columns);
}

}  // namespace dataview::chart
