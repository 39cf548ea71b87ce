// Calc on a real display (run under Xvfb): Visible shows the document's window, mapped on the
// screen; the active cell follows the user's click and keys in that window (real X input by
// xdotool); WindowState tells the window's state as the page reads it. A Calc shown to the user
// outlives the program that started it, closed or killed, with its unsaved readings; one whose
// workbook the user closed (its Start Center shown, or no window) ends with the program.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>

#include "platform/base/ChildProcess.h"
#include "platform/base/FileBytes.h"
#include "platform/excel/Excel.h"
#include "platform/excel/calc/Calc.h"
#include "platform/excel/calc/CalcUno.h"
#include "tests/platform/excel/CalcTestSupport.h"

namespace {

using calctest::Python;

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

// Whether `holds` comes true within `limit`, asked every 50 ms.
template <typename Condition>
bool Within(std::chrono::seconds limit, Condition holds) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool ActiveCellBecomes(platform::excel::Application& app, const std::string& address,
                       std::chrono::seconds limit) {
    return Within(limit, [&] { return ActiveOf(app) == address; });
}

bool ShownWithin(bool shown, std::chrono::seconds limit) {
    return Within(limit, [&] { return CalcWindowShown() == shown; });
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
    // The click reaches Calc some time after xdotool sent it.
    EXPECT_TRUE(Within(std::chrono::seconds(10), [&] { return CalcSelection(*app) != "A1"; }));
    EXPECT_TRUE(ActiveCellBecomes(*app, CalcSelection(*app), std::chrono::seconds(10)));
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
    // Each change goes through the window manager: the next one is asked once it is done.
    const auto stateBecomes = [&](int state) {
        return Within(std::chrono::seconds(10), [&] { return app->WindowState() == state; });
    };
    window->setIsMinimized(false);
    window->setIsMaximized(false);
    EXPECT_TRUE(stateBecomes(-4143));  // normal
    window->setIsMaximized(true);
    EXPECT_TRUE(stateBecomes(-4137));  // maximized
    window->setIsMaximized(false);
    EXPECT_TRUE(stateBecomes(-4143));
    window->setIsMinimized(true);
    EXPECT_TRUE(stateBecomes(-4140));  // minimized

    ASSERT_TRUE(app->SetVisible(false));
    EXPECT_TRUE(ShownWithin(false, std::chrono::seconds(30)));
    EXPECT_EQ(app->Visible(), false);
}

// The processes whose arguments name the UNO pipe of a Calc started by the process `starter`.
struct LeftCalc {
    std::vector<pid_t> pids;
    std::string pipe;
};
LeftCalc CalcStartedBy(pid_t starter) {
    LeftCalc found;
    const std::string prefix = "--accept=pipe,name=varnix-calc-" + std::to_string(starter) + "-";
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline =
            platform::ReadFileBytes((entry.path() / "cmdline").string()).value_or("");
        const std::size_t at = cmdline.find(prefix);
        if (at == std::string::npos) continue;
        const std::string argument = cmdline.substr(at, cmdline.find('\0', at) - at);
        found.pipe = argument.substr(std::string("--accept=pipe,name=").size());
        found.pipe = found.pipe.substr(0, found.pipe.find(';'));
        found.pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// The user, later, in the Calc the program left her: a client of its own on Calc's pipe finds
// her one workbook, tells whether it holds unsaved changes, and saves it as .xlsx.
struct UsersWorkbook {
    bool found = false;
    bool unsaved = false;
    bool saved = false;
};
// A client of the user's own on Calc's pipe: runs `user` on each of her workbooks.
void ForEachOfTheUsersWorkbooks(
    const std::string& pipe,
    const std::function<void(const css::uno::Reference<css::uno::XInterface>&)>& user) {
    const std::string program = "/usr/lib/libreoffice/program";
    setenv("URE_BOOTSTRAP", ("vnd.sun.star.pathname:" + program + "/fundamentalrc").c_str(), 0);
    const css::uno::Reference<css::uno::XComponentContext> local =
        cppu::defaultBootstrap_InitialComponentContext(
            rtl::OUString::createFromAscii(("file://" + program + "/unorc").c_str()));
    const css::uno::Reference<css::bridge::XBridge> bridge =
        css::bridge::BridgeFactory::create(local)->createBridge(
            "", "urp",
            css::connection::Connector::create(local)->connect(
                rtl::OUString::createFromAscii(("pipe,name=" + pipe).c_str())),
            nullptr);
    {
        const css::uno::Reference<css::uno::XComponentContext> remote(
            bridge->getInstance("StarOffice.ComponentContext"), css::uno::UNO_QUERY_THROW);
        const css::uno::Reference<css::container::XEnumeration> documents =
            css::frame::Desktop::create(remote)->getComponents()->createEnumeration();
        while (documents->hasMoreElements()) {
            const css::uno::Reference<css::uno::XInterface> book(documents->nextElement(),
                                                                 css::uno::UNO_QUERY);
            if (book.is()) user(book);
        }
    }
    css::uno::Reference<css::lang::XComponent>(bridge, css::uno::UNO_QUERY_THROW)->dispose();
}

UsersWorkbook SaveTheUsersWorkbook(const std::string& pipe, const std::string& path) {
    UsersWorkbook result;
    ForEachOfTheUsersWorkbooks(pipe, [&](const css::uno::Reference<css::uno::XInterface>& any) {
        const css::uno::Reference<css::util::XModifiable> book(any, css::uno::UNO_QUERY);
        if (!book.is()) return;
        result.found = true;
        result.unsaved = book->isModified();
        css::beans::PropertyValue filter;
        filter.Name = "FilterName";
        filter.Value <<= rtl::OUString("Calc MS Excel 2007 XML");
        css::uno::Reference<css::frame::XStorable>(book, css::uno::UNO_QUERY_THROW)
            ->storeToURL(rtl::OUString::createFromAscii(("file://" + path).c_str()),
                         css::uno::Sequence<css::beans::PropertyValue>(&filter, 1));
        result.saved = true;
    });
    return result;
}

// The user closes her workbook's window and answers Don't Save: the document goes unsaved.
void CloseTheUsersWorkbookWithoutSaving(const std::string& pipe) {
    ForEachOfTheUsersWorkbooks(pipe, [](const css::uno::Reference<css::uno::XInterface>& any) {
        const css::uno::Reference<css::util::XCloseable> book(any, css::uno::UNO_QUERY);
        if (book.is()) book->close(true);
    });
}

// What the program holding a Calc says first (within two minutes), with what follows at once.
std::string FirstLineOf(platform::ChildProcess& holder) {
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           !holder.WaitForExit(50)) {
        said += holder.ReadAvailable();
    }
    return said + holder.ReadAvailable();
}

// The program ends normally, or is killed outright, after it showed Calc with two readings
// and handed it to the user: her Calc stays, its window shown, the workbook unsaved, and
// saving it keeps the readings (as openpyxl reads the file).
TEST(CalcOnADisplay, AShownCalcOutlivesTheProgramWithItsUnsavedReadings) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "program killed" : "program ended");
        platform::ChildProcess holder;
        ASSERT_TRUE(holder.Start({CALC_HOLDER, killed ? "shown" : "shown-then-end"}))
            << holder.Error();
        const pid_t starter = holder.Pid();
        ASSERT_EQ(FirstLineOf(holder), "ready\n");
        if (killed) {
            ASSERT_EQ(kill(starter, SIGKILL), 0);
        }
        ASSERT_TRUE(holder.WaitForExit(20000));
        EXPECT_EQ(holder.ExitCode(), killed ? -1 : 0);

        std::this_thread::sleep_for(std::chrono::seconds(1));
        const LeftCalc left = CalcStartedBy(starter);
        ASSERT_FALSE(left.pids.empty()) << "no Calc outlived the program";
        EXPECT_TRUE(ShownWithin(true, std::chrono::seconds(10)));
        const std::string path =
            testing::TempDir() + "/left-" + std::to_string(starter) + ".xlsx";
        const UsersWorkbook book = SaveTheUsersWorkbook(left.pipe, path);
        EXPECT_TRUE(book.found);
        EXPECT_TRUE(book.unsaved);
        EXPECT_TRUE(book.saved);
        EXPECT_EQ(Python("import sys, openpyxl\n"
                         "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                         "print(ws['B2'].value, ws['B3'].value)\n",
                         {path}),
                  "0.25 0.31\n");
        // The user is done: her Calc goes, so the next case starts from nothing.
        for (const pid_t pid : left.pids) kill(pid, SIGKILL);
        const auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!CalcStartedBy(starter).pids.empty() && std::chrono::steady_clock::now() < ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(ShownWithin(false, std::chrono::seconds(10)));
    }
}

// The user in the shown Calc's window: Ctrl+W, and Don't Save in the box that asks. Calc then
// shows its Start Center. Each step waits for the window it acts in: Calc maps its window
// before it gives it its title, and the box comes a while after the key. Empty, or the step
// that found no window.
std::string CloseTheWorkbookWithCtrlW() {
    const auto found = [](const char* name) {
        return [name] { return Xdotool({"search", "--onlyvisible", "--name", name}); };
    };
    // The key typed into the window of that name; it acted once `acted` holds (xdotool may fail
    // where the window takes no focus yet, or where it goes as the key closes it): typed again
    // while it has not.
    const auto keyTo = [](const char* name, const char* key, const auto& acted) {
        return Within(std::chrono::seconds(20), [&] {
            Xdotool({"search", "--onlyvisible", "--name", name, "windowfocus", "--sync", "key",
                     key});
            return Within(std::chrono::seconds(5), acted);
        });
    };
    const auto boxGone = [&] { return !found("Save Document")(); };
    if (!Within(std::chrono::seconds(20), found("LibreOffice Calc"))) return "no Calc window";
    if (!keyTo("LibreOffice Calc", "ctrl+w", found("Save Document")))
        return "no Save Document box";
    if (!keyTo("Save Document", "alt+n", boxGone)) return "the Save Document box stays";
    return {};
}

// Whether Calc's Start Center is mapped on the screen.
bool StartCenterShown() { return Xdotool({"search", "--onlyvisible", "--name", "^LibreOffice$"}); }

// The program showed Calc and handed it to the user, who closed its workbook without saving:
// through Calc's close of its window, or with Ctrl+W and Don't Save, after which Calc shows its
// Start Center. When the program ends normally, that Calc ends too, for it shows her no
// document she could come back to: no process of it is left.
TEST(CalcOnADisplay, ACalcWhoseWindowTheUserClosedEndsWithTheProgram) {
    for (const bool ctrlW : {false, true}) {
        SCOPED_TRACE(ctrlW ? "Ctrl+W, Don't Save" : "the window closed");
        platform::ChildProcess holder;
        ASSERT_TRUE(holder.Start({CALC_HOLDER, "shown-until-signal"})) << holder.Error();
        const pid_t starter = holder.Pid();
        ASSERT_EQ(FirstLineOf(holder), "ready\n");
        const LeftCalc shown = CalcStartedBy(starter);
        ASSERT_FALSE(shown.pids.empty());
        ASSERT_TRUE(ShownWithin(true, std::chrono::seconds(10)));
        if (ctrlW) {
            ASSERT_EQ(CloseTheWorkbookWithCtrlW(), "");
            EXPECT_TRUE(Within(std::chrono::seconds(20), StartCenterShown));
        } else {
            CloseTheUsersWorkbookWithoutSaving(shown.pipe);
        }
        EXPECT_TRUE(ShownWithin(false, std::chrono::seconds(10)));
        ASSERT_EQ(kill(starter, SIGUSR1), 0);
        ASSERT_TRUE(holder.WaitForExit(30000));
        EXPECT_EQ(holder.ExitCode(), 0);
        EXPECT_TRUE(Within(std::chrono::seconds(20), [&] {
            return CalcStartedBy(starter).pids.empty();
        })) << "a Calc with no document outlived the program";
        for (const pid_t pid : CalcStartedBy(starter).pids) kill(pid, SIGKILL);
        EXPECT_TRUE(Within(std::chrono::seconds(20), [] { return !StartCenterShown(); }));
    }
}

}  // namespace
