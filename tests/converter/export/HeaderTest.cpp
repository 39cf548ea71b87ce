// The header of the detailed layout and the dispatcher's refusals.
#include "tests/converter/export/ExportTestSupport.h"

namespace converter::exporttest {
namespace {

// Builds small datalogger files, exports them and compares parts of the resulting CSV text. A row
// of kValueLines joins a builder function, a line index and the exact text wanted there, and one
// loop runs the table with the detailed layout, so a new header case needs a row and perhaps a
// builder. The dispatcher tests instead alter an already opened session, or the file under it,
// before calling ExportDatalogFile, so the refusal comes from the export and not from opening.
struct ValueLineCase {
    const char* what;
    TvoBuilder (*build)();
    std::size_t line;  // 0-based line of the CSV text
    const char* expected;
};

// Columns A to C by rows 1 to 5 give 3 x 5 = 15 positions, which the ID and entry counts must
// match.
TvoBuilder TankExample() {
    return TvoBuilder(kFile2D, 5, 20)
        .Grid("TANK", "", "", "A", "C", "1", "5")
        .Order(1, 2, 0)
        .IdCount(15)
        .SetupCount(3)
        .EntryCount(15);
}

// Counts and part lengths go in by file dimension, but the header lists file dimension 2 first:
// lengths 3, 4 and counts 5, 12 come out as 4,12,3,5. For the same reason an order starting with 1
// prints as DIM2.
TvoBuilder TwoDManualExample() {
    TvoBuilder b(kFile2DManual, 5, 20);
    b.LabelCounts(5, 12).PartLengths(3, 4, 0).Steps(1, 1, 0).Order(1, 2, 0).IdCount(60).EntryCount(
        60);
    for (int i = 0; i < 5; ++i) b.Label(0, i, "R" + std::to_string(i));
    for (int i = 0; i < 12; ++i) b.Label(1, i, "C" + std::to_string(i));
    return b;
}

// The 0 in the order stands for no dimension, so the first increment field stays empty while the
// second still reads ROW.
TvoBuilder ThreeDWithoutFirstIncrement() {
    return TvoBuilder(kFile3D, 5, 20)
        .Grid("", "A", "B", "1", "2", "1", "3")
        .Order(0, 2, 3)
        .IdCount(12)
        .EntryCount(12);
}

// Elevations 10 to 20 in steps of 10 give two positions for one tube and one custom point. The
// last grid pair holds custom point indexes, not texts: 0 and 0 both print as TP.
TvoBuilder BoilerWithoutUnit() {
    return TvoBuilder(kFileBoiler, 5, 20)
        .Grid("", "1", "1", "10", "20", "0", "0")
        .Steps(1, 10, 1)
        .Order(1, 2, 3)
        .CustomPoint(0, "TP")
        .IdCount(2)
        .EntryCount(2);
}

TvoBuilder NoIdCount() {
    return TvoBuilder(kFile2D, 5, 20)
        .Grid("", "", "", "A", "B", "1", "2")
        .Order(1, 2, 0)
        .EntryCount(4);
}

TvoBuilder UnknownGauge() {
    return TvoBuilder(kFile2D, 9, 20)
        .Grid("", "", "", "A", "B", "1", "2")
        .Order(1, 2, 0)
        .EntryCount(4);
}

TvoBuilder TwoDWithCustomPoints() {
    return TvoBuilder(kFile2DCpt, 6, 20)
        .Grid("X", "A", "A", "1", "1", "0", "1")
        .Order(1, 2, 0)
        .CustomPoint(0, "P0")
        .CustomPoint(1, "P1")
        .IdCount(2)
        .EntryCount(2);
}

// The grid range 0 to 2 selects the three custom points by index, so the header shows A1 and A3 as
// its ends; 2 columns x 3 points make the 6 entries.
TvoBuilder LinearWithCustomPoints() {
    TvoBuilder b(kFileLinearCpt, 5, 20);
    b.Grid("", "", "", "1", "2", "0", "2").Order(1, 2, 0).IdCount(6).EntryCount(6);
    b.CustomPoint(0, "A1").CustomPoint(1, "A2").CustomPoint(2, "A3");
    return b;
}

// The unused middle dimension has count 0 but does not zero the total: 2 x 1 labels still make 2
// entries.
TvoBuilder ThreeDManual() {
    TvoBuilder b(kFile3DManual, 5, 20);
    b.LabelCounts(2, 0, 1).PartLengths(2, 0, 3).Steps(1, 0, 1).Order(1, 3, 0).IdCount(2).EntryCount(
        2);
    return b;
}

const ValueLineCase kValueLines[] = {
    {"the TANK example", TankExample, 2,
     "FILE-NAME.CSV,2D,29,TANK,A,1,C,5,ROW,1,1,STANDARD,15,3,16,0/0/65516 0:0,0/0/65516 0:0"},
    {"header dimensions in the opposite order of the file's", TwoDManualExample, 2,
     "FILE-NAME.CSV,2D-MANUAL,29,4,12,3,5,DIM2,STANDARD,60,0,16,0/0/65516 0:0,0/0/65516 0:0"},
    {"3D-MANUAL header dimensions are file dimensions 3, 2, 1", ThreeDManual, 2,
     "FILE-NAME.CSV,3D-MANUAL,29,3,1,0,0,2,2,DIM3,DIM1,STANDARD,2,0,16,0/0/65516 0:0,"
     "0/0/65516 0:0"},
    {"an unlisted increment keeps an empty field", ThreeDWithoutFirstIncrement, 2,
     "FILE-NAME.CSV,3D,29,,A,1,1,B,2,3,,ROW,1,1,1,STANDARD,12,0,16,0/0/65516 0:0,"
     "0/0/65516 0:0"},
    {"a BOILER without elevation unit", BoilerWithoutUnit, 2,
     "FILE-NAME.CSV,BOILER,29,,1,10,TP,1,20,TP,NONE,CUSTOM POINT,ELEV,1,10,STANDARD,2,0,16,"
     "0/0/65516 0:0,0/0/65516 0:0"},
    {"an ID count of 0", NoIdCount, 2,
     "FILE-NAME.CSV,2D,29,,A,1,B,2,ROW,1,1,STANDARD,0,0,16,0/0/65516 0:0,0/0/65516 0:0"},
    {"an unknown gauge type", UnknownGauge, 0,
     "UFH: 1,PRODUCT:                                ,VERSION: V3.03.03"},
    {"LINEAR+CPT titles", LinearWithCustomPoints, 1,
     "FILENAME,TYPE,FILE VERSION,PREFIX,START COL,START CUSTOM POINT,END COL,END CUSTOM POINT,"
     "1ST INC,COL STEP,PATTERN,# ID,# SETUP,# NOTES,CREATED,LAST SAVED"},
    {"LINEAR+CPT values, custom points first", LinearWithCustomPoints, 2,
     "FILE-NAME.CSV,LINEAR+CPT,29,,1,A1,2,A3,CUSTOM POINT,1,STANDARD,6,0,16,0/0/65516 0:0,"
     "0/0/65516 0:0"},
    {"LINEAR+CPT lists its custom points after the inspection lines", LinearWithCustomPoints, 8,
     "CUSTOM POINT #,CUSTOM POINT TEXT"},
    {"2D+CPT titles end with a comma", TwoDWithCustomPoints, 1,
     "FILENAME,TYPE,FILE VERSION,PREFIX,START COL,START ROW,START CUSTOM POINT,END COL,END ROW,"
     "END CUSTOM POINT,1ST INC,2ND INC,COL STEP,ROW STEP,PATTERN,# ID,# SETUP,# NOTES,CREATED,"
     "LAST SAVED,"},
    {"2D+CPT values end with the date", TwoDWithCustomPoints, 2,
     "FILE-NAME.CSV,2D+CPT,29,X,A,1,P0,A,1,P1,CUSTOM POINT,ROW,1,1,STANDARD,2,0,16,"
     "0/0/65516 0:0,0/0/65516 0:0"},
};

TEST(DetailedHeader, ValueLinesOfEveryFamily) {
    for (const ValueLineCase& c : kValueLines) {
        SCOPED_TRACE(c.what);
        // Only opening is asserted, not the export's result, so a case is judged by its header
        // line alone.
        const ExportResult r = Export(c.build(), 1);
        ASSERT_TRUE(r.opened);
        EXPECT_EQ(Line(r.text, c.line), c.expected);
    }
}

TEST(DetailedHeader, DimensionLabelsListOnlyDimensionsWithLabels) {
    TvoBuilder b(kFile3DManual, 5, 20);
    b.LabelCounts(2, 0, 1).PartLengths(2, 0, 3).Steps(1, 0, 1).Order(1, 3, 0).IdCount(2).EntryCount(
        2);
    // Label takes a 0-based file dimension, so index 2 is the one printed as DIM1. The percent
    // sign must come out unchanged, which it would not if a label were used as a printf format.
    b.Label(0, 0, "A1").Label(0, 1, "A%2").Label(2, 0, "TOP");
    const ExportResult r = Export(b, 1);
    ASSERT_TRUE(r.opened);
    // Header dimension 1 is file dimension 3; file dimension 2 has no labels and no list.
    EXPECT_NE(r.text.find("\r\n\r\nDIM1 LABELS:\r\nTOP,\r\n\r\nDIM3 LABELS:\r\nA1,\r\nA%2,\r\n\r\n"
                          "DESCRIPTION:,"),
              std::string::npos)
        << r.text;
    EXPECT_EQ(r.text.find("DIM2 LABELS"), std::string::npos);
}

TEST(Dispatcher, FileTypesWithoutCsvFormFailBeforeWritingAnything) {
    for (std::uint32_t type : {6u, 7u, 9u, 13u, 0xFFFFu}) {
        for (int layout : {1, 0}) {
            SCOPED_TRACE(std::to_string(type) + " layout " + std::to_string(layout));
            std::unique_ptr<DlSession> s;
            ExportBytes(TankExample().Build(), 1, &s);
            ASSERT_TRUE(s);
            // The type is swapped after a valid file has been opened, so the dispatcher itself has
            // to refuse it.
            s->fileType = type;
            // A fresh output keeps the text of the first, successful setup export out of the
            // emptiness check.
            MemoryOutput out;
            EXPECT_EQ(ExportDatalogFile(*s, layout, out.file()), 0);
            EXPECT_EQ(out.Text(), "");
        }
    }
}

TEST(Dispatcher, AnUnreadableNoteEndsTheHeaderAfterTheLinesBefore) {
    // Note D loses its end: the session opened the file as it was, then the export meets a
    // note of 33 characters.
    TempFolder folder;
    const std::string path = folder.File("cut.TVO");
    std::vector<std::uint8_t> bytes = TankExample().Build();
    ASSERT_TRUE(WriteBytesToFile(path, bytes));
    auto s = std::make_unique<DlSession>();
    ASSERT_EQ(OpenSession(*s, path), 1);
    s->file.Close();
    // Notes lie 32 bytes apart from offset 4864, so D starts at 4864 + 96 = 4960. Its slot and the
    // next are both filled, because filling D's alone could let the text end at the first byte of
    // E. The file keeps its size, so the failure is not a short read.
    std::fill(bytes.begin() + 4864 + 3 * 32, bytes.begin() + 4864 + 5 * 32, 'X');
    ASSERT_TRUE(WriteBytesToFile(path, bytes));
    ASSERT_TRUE(s->file.Open(path));
    MemoryOutput out;
    EXPECT_EQ(ExportDatalogFile(*s, 1, out.file()), 0);
    const std::string text = Lf(out.Text());
    // The lines written before the bad note stay in the output even though the export returns 0.
    EXPECT_NE(text.find("NOTES DESIGNATOR,NOTE TEXT\nA,\nB,\nC,\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nD,"), std::string::npos);
}

}  // namespace
}  // namespace converter::exporttest
