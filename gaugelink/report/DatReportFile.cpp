/*
 * Turns a datalogger file already read for export into a .DAT text report, and reads such a text
 * back into header values and a table of numbers. Both write entries run one composer, into memory
 * or through an open file, and the file's type and first increment choose the table it appends.
 * The parser goes the other way in two phases: header lines until a table heading that fits the
 * FILE TYPE already read, then table lines down to the end of the text. The two halves share the
 * separator and the fixed width of a missing reading, so a change to either layout must be made on
 * both sides.
 */
#include "gaugelink/report/DatReportFile.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "datalog/Writer.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"

namespace gaugelink::report {
namespace {

constexpr std::string_view kSeparator = "---------------------------------\n";
// Location numbers above this end the location table: the report's location code has three
// digits.
constexpr int kLastLocation = 999;
// A missing reading in a location table or a 1st Inc COL grid line.
constexpr std::string_view kMissingField = "     ";

// The reading is the field after the ID. A row with nothing but an ID gives a static empty string,
// so the reference stays valid and the reading counts as missing.
const std::string& ReadingOf(const std::vector<std::string>& row) {
    static const std::string kNone;
    return row.size() > 1 ? row[1] : kNone;
}

void AppendLocationTable(datalog::Writer& out, const DataloggerExportData& data) {
    for (const std::vector<std::string>& row : data.rows) {
        const int location = platform::ToInt(row.front());
        // This ends the table rather than skipping one row: rows after the first number above 999
        // are left out even if their own numbers are lower.
        if (location > kLastLocation) break;
        const std::string& reading = ReadingOf(row);
        out += platform::FormatC("%03d.00\t\t", location);
        out += IsMissingReading(reading) ? std::string(kMissingField) : reading;
        out += '\n';
    }
}

// 1st Inc COL: the IDs run through the columns of one grid row first, so a change of the ID's
// last character (the last digit of the row number) starts the next line.
void AppendColumnFirstGrid(datalog::Writer& out, const DataloggerExportData& data) {
    const auto& rows = data.rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& reading = ReadingOf(rows[i]);
        out += IsMissingReading(reading) ? std::string(kMissingField) : reading;
        // The blank follows a missing reading too, which makes it six blanks wide in all;
        // GridValues relies on that width.
        out += ' ';
        const bool last = i + 1 == rows.size();
        // From "B01" to "A02" the last character changes and the line ends; from "A01" to "B01" it
        // does not. Testing for the last row first keeps rows[i + 1] within the table, and IDs
        // must not be empty because back() is taken.
        if (last || rows[i].front().back() != rows[i + 1].front().back()) out += '\n';
    }
}

// 1st Inc ROW: the IDs run down one column first; line k holds rows k, k + H, k + 2H, ...
void AppendRowFirstGrid(datalog::Writer& out, const DataloggerExportData& data) {
    // Both ends count, so rows 1 to 3 give a height of 3. The 64-bit subtraction keeps far apart
    // row numbers from overflowing an int.
    const std::int64_t height = static_cast<std::int64_t>(platform::ToInt(data.endRow)) -
                                platform::ToInt(data.startRow) + 1;
    if (height <= 0) return;
    const auto& rows = data.rows;
    // The height comes from the file's header, not from its rows, so it can be far larger than the
    // table. Lines past the last row are bare line feeds, and the writer's state is checked to
    // stop a long run of them once output has failed.
    for (std::int64_t k = 0; k < height && out.Good(); ++k) {
        for (std::int64_t i = k; i < static_cast<std::int64_t>(rows.size()); i += height) {
            const std::string& reading = ReadingOf(rows[i]);
            // This layout writes a missing reading as a number, not as blanks; both forms read
            // back as 0.
            out += IsMissingReading(reading) ? std::string("0.000") : reading;
            out += ' ';
        }
        out += '\n';
    }
}

}  // namespace

std::string DatFileType(const DataloggerExportData& data) {
    const auto isIncrement = [](const std::string& inc) { return inc == "ROW" || inc == "COL"; };
    // The second increment makes a grid whatever the type is, while the first one counts only for
    // "2D".
    if ((data.type == "2D" && isIncrement(data.firstInc)) || isIncrement(data.secondInc)) {
        return "GRID";
    }
    return "CUSTOM";
}

std::string ShortenedDate(std::string_view value) {
    // Only a date with a four-digit year loses two digits. A value already shortened (a file
    // the import wrote from a report) or of another form is kept as it stands: cutting it by
    // position would cut into the time.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // In "04/15/2014 10:30 AM" positions 6 to 9 hold the year and position 10 a blank. In
    // "04/15/14 10:30 AM" position 8 is already the blank, so the test fails.
    const bool fourDigitYear = value.size() >= 10 && isDigit(value[6]) && isDigit(value[7]) &&
                               isDigit(value[8]) && isDigit(value[9]) &&
                               (value.size() == 10 || value[10] == ' ');
    if (!value.empty() && !fourDigitYear) return std::string(value);
    const std::string_view date = value.substr(0, 10);
    const std::string_view year = date.size() > 4 ? date.substr(date.size() - 4) : date;
    const std::string_view shortYear = year.size() > 2 ? year.substr(year.size() - 2) : year;
    // substr throws when its start lies past the end, hence the length test. A date without a time
    // ends with the blank added below.
    const std::string_view time = value.size() > 11 ? value.substr(11) : std::string_view();
    std::string out(date.substr(0, 6));
    out += shortYear;
    out += ' ';
    out += time;
    return out;
}

bool IsMissingReading(std::string_view reading) {
    return reading.empty() || reading == "-" || reading == "--.---";
}

namespace {

// FILE TYPE has to be written before the table heading, because ParseDatReport accepts a heading
// only when it fits the type read so far.
void ComposeDatReport(datalog::Writer& out, const DataloggerExportData& data) {
    const std::string fileType = DatFileType(data);
    const bool custom = fileType == "CUSTOM";
    out += "FILE NAME: " + data.filename + "\n";
    // Only the last extension is replaced: "A.B.CSV" gives "A.B.DAT". A name without a dot leaves
    // ".DAT" alone.
    const std::size_t dot = data.filename.rfind('.');
    out += "DOS FILE NAME: " +
           (dot == std::string::npos ? std::string() : data.filename.substr(0, dot)) + ".DAT\n";
    out += "FILE TYPE: " + fileType + "\n";
    out += "DATE & TIME CREATED: " + ShortenedDate(data.created) + "\n";
    out += "DATE & TIME LAST MODIFIED: " + ShortenedDate(data.lastSaved) + "\n";
    out += "FILE DESCRIPTION: \n";
    out += "ALLOW MANUAL READINGS: Y\n";
    if (custom) {
        out += "NUMBER OF LOCATIONS: " + data.idCountText + "\n";
        out += "CHARACTERS FOR LOCATION CODE: \n";
        out += "READINGS/LOCATION: 1\n";
    } else {
        out += "UPPER LEFT LOCATION: " + data.startCol + data.startRow + "\n";
        out += "LOWER RIGHT LOCATION: " + data.endCol + data.endRow + "\n";
    }
    out += "OPERATOR ID: \n";
    out += "INSTRUMENT ID: \n";
    out += "PROBE ID: " + data.setupTransducer + "\n";
    out += "MATERIAL VELOCITY: " + data.setupVelocity + "\n";
    const char* units = data.setupUnits == "IN" ? "I" : data.setupUnits == "MM" ? "M" : "";
    out += std::string("INCHES OR MM: ") + units + "\n";

    // A "2D" file can still be CUSTOM when its first increment is neither ROW nor COL. It then
    // gets the READINGS heading, and no branch below adds rows.
    const bool grid = !custom || data.type == "2D";
    out += kSeparator;
    out += grid ? "READINGS\n" : "LOCATION\tREADING\n";
    out += kSeparator;
    if (!grid) {
        AppendLocationTable(out, data);
    } else if (data.firstInc == "COL") {
        AppendColumnFirstGrid(out, data);
    } else if (data.firstInc == "ROW") {
        AppendRowFirstGrid(out, data);
    }
    out += kSeparator;
}

}  // namespace

std::string FormatDatReport(const DataloggerExportData& data) {
    datalog::Writer out;
    ComposeDatReport(out, data);
    return out.Take();
}

bool WriteDatReportFile(platform::TextFileWriter& out, const DataloggerExportData& data) {
    datalog::Writer text(&out);
    ComposeDatReport(text, data);
    // The composer returns nothing, so a failed write is reported through this flush.
    return text.Flush();
}

// ---- reader ----

namespace {

// Values outside the float range are held at its ends, since converting such a double to float is
// undefined. 1e39 becomes FLT_MAX.
float ToFloat(std::string_view text) {
    const double value = platform::ToDouble(text);
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a location-table line, separated by blanks or tabs.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the caller's line, which must outlive them.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A grid line as the report writes it: every value followed by one blank, a missing reading
// as five blanks (and its blank). A missing reading reads back as 0.
std::vector<float> GridValues(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Six characters: five blanks for the reading and the one that follows each value. Line ends
    // are removed before this because IsBlank does not cover them and they would be read as part
    // of a value.
    constexpr std::size_t kMissingWidth = kMissingField.size() + 1;
    std::vector<float> values;
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            // Twelve blanks give two zeros, and five give none. The whole run is consumed either
            // way, so leftover blanks cannot shift the next value.
            std::size_t run = 0;
            while (i + run < line.size() && IsBlank(line[i + run])) ++run;
            // Whole missing readings only; a shorter run of blanks is no value.
            values.insert(values.end(), run / kMissingWidth, 0.0f);
            i += run;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        values.push_back(ToFloat(line.substr(start, i - start)));
        // Skipped here so that it does not join the run that follows; otherwise a value with five
        // more blanks after it would seem to have a missing reading behind it.
        if (i < line.size()) ++i;  // the blank that ends the value
    }
    return values;
}

// Pairs a header key with the member that receives its value, so a new plain text key needs only a
// table entry. INCHES OR MM is handled apart because its value is translated.
struct KeySlot {
    const char* key;
    std::string DatReportContents::*field;
};

constexpr KeySlot kKeys[] = {
    {"FILE NAME", &DatReportContents::fileName},
    {"DOS FILE NAME", &DatReportContents::dosFileName},
    {"FILE TYPE", &DatReportContents::fileType},
    {"DATE & TIME CREATED", &DatReportContents::created},
    {"DATE & TIME LAST MODIFIED", &DatReportContents::lastModified},
    {"FILE DESCRIPTION", &DatReportContents::fileDescription},
    {"ALLOW MANUAL READINGS", &DatReportContents::allowManualReadings},
    {"UPPER LEFT LOCATION", &DatReportContents::upperLeftLocation},
    {"LOWER RIGHT LOCATION", &DatReportContents::lowerRightLocation},
    {"NUMBER OF LOCATIONS", &DatReportContents::numberOfLocations},
    {"CHARACTERS FOR LOCATION CODE", &DatReportContents::charactersForLocationCode},
    {"READINGS/LOCATION", &DatReportContents::readingsPerLocation},
    {"OPERATOR ID", &DatReportContents::operatorId},
    {"INSTRUMENT ID", &DatReportContents::instrumentId},
    {"PROBE ID", &DatReportContents::probeId},
    {"MATERIAL VELOCITY", &DatReportContents::materialVelocity},
};

void ReadHeaderLine(DatReportContents& report, const std::string& trimmed) {
    // Only the first colon splits the line, so the time in "DATE & TIME CREATED: 04/15/14 10:30
    // AM" stays whole. A line without a colon gets an empty key, which matches no slot.
    const std::size_t colon = trimmed.find(':');
    const std::string key =
        colon == std::string::npos ? std::string() : platform::Trim(trimmed.substr(0, colon));
    const std::string value =
        colon == std::string::npos ? trimmed : platform::Trim(trimmed.substr(colon + 1));
    for (const KeySlot& slot : kKeys) {
        if (platform::EqualsNoCase(key, slot.key)) report.*slot.field = value;
    }
    if (platform::EqualsNoCase(key, "INCHES OR MM")) {
        // Any other value leaves the units code from an earlier line in place.
        if (value == "I") report.unitsCode = "IN";
        if (value == "M") report.unitsCode = "MM";
    }
}

}  // namespace

DatReportContents ParseDatReport(std::string_view text) {
    DatReportContents report;
    std::size_t pos = 0;
    // Whole lines with their line feed (a report's grid lines grow with the grid's width).
    const auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        std::size_t end = text.find('\n', pos);
        // The end lies past the line feed, so the next call starts on a new line; a last line
        // without one runs to the end of the text.
        end = end == std::string_view::npos ? text.size() : end + 1;
        line = text.substr(pos, end - pos);
        pos = end;
        return true;
    };

    std::string_view line;
    while (report.tableKind == DatTableKind::None && nextLine(line)) {
        const std::string trimmed = platform::Trim(line);
        // Must come before the heading test, which depends on the file type this call may store. A
        // heading has no colon, so passing it through here changes nothing.
        ReadHeaderLine(report, trimmed);
        if (platform::StartsWith(trimmed, "LOCATION") &&
            trimmed.find("READING") != std::string::npos &&
            platform::EqualsNoCase(report.fileType, "CUSTOM")) {
            report.tableKind = DatTableKind::Location;
        } else if (platform::EqualsNoCase(trimmed, "READINGS") &&
                   platform::EqualsNoCase(report.fileType, "GRID")) {
            report.tableKind = DatTableKind::Grid;
        }
    }
    // Without a fitting heading the header values are still returned, with no table.
    if (report.tableKind == DatTableKind::None) return report;

    // Dropped whatever it holds, so the line after the heading can never be a table row.
    nextLine(line);  // the separator under the heading
    while (nextLine(line)) {
        // A separator is skipped but does not end the table; lines after it are still read as
        // rows.
        if (platform::Trim(line).find("--------") != std::string::npos) continue;
        if (report.tableKind == DatTableKind::Location) {
            const std::string trimmed = platform::Trim(line);
            const std::vector<std::string_view> words = Words(trimmed);
            DatLocationPair pair;
            if (!words.empty()) pair.location = ToFloat(words[0]);
            // A missing reading leaves only the location after trimming, so the reading stays 0.
            // An empty line adds a pair of zeros.
            if (words.size() > 1) pair.reading = ToFloat(words[1]);
            report.locations.push_back(pair);
        } else {
            report.gridLines.push_back(GridValues(line));
            report.valuesPerLine = std::max(report.valuesPerLine, report.gridLines.back().size());
        }
    }
    return report;
}

std::optional<DatReportContents> ReadDatReportFile(const std::string& path) {
    std::optional<std::string> text = platform::ReadTextFile(path);
    if (!text) return std::nullopt;
    // The result holds its own strings and numbers, so it does not depend on the text, which is
    // released on return.
    return ParseDatReport(*text);
}

}  // namespace gaugelink::report
