// Templates of the tool pages: the file converter page, the outside converter page, the file
// merge page (the folder and its first file on the left, the matching files and the merged
// file on the right) and the user velocity page (positions as the page was designed).
#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/resource.h"

namespace resources {

using namespace platform::ui;

// clang-format off
const std::vector<DialogTemplate>& ToolPageTemplates() {
    // Shared by the push buttons of the pages below. WS_TABSTOP puts them in the Tab order, which
    // follows the order of the entries in a page's list, so moving an entry also moves its turn
    // under Tab.
    constexpr unsigned kButton = BS_PUSHBUTTON | WS_TABSTOP;
    // For the path fields of the two converter pages. ES_AUTOHSCROLL lets a path longer than the
    // box scroll sideways instead of stopping at its width. There is no WS_TABSTOP, so Tab passes
    // these fields by; the edits of the merge and velocity pages write out their own style because
    // they add it.
    constexpr unsigned kPathEdit = ES_AUTOHSCROLL | WS_BORDER;
    // Style of both lists on the merge page. LVS_SHOWSELALWAYS keeps the chosen rows marked when
    // the focus moves on to a button. A report list takes several selected rows unless
    // LVS_SINGLESEL is added: the folder list adds it, as there is one first file, while the
    // matching list leaves it out so that several files can be picked.
    constexpr unsigned kList = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    // CBS_DROPDOWN gives a text box that can be typed in as well as a list. CBS_SORT orders the
    // entries by text, so an entry's index need not be the order in which it was added; find it by
    // its text. The height of 60 in the entries includes the dropped list, which is why the first
    // box (top 37) may reach past the top of the second (55).
    constexpr unsigned kUnitsCombo = CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL |
                                     WS_TABSTOP;
    // An entry gives type, id, left, top, width, height, style and text, in dialog units. Edges
    // are kept in line by hand: on the converter page 30 + 330 leaves a gap of 10 before Browse at
    // 370, which ends at 430 like the progress bar (75 + 355). IDC_TOOLS_LOGO stands on all four
    // pages, so a control must be looked up within its own page. WS_GROUP on the first radio
    // button starts the group that the second one joins, so those two must stay together in this
    // order.
    static const std::vector<DialogTemplate> t = {
        {IDD_FILECONVERTER_PAGE, "File Converter", 475, 282, "MS Shell Dlg", 8, {
            {ControlType::Static, IDC_FC_STATIC_NATIVE_FILE, 30, 25, 400, 8, SS_LEFT,
             "&Select a native datalogger binary file (*.TVO) to convert to ASCII (*.CSV) format"},
            {ControlType::Edit, IDC_FC_EDIT_FILE, 30, 38, 330, 14, kPathEdit, "", false, true},
            {ControlType::Button, IDC_FC_BTN_BROWSE, 370, 38, 60, 14, kButton, "&Browse"},
            {ControlType::GroupBox, IDC_FC_GROUP_OUTPUT_FORMAT, 30, 62, 130, 50, BS_GROUPBOX,
             "Output &Format"},
            {ControlType::RadioButton, IDC_FC_RADIO_DETAILED, 42, 76, 100, 10,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "&Detailed"},
            {ControlType::RadioButton, IDC_FC_RADIO_GRID, 42, 92, 100, 10, BS_AUTORADIOBUTTON,
             "&Grid"},
            {ControlType::Button, IDC_FC_BTN_CONVERT, 30, 124, 70, 16, kButton, "&Convert",
             false, true},
            {ControlType::Static, IDC_FC_LABEL_PROGRESS, 30, 156, 40, 8, SS_LEFT, "Progress:"},
            {ControlType::Progress, IDC_FC_PROGRESS, 75, 154, 355, 12, WS_BORDER, ""},
            {ControlType::Static, IDC_FC_LABEL_STATUS, 30, 176, 40, 8, SS_LEFT, "Status:"},
            {ControlType::Static, IDC_FC_STATUS, 75, 176, 355, 40, SS_LEFT, ""},
            {ControlType::Picture, IDC_TOOLS_LOGO, 322, 261, 15, 13, SS_BITMAP, ""},
        }, WS_CHILD},

        {IDD_FILECONVERT_PAGE, "PRAQ File Convert", 475, 282, "MS Shell Dlg", 8, {
            {ControlType::Button, IDC_PQ_BTN_SELECT_FILE, 30, 25, 100, 16, kButton,
             "&Select File to Convert"},
            {ControlType::Static, IDC_PQ_LABEL_FILE, 30, 52, 40, 8, SS_LEFT, "File:"},
            {ControlType::Edit, IDC_PQ_EDIT_FILE, 75, 50, 355, 14, kPathEdit, "", false, true},
            {ControlType::Button, IDC_PQ_BTN_CONVERT, 30, 76, 70, 16, kButton, "&Convert",
             false, true},
            {ControlType::Static, IDC_PQ_LABEL_PROGRESS, 30, 106, 40, 8, SS_LEFT, "Progress:"},
            {ControlType::Progress, IDC_PQ_PROGRESS, 75, 104, 355, 12, WS_BORDER, ""},
            {ControlType::Static, IDC_PQ_LABEL_STATUS, 30, 126, 40, 8, SS_LEFT, "Status:"},
            {ControlType::Static, IDC_PQ_STATUS, 75, 126, 355, 24, SS_LEFT, ""},
            {ControlType::Picture, IDC_TOOLS_LOGO, 322, 261, 15, 13, SS_BITMAP, ""},
        }, WS_CHILD},

        {IDD_FILEMERGE_PAGE, "File Merge", 475, 282, "MS Shell Dlg", 8, {
            {ControlType::GroupBox, IDC_FM_GROUP_SELECT, 7, 7, 226, 248, BS_GROUPBOX,
             "Select File"},
            {ControlType::Button, IDC_FM_BTN_SELECT_DIR, 14, 20, 104, 14, kButton,
             "Select Directory"},
            {ControlType::Button, IDC_FM_BTN_REFRESH_DIR, 122, 20, 104, 14, kButton,
             "Refresh Directory"},
            {ControlType::Edit, IDC_FM_EDIT_FOLDER, 14, 38, 212, 12,
             ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Static, IDC_FM_LABEL_FIRST_FILE, 14, 56, 150, 8, SS_LEFT,
             "Select First File"},
            {ControlType::ReportList, IDC_FM_LIST_FOLDER, 14, 66, 212, 162, kList | LVS_SINGLESEL,
             ""},
            {ControlType::Button, IDC_FM_BTN_SEARCH, 122, 234, 104, 14, kButton,
             "Search Matching Files >>", false, true},
            {ControlType::GroupBox, IDC_FM_GROUP_MERGE, 242, 7, 226, 248, BS_GROUPBOX,
             "Merge Files"},
            {ControlType::Static, IDC_FM_LABEL_MERGED_FILE, 249, 22, 150, 8, SS_LEFT,
             "Enter name for merged file"},
            {ControlType::Edit, IDC_FM_EDIT_MERGED_FILE, 249, 34, 212, 12,
             ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, "", false, true},
            {ControlType::Static, IDC_FM_LABEL_MATCHING, 249, 56, 150, 8, SS_LEFT,
             "Matching files"},
            {ControlType::ReportList, IDC_FM_LIST_MATCHING, 249, 66, 212, 162, kList, ""},
            {ControlType::Button, IDC_FM_BTN_MERGE, 357, 234, 104, 14, kButton,
             "Merge Selected Files", false, true},
            {ControlType::Picture, IDC_TOOLS_LOGO, 322, 261, 15, 13, SS_BITMAP, ""},
        }, WS_CHILD},

        {IDD_USER_VELOCITY_PAGE, "Set User Velocity", 475, 282, "MS Shell Dlg", 8, {
            {ControlType::GroupBox, IDC_STATIC, 40, 22, 348, 78, BS_GROUPBOX, ""},
            {ControlType::Static, IDC_UV_LABEL_VELOCITY1, 66, 40, 80, 8, SS_LEFT,
             "User Velocity1"},
            {ControlType::Edit, IDC_UV_EDIT_VELOCITY1, 155, 37, 40, 14,
             ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Static, IDC_UV_LABEL_VELOCITY2, 66, 56, 80, 8, SS_LEFT,
             "User Velocity2"},
            {ControlType::Edit, IDC_UV_EDIT_VELOCITY2, 155, 55, 40, 14,
             ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Static, IDC_UV_LABEL_UNITS1, 225, 40, 45, 8, SS_LEFT, "Units"},
            {ControlType::ComboBox, IDC_UV_COMBO_UNITS1, 277, 37, 48, 60, kUnitsCombo, ""},
            {ControlType::Static, IDC_UV_LABEL_UNITS2, 226, 56, 45, 8, SS_LEFT, "Units"},
            {ControlType::ComboBox, IDC_UV_COMBO_UNITS2, 277, 55, 48, 60, kUnitsCombo, ""},
            {ControlType::Button, IDC_UV_BTN_GET, 106, 114, 101, 24, kButton,
             "&Get User Velocity"},
            {ControlType::Button, IDC_UV_BTN_SET, 228, 114, 94, 24, kButton,
             "&Set User Velocity"},
            {ControlType::Picture, IDC_TOOLS_LOGO, 322, 261, 15, 13, SS_BITMAP, ""},
        }, WS_CHILD},
    };
    // The table is built on the first call and lives until the program ends, so callers may hold
    // on to the reference. Later calls give the same table without building it again.
    return t;
}
// clang-format on

}  // namespace resources
