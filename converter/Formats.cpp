/*
 * Turns the gauge's raw numbers into display texts and computes the samples of the DAC curve. The
 * fixed-point functions share one method: the value is printed as an integer with leading zeros,
 * cut to a few characters, and a point is put between its digits. FixedText holds these rules for
 * AppendFixed, FormatFixed and PutFixedGeneral, and MeasurementValueText builds on FormatFixed.
 * ParamTimeText and ParamValueText share the last texts kept in GaugeParameterState, so their
 * results can depend on earlier calls. BuildDacCurve stands apart and both reads and changes its
 * record.
 */
#include "converter/Formats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "converter/GaugeText.h"

namespace converter {

namespace {

// printf into a string, keeping at most `keep` characters (the gauge prints into small
// buffers and cuts what does not fit).
template <typename... Args>
std::string Print(std::size_t keep, const char* format, Args... args) {
    // The cut is on the right, so a number that is too long loses its low digits: 123456 kept to 5
    // characters is "12345".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    std::string s = buffer;
    if (s.size() > keep) s.resize(keep);
    return s;
}

// Float or double to an integer type, truncated toward zero; NaN and values out of range
// saturate instead of being undefined.
template <typename Int, typename Real>
Int Truncate(Real v) {
    // NaN has to go first, because it compares false with both limits and would reach the cast.
    if (std::isnan(v)) return 0;
    const Real t = std::trunc(v);
    if (t <= static_cast<Real>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    // The test is >= because the largest 32-bit integer becomes 2147483648 as a float, one more
    // than the type can hold.
    if (t >= static_cast<Real>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(t);
}

const char kSixBlanks[] = "      ";

}  // namespace

// Gives at most six characters, without a NUL; bytes of text past the returned length have no
// meaning. The extra blank comes on top of the width and can push out the last digit: 123456 with
// blank set gives " 12345", while 1234 with width 5 gives "  1234".
std::size_t PaddedNumber(char (&text)[12], bool blank, int width, int precision,
                         std::uint32_t value) {
    // Made from the right: the digits, the zeros and blanks before them, then the first
    // characters are kept. Copies are of fixed sizes (the buffers have room past the text).
    char full[56];
    char* const end = full + 48;
    char* p = end;
    // Each division yields two digits; what is left below 100 is handled after the loop, so a
    // value of 0 still prints one digit.
    while (value >= 100) {
        const std::uint32_t pair = value % 100;
        value /= 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * pair, 2);
    }
    if (value >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * value, 2);
    } else {
        *--p = static_cast<char>('0' + value);
    }
    while (end - p < precision && p > full) *--p = '0';
    while (end - p < width && p > full) *--p = ' ';
    if (blank && p > full) *--p = ' ';
    std::memcpy(text, p, 6);
    return std::min(static_cast<std::size_t>(end - p), std::size_t{6});
}

namespace {

// The fixed-point text of AppendFixed in text (at most 16 characters); gives its length and
// sets *integerChars to the number of integer characters.
std::size_t FixedText(char (&text)[16], std::int32_t value, std::uint32_t units,
                      std::uint32_t resolution, std::uint32_t model, int doubled,
                      std::uint32_t measType, int* integerChars) {
    if (IsSmallInches(value, units, model, doubled)) {
        *integerChars = 2;
        return static_cast<std::size_t>(PutSmallInches(text, value, resolution) - text);
    }
    // The gauge's numbers are 32-bit: magnitudes and sums wrap as they do there.
    std::uint32_t a =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // The doubling is skipped for units 2, and it comes before the range tests below, which
    // therefore see the doubled magnitude.
    if (doubled == 1 && units != 2) a *= 2;
    const bool inch = units == 0;
    const bool res1 = resolution == 1;
    const bool resNot0 = resolution != 0;
    // w is the printed width, i the characters before the point, d the decimals after it, r the
    // amount added before the low digits are cut, and h the limit under which a negative number
    // gives up one integer column. For example, 12345 with w 6, i 2, d 3 and r 5 becomes 12350, is
    // printed as " 12350" and ends as " 1.235".
    int w, i, d;
    std::uint32_t r, h;
    bool spaced = false;  // " %*.*lu" with a precision instead of "%*.5lu"
    int precision = 5;
    bool coatingInteger = false;
    if (model == 1) {
        if (inch) {
            if (measType == 5 && a < 100000 && resNot0) {
                w = 4, i = 3, d = 2, r = 0, h = 0, spaced = true, precision = 3;
            } else if (measType == 5) {
                // With r at 0 the surplus digit is cut, not rounded: 1234 is printed as "  1234"
                // and gives "  12.3".
                w = 5, i = 4, d = 1, r = 0, h = 0, spaced = true, precision = 3;
            } else if (a < 100000 && resNot0) {
                // All digits are shown here, 12345 as "1.2345", so nothing is rounded.
                w = 5, i = 1, d = 4, r = 0, h = 0;
            } else {
                w = 6, i = 2, d = 3, r = 5, h = 100000;
            }
        } else {
            if (measType == 5 && a < 1000000 && resNot0) {
                w = 5, i = 4, d = 1, r = 5, h = 100000, spaced = true, precision = 3;
            } else if (measType == 5) {
                // Shows whole numbers without a point: 12345 plus 50 is 12395, of which six
                // characters "  1239" are kept and five, "  123", are shown.
                w = 6, i = 5, d = 0, r = 50, h = 100000, spaced = true, precision = 2;
                coatingInteger = true;
            } else if (a < 1000000 && resNot0) {
                w = 6, i = 2, d = 3, r = 5, h = 100000;
            } else {
                // A seven-digit number loses its last digit in PaddedNumber, which does no harm as
                // only five are shown: 1234567 plus 50 gives "123.46".
                w = 7, i = 3, d = 2, r = 50, h = 1000000;
            }
        }
    } else if (inch) {
        if (a < 1000000) {
            // r is half of the last decimal shown, so 12345 gives " 1.235" with three decimals and
            // " 1.23" with two.
            w = 6, i = 2, d = res1 ? 3 : 2, r = res1 ? 5 : 50, h = 100000;
        } else {
            w = 6, i = 3, d = res1 ? 2 : 1, r = res1 ? 5 : 50, h = 1000000;
        }
    } else if (model == 2 && units == 1 && a >= 10000000) {
        // From 10000000 on the number has four integer digits, so i grows to 4: 12345678 at
        // resolution 1 gives "1234.6". At other resolutions d is 0 and the point is left out.
        w = 7, i = 4, d = res1 ? 1 : 0, r = res1 ? 500 : 5000, h = 1000000;
    } else {
        w = 7, i = 3, d = res1 ? 2 : 1, r = res1 ? 50 : 500, h = 1000000;
    }
    const std::uint32_t b = a + r;
    std::size_t used = 0;
    // The sign takes one column of the width. Below h the number would have started with a blank,
    // so one integer character goes as well: -12345 with the values of the example above gives
    // "-1.235". From h on the digits need all columns and the text grows by one.
    if (value < 0) {
        text[used++] = '-';
        --w;
        if (b < h) --i;
    }
    char printed[12];
    const std::size_t length = PaddedNumber(printed, spaced, w, spaced ? precision : 5, b);
    // The integer digits, the point and the decimals that follow them (copied six at a time:
    // text has room past them).
    const std::size_t intChars = std::min(static_cast<std::size_t>(i), length);
    std::memcpy(text + used, printed, 6);
    used += intChars;
    if (d > 0) {
        // Has to follow the six-byte copy, which also wrote surplus characters where the point
        // belongs.
        text[used++] = '.';
        if (length > static_cast<std::size_t>(i)) {
            const std::size_t decimals =
                std::min(static_cast<std::size_t>(d), length - static_cast<std::size_t>(i));
            std::memcpy(text + used, printed + i, 6);
            used += decimals;
        }
    }
    *integerChars = coatingInteger ? i - 1 : i;
    return used;
}

}  // namespace

// Adds to what dst already holds and returns the number of characters counted as before the point,
// not the text's length.
int AppendFixed(std::string* dst, std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                std::uint32_t model, int doubled, std::uint32_t measType) {
    char text[16];
    int intChars = 0;
    dst->append(text,
                FixedText(text, value, units, resolution, model, doubled, measType, &intChars));
    return intChars;
}

// Copies all 16 bytes whatever the text's length, so dst needs 16 writable bytes. The result
// points just past the text, and no NUL is added.
char* PutFixedGeneral(char* dst, std::int32_t value, std::uint32_t units,
                      std::uint32_t resolution, std::uint32_t model, int doubled,
                      std::uint32_t measType) {
    char text[16];
    int intChars = 0;
    const std::size_t n =
        FixedText(text, value, units, resolution, model, doubled, measType, &intChars);
    std::memcpy(dst, text, sizeof text);
    return dst + n;
}

int FormatFixed(std::string* dst, std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                std::uint32_t model, int doubled, std::uint32_t measType) {
    dst->clear();
    return AppendFixed(dst, value, units, resolution, model, doubled, measType);
}

// Unlike FormatFixed this cuts without rounding and keeps five characters of the number. With the
// coating layout in inches, 1234 prints as "  1234", is kept as "  123" and becomes "  1.23"; in
// the other inch layout it becomes " 1.234".
void FormatFixedShort(std::string* dst, std::int32_t value, std::uint32_t units,
                      std::uint32_t measType, std::uint32_t model) {
    const bool inch = units == 0;
    const bool coating = measType == 5 && model == 1;
    std::string printed;
    std::size_t i, d;
    if (coating) {
        if (value == 0) {
            *dst = inch ? "  0.00" : "   0.0";
            return;
        }
        const long v = value;
        printed = inch ? Print(5, "%6.2ld", v) : Print(5, "%6.1ld", v);
        i = inch ? 3 : 4;
        d = inch ? 2 : 1;
    } else {
        const unsigned long v = static_cast<std::uint32_t>(value);
        printed = inch ? Print(5, "%5.4lu", v) : Print(5, "%5.3lu", v);
        i = inch ? 2 : 3;
        d = inch ? 3 : 2;
    }
    std::string text = printed.substr(0, i) + ".";
    if (printed.size() > i) text += printed.substr(i, d);
    *dst = text;
}

std::string FormatThicknessWithUnit(std::uint16_t count, std::uint32_t scaleIndex,
                                    std::uint32_t units, std::uint32_t customScale) {
    // An index above 3 gives scale 0 and so a thickness of zero, instead of reading past the
    // table.
    std::uint32_t scale = scaleIndex == 3  ? customScale * 100
                          : scaleIndex < 4 ? EncoderScaleTable[scaleIndex]
                                           : 0;
    const bool mm = units == 1;
    // The scale is converted, not the finished thickness. With customScale 10 the scale 1000
    // becomes 25400, so a count of 12345 gives v 12345 in inches (shown as 1.2345) and 313563 in
    // millimetres (shown as 31.356).
    if (mm) scale = Truncate<std::uint32_t>(static_cast<double>(scale) * 25.4);
    const std::uint32_t v = static_cast<std::uint32_t>(count * scale) / 1000;
    int w, i, d;
    std::uint32_t r;
    if (!mm) {
        if (v < 100000)
            w = 5, i = 1, d = 4, r = 0;
        else
            w = 6, i = 2, d = 3, r = 5;
    } else {
        if (v < 1000000)
            w = 6, i = 2, d = 3, r = 5;
        else
            w = 7, i = 3, d = 2, r = 50;
    }
    const unsigned long digits = v + r;
    const std::string printed = Print(6, "%*.5lu", w, digits);
    std::string text = printed.substr(0, static_cast<std::size_t>(i)) + ".";
    if (printed.size() > static_cast<std::size_t>(i))
        text += printed.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(d));
    return text + " " + GetGaugeText(mm ? 14 : 13);
}

// In mode 4 the gain itself is shown, and the values 0 and 94 get an extra word; in other modes
// the gain is ignored and the mode picks a text.
std::string GainText(std::uint32_t mode, std::uint16_t gain) {
    if (mode == 4) {
        std::string text = Print(32, "%-2dDB", static_cast<int>(gain));
        if (gain == 0) text += std::string(" ") + GetGaugeText(163);
        if (gain == 94) text += std::string(" ") + GetGaugeText(164);
        return text;
    }
    // The limit on mode keeps 48 + mode from wrapping round to a low text number.
    const std::uint32_t id = mode < 0x10000 ? 48 + mode : 0xFFFFFFFFu;
    // "%-4.4s": the first four characters, blanks after a shorter text.
    std::string text(GetGaugeText(id));
    if (text.size() > 4) text.resize(4);
    text.append(4 - text.size(), ' ');
    return text;
}

// Five digits at least guarantee that the two substr calls have characters to take: 12345 gives
// "1.23 US" and 50, printed as "00050", gives "0.00 US".
std::string TimeText(std::int32_t value) {
    // At least five digits; the last two are dropped and a point goes before the next two,
    // so the text shows microseconds with two decimals, cut.
    const std::string s = Print(32, "%-5.5d", value);
    return s.substr(0, s.size() - 4) + "." + s.substr(s.size() - 4, 2) + " US";
}

// Parameters 36 and 37 renew both stored texts; any other number returns the time text left by an
// earlier call.
std::string ParamTimeText(GaugeParameterState& s, int param) {
    if (param == 36 || param == 37) {
        s.lastValueText = TimeText(param == 36 ? s.value36 : s.value37);
        s.lastTimeText = s.lastValueText;
    }
    return s.lastTimeText;
}

std::string ParamValueText(GaugeParameterState& s, int param) {
    switch (param) {
        case 84:
            s.lastValueText = TimeText(s.value84);
            break;
        case 85:
            s.lastValueText = TimeText(s.value85);
            break;
        case 89: {
            static const char* const kVolts[] = {"30 V", "60 V", "90 V", "120 V"};
            // An index outside the table falls back to the first entry, "30 V".
            s.lastValueText = kVolts[s.pulserVoltageIndex < 4 ? s.pulserVoltageIndex : 0];
            break;
        }
        // At most three digits are kept: 50 gives "5.0 MHZ", and a single digit gives a text that
        // starts with the point.
        case 90: {
            // Tenths of a megahertz: a point before the last digit.
            const std::string f = Print(3, "%d", static_cast<int>(s.transducerFrequency));
            s.lastValueText = f.substr(0, f.size() - 1) + "." + f.substr(f.size() - 1) + " MHZ";
            break;
        }
        case 91:
            // The state is tested before the value: at -1 a gauge text replaces the time.
            // Otherwise 4000 is taken off first, so 16345 gives "1.23 US".
            s.lastValueText = s.autoDelayState == -1 ? std::string(GetGaugeText(130))
                                                     : TimeText(s.value91 - 4000);
            break;
        default:
            // Gives the last time text, not the last value text, and changes neither.
            return s.lastTimeText;
    }
    return s.lastValueText;
}

std::string DacCurveLabels(std::uint32_t code) {
    std::string label;
    switch (code) {
        case 0:
            label = GetGaugeText(128);
            break;
        case 1:
            label = GetGaugeText(980);
            break;
        case 2:
            label = GetGaugeText(981);
            break;
        case 3:
            label = GetGaugeText(163);
            break;
        case 4:
            label = "ASME";
            break;
        case 5:
        case 9:
            label = " 0 DB ";
            break;
        case 6:
        case 10:
            label = "-6 DB ";
            break;
        case 7:
            label = "-14 DB";
            break;
        case 8:
            label = "+6 DB ";
            break;
        case 11:
            label = "-12 DB";
            break;
        case 12:
            label = " RL ";
            break;
        case 13:
            label = " SL ";
            break;
        case 14:
            label = " EL ";
            break;
        case 15:
            label = " PR ";
            break;
        default:
            label = "    ";
            break;
    }
    // Short texts are filled up to four characters, but longer ones are not cut.
    if (label.size() < 4) label.resize(4, ' ');
    return label;
}

// Kinds 2 to 30 map to texts 910 to 938; 909, which that run skips, belongs to kind 40. For kind
// 37 and those above 40 the result is false and dst stays as it was.
bool MeasurementKindText(std::uint32_t kind, std::string* dst) {
    std::uint32_t id;
    if (kind == 0 || kind == 31)
        id = 128;
    else if (kind == 1)
        id = 908;
    else if (kind <= 30)
        id = 908 + kind;
    else if (kind == 32)
        id = 940;
    else if (kind == 33)
        id = 941;
    else if (kind == 34)
        id = 1548;
    else if (kind == 35)
        id = 1580;
    else if (kind == 36)
        id = 1581;
    else if (kind == 38)
        id = 1063;
    else if (kind == 39)
        id = 1064;
    else if (kind == 40)
        id = 909;
    else
        return false;
    *dst = GetGaugeText(id);
    return true;
}

// The box's 32-bit value is read as a signed integer, as the bits of a float, or as a signed
// number in its upper half, depending on the kind. Certain values mean that there is no reading
// and give a blank text.
void MeasurementValueText(MeasurementBox* box, std::uint32_t resolution, std::uint32_t units,
                          int doubled) {
    const auto s32 = static_cast<std::int32_t>(box->value);
    float f;
    std::memcpy(&f, &box->value, sizeof f);
    const auto upper = static_cast<std::int16_t>(box->value >> 16);
    auto blankZero = [&]() {
        std::string zero;
        FormatFixed(&zero, 0, units, resolution, 2, 0, 0);
        // Only the zeros are blanked; the point stays, so an empty reading keeps the layout of a
        // number.
        for (std::size_t i = 0; i < zero.size() && i < 11; ++i)
            if (zero[i] == '0') zero[i] = ' ';
        return zero;
    };
    auto fixed = [&](std::int32_t v, int dbl) {
        std::string text;
        FormatFixed(&text, v, units, resolution, 2, dbl, 0);
        return text;
    };
    std::string& t = box->text;
    switch (box->kind) {
        case 0:
        case 31:
            t = kSixBlanks;
            break;
        case 1:
        case 2:
        case 15:
        case 16:
        case 35:
        case 36:
        case 40:
            t = (s32 == 0x1FFFFFFF || s32 == 0) ? blankZero() : fixed(s32, doubled);
            break;
        case 3:
        case 4:
        case 17:
        case 18:
            t = f == 0.0f ? blankZero() : fixed(Truncate<std::int32_t>(f), 0);
            break;
        case 5:
        case 19:
            // 536870912 is what 0x1FFFFFFF, the empty mark of the integer kinds, becomes when
            // rounded to a float. Zero is a real reading here and is shown.
            t = f == 536870912.0f ? blankZero() : fixed(Truncate<std::int32_t>(f), doubled);
            break;
        case 6:
        case 20:
            t = s32 == 0 ? std::string(kSixBlanks) : std::to_string(s32);
            break;
        case 7:
            t = f == 0.0f ? std::string(kSixBlanks) : Print(6, "% 4.1f", static_cast<double>(f));
            break;
        case 8:
        case 9:
        case 21:
        case 22:
        case 34:
            t = (s32 >= 200000000 || s32 == 0) ? blankZero() : fixed(s32, doubled);
            break;
        case 10:
        case 11:
        case 23:
        case 24:
            t = (s32 == 512 || s32 == 0) ? std::string(kSixBlanks) : std::to_string(s32);
            break;
        case 12:
        case 25:
            t = upper == 512 ? std::string(kSixBlanks) : std::to_string(upper);
            break;
        case 13:
        case 26:
            t = upper >= 512 ? std::string(kSixBlanks) : Print(11, "%6i", static_cast<int>(upper));
            break;
        case 14:
        case 27:
            // The upper half counts quarters, so 10 is shown as " +2.50".
            t = upper >= 512 ? std::string(kSixBlanks) : Print(6, "% +6.2f", upper * 0.25);
            break;
        case 28:
            // Zero is not blanked for this kind.
            t = s32 == 536870911 ? blankZero() : fixed(s32, doubled);
            break;
        case 32:
        case 33:
            t = (s32 == 536870911 || s32 == -6500000) ? blankZero() : fixed(s32, doubled);
            break;
        case 38:
            // The upper half counts tenths: 123 gives " 12.3 ".
            t = Print(6, "% 2d.%0d ", upper / 10, upper % 10);
            break;
        case 39:
            t = f == 0.0f ? blankZero() : Print(6, "% 4.1f", static_cast<double>(f));
            break;
        default:
            break;  // 29, 30, 37 and above 40 keep their text
    }
}

// Fills rec->curve with amplitudes along the stored points. Returns 0 without samples or with
// fewer than two points; positions, delaySamples and startOffset are compared on one scale.
int BuildDacCurve(DacCurveRecord* rec, std::uint16_t sampleCount, std::uint16_t span,
                  std::int16_t startOffset, std::int32_t delay, std::uint32_t velocity,
                  std::uint32_t units, std::uint32_t sampleDivisor) {
    if (sampleCount == 0) return 0;
    rec->step = 0.0;
    if (rec->pointCount <= 1) return 0;
    // The record holds 25 stored points and the two the builder may add.
    if (rec->pointCount > kDacPairCount) rec->pointCount = kDacPairCount;
    const std::uint16_t samples = sampleCount > 318 ? 318 : sampleCount;

    float d = static_cast<float>(delay);
    float q = 2500.0f;
    if (units == 0 || units == 1) {
        q = static_cast<float>(velocity) / 80.0f;
        if (units == 1) d = static_cast<float>(delay) / 25.4f;
    }
    // Comes down to d / q * 20: a delay of 5000 with q 2500 gives 40. A velocity of 0 would make q
    // zero, and then no delay is assumed.
    const float delayWork = q != 0.0f ? ((d / q) * 100000.0f + 0.0f) * 2.0f / 10000.0f : 0.0f;
    const auto delaySamples = Truncate<std::uint16_t>(delayWork);

    double slope[kDacPairCount + 2] = {};
    // Entries that the loop below does not reach stay 0.
    for (std::uint16_t& c : rec->curve) c = 0;

    DacPair* pt = rec->points;
    if (rec->curveMode == 2 || rec->curveMode == 3) {
        if (pt[0].position != 0) {
            // Runs from the end down so that no point is overwritten before it has moved. Point 0
            // keeps the old first amplitude, which makes the curve flat up to the first stored
            // point.
            for (int k = rec->pointCount; k > 0; --k) pt[k] = pt[k - 1];
            pt[0].position = 0;
            ++rec->pointCount;
        }
        // Mode 3 also carries the last amplitude on to position 16383, again as a flat piece.
        if (rec->curveMode == 3 && pt[rec->pointCount - 1].position < 16383) {
            pt[rec->pointCount].position = 16383;
            pt[rec->pointCount].amplitude = pt[rec->pointCount - 1].amplitude;
            ++rec->pointCount;
        }
    }
    const int count = rec->pointCount;
    // These slopes are logarithmic: between (0, 100) and (100, 50) the slope is ln 2 / -100, and
    // the value at 50 is 100 * exp(-0.3466), cut to 70.
    if (rec->curveMode != 2)
        for (int k = 0; k + 1 < count; ++k)
            slope[k] = std::log(static_cast<double>(pt[k].amplitude) / pt[k + 1].amplitude) /
                       (static_cast<double>(pt[k].position) - pt[k + 1].position);

    rec->step = static_cast<double>(span) / sampleCount;
    const double step = rec->step;
    const std::uint32_t divisor = sampleDivisor;

    // Looks for the first position whose sample index i lies inside the sweep. p is not reset
    // afterwards, so the curve starts at the position found here.
    double p = pt[0].position;
    bool found = false;
    // A step of 0 would never move the search along.
    while (step > 0.0 && pt[count - 1].position > std::trunc(p)) {
        const auto j =
            static_cast<std::int16_t>(static_cast<std::int64_t>(std::trunc(p)) - delaySamples - 2);
        std::uint32_t i;
        if (j > startOffset) {
            const std::uint32_t limit = static_cast<std::uint32_t>(sampleCount) + 1;
            // With delaySamples 40, startOffset 0 and divisor 50, position 52 gives j 10 and i 20.
            // A divisor of 0 gives the limit, which is past the last sample, so the search goes
            // on.
            i = divisor == 0 ? limit : static_cast<std::uint32_t>(j - startOffset) * 100u / divisor;
            if (i > limit) i = limit;
        } else if (j == startOffset) {
            i = 0;
        } else {
            // Never below a 16-bit sample count, so positions before the offset are passed over.
            i = 65535;
        }
        if (i < sampleCount) {
            rec->startIndex = static_cast<std::uint16_t>(i);
            found = true;
            break;
        }
        p += step;
    }
    if (!found) {
        // startIndex carries state between calls: the first failed search marks it 65534 and still
        // returns 1, with an all-zero curve; a further failure on the same record marks it 65535
        // and returns 0.
        rec->startIndex = rec->startIndex < 65534 ? 65534 : 65535;
        return rec->startIndex == 65535 ? 0 : 1;
    }

    int written = 0;
    bool full = false;
    for (int k = 0; k + 1 < count && !full; ++k) {
        // In mode 2 the first piece is flat at the first amplitude and later pieces are straight
        // lines: from (100, 80) to (200, 40) the slope is -0.4 and the intercept 120, so position
        // 150 gives 60.
        double lineSlope = 0.0, intercept = pt[0].amplitude;
        if (rec->curveMode == 2 && k > 0) {
            lineSlope = (static_cast<double>(pt[k + 1].amplitude) - pt[k].amplitude) /
                        (static_cast<double>(pt[k + 1].position) - pt[k].position);
            intercept = pt[k].amplitude - pt[k].position * lineSlope;
        }
        while (pt[k + 1].position > p) {
            const auto fromDelay =
                static_cast<std::int16_t>(static_cast<std::int64_t>(std::trunc(p)) - delaySamples);
            // Positions before the delay or the offset write nothing, but p still moves on.
            if (!(fromDelay < 0 || p - delaySamples - 2.0 < startOffset)) {
                // Checked before writing, so at most 318 entries are filled; full then ends the
                // outer loop too.
                if (written >= samples) {
                    full = true;
                    break;
                }
                const double v = rec->curveMode == 2
                                     ? lineSlope * p + intercept
                                     : pt[k].amplitude * std::exp((p - pt[k].position) * slope[k]);
                rec->curve[written++] = Truncate<std::uint16_t>(v);
            }
            p += step;
        }
    }
    // The sum is in tenths of a decibel and becomes an amplitude ratio: 200 is 20 dB and gives a
    // factor of 10.
    for (int n = 0; n < 4; ++n)
        rec->offsetFactors[n] =
            std::pow(10.0, (rec->offsets[n] + rec->referenceGain) / 10.0 / 20.0);
    return 1;
}

}  // namespace converter
