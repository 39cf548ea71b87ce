// The two conversion pages driven as a user does: choose a file, press Convert, watch the bar
// and the status. The file converter page runs the real converter; stand-in scripts take its
// place (and that of the outside program) where a test needs other output or another end.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/converter/TestFiles.h"
#include "tests/support/FullDisk.h"
#include "tests/tools/ToolTestSupport.h"
#include "platform/ui/Controls.h"
#include "tools/convert/FileConvertFilePage.h"
#include "tools/convert/FileConverterPage.h"

namespace {

using namespace platform::ui;
using toolstest::ReadFile;
using toolstest::WriteFile;

// A page that also keeps every position its bar was given.
template <class Page>
struct Watched : Page {
    // Kept before the page's own SetProgress runs, so a test can check steps the bar has since
    // moved past; Bar() gives just the current position.
    void SetProgress(int position) override {
        positions.push_back(position);
        Page::SetProgress(position);
    }
    std::vector<int> positions;
};

// A test puts its converter in place before it presses Convert, and queues the chooser's answer
// before it presses Browse. Both suite names below are aliases of this fixture.
class ConversionPageTest : public toolstest::ToolPageTest {
protected:
    // The two paths are set after Load, so that nothing the loaded configuration gives can replace
    // them. The tests write their inputs into the data folder, so it must exist.
    ConversionPageTest() {
        Load();
        app.m_strWorkingDir = work.Path();
        app.m_strHostDirPath = work / "data";
        std::filesystem::create_directory(work / "data");
    }
    // A stand-in program in the working folder: a shell script with this body.
    void StandIn(const std::string& name, const std::string& body) {
        // A second call with the same name replaces the script, so one test can run several
        // behaviours in turn.
        WriteFile(work / name, "#!/bin/sh\n" + body);
        ::chmod((work / name).c_str(), 0755);
    }
    // The copy takes the name the page starts. copy_file throws when the target exists, so call
    // this once per test and not after StandIn with the same name.
    void RealConverter() {
        std::filesystem::copy_file(CONVERTER_EXE, work / CFileConverter::kConverterName);
    }
    static int Bar(Dialog& p, int id) { return p.template GetControl<ProgressControl>(id)->GetPos(); }
    static bool Enabled(Dialog& p, int id) { return p.GetDlgItem(id)->IsWindowEnabled(); }
};

using FileConverterPage = ConversionPageTest;
using OutsideConverterPage = ConversionPageTest;

TEST_F(FileConverterPage, ConvertsAGeneratedTvoFileWithTheRealConverter) {
    RealConverter();
    const std::string input = work / "data/plant 7.TVO";
    ASSERT_TRUE(converter::SampleFile2D().WriteFile(input));
    host.AnswerOpenFile(input);
    Watched<CFileConverter> page;
    // Page is named because it cannot be deduced from a lambda passed as std::function. Naming the
    // base still records the positions, as SetProgress is virtual.
    RunPage<CFileConverter>(page, [&](CFileConverter& p) {
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_STATIC_NATIVE_FILE),
                  "&Select a native datalogger binary file (*.TVO) to convert to ASCII (*.CSV) "
                  "format");
        EXPECT_EQ(p.IsDlgButtonChecked(IDC_FC_RADIO_DETAILED), BST_CHECKED);
        EXPECT_FALSE(Enabled(p, IDC_FC_BTN_CONVERT));
        p.ClickButton(IDC_FC_BTN_BROWSE);
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_EDIT_FILE), input);
        EXPECT_TRUE(Enabled(p, IDC_FC_BTN_CONVERT));
        // The click returns when the conversion is over, so the checks after it see the final bar
        // and status without waiting.
        p.ClickButton(IDC_FC_BTN_CONVERT);
        EXPECT_EQ(Bar(p, IDC_FC_PROGRESS), 100);
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_STATUS), "File conversion completed");
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_EDIT_FILE), input);  // the file stays selected
    });
    EXPECT_EQ(page.positions.back(), 100);
    // No format was chosen, so the detailed default applies: the name is the input's without .TVO,
    // followed by _detailed_output.csv.
    EXPECT_TRUE(std::filesystem::exists(work / "data/plant 7_detailed_output.csv"));
    ASSERT_FALSE(host.Choosers().empty());
    EXPECT_EQ(host.Choosers()[0].options.filter, "TVO Files (*.tvo)|*.tvo||");
    EXPECT_EQ(host.Choosers()[0].options.title, "Select a File for Download");
    EXPECT_EQ(host.Choosers()[0].options.initialFolder, work / "data");
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(FileConverterPage, TheGridChoiceGivesTheGridFile) {
    RealConverter();
    const std::string input = work / "data/P.TVO";
    ASSERT_TRUE(converter::SampleFile2D().WriteFile(input));
    host.AnswerOpenFile(input);
    CFileConverter page;
    RunPage<CFileConverter>(page, [&](CFileConverter& p) {
        p.ClickButton(IDC_FC_BTN_BROWSE);
        p.GetControl<ButtonControl>(IDC_FC_RADIO_GRID)->UserClick();
        p.ClickButton(IDC_FC_BTN_CONVERT);
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_STATUS), "File conversion completed");
    });
    EXPECT_TRUE(std::filesystem::exists(work / "data/P_grid_output.csv"));
}

TEST_F(FileConverterPage, FailuresOfTheConverterEndInFileConversionFailed) {
    const struct {
        const char* behaviour;
        const char* script;
        // Where the bar stands at the end. The ERROR piece takes it from 25 back to 0; the done
        // line moves it to 100 and exit code 1 then changes the status alone; the killed script
        // leaves the 25 of its single piece. The 0.2 s pause lets the first script's two lines
        // arrive as separate pieces.
        int bar;
    } cases[] = {
        {"an ERROR: line", "printf 'STATUS: Opening Datalogger Session...\\n'; sleep 0.2;"
                           "printf 'ERROR: Operation failed!\\n'\n", 0},
        {"exit code 1 after a done line", "printf 'STATUS: Export done.\\n'; exit 1\n", 100},
        {"death by a signal", "printf 'STATUS: Opening Datalogger Session...\\n'; kill -9 $$\n",
         25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        StandIn(CFileConverter::kConverterName, c.script);
        // No such file is created: the scripts do not read it, and a missing file passes the
        // product check, so Convert is enabled.
        host.AnswerOpenFile(work / "data/A.TVO");
        CFileConverter page;
        RunPage<CFileConverter>(page, [&](CFileConverter& p) {
            p.ClickButton(IDC_FC_BTN_BROWSE);
            p.ClickButton(IDC_FC_BTN_CONVERT);
            EXPECT_EQ(p.GetDlgItemText(IDC_FC_STATUS), "File conversion failed");
            EXPECT_EQ(Bar(p, IDC_FC_PROGRESS), c.bar);
        });
    }
}

// A full disk under the real converter: the page shows the failure as it shows any other, and
// the folder keeps the earlier output of the file byte for byte, with no cut file beside it.
TEST_F(FileConverterPage, AFullDiskFailsTheConversionAndKeepsTheEarlierOutput) {
    RealConverter();
    const std::string input = work / "data/P.TVO";
    const std::string output = work / "data/P_detailed_output.csv";
    ASSERT_TRUE(converter::SampleFile2D().WriteFile(input));
    host.AnswerOpenFile(input);
    Watched<CFileConverter> page;
    std::string earlier;
    RunPage<CFileConverter>(page, [&](CFileConverter& p) {
        p.ClickButton(IDC_FC_BTN_BROWSE);
        p.ClickButton(IDC_FC_BTN_CONVERT);
        // A failed ASSERT leaves just this lambda and the test body goes on after RunPage; the
        // later check that `earlier` is not empty catches that case.
        ASSERT_EQ(p.GetDlgItemText(IDC_FC_STATUS), "File conversion completed");
        earlier = ReadFile(output);
        // The file grows (a later transfer) and the disk fills up.
        ASSERT_TRUE(converter::LongFile2D(3000).WriteFile(input));
        {
            // The limit holds for this one click: the longer input is written before it and the
            // folder is read after it.
            testsupport::ScopedFullDisk fullDisk(4096);
            p.ClickButton(IDC_FC_BTN_CONVERT);
        }
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_STATUS), "File conversion failed");
        EXPECT_EQ(Bar(p, IDC_FC_PROGRESS), 0);
    });
    EXPECT_EQ(page.positions.back(), 0);
    ASSERT_FALSE(earlier.empty());
    EXPECT_EQ(ReadFile(output), earlier);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work / "data"))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order. Sorted by character, '.' comes before '_', so P.TVO
    // stands before P_detailed_output.csv; a leftover partial file would make the list longer.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"P.TVO", "P_detailed_output.csv"}));
}

TEST_F(FileConverterPage, AMissingConverterFailsAtOnce) {
    host.AnswerOpenFile(work / "data/A.TVO");
    CFileConverter page;
    RunPage<CFileConverter>(page, [&](CFileConverter& p) {
        p.ClickButton(IDC_FC_BTN_BROWSE);
        p.ClickButton(IDC_FC_BTN_CONVERT);
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_STATUS), "File conversion failed");
        EXPECT_EQ(Bar(p, IDC_FC_PROGRESS), 0);
    });
}

TEST_F(FileConverterPage, APathWithQuotesDollarsAndSemicolonsArrivesAsOneArgument) {
    StandIn(CFileConverter::kConverterName,
            "printf '%s\\n' \"$#\" \"$1\" \"$2\" \"$3\" > \"$(dirname \"$0\")/args\"\n"
            "printf 'STATUS: Export done.\\n'\n");
    const std::string input = work / "data/a \"b\" $(touch x); c.TVO";
    host.AnswerOpenFile(input);
    CFileConverter page;
    RunPage<CFileConverter>(page, [&](CFileConverter& p) {
        p.ClickButton(IDC_FC_BTN_BROWSE);
        p.ClickButton(IDC_FC_BTN_CONVERT);
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_STATUS), "File conversion completed");
    });
    // Three arguments are expected: the path unchanged, then d and a. Had a shell parsed the path,
    // $(touch x) would have run and left a file x in the current folder, hence the look into both
    // likely folders.
    EXPECT_EQ(ReadFile(work / "args"), "3\n" + input + "\nd\na\n");
    EXPECT_FALSE(std::filesystem::exists(work / "x"));
    EXPECT_FALSE(std::filesystem::exists(work / "data/x"));
}

TEST_F(FileConverterPage, CancellingTheChooserClearsTheFileAndLeavingClearsThePage) {
    RealConverter();
    host.AnswerOpenFile(work / "data/A.TVO");
    host.AnswerOpenFile(std::nullopt);
    host.AnswerOpenFile(work / "data/A.TVO");
    CFileConverter page;
    RunPage<CFileConverter>(page, [&](CFileConverter& p) {
        p.ClickButton(IDC_FC_BTN_BROWSE);
        EXPECT_TRUE(Enabled(p, IDC_FC_BTN_CONVERT));
        p.ClickButton(IDC_FC_BTN_BROWSE);
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_EDIT_FILE), "");
        EXPECT_FALSE(Enabled(p, IDC_FC_BTN_CONVERT));
        p.ClickButton(IDC_FC_BTN_BROWSE);
        // No conversion runs here; the bar is set by hand to a position that the reset must
        // visibly change.
        p.GetControl<ProgressControl>(IDC_FC_PROGRESS)->SetPos(60);
        p.OnKillActive();
        p.OnSetActive();
        EXPECT_EQ(p.GetDlgItemText(IDC_FC_EDIT_FILE), "");
        EXPECT_EQ(Bar(p, IDC_FC_PROGRESS), 0);
        EXPECT_EQ(p.m_strFile, "");
        EXPECT_FALSE(Enabled(p, IDC_FC_BTN_CONVERT));  // nothing to convert until chosen again
    });
}

// The two files differ only in the product code: 83-536 brings the box and leaves Convert
// disabled, 83-524 then enables it, so a refusal does not outlast the next choice.
TEST_F(FileConverterPage, AFileOfAnotherProductIsRefused) {
    WriteFile(work / "data/U.tvo", "Filename,PRODUCT: 83-536 V1.00\r\n");
    WriteFile(work / "data/V.tvo", "Filename,PRODUCT: 83-524 V1.00\r\n");
    host.AnswerOpenFile(work / "data/U.tvo");
    host.AnswerBox("File conversion not supported for selected file type", IDOK);
    host.AnswerOpenFile(work / "data/V.tvo");
    CFileConverter page;
    RunPage<CFileConverter>(page, [&](CFileConverter& p) {
        p.ClickButton(IDC_FC_BTN_BROWSE);
        EXPECT_FALSE(Enabled(p, IDC_FC_BTN_CONVERT));
        p.ClickButton(IDC_FC_BTN_BROWSE);
        EXPECT_TRUE(Enabled(p, IDC_FC_BTN_CONVERT));
    });
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONHAND);
}

// The stand-in writes its process id, then waits long; the user leaves while it runs.
void ExpectLeavingEndsTheConverter(toolstest::ToolPageTest& t, const std::string& workPath,
                                   platform::ui::HeadlessHost& host, bool closeTheSheet) {
    (void)t;
    CFileConverter page;
    CFileConvertFile other;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    sheet.AddPage(&other);
    const auto start = std::chrono::steady_clock::now();
    host.AnswerOpenFile(workPath + "/data/A.TVO");
    host.OnModal([&](Dialog&) {
        page.ClickButton(IDC_FC_BTN_BROWSE);
        // Convert blocks until the converter has ended, so the leaving is posted beforehand and
        // runs from inside that click. The posted step waits for the pid file, at most 500 times
        // 10 ms or about 5 s, and then leaves; the page ends the converter and the click returns.
        host.Post([&] {
            // Once the converter runs, the user goes to the other page or closes the sheet.
            for (int i = 0; i < 500 && !std::filesystem::exists(workPath + "/pid"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (closeTheSheet)
                sheet.PressButton(IDOK);
            else
                sheet.UserSelectTab(1);
        });
        page.ClickButton(IDC_FC_BTN_CONVERT);
        EXPECT_FALSE(page.Converting());
        // Choosing the other tab leaves the sheet open, so it needs its own OK, or DoModal would
        // not return.
        if (!closeTheSheet) sheet.PressButton(IDOK);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    sheet.RemovePage(&other);
    // The scripts sleep for 30 s, so an end within 20 s means the converter was stopped and not
    // waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    const pid_t pid = std::stoi(testsupport::ReadFile(workPath + "/pid"));
    // Signal 0 delivers nothing and just asks whether the process exists. A process that has ended
    // but was not waited for still exists, so this demands both the end and the reaping.
    EXPECT_NE(::kill(pid, 0), 0) << "the converter still runs (or was not reaped)";
}

TEST_F(FileConverterPage, LeavingThePageWhileTheConverterRunsEndsIt) {
    // exec makes sleep take over the shell's process, so the pid in the file is that of the
    // sleeping process itself and no child of a killed shell stays behind.
    StandIn(CFileConverter::kConverterName, "echo $$ > \"$(dirname \"$0\")/pid\"; exec sleep 30\n");
    ExpectLeavingEndsTheConverter(*this, work.Path(), host, false);
}

TEST_F(FileConverterPage, ClosingTheSheetWhileTheConverterRunsEndsIt) {
    StandIn(CFileConverter::kConverterName, "echo $$ > \"$(dirname \"$0\")/pid\"; exec sleep 30\n");
    ExpectLeavingEndsTheConverter(*this, work.Path(), host, true);
}

// The converter writes beside its output and removes that file when it is asked to end.
TEST_F(FileConverterPage, LeavingThePageLetsTheConverterRemoveItsUnfinishedOutput) {
    // The pid file is written when the unfinished file exists and the trap is set, so the page is
    // not left before that. sleep runs in the background because a signal interrupts wait at once,
    // while a foreground command would hold the trap back until it ended. 143 is 128 plus 15, the
    // number of TERM.
    StandIn(CFileConverter::kConverterName,
            "d=$(dirname \"$0\"); touch \"$d/unfinished\"\n"
            "trap 'rm -f \"$d/unfinished\"; exit 143' TERM\n"
            "echo $$ > \"$d/pid\"; sleep 30 & wait\n");
    ExpectLeavingEndsTheConverter(*this, work.Path(), host, false);
    // Holds only if the script was sent TERM and given time to run its trap; an immediate KILL
    // would leave the file.
    EXPECT_FALSE(std::filesystem::exists(work / "unfinished"));
}

TEST_F(OutsideConverterPage, PercentagesDriveTheBarToCompletion) {
    StandIn(CFileConvertFile::kProgramName,
            "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n"
            "for p in 0 25 60 100; do printf '%s\\n' $p; sleep 0.5; done\n");
    const std::string input = work / "data/plant 1.csv";
    WriteFile(input, "Product: 83-536 V1\r\nR1,a\r\n");  // the older form at the line's start
    host.AnswerOpenFile(input);
    Watched<CFileConvertFile> page;
    RunPage<CFileConvertFile>(page, [&](CFileConvertFile& p) {
        EXPECT_EQ(p.GetDlgItemText(IDC_PQ_BTN_SELECT_FILE), "&Select File");
        p.ClickButton(IDC_PQ_BTN_SELECT_FILE);
        p.ClickButton(IDC_PQ_BTN_CONVERT);
        EXPECT_EQ(p.GetDlgItemText(IDC_PQ_STATUS), "File conversion completed");
        EXPECT_EQ(Bar(p, IDC_PQ_PROGRESS), 100);
        p.ClickButton(IDC_PQ_BTN_CONVERT);  // the same file again, the same command line
    });
    // Pieces the program prints apart arrive apart unless the machine is slow, when two may
    // come as one (and the later number is not read): each run climbs to 100 through 25 and 60.
    for (int p : page.positions) EXPECT_TRUE(p == 0 || p == 25 || p == 60 || p == 100) << p;
    EXPECT_EQ(std::count(page.positions.begin(), page.positions.end(), 100), 2);
    EXPECT_EQ(page.positions.back(), 100);
    // The script overwrites args on each run, so this is the second run's command line: the path
    // with its blank intact, then GET_PERCENT_DONE.
    EXPECT_EQ(ReadFile(work / "args"), input + "|GET_PERCENT_DONE|");
    EXPECT_EQ(host.Choosers()[0].options.filter, "CSV Files (*.csv)|*.csv||");
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(OutsideConverterPage, AnErrorSentenceFirstGivesAStopBoxAndFails) {
    // The first piece does not begin with 0, which marks it as an error sentence: its text goes
    // into the box and the run fails, although the script exits with 0.
    StandIn(CFileConvertFile::kProgramName, "printf 'Cannot read the file'\n");
    host.AnswerOpenFile(work / "data/A.csv");
    host.AnswerBox("Cannot read the file", IDOK);
    CFileConvertFile page;
    RunPage<CFileConvertFile>(page, [&](CFileConvertFile& p) {
        p.ClickButton(IDC_PQ_BTN_SELECT_FILE);
        p.ClickButton(IDC_PQ_BTN_CONVERT);
        EXPECT_EQ(p.GetDlgItemText(IDC_PQ_STATUS), "File conversion failed");
    });
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONHAND);
}

TEST_F(OutsideConverterPage, NumbersOutOfRangeAndWordsLeaveTheBar) {
    // The bar goes to 0 and 40, then stays: 150 and -5 lie outside 0 to 100 and abc holds no
    // number. The output began with 0, so abc is ignored and not shown as an error.
    StandIn(CFileConvertFile::kProgramName,
            "for p in 0 40 150 -5 abc; do printf '%s\\n' $p; sleep 0.5; done\n");
    host.AnswerOpenFile(work / "data/A.csv");
    CFileConvertFile page;
    RunPage<CFileConvertFile>(page, [&](CFileConvertFile& p) {
        p.ClickButton(IDC_PQ_BTN_SELECT_FILE);
        p.ClickButton(IDC_PQ_BTN_CONVERT);
        EXPECT_EQ(Bar(p, IDC_PQ_PROGRESS), 40);
        EXPECT_EQ(p.GetDlgItemText(IDC_PQ_STATUS), "File conversion completed");
    });
}

TEST_F(OutsideConverterPage, ADeathByASignalFailsAnExitCodeDoesNot) {
    host.AnswerOpenFile(work / "data/A.csv");
    CFileConvertFile page;
    RunPage<CFileConvertFile>(page, [&](CFileConvertFile& p) {
        p.ClickButton(IDC_PQ_BTN_SELECT_FILE);
        // One page and one chosen file serve all three runs, with the script replaced before each
        // click, so the second result also shows that the first failure is forgotten. The leading
        // 0 keeps the output from being taken for an error sentence.
        StandIn(CFileConvertFile::kProgramName, "printf 0; sleep 0.2; kill -TERM $$\n");
        p.ClickButton(IDC_PQ_BTN_CONVERT);
        EXPECT_EQ(p.GetDlgItemText(IDC_PQ_STATUS), "File conversion failed");
        // This program's exit code does not count: 3 still completes, while the other page fails
        // its converter on exit code 1.
        StandIn(CFileConvertFile::kProgramName, "printf 0; exit 3\n");
        p.ClickButton(IDC_PQ_BTN_CONVERT);
        EXPECT_EQ(p.GetDlgItemText(IDC_PQ_STATUS), "File conversion completed");
        StandIn(CFileConvertFile::kProgramName, "exit 0\n");
        p.ClickButton(IDC_PQ_BTN_CONVERT);  // no output at all
        EXPECT_EQ(p.GetDlgItemText(IDC_PQ_STATUS), "File conversion completed");
    });
}

TEST_F(OutsideConverterPage, AProgramThatIsMissingFails) {
    host.AnswerOpenFile(work / "data/A.csv");
    CFileConvertFile page;
    RunPage<CFileConvertFile>(page, [&](CFileConvertFile& p) {
        p.ClickButton(IDC_PQ_BTN_SELECT_FILE);
        p.ClickButton(IDC_PQ_BTN_CONVERT);
        EXPECT_EQ(p.GetDlgItemText(IDC_PQ_STATUS), "File conversion failed");
    });
}

}  // namespace
