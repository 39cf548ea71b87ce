// The data view's chart: the A-scan view (waveform, peak trace, gates, reject level, DAC
// curves, angle-beam legs, markers of the measuring mode) and the B-scan view (the thickness
// profile of the segment or record that holds the reading), drawn through the chart control's
// stand-in in the dialog's chart control. Copy Graph and Print Graph go through the chart too.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dataview/DataViewDlg.h"
#include "platform/chart/Chart.h"

namespace dataview::chart {

// Amplitude factor of flaw-detector waveforms: 2047 counts are 110 percent of 99 screen units.
constexpr double kFlawAmplitudeFactor = 99 * 1.1 / 2047;
constexpr int kBScanPoints = 10000;

class CDataViewGraph : public CDataViewChart {
public:
    void DrawGraph(CDataViewDlg& dialog) override;
    void CopyGraph(CDataViewDlg& dialog) override;
    platform::ui::PrintResult PrintGraph(CDataViewDlg& dialog) override;
    void ResetGraph(CDataViewDlg& dialog);

    platform::chart::Chart& Chart() { return m_chart; }

    // ---- B-scan view state ----
    std::vector<double> m_adBScanX, m_adBScanY;
    std::vector<double> m_adBScanOkX, m_adBScanOkY;
    std::vector<double> m_adBScanAlarmX, m_adBScanAlarmY;
    std::vector<double> m_adBScanWarnX, m_adBScanWarnY;
    std::array<int, 3> m_anBScanSeriesCount{};
    int m_nBScanDrawnCount = 0;
    bool m_bBScanShown = false;
    std::string m_strBScanMark;
    int m_nDrawnSegmentStart = -1;
    int m_nDrawnWindowStart = -1;
    int m_nDrawnPoint = -1;
    int m_nBScanWindowStart = 0;  // first reading of the drawn window

private:
    void Attach(CDataViewDlg& dialog);
    void SetAScanAxes(CDataViewDlg& dialog, int w, int h, const std::string& axisTitle);
    void DrawGates(CDataViewDlg& dialog, int w, int h);
    void DrawReject(CDataViewDlg& dialog, int h);
    void PlotDacData(CDataViewDlg& dialog);
    void PlotLegData(CDataViewDlg& dialog);
    // Returns the thickness text for the title ("" when the view did not run) and appends to
    // nothing; the distance of the title is added by BScanTitleDistance.
    bool DrawBScan(CDataViewDlg& dialog, int w, std::string& thicknessText);
    std::string BScanTitleDistance(CDataViewDlg& dialog) const;

    platform::chart::Chart m_chart;
    platform::ui::ChartControl* m_control = nullptr;
};

std::unique_ptr<CDataViewChart> MakeDataViewGraph(CDataViewDlg& dialog);

// Decimal number at the start of a text as the program reads setup values ("0.2330 in/us" is
// 0.233); anything else, infinities and NaN included, is 0.
double Decimal(const std::string& text);

// Low and high end of each of n columns of the peak trace (at most 318 columns).
std::vector<std::pair<int, int>> BuildPeakEnvelope(const std::vector<int>& values, int n,
                                                   bool floor);

// The 31 points of a gate: a line from xs to xe at level L with an arrowhead at each end.
struct GateShape {
    std::vector<double> x, y;
};
GateShape BuildGate(double xs, double xe, double level, int flatten);  // 0 none, 1 NEG, 2 POS

}  // namespace dataview::chart
