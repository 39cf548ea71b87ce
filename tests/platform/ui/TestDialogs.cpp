/*
 * Defines the layouts and behaviour of a small test dialog, its nested dialog and two property
 * pages. Each template is handed by reference to the constructor of a dialog or page. When the
 * dialog opens, OnInitDialog fills its controls and may start a timer; DoDataExchange ties
 * controls to the public fields, and the message map leads clicks and posted packets to handlers.
 * Those handlers leave counts and values in public fields, which tests read afterwards. EditCell
 * works apart from this, on a dialog that already holds a report list.
 */
#include "tests/platform/ui/TestDialogs.h"

#include <functional>
#include <thread>

namespace testui {

using namespace platform::ui;

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for every dialog made from it. WS_GROUP on Mode A starts the radio group and WS_GROUP on the
// combo box ends it, so a control put between them must keep that order. Labels share the id -1
// because no code looks them up. The combo box height of 60 includes its drop-down list.
const DialogTemplate& TestTemplate() {
    static const DialogTemplate t{
        IDD_TEST,
        "Test Dialog",
        260,
        200,
        "MS Shell Dlg",
        8,
        {
            {ControlType::Static, -1, 7, 9, 40, 8, SS_LEFT, "Name:"},
            {ControlType::Edit, IDC_NAME, 50, 7, 100, 12, ES_AUTOHSCROLL | WS_TABSTOP, ""},
            {ControlType::Static, -1, 7, 25, 40, 8, SS_LEFT, "Count:"},
            {ControlType::Edit, IDC_COUNT, 50, 23, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP, ""},
            {ControlType::Static, -1, 7, 41, 40, 8, SS_LEFT, "Code:"},
            {ControlType::Edit, IDC_CODE, 50, 39, 60, 12, ES_UPPERCASE | WS_TABSTOP, ""},
            {ControlType::Static, -1, 7, 57, 40, 8, SS_LEFT, "Digits:"},
            {ControlType::Edit, IDC_DIGITS, 50, 55, 40, 12, ES_NUMBER | WS_TABSTOP, ""},
            {ControlType::CheckBox, IDC_ENABLE, 160, 7, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP,
             "Enable logging"},
            {ControlType::GroupBox, -1, 160, 20, 90, 50, BS_GROUPBOX, "Mode"},
            {ControlType::RadioButton, IDC_MODE_A, 166, 31, 70, 10,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "Mode A"},
            {ControlType::RadioButton, IDC_MODE_B, 166, 43, 70, 10, BS_AUTORADIOBUTTON, "Mode B"},
            {ControlType::RadioButton, IDC_MODE_C, 166, 55, 70, 10, BS_AUTORADIOBUTTON, "Mode C"},
            {ControlType::ComboBox, IDC_MEDIA, 50, 73, 60, 60,
             CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP, ""},
            {ControlType::ReportList, IDC_LIST, 7, 92, 246, 62,
             LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Progress, IDC_PROGRESS, 7, 158, 246, 8, 0, ""},
            {ControlType::Static, IDC_STATUS, 7, 170, 246, 8, SS_LEFT, "Ready"},
            {ControlType::Button, IDC_APPLY, 7, 181, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, "&Apply"},
            {ControlType::Button, IDC_NESTED, 61, 181, 50, 14, BS_PUSHBUTTON | WS_TABSTOP,
             "&Nested..."},
            {ControlType::Button, IDOK, 149, 181, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK"},
            {ControlType::Button, IDCANCEL, 203, 181, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, "Cancel"},
        },
        WS_CAPTION | WS_SYSMENU};
    return t;
}

// NestedDialog adds no handlers of its own, so what these two buttons do is left to the base
// class.
const DialogTemplate& NestedTemplate() {
    static const DialogTemplate t{
        IDD_NESTED,
        "Nested",
        120,
        50,
        "MS Shell Dlg",
        8,
        {
            {ControlType::Static, -1, 7, 7, 100, 8, SS_LEFT, "Retry?"},
            {ControlType::Button, IDOK, 7, 29, 50, 14, BS_DEFPUSHBUTTON, "OK"},
            {ControlType::Button, IDCANCEL, 63, 29, 50, 14, 0, "Cancel"},
        },
        WS_CAPTION | WS_SYSMENU};
    return t;
}

// Unlike the two dialogs above, the pages give no window style and take the template's default.
const DialogTemplate& PageOneTemplate() {
    static const DialogTemplate t{
        IDD_PAGE_ONE,
        "First",
        200,
        100,
        "MS Shell Dlg",
        8,
        {
            {ControlType::GroupBox, -1, 7, 7, 186, 40, BS_GROUPBOX, "Gauge"},
            {ControlType::Static, -1, 14, 22, 40, 8, SS_LEFT, "Text:"},
            {ControlType::Edit, IDC_NAME, 60, 20, 120, 12, ES_AUTOHSCROLL | WS_TABSTOP, ""},
            {ControlType::Button, IDC_APPLY, 14, 60, 60, 14, BS_PUSHBUTTON, "Refresh"},
        }};
    return t;
}

// Uses IDC_NAME for its edit just as page one does, because TestPage binds that one id whichever
// template it gets. The check box has no field in TestPage.
const DialogTemplate& PageTwoTemplate() {
    static const DialogTemplate t{
        IDD_PAGE_TWO,
        "Second",
        200,
        100,
        "MS Shell Dlg",
        8,
        {
            {ControlType::Static, -1, 7, 9, 40, 8, SS_LEFT, "Other:"},
            {ControlType::Edit, IDC_NAME, 50, 7, 120, 12, ES_AUTOHSCROLL | WS_TABSTOP, ""},
            {ControlType::CheckBox, IDC_ENABLE, 7, 30, 100, 10, BS_AUTOCHECKBOX, "Keep"},
        }};
    return t;
}

bool TestDialog::OnInitDialog() {
    // The choices go in before the base class call at the end, so the list already holds "SD", the
    // starting value of m_strMedia, when the base start-up runs.
    auto* media = GetControl<ComboBoxControl>(IDC_MEDIA);
    media->AddString("SD");
    media->AddString("Internal");
    auto* list = GetControl<ReportListControl>(IDC_LIST);
    list->InsertColumn(0, "File", LVCFMT_LEFT, 200);
    list->InsertColumn(1, "Size", LVCFMT_RIGHT, 80);
    const char* files[] = {"A.CSV", "B.CSV", "C.BMP"};
    for (int i = 0; i < 3; ++i) {
        list->InsertItem(i, files[i]);
        // InsertItem sets only the first column, so the size is added separately: rows 0, 1 and 2
        // get 100, 200 and 300.
        list->SetItemText(i, 1, std::to_string((i + 1) * 100));
    }
    auto* progress = GetControl<ProgressControl>(IDC_PROGRESS);
    progress->SetRange32(0, 100);
    progress->SetPos(40);
    // Whichever thread runs OnInitDialog counts as the UI thread. OnPacket later compares its own
    // thread's hash with this one.
    uiThread = std::hash<std::thread::id>()(std::this_thread::get_id());
    // The period must be set before the dialog is created; 0 leaves the timer off. The id 1 is the
    // one OnTimer counts.
    if (timerPeriodMs) SetTimer(1, timerPeriodMs);
    return Dialog::OnInitDialog();
}

// The radio group is named by its first button alone and goes into a single int. IDC_DIGITS is not
// bound to a field, so a test has to read that edit directly.
void TestDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(IDC_NAME, m_strName);
    dx.Text(IDC_COUNT, m_nCount);
    dx.Text(IDC_CODE, m_strCode);
    dx.Check(IDC_ENABLE, m_bEnable);
    dx.Radio(IDC_MODE_A, m_nMode);
    dx.ComboText(IDC_MEDIA, m_strMedia);
}

const MessageMap& TestDialog::GetMessageMap() const {
    // One static map serves all TestDialog objects, since its entries name member functions and
    // not an object. The base class's map is passed in along with them.
    static const MessageMap map(&Dialog::GetMessageMap(),
                                {
                                    Handle(Notify::Clicked, IDC_APPLY, &TestDialog::OnApply),
                                    Handle(Notify::Clicked, IDC_NESTED, &TestDialog::OnNested),
                                    HandleMessage(WM_TEST_PACKET, &TestDialog::OnPacket),
                                });
    return map;
}

void TestDialog::OnNested() {
    NestedDialog inner;
    // DoModal returns only when the inner dialog has closed, so the result is known before the
    // status text is built; a result of 1 shows "Nested ended with 1".
    nestedResult = inner.DoModal();
    SetDlgItemText(IDC_STATUS, "Nested ended with " + std::to_string(nestedResult));
}

void TestDialog::OnTimer(unsigned id) {
    if (id == 1) ++timerTicks;
}

// Keeps only the newest wParam, so after several packets lastPacket tells which one ran last.
LResult TestDialog::OnPacket(std::uintptr_t wParam, std::intptr_t) {
    lastPacket = wParam;
    packetOnUiThread = std::hash<std::thread::id>()(std::this_thread::get_id()) == uiThread;
    return 0;
}

void TestPage::DoDataExchange(DataExchange& dx) { dx.Text(IDC_NAME, m_strText); }

CellEditor* EditCell(Dialog& dialog, int listId, int item, int subItem) {
    auto* list = dialog.GetControl<ReportListControl>(listId);
    Rect cell;
    // The list is tested first because the second test calls through it. A missing list or a cell
    // without a rectangle gives null, and no editor is made.
    if (!list || !list->GetSubItemRect(item, subItem, cell)) return nullptr;
    // The dialog takes ownership of the editor through the unique_ptr. The returned pointer is
    // only borrowed and must not be deleted by the caller.
    auto* editor = static_cast<CellEditor*>(dialog.AddControl(
        std::make_unique<CellEditor>(list->GetItemText(item, subItem)), cell, list));
    editor->SetFocus();
    // The range 0 to -1 selects the whole text, so typing replaces the cell's old value.
    editor->SetSel(0, -1);
    return editor;
}

}  // namespace testui
