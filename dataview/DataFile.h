// The parsed datalogger CSV file as the data view shows it: one model, filled once by the
// reader (DataFileReader.h), read by the dialog, its setup and notes lists and the charts.
//
// Everything is kept as text, byte for byte in the file's own code page; the views convert
// numbers where they need them (ToInt, C locale). Member names follow the dialog's own.
//
// Every list that the gauge's layout sizes has a fixed room (the constants below). The
// reader never stores past it: what does not fit is dropped, so an index read from the file
// must be checked against the room (or the list's size) before it is used.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataview/ValueList.h"

namespace dataview {

using Fields = std::vector<std::string>;

constexpr int kMaxReadings = 10000;      // rows of the reading table (and their A-scans)
constexpr int kMaxSegments = 100;        // B-scan segments (START .. STOP runs)
constexpr int kMaxRecords = 100;         // B-scan records of TALVO 9/7/FD files
constexpr int kMaxPoints = 10000;        // points per B-scan record
constexpr int kMaxColumnSetups = 20;     // column-form setup rows
constexpr int kMaxSetupBlocks = 50;      // block-form setup numbers 0 .. 49
constexpr int kMaxNotes = 20;            // note rows (numbered or designator form)
constexpr int kMaxFlawDacReadings = 50;  // flaw-detector readings with THICKNESS/DAC lines
constexpr const char* kDefaultProduct = "RV-42";

struct DataFile {
    // Product line ("UFH: 1,Product: 83-524 ...,Version: ...,"); "RV-42" when there is none.
    std::string m_strProduct = kDefaultProduct;
    bool m_bBScanRecordFile = false;   // TALVO 9, TALVO 7 or TALVO FD product code
    bool m_bFlawDetectorFile = false;  // TALVO FD product code

    // The file information header and the line of values under it.
    Fields m_arrInfoNames;
    Fields m_arrInfoValues;
    int m_nAnnouncedReadings = 0;  // "# ID" value
    int m_nAnnouncedSetups = 0;    // "# Setup" value
    int m_nAnnouncedNotes = 0;     // "# Notes" value

    // Reading table: titles upper-cased; m_arrReadings[row] holds the row's fields, "-" for
    // an empty or blank field, filled up with "-" to the number of titles (fields past the
    // titles are not kept). Rows are indexed by their row in the file; the table shows rows
    // 0 .. m_nReadingCount - 1.
    Fields m_arrColumnNames;
    std::vector<ValueList> m_arrReadings;
    int m_nReadingCount = 0;
    // Reading rows of the file's table, those past the room included (kMaxReadings are kept).
    int m_nReadingsInFile = 0;

    // Column indexes of the reading table. -1 means absent for the note column (a file
    // without a NOTE column has no notes), B SCAN, THICKNESS and A SCAN; 0 means absent for
    // SETUP, MEAS MODE, UNITS and ALARM (they then read the ID column, as the gauge program does).
    int m_nNoteCol = -1;
    int m_nSetupCol = 0;
    int m_nMeasModeCol = 0;
    int m_nBScanCol = -1;
    int m_nThicknessCol = -1;
    int m_nAScanCol = -1;
    int m_nUnitsCol = 0;
    int m_nAlarmCol = 0;

    // A-scan blocks, per row (rows below kMaxReadings; lists may be shorter than the table).
    std::vector<ValueList> m_arrMaxData;
    std::vector<ValueList> m_arrMinData;
    std::vector<ValueList> m_arrPeakMaxData;  // flaw-detector files
    std::vector<Fields> m_arrAScanSettings;   // every field of the settings line ("KEY=value")
    std::vector<Fields> m_arrThicknessLines;  // flaw-detector rows 0 .. 49: the ",THICKNESS" line
    std::vector<Fields> m_arrDacLines;        // flaw-detector rows 0 .. 49: the DAC lines as read

    // Segment marks (START, BODY ZERO, BODY, ... STOP MIN) of the B SCAN column.
    int m_nSegmentCount = 0;                              // closed segments, at most kMaxSegments
    std::array<int, kMaxSegments> m_anSegmentStart{};     // row of START
    std::array<int, kMaxSegments> m_anSegmentStop{};      // row of STOP
    std::array<int, kMaxSegments> m_anSegmentMin{};       // first MIN row, -1 none
    std::array<int, kMaxSegments> m_anSegmentBodyZero{};  // row of BODY ZERO, 0 none
    int m_nMinRow = -1;                                   // first MIN row of the file
    bool m_bHasBScanRows = false;      // a segment mark, or "ON" in B SCAN of a record file
    bool m_bShowMinButton = false;     // a B SCAN field contains "MIN"
    bool m_bViewBScanChecked = false;  // a B-scan row was stored: "View B Scan" starts checked

    // B-scan records (record files): the point block titles (upper-cased) and their indexes;
    // these are the points' own columns and leave the reading table's indexes alone.
    Fields m_arrBScanColumnNames;
    int m_nBScanIndexCol = 0;
    int m_nBScanThicknessCol = -1;
    int m_nBScanUnitsCol = -1;
    int m_nBScanAlarmCol = -1;
    int m_nLastBScanRecord = -1;  // last record opened; kMaxRecords when past the room
    Fields m_arrBScanRecordIds;   // per record: the ID of the row that opened it ("" none)
    // m_arrBScanRecordPoints[r][k]: fields of point k of record r.
    std::vector<std::vector<Fields>> m_arrBScanRecordPoints;
    // m_arrBScanPoints[k]: the fields of point k of every record, appended in file order.
    std::vector<Fields> m_arrBScanPoints;
    // Last point index of each record (-1: no points).
    std::array<int, kMaxRecords> m_anRecordLastPoint{};

    // Setups, column form: the title line and the rows (upper-cased).
    Fields m_arrSetupNames;
    std::vector<Fields> m_arrSetupValues;
    // Setups, block form (flaw-detector files): per setup number n, the pairs of its lines.
    std::vector<Fields> m_arrSetupBlockNames;
    std::vector<Fields> m_arrSetupBlockValues;
    std::string m_strVelocity;  // last block-form value whose name contains "VELOCITY"

    // Notes, numbered form: the title line's fields and the fields of each note row.
    Fields m_arrNoteNames;
    std::vector<Fields> m_arrNoteValues;
    // Notes, designator form (record files): per note, its whole line as read ("A,TEXT,\n"),
    // "" for a note that was not read. The title's fields replace m_arrNoteNames.
    Fields m_arrDesignatorNotes;

    DataFile() {
        m_anSegmentMin.fill(-1);
        m_anRecordLastPoint.fill(-1);
    }
};

// Field `index` of `list` at `row`, or nothing when either lies outside what was read.
inline std::optional<std::string_view> FieldAt(const std::vector<ValueList>& list, int row,
                                               int index) {
    if (row < 0 || index < 0 || static_cast<std::size_t>(row) >= list.size()) return std::nullopt;
    const ValueList& fields = list[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(index) >= fields.size()) return std::nullopt;
    return fields[static_cast<std::size_t>(index)];
}

// Field `index` of `list` at `row`, or nullptr when either lies outside what was read.
inline const std::string* FieldAt(const std::vector<Fields>& list, int row, int index) {
    if (row < 0 || index < 0 || static_cast<std::size_t>(row) >= list.size()) return nullptr;
    const Fields& fields = list[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(index) >= fields.size()) return nullptr;
    return &fields[static_cast<std::size_t>(index)];
}

// The list at `row`, or an empty one.
template <typename List>
const List& ListAt(const std::vector<List>& list, int row) {
    static const List kEmpty;
    if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return kEmpty;
    return list[static_cast<std::size_t>(row)];
}

// Decimal integer from the start of the text: leading blanks skipped, optional sign, up to the
// first non-digit; no digits give 0 (so "nan", "inf" and "0x1F" give 0). Clamped to int.
int ToInt(std::string_view text);

// Byte-wise upper case of ASCII letters; other bytes stay as they are.
std::string ToUpper(std::string_view text);

// Text of the file for the screen: the bytes as they stand when they are valid UTF-8,
// otherwise read as Latin-1 and turned into UTF-8.
std::string DisplayText(std::string_view bytes);

}  // namespace dataview
