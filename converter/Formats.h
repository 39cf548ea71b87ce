// The gauge's display arithmetic: fixed-point numbers, gains, times and measurement values
// exactly as the gauge shows them on its screen. All printing uses the C locale and the
// 32-bit integer widths of the gauge's platform.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "converter/Records.h"

namespace converter {

// Fixed-point text of value. units 0 inch, 1 millimetre, 2 microseconds, 3 (not inch);
// resolution 0 to 3 (compared with 0 and 1); model 0, 1, 2; doubled doubles the value unless
// the units are microseconds; measType 5 with model 1 selects the coating layouts.
// Returns the number of integer characters.
int FormatFixed(std::string* dst, std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                std::uint32_t model, int doubled, std::uint32_t measType);
// The same text appended to dst.
int AppendFixed(std::string* dst, std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                std::uint32_t model, int doubled, std::uint32_t measType);

// "00" to "99": numbers are made two digits at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Most cells of a gauge type 5 file are thicknesses in inches below 10 inches: model 0, units
// 0, not doubled, a value below 999950. Their text is the "%6.5lu" text of the rounded value,
// six characters, two of them before the point (five at resolution 0 but 1, one decimal
// fewer), and PutSmallInches makes it directly at dst (the general way gives the same).
inline bool IsSmallInches(std::int32_t value, std::uint32_t units, std::uint32_t model,
                          int doubled) {
    return model == 0 && units == 0 && doubled != 1 && value >= 0 && value < 999950;
}
inline char* PutSmallInches(char* dst, std::int32_t value, std::uint32_t resolution) {
    const std::uint32_t b = static_cast<std::uint32_t>(value) + (resolution == 1 ? 5 : 50);
    const std::uint32_t hundreds = b / 100;
    const std::uint32_t high = hundreds / 100;           // the inches, 0 to 99
    const std::uint32_t middle = hundreds - high * 100;  // the first two decimals
    const std::uint32_t low = b - hundreds * 100;  // the third decimal and the digit not shown
    // Digit pairs copied two characters at a time.
    std::memcpy(dst, kDigitPairs + 2 * high, 2);
    if (high < 10) dst[0] = ' ';
    dst[2] = '.';
    std::memcpy(dst + 3, kDigitPairs + 2 * middle, 2);
    dst[5] = kDigitPairs[2 * low];
    return dst + (resolution == 1 ? 6 : 5);
}

// The same text written at dst, which must have room for 16 characters; gives its end.
char* PutFixedGeneral(char* dst, std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                      std::uint32_t model, int doubled, std::uint32_t measType);
// PutFixedGeneral, with the small inch thicknesses made inline: the rows of a file hold
// millions of them.
inline char* PutFixed(char* dst, std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                      std::uint32_t model, int doubled, std::uint32_t measType) {
    if (IsSmallInches(value, units, model, doubled)) return PutSmallInches(dst, value, resolution);
    return PutFixedGeneral(dst, value, units, resolution, model, doubled, measType);
}
// printf's "%*.*lu" (with a blank before it when `blank`) into `text`, cut to its first 6
// characters (the rest of `text` is scratch): at least `precision` digits, zeros in front,
// then blanks in front up to `width` characters. Gives the length (at most 6).
std::size_t PaddedNumber(char (&text)[12], bool blank, int width, int precision,
                         std::uint32_t value);
// The shorter layout of the A-scan settings (model 1).
void FormatFixedShort(std::string* dst, std::int32_t value, std::uint32_t units,
                      std::uint32_t measType, std::uint32_t model);
// B-scan encoder resolution as a length with its unit word ("0.0141 IN", " 0.359 MM").
std::string FormatThicknessWithUnit(std::uint16_t count, std::uint32_t scaleIndex,
                                    std::uint32_t units, std::uint32_t customScale);
// Gain: mode 4 manual gain in decibels ("5 DB", "0 DB MIN", "94DB MAX"); modes 0-3 the named
// gain ("LOW ", "STD ", "HIGH", "AGC "); other modes "%-4.4s" of text 48 + mode.
std::string GainText(std::uint32_t mode, std::uint16_t gain);

// The gauge's adjustable parameters that the converter prints: entries 36, 37, 84, 85, 89,
// 90, 91, with the gauge state values that feed them, and the last texts made of them (the
// setup writer stores a value just before it asks for its text).
struct GaugeParameterState {
    std::int32_t value36 = 0;   // MB BLANK
    std::int32_t value37 = 0;   // IF BLANK
    std::int32_t value84 = 0;   // C3 BLANK
    std::int32_t value85 = 0;   // ECHO WIND
    std::int32_t value91 = -1;  // DELAY
    std::int32_t autoDelayState = -1;
    std::uint8_t pulserVoltageIndex = 0;    // 0 to 3
    std::uint16_t transducerFrequency = 0;  // tenths of a megahertz
    std::string lastTimeText;               // result of the last ParamTimeText
    std::string lastValueText;              // result of the last ParamValueText
};

// What the writers carry from one text to the next while they convert one file: the gauge
// parameters, the divisor of the sample positions (time counts per 100 data points, 200
// until a gauge type 7 row writer sets it from its reading), and the THICKNESS text of the
// last velocity reading. One per session, so every conversion starts from the same state.
struct WriterState {
    GaugeParameterState parameters;
    std::uint32_t sampleDivisor = 200;
    std::string velocityText;
};

// Time text of a value in units of 1/125 us: 1250 gives "0.12 US".
std::string TimeText(std::int32_t value);
// Parameters 36, 37: their time text; any other parameter: the previous result unchanged.
std::string ParamTimeText(GaugeParameterState& state, int param);
// 84, 85: time text; 89 pulser voltage; 90 transducer frequency; 91 delay; others: the last
// ParamTimeText result.
std::string ParamValueText(GaugeParameterState& state, int param);

// Label of a gate alarm or DAC curve code, at least 4 characters; four blanks above 15.
std::string DacCurveLabels(std::uint32_t code);

// A measurement box of the gauge: kind 0 to 40, its value bits and its text.
struct MeasurementBox {
    std::uint32_t kind = 0;
    std::uint32_t value = 0;  // read as s32, float or the s16 of its upper half, by kind
    std::string text;         // result, up to 11 characters
};
// Name of a measurement box kind into dst; false (dst untouched) for 37 and above 40.
bool MeasurementKindText(std::uint32_t kind, std::string* dst);
// Fills box->text from its kind and value; kinds 29, 30, 37 and above 40 leave it as it was.
void MeasurementValueText(MeasurementBox* box, std::uint32_t resolution, std::uint32_t units,
                          int doubled);

// DAC curve of a gauge type 7 reading over its waveform samples.
struct DacCurveRecord {
    DacPair points[27];  // 25 stored points and room for the two the builder may add
    std::uint16_t curve[318] = {};
    std::uint16_t pointCount = 0;
    std::uint32_t curveMode = 0;  // 2 straight lines; 3 exponential closed at 16383; else exp.
    double step = 0.0;
    std::uint16_t startIndex = 0;
    std::int16_t referenceGain = 0;  // tenths of a decibel
    double offsetFactors[4] = {0, 0, 0, 0};
    std::int16_t offsets[4] = {0, 0, 0, 0};
};
// sampleDivisor: the divisor of the sample positions (WriterState).
int BuildDacCurve(DacCurveRecord* record, std::uint16_t sampleCount, std::uint16_t span,
                  std::int16_t startOffset, std::int32_t delay, std::uint32_t velocity,
                  std::uint32_t units, std::uint32_t sampleDivisor = 200);

}  // namespace converter
