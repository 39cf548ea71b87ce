// The UFH creation layout byte for byte (CR LF as the text-mode writer puts it on disk), and
// the file information titles of every type.
#include <gtest/gtest.h>

#include "FileCreateTestSupport.h"
#include "filecreate/ProductCodeTable.h"
#include "filecreate/UfhLayout.h"
#include "platform/base/TextFile.h"

namespace {

using filecreate::UfhFileInfo;
using filecreate::UfhType;

// Each golden file holds the exact bytes expected on disk, line ends included, so a change of
// layout has to be matched in the golden file as well.
std::string Golden(const std::string& name) {
    return fctest::ReadFile(fctest::SourceDir() + "/golden/" + name);
}

// A fully filled 2D grid in which only the product varies, so two results can differ only by what
// the product changes. Three tests build on it and override single fields of the copy they get, so
// a field changed here reaches their expectations too.
UfhFileInfo Grid1(const std::string& product) {
    UfhFileInfo f;
    f.type = UfhType::TwoD;
    f.product = datalog::Product(product);
    // The body is written only when this text is the one the type is opened with; any other text
    // would leave just the identity line.
    f.fileType = "2D";
    f.fileName = "GRID1.CSV";
    f.created = "03/07/2025 02:05 PM";
    // Values are paired with their title text and kept as strings, so the zero in front of "01" is
    // part of the value.
    f.values = {{"Prefix", "P"},       {"Start Col", "A"}, {"Start Row", "01"},
                {"End Col", "C"},      {"End Row", "10"},  {"1st Inc", "ROW"},
                {"Col Step", "1"},     {"Row Step", "1"},  {"Pattern", "STANDARD"}};
    f.description = "TANK 4";
    return f;
}

TEST(UfhLayout, WritesTheExampleFilesByteForByte) {
    UfhFileInfo pipe1;
    pipe1.type = UfhType::Linear;
    // A product in small letters has to give the golden file's text just as well, here and in the
    // "kvl" row below.
    pipe1.product = datalog::Product("talvo 9");
    pipe1.fileType = "LINEAR";
    pipe1.fileName = "PIPE1.CSV";
    pipe1.created = "08/11/2024 03:57 PM";
    pipe1.values = {{"Prefix", "P"},
                    {"Start Col", "001"},
                    {"End Col", "100"},
                    {"Col Step", "1"},
                    {"Pattern", "STANDARD"}};
    pipe1.description = "TANK 3";

    UfhFileInfo kvlCpt;
    kvlCpt.type = UfhType::LinearCpt;
    kvlCpt.product = datalog::Product("KVL");
    // LINEAR + CUSTOM POINTS is opened with the plain LINEAR text, not with "LINEAR+CPT", and in
    // either case of letters.
    kvlCpt.fileType = "linear";
    kvlCpt.fileName = "PIPE2.CSV";
    kvlCpt.created = "08/11/2024 03:57 PM";
    // The start and end custom points, 0 and 270, are the first and last entries of the
    // customPoints list set below.
    kvlCpt.values = {{"Start Col", "A1"},          {"End Col", "B9"},
                     {"Start Custom Point", "0"},  {"End Custom Point", "270"},
                     {"1st Inc", "COL"},           {"Col Step", "1"},
                     {"Pattern", "STANDARD"}};
    kvlCpt.location = "NORTH BAY";
    kvlCpt.inspectorId = "JS-1";
    kvlCpt.customPoints = {"0", "90", "180", "270"};
    kvlCpt.notes = {"A,NOT FOR KVL"};  // a KVL file carries no notes

    UfhFileInfo tank;
    tank.type = UfhType::ThreeD;
    tank.product = datalog::Product("TALVO FD");
    tank.fileType = "3D";
    tank.fileName = "TANK.CSV";
    tank.created = "08/11/2024 03:57 PM";
    tank.values = {{"Prefix", "T"},      {"Start Col", "A"},   {"Start Row", "1"},
                   {"Start Point", "01"}, {"End Col", "D"},     {"End Row", "5"},
                   {"End Point", "12"},  {"1st Inc", "ROW"},   {"2nd Inc", "ELEV"},
                   {"Col Step", "1"},    {"Row Step", "2"},    {"Point Step", "3"},
                   {"Pattern", "ZIGZAG"}};
    // A note is its designator, a comma and its text; "B," is a designator whose text is empty.
    tank.notes = {"A,PUMP INLET", "B,", "C,PITTING"};

    UfhFileInfo wall;
    wall.type = UfhType::Boiler;
    wall.product = datalog::Product("TALVO 7");
    wall.fileType = "BOILER";
    wall.fileName = "WALL.CSV";
    wall.created = "08/11/2024 03:57 PM";
    wall.values = {{"Prefix", "B"},         {"Start Tube", "01"},      {"Start Elev", "A"},
                   {"Start Test Pt", "Left"}, {"End Tube", "40"},        {"End Elev", "Z"},
                   {"End Test Pt", "Right"}, {"Elev Units", "FT"},      {"1st Inc", "TUBE"},
                   {"2nd Inc", "ELEV"},     {"Tube Step", "1"},        {"Elev Step", "1"},
                   {"Pattern", "STANDARD"}};
    wall.customPoints = {"Left", "Center", "Right"};

    const struct {
        const char* golden;
        UfhFileInfo info;
    } rows[] = {
        {"UFH_2D_GRID1.CSV", Grid1("TALVO 9")},
        {"UFH_2D_GRID1_KVL.CSV", Grid1("kvl")},
        {"UFH_LINEAR_PIPE1.CSV", pipe1},
        {"UFH_LINEARCPT_KVL.CSV", kvlCpt},
        {"UFH_3D_TANK_NOTES.CSV", tank},
        {"UFH_BOILER_LCR.CSV", wall},
    };
    for (const auto& r : rows) {
        // UfhLayoutText ends its lines with LF alone, so the text is converted before it is
        // compared with the CR LF bytes of the golden file.
        EXPECT_EQ(platform::ToCrLf(filecreate::UfhLayoutText(r.info)), Golden(r.golden))
            << r.golden;
    }
}

// The titles are counted for both product families: a KVL line has one title fewer than a TALVO
// line for each type in the table, for example 16 against 17 for 2D.
TEST(UfhLayout, EachTypeHasItsNumberOfFileInformationFields) {
    const struct {
        UfhType type;
        const char* value;
        int talvo, kvl;
        const char* fileType;  // the dialog's file-type text
    } rows[] = {
        {UfhType::Linear, "LINEAR", 13, 12, "LINEAR"},
        {UfhType::LinearCpt, "LINEAR+CPT", 16, 15, "LINEAR"},
        {UfhType::TwoD, "2D", 17, 16, "2D"},
        {UfhType::TwoDCpt, "2D+CPT", 20, 19, "2D"},
        {UfhType::ThreeD, "3D", 21, 20, "3D"},
        {UfhType::Boiler, "BOILER", 21, 20, "BOILER"},
        {UfhType::Manual, "MANUAL", 10, 9, "MANUAL"},
        {UfhType::TwoDManual, "2D-MANUAL", 14, 13, "2D MANUAL"},
        {UfhType::ThreeDManual, "3D-MANUAL", 17, 16, "3D MANUAL"},
        {UfhType::FourDManual, "4D-MANUAL", 20, 19, "4D MANUAL"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(filecreate::UfhTitles(r.type, false).size(), static_cast<std::size_t>(r.talvo))
            << r.value;
        EXPECT_EQ(filecreate::UfhTitles(r.type, true).size(), static_cast<std::size_t>(r.kvl))
            << r.value;
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(filecreate::UfhTypeValue(r.type), r.value);
        // The values line has as many fields as the titles line has titles.
        UfhFileInfo f;
        // No values are filled in, so the count below also proves that a title without a value
        // still keeps its place in the line. With no text typed in, each comma found there is a
        // separator.
        f.type = r.type;
        f.product = datalog::Product("TALVO 9");
        f.fileType = r.fileType;
        const std::string text = filecreate::UfhLayoutText(f);
        // l2 is the start of the second line, the titles, and l3 that of the third, the values.
        // Were the body not written, the second search would find nothing and npos + 1 would wrap
        // to 0, so the identity line would be counted and the check would fail.
        const std::size_t l2 = text.find('\n') + 1, l3 = text.find('\n', l2) + 1;
        const std::string values = text.substr(l3, text.find('\n', l3) - l3);
        const auto commas = std::count(values.begin(), values.end(), ',');
        // A values line ends with a comma after its last field, so 2D has 17 commas for 17 titles.
        // The 3D line has none there: 20 commas for 21 titles.
        EXPECT_EQ(commas, r.type == UfhType::ThreeD ? r.talvo - 1 : r.talvo) << r.value;
    }
}

// Rows are numbered by their place in the output, not in the list: the entries at 2 and 6 come out
// as rows 0 and 1, and 18 blank rows, 2 to 19, bring the block to 20.
TEST(UfhLayout, CustomPointRowsSkipEmptyEntriesAndFillUpToRow19) {
    UfhFileInfo f = Grid1("TALVO 9");
    // The file-type text stays "2D" from Grid1, which is also what this type is opened with, so
    // the body is still written.
    f.type = UfhType::TwoDCpt;
    f.customPoints = std::vector<std::string>(20);
    f.customPoints[2] = "THIRD";
    f.customPoints[6] = "SEVENTH";
    const std::string text = filecreate::UfhLayoutText(f);
    std::string block = "CUSTOM POINT #,CUSTOM POINT TEXT,\n0,THIRD,\n1,SEVENTH,\n";
    for (int i = 2; i <= 19; ++i) block += std::to_string(i) + ",,\n";
    // The search text runs from the inspector line to the notes heading, so an extra row or a
    // missing blank line on either side of the block fails it.
    EXPECT_NE(text.find("INSPECTOR ID:,,\n\n" + block + "\nNotes Designator"), std::string::npos);

    f.customPoints.clear();  // an empty list: no block, no blank line for it
    EXPECT_NE(filecreate::UfhLayoutText(f).find("INSPECTOR ID:,,\n\nNotes Designator"),
              std::string::npos);
}

TEST(UfhLayout, ManualFilesCarryTheirReadingTableByProduct) {
    const struct {
        const char* product;
        const char* titlesEnd;  // the header line's end
        int titles;
        // Kept apart from the title count because one does not follow from the other: TALVO 9 has
        // 18 titles and 17 commas, TALVO FD 14 and 12, KVL 12 and 17.
        int commasPerRow;
    } rows[] = {
        {"TALVO 9", "MEAS MODE, B SCAN, A SCAN,MEASUREMENT,TYPE,MEASUREMENT,TYPE,MEASUREMENT,TYPE",
         18, 17},
        {"TALVO 7", "B SCAN,A SCAN,MEASUREMENT,TYPE,MEASUREMENT,TYPE,MEASUREMENT,TYPE", 15, 14},
        {"TALVO FD", "A SCAN,B SCAN,GATE1 ALARM,GATE2 ALARM", 14, 12},
        {"KVL", "DIFF,AVERAGE,MAX-MIN", 12, 17},
    };
    for (const auto& r : rows) {
        UfhFileInfo f;
        f.type = UfhType::Manual;
        f.product = datalog::Product(r.product);
        f.fileType = "MANUAL";
        f.ids = {"A-1", "B-2"};
        const std::string text = filecreate::UfhLayoutText(f);
        // The ID rows must close the file: each is the ID followed by nothing but its commas, and
        // no text may come after the last line end.
        const std::string tail = std::string(r.titlesEnd) + "\nA-1" +
                                 std::string(static_cast<std::size_t>(r.commasPerRow), ',') +
                                 "\nB-2" +
                                 std::string(static_cast<std::size_t>(r.commasPerRow), ',') + "\n";
        // Stops here when the text is too short, since the unsigned subtraction below would wrap
        // and substr would throw.
        ASSERT_GE(text.size(), tail.size()) << r.product;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << r.product;
        // The last line beginning with "ID," is the reading table's header; adding 1 steps over
        // the line end that the search matched.
        const std::size_t header = text.rfind("\nID,") + 1;
        const std::string line = text.substr(header, text.find('\n', header) - header);
        // This header has no comma after its last title, so the titles are one more than the
        // commas.
        EXPECT_EQ(std::count(line.begin(), line.end(), ',') + 1, r.titles) << r.product;
        EXPECT_NE(text.find(",2,0,"), std::string::npos) << "# ID counts the typed IDs";
    }
}

// A file-type text or a product the type is not opened with gives the identity line alone.
TEST(UfhLayout, AFileTypeTextOfNoTypeGivesTheIdentityLineAlone) {
    const struct {
        const char* behaviour;
        UfhType type;
        const char* product;
        const char* fileType;
        bool body;
    } rows[] = {
        {"2D opened with its text", UfhType::TwoD, "TALVO 9", "2D", true},
        {"the text is compared without regard to case", UfhType::TwoD, "KVL", "2d", true},
        {"2D + CUSTOM POINTS is opened with the text 2D", UfhType::TwoDCpt, "TALVO 7", "2D", true},
        {"2D + CUSTOM POINTS with its Type value", UfhType::TwoDCpt, "TALVO 7", "2D+CPT", false},
        {"2D MANUAL opened with its text", UfhType::TwoDManual, "TALVO FD", "2D MANUAL", true},
        {"2D MANUAL with its Type value", UfhType::TwoDManual, "TALVO FD", "2D-MANUAL", false},
        {"2D MANUAL is no type of KVL", UfhType::TwoDManual, "KVL", "2D MANUAL", false},
        {"a text of another type", UfhType::TwoD, "TALVO 9", "3D", false},
        {"an empty text", UfhType::Manual, "TALVO 9", "", false},
        {"an older model's product", UfhType::TwoD, "Color Corrosion Gage", "2D", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.behaviour);
        // Everything else is filled in, so a missing body can come only from the type, the product
        // or the file-type text.
        UfhFileInfo f = Grid1(r.product);
        f.type = r.type;
        f.fileType = r.fileType;
        EXPECT_EQ(filecreate::UfhWritesBody(f), r.body);
        const std::string text = filecreate::UfhLayoutText(f);
        // Built from the same product table the program uses, so the older model's row also
        // expects its own code and version.
        const std::string identity =
            "UFH: 1,Product: " + filecreate::LookupProductCode(r.product).code + ",Version: " +
            filecreate::LookupProductCode(r.product).version + ",\n";
        EXPECT_EQ(text.substr(0, identity.size()), identity);
        // The layout must agree with UfhWritesBody: exactly the identity line when there is no
        // body, and something after it when there is one.
        EXPECT_EQ(text.size() == identity.size(), !r.body);
    }
}

}  // namespace
