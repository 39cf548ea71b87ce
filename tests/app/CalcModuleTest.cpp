// The program's spreadsheet starter without Calc: what it does when the module is missing or
// broken, and where an installed program finds the module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/CalcModule.h"
#include "tests/app/InstalledProgram.h"
#include "tests/support/WorkFolder.h"
#include "tests/tools/excel/ExcelTestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(CalcModule, AMissingOrBrokenModuleStartsNothing) {
    testsupport::WorkFolder work;
    std::ofstream(work / "text.so") << "no module\n";
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"no file there", work / "missing/varnix-calc.so"},
        {"a file that is no shared library", work / "text.so"},
        {"a shared library without the start function", "/lib/x86_64-linux-gnu/libm.so.6"},
        {"a folder", work.Path()},
    };
    for (const auto& c : cases) EXPECT_FALSE(varnix::StartCalcFrom(c.path)) << c.what;
}

// The page as the program has it, but its module is gone: the page's own start failure.
class MissingModule : public exceltest::ExcelTest {
protected:
    MissingModule() {
        bus.AddNewModelGauge(0x237A, 0x1000);
        platform::excel::SetApplicationStarter(
            [this] { return varnix::StartCalcFrom(work / "gone/varnix-calc.so"); });
    }
};

TEST_F(MissingModule, TheExcelPageShowsItsStartFailure) {
    host.AnswerBox(platform::ui::IDOK);
    RunPage([&] {
        EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{"Could not start Excel and get Workbook"});
        EXPECT_FALSE(page.m_excelApp[0]);
    });
}

TEST(CalcModule, AnInstalledProgramFindsItsModule) {
    testsupport::WorkFolder work;
    const std::string program = apptest::InstallProgram(work / "prefix");
    ASSERT_TRUE(fs::exists(program + "/Varnix"));
    int found = 0;
    for (const std::string& path : varnix::CalcModuleCandidates(program))
        found += fs::exists(path) ? 1 : 0;
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(fs::exists(program + "/varnix-calc.so"));
}

TEST(CalcModule, TheBuiltModuleLiesWhereTheProgramLooksFirst) {
    const fs::path module = CALC_MODULE;
    EXPECT_EQ(varnix::CalcModuleCandidates(module.parent_path()).front(), module.string());
}

}  // namespace
