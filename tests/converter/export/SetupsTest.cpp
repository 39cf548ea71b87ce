// The setup section: a whole flaw-detector block, and which setups are listed.
#include "converter/export/Writers.h"
#include "tests/converter/export/ExportTestSupport.h"

namespace converter::exporttest {
namespace {

// A stored length counts 0.0001 mm here: delay 2540 is 0.254 mm, doubled for THRU and printed as
// 0.51 MM. The velocity stays in inches even in a millimetre setup: 23300 is 0.233 inches per
// microsecond, or 5918 M/S. Gains count tenths of a decibel, so dacGain -125 prints as -12.5 DB.
SetupRecord7 ThroughTransmissionMillimetres() {
    SetupRecord7 s;
    s.used = 1;
    s.velocity = 23300;
    s.zero = 1000;
    s.referenceGain = -10;
    s.refGainStep = 5;
    s.gain = 400;
    s.delay = 2540;
    s.range = 50800;
    s.frequency = 225;
    s.reject = 6400;
    s.gate1Start = 2540;
    s.gate1Width = 12700;
    s.gate1Level = 250;
    s.gate2Width = 25400;
    s.gate2MinDepth = 100;
    s.gate2Level = 500;
    s.gate1Alarm = 4;
    s.gate2Alarm = 16;
    s.angle = 60;
    s.waveRange = 100000;
    s.dacMode = 5;
    s.dacGain = -125;
    s.dacGainStep = 10;
    s.displayFlags = 1u << 11 | 1u << 10 | 2u << 8;  // millimetres, resolution 1, THRU, RF
    s.powerFlags = 3u << 9 | 31u << 11;
    s.kFactor = 0.5;
    return s;
}

TEST(SetupSection, FlawDetectorBlockByteForByte) {
    MemoryOutput out;
    // The number passed in is what the SETUP line prints; the record itself is not given one here.
    ASSERT_EQ(exportcsv::WriteSetupBlockType7(31, ThroughTransmissionMillimetres(), out.file()), 1);
    // Lengths are doubled in THRU mode; an RF gate level counts from the middle of the screen.
    const std::string expected =
        "\r\nSETUP,31\r\nUNITS,MM\r\nRESOLUTION,0.01 MM\r\nVELOCITY, 5918 M/S\r\n"
        "DELAY,  0.51 MM\r\nRANGE, 10.16 MM\r\nZERO,  0.20 MM\r\nZOOM,OFF\r\n"
        "FREQUENCY,2.25 MHZ\r\nENERGY,120V\r\nANGLE,60\r\nGATE 1 START,  0.51 MM\r\n"
        "GATE 1 WIDTH,  2.54 MM\r\nGATE 1 LEVEL,-50%\r\nGATE 1 ALARM MIN DEPTH,  0.00 MM\r\n"
        "GATE 1 DETECTION,EDGE\r\nGATE 1 ALARM,ASME\r\nGATE 2 START,  0.00 MM\r\n"
        "GATE 2 WIDTH,  5.08 MM\r\nGATE 2 LEVEL, 00%\r\nGATE 2 ALARM MIN DEPTH,  0.02 MM\r\n"
        "GATE 2 DETECTION,EDGE\r\nGATE 2 ALARM,    \r\nGAIN,40.0 DB\r\nX VALUE,  0.00 MM\r\n"
        "RECTIFICATION, RF \r\nMEAS MODE,THRU\r\nREJECT, 05%\r\nENABLE GATE 2,OFF\r\nPEAK,OFF\r\n"
        "BSCAN MAX THICK, 20.00 MM\r\nB-SCAN MODE,OFF\r\nBSCAN DIRECTION,LEFT TO RIGHT\r\n"
        "BSCAN ENC. RES, 0.000 MM\r\nBSCAN ENC. MODEL,PAVRIK-4\r\nBSCAN REWRITE ON,LOWER VALUE\r\n"
        "BSCAN SAVE ASCAN,NEVER\r\nBSCAN LOS,PAUSE\r\nCURVE CORRECTION,OFF\r\n"
        "REF. GAIN ENABLED,OFF\r\nREFERENCE GAIN,-01.0 DB\r\nREF GAIN STEP,00.5 DB\r\n"
        "ANGLE BEAM THK.,  0.00 MM\r\nPEAK PITCH,OFF\r\nDAC,OFF\r\nDAC MODE,\r\n"
        "DAC CURVE SELECTED,NONE\r\nDAC GAIN,-12.5 DB\r\nDAC GAIN STEP,01.0 DB\r\n"
        "RL GAIN,+00.0 DB\r\nSL GAIN,+00.0 DB\r\nEL GAIN,+00.0 DB\r\nDAC RECT,RF\r\n"
        "FLOATING GATE 1,OFF\r\nFLOATING GATE 2,OFF\r\nFLOATING GATE LEVEL,-31DB\r\n"
        "GATE TRACKING,OFF\r\nWAVEFORM,FILLED\r\nX-AXIS GRID MODE,STANDARD\r\nCSC,OFF\r\n"
        "PIPE DIAMETER,  0.00 MM\r\nAPI 5UE,OFF\r\nAPI K FACTOR,0.5000\r\n";
    // The text is compared without Lf(), so the CR LF line ends and the empty line that opens the
    // block are checked too.
    EXPECT_EQ(out.Text(), expected);
}

// The section of a detailed export: everything after the last reading row.
std::string SetupSectionOf(const std::string& text, const char* start) {
    const std::size_t at = text.rfind(start);
    return at == std::string::npos ? "<none>" : Lf(text.substr(at));
}

TEST(SetupSection, ListsOnlySetupsInUse) {
    SetupRecord56 thk = SetupThicknessInches();
    // Bit 8 selects millimetres, so clearing the flags gives the IN expected in both rows.
    thk.modeFlags = 0;
    TvoBuilder five(kFileLinear, 5, 20);
    five.Grid("", "", "", "", "", "1", "1").Order(1, 0, 0).IdCount(1).EntryCount(1);
    five.Setup56(0, thk).Setup56(31, thk);
    SetupRecord56 unused = thk;
    // Setup 7 differs from the two listed ones in this flag alone, so a third value line could
    // only come from ignoring it.
    unused.used = 0;
    five.Setup56(7, unused);
    const std::string section = SetupSectionOf(Export(five, 1).text, "\r\n\r\nSETUP #,UNITS");
    // The row's line end, the empty line, the titles and two value lines.
    EXPECT_EQ(std::count(section.begin(), section.end(), '\n'), 5);
    // The line feed in front ties the number to the start of a row, so that a 0 or 31 inside
    // another cell cannot match.
    EXPECT_NE(section.find("\n0,IN,0.23300,"), std::string::npos);
    EXPECT_NE(section.find("\n31,IN,0.23300,"), std::string::npos);

    TvoBuilder seven(kFileLinear, 7, 20);
    seven.Grid("", "", "", "", "", "1", "1").Order(1, 0, 0).IdCount(1).EntryCount(1);
    seven.Setup7(0, ThroughTransmissionMillimetres()).Setup7(31, ThroughTransmissionMillimetres());
    const std::string blocks = Lf(Export(seven, 1).text);
    EXPECT_NE(blocks.find("\n\nSETUP,0\nUNITS,MM\n"), std::string::npos);
    // The last line of block 0 runs straight into the empty line of block 31, so nothing is
    // written for the numbers between them.
    EXPECT_NE(blocks.find("API K FACTOR,0.5000\n\nSETUP,31\nUNITS,MM\n"), std::string::npos);
    // The + 1 drops the line end of the row before, leaving the block's own empty line as the
    // first one counted. Each block is that empty line and 63 titled lines, 64 in all. If block 0
    // were missing, npos + 1 wraps to 0 and the whole text is counted.
    const std::string fromFirst = blocks.substr(blocks.find("\n\nSETUP,0\n") + 1);
    EXPECT_EQ(std::count(fromFirst.begin(), fromFirst.end(), '\n'), 2 * 64);
}

// The two gauge types differ when no setup is used: type 5 still writes its title line, type 7
// writes nothing for the section.
TEST(SetupSection, WithoutSetupsInUse) {
    TvoBuilder five(kFileLinear, 5, 20);
    five.Grid("", "", "", "", "", "1", "1").Order(1, 0, 0).IdCount(1).EntryCount(1);
    const std::string text = Lf(Export(five, 1).text);
    // The substring runs to the end of the text, so this also proves that no value line follows
    // the titles.
    EXPECT_EQ(text.substr(text.rfind("\n\nSETUP #")),
              "\n\nSETUP #,UNITS,VELOCITY,COATING VELOCITY,"
              "DIFF TYPE,DIFF REF,ALARM TYPE,LOW ALARM,HIGH ALARM,ALARM %,BS RANGE,GAIN,TRANSDUCER,"
              "MB_BLANK,IF_BLANK,BS RESOLUTION,TEMPERATURE COMPENSATION,TEMPERATURE COEFFICIENT,"
              "TEMPERATURE CALIBRATION,COATING THICKNESS,MEASUREMENT TYPE\n");
    TvoBuilder seven(kFileLinear, 7, 20);
    seven.Grid("", "", "", "", "", "1", "1").Order(1, 0, 0).IdCount(1).EntryCount(1);
    const std::string flaw = Lf(Export(seven, 1).text);
    EXPECT_EQ(flaw.find("\nSETUP,"), std::string::npos);
}

}  // namespace
}  // namespace converter::exporttest

namespace converter::exporttest {
namespace {

// A custom encoder of the largest factor in millimetres: the step in 0.1 microinches times
// 25.4 passes 32 bits, of which the gauge keeps the low half.
TEST(SetupSection, CustomEncoderResolutionPastThirtyTwoBits) {
    SetupRecord56 setup = SetupThicknessInches();
    setup.modeFlags = 1u << 8;               // millimetres
    setup.optionFlags = 3u << 6 | 2u << 10;  // custom encoder, factor 1
    // 16777215 times 100 units of 0.1 microinch times 25.4 is 42614126100. Taking away 9 times
    // 2^32 leaves 3959420436, which is 395.942 mm.
    setup.resolutionFactor = 0xFFFFFF;
    MemoryOutput out;
    ASSERT_EQ(exportcsv::WriteSetupRowType5(0, setup, out.file(), false), 1);
    const std::string line = out.Text();
    // Field 16: BS RESOLUTION.
    std::size_t at = 0;
    // Each pass moves just behind the next comma, so after 15 passes the position is the first
    // character of field 16.
    for (int i = 0; i < 15; ++i) at = line.find(',', at) + 1;
    const double value = std::stod(line.substr(at, line.find(',', at) - at));
    // The cell is compared as a number, with room for the rounding of its printed decimals. A
    // product that was not cut to 32 bits would give about 4261.4 and fail.
    EXPECT_NEAR(value, 3959420436.0 / 1e7, 1e-3) << line;
}

}  // namespace
}  // namespace converter::exporttest
