// LibreOffice Calc behind the automation interface, against a real headless Calc started by
// the test: values put and read back, the selection, workbooks saved and read by openpyxl,
// files of three formats opened, damaged files and a missing Calc, a closed window. Then the
// Excel page on Calc with the gauge emulator: the single-send and grid sequences, Open File,
// the start failures, ten instances and the eleventh refused, and no Calc outliving the page.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "platform/base/ChildProcess.h"
#include "platform/base/FileBytes.h"
#include "platform/excel/Excel.h"
#include "platform/excel/calc/Calc.h"
#include "platform/excel/calc/CalcUno.h"
#include "platform/excel/calc/Profile.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"
#include "tests/platform/excel/CalcTestSupport.h"
#include "tests/support/WorkFolder.h"
#include "tests/tools/excel/ExcelTestSupport.h"

namespace {

using calctest::Python;
using calctest::StopOutright;

namespace css = com::sun::star;
namespace excel = platform::excel;
namespace calc = platform::excel::calc;
using namespace platform::ui;

using Clock = std::chrono::steady_clock;

// Calc runs headless here, as the program does without a display.
const bool noDisplay = [] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return true;
}();

// A process as /proc/<pid>/stat tells of it: "pid (name) state ppid pgrp ...".
struct Process {
    pid_t pid = 0;
    std::string command;
    char state = 0;
    long parent = 0;
    long group = 0;
    bool Calc() const { return command.rfind("soffice", 0) == 0; }
    // One that ended but was not reaped yet counts as ended.
    bool Lives() const { return state != 'Z' && state != 'X'; }
};

std::vector<Process> Processes() {
    std::vector<Process> all;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat =
            platform::ReadFileBytes((entry.path() / "stat").string()).value_or("");
        const std::size_t begin = stat.find('(');
        const std::size_t end = stat.rfind(')');
        if (begin == std::string::npos || end == std::string::npos || end < begin) continue;
        Process p;
        p.pid = static_cast<pid_t>(std::stol(name));
        p.command = stat.substr(begin + 1, end - begin - 1);
        if (std::sscanf(stat.c_str() + end + 1, " %c %ld %ld", &p.state, &p.parent, &p.group) == 3)
            all.push_back(p);
    }
    return all;
}

// The Calc processes started by the process `parent`.
std::vector<pid_t> CalcsOf(pid_t parent) {
    std::vector<pid_t> calcs;
    for (const Process& p : Processes()) {
        if (p.Calc() && p.parent == parent) calcs.push_back(p.pid);
    }
    return calcs;
}

// The Calc processes this test program runs (the benchmark may run Calcs of its own meanwhile).
int CalcProcesses() { return static_cast<int>(CalcsOf(getpid()).size()); }

// Whether a process of the group still lives.
bool GroupLives(pid_t group) {
    for (const Process& p : Processes()) {
        if (p.group == group && p.Lives()) return true;
    }
    return false;
}

// Starts the Calc holder with its arguments and waits until it says what it did: "ready\n".
std::string StartHolder(platform::ChildProcess& holder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), CALC_HOLDER);
    if (!holder.Start(arguments)) return holder.Error();
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           !holder.WaitForExit(50)) {
        said += holder.ReadAvailable();
    }
    return said;
}

// Kills the holder outright; true once it and its Calc (the process group `calc`) are gone.
bool KillHolder(platform::ChildProcess& holder, pid_t calc) {
    if (kill(holder.Pid(), SIGKILL) != 0 || !holder.WaitForExit(10000)) return false;
    const auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (GroupLives(calc) && std::chrono::steady_clock::now() < ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !GroupLives(calc);
}

// Every cell of the active sheet with a value: "B2 float 0.25" or "C3 str Point 1".
const char* const kReadCells = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, type(c.value).__name__, c.value)
)";

// A workbook with a number in A1 and the active cell at the given address.
const char* const kWriteBook = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = 7.5
ws.sheet_view.selection[0].activeCell = sys.argv[2]
ws.sheet_view.selection[0].sqref = sys.argv[2]
wb.save(sys.argv[1])
)";

std::string CellOf(excel::Application& app, const std::string& address) {
    auto sheet = app.ActiveSheet();
    auto range = sheet ? sheet->GetRange(address, address) : nullptr;
    return range ? range->Value2().value_or("failed") : "failed";
}

std::string ActiveOf(excel::Application& app) {
    auto cell = app.ActiveCell();
    if (!cell || !cell->Column() || !cell->Row()) return "none";
    std::string column;
    for (int c = *cell->Column(); c > 0; c = (c - 1) / 26)
        column.insert(column.begin(), static_cast<char>('A' + (c - 1) % 26));
    return column + std::to_string(*cell->Row());
}

bool Click(excel::Application& app, const std::string& address) {
    auto sheet = app.ActiveSheet();
    auto range = sheet ? sheet->GetRange(address, address) : nullptr;
    return range && range->Select();
}

// The user in Calc's window: what she does there goes to Calc's own view of the document,
// past the program, which only hears of it from Calc.
class User {
public:
    explicit User(excel::Application& app) : model_(calc::OfficeDocument(app)) {
        if (!model_.is()) return;
        controller_ = model_->getCurrentController();
        view_.set(controller_, css::uno::UNO_QUERY);
    }
    bool Click(const std::string& address) {
        const css::uno::Reference<css::view::XSelectionSupplier> selection(controller_,
                                                                           css::uno::UNO_QUERY);
        return selection.is() && selection->select(css::uno::Any(
                                     view_->getActiveSheet()->getCellRangeByName(Ou(address))));
    }
    // Shows the document's window, as a user has it when she saves: Calc stores the view,
    // and with it her cell, only for a document shown in a window.
    void ShowWindow() { controller_->getFrame()->getContainerWindow()->setVisible(true); }
    // Adds the sheet when the workbook has no sheet at `index`, and shows it.
    void SwitchToSheet(int index) {
        const css::uno::Reference<css::sheet::XSpreadsheets> sheets = Sheets()->getSheets();
        const css::uno::Reference<css::container::XIndexAccess> all(sheets, css::uno::UNO_QUERY);
        if (all->getCount() <= index)
            sheets->insertNewByName(Ou("Sheet" + std::to_string(index + 1)),
                                    static_cast<sal_Int16>(index));
        view_->setActiveSheet(css::uno::Reference<css::sheet::XSpreadsheet>(all->getByIndex(index),
                                                                            css::uno::UNO_QUERY));
    }
    // The cell's value on the sheet at `index`, as text.
    std::string CellOn(int index, const std::string& address) {
        const css::uno::Reference<css::container::XIndexAccess> all(Sheets()->getSheets(),
                                                                    css::uno::UNO_QUERY);
        const css::uno::Reference<css::sheet::XSpreadsheet> sheet(all->getByIndex(index),
                                                                  css::uno::UNO_QUERY);
        const css::uno::Reference<css::table::XCell> cell(
            sheet->getCellRangeByName(Ou(address))->getCellByPosition(0, 0));
        return cell->getFormula().toUtf8().getStr();
    }
    // Protects the sheet at `index` with a password, as the user does in Calc.
    bool Protect(int index, bool on) {
        const css::uno::Reference<css::util::XProtectable> sheet(Sheet(index), css::uno::UNO_QUERY);
        if (on) sheet->protect(Ou("pw"));
        if (!on) sheet->unprotect(Ou("pw"));
        return sheet->isProtected();
    }
    // The sheets as the user moves, inserts and removes them by their tabs, by name.
    void Insert(const std::string& name, int index) {
        Sheets()->getSheets()->insertNewByName(Ou(name), static_cast<sal_Int16>(index));
    }
    void Move(const std::string& name, int index) {
        Sheets()->getSheets()->moveByName(Ou(name), static_cast<sal_Int16>(index));
    }
    void Remove(const std::string& name) { Sheets()->getSheets()->removeByName(Ou(name)); }
    void Show(const std::string& name) {
        view_->setActiveSheet(css::uno::Reference<css::sheet::XSpreadsheet>(
            Sheets()->getSheets()->getByName(Ou(name)), css::uno::UNO_QUERY));
    }
    // The texts of the cells A1 to F8 of the named sheet, row by row; `fill` puts one first.
    std::vector<std::string> Block(const std::string& name, const std::string& fill = "") {
        const css::uno::Reference<css::sheet::XSpreadsheet> sheet(
            Sheets()->getSheets()->getByName(Ou(name)), css::uno::UNO_QUERY);
        std::vector<std::string> texts;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                const css::uno::Reference<css::table::XCell> cell =
                    sheet->getCellByPosition(column, row);
                if (!fill.empty()) cell->setFormula(Ou(fill));
                texts.push_back(cell->getFormula().toUtf8().getStr());
            }
        }
        return texts;
    }
    // Protects the named sheet, as the user does in Calc.
    void Protect(const std::string& name) {
        css::uno::Reference<css::util::XProtectable>(Sheets()->getSheets()->getByName(Ou(name)),
                                                     css::uno::UNO_QUERY_THROW)
            ->protect(Ou("pw"));
    }
    // Takes the lock off a cell of the first sheet: a protected sheet lets it be written.
    void Unlock(const std::string& address) {
        const css::uno::Reference<css::beans::XPropertySet> cell(
            Sheet(0)->getCellRangeByName(Ou(address)), css::uno::UNO_QUERY);
        css::util::CellProtection protection;
        cell->getPropertyValue(Ou("CellProtection")) >>= protection;
        protection.IsLocked = false;
        cell->setPropertyValue(Ou("CellProtection"), css::uno::Any(protection));
    }

private:
    static rtl::OUString Ou(const std::string& text) {
        return rtl::OUString::createFromAscii(text.c_str());
    }
    css::uno::Reference<css::sheet::XSpreadsheetDocument> Sheets() {
        return css::uno::Reference<css::sheet::XSpreadsheetDocument>(model_, css::uno::UNO_QUERY);
    }
    css::uno::Reference<css::sheet::XSpreadsheet> Sheet(int index) {
        const css::uno::Reference<css::container::XIndexAccess> all(Sheets()->getSheets(),
                                                                    css::uno::UNO_QUERY);
        return css::uno::Reference<css::sheet::XSpreadsheet>(all->getByIndex(index),
                                                             css::uno::UNO_QUERY);
    }

    css::uno::Reference<css::frame::XModel> model_;
    css::uno::Reference<css::frame::XController> controller_;
    css::uno::Reference<css::sheet::XSpreadsheetView> view_;
};

// One Calc for the cases of this suite.
class CalcApplication : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app = calc::StartCalc(); }
    static void TearDownTestSuite() { app.reset(); }
    void SetUp() override {
        ASSERT_TRUE(app) << "Calc did not start";
        ASSERT_TRUE(app->GetWorkbooks()->Add());
    }

    static inline std::shared_ptr<excel::Application> app;
    testsupport::WorkFolder work;
};

TEST_F(CalcApplication, NumbersArePutAsNumbersAndOtherTextsAsTexts) {
    struct Case {
        const char* put;
        const char* read;
    } cases[] = {
        {"0.250", "0.25"},  {"-1.5", "-1.5"},       {" 12 ", "12"},
        {"1e3", "1000"},    {"Point 1", "Point 1"}, {"0.25 IN", "0.25 IN"},
        {"0x10", "0x10"},   {"inf", "inf"},         {"", ""},
        {"ü ß €", "ü ß €"},
    };
    auto sheet = app->ActiveSheet();
    ASSERT_TRUE(sheet);
    auto b2 = sheet->GetRange("B2", "B2");
    ASSERT_TRUE(b2);
    EXPECT_EQ(b2->Column(), 2);
    EXPECT_EQ(b2->Row(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put);
        EXPECT_TRUE(b2->PutValue2(c.put));
        EXPECT_EQ(b2->Value2(), c.read);
    }
    auto far = sheet->GetRange("CV50000", "CV50000");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->Column(), 100);
    EXPECT_EQ(far->Row(), 50000);
    EXPECT_FALSE(sheet->GetRange("no address", "no address"));
}

TEST_F(CalcApplication, ActiveCellAndSelectionFollowTheSelectedCell) {
    EXPECT_EQ(ActiveOf(*app), "A1");
    for (const char* address : {"C4", "AA17", "B2"}) {
        ASSERT_TRUE(Click(*app, address));
        EXPECT_EQ(ActiveOf(*app), address);
        auto selection = app->Selection();
        ASSERT_TRUE(selection);
        EXPECT_EQ(selection->Column(), ActiveOf(*app) == "B2" ? 2 : *app->ActiveCell()->Column());
    }
    EXPECT_TRUE(app->SetVisible(true));
    EXPECT_TRUE(app->SetUserControl(true));
    EXPECT_TRUE(app->Visible().has_value());
    EXPECT_EQ(app->WindowState(), -4143);
}

TEST_F(CalcApplication, ActiveCellSelectionAndActiveSheetFollowWhatTheUserDoesInCalc) {
    User user(*app);
    ASSERT_TRUE(Click(*app, "B2"));
    EXPECT_EQ(ActiveOf(*app), "B2");
    ASSERT_TRUE(user.Click("D7"));
    EXPECT_EQ(ActiveOf(*app), "D7");
    auto selection = app->Selection();
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->Row(), 7);
    ASSERT_TRUE(Click(*app, "E1"));
    ASSERT_TRUE(user.Click("E1"));  // the same cell again
    EXPECT_EQ(ActiveOf(*app), "E1");
    ASSERT_TRUE(user.Click("A3:C4"));
    EXPECT_EQ(ActiveOf(*app), "A3");

    // A worksheet taken before the user switched sheets writes into the sheet she shows.
    auto sheet = app->ActiveSheet();
    ASSERT_TRUE(sheet);
    user.SwitchToSheet(1);
    ASSERT_TRUE(user.Click("C3"));
    EXPECT_EQ(ActiveOf(*app), "C3");
    ASSERT_TRUE(sheet->GetRange("C3", "C3")->PutValue2("5"));
    EXPECT_EQ(user.CellOn(1, "C3"), "5");
    EXPECT_EQ(user.CellOn(0, "C3"), "");
    ASSERT_TRUE(Click(*app, "C4"));
    user.SwitchToSheet(0);
    EXPECT_EQ(ActiveOf(*app), "A3");  // each sheet keeps its own selection
    user.SwitchToSheet(1);
    EXPECT_EQ(ActiveOf(*app), "C4");
}

TEST_F(CalcApplication, ASavedWorkbookReadsTheSameInOpenpyxlWithNumbersAsNumbers) {
    auto sheet = app->ActiveSheet();
    ASSERT_TRUE(sheet);
    const std::pair<const char*, const char*> cells[] = {
        {"B2", "0.2500"}, {"C2", "Point 1"}, {"B3", "12"}, {"D9", "0.25 IN"}};
    for (const auto& [address, text] : cells) sheet->GetRange(address, address)->PutValue2(text);
    const std::string path = (work / "saved book.xlsx");
    ASSERT_TRUE(calc::SaveWorkbookCopy(*app, path));
    EXPECT_EQ(Python(kReadCells, {path}),
              "B2 float 0.25\nC2 str Point 1\nB3 int 12\nD9 str 0.25 IN\n");
}

TEST_F(CalcApplication, XlsxXlsAndOdsFilesOpenEachWithTheActiveCellItStores) {
    const std::string xlsx = (work / "made by openpyxl #1.xlsx");
    ASSERT_EQ(Python(kWriteBook, {xlsx, "C5"}), "");
    // The other two formats come from Calc itself, with the user's cell stored in them.
    app->ActiveSheet()->GetRange("A1", "A1")->PutValue2("7.5");
    User user(*app);
    user.ShowWindow();
    ASSERT_TRUE(user.Click("F9"));
    const std::string xls = (work / "book.xls");
    const std::string ods = (work / "book.ods");
    ASSERT_TRUE(calc::SaveWorkbookCopy(*app, xls));
    ASSERT_TRUE(calc::SaveWorkbookCopy(*app, ods));
    for (const std::string& path : {xlsx, xls, ods}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(app->GetWorkbooks()->Open(path));
        EXPECT_EQ(CellOf(*app, "A1"), "7.5");
        EXPECT_EQ(ActiveOf(*app), path == xlsx ? "C5" : "F9");
        // The next reading's cell: a click, then what the active cell says.
        ASSERT_TRUE(Click(*app, "D4"));
        EXPECT_EQ(ActiveOf(*app), "D4");
    }
}

TEST_F(CalcApplication, DamagedAndMissingFilesFailToOpen) {
    std::ofstream(work / "damaged.xlsx") << "PK\x03\x04 this was a workbook once";
    std::ofstream(work / "damaged.xls") << "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 broken";
    for (const char* name : {"damaged.xlsx", "damaged.xls", "missing.xlsx"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app->GetWorkbooks()->Open(work / name));
    }
    // The application is still there.
    EXPECT_TRUE(app->GetWorkbooks()->Add());
    EXPECT_EQ(CellOf(*app, "A1"), "");
}

// The user protected the sheet: a value put into a locked cell (every cell, unless she unlocked
// it) fails and the cell keeps what it held, as Excel refuses such a write; an unlocked cell
// takes it, and so does every cell once the protection is off. A put learns what she did as
// it learns her selection: the call just before answers only for the moment after it.
TEST_F(CalcApplication, APutIntoALockedCellOfAProtectedSheetFailsAndChangesNothing) {
    User user(*app);
    auto sheet = app->ActiveSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->GetRange("A1", "A1")->PutValue2("7.5"));
    user.Unlock("B2");
    ASSERT_TRUE(user.Protect(0, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a reading comes later
    for (const char* text : {"0.25", "Point 1", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(sheet->GetRange("A1", "A1")->PutValue2(text));
        EXPECT_FALSE(sheet->GetRange("C3", "C3")->PutValue2(text));
    }
    EXPECT_EQ(user.CellOn(0, "A1"), "7.5");
    EXPECT_EQ(user.CellOn(0, "C3"), "");
    EXPECT_TRUE(sheet->GetRange("B2", "B2")->PutValue2("0.5"));
    EXPECT_EQ(user.CellOn(0, "B2"), "0.5");
    ASSERT_FALSE(user.Protect(0, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(sheet->GetRange("C3", "C3")->PutValue2("0.75"));
    EXPECT_EQ(user.CellOn(0, "C3"), "0.75");
}

TEST_F(CalcApplication, AClosedWindowFailsEveryCallWithoutACrash) {
    auto cell = app->ActiveSheet()->GetRange("A1", "A1");
    ASSERT_TRUE(cell);
    ASSERT_TRUE(calc::CloseWorkbookWindow(*app));
    EXPECT_FALSE(cell->PutValue2("1"));
    EXPECT_FALSE(cell->Value2());
    EXPECT_FALSE(cell->Select());
    EXPECT_FALSE(app->ActiveCell());
    EXPECT_FALSE(app->Selection());
    EXPECT_FALSE(app->ActiveSheet());
    EXPECT_FALSE(app->Visible());
}

// The user closes the workbook's window in Calc, past the program: the next reading's calls
// fail, and so does a write through a cell taken before.
TEST_F(CalcApplication, AWindowTheUserClosedInCalcFailsTheNextCalls) {
    auto cell = app->ActiveSheet()->GetRange("A1", "A1");
    ASSERT_TRUE(cell);
    const css::uno::Reference<css::util::XCloseable> window(calc::OfficeDocument(*app),
                                                            css::uno::UNO_QUERY);
    ASSERT_TRUE(window.is());
    window->close(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a reading comes later
    EXPECT_FALSE(app->ActiveCell());
    EXPECT_FALSE(cell->PutValue2("1"));
    EXPECT_FALSE(app->ActiveSheet());
}

// PATH without LibreOffice for one test.
class HiddenOffice {
public:
    explicit HiddenOffice(const std::filesystem::path& empty) : saved_(std::getenv("PATH")) {
        std::filesystem::create_directories(empty);
        setenv("PATH", empty.c_str(), 1);
    }
    ~HiddenOffice() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

TEST(CalcStart, NoLibreOfficeOnThePathIsAFailedStart) {
    testsupport::WorkFolder work;
    HiddenOffice hidden(work / "bin");
    EXPECT_FALSE(calc::StartCalc());
}

TEST(CalcStart, TheLastReleaseEndsTheCalcProcess) {
    const int before = CalcProcesses();
    auto app = calc::StartCalc();
    ASSERT_TRUE(app);
    auto cell = app->GetWorkbooks()->Add() ? app->ActiveSheet()->GetRange("A1", "A1") : nullptr;
    ASSERT_TRUE(cell);
    EXPECT_EQ(CalcProcesses(), before + 1);
    app.reset();
    EXPECT_TRUE(cell->PutValue2("1"));  // the range keeps its application
    cell.reset();
    EXPECT_EQ(CalcProcesses(), before);
}

TEST(CalcStart, ACalcEndsWithAProgramKilledOutright) {
    platform::ChildProcess holder;
    ASSERT_EQ(StartHolder(holder, {}), "ready\n");
    const std::vector<pid_t> calcs = CalcsOf(holder.Pid());
    ASSERT_EQ(calcs.size(), 1u);
    // Calc runs in a process group of its own, with whatever it starts.
    ASSERT_TRUE(GroupLives(calcs[0]));
    EXPECT_TRUE(KillHolder(holder, calcs[0]));
}

// The Calc process an application started in this test program: the one that is new since
// `before` was taken.
pid_t NewCalc(const std::vector<pid_t>& before) {
    for (const pid_t pid : CalcsOf(getpid())) {
        if (std::find(before.begin(), before.end(), pid) == before.end()) return pid;
    }
    return -1;
}

// A Calc that stops answering (stopped outright, as a deadlock inside it looks from here):
// the call fails as a call to a Calc that went away once its bound has passed, the Calc is
// ended and reaped, and every later call fails at once.
TEST(CalcStart, ACalcThatStopsAnsweringFailsTheCallWithinItsBoundAndIsEndedAndReaped) {
    const std::vector<pid_t> before = CalcsOf(getpid());
    auto app = calc::StartCalc();
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->GetWorkbooks()->Add());
    const pid_t pid = NewCalc(before);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(StopOutright(pid));
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(app->ActiveCell());
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(9));
    EXPECT_LT(took, std::chrono::seconds(30));
    // Ended and reaped: no process left, not even a zombie.
    EXPECT_EQ(CalcsOf(getpid()), before);
    const Clock::time_point again = Clock::now();
    EXPECT_FALSE(app->ActiveSheet());
    EXPECT_FALSE(app->GetWorkbooks()->Add());
    EXPECT_LT(Clock::now() - again, std::chrono::seconds(1));
}

// A Calc killed outright (or crashed) is reaped by the first call that finds it gone.
TEST(CalcStart, ADeadCalcIsReapedAsSoonAsACallFindsItDead) {
    const std::vector<pid_t> before = CalcsOf(getpid());
    auto app = calc::StartCalc();
    ASSERT_TRUE(app);
    auto sheet = app->GetWorkbooks()->Add() ? app->ActiveSheet() : nullptr;
    ASSERT_TRUE(sheet);
    const pid_t pid = NewCalc(before);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // The kill takes effect; until a call finds it, the zombie is still a child of ours.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        const std::vector<Process> all = Processes();
        if (std::any_of(all.begin(), all.end(),
                        [&](const Process& p) { return p.pid == pid && !p.Lives(); }))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the bridge reads the end
    EXPECT_FALSE(sheet->GetRange("A1", "A1") && app->ActiveCell());
    EXPECT_EQ(CalcsOf(getpid()), before);
}

// ---- The Excel page on Calc ----------------------------------------------------------------

class CalcPage : public exceltest::RealTimeExcelTest {
protected:
    CalcPage() : gauge(bus.AddNewModelGauge(0x237A, 0x1000)) {
        excel::SetApplicationStarter(calc::StartCalc);
    }
    excel::Application& Slot(int slot) {
        return *page.m_excelApp.at(static_cast<std::size_t>(slot));
    }
    void GetThickness(const std::string& answer) {
        gauge.SetThickness(answer);
        page.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
        Deliver(2);  // the answer and its end packet
    }
    // Open File of a workbook whose active cell is E7 starts the Calc of `slot`, and the next
    // reading lands in E7.
    void OpenFileAndRead(const std::string& workbook, int slot) {
        host.AnswerOpenFile(workbook);
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        ASSERT_EQ(page.m_nSelectedExcelSlot, slot);
        EXPECT_EQ(ActiveOf(Slot(slot)), "E7");
        GetThickness("1.2500 MM");
        EXPECT_EQ(CellOf(Slot(slot), "E7"), "1.25");
    }

    // Runs `user` on a fresh page in each send mode, chosen by the user for the workbook the page
    // started (Use Existing Spreadsheet), with every box counted.
    void InEverySendMode(const std::function<void(CExcelInterface& page)>& user) {
        for (const auto& [mode, choose] : SendModes()) {
            SCOPED_TRACE(mode);
            CountEveryBox();
            CExcelInterface fresh;
            RunPageOn(fresh, [&, &choose = choose] {
                ASSERT_TRUE(activated);
                fresh.ClickButton(IDC_EXCEL_CHECK_USE_EXISTING);
                choose(fresh);
                user(fresh);
            });
        }
    }
    // Each send mode, by name, as the user chooses it on the page (OK included).
    using SendMode = std::pair<std::string, std::function<void(CExcelInterface&)>>;
    std::vector<SendMode> SendModes() {
        const auto single = [](int option) {
            return [option](CExcelInterface& page) {
                page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
                page.ClickButton(option);
                page.ClickButton(IDC_EXCEL_BTN_OK);
            };
        };
        return {
            {"stay", [](CExcelInterface&) {}},
            {"by row", single(IDC_EXCEL_RADIO_INCR_ROW)},
            {"by column", single(IDC_EXCEL_RADIO_INCR_COLUMN)},
            {"grid",
             [this](CExcelInterface& page) { ChooseGridOn(page, "Column", "3", "B", "2", false); }},
            {"grid with headings",
             [this](CExcelInterface& page) { ChooseGridOn(page, "Row", "2", "B", "2", true); }},
        };
    }

    gaugeemu::Gauge& gauge;
};

TEST_F(CalcPage, SingleSendWritesTheGaugeReadingIntoTheClickedCellAndMovesDown) {
    RunPage([&] {
        ASSERT_TRUE(activated);
        ASSERT_TRUE(page.m_excelApp[0]);
        page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
        page.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
        page.ClickButton(IDC_EXCEL_BTN_OK);
        const int slot = page.m_nSelectedExcelSlot;
        ASSERT_TRUE(Click(Slot(slot), "C4"));
        GetThickness("0.2500 IN");
        EXPECT_EQ(CellOf(Slot(slot), "C4"), "0.25");
        EXPECT_EQ(ActiveOf(Slot(slot)), "C5");
        GetThickness("0.3100 IN");
        EXPECT_EQ(CellOf(Slot(slot), "C5"), "0.31");
        EXPECT_EQ(ActiveOf(Slot(slot)), "C6");
    });
    EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
}

TEST_F(CalcPage, AReadingLandsInTheCellTheUserClickedOnTheSheetSheSwitchedTo) {
    RunPage([&] {
        ASSERT_TRUE(activated);
        page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
        page.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
        page.ClickButton(IDC_EXCEL_BTN_OK);
        excel::Application& calc = Slot(page.m_nSelectedExcelSlot);
        User user(calc);
        GetThickness("0.1000 IN");  // into A1; A2 selected
        ASSERT_TRUE(user.Click("B5"));
        GetThickness("0.2000 IN");
        user.SwitchToSheet(1);
        ASSERT_TRUE(user.Click("D3"));
        GetThickness("0.3000 IN");
        GetThickness("0.4000 IN");
        EXPECT_EQ(user.CellOn(0, "A1"), "0.1");
        EXPECT_EQ(user.CellOn(0, "B5"), "0.2");
        EXPECT_EQ(user.CellOn(1, "D3"), "0.3");
        EXPECT_EQ(user.CellOn(1, "D4"), "0.4");
        EXPECT_EQ(user.CellOn(0, "D3"), "");
        EXPECT_EQ(ActiveOf(calc), "D5");
        user.SwitchToSheet(0);
        EXPECT_EQ(ActiveOf(calc), "B6");
    });
    EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
}

TEST_F(CalcPage, GridWithHeadingsFillsTheBlockAndOpenpyxlReadsTheSameWorkbook) {
    const std::string path = (work / "grid.xlsx");
    RunPage([&] {
        ASSERT_TRUE(activated);
        ChooseGrid("Column", "3", "B", "2", true);
        const int slot = page.m_nSelectedExcelSlot;
        ASSERT_EQ(slot, 1);
        GetThickness("0.1000 IN");
        for (const char* reading : {"0.2 IN", "0.3 IN", "0.4 IN"}) page.SendReadingToExcel(reading);
        const std::pair<const char*, const char*> cells[] = {
            {"C2", "Point 1"}, {"D2", "Point 2"}, {"E2", "Point 3"}, {"B3", "1"},   {"B4", "2"},
            {"C3", "0.1"},     {"D3", "0.2"},     {"E3", "0.3"},     {"C4", "0.4"}, {"D4", ""}};
        for (const auto& [address, text] : cells)
            EXPECT_EQ(CellOf(Slot(slot), address), text) << address;
        EXPECT_EQ(ActiveOf(Slot(slot)), "D4");
        ASSERT_TRUE(calc::SaveWorkbookCopy(Slot(slot), path));
    });
    EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
    EXPECT_EQ(Python(kReadCells, {path}),
              "C2 str Point 1\nD2 str Point 2\nE2 str Point 3\n"
              "B3 int 1\nC3 float 0.1\nD3 float 0.2\nE3 float 0.3\n"
              "B4 int 2\nC4 float 0.4\n");
}

TEST_F(CalcPage, AChangedGridSizeAloneAppliesAndTheReadingsRestartAtTheStartCell) {
    RunPage([&] {
        ASSERT_TRUE(activated);
        ChooseGrid("Column", "3", "B", "2", false);
        for (const char* reading : {"0.1 IN", "0.2 IN"}) page.SendReadingToExcel(reading);
        ChooseGrid("Column", "2", "A", "16", false);  // the direction stays "Column"
        const int slot = page.m_nSelectedExcelSlot;
        ASSERT_EQ(slot, 2);
        for (const char* reading : {"0.3 IN", "0.4 IN", "0.5 IN"}) page.SendReadingToExcel(reading);
        const std::pair<const char*, const char*> cells[] = {
            {"A16", "0.3"}, {"B16", "0.4"}, {"C16", ""}, {"A17", "0.5"}, {"B17", ""}};
        for (const auto& [address, text] : cells)
            EXPECT_EQ(CellOf(Slot(slot), address), text) << address;
        EXPECT_EQ(ActiveOf(Slot(slot)), "B17");
    });
    EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
}

TEST_F(CalcPage, OpenFileLoadsTheWorkbookAndTheNextReadingLandsInItsActiveCell) {
    const std::string xlsx = work / "data/survey.xlsx";
    std::filesystem::create_directories(work / "data");
    ASSERT_EQ(Python(kWriteBook, {xlsx, "E7"}), "");
    std::ofstream(work / "data/damaged.xlsx") << "PK\x03\x04 broken";
    RunPage([&] {
        ASSERT_TRUE(activated);
        OpenFileAndRead(xlsx, 1);
        EXPECT_EQ(CellOf(Slot(1), "A1"), "7.5");
        EXPECT_TRUE(host.Boxes().empty());

        host.AnswerBox(IDOK);
        host.AnswerOpenFile(work / "data/damaged.xlsx");
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{"Could not start Excel and get Workbook"});
        EXPECT_EQ(page.m_nLastExcelSlot, 1);
    });
}

// The lock Calc keeps beside a workbook it has open, which keeps other Calcs off it.
bool Locked(const std::string& workbook) {
    const std::filesystem::path path = workbook;
    return std::filesystem::exists(path.parent_path() /
                                   (".~lock." + path.filename().string() + "#"));
}

// What a lock file beside a workbook tells of the Calc that wrote it: its host and its profile,
// with Calc's escapes; anything else is no lock.
TEST(CalcLock, ALockFileTellsItsWritersHostAndProfile) {
    testsupport::WorkFolder work;
    const std::filesystem::path book = work / "book.xlsx";
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::pair<std::string, std::string>> lock;
    };
    const Case cases[] = {
        {"as Calc writes it", ",root,vm,19.12.2026 03:48,file:///home/a/profile-0;",
         std::pair<std::string, std::string>{"vm", "file:///home/a/profile-0"}},
        {"escaped separators", "Ann\\, B,ann,host\\;1,today,file:///p\\\\q;",
         std::pair<std::string, std::string>{"host;1", "file:///p\\q"}},
        {"no end", ",root,vm,today,file:///p", std::nullopt},
        {"too few fields", ",root,vm;", std::nullopt},
        {"empty", "", std::nullopt},
        {"far too long", std::string(100000, 'x') + ";", std::nullopt},
    };
    for (const Case& c : cases) {
        std::ofstream(calc::DocumentLockFile(book), std::ios::binary | std::ios::trunc) << c.text;
        const std::optional<calc::DocumentLock> lock = calc::ReadDocumentLock(book);
        ASSERT_EQ(lock.has_value(), c.lock.has_value()) << c.what;
        if (lock) {
            EXPECT_EQ(lock->host, c.lock->first) << c.what;
            EXPECT_EQ(lock->profileUrl, c.lock->second) << c.what;
        }
    }
    std::filesystem::remove(calc::DocumentLockFile(book));
    EXPECT_FALSE(calc::ReadDocumentLock(book)) << "no lock file";
    ASSERT_EQ(mkfifo(calc::DocumentLockFile(book).c_str(), 0600), 0);
    EXPECT_FALSE(calc::ReadDocumentLock(book)) << "a FIFO";
}

// A Calc the program ended past its bound had the workbook open: its lock goes with it, and
// Open File opens the workbook again, in a new Calc, while a Calc that has it open keeps it.
TEST_F(CalcPage, AWorkbookWhoseCalcWasEndedPastItsBoundOpensAgainWithOpenFile) {
    const std::string xlsx = work / "survey.xlsx";
    ASSERT_EQ(Python(kWriteBook, {xlsx, "E7"}), "");
    RunPage([&] {
        ASSERT_TRUE(activated);
        const std::vector<pid_t> before = CalcsOf(getpid());
        host.AnswerOpenFile(xlsx);
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        ASSERT_EQ(page.m_nSelectedExcelSlot, 1);
        ASSERT_TRUE(Locked(xlsx));
        ASSERT_TRUE(StopOutright(NewCalc(before)));
        GetThickness("0.2500 IN");  // past the bound: Calc is ended
        EXPECT_EQ(CalcsOf(getpid()), before);
        EXPECT_FALSE(Locked(xlsx));

        OpenFileAndRead(xlsx, 2);
        EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();

        // The Calc that has it open now keeps its lock: a third Calc cannot open it.
        host.AnswerBox(IDOK);
        host.AnswerOpenFile(xlsx);
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{"Could not start Excel and get Workbook"});
        EXPECT_TRUE(Locked(xlsx));
        EXPECT_EQ(CellOf(Slot(2), "E7"), "1.25");
    });
}

// A headless Calc ends with a program killed outright, and leaves its lock: the next Open File
// of the workbook finds that no Calc runs on the lock's profile any more and opens it.
TEST_F(CalcPage, AWorkbookLeftLockedByAProgramKilledOutrightOpensWithOpenFile) {
    const std::string xlsx = work / "survey.xlsx";
    ASSERT_EQ(Python(kWriteBook, {xlsx, "E7"}), "");
    platform::ChildProcess holder;
    ASSERT_EQ(StartHolder(holder, {"open", xlsx}), "ready\n");
    const std::vector<pid_t> calcs = CalcsOf(holder.Pid());
    ASSERT_EQ(calcs.size(), 1u);
    ASSERT_TRUE(Locked(xlsx));
    ASSERT_TRUE(KillHolder(holder, calcs[0]));
    ASSERT_TRUE(Locked(xlsx));  // left behind

    RunPage([&] {
        ASSERT_TRUE(activated);
        host.AnswerOpenFile(xlsx);
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        ASSERT_EQ(page.m_nSelectedExcelSlot, 1);
        EXPECT_EQ(ActiveOf(Slot(1)), "E7");
        EXPECT_TRUE(host.Boxes().empty());
    });
}

// As above, but a live Calc of another program of ours has taken the lock's profile since (the
// program started again): the lock was written before that Calc started, so its writer is gone
// and the workbook opens. A lock of a profile not ours (the user's own LibreOffice) stays.
TEST_F(CalcPage, AWorkbookLeftLockedOnAProfileALiveCalcTookSinceOpensWithOpenFile) {
    const std::string xlsx = work / "survey.xlsx";
    const std::string users = work / "users.xlsx";
    ASSERT_EQ(Python(kWriteBook, {xlsx, "E7"}), "");
    ASSERT_EQ(Python(kWriteBook, {users, "E7"}), "");
    platform::ChildProcess killed;
    ASSERT_EQ(StartHolder(killed, {"open", xlsx}), "ready\n");
    const std::vector<pid_t> calcs = CalcsOf(killed.Pid());
    ASSERT_EQ(calcs.size(), 1u);
    ASSERT_TRUE(KillHolder(killed, calcs[0]));
    const std::optional<calc::DocumentLock> lock = calc::ReadDocumentLock(xlsx);
    ASSERT_TRUE(lock);
    // The next program's Calc runs on the same profile (each program takes the first free one;
    // a test beside this one may have freed another).
    std::vector<std::unique_ptr<platform::ChildProcess>> programs;
    auto onTheLocksProfile = [&](pid_t calc) {
        const std::string cmdline =
            platform::ReadFileBytes("/proc/" + std::to_string(calc) + "/cmdline").value_or("");
        const std::string argument = "-env:UserInstallation=";
        const std::size_t at = cmdline.find(argument);
        if (at == std::string::npos) return false;
        const std::string profile =
            cmdline.substr(at + argument.size(), cmdline.find('\0', at) - at - argument.size());
        return lock->profileUrl == profile || lock->profileUrl.rfind(profile + "/", 0) == 0;
    };
    pid_t next = -1;
    while (next < 0 && programs.size() < 8) {
        programs.push_back(std::make_unique<platform::ChildProcess>());
        ASSERT_EQ(StartHolder(*programs.back(), {}), "ready\n");
        const std::vector<pid_t> started = CalcsOf(programs.back()->Pid());
        ASSERT_EQ(started.size(), 1u);
        if (onTheLocksProfile(started[0])) next = started[0];
    }
    ASSERT_GT(next, 0) << "no program took the profile of " << lock->profileUrl;
    // The user's own LibreOffice has the other workbook open.
    const std::string usersLock =
        ",ann,ann," + lock->host + ",19.12.2026 09:00,file:///home/ann/.config/libreoffice/4/user;";
    std::ofstream(calc::DocumentLockFile(users), std::ios::binary) << usersLock;

    RunPage([&] {
        ASSERT_TRUE(activated);
        host.AnswerOpenFile(xlsx);
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        ASSERT_EQ(page.m_nSelectedExcelSlot, 1);
        EXPECT_EQ(ActiveOf(Slot(1)), "E7");
        EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();

        host.AnswerBox(IDOK);
        host.AnswerOpenFile(users);
        page.ClickButton(IDC_EXCEL_BTN_OPENFILE);
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{"Could not start Excel and get Workbook"});
    });
    EXPECT_EQ(platform::ReadFileBytes(calc::DocumentLockFile(users).string()), usersLock);
    for (auto& program : programs) {
        const std::vector<pid_t> calcs = CalcsOf(program->Pid());
        EXPECT_TRUE(KillHolder(*program, calcs.empty() ? -1 : calcs[0]));
    }
}

TEST_F(CalcPage, OpenFileOfAnXlsOrOdsLandsTheNextReadingInTheActiveCellItStores) {
    RunPage([&] {
        ASSERT_TRUE(activated);
        // Files Calc wrote with E7 as the user's cell.
        excel::Application& first = Slot(0);
        ASSERT_TRUE(first.ActiveSheet()->GetRange("A1", "A1")->PutValue2("7.5"));
        User user(first);
        user.ShowWindow();
        ASSERT_TRUE(user.Click("E7"));
        for (const char* name : {"survey.xls", "survey.ods"}) {
            ASSERT_TRUE(calc::SaveWorkbookCopy(first, work / name));
        }
        int slot = 0;
        for (const char* name : {"survey.xls", "survey.ods"}) {
            SCOPED_TRACE(name);
            OpenFileAndRead(work / name, ++slot);
            EXPECT_EQ(CellOf(Slot(slot), "A1"), "7.5");
        }
    });
    EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
}

TEST_F(CalcPage, NoLibreOfficeOnThePathShowsTheStartFailure) {
    HiddenOffice hidden(work / "bin");
    host.AnswerBox(IDOK);
    RunPage([&] {
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{"Could not start Excel and get Workbook"});
        EXPECT_FALSE(page.m_excelApp[0]);
    });
}

// The user closed the one workbook's window in Calc: the next reading is told in one box that
// no workbook is left, in every send mode, and the page goes on.
TEST_F(CalcPage, AClosedCalcWindowIsAFailedWriteThePageSurvives) {
    InEverySendMode([&](CExcelInterface& fresh) {
        ASSERT_TRUE(calc::CloseWorkbookWindow(*fresh.m_excelApp.at(0)));
        gauge.SetThickness("0.2500 IN");
        fresh.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
        Deliver(2);
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{
                      "No active Excel workbooks are open - You must first start a new file"});
    });
}

// The user protected the sheet the readings go to: Get Thickness is told as a reading that could
// not be written, and no cell of the sheet changes, in every send mode.
TEST_F(CalcPage, AReadingIntoAProtectedSheetIsToldAndWritesNothingInEverySendMode) {
    const std::vector<std::string> addresses = [] {
        std::vector<std::string> all;
        for (const char column : std::string("ABCDEF"))
            for (int row = 1; row <= 6; ++row) all.push_back(column + std::to_string(row));
        return all;
    }();
    InEverySendMode([&](CExcelInterface& fresh) {
        User user(*fresh.m_excelApp.at(0));
        std::vector<std::string> before;
        for (const std::string& a : addresses) before.push_back(user.CellOn(0, a));
        ASSERT_TRUE(user.Protect(0, true));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a reading comes later
        gauge.SetThickness("0.2500 IN");
        fresh.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
        Deliver(2);
        std::vector<std::string> after;
        for (const std::string& a : addresses) after.push_back(user.CellOn(0, a));
        EXPECT_EQ(after, before);
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{
                      "The reading \"0.2500\" could not be written into the workbook."});
    });
}

// The user moves, inserts and removes sheets in Calc between readings less than a second apart,
// showing another sheet each time: each reading goes into the sheet she shows, a protected one
// refuses it (told in its box) and keeps every locked cell, an unprotected one takes it, in
// every send mode, whatever sheet stood at the shown sheet's place before.
TEST_F(CalcPage, ASheetMovedInsertedOrRemovedBetweenReadingsIsAskedItsOwnProtection) {
    struct Step {
        const char* what;
        std::function<void(User&)> change;
        const char* shown;  // the sheet the user shows then, which the reading goes into
        bool refused;
    };
    const std::vector<Step> steps = {
        {"readings into the first sheet", [](User&) {}, "Sheet1", false},
        {"the protected sheet moved to the front", [](User& u) { u.Move("Locked", 0); }, "Locked",
         true},
        {"a new sheet inserted in front", [](User& u) { u.Insert("New", 0); }, "New", false},
        {"the protected sheet moved behind the first one", [](User& u) { u.Move("Locked", 3); },
         "Sheet1", false},
        {"the sheet in front removed, the protected one in the first one's place",
         [](User& u) { u.Remove("New"); }, "Locked", true},
        {"a sheet inserted in front, the first one in the protected one's place",
         [](User& u) { u.Insert("Other", 0); }, "Sheet1", false},
        {"the sheet in front removed, the protected one in its place",
         [](User& u) { u.Remove("Other"); }, "Locked", true},
    };
    InEverySendMode([&](CExcelInterface& fresh) {
        User user(*fresh.m_excelApp.at(0));
        user.Insert("Locked", 1);
        const std::vector<std::string> kept = user.Block("Locked", "kept");
        user.Protect("Locked");
        user.Show("Sheet1");
        std::vector<std::string> refused;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE(step.what);
            step.change(user);
            user.Show(step.shown);
            // The reading comes a moment after the user's change, under a second after the one
            // before.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::string value = std::to_string(i + 1) + ".5";
            const std::vector<std::string> before = user.Block(step.shown);
            gauge.SetThickness(value + " IN");
            fresh.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
            Deliver(2);
            const std::vector<std::string> after = user.Block(step.shown);
            if (step.refused) {
                refused.push_back("The reading \"" + value +
                                  "\" could not be written into the workbook.");
                EXPECT_EQ(after, before);
            } else {
                EXPECT_NE(std::find(after.begin(), after.end(), value), after.end())
                    << "the reading is not in the sheet shown";
            }
            EXPECT_EQ(user.Block("Locked"), kept);
            EXPECT_EQ(host.BoxTexts(), refused);
        }
    });
}

// OK with headings on a sheet the user protected, one cell of it unlocked: that cell takes its
// heading, the locked ones keep what they held, and one box tells the headings left out.
TEST_F(CalcPage, OkWithHeadingsOnAProtectedSheetWritesTheUnlockedCellAndTellsTheRest) {
    CountEveryBox();
    RunPage([&] {
        ASSERT_TRUE(activated);
        page.ClickButton(IDC_EXCEL_CHECK_USE_EXISTING);
        User user(*page.m_excelApp.at(0));
        user.Unlock("C2");
        ASSERT_TRUE(user.Protect(0, true));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ChooseGrid("Column", "3", "B", "2", true);
        const std::pair<const char*, const char*> cells[] = {
            {"C2", "Point 1"}, {"D2", ""}, {"E2", ""}, {"B3", ""}};
        for (const auto& [address, text] : cells)
            EXPECT_EQ(user.CellOn(0, address), text) << address;
    });
    EXPECT_EQ(host.BoxTexts(),
              std::vector<std::string>{"The heading \"Point 2\" could not be written into the "
                                       "workbook.\n\n3 headings were not written."});
}

// The gauge has delivered 3,000 readings when the user leaves the page (Single Send, Increment
// By Row): those the page writes in about a second are in their cells in order, and one box
// tells how many were not written; together they are all the gauge delivered.
TEST_F(CalcPage, LeavingThePageDuringABurstWritesOrTellsEveryDeliveredReading) {
    constexpr int kReadings = 3000;
    std::string answer;
    for (int i = 1; i <= kReadings; ++i) answer += std::to_string(i) + ".5 IN\r\n";
    gauge.Script("get thk", answer);
    CountEveryBox();
    int slot = -1;
    RunPage([&] {
        ASSERT_TRUE(activated);
        page.ClickButton(IDC_EXCEL_RADIO_SINGLE_SEND);
        page.ClickButton(IDC_EXCEL_RADIO_INCR_ROW);
        page.ClickButton(IDC_EXCEL_BTN_OK);
        slot = page.m_nSelectedExcelSlot;
        page.ClickButton(IDC_EXCEL_BTN_GET_THICKNESS);
        ASSERT_TRUE(host.WaitForPosted(kReadings + 1, 60000));  // and the end packet
    });
    host.DrainPosted();  // the posts of the link left: nothing more is written
    ASSERT_EQ(slot, 1);
    EXPECT_FALSE(page.m_link.Connected());
    User user(Slot(slot));
    int written = 0;
    while (written < kReadings &&
           user.CellOn(0, "A" + std::to_string(written + 1)) == std::to_string(written + 1) + ".5")
        ++written;
    EXPECT_EQ(user.CellOn(0, "A" + std::to_string(written + 1)), "");
    EXPECT_GT(written, 0);
    if (written == kReadings) {
        EXPECT_TRUE(host.Boxes().empty()) << host.BoxTexts().front();
    } else {
        EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{std::to_string(kReadings - written) +
                                                            " readings were not written."});
    }
}

TEST_F(CalcPage, TenInstancesRunTheEleventhIsRefusedAndNoneOutlivesThePage) {
    const int before = CalcProcesses();
    // Ten files: a workbook open in one Calc is locked for the others.
    std::vector<std::string> books;
    for (int i = 0; i <= 10; ++i) {
        books.push_back(work / ("book" + std::to_string(i) + ".xlsx"));
        ASSERT_EQ(Python(kWriteBook, {books.back(), "B2"}), "");
    }
    {
        CExcelInterface fresh;
        RunPageOn(fresh, [&] {
            ASSERT_TRUE(activated);
            for (int i = 1; i <= 9; ++i) {
                host.AnswerOpenFile(books[static_cast<std::size_t>(i)]);
                fresh.ClickButton(IDC_EXCEL_BTN_OPENFILE);
                ASSERT_EQ(fresh.m_nSelectedExcelSlot, i);
            }
            EXPECT_EQ(CalcProcesses(), before + 10);
            EXPECT_TRUE(host.Boxes().empty());
            host.AnswerBox(IDOK);
            host.AnswerOpenFile(books[10]);
            fresh.ClickButton(IDC_EXCEL_BTN_OPENFILE);
            EXPECT_EQ(host.BoxTexts(),
                      std::vector<std::string>{"Could not start Excel and get Workbook"});
            EXPECT_EQ(CalcProcesses(), before + 10);
            // Readings go to the newest instance.
            fresh.SendReadingToExcel("0.5 IN");
            EXPECT_EQ(CellOf(*fresh.m_excelApp[9], "B2"), "0.5");
        });
    }
    EXPECT_EQ(CalcProcesses(), before);
}

}  // namespace
