// The export's own reader of a datalogger CSV file. It walks the file once from the top and
// keeps only what the .DAT report needs: the file information values, the rows of the reading
// table, which kinds of units the readings carry, and the velocity, units and transducer of the
// last setup line. A-scan blocks, their settings lines and the notes are read past.
//
// Lines are taken in pieces of at most 254 characters, as the gauge's files have always been
// read here: a longer line comes as several lines (datalog::LineSource). Fields follow
// datalog::SplitLine with the line feed counted. The reading-table titles ("B Scan", "A Scan", "Units"), the setup titles
// ("Velocity", "Units", "Transducer") and the section words are matched exactly, in the mixed
// case the import writes them; only the file information names are matched without case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaugelink::report {

struct DataloggerExportData {
    // File information values; empty when the name is missing from the first line or the
    // values line has no field at its position.
    std::string filename, type, startCol, startRow, endCol, endRow, created, lastSaved, firstInc,
        secondInc;
    std::string idCountText;  // the "# ID" value as written

    // Stored rows of the reading table in file order. A row is its fields; none is empty (an
    // empty field and a field of one blank are stored as "-"). Field 0 is the ID, field 1 the
    // reading.
    std::vector<std::vector<std::string>> rows;

    // Set when the Units field of any stored row contains "IN", "MM" or "USEC".
    bool unitsInches = false;
    bool unitsMillimetres = false;
    bool unitsMicroseconds = false;

    // Fields under "Velocity", "Units" and "Transducer" of the last setup line read.
    std::string setupVelocity, setupUnits, setupTransducer;
};

// Reads the file at `path` (text mode); nothing when it cannot be opened for reading.
std::optional<DataloggerExportData> ReadDataloggerForExport(const std::string& path);

// The same over the file's bytes in memory (CR LF read as LF).
DataloggerExportData ParseDataloggerForExport(std::string_view bytes);

}  // namespace gaugelink::report
