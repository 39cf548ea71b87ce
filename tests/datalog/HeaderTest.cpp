#include "datalog/Header.h"

#include <gtest/gtest.h>

#include <optional>
#include <cstdio>
#include <string>

#include "tests/support/LongLineFile.h"

namespace {

TEST(Header, TheProductOfAProductLineEndsAtTheCommaBehindItsWord) {
    struct Case {
        const char* line;
        std::optional<std::string> product;
    } cases[] = {
        {"UFH: 1,Product: 83-524,Version: V1.03,\n", "83-524"},
        {"PRODUCT:\t83-541 FD ,\n", "83-541 FD"},
        {"Product: 83-524\n", std::nullopt},  // no comma behind the product
        {"Filename,Type,\n", std::nullopt},   // no product line
        {"product: 83-524,\n", "83-524"},      // the word in any case
        {"PRODUCT: 83-536,Product: 83-524,\n", "83-524"},  // "Product:" is searched first
    };
    for (const Case& c : cases) EXPECT_EQ(datalog::ProductName(c.line), c.product) << c.line;
}

TEST(Header, ProductCodesMarkRecordFilesAndTheFlawDetector) {
    struct Case {
        const char* product;
        bool records, flaw;
    } cases[] = {
        {"83-524", true, false}, {"TALVO 7 83-536", true, false}, {"83-541", true, true},
        {"RV-42", false, false}, {"", false, false},
        // Anywhere in the text, also at its very end or beside an older model's code.
        {"X83-524", true, false}, {"83-452 83-541", true, true}, {"83-536 83-524", true, false},
        // Codes of models without B-scan records, and codes cut short.
        {"83-452", false, false}, {"83-579", false, false}, {"83-54", false, false},
        {"83 541", false, false},
    };
    for (const Case& c : cases) {
        const datalog::ProductKind kind = datalog::ProductKindOf(c.product);
        EXPECT_EQ(kind.bscanRecordFile, c.records) << c.product;
        EXPECT_EQ(kind.flawDetectorFile, c.flaw) << c.product;
    }
}

TEST(Header, ANameResolvesToItsModelCodeAndVersionWithoutRegardToCase) {
    using datalog::ProductModel;
    struct Case {
        const char* name;
        ProductModel model;
        bool talvo, ufh;
        const char* code;
        const char* version;
    } cases[] = {
        {"TALVO 9", ProductModel::Talvo9, true, true, "83-524", "V1.03"},
        {"talvo 7", ProductModel::Talvo7, true, true, "83-536", "V1.03"},
        {"Talvo FD", ProductModel::TalvoFd, true, true, "83-541", "V1.03"},
        {"kvl", ProductModel::Kvl, false, true, "83-579", "V1.01"},
        {"Monochrome Precision Gage", ProductModel::Older, false, false, "83-468", "v1.09A"},
        // A configured text of an older model that the table does not know.
        {"Mono P", ProductModel::Older, false, false, "", "v1.09A"},
        {"TALVO 9 ", ProductModel::Older, false, false, "", "v1.09A"},
        {"", ProductModel::Older, false, false, "", "v1.09A"},
    };
    for (const Case& c : cases) {
        const datalog::Product p(c.name);
        EXPECT_EQ(p.model, c.model) << c.name;
        EXPECT_EQ(p.IsTalvo(), c.talvo) << c.name;
        EXPECT_EQ(p.IsUfh(), c.ufh) << c.name;
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.code, c.code) << c.name;
        EXPECT_EQ(p.version, c.version) << c.name;
        // The code of a known name resolves back to the same model and version.
        if (*c.code == '\0') continue;
        const datalog::Product byCode = datalog::Product::OfCode(c.code);
        EXPECT_EQ(byCode.model, c.model) << c.code;
        EXPECT_EQ(byCode.code, c.code);
        EXPECT_EQ(byCode.version, c.version) << c.code;
    }
}

TEST(Header, OnlyAWholeCodeOfTheTableNamesAProduct) {
    for (const char* code : {"83-5240", "83-52", " 83-524", "83-524 ", "RV-42", ""}) {
        const datalog::Product p = datalog::Product::OfCode(code);
        EXPECT_EQ(p.model, datalog::ProductModel::Older) << code;
        EXPECT_EQ(p.code, "") << code;
        EXPECT_EQ(p.version, "v1.09A") << code;
    }
}

TEST(Header, TheUfhHeadLineNamesTheProductCodeAndVersion) {
    EXPECT_EQ(datalog::UfhHeadLine(datalog::Product("KVL")),
              "UFH: 1,Product: 83-579,Version: V1.01,\n");
    // Read back by the reader of product lines.
    EXPECT_EQ(datalog::ProductName(datalog::UfhHeadLine(datalog::Product("TALVO FD"))), "83-541");
    EXPECT_EQ(datalog::UfhHeadLine(datalog::Product("Mono C")),
              "UFH: 1,Product: ,Version: v1.09A,\n");
}

TEST(Header, InformationNamesAreFoundWithoutCaseAtTheirLastPosition) {
    const std::vector<std::string> names = {"Filename", "# id", "Type", "# ID"};
    EXPECT_EQ(datalog::LastPositionNoCase(names, "# ID"), 3);
    EXPECT_EQ(datalog::LastPositionNoCase(names, "TYPE"), 2);
    EXPECT_EQ(datalog::LastPositionNoCase(names, "# Setup"), -1);
}

TEST(Header, TheTypeIsTheValueUnderTypeOnTheLineAfterTheFilenameHeader) {
    struct Case {
        const char* what;
        const char* bytes;
        const char* type;
    } cases[] = {
        {"a LINEAR file", "Filename,Type,# ID,\nPIPE.CSV,LINEAR,0,\n", "LINEAR"},
        {"the header after a product line, in any case",
         "UFH: 1,Product: 83-524,\r\nFILENAME,TYPE,# ID,\r\nG.CSV,2D,0,\r\n", "2D"},
        {"a comma that ends a line closes no field", "Filename,Type,\nPIPE.CSV,LINEAR,\n", ""},
        {"the type in the first column is no type", "Type,Filename,\nLINEAR,PIPE.CSV,\n", ""},
        {"an empty values line", "Filename,Type,\n\nPIPE.CSV,LINEAR,\n", ""},
        {"no header line", "ID,Thickness,\n0001,0.250,\n", ""},
        {"a values line too short", "Filename,X,Type,\nPIPE.CSV,\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(datalog::ParseFileType(c.bytes), c.type) << c.what;
}

TEST(Header, AFileThatCannotBeReadHasNoType) {
    EXPECT_EQ(datalog::ReadFileType("/nonexistent/file.csv"), "");
    EXPECT_EQ(datalog::ReadFileType("/"), "");
}

// The PC list's type of a file of hundreds of megabytes: one that is a single line, or has one
// before its header or as its values line, is refused at the line (no type, read no further);
// one whose huge line comes after the values line has its type, read from the lines before.
TEST(Header, AHugeLineBeforeTheTypeLeavesTheTypeEmptyAndOneAfterItDoesNot) {
    const std::string folder = testing::TempDir();
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // behind the huge line
        const char* type;
    } cases[] = {
        {"noend.csv", "", "", ""},
        {"lateheader.csv", "UFH: 1,Product: 83-524,\r\n", "", ""},
        // The huge line would be the type, closed by the comma behind it.
        {"hugetype.csv", "Filename,Type,# ID,\r\nPIPE.CSV,", ",0,\r\n", ""},
        {"typed.csv", "Filename,Type,# ID,\r\nPIPE.CSV,LINEAR,0,\r\n", "", "LINEAR"},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        ASSERT_TRUE(testsupport::WriteLongLineFile(path, c.before, testsupport::kLongLineLength,
                                                   c.after));
        EXPECT_EQ(datalog::ReadFileType(path), c.type) << c.name;
        std::remove(path.c_str());
    }
}

}  // namespace
