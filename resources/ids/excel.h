// Identifiers of the Excel interface page.
#pragma once

constexpr int IDD_EXCEL_INTERFACE = 192;
constexpr int IDC_EXCEL_RESPONSE = 1019;
constexpr int IDC_EXCEL_LOGO = 1033;
constexpr int IDC_EXCEL_BTN_GET_THICKNESS = 1047;
constexpr int IDC_EXCEL_BTN_OK = 1048;
constexpr int IDC_EXCEL_BTN_CANCEL = 1049;
constexpr int IDC_EXCEL_BTN_OPENFILE = 1054;
constexpr int IDC_EXCEL_RADIO_INCR_ROW = 1224;
constexpr int IDC_EXCEL_RADIO_INCR_COLUMN = 1225;
constexpr int IDC_EXCEL_BTN_START_SENDING = 1230;
constexpr int IDC_EXCEL_RADIO_STAY = 1231;
constexpr int IDC_EXCEL_RADIO_GRID = 1232;
constexpr int IDC_EXCEL_LABEL_DIRECTION = 1233;
constexpr int IDC_EXCEL_COMBO_DIRECTION = 1234;
constexpr int IDC_EXCEL_LABEL_GRID_SIZE = 1235;
constexpr int IDC_EXCEL_COMBO_GRID_SIZE = 1236;
constexpr int IDC_EXCEL_LABEL_START_COLUMN = 1237;
constexpr int IDC_EXCEL_COMBO_START_COLUMN = 1238;
constexpr int IDC_EXCEL_LABEL_START_ROW = 1239;
constexpr int IDC_EXCEL_COMBO_START_ROW = 1240;
constexpr int IDC_EXCEL_CHECK_HEADINGS = 1241;
constexpr int IDC_EXCEL_CHECK_USE_EXISTING = 1242;
constexpr int IDC_EXCEL_RADIO_SINGLE_SEND = 1243;
constexpr int IDC_EXCEL_LABEL_GAGE_TYPE = 1244;
constexpr int IDC_EXCEL_COMBO_GAGE_TYPE = 1245;
constexpr int IDC_EXCEL_LABEL_SINGLE_SEND_SETUP = 1246;

constexpr int IDS_EXCEL_MSG_NO_ACTIVE_FILE = 212;
constexpr int IDS_EXCEL_MSG_START_ERROR = 213;
constexpr int IDS_EXCEL_MSG_READING_NOT_WRITTEN = 3101;   // "The reading \"%s\" could not be ..."
constexpr int IDS_EXCEL_MSG_READINGS_NOT_WRITTEN = 3102;  // "%d readings were not written."
constexpr int IDS_EXCEL_MSG_ONE_READING_NOT_WRITTEN = 3103;  // "One reading was not written."
constexpr int IDS_EXCEL_MSG_HEADING_NOT_WRITTEN = 3104;   // "The heading \"%s\" could not be ..."
constexpr int IDS_EXCEL_MSG_HEADINGS_NOT_WRITTEN = 3105;  // "%d headings were not written."
