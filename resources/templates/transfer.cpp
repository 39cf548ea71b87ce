// Template of the data file transfer page: the gauge side on the left, the copy buttons in the
// middle, the PC side on the right, progress and status along the bottom.
#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/resource.h"

namespace resources {

using namespace platform::ui;

// The three columns fit together by their numbers: the gage box ends at 7 + 206 = 213, the middle
// buttons run from 219 to 299 and the host box starts at 305, a gap of 6 on either side. Widening
// one column means moving its neighbours.
const std::vector<DialogTemplate>& TransferTemplates() {
    // LVS_SORTASCENDING places rows by their text, so a row's index is not the order of insertion.
    // The gage list uses the style as it is and allows several selected rows; the host list adds
    // LVS_SINGLESEL.
    constexpr unsigned kList =
        LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SORTASCENDING | WS_BORDER | WS_TABSTOP;
    // The captions of these buttons carry different mnemonic letters (G, F, T, A, V, X, I, D, R);
    // a new button needs a free one, or Alt with that letter no longer points to one button.
    constexpr unsigned kButton = BS_PUSHBUTTON | WS_TABSTOP;
    // The two combo boxes differ in kind: the media box is CBS_DROPDOWN and accepts typed text,
    // the folder box is CBS_DROPDOWNLIST and takes list entries only.
    static const std::vector<DialogTemplate> t = {
        {IDD_FILE_TRANSFER_PAGE,
         "Data File Transfer",
         475,
         282,
         "MS Shell Dlg",
         8,
         {
             {ControlType::GroupBox, IDC_FT_GROUP_GAGE, 7, 7, 206, 228, BS_GROUPBOX, "Gage"},
             {ControlType::Button, IDC_FT_BTN_GAGE_DIR, 14, 20, 96, 14, kButton,
              "Refresh &Gage Files List"},
             {ControlType::ComboBox, IDC_FT_COMBO_MEDIA, 114, 20, 40, 60,
              CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, "", true, true},
             {ControlType::ComboBox, IDC_FT_COMBO_FOLDER, 157, 20, 50, 70,
              CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", true, true},
             {ControlType::ReportList, IDC_FT_LIST_GAGE, 14, 40, 193, 189, kList, ""},
             {ControlType::Button, IDC_FT_BTN_FROM_GAGE, 219, 60, 80, 14, kButton,
              ">> Trans&fer >>"},
             {ControlType::Button, IDC_FT_BTN_TO_GAGE, 219, 80, 80, 14, kButton, "<< &Transfer <<"},
             {ControlType::Button, IDC_FT_BTN_SCREENCAPTURE, 219, 100, 80, 14, kButton,
              ">> Screen C&apture >>"},
             {ControlType::Button, IDC_FT_BTN_DATAVIEW, 219, 140, 80, 14, kButton, "Data &View"},
             {ControlType::Button, IDC_FT_BTN_EXPORT, 219, 160, 80, 14, kButton, "E&xport"},
             {ControlType::Button, IDC_FT_BTN_IMPORT, 219, 180, 80, 14, kButton, "&Import"},
             {ControlType::GroupBox, IDC_FT_GROUP_HOST, 305, 7, 163, 228, BS_GROUPBOX, "Host PC"},
             {ControlType::Button, IDC_FT_BTN_HOST_DIR, 312, 20, 72, 14, kButton,
              "Select &Directory"},
             {ControlType::Button, IDC_FT_BTN_HOST_REFRESH, 388, 20, 73, 14, kButton,
              "&Refresh Directory"},
             {ControlType::Edit, IDC_FT_EDIT_HOST_DIR, 312, 38, 149, 12,
              ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ""},
             {ControlType::ReportList, IDC_FT_LIST_HOST, 312, 54, 149, 175, kList | LVS_SINGLESEL,
              ""},
             {ControlType::Static, IDC_FT_LABEL_PROGRESS, 7, 245, 68, 8, SS_LEFT,
              "Transfer Progress:"},
             {ControlType::Progress, IDC_FT_PROGRESS, 78, 244, 320, 10, PBS_SMOOTH, ""},
             {ControlType::Static, IDC_FT_LABEL_STATUS, 7, 262, 68, 8, SS_LEFT, "Status:"},
             {ControlType::Static, IDC_FT_STATIC_STATUS, 78, 262, 320, 8, SS_LEFT, ""},
             {ControlType::Picture, IDC_FT_LOGO, 420, 242, 40, 32, SS_BITMAP, ""},
         },
         WS_CHILD},
    };
    // Built once, on the first call; the reference stays valid until the program ends.
    return t;
}

}  // namespace resources
