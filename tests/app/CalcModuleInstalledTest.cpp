// The Calc module as it is installed (`cmake --install`, the Debian package), away from the
// build tree: it starts a real headless Calc that takes a value into a cell of a new workbook.
// Its run path into LibreOffice's program folder is what finds the office libraries the UNO
// runtime loads (the system's library folder links the UNO libraries alone).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CalcModule.h"
#include "tests/app/InstalledProgram.h"
#include "platform/excel/Excel.h"
#include "tests/support/WorkFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(InstalledCalcModule, StartsCalc) {
    testsupport::WorkFolder work;
    const std::string module = apptest::InstallProgram(work / "prefix") + "/varnix-calc.so";
    ASSERT_TRUE(fs::exists(module));

    const auto calc = varnix::StartCalcFrom(module);
    ASSERT_TRUE(calc) << "the installed module did not start Calc";
    ASSERT_TRUE(calc->GetWorkbooks());
    ASSERT_TRUE(calc->GetWorkbooks()->Add());
    const auto cell = calc->ActiveCell();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->PutValue2("0.25"));
    EXPECT_EQ(cell->Value2(), "0.25");
}

}  // namespace
