// The Excel interface page against the gauge emulator and the recording spreadsheet: the
// grid and single-send sequences, readings asked for and sent by the gauge, waveform answers,
// the reader thread's end, the instances and their failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ExcelTestSupport.h"
#include "platform/ui/Constants.h"
#include "platform/ui/Controls.h"
#include "resources/resource.h"

namespace {

using namespace platform::ui;
using Cells = std::vector<std::string>;

class ExcelPage : public exceltest::ExcelTest {
protected:
    ExcelPage() : gauge(bus.AddNewModelGauge(0x237A, 0x1000)) {}

    // The newest application's cells at the addresses, in order.
    Cells CellsAt(const std::vector<std::string>& addresses) {
        Cells cells;
        const int last = spreadsheet.Started() - 1;
        for (const std::string& a : addresses) cells.push_back(spreadsheet.Cell(last, a));
        return cells;
    }
    std::string Selected() { return spreadsheet.At(spreadsheet.Started() - 1).selection; }
    // Single send, increment by row, OK: the changed setting starts a new application; its
    // index.
    int SingleSendByRow() { return SingleSendByRowOn(page); }
    int SingleSendByRowOn(CExcelInterface& on) {
        on.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
        on.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
        on.ClickButton(IDC_EXCEL_BTN_OK);
        return spreadsheet.Started() - 1;
    }
    // The calls into the spreadsheet of one reading's writing, on a fresh page set up by
    // `choose`.
    int CallsPerReading(const std::function<void(CExcelInterface&)>& choose) {
        int calls = 0;
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            choose(fresh);
            spreadsheet.ClearLog();
            fresh.SendReadingToExcel("0.5 IN");
            calls = static_cast<int>(spreadsheet.Log().size());
        });
        return calls;
    }
    // How many readings "1.5", "2.5", ... are in order from A1 down in the application's sheet.
    int WrittenFromA1(int book) {
        int written = 0;
        while (spreadsheet.Cell(book, "A" + std::to_string(written + 1)) ==
               std::to_string(written + 1) + ".5")
            ++written;
        return written;
    }
    void Send(int readings) {
        for (int i = 1; i <= readings; ++i) {
            page.SendReadingToExcel("0." + std::to_string(i) + " IN");
        }
    }

    // Single send by row into a workbook that takes each call a millisecond, and a fiftieth of
    // one in real time, while the gauge sends a reading every millisecond: the readings come
    // faster than the page writes them. The workbook's index. The test's thread sends the
    // readings as the clock moves (SendTheFloodsReadings), and the reader's reads end without
    // moving it (no time-out, a millisecond of real time's grace), so the clock moves with the
    // page's work alone, however the machine shares its time between the test and the reader.
    int FloodIntoASlowerWorkbook() {
        const int book = SingleSendByRow();
        gauge.SetSilent(true);
        spreadsheet.onCall = [this] {
            clock.Advance(1000);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        };
        bus.ClearLog();
        floodSentUs_ = clock.NowMicroseconds();
        return book;
    }
    // Before the page starts its reader: its reads move no clock.
    void ReaderMovesNoClock() {
        app.m_nReadTimeout = 0;
        bus.SetReadGraceMs(1);
    }
    // The flood's readings due by the clock's time, one for each millisecond since the last.
    void SendTheFloodsReadings() {
        for (const std::int64_t now = clock.NowMicroseconds(); floodSentUs_ < now;
             floodSentUs_ += 1000)
            gauge.Push("0.2500 IN");
    }

    // Use Existing Spreadsheet on the page's workbook, which then is gone (`gone`) or refuses
    // every write, and the gauge silent until the test makes it send: the workbook's index.
    int UseTheWorkbookWith(CExcelInterface& on, bool gone) {
        on.ClickButton(IDC_EXCEL_CHECK_USE_EXISTING);
        const int book = spreadsheet.Started() - 1;
        spreadsheet.At(book).alive = !gone;
        spreadsheet.failCellWrites = !gone;
        gauge.SetSilent(true);
        return book;
    }

    // The gauge's packets the reader read, as the wire log holds them.
    int ReadingsDelivered() const {
        int n = 0;
        for (const gaugeemu::WireEvent& e : bus.Events())
            n += e.call == "usb_bulk_read" && e.result > 0;
        return n;
    }

    gaugeemu::Gauge& gauge;
    std::int64_t floodSentUs_ = 0;  // the flood's readings are sent up to this time
};

TEST_F(ExcelPage, GridSequencesFillTheBlockAndEmptyAndSelectTheNextCell) {
    struct Case {
        const char* direction;
        const char* size;
        const char* startColumn;
        const char* startRow;
        bool headings;
        std::vector<std::string> cells;   // where readings 1, 2, ... go
        std::vector<std::string> labels;  // headings written by OK and by the readings
        std::vector<std::string> labelTexts;
        const char* selectedAfter;
    } cases[] = {
        {"Column", "3", "B", "2", false, {"B2", "C2", "D2", "B3", "C3"}, {}, {}, "D3"},
        {"Column",
         "3",
         "B",
         "2",
         true,
         {"C3", "D3", "E3", "C4"},
         {"C2", "D2", "E2", "B3", "B4"},
         {"Point 1", "Point 2", "Point 3", "1", "2"},
         "D4"},
        {"Row", "2", "A", "1", false, {"A1", "A2", "B1", "B2", "C1"}, {}, {}, "C2"},
        {"Row",
         "2",
         "B",
         "2",
         true,
         {"C3", "C4", "D3"},
         {"B3", "B4", "C2", "D2"},
         {"Point 1", "Point 2", "1", "2"},
         "D4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + c.size + " from " + c.startColumn +
                     c.startRow + (c.headings ? " with headings" : ""));
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            ChooseGridOn(fresh, c.direction, c.size, c.startColumn, c.startRow, c.headings);
            for (std::size_t i = 0; i < c.cells.size(); ++i)
                fresh.SendReadingToExcel("0." + std::to_string(i + 1) + " IN");
            Cells expected;
            for (std::size_t i = 0; i < c.cells.size(); ++i)
                expected.push_back("0." + std::to_string(i + 1));
            EXPECT_EQ(CellsAt(c.cells), expected);
            EXPECT_EQ(CellsAt(c.labels), c.labelTexts);
            EXPECT_EQ(Selected(), c.selectedAfter);
            EXPECT_EQ(spreadsheet.Cell(spreadsheet.Started() - 1, c.selectedAfter), "");
        });
    }
    EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
}

TEST_F(ExcelPage, GetThicknessWritesTheAnswerIntoTheSelectedCell) {
    gauge.SetThickness("0.2500 IN");
    RunPage([&] {
        ASSERT_TRUE(activated);
        spreadsheet.Click(0, "C4");
        page.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
        Deliver(2);  // the answer and its end packet
        EXPECT_EQ(spreadsheet.Cell(0, "C4"), "0.2500");
        EXPECT_EQ(spreadsheet.At(0).selection, "C4");  // Stay
    });
    bool sent = false;
    for (const auto& e : bus.Events())
        sent = sent || (e.call == "usb_bulk_write" && e.bytes == "get thk");
    EXPECT_TRUE(sent);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(ExcelPage, SingleSendStaysOrMovesAndFollowsTheCellTheUserSelects) {
    struct Case {
        int option;
        std::vector<std::string> cells;  // two readings from A1, the user clicks D5, one more
        const char* selectedAfter;
    } cases[] = {
        {IDC_EXCEL_RADIO_STAY, {"A1", "A1", "D5"}, "D5"},
        {IDC_EXCEL_RADIO_INCR_ROW, {"A1", "A2", "D5"}, "D6"},
        {IDC_EXCEL_RADIO_INCR_COLUMN, {"A1", "B1", "D5"}, "E5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            fresh.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
            fresh.ClickButton(c.option);
            fresh.ClickButton(IDC_EXCEL_BTN_OK);
            const int last = spreadsheet.Started() - 1;
            fresh.SendReadingToExcel("1.1 MM");
            EXPECT_EQ(spreadsheet.Cell(last, c.cells[0]), "1.1");
            fresh.SendReadingToExcel("2.2 MM");
            EXPECT_EQ(spreadsheet.Cell(last, c.cells[1]), "2.2");
            spreadsheet.Click(last, "D5");
            fresh.SendReadingToExcel("3.3 MM");
            EXPECT_EQ(spreadsheet.Cell(last, c.cells[2]), "3.3");
            EXPECT_EQ(spreadsheet.At(last).selection, c.selectedAfter);
        });
    }
}

TEST_F(ExcelPage, WaveformAnswersWaitForTheirEndAndABurstLosesNoReading) {
    RunPage([&] {
        ASSERT_TRUE(activated);
        const int last = SingleSendByRow();
        // A waveform: nothing is written, up to and with its end packet.
        gauge.Push("A-SCAN,MAX DATA,512");
        gauge.Push("1,2,3,4,5");
        gauge.Push("\xFF\xFF");
        Deliver(3);
        EXPECT_TRUE(spreadsheet.At(last).cells.empty());
        // Twenty readings the gauge sends while the page is busy: twenty cells, in order.
        for (int i = 1; i <= 20; ++i) gauge.Push(std::to_string(i) + ".5 IN");
        ASSERT_TRUE(host.WaitForPosted(20, kWithinMs));
        host.DrainPosted();
        for (int i = 1; i <= 20; ++i)
            EXPECT_EQ(spreadsheet.Cell(last, "A" + std::to_string(i)), std::to_string(i) + ".5");
        EXPECT_EQ(spreadsheet.At(last).selection, "A21");
    });
}

TEST_F(ExcelPage, AWaveformTitleCutAtAnyOfItsBytesBetweenTwoPacketsWritesNothing) {
    const std::string title = kWaveformTitle;
    // The gauge's answer to Get Thickness, queued whole: no silent read comes between its
    // packets, as none does with a gauge that sends them back to back.
    auto answer = [&](const std::vector<std::string>& packets) {
        gauge.ScriptPackets("get thk", packets);
        page.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
    };
    RunPage([&] {
        ASSERT_TRUE(activated);
        const int last = SingleSendByRow();
        for (std::size_t cut = 1; cut < title.size(); ++cut) {
            const std::string first = "A-SCAN" + title.substr(0, cut);
            const std::string second = title.substr(cut) + ",512 1,2";
            SCOPED_TRACE("\"" + first + "\" then \"" + second + "\"");
            answer({first, second, "4,5,6", "\xFF\xFF"});
            Deliver(4);
            EXPECT_TRUE(spreadsheet.At(last).cells.empty());
            EXPECT_EQ(page.m_strResponse, "");  // the end packet emptied the display
        }
        // A reading that merely ends like the start of the title is written all the same:
        // with the next packet, or once the gauge falls silent.
        answer({"1.5 IN,", "2.5 IN"});
        Deliver(2);
        answer({"3.5 IN,M"});
        Deliver(2);  // the packet, then the silent read that releases it
        EXPECT_EQ(CellsAt({"A1", "A2", "A3"}), (Cells{"1.5", "2.5", "3.5"}));
    });
}

TEST_F(ExcelPage, LeavingThePageEndsTheReaderBeforeTheDeviceCloses) {
    RunPage([&] {
        ASSERT_TRUE(activated);
        EXPECT_TRUE(page.ReaderRunning());
        ASSERT_TRUE(WaitFor([] { return g_bReaderRunning.load(); }));
    });
    EXPECT_FALSE(page.ReaderRunning());
    // The close comes after the last read has ended, and no read follows it.
    std::vector<std::string> afterLastRead;
    for (const auto& e : bus.Events()) {
        if (e.call == "usb_bulk_read")
            afterLastRead.clear();
        else if (e.call == "usb_close")
            afterLastRead.push_back(e.call);
    }
    EXPECT_EQ(afterLastRead, std::vector<std::string>{"usb_close"});
}

TEST_F(ExcelPage, DestroyingThePageWritesItsTwoTraceLines) {
    { CExcelInterface other; }
    const std::string log = testsupport::ReadFile(work / "varnix-trace.log");
    const std::size_t before = log.find("In destructor - Before ReleaseDispatch");
    ASSERT_NE(before, std::string::npos) << log;
    EXPECT_NE(log.find("In destructor - After ReleaseDispatch", before), std::string::npos);
}

TEST_F(ExcelPage, StartAndOpenFailuresAndTheEleventhInstanceAreRefused) {
    spreadsheet.failStart = true;
    host.AnswerBox(IDOK);
    RunPage([&] {
        // Initialisation could not start the spreadsheet: a reading finds no workbook.
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{"Could not start Excel and get Workbook"});
        host.ClearBoxes();
        host.AnswerBox(IDOK);
        page.SendReadingToExcel("0.3 IN");
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{
                      "No active Excel workbooks are open - You must first start a new file"});
        host.ClearBoxes();
        spreadsheet.failStart = false;

        spreadsheet.failOpen = true;
        host.AnswerBox(IDOK);
        host.AnswerOpenFile(work / "book.xlsx");
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{"Could not start Excel and get Workbook"});
        EXPECT_EQ(page.m_nLastExcelSlot, 0);
        host.ClearBoxes();
        spreadsheet.failOpen = false;

        // Slots 1 to 9 take nine workbooks; a tenth Open finds no free slot.
        for (int i = 1; i <= 9; ++i) {
            host.AnswerOpenFile(work / "book.xlsx");
            page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
            EXPECT_EQ(page.m_nSelectedExcelSlot, i);
        }
        EXPECT_TRUE(host.Boxes().empty());
        const int started = spreadsheet.Started();
        host.AnswerBox(IDOK);
        host.AnswerOpenFile(work / "book.xlsx");
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{"Could not start Excel and get Workbook"});
        EXPECT_EQ(spreadsheet.Started(), started);
        EXPECT_EQ(page.m_nLastExcelSlot, 9);
        EXPECT_EQ(page.m_nSelectedExcelSlot, 9);
    });
}

TEST_F(ExcelPage, OkAppliesAChangedGridSizeWithOrWithoutADirectionAndRestartsAtTheStart) {
    struct Grid {
        const char* direction;
        const char* size;
        const char* startColumn;
        const char* startRow;
    };
    struct Case {
        Grid first;   // applied, then two readings
        Grid second;  // applied, then the readings below
        std::vector<std::string> cells;
    } cases[] = {
        {{"Column", "3", "B", "2"}, {"Column", "2", "B", "2"}, {"B2", "C2", "B3", "C3"}},
        {{"Column", "3", "B", "2"}, {"Column", "2", "A", "16"}, {"A16", "B16", "A17"}},
        {{"Column", "3", "B", "2"}, {"Row", "2", "B", "2"}, {"B2", "B3", "C2"}},
        {{"Row", "2", "A", "1"}, {"Row", "3", "A", "1"}, {"A1", "A2", "A3", "B1"}},
        {{"Row", "2", "A", "1"}, {"Column", "4", "A", "1"}, {"A1", "B1", "C1", "D1", "A2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first.direction) + " " + c.first.size + ", then " +
                     c.second.direction + " " + c.second.size + " from " + c.second.startColumn +
                     c.second.startRow);
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            const Grid& a = c.first;
            ChooseGridOn(fresh, a.direction, a.size, a.startColumn, a.startRow, false);
            fresh.SendReadingToExcel("9.1 IN");
            fresh.SendReadingToExcel("9.2 IN");
            const int before = spreadsheet.Started();
            const Grid& b = c.second;
            ChooseGridOn(fresh, b.direction, b.size, b.startColumn, b.startRow, false);
            ASSERT_EQ(spreadsheet.Started(), before + 1);  // applied: a new workbook
            Cells expected;
            for (std::size_t i = 0; i < c.cells.size(); ++i) {
                const std::string value = "0." + std::to_string(i + 1);
                fresh.SendReadingToExcel(value + " IN");
                expected.push_back(value);
            }
            EXPECT_EQ(CellsAt(c.cells), expected);
        });
    }
    EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
}

TEST_F(ExcelPage, OpenFileStartsInTheDataFolderOrElseTheWorkingFolderWithNoNameTyped) {
    RunPage([&] {
        host.AnswerOpenFile(std::nullopt);
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);  // no data folder yet
        std::filesystem::create_directories(work / "data");
        host.AnswerOpenFile(std::nullopt);
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
    });
    ASSERT_EQ(host.Choosers().size(), 2u);
    const std::string folders[] = {work.Path(), work / "data"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(host.Choosers()[i].options.initialFolder, folders[i]);
        EXPECT_EQ(host.Choosers()[i].options.defaultName, "");
    }
}

// Open File with a FIFO or a link to /dev/zero chosen: Calc is never handed it (its load would
// never end); the page says the workbook could not be had, as for any failed open.
TEST_F(ExcelPage, OpenFileRefusesAChosenNameThatIsNoRegularFile) {
    ASSERT_EQ(mkfifo((work / "fifo.xlsx").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", work / "zero.xlsx");
    RunPage([&] {
        for (const char* name : {"fifo.xlsx", "zero.xlsx"}) {
            SCOPED_TRACE(name);
            const int slot = page.m_nLastExcelSlot;
            host.ClearBoxes();
            host.AnswerBox(IDOK);
            host.AnswerOpenFile(work / name);
            page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
            EXPECT_EQ(host.BoxTexts(),
                      std::vector<std::string>{"Could not start Excel and get Workbook"});
            EXPECT_EQ(page.m_nLastExcelSlot, slot);
            for (int i = 0; i < spreadsheet.Started(); ++i)
                EXPECT_EQ(spreadsheet.At(i).openedPath, "") << "nothing was handed to Calc";
        }
    });
}

TEST_F(ExcelPage, ATypedStartThatNamesNoItemKeepsTheStartApplied) {
    RunPage([&] {
        ChooseGrid("Column", "2", "C", "3", false);
        page.TypeInto(IDC_EXCEL_COMBO_START_COLUMN, "#");
        page.TypeInto(IDC_EXCEL_COMBO_START_ROW, "x9");
        page.ClickButton(IDC_EXCEL_BTN_OK);
        EXPECT_EQ(page.m_nAppliedStartColumn, 3);
        EXPECT_EQ(page.m_nAppliedStartRow, 3);
        Send(1);
        EXPECT_EQ(CellsAt({"C3"}), Cells{"0.1"});
    });
}

TEST_F(ExcelPage, NoGaugeAsksToRetryAndCancelEndsWithThatOneMessage) {
    gauge.Unplug();
    host.AnswerBox(IDCANCEL);
    RunPage([&] {});
    ASSERT_EQ(host.Boxes().size(), 1u) << host.BoxTexts().back();
    EXPECT_EQ(host.Boxes()[0].Buttons(), MB_RETRYCANCEL);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONERROR);
    EXPECT_NE(host.Boxes()[0].text.find("Error in initializing USB device."), std::string::npos);
    EXPECT_NE(host.Boxes()[0].text.find("Make sure that RV-42 is ON"), std::string::npos);
    EXPECT_FALSE(activated);  // the first activation after the failed start is refused
    EXPECT_EQ(spreadsheet.Started(), 0);
}

TEST_F(ExcelPage, EnterDoesNothingAndRefusesTheNextApplyOnce) {
    RunPage([&] {
        page.PressKey(VK_RETURN);
        EXPECT_FALSE(page.OnApply());
        EXPECT_TRUE(page.OnApply());
    });
}

}  // namespace

namespace {

TEST_F(ExcelPage, OkAppliesOnlyChangesAndCancelRestoresTheAppliedSettings) {
    RunPage([&] {
        const int started = spreadsheet.Started();
        page.ClickButton(IDC_EXCEL_BTN_OK);  // nothing changed: no new workbook
        EXPECT_EQ(spreadsheet.Started(), started);
        // Cancel before any grid was applied leaves the grid combos without a selection.
        page.ClickButton(IDC_EXCEL_BTN_CANCEL);
        for (int id :
             {IDC_EXCEL_COMBO_DIRECTION, IDC_EXCEL_COMBO_START_COLUMN, IDC_EXCEL_COMBO_START_ROW}) {
            EXPECT_EQ(page.GetControl<ComboBoxControl>(id)->GetCurSel(), -1) << id;
        }

        ChooseGrid("Column", "3", "B", "2", false);
        Send(2);  // B2, C2: the next reading would go to D2
        EXPECT_EQ(g_nSendColumn, 4);
        // Typing "C" picks "C", not "CA"; "12" picks "12".
        page.TypeInto(IDC_EXCEL_COMBO_START_COLUMN, "C");
        page.TypeInto(IDC_EXCEL_COMBO_START_ROW, "12");
        page.ClickButton(IDC_EXCEL_BTN_OK);
        EXPECT_EQ(page.GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_START_COLUMN)->GetCurSel(), 2);
        EXPECT_EQ(page.GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_START_ROW)->GetCurSel(), 11);
        EXPECT_EQ(g_nSendColumn, 3);  // a changed start puts both counters on it
        EXPECT_EQ(g_nSendRow, 12);

        // Edited but not applied: Cancel puts the applied choices back.
        page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
        page.ClickButton(IDC_EXCEL_BTN_CANCEL);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_EXCEL_RADIO_GRID), BST_CHECKED);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_EXCEL_RADIO_SINGLE_SEND), BST_UNCHECKED);
        EXPECT_EQ(page.GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_START_COLUMN)->GetCurSel(), 2);
    });
}

TEST_F(ExcelPage, GaugeTypesAreTheConfiguredOnesAndTheFlawDetectorParsesItsOwnWay) {
    app.m_strCorrosionGageExcel.clear();
    app.m_strPrecisionGageExcel.clear();
    app.m_strMagneticGageExcel.clear();
    RunPage([&] {
        auto* types = page.GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_GAGE_TYPE);
        ASSERT_EQ(types->GetCount(), 1);
        EXPECT_EQ(types->GetLBText(0), "Flaw Detector");
        EXPECT_EQ(g_nFdGageTypeIndex, 0);
        EXPECT_EQ(page.ParseReading("G1,45.2 %"), "45.2");
    });
}

// ---- The workbook gone while readings wait -------------------------------------------------

// The gauge answers Get Thickness with 2,000 readings, which wait for the page while the
// spreadsheet goes away (as a Calc ended at its call's bound) at any call of the first readings'
// writing: the user is told once, the readings before are in their cells in order, and the page
// goes on at once: Open File starts a workbook that takes the next reading.
TEST_F(ExcelPage, AWorkbookGoneWhileABurstWaitsIsToldOnceAndThePageGoesOn) {
    constexpr int kReadings = 2000;
    std::string answer;
    for (int i = 1; i <= kReadings; ++i) answer += std::to_string(i) + ".5 IN\r\n";
    const std::string noWorkbook =
        "No active Excel workbooks are open - You must first start a new file";
    struct Case {
        const char* mode;
        bool grid;  // a grid one column wide from A1, else single send by row
    } modes[] = {{"single send by row", false}, {"grid", true}};
    for (const Case& mode : modes) {
        // Use Existing Spreadsheet: the readings go to the workbook the page started.
        auto choose = [&](CExcelInterface& page) {
            page.ClickButton(IDC_EXCEL_CHECK_USE_EXISTING);
            if (mode.grid) {
                ChooseGridOn(page, "Column", "1", "A", "1", false);
            } else {
                page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
                page.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
                page.ClickButton(IDC_EXCEL_BTN_OK);
            }
        };
        const int callsPerReading = CallsPerReading(choose);
        ASSERT_GT(callsPerReading, 0);
        for (int gone = 0; gone < 2 * callsPerReading; ++gone) {
            SCOPED_TRACE(std::string(mode.mode) + ", gone at call " + std::to_string(gone));
            CountEveryBox();
            CExcelInterface fresh;
            RunPageOn(fresh, [&] {
                ASSERT_TRUE(activated);
                choose(fresh);
                const int book = spreadsheet.Started() - 1;
                ASSERT_EQ(fresh.m_nSelectedExcelSlot, 0);
                // Get Thickness, and the gauge's answer after it.
                gauge.SetSilent(true);
                fresh.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
                gauge.PushText(answer);
                ASSERT_TRUE(host.WaitForPosted(kReadings + 1, kWithinMs));  // and the end packet
                spreadsheet.callsBeforeGone = gone;
                host.DrainPosted();
                spreadsheet.callsBeforeGone = -1;
                // The readings written before are in order from A1 down, and no other: the
                // one whose writing met the end is in its cell when its value was put before.
                const int written = WrittenFromA1(book);
                EXPECT_GE(written, gone / callsPerReading);
                EXPECT_LE(written, gone / callsPerReading + 1);
                EXPECT_EQ(static_cast<int>(spreadsheet.At(book).cells.size()), written);
                // The one box says how many of them were not written.
                EXPECT_EQ(host.BoxTexts(),
                          std::vector<std::string>{noWorkbook + "\n\n" +
                                                   std::to_string(kReadings - written) +
                                                   " readings were not written."});

                host.ClearBoxes();
                host.AnswerOpenFile(work / "book.xlsx");
                fresh.ClickButton(IDC_EXCEL_BTN_OPENFILE);
                ASSERT_EQ(spreadsheet.Started(), book + 2);
                gauge.SetSilent(false);
                gauge.SetThickness("7.5 IN");
                fresh.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
                EXPECT_TRUE(WaitFor([&] {
                    host.DrainPosted();
                    const auto& cells = spreadsheet.At(book + 1).cells;
                    return cells.size() == 1 && cells.begin()->second == "7.5";
                }));
                EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
            });
        }
    }
}

// ---- Readings that cannot be written: one box per burst ------------------------------------

// Readings "1.5 IN", "2.5 IN", ... of one answer of the gauge, one packet each.
std::string Answer(int first, int count) {
    std::string answer;
    for (int i = first; i < first + count; ++i) answer += std::to_string(i) + ".5 IN\r\n";
    return answer;
}

// How many readings a box about a reading tells as not written: the count it adds, else the
// one it names.
int ToldInBox(const std::string& box) {
    const std::size_t at = box.find("\n\n");
    return at == std::string::npos ? 1 : std::stoi(box.substr(at + 2));
}

const std::string kNoWorkbook =
    "No active Excel workbooks are open - You must first start a new file";

// What the page cannot write into: the workbook gone (its spreadsheet ended), or a sheet that
// refuses the writes (the user protected it).
struct Fault {
    const char* name;
    bool gone;
};
const Fault kFaults[] = {{"no workbook", true}, {"refused", false}};

// The box about the reading `value`, with the count of readings not written it adds.
std::string BoxAbout(const Fault& fault, const std::string& value, int count) {
    std::string box = fault.gone
                          ? kNoWorkbook
                          : "The reading \"" + value + "\" could not be written into the workbook.";
    if (count > 1) box += "\n\n" + std::to_string(count) + " readings were not written.";
    return box;
}

// The gauge sends a burst of five readings, pauses, and sends again (its send key pressed
// again, or Get Thickness), four times, while nothing can be written: each burst gets its own
// box once the one before was answered, which tells how many of its burst were not written, in
// every send mode; nothing is left to tell when the user next acts, and a workbook Open File
// opens takes the next reading without a box.
TEST_F(ExcelPage, AReadingAfterAPauseThatCannotBeWrittenGetsItsOwnBox) {
    const char* const modes[] = {"stay", "grid"};
    for (const Fault& fault : kFaults) {
        for (const std::string mode : modes) {
            SCOPED_TRACE(std::string(fault.name) + ", " + mode);
            CountEveryBox();
            CExcelInterface fresh;
            RunPageOn(fresh, [&] {
                ASSERT_TRUE(activated);
                fresh.ClickButton(IDC_EXCEL_CHECK_USE_EXISTING);
                if (mode == "grid") ChooseGridOn(fresh, "Column", "1", "A", "1", false);
                const int book = spreadsheet.Started() - 1;
                gauge.SetSilent(true);
                spreadsheet.At(book).alive = !fault.gone;
                spreadsheet.failCellWrites = !fault.gone;
                std::vector<std::string> expected;
                for (int burst = 0; burst < 4; ++burst) {
                    clock.Advance(ExcelReaderTexts::kBurstGapMs * 1000);  // the gauge pauses
                    gauge.PushText(Answer(5 * burst + 1, 5));
                    ASSERT_TRUE(host.WaitForPosted(6, kWithinMs));  // and the end packet
                    host.DrainPosted();
                    expected.push_back(BoxAbout(fault, std::to_string(5 * burst + 1) + ".5", 5));
                }
                EXPECT_EQ(host.BoxTexts(), expected);
                spreadsheet.failCellWrites = false;
                host.ClearBoxes();
                fresh.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
                EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
                host.AnswerOpenFile(work / "book.xlsx");
                fresh.ClickButton(IDC_EXCEL_BTN_OPENFILE);
                ASSERT_EQ(spreadsheet.Started(), book + 2);
                clock.Advance(ExcelReaderTexts::kBurstGapMs * 1000);
                gauge.PushText("7.5 IN\r\n");
                ASSERT_TRUE(host.WaitForPosted(2, kWithinMs));
                host.DrainPosted();
                EXPECT_EQ(spreadsheet.Cell(book + 1, "A1"), "7.5");
                EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
            });
            EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
        }
    }
}

// A gauge that sends a reading every millisecond while nothing can be written: one box for as
// long as it goes on (the user gets to the page between the readings); once it has paused, its
// next reading gets a box that tells those held since, so every reading is told once.
TEST_F(ExcelPage, ABoxHoldsBackTheReadingsOfAGaugeThatSendsWithoutPauseUntilItPauses) {
    constexpr int kFlood = 3000;
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        CountEveryBox();
        ReaderMovesNoClock();  // the gauge's pace alone moves it
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            ASSERT_TRUE(activated);
            const int book = UseTheWorkbookWith(fresh, fault.gone);
            bus.ClearLog();
            gauge.RepeatPacket("0.2500 IN", 1, kFlood);  // 1 ms apart on the test's clock
            EXPECT_TRUE(WaitFor([&] {
                host.DrainPosted();
                return ReadingsDelivered() == kFlood && g_readerTexts.PendingCount() == 0;
            }));
            ASSERT_EQ(host.Boxes().size(), 1u) << host.BoxTexts().back();
            EXPECT_EQ(host.BoxTexts()[0].rfind(BoxAbout(fault, "0.2500", 1), 0), 0u)
                << host.BoxTexts()[0];
            clock.Advance(ExcelReaderTexts::kBurstGapMs * 1000);
            gauge.PushText("7.5 IN\r\n");
            ASSERT_TRUE(host.WaitForPosted(2, kWithinMs));
            host.DrainPosted();
            ASSERT_EQ(host.Boxes().size(), 2u);
            const int told = ToldInBox(host.BoxTexts()[0]);
            EXPECT_EQ(host.BoxTexts()[1], BoxAbout(fault, "7.5", kFlood + 1 - told));
            EXPECT_TRUE(spreadsheet.At(book).cells.empty());
            host.ClearBoxes();
        });
        EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();  // nothing more to tell
    }
}

// How many readings a box tells as not written: a box about a reading (ToldInBox), or one of
// the count alone.
int ToldByBox(const std::string& box) {
    if (box == "One reading was not written.") return 1;
    if (box.find(" readings were not written.") != std::string::npos &&
        box.find("\n") == std::string::npos)
        return std::stoi(box);
    return ToldInBox(box);
}

// The gauge's send key pressed every 0.5 s or 0.9 s while nothing can be written, for half a
// minute: after the first box the next comes within 12 s of the answer to the one before,
// however the readings go on (and once they stop), and together the boxes tell every reading
// exactly once; the last box comes within seconds of the last reading. The user gets to the
// page between the boxes.
TEST_F(ExcelPage, ReadingsLessThanASecondApartThatCannotBeWrittenAreAllToldWithinSeconds) {
    constexpr std::int64_t kReadingsForMs = 30000;
    // The reader's reads wait a millisecond of real time and then end without moving the
    // test's clock: it moves only with the gauge's pace.
    app.m_nReadTimeout = 0;
    bus.SetReadGraceMs(1);
    for (const Fault& fault : kFaults) {
        for (const std::int64_t paceMs : {500, 900}) {
            SCOPED_TRACE(std::string(fault.name) + ", every " + std::to_string(paceMs) + " ms");
            CountEveryBox();
            CExcelInterface fresh;
            RunPageOn(fresh, [&] {
                ASSERT_TRUE(activated);
                const int book = UseTheWorkbookWith(fresh, fault.gone);
                std::vector<std::int64_t> shownAt;  // when each box came, on the test's clock
                const auto note = [&] {
                    while (shownAt.size() < host.Boxes().size())
                        shownAt.push_back(clock.NowMicroseconds() / 1000);
                };
                int readings = 0;
                std::int64_t lastReadingMs = 0;
                for (std::int64_t at = 0; at < kReadingsForMs; at += paceMs) {
                    host.AdvanceTime(paceMs);  // the timers due meanwhile fire at their time
                    note();
                    ++readings;
                    lastReadingMs = clock.NowMicroseconds() / 1000;
                    gauge.PushText(std::to_string(readings) + ".5 IN\r\n");
                    ASSERT_TRUE(host.WaitForPosted(2, kWithinMs));  // and the end packet
                    host.DrainPosted();
                    note();
                }
                for (int second = 0; second < 12; ++second) {
                    host.AdvanceTime(1000);
                    note();
                }
                const std::vector<std::string> boxes = host.BoxTexts();
                ASSERT_GE(boxes.size(), 2u);
                EXPECT_EQ(boxes[0], BoxAbout(fault, "1.5", 1));
                int told = 0;
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    told += ToldByBox(boxes[i]);
                    if (i > 0) {
                        EXPECT_LE(shownAt[i] - shownAt[i - 1], 12000) << "box " << i;
                    }
                }
                EXPECT_EQ(told, readings);
                EXPECT_LE(shownAt.back() - lastReadingMs, 12000);
                EXPECT_TRUE(spreadsheet.At(book).cells.empty());
                spreadsheet.failCellWrites = false;
                host.ClearBoxes();
            });
            EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();  // nothing more to tell
        }
    }
}

// ---- Readings waiting to be written --------------------------------------------------------

// A gauge that sends a reading every millisecond into a workbook that takes each call a
// millisecond, and a fiftieth of one in real time, so the readings come faster than the page
// writes them, until the user leaves the page once the gauge delivered more than twice as many
// as may wait and some were dropped: at most ExcelReaderTexts::kMostWaiting readings wait at any
// time; those beyond are counted, and leaving the page tells how many were not written, so
// every reading is in its cell or told.
TEST_F(ExcelPage, AtMostTheBoundOfReadingsWaitAndThoseBeyondAreToldAsNotWritten) {
    CountEveryBox();
    ReaderMovesNoClock();
    int book = -1;
    int delivered = 0;
    std::size_t mostWaiting = 0;
    RunPage([&] {
        ASSERT_TRUE(activated);
        book = FloodIntoASlowerWorkbook();
        // The wire log is asked only now and then: it holds every read of the flood.
        auto logAskedAt = std::chrono::steady_clock::now();
        EXPECT_TRUE(WaitFor(
            [&] {
                SendTheFloodsReadings();
                host.DrainPosted(100);
                mostWaiting =
                    std::max(mostWaiting, static_cast<std::size_t>(g_readerTexts.PendingCount()));
                if (g_readerTexts.DroppedCount() == 0 ||
                    std::chrono::steady_clock::now() - logAskedAt < std::chrono::milliseconds(100))
                    return false;
                logAskedAt = std::chrono::steady_clock::now();
                return ReadingsDelivered() > static_cast<int>(2 * ExcelReaderTexts::kMostWaiting);
            },
            120000));
    });
    spreadsheet.onCall = nullptr;
    delivered = ReadingsDelivered();
    host.DrainPosted();  // the posts of the link left: nothing more is written
    EXPECT_LE(mostWaiting, ExcelReaderTexts::kMostWaiting);
    EXPECT_GT(delivered, static_cast<int>(2 * ExcelReaderTexts::kMostWaiting));
    ASSERT_GE(book, 0);
    const int written = static_cast<int>(spreadsheet.At(book).cells.size());
    EXPECT_GT(written, 0);
    EXPECT_EQ(spreadsheet.Cell(book, "A" + std::to_string(written)), "0.2500");
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.BoxTexts()[0],
              std::to_string(delivered - written) + " readings were not written.");
}

// The same flood: the readings dropped beyond the bound are told within seconds, while the
// gauge goes on sending, in one box at a time; with the one at leaving the page, the boxes tell
// every reading not in its cell exactly once.
TEST_F(ExcelPage, ReadingsBeyondTheBoundAreToldWithinSecondsWhileTheGaugeSends) {
    CountEveryBox();
    ReaderMovesNoClock();
    int book = -1;
    std::size_t toldWhileSending = 0;
    RunPage([&] {
        ASSERT_TRUE(activated);
        book = FloodIntoASlowerWorkbook();
        std::optional<std::int64_t> droppedAt;  // when the page first counted a drop
        EXPECT_TRUE(WaitFor(
            [&] {
                SendTheFloodsReadings();
                host.DrainPosted(100);
                if (!droppedAt && g_readerTexts.DroppedCount() > 0)
                    droppedAt = clock.NowMicroseconds() / 1000;
                host.AdvanceTime(1);  // the page's timers, on the test's clock
                const std::int64_t now = clock.NowMicroseconds() / 1000;
                return !host.Boxes().empty() || (droppedAt && now - *droppedAt > 60000);
            },
            120000));
        ASSERT_TRUE(droppedAt);
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_LE(clock.NowMicroseconds() / 1000 - *droppedAt, 12000);
        toldWhileSending = host.Boxes().size();
    });
    spreadsheet.onCall = nullptr;
    const int delivered = ReadingsDelivered();
    host.DrainPosted();
    ASSERT_GE(book, 0);
    const int written = static_cast<int>(spreadsheet.At(book).cells.size());
    EXPECT_GT(written, 0);
    ASSERT_EQ(host.Boxes().size(), toldWhileSending + 1);
    int told = 0;
    for (const std::string& box : host.BoxTexts()) {
        EXPECT_NE(box.find(" readings were not written."), std::string::npos) << box;
        told += std::stoi(box);
    }
    EXPECT_EQ(told, delivered - written);
}

// ---- Headings the sheet refuses ------------------------------------------------------------

// OK with headings on a sheet whose cells the user locked (and protected): the headings its
// other cells take are written, and one box tells the first one left out and how many were.
TEST_F(ExcelPage, OkWithHeadingsTellsTheHeadingsALockedCellRefusedAndWritesTheOthers) {
    struct Case {
        std::set<std::string> locked;
        Cells written;  // D3, E3, F3 and C4: the three "Point" labels and the row label
        std::vector<std::string> boxes;
    } cases[] = {
        {{}, {"Point 1", "Point 2", "Point 3", "1"}, {}},
        {{"E3"},
         {"Point 1", "", "Point 3", "1"},
         {"The heading \"Point 2\" could not be written into the workbook."}},
        {{"D3", "C4"},
         {"", "Point 2", "Point 3", ""},
         {"The heading \"Point 1\" could not be written into the workbook.\n\n2 headings were "
          "not written."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.locked));
        CountEveryBox();
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            ASSERT_TRUE(activated);
            fresh.ClickButton(IDC_EXCEL_CHECK_USE_EXISTING);
            const int book = spreadsheet.Started() - 1;
            spreadsheet.At(book).locked = c.locked;
            ChooseGridOn(fresh, "Column", "3", "C", "3", true);
            EXPECT_EQ(CellsAt({"D3", "E3", "F3", "C4"}), c.written);
            EXPECT_EQ(host.BoxTexts(), c.boxes);
        });
    }
}

// The workbook the readings go to and the one before it are both closed: the reading is told
// in one box that no workbook is left.
TEST_F(ExcelPage, TwoWorkbooksClosedGiveOneBoxForAReading) {
    CountEveryBox();
    RunPage([&] {
        ASSERT_TRUE(activated);
        host.AnswerOpenFile(work / "book.xlsx");
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        ASSERT_EQ(page.m_nSelectedExcelSlot, 1);
        spreadsheet.At(0).alive = false;
        spreadsheet.At(1).alive = false;
        gauge.SetSilent(true);
        gauge.PushText("0.5 IN\r\n");
        ASSERT_TRUE(host.WaitForPosted(2, kWithinMs));
        host.DrainPosted();
    });
    EXPECT_EQ(host.BoxTexts(),
              std::vector<std::string>{
                  "No active Excel workbooks are open - You must first start a new file"});
}

// ---- Leaving the page while readings wait ---------------------------------------------------

// The gauge has delivered 3,000 readings when the user leaves the page: they are written, in
// order, before the link goes; when each call into the spreadsheet takes a millisecond, those
// that the second of writing did not take are told in one box, and no reading is lost untold.
TEST_F(ExcelPage, LeavingThePageWritesTheDeliveredReadingsOrTellsHowManyWereNot) {
    constexpr int kReadings = 3000;
    for (const int callMs : {0, 1}) {
        SCOPED_TRACE("calls of " + std::to_string(callMs) + " ms");
        CountEveryBox();
        CExcelInterface fresh;
        int book = -1;
        RunPageOn(fresh, [&] {
            ASSERT_TRUE(activated);
            book = SingleSendByRowOn(fresh);
            gauge.SetSilent(true);
            gauge.PushText(Answer(1, kReadings));
            ASSERT_TRUE(host.WaitForPosted(kReadings + 1, kWithinMs));
            spreadsheet.onCall = [&] { clock.Advance(callMs * 1000); };
        });
        spreadsheet.onCall = nullptr;
        host.DrainPosted();  // the posts of the link left: nothing more is written
        ASSERT_GE(book, 0);
        const int written = WrittenFromA1(book);
        EXPECT_EQ(static_cast<int>(spreadsheet.At(book).cells.size()), written);
        EXPECT_FALSE(fresh.m_link.Connected());
        if (callMs == 0) {
            EXPECT_EQ(written, kReadings);
            EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
        } else {
            EXPECT_GT(written, 10);
            EXPECT_LT(written, kReadings);
            EXPECT_EQ(host.BoxTexts(),
                      std::vector<std::string>{std::to_string(kReadings - written) +
                                               " readings were not written."});
        }
    }
}

// ---- A reading that could not be written ---------------------------------------------------

// A value put that fails while the workbook still answers: the user is told the reading, and the
// cells move on only for the readings written (the next reading takes the cell the failed one
// did not fill).
TEST_F(ExcelPage, AReadingWhoseWriteFailsIsToldAndTheCellsMoveOnOnlyForReadingsWritten) {
    struct Case {
        const char* mode;
        bool grid;  // a grid one column wide from A1, else single send by row
    } modes[] = {{"single send by row", false}, {"grid", true}};
    for (const Case& mode : modes) {
        SCOPED_TRACE(mode.mode);
        host.ClearBoxes();
        host.AnswerBox(IDOK);
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            if (mode.grid) {
                ChooseGridOn(fresh, "Column", "1", "A", "1", false);
            } else {
                fresh.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
                fresh.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
                fresh.ClickButton(IDC_EXCEL_BTN_OK);
            }
            fresh.SendReadingToExcel("1.5 IN");
            spreadsheet.failCellWrites = true;
            EXPECT_FALSE(fresh.SendReadingToExcel("2.5 IN"));
            spreadsheet.failCellWrites = false;
            fresh.SendReadingToExcel("3.5 IN");
            EXPECT_EQ(CellsAt({"A1", "A2", "A3"}), (Cells{"1.5", "3.5", ""}));
        });
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{
                      "The reading \"2.5\" could not be written into the workbook."});
    }
}

// The workbook a burst of readings goes into goes away at any call of the burst's second and third
// readings while another workbook of the page still answers: the user is told once, with how many
// readings were not written, and none goes into the other workbook.
TEST_F(ExcelPage, ABurstWhoseWorkbookGoesNeverMovesSilentlyToAnotherWorkbook) {
    constexpr int kReadings = 20;
    std::string answer;
    for (int i = 1; i <= kReadings; ++i) answer += std::to_string(i) + ".5 IN\r\n";
    const int callsPerReading =
        CallsPerReading([&](CExcelInterface& fresh) { SingleSendByRowOn(fresh); });
    ASSERT_GT(callsPerReading, 0);
    for (int gone = callsPerReading; gone < 3 * callsPerReading; ++gone) {
        SCOPED_TRACE("gone at call " + std::to_string(gone));
        CountEveryBox();
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            ASSERT_TRUE(activated);
            const int other = spreadsheet.Started() - 1;
            SingleSendByRowOn(fresh);  // a new workbook, which takes the readings
            const int book = spreadsheet.Started() - 1;
            ASSERT_EQ(book, other + 1);
            gauge.SetSilent(true);
            fresh.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
            gauge.PushText(answer);
            ASSERT_TRUE(host.WaitForPosted(kReadings + 1, kWithinMs));
            spreadsheet.callsBeforeGone = gone;
            host.DrainPosted();
            spreadsheet.callsBeforeGone = -1;
            const int written = WrittenFromA1(book);
            EXPECT_EQ(static_cast<int>(spreadsheet.At(book).cells.size()), written);
            EXPECT_TRUE(spreadsheet.At(other).cells.empty());
            ASSERT_EQ(host.Boxes().size(), 1u);
            const std::string& box = host.Boxes()[0].text;
            EXPECT_EQ(box.rfind("The reading \"", 0), 0u) << box;
            EXPECT_NE(box.find("\n\n" + std::to_string(kReadings - written) +
                               " readings were not written."),
                      std::string::npos)
                << box;
        });
    }
}

// ---- The reader after the link failed ------------------------------------------------------

// The gauge answers each Get Thickness with a reading of its own, so a reading that lands in
// another press's cell shows.
class ExcelReaderAfterFailure : public exceltest::ExcelTest {
protected:
    explicit ExcelReaderAfterFailure(bool oldModel)
        : gauge(oldModel ? bus.AddOldModelGauge() : bus.AddNewModelGauge(0x237A, 0x1000)) {}

    // Shows the page, runs `first`, leaves the page for the sheet's first page, comes back and
    // runs `again`, then leaves it and closes the sheet.
    void LeaveAndReturn(const std::function<void()>& first, const std::function<void()>& again) {
        PropertyPage firstPage(exceltest::FirstPageTemplate());
        PropertySheet sheet("Varnix");
        sheet.AddPage(&firstPage);
        sheet.AddPage(&page);
        host.OnModal([&](Dialog&) {
            activated = sheet.SetActivePage(&page);
            first();
            sheet.SetActivePage(&firstPage);
            EXPECT_TRUE(sheet.SetActivePage(&page));
            again();
            sheet.SetActivePage(&firstPage);
            sheet.PressButton(IDCANCEL);
        });
        sheet.DoModal();
        sheet.RemovePage(&page);
        sheet.RemovePage(&firstPage);
    }
    // Presses Get Thickness and runs the reader's posts until the cell holds this press's
    // reading (at most 5 s).
    bool PressAndWaitFor(int press, const std::string& cell) {
        const std::string reading = std::to_string(press) + ".0000";
        gauge.SetThickness(reading + " IN");
        page.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
        const int last = spreadsheet.Started() - 1;
        return WaitFor([&] {
            host.DrainPosted();
            return spreadsheet.Cell(last, cell) == reading;
        });
    }
    Cells Column(int rows) {
        Cells cells;
        for (int r = 1; r <= rows; ++r)
            cells.push_back(spreadsheet.Cell(spreadsheet.Started() - 1, "A" + std::to_string(r)));
        return cells;
    }
    void ChooseIncrementByRow() {
        page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
        page.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
        page.ClickButton(IDC_EXCEL_BTN_OK);
    }
    int Count(const std::string& call, int result) const {
        int n = 0;
        for (const auto& e : bus.Events()) n += e.call == call && e.result == result;
        return n;
    }

    gaugeemu::Gauge& gauge;
};

class ExcelAfterFailedWriteBase : public ExcelReaderAfterFailure {
protected:
    ExcelAfterFailedWriteBase() : ExcelReaderAfterFailure(false) {}
};

// Press 1's "get thk" is written not at all, or only in part (the gauge took "get"): either
// way it failed, and is told.
class ExcelAfterFailedWrite : public ExcelAfterFailedWriteBase,
                              public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(NothingOrPart, ExcelAfterFailedWrite, ::testing::Values(0, 3));

TEST_P(ExcelAfterFailedWrite, EveryLaterReadingLandsInItsOwnCellAtOnce) {
    gauge.ForceWriteResult(GetParam(), 1);
    host.AnswerBox("Error in writing command to USB device", IDOK);
    LeaveAndReturn(
        [&] {
            ASSERT_TRUE(activated);
            ChooseIncrementByRow();
            ASSERT_TRUE(WaitFor([] { return g_bReaderRunning.load(); }));
            page.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
            EXPECT_EQ(host.BoxTexts(), Cells{"Error in writing command to USB device"});
            // Presses 2 to 4 open the gauge again, and each answer is read at once.
            EXPECT_TRUE(PressAndWaitFor(2, "A1"));
            EXPECT_TRUE(PressAndWaitFor(3, "A2"));
            EXPECT_TRUE(PressAndWaitFor(4, "A3"));
            EXPECT_EQ(Column(4), (Cells{"2.0000", "3.0000", "4.0000", ""}));
        },
        // Back on the page: nothing old comes along with the next reading.
        [&] { EXPECT_TRUE(PressAndWaitFor(5, "A4")); });
    EXPECT_EQ(Column(6), (Cells{"2.0000", "3.0000", "4.0000", "5.0000", "", ""}));
    EXPECT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(bus.LeakReport(), "");
}

class ExcelAfterReplug : public ExcelReaderAfterFailure {
protected:
    ExcelAfterReplug() : ExcelReaderAfterFailure(true) {}
};

TEST_F(ExcelAfterReplug, TheReaderStopsWhenTheGaugeGoesAndEveryLaterReadingLandsAtOnce) {
    host.AnswerBox("Error in writing command to USB device", IDOK);
    LeaveAndReturn(
        [&] {
            ASSERT_TRUE(activated);
            ChooseIncrementByRow();
            EXPECT_TRUE(PressAndWaitFor(1, "A1"));
            EXPECT_TRUE(PressAndWaitFor(2, "A2"));
            EXPECT_TRUE(PressAndWaitFor(3, "A3"));
            // Unplugged at the next transfer (the reader's read), back at the next search.
            gauge.DisconnectAtTransfer(1, true);
            ASSERT_TRUE(WaitFor([&] { return Count("usb_bulk_read", -ENODEV) > 0; }));
            // The reader does not spin on the gone device: it has left with that one read.
            ASSERT_TRUE(WaitFor([&] { return !page.ReaderRunning(); }));
            EXPECT_EQ(Count("usb_bulk_read", -ENODEV), 1);
            // Press 4 finds the link broken; 5 and 6 open the gauge again and fill the next
            // cells.
            page.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
            EXPECT_EQ(host.BoxTexts(), Cells{"Error in writing command to USB device"});
            EXPECT_TRUE(PressAndWaitFor(5, "A4"));
            EXPECT_TRUE(PressAndWaitFor(6, "A5"));
        },
        [&] { EXPECT_TRUE(PressAndWaitFor(7, "A6")); });
    EXPECT_EQ(Column(7),
              (Cells{"1.0000", "2.0000", "3.0000", "5.0000", "6.0000", "7.0000", ""}));
    EXPECT_EQ(Count("usb_bulk_read", -ENODEV), 1);
    EXPECT_EQ(bus.LeakReport(), "");
}

TEST_F(ExcelAfterReplug, LeavingThePageAfterTheGaugeWentClosesTheLink) {
    RunPage([&] {
        ASSERT_TRUE(activated);
        gauge.Unplug();
        ASSERT_TRUE(WaitFor([&] { return Count("usb_bulk_read", -ENODEV) > 0; }));
        ASSERT_TRUE(WaitFor([&] { return !page.ReaderRunning(); }));
    });
    // Leaving ended the reader and closed the link: no handle is left, and no read came after.
    EXPECT_FALSE(page.m_link.Connected());
    EXPECT_EQ(bus.LeakReport(), "");
    EXPECT_EQ(Count("usb_bulk_read", -ENODEV), 1);
}

}  // namespace
