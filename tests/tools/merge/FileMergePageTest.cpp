// The file merge page driven as a user does: the folder's CSV files with their types, the
// search for files of the same ID layout, the enable states, the messages and the merge.
#include "tools/merge/FileMergePage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/FileRights.h"
#include "tests/support/LongLineFile.h"
#include "tests/tools/ToolTestSupport.h"
#include "platform/ui/Controls.h"
#include "shell/DirectoryDlg.h"

namespace {

using namespace platform::ui;
using toolstest::ReadFile;
using toolstest::WriteFile;

// Drives a CFileMergePage by simulated clicks, typed text and focus changes over real files in a
// scratch folder, then checks the lists, the enable states, the message boxes and the bytes
// written. A test first puts its files and queues the answers to the boxes it expects on host,
// then hands its steps to Run, which opens a page and lists the folder before the steps begin.
// Inside the steps, PickAndSearch brings the page to the state a merge needs: a first file, a
// search, a selection and a name. What outlives the page, such as the merged file and the recorded
// boxes, can be checked after Run returns.
class FileMergePageTest : public toolstest::ToolPageTest {
protected:
    FileMergePageTest() {
        Load();
        // A folder below work rather than work itself, so tests can count its entries exactly and
        // one can check that nothing lands beside it.
        folder = work / "data";
        std::filesystem::create_directory(folder);
    }
    // Writes the bytes as given, so each test spells out its own line ends.
    void Put(const std::string& name, const std::string& bytes) {
        WriteFile(folder + "/" + name, bytes);
    }
    // Shows the page, lists `folder` as a user who types it does, runs the steps.
    void Run(const std::function<void(CFileMergePage&)>& steps) {
        // Each Run has a fresh page, so a test may call it in a loop with no selection left over
        // from the round before.
        CFileMergePage page;
        RunPage<CFileMergePage>(page, [&](CFileMergePage& p) {
            p.GetControl<EditControl>(IDC_FM_EDIT_FOLDER)->UserSetText(folder);
            // The listing is taken here, before the steps: a file created inside them is not in
            // the list until the folder is listed again.
            p.ClickButton(IDC_FM_BTN_REFRESH_DIR);
            steps(p);
        });
    }
    static ReportListControl& Folder(CFileMergePage& p) {
        return *p.GetControl<ReportListControl>(IDC_FM_LIST_FOLDER);
    }
    static ReportListControl& Matching(CFileMergePage& p) {
        return *p.GetControl<ReportListControl>(IDC_FM_LIST_MATCHING);
    }
    // Gives -1 when no row has the name. UserClick takes -1 as a click beside the rows, so a
    // misspelt name clears the choice instead of stopping the test.
    static int Row(ReportListControl& list, const std::string& name) {
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == name) return i;
        return -1;
    }
    static bool Enabled(CFileMergePage& p, int id) { return p.GetDlgItem(id)->IsWindowEnabled(); }
    // Picks the first file, searches, selects these matching files and types the name.
    void PickAndSearch(CFileMergePage& p, const std::string& first,
                       const std::vector<std::string>& selected, const std::string& name) {
        Folder(p).UserClick(Row(Folder(p), first));
        p.ClickButton(IDC_FM_BTN_SEARCH);
        // The first click passes false and replaces the selection, the later ones pass true and
        // add to it, so {"A.CSV", "B.CSV"} ends with both rows selected.
        for (std::size_t i = 0; i < selected.size(); ++i)
            Matching(p).UserClick(Row(Matching(p), selected[i]), 0, i > 0);
        // Typed last because the name field is disabled until a search has been made.
        p.GetControl<EditControl>(IDC_FM_EDIT_MERGED_FILE)->UserSetText(name);
    }
    std::string folder;
};

// Covers which names count as CSV files and when a type is shown. The type stands in the second
// line, under a heading that starts with Filename and Type in either case.
TEST_F(FileMergePageTest, ListsTheCsvFilesOfTheFolderByNameWithTheirTypes) {
    Put("b.csv", "Filename,Type,Units\nB,LINEAR,IN\n");
    Put("A.CSV", "Product: 83-524 V1.00\nR1,x\n");
    Put("c.CSV", "FILENAME,Type\nC,,IN\n");
    // GRID ends the line with no comma after it and gives no type, while LINEAR in b.csv is
    // followed by another field and does.
    Put("d.csv", "Filename,Type\nD,GRID\n");
    Put("notes.txt", "Filename,Type\nN,LINEAR,IN\n");
    // The first line is empty, which keeps this file out of the list although its name fits.
    Put("empty-first.csv", "\nR1,a\n");
    // Listed without a dot: the name need only end in the three letters. x.csvx does not end in
    // them, and sub.csv is a folder, so both stay out.
    Put("plaincsv", "R1,a\n");
    Put("x.csvx", "R1,a\n");
    std::filesystem::create_directory(folder + "/sub.csv");
    Run([&](CFileMergePage& p) {
        EXPECT_EQ(Column(Folder(p), 0),
                  (std::vector<std::string>{"A.CSV", "b.csv", "c.CSV", "d.csv", "plaincsv"}));
        EXPECT_EQ(Column(Folder(p), 1), (std::vector<std::string>{"", "LINEAR", "", "", ""}));
        // The time is that of the test run, so only the width is compared: 19 characters, with two
        // digits for month, day and hour.
        EXPECT_EQ(Folder(p).GetItemText(0, 2).size(), std::string("12/18/2026 09:45 AM").size());
        EXPECT_EQ(Folder(p).GetColumnText(0), "Name");
        EXPECT_EQ(Folder(p).GetColumnText(1), "Type");
        EXPECT_EQ(Folder(p).GetColumnText(2), "Modified");
    });
}

TEST_F(FileMergePageTest, FindsTheFilesOfTheFirstFilesIdLayout) {
    // The label line counts as -1 whatever its labels are, so this file's key is -1, 1 and 23
    // joined: -1123.
    Put("A.CSV", ",1,2,\r\n1,a,b,\r\n23,c,d,\r\n");
    Put("B.CSV", ",3,\r\n12,x,\r\n3,y,\r\n");      // IDs 12 and 3: the same key as 1 and 23
    Put("C.CSV", ",4,\r\n1,e,\r\n23,f,\r\nX\r\n");  // one line more
    Put("D.csv", ",5,\r\n1,g,\r\n23,h,\r\n");
    Run([&](CFileMergePage& p) {
        Folder(p).UserClick(Row(Folder(p), "A.CSV"));
        p.ClickButton(IDC_FM_BTN_SEARCH);
        // The first file is among its own matches. C.CSV has the key -1123X and stays out; the
        // different labels of B.CSV and D.csv do not matter.
        EXPECT_EQ(Column(Matching(p), 0), (std::vector<std::string>{"A.CSV", "B.CSV", "D.csv"}));
        EXPECT_EQ(Column(Matching(p), 1), (std::vector<std::string>{"", "", ""}));
        EXPECT_TRUE(Enabled(p, IDC_FM_EDIT_MERGED_FILE));
        EXPECT_EQ(p.GetFocus(), p.GetDlgItem(IDC_FM_EDIT_MERGED_FILE));
    });
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(FileMergePageTest, ButtonsFollowTheClicksInBothLists) {
    Put("A.CSV", ",1,\r\nR1,a,\r\n");
    Put("B.CSV", ",2,\r\nR1,b,\r\n");
    Run([&](CFileMergePage& p) {
        EXPECT_FALSE(Enabled(p, IDC_FM_BTN_SEARCH));
        EXPECT_FALSE(Enabled(p, IDC_FM_BTN_MERGE));
        EXPECT_FALSE(Enabled(p, IDC_FM_EDIT_MERGED_FILE));
        Folder(p).UserClick(0);
        EXPECT_TRUE(Enabled(p, IDC_FM_BTN_SEARCH));
        p.ClickButton(IDC_FM_BTN_SEARCH);
        // A search uses up the click: the button stays off until a row of the folder list is
        // clicked again.
        EXPECT_FALSE(Enabled(p, IDC_FM_BTN_SEARCH));
        EXPECT_TRUE(Enabled(p, IDC_FM_EDIT_MERGED_FILE));
        Matching(p).UserClick(0);
        EXPECT_TRUE(Enabled(p, IDC_FM_BTN_MERGE));
        // Row -1 is a click beside the rows, which clears the selection and with it the ground for
        // a merge.
        Matching(p).UserClick(-1);
        EXPECT_FALSE(Enabled(p, IDC_FM_BTN_MERGE));
        Folder(p).UserClick(1);
        EXPECT_TRUE(Enabled(p, IDC_FM_BTN_SEARCH));
        Folder(p).UserClick(-1);
        EXPECT_FALSE(Enabled(p, IDC_FM_BTN_SEARCH));
        // Losing the first file also closes the name field, since the matches belonged to that
        // file.
        EXPECT_FALSE(Enabled(p, IDC_FM_EDIT_MERGED_FILE));
    });
}

TEST_F(FileMergePageTest, MergeAsksForFilesThenForAName) {
    Put("A.CSV", ",1,\r\nR1,a,\r\n");
    host.AnswerBox("Select one or more files to merge", IDOK);
    host.AnswerBox("Enter file name for merged file", IDOK);
    Run([&](CFileMergePage& p) {
        PickAndSearch(p, "A.CSV", {"A.CSV"}, "");
        // The selection goes by keyboard, which sends no click: the button stays enabled.
        Matching(p).SetItemState(-1, 0, LVIS_SELECTED);
        // Neither a file nor a name is given at this point, and only the files are asked for: the
        // selection is checked before the name.
        p.ClickButton(IDC_FM_BTN_MERGE);
        Matching(p).UserClick(0);
        // Now a file is selected and the name is still empty, so the second box comes up and the
        // focus goes to the field to fill in.
        p.ClickButton(IDC_FM_BTN_MERGE);
        EXPECT_EQ(p.GetFocus(), p.GetDlgItem(IDC_FM_EDIT_MERGED_FILE));
    });
    ASSERT_EQ(host.Boxes().size(), 2u);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(host.Boxes()[1].Icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "A.CSV");
}

TEST_F(FileMergePageTest, MergesTheSelectedFilesIntoTheNamedFile) {
    Put("A.CSV", ",1,2,3,\r\nR1,a1,a2,a3,\r\nR2,b1,b2,b3,\r\n");
    Put("B.CSV", ",4,5,6,\r\nR1,c4,c5,c6,\r\nR2,d4,d5,d6,\r\n");
    host.AnswerBox("Successfully created new merged file : " + folder + "/m.csv", IDOK);
    Run([&](CFileMergePage& p) {
        PickAndSearch(p, "A.CSV", {"A.CSV", "B.CSV"}, "m");
        p.ClickButton(IDC_FM_BTN_MERGE);
        // A merge that succeeded turns both buttons off, so another one needs a new pick and
        // search. After a failed merge the Merge button stays on.
        EXPECT_FALSE(Enabled(p, IDC_FM_BTN_MERGE));
        EXPECT_FALSE(Enabled(p, IDC_FM_BTN_SEARCH));
    });
    // The second file's labels and values follow the first's, row by row for the same ID, and each
    // line ends in CR LF.
    EXPECT_EQ(ReadFile(folder + "/m.csv"),
              ",1,2,3,4,5,6,\r\nR1,a1,a2,a3,c4,c5,c6,\r\nR2,b1,b2,b3,d4,d5,d6,\r\n");
    // No icon flag marks success; a merged file that could not be created comes with MB_ICONHAND.
    EXPECT_EQ(host.Boxes().at(0).Icon(), 0u);
}

TEST_F(FileMergePageTest, TheNameDecidesTheExtension) {
    Put("A.CSV", ",1,\r\nR1,a,\r\n");
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"m", "m.csv"}, {"n.csv", "n.csv"}, {"o.CSV", "o.CSV"}, {"p.Csv", "p.Csv.csv"}};
    // One answer for each round, recognised by the file name that the success message contains.
    for (const auto& c : cases) host.AnswerBox(c.written, IDOK);
    Run([&](CFileMergePage& p) {
        for (const auto& c : cases) {
            // The merge before has turned the buttons off, so each round picks and searches again
            // on the same page.
            PickAndSearch(p, "A.CSV", {"A.CSV"}, c.typed);
            p.ClickButton(IDC_FM_BTN_MERGE);
        }
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A single file's rows gain a second closing comma, so R1,a, becomes R1,a,, here.
        EXPECT_EQ(ReadFile(folder + "/" + c.written), ",1,\r\nR1,a,,\r\n");
    }
}

TEST_F(FileMergePageTest, AFolderThatCannotBeWrittenGivesMessage134AndNoFile) {
    Put("A.CSV", ",1,\r\nR1,a,\r\n");
    ::chmod(folder.c_str(), 0555);
    testsupport::WithoutRootsFileRights asAUser;  // root, too, checks it as a user
    // A probe with a real file: where the mode is not enforced the merge would succeed, so the
    // test is skipped rather than failed.
    if (testsupport::CanCreateFileIn(folder))
        GTEST_SKIP() << "a folder of mode 555 can be written here (the file system ignores modes)";
    host.AnswerBox("Error in creating new merged file: " + folder + "/m.csv", IDOK);
    Run([&](CFileMergePage& p) {
        PickAndSearch(p, "A.CSV", {"A.CSV"}, "m");
        p.ClickButton(IDC_FM_BTN_MERGE);
        EXPECT_TRUE(Enabled(p, IDC_FM_BTN_MERGE));  // the buttons keep their states
    });
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONHAND);
    EXPECT_FALSE(std::filesystem::exists(folder + "/m.csv"));
    // A.CSV alone is left, so no partly written file stays behind under another name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(FileMergePageTest, AMergedNameThatIsNoRegularFileGivesMessage134AndNeverTheSuccessMessage) {
    // The merged name stands for something a file cannot be written into: refused before
    // anything is written (a FIFO would hold the page until something read it), left as it was.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"fifo.csv", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"null.csv", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }},
        {"full.csv", [](const std::string& p) { std::filesystem::create_symlink("/dev/full", p); }},
        {"folder.csv", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    Put("A.CSV", ",1,\r\nR1,a,\r\n");
    // /dev/null accepts whatever is written and would make a lost merge look like a success;
    // /dev/full opens but fails the write for lack of space. Earlier kinds stay in the folder
    // during later rounds.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string target = folder + "/" + kind.name;
        kind.make(target);
        // symlink_status looks at the link and not at its target, so a link replaced by a regular
        // file would show as a change.
        const auto before = std::filesystem::symlink_status(target).type();
        // The host keeps boxes from one Run to the next; without this the count of one below would
        // hold in the first round only.
        host.ClearBoxes();
        host.AnswerBox("Error in creating new merged file: " + target, IDOK);
        // Listing and searching also happen with the FIFO already in the folder, so they must not
        // wait on it either.
        Run([&](CFileMergePage& p) {
            PickAndSearch(p, "A.CSV", {"A.CSV"}, kind.name);
            p.ClickButton(IDC_FM_BTN_MERGE);
        });
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONHAND);
        EXPECT_EQ(std::filesystem::symlink_status(target).type(), before);
    }
    // A.CSV and the four kinds, with nothing added by the refused merges.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 5);
}

TEST_F(FileMergePageTest, ANameThatLeadsOutOfTheFolderIsRefused) {
    Put("A.CSV", ",1,\r\nR1,a,\r\n");
    host.AnswerBox("Error in creating new merged file", IDOK);
    Run([&](CFileMergePage& p) {
        // The folder is work/data, so this name with its ending added would lead to work/m.csv.
        PickAndSearch(p, "A.CSV", {"A.CSV"}, "../m");
        p.ClickButton(IDC_FM_BTN_MERGE);
    });
    EXPECT_FALSE(std::filesystem::exists(work / "m.csv"));
}

TEST_F(FileMergePageTest, AFileThatVanishedShowsTheFileErrorAndTheMergeGoesOn) {
    Put("A.CSV", ",1,\r\nR1,a,\r\n");
    Put("B.CSV", ",2,\r\nR1,b,\r\n");
    host.AnswerBox(folder + "/B.CSV was not found.", IDOK);
    host.AnswerBox("Successfully created", IDOK);
    Run([&](CFileMergePage& p) {
        PickAndSearch(p, "A.CSV", {"A.CSV", "B.CSV"}, "m");
        // Removed after the search, so the row is still selected and the merge itself is the first
        // to meet the missing file.
        std::filesystem::remove(folder + "/B.CSV");
        p.ClickButton(IDC_FM_BTN_MERGE);
    });
    // Neither the label 2 nor a value of B.CSV appears: the result is that of merging A.CSV alone.
    EXPECT_EQ(ReadFile(folder + "/m.csv"), ",1,\r\nR1,a,,\r\n");
}

// A file with a line longer than any that is read (hundreds of megabytes after a good start)
// is listed, has no type, matches no layout and is named in the file-error box with why; as
// the first file it matches nothing, said once.
TEST_F(FileMergePageTest, AFileWithAHugeLineIsListedMatchesNothingAndIsSaid) {
    Put("A.CSV", ",1,\r\nR1,a,\r\n");
    ASSERT_TRUE(testsupport::WriteLongLineFile(folder + "/H.CSV", ",1,\r\nR1,a,\r\n"));
    // The heading is good but the line that would hold the type is the huge one, so the type
    // column stays empty.
    ASSERT_TRUE(testsupport::WriteLongLineFile(folder + "/T.CSV", "Filename,Type\r\n"));
    const std::string said = " holds a line longer than 16777216 characters and is not read.";
    host.AnswerBox(said, IDOK);
    host.AnswerBox(said, IDOK);
    Run([&](CFileMergePage& p) {
        EXPECT_EQ(Column(Folder(p), 0), (std::vector<std::string>{"A.CSV", "H.CSV", "T.CSV"}));
        EXPECT_EQ(Column(Folder(p), 1), (std::vector<std::string>{"", "", ""}));
        Folder(p).UserClick(Row(Folder(p), "A.CSV"));
        p.ClickButton(IDC_FM_BTN_SEARCH);
        EXPECT_EQ(Column(Matching(p), 0), (std::vector<std::string>{"A.CSV"}));
        // T.CSV differs from A.CSV in its very first line and gets no box; H.CSV starts with the
        // same lines and is named.
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].text, folder + "/H.CSV" + said);
        host.ClearBoxes();
        Folder(p).UserClick(Row(Folder(p), "H.CSV"));
        p.ClickButton(IDC_FM_BTN_SEARCH);
        // H.CSV is not even a match for itself, unlike a readable first file.
        EXPECT_EQ(Column(Matching(p), 0), (std::vector<std::string>{}));
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].text, folder + "/H.CSV" + said);
    });
}

TEST_F(FileMergePageTest, TypingAFolderListsItWhenTheFocusLeaves) {
    Put("A.CSV", ",1,\r\n");
    std::filesystem::create_directory(folder + "/other");
    WriteFile(folder + "/other/Z.CSV", ",1,\r\n");
    Run([&](CFileMergePage& p) {
        auto* edit = p.GetControl<EditControl>(IDC_FM_EDIT_FOLDER);
        p.SetFocus(IDC_FM_EDIT_FOLDER);
        edit->UserSetText(folder + "/other");
        // The focus moves to the button without a click, so it is leaving the field that lists the
        // folder.
        p.SetFocus(IDC_FM_BTN_REFRESH_DIR);
        EXPECT_EQ(Column(Folder(p), 0), (std::vector<std::string>{"Z.CSV"}));
        // A file the list lacks: if it showed up below, the folder would have been listed again.
        WriteFile(folder + "/other/Y.CSV", ",1,\r\n");
        p.SetFocus(IDC_FM_EDIT_FOLDER);
        p.SetFocus(IDC_FM_BTN_REFRESH_DIR);  // no change: no new listing
        EXPECT_EQ(Column(Folder(p), 0), (std::vector<std::string>{"Z.CSV"}));
    });
}

TEST_F(FileMergePageTest, SelectDirectoryListsTheChosenFolderAndDoubleClickOpensAFile) {
    Put("A.CSV", ",1,\r\n");
    // Run is not used because it would type the folder; here the path must come from the dialog.
    CFileMergePage page;
    RunPage<CFileMergePage>(page, [&](CFileMergePage& p) {
        // Set before the click, because the dialog runs modally inside the click and is answered
        // from this hook.
        host.OnModal(IDD_DIRECTORY_DIALOG, [&](Dialog& d) {
            static_cast<CDirectoryDlg&>(d).TreeCtrl().SetSelPath(folder);
            d.ClickButton(IDOK);
        });
        p.ClickButton(IDC_FM_BTN_SELECT_DIR);
        EXPECT_EQ(p.GetDlgItemText(IDC_FM_EDIT_FOLDER), folder);
        EXPECT_EQ(Column(Folder(p), 0), (std::vector<std::string>{"A.CSV"}));
        Folder(p).UserDoubleClick(0);
    });
    // The file is opened by its full path, the folder joined with the name in the row.
    EXPECT_EQ(host.OpenedFiles(), (std::vector<std::string>{folder + "/A.CSV"}));
}

}  // namespace
