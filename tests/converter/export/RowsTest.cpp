// Reading rows, cells and data blocks: the rules that differ between the exporters, the gate
// alarms of the flaw detector, and records that claim more than they hold.
#include <cstring>

#include "converter/export/Writers.h"
#include "tests/converter/export/ExportTestSupport.h"

namespace converter::exporttest {
namespace {

// A B-scan reading whose waveform head carries the velocity mark: the LINEAR exporter judges
// the velocity by the table entry (and a thickness record's head) only, the grid types by
// the row head, which for a B-scan reading is the waveform head.
TEST(ReadingRows, VelocityOfABScanReadingFollowsEachExportersRule) {
    struct Case {
        std::uint32_t fileType;
        const char* expectedCell;
    } cases[] = {{kFileLinear, "P1,104.85"}, {kFile2D, "1, 5918,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileType);
        TvoBuilder b(c.fileType, 5, 20);
        if (c.fileType == kFileLinear)
            b.Grid("P", "", "", "", "", "1", "1").Order(1, 0, 0).IdCount(1);
        else
            b.Grid("P", "", "", "A", "A", "1", "1").Order(1, 2, 0).IdCount(1);
        TvoWaveform w;
        Thk mark = Velocity(23300, 1);
        w.head = Head56(mark, 5);
        w.sampleCount = 0;
        b.WaveformEntry(0, w);
        const ExportResult r = Export(b, 0);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(
            Line(r.text, c.fileType == kFileLinear ? 0 : 1).substr(0, std::strlen(c.expectedCell)),
            c.expectedCell);
    }
}

TEST(ReadingRows, BScanPointsNeverOutnumberTheSamplesRead) {
    // A full record holds 40000 samples (20000 points) whatever its count claims.
    TvoBuilder b(kFileLinear, 5, 20);
    b.Grid("P", "", "", "", "", "1", "1")
        .Order(1, 0, 0)
        .IdCount(1)
        .Setup56(0, SetupThicknessInches());
    TvoWaveform w;
    w.head = Head56(Thk{}, 5);
    w.sampleCount = 30000;
    w.fullFlag = 1;
    w.samples.assign(40000, 0);
    for (std::size_t i = 0; i < 40000; i += 2) w.samples[i + 1] = static_cast<std::uint16_t>(i / 2);
    b.WaveformEntry(0, w);
    const ExportResult r = Export(b, 1);
    ASSERT_EQ(r.result, 1);
    EXPECT_NE(r.text.find(",20000, 2.000,IN,OFF, \r\n"), std::string::npos);
    EXPECT_EQ(r.text.find(",20001,"), std::string::npos);
}

TEST(ReadingRows, AnEntryPointingAtTheWrongRecordEndsTheExportAfterTheRowsBefore) {
    TvoBuilder b(kFileLinear, 5, 20);
    b.Grid("P", "", "", "", "", "1", "3").Order(1, 0, 0).IdCount(3);
    Thk t;
    t.value = 1000;
    b.Entry(0, Head56(t));
    TvoWaveform w;
    w.head = Head56(t, 5);
    const int handle = b.WaveformEntry(2, w);
    TvoLayout layout;
    std::vector<std::uint8_t> bytes = b.Build(&layout);
    // Entry 1 claims a thickness record where the waveform record lies.
    const std::uint64_t e1 = layout.entryBase + 16;
    const std::uint64_t target = layout.recordOffsets[handle];
    const std::uint8_t entry[8] = {0x40,
                                   0,
                                   0,
                                   0,
                                   static_cast<std::uint8_t>(target >> 24),
                                   static_cast<std::uint8_t>(target >> 16),
                                   static_cast<std::uint8_t>(target >> 8),
                                   static_cast<std::uint8_t>(target)};
    std::copy(entry, entry + 8, bytes.begin() + static_cast<long>(e1));
    for (int layoutMode : {1, 0}) {
        const ExportResult r = ExportBytes(bytes, layoutMode);
        EXPECT_EQ(r.result, 0);
        EXPECT_NE(r.text.find("P1, 0.100"), std::string::npos);
        EXPECT_EQ(r.text.find("P2,"), std::string::npos);
    }
}

// A file cut inside its readings (a transfer broken off) fails the export after the text of
// the whole file up to the row of the first reading that cannot be read.
TEST(ReadingRows, AFileCutInsideItsReadingsEndsTheExportAfterTheRowsBeforeTheCut) {
    TvoLayout layout;
    const std::vector<std::uint8_t> full = LinearType5().Build(&layout);
    const std::string detailed = ReadWhole(GoldenPath("linear_type5_detailed.csv"));
    const std::string grid = ReadWhole(GoldenPath("linear_type5_grid.csv"));
    const std::uint64_t entry = layout.entryBase;
    struct Cut {
        const char* where;
        std::uint64_t length;
        int layout;
        const char* firstLost;  // the first row not written
    } cuts[] = {
        {"inside the first entry", entry + 7, 1, "PIPE-001,"},
        {"inside the third entry", entry + 2 * 16 + 9, 1, "PIPE-003,"},
        {"inside the third entry, grid", entry + 2 * 16 + 9, 2, "PIPE-003,"},
        {"inside the last entry", entry + 5 * 16 + 15, 1, "PIPE-005,"},  // 5's record is lost
        {"inside the last entry, grid", entry + 5 * 16 + 15, 2, "PIPE-005,"},
        {"inside the A-scan record", layout.recordOffsets[0] + 700, 1, "PIPE-005,"},
        {"inside the B-scan samples", full.size() - 1, 1, "PIPE-006,"},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.where);
        const ExportResult r =
            ExportBytes(std::vector<std::uint8_t>(full.begin(), full.begin() + c.length), c.layout);
        ASSERT_TRUE(r.opened);
        EXPECT_EQ(r.result, 0);
        const std::string& whole = c.layout == 1 ? detailed : grid;
        const std::size_t lost = whole.find(std::string("\r\n") + c.firstLost);
        ASSERT_NE(lost, std::string::npos);
        EXPECT_EQ(r.text, whole.substr(0, lost + 2));
    }
}

TEST(Positions, AHeaderClaimingMorePositionsThanItsTableStopsAfterTheEntriesItHolds) {
    // 10^6 columns (by 26^4 rows in the grid types) on a table of 4 entries, walked in an
    // order that never leaves position 0: the walk would read entry 0 for ever. The rows go
    // out for as many readings as the table holds, then the export fails with a read error;
    // a grid whose first line the table cannot fill writes nothing.
    for (std::uint32_t type : {0u, 1u, 2u, 4u, 8u, 12u}) {
        for (int layout : {1, 0}) {
            SCOPED_TRACE(std::to_string(type) + " layout " + std::to_string(layout));
            TvoBuilder b(type, 5, 20);
            if (type == 12)
                b.LabelCounts(100, 100, 100, 100).Steps(1, 1, 1, 1).PartLengths(1, 1, 1);
            else if (type == 0 || type == 8)
                b.Grid("", "", "", "", "", "000000", "999999");
            else
                b.Grid("", type == 4 ? "A" : "", type == 4 ? "Z" : "", "AAAA", "ZZZZ", "000000",
                       "999999");
            b.Order(0, 0, 0).IdCount(1).EntryCount(4);
            testing::internal::CaptureStdout();
            const ExportResult r = Export(b, layout);
            const std::string printed = testing::internal::GetCapturedStdout();
            ASSERT_TRUE(r.opened);
            EXPECT_EQ(r.result, 0);
            const bool grid = layout == 0 && type != 0 && type != 8;
            if (grid) {
                // The first line's last cell of the 26^4 rows lies beyond the 32-bit file
                // positions.
                EXPECT_EQ(printed, type == 2 || type == 4 ? "ERROR: FS_SEEK_ERROR.\n"
                                                          : "ERROR: FS_READ_ERROR.\n");
                EXPECT_EQ(r.text, "");
                continue;
            }
            EXPECT_EQ(printed, "ERROR: FS_READ_ERROR.\n");
            // The reading rows: the lines after the column titles of the detailed layout,
            // every line of the LINEAR and MANUAL grid layout.
            std::string rows = r.text;
            if (layout == 1) {
                const std::size_t titles = r.text.find("\r\nID,");
                ASSERT_NE(titles, std::string::npos);
                rows = r.text.substr(r.text.find("\r\n", titles + 2) + 2);
            }
            std::size_t lines = 0;
            for (std::size_t at = rows.find("\r\n"); at != std::string::npos;
                 at = rows.find("\r\n", at + 2))
                ++lines;
            EXPECT_EQ(lines, 4u) << rows;
            EXPECT_EQ(rows.size() >= 2 ? rows.substr(rows.size() - 2) : rows, "\r\n");
        }
    }
}

TEST(Positions, AGridWhoseLinesHoldNoCellsNeedsEveryPositionInItsTable) {
    // 2D with dimension 2 not in use: 10^6 lines of a label each and no cell to read, on a
    // table of 4 entries. Nothing bounds the labels but the table: nothing is written.
    TvoBuilder b(kFile2D, 5, 20);
    b.Grid("", "", "", "", "", "000000", "999999").Order(1, 0, 0).IdCount(1).EntryCount(4);
    testing::internal::CaptureStdout();
    const ExportResult r = Export(b, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: FS_READ_ERROR.\n");
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.text, "");
}

TEST(Grid, AZeroSizeLeavesOnlyRowTexts) {
    // A 3D file whose third dimension is not in use: empty title lines, rows of text only.
    TvoBuilder b(kFile3D, 5, 20);
    b.Grid("", "", "", "1", "2", "A", "B").Order(1, 2, 0).IdCount(4).EntryCount(4);
    const ExportResult r = Export(b, 0);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.text, ",\r\n,\r\n1,,\r\n2,,\r\n");
}

struct GateCase {
    const char* what;
    std::uint32_t mode;
    std::uint16_t level, time, amplitude, minDepth;
    std::uint32_t expected;
};

TEST(GateAlarm, ModesWithoutCurve) {
    const GateCase cases[] = {
        {"mode 0 is off", 0, 200, 100, 300, 0, 0},
        {"modes above 14 are off", 15, 200, 100, 300, 0, 0},
        {"above the level", 1, 200, 100, 300, 0, 1},
        {"at the level", 1, 200, 100, 200, 0, 5},
        {"a lost signal is never above", 1, 200, 100, 512, 0, 5},
        {"a lost signal in mode 2", 2, 200, 100, 512, 0, 2},
        {"a signal in mode 2", 2, 200, 100, 511, 0, 5},
        {"shallower than the minimum depth", 3, 0, 100, 0, 90, 2},
        {"deeper than the minimum depth", 3, 0, 200, 0, 90, 5},
        {"a missing time of flight", 3, 0, 16351, 0, 20000, 5},
    };
    DacCurveRecord dac{};
    dac.startIndex = 0xFFFF;
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        exportcsv::GateContext gate;
        gate.alarmMode = c.mode;
        gate.level = c.level;
        gate.time = c.time;
        gate.amplitude = c.amplitude;
        gate.minDepthCount = c.minDepth;
        EXPECT_EQ(exportcsv::EvaluateGateStatus(gate, 20, dac, 0, 100, 1), c.expected);
    }
}

TEST(GateAlarm, DacModesCompareWithTheCurveAtTheEchoPosition) {
    DacCurveRecord dac{};
    dac.startIndex = 0;
    dac.step = 1.0;
    for (int i = 0; i < 50; ++i) dac.curve[i] = 200;
    dac.offsetFactors[0] = 1.0;
    dac.offsetFactors[1] = 0.5;
    exportcsv::GateContext gate;
    gate.time = 62;  // index (62 - 0 - 2 - 0) x 100 / 200 = 30
    struct {
        std::uint32_t mode;
        std::uint16_t amplitude;
        std::uint32_t expected;
    } cases[] = {{4, 201, 1}, {4, 200, 5}, {6, 101, 1}, {6, 100, 5}};
    for (const auto& c : cases) {
        gate.alarmMode = c.mode;
        gate.amplitude = c.amplitude;
        EXPECT_EQ(exportcsv::EvaluateGateStatus(gate, 0, dac, 0, 100, 1), c.expected)
            << "mode " << c.mode << " amplitude " << c.amplitude;
    }
    // Without a sample clock nothing can be placed on the curve.
    gate.sampleDivisor = 0;
    gate.alarmMode = 4;
    gate.amplitude = 400;
    EXPECT_EQ(exportcsv::EvaluateGateStatus(gate, 0, dac, 0, 100, 1), 5u);
}

}  // namespace
}  // namespace converter::exporttest

namespace converter::exporttest {
namespace {

TEST(ReadingRows, KindsSixAndSevenAreEmptyPositions) {
    for (std::uint8_t gauge : {5, 6, 7}) {
        SCOPED_TRACE(static_cast<int>(gauge));
        TvoBuilder b(kFileLinear, gauge, 20);
        b.Grid("P", "", "", "", "", "1", "3").Order(1, 0, 0).IdCount(3).EntryCount(3);
        IdEntry six;
        six.word0 = 6u << 29 | 0x1FFFFFFF;
        IdEntry seven;
        seven.word0 = 7u << 29 | 0x1FFFFFFF;
        b.Entry(0, six).Entry(2, seven);
        const ExportResult detailed = Export(b, 1);
        const ExportResult grid = Export(b, 0);
        ASSERT_EQ(detailed.result, 1);
        const std::string commas(gauge == 5 ? 16 : gauge == 6 ? 13 : 11, ',');
        EXPECT_NE(detailed.text.find("\r\nP1," + commas + "\r\n"), std::string::npos);
        EXPECT_NE(detailed.text.find("\r\nP3," + commas + "\r\n"), std::string::npos);
        EXPECT_EQ(grid.text, gauge == 7 ? "P1,,\r\nP2,,\r\nP3,,\r\n" : "P1,\r\nP2,\r\nP3,\r\n");
    }
}

// The sample lists of an A-scan block: ten values to a line, every number of digits a sample
// can have.
TEST(ReadingRows, SampleListsHoldEveryWidthOfSample) {
    TvoBuilder b(kFileLinear, 5, 20);
    b.Grid("P", "", "", "", "", "1", "1").Order(1, 0, 0).IdCount(1).Setup56(0, SetupThicknessInches());
    TvoThickness ascan;
    ascan.head = Head56(Thk{}, 3);
    ascan.second = {0, 9, 10, 99, 100, 999, 1000, 9999, 10000, 65535, 7};
    ascan.first = {65535, 1000, 999, 10, 0, 5, 42, 512, 4096, 31000, 1};
    b.ThicknessEntry(0, ascan);
    const ExportResult r = Export(b, 1);
    ASSERT_EQ(r.result, 1);
    EXPECT_NE(r.text.find("]\r\n,0,9,10,99,100,999,1000,9999,10000,65535,\r\n,7,\r\n,\r\n,MIN DATA"),
              std::string::npos);
    EXPECT_NE(r.text.find("]\r\n,65535,1000,999,10,0,5,42,512,4096,31000,\r\n,1,\r\n,DELAY="),
              std::string::npos);
}

// The IDs of a walk are counted in place; a line end in the prefix still reaches the file
// as CR LF in every row, full or short.
TEST(ReadingRows, ALineEndInTheCountedIdsFollowsTheLineEndRule) {
    for (std::uint8_t gauge : {5, 7}) {
        SCOPED_TRACE(static_cast<int>(gauge));
        TvoBuilder b(kFileLinear, gauge, 20);
        b.Grid("P\nQ-", "", "", "", "", "08", "11").Order(1, 0, 0).IdCount(4).EntryCount(4);
        const ExportResult detailed = Export(b, 1);
        const ExportResult grid = Export(b, 0);
        ASSERT_EQ(detailed.result, 1);
        ASSERT_EQ(grid.result, 1);
        const std::string commas(gauge == 5 ? 16 : 11, ',');
        EXPECT_NE(detailed.text.find("\r\nP\r\nQ-08," + commas + "\r\nP\r\nQ-09," + commas +
                                     "\r\nP\r\nQ-10," + commas + "\r\nP\r\nQ-11," + commas + "\r\n"),
                  std::string::npos);
        const std::string cell = gauge == 7 ? ",," : ",";
        EXPECT_EQ(grid.text, "P\r\nQ-08" + cell + "\r\nP\r\nQ-09" + cell + "\r\nP\r\nQ-10" + cell +
                                 "\r\nP\r\nQ-11" + cell + "\r\n");
    }
}

}  // namespace
}  // namespace converter::exporttest

namespace converter::exporttest {
namespace {

// The gate 2 alarm of an A-scan reading judged against its DAC curve: a flat curve of 200 over
// 100 points of a microsecond setup puts the echo of gate 2 at point 43, where the curve of
// offset k lies at 200 x 10^(offset k / 200).
TEST(GateAlarm, DacCurveOfTheReadingsOwnPoints) {
    struct Case {
        std::uint8_t mode;
        std::uint16_t amplitude;
        const char* expected;
    } cases[] = {
        {4, 300, "HIGH"}, {4, 150, "ON"}, {6, 150, "HIGH"}, {6, 90, "ON"}, {2, 512, "LOW"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.amplitude));
        SetupRecord7 setup;
        setup.used = 1;
        setup.velocity = 23300;
        setup.range = 10000;
        setup.dacMode = 3;
        setup.gate2Alarm = c.mode;
        setup.displayFlags = 2u << 11;  // microseconds
        TvoBuilder b(kFileLinear, 7, 20);
        b.Grid("P", "", "", "", "", "1", "1").Order(1, 0, 0).IdCount(1).Setup7(0, setup);
        TvoThickness t;
        t.flags = 1u << 9;
        t.points.assign(100, 0);
        t.dacPairs = {{0, 200}, {16383, 200}};
        t.finalValues = {0, 0, c.amplitude, 40};
        b.ThicknessEntry(0, t);
        const ExportResult r = Export(b, 1);
        ASSERT_EQ(r.result, 1);
        EXPECT_NE(r.text.find(std::string(",ON,OFF,OFF,") + c.expected + "\r\n"), std::string::npos)
            << r.text.substr(r.text.find("\r\nP1,"), 120);
    }
}

}  // namespace
}  // namespace converter::exporttest

namespace converter::exporttest {
namespace {

TEST(Grid, LinearWithCustomPointsPutsThePointsAcross) {
    TvoBuilder b(kFileLinearCpt, 5, 20);
    b.Grid("", "", "", "1", "2", "0", "2").Order(1, 2, 0).IdCount(6).EntryCount(6);
    b.CustomPoint(0, "A1").CustomPoint(1, "A2").CustomPoint(2, "A3");
    Thk t;
    t.value = 1500;
    b.Entry(1, Head56(t));
    t.value = 2500;
    b.Entry(5, Head56(t));
    const ExportResult r = Export(b, 0);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.text, ",A1,A2,A3,\r\n1,, 0.150,,,\r\n2,,, 0.250,,\r\n");
}

}  // namespace
}  // namespace converter::exporttest
