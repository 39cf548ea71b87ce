/*
 * Turns the values of an older dialog into the text of a newly created file. OlderFileColumns
 * pairs each column name with its value, and OlderLayoutText writes the product line, then all
 * names, then all values from that one list. Keeping names and values in pairs means that the two
 * lines cannot get out of step when a column is added or moved.
 */
#include "filecreate/OlderLayout.h"

#include "datalog/Writer.h"
#include "platform/base/Strings.h"

namespace filecreate {

// "L-C-R" gives start "L", end "R" and all "LCR". A choice without a dash gives an empty start and
// the whole text as end.
TestPointFields SplitTestPoints(const std::string& choice) {
    TestPointFields f;
    const std::size_t first = choice.find('-');
    const std::size_t last = choice.rfind('-');
    f.start = first == std::string::npos ? std::string() : choice.substr(0, first);
    f.end = last == std::string::npos ? choice : choice.substr(last + 1);
    // The angles keep their dashes because "090180270" could no longer be split into its four
    // values.
    f.all = choice == "0-90-180-270" ? choice : platform::ReplaceAll(choice, "-", "");
    return f;
}

std::vector<std::pair<std::string, std::string>> OlderFileColumns(const OlderFileInfo& i) {
    // Any save mode other than the exact text "THK+ASCAN" counts as OFF.
    const std::string ascan = i.saveMode == "THK+ASCAN" ? "ON" : "OFF";
    const std::string& type = i.fileType;
    std::vector<std::pair<std::string, std::string>> head = {
        {"Filename", i.fileName}, {"Type", i.fileType}, {"Version", "1"}, {"AScan", ascan}};
    std::vector<std::pair<std::string, std::string>> range;
    if (platform::EqualsNoCase(type, "LINEAR")) {
        range = {{"Start", i.start}, {"End", i.end}};
    } else if (platform::EqualsNoCase(type, "2D")) {
        range = {{"Start Col", i.startCol}, {"Start Row", i.startRow}, {"End Col", i.endCol},
                 {"End Row", i.endRow},     {"1st Inc", i.firstInc}};
    } else if (platform::EqualsNoCase(type, "3D")) {
        range = {{"Start Col", i.startCol}, {"Start Row", i.startRow}, {"Start Elev", i.startElev},
                 {"End Col", i.endCol},     {"End Row", i.endRow},     {"End Elev", i.endElev},
                 {"1st Inc", i.firstInc},   {"2nd Inc", i.secondInc}};
    } else if (platform::EqualsNoCase(type, "BOILER")) {
        const TestPointFields points = SplitTestPoints(i.testPoints);
        range = {{"Start Tube", i.startTube}, {"Start Test Pt", points.start},
                 {"Start Elev", i.startElev}, {"End Tube", i.endTube},
                 {"End Test Pt", points.end}, {"End Elev", i.endElev},
                 {"Test Pts", points.all},    {"1st Inc", i.firstInc},
                 {"2nd Inc", i.secondInc}};
    } else {
        // Drops the head columns as well, so that an unknown type gives an empty list and not half
        // a line.
        return {};
    }
    head.insert(head.end(), range.begin(), range.end());
    // These columns close every known type. A new file has no entries to count yet, and its last
    // saving is its creation, so both times are the same text.
    const std::vector<std::pair<std::string, std::string>> tail = {
        {"# ID", "0"}, {"# Setup", "0"}, {"# Notes", "0"}, {"Created", i.created},
        {"Last Saved", i.created}};
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::string OlderLayoutText(const OlderFileInfo& info) {
    datalog::Writer w;
    // The older models' product line: no "UFH: 1" and no blank after the colons.
    w.FieldsLine({"Product:" + info.product.code, "Version:" + info.product.version});
    const auto columns = OlderFileColumns(info);
    // For an unknown type the file ends after the product line.
    if (columns.empty()) return w.Take();
    // The titles on one line, the values under them on the next, each with its comma.
    for (const auto& column : columns) (w += column.first) += ',';
    w += '\n';
    // Empty values still get their comma, which keeps later values under their own column names.
    for (const auto& column : columns) (w += column.second) += ',';
    w += '\n';
    return w.Take();
}

}  // namespace filecreate
