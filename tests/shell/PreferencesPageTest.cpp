/*
 * Runs the preferences page in a property sheet under a headless host and checks what a language
 * choice leaves on the page, in Settings.ini, in the running application and in message boxes. A
 * test hands the INI texts to Show, which writes them, loads the settings and runs the test's
 * lambda while the sheet is modal. What outlasts the sheet, such as the file's bytes and the
 * boxes, is checked after Show returns. The fixture keeps its files in a working folder and
 * registers its application object globally for the length of one test.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellTestSupport.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PreferencesPage.h"

namespace {

using namespace platform::ui;
using shelltest::ReadFile;
using shelltest::WorkFolder;
using shelltest::WriteFile;

struct Preferences : ::testing::Test {
    void SetUp() override {
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
        SetKtrvApp(&app);
    }
    // The global pointer refers to a member of this fixture, so it is cleared before that member
    // is destroyed.
    void TearDown() override { SetKtrvApp(nullptr); }

    // Loads the settings with this Language.ini and Settings.ini, then shows the page in a
    // sheet and runs `inPage` on it.
    void Show(const std::string& languageIni, const std::string& settingsIni,
              std::function<void(CPreferencesPage&, ComboBoxControl&)> inPage) {
        WriteFile(work / "Language.ini", languageIni);
        // An empty settingsIni leaves whatever is at the path alone; it does not write an empty
        // file. The test of unwritable settings relies on this to keep the folder or read-only
        // file it has put there.
        if (!settingsIni.empty()) WriteFile(work / "appdata/Varnix/Settings.ini", settingsIni);
        app.LoadSettings();
        CPreferencesPage page;
        PropertySheet sheet("Varnix");
        sheet.AddPage(&page);
        // The handler has to be in place before DoModal, which runs it; the click on IDOK at its
        // end lets DoModal return.
        host.OnModal([&](Dialog& d) {
            auto* combo = page.GetControl<ComboBoxControl>(IDC_COMBO_LANGUAGE);
            ASSERT_NE(combo, nullptr);
            inPage(page, *combo);
            static_cast<PropertySheet&>(d).ClickButton(IDOK);
        });
        sheet.DoModal();
        sheet.RemovePage(&page);
    }
    std::string Settings() { return ReadFile(work / "appdata/Varnix/Settings.ini"); }
    static std::vector<std::string> Items(const ComboBoxControl& combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo.GetCount(); ++i) items.push_back(combo.GetLBText(i));
        return items;
    }

    WorkFolder work;
    HeadlessHost host;
    // Declared after host, so it is destroyed first and never refers to a host that has gone.
    ScopedHost scoped{host};
    CKTRV42AppApp app;
};

// The order in Supported gives the list positions the tests use: ENU is 0, DEU is 1, FRA is 2.
// Only DEU has a section of translated texts.
const char* kThreeLanguages =
    "[Language]\r\nSupported=ENU,DEU,FRA\r\n"
    "[Language Definition]\r\nENU=English\r\nDEU=Deutsch\r\nFRA=francais\r\n"
    "[DEU]\r\nIDD_DIALOG_TITLE_PREFERENCES=Einstellungen\r\nIDC_STATIC_LANGUAGE=Sprache\r\n";

TEST_F(Preferences, ShowsTheLanguagesWithTheCurrentOneSelected) {
    // DEU is the second supported code, hence selection 1, and the title and label come from its
    // section.
    Show(kThreeLanguages, "[Language]\r\nDefault=DEU\r\n",
         [&](CPreferencesPage& page, ComboBoxControl& combo) {
             EXPECT_EQ(Items(combo), (std::vector<std::string>{"English", "Deutsch", "francais"}));
             EXPECT_EQ(combo.GetCurSel(), 1);
             EXPECT_EQ(page.GetWindowText(), "Einstellungen");
             EXPECT_EQ(page.GetDlgItemText(IDC_LABEL_LANGUAGE), "Sprache");
         });
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(Preferences, ShowsTheConfiguredLogoOnlyWhenItsFileExists) {
    for (bool present : {true, false}) {
        WriteFile(work / "AppConfig.ini", "[CONFIG]\r\nLogoBitmapFileName=logo.bmp\r\n");
        // Both rounds share one folder, so the bitmap written in the first has to go before the
        // second. Removing a file that does not exist is no error.
        std::filesystem::remove(work / "logo.bmp");
        if (present) WriteFile(work / "logo.bmp", "BM");
        Show(kThreeLanguages, "", [&](CPreferencesPage& page, ComboBoxControl&) {
            auto* logo = page.GetControl<PictureControl>(IDC_PREFERENCES_LOGO);
            ASSERT_NE(logo, nullptr);
            EXPECT_EQ(logo->GetWindowText(), present ? work / "logo.bmp" : "") << present;
        });
    }
}

TEST_F(Preferences, UnknownCurrentCodeSelectsTheFirstAndWritesNothing) {
    Show(kThreeLanguages, "[Language]\r\nDefault=ITA\r\n",
         [&](CPreferencesPage&, ComboBoxControl& combo) { EXPECT_EQ(combo.GetCurSel(), 0); });
    // ITA is not among the supported codes. The page falls back to entry 0, but comparing the
    // whole file shows that closing with OK does not store that fallback over the user's code.
    EXPECT_EQ(Settings(), "[Language]\r\nDefault=ITA\r\n");
}

TEST_F(Preferences, ChoosingALanguageWritesItsCodeAndAsksForARestart) {
    // Queued beforehand, because the box comes up inside UserSelect, while the sheet is still
    // modal.
    host.AnswerBox(IDOK);
    Show(kThreeLanguages, "[CONFIG]\r\nHostDirPath=" + (work / "data") + "\r\n",
         [&](CPreferencesPage&, ComboBoxControl& combo) { combo.UserSelect(2); });
    EXPECT_NE(Settings().find("[Language]\r\nDefault=FRA\r\n"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file still begins with the untouched section.
    EXPECT_EQ(Settings().rfind("[CONFIG]\r\nHostDirPath=" + (work / "data") + "\r\n", 0), 0u);
    EXPECT_EQ(app.m_strLanguage, "ENU");  // the running program keeps its texts
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text,
              "Please shutdown and restart the application for language selection changes to "
              "take effect");
    EXPECT_EQ(host.Boxes()[0].type, MB_OK);
}

TEST_F(Preferences, TwoLanguagesOfOneNameWriteTheChosenCode) {
    host.AnswerBox(IDOK);
    Show("[Language]\r\nSupported=XXA,XXB\r\n", "", [&](CPreferencesPage&, ComboBoxControl& combo) {
        // Neither code has a definition, so both get the same name. Only the position tells them
        // apart: a lookup by name would find XXA for entry 1.
        EXPECT_EQ(Items(combo), (std::vector<std::string>{"UNKNOWN", "UNKNOWN"}));
        combo.UserSelect(1);
    });
    EXPECT_NE(Settings().find("Default=XXB"), std::string::npos);
}

// Settings.ini that cannot be written (read-only, or a folder in its place): one box, the file
// error, says the choice is not kept and which language the next start shows, in place of the
// restart message, which would say the opposite: the one this session started with, or the one
// of an earlier choice of this session that was written before the file became unwritable.
TEST_F(Preferences, UnwritableSettingsAreToldInOneBoxThatSaysWhatTheNextStartShows) {
    const std::string settings = work / "appdata/Varnix/Settings.ini";
    const std::string before = "[Language]\r\nDefault=ENU\r\n";
    const std::string error =
        "Error opening file - " + settings + "\n\nThe language chosen is not kept: ";
    const std::string restart =
        "Please shutdown and restart the application for language selection changes to take "
        "effect";
    struct Case {
        bool folder;
        bool keptBefore;  // a first choice is written while the file still can be
        std::vector<std::string> boxes;
    } cases[] = {
        {false, false,
         {error + "the language stays the one this session started with, at the next start too."}},
        {true, false,
         {error + "the language stays the one this session started with, at the next start too."}},
        {false, true, {restart, error + "the next start shows the last one that was kept."}},
        {true, true, {restart, error + "the next start shows the last one that was kept."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder ? "a folder" : "read-only") +
                     (c.keptBefore ? ", a choice kept before" : ""));
        std::filesystem::remove_all(settings);
        // Cases without an earlier choice meet the obstacle from the start; the others begin with
        // a writable file and are blocked between two choices.
        if (!c.keptBefore) testsupport::MakeUnwritable(settings, c.folder, before);
        host.ClearBoxes();
        for (std::size_t i = 0; i < c.boxes.size(); ++i) host.AnswerBox(IDOK);
        Show(kThreeLanguages, c.keptBefore ? before : "",
             [&](CPreferencesPage&, ComboBoxControl& combo) {
                 if (c.keptBefore) {
                     combo.UserSelect(2);
                     // Settings() is read after the first choice, so the blocked file already
                     // holds FRA. The second choice, DEU, then fails.
                     testsupport::MakeUnwritable(settings, c.folder, Settings());
                 }
                 combo.UserSelect(1);
             });
        EXPECT_EQ(host.BoxTexts(), c.boxes);
        EXPECT_EQ(host.Boxes().back().Icon(), MB_ICONERROR);
        if (!c.keptBefore) EXPECT_TRUE(testsupport::StillUnwritten(settings, c.folder, before));
        // With a folder in its place there is no file to read back, so FRA is looked for only in
        // the read-only case.
        if (c.keptBefore && !c.folder) EXPECT_NE(Settings().find("Default=FRA"), std::string::npos);
        EXPECT_EQ(app.m_strLanguage, "ENU");
    }
}

}  // namespace
