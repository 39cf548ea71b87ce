// Calc on a real display (run under Xvfb): Visible shows the document's window, mapped on the
// screen; the active cell follows the user's click and keys in that window (real X input by
// xdotool); WindowState tells the window's state as the page reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "platform/base/ChildProcess.h"
#include "platform/excel/Excel.h"
#include "platform/excel/calc/Calc.h"
#include "platform/excel/calc/CalcUno.h"

namespace {

namespace css = com::sun::star;

// Whether a Calc window is mapped on the screen, as xdotool finds it.
bool CalcWindowShown() {
    platform::ChildProcess search;
    if (!search.Start({"xdotool", "search", "--onlyvisible", "--name", "LibreOffice Calc"})) {
        return false;
    }
    return search.WaitForExit(10000) && search.ExitCode() == 0 && !search.ReadAvailable().empty();
}

// Runs xdotool with the arguments; true when it succeeded.
bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    platform::ChildProcess xdotool;
    return xdotool.Start(arguments) && xdotool.WaitForExit(20000) && xdotool.ExitCode() == 0;
}

std::string Address(int column, int row) {
    std::string name;
    for (int c = column; c > 0; c = (c - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return name + std::to_string(row);
}

// The active cell as the program reads it.
std::string ActiveOf(platform::excel::Application& app) {
    auto cell = app.ActiveCell();
    return cell && cell->Column() && cell->Row() ? Address(*cell->Column(), *cell->Row()) : "none";
}

// The first cell of the selection as Calc's own view has it now.
std::string CalcSelection(platform::excel::Application& app) {
    const css::uno::Reference<css::view::XSelectionSupplier> view(
        platform::excel::calc::OfficeDocument(app)->getCurrentController(), css::uno::UNO_QUERY);
    const css::uno::Reference<css::sheet::XCellRangeAddressable> range(view->getSelection(),
                                                                       css::uno::UNO_QUERY);
    if (!range.is()) return "none";
    const css::table::CellRangeAddress a = range->getRangeAddress();
    return Address(a.StartColumn + 1, a.StartRow + 1);
}

bool ActiveCellBecomes(platform::excel::Application& app, const std::string& address,
                       std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (ActiveOf(app) != address) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool ShownWithin(bool shown, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (CalcWindowShown() != shown) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

TEST(CalcOnADisplay, VisibleMapsTheWindowAndWindowStateTellsItsState) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    auto app = platform::excel::calc::StartCalc();
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->GetWorkbooks()->Add());
    EXPECT_EQ(app->Visible(), false);
    EXPECT_FALSE(CalcWindowShown());

    ASSERT_TRUE(app->SetVisible(true));
    ASSERT_TRUE(app->SetUserControl(true));
    EXPECT_TRUE(ShownWithin(true, std::chrono::seconds(30)));
    EXPECT_EQ(app->Visible(), true);

    // A click and keys of the user's own in the window: the active cell follows them.
    EXPECT_EQ(ActiveOf(*app), "A1");
    ASSERT_TRUE(Xdotool({"search", "--onlyvisible", "--name", "LibreOffice Calc", "windowfocus",
                         "--sync", "mousemove", "--window", "%1", "400", "300", "click", "1"}));
    EXPECT_TRUE(ActiveCellBecomes(*app, CalcSelection(*app), std::chrono::seconds(10)));
    EXPECT_NE(ActiveOf(*app), "A1");
    ASSERT_TRUE(Xdotool({"key", "--delay", "50", "ctrl+Home", "Down", "Down", "Right"}));
    EXPECT_TRUE(ActiveCellBecomes(*app, "B3", std::chrono::seconds(10))) << ActiveOf(*app);
    EXPECT_EQ(CalcSelection(*app), "B3");

    const css::uno::Reference<css::awt::XTopWindow2> window(
        platform::excel::calc::OfficeDocument(*app)
            ->getCurrentController()
            ->getFrame()
            ->getContainerWindow(),
        css::uno::UNO_QUERY_THROW);
    // The window comes up as Calc's profile last kept it.
    window->setIsMinimized(false);
    window->setIsMaximized(false);
    EXPECT_EQ(app->WindowState(), -4143);  // normal
    window->setIsMaximized(true);
    EXPECT_EQ(app->WindowState(), -4137);  // maximized
    window->setIsMaximized(false);
    EXPECT_EQ(app->WindowState(), -4143);
    window->setIsMinimized(true);
    EXPECT_EQ(app->WindowState(), -4140);  // minimized

    ASSERT_TRUE(app->SetVisible(false));
    EXPECT_TRUE(ShownWithin(false, std::chrono::seconds(30)));
    EXPECT_EQ(app->Visible(), false);
}

}  // namespace
