// The cells of a gauge type 5 reading row that the golden files leave out: difference
// percentages, temperatures in both units, the rarer alarm, FAST and MEAS MODE codes, and
// MIN/MAX and MAX-MIN columns without a value.
#include "tests/converter_export/Samples.h"

namespace exporttest {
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
}  // namespace exporttest
