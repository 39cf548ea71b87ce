// Shared fixture of the Excel page tests: a private working folder, the application object
// with English texts and the four gauge types, the headless host, the gauge emulator on one
// virtual clock, and the recording spreadsheet in place of the spreadsheet application; and
// the same on real time for the tests of the page on Calc.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/UsbLink.h"
#include "gaugelink/usb/GageUsb.h"
#include "platform/base/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "simulators/spreadsheet/RecordingSpreadsheet.h"
#include "tests/support/WorkFolder.h"
#include "tools/excel/ExcelInterface.h"

namespace exceltest {

// A page that stands before the Excel page in the sheet, so that the Excel page can be left.
inline const platform::ui::DialogTemplate& FirstPageTemplate() {
    static const platform::ui::DialogTemplate t{9001, "First", 475, 282, "MS Shell Dlg", 8, {}, 0};
    return t;
}

// The application object of a test: a private working folder, English texts and the four
// gauge types, handed to the USB layer as the program does.
class TestProgram {
public:
    TestProgram() {
        app.m_environment.currentFolder = work.Path();
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
        SetKtrvApp(&app);
        app.LoadSettings();
        varnix::InstallUsbLink(app);
        app.m_nReadTimeout = 1000;
        app.m_strCorrosionGageExcel = "Corrosion Gage";
        app.m_strPrecisionGageExcel = "Precision Gage";
        app.m_strFDExcel = "Flaw Detector";
        app.m_strMagneticGageExcel = "Magnetic Gage";
    }
    ~TestProgram() {
        CGageUsb closer;  // whatever a test left open goes now
        closer.Close();
        varnix::RemoveUsbLink();
        SetKtrvApp(nullptr);
    }
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    testsupport::WorkFolder work;
    CKTRV42AppApp app;
};

class ExcelTest : public ::testing::Test {
protected:
    ExcelTest() { bus.SetReadGraceMs(0); }

    // Shows the sheet with a first page and the Excel page, makes the Excel page active, runs
    // `action`, then goes back to the first page (leaving the Excel page) and closes the sheet.
    void RunPage(const std::function<void()>& action) { RunPageOn(page, action); }
    void RunPageOn(CExcelInterface& excel, const std::function<void()>& action) {
        platform::ui::PropertyPage first(FirstPageTemplate());
        platform::ui::PropertySheet sheet("Varnix");
        sheet.AddPage(&first);
        sheet.AddPage(&excel);
        host.OnModal([&](platform::ui::Dialog& d) {
            auto& s = static_cast<platform::ui::PropertySheet&>(d);
            activated = s.SetActivePage(&excel);
            action();
            s.SetActivePage(&first);
            s.PressButton(platform::ui::IDCANCEL);
        });
        sheet.DoModal();
        sheet.RemovePage(&excel);
        sheet.RemovePage(&first);
    }

    // From now on every box is recorded and answered OK, none taken for a failure of the test
    // (the boxes recorded so far are forgotten).
    void CountEveryBox() {
        host.ClearBoxes();
        host.SetFailureHandler([](const std::string&) {});
        host.AnswerBox(platform::ui::IDOK);
    }

    // How long a test waits at most for the reader thread (real time): far more than it takes
    // on a loaded machine under the sanitizers.
    static constexpr int kWithinMs = 60000;

    // Real time: the reader thread runs on its own; its posts run here, on this thread.
    void Deliver(int posts) {
        ASSERT_TRUE(host.WaitForPosted(posts, kWithinMs));
        host.DrainPosted();
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = kWithinMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The user's choices on the page, as clicks and typing.
    void ChooseGrid(const std::string& direction, const std::string& size,
                    const std::string& startColumn, const std::string& startRow, bool headings) {
        ChooseGridOn(page, direction, size, startColumn, startRow, headings);
    }
    void ChooseGridOn(CExcelInterface& page, const std::string& direction, const std::string& size,
                      const std::string& startColumn, const std::string& startRow, bool headings) {
        using namespace platform::ui;
        page.ClickButton(IDC_EXCEL_RADIO_GRID);
        auto* combo = page.GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_DIRECTION);
        combo->UserSelect(combo->FindStringExact(-1, direction));
        page.TypeInto(IDC_EXCEL_COMBO_GRID_SIZE, size);
        page.TypeInto(IDC_EXCEL_COMBO_START_COLUMN, startColumn);
        page.TypeInto(IDC_EXCEL_COMBO_START_ROW, startRow);
        if ((page.IsDlgButtonChecked(IDC_EXCEL_CHECK_HEADINGS) == BST_CHECKED) != headings)
            page.ClickButton(IDC_EXCEL_CHECK_HEADINGS);
        page.ClickButton(IDC_EXCEL_BTN_OK);
    }

    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};
    TestProgram program;
    testsupport::WorkFolder& work = program.work;
    CKTRV42AppApp& app = program.app;
    platform::ui::HeadlessHost host{&clock};
    platform::ui::ScopedHost useHost{host};
    gaugeemu::Emulator bus;
    spreadsheetdouble::Spreadsheet spreadsheet;
    CExcelInterface page;
    bool activated = false;
};

// The page on a real spreadsheet (Calc), which answers in real time: the gauge and the page's
// reader keep real time too. On virtual time each of the reader's reads would time out at once,
// so the reader would read without pause, and the emulator log every read, for as long as Calc
// takes over a start or a call: gigabytes over the Calc tests.
class RealTimeExcelTest : public ExcelTest {
protected:
    RealTimeExcelTest() {
        platform::SetClock(nullptr);
        app.m_nReadTimeout = 100;  // the reader's reads end quickly
    }
};

}  // namespace exceltest
