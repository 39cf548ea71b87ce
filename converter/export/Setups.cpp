// The setup section at the end of the detailed layout: every setup in use, with the texts
// the gauge shows for it. Gauge types 5 and 6 get a table (one line per setup), gauge type 7
// a block of name and value lines per setup.
#include <cmath>

#include "converter/GaugeText.h"
#include "converter/export/Emit.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

namespace {

// Writes the setups as text, starting from WriteSetupsSection, which goes through the session's
// setups and skips those not in use. For gauge types 5 and 6 a title line comes first and each
// setup becomes one comma-separated line; for type 7 each becomes a block of name and value lines.
// The small helpers turn packed bit fields and scaled integers into display text, and the row
// writers join these into one string before emitting it. Type 6 also borrows the writer's
// parameter state to format some values. A failed write returns 0 and ends the section.
std::string Fixed(std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                  std::uint32_t model, int doubled, std::uint32_t measType) {
    std::string text;
    FormatFixed(&text, value, units, resolution, model, doubled, measType);
    return text;
}

// ---- gauge types 5 and 6 ----

const char* AlarmTypeText(std::uint32_t type) {
    // The field is three bits wide, so 6 and 7 can occur and give an empty column.
    static const std::uint32_t kIds[6] = {128, 18, 19, 20, 21, 22};
    return type < 6 ? GetGaugeText(kIds[type]) : "";
}

const char* MeasurementTypeText(std::uint32_t type) {
    static const std::uint32_t kIds[3] = {247, 183, 1448};
    return type < 3 ? GetGaugeText(kIds[type]) : "";
}

const char* MeasModeText(std::uint32_t mode) {
    // The rows are not consecutive, so the mode cannot simply be added to a base. Modes past the
    // table fall back to a general gauge text.
    static const std::uint32_t kRows[6] = {76, 77, 78, 79, 175, 80};
    return mode < 6 ? GaugeLabel(kRows[mode]) : GetGaugeText(2);
}

struct Common56 {
    std::uint32_t u, r;
    bool velocityMode;
};

// Unpacks the fields of the mode flags that the type 5 and type 6 rows share. Velocity mode means
// that the two bits from bit 4 hold exactly 1.
Common56 CommonOf(const SetupRecord56& setup) {
    return {Bits(setup.modeFlags, 8, 2), Bits(setup.modeFlags, 6, 2),
            Bits(setup.modeFlags, 4, 2) == 1};
}

// With u = 0 the number is the five decimals of a fraction, so 23300 becomes "0.23300"; smaller
// numbers are padded with zeros to keep their decimal place. Otherwise it is a whole number in
// five columns, and 5900 becomes " 5900".
std::string VelocityValue(std::uint32_t velocity, std::uint32_t u) {
    return u == 0 ? Printf(64, "0.%05lu", static_cast<unsigned long>(velocity))
                  : Printf(64, "%5lu", static_cast<unsigned long>(velocity));
}

// B-scan resolution: the length of one encoder step times the setup's factor.
std::string BScanResolution(const SetupRecord56& setup, int gaugeType, std::uint32_t resolution,
                            std::uint32_t model, std::uint32_t measType) {
    const std::uint32_t u = Bits(setup.modeFlags, 8, 2);
    // Any selection other than 2 in these bits has no encoder step to work from, and prints a zero
    // length in the setup's own format.
    if (Bits(setup.optionFlags, 10, 2) != 2) return Fixed(0, u, resolution, model, 0, measType);
    // The stored number is one less than the number of steps, which is why k + 1 is used below.
    // For gauge type 5 with scale 3, factor 500 and k = 3, v is 50000 and the product 200000,
    // printed as "0.0200000".
    const std::uint32_t k = Bits(setup.optionFlags, 0, 6);
    const std::uint32_t scale = Bits(setup.optionFlags, 6, 4);
    std::uint32_t v = 0;  // scale indices past the four encoders have no length
    if (scale == 3)
        v = setup.resolutionFactor * (gaugeType == 6 ? 1000u : 100u);
    else if (scale < 3)
        v = EncoderScaleTable[scale];
    // In millimetres the step is 25.4 times longer; the gauge keeps the low 32 bits.
    if (u == 1)
        v = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<double>(v) * 25.4));
    // The multiplication stays in 32 bits and wraps before the conversion to float. Widening it
    // would change the output for large products.
    const float product = static_cast<float>(static_cast<std::uint32_t>((k + 1) * v));
    return Printf(13, "%.7f", static_cast<double>(product / 10000000.0f));
}

// The coefficient is stored in hundred-thousandths: -125 becomes "-0.00125" and 0 becomes
// "+0.00000".
std::string TemperatureCoefficient(std::int32_t c) {
    // A blank flag beside "+" changes nothing: the value always carries its sign.
    return Printf(64, "%+1.5f", static_cast<double>(static_cast<float>(c) * 0.00001f));
}

// The stored temperature is in Fahrenheit. For u = 1 it is converted in floating point, so the 4
// added before the division shows in the result: 68 gives 184 / 9, printed as " 20.4 C". Otherwise
// it is printed unchanged as "  68 F".
std::string TemperatureCalibration(std::int16_t t, std::uint32_t u) {
    if (u == 1)
        return Printf(64, "% 4.1f C",
                      static_cast<double>((static_cast<float>(t - 32) * 5 + 4) / 9));
    return Printf(64, "%4i F", t);
}

// A gain in tenths of a decibel as three digits with a point before the last ("23.5").
std::string TenthsText(std::uint16_t v) {
    // Padding to three digits guarantees a digit before the point, so 5 becomes "00.5" and the
    // substr calls always have enough characters.
    const std::string digits = Printf(3, "%.3d", v);
    return digits.substr(0, digits.size() - 1) + "." + digits.substr(digits.size() - 1);
}

// ---- gauge type 7 ----

std::string GainValue(std::uint32_t v) {
    // The value is in tenths of a decibel: 235 becomes "23.5 DB", which exactly fills the limit of
    // seven characters. From 1000 upwards the text would need eight.
    return Printf(7, "%02d.%0d DB", static_cast<int>(v / 10), static_cast<int>(v % 10));
}

// The sign is taken off first, because dividing a negative number would put a minus into both
// parts. -60 becomes "-06.0 DB", and zero counts as positive. Negating as an int also holds for
// the lowest 16-bit value.
std::string SignedGainValue(std::int16_t v) {
    const int magnitude = v < 0 ? -static_cast<int>(v) : v;
    std::string text(1, v < 0 ? '-' : '+');
    return text += GainValue(static_cast<std::uint32_t>(magnitude));
}

// Levels are tenths of a percent. With rectification 0 the scale is centred on 500: 750 becomes
// 500 and prints " 50%", while 250 becomes -500 and prints "-50%". The subtraction wraps in the
// unsigned variable, and the cast to a signed 16-bit number brings the minus back.
std::string GateLevel(std::uint16_t level, std::uint32_t rectification) {
    std::uint16_t v = level;
    if (rectification == 0) v = static_cast<std::uint16_t>(2 * v - 1000);
    return Printf(64, "% 03i%%", static_cast<std::int16_t>(v) / 10);
}

// The number is in hundredths of a megahertz: 225 becomes "2.25 MHZ". Padding to two digits keeps
// the split from going below zero, so 5 becomes ".05 MHZ".
std::string FrequencyText(std::uint16_t frequency) {
    std::string digits = Printf(4, "%d", frequency);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2) + " MHZ";
}

// The decibel names of modes 1 and 2 match the offsets, in tenths, from which the type 7 rows
// build their DAC curves, so the two must change together. A curve outside its table gives an
// empty value, an unknown mode a gauge text.
std::string DacCurveSelected(std::uint32_t mode, std::uint32_t curve) {
    static const char* const kAsme3[3] = {"0DB", "-6DB", "-14DB"};
    static const char* const kJis[4] = {"6DB", "0DB", "-6DB", "-12DB"};
    static const char* const kCustom[3] = {"RL", "SL", "EL"};
    switch (mode) {
        case 0:
            return "0DB";
        case 1:
            return curve < 3 ? kAsme3[curve] : "";
        case 2:
            return curve < 4 ? kJis[curve] : "";
        case 3:
            return curve < 3 ? kCustom[curve] : "";
        default:
            return GetGaugeText(29);
    }
}

}  // namespace

// The titles must keep the same order as the arguments in the row writer of the same gauge type,
// since nothing else ties a value to its column. The leading newline sets the table off from the
// rows before it.
int WriteSetupsHeader(DlSession& s, std::uint32_t gaugeType, FILE* out) {
    const char* titles =
        gaugeType == 6
            ? "SETUP #,NAME,MEAS MODE,UNITS,VELOCITY,ZERO,DIFF TYPE,DIFF REF,ALARM TYPE,LOW ALARM,"
              "HIGH ALARM,ALARM %,BS RANGE,INITIAL GAIN,FINAL GAIN,SLOPE,TRANSDUCER,"
              "TRANSDUCER FREQUENCY,MB_BLANK,IF_BLANK,C3_BLANK,ECHO WINDOW,ECHO 1 DETECTION,"
              "ECHO 2 DETECTION,PULSER POWER,BS RESOLUTION,TEMPERATURE COMPENSATION,"
              "TEMPERATURE COEFFICIENT,TEMPERATURE CALIBRATION,AUTO PHASE DETECT"
            : "SETUP #,UNITS,VELOCITY,COATING VELOCITY,DIFF TYPE,DIFF REF,ALARM TYPE,LOW ALARM,"
              "HIGH ALARM,ALARM %,BS RANGE,GAIN,TRANSDUCER,MB_BLANK,IF_BLANK,BS RESOLUTION,"
              "TEMPERATURE COMPENSATION,TEMPERATURE COEFFICIENT,TEMPERATURE CALIBRATION,"
              "COATING THICKNESS,MEASUREMENT TYPE";
    return Emit(out, "\n%s%s\n", titles, s.fileVersion < 20 ? ",BSCAN DIRECTION" : "");
}

int WriteSetupRowType5(int number, const SetupRecord56& setup, FILE* out, bool velocityMode) {
    const Common56 c = CommonOf(setup);
    // In velocity mode the resolution is fixed at 1 for every formatted length of the row,
    // whatever the setup stores.
    const std::uint32_t res = velocityMode ? 1 : c.r;
    auto fixed = [&](std::uint32_t v) {
        return Fixed(static_cast<std::int32_t>(v), c.u, res, 0, 0, 0);
    };
    // When this flag is set the column stays empty instead of showing a number.
    const std::string diffRef = Bits(setup.modeFlags, 10, 1) ? "" : fixed(setup.diffRef);
    const std::string coating = c.u == 0 ? Printf(64, "0.%05u", setup.coatingVelocity)
                                         : Printf(64, "%5u", setup.coatingVelocity);
    // Labels for this gauge type start one row further on, so transducer 0 takes row 1. A row
    // beyond 58 gives an empty column, whereas type 6 uses the number directly and falls back to
    // row 0.
    const std::uint32_t transducerRow = setup.transducer + 1u;
    const char* transducer = transducerRow <= 58 ? GaugeLabel(transducerRow) : "";
    const std::string mbBlank =
        Bits(setup.optionFlags, 14, 1) ? std::string("AUTO MB") : Printf(64, "%d", setup.mbBlank);
    const std::string line = Printf(
        4096, "%d,%s,%s,%s,%s,%s,%s,%s,%s,%d,%s,%s,%s,%s,%d,%s,%s,%s,%s,%s,%s\n", number,
        GetGaugeText((velocityMode ? 211 : 13) + c.u), VelocityValue(setup.velocity, c.u).c_str(),
        coating.c_str(), DiffTypeText(Bits(setup.modeFlags, 11, 2)), diffRef.c_str(),
        AlarmTypeText(Bits(setup.modeFlags, 13, 3)), fixed(setup.lowAlarm).c_str(),
        fixed(setup.highAlarm).c_str(), setup.alarmPercent, fixed(setup.bsRange).c_str(),
        GainText(setup.gainA, setup.gainB).c_str(), transducer, mbBlank.c_str(), setup.ifBlank,
        BScanResolution(setup, 5, res, 0, 0).c_str(), OnOff(Bits(setup.optionFlags, 13, 1)),
        TemperatureCoefficient(setup.tempCoefficient).c_str(),
        TemperatureCalibration(setup.tempCalibration, c.u).c_str(),
        OnOff(Bits(setup.optionFlags, 12, 1)), MeasurementTypeText(Bits(setup.modeFlags, 4, 2)));
    return EmitText(out, line);
}

int WriteSetupRowType6(int number, const SetupRecord56& setup, FILE* out, bool velocityMode,
                       GaugeParameterState& p) {
    const Common56 c = CommonOf(setup);
    // The mode is in the top bits of its word and also affects how the lengths are formatted, so
    // it is passed on with each of them.
    const std::uint32_t measMode = setup.measMode >> 12;
    auto fixed = [&](std::uint32_t v) {
        return Fixed(static_cast<std::int32_t>(v), c.u, c.r, 1, 0, measMode);
    };
    // Velocity mode takes precedence over measurement mode 5. The units number is added to the
    // chosen base, so each base needs its unit texts to follow in the same order.
    const std::uint32_t unitsId = velocityMode ? 211 : measMode == 5 ? 1406 : 13;
    const std::string diffRef = Bits(setup.modeFlags, 10, 1) ? "" : fixed(setup.diffRef);

    // ParamValueText formats what the parameter state holds, so the setup's frequency is put there
    // for the call and the old one restored. Without that, later users of the state would see this
    // setup's value.
    const std::uint16_t savedFrequency = p.transducerFrequency;
    p.transducerFrequency = setup.frequency;
    const std::string frequency = ParamValueText(p, 90);
    p.transducerFrequency = savedFrequency;
    // These four slots are filled in the same way but not restored: after the call they hold the
    // values of the last type 6 setup written. Each stored step counts as 125, so 8 becomes 1000.
    p.value36 = setup.mbBlank * 125;
    const std::string mbBlank = ParamTimeText(p, 36);
    p.value37 = setup.ifBlank * 125;
    const std::string ifBlank = ParamTimeText(p, 37);
    // The cast makes the stored 16 bits signed before scaling, so 0xFFFF gives -125 instead of a
    // large positive number.
    p.value84 = static_cast<std::int16_t>(setup.c3Blank) * 125;
    const std::string c3Blank = ParamValueText(p, 84);
    p.value85 = static_cast<std::int32_t>(setup.windowLength) * 125;
    const std::string window = ParamValueText(p, 85);
    // Same borrowing as for the frequency: the index is two bits of the mode flags, and the
    // gauge's own index comes back afterwards.
    const std::uint8_t savedPulser = p.pulserVoltageIndex;
    p.pulserVoltageIndex = static_cast<std::uint8_t>(Bits(setup.modeFlags, 0, 2));
    const std::string pulser = ParamValueText(p, 89);
    p.pulserVoltageIndex = savedPulser;

    // The name is data from the file: it goes in through "%s" and is written as stored.
    const std::string line = Printf(
        8192,
        "%d,%s,%s,%s,%s,%d,%s,%s,%s,%s,%s,%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%"
        "s\n",
        number, setup.name.c_str(), MeasModeText(measMode), GetGaugeText(unitsId + c.u),
        VelocityValue(setup.velocity, c.u).c_str(), static_cast<std::int32_t>(setup.zero),
        DiffTypeText(Bits(setup.modeFlags, 11, 2)), diffRef.c_str(),
        AlarmTypeText(Bits(setup.modeFlags, 13, 3)), fixed(setup.lowAlarm).c_str(),
        fixed(setup.highAlarm).c_str(), setup.alarmPercent, fixed(setup.bsRange).c_str(),
        TenthsText(setup.gainA).c_str(), TenthsText(setup.gainB).c_str(),
        TenthsText(setup.slope).c_str(), GaugeLabel(setup.transducer <= 58 ? setup.transducer : 0),
        frequency.c_str(), mbBlank.c_str(), ifBlank.c_str(), c3Blank.c_str(), window.c_str(),
        Bits(setup.modeFlags, 3, 1) ? "-" : "+", Bits(setup.modeFlags, 2, 1) ? "-" : "+",
        pulser.c_str(), BScanResolution(setup, 6, c.r, 1, 0).c_str(),
        OnOff(Bits(setup.optionFlags, 13, 1)),
        TemperatureCoefficient(setup.tempCoefficient).c_str(),
        TemperatureCalibration(setup.tempCalibration, c.u).c_str(),
        OnOff(Bits(setup.optionFlags, 15, 1)));
    return EmitText(out, line);
}

// The unit text is appended to each length here, whereas the table rows of types 5 and 6 carry it
// in a column of their own.
int WriteSetupBlockType7(int number, const SetupRecord7& setup, FILE* out) {
    const std::uint32_t display = setup.displayFlags;
    const std::uint32_t power = setup.powerFlags;
    const std::uint32_t scan = setup.scanFlags;
    const std::uint32_t u = Bits(display, 11, 2);
    const std::uint32_t r = Bits(display, 10, 1);
    const std::uint32_t m = Bits(display, 8, 2);
    const std::uint32_t rect = Bits(display, 13, 2);
    const std::string unit = GetGaugeText(13 + u);
    auto length = [&](std::uint32_t v) {
        return Fixed(static_cast<std::int32_t>(v), u, r, 2, m == 2 ? 1 : 0, 0) + " " + unit;
    };
    auto onOff = [](std::uint32_t word, int bit) { return std::string(OnOff(Bits(word, bit, 1))); };

    // The resolution bit chooses between two steps per unit system, the finer being a tenth of the
    // coarser.
    const std::string resolution =
        std::string(r == 0 ? (u == 0 ? "0.01 " : "0.1 ") : (u == 0 ? "0.001 " : "0.01 ")) + unit;
    // Unlike in the table rows, the metric velocity is converted here: 23300 times 0.254 is cut to
    // 5918 and printed as " 5918 M/S". The other units print the stored number as "0.23300 IN/US".
    const std::string velocity =
        u == 1 ? Printf(64, "%5lu ",
                        static_cast<unsigned long>(static_cast<float>(setup.velocity) * 0.254f)) +
                     "M/S"
               : Printf(64, "0.%05lu ", static_cast<unsigned long>(setup.velocity)) + "IN/US";
    // A two-bit index covers exactly these four entries, so it needs no range check. The
    // three-entry tables below do need one, because their two-bit fields can hold 3.
    static const char* const kEnergy[4] = {"30 V", "60 V", "90 V", "120V"};
    static const std::uint32_t kPeak[3] = {128, 129, 109};
    const std::uint32_t peak = Bits(display, 4, 2);
    const std::uint32_t bscanMode = Bits(scan, 14, 2);
    static const std::uint32_t kBScanMode[3] = {128, 58, 59};
    // Three bits allow eight encoder numbers but only four have a text of their own; the rest
    // share one.
    const std::uint32_t encoder = Bits(scan, 4, 3);
    static const std::uint32_t kEncoder[4] = {588, 1026, 1196, 1584};
    const std::uint32_t saving = Bits(scan, 1, 2);
    static const std::uint32_t kSaving[3] = {107, 163, 16};
    static const std::uint32_t kDacRect[4] = {1169, 136, 137, 138};

    // The order of the entries is the order of the output lines. Reject uses only the part above
    // the low seven bits, which hold a box kind, and that part is in tenths of a percent: 50
    // prints " 05%". Fields wider than their table are checked and give an empty value or a shared
    // text.
    const std::pair<const char*, std::string> lines[] = {
        {"UNITS", unit},
        {"RESOLUTION", resolution},
        {"VELOCITY", velocity},
        {"DELAY", length(setup.delay)},
        {"RANGE", length(setup.range)},
        {"ZERO", length(setup.zero)},
        {"ZOOM", onOff(display, 6)},
        {"FREQUENCY", FrequencyText(setup.frequency)},
        {"ENERGY", kEnergy[Bits(power, 9, 2)]},
        {"ANGLE", Printf(64, "%i", setup.angle)},
        {"GATE 1 START", length(setup.gate1Start)},
        {"GATE 1 WIDTH", length(setup.gate1Width)},
        {"GATE 1 LEVEL", GateLevel(setup.gate1Level, rect)},
        {"GATE 1 ALARM MIN DEPTH", length(setup.gate1MinDepth)},
        {"GATE 1 DETECTION", GetGaugeText(Bits(display, 3, 1) ? 954 : 955)},
        {"GATE 1 ALARM", DacCurveLabels(setup.gate1Alarm)},
        {"GATE 2 START", length(setup.gate2Start)},
        {"GATE 2 WIDTH", length(setup.gate2Width)},
        {"GATE 2 LEVEL", GateLevel(setup.gate2Level, rect)},
        {"GATE 2 ALARM MIN DEPTH", length(setup.gate2MinDepth)},
        {"GATE 2 DETECTION", GetGaugeText(Bits(display, 2, 1) ? 954 : 955)},
        {"GATE 2 ALARM", DacCurveLabels(setup.gate2Alarm)},
        {"GAIN", GainValue(setup.gain)},
        {"X VALUE", length(setup.xValue)},
        {"RECTIFICATION", GetGaugeText(135 + rect)},
        {"MEAS MODE", GetGaugeText(1046 + m)},
        {"REJECT", Printf(64, " %02i%%", (setup.reject / 128) / 10)},
        {"ENABLE GATE 2", onOff(display, 7)},
        {"PEAK", peak < 3 ? GetGaugeText(kPeak[peak]) : ""},
        {"BSCAN MAX THICK", length(setup.waveRange)},
        {"B-SCAN MODE", bscanMode < 3 ? GetGaugeText(kBScanMode[bscanMode]) : ""},
        {"BSCAN DIRECTION", GetGaugeText(Bits(scan, 13, 1) ? 539 : 540)},
        {"BSCAN ENC. RES", FormatThicknessWithUnit(static_cast<std::uint16_t>(Bits(scan, 7, 6)),
                                                   encoder, u, setup.encoderFactor)},
        {"BSCAN ENC. MODEL", GetGaugeText(encoder < 4 ? kEncoder[encoder] : 589)},
        {"BSCAN REWRITE ON", GetGaugeText(Bits(scan, 3, 1) ? 587 : 586)},
        {"BSCAN SAVE ASCAN", saving < 3 ? GetGaugeText(kSaving[saving]) : ""},
        {"BSCAN LOS", GetGaugeText(Bits(scan, 0, 1) ? 362 : 369)},
        {"CURVE CORRECTION", onOff(display, 0)},
        {"REF. GAIN ENABLED", onOff(display, 15)},
        {"REFERENCE GAIN", SignedGainValue(setup.referenceGain)},
        {"REF GAIN STEP", GainValue(setup.refGainStep)},
        {"ANGLE BEAM THK.", length(setup.angleBeamThickness)},
        {"PEAK PITCH", onOff(display, 1)},
        {"DAC", onOff(power, 8)},
        {"DAC MODE", setup.dacMode <= 3 ? GetGaugeText(1037 + setup.dacMode) : ""},
        {"DAC CURVE SELECTED", DacCurveSelected(setup.dacMode, setup.dacCurve)},
        {"DAC GAIN", SignedGainValue(setup.dacGain)},
        {"DAC GAIN STEP", GainValue(setup.dacGainStep)},
        {"RL GAIN", SignedGainValue(setup.rlGain)},
        {"SL GAIN", SignedGainValue(setup.slGain)},
        {"EL GAIN", SignedGainValue(setup.elGain)},
        {"DAC RECT", setup.dacRect < 4 ? GetGaugeText(kDacRect[setup.dacRect]) : ""},
        {"FLOATING GATE 1", onOff(power, 6)},
        {"FLOATING GATE 2", onOff(power, 5)},
        {"FLOATING GATE LEVEL", Printf(64, "-%iDB", static_cast<int>(Bits(power, 11, 5)))},
        {"GATE TRACKING", onOff(power, 4)},
        {"WAVEFORM", GetGaugeText(Bits(power, 7, 1) ? 165 : 166)},
        {"X-AXIS GRID MODE", GetGaugeText(Bits(power, 3, 1) ? 1258 : 439)},
        {"CSC", onOff(power, 2)},
        {"PIPE DIAMETER", length(setup.pipeDiameter)},
        {"API 5UE", onOff(power, 1)},
        {"API K FACTOR", Printf(64, "%6.4f", setup.kFactor)},
    };
    // The whole block is collected first and sent with a single call, so the only result to check
    // is that of EmitText.
    std::string block = Printf(64, "\n%s,%i\n", "SETUP", number);
    for (const auto& [name, value] : lines) {
        block += name;
        block += ',';
        block += value;
        block += '\n';
    }
    return EmitText(out, block);
}

// Returns 1 when all setups in use were written, or when none is in use. The blocks of type 7 name
// their own values, so that type has no title line.
int WriteSetupsSection(DlSession& s, FILE* out) {
    if (s.gaugeType != 7 && !WriteSetupsHeader(s, s.gaugeType, out)) return 0;
    for (int i = 0; i < kSetupCount; ++i) {
        const SetupRecord& setup = s.setups[i];
        // Type 7 keeps its flag in a different record from types 5 and 6, so the gauge type must
        // decide which one is read.
        const bool used = s.gaugeType == 7 ? setup.fd.used != 0 : setup.thk.used != 0;
        if (!used) continue;
        // Only the type 5 and 6 writers receive this. It changes their units text, and for type 5
        // also the resolution.
        const bool velocityMode = Bits(setup.thk.modeFlags, 4, 2) == 1;
        int ok;
        switch (s.gaugeType) {
            case 5:
                ok = WriteSetupRowType5(i, setup.thk, out, velocityMode);
                break;
            case 6:
                ok = WriteSetupRowType6(i, setup.thk, out, velocityMode, s.writer.parameters);
                break;
            case 7:
                ok = WriteSetupBlockType7(i, setup.fd, out);
                break;
            default:
                return 0;
        }
        // Stops at the first failure; setups already written stay in the output.
        if (!ok) return 0;
    }
    return 1;
}

}  // namespace converter::exportcsv
