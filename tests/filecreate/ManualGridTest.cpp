// The manual grid dialogs (2D, 3D and 4D MANUAL): numbers of locations, labels edited in the
// location names dialog, the increment rules and the file with its label blocks.
#include <filesystem>

#include "FileCreateTestSupport.h"
#include "filecreate/UfhDialogs.h"
#include "resources/resource.h"

namespace {

using namespace platform::ui;

// Fixture for the manual grid dialogs. These refuse to create a file until each dimension has as
// many labels as locations, so the tests fill the dimensions one by one through the nested
// location names dialog before pressing OK.
class ManualGrid : public fctest::FileCreateTest {
protected:
    // Labels of a dimension from a .ulb file, through its location names dialog.
    void LabelsFrom(Dialog& d, int dimension, const std::vector<std::string>& labels,
                    int expectedSize) {
        // The text has the form that label files have on disk: each label in quotes, each line
        // ended by CR LF.
        std::string text;
        for (const auto& l : labels) text += "\"" + l + "\"\r\n";
        const std::string path = work / ("dim" + std::to_string(dimension) + ".ulb");
        fctest::WriteFile(path, text);
        // The number fields of the dimensions lie three control ids apart, while the Location
        // Names buttons used below are consecutive. The number is typed first because the names
        // dialog takes its row count from it and OK compares it with the labels.
        d.TypeInto(IDC_FC_EDIT_LOCATIONS_1 + 3 * dimension, std::to_string(labels.size()));
        host.AnswerOpenFile(path);
        // The file choice and this handler are queued before the button is clicked, because the
        // click runs the names dialog. The handler first checks the offered size of label, which
        // depends on the labels already given to the other dimensions.
        host.OnModal(IDD_LOCATION_NAMES, [=](Dialog& names) {
            EXPECT_EQ(names.GetDlgItemText(IDC_FC_EDIT_SIZE_OF_LABEL),
                      std::to_string(expectedSize));
            names.ClickButton(IDC_FC_BTN_OPEN_LABELS);
            names.ClickButton(IDOK);
        });
        d.ClickButton(IDC_FC_BTN_LOCATION_NAMES_1 + dimension);
    }
};

TEST_F(ManualGrid, A2DManualFileHoldsItsLabelBlocks) {
    host.AnswerBox("Successfully created file  GRIDM.CSV", IDOK);
    CFileType2DManualTALVO dlg;
    dlg.m_strProduct = "TALVO 9";
    dlg.m_strFileType = "2D MANUAL";
    host.OnModal([&](Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "2D MANUAL");
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_BTN_LOCATION_NAMES_1), "Location Names");
        // The first increment starts at the last dimension, here the second of two.
        EXPECT_EQ(d.GetControl<ComboBoxControl>(IDC_FC_COMBO_1ST_INC)->GetWindowText(),
                  "Dimension 2");
        d.TypeInto(IDC_FC_EDIT_FILENAME, "gridm");
        LabelsFrom(d, 0, {"A1", "A2", "A3"}, 19);        // nothing in dimension 2 yet
        LabelsFrom(d, 1, {"R-1", "R-2", "R-3", "R-4", "R+5"}, 18);  // 20 less "A1"
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The whole file is compared with the golden one byte for byte, so a change of the written
    // format needs a new golden file too. The fixed clock and time zone of the fixture keep any
    // date in it constant.
    EXPECT_EQ(DataFile("GRIDM.CSV"),
              fctest::ReadFile(fctest::SourceDir() + "/golden/UFH_2DMANUAL_GRIDM.CSV"));
    EXPECT_EQ(dlg.m_strFileType, "2D-MANUAL");  // the writer keeps the file's Type value
}

TEST_F(ManualGrid, ThreeAndFourDimensionFilesHoldEveryLabelBlock) {
    host.AnswerBox("Successfully created file  TANKM.CSV", IDOK);
    CFileType3DManualTALVO three;
    three.m_strProduct = "TALVO 7";
    three.m_strFileType = "3D MANUAL";
    host.OnModal([&](Dialog& d) {
        d.TypeInto(IDC_FC_EDIT_FILENAME, "tankm");
        LabelsFrom(d, 0, {"N-1", "S-1"}, 18);  // 20 less two dimensions of 1
        // An identifier has 20 characters for all dimensions together. "N-1" takes 3 and the still
        // empty third dimension counts as 1, which leaves 16. The third dimension gets the same
        // 16, from 20 less 3 less 1 for the labels A to C.
        LabelsFrom(d, 1, {"A", "B", "C"}, 16);
        LabelsFrom(d, 2, {"E1"}, 16);
        d.GetControl<ComboBoxControl>(IDC_FC_COMBO_PATTERN)->UserSelect(2);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(three.DoModal(), IDOK);
    EXPECT_EQ(DataFile("TANKM.CSV"),
              fctest::ReadFile(fctest::SourceDir() + "/golden/UFH_3DMANUAL_TANKM.CSV"));
    EXPECT_EQ(three.m_strFileType, "3D-MANUAL");

    host.AnswerBox("Successfully created file  FOURM.CSV", IDOK);
    CFileType4DManualTALVO four;
    four.m_strProduct = "TALVO FD";
    four.m_strFileType = "4D MANUAL";
    host.OnModal([&](Dialog& d) {
        d.TypeInto(IDC_FC_EDIT_FILENAME, "fourm");
        LabelsFrom(d, 0, {"A"}, 17);
        LabelsFrom(d, 1, {"B"}, 17);
        LabelsFrom(d, 2, {"C"}, 17);
        // The offered size depends on the other three dimensions only, 20 less 1 less 1 less 1.
        // That this dimension's own labels are two characters long does not lower it.
        LabelsFrom(d, 3, {"D1", "D2"}, 17);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(four.DoModal(), IDOK);
    EXPECT_EQ(DataFile("FOURM.CSV"),
              fctest::ReadFile(fctest::SourceDir() + "/golden/UFH_4DMANUAL_FOURM.CSV"));
    EXPECT_EQ(four.m_strFileType, "4D-MANUAL");
}

TEST_F(ManualGrid, ChecksRefuseAndKeepTheDialogOpen) {
    // The rows show which check comes first. In the rows about 101 locations and equal increments
    // no labels were edited either, yet their own messages appear, so the label counts are
    // compared after the numbers and the increments. UserSelect counts from 0: 1 picks Dimension
    // 2, which the second increment already has in 3D, and 3 picks Dimension 4, where the first
    // increment starts in 4D.
    const struct {
        const char* says;
        int dimensions;
        // Runs after the file name is typed and just before OK, so it makes the one change that
        // the row is about.
        std::function<void(Dialog&)> enter;
        const char* box;
        // 0 means that the row makes no claim about the focus, and the check is skipped.
        int focus;
    } rows[] = {
        {"no labels edited", 3, [](Dialog&) {},
         "Location strings count in this dimension must match number of Locations",
         IDC_FC_EDIT_LOCATIONS_1},
        {"101 locations", 3, [](Dialog& d) { d.TypeInto(IDC_FC_EDIT_LOCATIONS_1 + 3, "101"); },
         "Valid Number of Locations 1-100", IDC_FC_EDIT_LOCATIONS_1 + 3},
        {"both increments Dimension 2", 3,
         [](Dialog& d) { d.GetControl<ComboBoxControl>(IDC_FC_COMBO_1ST_INC)->UserSelect(1); },
         "1st Inc value cannot be equal to 2nd Inc value", 0},
        {"4D with 1st and 3rd the same", 4,
         [](Dialog& d) { d.GetControl<ComboBoxControl>(IDC_FC_COMBO_3RD_INC)->UserSelect(3); },
         "Two Inc values cannot be same", 0},
        {"an empty number stops Create File with the exchange's message", 3,
         [](Dialog& d) { d.TypeInto(IDC_FC_EDIT_LOCATIONS_1, ""); }, "Enter an integer.",
         IDC_FC_EDIT_LOCATIONS_1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.says);
        host.ClearBoxes();
        host.AnswerBox(r.box, IDOK);
        // A new dialog for each row, held by the common base class, so that nothing entered in one
        // row reaches the next.
        std::unique_ptr<CManualGridDialog> dlg;
        if (r.dimensions == 3)
            dlg = std::make_unique<CFileType3DManualTALVO>();
        else
            dlg = std::make_unique<CFileType4DManualTALVO>();
        dlg->m_strProduct = "TALVO 7";
        int focus = 0;
        bool open = false;
        host.OnModal([&](Dialog& d) {
            d.TypeInto(IDC_FC_EDIT_FILENAME, "g");
            r.enter(d);
            d.ClickButton(IDOK);
            open = !d.IsEnded();
            // The focus is read before Cancel is clicked, while it is still where the refusal put
            // it. GetFocus may give null, which is turned into 0.
            focus = d.GetFocus() ? d.GetFocus()->GetDlgCtrlID() : 0;
            d.ClickButton(IDCANCEL);
        });
        dlg->DoModal();
        EXPECT_TRUE(open);
        // One box only: a refusal ends the checks at the first finding.
        EXPECT_EQ(host.Boxes().size(), 1u);
        if (r.focus) {
            EXPECT_EQ(focus, r.focus);
        }
    }
    // Each row typed the name "g", so a file written by any refused dialog would be G.CSV.
    EXPECT_FALSE(std::filesystem::exists(DataPath("G.CSV")));
}

TEST_F(ManualGrid, The4DIncrementsStartFromTheLastDimensionAndNoKeepsTheDialogOpen) {
    // The file has to be there before OK so that the question is asked. Its text "old" tells a
    // kept file from a rewritten one.
    fctest::WriteFile(DataPath("FOUR.CSV"), "old");
    host.AnswerBox("File already exists", IDNO);
    CFileType4DManualTALVO dlg;
    dlg.m_strProduct = "TALVO FD";
    bool open = false;
    host.OnModal([&](Dialog& d) {
        // The increments start by counting down from the last dimension: the first stands at 4 and
        // the third at 2.
        EXPECT_EQ(d.GetControl<ComboBoxControl>(IDC_FC_COMBO_1ST_INC)->GetWindowText(),
                  "Dimension 4");
        EXPECT_EQ(d.GetControl<ComboBoxControl>(IDC_FC_COMBO_3RD_INC)->GetWindowText(),
                  "Dimension 2");
        d.TypeInto(IDC_FC_EDIT_FILENAME, "four");
        LabelsFrom(d, 0, {"A"}, 17);  // 20 less three dimensions of 1
        LabelsFrom(d, 1, {"B"}, 17);
        LabelsFrom(d, 2, {"C"}, 17);
        LabelsFrom(d, 3, {"D1", "D2"}, 17);
        // The labels are complete, so OK passes the checks and gets as far as the question. The
        // answer No then leaves the dialog open with the old file in place.
        d.ClickButton(IDOK);
        open = !d.IsEnded();
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(open);
    EXPECT_EQ(DataFile("FOUR.CSV"), "old");
}

}  // namespace
