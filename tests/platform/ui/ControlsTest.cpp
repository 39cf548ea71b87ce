// Controls as the user and the program use them, inside a small modeless dialog that records
// the notifications it gets.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/base/Clock.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/Ui.h"
#include "tests/platform/ui/TestDialogs.h"

using namespace platform::ui;

namespace {

enum : int {
    IDC_UPPER = 100,
    IDC_DIGITS,
    IDC_READONLY,
    IDC_MULTI,
    IDC_DROPLIST,
    IDC_DROPDOWN,
    IDC_SORTED,
    IDC_REPORT,
    IDC_SINGLE,
    IDC_VIRTUAL,
    IDC_TREE,
    IDC_SLIDER,
    IDC_LISTBOX
};

DialogTemplate ControlsTemplate() {
    return {
        1,
        "Controls",
        300,
        300,
        "MS Shell Dlg",
        8,
        {
            {ControlType::Edit, IDC_UPPER, 5, 5, 80, 12, ES_UPPERCASE, ""},
            {ControlType::Edit, IDC_DIGITS, 5, 20, 80, 12, ES_NUMBER, ""},
            {ControlType::Edit, IDC_READONLY, 5, 35, 80, 12, ES_READONLY, "fixed"},
            {ControlType::Edit, IDC_MULTI, 5, 50, 80, 40, ES_MULTILINE | ES_WANTRETURN, ""},
            {ControlType::ComboBox, IDC_DROPLIST, 100, 5, 80, 60, CBS_DROPDOWNLIST, ""},
            {ControlType::ComboBox, IDC_DROPDOWN, 100, 20, 80, 60, CBS_DROPDOWN, ""},
            {ControlType::ComboBox, IDC_SORTED, 100, 35, 80, 60, CBS_DROPDOWNLIST | CBS_SORT, ""},
            {ControlType::ReportList, IDC_REPORT, 5, 100, 200, 80, LVS_REPORT, ""},
            {ControlType::ReportList, IDC_SINGLE, 5, 185, 200, 40, LVS_REPORT | LVS_SINGLESEL, ""},
            {ControlType::ReportList, IDC_VIRTUAL, 5, 230, 200, 60, LVS_REPORT | LVS_OWNERDATA, ""},
            {ControlType::Tree, IDC_TREE, 210, 100, 80, 80, TVS_HASBUTTONS, ""},
            {ControlType::Slider, IDC_SLIDER, 210, 185, 80, 15, TBS_HORZ, ""},
            {ControlType::ListBox, IDC_LISTBOX, 210, 205, 80, 40, LBS_SORT | LBS_NOTIFY, ""},
        }};
}

class Recorder : public Dialog {
public:
    Recorder() : Dialog(ControlsTemplate()) {}
    std::vector<std::string> log;
    int displayRequests = 0;
    bool refuseExpand = false;

    void OnNotify(NotifyInfo& info, LResult* result) {
        *result = 0;
        switch (info.code) {
            case Notify::GetDisplayText:
                ++displayRequests;
                *info.text =
                    "row " + std::to_string(info.item) + "." + std::to_string(info.subItem);
                return;
            case Notify::ItemChanged:
                log.push_back("changed " + std::to_string(info.item) + " " +
                              std::to_string(info.oldState) + "->" + std::to_string(info.newState));
                return;
            case Notify::Click:
                log.push_back("click " + std::to_string(info.item));
                return;
            case Notify::KeyDown:
                log.push_back("key " + std::to_string(info.key) + (info.ctrl ? "+ctrl" : "") +
                              (IsKeyDown(VK_CONTROL) ? "+held" : ""));
                return;
            case Notify::ColumnClick:
                log.push_back("column " + std::to_string(info.subItem));
                return;
            case Notify::ItemExpanding:
                log.push_back("expanding");
                *result = refuseExpand ? 1 : 0;
                return;
            case Notify::ItemExpanded:
                log.push_back("expanded");
                return;
            case Notify::Change:
                log.push_back("change");
                return;
            case Notify::SelChange:
                log.push_back("selchange");
                return;
            case Notify::EditChange:
                log.push_back("editchange");
                return;
            case Notify::Scroll:
                log.push_back("scroll " + std::to_string(info.pos));
                return;
            default:
                return;
        }
    }
    const MessageMap& GetMessageMap() const override {
        static const MessageMap map{
            Handle(Notify::GetDisplayText, IDC_REPORT, &Recorder::OnNotify),
            Handle(Notify::GetDisplayText, IDC_VIRTUAL, &Recorder::OnNotify),
            Handle(Notify::ItemChanged, IDC_REPORT, &Recorder::OnNotify),
            Handle(Notify::ItemChanged, IDC_SINGLE, &Recorder::OnNotify),
            Handle(Notify::Click, IDC_REPORT, &Recorder::OnNotify),
            Handle(Notify::KeyDown, IDC_REPORT, &Recorder::OnNotify),
            Handle(Notify::ColumnClick, IDC_REPORT, &Recorder::OnNotify),
            Handle(Notify::ItemExpanding, IDC_TREE, &Recorder::OnNotify),
            Handle(Notify::ItemExpanded, IDC_TREE, &Recorder::OnNotify),
            Handle(Notify::Change, IDC_UPPER, &Recorder::OnNotify),
            Handle(Notify::Change, IDC_DIGITS, &Recorder::OnNotify),
            Handle(Notify::SelChange, IDC_DROPLIST, &Recorder::OnNotify),
            Handle(Notify::EditChange, IDC_DROPDOWN, &Recorder::OnNotify),
            Handle(Notify::Scroll, IDC_SLIDER, &Recorder::OnNotify),
        };
        return map;
    }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create());
        dlg.log.clear();
    }
    HeadlessHost host;
    ScopedHost useHost{host};
    Recorder dlg;
    template <class C>
    C& Get(int id) {
        C* c = dlg.GetControl<C>(id);
        EXPECT_NE(c, nullptr) << id;
        return *c;
    }
};

TEST_F(ControlsTest, EditFiltersApplyToTypedInputOnly) {
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    } cases[] = {
        {IDC_UPPER, "ab-c1", "AB-C1"},
        {IDC_DIGITS, "12a3.4", "1234"},
        {IDC_READONLY, "new", "fixed"},
        {IDC_MULTI, "line1\r\nline2", "line1\r\nline2"},
    };
    for (const Case& c : cases) {
        auto& e = Get<EditControl>(c.id);
        e.UserSetText(c.typed);
        EXPECT_EQ(e.GetWindowText(), c.shown) << c.typed;
    }
    // The program's own text is kept as it is.
    auto& upper = Get<EditControl>(IDC_UPPER);
    upper.SetWindowText("mixed Case");
    EXPECT_EQ(upper.GetWindowText(), "mixed Case");

    // The limit cuts typing; Backspace edits at the caret.
    auto& digits = Get<EditControl>(IDC_DIGITS);
    digits.SetWindowText("");
    digits.SetLimitText(4);
    dlg.SetFocus(&digits);
    dlg.TypeText("123456");
    EXPECT_EQ(digits.GetWindowText(), "1234");
    dlg.PressKey(VK_BACK);
    EXPECT_EQ(digits.GetWindowText(), "123");

    // Appending to a multi-line edit the way a terminal does.
    auto& multi = Get<EditControl>(IDC_MULTI);
    multi.SetWindowText("a\r\n");
    multi.SetSel(3, 3);
    multi.ReplaceSel("b\r\n");
    EXPECT_EQ(multi.GetWindowText(), "a\r\nb\r\n");
    EXPECT_EQ(multi.GetLineCount(), 3);
}

// The selection the user makes in the editor is the field's: after the keyboard's entry
// selected the whole text, a caret moved to the end takes Enter there, and a change typed in
// the middle leaves the caret where the editor shows it, for the next letter.
TEST_F(ControlsTest, AnEditKeepsTheUsersSelectionForTheKeysTheDialogTakes) {
    auto& multi = Get<EditControl>(IDC_MULTI);
    dlg.SetFocus(&multi);
    dlg.TypeText("a1\r\na2");
    dlg.GoToDlgCtrl(&multi);  // the keyboard's entry selects it all
    const int n = static_cast<int>(multi.GetWindowText().size());
    multi.UserSelect(n, n);  // End, as the editor reports it
    dlg.PressKey(VK_RETURN);
    dlg.TypeText("a3");
    EXPECT_EQ(multi.GetWindowText(), "a1\r\na2\r\na3");
    multi.UserSelect(4, 0);  // a selection made backwards
    int start = -1, end = -1;
    multi.GetSel(start, end);
    EXPECT_EQ(std::to_string(start) + "-" + std::to_string(end), "0-4");
    // A letter typed after "a1" as the editor reports it: its text and its caret.
    multi.UserSetText("a1b\r\na2\r\na3", 3, 3);
    dlg.TypeText("c");
    EXPECT_EQ(multi.GetWindowText(), "a1bc\r\na2\r\na3");
}

// A digits-only box refuses a letter typed over its selected value: the value, the selection
// and the page (no Change) stay as they were; a digit typed over it replaces it.
TEST_F(ControlsTest, ADigitsOnlyEditRefusesALetterTypedOverItsSelection) {
    auto& digits = Get<EditControl>(IDC_DIGITS);
    dlg.SetFocus(&digits);
    struct Case {
        int selStart, selEnd;  // -1: to the end
        const char* typed;
        const char* shown;
        int caretStart, caretEnd;
        bool changed;
    } cases[] = {
        {0, -1, "x", "25", 0, 2, false},
        {0, 1, "x", "25", 0, 1, false},
        {2, 2, "x", "25", 2, 2, false},
        {0, -1, "-", "25", 0, 2, false},
        {0, -1, "7", "7", 1, 1, true},
        {1, 2, "x4", "24", 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + std::to_string(c.selStart) + ".." +
                     std::to_string(c.selEnd));
        digits.SetWindowText("25");
        digits.SetSel(c.selStart, c.selEnd);
        dlg.log.clear();
        dlg.TypeText(c.typed);
        EXPECT_EQ(digits.GetWindowText(), c.shown);
        int start = -1, end = -1;
        digits.GetSel(start, end);
        EXPECT_EQ(start, c.caretStart);
        EXPECT_EQ(end, c.caretEnd);
        EXPECT_EQ(!dlg.log.empty(), c.changed);
    }
}

TEST_F(ControlsTest, EditSendsChangeOnceForEachRealChange) {
    auto& upper = Get<EditControl>(IDC_UPPER);
    upper.UserSetText("abc");
    upper.UserSetText("ABC");  // the same text after upper-casing: no change
    EXPECT_EQ(dlg.log, std::vector<std::string>{"change"});
}

TEST_F(ControlsTest, ComboFindsTheFirstItemStartingWithTheTextWithoutCase) {
    auto& c = Get<ComboBoxControl>(IDC_DROPLIST);
    for (const char* s : {"Alpha", "beta", "ALPHABET", "Gamma"}) c.AddString(s);
    struct Case {
        int startAfter;
        const char* text;
        int found;
        int exact;
    } cases[] = {
        {-1, "alp", 0, -1},                             // first match from the top
        {0, "alp", 2, -1},                              // search starts after the given item
        {2, "ALP", 0, -1},                              // and wraps round to the top
        {-1, "BETA", 1, 1},                             // exact, without case
        {-1, "delta", -1, -1},                          // none
        {-1, "alphabets", -1, -1}, {10, "gam", 3, -1},  // a start past the end searches everything
        {-1, "", -1, -1},                               // an empty text finds nothing
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.FindString(k.startAfter, k.text), k.found) << k.text << " " << k.startAfter;
        EXPECT_EQ(c.FindStringExact(k.startAfter, k.text), k.exact) << k.text;
    }
    EXPECT_EQ(c.SelectString(-1, "gam"), 3);
    EXPECT_EQ(c.GetWindowText(), "Gamma");
    EXPECT_EQ(c.SelectString(-1, "zzz"), CB_ERR);
    EXPECT_EQ(c.GetCurSel(), 3);  // a failed select keeps the selection
    EXPECT_EQ(c.SelectString(-1, ""), CB_ERR);
    EXPECT_EQ(c.GetCurSel(), 3);
    EXPECT_EQ(c.SetCurSel(9), CB_ERR);
    EXPECT_EQ(c.GetCurSel(), -1);

    auto& sorted = Get<ComboBoxControl>(IDC_SORTED);
    for (const char* s : {"delta", "Alpha", "charlie", "Bravo"}) sorted.AddString(s);
    std::vector<std::string> order;
    for (int i = 0; i < sorted.GetCount(); ++i) order.push_back(sorted.GetLBText(i));
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));
}

TEST_F(ControlsTest, ComboUserSelectionAndTyping) {
    auto& list = Get<ComboBoxControl>(IDC_DROPLIST);
    list.AddString("SD");
    list.AddString("Internal");
    list.UserSelect(1);
    EXPECT_EQ(list.GetWindowText(), "Internal");
    auto& drop = Get<ComboBoxControl>(IDC_DROPDOWN);
    drop.AddString("dir");
    drop.UserSelect(0);
    drop.UserSetEditText("dir /sd");
    EXPECT_EQ(drop.GetWindowText(), "dir /sd");
    EXPECT_EQ(drop.GetCurSel(), -1);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"selchange", "editchange"}));
}

TEST_F(ControlsTest, ComboTextExchangeSelectsTheItemTheTextStarts) {
    auto& drop = Get<ComboBoxControl>(IDC_DROPDOWN);
    auto& list = Get<ComboBoxControl>(IDC_DROPLIST);
    for (ComboBoxControl* c : {&drop, &list}) {
        c->AddString("SD Card");
        c->AddString("Internal");
    }
    struct Case {
        int id;
        std::string member;
        int selected;
        std::string shown;
    } cases[] = {
        {IDC_DROPDOWN, "int", 1, "Internal"},  // the item the text starts is selected
        {IDC_DROPDOWN, "USB", -1, "USB"},      // no such item: the text goes into the edit field
        {IDC_DROPDOWN, "", -1, ""},           {IDC_DROPLIST, "sd", 0, "SD Card"},
        {IDC_DROPLIST, "USB", -1, ""},  // a drop-down list cannot show a text of its own
        {IDC_DROPLIST, "", -1, ""},
    };
    for (Case& c : cases) {
        auto& combo = Get<ComboBoxControl>(c.id);
        combo.SetCurSel(-1);
        DataExchange load(dlg, false);
        load.ComboText(c.id, c.member);
        EXPECT_EQ(combo.GetCurSel(), c.selected) << c.member;
        EXPECT_EQ(combo.GetWindowText(), c.shown) << c.member;
    }
    // Saving takes what the field shows, typed or picked.
    drop.UserSetEditText("dir /sd");
    list.UserSelect(1);
    std::string typed, picked;
    DataExchange save(dlg, true);
    save.ComboText(IDC_DROPDOWN, typed);
    save.ComboText(IDC_DROPLIST, picked);
    EXPECT_EQ(typed, "dir /sd");
    EXPECT_EQ(picked, "Internal");
}

class ReportTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        auto& l = Get<ReportListControl>(IDC_REPORT);
        l.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        l.InsertColumn(1, "Size", LVCFMT_RIGHT, 60);
        for (int i = 0; i < 20; ++i) {
            l.InsertItem(i, "F" + std::to_string(i));
            l.SetItemText(i, 1, std::to_string(100 - i));
            l.SetItemData(i, 1000 + i);
        }
        dlg.log.clear();
    }
    ReportListControl& list() { return Get<ReportListControl>(IDC_REPORT); }
};

TEST_F(ReportTest, ClickSelectsOneRowAndNotifiesInOrder) {
    list().UserClick(3);
    EXPECT_EQ(list().GetSelectedItems(), std::vector<int>{3});
    EXPECT_EQ(list().GetSelectionMark(), 3);
    EXPECT_EQ(list().GetNextItem(-1, LVNI_FOCUSED), 3);
    dlg.log.clear();
    list().UserClick(5);
    // The old row loses its selection and focus before the new row gets both.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"changed 3 3->1", "changed 3 1->0",
                                                 "changed 5 0->3", "click 5"}));
    EXPECT_EQ(list().GetSelectedItems(), std::vector<int>{5});
    list().UserClick(8, 0, /*ctrl=*/true);
    list().UserClick(10, 0, false, /*shift=*/true);
    EXPECT_EQ(list().GetSelectedItems(), (std::vector<int>{8, 9, 10}));
    list().UserClick(-1);  // a click below the rows clears the selection
    EXPECT_EQ(list().GetSelectedCount(), 0);
}

TEST_F(ReportTest, KeysMoveTheSelectionAndSendKeyDown) {
    dlg.SetFocus(&list());
    list().UserClick(0);
    dlg.log.clear();
    dlg.PressKey(VK_DOWN);
    dlg.PressKey(VK_DOWN);
    dlg.PressKey(VK_UP);
    EXPECT_EQ(list().GetSelectedItems(), std::vector<int>{1});
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "key 40"), 2);
    dlg.PressKey('C', /*ctrl=*/true);  // a copy key reaches the owner with its modifier
    EXPECT_EQ(dlg.log.back(), "key 67+ctrl+held");
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));  // only while the key is handled
    dlg.PressKey(VK_END);
    EXPECT_EQ(list().GetSelectedItems(), std::vector<int>{19});
    EXPECT_GT(list().GetTopIndex(), 0);  // scrolled to show the last row
    Rect r;
    ASSERT_TRUE(list().GetItemRect(19, r));
    EXPECT_LE(r.bottom, list().GetClientRect().bottom);
}

TEST_F(ReportTest, SingleSelectionListKeepsOneRowSelected) {
    auto& single = Get<ReportListControl>(IDC_SINGLE);
    single.InsertColumn(0, "Name");
    single.InsertItem(0, "a");
    single.InsertItem(1, "b");
    single.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    single.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(single.GetSelectedItems(), std::vector<int>{1});
    single.UserClick(0, 0, /*ctrl=*/true);
    EXPECT_EQ(single.GetSelectedItems(), std::vector<int>{0});
}

TEST_F(ReportTest, SortByItemDataCarriesTextsAndSelection) {
    list().UserClick(0);  // F0, data 1000
    list().SortItems([](std::uintptr_t a, std::uintptr_t b) { return a > b ? -1 : a < b ? 1 : 0; });
    EXPECT_EQ(list().GetItemText(0, 0), "F19");
    EXPECT_EQ(list().GetItemText(0, 1), "81");
    EXPECT_EQ(list().GetItemData(19), 1000u);
    EXPECT_EQ(list().GetSelectedItems(), std::vector<int>{19});
    list().UserClickColumn(1);
    EXPECT_EQ(dlg.log.back(), "column 1");
    EXPECT_EQ(list().SetSortArrow(1, false), -1);
    EXPECT_EQ(list().SetSortArrow(0, true), 1);
}

TEST_F(ReportTest, CellGeometryAndHitTest) {
    int rowH = list().GetRowHeight(), head = list().GetHeaderHeight();
    Rect cell;
    ASSERT_TRUE(list().GetSubItemRect(2, 1, cell));
    EXPECT_EQ(cell, (Rect{100, head + 2 * rowH, 160, head + 3 * rowH}));
    int sub = -1;
    EXPECT_EQ(list().HitTest({120, head + 2 * rowH + 1}, &sub), 2);
    EXPECT_EQ(sub, 1);
    EXPECT_EQ(list().HitTest({170, head + 1}, &sub), -1);  // right of the last column
    EXPECT_EQ(list().HitTest({5, head - 1}, &sub), -1);    // on the header
    list().Scroll(0, 3 * rowH);
    EXPECT_EQ(list().GetTopIndex(), 3);
    EXPECT_EQ(list().HitTest({5, head + 1}), 3);
    ASSERT_TRUE(list().GetItemRect(3, cell));
    EXPECT_EQ(cell.top, head);
}

// Where a pixel of the list lands: each row names the point by the edges of a cell's rectangle
// (as GetSubItemRect gives it), after a change to the list, and the row and column HitTest
// finds there. Every pixel a hit finds lies in that cell's rectangle, whose width is the
// header's width of its column.
TEST_F(ReportTest, HitTestFindsTheCellWhoseRectangleHoldsThePixel) {
    struct Case {
        const char* behaviour;
        std::function<void(ReportListControl&)> change;
        std::function<Point(const Rect& cell)> at;  // from the rectangle of row 2, column 0
        int row, column;
    };
    const auto none = [](ReportListControl&) {};
    // The columns a little wider than the list, scrolled right by 30 pixels.
    const auto scrollRight = [](ReportListControl& l) {
        l.SetColumnWidth(0, l.GetClientRect().Width() - 20);
        l.Scroll(30, 0);
        ASSERT_EQ(l.GetScrollX(), 30);
    };
    const Case cases[] = {
        {"a cell's top left pixel is the cell's", none,
         [](const Rect& c) { return Point{c.left, c.top}; }, 2, 0},
        {"the last pixel of a cell's width is the cell's", none,
         [](const Rect& c) { return Point{c.right - 1, c.top}; }, 2, 0},
        {"the pixel on a cell's right edge is the next column's first", none,
         [](const Rect& c) { return Point{c.right, c.top}; }, 2, 1},
        {"the last pixel row of a row is the row's", none,
         [](const Rect& c) { return Point{c.left, c.bottom - 1}; }, 2, 0},
        {"the pixel row on a row's bottom edge is the next row's first", none,
         [](const Rect& c) { return Point{c.left, c.bottom}; }, 3, 0},
        {"the pixel right of the last column hits nothing", none,
         [](const Rect& c) { return Point{c.right + 60, c.top}; }, -1, 0},
        {"the header hits nothing", none,
         [](const Rect& c) { return Point{c.left, c.top - 2 * (c.bottom - c.top) - 1}; }, -1, 0},
        {"below the last row hits nothing",
         [](ReportListControl& l) {
             while (l.GetItemCount() > 3) l.DeleteItem(3);
         },
         [](const Rect& c) { return Point{c.left, c.bottom + 1}; }, -1, 0},
        {"without a header the rows start at the top pixel",
         [](ReportListControl& l) { l.ModifyStyle(0, LVS_NOCOLUMNHEADER); },
         [](const Rect& c) { return Point{c.left, c.top - 2 * (c.bottom - c.top)}; }, 0, 0},
        {"scrolled right, the next column starts at the cell's moved right edge", scrollRight,
         [](const Rect& c) { return Point{c.right, c.top}; }, 2, 1},
        {"scrolled right, the client's first pixel column is in the scrolled column",
         scrollRight, [](const Rect& c) { return Point{0, c.top}; }, 2, 0},
        {"a column of width 0 is never hit",
         [](ReportListControl& l) { l.SetColumnWidth(0, 0); },
         [](const Rect& c) { return Point{c.left, c.top}; }, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        ReportListControl& l = list();
        // The list as the fixture made it: header, widths, twenty rows, no scroll.
        l.ModifyStyle(LVS_NOCOLUMNHEADER, 0);
        l.SetColumnWidth(0, 100);
        l.Scroll(-l.GetScrollX(), -l.GetTopIndex() * l.GetRowHeight());
        while (l.GetItemCount() < 20) l.InsertItem(l.GetItemCount(), "F");
        c.change(l);
        Rect cell;
        ASSERT_TRUE(l.GetSubItemRect(2, 0, cell));
        const Point p = c.at(cell);
        int column = -1;
        EXPECT_EQ(l.HitTest(p, &column), c.row);
        EXPECT_EQ(column, c.column);
        if (c.row < 0) continue;
        Rect hit;
        ASSERT_TRUE(l.GetSubItemRect(c.row, c.column, hit));
        EXPECT_TRUE(hit.Contains(p));
        EXPECT_EQ(hit.Width(), l.GetColumnWidth(c.column));
    }
}

TEST_F(ControlsTest, EditorMadeOverACellIsTheListsChildAndTakesEnterEscAndFocusLoss) {
    testui::TestDialog cells;
    host.OnModal([&](Dialog& d) {
        auto* list = d.GetControl<ReportListControl>(testui::IDC_LIST);
        list->SetColumnWidth(0, 600);  // wider than the list: it scrolls
        list->Scroll(30, 0);           // to the right: the cell's rectangle moves with it
        Rect cell;
        ASSERT_TRUE(list->GetSubItemRect(1, 1, cell));
        EXPECT_EQ(cell.left, 600 - 30);
        int subItem = -1;
        EXPECT_EQ(list->HitTest({cell.left + 1, cell.top + 1}, &subItem), 1);
        EXPECT_EQ(subItem, 1);

        testui::CellEditor* editor = testui::EditCell(d, testui::IDC_LIST, 1, 1);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetParentControl(), list);
        EXPECT_EQ(editor->GetWindowRect(), cell);
        EXPECT_EQ(editor->GetWindowText(), list->GetItemText(1, 1));
        EXPECT_EQ(d.GetFocus(), editor);
        d.PressKey(VK_RETURN);  // the editor's, not the default button's
        d.PressKey(VK_ESCAPE);  // the editor's, not Cancel
        EXPECT_FALSE(d.IsEnded());
        d.SetFocus(testui::IDC_NAME);
        EXPECT_EQ(editor->events, (std::vector<std::string>{"enter", "esc", "focus lost"}));
        // The editor goes with its list.
        d.RemoveControl(list);
        EXPECT_EQ(d.GetDlgItem(testui::IDC_CELL_EDITOR), nullptr);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(cells.DoModal(), IDOK);
}

TEST_F(ReportTest, CallbackTextIsAskedOfTheOwner) {
    list().SetItemTextCallback(4, 1);
    EXPECT_EQ(list().GetItemText(4, 1), "row 4.1");
    EXPECT_EQ(list().GetItemText(4, 0), "F4");
    EXPECT_EQ(dlg.displayRequests, 1);
}

TEST_F(ControlsTest, VirtualListAsksOnlyForTheRowsRead) {
    auto& v = Get<ReportListControl>(IDC_VIRTUAL);
    v.InsertColumn(0, "ID");
    v.InsertColumn(1, "Value");
    v.SetItemCount(100000);
    EXPECT_EQ(v.GetItemCount(), 100000);
    EXPECT_EQ(dlg.displayRequests, 0);
    EXPECT_EQ(v.GetItemText(99999, 1), "row 99999.1");
    EXPECT_EQ(dlg.displayRequests, 1);
    EXPECT_EQ(v.InsertItem(0, "x"), -1);  // rows belong to the owner
    v.UserClick(99998);
    dlg.SetFocus(&v);
    dlg.PressKey(VK_DOWN);
    EXPECT_EQ(v.GetSelectedItems(), std::vector<int>{99999});
    EXPECT_EQ(v.GetNextItem(-1, LVNI_SELECTED), 99999);
    v.SetItemCount(10);  // the selection past the new end goes
    EXPECT_EQ(v.GetSelectedCount(), 0);
}

TEST_F(ControlsTest, TreeExpandingMayBeRefused) {
    auto& t = Get<TreeControl>(IDC_TREE);
    TreeItem sd = t.InsertItem("sd");
    TreeItem log = t.InsertItem("datalog", sd);
    t.SetItemData(log, 7);
    EXPECT_EQ(t.GetChildItem(sd), log);
    EXPECT_EQ(t.GetParentItem(log), sd);
    EXPECT_EQ(t.GetItemData(log), 7u);
    dlg.refuseExpand = true;
    t.UserExpand(sd, true);
    EXPECT_FALSE(t.IsExpanded(sd));
    dlg.refuseExpand = false;
    t.UserExpand(sd, true);
    EXPECT_TRUE(t.IsExpanded(sd));
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"expanding", "expanding", "expanded"}));
    t.UserSelect(log);
    EXPECT_EQ(t.GetSelectedItem(), log);
    t.DeleteItem(sd);
    EXPECT_EQ(t.GetSelectedItem(), 0u);
    EXPECT_EQ(t.GetCount(), 0);
}

// Typing in a tree moves to the next shown item whose text begins with what was typed:
// characters within the interval make one prefix, the same character again goes on to the
// next item it begins, a pause starts a new prefix; folded branches are passed over.
TEST_F(ControlsTest, TypingInATreeMovesToTheItemItsTextBegins) {
    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};
    auto& t = Get<TreeControl>(IDC_TREE);
    const TreeItem top = t.InsertItem("/");
    std::map<std::string, TreeItem> items;
    for (const char* name : {"bin", "Boot", "dev", "home", "hidden", "boxes"})
        items[name] = t.InsertItem(name, top);
    items["bbb"] = t.InsertItem("bbb", items["dev"]);  // folded: not shown
    t.Expand(top, TVE_EXPAND);
    t.SelectItem(top);
    const struct {
        const char* typed;
        int pauseMs;  // before the characters
        const char* selected;
    } steps[] = {
        {"b", 0, "bin"},
        {"b", 0, "Boot"},     // the same letter again: the next it begins
        {"b", 0, "boxes"},    // past the folded "bbb"
        {"b", 0, "bin"},      // round to the first again
        {"h", 2000, "home"},  // after a pause: a new prefix
        {"i", 0, "hidden"},   // "hi"
        {"D", 2000, "dev"},   // without regard to case
        {"x", 2000, "dev"},   // nothing begins with it: the selection stays
        {"BOO", 2000, "Boot"},  // "b" and "bo" hold on boxes, "boo" goes on to Boot
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        clock.Advance(step.pauseMs * 1000);
        for (const char* c = step.typed; *c; ++c) {
            t.UserChar(*c);
            clock.Advance(100 * 1000);
        }
        const TreeItem selected = t.GetSelectedItem();
        EXPECT_EQ(t.GetItemText(selected), step.selected);
    }
}

TEST_F(ControlsTest, SliderMovesAndReports) {
    auto& s = Get<RangeControl>(IDC_SLIDER);
    s.SetRange(0, 50);
    s.UserSetPos(80);
    EXPECT_EQ(s.GetPos(), 50);
    EXPECT_EQ(dlg.log, std::vector<std::string>{"scroll 50"});
}

TEST_F(ControlsTest, ProgressKeepsItsPositionInARange32) {
    auto p = std::make_unique<ProgressControl>(500, 0, "");
    p->SetRange32(0, 3000000);
    p->SetPos(2500000);
    EXPECT_EQ(p->GetPos(), 2500000);
    p->SetPos(-5);
    EXPECT_EQ(p->GetPos(), 0);
}

TEST_F(ControlsTest, SortedListBoxAndItsSelection) {
    auto& lb = Get<ListBoxControl>(IDC_LISTBOX);
    lb.AddString("b");
    lb.AddString("A");
    lb.AddString("c");
    EXPECT_EQ(lb.GetText(0), "A");
    lb.UserSelect(2);
    EXPECT_EQ(lb.GetCurSel(), 2);
    lb.DeleteString(0);
    EXPECT_EQ(lb.GetCurSel(), 1);  // the selection stays on its item
}

}  // namespace
