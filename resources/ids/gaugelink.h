// Identifiers of the gauge link pages: the software upgrade page and the terminal page.
// Shared by the gauge link pages; append only.
#pragma once

// ---- Software upgrade page ----
constexpr int IDD_DOWNLOADBIN_PAGE = 129;
constexpr int IDC_BTN_SELECT_FILE = 1001;
constexpr int IDC_PROGRESS_DOWNLOAD = 1003;
constexpr int IDC_BTN_DOWNLOAD = 1013;
constexpr int IDC_EDIT_DOWNLOAD_FILE = 1014;
constexpr int IDC_STATIC_DOWNLOAD_STATUS = 1015;
constexpr int IDC_STATIC_USER_INSTRUCTIONS = 1031;
constexpr int IDC_GAUGELINK_LOGO = 1033;
constexpr int IDC_COMBO_GAGE_MODEL = 1034;
constexpr int IDC_LABEL_GAGE_MODEL = 1053;
constexpr int IDC_LABEL_DOWNLOAD_FILE = 1059;
constexpr int IDC_LABEL_DOWNLOAD_PROGRESS = 1060;
constexpr int IDC_LABEL_DOWNLOAD_STATUS = 1061;

// Strings of the upgrade stages.
constexpr int IDS_UPG_STR_FILESELECTTITLE = 105;
constexpr int IDS_UPG_ERR_SELECTBINFILE = 106;
constexpr int IDS_UPG_STATUS_UPGRADECOMPLETE = 109;
constexpr int IDS_UPG_STATUS_UPGRADEFAILED = 110;
constexpr int IDS_UPG_STATUS_BOOTLOADERCOMPLETE = 113;
constexpr int IDS_UPG_STATUS_GAGERESPONSE = 115;
constexpr int IDS_UPG_STATUS_GAGEERROR = 116;
constexpr int IDS_UPG_ERR_GAGESENDBUFF = 117;
constexpr int IDS_UPG_ERR_GAGE_TERMCOMMAND = 119;
constexpr int IDS_UPG_ERR_FILEDOWNLOAD = 120;
constexpr int IDS_UPG_STATUS_TOTALSENTBYTES = 121;

// ---- Terminal page ----
constexpr int IDD_TERMINAL_PAGE = 132;
constexpr int IDC_EDIT_COMMAND = 1016;
constexpr int IDC_BTN_WRITEEP2 = 1017;
constexpr int IDC_EDIT_RESPONSE = 1019;
constexpr int IDC_EDIT_SENT = 1020;
constexpr int IDC_EDIT_RECEIVED = 1021;
constexpr int IDC_BTN_START_READ = 1022;
constexpr int IDC_BTN_STOP_READ = 1023;
constexpr int IDC_BTN_CLEAR_RESPONSE = 1029;
constexpr int IDC_LABEL_COMMAND = 1062;
constexpr int IDC_LABEL_RESPONSE = 1063;
constexpr int IDC_LABEL_SENT = 1064;
constexpr int IDC_LABEL_SENT_BYTES = 1065;
constexpr int IDC_LABEL_RECEIVED_BYTES = 1066;
constexpr int IDC_LABEL_RECEIVED = 1067;

// Strings of the terminal.
constexpr int IDS_TERM_ERR_USBSEND = 111;
constexpr int IDS_TERM_NOT_SHOWN = 118;  // first line of a response box that no longer shows all

// ---- Data file transfer page ----
constexpr int IDD_FILE_TRANSFER_PAGE = 130;
constexpr int IDC_FT_PROGRESS = 1003;
constexpr int IDC_FT_BTN_TO_GAGE = 1004;         // "<< &Transfer <<"
constexpr int IDC_FT_BTN_FROM_GAGE = 1005;       // ">> Trans&fer >>"
constexpr int IDC_FT_LIST_HOST = 1006;           // the PC folder's files
constexpr int IDC_FT_EDIT_HOST_DIR = 1007;       // path of the PC data folder
constexpr int IDC_FT_BTN_HOST_DIR = 1008;        // "Select &Directory"
constexpr int IDC_FT_LIST_GAGE = 1009;           // the gauge's files
constexpr int IDC_FT_BTN_GAGE_DIR = 1010;        // "Refresh &Gage Files List"
constexpr int IDC_FT_BTN_HOST_REFRESH = 1011;    // "&Refresh Directory"
constexpr int IDC_FT_STATIC_STATUS = 1012;       // the status line
constexpr int IDC_FT_LOGO = 1033;
constexpr int IDC_FT_BTN_DATAVIEW = 1036;
constexpr int IDC_FT_BTN_EXPORT = 1037;
constexpr int IDC_FT_BTN_IMPORT = 1038;
constexpr int IDC_FT_BTN_SCREENCAPTURE = 1039;
constexpr int IDC_FT_GROUP_GAGE = 1055;
constexpr int IDC_FT_GROUP_HOST = 1056;
constexpr int IDC_FT_LABEL_PROGRESS = 1057;
constexpr int IDC_FT_LABEL_STATUS = 1058;
constexpr int IDC_FT_COMBO_FOLDER = 1083;
constexpr int IDC_FT_COMBO_MEDIA = 1088;

// Strings of the transfer page.
constexpr int IDS_FT_STATUS_GAGEREFRESHCOMPLETE = 103;
constexpr int IDS_FT_STATUS_GAGEREFRESHFAILURE = 104;
constexpr int IDS_FT_ERR_FILEOPEN = 107;  // the shell's "Error opening file"
constexpr int IDS_FT_MSG_FILEEXISTS = 112;
constexpr int IDS_FT_ERR_GAGE_WRITECOMMAND = 125;
constexpr int IDS_FT_ERR_GAGE_SENDLINE = 126;
constexpr int IDS_FT_MSG_FILE_INVALIDFILENAME = 150;
constexpr int IDS_FT_MSG_FILE_INVALIDFILENAME_TALVO = 182;
constexpr int IDS_FT_ERR_FILE_HOLDS_NUL = 3001;  // a PC file the gauge's text pieces cannot carry
// Gauge files a copy to the PC left out, and why.
constexpr int IDS_FT_MSG_FILES_NOT_COPIED = 3002;
constexpr int IDS_FT_MSG_NAME_LEAVES_FOLDER = 3003;
constexpr int IDS_FT_MSG_NAME_TOO_LONG = 3004;
// A name with nothing before its first "." (the gauge would take it for the folder), and the
// PC files a copy to the gauge left out.
constexpr int IDS_FT_MSG_NAME_NAMES_FOLDER = 3005;
constexpr int IDS_FT_MSG_FILES_NOT_SENT = 3006;

// ---- Text report export and import (transfer page's Export and Import buttons) ----
constexpr int IDS_RPT_STATUS_FILE_EXPORT_COMPLETE = 123;
constexpr int IDS_RPT_STATUS_FILE_EXPORT_NOTSUPPORTED = 124;
constexpr int IDS_RPT_STATUS_FILE_IMPORT_NOTSUPPORTED = 127;
constexpr int IDS_RPT_STATUS_FILE_IMPORT_COMPLETE = 128;
