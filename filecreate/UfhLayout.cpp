/*
 * Builds the whole text of a new creation file in memory from one UfhFileInfo; nothing here
 * touches the disk. UfhLayoutText drives the work: it merges the caller's values with those it
 * sets itself, writes the identity line, asks UfhWritesBody whether to go on, and then appends the
 * sections in file order to one Writer. What sets the file types apart sits mainly in the TypeRows
 * table, which supplies both the column titles and the keys by which the values are looked up.
 */
#include "filecreate/UfhLayout.h"

#include <algorithm>
#include <string_view>

#include "datalog/Header.h"
#include "datalog/Writer.h"
#include "filecreate/ProductCodeTable.h"
#include "platform/base/Strings.h"

namespace filecreate {
namespace {

// The name is matched against the product's list of types and passed to ChooseDialog, while the
// value is what the file shows under "Type". The two can differ, as in "2D + CUSTOM POINTS" and
// "2D+CPT".
struct TypeRow {
    UfhType type;
    const char* name;  // in the product's list of types
    const char* value;
    std::vector<const char*> titles;  // between "File Version" and "# ID"
};

// The titles double as keys into UfhFileInfo::values, so a spelling changed here must also change
// where that map is filled; otherwise the column is written empty without any error. The table is
// built on the first call and then kept, so references into it stay valid.
const std::vector<TypeRow>& TypeRows() {
    static const std::vector<TypeRow> rows = {
        {UfhType::Linear, "LINEAR", "LINEAR", {"Prefix", "Start Col", "End Col", "Col Step", "Pattern"}},
        {UfhType::LinearCpt, "LINEAR + CUSTOM POINTS",
         "LINEAR+CPT",
         {"Prefix", "Start Col", "Start Custom Point", "End Col", "End Custom Point", "1st Inc",
          "Col Step", "Pattern"}},
        {UfhType::TwoD, "2D",
         "2D",
         {"Prefix", "Start Col", "Start Row", "End Col", "End Row", "1st Inc", "Col Step",
          "Row Step", "Pattern"}},
        {UfhType::TwoDCpt, "2D + CUSTOM POINTS",
         "2D+CPT",
         {"Prefix", "Start Col", "Start Row", "Start Custom Point", "End Col", "End Row",
          "End Custom Point", "1st Inc", "2nd Inc", "Col Step", "Row Step", "Pattern"}},
        {UfhType::ThreeD, "3D",
         "3D",
         {"Prefix", "Start Col", "Start Row", "Start Point", "End Col", "End Row", "End Point",
          "1st Inc", "2nd Inc", "Col Step", "Row Step", "Point Step", "Pattern"}},
        {UfhType::Boiler, "BOILER",
         "BOILER",
         {"Prefix", "Start Tube", "Start Elev", "Start Test Pt", "End Tube", "End Elev",
          "End Test Pt", "Elev Units", "1st Inc", "2nd Inc", "Tube Step", "Elev Step",
          "Pattern"}},
        {UfhType::Manual, "MANUAL", "MANUAL", {"Prefix", "Pattern"}},
        {UfhType::TwoDManual, "2D MANUAL",
         "2D-MANUAL",
         {"DIM1 LEN", "DIM1 # LABELS", "DIM2 LEN", "DIM2 # LABELS", "1st Inc", "Pattern"}},
        {UfhType::ThreeDManual, "3D MANUAL",
         "3D-MANUAL",
         {"DIM1 LEN", "DIM1 # LABELS", "DIM2 LEN", "DIM2 # LABELS", "DIM3 LEN", "DIM3 # LABELS",
          "1st Inc", "2nd Inc", "Pattern"}},
        {UfhType::FourDManual, "4D MANUAL",
         "4D-MANUAL",
         {"DIM1 LEN", "DIM1 # LABELS", "DIM2 LEN", "DIM2 # LABELS", "DIM3 LEN", "DIM3 # LABELS",
          "DIM4 LEN", "DIM4 # LABELS", "1st Inc", "2nd Inc", "3rd Inc", "Pattern"}},
    };
    return rows;
}

// A type that has no row gets the first one, LINEAR, so there is a row to refer to for any value.
const TypeRow& RowOf(UfhType type) {
    for (const TypeRow& r : TypeRows()) {
        if (r.type == type) return r;
    }
    return TypeRows().front();
}

bool HasCustomPoints(UfhType t) {
    return t == UfhType::LinearCpt || t == UfhType::TwoDCpt || t == UfhType::Boiler;
}

// MANUAL is left out because it lists typed IDs in a reading table, whereas these three write a
// block of labels per dimension.
bool IsManualOfDimensions(UfhType t) {
    return t == UfhType::TwoDManual || t == UfhType::ThreeDManual || t == UfhType::FourDManual;
}

// The reading table of a MANUAL file: the titles by product and the commas after each ID.
struct ReadingTable {
    const char* titles;
    // Kept by hand, not derived from the titles, so look at it whenever a title list changes. For
    // TALVO 7, 14 commas after the ID make 15 fields, one for each of its 15 titles.
    int commas;
};

ReadingTable ReadingTableOf(const datalog::Product& product) {
    switch (product.model) {
        case datalog::ProductModel::Talvo7:
            return {"ID,THICKNESS,UNITS,ALARM,FAST,NOTE #,SETUP #,B SCAN,A SCAN,MEASUREMENT,TYPE,"
                    "MEASUREMENT,TYPE,MEASUREMENT,TYPE",
                    14};
        case datalog::ProductModel::TalvoFd:
            return {"ID,UNITS,MEAS BOX 1,VALUE,MEAS BOX 2,VALUE,MEAS BOX 3,VALUE,SETUP,NOTES,"
                    "A SCAN,B SCAN,GATE1 ALARM,GATE2 ALARM",
                    12};
        case datalog::ProductModel::Kvl:
            return {"ID,THICKNESS,UNITS,FLAGS,ALARM,SETUP #,STRIP CHART,MIN,MAX,DIFF,AVERAGE,"
                    "MAX-MIN",
                    17};
        default:  // TALVO 9 (a MANUAL file of an older model gets no further than its head)
            return {"ID,THICKNESS,UNITS,ALARM,DIFF,GAIN,FAST,NOTE #,SETUP #,MEAS MODE, B SCAN, "
                    "A SCAN,MEASUREMENT,TYPE,MEASUREMENT,TYPE,MEASUREMENT,TYPE",
                    17};
    }
}

// Empty entries are dropped and the rest move up: the list "", "TOP", "", "END" gives row 0 TOP,
// row 1 END and empty rows 2 to 19. More than 20 filled points are all written, with no empty rows
// after them.
void CustomPointBlock(datalog::Writer& w, const UfhFileInfo& info) {
    if (info.type == UfhType::Boiler)
        w.FieldsLine({"Custom Point", "Custom Point Text"});
    else
        w.FieldsLine({"CUSTOM POINT #", "CUSTOM POINT TEXT"});
    // The filled points first, numbered from 0; empty rows fill the block up to row 19.
    int row = 0;
    for (const std::string& point : info.customPoints) {
        if (!point.empty()) w.FieldsLine({std::to_string(row++), point});
    }
    while (row <= 19) w.FieldsLine({std::to_string(row++), ""});
}

void NotesBlock(datalog::Writer& w, const UfhFileInfo& info) {
    w.FieldsLine({"Notes Designator", "Note Text"});
    // Without notes the block still gets 16 rows, A to P, each with an empty text. These
    // placeholders are not counted in "# Notes", which stays 0.
    if (info.notes.empty()) {
        for (char designator = 'A'; designator <= 'P'; ++designator)
            w.FieldsLine({std::string(1, designator), ""});
        return;
    }
    // A note line already carries its designator and comma, as in "A,WALL THIN", so it goes out as
    // a single item and no empty designators are added.
    for (const std::string& note : info.notes) w.FieldsLine({note});
}

}  // namespace

// The type's own titles go between three leading and five closing ones: MANUAL has 3 + 2 + 5 = 10
// titles, or 9 for KVL.
std::vector<std::string> UfhTitles(UfhType type, bool kvl) {
    std::vector<std::string> titles = {"Filename", "Type", "File Version"};
    for (const char* t : RowOf(type).titles) titles.push_back(t);
    for (const char* t : {"# ID", "# Setup", "# Notes", "Created", "Last Saved"}) {
        if (kvl && std::string_view(t) == "# Notes") continue;
        titles.push_back(t);
    }
    return titles;
}

const char* UfhTypeValue(UfhType type) { return RowOf(type).value; }

bool UfhWritesBody(const UfhFileInfo& info) {
    const char* name = RowOf(info.type).name;
    const std::vector<std::string> offered = FileTypesOf(info.product);
    const bool ofProduct =
        info.product.IsUfh() &&
        std::any_of(offered.begin(), offered.end(),
                    [&](const std::string& t) { return platform::EqualsNoCase(t, name); });
    // ChooseDialog is reached only for a type the product offers. Its file-type text can be
    // shorter than the row's name, which is why info.fileType is compared with its answer and not
    // with the name.
    return ofProduct &&
           platform::EqualsNoCase(info.fileType, ChooseDialog(name, info.product).fileType);
}

std::string UfhLayoutText(const UfhFileInfo& info) {
    const bool kvl = info.product.IsKvl();
    // A copy, because the lookup by title below inserts an empty string for each missing key. The
    // entries set next overwrite any the caller supplied under the same titles.
    std::map<std::string, std::string> values = info.values;
    values["Filename"] = info.fileName;
    values["Type"] = UfhTypeValue(info.type);
    values["File Version"] = kvl ? "1" : "29";
    // Only MANUAL files start with IDs; the manual grid types report 0 here even though they carry
    // labels.
    values["# ID"] = info.type == UfhType::Manual ? std::to_string(info.ids.size()) : "0";
    values["# Setup"] = "0";
    values["# Notes"] = std::to_string(info.notes.size());
    values["Created"] = info.created;
    values["Last Saved"] = info.created;

    datalog::Writer w;
    w += datalog::UfhHeadLine(info.product);
    // The identity line is already in the writer, so stopping here yields a file of that line
    // alone.
    if (!UfhWritesBody(info)) return w.Take();
    const std::vector<std::string> titles = UfhTitles(info.type, kvl);
    for (const std::string& t : titles) (w += t) += ',';
    w += '\n';
    // Values are fetched in title order, which keeps both lines aligned. A 3D file with 21 titles
    // has 21 commas in its title line but 20 in its values line.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        w += values[titles[i]];
        // The gauge reads a 3D values line without a comma after its last value.
        if (info.type != UfhType::ThreeD || i + 1 < titles.size()) w += ',';
    }
    w += '\n';
    if (IsManualOfDimensions(info.type)) {
        // Each dimension gets its own block after a blank line, numbered from 1. The number of
        // blocks follows the label lists handed in, not the type.
        for (std::size_t n = 0; n < info.dimensionLabels.size(); ++n) {
            w += "\nDIM" + std::to_string(n + 1) + " LABELS:\n";
            for (const std::string& label : info.dimensionLabels[n]) w.FieldsLine({label});
        }
    }
    w += '\n';
    w.FieldsLine({"DESCRIPTION:", info.description});
    w.FieldsLine({"LOCATION:", info.location});
    w.FieldsLine({"INSPECTOR ID:", info.inspectorId});
    // An empty list leaves the section out altogether, but a list holding nothing except empty
    // entries still produces the 20 empty rows.
    if (HasCustomPoints(info.type) && !info.customPoints.empty()) {
        w += '\n';
        CustomPointBlock(w, info);
    }
    if (!kvl) {
        w += '\n';
        NotesBlock(w, info);
    }
    if (info.type == UfhType::Manual) {
        const ReadingTable table = ReadingTableOf(info.product);
        w += "\n";
        (w += table.titles) += '\n';
        // One row per typed ID, in the order given, with nothing but commas after it; the row
        // count equals the "# ID" value above.
        for (const std::string& id : info.ids) (w += id + std::string(table.commas, ',')) += '\n';
    }
    return w.Take();
}

}  // namespace filecreate
