// The program's spreadsheet starter on a real headless Calc: this test is built beside the
// program and its module, so the starter loads the module exactly as the program does, and the
// Excel page writes the gauge's reading into the Calc cell.
#include <gtest/gtest.h>

#include <string>

#include "app/CalcModule.h"
#include "platform/excel/Excel.h"
#include "resources/resource.h"
#include "tests/tools/excel/ExcelTestSupport.h"

namespace {

class ProgramCalc : public exceltest::RealTimeExcelTest {
protected:
    ProgramCalc() : gauge(bus.AddNewModelGauge(0x237A, 0x1000)) {
        platform::excel::SetApplicationStarter([] { return varnix::StartCalcFromModule(); });
    }
    gaugeemu::Gauge& gauge;
};

TEST_F(ProgramCalc, TheExcelPageWritesTheReadingIntoCalcThroughTheModule) {
    RunPage([&] {
        ASSERT_TRUE(activated);
        ASSERT_TRUE(page.m_excelApp[0]);  // the page's start loaded the module and Calc
        page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
        page.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
        page.ClickButton(IDC_EXCEL_BTN_OK);
        platform::excel::Application& calc =
            *page.m_excelApp.at(static_cast<std::size_t>(page.m_nSelectedExcelSlot));
        auto cell = calc.ActiveCell();
        ASSERT_TRUE(cell);
        gauge.SetThickness("0.2500 IN");
        page.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
        Deliver(2);  // the answer and its end packet
        EXPECT_EQ(cell->Value2(), "0.25");
    });
    EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
}

}  // namespace
