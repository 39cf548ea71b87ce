// The location names dialog: rows, the size of label, the label checks of OK, the auto
// labeller over a range of rows, and label files saved and opened.
#include "FileCreateTestSupport.h"
#include "filecreate/LocationNamesDlg.h"
#include "platform/base/LineReader.h"
#include "resources/resource.h"
#include "tests/support/LongLineFile.h"

namespace {

using namespace platform::ui;

// Fixture for the tests that drive CLocationNames through the headless host. Box answers, file
// choices and modal handlers have to be queued before DoModal or before the click that needs them,
// because the handler does its typing and clicking while the dialog is running.
class LocationNames : public fctest::FileCreateTest {
protected:
    // A dialog of `locations` rows, size of label and its bound 5.
    void Prepare(CLocationNames& dlg, int locations, std::vector<std::string> labels = {}) {
        // These members stand in for what a calling dialog hands over. The size and its limit
        // start equal, so a test that needs room above the size raises m_nSizeLimit after this
        // call.
        dlg.m_nLocations = locations;
        dlg.m_nMaxSizeOfLabel = 19;
        dlg.m_nSizeOfLabel = dlg.m_nSizeLimit = 5;
        dlg.m_arrLabels = std::move(labels);
    }
    // Reads the list as the user sees it, top to bottom. Column 0 holds the row numbers counted
    // from 1 and column 1 the labels.
    static std::vector<std::string> Column(Dialog& d, int column) {
        auto* list = d.GetControl<ReportListControl>(IDC_FC_LIST_LABELS);
        std::vector<std::string> texts;
        for (int i = 0; i < list->GetItemCount(); ++i) texts.push_back(list->GetItemText(i, column));
        return texts;
    }
};

TEST_F(LocationNames, OkChecksTheSizeAndEveryLabel) {
    // The rows also fix the order of the checks. "ABCDE." is both too long (6 characters against
    // 5) and has a character that is not allowed, and the length message is the one expected. The
    // icon differs too: only the character check uses the exclamation mark.
    const struct {
        const char* says;
        const char* size;
        std::vector<std::string> labels;
        const char* box;
        unsigned icon;
    } rows[] = {
        {"no labels", "5", {}, "Location string cannot be empty", MB_ICONSTOP},
        {"size 0", "0", {"A", "B", "C"}, "Size of Label cannot be 0 or empty", MB_ICONSTOP},
        {"an empty size", "", {"A", "B", "C"}, "Size of Label cannot be 0 or empty", MB_ICONSTOP},
        {"size 16 over the bound 15", "16", {"A", "B", "C"}, "Valid Size of Label: 15",
         MB_ICONSTOP},
        {"a label of 6 with size 5, before its characters", "5", {"A", "ABCDE.", "C"},
         "Generated label string is larger than the size of label", MB_ICONSTOP},
        {"a label in lower case", "5", {"A", "b", "C"},
         "Valid supported characters A-Z, 0-9, -, +", MB_ICONEXCLAMATION},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.says);
        // The boxes of the previous row are cleared so that the count below belongs to this row
        // alone.
        host.ClearBoxes();
        host.AnswerBox(r.box, IDOK);
        CLocationNames dlg;
        Prepare(dlg, 3, r.labels);
        // The limit goes up to 15 while the size stays 5, so typing 16 is refused and the message
        // names 15.
        dlg.m_nSizeLimit = 15;
        bool open = false;
        host.OnModal([&](Dialog& d) {
            EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"1", "2", "3"}));
            d.TypeInto(IDC_FC_EDIT_SIZE_OF_LABEL, r.size);
            d.ClickButton(IDOK);
            // The state is read right after OK and before Cancel, since Cancel ends the dialog in
            // any case. Without the Cancel a refused dialog would have no way to end.
            open = !d.IsEnded();
            d.ClickButton(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(open);
        // Exactly one box means that the first failed check stops the others. ASSERT is used
        // because the next line indexes the first box.
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].Icon(), r.icon);
    }
    CLocationNames good;
    // Four labels for three locations: OK succeeds and the surplus "EXTRA" is cut off, leaving one
    // label per row.
    Prepare(good, 3, {"A1", "B-2", "C+3", "EXTRA"});
    host.OnModal([](Dialog& d) { d.ClickButton(IDOK); });
    EXPECT_EQ(good.DoModal(), IDOK);
    EXPECT_EQ(good.m_arrLabels, (std::vector<std::string>{"A1", "B-2", "C+3"}));
}

TEST_F(LocationNames, TheAutoLabellerFillsItsRangeOfRows) {
    CLocationNames dlg;
    // All ten rows begin as "X", so a row touched outside the chosen range would show up.
    Prepare(dlg, 10, std::vector<std::string>(10, "X"));
    host.OnModal([&](Dialog& d) {
        d.ClickButton(IDC_FC_BTN_AUTO_LABELER);
        // Start 3 and end 5 are row numbers counted from 1 with both ends included, so the items
        // at index 2, 3 and 4 become A, B and C and the rest keep their X.
        EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"X", "X", "A", "B", "C", "X", "X", "X",
                                                          "X", "X"}));
        d.ClickButton(IDC_FC_BTN_AUTO_LABELER);  // cancelled: nothing changes
        EXPECT_EQ(Column(d, 1)[5], "X");
        d.ClickButton(IDCANCEL);
    });
    // Two handlers are queued for the labeller, one for each press of its button: the first fills
    // the range, the second cancels. Both must be in place before DoModal, because the presses
    // happen inside it.
    host.OnModal(IDD_AUTO_LABELER, [](Dialog& d) {
        // Size of label 5 leaves the labeller 4 characters.
        EXPECT_EQ(d.GetControl<EditControl>(IDC_FC_EDIT_START_TEXT)->GetLimitText(), 4);
        d.TypeInto(IDC_FC_EDIT_START_INDEX, "3");
        d.TypeInto(IDC_FC_EDIT_END_INDEX, "5");
        d.TypeInto(IDC_FC_EDIT_START_TEXT, "A");
        d.ClickButton(IDOK);
    });
    host.OnModal(IDD_AUTO_LABELER, [](Dialog& d) { d.ClickButton(IDCANCEL); });
    dlg.DoModal();
}

TEST_F(LocationNames, LabelFilesAreSavedAndOpened) {
    CLocationNames dlg;
    Prepare(dlg, 3, {"A1", "B2", "C3"});
    // The chosen name has no extension. The file is expected as LABELS.ulb, so the dialog adds the
    // extension before it writes.
    host.AnswerSaveFile(work / "LABELS");
    host.OnModal([&](Dialog& d) {
        d.ClickButton(IDC_FC_BTN_SAVE_LABELS);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(fctest::ReadFile(work / "LABELS.ulb"), "\"A1\"\r\n\"B2\"\r\n\"C3\"\r\n");

    // Saved again under the same name: the question, and No keeps the file.
    host.AnswerSaveFile(work / "LABELS.ulb");
    host.AnswerBox("File already exists", IDNO);
    CLocationNames other;
    // Five rows against a file of three labels: opening replaces the first three and leaves the
    // last two at Q. The Q labels also differ from the file, so an overwrite despite the answer No
    // would be seen.
    Prepare(other, 5, {"Q", "Q", "Q", "Q", "Q"});
    host.AnswerOpenFile(work / "LABELS.ulb");
    host.OnModal([&](Dialog& d) {
        d.ClickButton(IDC_FC_BTN_SAVE_LABELS);
        d.ClickButton(IDC_FC_BTN_OPEN_LABELS);
        EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"A1", "B2", "C3", "Q", "Q"}));
        d.ClickButton(IDCANCEL);
    });
    other.DoModal();
    EXPECT_EQ(fctest::ReadFile(work / "LABELS.ulb"), "\"A1\"\r\n\"B2\"\r\n\"C3\"\r\n");
}

// A label file with a line longer than any that is read (hundreds of megabytes after its
// first label), or of short lines and larger than any label file may be, gives no labels: the
// box says the file could not be opened and the labels stay.
TEST_F(LocationNames, ALabelFileWithAHugeLineIsSaidAndGivesNoLabels) {
    // Both files begin with a good label, "A1", so a reader that kept what it had read before
    // giving up would change the first row. The second file is asked for at one above
    // kLargestSmallFile, just past the limit.
    ASSERT_TRUE(testsupport::WriteLongLineFile(work / "HUGE.ulb", "\"A1\"\r\n"));
    ASSERT_TRUE(testsupport::WriteFileOfShortLines(work / "LARGE.ulb", "\"A1\"\r\n",
                                                   platform::kLargestSmallFile + 1));
    for (const char* name : {"HUGE.ulb", "LARGE.ulb"}) {
        SCOPED_TRACE(name);
        host.ClearBoxes();
        CLocationNames dlg;
        Prepare(dlg, 2, {"Q", "R"});
        host.AnswerOpenFile(work / name);
        host.AnswerBox("Error opening file", IDOK);
        host.OnModal([&](Dialog& d) {
            d.ClickButton(IDC_FC_BTN_OPEN_LABELS);
            // The list is checked while the dialog is still open, as Cancel would hide a change
            // made to the rows.
            EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"Q", "R"}));
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
        ASSERT_EQ(host.Boxes().size(), 1u);
        // The message carries the full path of the chosen file after the fixed words.
        EXPECT_EQ(host.Boxes()[0].text, "Error opening file - " + (work / name));
        EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONERROR);
    }
}

}  // namespace
