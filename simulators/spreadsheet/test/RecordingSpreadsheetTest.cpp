// The recording spreadsheet as the Excel page's tests rely on it: the automation calls reach
// the started instance, a user's click moves the active cell, and each fault fails its call.
#include "simulators/spreadsheet/RecordingSpreadsheet.h"

#include <gtest/gtest.h>

namespace {

using spreadsheetdouble::Spreadsheet;

TEST(RecordingSpreadsheet, CellsWrittenThroughTheInterfaceAreKeptAndLogged) {
    Spreadsheet sheet;
    auto app = platform::excel::StartApplication();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetWorkbooks()->Add(), nullptr);
    auto range = app->ActiveSheet()->GetRange("B2", "B2");
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->PutValue2("0.250"));
    EXPECT_EQ(sheet.Cell(0, "B2"), "0.250");
    EXPECT_EQ(range->Column(), 2);
    EXPECT_EQ(range->Row(), 2);
    EXPECT_EQ(sheet.Log().back(), "#0 Range(B2).Row");
}

TEST(RecordingSpreadsheet, AClickMovesTheActiveCellAndTheSelection) {
    Spreadsheet sheet;
    auto app = platform::excel::StartApplication();
    app->GetWorkbooks()->Add();
    sheet.Click(0, "C7");
    auto active = app->ActiveCell();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Column(), 3);
    EXPECT_EQ(active->Row(), 7);
    EXPECT_EQ(app->Selection()->Row(), 7);
}

TEST(RecordingSpreadsheet, EachFaultFailsItsCall) {
    Spreadsheet sheet;
    sheet.failStart = true;
    EXPECT_EQ(platform::excel::StartApplication(), nullptr);
    sheet.failStart = false;

    auto app = platform::excel::StartApplication();
    ASSERT_NE(app, nullptr);
    sheet.failOpen = true;
    EXPECT_EQ(app->GetWorkbooks()->Open("/tmp/A.xlsx"), nullptr);
    app->GetWorkbooks()->Add();
    sheet.failCellWrites = true;
    EXPECT_FALSE(app->ActiveSheet()->GetRange("A1", "A1")->PutValue2("1"));

    sheet.At(sheet.Started() - 1).alive = false;  // the user closed the application
    EXPECT_EQ(app->GetWorkbooks(), nullptr);
    EXPECT_EQ(app->Visible(), std::nullopt);

    // Gone at the second call from now: the first answers, that one and the next do not.
    auto other = platform::excel::StartApplication();
    ASSERT_NE(other, nullptr);
    sheet.callsBeforeGone = 1;
    EXPECT_EQ(other->Visible(), false);
    EXPECT_EQ(other->Visible(), std::nullopt);
    EXPECT_EQ(other->GetWorkbooks(), nullptr);
}

TEST(RecordingSpreadsheet, AddressesAreParsedAsColumnLettersAndARow) {
    struct Case { const char* text; bool ok; int column; int row; };
    const Case cases[] = {
        {"A1", true, 1, 1}, {"Z9", true, 26, 9}, {"AA10", true, 27, 10},
        {"", false, 0, 0}, {"12", false, 0, 0}, {"B", false, 0, 0},
    };
    for (const Case& c : cases) {
        int column = 0;
        int row = 0;
        EXPECT_EQ(Spreadsheet::ParseAddress(c.text, column, row), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(column, c.column) << c.text;
            EXPECT_EQ(row, c.row) << c.text;
        }
    }
}

}  // namespace
