// The data view's A-scan and B-scan views, drawn through the chart stand-in on the headless
// host, over small files of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dataview/DataViewDlg.h"
#include "dataview/chart/DataViewGraph.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/ids/dataview.h"
#include "shell/KTRV42App.h"

using namespace platform::ui;
using dataview::chart::CDataViewGraph;
using platform::chart::Color;

namespace {

const Color kWhite{255, 255, 255}, kGreen{0, 255, 0}, kRed{255, 0, 0}, kYellow{255, 255, 0},
    kBlue{0, 0, 255}, kCyan{0, 255, 255}, kOrange{255, 165, 0}, kMagenta{255, 0, 255};

std::string Fixture(const std::string& folder, const std::string& name) {
    const char* source = std::getenv("VARNIX_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/" + folder + "/" + name;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DataViewGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_.LoadLanguageTable();
        SetKtrvApp(&app_);
        SetDataViewChartFactory([this](CDataViewDlg&) {
            auto graph = std::make_unique<CDataViewGraph>();
            graph_ = graph.get();
            return graph;
        });
    }
    void TearDown() override {
        while (!host_.ModelessWindows().empty()) host_.ModelessWindows().front()->UserClose();
        SetDataViewChartFactory(nullptr);
        SetKtrvApp(nullptr);
    }

    CDataViewDlg* Open(const std::string& name, const std::string& path) {
        CDataViewDlg* dlg = OpenDataView(name, path);
        EXPECT_NE(dlg, nullptr);
        return dlg;
    }

    // A variant of a fixture with one text replaced, in the build tree.
    std::string Variant(const std::string& fixture, const std::string& from,
                        const std::string& to) {
        std::string bytes = ReadBytes(Fixture("datalog", fixture));
        const auto at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) bytes.replace(at, from.size(), to);
        const char* base = std::getenv("VARNIX_BINARY_DIR");
        const std::string folder = std::string(base ? base : "/tmp") + "/chart-test";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + std::to_string(++variants_) + "-" + fixture;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    const platform::chart::DataSet& Set(int i) { return graph_->Chart().GetDataSet(i); }

    // Every value of every set and every pixel of the scene is a finite number.
    void ExpectAllFinite() {
        for (int i = 0; i < platform::chart::kDataSetCount; ++i) {
            for (double v : Set(i).x) ASSERT_TRUE(std::isfinite(v)) << "set " << i;
            for (double v : Set(i).y) ASSERT_TRUE(std::isfinite(v)) << "set " << i;
        }
        for (const auto& p : graph_->Chart().Layout(572, 258).items)
            for (const auto& q : p.points) ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    }

    CKTRV42AppApp app_;
    HeadlessHost host_;
    ScopedHost useHost_{host_};
    CDataViewGraph* graph_ = nullptr;
    int variants_ = 0;
};

TEST(DataViewDecimal, SetupNumbersAsTheProgramReadsThem) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.2330 in/us", 0.233},
        {" 1.000 in", 1.0},
        {"-0.5", -0.5},
        {"+2", 2.0},
        {"2.5E-3", 0.0025},
        {"40 %", 40.0},
        {"", 0.0},
        {"in", 0.0},
        {"nan", 0.0},
        {"inf", 0.0},
        {"1e400", 0.0},  // no number or too big
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(dataview::chart::Decimal(c.text), c.value) << c.text;
}

TEST_F(DataViewGraphTest, FlawDetectorAScan) {
    CDataViewDlg* dlg = Open("FLAWA.CSV", Fixture("datalog", "flaw-ascan.csv"));
    ASSERT_NE(graph_, nullptr);
    const platform::chart::Chart& c = graph_->Chart();
    EXPECT_EQ(c.GetTitle(), "FLAWA.CSV - ID # F01 THK 0.500 IN ");
    EXPECT_EQ(c.GetTitleColor(), kYellow);
    // The delay text as the setup has it, then the end of the shown depth.
    EXPECT_EQ(c.GetAxis(0).title, "0.000 in" + std::string(75, ' ') + "1.000");
    EXPECT_EQ(c.GetAxis(0).max, 180);
    EXPECT_EQ(c.GetAxis(1).max, 100);
    EXPECT_EQ(c.GetAxis(1).min, -10);  // flaw-detector files are B-scan record files

    // The waveform shows scaled to the screen; the raw counts stay in set 0, switched off.
    const auto& maxData = dlg->m_file.m_arrMaxData[0];
    ASSERT_EQ(maxData.size(), 180u);
    EXPECT_TRUE(Set(22).enable);
    ASSERT_EQ(Set(22).y.size(), 360u);
    EXPECT_DOUBLE_EQ(Set(22).y[61], dataview::ToInt(maxData[30]) * (99 * 1.1 / 2047));
    EXPECT_EQ(Set(22).lineColor, kGreen);
    EXPECT_FALSE(Set(0).enable);
    EXPECT_EQ(Set(0).y.size(), 360u);

    // Peak trace: columns from 0 to the peak value as it stands in the file.
    EXPECT_TRUE(Set(13).enable);
    ASSERT_EQ(Set(13).y.size(), 360u);
    EXPECT_EQ(Set(13).y[0], 0);
    EXPECT_EQ(Set(13).y[1], dataview::ToInt(dlg->m_file.m_arrPeakMaxData[0][0]));
    EXPECT_EQ(Set(13).lineColor, kBlue);
    EXPECT_EQ(Set(13).lineStyle, 6);

    // Gate 1 from 0.2 inch, 0.3 wide, at 40 percent; alarm NEG: only the lower arrowheads.
    const double k = 180 / 1.1;
    ASSERT_TRUE(Set(5).enable);
    ASSERT_EQ(Set(5).x.size(), 31u);
    EXPECT_NEAR(Set(5).x[0], 0.2 * k, 1e-9);
    EXPECT_DOUBLE_EQ(Set(5).y[0], 40);
    EXPECT_NEAR(Set(5).x[16], 0.5 * k, 1e-9);
    EXPECT_EQ(*std::max_element(Set(5).y.begin(), Set(5).y.end()), 40);
    EXPECT_EQ(*std::min_element(Set(5).y.begin(), Set(5).y.end()), 35);
    EXPECT_EQ(Set(5).lineColor, kCyan);
    // Gate 2 from 0.6 inch at 60 percent, both arrowheads whole.
    ASSERT_TRUE(Set(6).enable);
    EXPECT_NEAR(Set(6).x[0], 0.6 * k, 1e-9);
    EXPECT_EQ(*std::max_element(Set(6).y.begin(), Set(6).y.end()), 65);
    EXPECT_EQ(Set(6).lineColor, kOrange);

    // Reject 20 percent: one red marker at 100 / (100 / 20).
    ASSERT_TRUE(Set(10).enable);
    EXPECT_EQ(Set(10).y, std::vector<double>{20});
    EXPECT_EQ(Set(10).scatterColor, kRed);
    EXPECT_EQ(Set(10).plotType, 2);

    // ASME 3: red, magenta and yellow curves; DAC CURVE SELECTED "1" thickens slot 1.
    const std::pair<int, Color> curves[] = {{12, kRed}, {14, kMagenta}, {15, kYellow}};
    for (const auto& [set, colour] : curves) {
        EXPECT_TRUE(Set(set).enable) << set;
        EXPECT_EQ(Set(set).name, "DAC data");
        EXPECT_EQ(Set(set).lineColor, colour) << set;
        EXPECT_FALSE(Set(set).y.empty());
        for (double y : Set(set).y) EXPECT_LE(y, 249);
    }
    EXPECT_EQ(Set(14).lineThickness, 2);
    EXPECT_EQ(Set(12).lineThickness, 1);
    EXPECT_FALSE(Set(16).enable);

    // The one leg of a 45 degree beam in half an inch, with its label line: there from the
    // first drawing on, yellow on black like the chart, and again when the row is chosen.
    const std::string legLabels = std::string(53, ' ') + "L1" + std::string(66, ' ');
    EXPECT_EQ(dlg->GetDlgItemText(IDC_DV_STATIC_LEGS), legLabels);
    const auto* legStatic = dlg->GetControl<StaticControl>(IDC_DV_STATIC_LEGS);
    ASSERT_NE(legStatic, nullptr);
    EXPECT_TRUE(legStatic->IsWindowVisible());
    ASSERT_TRUE(legStatic->HasColors());
    EXPECT_EQ(legStatic->TextColor(), kYellow);
    EXPECT_EQ(legStatic->BackgroundColor(), (Color{0, 0, 0}));
    dlg->ReadingList()->UserClick(0);
    ASSERT_TRUE(Set(23).enable);
    EXPECT_EQ(Set(23).x, (std::vector<double>{116, 116, 116}));
    EXPECT_EQ(Set(23).y, (std::vector<double>{1, 250, 1}));
    EXPECT_EQ(Set(23).lineColor, kYellow);
    EXPECT_FALSE(c.GetAxis(0).gridEnable);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_DV_STATIC_LEGS), legLabels);

    // The legs show once per selection: pressing View A Scan draws again without them.
    dlg->OnViewAScan();
    EXPECT_FALSE(Set(23).enable);
    EXPECT_TRUE(c.GetAxis(0).gridEnable);
    EXPECT_TRUE(Set(5).enable);
    ExpectAllFinite();
}

TEST_F(DataViewGraphTest, PlainGaugeMarkersBlanksAndAlarmColours) {
    CDataViewDlg* dlg = Open("MARKS.CSV", Fixture("datalog", "plain-ascan.csv"));
    ReportListControl* table = dlg->ReadingList();
    const platform::chart::Chart& c = graph_->Chart();

    // M01, STD, 180 points, HIGH WARNING.
    EXPECT_EQ(c.GetTitle(), "MARKS.CSV - ID # M01 THK 0.250 IN ");
    EXPECT_EQ(c.GetAxis(0).title, "0.100" + std::string(75, ' ') + "1.100");
    EXPECT_EQ(c.GetAxis(0).max, 180);
    EXPECT_EQ(c.GetAxis(1).max, 100);
    EXPECT_TRUE(Set(0).enable);
    EXPECT_EQ(Set(0).x.size(), 360u);
    EXPECT_EQ(Set(0).lineColor, kYellow);
    EXPECT_EQ(Set(2).x, std::vector<double>{41});
    EXPECT_EQ(Set(2).y, std::vector<double>{-5});
    EXPECT_EQ(Set(2).scatterColor, kWhite);
    EXPECT_EQ(Set(4).x, (std::vector<double>{1, 12}));
    EXPECT_EQ(Set(4).lineThickness, 3);
    EXPECT_EQ(Set(4).lineColor, kOrange);
    EXPECT_EQ(Set(7).x, (std::vector<double>{12, 12, 150, 150}));
    EXPECT_EQ(Set(7).y, (std::vector<double>{96, 99, 99, 96}));
    // No gates, reject marker, peak trace, DAC curves or legs outside flaw-detector files.
    for (int s : {3, 5, 6, 10, 12, 13, 14, 15, 22, 23}) EXPECT_FALSE(Set(s).enable) << s;

    // M02, E TO E, 181 points: the wider screen and the 255 scale; " OFF " is green.
    table->UserClick(1);
    EXPECT_EQ(c.GetAxis(0).max, 181);
    EXPECT_EQ(c.GetAxis(0).majorTickInterval, 181);
    EXPECT_EQ(c.GetAxis(1).max, 255);
    EXPECT_EQ(c.GetAxis(3).intercept, 181);
    EXPECT_EQ(Set(0).lineColor, kGreen);
    EXPECT_FALSE(Set(2).enable);
    EXPECT_EQ(Set(3).x, (std::vector<double>{40, 40, 90, 90}));
    EXPECT_EQ(Set(3).y, (std::vector<double>{-2, -5, -5, -2}));
    EXPECT_EQ(Set(4).x, (std::vector<double>{1, 10}));
    EXPECT_EQ(Set(5).x, (std::vector<double>{40, 60}));
    EXPECT_EQ(Set(6).x, (std::vector<double>{90, 120}));
    EXPECT_EQ(Set(6).lineThickness, 2);
    EXPECT_FALSE(Set(7).enable);

    // M03, C3: the bracket from marker 2 to marker 3; LOW is red.
    table->UserClick(2);
    EXPECT_EQ(Set(3).x, (std::vector<double>{90, 90, 140, 140}));
    EXPECT_EQ(Set(0).lineColor, kRed);
    // M04, C1: the marker after marker 1; LOW WARNING is yellow (it is not LOW).
    table->UserClick(3);
    EXPECT_EQ(Set(2).x, std::vector<double>{8});
    EXPECT_EQ(Set(0).lineColor, kYellow);
    ExpectAllFinite();
}

TEST_F(DataViewGraphTest, FilledWaveformStartsAtZeroAbove180Points) {
    CDataViewDlg* dlg = Open(
        "FILLED.CSV", Variant("plain-ascan.csv", "SETUP #,VELOCITY,UNITS,\r\n1,0.2330 in/us,IN,",
                              "SETUP #,VELOCITY,UNITS,WAVEFORM,\r\n1,0.2330 in/us,IN,FILLED,"));
    ASSERT_EQ(dlg->m_params.m_strWaveform, "FILLED");
    // 180 points keep their minima; the 181 points of M02 go from 0 to the maximum.
    ASSERT_EQ(Set(0).y.size(), 360u);
    EXPECT_EQ(Set(0).y[0], -5);
    dlg->ReadingList()->UserClick(1);
    ASSERT_EQ(Set(0).y.size(), 362u);
    for (std::size_t i = 0; i < Set(0).y.size(); i += 2) ASSERT_EQ(Set(0).y[i], 0) << i;
    EXPECT_EQ(Set(0).y[1], 5);
}

TEST_F(DataViewGraphTest, AlarmColourTable) {
    // The ALARM text of the first reading, blanks trimmed, and the colour of its waveform.
    const struct {
        const char* alarm;
        Color colour;
    } cases[] = {
        {"OFF", kGreen},           {" OFF ", kGreen},        {"-", kGreen},
        {" - ", kGreen},           {"HIGH", kRed},           {"LOW ", kRed},
        {"HIGH WARNING", kYellow}, {"LOW WARNING", kYellow}, {"WARNING", kYellow},
        {"HIGHER", kGreen},  // neither OFF, HIGH, LOW nor WARNING: the waveform's own green
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alarm);
        CDataViewDlg* dlg = Open("ALARM.CSV", Variant("plain-ascan.csv", ",HIGH WARNING,",
                                                      std::string(",") + c.alarm + ","));
        EXPECT_TRUE(Set(0).enable);
        EXPECT_EQ(Set(0).lineColor, c.colour);
        dlg->UserClose();
    }
}

TEST_F(DataViewGraphTest, SegmentProfileWithGapsCursorAndDistance) {
    CDataViewDlg* dlg = Open("SEG.CSV", Fixture("datalog", "segment.csv"));
    const platform::chart::Chart& c = graph_->Chart();
    EXPECT_TRUE(dlg->m_bViewBScan);  // the first drawing of a START reading switches over
    for (int s : {19, 20, 21}) {
        EXPECT_TRUE(Set(s).enable) << s;
        EXPECT_EQ(Set(s).refAxes, 1) << s;
        EXPECT_TRUE(Set(s).areaFill) << s;
    }
    EXPECT_EQ(c.GetAxis(3).min, 102);
    EXPECT_EQ(c.GetAxis(3).max, -5);
    for (int s = 0; s <= 7; ++s) EXPECT_FALSE(Set(s).enable) << s;

    // Readings without alarm: 50, 50, 61 (a jump of 11 breaks the area), 51 (10 does not);
    // the area closes at reading 3 and opens again at 7 after the alarm and warning readings.
    const std::vector<double> okX{0, 0, 1, 1, 2, 2, 3, 3, 7, 7, 8, 8};
    const std::vector<double> okY{0, 50, 50, 0, 0, 61, 51, 0, 0, 50, 50, 0};
    ASSERT_EQ(Set(19).x, okX);
    for (std::size_t i = 0; i < okY.size(); ++i) EXPECT_NEAR(Set(19).y[i], okY[i], 1e-4) << i;
    EXPECT_EQ(Set(19).lineColor, kGreen);
    EXPECT_EQ(Set(20).x, (std::vector<double>{4, 4, 5, 5}));  // LOW
    EXPECT_EQ(Set(20).lineColor, kRed);
    EXPECT_EQ(Set(21).x, (std::vector<double>{6, 6, 6}));  // HIGH WARNING
    EXPECT_EQ(Set(21).lineColor, kYellow);

    // The cursor on START, and the distance from the BODY ZERO reading (row 3) in the title.
    EXPECT_EQ(Set(10).x, std::vector<double>{0});
    EXPECT_EQ(Set(10).y, std::vector<double>{102});
    EXPECT_EQ(c.GetTitle(), "SEG.CSV - ID # S01 THK 0.500 IN DT -1.500");

    // Walking inside the segment moves only the cursor and the title.
    const int updates = c.UpdateCount();
    dlg->ReadingList()->UserClick(5);
    EXPECT_GT(c.UpdateCount(), updates);
    EXPECT_EQ(Set(10).x, std::vector<double>{5});
    EXPECT_EQ(Set(19).x, okX);
    EXPECT_EQ(c.GetTitle(), "SEG.CSV - ID # S06 THK 0.410 IN (MIN)DT +1.000");
    dlg->ReadingList()->UserClick(8);
    EXPECT_EQ(Set(10).x, std::vector<double>{8});
    EXPECT_EQ(dlg->m_strThickness, "0.500");  // the shown reading's texts stay its own
    ExpectAllFinite();
}

TEST_F(DataViewGraphTest, RecordWalkReachesItsLastPoint) {
    CDataViewDlg* dlg = Open("RECORD.CSV", Fixture("datalog", "record.csv"));
    auto* bar = dlg->GetControl<RangeControl>(IDC_DV_SCROLL_BSCAN);
    dlg->ReadingList()->UserClick(1);  // R02: record 0, points 0 to 2
    EXPECT_EQ(bar->GetRangeMax(), 2);
    // Thickness in percent of BS RANGE 20.0, every point of the record drawn; the ALARM text
    // changes from "OFF" to "-" after point 0, which closes one area and opens the next.
    ASSERT_EQ(Set(19).x, (std::vector<double>{0, 0, 0, 1, 1, 2, 2}));
    EXPECT_NEAR(Set(19).y[1], 1.4, 1e-5);
    EXPECT_NEAR(Set(19).y[4], 1.395, 1e-5);
    EXPECT_NEAR(Set(19).y[5], 1.375, 1e-5);
    EXPECT_EQ(Set(10).x, std::vector<double>{0});  // the selection shows point 0
    EXPECT_EQ(graph_->Chart().GetTitle(), "RECORD.CSV - ID # 0 THK 0.280 MM ");

    bar->UserScroll(SB_LINERIGHT);
    EXPECT_EQ(Set(10).x, std::vector<double>{2});
    EXPECT_EQ(graph_->Chart().GetTitle(), "RECORD.CSV - ID # 2 THK 0.275 MM ");
    bar->UserSetPos(1);
    EXPECT_EQ(Set(10).x, std::vector<double>{1});
    ExpectAllFinite();
}

TEST_F(DataViewGraphTest, OddFilesDrawNothingUndefined) {
    struct Case {
        const char* fixture;
        const char* from;
        const char* to;
        int setOff;  // a set that must show no points, or -1
        const char* why;
    } cases[] = {
        {"flaw-ascan.csv", "REJECT,20%", "REJECT,150%", 10, "REJECT above 100"},
        {"flaw-ascan.csv", "RANGE,1.000 in", "RANGE,0", 12, "RANGE 0"},
        {"flaw-ascan.csv", "VELOCITY,0.2330 in/us", "VELOCITY,0", 23, "velocity 0"},
        {"flaw-ascan.csv", "RANGE,1.000 in", "RANGE,0.00001", 23, "a tiny range"},
        {"flaw-ascan.csv", "ANGLE,45.0", "ANGLE,0", 23, "angle 0"},
        {"flaw-ascan.csv", "ANGLE,45.0", "ANGLE,95", 23, "angle 95"},
        {"flaw-ascan.csv", "ANGLE BEAM THK.,0.500", "ANGLE BEAM THK.,0", 23, "leg length 0"},
        {"flaw-ascan.csv", ",2,200,300,", ",2,0,300,", -1, "a zero DAC amplitude"},
        {"flaw-ascan.csv", "DELAY,0.000 in", "DELAY,nan", -1, "a delay that is no number"},
        {"segment.csv", "1.000,0.5,", "0,0.5,", -1, "BS RANGE 0"},
        {"segment.csv", "1.000,0.5,", "inf,0.5,", -1, "BS RANGE inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        graph_ = nullptr;
        CDataViewDlg* dlg = Open("ODD.CSV", Variant(c.fixture, c.from, c.to));
        ASSERT_NE(graph_, nullptr);
        if (c.setOff >= 0) {
            EXPECT_TRUE(!Set(c.setOff).enable || Set(c.setOff).x.empty());
        }
        ExpectAllFinite();
        dlg->UserClose();
    }
}

TEST_F(DataViewGraphTest, GateRules) {
    const double k = 180 / 1.1;  // columns per inch of a 1-inch range
    struct Case {
        const char* from;
        const char* to;
        bool gate2;
        double firstX, endX;  // of gate 1: its start and its end (point 16)
        double lowY, highY;   // of gate 1's arrowheads, the gate at 40 percent
        const char* why;
    } cases[] = {
        {"GATE 1 START,0.200 in", "GATE 1 START,0.000 in", true, 5, 0.3 * k, 35, 40,
         "a gate at the delay starts at 5"},
        {"GATE 1 WIDTH,0.300 in", "GATE 1 WIDTH,1.200 in", true, 0.2 * k, 1.4 * k - 5, 35, 40,
         "a gate ending past the screen is pulled back by 5"},
        {"ENABLE GATE 2,ON", "ENABLE GATE 2,OFF", false, 0.2 * k, 0.5 * k, 35, 40, "gate 2 off"},
        {"ENABLE GATE 2,ON", "ENABLE GATE 2,on", true, 0.2 * k, 0.5 * k, 35, 40,
         "gate 2 on in any case"},
        {"GATE 1 ALARM,NEG", "GATE 1 ALARM,POS", true, 0.2 * k, 0.5 * k, 40, 45,
         "POS: the upper halves of the arrowheads only"},
        {"GATE 1 ALARM,NEG", "GATE 1 ALARM,OFF", true, 0.2 * k, 0.5 * k, 35, 45,
         "no alarm direction: whole arrowheads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CDataViewDlg* dlg = Open("GATES.CSV", Variant("flaw-ascan.csv", c.from, c.to));
        ASSERT_EQ(Set(5).x.size(), 31u);
        EXPECT_NEAR(Set(5).x[0], c.firstX, 1e-9);
        EXPECT_NEAR(Set(5).x[16], c.endX, 1e-9);
        EXPECT_EQ(*std::min_element(Set(5).y.begin(), Set(5).y.end()), c.lowY);
        EXPECT_EQ(*std::max_element(Set(5).y.begin(), Set(5).y.end()), c.highY);
        EXPECT_EQ(Set(6).enable, c.gate2);
        dlg->UserClose();
    }
}

TEST_F(DataViewGraphTest, SteepDacFallIsHeldAtItsLowerValue) {
    // Two points 10 counts apart, 500 down to 50: three columns (23, 24, 25) of gauge heights
    // 112, 42 and 16 (of 115). The pieces (42..112), (16..42), (16..42) times 2.21 fall from
    // 247.52 to 35.36 after the second value, so the first four values are held at 35.36.
    Open("STEEP.CSV", Variant("flaw-ascan.csv", ",1,400,100,\r\n,2,200,300,\r\n,3,100,600,",
                              ",1,500,100,\r\n,2,50,110,"));
    EXPECT_EQ(Set(12).x, (std::vector<double>{23, 23, 24, 24, 25, 25}));
    const std::vector<double> y{35.36, 35.36, 35.36, 35.36, 35.36, 92.82};
    ASSERT_EQ(Set(12).y.size(), y.size());
    for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(Set(12).y[i], y[i], 1e-9) << i;
}

TEST_F(DataViewGraphTest, RfWaveformMovesTheGatesAndTheRejectLevel) {
    CDataViewDlg* dlg = Open("RF.CSV", Variant("flaw-ascan.csv", "ANGLE BEAM THK.,0.500\r\n",
                                               "ANGLE BEAM THK.,0.500\r\nRECTIFICATION,RF\r\n"));
    ASSERT_TRUE(dlg->m_params.m_bRectificationRf);
    // The scaled waveform sits 100 lower.
    const auto& maxData = dlg->m_file.m_arrMaxData[0];
    EXPECT_DOUBLE_EQ(Set(22).y[61], dataview::ToInt(maxData[30]) * (99 * 1.1 / 2047) - 100);
    // Gate 1 at (40 + 30) percent, gate 2 at 60 percent less 90.
    ASSERT_EQ(Set(5).y.size(), 31u);
    EXPECT_DOUBLE_EQ(Set(5).y[0], 70);
    ASSERT_EQ(Set(6).y.size(), 31u);
    EXPECT_DOUBLE_EQ(Set(6).y[0], -30);
    // Reject 20 percent: two markers, at twice and three times the level.
    EXPECT_EQ(Set(10).y, std::vector<double>{40});
    EXPECT_EQ(Set(11).y, std::vector<double>{60});
    EXPECT_TRUE(Set(11).enable);
    EXPECT_EQ(Set(11).scatterColor, kRed);
}

TEST_F(DataViewGraphTest, LongSegmentShowsAWindowEndingAtTheCursor) {
    std::string bytes =
        "UFH: 1,Product: 83-510 RV-42 ,Version: 1.20,\r\nFilename,Type,# ID,# Setup,# Notes,\r\n"
        "LONG,LINEAR,200,1,0,\r\nID,THICKNESS,UNITS,ALARM,SETUP #,B SCAN,A SCAN,\r\n";
    for (int i = 0; i < 200; ++i) {
        const char* mark = i == 0 ? "START" : i == 199 ? "STOP" : "BODY";
        bytes += "L" + std::to_string(i) + ",0.500,IN,OFF,1," + mark + ",OFF,\r\n";
    }
    bytes += "\r\nSETUP #,VELOCITY,UNITS,BS RANGE,\r\n1,0.2330,IN,1.000,\r\n";
    const char* base = std::getenv("VARNIX_BINARY_DIR");
    const std::string path = std::string(base ? base : "/tmp") + "/chart-long-segment.csv";
    std::ofstream(path, std::ios::binary) << bytes;
    CDataViewDlg* dlg = Open("LONG.CSV", path);
    // The series runs on past the end of the axis; it is shown up to its last point at x 180,
    // which is left out.
    EXPECT_EQ(*std::max_element(Set(19).x.begin(), Set(19).x.end()), 179);
    EXPECT_EQ(Set(19).x.size(), 181u);  // (0, 0), then readings 0 to 179
    EXPECT_EQ(graph_->m_anBScanSeriesCount[0], 181);
    dlg->ReadingList()->UserClick(190);
    EXPECT_EQ(graph_->m_nBScanWindowStart, 12);
    EXPECT_EQ(Set(10).x, std::vector<double>{178});
    for (double x : Set(19).x) EXPECT_LE(x, 180);
    dlg->ReadingList()->UserClick(199);  // the STOP reading, the last of the window
    EXPECT_EQ(Set(10).x, std::vector<double>{178});
    ExpectAllFinite();
}

TEST_F(DataViewGraphTest, RecordReadingWithoutRecordWalksNothing) {
    // An "ON" reading of a record file whose B-scan block is missing: no record to look up.
    const std::string path =
        Variant("segment.csv", "Product: 83-510 RV-42 ", "PRODUCT: 83-524 TALVO 9");
    CDataViewDlg* dlg = Open("NOREC.CSV", path);
    dlg->m_strBScan = "ON";
    dlg->m_nCurrentRecord = -1;
    dlg->DrawGraph();
    ExpectAllFinite();
}

TEST_F(DataViewGraphTest, CopyAndPrintGraph) {
    CDataViewDlg* dlg = Open("MARKS.CSV", Fixture("datalog", "plain-ascan.csv"));
    dlg->ClickButton(IDC_DV_BTN_PRINT_GRAPH);
    const auto& flags = graph_->Chart().GetPrintFlags();
    EXPECT_TRUE(flags.border && flags.graphBackground && flags.plotBackground &&
                flags.maintainAspectRatio);
    EXPECT_EQ(flags.style, 1);
    ASSERT_EQ(host_.PrintedPages().size(), 1u);
    ASSERT_EQ(host_.PrintedPages()[0].size(), 1u);
    const auto& texts = host_.PrintedPages()[0][0].texts;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "MARKS.CSV - ID # M01 THK 0.250 IN "),
              texts.end());
    EXPECT_TRUE(host_.Boxes().empty());
    // A print that fails is told in a box.
    host_.AnswerPrint(platform::ui::PrintResult::Failed);
    host_.AnswerBox("Printing failed", platform::ui::IDOK);
    dlg->ClickButton(IDC_DV_BTN_PRINT_GRAPH);
    EXPECT_EQ(host_.PrintedPages().size(), 1u);
    EXPECT_EQ(host_.BoxTexts(), std::vector<std::string>{"Printing failed: nothing was printed."});
}

}  // namespace
