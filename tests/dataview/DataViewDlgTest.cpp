// The data view dialog driven as a user does, on the headless host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "dataview/DataViewDlg.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/ids/dataview.h"
#include "shell/KTRV42App.h"
#include "tests/dataview/FixturePath.h"

using namespace platform::ui;
using dataview_test::FixturePath;

namespace {

class DataViewDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_.LoadLanguageTable();  // no Language.ini here: the English texts
        SetKtrvApp(&app_);
    }
    void TearDown() override {
        // Close what a test left open; each view frees itself.
        while (!host_.ModelessWindows().empty()) host_.ModelessWindows().front()->UserClose();
        SetKtrvApp(nullptr);
    }

    // A file of the test's own in the build tree.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const char* base = std::getenv("VARNIX_BINARY_DIR");
        const std::string folder = std::string(base ? base : "/tmp") + "/dataview-dialog-test";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::vector<std::string> Ids(CDataViewDlg& dlg) {
        std::vector<std::string> ids;
        for (int i = 0; i < dlg.ItemCount(); ++i) ids.push_back(dlg.ItemText(i, 0));
        return ids;
    }

    CKTRV42AppApp app_;
    HeadlessHost host_;
    ScopedHost useHost_{host_};
};

// A page that keeps the texts drawn on it.
class TextCanvas : public Canvas {
public:
    std::set<std::string> texts;
    int Width() const override { return 2400; }
    int Height() const override { return 3000; }
    void SetPen(Color, double) override {}
    void SetBrush(Color) override {}
    void SetFont(const std::string&, int, bool) override {}
    void SetTextColor(Color) override {}
    void SetClip(const Rect&) override {}
    void ClearClip() override {}
    void DrawLine(PointF, PointF) override {}
    void DrawPolyline(const std::vector<PointF>&) override {}
    void DrawPolygon(const std::vector<PointF>&) override {}
    void DrawRect(const Rect&) override {}
    void FillRect(const Rect&, Color) override {}
    void DrawEllipse(const Rect&) override {}
    void DrawText(PointF, const std::string& utf8) override { texts.insert(utf8); }
    void DrawText(const Rect&, unsigned, const std::string& utf8) override { texts.insert(utf8); }
    Size MeasureText(const std::string& utf8) override {
        return {static_cast<int>(utf8.size()) * 6, 12};
    }
    void DrawImage(const Rect&, const Image&) override {}
};

// A file without segment marks: three readings, sortable.
const char* kSortable =
    "Filename,# ID,# Setup,# Notes,\nS,3,0,0,\n"
    "ID,THICKNESS,UNITS,\n20,b,IN,\n3,A,MM,\n100,c,IN,\n";

}  // namespace

TEST_F(DataViewDlgTest, ShowsThePlainFileWithItsFirstReading) {
    CDataViewDlg* dlg = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetWindowText(), "Data View - PLAIN.CSV");
    EXPECT_TRUE(host_.Boxes().empty());

    ReportListControl* table = dlg->ReadingList();
    ASSERT_EQ(table->GetColumnCount(), 9);
    EXPECT_EQ(table->GetColumnText(1), "THICKNESS");
    EXPECT_EQ(table->GetItemCount(), 7);
    EXPECT_EQ(table->GetItemText(1, 1), "-");
    EXPECT_EQ(table->GetSelectedItems(), std::vector<int>{0});

    // Widths in units of the list's width / 45: 3 units up to 5 characters, 4 for 6 or 7,
    // 5 for 8 or more and for "ALARM".
    const int unit = table->GetClientRect().Width() / 45;
    ASSERT_GT(unit, 0);
    const int units[] = {3, 5, 3, 5, 4, 4, 4, 4, 5};  // ID .. MEAS MODE
    for (int c = 0; c < 9; ++c) EXPECT_EQ(table->GetColumnWidth(c), units[c] * unit) << c;
    EXPECT_EQ(table->GetExtendedStyle(), static_cast<unsigned>(LVS_EX_FULLROWSELECT));

    // Reading 0 names setup 1 and note 1.
    auto* setup = dlg->GetControl<ReportListControl>(IDC_DV_LIST_SETUP);
    const int setupUnit = setup->GetClientRect().Width() / 20;
    EXPECT_EQ(setup->GetColumnText(0), "Type");
    EXPECT_EQ(setup->GetColumnWidth(0), 9 * setupUnit);
    EXPECT_EQ(setup->GetColumnText(1), "Value");
    EXPECT_EQ(setup->GetColumnWidth(1), 10 * setupUnit);
    ASSERT_EQ(setup->GetItemCount(), 5);
    EXPECT_EQ(setup->GetItemText(0, 0), "VELOCITY");
    EXPECT_EQ(setup->GetItemText(0, 1), "0.2330 IN/US");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_DV_EDIT_NOTES), "Corroded\r\nNear weld\r\n");
    EXPECT_EQ(dlg->m_params.m_strGate1Start, "0.100");

    // MIN marks show the MIN button; segment rows check "View B Scan"; no sort arrow.
    EXPECT_TRUE(dlg->GetDlgItem(IDC_DV_BTN_MIN)->IsWindowVisible());
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_DV_RADIO_BSCAN), BST_CHECKED);
    EXPECT_EQ(table->GetSortArrowColumn(), -1);
    // Reading 0 is a START row with a waveform: both views may be chosen.
    EXPECT_TRUE(dlg->GetDlgItem(IDC_DV_RADIO_ASCAN)->IsWindowEnabled());

    table->UserClick(5);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_DV_EDIT_NOTES), "") << "note \"-\" shows no note";
    EXPECT_FALSE(dlg->GetDlgItem(IDC_DV_RADIO_ASCAN)->IsWindowEnabled());
}

// Caption and control texts are the UI texts 142 to 152 (translated by Language.ini), not
// the template's own.
TEST_F(DataViewDlgTest, CaptionAndControlTextsFromTheUiTexts) {
    for (int number = 142; number <= 152; ++number)
        app_.m_arrUiText[static_cast<std::size_t>(shell::UiTextIndex(number))] =
            "T" + std::to_string(number);
    CDataViewDlg* dlg = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    EXPECT_EQ(dlg->GetWindowText(), "T142 - PLAIN.CSV");
    const std::pair<int, const char*> texts[] = {
        {IDC_DV_RADIO_ASCAN, "T143"},    {IDC_DV_RADIO_BSCAN, "T144"},
        {IDC_DV_BTN_MIN, "T145"},        {IDC_DV_BTN_COPY_ID_ROWS, "T146"},
        {IDC_DV_STATIC_SETUP, "T147"},   {IDC_DV_STATIC_NOTES, "T148"},
        {IDC_DV_BTN_COPY_GRAPH, "T149"}, {IDC_DV_BTN_PRINT_GRAPH, "T150"},
        {IDC_DV_BTN_PRINT_PAGE, "T151"}, {IDOK, "T152"},
    };
    for (const auto& [id, text] : texts) EXPECT_EQ(dlg->GetDlgItemText(id), text) << id;
    EXPECT_EQ(dlg->GetDlgItemText(IDC_DV_STATIC_LEGS), std::string(151, ' '));
    EXPECT_TRUE(dlg->GetDlgItem(IDC_DV_STATIC_LEGS)->IsWindowVisible());
}

// A file larger than the table's room shows its first 10,000 readings and says so once.
TEST_F(DataViewDlgTest, ReadingsPastTheRoomAreReportedOnce) {
    std::string text = "Filename,# ID,\nBIG,10003,\nID,THICKNESS,\n";
    for (int i = 1; i <= 10003; ++i) text += std::to_string(i) + ",0.250,\n";
    host_.AnswerBox(IDOK);
    CDataViewDlg* dlg = OpenDataView("BIG.CSV", WriteFile("big.csv", text));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "This file holds 10003 readings; the table shows the first 10000.");
    EXPECT_EQ(host_.Boxes()[0].Icon(), MB_ICONINFORMATION);
    EXPECT_EQ(dlg->ItemCount(), 10000);
    EXPECT_EQ(dlg->ItemText(9999, 0), "10000");

    // A file that fits says nothing.
    OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    EXPECT_EQ(host_.Boxes().size(), 1u);
}

TEST_F(DataViewDlgTest, MissingAndPartialFiles) {
    const std::string missing = FixturePath("no-such-file.csv");
    host_.AnswerBox(IDOK);
    CDataViewDlg* dlg = OpenDataView("NO-SUCH-FILE.CSV", missing);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "Error opening file - " + missing);
    EXPECT_EQ(host_.Boxes()[0].Icon(), MB_ICONERROR);
    EXPECT_EQ(dlg->ReadingList()->GetItemCount(), 0);

    host_.AnswerBox(IDOK);
    CDataViewDlg* partial = OpenDataView("PARTIAL.CSV", FixturePath("partial.csv"));
    ASSERT_EQ(host_.Boxes().size(), 2u);
    EXPECT_EQ(host_.Boxes()[1].text, "File may be corrupted or information missing from file");
    EXPECT_EQ(host_.Boxes()[1].Icon(), MB_ICONERROR);
    EXPECT_TRUE(partial->IsIconic());
    EXPECT_EQ(partial->ReadingList()->GetColumnCount(), 0);
    EXPECT_EQ(partial->ReadingList()->GetItemCount(), 0);
}

// Header clicks: the order of the rows, the arrow and the items' own data after each.
TEST_F(DataViewDlgTest, SortSequence) {
    CDataViewDlg* dlg = OpenDataView("S.CSV", WriteFile("sortable.csv", kSortable));
    ReportListControl* table = dlg->ReadingList();
    EXPECT_EQ(table->GetSortArrowColumn(), 0);
    EXPECT_FALSE(table->IsSortArrowUp()) << "opens with the descending arrow in file order";
    EXPECT_EQ(Ids(*dlg), (std::vector<std::string>{"20", "3", "100"}));

    struct Step {
        int column;
        std::vector<std::string> ids;
        bool up;
    } steps[] = {
        {0, {"100", "20", "3"}, true},  // text order, not numeric
        {1, {"3", "20", "100"}, true},  // "A", "b", "c" without regard to case
        {1, {"100", "20", "3"}, false}, {0, {"3", "20", "100"}, false},
        {0, {"100", "20", "3"}, true},
    };
    for (const Step& s : steps) {
        table->UserClickColumn(s.column);
        EXPECT_EQ(Ids(*dlg), s.ids);
        EXPECT_EQ(table->GetSortArrowColumn(), s.column);
        EXPECT_EQ(table->IsSortArrowUp(), s.up);
        for (int i = 0; i < dlg->ItemCount(); ++i)
            EXPECT_EQ(dlg->ItemData(i), std::stoi(dlg->ItemText(i, 0)));
    }
    // The selected reading moved with its row.
    EXPECT_EQ(table->GetSelectedItems(), std::vector<int>{1});
    EXPECT_EQ(dlg->ItemText(1, 0), "20");

    // A file with segment marks keeps its order.
    CDataViewDlg* segments = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    const auto before = Ids(*segments);
    segments->ReadingList()->UserClickColumn(1);
    EXPECT_EQ(Ids(*segments), before);
    EXPECT_EQ(segments->ReadingList()->GetSortArrowColumn(), -1);
}

TEST_F(DataViewDlgTest, CopyIdRows) {
    CDataViewDlg* dlg = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    ReportListControl* table = dlg->ReadingList();
    table->UserClick(3);
    table->UserClick(5, 0, true);
    dlg->ClickButton(IDC_DV_BTN_COPY_ID_ROWS);
    EXPECT_EQ(host_.ClipboardText(),
              "A04,0.200,IN,LO,2,1,BODY,OFF,E-E,\r\nA06,0.260,IN,-,1,-,-,OFF,-,");

    // An empty table leaves the clipboard alone.
    CDataViewDlg* empty = OpenDataView("E.CSV", WriteFile("empty.csv", "Filename,# ID,\nE,0,\n"));
    empty->ClickButton(IDC_DV_BTN_COPY_ID_ROWS);
    EXPECT_EQ(host_.ClipboardText(),
              "A04,0.200,IN,LO,2,1,BODY,OFF,E-E,\r\nA06,0.260,IN,-,1,-,-,OFF,-,");
}

TEST_F(DataViewDlgTest, ArrowKeysAndMin) {
    CDataViewDlg* dlg = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    ReportListControl* table = dlg->ReadingList();
    table->UserKeyDown(VK_DOWN);
    EXPECT_EQ(dlg->m_nSelectedRow, 1);
    EXPECT_EQ(dlg->m_strId, "A02");

    table->UserClick(6);
    table->UserKeyDown(VK_DOWN);  // the last reading: nothing new
    EXPECT_EQ(dlg->m_nSelectedRow, 6);
    table->UserClick(0);
    table->UserKeyDown(VK_UP);
    EXPECT_EQ(dlg->m_nSelectedRow, 0);

    // Inside the segment (rows 0 to 4) MIN jumps to its first MIN reading, row 2.
    table->UserClick(3);
    dlg->ClickButton(IDC_DV_BTN_MIN);
    EXPECT_EQ(dlg->m_nSelectedRow, 2);
    EXPECT_EQ(table->GetSelectedItems(), std::vector<int>{2});
    // Outside every segment it goes to the last MIN reading jumped to.
    table->UserClick(6);
    dlg->ClickButton(IDC_DV_BTN_MIN);
    EXPECT_EQ(dlg->m_nSelectedRow, 2);
}

TEST_F(DataViewDlgTest, RecordReadingWalksItsPoints) {
    CDataViewDlg* dlg = OpenDataView("RECORD.CSV", FixturePath("record.csv"));
    ReportListControl* table = dlg->ReadingList();
    auto* bar = dlg->GetControl<RangeControl>(IDC_DV_SCROLL_BSCAN);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(dlg->GetDlgItemText(IDC_DV_EDIT_NOTES), "FIRST NOTE\r\nTHIRD NOTE\r\n");

    table->UserClick(1);  // R02 opened record 0 with points 0 to 2
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(bar->GetRangeMin(), 0);
    EXPECT_EQ(bar->GetRangeMax(), 2);
    EXPECT_EQ(bar->GetScrollPos(), 0);
    EXPECT_EQ(dlg->m_nCurrentRecord, 0);
    EXPECT_EQ(dlg->m_strId, "0");
    EXPECT_EQ(dlg->m_strThickness, "0.280");
    EXPECT_EQ(dlg->m_params.m_strUnits, "MM");
    EXPECT_EQ(dlg->m_nCurrentPoint, 1);

    bar->UserScroll(SB_LINERIGHT);
    EXPECT_EQ(dlg->m_nCurrentPoint, 2);
    EXPECT_EQ(dlg->m_strThickness, "0.275");
    bar->UserScroll(SB_LINERIGHT);  // the last point: no further
    EXPECT_EQ(dlg->m_nCurrentPoint, 2);
    bar->UserSetPos(0);
    EXPECT_EQ(dlg->m_nCurrentPoint, 0);
    EXPECT_EQ(dlg->m_strThickness, "0.280");

    table->UserClick(2);  // R03: record 1
    EXPECT_EQ(dlg->m_nCurrentRecord, 1);
    EXPECT_EQ(bar->GetRangeMax(), 1);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_DV_EDIT_NOTES), "THIRD NOTE\r\n");
    table->UserClick(0);
    EXPECT_FALSE(bar->IsWindowVisible());
}

TEST_F(DataViewDlgTest, TwoViewsOfOneFile) {
    CDataViewDlg* first = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    CDataViewDlg* second = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    ASSERT_EQ(host_.ModelessWindows().size(), 2u);
    first->ClickButton(IDOK);  // closes and frees the first
    ASSERT_EQ(host_.ModelessWindows().size(), 1u);
    EXPECT_EQ(host_.ModelessWindows()[0], second);
    second->ReadingList()->UserClick(2);
    EXPECT_EQ(second->m_strId, "A03");
    second->PressKey(VK_ESCAPE);
    EXPECT_TRUE(host_.ModelessWindows().empty());
}

TEST_F(DataViewDlgTest, PrintPage) {
    CDataViewDlg* dlg = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    dlg->ClickButton(IDC_DV_BTN_PRINT_PAGE);
    ASSERT_EQ(host_.PrintJobs().size(), 1u);
    EXPECT_EQ(host_.PrintJobs()[0].title, "Window Contents");
    // To the default printer without a dialog where one is set up.
    EXPECT_TRUE(host_.PrintJobs()[0].toDefaultPrinter);
    ASSERT_EQ(host_.PrintJobs()[0].pages.size(), 1u);
    // A host with real windows prints the window's own picture.
    EXPECT_EQ(host_.PrintJobs()[0].pages[0].window, dlg);
    // The page shows the window as it stands: buttons, table rows, the notes.
    TextCanvas page;
    host_.PrintJobs()[0].pages[0].draw(page);
    for (const char* text : {"Close", "THICKNESS", "A01", "Corroded\r\nNear weld\r\n"})
        EXPECT_TRUE(page.texts.count(text)) << text;

    // The print dialog cancelled: nothing printed, nothing said.
    host_.AnswerPrint(PrintResult::Cancelled);
    dlg->ClickButton(IDC_DV_BTN_PRINT_PAGE);
    EXPECT_EQ(host_.PrintJobs().size(), 1u);
    EXPECT_TRUE(host_.Boxes().empty());
    // A print that fails is told in a box.
    host_.AnswerPrint(PrintResult::Failed);
    host_.AnswerBox("Printing failed", IDOK);
    dlg->ClickButton(IDC_DV_BTN_PRINT_PAGE);
    EXPECT_EQ(host_.PrintJobs().size(), 1u);
    EXPECT_EQ(host_.BoxTexts(), std::vector<std::string>{"Printing failed: nothing was printed."});
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].Icon(), MB_ICONERROR);
}

// The chart module's hook: drawn for every reading shown and on each view choice.
TEST_F(DataViewDlgTest, ChartIsDrawnForEachReadingAndView) {
    struct Calls {
        int draws = 0, copies = 0, prints = 0;
        PrintResult printResult = PrintResult::Printed;
        std::vector<std::string> ids;
        bool lastViewBScan = false;
    } calls;
    struct RecordingChart : CDataViewChart {
        explicit RecordingChart(Calls& c) : calls(c) {}
        void DrawGraph(CDataViewDlg& d) override {
            ++calls.draws;
            calls.ids.push_back(d.m_strId);
            calls.lastViewBScan = d.m_bViewBScan;
        }
        void CopyGraph(CDataViewDlg&) override { ++calls.copies; }
        PrintResult PrintGraph(CDataViewDlg&) override {
            ++calls.prints;
            return calls.printResult;
        }
        Calls& calls;
    };
    SetDataViewChartFactory([&](CDataViewDlg&) { return std::make_unique<RecordingChart>(calls); });
    CDataViewDlg* dlg = OpenDataView("PLAIN.CSV", FixturePath("plain.csv"));
    EXPECT_EQ(calls.ids, std::vector<std::string>{"A01"});
    dlg->ReadingList()->UserClick(0);
    dlg->GetControl<ButtonControl>(IDC_DV_RADIO_BSCAN)->UserClick();
    EXPECT_TRUE(calls.lastViewBScan);
    dlg->GetControl<ButtonControl>(IDC_DV_RADIO_ASCAN)->UserClick();
    EXPECT_FALSE(calls.lastViewBScan);
    EXPECT_TRUE(dlg->m_bViewAScan);
    dlg->ClickButton(IDC_DV_BTN_COPY_GRAPH);
    dlg->ClickButton(IDC_DV_BTN_PRINT_GRAPH);
    EXPECT_EQ(calls.draws, 4);
    EXPECT_EQ(calls.copies, 1);
    EXPECT_EQ(calls.prints, 1);
    // Print Graph says so when its print fails, and nothing when the user cancelled it.
    calls.printResult = PrintResult::Cancelled;
    dlg->ClickButton(IDC_DV_BTN_PRINT_GRAPH);
    EXPECT_TRUE(host_.Boxes().empty());
    calls.printResult = PrintResult::Failed;
    host_.AnswerBox("Printing failed", IDOK);
    dlg->ClickButton(IDC_DV_BTN_PRINT_GRAPH);
    EXPECT_EQ(calls.prints, 3);
    EXPECT_EQ(host_.BoxTexts(), std::vector<std::string>{"Printing failed: nothing was printed."});
    dlg->UserClose();
    SetDataViewChartFactory(nullptr);
}
