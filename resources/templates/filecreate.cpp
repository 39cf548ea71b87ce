// Dialog templates of file creation: the file-type choice page and the file-type dialogs of
// the older models. The dialogs share one grid: labels in columns at x 10, 144, 278 (62 wide),
// their fields at x 74, 208, 342 (60 wide), rows 20 units apart, the buttons bottom right.
#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Templates.h"
#include "resources/resource.h"

namespace resources {

using namespace platform::ui;

namespace {

// ES_UPPERCASE turns letters into capitals as they are typed, so the fields, the file name among
// them, read back in upper case.
constexpr unsigned kEdit = ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Pick-only lists: the user cannot enter a value that the list lacks.
constexpr unsigned kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// Takes the y of the row, the same value its field gets. The text is 8 high and the field 14, so
// adding (14 - 8) / 2 = 3 centres it: a label for row 50 lands at y 53.
ControlTemplate Label(int id, int x, int y, const char* text) {
    return {ControlType::Static, id, x, y + 3, 62, 8, SS_LEFT, text};
}
// The default width keeps a field inside its column: from x 74 it ends at 134, 10 units before the
// next label at 144. The file name passes 130 and ends at 204, so nothing can stand beside it.
ControlTemplate Edit(int id, int x, int y, int cx = 60) {
    return {ControlType::Edit, id, x, y, cx, 14, kEdit, ""};
}
// The height of 60 is that of the opened list, so it may overlap the rows below.
ControlTemplate List(int id, int x, int y, int cx = 60) {
    return {ControlType::ComboBox, id, x, y, cx, 60, kList, ""};
}
// Create File and Cancel at the bottom right of a dialog `cx` wide, at height y.
std::vector<ControlTemplate> Buttons(int cx, int y) {
    // Both x values count back from the right edge. In a dialog 214 wide, Create File starts at 78
    // and Cancel at 144, which leaves 6 units between them and 10 to the edge.
    return {
        {ControlType::Button, IDOK, cx - 136, y, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP,
         "&Create File"},
        {ControlType::Button, IDCANCEL, cx - 70, y, 60, 14, BS_PUSHBUTTON | WS_TABSTOP,
         "Ca&ncel"},
    };
}
// File Name and Save, the first two rows of every older dialog.
std::vector<ControlTemplate> NameAndSaveMode() {
    return {
        Label(IDC_FC_LABEL_FILENAME, 10, 10, "File Name"),
        Edit(IDC_FC_EDIT_FILENAME, 74, 10, 130),
        Label(IDC_FC_LABEL_SAVEMODE, 10, 30, "Save"),
        List(IDC_FC_COMBO_SAVEMODE, 74, 30, 80),
    };
}

// The caller's fields must start at y 50, since rows 10 and 30 are taken, and must end above cy -
// 22, where the buttons go. Nothing here checks this. In BOILER the last row ends at 110 + 14 =
// 124 and the buttons start at 156 - 22 = 134, so another row needs a larger cy.
DialogTemplate OlderDialog(int id, const char* caption, int cx, int cy,
                           std::vector<ControlTemplate> fields, unsigned style) {
    // Name and save mode come first, then the fields, then the buttons. Win32 takes the tab order
    // from this order.
    std::vector<ControlTemplate> controls = NameAndSaveMode();
    controls.insert(controls.end(), fields.begin(), fields.end());
    // The buttons are 14 high, so starting at cy - 22 leaves 8 units below them.
    for (ControlTemplate& b : Buttons(cx, cy - 22)) controls.push_back(b);
    return {id, caption, cx, cy, "MS Shell Dlg", 8, controls, style};
}

}  // namespace

// clang-format off
const std::vector<DialogTemplate>& FilecreateTemplates() {
    // The choice page is a child window without buttons of its own, so it does not go through
    // OlderDialog. The dialogs reuse control ids, such as IDC_FC_COMBO_1ST_INC in three of them,
    // so an id identifies a control only within its dialog.
    static const std::vector<DialogTemplate> t = {
        {IDD_FILECREATE_TYPE_PAGE, "File Create", 499, 340, "MS Shell Dlg", 8, {
            {ControlType::Static, IDC_FC_LABEL_PRODUCT, 20, 23, 62, 8, SS_LEFT, "Select Product"},
            {ControlType::ComboBox, IDC_FC_COMBO_PRODUCT, 86, 20, 160, 120, kList, ""},
            {ControlType::Static, IDC_FC_LABEL_TYPE, 20, 47, 62, 8, SS_LEFT, "Type"},
            {ControlType::ComboBox, IDC_FC_COMBO_TYPE, 86, 44, 160, 160, kList, ""},
            {ControlType::Picture, IDC_FC_LOGO, 470, 320, 15, 13, SS_BITMAP, ""},
        }, WS_CHILD},

        OlderDialog(IDD_FILETYPE_LINEAR, "LINEAR", 214, 120, {
            Label(IDC_FC_LABEL_START, 10, 50, "Start"), Edit(IDC_FC_EDIT_START, 74, 50),
            Label(IDC_FC_LABEL_END, 10, 70, "End"), Edit(IDC_FC_EDIT_END, 74, 70),
        }, WS_CAPTION),

        OlderDialog(IDD_FILETYPE_2D, "2D", 278, 136, {
            Label(IDC_FC_LABEL_START_COL, 10, 50, "Start Col"), Edit(IDC_FC_EDIT_START_COL, 74, 50),
            Label(IDC_FC_LABEL_START_ROW, 144, 50, "Start Row"), Edit(IDC_FC_EDIT_START_ROW, 208, 50),
            Label(IDC_FC_LABEL_END_COL, 10, 70, "End Col"), Edit(IDC_FC_EDIT_END_COL, 74, 70),
            Label(IDC_FC_LABEL_END_ROW, 144, 70, "End Row"), Edit(IDC_FC_EDIT_END_ROW, 208, 70),
            Label(IDC_FC_LABEL_1ST_INC, 10, 90, "1st Inc"), List(IDC_FC_COMBO_1ST_INC, 74, 90),
        }, WS_CAPTION | WS_SYSMENU),

        OlderDialog(IDD_FILETYPE_3D, "3D", 412, 136, {
            Label(IDC_FC_LABEL_START_COL, 10, 50, "Start Col"), Edit(IDC_FC_EDIT_START_COL, 74, 50),
            Label(IDC_FC_LABEL_START_ROW, 144, 50, "Start Row"), Edit(IDC_FC_EDIT_START_ROW, 208, 50),
            Label(IDC_FC_LABEL_START_ELEV, 278, 50, "Start Elev"), Edit(IDC_FC_EDIT_START_ELEV, 342, 50),
            Label(IDC_FC_LABEL_END_COL, 10, 70, "End Col"), Edit(IDC_FC_EDIT_END_COL, 74, 70),
            Label(IDC_FC_LABEL_END_ROW, 144, 70, "End Row"), Edit(IDC_FC_EDIT_END_ROW, 208, 70),
            Label(IDC_FC_LABEL_END_ELEV, 278, 70, "End Elev"), Edit(IDC_FC_EDIT_END_ELEV, 342, 70),
            Label(IDC_FC_LABEL_1ST_INC, 10, 90, "1st Inc"), List(IDC_FC_COMBO_1ST_INC, 74, 90),
            Label(IDC_FC_LABEL_2ND_INC, 144, 90, "2nd Inc"), List(IDC_FC_COMBO_2ND_INC, 208, 90),
        }, WS_CAPTION | WS_SYSMENU),

        OlderDialog(IDD_FILETYPE_BOILER, "BOILER", 278, 156, {
            Label(IDC_FC_LABEL_START_TUBE, 10, 50, "Start Tube"), Edit(IDC_FC_EDIT_START_TUBE, 74, 50),
            Label(IDC_FC_LABEL_START_ELEV, 144, 50, "Start Elev"), Edit(IDC_FC_EDIT_START_ELEV, 208, 50),
            Label(IDC_FC_LABEL_END_TUBE, 10, 70, "End Tube"), Edit(IDC_FC_EDIT_END_TUBE, 74, 70),
            Label(IDC_FC_LABEL_END_ELEV, 144, 70, "End Elev"), Edit(IDC_FC_EDIT_END_ELEV, 208, 70),
            Label(IDC_FC_LABEL_TESTPTS, 10, 90, "Test Pts"), List(IDC_FC_COMBO_TESTPTS, 74, 90),
            Label(IDC_FC_LABEL_ELEV_UNITS, 144, 90, "Elevation Units"),
            List(IDC_FC_COMBO_ELEV_UNITS, 208, 90),
            Label(IDC_FC_LABEL_1ST_INC, 10, 110, "1st Inc"), List(IDC_FC_COMBO_1ST_INC, 74, 110),
            Label(IDC_FC_LABEL_2ND_INC, 144, 110, "2nd Inc"), List(IDC_FC_COMBO_2ND_INC, 208, 110),
        }, WS_CAPTION | WS_SYSMENU),
    };
    // Built on the first call and shared by later ones.
    return t;
}
// clang-format on

}  // namespace resources
