// Dialog templates of the software upgrade page and the terminal page (positions as the pages
// were designed, in dialog units).
#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Templates.h"
#include "resources/resource.h"

namespace resources {

using namespace platform::ui;

// clang-format off
const std::vector<DialogTemplate>& UpgradeTemplates() {
    // On the terminal page the order of entries matters: a label's mnemonic passes the focus to
    // the next control that can take it, so "&Command:" and "&Response:" must stand right before
    // their edits. "Sto&p Read" uses P because S belongs to "&Start Read". The response box is
    // multi-line with ES_AUTOHSCROLL, so long lines run on sideways instead of wrapping. The two
    // byte counts are ES_READONLY: their text can be selected and copied but not typed over. On
    // the upgrade page the file field has no WS_TABSTOP, so Tab goes past it, and the model box
    // takes list entries only.
    static const std::vector<DialogTemplate> t = {
        {IDD_DOWNLOADBIN_PAGE, "Software Upgrade", 475, 282, "MS Sans Serif", 8, {
            {ControlType::Button, IDC_BTN_SELECT_FILE, 79, 25, 86, 18, BS_PUSHBUTTON | WS_TABSTOP,
             "&Select File to Download"},
            {ControlType::ComboBox, IDC_COMBO_GAGE_MODEL, 226, 26, 80, 37,
             CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
            {ControlType::Static, IDC_LABEL_GAGE_MODEL, 179, 28, 42, 8, SS_LEFT, "Gage Model:"},
            {ControlType::Static, IDC_LABEL_DOWNLOAD_FILE, 44, 52, 17, 8, SS_LEFT, "File:"},
            {ControlType::Edit, IDC_EDIT_DOWNLOAD_FILE, 79, 50, 225, 14,
             ES_AUTOHSCROLL | WS_BORDER, "", false, true},
            {ControlType::Static, IDC_STATIC_USER_INSTRUCTIONS, 79, 72, 363, 89, SS_LEFT,
             "Static"},
            {ControlType::Button, IDC_BTN_DOWNLOAD, 79, 167, 85, 17, BS_PUSHBUTTON | WS_TABSTOP,
             "Start &Download"},
            {ControlType::Static, IDC_LABEL_DOWNLOAD_PROGRESS, 44, 195, 33, 8, SS_LEFT,
             "Progress:"},
            {ControlType::Progress, IDC_PROGRESS_DOWNLOAD, 79, 193, 342, 14, WS_BORDER, ""},
            {ControlType::Static, IDC_LABEL_DOWNLOAD_STATUS, 44, 215, 23, 8, SS_LEFT, "Status:"},
            {ControlType::Static, IDC_STATIC_DOWNLOAD_STATUS, 79, 215, 367, 8, SS_LEFT, "Status"},
            {ControlType::Picture, IDC_GAUGELINK_LOGO, 322, 261, 15, 13, SS_BITMAP, ""},
        }, WS_CHILD},

        {IDD_TERMINAL_PAGE, "Terminal", 475, 282, "MS Sans Serif", 8, {
            {ControlType::Static, IDC_LABEL_COMMAND, 24, 25, 35, 8, SS_LEFT, "&Command:"},
            {ControlType::Edit, IDC_EDIT_COMMAND, 64, 23, 251, 14,
             ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Button, IDC_BTN_WRITEEP2, 343, 23, 76, 14, BS_PUSHBUTTON | WS_TABSTOP,
             "&Write to EP2"},
            {ControlType::Button, IDC_BTN_START_READ, 344, 54, 76, 14,
             BS_PUSHBUTTON | WS_TABSTOP, "&Start Read"},
            {ControlType::Button, IDC_BTN_STOP_READ, 344, 75, 76, 14, BS_PUSHBUTTON | WS_TABSTOP,
             "Sto&p Read"},
            {ControlType::Static, IDC_LABEL_RESPONSE, 24, 42, 35, 8, SS_LEFT, "&Response:"},
            {ControlType::Edit, IDC_EDIT_RESPONSE, 24, 54, 292, 98,
             ES_MULTILINE | ES_AUTOHSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Button, IDC_BTN_CLEAR_RESPONSE, 344, 96, 76, 14,
             BS_PUSHBUTTON | WS_TABSTOP, "Clear Response &Buffer"},
            {ControlType::Static, IDC_LABEL_SENT, 23, 166, 29, 8, SS_LEFT, "Sent"},
            {ControlType::Edit, IDC_EDIT_SENT, 55, 163, 30, 14, ES_READONLY | WS_BORDER, ""},
            {ControlType::Static, IDC_LABEL_SENT_BYTES, 87, 165, 29, 8, SS_LEFT, "bytes"},
            {ControlType::Static, IDC_LABEL_RECEIVED, 122, 165, 33, 8, SS_LEFT, "Received"},
            {ControlType::Edit, IDC_EDIT_RECEIVED, 160, 163, 30, 14, ES_READONLY | WS_BORDER, ""},
            {ControlType::Static, IDC_LABEL_RECEIVED_BYTES, 192, 164, 29, 8, SS_LEFT, "bytes"},
            {ControlType::Picture, IDC_GAUGELINK_LOGO, 322, 261, 15, 13, SS_BITMAP, ""},
        }, WS_CHILD},
    };
    // Both pages come from one table that is filled on the first call and then kept, so the
    // reference may be stored. It is const and shared by all callers: what differs at run time,
    // such as the status text or the model list, has to be set on the controls of the opened
    // dialog and not here. The logo's id is used on both pages, so it names a control only within
    // one page.
    return t;
}
// clang-format on

}  // namespace resources
