// Dialog templates of the application shell.
#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Templates.h"
#include "resources/Version.h"
#include "resources/resource.h"

namespace resources {

using namespace platform::ui;

// clang-format off
const std::vector<DialogTemplate>& ShellTemplates() {
    static const std::vector<DialogTemplate> t = {
        // Wide enough for the version line at the shipped font; the icon is the program's, the
        // version the build's.
        {IDD_ABOUTBOX, "About KTRV42App", 270, 55, "MS Shell Dlg", 8, {
            {ControlType::Picture, IDC_STATIC, 11, 17, 20, 20, SS_ICON, "app.png"},
            {ControlType::Static, IDC_STATIC, 40, 10, 165, 8, SS_LEFT,
             std::string("File Transfer Application - Version ") + ProgramVersion()},
            {ControlType::Static, IDC_STATIC, 40, 25, 165, 8, SS_LEFT, "Copyright (C) 2007-2026"},
            {ControlType::Button, IDOK, 213, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP,
             "OK"},
        }, WS_CAPTION | WS_SYSMENU},

        // The host: a small, empty main window that stays minimised while the sheet runs.
        {IDD_KTRV42APP_DIALOG, "KTRV42App", 185, 40, "MS Shell Dlg", 8, {},
         WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX},

        {IDD_DIRECTORY_DIALOG, "Select Directory for Data Files", 250, 222, "MS Shell Dlg", 8, {
            {ControlType::Tree, IDC_DIRECTORY_TREE, 7, 7, 236, 168,
             TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER |
                 WS_TABSTOP, ""},
            {ControlType::Edit, IDC_DIRECTORY_PATH, 7, 181, 236, 14,
             ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Button, IDOK, 139, 201, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK"},
            {ControlType::Button, IDCANCEL, 193, 201, 50, 14, BS_PUSHBUTTON | WS_TABSTOP,
             "Cancel"},
        }, WS_CAPTION | WS_SYSMENU},

        // Same size as the other pages of the sheet, logo in the corner where they have it.
        {IDD_PREFERENCES_PAGE, "Preferences", 475, 282, "MS Shell Dlg", 8, {
            {ControlType::GroupBox, IDC_STATIC, 14, 12, 250, 46, BS_GROUPBOX, ""},
            {ControlType::Static, IDC_LABEL_LANGUAGE, 24, 32, 60, 8, SS_LEFT, "&Language"},
            {ControlType::ComboBox, IDC_COMBO_LANGUAGE, 90, 30, 160, 100,
             CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
            {ControlType::Picture, IDC_PREFERENCES_LOGO, 322, 261, 15, 13, SS_BITMAP, ""},
        }, WS_CHILD},
    };
    return t;
}
// clang-format on

}  // namespace resources
