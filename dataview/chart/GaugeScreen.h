// The gauge's own screen geometry and its angle-beam leg marks, as plain functions over module
// globals (the gauge firmware's drawing code, reused so the data view's overlays fall in the
// same columns as on the gauge). Used on the user-interface thread only.
//
// Units: distances in 1/10000 of the setup's unit (inch, millimetre or microsecond), velocity
// in 1/100000 inch per microsecond, time counts of 12.5 ns of two-way travel time, heights in
// gauge-screen pixels.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace dataview::chart {

enum GageUnits { kUnitsInch = 0, kUnitsMm = 1, kUnitsUs = 2 };

struct DrawingSetup {
    int velocity = 0;
    int delay = 0;
    int range = 0;
    int zero = 0;
    int columns = 0;
    int units = kUnitsInch;
    int angleBeamThickness = 0;
    int rangeCount = 0;
    int compression = 0;
    int delayCount = 0;
    int legLength = 0;
    int layoutMode = 0;
};
extern DrawingSetup g_drawingSetup;

// Beam geometry of the last SetBeamAngle.
struct BeamGeometry {
    float thickness = 0, sine = 0, cosine = 0, tangent = 0, legLength = 0, surfaceDistance = 0;
};
extern BeamGeometry g_beam;

constexpr int kFirstLegSet = 23;
constexpr int kLastLegSet = 31;
constexpr int kMaxLegLines = 3000;

struct LegLine {
    double x1, x2, y1, y2;
};

struct LegStore {
    std::vector<LegLine> lines;  // at most kMaxLegLines
    int firstLegSet = kFirstLegSet;
    std::vector<std::string> labelX;     // decimal x of each label
    std::vector<std::string> labelText;  // "L1", "L2", ...
    std::string labelLine;               // the text of the leg label static
    std::string gridMode;                // grid mode of the last drawing with legs
};
extern LegStore g_legs;

// Back to the state at program start (tests).
void ResetGaugeScreen();

// The gauge's one-byte colours.
extern const std::array<int, 27> kGageColorTable;
int GetGageColorTableEntry(int index);

float DistanceToCountScaled(int distance, int offset, unsigned velocity, int units);
int DistanceToCount(int distance, int offset, unsigned velocity, int units);
int ColumnCompression(int range, int velocity, int units, int columns);
int ValueToPixel(int count, int delayCount, int columns, int compression);
int GageScreenPlotHeight(int mode);

// "IN" 0, "MM" 1, "US" 2; another text gives -1.
int UnitsCode(const std::string& units);

void FillDrawingSetup(double velocity, double delay, double range, double zero, int columns,
                      const std::string& units, double angleBeamThickness);

// sin(i degrees) rounded to 4 decimals, i from 0 to 89.
extern const std::array<float, 90> kSineTable;
// Beam geometry for a whole-degree angle; false (and nothing stored) outside 1 to 89.
bool SetBeamAngle(int angle, float thickness);
float GetLegLength();

// Font 0 of the gauge: characters 0x20 to 0x5F, 6 pixels each.
int GageFontCharWidth(int font, char c);
int GageFontTextWidth(int font, const std::string& text);

void LegLineCallback(int x, int y1, int y2, int colour);
void AddLegLabel(int x, const std::string& text);
void DrawLegLabel(int xOrigin, int font, int column, int leg, int width);
void DrawScaleLines(int step, int delayCount, int offset, int velocity, int units, int compression,
                    int xOrigin, int y1, int y2, int labelY, int font, int width, int lineColour,
                    int labelColour);
void DrawLegs(double velocity, double delay, double range, double zero, int columns,
              const std::string& units, const std::string& gridMode, double angle,
              double angleBeamThickness);

// The 121-character line of leg labels for the labels in the store.
std::string BuildLegLabelLine(const std::vector<std::string>& labelX,
                              const std::vector<std::string>& labelText);

}  // namespace dataview::chart
