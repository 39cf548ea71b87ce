// The older creation layout: the three lines a LINEAR, 2D, 3D or BOILER file of the older
// gauge models holds when it is created (product line, column names, values; no readings).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "datalog/Product.h"

namespace filecreate {

// What the older dialogs hand the layout, as typed (upper case) and as chosen in their lists.
struct OlderFileInfo {
    datalog::Product product;  // gives the code and version of line 1
    std::string fileType;  // "LINEAR", "2D", "3D" or "BOILER"
    std::string fileName;  // as written, with ".CSV", without the folder
    std::string saveMode;  // "THK ONLY" or "THK+ASCAN"
    std::string start, end;                                // LINEAR
    std::string startCol, endCol, startRow, endRow;        // 2D, 3D
    std::string startElev, endElev;                        // 3D, BOILER
    std::string startTube, endTube, testPoints;            // BOILER ("L-C-R", ...)
    std::string firstInc, secondInc;                       // 2D: first only
    std::string created;                                   // "03/07/2024 02:05 PM"
};

// The columns of line 2 with their values of line 3, in file order; empty for a file type
// the layout does not know.
std::vector<std::pair<std::string, std::string>> OlderFileColumns(const OlderFileInfo& info);

// The whole file with LF line ends: "Product:%s,Version:%s," and, for a known type, the
// column names and the values, every field followed by a comma.
std::string OlderLayoutText(const OlderFileInfo& info);

// The test-point fields of a BOILER choice: the text before the first "-", after the last
// "-", and the choice without its dashes ("0-90-180-270" stays whole).
struct TestPointFields {
    std::string start, end, all;
};
TestPointFields SplitTestPoints(const std::string& choice);

}  // namespace filecreate
