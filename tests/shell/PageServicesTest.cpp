/*
 * Checks how the file choosers fill in what a caller leaves out, using a headless host that gives
 * prepared answers and records the options it was shown. The choosers take titles and folder from
 * the application registered with SetKtrvApp, so that must be set before they are called.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellTestSupport.h"
#include "platform/ui/HeadlessHost.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

namespace {

using namespace platform::ui;

// The file choosers every page uses: translated default titles, the PC data folder to start.
struct Choosers : ::testing::Test {
    void SetUp() override {
        app.m_strHostDirPath = "/data/gauge";
        app.m_mapMessages["IDS_STR_FILEOPENTITLE"] = "";  // empty translation: string table
        app.m_mapMessages["IDS_STR_FILESAVETITLE"] = "Datei speichern";
        SetKtrvApp(&app);
    }
    // Runs before the members are destroyed, so the registered pointer never outlives app.
    void TearDown() override { SetKtrvApp(nullptr); }
    HeadlessHost host;
    ScopedHost scoped{host};
    CKTRV42AppApp app;
};

TEST_F(Choosers, DefaultTitlesAndTheDataFolderUnlessTheCallerGivesThem) {
    // Answers must be queued before the calls; the two for opening are used in order, with the
    // save between them.
    host.AnswerOpenFile(std::string("/data/gauge/A.CSV"));
    host.AnswerSaveFile(std::nullopt);
    host.AnswerOpenFile(std::string("/fw/x.bin"));

    EXPECT_EQ(shell::ChooseFileToOpen({}), std::optional<std::string>("/data/gauge/A.CSV"));
    EXPECT_EQ(shell::ChooseFileToSave({}), std::nullopt);  // cancelled
    FileDialogOptions own;
    own.title = "Firmware";
    own.initialFolder = "/fw";
    EXPECT_EQ(shell::ChooseFileToOpen(own), std::optional<std::string>("/fw/x.bin"));

    const auto& calls = host.Choosers();
    // Stops the test before calls[2] could be read from a shorter list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, RecordedChooser::Open);
    EXPECT_EQ(calls[0].options.title, "Select File to Open");
    EXPECT_EQ(calls[0].options.initialFolder, "/data/gauge");
    EXPECT_EQ(calls[1].kind, RecordedChooser::Save);
    EXPECT_EQ(calls[1].options.title, "Datei speichern");
    EXPECT_EQ(calls[1].options.initialFolder, "/data/gauge");
    EXPECT_EQ(calls[2].options.title, "Firmware");
    EXPECT_EQ(calls[2].options.initialFolder, "/fw");
}

}  // namespace
