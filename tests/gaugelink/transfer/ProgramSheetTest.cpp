// The transfer page as the program builds it: the page table of Varnix, the shipped
// configuration, the host dialog and its sheet. The page is the sheet's first page and does its
// main road there: list the gauge, copy a file, see it in the PC list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TransferTestSupport.h"
#include "app/Pages.h"
#include "shell/HostDialog.h"

namespace {

using namespace platform::ui;
using transfertest::ReadFile;
using transfertest::TransferPageTest;

using ProgramSheet = TransferPageTest;

// Runs the program's own start-up, InitInstance, with the real page table and checks the first
// page from gauge to disk. The modal hooks are set before InitInstance, since the dialogs they
// drive come up inside that call. The sheet's hook does the user's clicks and leaves the tab
// titles and the data folder in locals, which the checks after InitInstance read. The fixture's
// Load is not used, so the shipped configuration files must be in the working folder first.
TEST_F(ProgramSheet, TransferPageIsTheFirstPageAndCopiesFromTheGauge) {
    const std::string source = std::getenv("VARNIX_SOURCE_DIR");
    for (const char* f : {"AppConfig.ini", "Language.ini"})
        std::filesystem::copy_file(source + "/resources/" + f, work / f);
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,Type,Units\nP1,LINEAR,IN\n", "LINEAR",
              "12/18/2026 09:45:00");
    app.m_pageFactories = varnix::AllPages();

    std::vector<std::string> tabs;
    std::string dataFolder;
    // This hook presses no button; it only moves the virtual clock on by one period of the
    // dialog's timer.
    host.OnModal(IDD_KTRV42APP_DIALOG,
                 [&](Dialog&) { host.AdvanceTime(CKTRV42AppDlg::kTimerMilliseconds); });
    // The cast holds only while the sheet is the one other dialog that reaches this hook.
    host.OnModal([&](Dialog& d) {
        auto& sheet = static_cast<PropertySheet&>(d);
        for (int i = 0; i < sheet.GetPageCount(); ++i) tabs.push_back(sheet.GetPage(i)->GetTitle());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        if (!page) {
            ADD_FAILURE() << "the first page is no transfer page";
            sheet.ClickButton(IDOK);
            return;
        }
        EXPECT_EQ(page->GetDlgItemText(IDC_FT_BTN_GAGE_DIR), "Refresh &Gage Files List");
        dataFolder = page->GetDlgItemText(IDC_FT_EDIT_HOST_DIR);
        EXPECT_EQ(dataFolder, work / "docs/Varnix/data");
        page->ClickButton(IDC_FT_BTN_GAGE_DIR);
        auto& gage = *page->GageList();
        ASSERT_EQ(gage.GetItemCount(), 1);
        EXPECT_EQ(gage.GetItemText(0, 2), "12/18/26");
        gage.UserClick(0);
        page->ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(page->GetDlgItemText(IDC_FT_STATIC_STATUS),
                  "File transfer complete. File PLANT1.CSV saved");
        // No refresh of the PC list is clicked, so the copy itself must have listed the file.
        EXPECT_EQ(Column(*page->HostList(), 0), (std::vector<std::string>{"PLANT1.CSV"}));
        EXPECT_EQ(Column(*page->HostList(), 1), (std::vector<std::string>{"LINEAR"}));
        sheet.ClickButton(IDOK);
    });
    app.InitInstance();

    EXPECT_EQ(app.ExitCode(), 0);
    // Stops here when the sheet never showed, as tabs[0] needs an element.
    ASSERT_FALSE(tabs.empty());
    EXPECT_EQ(tabs[0], "Data File Transfer");
    EXPECT_EQ(g.Commands(),
              (std::vector<std::string>{"dir /dev/datalog", "read /dev/datalog/PLANT1"}));
    // The gauge's file has bare \n line ends; the saved one has \r\n.
    EXPECT_EQ(ReadFile(dataFolder + "/PLANT1.CSV"), "Filename,Type,Units\r\nP1,LINEAR,IN\r\n");
    EXPECT_NE(ReadFile(SettingsPath()).find("HostDirPath=" + dataFolder + "\r\n"),
              std::string::npos);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(emu.LeakReport(), "");
}

}  // namespace
