/*
 * Draws the selected reading: either the A-scan, with waveform, markers, gates, DAC curves and leg
 * lines, or the B-scan strip of the segment or record around it. DrawGraph runs a full drawing
 * from the dialog's texts, the parsed file and the setup parameters, then calls DrawBScan and
 * writes the title. Everything goes into numbered chart data sets, and several numbers serve more
 * than one shape, so sets are switched off before the shapes of the new reading are defined. The
 * B-scan series live in members and are rebuilt only when the drawn window changes or a start
 * reading is selected.
 */
#include "dataview/chart/DataViewGraph.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "datalog/Blocks.h"
#include "dataview/chart/Dac.h"
#include "dataview/chart/GaugeScreen.h"
#include "resources/ids/dataview.h"

namespace dataview::chart {

using platform::chart::Color;

namespace {

const Color kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGreen{0, 255, 0}, kDarkGreen{0, 204, 0},
    kRed{255, 0, 0}, kYellow{255, 255, 0}, kBlue{0, 0, 255}, kCyan{0, 255, 255},
    kOrange{255, 165, 0};

bool IsBScanMark(const std::string& s) { return datalog::IsSegmentMark(s) || s == "BODY ZERO"; }

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Text after the first "=" of a KEY=value entry.
std::string ValueOf(const std::string& entry) {
    const auto eq = entry.find('=');
    return eq == std::string::npos ? std::string() : entry.substr(eq + 1);
}

// One title carries both ends of the axis: the delay text as it stands, 75 blanks, then the end
// value with three decimals. The blanks push the second number towards the right end, so they
// depend on the title's font size.
std::string AScanAxisTitle(const std::string& delayText, double end) {
    char number[64];
    std::snprintf(number, sizeof number, "%.3f", end);
    return delayText + std::string(75, ' ') + number;
}

void Define(platform::chart::Chart& c, int set, const char* name, const std::vector<double>& x,
            const std::vector<double>& y) {
    c.DefineDataSet(set, name, x.data(), y.data(), static_cast<int>(std::min(x.size(), y.size())));
}

// A line set: enabled, type 0, plot type 0 on the first axis pair.
void LineSet(platform::chart::Chart& c, int set, int thickness, Color colour) {
    c.SDataEnable(set, true);
    c.SDataType(set, 0);
    c.SPlotType(set, 0);
    c.SPlotLineThickness(set, thickness);
    c.SPlotLineColor(set, colour);
    c.SPlotRefAxes(set, 0);
}

// One scatter symbol, shape 2 size 5.
void MarkerSet(platform::chart::Chart& c, int set, Color colour) {
    c.SDataEnable(set, true);
    c.SPlotType(set, 2);
    c.SPlotScatterColor(set, colour);
    c.SPlotScatterShape(set, 2);
    c.SPlotScatterSize(set, 5);
}

void AxisGrid(platform::chart::Chart& c, int axis) {
    c.AxisGridEnable(axis, true);
    c.AxisGridColor(axis, kWhite);
    c.AxisColor(axis, kWhite);
    c.AxisGridLineStyle(axis, 0);
    c.AxisGridType(axis, 1);
}

void Scale(platform::chart::Chart& c, int axis, double max, double tick) {
    c.AxisAutoAxis(axis, false);
    c.AxisMax(axis, max);
    c.AxisMajorTickInterval(axis, tick);
    c.AxisMinorTicks(axis, 4);
}

int ModelRow(const CDataViewDlg& d) { return d.ModelRow(d.m_nSelectedRow); }

}  // namespace

// Reads the number at the front of the text and ignores what follows: "12.5 mm" gives 12.5. Blank,
// non-numeric and out-of-range texts give 0, so callers never see an infinity or NaN.
double Decimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    // Keeps out words that from_chars would accept, such as "inf" and "nan"; the signed forms are
    // caught by isfinite below.
    if (begin < end && (*begin == '-' || *begin == '.' || (*begin >= '0' && *begin <= '9'))) {
        if (std::from_chars(begin, end, v, std::chars_format::general).ec != std::errc()) v = 0;
    }
    return std::isfinite(v) ? v : 0;
}

// Gives each column a low and a high value. The low is the smallest of the column and its two
// neighbours, or 0 with floor; the first and last columns use their own value. Values 5, 9, 4
// without floor give (5,5), (4,9), (4,4). Columns past the end of values count as 0.
std::vector<std::pair<int, int>> BuildPeakEnvelope(const std::vector<int>& values, int n,
                                                   bool floor) {
    n = std::max(0, std::min(n, 318));
    const auto at = [&](int i) {
        return i >= 0 && i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)]
                                                             : 0;
    };
    std::vector<std::pair<int, int>> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        int low = at(i);
        if (i >= 1 && i < n - 1) low = std::min({at(i - 1), at(i), at(i + 1)});
        out[static_cast<std::size_t>(i)] = {floor ? 0 : low, at(i)};
    }
    return out;
}

// One continuous line for a gate: an arrowhead at the left end, the bar at level, an arrowhead at
// the right end. Each head is five strokes that start wide and narrow down, returning to the tip
// between strokes. For xs 20 and level 50 the first goes (14,55), (14,45), (20,50). flatten 1
// presses the upper half onto the level, 2 the lower half.
GateShape BuildGate(double xs, double xe, double level, int flatten) {
    GateShape g;
    const auto add = [&](double x, double y) {
        g.x.push_back(x);
        g.y.push_back(y);
    };
    const auto up = [&](double e) { return flatten == 1 ? level : level + e; };
    const auto down = [&](double e) { return flatten == 2 ? level : level - e; };
    add(xs, level);
    for (int d = 6; d >= 2; --d) {
        add(xs - d, up(d - 1));
        add(xs - d, down(d - 1));
        add(xs, level);
    }
    add(xe, level);
    for (int d = 6; d >= 2; --d) {
        add(xe + d, up(d - 1));
        add(xe + d, down(d - 1));
        if (d != 2) add(xe, level);
    }
    return g;
}

std::unique_ptr<CDataViewChart> MakeDataViewGraph(CDataViewDlg&) {
    return std::make_unique<CDataViewGraph>();
}

void CDataViewGraph::Attach(CDataViewDlg& d) {
    auto* control = d.GetControl<platform::ui::ChartControl>(IDC_DV_CHART);
    if (control != m_control) {
        m_control = control;
        m_chart.Attach(control);
    }
}

// Frames the A-scan with four axes: 0 and 2 run along the bottom and top over w points, 1 and 3
// along the left and right over h. The intercepts at 0, h, 0 and w place them.
void CDataViewGraph::SetAScanAxes(CDataViewDlg& d, int w, int h, const std::string& axisTitle) {
    platform::chart::Chart& c = m_chart;
    // These sets belong to the B-scan, but DrawReject uses 10 and 11 too, so it must run after
    // this.
    for (int s : {9, 10, 11, 19, 20, 21}) c.SDataEnable(s, false);
    c.AxisEnable(0, true);
    c.AxisEnable(1, true);
    c.AxisEnable(2, false);
    // The strip below 0 holds the markers, which DrawGraph draws at -2 to -10.
    const double min = d.m_file.m_bBScanRecordFile ? -10 : -5;

    Scale(c, 0, w, w);
    c.AxisIntercept(0, 0);
    c.AxisInterceptTrack(0, false);
    AxisGrid(c, 0);
    c.AxisLabelFontSize(0, 7);
    c.AxisTitleString(0, axisTitle);
    c.AxisTitlePos(0, 0);
    c.AxisTitleFontSize(0, 11);
    c.AxisTitleColor(0, kYellow);
    c.AxisLabelColor(0, kBlack);

    Scale(c, 1, h, h);
    c.AxisIntercept(1, 0);
    c.AxisMin(1, min);
    c.AxisLabelFontSize(1, 8);
    AxisGrid(c, 1);

    c.AxisEnable(2, true);
    Scale(c, 2, w, w);
    c.AxisInterceptTrack(2, false);
    c.AxisIntercept(2, h);
    AxisGrid(c, 2);

    c.AxisEnable(3, true);
    Scale(c, 3, h, h);
    c.AxisIntercept(3, w);
    c.AxisMin(3, min);
    c.AxisLabelFontSize(3, 8);
    AxisGrid(c, 3);
}

// The frame for a reading without waveform, and for flaw detector files also the blank start
// before each drawing: it switches off the gates, DAC curves and peak line of the reading before.
void CDataViewGraph::ResetGraph(CDataViewDlg& d) {
    Attach(d);
    platform::chart::Chart& c = m_chart;
    for (int s : {9, 10, 11, 19, 20, 21}) c.SDataEnable(s, false);
    if (d.m_file.m_bFlawDetectorFile)
        for (int s : {5, 6, 12, 13, 14, 15, 16}) c.SDataEnable(s, false);
    SetAScanAxes(d, 180, 100, AScanAxisTitle("", 0.0));
    // The empty frame always has its axes from -5, record files too.
    c.AxisMin(1, -5);
    c.AxisMin(3, -5);
}

void CDataViewGraph::DrawGates(CDataViewDlg& d, int w, int h) {
    const SetupParameters& p = d.m_params;
    const double delay = Decimal(p.m_strDelay);
    const double range = Decimal(p.m_strRange);
    // Columns per unit of range, with the range taking 1/1.1 of the width. For w 180 and range 10
    // this is 16.36, so a gate start of 4 with delay 1 falls at column 49.1, and a width of 2 ends
    // it at 81.8.
    const double k = w / (range * 1.1);
    // Without a range there is no scale to place a gate on.
    if (!std::isfinite(k) || range <= 0) return;
    platform::chart::Chart& c = m_chart;

    double xs = (Decimal(p.m_strGate1Start) - delay) * k;
    double xe = xs + Decimal(p.m_strGate1Width) * k;
    double level = Decimal(p.m_strGate1Level) * h / 100;
    // In RF the gate level moves up by 30 percent points: 20 with h 100 is drawn at 50.
    if (p.m_bRectificationRf) level = (Decimal(p.m_strGate1Level) + 30) * h / 100;
    // Moves a gate that starts at the very edge inwards, to leave room for the arrowhead, which
    // reaches six columns out.
    if (xs == 0) xs = 5;
    if (xe >= w) xe -= 5;
    // NEG flattens the upper half of the arrowheads and POS the lower half, so the heads hang
    // below the bar or stand above it.
    const int flatten = p.m_strGate1Alarm == "NEG" ? 1 : p.m_strGate1Alarm == "POS" ? 2 : 0;
    GateShape g1 = BuildGate(xs, xe, level, flatten);
    // Sets 5 and 6 are also the blanking bars of DrawGraph, which come later and replace a gate
    // where a reading has both.
    Define(c, 5, "Scatter Data", g1.x, g1.y);
    LineSet(c, 5, 1, kCyan);

    if (strcasecmp(p.m_strEnableGate2.c_str(), "ON") >= 0) {
        xs = (Decimal(p.m_strGate2Start) - delay) * k;
        xe = xs + Decimal(p.m_strGate2Width) * k;
        level = Decimal(p.m_strGate2Level) * h / 100;
        if (p.m_bRectificationRf) level = Decimal(p.m_strGate2Level) * h / 100 - 90;
        if (xs == 0) xs = 5;
        if (xe >= w - 3) xe -= 5;
        GateShape g2 = BuildGate(xs, xe, level, 0);
        Define(c, 6, "Scatter Data", g2.x, g2.y);
        LineSet(c, 6, 1, kOrange);
    }
}

void CDataViewGraph::DrawReject(CDataViewDlg& d, int h) {
    const SetupParameters& p = d.m_params;
    if (p.m_strReject.empty()) return;
    const int r = ToInt(p.m_strReject);
    // Above 100 percent the level lies above the screen (and 100 / r is 0): no marker.
    if (r <= 0 || r > 100) return;
    // Integer arithmetic in percent of the height: 25 gives 100 / 25 = 4 and a quarter of h, 63
    // for h 255.
    const int level = h / (100 / r);
    platform::chart::Chart& c = m_chart;
    const double x = 0;
    if (!p.m_bRectificationRf) {
        const double y = level;
        c.DefineDataSet(10, "Scatter Data", &x, &y, 1);
        MarkerSet(c, 10, kRed);
    } else {
        const double y10 = 2.0 * level, y11 = 3.0 * level;
        c.DefineDataSet(10, "Scatter Data", &x, &y10, 1);
        c.DefineDataSet(11, "Scatter Data", &x, &y11, 1);
        MarkerSet(c, 10, kRed);
        MarkerSet(c, 11, kRed);
    }
}

void CDataViewGraph::PlotDacData(CDataViewDlg& d) {
    platform::chart::Chart& c = m_chart;
    const int slots = std::min(g_curveCount, kCurveSlots);
    for (int k = 0; k < slots; ++k) {
        const CurveSlot& slot = g_curveSlots[static_cast<std::size_t>(k)];
        const int n = slot.buffer.count;
        // Copied because the values are scaled and held below, while the slot keeps gauge pixels.
        // 2.21 is the same factor as for leg lines, so curves and legs share one scale.
        std::vector<double> x(slot.buffer.x.begin(), slot.buffer.x.begin() + n);
        std::vector<double> y(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            y[static_cast<std::size_t>(i)] = slot.buffer.y[static_cast<std::size_t>(i)] * 2.21;
        // A curve that falls from the top of the screen is held at its lower value before.
        int last = -1;
        for (int i = 0; i + 1 < n; ++i)
            if (y[static_cast<std::size_t>(i)] > 180 && y[static_cast<std::size_t>(i + 1)] < 120)
                last = i;
        if (last >= 0) {
            const double hold = y[static_cast<std::size_t>(last + 1)];
            for (int i = 0; i < std::min(n, 2 * (last + 1)); ++i)
                y[static_cast<std::size_t>(i)] = hold;
        }
        for (double& v : y) v = std::min(v, 249.0);
        const int set = kDacSets[static_cast<std::size_t>(k)];
        Define(c, set, "DAC data", x, y);
        const DacColor colour = DacCurveColor(slot.colour);
        LineSet(c, set, d.m_params.m_strDacCurveSelected == std::to_string(k) ? 2 : 1,
                Color{static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                      static_cast<std::uint8_t>(colour.b)});
    }
}

void CDataViewGraph::PlotLegData(CDataViewDlg& d) {
    platform::chart::Chart& c = m_chart;
    if (!g_legs.lines.empty()) {
        // The leg lines take the place of the vertical grid.
        for (int axis : {0, 2}) {
            c.AxisGridEnable(axis, false);
            c.AxisMinorTicks(axis, 0);
        }
    }
    std::vector<double> x, y;
    for (const LegLine& line : g_legs.lines) {
        // y1 counts down from the top of a 250 high screen, so it is turned over before scaling:
        // y1 200 gives 50 * 2.21 = 110.5.
        const double top = std::min((250 - line.y1) * 2.21, 250.0);
        // Up and back down at the same x, so the link to the next leg runs along the bottom at 1
        // and all legs fit in one set.
        x.insert(x.end(), {line.x1, line.x1, line.x1});
        y.insert(y.end(), {1.0, top, 1.0});
    }
    Define(c, g_legs.firstLegSet, "Leg data", x, y);
    LineSet(c, g_legs.firstLegSet, 1, kYellow);
    g_legs.labelLine = BuildLegLabelLine(g_legs.labelX, g_legs.labelText);
    d.SetDlgItemText(IDC_DV_STATIC_LEGS, g_legs.labelLine);
}

void CDataViewGraph::DrawGraph(CDataViewDlg& d) {
    Attach(d);
    platform::chart::Chart& c = m_chart;
    const DataFile& f = d.m_file;
    SetupParameters& p = d.m_params;
    const int row = ModelRow(d);

    // Shapes of the reading before would stay otherwise; each step below enables again what it
    // defines.
    for (int s = 0; s <= 7; ++s) c.SDataEnable(s, false);
    c.SDataEnable(22, false);

    // Picks the view once. The flag stays set until a reading meets the condition, so the B-scan
    // view can also open on a later reading.
    if (d.m_bFirstDraw &&
        (IsBScanMark(d.m_strBScan) || (d.m_strBScan == "OFF" && d.m_strAScan == "OFF") ||
         (f.m_bBScanRecordFile && d.m_strBScan == "ON"))) {
        d.m_bViewBScan = true;
        d.m_bFirstDraw = false;
    }

    const ValueList& maxData = ListAt(f.m_arrMaxData, row);
    const ValueList& minData = ListAt(f.m_arrMinData, row);
    const int count = static_cast<int>(maxData.size());
    if (count < 1) ResetGraph(d);
    // Up to 180 points share one fixed frame of 180 by 100; a longer waveform sets the width
    // itself, so 318 points give 318 by 255.
    const int w = count <= 180 ? 180 : count;
    const int h = count <= 180 ? 100 : 255;

    std::string thicknessText;
    const bool aScan = d.m_strBScan.empty() || d.m_strBScan == "OFF" || d.m_bViewAScan;
    if (aScan) {
        thicknessText = d.m_strThickness;
        std::string delayText, rangeText;
        int marker1 = 0, marker2 = 0, marker3 = 0, mbBlank = 0, ifBlank = 0, c3Blank = 0,
            echoWindow = 0;
        if (count >= 1) {
            // Flaw detector files take delay and range from the setup; an entry in the A-scan
            // settings read below still overrides them.
            if (f.m_bFlawDetectorFile) {
                delayText = p.m_strDelay;
                rangeText = p.m_strRange;
                ResetGraph(d);
            }
            // Each key is looked for anywhere in the entry, and keys with a blank or an underscore
            // are taken alike. A value that is not listed stays 0, which the drawing below treats
            // as absent for mbBlank, c3Blank and echoWindow.
            for (const std::string& entry : ListAt(f.m_arrAScanSettings, row)) {
                const std::string value = ValueOf(entry);
                if (Contains(entry, "DELAY=")) delayText = value;
                if (Contains(entry, "RANGE=")) rangeText = value;
                if (Contains(entry, "MARKER1=")) marker1 = ToInt(value);
                if (Contains(entry, "MARKER2=")) marker2 = ToInt(value);
                if (Contains(entry, "MB_BLANK=") || Contains(entry, "MB BLANK="))
                    mbBlank = ToInt(value);
                if (Contains(entry, "IF_BLANK=") || Contains(entry, "IF BLANK="))
                    ifBlank = ToInt(value);
                if (Contains(entry, "MARKER3=")) marker3 = ToInt(value);
                if (Contains(entry, "C3_BLANK=") || Contains(entry, "C3 BLANK="))
                    c3Blank = ToInt(value);
                if (Contains(entry, "ECHO_WINDOW=") || Contains(entry, "ECHO WINDOW="))
                    echoWindow = ToInt(value);
            }
        }
        SetAScanAxes(d, w, h, AScanAxisTitle(delayText, Decimal(delayText) + Decimal(rangeText)));

        if (f.m_bFlawDetectorFile) {
            // DAC points: ",label,amplitude,position" lines of the reading.
            const Fields& dacLines = ListAt(f.m_arrDacLines, row);
            const int lines = std::min(static_cast<int>(dacLines.size()), 100);
            std::array<int, 100> positions{}, amplitudes{};
            for (int i = 0; i < lines; ++i) {
                const std::string& line = dacLines[static_cast<std::size_t>(i)];
                const auto c1 = line.find(',');
                if (c1 == std::string::npos) continue;
                const auto c2 = line.find(',', c1 + 1);
                const auto c3 = c2 == std::string::npos ? c2 : line.find(',', c2 + 1);
                // For ",1,400,1200" the commas stand at 0, 2 and 6, which gives amplitude 400 and
                // position 1200.
                const std::string amplitude =
                    c3 == std::string::npos ? std::string() : line.substr(c2 + 1, c3 - c2 - 1);
                std::string position;
                if (c3 != std::string::npos) {
                    const auto c4 = line.find(',', c3 + 1);
                    position = line.substr(
                        c3 + 1, c4 == std::string::npos ? std::string::npos : c4 - c3 - 1);
                }
                if (!amplitude.empty()) amplitudes[static_cast<std::size_t>(i)] = ToInt(amplitude);
                if (!position.empty()) positions[static_cast<std::size_t>(i)] = ToInt(position);
            }
            if (lines > 0) {
                // FinishCurve appends to the slots, so without this the curves of the reading
                // before would be plotted again.
                ClearDacCurveBuffers();
                DrawDacCurves(lines, positions.data(), amplitudes.data(), p.m_strDac,
                              p.m_strDacMode, p.m_strDacCurveSelected, p.m_strDacGain,
                              Decimal(p.m_strVelocity), Decimal(p.m_strDelay),
                              Decimal(p.m_strRange), Decimal(p.m_strZero), count, p.m_strUnits,
                              Decimal(p.m_strDacGain), p.m_strXAxisGridMode, Decimal(p.m_strAngle),
                              Decimal(p.m_strAngleBeamThickness));
                PlotDacData(d);
            }
            for (int s = kFirstLegSet; s <= kLastLegSet; ++s) c.SDataEnable(s, false);
            if (p.m_strXAxisGridMode == "LEGS") {
                if (count > 0) {
                    d.ShowControl(IDC_DV_STATIC_LEGS, true);
                    DrawLegs(Decimal(p.m_strVelocity), Decimal(p.m_strDelay), Decimal(p.m_strRange),
                             Decimal(p.m_strZero), count, p.m_strUnits, p.m_strXAxisGridMode,
                             Decimal(p.m_strAngle), Decimal(p.m_strAngleBeamThickness));
                    PlotLegData(d);
                } else {
                    for (int s = kFirstLegSet; s <= kLastLegSet; ++s) c.SDataEnable(s, false);
                }
                // The legs show on the first drawing after a row selection only.
                p.m_strXAxisGridMode.clear();
            } else {
                d.ShowControl(IDC_DV_STATIC_LEGS, false);
            }
            // Gates and reject come from the setup, so a reading that names none gets neither.
            if (!p.m_strSetupNumber.empty() && p.m_strSetupNumber != "-") {
                DrawGates(d, w, h);
                DrawReject(d, h);
            }
        }

        // Waveform: a column from the minimum to the maximum of every point.
        const bool filled = count > 180 && p.m_strWaveform == "FILLED";
        // Two values per point at the same x make one vertical stroke: point 7 with minimum 3 and
        // maximum 40 adds (7,3) and (7,40). A filled waveform, or a point without a minimum,
        // starts at 0 instead.
        std::vector<double> x, y;
        x.reserve(2 * static_cast<std::size_t>(count));
        y.reserve(2 * static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const bool low = i < static_cast<int>(minData.size());
            x.insert(x.end(), {double(i), double(i)});
            y.push_back(filled || !low ? 0.0
                                       : double(ToInt(minData[static_cast<std::size_t>(i)])));
            y.push_back(ToInt(maxData[static_cast<std::size_t>(i)]));
        }
        Define(c, 0, "Bar Data", x, y);
        LineSet(c, 0, 1, kGreen);

        if (f.m_bFlawDetectorFile) {
            std::vector<double> scaled = y;
            // Only the short waveform is scaled; above 180 points the counts go into the 255 high
            // frame as they are.
            if (count <= 180) {
                for (double& v : scaled) {
                    v *= kFlawAmplitudeFactor;
                    if (p.m_bRectificationRf) v -= 100;
                }
            }
            const ValueList& peakData = ListAt(f.m_arrPeakMaxData, row);
            if (!peakData.empty()) {
                std::vector<int> peaks;
                // BuildPeakEnvelope handles no more than 318 columns, so later values would go
                // unused. ResetGraph switches set 13 off again, since it is outside the range
                // cleared at the start.
                for (std::size_t i = 0; i < peakData.size() && i < 318; ++i)
                    peaks.push_back(ToInt(peakData[i]));
                const auto envelope = BuildPeakEnvelope(peaks, w, true);
                std::vector<double> px, py;
                for (std::size_t i = 0; i < envelope.size(); ++i) {
                    px.insert(px.end(), {double(i), double(i)});
                    py.insert(py.end(), {double(envelope[i].first), double(envelope[i].second)});
                }
                Define(c, 13, "Peak Data", px, py);
                LineSet(c, 13, 1, kBlue);
                c.SPlotLineStyle(13, 6);
            }
            Define(c, 22, "Bar Data", x, scaled);
            LineSet(c, 22, 1, kGreen);
            // The unscaled counts of a flaw detector run far above the screen: set 0 keeps
            // them but only the scaled copy is shown.
            c.SDataEnable(0, false);
        }

        const std::string alarm = Trim(d.m_strAlarm);
        // The last match wins, so a text with both OFF and WARNING ends yellow; a text that
        // matches nothing keeps the green of LineSet. Set 0 is hidden for flaw detector files,
        // where the colour does not show.
        if (Contains(alarm, "OFF") || alarm == " " || alarm == "-") c.SPlotLineColor(0, kGreen);
        if (alarm == "HIGH" || alarm == "LOW") c.SPlotLineColor(0, kRed);
        if (Contains(alarm, "WARNING")) c.SPlotLineColor(0, kYellow);
        c.SPlotLineColor(4, kBlack);

        const bool record = f.m_bBScanRecordFile;
        const std::string& mode = p.m_strMeasMode;
        const auto mainBang = [&] {
            if (mbBlank <= 0) return;
            const std::vector<double> bx{1, double(mbBlank)}, by{-5, -5};
            Define(c, 4, "Scatter Data", bx, by);
            LineSet(c, 4, 3, kOrange);
        };
        if (mode == "STD" || mode == "C1") {
            const double mx = marker1 + 1, my = -5;
            c.DefineDataSet(2, "Scatter Data", &mx, &my, 1);
            MarkerSet(c, 2, kWhite);
            mainBang();
        } else if (mode == "E TO E" || mode == "C2" || mode == "C3") {
            // The bracket spans markers 2 and 3 in C3 and markers 1 and 2 in the other two modes;
            // it opens upwards and, for record files, reaches down to their lower axis minimum.
            const double a = mode == "C3" ? marker2 : marker1;
            const double b = mode == "C3" ? marker3 : marker2;
            const double deep = record ? -10 : -5;
            const std::vector<double> bx{a, a, b, b}, by{-2, deep, deep, -2};
            Define(c, 3, "Scatter Data", bx, by);
            c.SDataEnable(3, true);
            c.SPlotType(3, 0);
            if (record) {
                c.SPlotLineThickness(3, 3);
                c.SPlotScatterColor(3, kDarkGreen);
                c.SPlotLineColor(3, kDarkGreen);
            } else {
                c.SPlotScatterColor(3, kYellow);
            }
            mainBang();
            // The two blanks are measured differently: ifBlank is a length from marker1, c3Blank
            // an end column. marker1 40 with ifBlank 12 draws 40 to 52; marker2 70 with c3Blank 95
            // draws 70 to 95.
            if (marker1 + ifBlank > 0) {
                const std::vector<double> ix{double(marker1), double(marker1 + ifBlank)},
                    iy{-3, -3};
                Define(c, 5, "Scatter Data", ix, iy);
                LineSet(c, 5, 2, kOrange);
            }
            if (c3Blank > 0) {
                const std::vector<double> tx{double(marker2), double(c3Blank)}, ty{-3, -3};
                Define(c, 6, "Scatter Data", tx, ty);
                LineSet(c, 6, 2, kOrange);
            }
        }
        // An upside-down bracket at the top of the 100 high frame, from the end of the main-bang
        // blank to the end of the window.
        if (echoWindow > 0) {
            const std::vector<double> ex{double(mbBlank), double(mbBlank), double(echoWindow),
                                         double(echoWindow)},
                ey{96, 99, 99, 96};
            Define(c, 7, "Scatter Data", ex, ey);
            LineSet(c, 7, 2, kOrange);
        }
    }

    // Has to run before the title is built, as it sets the thickness text and the mark that adds
    // "(MIN)".
    const bool bScanRan = DrawBScan(d, w, thicknessText);

    std::string title;
    if (!thicknessText.empty()) {
        title = d.m_strDataFileName + " - ID # " + d.m_strId + " THK " + thicknessText + " " +
                p.m_strUnits + " " + (Contains(m_strBScanMark, "MIN") ? "(MIN)" : "");
    } else {
        title = d.m_strDataFileName + " - ID # " + d.m_strId;
    }
    if (bScanRan) title += BScanTitleDistance(d);
    c.TitleString(0, title);
    c.TitleColor(0, kYellow);
    c.PrintStyle(1);
    c.PlotBackgroundColor(kBlack);
    c.WindowBackgroundColor(kBlack);
    c.UpdateGraph();
}

// Draws the B-scan around the selected reading and returns whether the reading has one to show;
// the title then gets its distance. The axes are set only in the B-scan view, the series only on a
// rebuild, and the cursor mark whenever the cursor lies within the drawn points.
bool CDataViewGraph::DrawBScan(CDataViewDlg& d, int w, std::string& thicknessText) {
    platform::chart::Chart& c = m_chart;
    const DataFile& f = d.m_file;
    const SetupParameters& p = d.m_params;
    if (m_bBScanShown) {
        for (int s : {9, 10, 11, 19, 20, 21}) c.SDataEnable(s, false);
        m_bBScanShown = false;
    }
    const bool record = f.m_bBScanRecordFile;
    if (!(IsBScanMark(d.m_strBScan) || (record && d.m_strBScan == "ON")) || d.m_bViewAScan)
        return false;
    m_strBScanMark = d.m_strBScan;
    thicknessText = d.m_strThickness;

    if (d.m_bViewBScan) {
        for (int s = 0; s <= 7; ++s) c.SDataEnable(s, false);
        for (int s : {9, 10, 11, 19, 20, 21}) c.SDataEnable(s, true);
        for (int s : {19, 20, 21}) c.SPlotRefAxes(s, 1);
        c.AxisTitleString(0, std::string(91, ' '));
        c.AxisColor(0, kBlack);
        for (int a : {0, 1, 2}) c.AxisEnable(a, true);

        AxisGrid(c, 2);
        Scale(c, 2, w, w);
        c.AxisIntercept(2, 0);
        c.AxisNumericStyle(2, 1);
        c.AxisLabelColor(2, kBlack);

        Scale(c, 0, w, w);
        c.AxisInterceptTrack(0, false);
        c.AxisIntercept(0, 100);
        c.AxisTitlePos(0, 1);
        c.AxisLabelFontSize(0, 7);
        c.AxisLabelColor(0, kBlack);
        AxisGrid(c, 0);
        c.AxisTitleString(0, p.m_strBScanRange + p.m_strUnits + std::string(76, ' '));
        c.AxisTitlePos(0, 5);
        c.AxisTitleFontSize(0, 11);
        c.AxisTitleColor(0, kYellow);

        for (int a : {1, 3}) {
            c.AxisEnable(a, true);
            c.AxisAutoAxis(a, false);
            // The maximum lies below the minimum, which turns the vertical axes over: 0 percent is
            // at the top and 100 at the bottom, so the filled series hang down like material below
            // the surface.
            c.AxisMax(a, -5);
            c.AxisMin(a, 102);
            c.AxisMajorTickInterval(a, 100);
            c.AxisMinorTicks(a, 4);
            c.AxisIntercept(a, a == 1 ? 0 : w);
            c.AxisLabelFontSize(a, 8);
            AxisGrid(c, a);
        }
    }

    // The segment (or record) that holds the reading.
    int start = d.m_nSegmentStartRow;
    int stop = -1;
    if (record) {
        const int r = d.m_nCurrentRecord;
        // No record found for the reading: nothing to walk.
        if (r < 0 || r >= kMaxRecords) return true;
        // Record points are counted from 0 within their own record, while segment rows are rows of
        // the whole list.
        start = 0;
        stop = f.m_anRecordLastPoint[static_cast<std::size_t>(r)];
    } else {
        for (int s = 0; s < kMaxSegments; ++s) {
            const auto i = static_cast<std::size_t>(s);
            if (f.m_anSegmentStart[i] <= d.m_nCurrentPoint &&
                f.m_anSegmentStop[i] >= d.m_nCurrentPoint) {
                d.m_nSegmentStartRow = f.m_anSegmentStart[i];
                start = f.m_anSegmentStart[i];
                stop = f.m_anSegmentStop[i];
                break;
            }
        }
        // Without a segment the strip runs from the last known start to the end of the list.
        if (stop < 0) stop = d.ItemCount() - 1;
    }
    // A segment longer than the axis shows a window of 179 readings ending at the cursor.
    const int windowStart = d.m_nCurrentPoint - start > 178 ? d.m_nCurrentPoint - 178 : start;
    const bool selectedStart = d.m_strBScan == "START" || d.m_strBScan == "START MIN";
    // With the cursor at 300 in a segment from 100 the window starts at 122, moving with every
    // step and forcing a rebuild each time. Near the start it stays put, and then only the cursor
    // mark is moved.
    const bool rebuild = selectedStart || start != m_nDrawnSegmentStart ||
                         windowStart != m_nDrawnWindowStart ||
                         (record && d.m_nCurrentPoint == start + 1);
    const std::string selectedBScan = d.m_strBScan;

    if (rebuild) {
        for (int s : {9, 10, 11, 19, 20, 21}) c.SDataEnable(s, false);
        m_adBScanX.clear();
        m_adBScanY.clear();
        // The position in these arrays is the series number used below and, plus 19, the data set,
        // so names, colours and counts must keep the same order.
        std::array<std::vector<double>*, 3> xs{&m_adBScanOkX, &m_adBScanAlarmX, &m_adBScanWarnX};
        std::array<std::vector<double>*, 3> ys{&m_adBScanOkY, &m_adBScanAlarmY, &m_adBScanWarnY};
        for (int s = 0; s < 3; ++s) {
            xs[s]->clear();
            ys[s]->clear();
        }
        std::array<double, 3> lastX{}, lastY{};
        const float range = static_cast<float>(Decimal(p.m_strBScanRange));
        std::string previousAlarm;
        bool first = true;
        int walked = 0;
        for (int item = windowStart; item <= stop && walked < kBScanPoints; ++item) {
            const int k = item - windowStart;
            std::string bscan, thickness, alarm;
            if (record) {
                const auto& points =
                    f.m_arrBScanRecordPoints[static_cast<std::size_t>(d.m_nCurrentRecord)];
                // A point or column that is not there leaves the text empty: the thickness is then
                // 0, and an empty alarm counts as OK.
                if (const auto* t = FieldAt(points, item, f.m_nBScanThicknessCol)) thickness = *t;
                if (const auto* t = FieldAt(points, item, f.m_nBScanAlarmCol)) alarm = *t;
            } else {
                bscan = d.ItemText(item, f.m_nBScanCol);
                thickness = d.ItemText(item, f.m_nThicknessCol);
                alarm = d.ItemText(item, f.m_nAlarmCol);
            }
            // The walk reads its own copies: the shown reading's texts stay in the dialog.
            alarm = Trim(alarm);
            ++walked;

            // Thickness in percent of the B-scan range; without a range there is no percentage.
            float y = static_cast<float>(Decimal(thickness)) * 100.0f / range;
            // Thickness 5 in a range of 20 is 25 percent.
            if (!(range > 0) || !std::isfinite(y)) y = 0;
            m_adBScanX.push_back(k);
            m_adBScanY.push_back(y);

            // An alarm text outside these three groups keeps -1: the point enters no series but
            // still ends the run of the one before.
            int series = -1;
            if (Contains(alarm, "OFF") || alarm == " " || alarm.empty() || alarm == "-")
                series = 0;
            else if (alarm == "HIGH" || alarm == "LOW")
                series = 1;
            else if (Contains(alarm, "WARNING"))
                series = 2;
            if (series >= 0) {
                std::vector<double>& sx = *xs[series];
                std::vector<double>& sy = *ys[series];
                const auto m = sx.size();
                bool opened = false;
                // A new run closes the previous run of its series at 0 and opens its own at 0, so
                // the gap filled by another colour stays empty. OK readings of 50 percent at 0, 1
                // and 3 with HIGH at 2 give (0,0), (0,50), (1,50), (1,0), (3,0), (3,50) and, after
                // the walk, (3,0).
                if (first || alarm != previousAlarm) {
                    if (m > 0) {
                        sx.push_back(lastX[series]);
                        sy.push_back(0);
                    }
                    sx.push_back(k);
                    sy.push_back(0);
                    opened = true;
                }
                if (!opened && m > 1) {
                    // Within a run a jump also goes through 0, which draws a break instead of a
                    // slope. The difference is cut to whole percent first, so 10.9 is no jump and
                    // 11 is.
                    const double jump = std::trunc(double(y) - lastY[series]);
                    if (jump > 10 || jump < -10) {
                        sx.insert(sx.end(), {lastX[series], double(k)});
                        sy.insert(sy.end(), {0.0, 0.0});
                    }
                }
                sx.push_back(k);
                sy.push_back(y);
                lastX[series] = k;
                lastY[series] = y;
            }
            previousAlarm = alarm;
            first = false;
            // Tested after the point is added, so the STOP reading itself is drawn.
            if (!record && Contains(bscan, "STOP")) break;
        }
        // Brings each outline back to the zero line so that the area fill closes.
        for (int s = 0; s < 3; ++s) {
            if (xs[s]->empty()) continue;
            xs[s]->push_back(lastX[s]);
            ys[s]->push_back(0);
        }
        // A cursor on the segment's STOP reading hides the series at the next drawing.
        const std::string cursorBScan =
            record ? std::string() : d.ItemText(d.m_nCurrentPoint, f.m_nBScanCol);
        if (cursorBScan == "STOP" || cursorBScan == "STOP MIN") m_bBScanShown = true;
        m_nBScanDrawnCount = walked;
        // A series is shown up to (not including) its last point at x 180, the end of the
        // axis; a series that never reaches 180 is shown whole.
        for (int s = 0; s < 3; ++s) {
            const std::vector<double>& sx = *xs[s];
            int n = static_cast<int>(sx.size());
            for (int i = n - 1; i >= 0; --i) {
                if (sx[static_cast<std::size_t>(i)] == 180) {
                    n = i;
                    break;
                }
            }
            m_anBScanSeriesCount[static_cast<std::size_t>(s)] = n;
        }
        static const char* kNames[3] = {"Bar Data", "Bar Data2", "Bar Data3"};
        static const Color kColours[3] = {kGreen, kRed, kYellow};
        for (int s = 0; s < 3; ++s) {
            const int set = 19 + s;
            c.CurrentAxis(2);
            c.SPlotRefAxes(set, 1);
            c.DefineDataSet(set, kNames[s], xs[s]->data(), ys[s]->data(),
                            m_anBScanSeriesCount[static_cast<std::size_t>(s)]);
            c.SDataEnable(set, true);
            c.SDataType(set, 0);
            c.SPlotType(set, 0);
            c.SPlotAreaFill(set, true);
            c.SPlotLineColor(set, kColours[s]);
        }
        // Kept for drawings that skip the rebuild: the cursor mark must be placed against the
        // window the series were built for.
        m_nBScanWindowStart = windowStart;
    }

    const int offset = d.m_nCurrentPoint - m_nBScanWindowStart;
    if (offset >= 0 && offset < m_nBScanDrawnCount) {
        double x = offset;
        if (!record && (selectedBScan == "START" || selectedBScan == "START MIN")) x = 0;
        // Right after a selection the record shows its point 0 (the index already stands at 1).
        if (record && d.m_nCurrentPoint == start + 1) {
            const auto* bar = d.GetControl<platform::ui::RangeControl>(IDC_DV_SCROLL_BSCAN);
            if (!bar || bar->GetScrollPos() == 0) x = 0;
        }
        // 102 is the lower end of the vertical axes, so the mark sits on the bottom edge.
        // DrawReject uses set 10 in the A-scan view.
        const double y = 102;
        c.DefineDataSet(10, "Scatter Data", &x, &y, 1);
        MarkerSet(c, 10, kWhite);
    }
    // The next drawing compares this start and window with its own to decide on a rebuild.
    m_nDrawnSegmentStart = start;
    m_nDrawnWindowStart = windowStart;
    m_nDrawnPoint = d.m_nCurrentPoint;
    return true;
}

// Distance from the body zero of the segment that holds the cursor, signed by side. With body zero
// 120, resolution 0.5 and cursor 130 the title gets "DT +5.000", at 110 "DT -5.000". Empty outside
// a segment or when it has no body zero.
std::string CDataViewGraph::BScanTitleDistance(CDataViewDlg& d) const {
    const DataFile& f = d.m_file;
    const int point = d.m_nCurrentPoint;
    for (int s = 0; s < std::min(f.m_nSegmentCount, kMaxSegments); ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (f.m_anSegmentStart[i] > point || f.m_anSegmentStop[i] < point) continue;
        const int zero = f.m_anSegmentBodyZero[i];
        if (zero <= 0) return {};
        char distance[64];
        std::snprintf(distance, sizeof distance, "%3.3f",
                      std::abs(point - zero) * Decimal(d.m_params.m_strBScanResolution));
        return std::string(point >= zero ? "DT +" : "DT -") + distance;
    }
    return {};
}

void CDataViewGraph::CopyGraph(CDataViewDlg& d) {
    Attach(d);
    m_chart.CopyToClipboard();
}

platform::ui::PrintResult CDataViewGraph::PrintGraph(CDataViewDlg& d) {
    Attach(d);
    m_chart.PrintBorder(true);
    // The screen colours are white and yellow on black, so the backgrounds must print too or the
    // lines would be lost on white paper.
    m_chart.PrintGraphBackground(true);
    m_chart.PrintPlotBackground(true);
    m_chart.PrintMaintainAspectRatio(true);
    return m_chart.PrintGraph();
}

}  // namespace dataview::chart
