// The tool pages as the program builds them: the page table of Varnix, the shipped
// configuration, the host dialog and its sheet. With their switches on, the four pages stand in
// the sheet's order with their tab titles; with ShowFileTransferTabOnly only the user velocity
// page stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolTestSupport.h"
#include "app/Pages.h"
#include "platform/base/Strings.h"
#include "shell/HostDialog.h"

namespace {

using namespace platform::ui;

class ProgramSheet : public toolstest::ToolPageTest {
protected:
    // The tab titles of the sheet the program shows with the shipped configuration, changed
    // by `replace` (a key's line and its new line).
    std::vector<std::string> Tabs(const std::vector<std::pair<std::string, std::string>>& replace) {
        const std::string source = std::getenv("VARNIX_SOURCE_DIR");
        std::string config = toolstest::ReadFile(source + "/resources/AppConfig.ini");
        for (const auto& [from, to] : replace) config = platform::ReplaceAll(config, from, to);
        toolstest::WriteFile(work / "AppConfig.ini", config);
        std::filesystem::copy_file(source + "/resources/Language.ini", work / "Language.ini");
        app.m_pageFactories = varnix::AllPages();
        std::vector<std::string> tabs;
        host.OnModal(IDD_KTRV42APP_DIALOG,
                     [&](Dialog&) { host.AdvanceTime(CKTRV42AppDlg::kTimerMilliseconds); });
        host.OnModal([&](Dialog& d) {
            auto& sheet = static_cast<PropertySheet&>(d);
            for (int i = 0; i < sheet.GetPageCount(); ++i) tabs.push_back(sheet.GetPage(i)->GetTitle());
            sheet.ClickButton(IDOK);
        });
        app.InitInstance();
        EXPECT_EQ(app.ExitCode(), 0);
        return tabs;
    }
    static bool Holds(const std::vector<std::string>& tabs, const std::string& title) {
        return std::find(tabs.begin(), tabs.end(), title) != tabs.end();
    }
};

TEST_F(ProgramSheet, TheFourToolPagesStandInTheSheetsOrder) {
    std::vector<std::string> tools;
    for (const std::string& t : Tabs({})) {
        if (t == "File Merge" || t == "PRAQ File Convert" || t == "File Converter" ||
            t == "User Velocity")
            tools.push_back(t);
    }
    EXPECT_EQ(tools, (std::vector<std::string>{"File Merge", "PRAQ File Convert", "File Converter",
                                               "User Velocity"}));
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(ProgramSheet, EachSwitchTakesItsPageOut) {
    const std::vector<std::string> tabs = Tabs({{"FileMerge=1", "FileMerge=0"},
                                                {"PRAQFileConvert=1", "PRAQFileConvert=2"},
                                                {"FileConverter=1", "FileConverter=0"},
                                                {"UserVelocity=1", "UserVelocity=0"}});
    for (const char* t : {"File Merge", "PRAQ File Convert", "File Converter", "User Velocity"})
        EXPECT_FALSE(Holds(tabs, t)) << t;
}

TEST_F(ProgramSheet, TransferTabOnlyKeepsTheUserVelocityPage) {
    const std::vector<std::string> tabs =
        Tabs({{"ShowFileTransferTabOnly=0", "ShowFileTransferTabOnly=1"}});
    EXPECT_EQ(tabs, (std::vector<std::string>{"Data File Transfer", "User Velocity"}));
}

}  // namespace
