// The Excel page in the real window (Qt host, offscreen), against the gauge emulator on real
// time and the recording spreadsheet: a user opens the page's tab, chooses Increment By Row
// with the mouse, applies it, selects a cell in the spreadsheet, presses Get Thickness, and
// finds the reading there and the cell below selected; Enter changes nothing; leaving the tab
// ends the reader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "simulators/spreadsheet/RecordingSpreadsheet.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/TestApplication.h"
#include "tests/platform/qt/WidgetFor.h"
#include "tests/tools/excel/ExcelTestSupport.h"
#include "tools/excel/ExcelInterface.h"

namespace {

using namespace platform::ui;

// A radio button takes clicks on its circle and label only: click on the circle.
void ClickRadio(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

void ClickTab(QTabBar* tabs, int index) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

class ExcelQtSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qttest::EnsureApplication("tools_excel_qt_tests");
    }
    ExcelQtSheet() {
        app.m_nReadTimeout = 100;  // real time: the reader's reads end quickly
    }

    // The sheet with a first page and the Excel page, shown; `user` acts while it is open, and
    // the pages leave the sheet after.
    void RunSheet(const std::function<void(PropertySheet& sheet, PropertyPage& first,
                                           CExcelInterface& page)>& user) {
        const DialogTemplate firstTemplate{
            9001, "Data File Transfer", 475, 282, "MS Shell Dlg", 8, {}, 0};
        PropertyPage first(firstTemplate);
        CExcelInterface page;
        PropertySheet sheet("Varnix");
        sheet.AddPage(&first);
        sheet.AddPage(&page);
        qt.SetModalHook([&](Dialog& d) {
            if (&d == &sheet) user(sheet, first, page);
        });
        sheet.DoModal();
        sheet.RemovePage(&page);
        sheet.RemovePage(&first);
    }

    exceltest::TestProgram program;
    CKTRV42AppApp& app = program.app;
    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
    gaugeemu::Emulator bus;
    spreadsheetdouble::Spreadsheet spreadsheet;
};

class ExcelQt : public ExcelQtSheet {
protected:
    ExcelQt() { bus.AddNewModelGauge().SetThickness("0.2500 IN"); }
};

TEST_F(ExcelQt, AUserSendsAReadingToTheSelectedCellAndMovesDownARow) {
    RunSheet([&](PropertySheet& sheet, PropertyPage& first, CExcelInterface& page) {
        auto* tabWidget = qt.WidgetOf(sheet)->findChild<QTabWidget*>();
        ASSERT_NE(tabWidget, nullptr);
        QTabBar* tabs = tabWidget->tabBar();
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1).toStdString(), "Excel Interface");
        ClickTab(tabs, 1);
        ASSERT_EQ(sheet.GetActivePage(), &page);
        ASSERT_EQ(spreadsheet.Started(), 1);  // the page started its spreadsheet

        auto* singleSend = WidgetFor<QRadioButton>(qt, page, IDC_EXCEL_RADIO_SINGLE_SEND);
        auto* byRow = WidgetFor<QRadioButton>(qt, page, IDC_EXCEL_RADIO_INCR_ROW);
        auto* ok = WidgetFor<QPushButton>(qt, page, IDC_EXCEL_BTN_OK);
        auto* getThickness = WidgetFor<QPushButton>(qt, page, IDC_EXCEL_BTN_GET_THICKNESS);
        ASSERT_TRUE(singleSend && byRow && ok && getThickness);
        EXPECT_FALSE(byRow->isEnabled());  // until single send is chosen
        ClickRadio(singleSend);
        EXPECT_TRUE(byRow->isEnabled());
        ClickRadio(byRow);
        EXPECT_TRUE(byRow->isChecked());
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(spreadsheet.Started(), 2);  // a changed setting starts a new workbook
        spreadsheet.Click(1, "B2");

        QTest::mouseClick(getThickness, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return spreadsheet.Cell(1, "B2") == "0.2500"; }, 5000));
        EXPECT_EQ(spreadsheet.At(1).selection, "B3");

        // A second reading goes to the cell the user selects meanwhile.
        spreadsheet.Click(1, "E7");
        QTest::mouseClick(getThickness, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return spreadsheet.Cell(1, "E7") == "0.2500"; }, 5000));
        EXPECT_EQ(spreadsheet.At(1).selection, "E8");

        const std::string grabs = std::string(std::getenv("VARNIX_BINARY_DIR")) + "/tools-grabs";
        std::filesystem::create_directories(grabs);
        EXPECT_TRUE(qt.GrabToPng(page, grabs + "/excel-interface.png"));

        // Enter neither presses a button nor closes the sheet.
        QTest::keyClick(getThickness, Qt::Key_Return);
        EXPECT_FALSE(sheet.IsEnded());

        EXPECT_TRUE(page.ReaderRunning());
        ClickTab(tabs, 0);
        EXPECT_EQ(sheet.GetActivePage(), &first);
        EXPECT_FALSE(page.ReaderRunning());
        sheet.PressButton(IDCANCEL);
    });
}

TEST_F(ExcelQt, OpenFileShowsTheDataFolderOrElseTheWorkingFolderWithNoNameTyped) {
    std::vector<std::pair<std::string, std::string>> shown;  // folder and typed name
    qt.SetFileDialogHook([&](QFileDialog& chooser) {
        auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
        shown.emplace_back(chooser.directory().absolutePath().toStdString(),
                           name ? name->text().toStdString() : "<no name field>");
        chooser.reject();  // its Cancel button
    });
    RunSheet([&](PropertySheet& sheet, PropertyPage&, CExcelInterface& page) {
        QTabBar* tabs = qt.WidgetOf(sheet)->findChild<QTabWidget*>()->tabBar();
        ClickTab(tabs, 1);
        ASSERT_EQ(sheet.GetActivePage(), &page);
        auto* openFile = WidgetFor<QPushButton>(qt, page, IDC_EXCEL_BTN_OPENFILE);
        ASSERT_NE(openFile, nullptr);
        QTest::mouseClick(openFile, Qt::LeftButton);  // no data folder yet
        std::filesystem::create_directories(program.work / "data");
        QTest::mouseClick(openFile, Qt::LeftButton);
        ClickTab(tabs, 0);
        sheet.PressButton(IDCANCEL);
    });
    qt.SetFileDialogHook(nullptr);
    const std::string working = std::filesystem::canonical(program.work.Path());
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{working, ""},
                                                                       {working + "/data", ""}}));
    EXPECT_EQ(spreadsheet.Started(), 1);  // nothing was opened
}

// The workbook the page started has gone (its spreadsheet ended) while the gauge sends a
// reading every 4 s, as its send key does: each reading is told in a box of its own, the next
// one once the user has clicked OK in the box before.
TEST_F(ExcelQtSheet, EachReadingSecondsApartWithNoWorkbookGetsItsOwnBox) {
    gaugeemu::Gauge& gauge = bus.AddNewModelGauge();
    std::vector<std::string> boxes;
    RunSheet([&](PropertySheet& sheet, PropertyPage&, CExcelInterface& page) {
        QTabBar* tabs = qt.WidgetOf(sheet)->findChild<QTabWidget*>()->tabBar();
        ClickTab(tabs, 1);
        ASSERT_EQ(sheet.GetActivePage(), &page);
        ASSERT_EQ(spreadsheet.Started(), 1);
        spreadsheet.At(0).alive = false;
        QPointer<QTimer> answering = qttest::AnswerEveryBox([&](QMessageBox& box) {
            boxes.push_back(box.text().toStdString());
            return QMessageBox::Ok;
        });
        gauge.RepeatPacket("0.2500 IN", 4000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() >= 2; }, 30000));
        gauge.StopRepeating();
        delete answering.data();
        ClickTab(tabs, 0);
        EXPECT_FALSE(page.ReaderRunning());
        sheet.PressButton(IDCANCEL);
    });
    ASSERT_GE(boxes.size(), 2u);
    const std::string noWorkbook =
        "No active Excel workbooks are open - You must first start a new file";
    EXPECT_EQ(boxes[0], noWorkbook);
    EXPECT_EQ(boxes[1], noWorkbook);
}

// How many readings a box tells as not written: the count it adds or tells alone, else the one
// it names.
int ToldByBox(const std::string& box) {
    if (box == "One reading was not written.") return 1;
    const std::size_t at = box.find("\n\n");
    if (at != std::string::npos) return std::stoi(box.substr(at + 2));
    return box.find(" readings were not written.") != std::string::npos ? std::stoi(box) : 1;
}

// The workbook gone, or the sheet refusing the writes, while the gauge sends a reading every
// 0.5 s or 0.9 s for a few seconds, as its send key pressed again and again: after the user
// clicked OK in the first box the next one comes within 12 s, one box at a time, the boxes
// together tell every reading the gauge sent exactly once, and between them the user's click
// on the other tab leaves the page.
TEST_F(ExcelQtSheet, ReadingsLessThanASecondApartAreEachToldOnceWithinSeconds) {
    using Clock = std::chrono::steady_clock;
    gaugeemu::Gauge& gauge = bus.AddNewModelGauge();
    struct Case {
        const char* fault;
        bool gone;
        int paceMs;
    };
    const Case cases[] = {{"no workbook", true, 500},
                          {"no workbook", true, 900},
                          {"refused", false, 500},
                          {"refused", false, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + ", every " + std::to_string(c.paceMs) + " ms");
        std::vector<std::string> boxes;
        std::vector<Clock::time_point> shown;
        bus.ClearLog();
        RunSheet([&](PropertySheet& sheet, PropertyPage& first, CExcelInterface& page) {
            QTabBar* tabs = qt.WidgetOf(sheet)->findChild<QTabWidget*>()->tabBar();
            ClickTab(tabs, 1);
            ASSERT_EQ(sheet.GetActivePage(), &page);
            const int book = spreadsheet.Started() - 1;
            spreadsheet.At(book).alive = !c.gone;
            spreadsheet.failCellWrites = !c.gone;
            QPointer<QTimer> answering = qttest::AnswerEveryBox([&](QMessageBox& box) {
                boxes.push_back(box.text().toStdString());
                shown.push_back(Clock::now());
                return QMessageBox::Ok;
            });
            int told = 0;
            const auto delivered = [&] {
                int n = 0;
                for (const gaugeemu::WireEvent& e : bus.Events())
                    n += e.call == "usb_bulk_read" && e.result > 0;
                return n;
            };
            gauge.RepeatPacket("0.2500 IN", c.paceMs, 6000);
            // Every reading told: the gauge stopped, and the boxes have told all it sent.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    told = 0;
                    for (const std::string& box : boxes) told += ToldByBox(box);
                    return gauge.PendingPackets() == 0 && shown.size() >= 2 &&
                           Clock::now() - shown.back() > std::chrono::seconds(1) &&
                           told == delivered() && delivered() > 5;
                },
                40000))
                << told << " told of " << delivered();
            delete answering.data();
            ClickTab(tabs, 0);
            EXPECT_EQ(sheet.GetActivePage(), &first);
            EXPECT_FALSE(page.ReaderRunning());
            sheet.PressButton(IDCANCEL);
            spreadsheet.failCellWrites = false;
        });
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_EQ(boxes[0],
                  c.gone ? "No active Excel workbooks are open - You must first start a new file"
                         : "The reading \"0.2500\" could not be written into the workbook.");
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_LE(shown[i] - shown[i - 1], std::chrono::seconds(12)) << "box " << i;
        int told = 0;
        for (const std::string& box : boxes) told += ToldByBox(box);
        int delivered = 0;
        for (const gaugeemu::WireEvent& e : bus.Events())
            delivered += e.call == "usb_bulk_read" && e.result > 0;
        EXPECT_EQ(told, delivered);
    }
}

// The gauge's faults of a scenario file: a write that fails once, and an unplug at the 22nd
// transfer with the gauge back at the next search.
class ExcelQtFault : public ExcelQtSheet, public ::testing::WithParamInterface<const char*> {
protected:
    // Clicks OK in every message box that comes up from now on, keeping their texts.
    void AnswerBoxes(std::vector<std::string>* texts) {
        answering_ = qttest::AnswerEveryBox([texts](QMessageBox& box) {
            texts->push_back(box.text().toStdString());
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { delete answering_; }
    QTimer* answering_ = nullptr;
    int FailedReads() const {
        int n = 0;
        for (const auto& e : bus.Events()) n += e.call == "usb_bulk_read" && e.result == -ENODEV;
        return n;
    }
};

TEST_P(ExcelQtFault, AfterTheFaultEveryReadingLandsInItsOwnCellAtOnce) {
    ASSERT_EQ(bus.LoadScenario(GetParam()), "");
    std::vector<std::string> boxes;
    RunSheet([&](PropertySheet& sheet, PropertyPage&, CExcelInterface& page) {
        QTabBar* tabs = qt.WidgetOf(sheet)->findChild<QTabWidget*>()->tabBar();
        ClickTab(tabs, 1);
        ASSERT_EQ(sheet.GetActivePage(), &page);
        ClickRadio(WidgetFor<QRadioButton>(qt, page, IDC_EXCEL_RADIO_SINGLE_SEND));
        ClickRadio(WidgetFor<QRadioButton>(qt, page, IDC_EXCEL_RADIO_INCR_ROW));
        QTest::mouseClick(WidgetFor<QPushButton>(qt, page, IDC_EXCEL_BTN_OK), Qt::LeftButton);
        ASSERT_EQ(spreadsheet.Started(), 2);
        spreadsheet.Click(1, "A1");
        auto* getThickness = WidgetFor<QPushButton>(qt, page, IDC_EXCEL_BTN_GET_THICKNESS);
        auto cell = [&](int row) { return spreadsheet.Cell(1, "A" + std::to_string(row)); };
        // A press either fills the next cell at once or, once, ends in the box.
        int filled = 0;
        AnswerBoxes(&boxes);
        auto press = [&] {
            const std::size_t boxesBefore = boxes.size();
            QTest::mouseClick(getThickness, Qt::LeftButton);
            const bool landed = QTest::qWaitFor(
                [&] { return cell(filled + 1) == "0.2500" || boxes.size() > boxesBefore; }, 3000);
            if (!landed || boxes.size() > boxesBefore) return false;
            ++filled;
            return true;
        };
        int afterBox = 0;
        for (int presses = 0; presses < 14 && afterBox < 2; ++presses) {
            const bool landed = press();
            if (!boxes.empty() && landed) ++afterBox;
            EXPECT_TRUE(landed || boxes.size() == 1) << "press " << presses + 1;
        }
        EXPECT_EQ(afterBox, 2);
        EXPECT_EQ(cell(filled + 1), "");
        // The gone gauge cost a failed read per reader that found it gone (the one reading
        // then, and one a reading's post may start before a press closes the link), no
        // spinning reader.
        EXPECT_LE(FailedReads(), 2);
        // Leave and come back: one press, one reading, in the next cell.
        ClickTab(tabs, 0);
        ClickTab(tabs, 1);
        ASSERT_EQ(sheet.GetActivePage(), &page);
        EXPECT_TRUE(press());
        QTest::qWait(200);
        EXPECT_EQ(cell(filled + 1), "");
        ClickTab(tabs, 0);
        EXPECT_FALSE(page.ReaderRunning());
        sheet.PressButton(IDCANCEL);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{"Error in writing command to USB device"});
    EXPECT_EQ(bus.LeakReport(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ExcelQtFault,
    ::testing::Values("gauge new 0x237A 0x1000\nthickness \"0.2500 IN\"\nforce-write 0 1\n",
                      "gauge old\nthickness \"0.2500 IN\"\ndisconnect-at-transfer 22 replug\n"));

}  // namespace
