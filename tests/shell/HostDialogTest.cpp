#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/HostDialog.h"
#include "shell/KTRV42App.h"
#include "shell/PageTable.h"

namespace {

using namespace platform::ui;
using shell::PageSlot;
using shelltest::ReadFile;
using shelltest::TraceUpToHostDialog;
using shelltest::WorkFolder;
using shelltest::WriteFile;

// A page that stands for a page class of another subsystem: a small template of its own, and a
// count of how often it was left.
struct FakePage : PropertyPage {
    // The base class is initialised before the members, so MakeTemplate still sees the name before
    // it is moved into name_. The events list is held by reference and must outlive the page.
    explicit FakePage(std::vector<std::string>& events, std::string name)
        : PropertyPage(MakeTemplate(name)), events_(events), name_(std::move(name)) {
        // Uses name_ because the parameter has been moved from by now.
        events_.push_back("construct " + name_);
    }
    ~FakePage() override { events_.push_back("destroy " + name_); }
    // Logs the attempt before asking the base class, whose answer still decides whether the page
    // may be left.
    bool OnKillActive() override {
        events_.push_back("leave " + name_);
        return PropertyPage::OnKillActive();
    }
    // Static because it runs while the base class is being built, before the page's own members
    // exist.
    static DialogTemplate MakeTemplate(const std::string& name) {
        DialogTemplate t;
        t.id = 9000;
        // The caption differs from the real tab titles on purpose of the checks: if a tab took its
        // title from the template, the comparison of tabs would fail.
        t.caption = "template caption of " + name;
        t.cx = 200;
        t.cy = 100;
        t.controls = {{ControlType::Static, IDC_STATIC, 10, 10, 100, 8, SS_LEFT, name}};
        return t;
    }
    std::vector<std::string>& events_;
    std::string name_;
};

struct Host : ::testing::Test {
    void SetUp() override {
        // Both folders lie inside the work folder, so settings are read from there and not from
        // the user's own account.
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
        // Every page class of the program, each standing in as a fake except the shell's own.
        for (const shell::PageRule& r : shell::PageRules()) {
            const std::string name = r.className;
            // Preferences gets its factory from ShellPageFactories below; a fake here would give
            // that slot two factories.
            if (r.slot == PageSlot::Preferences) continue;
            // The name is captured by value because the factory is called long after this loop has
            // ended; the fixture is captured for its events list.
            app.m_pageFactories.push_back(
                {r.slot, [this, name] { return std::make_unique<FakePage>(events, name); }});
        }
        for (const shell::PageFactory& f : shell::ShellPageFactories())
            app.m_pageFactories.push_back(f);
    }
    // Clears the registered application before the fixture destroys its own.
    void TearDown() override { SetKtrvApp(nullptr); }

    // Starts the program; `inSheet` runs inside the sheet's modal run and must close it.
    void Run(std::function<void(PropertySheet&)> inSheet, CKTRV42AppApp* target = nullptr) {
        // The first script is tied to the host dialog's id. Moving the clock by one timer period
        // fires the timer that opens the sheet, so the second script runs inside this AdvanceTime
        // call, while the host dialog is still open.
        host.OnModal(IDD_KTRV42APP_DIALOG, [this](Dialog& d) {
            // Kept so that a test can inspect the host dialog from within the sheet; it must not
            // be followed after the run.
            hostDialog = static_cast<CKTRV42AppDlg*>(&d);
            EXPECT_TRUE(d.IsIconic());
            host.AdvanceTime(CKTRV42AppDlg::kTimerMilliseconds);
        });
        host.OnModal([this, inSheet](Dialog& d) {
            auto& sheet = static_cast<PropertySheet&>(d);
            // Titles are copied before inSheet closes the sheet. They are appended, so a test that
            // calls Run more than once has to clear tabs itself.
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                tabs.push_back(sheet.GetPage(i)->GetTitle());
            activeIndex = sheet.GetActiveIndex();
            inSheet(sheet);
        });
        (target ? *target : app).InitInstance();
    }

    WorkFolder work;
    platform::VirtualClock clock;
    // The host uses the clock and the scope uses the host, so the three must stay declared in this
    // order.
    HeadlessHost host{&clock};
    ScopedHost scoped{host};
    CKTRV42AppApp app;
    std::vector<std::string> events;
    std::vector<std::string> tabs;
    int activeIndex = -1;
    CKTRV42AppDlg* hostDialog = nullptr;
};

TEST_F(Host, DefaultRunShowsTransferAndUpgradeAndWritesTheWholeLog) {
    std::string title;
    Run([&](PropertySheet& sheet) {
        // Copied to a local here because the sheet is no longer open once Run returns.
        title = sheet.GetWindowText();
        sheet.ClickButton(IDOK);
    });
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Data File Transfer", "Software Upgrade"}));
    EXPECT_EQ(activeIndex, 0);
    EXPECT_EQ(title, std::string("Varnix - Version ") + VARNIX_PROJECT_VERSION);

    // Compares the entire file, so a missing, extra or reordered line fails, as does a wrong line
    // end.
    EXPECT_EQ(ReadFile(work / "varnix-trace.log"),
              TraceUpToHostDialog(work) +
                  "After dlg class constructor\r\n"
                  "Before calling dlg.DoModal()\r\n"
                  "App dialog Init dialog complete - after setTimer\r\n"
                  "App dialog - before adding propery page\r\n"
                  "App dialog - after adding propery page\r\n"
                  "App dialog - Before Removing property pages\r\n"
                  "App Dialog - After Removing property pages\r\n");

    // Every page object was built, added or not, and destroyed in reverse order.
    const std::vector<std::string> built = {
        "CFileTransferPage", "CDownloadBinPage", "CTerminalPage",
        "CFileMergePage",    "CUserVelocity",    "CFileCreateTypePage",
        "CFileConvertFile",  "CExcelInterface",  "CFileConverter"};
    std::vector<std::string> constructed, destroyed;
    for (const std::string& e : events) {
        // rfind with position 0 matches only at the start of the text. "construct " has 10
        // characters and "destroy " has 8, so the rest is the bare class name.
        if (e.rfind("construct ", 0) == 0) constructed.push_back(e.substr(10));
        if (e.rfind("destroy ", 0) == 0) destroyed.push_back(e.substr(8));
    }
    // Preferences is absent from the list because the real page is used for it and writes no
    // events. The other optional pages appear although their switches are off.
    EXPECT_EQ(constructed, built);
    EXPECT_EQ(destroyed, std::vector<std::string>(built.rbegin(), built.rend()));
}

TEST_F(Host, EveryWayOfClosingTheSheetLeavesTheActivePage) {
    const std::vector<std::function<void(PropertySheet&)>> closers = {
        [](PropertySheet& s) { s.ClickButton(IDOK); },
        [](PropertySheet& s) { s.PressKey(VK_ESCAPE); },
        [](PropertySheet& s) { s.UserClose(); },
    };
    for (const auto& close : closers) {
        // Events are cleared in each round, so the count below covers one way of closing only.
        events.clear();
        tabs.clear();
        // Each round starts a new application object. SetUp prepared only app, so the environment
        // and factories are copied over; the copied factories still log into this fixture's
        // events.
        CKTRV42AppApp fresh;
        fresh.m_environment = app.m_environment;
        fresh.m_pageFactories = app.m_pageFactories;
        Run([&](PropertySheet& s) { close(s); }, &fresh);
        // Exactly one: closing must neither skip the active page nor ask it twice. The transfer
        // page is active because it is the first tab.
        EXPECT_EQ(std::count(events.begin(), events.end(), "leave CFileTransferPage"), 1);
        EXPECT_EQ(fresh.ExitCode(), 0);
    }
}

TEST_F(Host, SheetKeepsOnlyTheCentredCloseButtonAndItsMenus) {
    Run([&](PropertySheet& sheet) {
        for (int id : {IDCANCEL, IDHELP, ID_APPLY_NOW}) {
            const Control* c = sheet.GetDlgItem(id);
            // A button may be either absent or hidden; both satisfy the rule that the user cannot
            // see it.
            EXPECT_TRUE(!c || !c->IsWindowVisible()) << id;
        }
        const Control* close = sheet.GetDlgItem(IDOK);
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->IsWindowVisible());
        EXPECT_EQ(close->GetWindowText(), "&Close");
        const Rect r = close->GetWindowRect();
        EXPECT_EQ(r.Width(), 120);
        // The button is 120 wide, so left + 60 is its centre. In a client area 400 wide, left has
        // to be 140.
        EXPECT_EQ(r.left + 60, sheet.GetClientRect().Width() / 2);
        EXPECT_NE(sheet.GetStyle() & WS_MINIMIZEBOX, 0u);
        const auto& menu = sheet.SystemMenu();
        // Guards the reads below, which go back three entries from the end of the menu.
        ASSERT_GE(menu.size(), 3u);
        EXPECT_EQ(menu[menu.size() - 3].command, SC_MINIMIZE);
        EXPECT_EQ(menu[menu.size() - 3].text, "Minimize");
        EXPECT_TRUE(menu[menu.size() - 2].IsSeparator());
        EXPECT_EQ(menu.back().command, IDM_ABOUTBOX);
        EXPECT_EQ(menu.back().text, "&About KTRV42App...");

        // The About command opens the About box.
        host.OnModal(IDD_ABOUTBOX, [](Dialog& about) {
            EXPECT_EQ(about.GetWindowText(), "About KTRV42App");
            about.ClickButton(IDOK);
        });
        // The script above must be registered first, because the box opens and closes within this
        // call.
        sheet.DispatchSysCommand(IDM_ABOUTBOX, 0);
        sheet.ClickButton(IDOK);
    });
    // The host dialog's run is over by now, so the pointer is only compared with null.
    ASSERT_NE(hostDialog, nullptr);
}

TEST_F(Host, HostWindowIsMinimisedWithTheAboutCommand) {
    Run([&](PropertySheet& sheet) {
        ASSERT_NE(hostDialog, nullptr);
        EXPECT_TRUE(hostDialog->IsIconic());
        EXPECT_FALSE(hostDialog->IsWindowEnabled());  // while the sheet runs
        EXPECT_EQ(hostDialog->GetWindowText(),
                  std::string("Varnix - Version ") + VARNIX_PROJECT_VERSION);
        const auto& menu = hostDialog->SystemMenu();
        ASSERT_GE(menu.size(), 2u);
        EXPECT_TRUE(menu[menu.size() - 2].IsSeparator());
        EXPECT_EQ(menu.back().command, IDM_ABOUTBOX);
        host.OnModal(IDD_ABOUTBOX, [](Dialog& about) { about.ClickButton(IDOK); });
        // The low four bits of a system command take no part in the match: 16 + 5 = 21, and 21
        // with those bits cleared is 16 again.
        hostDialog->DispatchSysCommand(IDM_ABOUTBOX + 5, 0);  // 16 to 31 all open it
        // No script left over means the About box really opened and used up the one registered
        // above.
        EXPECT_EQ(host.PendingScripts(), 0);
        sheet.ClickButton(IDOK);
    });
}

// The version in the sheet's title and in the About box is the project's
// (project() of the top CMakeLists.txt), whichever the release: none keeps a version of its own.
// The title is AppTitle's and the version, also where AppTitle holds a NUL byte, which ends
// what is read of it.
TEST_F(Host, TheSheetsTitleAndTheAboutBoxGiveTheBuildsVersion) {
    const std::string version = VARNIX_PROJECT_VERSION;
    // The NUL is joined in as a std::string of its own, because a literal containing it would be
    // cut off there when converted. "Plant", NUL, " B" is therefore written in full and must be
    // read back as "Plant". The empty file checks the default title.
    struct Case {
        std::string appConfig;
        std::string title;
    } cases[] = {
        {"", "Varnix - Version " + version},
        {"[CONFIG]\r\nAppTitle=Plant" + std::string(1, '\0') + " B\r\n",
         "Plant - Version " + version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Written before the application starts, since the title is taken from the file during
        // start-up.
        WriteFile(work / "AppConfig.ini", c.appConfig);
        CKTRV42AppApp fresh;
        fresh.m_environment = app.m_environment;
        fresh.m_pageFactories = app.m_pageFactories;
        std::vector<std::string> aboutTexts;
        Run(
            [&](PropertySheet& sheet) {
                EXPECT_EQ(sheet.GetWindowText(), c.title);
                host.OnModal(IDD_ABOUTBOX, [&](Dialog& about) {
                    // Collects the text of every control, so the test does not depend on which one
                    // shows the version.
                    for (const auto& control : about.Controls())
                        aboutTexts.push_back(control->GetWindowText());
                    about.ClickButton(IDOK);
                });
                sheet.DispatchSysCommand(IDM_ABOUTBOX, 0);
                sheet.ClickButton(IDOK);
            },
            &fresh);
        EXPECT_THAT(aboutTexts,
                    ::testing::Contains("File Transfer Application - Version " + version));
    }
}

TEST_F(Host, CurrentFolderIsRestoredAfterTheSheet) {
    std::filesystem::create_directories(work / "elsewhere");
    Run([&](PropertySheet& sheet) {
        // Changes the folder of the whole process, which is where a relative file name would lead
        // from then on.
        ASSERT_EQ(::chdir((work / "elsewhere").c_str()), 0);  // as a page's file dialog may
        sheet.ClickButton(IDOK);
    });
    EXPECT_NE(
        ReadFile(work / "varnix-trace.log").find("App Dialog - After Removing property pages"),
        std::string::npos);
    // Had the folder not been put back, the trace lines written after the sheet would have started
    // a second log here.
    EXPECT_FALSE(std::filesystem::exists(work / "elsewhere/varnix-trace.log"));
}

TEST_F(Host, TabTitlesFollowTheLanguage) {
    WriteFile(work / "AppConfig.ini",
              "[CONFIG]\r\nTerminal=1\r\nPreferences=1\r\nUserVelocity=1\r\n");
    // Only two titles are translated. The others have no entry under DEU and must fall back to
    // English instead of being empty.
    WriteFile(work / "Language.ini",
              "[Language]\r\nSupported=ENU,DEU\r\n[DEU]\r\n"
              "IDD_DIALOG_TITLE_FILE_TRANSFER=Dateien\r\n"
              "IDD_DIALOG_TITLE_TERMINAL=Konsole\r\n");
    // The language is chosen in the user's settings and has to be among those listed as Supported
    // in Language.ini.
    WriteFile(work / "appdata/Varnix/Settings.ini", "[Language]\r\nDefault=DEU\r\n");
    Run([&](PropertySheet& sheet) { sheet.ClickButton(IDOK); });
    EXPECT_EQ(tabs, (std::vector<std::string>{"Dateien", "Software Upgrade", "Konsole",
                                              "Preferences", "User Velocity"}));
}

TEST_F(Host, NoSelectedPageIsSaidInsteadOfAnEmptySheet) {
    // The first switch takes away the transfer page and the second the upgrade page; the rest are
    // off by default, so no page remains.
    WriteFile(work / "AppConfig.ini", "[CONFIG]\r\nDataLogger=0\r\nShowFileTransferTabOnly=1\r\n");
    host.AnswerBox("No page is switched on", IDOK);
    // Run is not used here because it also registers a script for the sheet, which never opens in
    // this case and would stay pending.
    host.OnModal(IDD_KTRV42APP_DIALOG, [this](Dialog&) { host.AdvanceTime(10); });
    app.InitInstance();
    EXPECT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_EQ(host.PendingScripts(), 0);
    EXPECT_NE(
        ReadFile(work / "varnix-trace.log").find("App Dialog - After Removing property pages"),
        std::string::npos);
}

// Page selection by the switches, without a window.
TEST(PageSelection, SwitchesPickThePagesInTabOrder) {
    using S = PageSlot;
    // Besides the order of tabs, the cases fix how values count: a page switch is on only at 1, so
    // 2 is off, whereas ShowFileTransferTabOnly also takes effect at 2. User Velocity is the one
    // optional page that remains beside the transfer tab.
    struct Case {
        const char* what;
        std::map<std::string, int> switches;
        std::vector<S> expected;
    } cases[] = {
        {"defaults", {}, {S::FileTransfer, S::DownloadBin}},
        {"all 1",
         {{"Terminal", 1},
          {"Preferences", 1},
          {"FileCreate", 1},
          {"FileMerge", 1},
          {"PRAQFileConvert", 1},
          {"ExcelInterface", 1},
          {"FileConverter", 1},
          {"UserVelocity", 1}},
         {S::FileTransfer, S::DownloadBin, S::Terminal, S::Preferences, S::FileCreate, S::FileMerge,
          S::PraqFileConvert, S::ExcelInterface, S::FileConverter, S::UserVelocity}},
        {"transfer tab only with all 1",
         {{"ShowFileTransferTabOnly", 1},
          {"Terminal", 1},
          {"Preferences", 1},
          {"FileCreate", 1},
          {"FileMerge", 1},
          {"PRAQFileConvert", 1},
          {"ExcelInterface", 1},
          {"FileConverter", 1},
          {"UserVelocity", 1}},
         {S::FileTransfer, S::UserVelocity}},
        {"transfer tab only at 2",
         {{"ShowFileTransferTabOnly", 2}, {"Terminal", 1}},
         {S::FileTransfer}},
        {"a switch of 2 is off",
         {{"Terminal", 2}, {"UserVelocity", 2}},
         {S::FileTransfer, S::DownloadBin}},
        {"DataLogger=0", {{"DataLogger", 0}, {"Preferences", 1}}, {S::DownloadBin, S::Preferences}},
        {"nothing at all", {{"DataLogger", 0}, {"ShowFileTransferTabOnly", 1}}, {}},
    };
    for (const Case& c : cases) {
        CKTRV42AppApp app;
        app.m_bDataLogger = 1;
        // Looks up a switch of the case or gives the default. An unnamed DataLogger is 1 and the
        // other switches are 0, so a case lists only what differs from that.
        auto get = [&](const char* key, int def) {
            auto it = c.switches.find(key);
            return it == c.switches.end() ? def : it->second;
        };
        app.m_bDataLogger = get("DataLogger", 1);
        app.m_bShowFileTransferTabOnly = get("ShowFileTransferTabOnly", 0);
        app.m_bTerminal = get("Terminal", 0);
        app.m_bPreferences = get("Preferences", 0);
        app.m_bFileCreate = get("FileCreate", 0);
        app.m_bFileMerge = get("FileMerge", 0);
        app.m_bPraqFileConvert = get("PRAQFileConvert", 0);
        app.m_bExcelInterface = get("ExcelInterface", 0);
        app.m_bFileConverter = get("FileConverter", 0);
        app.m_bUserVelocity = get("UserVelocity", 0);
        EXPECT_EQ(shell::SelectedPages(app), c.expected) << c.what;
    }
    std::vector<int> titles;
    for (const shell::PageRule& r : shell::PageRules()) titles.push_back(r.titleText);
    // The text ids in table order. Adding, removing or moving a page rule changes this list, so it
    // must be updated together with the table.
    EXPECT_EQ(titles, (std::vector<int>{96, 113, 131, 156, 171, 158, 206, 291, 234, 275}));
}

}  // namespace
