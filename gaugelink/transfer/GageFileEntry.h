// The entries of the transfer page's two lists and how they are built: the gauge's directory
// listing text, and the PC data folder with the datalogger type read from each CSV file. No
// user interface here; the page shows what these functions give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GageFileEntry {
    std::string name;       // as listed (column 0)
    std::string type;       // datalogger file type (column 1); may be empty
    std::int64_t time = 0;  // seconds since 1970 UTC (column 2); 0 when there is no date
};

namespace gaugelink::transfer {

// The gauge's answer to "dir": one entry per line ended by a line feed (an empty line gives an
// empty entry). Name before the first comma, type between the first and second comma, the date
// after the second comma without the line's last two characters (the gauge ends each line with
// ",\r"), read as a local M/D/Y date and time; 0 when it does not parse. Text after the last
// line feed is a line the gauge did not finish and gives no entry.
std::vector<GageFileEntry> ParseGageListing(std::string_view listing);

// The "Type" value of a datalogger CSV file (datalog::ReadFileType): the field under "Type"
// (any case) of the header line that starts with "Filename" (any case), taken from the line
// after it. Empty when the file cannot be read, has no such line, no Type field or an empty
// line of values.
std::string ReadCsvFileType(const std::string& path);

// Every entry of the folder but "." and "..", files and subfolders alike, with their last
// write times; files whose names end in "CSV" (any case) get their type. `ok` tells whether
// the folder could be read.
std::vector<GageFileEntry> ListHostFolder(const std::string& folder, bool* ok = nullptr);

// The list's sort: column 0 the names and column 1 the types without regard to case, column 2
// the times; descending swaps the two entries. Negative, 0 or positive.
int CompareEntries(const GageFileEntry& a, const GageFileEntry& b, int column, bool descending);

// Column 2: the local date as "M/DD/YY" (7/04/24); "0/00/00" when the time cannot be converted.
std::string ListDateText(std::int64_t time);

// A name from the gauge's listing may become a file in the PC data folder only when it stays
// there: not empty, not "." or "..", no "/", "\", NUL or other control character.
bool IsSafeGaugeFileName(std::string_view name);
// The PC folder can hold a file of that name (its length within the folder's name limit).
bool FitsHostFolder(const std::string& folder, std::string_view name);
// The name as a message can show it: a control character or DEL as \xNN, so that a name from
// the gauge cannot act on the screen that shows it.
std::string PrintableName(std::string_view name);

}  // namespace gaugelink::transfer
