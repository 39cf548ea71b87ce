#include "gaugelink/report/ImportCsvFile.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "datalog/Writer.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"

namespace gaugelink::report {
namespace {

constexpr const char* kReadingTitles =
    "ID,Thickness,Units,Alarm,Diff,Gain,Fast,Note #,Setup #,Meas Mode,B Scan,A Scan,\n";

// Counts a label on by one in the digits first..last: the last place goes up, and a place at
// `last` wraps to `first` and carries; a carry out of the first place adds a place
// (Z -> AA, AZ -> BA, ZZ -> AAA; 9 -> 10 with first '0' and no leading one for letters).
std::string CountOn(std::string label, char first, char last, char carryDigit) {
    for (std::size_t i = label.size(); i-- > 0;) {
        if (label[i] != last) {
            ++label[i];
            return label;
        }
        label[i] = first;
    }
    return std::string(1, carryDigit) + label;
}

bool AllIn(const std::string& text, char first, char last) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < first || c > last) return false;
    }
    return true;
}

// The whole-number part of a location as its text with six decimals shows it (so 0.9999999
// counts as 1, and 12.5 as 12): the Start Row and End Row of the values line.
int WholeNumber(float location) { return platform::ToInt(platform::FormatC("%f", location)); }

// A row's ID is the location's whole-number part cut off (2.9999995 is row 2), held to the
// range of the four-digit field's int.
int TruncatedWholeNumber(float location) {
    if (!(location < 2147483648.0f)) return std::numeric_limits<int>::max();
    if (!(location > -2147483648.0f)) return std::numeric_limits<int>::min();
    return static_cast<int>(location);
}

std::string ReadingRow(const std::string& id, float thickness, const std::string& units) {
    return id + platform::FormatC(",%.3f,", thickness) + units +
           ",OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n";
}

void AppendLinear(datalog::Writer& out, const DatReportContents& report,
                  const std::string& csvFileName) {
    const auto& pairs = report.locations;
    // An empty location table has no first or last location: its rows run from 0000 to 0000.
    const int startRow = pairs.empty() ? 0 : WholeNumber(pairs.front().location);
    const int endRow = pairs.empty() ? 0 : WholeNumber(pairs.back().location);
    out.FieldsLine({"Filename", "Type", "Start Row", "End Row", "# ID", "# Setup", "# Notes",
                    "Created", "Last Saved"});
    out.FieldsLine({csvFileName, "LINEAR", platform::FormatC("%04d", startRow),
                    platform::FormatC("%04d", endRow), platform::FormatC("%zu", pairs.size()), "1",
                    "0", report.created, report.lastModified});
    out += "\n";
    out += kReadingTitles;
    for (const DatLocationPair& pair : pairs) {
        if (!out.Good()) return;
        if (!(pair.location > 0)) continue;
        out += ReadingRow(platform::FormatC("%04d", TruncatedWholeNumber(pair.location)), pair.reading,
                          report.unitsCode);
    }
}

void Append2D(datalog::Writer& out, const DatReportContents& report, const std::string& csvFileName) {
    std::string startCol, startRow, endCol, endRow;
    SplitCornerLocation(report.upperLeftLocation, startCol, startRow);
    SplitCornerLocation(report.lowerRightLocation, endCol, endRow);
    const std::size_t lines = report.gridLines.size();
    const std::size_t count = report.valuesPerLine * lines;
    out.FieldsLine({"Filename", "Type", "Start Col", "Start Row", "End Col", "End Row", "1st Inc",
                    "# ID", "# Setup", "# Notes", "Created", "Last Saved"});
    out.FieldsLine({csvFileName, "2D", startCol, startRow, endCol, endRow, "ROW",
                    platform::FormatC("%zu", count), "1", "0", report.created,
                    report.lastModified});
    out += "\n";
    out += kReadingTitles;
    const std::int64_t firstRow = platform::ToInt(startRow);
    std::string column = startCol;
    for (std::size_t c = 0; c < report.valuesPerLine && out.Good(); ++c) {
        for (std::size_t l = 0; l < lines && out.Good(); ++l) {
            const std::vector<float>& values = report.gridLines[l];
            // A line shorter than the grid is missing its last readings.
            const float thickness = c < values.size() ? values[c] : 0.0f;
            const std::string id =
                column + platform::FormatC("%04lld", static_cast<long long>(firstRow + l));
            out += ReadingRow(id, thickness, report.unitsCode);
        }
        column = NextColumnLabel(column);
    }
}

}  // namespace

std::string NextColumnLabel(const std::string& column) {
    if (column.empty()) return "A";
    if (AllIn(column, 'A', 'Z')) return CountOn(column, 'A', 'Z', 'A');
    if (AllIn(column, 'a', 'z')) return CountOn(column, 'a', 'z', 'a');
    if (AllIn(column, '0', '9')) return CountOn(column, '0', '9', '1');
    // Anything else is no label the gauge makes: its first character moves on.
    std::string next = column;
    next[0] = static_cast<char>(static_cast<unsigned char>(next[0]) + 1);
    return next;
}

void SplitCornerLocation(const std::string& location, std::string& column, std::string& row) {
    if (location.size() > 1 && platform::ToInt(location.substr(1)) > 0) {
        column = location.substr(0, 1);
        row = location.substr(1);
        return;
    }
    column = location.substr(0, 2);
    row = location.size() > 2 ? location.substr(2) : std::string();
}

namespace {

void ComposeImportCsv(datalog::Writer& out, const DatReportContents& report,
                      const std::string& csvFileName) {
    if (report.fileType == "CUSTOM") {
        AppendLinear(out, report, csvFileName);
    } else if (report.fileType == "GRID") {
        Append2D(out, report, csvFileName);
    }
    out += "\n";
    out +=
        "Setup #,Units,Velocity,Diff Ref,Low Alarm,High Alarm,Alarm %,BS Range,Gain,"
        "Transducer,MB_Blank,IF_Blank,\n";
    out += "1," + report.unitsCode + "," + report.materialVelocity + ",0.5,0.1,0.5,20,1,61," +
           report.probeId + ",0,0\n";
    out.EndMark();
}

}  // namespace

std::string FormatImportCsv(const DatReportContents& report, const std::string& csvFileName) {
    datalog::Writer out;
    ComposeImportCsv(out, report, csvFileName);
    return out.Take();
}

bool WriteImportCsvFile(platform::TextFileWriter& out, const DatReportContents& report,
                        const std::string& csvFileName) {
    datalog::Writer text(&out);
    ComposeImportCsv(text, report, csvFileName);
    return text.Flush();
}

}  // namespace gaugelink::report
