// Identifiers of file creation: the file-type choice page, the file-type dialogs and their
// messages.
#pragma once

// Dialogs.
constexpr int IDD_FILETYPE_NOTES = 151;
constexpr int IDD_FILETYPE_LINEAR = 152;
constexpr int IDD_FILECREATE_TYPE_PAGE = 153;
constexpr int IDD_FILETYPE_2D = 154;
constexpr int IDD_FILETYPE_3D = 156;
constexpr int IDD_FILETYPE_BOILER = 157;
constexpr int IDD_FILETYPE_LINEAR_TALVO = 158;
constexpr int IDD_FILETYPE_2D_TALVO = 159;
constexpr int IDD_FILETYPE_LINEAR_CP_TALVO = 160;
constexpr int IDD_FILETYPE_2D_CP_TALVO = 161;
constexpr int IDD_CUSTOM_POINT = 162;
constexpr int IDD_FILETYPE_3D_TALVO = 163;
constexpr int IDD_FILETYPE_BOILER_TALVO = 164;
constexpr int IDD_FILETYPE_MANUAL_TALVO = 165;
constexpr int IDD_FILETYPE_4D_MANUAL_TALVO = 185;
constexpr int IDD_FILETYPE_2D_MANUAL_TALVO = 189;
constexpr int IDD_FILETYPE_3D_MANUAL_TALVO = 190;

// Controls of the choice page.
constexpr int IDC_FC_LOGO = 1033;
constexpr int IDC_FC_LABEL_PRODUCT = 1078;
constexpr int IDC_FC_COMBO_PRODUCT = 1079;
constexpr int IDC_FC_LABEL_TYPE = 1082;
constexpr int IDC_FC_COMBO_TYPE = 1083;

// Controls of the file-type dialogs (one number per field in every dialog).
constexpr int IDC_FC_LABEL_FILENAME = 1080;
constexpr int IDC_FC_EDIT_FILENAME = 1081;
constexpr int IDC_FC_LABEL_SAVEMODE = 1084;
constexpr int IDC_FC_COMBO_SAVEMODE = 1085;
constexpr int IDC_FC_LABEL_START = 1086;
constexpr int IDC_FC_EDIT_START = 1087;
constexpr int IDC_FC_LABEL_END = 1088;
constexpr int IDC_FC_EDIT_END = 1089;
constexpr int IDC_FC_LABEL_START_COL = 1090;
constexpr int IDC_FC_EDIT_START_COL = 1091;
constexpr int IDC_FC_LABEL_END_COL = 1092;
constexpr int IDC_FC_EDIT_END_COL = 1093;
constexpr int IDC_FC_LABEL_START_ROW = 1094;
constexpr int IDC_FC_EDIT_START_ROW = 1095;
constexpr int IDC_FC_LABEL_END_ROW = 1096;
constexpr int IDC_FC_EDIT_END_ROW = 1097;
constexpr int IDC_FC_LABEL_1ST_INC = 1098;
constexpr int IDC_FC_LABEL_2ND_INC = 1100;
constexpr int IDC_FC_LABEL_START_ELEV = 1102;
constexpr int IDC_FC_EDIT_START_ELEV = 1103;
constexpr int IDC_FC_LABEL_END_ELEV = 1104;
constexpr int IDC_FC_EDIT_END_ELEV = 1105;
constexpr int IDC_FC_LABEL_START_TUBE = 1106;
constexpr int IDC_FC_EDIT_START_TUBE = 1107;
constexpr int IDC_FC_LABEL_END_TUBE = 1108;
constexpr int IDC_FC_EDIT_END_TUBE = 1109;
constexpr int IDC_FC_LABEL_TESTPTS = 1110;
constexpr int IDC_FC_COMBO_TESTPTS = 1111;
constexpr int IDC_FC_COMBO_1ST_INC = 1112;
constexpr int IDC_FC_COMBO_2ND_INC = 1113;
constexpr int IDC_FC_LABEL_ELEV_UNITS = 1118;
constexpr int IDC_FC_COMBO_ELEV_UNITS = 1119;

// Controls of the UFH dialogs.
constexpr int IDC_FC_BTN_SELECT_NOTES = 1048;
constexpr int IDC_FC_LABEL_PRESET_2D = 1099;      // "Custom Point" (2D + CUSTOM POINTS)
constexpr int IDC_FC_PRESET_TEXT = 1100;          // the preset's points (LINEAR/2D + CP)
constexpr int IDC_FC_LABEL_2ND_INC_2D = 1101;     // "2nd Inc" (2D + CUSTOM POINTS)
constexpr int IDC_FC_PRESET_TEXT_BOILER = 1101;   // the test points (BOILER)
constexpr int IDC_FC_LABEL_PREFIX = 1116;
constexpr int IDC_FC_EDIT_PREFIX = 1117;
constexpr int IDC_FC_LABEL_DESCRIPTION = 1120;
constexpr int IDC_FC_EDIT_DESCRIPTION = 1121;
constexpr int IDC_FC_LABEL_LOCATION = 1122;
constexpr int IDC_FC_EDIT_LOCATION = 1123;
constexpr int IDC_FC_LABEL_INSPECTOR_ID = 1124;
constexpr int IDC_FC_EDIT_INSPECTOR_ID = 1125;
constexpr int IDC_FC_LABEL_NOTES_FILE = 1126;
constexpr int IDC_FC_LABEL_PATTERN = 1127;
constexpr int IDC_FC_COMBO_PATTERN = 1128;
constexpr int IDC_FC_EDIT_NOTES_FILE = 1129;
constexpr int IDC_FC_COMBO_PRESET = 1130;
constexpr int IDC_FC_LABEL_PRESET_LINEAR = 1160;  // "Custom Point" (LINEAR + CUSTOM POINTS)
constexpr int IDC_FC_LABEL_ID_LIST = 1167;  // MANUAL: the typed IDs
constexpr int IDC_FC_EDIT_ID_LIST = 1173;
constexpr int IDC_FC_LABEL_COL_STEP = 1181;
constexpr int IDC_FC_EDIT_COL_STEP = 1182;
constexpr int IDC_FC_LABEL_ROW_STEP = 1183;
constexpr int IDC_FC_EDIT_ROW_STEP = 1184;
constexpr int IDC_FC_LABEL_ELEV_STEP = 1185;
constexpr int IDC_FC_EDIT_ELEV_STEP = 1186;
constexpr int IDC_FC_LABEL_TUBE_STEP = 1187;
constexpr int IDC_FC_EDIT_TUBE_STEP = 1188;

// Controls of the NOTES dialog: the notes A to P are the edits 1133 to 1148.
constexpr int IDC_FC_LABEL_DESIGNATOR_LEFT = 1131;
constexpr int IDC_FC_LABEL_NOTE_LEFT = 1132;
constexpr int IDC_FC_EDIT_NOTE_A = 1133;
constexpr int IDC_FC_LABEL_DESIGNATOR_RIGHT = 1149;
constexpr int IDC_FC_LABEL_NOTE_RIGHT = 1150;

// Controls of the custom point dialog: the texts 0 to 19 are the edits 1159 to 1178.
constexpr int IDC_FC_EDIT_CUSTOM_POINT_0 = 1159;

// Controls of the auto labeller.
constexpr int IDD_AUTO_LABELER = 188;
constexpr int IDC_FC_LABEL_START_INDEX = 1202;
constexpr int IDC_FC_EDIT_START_INDEX = 1203;
constexpr int IDC_FC_LABEL_END_INDEX = 1204;
constexpr int IDC_FC_EDIT_END_INDEX = 1205;
constexpr int IDC_FC_LABEL_LABEL_PREFIX = 1206;
constexpr int IDC_FC_EDIT_LABEL_PREFIX = 1207;
constexpr int IDC_FC_LABEL_START_TEXT = 1208;
constexpr int IDC_FC_EDIT_START_TEXT = 1209;
constexpr int IDC_FC_LABEL_INCREMENT = 1210;
constexpr int IDC_FC_EDIT_INCREMENT = 1211;
constexpr int IDC_FC_LABEL_LABEL_SUFFIX = 1212;
constexpr int IDC_FC_EDIT_LABEL_SUFFIX = 1213;

// Controls of the location names dialog.
constexpr int IDD_LOCATION_NAMES = 186;
constexpr int IDC_FC_BTN_AUTO_LABELER = 1047;
constexpr int IDC_FC_BTN_OPEN_LABELS = 1048;
constexpr int IDC_FC_BTN_SAVE_LABELS = 1049;
constexpr int IDC_FC_LABEL_SIZE_OF_LABEL = 1198;
constexpr int IDC_FC_EDIT_SIZE_OF_LABEL = 1199;
constexpr int IDC_FC_LIST_LABELS = 1221;

// Controls of the manual grid dialogs: per dimension d (0 to 3) a group box 1195 + 3d, its
// "Number of Locations" label 1196 + 3d, the number edit 1197 + 3d and the location names
// button 1052 + d; the increment lists 1112 to 1114 with their labels 1098, 1100, 1194.
constexpr int IDC_FC_GROUP_DIMENSION_1 = 1195;
constexpr int IDC_FC_LABEL_LOCATIONS_1 = 1196;
constexpr int IDC_FC_EDIT_LOCATIONS_1 = 1197;
constexpr int IDC_FC_BTN_LOCATION_NAMES_1 = 1052;
constexpr int IDC_FC_LABEL_3RD_INC = 1194;
constexpr int IDC_FC_COMBO_3RD_INC = 1114;

// Messages (string resources; 112, 148 and 150 are shared with the shell and the transfer
// page).
constexpr int IDS_FC_MSG_FILEEXISTS = 112;
constexpr int IDS_FC_MSG_ENTERFILENAME = 136;
constexpr int IDS_FC_MSG_MISMATCH_VALUE_TYPE = 137;
constexpr int IDS_FC_MSG_START_MORETHAN_END = 138;
constexpr int IDS_FC_MSG_LINEAR_CHECK_THK = 139;
constexpr int IDS_FC_MSG_LINEAR_CHECK_THKASCAN = 140;
constexpr int IDS_FC_MSG_2D_CHECK_THK = 141;
constexpr int IDS_FC_MSG_2D_CHECK_THKASCAN = 142;
constexpr int IDS_FC_MSG_3D_CHECK_THK = 143;
constexpr int IDS_FC_MSG_3D_CHECK_THKASCAN = 144;
constexpr int IDS_FC_MSG_BOILER_CHECK_THK = 145;
constexpr int IDS_FC_MSG_BOILER_CHECK_THKASCAN = 146;
constexpr int IDS_FC_MSG_1STINC_2NDINC_EQUAL = 147;
constexpr int IDS_FC_MSG_VALUE_1TO5000_ATOZZ = 148;
constexpr int IDS_FC_MSG_FILECREATED_SUCCESS = 149;
constexpr int IDS_FC_MSG_INVALIDFILENAME = 150;
constexpr int IDS_FC_MSG_VALUE_TALVO_ID = 151;
constexpr int IDS_FC_MSG_VALUE_TALVO_FIELDS = 152;
constexpr int IDS_FC_MSG_VALUE_TALVO_CP = 181;
constexpr int IDS_FC_MSG_INVALIDFILENAME_TALVO = 182;
constexpr int IDS_FC_STR_FILESELECTTITLE = 105;
constexpr int IDS_FC_MSG_FILECREATED_FAILURE = 183;
