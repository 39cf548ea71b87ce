// Identifiers of the data view: its dialog, controls and messages.
#pragma once

constexpr int IDD_DATAVIEW = 142;

constexpr int IDC_DV_LIST_READINGS = 1037;     // reading table (virtual report list)
constexpr int IDC_DV_CHART = 1040;             // chart (drawn by dataview/chart)
constexpr int IDC_DV_STATIC_SETUP = 1042;      // "Setup"
constexpr int IDC_DV_LIST_SETUP = 1045;        // setup of the selected reading
constexpr int IDC_DV_BTN_PRINT_PAGE = 1047;    // "&Print Page"
constexpr int IDC_DV_BTN_PRINT_GRAPH = 1048;   // "Print &Graph"
constexpr int IDC_DV_BTN_COPY_ID_ROWS = 1049;  // "Copy Id Rows to Clp&board"
constexpr int IDC_DV_RADIO_ASCAN = 1050;       // "View A Scan"
constexpr int IDC_DV_RADIO_BSCAN = 1051;       // "View B Scan"
constexpr int IDC_DV_BTN_COPY_GRAPH = 1052;    // "Copy Graph &to Clipboard"
constexpr int IDC_DV_BTN_MIN = 1054;           // "&MIN"
constexpr int IDC_DV_STATIC_NOTES = 1068;      // "Notes"
constexpr int IDC_DV_EDIT_NOTES = 1162;        // notes of the selected reading
constexpr int IDC_DV_SCROLL_BSCAN = 1166;      // walks the points of a B-scan record
constexpr int IDC_DV_STATIC_LEGS = 1191;       // angle-beam leg labels, yellow on black

constexpr int IDS_DATAVIEW_ERR_FILEOPEN = 107;      // "Error opening file"
constexpr int IDS_DATAVIEW_MSG_PARTIAL_FILE = 192;  // "File may be corrupted or ..."
constexpr int IDS_DATAVIEW_MSG_READINGS_NOT_SHOWN = 900;  // "This file holds %d readings; ..."
constexpr int IDS_DATAVIEW_MSG_PRINT_FAILED = 901;  // Print Graph or Print Page printed nothing
