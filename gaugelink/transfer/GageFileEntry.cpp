/*
 * Builds the rows of two file lists as the same GageFileEntry record, one list from the gauge's
 * directory text and one from a folder on the PC. Both paths end in a name, a type and a time in
 * seconds, so one comparison and one date format serve either list. The name checks stand apart
 * from that path: they judge or rewrite a name and touch no file. Nothing here keeps state between
 * calls.
 */
#include "gaugelink/transfer/GageFileEntry.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "gaugelink/protocol/GaugeProtocol.h"
#include "platform/base/Dates.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "datalog/Header.h"

namespace gaugelink::transfer {

namespace {

// The line without its last two characters (fewer than two: nothing).
std::string_view DropLastTwo(std::string_view text) {
    return text.size() < 2 ? std::string_view() : text.substr(0, text.size() - 2);
}

// Cuts by position, so missing commas leave fields empty. For "A,B,7/4/24,\r" the commas found are
// at 1 and 3 and the size is 12, so the date is the six characters from 4: "7/4/24".
GageFileEntry ListingLineToEntry(std::string_view line) {
    GageFileEntry entry;
    const std::size_t first = line.find(',');
    if (first == std::string_view::npos) {
        entry.time = platform::ParseMonthDayYear(DropLastTwo(line)).value_or(0);
        return entry;
    }
    entry.name = std::string(line.substr(0, first));
    const std::size_t second = line.find(',', first + 1);
    std::string_view dateText;
    if (second == std::string_view::npos) {
        dateText = DropLastTwo(line);
    } else {
        entry.type = std::string(line.substr(first + 1, second - first - 1));
        // The date is what stands after the second comma, short of the line's last two
        // characters; when those two lie before the comma there is no date.
        const std::size_t end = line.size() < 2 ? 0 : line.size() - 2;
        // With "A,B,\r" both end and second are 3. Without this test the unsigned length would
        // wrap and the carriage return would be taken as the date.
        if (end > second) dateText = line.substr(second + 1, end - second - 1);
    }
    entry.time = platform::ParseMonthDayYear(dateText).value_or(0);
    return entry;
}

}  // namespace

std::vector<GageFileEntry> ParseGageListing(std::string_view listing) {
    std::vector<GageFileEntry> entries;
    std::size_t pos = 0;
    while (pos < listing.size()) {
        const std::size_t lf = listing.find('\n', pos);
        if (lf == std::string_view::npos) break;
        entries.push_back(ListingLineToEntry(listing.substr(pos, lf - pos)));
        pos = lf + 1;
    }
    return entries;
}

std::string ReadCsvFileType(const std::string& path) { return datalog::ReadFileType(path); }

std::vector<GageFileEntry> ListHostFolder(const std::string& folder, bool* ok) {
    std::vector<GageFileEntry> entries;
    for (const platform::FolderEntry& found : platform::ListFolder(folder, ok)) {
        GageFileEntry entry;
        entry.name = found.name;
        entry.time = found.modified;
        // Only the last three letters count, so a name without a dot before them is read too.
        if (!found.isFolder && platform::EndsWithNoCase(found.name, "CSV"))
            entry.type = ReadCsvFileType(platform::JoinPath(folder, found.name));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Swapping the operands keeps equal entries at 0 in both directions. Times 5 and 9 give -1
// ascending and 1 descending.
int CompareEntries(const GageFileEntry& a, const GageFileEntry& b, int column, bool descending) {
    const GageFileEntry& first = descending ? b : a;
    const GageFileEntry& second = descending ? a : b;
    switch (column) {
        case 0:
            return platform::CompareNoCase(first.name, second.name);
        case 1:
            return platform::CompareNoCase(first.type, second.type);
        case 2: {
            // Compared as unsigned values, as the list always did: a time before 1970 sorts
            // after every later one.
            const auto x = static_cast<std::uint64_t>(first.time);
            const auto y = static_cast<std::uint64_t>(second.time);
            // Compared rather than subtracted, because an unsigned difference wraps and does not
            // fit an int.
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        default:
            return 0;
    }
}

std::string ListDateText(std::int64_t time) {
    int month = 0, day = 0, year = 0;
    if (const auto local = platform::ToLocalTime(time)) {
        month = local->month;
        day = local->day;
        year = local->year % 100;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%02d/%02d", month, day, year);
    return text;
}

bool IsSafeGaugeFileName(std::string_view name) {
    return gaugelink::protocol::IsSafeGaugeFileName(name);
}

std::string PrintableName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested as unsigned, since a signed char from 0x80 up would be negative and count as a
        // control character. Such bytes pass unchanged; a line feed becomes \x0A.
        if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

bool FitsHostFolder(const std::string& folder, std::string_view name) {
    long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;  // the folder is not there (yet): the usual limit
    // The limit counts bytes, so an accented UTF-8 letter uses more than one.
    return name.size() <= static_cast<std::size_t>(longest);
}

}  // namespace gaugelink::transfer
