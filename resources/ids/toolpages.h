// Identifiers of the tool pages: the file converter page, the outside converter page, the file
// merge page and the user velocity page. Append only.
#pragma once

// ---- File converter page ----
constexpr int IDD_FILECONVERTER_PAGE = 193;
constexpr int IDC_FC_STATIC_NATIVE_FILE = 1247;
constexpr int IDC_FC_BTN_BROWSE = 1248;
constexpr int IDC_FC_GROUP_OUTPUT_FORMAT = 1249;
constexpr int IDC_FC_RADIO_DETAILED = 1250;
constexpr int IDC_FC_RADIO_GRID = 1251;
constexpr int IDC_FC_EDIT_FILE = 1252;
constexpr int IDC_FC_BTN_CONVERT = 1253;
constexpr int IDC_FC_LABEL_PROGRESS = 1254;
constexpr int IDC_FC_LABEL_STATUS = 1255;
constexpr int IDC_FC_PROGRESS = 1177;
constexpr int IDC_FC_STATUS = 1179;
constexpr int IDC_TOOLS_LOGO = 1033;

// ---- Outside converter page ("PRAQ File Convert") ----
constexpr int IDD_FILECONVERT_PAGE = 184;
constexpr int IDC_PQ_EDIT_FILE = 1014;
constexpr int IDC_PQ_LABEL_FILE = 1059;
constexpr int IDC_PQ_BTN_CONVERT = 1174;
constexpr int IDC_PQ_BTN_SELECT_FILE = 1175;
constexpr int IDC_PQ_PROGRESS = 1177;
constexpr int IDC_PQ_LABEL_PROGRESS = 1178;
constexpr int IDC_PQ_STATUS = 1179;
constexpr int IDC_PQ_LABEL_STATUS = 1180;

// Strings of both conversion pages (105, the file dialog's title, is the upgrade page's).
constexpr int IDS_CONV_STR_FILESELECTTITLE = 105;
constexpr int IDS_CONV_STATUS_COMPLETED = 186;
constexpr int IDS_CONV_STATUS_FAILED = 187;
constexpr int IDS_CONV_ERR_NOTSUPPORTED = 188;

// ---- File merge page ----
constexpr int IDD_FILEMERGE_PAGE = 146;
constexpr int IDC_FM_EDIT_FOLDER = 1007;
constexpr int IDC_FM_BTN_SELECT_DIR = 1008;
constexpr int IDC_FM_BTN_REFRESH_DIR = 1011;
constexpr int IDC_FM_BTN_MERGE = 1047;
constexpr int IDC_FM_BTN_SEARCH = 1048;
constexpr int IDC_FM_LIST_FOLDER = 1071;
constexpr int IDC_FM_LABEL_MERGED_FILE = 1072;
constexpr int IDC_FM_EDIT_MERGED_FILE = 1073;
constexpr int IDC_FM_LABEL_FIRST_FILE = 1074;
constexpr int IDC_FM_LABEL_MATCHING = 1075;
constexpr int IDC_FM_LIST_MATCHING = 1076;
constexpr int IDC_FM_GROUP_MERGE = 1077;
constexpr int IDC_FM_GROUP_SELECT = 1078;

constexpr int IDS_FM_MSG_SELECTFILES = 132;
constexpr int IDS_FM_MSG_ENTERMERGEFILENAME = 133;
constexpr int IDS_FM_ERR_FILECREATE_FAILURE = 134;
constexpr int IDS_FM_MSG_MERGESUCCESS = 135;

// ---- User velocity page ----
constexpr int IDD_USER_VELOCITY_PAGE = 149;
constexpr int IDC_UV_BTN_GET = 1047;
constexpr int IDC_UV_BTN_SET = 1048;
constexpr int IDC_UV_LABEL_VELOCITY1 = 1082;
constexpr int IDC_UV_EDIT_VELOCITY1 = 1083;
constexpr int IDC_UV_LABEL_VELOCITY2 = 1084;
constexpr int IDC_UV_EDIT_VELOCITY2 = 1085;
constexpr int IDC_UV_LABEL_UNITS1 = 1086;
constexpr int IDC_UV_COMBO_UNITS1 = 1087;
constexpr int IDC_UV_LABEL_UNITS2 = 1088;
constexpr int IDC_UV_COMBO_UNITS2 = 1089;

// 111, a command that could not be written, is the terminal's text.
constexpr int IDS_UV_ERR_USBSEND = 111;
