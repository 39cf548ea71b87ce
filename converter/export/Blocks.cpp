// The data blocks after a reading row: the A-scan waveform (MAX DATA and MIN DATA sample
// lists with the settings the waveform was taken with) and the B-scan points.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "converter/GaugeText.h"
#include "converter/export/Emit.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

namespace {

// A sample in decimal, as std::to_chars writes it: the sample lists are the bulk of an A-scan
// block, so their digits are made two at a time.
char* PutSample(char* p, std::uint32_t v) {
    auto pair = [&](std::uint32_t two) {
        std::memcpy(p, kDigitPairs + 2 * two, 2);
        p += 2;
    };
    if (v < 10) {
        *p++ = static_cast<char>('0' + v);
    } else if (v < 100) {
        pair(v);
    } else if (v < 1000) {
        *p++ = static_cast<char>('0' + v / 100);
        pair(v % 100);
    } else if (v < 10000) {
        pair(v / 100);
        pair(v % 100);
    } else {
        *p++ = static_cast<char>('0' + v / 10000);
        pair(v / 100 % 100);
        pair(v % 100);
    }
    return p;
}

// The text of every sample below 1000 with the comma that follows it in a list, made once:
// most samples are below 1000, and the lists are the bulk of an A-scan block.
struct ListedSample {
    char bytes[4];  // the digits and the comma
    std::uint8_t size;
};
const std::array<ListedSample, 1000>& ListedSamplesBelow1000() {
    static const std::array<ListedSample, 1000> texts = [] {
        std::array<ListedSample, 1000> t{};
        for (std::uint32_t v = 0; v < t.size(); ++v) {
            char* end = PutSample(t[v].bytes, v);
            *end++ = ',';
            t[v].size = static_cast<std::uint8_t>(end - t[v].bytes);
        }
        return t;
    }();
    return texts;
}

// A sample and its comma at p, which has room for six characters; gives the end.
char* PutListedSample(char* p, std::uint32_t v, const std::array<ListedSample, 1000>& below1000) {
    if (v < below1000.size()) {
        std::memcpy(p, below1000[v].bytes, 4);
        return p + below1000[v].size;
    }
    p = PutSample(p, v);
    *p++ = ',';
    return p;
}

// A text in the form the file holds it (line ends CR LF).
std::string FinalForm(const std::string& text) {
    std::string bytes(2 * text.size(), '\0');
    bytes.resize(static_cast<std::size_t>(PutText(bytes.data(), text) - bytes.data()));
    return bytes;
}

// A block being written: its formatted texts gathered in `text`, its sample lists made in
// their final form straight in the output's room (the text before them written first).
struct BlockWriter {
    OutputBuffer& out;
    std::string& text;

    // Bytes in their final form (line ends CR LF), after the text gathered before them.
    void Final(std::string_view bytes) {
        if (!text.empty()) {
            out.Write(text);
            text.clear();
        }
        out.Commit(std::copy(bytes.begin(), bytes.end(), out.Room(bytes.size())));
    }

    // The values as the gauge lists them: ten to a line, each line started with a comma.
    void SampleList(const std::uint16_t* values, std::size_t count) {
        out.Write(text);
        text.clear();
        // Five digits and a comma a value, a line end and a comma every ten values and at
        // the end.
        char* p = out.Room(count * 6 + (count / 10) * 3 + 3);
        const std::array<ListedSample, 1000>& below1000 = ListedSamplesBelow1000();
        std::size_t i = 0;
        for (; i + 10 <= count; i += 10) {
            for (std::size_t k = i; k < i + 10; ++k) p = PutListedSample(p, values[k], below1000);
            p = std::copy_n("\r\n,", 3, p);
        }
        for (; i < count; ++i) p = PutListedSample(p, values[i], below1000);
        out.Commit(std::copy_n("\r\n,", 3, p));
    }
    // What is gathered after the last list.
    void Finish() {
        out.Write(text);
        text.clear();
    }
};

// One setting of the A-scan settings line: "NAME=VALUE[UNIT],".
void Setting(std::string* text, std::string_view name, std::string_view value,
             std::string_view unit = {}) {
    text->append(name).append(1, '=').append(value).append(unit).push_back(',');
}
void Setting(std::string* text, std::string_view name, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text->append(name).append(1, '=').append(digits, end).push_back(',');
}

std::string StripLeadingBlanks(std::string text) {
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                   : text.find_first_not_of(' '));
    return text;
}

// The A-scan DELAY and RANGE of gauge type 5: a fixed-point number of five digits at most,
// three decimals in inches and two otherwise.
std::string Type5Length(std::uint32_t value, std::uint32_t units) {
    const int intChars = units == 0 ? 2 : 3;
    const int decChars = units == 0 ? 3 : 2;
    // "%5.*lu" with one decimal more than shown, cut to five characters.
    char printed[12];
    const std::size_t length = PaddedNumber(printed, false, 5, decChars + 1, value);
    const std::string digits(printed, std::min<std::size_t>(length, 5));
    std::string text = digits.substr(0, std::min<std::size_t>(intChars, digits.size())) + ".";
    if (digits.size() > static_cast<std::size_t>(intChars))
        text += digits.substr(intChars, decChars);
    return StripLeadingBlanks(text);
}

int AScanSettings56(DlSession& s, const ThicknessRecord& t, std::string* text) {
    const std::uint32_t units = Bits(t.head.word0, 26, 2);
    const std::uint16_t displayWord = t.trailer[6];
    const std::int16_t window = static_cast<std::int16_t>(t.trailer[8]);
    const std::int16_t marker1 = static_cast<std::int16_t>(t.trailer[10]);
    const std::int16_t marker2 = static_cast<std::int16_t>(t.trailer[12]);
    const std::int16_t marker3 = static_cast<std::int16_t>(t.trailer[14]);
    const std::int16_t mbBlank = static_cast<std::int16_t>(t.trailer[16]);
    const std::int16_t ifEnd = static_cast<std::int16_t>(t.trailer[18]);
    const std::int16_t c3Blank = static_cast<std::int16_t>(t.trailer[20]);
    const std::uint32_t delay = t.trailer[2];
    const std::uint32_t range = t.trailerValue;

    const char* rect = GetGaugeText(135 + (displayWord >> 14));
    const char* zoom = OnOff(Bits(displayWord, 12, 2) == 0);
    const char* freeze = OnOff(Bits(displayWord, 11, 1) != 0);
    const char* waveform = GetGaugeText(Bits(displayWord, 10, 1) ? 165 : 166);

    if (s.gaugeType == 5) {
        const char* unit = GetGaugeText(13 + units);
        Setting(text, "DELAY", Type5Length(delay, units), unit);
        Setting(text, "RANGE", Type5Length(range, units), unit);
        Setting(text, "RECT", rect);
        Setting(text, "ZOOM", zoom);
        Setting(text, "FREEZE", freeze);
        Setting(text, "MB BLANK", mbBlank);
        Setting(text, "IF BLANK", static_cast<int>(ifEnd) - marker1);
        Setting(text, "MARKER1", marker1);
        Setting(text, "MARKER2", marker2);
        text->append("WAVEFORM=").append(waveform);
        return 1;
    }

    const std::uint32_t measMode = s.setups[Bits(t.head.word0, 11, 5)].thk.measMode >> 12;
    const char* unit = GetGaugeText(measMode == 5 ? 1406 + units : 13 + units);
    auto shortLength = [&](std::uint32_t value) {
        if (measMode == 5) value *= 1000;
        std::string text;
        FormatFixedShort(&text, static_cast<std::int32_t>(value), units, measMode, 1);
        return StripLeadingBlanks(text);
    };
    std::string delayText = shortLength(delay);
    if (measMode == 5 && Bits(displayWord, 7, 1) && !delayText.empty()) delayText[0] = '-';
    Setting(text, "DELAY", delayText, unit);
    Setting(text, "RANGE", shortLength(range), unit);
    Setting(text, "RECT", rect);
    Setting(text, "ZOOM", zoom);
    Setting(text, "FREEZE", freeze);
    Setting(text, "WAVEFORM", waveform);
    Setting(text, "MARKER1", marker1);
    Setting(text, "MB BLANK", mbBlank);
    Setting(text, "MARKER2", marker2);
    Setting(text, "IF BLANK", static_cast<std::int16_t>(ifEnd - marker1));
    Setting(text, "MARKER3", marker3);
    Setting(text, "C3 BLANK", c3Blank);
    Setting(text, "ECHO WIND", window);
    return 1;
}

// Distance of a DAC point from its detection count, through the velocity of the setup.
std::string DacDistanceText(std::uint16_t count, const SetupRecord7& setup) {
    const std::uint32_t flags = setup.displayFlags;
    const std::uint32_t units = Bits(flags, 11, 2);
    float distance = 0;
    if (count != 0) {
        float f = 2.0f;
        if (units == 0) f = static_cast<float>(setup.velocity) / 100000.0f;
        if (units == 1) f = static_cast<float>(setup.velocity) * 25.4f / 100000.0f;
        distance = std::trunc(static_cast<float>(count) * 10000.0f * f / 160.0f) -
                   static_cast<float>(setup.zero);
    }
    std::string text;
    const double d = distance;
    const std::int32_t value = d >= 2147483647.0    ? INT32_MAX
                               : d <= -2147483648.0 ? INT32_MIN
                                                    : static_cast<std::int32_t>(d);
    FormatFixed(&text, value, units, Bits(flags, 10, 1), 2, Bits(flags, 8, 2) == 2 ? 1 : 0, 0);
    return text + " " + GetGaugeText(13 + units);
}

int AScanSettings7(const ThicknessRecord& t, BlockWriter& block, const SetupRecord7& setup) {
    const std::size_t n = std::min<std::size_t>(t.count, kThicknessArraySize);
    std::string* const text = &block.text;
    if (t.head.word0 & (1u << 16)) {
        if (!Format(text, "\n,%s %s [%d][%d][%d][%d]\n,", GetGaugeText(954), GaugeLabel(121),
                    t.count, t.secondCount, t.flags >> 13, (t.flags >> 10) & 7))
            return 0;
        block.SampleList(t.peaks.data(), n);
    }
    const std::uint16_t gate1Amplitude = t.finalValues[0];
    const std::uint16_t gate1Time = t.finalValues[1];
    const std::uint16_t gate2Amplitude = t.finalValues[2];
    const std::uint16_t gate2Time = t.finalValues[3];
    auto gateLine = [&](const char* name, std::uint16_t value, std::uint16_t limit,
                        const char* end) {
        if (value < limit) return Format(text, "\n,%s,%i%s", name, value, end);
        return Format(text, "\n,%s,LOS%s", name, end);
    };
    if (!gateLine("GATE 1 MTI", gate1Time, 16351, "") ||
        !gateLine("GATE 1 DETECTION AMPLITUDE", gate1Amplitude, 512, "") ||
        !gateLine("GATE 2 MTI", gate2Time, 16351, "") ||
        !gateLine("GATE 2 DETECTION AMPLITUDE", gate2Amplitude, 512, "\n"))
        return 0;
    if (t.head.word0 & (1u << 22)) {
        const char* mode = setup.dacMode <= 3 ? GetGaugeText(1037 + setup.dacMode) : "";
        if (!Format(text, "\n,DAC,%s\n", mode)) return 0;
        if (!Format(text, ",%s,%s,%s\n", GaugeLabel(101), GaugeLabel(170), GaugeLabel(171)))
            return 0;
        for (std::size_t k = 0; k < kDacPairCount && t.dacPairs[k].amplitude != 0; ++k) {
            const DacPair& pair = t.dacPairs[k];
            if (!Format(text, ",%s,%i,%i\n", DacDistanceText(pair.position, setup).c_str(),
                        pair.amplitude, pair.position))
                return 0;
        }
    }
    return 1;
}

// The A-scan block of a thickness record without its closing column titles.
int WaveformBlock(DlSession& s, const ThicknessRecord& t, BlockWriter& block,
                  const SetupRecord7* setup, AScanTexts& kept) {
    // The arrays hold at most their room; a record claiming more was refused by the reader.
    const std::size_t n = std::min<std::size_t>(t.count, kThicknessArraySize);
    std::string* const text = &block.text;
    if (s.gaugeType == 7) {
        const int a = t.secondCount, b = t.flags >> 13, c = (t.flags >> 10) & 7;
        Format(text, ",%s [%d][%d][%d][%d]\n,", GaugeLabel(121), t.count, a, b, c);
        block.SampleList(t.second.data(), n);
        Format(text, "\n,%s [%d][%d][%d][%d]\n,", GaugeLabel(122), t.count, a, b, c);
        block.SampleList(t.first.data(), n);
        static const SetupRecord7 kNoSetup{};
        if (!AScanSettings7(t, block, setup ? *setup : kNoSetup)) return 0;
    } else {
        const int listIndex = t.trailer[24];
        const int third = (t.trailer[6] >> 8) & 3;
        // A survey's A-scans share their list sizes and settings: the texts of the last block
        // are kept and used again while the values they are made of stay the same.
        const std::array<std::uint32_t, 3> titleKey = {t.count, t.trailer[24], t.trailer[6]};
        if (!kept.titlesMade || kept.titleKey != titleKey) {
            std::string title;
            Format(&title, ",%s [%d][%d][%d]\n,", GaugeLabel(121), t.count, listIndex, third);
            kept.maxTitle = FinalForm(title);
            title.clear();
            Format(&title, "\n,%s [%d][%d][%d]\n,", GaugeLabel(122), t.count, listIndex, third);
            kept.minTitle = FinalForm(title);
            kept.titleKey = titleKey;
            kept.titlesMade = true;
        }
        block.Final(kept.maxTitle);
        block.SampleList(t.second.data(), n);
        block.Final(kept.minTitle);
        block.SampleList(t.first.data(), n);
        if (s.gaugeType != 5 && s.gaugeType != 6) return 0;
        const std::array<std::uint32_t, 12> settingsKey = {
            Bits(t.head.word0, 26, 2), Bits(t.head.word0, 11, 5), t.trailer[2], t.trailerValue,
            t.trailer[6], t.trailer[8], t.trailer[10], t.trailer[12], t.trailer[14], t.trailer[16],
            t.trailer[18], t.trailer[20]};
        if (!kept.settingsMade || kept.settingsKey != settingsKey) {
            std::string settings;
            if (!AScanSettings56(s, t, &settings)) return 0;
            kept.settings = FinalForm(settings);
            kept.settingsKey = settingsKey;
            kept.settingsMade = true;
        }
        block.Final(kept.settings);
    }
    text->push_back('\n');
    return 1;
}

}  // namespace

int WriteWaveformBlock(DlSession& s, const ThicknessRecord& t, OutputBuffer& out, int notLast,
                       const SetupRecord7* setup, AScanTexts& kept) {
    // What was made goes out, also before a failure.
    kept.text.clear();
    BlockWriter block{out, kept.text};
    const int ok = WaveformBlock(s, t, block, setup, kept);
    block.Finish();
    if (!ok) return 0;
    return notLast ? WriteColumnHeader(s.gaugeType, out) : 1;
}

int WriteBScanPoints(DlSession& s, const WaveformRecord& w, const IdEntry& head,
                     OutputBuffer& out, int notLast) {
    std::string lines;
    Format(&lines, ",%s,%s,%s,%s,%s\n", GaugeLabel(152), GaugeLabel(101), GaugeLabel(133),
           GaugeLabel(134), GaugeLabel(153));
    std::uint32_t units, res, model, measType;
    int doubled = 0;
    if (s.gaugeType == 7) {
        const SetupRecord7& setup = s.setups[Bits(head.word0, 24, 5)].fd;
        units = Bits(setup.displayFlags, 11, 2);
        res = Bits(setup.displayFlags, 10, 1);
        model = 2;
        doubled = Bits(setup.displayFlags, 8, 2) == 2 ? 1 : 0;
        measType = 0;
    } else {
        const SetupRecord56& setup = s.setups[Bits(head.word0, 11, 5)].thk;
        units = Bits(setup.modeFlags, 8, 2);
        res = Bits(setup.modeFlags, 6, 2);
        model = s.gaugeType == 6 ? 1 : 0;
        measType = setup.measMode >> 12;
    }
    const char* unit =
        GetGaugeText((s.gaugeType == 6 && measType == 5) ? 1406 + units : 13 + units);
    // A point is a pair of samples; never more points than the samples read.
    const std::size_t points = std::min<std::size_t>(w.sampleCount, w.samplesRead / 2);
    for (std::size_t i = 0; i < points; ++i) {
        const std::uint16_t flag = w.samples[2 * i];
        const std::uint16_t low = w.samples[2 * i + 1];
        std::string value;
        if (flag & 0x8000) {
            value = "--.---";
        } else {
            std::int32_t v = static_cast<std::int32_t>(Bits(flag, 6, 4) * 65536 + low);
            if (units != 0) v *= 10;
            if (flag & 0x10) v = -v;
            if ((units == 0 && v != 0xFFFFF) || (units == 1 && v != 0x9FFFF6))
                FormatFixed(&value, v, units, res, model, doubled, measType);
        }
        const char* minMax = (flag & 0x0800) ? "MIN" : (flag & 0x0400) ? "MAX" : " ";
        // ",%i,%s,%s,%s,%s\n" of the point number, value, unit, alarm and MIN/MAX, built
        // piece by piece: a B-scan has up to 20000 points.
        char number[16];
        const auto end = std::to_chars(number, number + sizeof number, i + 1).ptr;
        lines += ',';
        lines.append(number, end);
        lines += ',';
        lines += value;
        lines += ',';
        lines += unit;
        lines += ',';
        lines += AlarmText(Bits(flag, 12, 3));
        lines += ',';
        lines += minMax;
        lines += '\n';
        if (lines.size() > 16384) {
            out.Write(lines);
            lines.clear();
        }
    }
    out.Write(lines);
    return notLast ? WriteColumnHeader(s.gaugeType, out) : 1;
}

}  // namespace converter::exportcsv
