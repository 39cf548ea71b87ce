// The reading table of the detailed layout: its title line, one row per position, and the
// cells the grid layouts reuse.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "converter/GaugeText.h"
#include "converter/export/Emit.h"
#include "converter/export/RecordsAhead.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

namespace {

// Fields of a row head of gauge types 5 and 6.
std::uint32_t Kind(const IdEntry& h) { return h.word0 >> 29; }
// No reading at this position: kind 0, and kinds 6 and 7, which the gauge does not write.
bool IsEmpty(const IdEntry& h) { return Kind(h) == kKindEmpty || Kind(h) >= 6; }
bool NoValue(const IdEntry& h) { return Bits(h.word0, 28, 1) != 0; }
std::uint32_t Units(const IdEntry& h) { return Bits(h.word0, 26, 2); }
std::uint32_t AlarmCode(const IdEntry& h) { return Bits(h.word0, 23, 3); }
std::uint32_t FastMode(const IdEntry& h) { return Bits(h.word0, 21, 2); }
std::uint32_t ScanMark(const IdEntry& h) { return Bits(h.word0, 19, 2); }
std::uint32_t SetupNumber(const IdEntry& h) { return Bits(h.word0, 11, 5); }
std::uint32_t Resolution(const IdEntry& h) { return Bits(h.word0, 9, 2); }
std::int32_t Thickness(const IdEntry& h) {
    return static_cast<std::int32_t>(Bits(h.word0, 5, 4) * 65536 + h.valueLow);
}
// The thickness as the number formats take it: millimetres and microseconds carry one
// decimal more in the record than inches.
std::int32_t ScaledThickness(const IdEntry& h) {
    return Units(h) != 0 ? Thickness(h) * 10 : Thickness(h);
}

const SetupRecord56& Setup56(const DlSession& s, const IdEntry& h) {
    return s.setups[SetupNumber(h)].thk;
}
std::uint32_t MeasModeOf(const SetupRecord56& setup) { return setup.measMode >> 12; }

// Appends a text to the row being built.
int Put(std::string* row, const std::string& text) {
    row->append(text);
    return 1;
}

std::string NoteLetters(std::uint32_t mask, int bits, const char* separator) {
    std::string text;
    for (int i = 0; i < bits; ++i) {
        if (!(mask & (1u << i))) continue;
        if (!text.empty()) text += separator;
        text += static_cast<char>('A' + i);
    }
    return text;
}

std::string Fixed(std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                  std::uint32_t model, int doubled, std::uint32_t measType) {
    std::string text;
    FormatFixed(&text, value, units, resolution, model, doubled, measType);
    return text;
}

// Float to integer the way the gauge truncates, kept defined for values a corrupt record
// can produce (infinities of a division by zero, values past the integer range).
std::int64_t Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::uint32_t GaugeIndex(const DlSession& s) {
    return s.gaugeType == 6 ? 1 : s.gaugeType == 7 ? 2 : 0;
}

std::uint64_t PositionCount(const IdGenerator& g) {
    std::uint64_t count = static_cast<std::uint32_t>(g.sizes[0]);
    for (int d = 1; d < 4 && g.sizes[d] != 0; ++d) count *= static_cast<std::uint32_t>(g.sizes[d]);
    return count;
}

bool HasVelocityMark(const IdEntry& head) { return Thickness(head) == 0xFFFFA; }

void SetVelocityText(DlSession& s, const IdEntry& head) {
    const std::uint32_t velocity = Bits(head.word3, 16, 4) * 65536 + (head.word2 & 0xFFFF);
    if (Units(head) == 0)
        s.writer.velocityText =
            Printf(6, "%.4f", static_cast<double>(static_cast<float>(velocity) / 100000.0f));
    else
        s.writer.velocityText = Printf(6, "%5ld", static_cast<long>(velocity * 0.254));
}

const char* DiffTypeText(std::uint32_t type) {
    switch (type) {
        case 0:
            return GetGaugeText(128);
        case 1:
            return GetGaugeText(37);
        case 2:
            return GetGaugeText(182);
        default:
            return "";
    }
}

const char* AlarmText(std::uint32_t code) {
    switch (code) {
        case 0:
            return GetGaugeText(128);
        case 1:
            return GetGaugeText(18);
        case 2:
            return GetGaugeText(19);
        case 3:
            return "WARNING HIGH";
        case 4:
            return "WARNING LOW";
        case 5:
            return GetGaugeText(129);
        default:
            return "";
    }
}

namespace {

// Mapping of a B-scan reading's first box value: the gauge's own "no value" codes become
// the measurement box mark 0x1FFFFFFF.
std::uint32_t MapBScanValue(std::uint32_t value, std::uint32_t box1Kind) {
    if (value == 0x7FFFFFFD || value == 0xFFFFFFFF) return 0x1FFFFFFF;
    if (value == 0x000FFFFF || value == 0x7FFFFFFE) return box1Kind == 28 ? 0x1FFFFFFF : 0;
    return value;
}

}  // namespace

namespace {

// The row head and the marks of a reading whose entry and records are fetched; 1.
[[gnu::always_inline]] inline int MakeRowHead(DlSession& s, Reading* r) {
    const std::uint32_t kind = Kind(r->entry);
    r->aScan = kind == kKindThicknessRef;
    r->bScan = kind == kKindWaveformRef;
    r->head = r->entry;
    if (s.gaugeType != 7) {
        if (r->aScan) r->head = r->thickness.head;
        if (r->bScan) r->head = r->waveform.head;
        r->velocity = false;
        return 1;
    }
    r->velocity = false;
    IdEntry& h = r->head;
    if (r->aScan) {
        const std::uint32_t recordWord0 = r->thickness.head.word0;
        h.word0 = (h.word0 & ~0xFFFFu) | (recordWord0 & 0xFFFF);
        h.word0 = (h.word0 & ~(0x1Fu << 24)) | (Bits(recordWord0, 17, 5) << 24);
        h.word0 = (h.word0 & ~(1u << 19)) | (1u << 20);
        h.word1 = r->thickness.values[0];
        h.word2 = r->thickness.values[1];
        h.word3 = r->thickness.values[2];
    } else if (r->bScan) {
        const IdEntry& w = r->waveform.head;
        h.word0 &= ~0xFFFFu;
        h.word0 = (h.word0 & ~(0x1Fu << 24)) | (Bits(w.word0, 24, 5) << 24);
        h.word0 = (h.word0 & ~(1u << 20)) | (1u << 19);
        h.word2 = w.word2;
        h.word3 = w.word3;
        const SetupRecord7& setup = s.setups[Bits(h.word0, 24, 5)].fd;
        h.word1 = MapBScanValue(w.word1, setup.reject & 0x7F);
    }
    return 1;
}

}  // namespace

int LoadReading(DlSession& s, std::uint64_t n, int readSamples, Reading* r) {
    if (!GetRecord(s, n, &r->entry, &r->thickness, &r->waveform, readSamples)) return 0;
    return MakeRowHead(s, r);
}

int LoadReadingFrom(DlSession& s, const std::uint8_t* entryBytes, int readSamples, Reading* r) {
    if (!GetRecordFrom(s, entryBytes, &r->entry, &r->thickness, &r->waveform, readSamples))
        return 0;
    return MakeRowHead(s, r);
}

int TableCovers(DlSession& s, std::uint64_t cells) {
    if (cells == 0) return 1;
    const std::uint64_t size = EntrySize(s);
    std::uint64_t offset = kMaxTvoOffset + 1;  // past what the file positions can reach
    if (cells - 1 < kMaxTvoOffset / size) offset = EntryBase(s) + (cells - 1) * size + (size - 1);
    std::uint8_t byte = 0;
    return ReadByteAt(s.file, offset, &byte);
}

EntryBudget::EntryBudget(DlSession& s) : s_(s) {
    const std::uint64_t base = EntryBase(s);
    const std::uint64_t size = EntrySize(s);
    // Entries beyond the 32-bit file positions cannot be read, whatever the file's size.
    const std::uint64_t end = std::min(s.file.Size(), kMaxTvoOffset + 1);
    held_ = end > base ? (end - base) / size : 0;
    left_ = held_;
}

const char* ColumnHeader(std::uint32_t gaugeType) {
    switch (gaugeType) {
        case 5:
            return "\nID,THICKNESS,UNITS,ALARM,DIFF,GAIN,FAST,NOTE #,SETUP #,MEAS MODE,"
                   "B SCAN,A SCAN,MEASUREMENT,TYPE,MEASUREMENT,TYPE,MEASUREMENT,TYPE\n";
        case 6:
            return "\nID,THICKNESS,UNITS,ALARM,FAST,NOTE #,SETUP #,B SCAN,A SCAN,"
                   "MEASUREMENT,TYPE,MEASUREMENT,TYPE,MEASUREMENT,TYPE\n";
        case 7:
            return "\nID,UNITS,MEAS BOX 1,VALUE,MEAS BOX 2,VALUE,MEAS BOX 3,VALUE,SETUP,"
                   "NOTES,A SCAN,B SCAN,GATE1 ALARM,GATE2 ALARM\n";
        default:
            return nullptr;
    }
}

int WriteColumnHeader(std::uint32_t gaugeType, FILE* out) {
    const char* header = ColumnHeader(gaugeType);
    return header ? EmitText(out, header) : 0;
}

int WriteColumnHeader(std::uint32_t gaugeType, OutputBuffer& out) {
    const char* header = ColumnHeader(gaugeType);
    if (!header) return 0;
    // Written again after every A-scan block: made in its final form once.
    static const std::array<std::string, 3> kFinal = [] {
        std::array<std::string, 3> bytes;
        for (std::uint32_t type = 5; type <= 7; ++type) {
            const std::string_view text = ColumnHeader(type);
            bytes[type - 5].resize(2 * text.size());
            bytes[type - 5].resize(static_cast<std::size_t>(PutText(bytes[type - 5].data(), text) -
                                                            bytes[type - 5].data()));
        }
        return bytes;
    }();
    const std::string& final = kFinal[gaugeType - 5];
    out.Commit(std::copy(final.begin(), final.end(), out.Room(final.size())));
    return 1;
}

namespace {

// Room the THICKNESS cell of gauge types 5 and 6 needs besides the velocity text.
constexpr std::size_t kThicknessRoom = 16;

// The THICKNESS cell of gauge types 5 and 6 at p; gives its end. An empty position leaves the
// cell empty.
char* PutThicknessCell(char* p, const DlSession& s, const IdEntry& head, std::uint32_t gaugeIndex,
                       std::uint32_t measMode, bool velocity) {
    if (IsEmpty(head)) return p;
    if (NoValue(head)) {
        const std::string_view mark = gaugeIndex == 1 ? "-.---" : "--.---";
        return std::copy(mark.begin(), mark.end(), p);
    }
    if (velocity) return std::copy(s.writer.velocityText.begin(), s.writer.velocityText.end(), p);
    return PutFixed(p, ScaledThickness(head), Units(head), Resolution(head), gaugeIndex, 0,
                    measMode);
}

}  // namespace

int WriteThicknessCell(const DlSession& s, const IdEntry& head, std::string* row, int trailingComma,
                       std::uint32_t gaugeIndex, std::uint32_t measMode, bool velocity) {
    char text[kThicknessRoom];
    if (velocity && !IsEmpty(head) && !NoValue(head))
        row->append(s.writer.velocityText);
    else
        row->append(text, PutThicknessCell(text, s, head, gaugeIndex, measMode, velocity));
    if (trailingComma) row->push_back(',');
    return 1;
}

int WriteGridCell(DlSession& s, const IdEntry& head, std::uint32_t gaugeIndex,
                  const ThicknessRecord* thickness, bool velocity, std::string* text,
                  OutputBuffer& out) {
    if (s.gaugeType != 7 && (IsEmpty(head) || !NoValue(head))) {
        // A THICKNESS cell: made in its final form.
        char* p = out.Room(s.writer.velocityText.size() + kThicknessRoom + 1);
        p = PutThicknessCell(p, s, head, gaugeIndex, MeasModeOf(Setup56(s, head)), velocity);
        *p++ = ',';
        out.Commit(p);
        return 1;
    }
    text->clear();
    const int ok = WriteReadingRow(s, head, text, 1, gaugeIndex, 0, thickness, velocity);
    out.Write(*text);
    return ok;
}

int WriteReadingRow(DlSession& s, const IdEntry& head, std::string* row, int trailingComma,
                    std::uint32_t gaugeIndex, int fullRow, const ThicknessRecord* thickness,
                    bool velocity) {
    if (s.gaugeType == 7) return WriteReadingRowType7(s, head, row, fullRow, thickness);
    const std::uint32_t measMode = MeasModeOf(Setup56(s, head));
    if (!IsEmpty(head) && NoValue(head) && !fullRow) {
        // A reading without a value shows its notes in a grid: one note's text, or the
        // letters of several.
        const std::uint32_t mask = head.notesMask;
        int count = 0;
        int only = 0;
        for (int i = 0; i < kNoteCount; ++i)
            if (mask & (1u << i)) ++count, only = i;
        if (count == 0)
            return WriteThicknessCell(s, head, row, trailingComma, gaugeIndex, measMode, velocity);
        std::string text = count == 1 ? s.notes[only] : NoteLetters(mask, kNoteCount, ":");
        if (trailingComma) text += ",";
        return Put(row, text);
    }
    return WriteThicknessCell(s, head, row, trailingComma, gaugeIndex, measMode, velocity);
}

namespace {

const char* UnitsColumn(const DlSession& s, const IdEntry& head, bool velocity) {
    const std::uint32_t u = Units(head);
    if (velocity) return GetGaugeText(211 + u);
    if (s.gaugeType == 6 && MeasModeOf(Setup56(s, head)) == 5) return GetGaugeText(1406 + u);
    return GetGaugeText(13 + u);
}

// Each text after a comma: the fields of a row in the order given, gathered first so that
// the row grows once. The fields are short words: copied a character at a time.
void AppendFields(std::string* row, std::initializer_list<const char*> fields) {
    char text[256];
    std::size_t used = 0;
    for (const char* field : fields) {
        if (used == sizeof text) {
            row->append(text, used);
            used = 0;
        }
        text[used++] = ',';
        for (const char* c = field; *c != '\0'; ++c) {
            if (used == sizeof text) {
                row->append(text, used);
                used = 0;
            }
            text[used++] = *c;
        }
    }
    row->append(text, used);
}

void AppendNumberField(std::string* row, int value) {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    row->append(",").append(digits, static_cast<std::size_t>(r.ptr - digits));
}

const char* FastText(std::uint32_t mode) {
    static const char* const kFast[4] = {"OFF", "ON", "MIN/MAX", "MAX-MIN"};
    return kFast[mode & 3];
}

}  // namespace

int WriteRowTailType5(DlSession& s, const IdEntry& head, bool aScan, std::string* row,
                      bool velocity) {
    if (IsEmpty(head)) return Put(row, std::string(16, ',') + "\n");
    const SetupRecord56& setup = Setup56(s, head);
    const std::string gain = GainText(setup.gainA, setup.gainB);
    const std::string notes = NoteLetters(head.notesMask, kNoteCount, "");
    AppendFields(row, {UnitsColumn(s, head, velocity), AlarmText(AlarmCode(head)),
                       DiffTypeText(Bits(setup.modeFlags, 11, 2)), gain.c_str(),
                       FastText(FastMode(head)), notes.c_str()});
    AppendNumberField(row, static_cast<int>(SetupNumber(head)));
    AppendFields(
        row, {Bits(head.word0, 4, 1) ? "E TO E" : "STD", OnOff(ScanMark(head) != 0), OnOff(aScan)});
    if (!WriteMeasurementColumns(s, head, row, velocity)) return 0;
    return Put(row, "\n");
}

int WriteRowTailType6(DlSession& s, const IdEntry& head, bool aScan, std::string* row,
                      bool velocity) {
    if (IsEmpty(head)) return Put(row, std::string(13, ',') + "\n");
    const std::string notes = NoteLetters(head.notesMask, kNoteCount, "");
    AppendFields(row, {UnitsColumn(s, head, velocity), AlarmText(AlarmCode(head)),
                       FastText(FastMode(head)), notes.c_str()});
    AppendNumberField(row, static_cast<int>(SetupNumber(head)));
    AppendFields(row, {OnOff(ScanMark(head) != 0), OnOff(aScan)});
    if (!WriteMeasurementColumns(s, head, row, velocity)) return 0;
    return Put(row, "\n");
}

int WriteMeasurementColumns(DlSession& s, const IdEntry& head, std::string* row, bool velocity) {
    const SetupRecord56& setup = Setup56(s, head);
    const std::uint32_t measMode = MeasModeOf(setup);
    const std::uint32_t units = Units(head);
    const std::uint32_t res = Resolution(head);
    const bool noValue = NoValue(head);
    const std::uint32_t measure1 = Bits(head.word3, 2, 2);
    const std::uint32_t measure2 = Bits(head.word3, 0, 2);
    const std::int32_t value1 =
        static_cast<std::int32_t>(Bits(head.word3, 12, 4) * 65536 + (head.word2 >> 16));
    const std::int32_t valueMax =
        static_cast<std::int32_t>(Bits(head.word3, 4, 4) * 65536 + (head.word3 >> 16));
    const std::int32_t valueMin =
        static_cast<std::int32_t>(Bits(head.word3, 8, 4) * 65536 + (head.word2 & 0xFFFF));
    const std::uint32_t model = s.gaugeType == 6 ? 1 : 0;
    const char* const noMinMax = s.gaugeType == 6 ? "-.----" : "--.---";

    // First measurement: coating, oxide or temperature.
    if (measure1 == 0) {
        if (!Put(row, ",,")) return 0;
    } else {
        std::string value;
        const char* label = "";
        if (measure1 == 1) {
            label = GaugeLabel(162);
            if (noValue || value1 <= 2) {
                value = "--.---";
            } else {
                value = Fixed(value1, units, res, 0, 0, measMode);
                if (!value.empty()) value.erase(0, 1);
            }
        } else if (measure1 == 2) {
            label = GaugeLabel(164);
            value = noValue ? "-.----" : Fixed(value1, units, res, 1, 0, measMode);
        } else {
            label = GaugeLabel(163);
            if (units == 1) {
                const float celsius = (static_cast<float>(value1 - 32) * 5 + 4) / 9;
                value = Printf(9, "% 4.1f C", static_cast<double>(celsius));
            } else {
                value = Printf(64, "%4i F", value1);
            }
        }
        if (!Format(row, ",%s,%s", value.c_str(), label)) return 0;
    }

    // Second and third: minimum and maximum, difference, or MAX-MIN.
    if (velocity || measure2 == 0) return Put(row, ",,,,");
    if (measure2 == 1) {
        std::string low = noMinMax, high = noMinMax;
        if (valueMax != 0) {
            low = Fixed(valueMin, units, res, model, 0, measMode);
            high = Fixed(valueMax, units, res, model, 0, measMode);
        }
        return Format(row, ",%s,%s,%s,%s", low.c_str(), GetGaugeText(163), high.c_str(),
                      GetGaugeText(164));
    }
    if (measure2 == 2) {
        std::string value = "--.---";
        if (!noValue) {
            const std::int32_t t = ScaledThickness(head) - static_cast<std::int32_t>(setup.diffRef);
            if (Bits(setup.modeFlags, 11, 2) == 1) {
                value = Fixed(t, Bits(setup.modeFlags, 8, 2), Bits(setup.modeFlags, 6, 2), model, 0,
                              measMode);
            } else if (setup.diffRef != 0) {
                const std::int64_t percent = Trunc(
                    t * 100.0 / static_cast<double>(static_cast<std::int32_t>(setup.diffRef)));
                value = Printf(64, "%3d%%", static_cast<int>(percent));
            } else {
                value.clear();  // a percentage of a zero reference has no value
            }
        }
        return Format(row, ",%s,%s,,", value.c_str(), GetGaugeText(35));
    }
    const std::string value =
        valueMin == 0 ? std::string(noMinMax) : Fixed(valueMin, units, res, model, 0, measMode);
    return Format(row, ",%s,%s,,", value.c_str(), GetGaugeText(1569));
}

// ---- gauge type 7 ----

namespace {

bool BoxHasValue(std::uint32_t kind) {
    return (kind >= 1 && kind <= 28) || (kind >= 32 && kind <= 36) || (kind >= 38 && kind <= 40);
}

struct Box {
    std::uint32_t kind = 0;
    std::string value;
    std::string label;
};

Box MakeBox(std::uint32_t kind, std::uint32_t word, std::uint32_t res, std::uint32_t units,
            int doubled) {
    Box box;
    box.kind = kind;
    MeasurementBox m;
    m.kind = kind;
    m.value = BoxHasValue(kind) ? word : 0;
    MeasurementValueText(&m, res, units, doubled);
    box.value = m.text;
    MeasurementKindText(kind, &box.label);
    return box;
}

// Time count of a distance of the setup: the sample clock runs at 100 MHz over a two-way
// path, so lengths become counts through the velocity.
std::uint16_t TimeCount(double d, std::uint32_t units, std::uint32_t velocity, float addend) {
    float v;
    const float q = static_cast<float>(velocity) / 80.0f;
    if (units == 0)
        v = (static_cast<float>(d) / q * 100000.0f * 2.0f + addend) / 10000.0f;
    else if (units == 1)
        v = ((static_cast<float>(d) / 25.4f) / q * 100000.0f * 2.0f + addend) / 10000.0f;
    else
        v = ((static_cast<float>(d) / 2500.0f) * 100000.0f * 2.0f + addend) / 10000.0f;
    return static_cast<std::uint16_t>(Trunc(v));
}

}  // namespace

std::uint32_t EvaluateGateStatus(const GateContext& gate, std::uint16_t zeroCount,
                                 const DacCurveRecord& dac, std::int16_t delayCount,
                                 std::uint16_t pointCount, int evaluate) {
    const std::uint32_t mode = gate.alarmMode;
    if (mode == 0 || mode > 14) return 0;
    if (mode == 1)
        return (evaluate == 1 && gate.amplitude > gate.level && gate.amplitude != 512) ? 1 : 5;
    if (mode == 2) return (evaluate == 1 && gate.amplitude == 512) ? 2 : 5;
    if (mode == 3)
        return (evaluate == 1 && gate.time < gate.minDepthCount + zeroCount && gate.time < 16351)
                   ? 2
                   : 5;
    int k = 0;
    if (mode == 6 || mode == 9 || mode == 13) k = 1;
    if (mode == 7 || mode == 10 || mode == 14) k = 2;
    if (mode == 11) k = 3;
    if (gate.time >= 16351 || dac.startIndex == 0xFFFF) return 5;
    const std::uint32_t divisor = gate.sampleDivisor;
    if (divisor == 0) return 5;  // no sample clock: nothing to compare against
    const std::int16_t t = static_cast<std::int16_t>(gate.time - zeroCount - 2);
    std::uint32_t index;
    if (t > delayCount) {
        index = static_cast<std::uint32_t>(t - delayCount) * 100 / divisor;
        if (index > pointCount) index = pointCount + 1u;
    } else if (t == delayCount) {
        index = 0;
    } else {
        index = 0xFFFF;
    }
    if (index >= pointCount || index < dac.startIndex) return 5;
    std::uint32_t used = 0;
    if (dac.step != 0.0)
        while (used < 318 && dac.curve[used] != 0) ++used;
    if (index > dac.startIndex + used || index >= 318 || index == 0xFFFF) return 5;
    std::uint32_t level =
        static_cast<std::uint16_t>(Trunc(dac.curve[index - dac.startIndex] * dac.offsetFactors[k]));
    if (level > 511) level = 511;
    if (evaluate != 1 || gate.amplitude <= level) return 5;
    return 1;
}

std::uint32_t Gate2Status(const SetupRecord7& setup, const ThicknessRecord* t,
                          std::uint32_t* sampleDivisor) {
    const std::uint32_t alarmMode = setup.gate2Alarm & 0x1F;
    if (!t) return (alarmMode == 0 || alarmMode > 14) ? 0 : 5;
    const std::uint32_t units = Bits(setup.displayFlags, 11, 2);
    const std::uint32_t velocity = setup.velocity;
    const std::uint16_t n = t->count;
    const std::uint16_t zeroCount = TimeCount(setup.zero, units, velocity, 0);
    const std::int32_t delay = static_cast<std::int32_t>(setup.delay);
    std::int16_t delayCount = static_cast<std::int16_t>(
        TimeCount(std::fabs(static_cast<double>(delay)), units, velocity, 0));
    if (delay < 0) delayCount = static_cast<std::int16_t>(-delayCount);
    const std::uint16_t minDepthCount = TimeCount(setup.gate2MinDepth, units, velocity, 0);
    const double r = static_cast<double>(Trunc(setup.range * 1.1));
    const std::uint16_t rangeCount = TimeCount(r, units, velocity, 5000.0f);

    float divisor;
    const float fn = static_cast<float>(n);
    const float fr = static_cast<float>(r);
    if (units == 0)
        divisor = (160.0f / fn) * 10000.0f * fr / static_cast<float>(velocity) / 10.0f;
    else if (units == 1)
        divisor = (160.0f / fn) / 25.4f * 100000.0f * fr / static_cast<float>(velocity) / 100.0f;
    else
        divisor = fr * 80.0f / fn / 100.0f;
    *sampleDivisor = (*sampleDivisor & 0xFFFF0000u) | static_cast<std::uint16_t>(Trunc(divisor));

    DacCurveRecord dac{};
    dac.startIndex = 0xFFFF;
    dac.referenceGain = setup.dacGain;
    dac.curveMode = setup.dacMode;
    static const std::int16_t kOffsets13[4] = {0, -60, -140, 0};
    static const std::int16_t kOffsets2[4] = {60, 0, -60, -120};
    for (int i = 0; i < 4; ++i) {
        if (setup.dacMode == 1 || setup.dacMode == 3)
            dac.offsets[i] = kOffsets13[i];
        else if (setup.dacMode == 2)
            dac.offsets[i] = kOffsets2[i];
    }
    if (setup.dacMode == 3 && (setup.powerFlags & (1u << 8))) {
        dac.offsets[0] = setup.rlGain;
        dac.offsets[1] = setup.slGain;
        dac.offsets[2] = setup.elGain;
        dac.offsets[3] = 0;
    }
    for (std::size_t k = 0; k < kDacPairCount && t->dacPairs[k].amplitude != 0; ++k) {
        const DacPair pair = t->dacPairs[k];
        if ((dac.pointCount == 23 && setup.dacMode == 3) ||
            (dac.pointCount == 24 && setup.dacMode == 2) || dac.pointCount >= 25)
            continue;
        if (pair.amplitude >= 511) continue;
        int at = -1;
        for (int i = 0; i < dac.pointCount; ++i)
            if (dac.points[i].position == pair.position) at = i;
        if (at >= 0) {
            dac.points[at].amplitude = pair.amplitude;
            continue;
        }
        int pos = dac.pointCount;
        while (pos > 0 && dac.points[pos - 1].position > pair.position) {
            dac.points[pos] = dac.points[pos - 1];
            --pos;
        }
        dac.points[pos] = pair;
        ++dac.pointCount;
    }
    BuildDacCurve(&dac, n, rangeCount, delayCount, static_cast<std::int32_t>(setup.zero), velocity,
                  units, *sampleDivisor);

    GateContext gate;
    gate.level = setup.gate2Level;
    gate.alarmMode = alarmMode;
    gate.minDepthCount = minDepthCount;
    gate.time = t->finalValues[3];
    gate.amplitude = t->finalValues[2];
    gate.sampleDivisor = *sampleDivisor;
    return EvaluateGateStatus(gate, zeroCount, dac, delayCount, n, 1);
}

int WriteReadingRowType7(DlSession& s, const IdEntry& head, std::string* row, int fullRow,
                         const ThicknessRecord* thickness) {
    const std::uint32_t setupNumber = Bits(head.word0, 24, 5);
    const SetupRecord7& setup = s.setups[setupNumber].fd;
    const std::uint32_t flags = setup.displayFlags;
    const std::uint32_t units = Bits(flags, 11, 2);
    const std::uint32_t res = Bits(flags, 10, 1);
    const int doubled = Bits(flags, 8, 2) == 2 ? 1 : 0;
    const std::uint32_t kind1 = setup.reject & 0x7F;
    const std::uint32_t kind2 = setup.word26 >> 8;
    const std::uint32_t kind3 = setup.word26 & 0xFF;
    const bool empty = IsEmpty(head);

    if (!fullRow) {
        if (empty || kind1 == 0) return Put(row, ",");
        const Box box1 = MakeBox(kind1, head.word1, res, units, doubled);
        return Format(row, "%s,", box1.value.c_str());
    }
    if (empty) return Put(row, std::string(11, ',') + "\n");

    const char* unitsText = GetGaugeText(13 + units);
    const Box box1 = MakeBox(kind1, head.word1, res, units, doubled);
    const Box box2 = MakeBox(kind2, head.word2, res, units, doubled);
    const Box box3 = MakeBox(kind3, head.word3, res, units, doubled);

    if (kind1 == 0 || kind1 == 31) {
        if (!Format(row, "%s,%s,,", unitsText, GetGaugeText(128))) return 0;
    } else if (kind1 == 35 || kind1 == 36) {
        // Amplitude of the gate's echo in percent of full screen height.
        std::uint32_t p = 0;
        const std::uint32_t entryKind = Kind(head);
        if (thickness && entryKind == kKindThicknessRef) {
            const std::uint32_t a = thickness->finalValues[kind1 == 35 ? 0 : 2];
            std::uint32_t result = 0;
            if (a != 512) {
                if (Bits(flags, 13, 2) != 0)
                    result = a;
                else
                    result = 2 * a > 512 ? 2 * a - 512 : 512 - 2 * a;
            }
            if (result != 0)
                p = static_cast<std::uint32_t>(Trunc(static_cast<float>(result) / 511.0f * 100.0f));
        } else if (entryKind == kKindInEntry) {
            p = Bits(head.word0, 13, 3) * 16 + (head.word1 & 0xF);
        }
        if (!Format(row, "%s,%s,%s %d%%,", unitsText, box1.label.c_str(), box1.value.c_str(),
                    static_cast<int>(p)))
            return 0;
    } else {
        if (!Format(row, "%s,%s,%s,", unitsText, box1.label.c_str(), box1.value.c_str())) return 0;
    }

    auto boxLabel = [](const Box& box) -> const char* {
        if (box.kind == 38) return GetGaugeText(1063);
        if (box.kind == 39) return GetGaugeText(1064);
        if (box.kind == 40) return GetGaugeText(1444);
        return box.label.c_str();
    };
    if (kind2 == 0 || kind2 == 31) {
        if (!Put(row, ",,")) return 0;
    } else if (kind2 > 40) {
        if (!Format(row, " ,%s,", box2.value.c_str())) return 0;
    } else {
        if (!Format(row, "%s,%s,", boxLabel(box2), box2.value.c_str())) return 0;
    }
    const int number = static_cast<int>(setupNumber);
    if (kind3 == 0 || kind3 == 31) {
        if (!Format(row, ",,%i,", number)) return 0;
    } else if (kind3 > 40) {
        if (!Format(row, " ,%s,%i,", box3.value.c_str(), number)) return 0;
    } else {
        if (!Format(row, "%s,%s,%i,", boxLabel(box3), box3.value.c_str(), number)) return 0;
    }

    const int noteBits = (kind1 == 35 || kind1 == 36) ? 12 : 16;
    if (!Format(row, "%s,", NoteLetters(head.word0 & 0xFFFF, noteBits, "").c_str())) return 0;
    if (!Format(row, "%s,", OnOff(Bits(head.word0, 20, 1) != 0))) return 0;
    if (!Format(row, "%s,", OnOff(Bits(head.word0, 19, 1) != 0))) return 0;
    const std::uint32_t gate1 =
        thickness ? Bits(thickness->head.word0, 23, 3) : Bits(head.word0, 21, 3);
    if (!Format(row, "%s,", AlarmText(gate1))) return 0;
    return Format(row, "%s\n", AlarmText(Gate2Status(setup, thickness, &s.writer.sampleDivisor)));
}

// ---- the body ----

namespace {

// The tail of a row of gauge types 5 and 6 without measurement values depends on nothing but
// the head's flags, setup number and note mask and the A-scan and velocity marks: the fields
// of its key (word0's bits 4, 11-15 and 19-27, the notes above them).
constexpr std::uint32_t kTailFlags = 1u << 4 | 0x1Fu << 11 | 0x1FFu << 19;

bool TailWithoutValues(const IdEntry& head, bool velocity) {
    const std::uint32_t measure1 = Bits(head.word3, 2, 2);
    const std::uint32_t measure2 = Bits(head.word3, 0, 2);
    return measure1 == 0 && (velocity || measure2 == 0);
}

}  // namespace

RowWriter::RowWriter(DlSession& s, OutputBuffer& out)
    : s_(s), out_(out), gaugeIndex_(GaugeIndex(s)) {}

inline RowWriter::Tail RowWriter::TailOf(const IdEntry& head, bool aScan, bool velocity, int* ok) {
    static constexpr std::string_view kEmpty5 = ",,,,,,,,,,,,,,,,\r\n";
    static constexpr std::string_view kEmpty6 = ",,,,,,,,,,,,,\r\n";
    if (IsEmpty(head)) return {s_.gaugeType == 5 ? kEmpty5 : kEmpty6, true};
    const bool cached = TailWithoutValues(head, velocity);
    TailEntry* entry = nullptr;
    std::uint64_t key = 0;
    if (cached) {
        key = (head.word0 & kTailFlags) | static_cast<std::uint64_t>(head.notesMask) << 32 |
              static_cast<std::uint64_t>(aScan) << 48 | static_cast<std::uint64_t>(velocity) << 49;
        // Every bit of the key mixed into the index (the finish of SplitMix64).
        std::uint64_t mixed = (key ^ key >> 30) * 0xBF58476D1CE4E5B9ull;
        mixed = (mixed ^ mixed >> 27) * 0x94D049BB133111EBull;
        entry = &tails_[(mixed ^ mixed >> 31) % tails_.size()];
        if (entry->key == key) return {std::string_view(entry->text, entry->size), true};
    }
    return MakeTail(head, aScan, velocity, entry, key, ok);
}

RowWriter::Tail RowWriter::MakeTail(const IdEntry& head, bool aScan, bool velocity,
                                    TailEntry* entry, std::uint64_t key, int* ok) {
    tail_.clear();
    *ok = s_.gaugeType == 5 ? WriteRowTailType5(s_, head, aScan, &tail_, velocity)
                            : WriteRowTailType6(s_, head, aScan, &tail_, velocity);
    if (entry == nullptr || !*ok || 2 * tail_.size() > sizeof entry->text) return {tail_, false};
    entry->key = key;
    entry->size = static_cast<std::uint8_t>(PutText(entry->text, tail_) - entry->text);
    return {std::string_view(entry->text, entry->size), true};
}

int RowWriter::Row(const Reading& r, const ThicknessRecord* thickness, int fullRow, bool velocity,
                   const std::string& idText, bool plainId) {
    // The ID goes out as a C text: a part that its arithmetic ran past the characters can
    // hold a NUL, which ends it.
    if (!fullRow || (s_.gaugeType != 5 && s_.gaugeType != 6)) {
        const std::string_view id = plainId ? std::string_view(idText) : idText.c_str();
        // Gauge type 7 and the short rows: the cells built as text, then the row in one piece.
        row_.assign(1, ',');
        int ok = WriteReadingRow(s_, r.head, &row_, 0, gaugeIndex_, fullRow, thickness, velocity);
        if (!fullRow) {
            if (ok) row_.push_back('\n');
        } else if (s_.gaugeType != 7) {
            ok = 0;
        }
        char* p = out_.Room(2 * (id.size() + row_.size()));
        p = plainId ? std::copy(id.begin(), id.end(), p) : PutText(p, id);
        out_.Commit(PutText(p, row_));
        return ok;
    }
    const IdEntry& head = r.head;
    int ok = 1;
    const Tail tail = TailOf(head, r.aScan, velocity, &ok);
    const std::string& velocityText = s_.writer.velocityText;
    const std::string_view id = plainId ? std::string_view(idText) : idText.c_str();
    char* p =
        out_.Room(2 * id.size() + 1 + velocityText.size() + kThicknessRoom + 2 * tail.text.size());
    // A plain ID is its own final form.
    p = plainId ? std::copy(id.begin(), id.end(), p) : PutText(p, id);
    *p++ = ',';
    p = PutThicknessCell(p, s_, head, gaugeIndex_, MeasModeOf(Setup56(s_, head)), velocity);
    p = tail.final ? std::copy(tail.text.begin(), tail.text.end(), p) : PutText(p, tail.text);
    out_.Commit(p);
    return ok;
}

int ExportDetailedBody(DlSession& s, FILE* out) {
    const std::uint32_t type = s.fileType;
    if (type == kFileLinearCpt || type == kFile2DCpt || type == kFileBoiler) {
        if (!Emit(out, "\n%s #,%s TEXT\n", "CUSTOM POINT", "CUSTOM POINT")) return 0;
        for (int n = 0; n < 20; ++n) {
            std::string name;
            if (!ReadTextAt(s.file, 0xE2 + 20 * n, 20, &name)) return 0;
            if (!Emit(out, "%i,%s\n", n, name.c_str())) return 0;
        }
    }
    if (!WriteNotesSection(s, out)) return 0;
    if (!WriteColumnHeader(s.gaugeType, out)) return 0;

    if (!WriteReadingTable(s, {true, false, true}, out)) return 0;
    return WriteSetupsSection(s, out);
}

namespace {

// A walk other than the storage order (dimension 2 first, a zigzag, another increment order)
// takes its readings from across the entry table, and the block cache would load a block for
// most of them. The walk's next positions are therefore worked out ahead (the generator's step
// of the indices alone) and their entries read ahead, sorted by offset, one positioned read
// per run of close entries (gaps up to 8 kB read with them); then the records those entries
// point to, a part at a time. Memory stays bounded: 65536 positions, their entries within
// 4 MB with the gaps, the records within 1.5 MB. Only bytes are read early: a read the file
// cannot serve fails when its reading asks for it.
class WalkAhead {
public:
    WalkAhead(DlSession& s, std::uint32_t count)
        : s_(s), walker_(s.idGenerator), base_(EntryBase(s)), size_(EntrySize(s)), left_(count) {}

    // Before the reading at position n, the next of the walk.
    [[gnu::noinline]] void Before(std::uint64_t n) {
        if (at_ == walk_.size() || walk_[at_] != n) PlanEntries(n);
        if (at_ == recordsEnd_) PlanRecords();
        ++at_;
        --left_;
    }

private:
    static constexpr std::size_t kPositions = 65536;
    static constexpr std::uint64_t kGapBytes = 3 * 1024 * 1024;
    static constexpr std::uint64_t kRecordBytes = 512 * 1024;

    std::uint64_t EntryOffset(std::uint64_t n) const {
        return n < kMaxTvoOffset / size_ ? base_ + n * size_ : kMaxTvoOffset + 1;
    }

    void PlanEntries(std::uint64_t n) {
        walk_.clear();
        indices_.clear();
        at_ = 0;
        recordsEnd_ = 0;
        std::uint64_t p = n;
        bool sorted = true;
        for (std::uint32_t k = 0; k < left_ && walk_.size() < kPositions; ++k) {
            walk_.push_back(p);
            // Positions past the last a file position reaches are left to the usual reads.
            if (p < kMaxTvoOffset / size_) {
                const std::uint32_t index = static_cast<std::uint32_t>(p);
                sorted = sorted && (indices_.empty() || indices_.back() < index);
                indices_.push_back(index);
            }
            IndexToDimensions(walker_, p);
            p = StepIndices(s_, walker_);
        }
        if (!sorted) SortIndices();
        entries_.clear();
        for (const std::uint32_t index : indices_)
            entries_.push_back({base_ + index * size_, static_cast<std::size_t>(size_)});
        s_.file.ReadAheadJoined(0, entries_, kGapBytes);
    }

    // The entry indices in order, without repeats: a radix sort of two passes of 14 bits
    // (the indices a file position reaches have 27).
    void SortIndices() {
        constexpr int kBits = 14;
        constexpr std::uint32_t kMask = (1u << kBits) - 1;
        counts_.resize(std::size_t{1} << kBits);
        sorting_.resize(indices_.size());
        for (int shift = 0; shift < 2 * kBits; shift += kBits) {
            std::fill(counts_.begin(), counts_.end(), 0);
            for (const std::uint32_t i : indices_) ++counts_[(i >> shift) & kMask];
            std::uint32_t sum = 0;
            for (std::uint32_t& c : counts_) sum += std::exchange(c, sum);
            for (const std::uint32_t i : indices_) sorting_[counts_[(i >> shift) & kMask]++] = i;
            indices_.swap(sorting_);
        }
        indices_.erase(std::unique(indices_.begin(), indices_.end()), indices_.end());
    }

    // From the walk's place at_ on, the records of as many readings as kRecordBytes holds.
    void PlanRecords() {
        const std::size_t thicknessBytes = ThicknessRecordBytes(s_);
        std::uint64_t bytes = 0;
        for (recordsEnd_ = at_; recordsEnd_ < walk_.size() && bytes < kRecordBytes; ++recordsEnd_) {
            const std::uint8_t* entry = s_.file.PeekHeld(EntryOffset(walk_[recordsEnd_]), 8);
            // Of a waveform record its fields before the samples, which are read in large
            // pieces anyway.
            if (entry != nullptr) bytes += records_.Add(entry, thicknessBytes, 40);
        }
        records_.Read(s_.file, kRecordBytes);
    }

    DlSession& s_;
    IdGenerator walker_;  // steps the indices ahead of the session's generator
    const std::uint64_t base_;
    const std::uint64_t size_;
    std::uint32_t left_;                  // readings of the walk still to come
    std::vector<std::uint64_t> walk_;     // the positions planned, in the walk's order
    std::size_t at_ = 0;                  // the next of them
    std::size_t recordsEnd_ = 0;          // records read ahead for walk_[.., recordsEnd_)
    std::vector<std::uint32_t> indices_;  // of the entries planned, sorted before reading
    std::vector<std::uint32_t> sorting_;
    std::vector<std::uint32_t> counts_;
    std::vector<TvoFile::Range> entries_;
    RecordsAhead records_;
};

// Whether the walk goes across the table: its first steps (a walk repeats its shape) take
// their entries from further apart than a block holds (their records, many times larger, lie
// further apart still). A walk dimension 1 first never does.
bool WalksAcrossTable(DlSession& s) {
    IdGenerator walker = s.idGenerator;
    std::uint64_t p = 0;
    std::uint64_t low = 0, high = 0;
    const std::uint64_t size = EntrySize(s);
    for (int k = 0; k < 4096; ++k) {
        low = std::min(low, p);
        high = std::max(high, p);
        if ((high - low) * size > TvoFile::kBlockSize) return true;
        IndexToDimensions(walker, p);
        p = StepIndices(s, walker);
    }
    return false;
}

}  // namespace

int WriteReadingTable(DlSession& s, const TableLayout& layout, FILE* file) {
    const std::uint32_t count = static_cast<std::uint32_t>(PositionCount(s.idGenerator));
    OutputBuffer out(file);
    RowWriter rows(s, out);
    Reading r;
    EntryBudget budget(s);
    std::string id;
    std::uint64_t n = 0;
    IdCounter counter;
    AScanTexts aScanTexts;
    const bool counting = !layout.storedIds && count > 0 && StartIdCounter(s, &id, &counter);
    const int fullRow = layout.detailed ? 1 : 0;
    std::optional<WalkAhead> walkAcross;
    if (!layout.storedIds && !counting && count > 0 && WalksAcrossTable(s))
        walkAcross.emplace(s, count);
    WalkAhead* const walkAhead = walkAcross ? &*walkAcross : nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (walkAhead) walkAhead->Before(n);
        if (!budget.Take() || !LoadReading(s, n, fullRow, &r)) return 0;
        // The velocity mark is looked for in the row head: the entry, or the head of the
        // reading's thickness record (or of its B-scan record, where the layout says so).
        if (s.gaugeType != 7 && (layout.bScanVelocity || !r.bScan)) {
            r.velocity = HasVelocityMark(r.head);
            if (r.velocity) SetVelocityText(s, r.head);
        }
        if (layout.storedIds)
            ReadStoredIdText(s, n, &id);
        else if (!counting)
            GetIdText(s, n, &id, 1);
        const ThicknessRecord* t = (s.gaugeType == 7 && r.aScan) ? &r.thickness : nullptr;
        if (!rows.Row(r, t, fullRow, r.velocity, id, counting && counter.plain)) return 0;
        if (layout.detailed) {
            const int notLast = i + 1 < count ? 1 : 0;
            if (r.aScan) {
                const SetupRecord7* setup =
                    s.gaugeType == 7 ? &s.setups[Bits(r.head.word0, 24, 5)].fd : nullptr;
                if (!WriteWaveformBlock(s, r.thickness, out, notLast, setup, aScanTexts)) return 0;
            } else if (r.bScan) {
                if (!WriteBScanPoints(s, r.waveform, r.head, out, notLast)) return 0;
            }
        }
        n = layout.storedIds ? n + 1 : counting ? NextCountedId(counter, &id) : NextId(s);
    }
    return 1;
}

}  // namespace converter::exportcsv
