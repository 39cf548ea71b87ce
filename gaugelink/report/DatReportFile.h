// The .DAT text report: a header of "KEY: value" lines, a separator of 33 hyphens, the table
// heading ("LOCATION\tREADING" or "READINGS"), a separator, the location or grid table and a
// closing separator. Written in text mode, so each line ends CR LF on disk.
//
// The writer turns one datalogger file read for export into a report; the reader gives what
// the import keeps of a report. Neither shows anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaugelink/report/DataloggerExportReader.h"
#include "platform/base/TextFile.h"

namespace gaugelink::report {

// ---- writer ----

// "GRID" when Type is "2D" with 1st Inc "ROW" or "COL", or when 2nd Inc is "ROW" or "COL";
// otherwise "CUSTOM" (exact comparisons).
std::string DatFileType(const DataloggerExportData& data);
// A date of the file information with the year cut to two digits: "04/15/2014 10:30 AM" gives
// "04/15/14 10:30 AM"; an empty value gives one blank. A value without a four-digit year in
// that place (one shortened already) is kept unchanged.
std::string ShortenedDate(std::string_view value);
// A reading the gauge did not take: "--.---", "-" or empty.
bool IsMissingReading(std::string_view reading);

// The whole report as text with LF line ends.
std::string FormatDatReport(const DataloggerExportData& data);
// Writes the report into an open text-mode file; false when a write failed.
bool WriteDatReportFile(platform::TextFileWriter& out, const DataloggerExportData& data);

// ---- reader ----

enum class DatTableKind { None, Location, Grid };

struct DatLocationPair {
    float location = 0;
    float reading = 0;
};

struct DatReportContents {
    // Values of the report's keys; empty when absent. A later line with the same key wins.
    std::string fileName, dosFileName, fileType, created, lastModified, fileDescription,
        allowManualReadings, upperLeftLocation, lowerRightLocation, numberOfLocations,
        charactersForLocationCode, readingsPerLocation, operatorId, instrumentId, probeId,
        materialVelocity;
    // "IN" or "MM" from the last INCHES OR MM line whose value is exactly "I" or "M".
    std::string unitsCode;

    DatTableKind tableKind = DatTableKind::None;
    std::vector<DatLocationPair> locations;     // one pair per location-table line
    std::vector<std::vector<float>> gridLines;  // the values of each grid-table line
    // The number of values of the longest grid line: shorter lines are padded with 0.000
    // when the import writes them.
    std::size_t valuesPerLine = 0;
};

// Reads the report at `path` (text mode); nothing when it cannot be opened for reading.
std::optional<DatReportContents> ReadDatReportFile(const std::string& path);
// The same over the report's text, with LF line ends.
DatReportContents ParseDatReport(std::string_view text);

}  // namespace gaugelink::report
