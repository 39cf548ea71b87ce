// The datalogger CSV file that the import writes from a .DAT report: a CUSTOM report becomes a
// LINEAR file, a GRID report a 2D file, every reading one row of the reading table with fixed
// settings, and one setup from the report's probe, velocity and units. The file ends with the
// two bytes 0xFF 0xFF, as the gauge's own files do. Text mode: each line ends CR LF on disk.
#pragma once

#include <string>

#include "gaugelink/report/DatReportFile.h"
#include "platform/base/TextFile.h"

namespace gaugelink::report {

// The column after `column` in a 2D grid, counted as location labels count them:
// A, B, ..., Z, AA, AB, ..., ZZ, AAA. A numeric column counts on in decimal.
std::string NextColumnLabel(const std::string& column);

// Splits a corner location of a grid report into column and row: "A12" gives A and 12, "AB7"
// gives AB and 7.
void SplitCornerLocation(const std::string& location, std::string& column, std::string& row);

// The whole CSV file (LF line ends, ending in 0xFF 0xFF). `csvFileName` is the name written
// as Filename (the report's name with ".CSV").
std::string FormatImportCsv(const DatReportContents& report, const std::string& csvFileName);
// Writes it into an open text-mode file; false when a write failed.
bool WriteImportCsvFile(platform::TextFileWriter& out, const DatReportContents& report,
                        const std::string& csvFileName);

}  // namespace gaugelink::report
