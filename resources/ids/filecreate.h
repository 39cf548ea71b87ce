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
constexpr int IDS_FC_MSG_FILECREATED_FAILURE = 183;
