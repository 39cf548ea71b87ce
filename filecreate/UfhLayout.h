// The UFH creation layout: the file TALVO 9, TALVO 7, TALVO FD and KVL files start as. One
// builder for the ten file types: the identity line, the file information titles and values,
// the location labels, the inspection lines, the custom points, the notes and the reading
// table of MANUAL files. No user interface in here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "datalog/Product.h"

namespace filecreate {

enum class UfhType {
    Linear,
    LinearCpt,
    TwoD,
    TwoDCpt,
    ThreeD,
    Boiler,
    Manual,
    TwoDManual,
    ThreeDManual,
    FourDManual,
};

// The file information titles of a type, in file order; KVL files have no "# Notes".
std::vector<std::string> UfhTitles(UfhType type, bool kvl);
// The Type value the file names ("LINEAR+CPT", "2D-MANUAL", ...).
const char* UfhTypeValue(UfhType type);

// What a dialog hands the builder.
struct UfhFileInfo {
    UfhType type = UfhType::Linear;
    datalog::Product product;  // TALVO 9, TALVO 7, TALVO FD or KVL
    // The dialog's file-type text as the choice page gives it to the type's dialog ("2D" for
    // 2D + CUSTOM POINTS too, "2D MANUAL", ...).
    std::string fileType;
    std::string fileName;  // with ".CSV", without the folder
    std::string created;   // "03/07/2025 02:05 PM"
    // Values of the type's own titles ("Prefix", "Start Col", ...); a title without a value
    // is written empty.
    std::map<std::string, std::string> values;
    std::string description, location, inspectorId;
    std::vector<std::string> notes;         // note lines as read ("A,WALL THIN")
    std::vector<std::string> customPoints;  // the custom point list, empty entries included
    std::vector<std::vector<std::string>> dimensionLabels;  // the MANUAL types' labels
    std::vector<std::string> ids;                           // MANUAL: the typed IDs
};

// Whether the file gets more than its identity line: the file-type text is the one the type's
// dialog is opened with (without regard to case) and the product offers the type.
bool UfhWritesBody(const UfhFileInfo& info);

// The whole file with LF line ends; the identity line alone when UfhWritesBody is false.
std::string UfhLayoutText(const UfhFileInfo& info);

}  // namespace filecreate
