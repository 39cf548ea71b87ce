// The Excel page in the real window (Qt host, offscreen) on a real headless LibreOffice Calc:
// a user opens the page's tab, chooses Single Send and Increment By Row with the mouse,
// applies it, selects a cell in Calc, presses Get Thickness, and finds the gauge's reading in
// that cell and the cell below selected; closing the sheet ends every Calc. And a Calc that
// stops answering: the page's message within the call's bound, a window that goes on, no Calc
// left; with 2,000 readings waiting meanwhile, one message for all of them.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/excel/Excel.h"
#include "platform/excel/calc/Calc.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/platform/excel/CalcTestSupport.h"
#include "tests/platform/excel/qt/ExcelPageOnCalc.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/TestApplication.h"
#include "tests/tools/excel/ExcelTestSupport.h"
#include "tools/excel/ExcelInterface.h"

namespace {

using calctest::ButtonShowing;
using calctest::OurCalcs;
using calctest::StopOutright;

using namespace platform::ui;

std::string CellOf(platform::excel::Application& app, const std::string& address) {
    auto range = app.ActiveSheet()->GetRange(address, address);
    return range ? range->Value2().value_or("failed") : "failed";
}

void StartQt() {
    unsetenv("DISPLAY");  // Calc headless; Qt offscreen
    unsetenv("WAYLAND_DISPLAY");
    qttest::EnsureApplication("excel_calc_qt_tests");
}

// The page on Calc in the real window, Qt offscreen.
void OnTheExcelPageOnCalc(const calctest::ExcelPageUser& user) {
    StartQt();
    calctest::OnTheExcelPageOn(platform::excel::calc::StartCalc, user);
}

TEST(CalcQt, ACalcThatStopsAnsweringGivesThePagesMessageWithinTheBoundAndTheWindowGoesOn) {
    const std::vector<pid_t> before = OurCalcs();
    OnTheExcelPageOnCalc([&](platform::qt::QtHost& qt, PropertySheet& sheet, PropertyPage& first,
                             CExcelInterface& page, QTabBar* tabs) {
        std::vector<pid_t> calcs = OurCalcs();
        ASSERT_EQ(calcs.size(), before.size() + 1);
        for (const pid_t pid : calcs) {
            if (std::find(before.begin(), before.end(), pid) == before.end()) {
                ASSERT_TRUE(StopOutright(pid));
            }
        }

        // The user reads the box when it comes and presses its OK.
        QString shown;
        qint64 shownAfter = -1;
        QElapsedTimer clock;
        auto* getThickness = ButtonShowing<QPushButton>(qt, page, "Get Thickn&ess");
        ASSERT_TRUE(getThickness);
        const QPointer<QTimer> answering = qttest::AnswerNextBox([&](QMessageBox& box) {
            shown = box.text();
            shownAfter = clock.elapsed();
            return QMessageBox::Ok;
        });
        clock.start();
        QTest::mouseClick(getThickness, Qt::LeftButton);
        // The reading comes in through the page's reader and is written when the window
        // takes it; the box follows once the call into Calc has failed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 60000));
        delete answering.data();
        EXPECT_EQ(shown.toStdString(),
                  "No active Excel workbooks are open - You must first start a new file");
        EXPECT_GE(shownAfter, 9000);
        EXPECT_LT(shownAfter, 30000);
        EXPECT_EQ(OurCalcs(), before);  // ended and reaped

        // The window goes on: the tabs switch at a click.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_EQ(sheet.GetActivePage(), &first);
        sheet.PressButton(IDCANCEL);
    });
}

// Calc stops answering while the gauge's answer of 2,000 readings is written (Single Send,
// Increment By Row, Use Existing Spreadsheet; Calc stopped 0.2 s after Get Thickness, the calls
// waiting as the program's do): Calc is ended at the call's bound, the readings still
// waiting are told in one box, which says how many were not written, and the window answers
// at once after it.
TEST(CalcQt, ACalcEndedAtItsBoundWhileABurstWaitsIsToldInOneBoxAndTheWindowGoesOn) {
    std::string answer;
    for (int i = 1; i <= 2000; ++i) answer += std::to_string(i) + ".5 IN\r\n";
    const std::vector<pid_t> before = OurCalcs();
    StartQt();
    calctest::OnTheExcelPageOn(
        [] { return platform::excel::calc::StartCalcWith(platform::qt::RunWhileWindowsPainted); },
        [&](platform::qt::QtHost& qt, PropertySheet& sheet, PropertyPage& first,
            CExcelInterface& page, QTabBar* tabs) {
            auto* useExisting = ButtonShowing<QCheckBox>(qt, page, "Use E&xisting Spreadsheet");
            auto* singleSend = ButtonShowing<QRadioButton>(qt, page, "Si&ngle Send");
            auto* byRow = ButtonShowing<QRadioButton>(qt, page, "Increment By &Row");
            auto* ok = ButtonShowing<QPushButton>(qt, page, "O&K");
            auto* getThickness = ButtonShowing<QPushButton>(qt, page, "Get Thickn&ess");
            ASSERT_TRUE(useExisting && singleSend && byRow && ok && getThickness);
            for (QAbstractButton* button :
                 std::initializer_list<QAbstractButton*>{useExisting, singleSend, byRow}) {
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            }
            ASSERT_TRUE(useExisting->isChecked() && byRow->isChecked());
            QTest::mouseClick(ok, Qt::LeftButton);
            ASSERT_EQ(page.m_nSelectedExcelSlot, 0);  // the workbook the page started
            const std::vector<pid_t> calcs = OurCalcs();
            ASSERT_EQ(calcs.size(), before.size() + 1);

            // The user reads each box that comes and presses its OK.
            int boxes = 0;
            QString shown;
            QElapsedTimer sinceBox;
            const QPointer<QTimer> answering = qttest::AnswerEveryBox([&](QMessageBox& box) {
                ++boxes;
                shown = box.text();
                sinceBox.start();
                return QMessageBox::Ok;
            });
            // Calc stops a moment after the press, while the page writes the first readings;
            // the answer has come whole by then.
            pid_t calc = -1;
            for (const pid_t pid : calcs) {
                if (std::find(before.begin(), before.end(), pid) == before.end()) calc = pid;
            }
            std::atomic<bool> stopped{false};
            std::thread stopper([&stopped, calc] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                stopped = StopOutright(calc);
            });
            QTest::mouseClick(getThickness, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return boxes > 0; }, 60000));
            stopper.join();
            ASSERT_TRUE(stopped);
            EXPECT_LT(g_nSendRow, 2000);  // readings waited when Calc was ended
            // No box follows within some seconds: everything that waited was told.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return sinceBox.isValid() && sinceBox.elapsed() > 3000; }, 30000));
            EXPECT_EQ(boxes, 1);
            // It says how many readings were not written: all but those in rows 1 and on.
            const int written = g_nSendRow - 1;
            EXPECT_EQ(shown.toStdString(),
                      "No active Excel workbooks are open - You must first start a new file\n\n" +
                          std::to_string(2000 - written) + " readings were not written.");
            EXPECT_EQ(OurCalcs(), before);  // ended and reaped
            EXPECT_FALSE(page.m_excelApp[0]);

            // The window answers: the tabs switch at a click.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
            EXPECT_EQ(sheet.GetActivePage(), &first);
            sheet.PressButton(IDCANCEL);
            delete answering.data();
        },
        [&](gaugeemu::Gauge& gauge) { gauge.Script("get thk", answer); });
}

TEST(CalcQt, AUserSendsAReadingIntoTheCalcCellSheSelected) {
    OnTheExcelPageOnCalc([&](platform::qt::QtHost& qt, PropertySheet& sheet, PropertyPage&,
                             CExcelInterface& page, QTabBar* tabs) {
        auto* singleSend = ButtonShowing<QRadioButton>(qt, page, "Si&ngle Send");
        auto* byRow = ButtonShowing<QRadioButton>(qt, page, "Increment By &Row");
        auto* ok = ButtonShowing<QPushButton>(qt, page, "O&K");
        auto* getThickness = ButtonShowing<QPushButton>(qt, page, "Get Thickn&ess");
        ASSERT_TRUE(singleSend && byRow && ok && getThickness);
        for (QRadioButton* radio : {singleSend, byRow}) {
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        }
        ASSERT_TRUE(byRow->isChecked());
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(page.m_nSelectedExcelSlot, 1);  // a changed setting: a new Calc workbook
        platform::excel::Application& calc = *page.m_excelApp[1];
        ASSERT_TRUE(calc.ActiveSheet()->GetRange("B2", "B2")->Select());

        QTest::mouseClick(getThickness, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return CellOf(calc, "B2") == "0.25"; }, 5000));
        auto active = calc.ActiveCell();
        ASSERT_TRUE(active);
        EXPECT_EQ(active->Column(), 2);
        EXPECT_EQ(active->Row(), 3);

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        sheet.PressButton(IDCANCEL);
    });
}

}  // namespace
