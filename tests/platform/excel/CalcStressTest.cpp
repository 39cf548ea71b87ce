// The stress test of the program's Calc: workbook after workbook opened, written and let go
// while another client of the same Calc selects cells at random. It ran into a deadlock inside
// Calc (about one run in 25) while the program took Calc's news of the selection by calls
// back; now it must run through with no call waiting for its bound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "platform/excel/Excel.h"
#include "platform/excel/calc/Calc.h"
#include "platform/excel/calc/CalcUno.h"
#include "tests/support/WorkFolder.h"

namespace {

namespace css = com::sun::star;
namespace calc = platform::excel::calc;
using Clock = std::chrono::steady_clock;

// Calc runs headless here, as the program does without a display.
const bool noDisplay = [] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return true;
}();

// Another client of the same Calc (the user in its window stands for one) selects cells of
// every open document at random, as fast as Calc lets it, while the program opens workbook
// after workbook, writes readings into each and lets its objects go. Calc never calls back
// into the program, so none of this can meet Calc's own locks: every open and every write
// succeeds, none waits for its bound.
TEST(CalcStress, FiveHundredOpensWhileAnotherClientSelectsCellsAtRandom) {
    testsupport::WorkFolder work;
    const std::string xlsx = work / "survey.xlsx";
    auto app = calc::StartCalc();
    ASSERT_TRUE(app);
    {
        ASSERT_TRUE(app->GetWorkbooks()->Add());
        ASSERT_TRUE(app->ActiveSheet()->GetRange("A1", "A1")->PutValue2("7.5"));
        ASSERT_TRUE(calc::SaveWorkbookCopy(*app, xlsx));
        ASSERT_TRUE(calc::CloseWorkbookWindow(*app));
    }

    std::atomic<bool> stop{false};
    std::atomic<long> selections{0};
    std::thread other([&] {
        std::mt19937 random(30);
        const css::uno::Reference<css::frame::XDesktop2> desktop =
            css::frame::Desktop::create(calc::OfficeContext(*app));
        while (!stop) {
            try {
                const css::uno::Reference<css::container::XEnumeration> documents =
                    desktop->getComponents()->createEnumeration();
                while (!stop && documents->hasMoreElements()) {
                    const css::uno::Reference<css::frame::XModel> model(
                        documents->nextElement(), css::uno::UNO_QUERY);
                    if (!model.is() || random() % 2 != 0) continue;
                    const css::uno::Reference<css::frame::XController> controller =
                        model->getCurrentController();
                    const css::uno::Reference<css::sheet::XSpreadsheetView> view(
                        controller, css::uno::UNO_QUERY);
                    const css::uno::Reference<css::view::XSelectionSupplier> selection(
                        controller, css::uno::UNO_QUERY);
                    if (!view.is() || !selection.is()) continue;
                    const css::uno::Reference<css::sheet::XSpreadsheet> sheet =
                        view->getActiveSheet();
                    if (!sheet.is()) continue;
                    const auto column = static_cast<sal_Int32>(random() % 20);
                    const auto row = static_cast<sal_Int32>(random() % 200);
                    selection->select(css::uno::Any(sheet->getCellByPosition(column, row)));
                    ++selections;
                }
            } catch (const css::uno::Exception&) {
                // A document closed under the client's hands.
            }
        }
    });

    const Clock::time_point start = Clock::now();
    int opened = 0;
    int written = 0;
    for (int cycle = 0; cycle < 500; ++cycle) {
        auto book = app->GetWorkbooks()->Open(xlsx);
        if (!book) break;
        ++opened;
        auto sheet = app->ActiveSheet();
        for (int reading = 0; reading < 3 && sheet; ++reading) {
            auto active = app->ActiveCell();
            if (!active || !active->Row() || !active->Column()) break;
            const int row = *active->Row();
            const std::string address = "C" + std::to_string(row);
            auto cell = sheet->GetRange(address, address);
            auto next = sheet->GetRange("C" + std::to_string(row + 1), "C" + std::to_string(row + 1));
            if (cell && cell->PutValue2("0.25") && next && next->Value2() && next->Select() &&
                cell->Value2() == "0.25")
                ++written;
        }
        sheet.reset();
        book.reset();
        if (!calc::CloseWorkbookWindow(*app)) break;
    }
    stop = true;
    other.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(opened, 500);
    EXPECT_EQ(written, 3 * opened);
    EXPECT_GT(selections, 0);
    std::printf("500 opens in %.1f s beside %ld selections of the other client\n", seconds,
                selections.load());
}

}  // namespace
