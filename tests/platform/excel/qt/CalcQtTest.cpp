// The Excel page in the real window (Qt host, offscreen) on a real headless LibreOffice Calc:
// a user opens the page's tab, chooses Single Send and Increment By Row with the mouse,
// applies it, selects a cell in Calc, presses Get Thickness, and finds the gauge's reading in
// that cell and the cell below selected; closing the sheet ends every Calc. And a Calc that
// stops answering: the page's message within the call's bound, a window that goes on, no Calc
// left.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/excel/Excel.h"
#include "platform/excel/calc/Calc.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/platform/excel/CalcTestSupport.h"
#include "tests/tools/excel/ExcelTestSupport.h"
#include "tools/excel/ExcelInterface.h"

namespace {

using calctest::OurCalcs;
using calctest::StopOutright;

using namespace platform::ui;

// The page's button (or radio button) that shows `text`.
template <class W>
W* ButtonShowing(platform::qt::QtHost& host, Dialog& d, const char* text) {
    for (W* w : host.WidgetOf(d)->findChildren<W*>()) {
        if (w->text() == QString::fromUtf8(text)) return w;
    }
    return nullptr;
}

std::string CellOf(platform::excel::Application& app, const std::string& address) {
    auto range = app.ActiveSheet()->GetRange(address, address);
    return range ? range->Value2().value_or("failed") : "failed";
}

void StartQt() {
    unsetenv("DISPLAY");  // Calc headless; Qt offscreen
    unsetenv("WAYLAND_DISPLAY");
    static int argc = 1;
    static char name[] = "excel_calc_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// The Excel page on Calc behind a first page, in a sheet in the real window, with a gauge on
// the bus that reads 0.2500 IN: a click on the page's tab (the page starts Calc), then the
// user's part with the sheet still open.
using ExcelPageUser =
    std::function<void(platform::qt::QtHost& qt, PropertySheet& sheet, PropertyPage& first,
                       CExcelInterface& page, QTabBar* tabs)>;
void OnTheExcelPageOnCalc(const ExcelPageUser& user) {
    StartQt();
    exceltest::TestProgram program;
    program.app.m_nReadTimeout = 100;
    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
    gaugeemu::Emulator bus;
    bus.AddNewModelGauge().SetThickness("0.2500 IN");
    platform::excel::SetApplicationStarter(platform::excel::calc::StartCalc);

    PropertyPage first(exceltest::FirstPageTemplate());
    {
        CExcelInterface page;
        PropertySheet sheet("Varnix");
        for (PropertyPage* p :
             {static_cast<PropertyPage*>(&first), static_cast<PropertyPage*>(&page)})
            sheet.AddPage(p);
        qt.SetModalHook([&](Dialog& d) {
            if (&d != &sheet) return;
            QTabBar* tabs = qt.WidgetOf(sheet)->findChild<QTabWidget*>()->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            ASSERT_EQ(sheet.GetActivePage(), &page);
            ASSERT_TRUE(page.m_excelApp[0]);  // the page started Calc
            user(qt, sheet, first, page, tabs);
        });
        sheet.DoModal();
        sheet.RemovePage(&page);
        sheet.RemovePage(&first);
    }
    platform::excel::SetApplicationStarter(nullptr);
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
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !shown.isEmpty()) return;
            shown = box->text();
            shownAfter = clock.elapsed();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        reader.start(100);
        auto* getThickness = ButtonShowing<QPushButton>(qt, page, "Get Thickn&ess");
        ASSERT_TRUE(getThickness);
        clock.start();
        QTest::mouseClick(getThickness, Qt::LeftButton);
        // The reading comes in through the page's reader and is written when the window
        // takes it; the box follows once the call into Calc has failed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 60000));
        reader.stop();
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
