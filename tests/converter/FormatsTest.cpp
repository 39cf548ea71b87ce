// The gauge's number formats and texts, checked against the gauge's own examples.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "converter/Formats.h"
#include "converter/GaugeText.h"

namespace converter {

namespace {

TEST(FormatFixedTest, GaugeExamples) {
    // Each row holds one set of arguments for FormatFixed, in call order, followed by the text and
    // the return value it must give.
    struct Case {
        std::int32_t value;
        std::uint32_t units, resolution, model;
        // A doubled value is multiplied by two before rounding: 1234 becomes 2468, plus 5 is 2473,
        // and the text is " 0.247". In units 2 the flag changes nothing, so the last two rows
        // expect equal texts.
        int doubled;
        std::uint32_t measType;
        const char* text;
        // This is the width before the point that FormatFixed returns. A leading blank counts but
        // a minus sign does not, so " 1.235" gives 2 and "-1.235" gives 1.
        int integerChars;
    } cases[] = {
        {12345, 0, 1, 0, 0, 0, " 1.235", 2},
        {-12345, 0, 1, 0, 0, 0, "-1.235", 1},
        {12345, 0, 0, 0, 0, 0, " 1.23", 2},
        {5000, 0, 1, 0, 0, 0, " 0.500", 2},
        {-5000, 0, 1, 0, 0, 0, "-0.500", 1},
        {1234, 0, 1, 0, 1, 0, " 0.247", 2},
        {1234567, 0, 1, 0, 0, 0, "123.45", 3},  // cut, not rounded, past six characters
        {123456, 1, 1, 0, 0, 0, " 12.35", 3},
        {123456, 1, 0, 0, 0, 0, " 12.3", 3},
        {12345678, 1, 1, 2, 0, 0, "1234.6", 4},
        {12345678, 1, 0, 2, 0, 0, "1235", 4},
        {1234, 0, 1, 1, 0, 0, "0.1234", 1},
        {1234, 0, 1, 1, 0, 5, " 12.34", 3},
        {123456, 0, 1, 1, 0, 5, " 123.4", 4},
        {123456, 1, 0, 1, 0, 5, " 1235", 4},
        {0, 0, 1, 2, 0, 0, " 0.000", 2},
        {1234, 2, 1, 0, 1, 0, "  0.12", 3},  // microseconds are never doubled
        {1234, 2, 1, 0, 0, 0, "  0.12", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.value << " units " << c.units << " res " << c.resolution << " model "
                     << c.model << " doubled " << c.doubled << " measType " << c.measType);
        std::string text;
        EXPECT_EQ(
            FormatFixed(&text, c.value, c.units, c.resolution, c.model, c.doubled, c.measType),
            c.integerChars);
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    // Doubling the smallest 32-bit number leaves the 32-bit range. Just a non-empty text is asked
    // for, so the digits that come out are not fixed by this test.
    FormatFixed(&text, INT32_MIN, 1, 1, 2, 1, 0);  // no overflow trap on the gauge's 32 bits
    EXPECT_FALSE(text.empty());
}

TEST(FormatFixedTest, InchesOfGaugeType5AreTheFirstCharactersOfTheRoundedNumber) {
    // The gauge prints the rounded value with "%6.5lu", keeps six characters and shows two of
    // them (three from 10 inches on) before the point and three decimals (resolution 1) or
    // two (one less from 10 inches on): every value up to the 20-bit limit.
    for (std::uint32_t resolution = 0; resolution < 4; ++resolution) {
        SCOPED_TRACE(resolution);
        std::size_t wrong = 0;
        // The step is 1 below 1000, where zero padding matters, and around 1000000, where the
        // number grows to seven digits. Elsewhere it is 37, which shares no factor with 10, so
        // successive values still run through all ten last digits while the loop stays short.
        for (std::int32_t value = 0; value <= 0xFFFFF;
             value += value < 1000 || (value > 999000 && value < 1001000) ? 1 : 37) {
            const bool wide = value >= 1000000;
            const std::size_t integers = wide ? 3 : 2;
            // One decimal is given up when a third integer character is shown, so the digits used
            // stay at five for resolution 1 and at four for the others. The sixth kept character
            // is therefore not shown.
            const std::size_t decimals = (resolution == 1 ? 3 : 2) - (wide ? 1 : 0);
            char printed[32];
            // The expected text is built here without the converter, so the two can disagree. For
            // 12345 at resolution 1, adding 5 gives 12350, printed as " 12350"; splitting after
            // two characters and taking three decimals yields " 1.235".
            std::snprintf(printed, sizeof printed, "%6.5lu",
                          static_cast<unsigned long>(value) + (resolution == 1 ? 5 : 50));
            // The field width of 6 guarantees at least six characters to copy. A seven-digit
            // number loses its last digit here, which is a cut and not a second rounding.
            const std::string kept(printed, 6);
            const std::string expected =
                kept.substr(0, integers) + "." + kept.substr(integers, decimals);
            std::string text;
            EXPECT_EQ(FormatFixed(&text, value, 0, resolution, 0, 0, 0),
                      static_cast<int>(integers));
            // The rows write the same text in place.
            char cell[16];
            // PutFixed returns the number of characters it wrote, and that count sets the string's
            // length, so the test does not rely on a terminating zero in the cell. The call
            // finishes before the string constructor reads the buffer.
            const std::string put(cell, PutFixed(cell, value, 0, resolution, 0, 0, 0));
            // The counter rises just on a mismatch, which limits the output to four messages per
            // resolution; a broken format would otherwise report thousands of values.
            if ((text != expected || put != expected) && ++wrong < 5)
                ADD_FAILURE() << value << ": " << text << " and " << put << " where " << expected;
        }
    }
}

// In the short layout the same number reads ten times larger than in FormatFixed: 1234 in units 0
// is " 1.234" here but 0.1234 there. Units 1 moves the point one place right, and measType 5 drops
// one decimal while keeping six characters.
TEST(FormatFixedTest, ShortLayoutAndEncoderResolution) {
    struct Case {
        std::int32_t value;
        std::uint32_t units, measType;
        const char* text;
    } cases[] = {
        {1234, 0, 5, "  1.23"}, {1234, 1, 5, "  12.3"}, {1234, 0, 0, " 1.234"},
        {1234, 1, 0, " 12.34"}, {0, 0, 5, "  0.00"},    {0, 1, 5, "   0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        FormatFixedShort(&text, c.value, c.units, c.measType, 1);
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(FormatThicknessWithUnit(1, 0, 0, 0), "0.0141 IN");
    // The millimetre text comes from the unrounded thickness: 0.0141 x 25.4 would give 0.358, not
    // 0.359.
    EXPECT_EQ(FormatThicknessWithUnit(1, 0, 1, 0), " 0.359 MM");
    EXPECT_EQ(FormatThicknessWithUnit(10, 3, 0, 50), "0.0050 IN");  // custom encoder scale
    EXPECT_EQ(FormatThicknessWithUnit(1, 77, 0, 0), "0.0000 IN");   // unknown encoder
}

TEST(GaugeTextTest, GainTimeAndParameterTexts) {
    struct Gain {
        // Mode 4 prints the gain itself, with MIN added at 0 and MAX at 94. In the other modes the
        // gain is ignored and a four-character word or four blanks are returned.
        std::uint32_t mode;
        std::uint16_t gain;
        const char* text;
    } gains[] = {
        {4, 0, "0 DB MIN"}, {4, 94, "94DB MAX"},     {4, 7, "7 DB"}, {4, 5, "5 DB"},
        {4, 40, "40DB"},    {0, 9, "LOW "},          {1, 9, "STD "}, {2, 9, "HIGH"},
        {3, 9, "AGC "},     {0xFFFFFFFF, 1, "    "},
    };
    for (const Gain& g : gains)
        EXPECT_EQ(GainText(g.mode, g.gain), g.text) << g.mode << "/" << g.gain;

    // One state object serves the whole test, and some expectations rely on the text left by an
    // earlier call, so the order of the checks matters.
    GaugeParameterState p;
    // Times are in ten-thousandths and are cut to two decimals: 123456 is 12.3456 and reads 12.34,
    // not 12.35. The sign must survive when the integer part is 0, as in -0.12.
    const std::pair<std::int32_t, const char*> times[] = {
        {1250, "0.12 US"}, {123456, "12.34 US"}, {-1250, "-0.12 US"}, {0, "0.00 US"}};
    for (const auto& [value, text] : times) {
        p.value36 = value;
        EXPECT_EQ(ParamTimeText(p, 36), text);
    }
    p.value37 = 1250;
    EXPECT_EQ(ParamTimeText(p, 37), "0.12 US");
    EXPECT_EQ(ParamTimeText(p, 12), "0.12 US");  // any other parameter: the previous text
    p.value84 = 2500;
    EXPECT_EQ(ParamValueText(p, 84), "0.25 US");
    p.value85 = 125;
    EXPECT_EQ(ParamValueText(p, 85), "0.01 US");
    // The texts made for parameters 84 and 85 do not replace the remembered time text: the answer
    // is still that of parameter 37, not the 0.01 US just produced.
    EXPECT_EQ(ParamValueText(p, 3), "0.12 US");  // the last time text
    // An index outside the four voltages falls back to the first one, as 200 shows.
    const std::pair<std::uint8_t, const char*> volts[] = {
        {0, "30 V"}, {1, "60 V"}, {2, "90 V"}, {3, "120 V"}, {200, "30 V"}};
    for (const auto& [index, text] : volts) {
        p.pulserVoltageIndex = index;
        EXPECT_EQ(ParamValueText(p, 89), text);
    }
    // The value counts tenths, so 225 reads 22.5, and a value below 10 has no leading zero. With
    // four digits the last one is dropped.
    const std::pair<std::uint16_t, const char*> frequencies[] = {
        {50, "5.0 MHZ"}, {225, "22.5 MHZ"}, {5, ".5 MHZ"}, {1234, "12.3 MHZ"}};
    for (const auto& [f, text] : frequencies) {
        p.transducerFrequency = f;
        EXPECT_EQ(ParamValueText(p, 90), text);
    }
    EXPECT_EQ(ParamValueText(p, 91), "AUTO");
    // Parameter 91 reads AUTO until this state is 0; after that it gives a time text.
    p.autoDelayState = 0;
    p.value91 = 5250;
    EXPECT_EQ(ParamValueText(p, 91), "0.12 US");
}

TEST(GaugeTextTest, LookupsAreBoundedAndNeverNull) {
    struct Case {
        std::uint32_t id;
        const char* text;
    } cases[] = {
        {0, ""},
        {13, "IN"},
        {16, "ALARM"},  // units code 3
        {213, "-----"},
        {1037 + 3, "CUSTOM"},
        {1406, "MIL "},
        {1409, "COUPLE PAINT, THEN PRESS VEL"},
        {1448, "EXTERNAL THK"},
        {1584, "CUSTOM"},
        {1587, ""},
        {1612, "V3.03.03"},
        {1617, "0.0001"},
        {1719, "1   "},
        {1700, "To Be Implemented if needed"},
        {1622, ""},  // no text at all
        {1724, ""},
        {1725, ""},
        {0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        const char* text = GetGaugeText(c.id);
        // A null ends the test at once, which also keeps the strlen call further down from being
        // reached with a bad lookup.
        ASSERT_NE(text, nullptr) << c.id;
        EXPECT_STREQ(text, c.text) << c.id;
    }
    EXPECT_EQ(std::strlen(GetGaugeText(2)), 31u);
    EXPECT_STREQ(GetGaugeText(1588), GaugeLabelTable[1]);
    // Ids 1588 and 1659 are 71 apart but their labels are only 25 entries apart, so one fixed
    // offset cannot map ids to this table.
    EXPECT_STREQ(GetGaugeText(1659), GaugeLabelTable[26]);
    EXPECT_STREQ(GaugeLabel(85), "83-524");
    EXPECT_STREQ(GaugeLabel(87), "83-541");
    EXPECT_STREQ(GaugeLabel(142), "ALARM %");
    EXPECT_STREQ(GaugeLabel(194), "DIM4 LABELS");
    // Entry 194 still has a text and 195 gives an empty one, which pins the upper bound of the
    // label lookup.
    EXPECT_STREQ(GaugeLabel(195), "");
    // The same version text is expected from id 1612 above, so the constant and the gauge text
    // have to change together.
    EXPECT_STREQ(kConverterVersionText, "V3.03.03");
    EXPECT_EQ(EncoderScaleTable[1], 30680u);
}

TEST(GaugeTextTest, DacLabelsAndMeasurementKinds) {
    const std::pair<std::uint32_t, const char*> labels[] = {
        {0, "OFF "},   {1, "POS "},    {2, "NEG "},   {3, "MIN "},  {4, "ASME"},
        {9, " 0 DB "}, {10, "-6 DB "}, {7, "-14 DB"}, {15, " PR "}, {16, "    "}};
    for (const auto& [code, text] : labels) EXPECT_EQ(DacCurveLabels(code), text) << code;

    const std::pair<std::uint32_t, const char*> kinds[] = {{0, "OFF"},
                                                           {31, "OFF"},
                                                           {1, "GATE 1 THICKNESS"},
                                                           {2, "GATE 1 SOUNDPATH"},
                                                           {7, "AWS D1"},
                                                           {30, "DATA OVER SHOT"},
                                                           {32, "ECHO TO ECHO MIN"},
                                                           {34, "API DC"},
                                                           {36, "GATE 2 SOUNDPATH AMPLITUDE"},
                                                           {38, "AWS A VALUE"},
                                                           {40, "GATE 1 COATING"}};
    for (const auto& [kind, text] : kinds) {
        // Starting from a non-empty string shows that the text replaces the old content and is not
        // appended to it.
        std::string dst = "x";
        EXPECT_TRUE(MeasurementKindText(kind, &dst)) << kind;
        EXPECT_EQ(dst, text);
    }
    // These are a gap between known kinds, the first value after the last known one, and the
    // largest possible value. A refusal must leave the caller's string as it was.
    for (std::uint32_t kind : {37u, 41u, 0xFFFFFFFFu}) {
        std::string dst = "unchanged";
        EXPECT_FALSE(MeasurementKindText(kind, &dst));
        EXPECT_EQ(dst, "unchanged");
    }
}

// Some kinds carry a float's bit pattern in the integer value field. Copying the bytes keeps the
// pattern, so 12.5 becomes 0x41480000, where a cast would give 12.
std::uint32_t FloatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
// Other kinds carry a signed 16-bit number in the upper half of the value. Converting to unsigned
// first avoids shifting a negative number: -3 becomes 0xFFFD and then 0xFFFD0000.
std::uint32_t Upper(std::int16_t v) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)) << 16;
}

TEST(MeasurementValueTest, TextsByKind) {
    // The kind decides how value is read: as an integer, as float bits or as its upper half. It
    // also decides whether the number is doubled and which blank text marks no reading. Kind 3
    // drops the fraction and does not double: 1234.9 becomes 1234, plus 5 is 1239, shown as 0.123.
    // Kind 5 doubles, so 1234 reads 0.247.
    struct Case {
        std::uint32_t kind, value;
        const char* text;
    } cases[] = {
        {0, 5, "      "},
        {1, 12345, " 2.469"},  // doubled
        {1, 0x1FFFFFFF, "  .   "},
        {1, 0, "  .   "},
        {2, 1234, " 0.247"},
        {3, FloatBits(1234.9f), " 0.123"},
        {3, FloatBits(0.0f), "  .   "},
        {5, FloatBits(536870912.0f), "  .   "},
        {5, FloatBits(1234.0f), " 0.247"},
        {6, 0, "      "},
        {6, static_cast<std::uint32_t>(-42), "-42"},
        {7, FloatBits(0.0f), "      "},
        {7, FloatBits(12.5f), " 12.5"},
        {8, 200000000, "  .   "},
        {10, 512, "      "},
        {11, 513, "513"},
        {12, Upper(512), "      "},
        {12, Upper(-3), "-3"},
        {13, Upper(12), "    12"},
        {13, Upper(600), "      "},
        {14, Upper(10), " +2.50"},
        {28, 0, " 0.000"},  // printed, not blanked
        {32, static_cast<std::uint32_t>(-6500000), "  .   "},
        {38, Upper(-15), "-1.-5 "},
        {38, Upper(123), " 12.3 "},
        {39, FloatBits(0.0f), "  .   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value);
        // A new box for each row keeps a text from the previous row from passing as this row's
        // result.
        MeasurementBox box;
        box.kind = c.kind;
        box.value = c.value;
        MeasurementValueText(&box, 1, 0, 1);
        EXPECT_EQ(box.text, c.text);
    }
    // Floats beyond 32 bits and NaN give some text, never undefined behaviour.
    for (float f : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        MeasurementBox box;
        box.kind = 5;
        box.value = FloatBits(f);
        MeasurementValueText(&box, 1, 0, 1);
        EXPECT_FALSE(box.text.empty());
    }
    // These kinds must leave the text alone. Kind 30 is among them although MeasurementKindText
    // has a name for it, so having a name does not imply having a value text.
    for (std::uint32_t kind : {29u, 30u, 37u, 41u}) {
        MeasurementBox box;
        box.kind = kind;
        box.text = "kept";
        MeasurementValueText(&box, 1, 0, 1);
        EXPECT_EQ(box.text, "kept");
    }
}

TEST(DacCurveTest, BuildsTheCurveFromItsStart) {
    DacCurveRecord r;
    r.points[0] = {0, 100};
    r.points[1] = {100, 50};
    r.pointCount = 2;
    r.referenceGain = 200;
    // The checks below read what the build wrote into the record, so they make sense only after a
    // result of 1.
    ASSERT_EQ(BuildDacCurve(&r, 10, 100, -10, 0, 8000, 2), 1);
    EXPECT_DOUBLE_EQ(r.step, 10.0);
    EXPECT_EQ(r.startIndex, 4);
    EXPECT_EQ(r.curve[0], 100);
    // Amplitude halves over 100 positions, so one step of 10 multiplies it by 2^-0.1, giving 93.3,
    // stored as 93. A straight line between the points would give 95.
    EXPECT_EQ(r.curve[1], 93);  // 100 x 2^-0.1
    EXPECT_DOUBLE_EQ(r.offsetFactors[0], 10.0);
}

TEST(DacCurveTest, RefusalsAndTheClosingPoint) {
    DacCurveRecord r;
    r.points[0] = {100, 80};
    r.points[1] = {200, 40};
    r.pointCount = 2;
    r.curveMode = 3;
    // A second argument of 0 is refused with result 0.
    EXPECT_EQ(BuildDacCurve(&r, 0, 100, 0, 0, 8000, 0), 0);
    // The build edits the caller's points: it puts one at position 0 with the first amplitude and
    // one at 16383 with the last amplitude, so two points become four.
    BuildDacCurve(&r, 10, 100, 0, 0, 8000, 0);
    ASSERT_EQ(r.pointCount, 4);
    EXPECT_EQ(r.points[0].position, 0);
    EXPECT_EQ(r.points[0].amplitude, 80);
    EXPECT_EQ(r.points[3].position, 16383);
    EXPECT_EQ(r.points[3].amplitude, 40);
    // Building again from the same record must not grow it, because the points at both ends are
    // already there.
    BuildDacCurve(&r, 10, 100, 0, 0, 8000, 0);
    EXPECT_EQ(r.pointCount, 4);  // no second front point

    DacCurveRecord one;
    one.pointCount = 1;
    // The nonzero step shows that a refused build clears it and does not just leave it untouched.
    one.step = 5;
    EXPECT_EQ(BuildDacCurve(&one, 10, 100, 0, 0, 8000, 0), 0);
    EXPECT_EQ(one.step, 0.0);

    // A start that lies beyond every point: 65534 once (result 1), then 65535 (result 0).
    DacCurveRecord far;
    far.points[0] = {0, 100};
    far.points[1] = {100, 50};
    far.pointCount = 2;
    EXPECT_EQ(BuildDacCurve(&far, 10, 100, 30000, 0, 8000, 0), 1);
    EXPECT_EQ(far.startIndex, 65534);
    // The arguments repeat the previous call exactly; the different result comes from what that
    // call left in the record, so these two calls cannot be swapped or separated by a reset.
    EXPECT_EQ(BuildDacCurve(&far, 10, 100, 30000, 0, 8000, 0), 0);
    EXPECT_EQ(far.startIndex, 65535);
    // A span of 0 never moves the search: it ends at once instead of looping.
    DacCurveRecord still = far;
    // The copy carries the 65535 left by the last call. Setting it back to 0 makes this a first
    // search again, which is why 1 is expected.
    still.startIndex = 0;
    EXPECT_EQ(BuildDacCurve(&still, 10, 0, 30000, 0, 8000, 0), 1);
}

}  // namespace

}  // namespace converter
