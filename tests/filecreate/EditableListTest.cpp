// Editing a label in its cell: the clicks that open the editor, the text it hands the cell,
// Enter, Esc and the loss of focus that end it.
#include "FileCreateTestSupport.h"
#include "filecreate/EditableList.h"
#include "filecreate/LocationNamesDlg.h"
#include "resources/resource.h"

namespace {

using namespace platform::ui;

class EditableList : public fctest::FileCreateTest {
protected:
    static Point CellCentre(ReportListControl& list, int row, int column) {
        Rect r;
        EXPECT_TRUE(list.GetSubItemRect(row, column, r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static CInPlaceEdit* Editor(Dialog& d) {
        for (const auto& c : d.Controls()) {
            if (auto* e = dynamic_cast<CInPlaceEdit*>(c.get())) return e;
        }
        return nullptr;
    }
    void Run(const std::function<void(Dialog&, ReportListControl&)>& inDialog) {
        CLocationNames dlg;
        dlg.m_nLocations = 4;
        dlg.m_nMaxSizeOfLabel = 19;
        dlg.m_nSizeOfLabel = dlg.m_nSizeLimit = 5;
        dlg.m_arrLabels = {"OLD1", "OLD2"};
        host.OnModal([&](Dialog& d) {
            inDialog(d, *d.GetControl<ReportListControl>(IDC_FC_LIST_LABELS));
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }
};

TEST_F(EditableList, ASecondClickOnALabelOpensTheEditorAndTypingReachesTheCell) {
    Run([&](Dialog& d, ReportListControl& list) {
        list.UserClickAt(CellCentre(list, 1, 1));
        EXPECT_EQ(Editor(d), nullptr);  // the first click only selects the row
        EXPECT_NE(list.GetItemState(1, LVIS_FOCUSED), 0u);
        list.UserClickAt(CellCentre(list, 1, 0));
        EXPECT_EQ(Editor(d), nullptr);  // the number column of that row is not edited
        list.UserClickAt(CellCentre(list, 1, 1));
        CInPlaceEdit* editor = Editor(d);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetWindowText(), "OLD2");
        int start = 0, end = 0;
        editor->GetSel(start, end);
        EXPECT_EQ(end - start, 4);  // the whole text selected
        EXPECT_EQ(d.GetFocus(), editor);
        Rect cell;
        list.GetSubItemRect(1, 1, cell);
        EXPECT_EQ(editor->GetWindowRect().left, cell.left + 4);
        EXPECT_LE(editor->GetWindowRect().right, list.GetClientRect().right);

        editor->UserType("a1");
        EXPECT_EQ(editor->GetWindowText(), "a1");
        EXPECT_EQ(list.GetItemText(1, 1), "A1");
        editor->UserSetText("a");  // a Delete or a paste reaches the cell as well
        EXPECT_EQ(list.GetItemText(1, 1), "A");
        d.PressKey(VK_RETURN);
        EXPECT_FALSE(d.IsEnded());  // Enter ends the edit, not the dialog
        host.DrainPosted();
        EXPECT_EQ(Editor(d), nullptr);
        EXPECT_EQ(list.GetItemText(1, 1), "A");
    });
}

TEST_F(EditableList, EscRestoresTheCellAndAClickBelowTheRowsHitsNothing) {
    Run([&](Dialog& d, ReportListControl& list) {
        list.UserClickAt(CellCentre(list, 0, 1));
        list.UserClickAt(CellCentre(list, 0, 1));
        ASSERT_NE(Editor(d), nullptr);
        Editor(d)->UserType("ZZ");
        EXPECT_EQ(list.GetItemText(0, 1), "ZZ");
        d.PressKey(VK_ESCAPE);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(list.GetItemText(0, 1), "OLD1");
        host.DrainPosted();
        EXPECT_EQ(Editor(d), nullptr);

        Rect last;
        list.GetSubItemRect(3, 1, last);
        int column = 9;
        EXPECT_EQ(filecreate::HitTestCell(list, {last.left + 2, last.bottom + 40}, &column), -1);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(filecreate::BeginCellEdit(d, list, 0, 2), nullptr);  // no such column
    });
}

TEST_F(EditableList, ARefusedSizeOfLabelOpensNoEditor) {
    // Each click is refused with the message.
    host.AnswerBox("Size of Label cannot be 0 or empty", IDOK);
    host.AnswerBox("Size of Label cannot be 0 or empty", IDOK);
    Run([&](Dialog& d, ReportListControl& list) {
        d.TypeInto(IDC_FC_EDIT_SIZE_OF_LABEL, "0");
        list.UserClickAt(CellCentre(list, 0, 1));
        list.UserClickAt(CellCentre(list, 0, 1));
        EXPECT_EQ(Editor(d), nullptr);
    });
}

}  // namespace
