// Dialog template of the Excel interface page: the send setup on the left (gauge type, single
// send with its three options, the grid with direction, size, start column and row and
// headings, the existing spreadsheet), the gauge and workbook buttons on the right.
#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Templates.h"
#include "resources/resource.h"

namespace resources {

using namespace platform::ui;

// clang-format off
const std::vector<DialogTemplate>& ExcelTemplates() {
    // Shared by the five push buttons of the page.
    constexpr unsigned kButton = BS_PUSHBUTTON | WS_TABSTOP;
    // Not the automatic kind: in Win32 a click on such a button does not move the mark, so the
    // dialog's code has to set and clear it. This lets Single Send and one of its three options be
    // marked together, although the five buttons follow a single WS_GROUP. With
    // BS_AUTORADIOBUTTON, marking Stay would clear Single Send.
    constexpr unsigned kRadio = BS_RADIOBUTTON | WS_TABSTOP;
    // The user can pick an entry but not type one, so the choice can be read as an index.
    constexpr unsigned kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // These boxes also take typed text, so the number of columns and the start column and row may
    // hold a value that is not in the list. Code that reads them has to take the text, not just
    // the selected index.
    constexpr unsigned kTyped = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
    // Options that belong to a radio button are indented from x 14 to x 28. A combo box's height
    // covers its opened list: the gauge type box starts at y 26 and is 80 high, so it reaches y
    // 106 on paper, yet closed it does not cover the radio buttons from y 48 on.
    static const std::vector<DialogTemplate> t = {
        {IDD_EXCEL_INTERFACE, "Excel Interface", 475, 282, "MS Shell Dlg", 8, {
            {ControlType::Static, IDC_EXCEL_LABEL_SINGLE_SEND_SETUP, 14, 10, 200, 8, SS_LEFT,
             "&Single Send Setup"},
            {ControlType::Static, IDC_EXCEL_LABEL_GAGE_TYPE, 14, 28, 60, 8, SS_LEFT, "&Gate Type"},
            {ControlType::ComboBox, IDC_EXCEL_COMBO_GAGE_TYPE, 80, 26, 150, 80, kList, ""},
            {ControlType::RadioButton, IDC_EXCEL_RADIO_SINGLE_SEND, 14, 48, 120, 10,
             kRadio | WS_GROUP, "Si&ngle Send"},
            {ControlType::RadioButton, IDC_EXCEL_RADIO_STAY, 28, 62, 120, 10, kRadio, "Sta&y"},
            {ControlType::RadioButton, IDC_EXCEL_RADIO_INCR_ROW, 28, 76, 120, 10, kRadio,
             "Increment By &Row"},
            {ControlType::RadioButton, IDC_EXCEL_RADIO_INCR_COLUMN, 28, 90, 120, 10, kRadio,
             "Increment By &Column"},
            {ControlType::RadioButton, IDC_EXCEL_RADIO_GRID, 14, 108, 120, 10, kRadio,
             "G&rid Space Settings"},
            {ControlType::Static, IDC_EXCEL_LABEL_DIRECTION, 28, 126, 190, 8, SS_LEFT,
             "&Increment Direction"},
            {ControlType::ComboBox, IDC_EXCEL_COMBO_DIRECTION, 224, 124, 60, 50, kList, ""},
            {ControlType::Static, IDC_EXCEL_LABEL_GRID_SIZE, 28, 144, 190, 8, SS_LEFT,
             "Enter N&umber of Columns"},
            {ControlType::ComboBox, IDC_EXCEL_COMBO_GRID_SIZE, 224, 142, 60, 100, kTyped, ""},
            {ControlType::Static, IDC_EXCEL_LABEL_START_COLUMN, 28, 162, 190, 8, SS_LEFT,
             "Select the Column to Start the &first Readings in"},
            {ControlType::ComboBox, IDC_EXCEL_COMBO_START_COLUMN, 224, 160, 60, 100, kTyped, ""},
            {ControlType::Static, IDC_EXCEL_LABEL_START_ROW, 28, 180, 190, 8, SS_LEFT,
             "Se&lect the Row to Start the first Readings &in"},
            {ControlType::ComboBox, IDC_EXCEL_COMBO_START_ROW, 224, 178, 60, 100, kTyped, ""},
            {ControlType::CheckBox, IDC_EXCEL_CHECK_HEADINGS, 28, 198, 200, 10,
             BS_AUTOCHECKBOX | WS_TABSTOP, "Use Column and Row &Headlings"},
            {ControlType::CheckBox, IDC_EXCEL_CHECK_USE_EXISTING, 14, 216, 200, 10,
             BS_AUTOCHECKBOX | WS_TABSTOP, "Use E&xisting Spreadsheet"},
            {ControlType::Button, IDC_EXCEL_BTN_OK, 14, 240, 60, 14, kButton, "O&K"},
            {ControlType::Button, IDC_EXCEL_BTN_CANCEL, 82, 240, 60, 14, kButton, "&Cancel"},
            {ControlType::Button, IDC_EXCEL_BTN_GET_THICKNESS, 330, 26, 100, 18, kButton,
             "Get Thickn&ess"},
            {ControlType::Button, IDC_EXCEL_BTN_OPENFILE, 330, 52, 100, 18, kButton, "&Open File"},
            {ControlType::Button, IDC_EXCEL_BTN_START_SENDING, 330, 78, 100, 18, kButton,
             "Start Sending To E&xcel", true},
            {ControlType::Edit, IDC_EXCEL_RESPONSE, 330, 104, 130, 60,
             ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_BORDER | WS_VSCROLL, "", true},
            {ControlType::Picture, IDC_EXCEL_LOGO, 420, 242, 40, 32, SS_BITMAP, ""},
        }, 0},
    };
    // Later calls return this same vector without building it again.
    return t;
}
// clang-format on

}  // namespace resources
