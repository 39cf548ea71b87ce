/*
 * Lays out the data view dialog as plain data: positions, sizes, styles and captions, with no
 * behaviour of its own. The readings list runs across the top, the chart and its scroll bar fill
 * the left below it, and the setup list and notes take the right. The table is built on the first
 * call, and later calls return a reference to the same vector.
 */
#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Templates.h"
#include "resources/ids/common.h"
#include "resources/ids/dataview.h"

namespace resources {

using namespace platform::ui;

// clang-format off
const std::vector<DialogTemplate>& DataviewTemplates() {
    // WS_GROUP on the first radio button opens a group, and the one on the MIN button closes it,
    // so the two automatic radio buttons clear each other and nothing else. LVS_OWNERDATA means
    // the readings list stores no row text: its owner sets the row count and supplies the text on
    // request.
    static const std::vector<DialogTemplate> t = {
        {IDD_DATAVIEW, "Data View", 504, 281, "MS Sans Serif", 8, {
            {ControlType::ReportList, IDC_DV_LIST_READINGS, 14, 13, 476, 76,
             LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | WS_TABSTOP, ""},
            {ControlType::RadioButton, IDC_DV_RADIO_ASCAN, 18, 95, 66, 10,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "View A Scan"},
            {ControlType::RadioButton, IDC_DV_RADIO_BSCAN, 83, 95, 64, 10, BS_AUTORADIOBUTTON,
             "View B Scan"},
            {ControlType::Button, IDC_DV_BTN_MIN, 147, 92, 50, 14, WS_GROUP | WS_TABSTOP, "&MIN",
             true},
            {ControlType::Button, IDC_DV_BTN_COPY_ID_ROWS, 205, 92, 93, 14, WS_TABSTOP,
             "Copy Id Rows to Clp&board"},
            {ControlType::Static, IDC_DV_STATIC_SETUP, 310, 102, 32, 8, SS_LEFT, "Setup"},
            {ControlType::Chart, IDC_DV_CHART, 14, 110, 286, 129, 0, ""},
            {ControlType::ReportList, IDC_DV_LIST_SETUP, 310, 112, 179, 100,
             LVS_REPORT | WS_TABSTOP, ""},
            {ControlType::Static, IDC_DV_STATIC_LEGS, 42, 214, 240, 8, SS_LEFT, ""},
            {ControlType::Static, IDC_DV_STATIC_NOTES, 310, 215, 27, 8, SS_LEFT, "Notes"},
            {ControlType::Edit, IDC_DV_EDIT_NOTES, 310, 225, 178, 14,
             ES_MULTILINE | WS_VSCROLL | WS_TABSTOP, ""},
            {ControlType::ScrollBar, IDC_DV_SCROLL_BSCAN, 15, 239, 285, 11, SBS_HORZ, "", true},
            {ControlType::Button, IDC_DV_BTN_COPY_GRAPH, 48, 256, 86, 14, WS_TABSTOP,
             "Copy Graph &to Clipboard"},
            {ControlType::Button, IDC_DV_BTN_PRINT_GRAPH, 169, 256, 50, 14, WS_TABSTOP,
             "Print &Graph"},
            {ControlType::Button, IDC_DV_BTN_PRINT_PAGE, 260, 256, 50, 14, WS_TABSTOP,
             "&Print Page"},
            {ControlType::Button, IDOK, 351, 256, 50, 14, WS_TABSTOP, "&Close"},
        }, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX},
    };
    // The reference stays valid until the program ends.
    return t;
}
// clang-format on

}  // namespace resources
