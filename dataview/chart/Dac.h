// DAC (distance-amplitude correction) curves as the gauge draws them: the point table, the
// curve value of every screen column by interpolation between the points, the curve cut into
// vertical pieces in gauge-screen pixels, and up to six curve slots that the data view turns
// into chart data sets. Plain functions over module globals, fixed buffers, UI thread only.
#pragma once

#include <array>
#include <string>

namespace dataview::chart {

enum DacCurveType { kDacAsme = 0, kDacAsme3 = 1, kDacJis = 2, kDacCust = 3 };

constexpr int kDacMaxPoints = 25;
constexpr int kDacCurveColumns = 318;
constexpr int kNoCurveColumn = 0xFFFF;

struct DacPoint {
    unsigned position = 0;   // time count
    unsigned amplitude = 0;  // 0 to 510
};

struct DacTable {
    std::array<DacPoint, kDacMaxPoints> points{};
    std::array<unsigned, kDacCurveColumns> curve{};  // 0 ends the curve
    int pointCount = 0;
    int dacOn = 0;
    int curveType = kDacAsme;
    double step = 0;
    int firstColumn = kNoCurveColumn;
    int gain = 0;           // tenths of a dB
    int selectedCurve = 0;  // 1 to 3, 0 none
    std::array<int, 4> offsets{};

    void Init();
    // 0 inserted, 1 table full, 2 amplitude above 510, 3 amplitude 512, 4 existing point updated.
    int InsertPoint(unsigned position, unsigned amplitude);
    void SetCurveOffsets(int type);
};
extern DacTable g_dacTable;

// Pieces of one curve: two values per piece (low and high), the column twice.
constexpr int kCurveValues = 2 * kDacCurveColumns;
struct CurveBuffer {
    std::array<double, kCurveValues> y{};
    std::array<double, kCurveValues> x{};
    int count = 0;
};
struct CurveSlot {
    CurveBuffer buffer;
    int colour = 0;
    int lastColumn = 0;
};
constexpr int kCurveSlots = 6;
extern CurveBuffer g_currentCurve;
extern std::array<CurveSlot, kCurveSlots> g_curveSlots;
extern int g_curveCount;
// Chart data set of curve slot k.
constexpr std::array<int, kCurveSlots> kDacSets = {12, 14, 15, 16, 17, 18};

// Back to the state at program start (tests).
void ResetDac();

void ClearDacCurveBuffers();
bool ComputeDacCurve(DacTable& table, int columns, int rangeCount, int delayCount, int zero,
                     int velocity, int units, int compression);
void DrawDacCurveSet(DacTable& table, int xOrigin, int height, int width);
void DrawClippedCurve(DacTable& table, int offset, int xOrigin, int width, int height, int colour,
                      int selected);
void AddCurvePiece(int x, int low, int high);
void FinishCurve(int colour, int lastColumn);

struct DacColor {
    int r, g, b;
};
DacColor DacCurveColor(int code);

void DrawDacCurves(int count, const int* positions, const int* amplitudes, const std::string& dac,
                   const std::string& mode, const std::string& selected,
                   const std::string& gainText, double velocity, double delay, double range,
                   double zero, int columns, const std::string& units, double gain,
                   const std::string& gridMode, double angle, double angleBeamThickness);

}  // namespace dataview::chart
