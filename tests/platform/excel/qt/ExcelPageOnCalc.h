// The Excel page on a real headless Calc in a sheet in the real window (Qt host), for the tests
// that drive it there: the page's buttons by their text, and the sheet with the page behind a
// first page.
#pragma once

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <functional>

#include "platform/excel/Excel.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/tools/excel/ExcelTestSupport.h"
#include "tools/excel/ExcelInterface.h"

namespace calctest {

// The page's button (or radio button) that shows `text`.
template <class W>
W* ButtonShowing(platform::qt::QtHost& host, platform::ui::Dialog& d, const char* text) {
    for (W* w : host.WidgetOf(d)->findChildren<W*>()) {
        if (w->text() == QString::fromUtf8(text)) return w;
    }
    return nullptr;
}

// The Excel page on the spreadsheets `starter` starts, behind a first page, in a sheet in the
// real window (the QApplication made already), with a gauge on the bus that reads 0.2500 IN
// (and answers as `gaugeSetup` sets it further): a click on the page's tab (the page starts
// Calc), then the user's part with the sheet still open; `afterSheet` runs once the sheet has
// ended, the page not yet destroyed.
using ExcelPageUser =
    std::function<void(platform::qt::QtHost& qt, platform::ui::PropertySheet& sheet,
                       platform::ui::PropertyPage& first, CExcelInterface& page, QTabBar* tabs)>;
inline void OnTheExcelPageOn(const platform::excel::ApplicationStarter& starter,
                             const ExcelPageUser& user,
                             const std::function<void(gaugeemu::Gauge&)>& gaugeSetup = {},
                             const std::function<void(CExcelInterface&)>& afterSheet = {}) {
    using namespace platform::ui;
    exceltest::TestProgram program;
    program.app.m_nReadTimeout = 100;
    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
    gaugeemu::Emulator bus;
    gaugeemu::Gauge& gauge = bus.AddNewModelGauge();
    gauge.SetThickness("0.2500 IN");
    if (gaugeSetup) gaugeSetup(gauge);
    platform::excel::SetApplicationStarter(starter);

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
        if (afterSheet) afterSheet(page);
        sheet.RemovePage(&page);
        sheet.RemovePage(&first);
    }
    platform::excel::SetApplicationStarter(nullptr);
}

}  // namespace calctest
