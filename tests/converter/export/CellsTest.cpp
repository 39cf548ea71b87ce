// The cells of reading rows that the golden files leave out: gauge type 5 difference
// percentages, temperatures in both units, the rarer alarm, FAST and MEAS MODE codes, and
// MIN/MAX and MAX-MIN columns without a value.
#include "tests/converter/export/ExportTestSupport.h"

namespace converter::exporttest {
namespace {

struct CellCase {
    const char* what;
    Thk reading;
    const char* row;  // the whole row after "P<n>,"
};

Thk Reading(std::uint32_t value, std::uint32_t setup, std::uint32_t word2, std::uint32_t word3) {
    Thk t;
    t.value = value;
    t.setup = setup;
    t.word2 = word2;
    t.word3 = word3;
    return t;
}

TEST(ReadingCells, RowOfGaugeType5) {
    // Setup 1 compares in percent against 1.0000 in; setup 2 in percent against nothing.
    SetupRecord56 percent = SetupThicknessInches();
    percent.modeFlags = 1u << 6 | 2u << 11;
    percent.diffRef = 10000;
    SetupRecord56 noReference = percent;
    noReference.diffRef = 0;

    Thk warning = Reading(10000, 0, 0, 3u);  // MAX-MIN without a minimum
    warning.alarm = 3;
    warning.fast = 3;
    warning.eToE = true;
    Thk celsius = Reading(1000, 0, 212u << 16, 3u << 2);
    celsius.units = 1;
    Thk warningLow = Reading(10000, 0, 0, 1u);  // MIN/MAX without a maximum
    warningLow.alarm = 4;

    const CellCase cases[] = {
        {"12 percent over the reference", Reading(11200, 1, 0, 2u),
         " 1.120,IN,OFF,PERCENT,40DB,OFF,,1,STD,OFF,OFF,,, 12%,DIFF,,"},
        {"8 percent under the reference", Reading(9200, 1, 0, 2u),
         " 0.920,IN,OFF,PERCENT,40DB,OFF,,1,STD,OFF,OFF,,, -8%,DIFF,,"},
        {"a percentage of no reference stays empty", Reading(11200, 2, 0, 2u),
         " 1.120,IN,OFF,PERCENT,40DB,OFF,,2,STD,OFF,OFF,,,,DIFF,,"},
        {"temperature in Fahrenheit", Reading(10000, 0, 212u << 16, 3u << 2),
         " 1.000,IN,OFF,ABSOLUTE,40DB,OFF,,0,STD,OFF,OFF, 212 F,TEMP,,,,"},
        {"temperature in Celsius", celsius,
         "  1.00,MM,OFF,ABSOLUTE,40DB,OFF,,0,STD,OFF,OFF, 100.4 C,TEMP,,,,"},
        {"warning high, MAX-MIN fast mode, echo to echo", warning,
         " 1.000,IN,WARNING HIGH,ABSOLUTE,40DB,MAX-MIN,,0,E TO E,OFF,OFF,,,--.---,MAX-MIN,,"},
        {"warning low, MIN/MAX without a maximum", warningLow,
         " 1.000,IN,WARNING LOW,ABSOLUTE,40DB,OFF,,0,STD,OFF,OFF,,,--.---,MIN,--.---,MAX"},
    };
    TvoBuilder b(kFileLinear, 5, 20);
    const int count = static_cast<int>(std::size(cases));
    b.Grid("P", "", "", "", "", "1", std::to_string(count))
        .Order(1, 0, 0)
        .IdCount(count)
        .SetupCount(3);
    b.Setup56(0, SetupThicknessInches()).Setup56(1, percent).Setup56(2, noReference);
    for (int i = 0; i < count; ++i) b.Entry(i, Head56(cases[i].reading));
    const ExportResult r = Export(b, 1);
    ASSERT_EQ(r.result, 1);
    const std::string text = Lf(r.text);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string head = "\nP" + std::to_string(i + 1) + ",";
        const std::size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos);
        const std::size_t start = at + head.size();
        EXPECT_EQ(text.substr(start, text.find('\n', start) - start), cases[i].row);
    }
}

}  // namespace
}  // namespace converter::exporttest

namespace converter::exporttest {
namespace {

// Gauge type 7: the measurement boxes a setup can show beside the ones of the golden file.
TEST(ReadingCells, RowOfGaugeType7) {
    // Setup 0: box 1 the gate 1 amplitude, box 2 a kind without a name, box 3 AWS C.
    SetupRecord7 amplitude;
    amplitude.used = 1;
    amplitude.velocity = 23300;
    amplitude.reject = 35;
    amplitude.word26 = 41u << 8 | 39u;
    // Setup 1: box 1 off, box 2 the gate 1 coating, box 3 off.
    SetupRecord7 coating = amplitude;
    coating.reject = 31;
    coating.word26 = 40u << 8;

    TvoBuilder b(kFileLinear, 7, 20);
    b.Grid("P", "", "", "", "", "1", "2").Order(1, 0, 0).IdCount(2).EntryCount(2).SetupCount(2);
    b.Setup7(0, amplitude).Setup7(1, coating);
    IdEntry allNotes;  // every note bit set: bits 13-15 also carry the amplitude's high part
    allNotes.word0 = 1u << 29 | 0xFFFF;
    allNotes.word1 = 0x3;
    allNotes.word2 = 500;
    allNotes.word3 = 700;
    b.Entry(0, allNotes);
    IdEntry coated;
    coated.word0 = 1u << 29 | 1u << 24 | 1u << 22;  // setup 1, gate 1 alarm LOW
    coated.word2 = 1500;
    b.Entry(1, coated);

    const ExportResult r = Export(b, 1);
    ASSERT_EQ(r.result, 1);
    const std::string text = Lf(r.text);
    const auto row = [&](const char* id) {
        const std::size_t at = text.find(std::string("\n") + id + ",");
        return at == std::string::npos ? std::string("<none>")
                                       : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    };
    // 7 x 16 + 3 = 115 percent; the notes stop at L, whose bits the amplitude does not use.
    const std::string first = row("P1");
    EXPECT_NE(first.find(" 115%, ,"), std::string::npos) << first;
    EXPECT_NE(first.find(",AWS C VALUE,"), std::string::npos) << first;
    EXPECT_NE(first.find(",0,ABCDEFGHIJKL,OFF,OFF,OFF,OFF"), std::string::npos) << first;
    const std::string second = row("P2");
    EXPECT_EQ(second.substr(0, 14), "P2,IN,OFF,,GAT");
    EXPECT_NE(second.find("GATE 1 COATING THICKNESS,"), std::string::npos) << second;
    EXPECT_NE(second.find(",,,1,,OFF,OFF,LOW,OFF"), std::string::npos) << second;
}

}  // namespace
}  // namespace converter::exporttest
