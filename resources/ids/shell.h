// Identifiers of the application shell: the host dialog, About box, folder picker and
// preferences page, and the shell's strings.
#pragma once

// Dialogs.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_KTRV42APP_DIALOG = 102;
constexpr int IDD_DIRECTORY_DIALOG = 131;
constexpr int IDD_PREFERENCES_PAGE = 145;

// The application icon.
constexpr int IDR_MAINFRAME = 128;

// Controls of the folder picker.
constexpr int IDC_DIRECTORY_TREE = 1009;
constexpr int IDC_DIRECTORY_PATH = 1010;
// Controls of the preferences page.
constexpr int IDC_COMBO_LANGUAGE = 1069;
constexpr int IDC_LABEL_LANGUAGE = 1070;
constexpr int IDC_PREFERENCES_LOGO = 1033;

// The About command of the system menus.
constexpr unsigned IDM_ABOUTBOX = 16;

// Strings.
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDS_SHELL_ERR_FILEOPEN = 107;  // "Error opening file"
constexpr int IDS_SHELL_MSG_LANGCHANGE_EFFECT = 131;
