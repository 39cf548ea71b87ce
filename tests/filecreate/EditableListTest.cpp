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

// The cell a click at a pixel of the labels' list falls on: each row names the pixel by the
// edges of a cell's rectangle after a change to the list.
TEST_F(EditableList, AClickFallsOnTheCellWhoseRectangleHoldsItsPixel) {
    struct Case {
        const char* behaviour;
        std::function<void(ReportListControl&)> change;
        int cellRow, cellColumn;                     // the rectangle the pixel is named by
        std::function<Point(const Rect& cell)> at;
        int row, column;
    };
    const auto none = [](ReportListControl&) {};
    const Case cases[] = {
        {"the first pixel of a label cell is in the label column", none, 1, 1,
         [](const Rect& c) { return Point{c.left, c.top}; }, 1, 1},
        {"the last pixel of a number cell is in the number column", none, 1, 0,
         [](const Rect& c) { return Point{c.right - 1, c.bottom - 1}; }, 1, 0},
        {"a row's bottom edge is the next row's top", none, 1, 1,
         [](const Rect& c) { return Point{c.left, c.bottom}; }, 2, 1},
        {"a click below the last row hits nothing", none, 3, 1,
         [](const Rect& c) { return Point{c.left, c.bottom + 1}; }, -1, 0},
        {"a click right of the label column hits nothing", none, 1, 1,
         [](const Rect& c) { return Point{c.right, c.top}; }, -1, 0},
        {"a list not in report view gives the row and the first column",
         [](ReportListControl& l) { l.ModifyStyle(LVS_TYPEMASK, LVS_LIST); }, 1, 1,
         [](const Rect& c) { return Point{c.left + 2, c.top + 2}; }, 1, 0},
        {"scrolled right, the label cell's moved left edge is in the label column",
         [](ReportListControl& l) {
             l.SetColumnWidth(1, l.GetClientRect().Width());
             l.Scroll(40, 0);
             ASSERT_EQ(l.GetScrollX(), 40);
         },
         1, 1, [](const Rect& c) { return Point{c.left, c.top}; }, 1, 1},
        {"scrolled right, the client's first pixel column is in the number column",
         [](ReportListControl& l) {
             l.SetColumnWidth(1, l.GetClientRect().Width());
             l.Scroll(40, 0);
         },
         1, 0, [](const Rect& c) { return Point{0, c.top}; }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Run([&](Dialog&, ReportListControl& list) {
            c.change(list);
            Rect cell;
            ASSERT_TRUE(list.GetSubItemRect(c.cellRow, c.cellColumn, cell));
            int column = 9;
            EXPECT_EQ(filecreate::HitTestCell(list, c.at(cell), &column), c.row);
            EXPECT_EQ(column, c.column);
        });
    }
}

// The rule of the first click follows the row that has the focus, whether a click or an arrow
// key moved it there.
TEST_F(EditableList, AClickOnTheFocusedRowsLabelOpensTheEditorWhateverFocusedIt) {
    Run([&](Dialog& d, ReportListControl& list) {
        list.UserClickAt(CellCentre(list, 2, 1));
        d.PressKey(VK_UP);
        ASSERT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
        list.UserClickAt(CellCentre(list, 2, 1));
        EXPECT_EQ(Editor(d), nullptr);  // row 3 had lost the focus to row 2
        d.PressKey(VK_DOWN);
        ASSERT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
        list.UserClickAt(CellCentre(list, 3, 1));
        ASSERT_NE(Editor(d), nullptr);
        EXPECT_EQ(Editor(d)->m_nRow, 3);
    });
}

// Typing widens the editor to its text (in the list's font, with 5 pixels to spare) up to the
// list's client area, and it never narrows.
TEST_F(EditableList, TheEditorWidensToItsTextUpToTheListsClientArea) {
    Run([&](Dialog& d, ReportListControl& list) {
        list.UserClickAt(CellCentre(list, 1, 1));
        list.UserClickAt(CellCentre(list, 1, 1));
        CInPlaceEdit* editor = Editor(d);
        ASSERT_NE(editor, nullptr);
        const Rect start = editor->GetWindowRect();
        const DialogTemplate& font = d.Template();
        const auto widthOf = [&](const std::string& text) {
            return host.TextWidth(font.fontName, font.fontPointSize, text) + 5;
        };
        std::string text;
        while (widthOf(text) <= start.Width()) text += "W";
        editor->UserSetText(text);
        EXPECT_EQ(editor->GetWindowRect().left, start.left);
        EXPECT_EQ(editor->GetWindowRect().Width(), widthOf(text));
        EXPECT_EQ(editor->GetWindowRect().top, start.top);
        EXPECT_EQ(editor->GetWindowRect().bottom, start.bottom);
        editor->UserSetText(text + std::string(200, 'W'));
        EXPECT_EQ(editor->GetWindowRect().right, list.GetClientRect().right);
        editor->UserSetText("W");
        EXPECT_EQ(editor->GetWindowRect().right, list.GetClientRect().right);
        // The client area is the list's as its window shows it, beside a scroll bar.
        list.SetClientSize(list.GetClientRect().Width() - 17, list.GetClientRect().Height());
        d.PressKey(VK_RETURN);
        host.DrainPosted();
        list.UserClickAt(CellCentre(list, 1, 1));
        editor = Editor(d);
        ASSERT_NE(editor, nullptr);
        editor->UserSetText(std::string(200, 'W'));
        EXPECT_EQ(editor->GetWindowRect().right, list.GetClientRect().right);
    });
}

// The row below the last one the list shows whole is hit by a click on its visible part; the
// editor scrolls it into view.
TEST_F(EditableList, TheRowCutOffAtTheBottomScrollsIntoViewForItsEditor) {
    CLocationNames dlg;
    dlg.m_nLocations = 100;
    dlg.m_nMaxSizeOfLabel = 19;
    dlg.m_nSizeOfLabel = dlg.m_nSizeLimit = 5;
    host.OnModal([&](Dialog& d) {
        auto& list = *d.GetControl<ReportListControl>(IDC_FC_LIST_LABELS);
        const int rows = list.GetCountPerPage();
        list.SetClientSize(list.GetClientRect().Width(), rows * list.GetRowHeight() + 6);
        ASSERT_EQ(list.GetCountPerPage(), rows);
        Rect cut;
        ASSERT_TRUE(list.GetSubItemRect(rows, 1, cut));
        const Point visible{cut.left + 2, cut.top + 2};
        int column = 0;
        EXPECT_EQ(filecreate::HitTestCell(list, visible, &column), rows);
        EXPECT_EQ(column, 1);
        list.UserClickAt(visible);
        EXPECT_EQ(list.GetTopIndex(), 0);  // the first click only selects
        list.UserClickAt(visible);
        ASSERT_NE(Editor(d), nullptr);
        EXPECT_EQ(list.GetTopIndex(), 1);
        Rect row;
        list.GetItemRect(rows, row);
        EXPECT_LE(row.bottom, list.GetClientRect().bottom);
        EXPECT_EQ(Editor(d)->GetWindowRect().top, row.top);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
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
