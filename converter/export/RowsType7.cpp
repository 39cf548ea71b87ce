// The rows of gauge type 7 (the flaw detector): three measurement boxes of the setup's choice,
// notes, the gate alarms, and gate 2's status worked out from the thickness record's DAC pairs.
#include <cmath>
#include <cstdint>
#include <string>

#include "converter/GaugeText.h"
#include "converter/export/Emit.h"
#include "converter/export/RowFields.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

namespace {

// Turns one reading of gauge type 7 into its part of the CSV row. WriteReadingRowType7 takes the
// box kinds from the setup, lets MakeBox render the values and labels, and appends the columns in
// order. The last column comes from Gate2Status, which converts the setup's lengths to time
// counts, sorts the DAC pairs, has the curve built and passes gate 2's amplitude and time to
// EvaluateGateStatus. The sample divisor lives in the session's writer and must be refreshed
// before the curve is built and compared.
bool BoxHasValue(std::uint32_t kind) {
    return (kind >= 1 && kind <= 28) || (kind >= 32 && kind <= 36) || (kind >= 38 && kind <= 40);
}

struct Box {
    std::uint32_t kind = 0;
    std::string value;
    std::string label;
};

// A kind without a value is rendered from zero, so whatever the reading's word holds for it never
// reaches the output.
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
    // With units 0, velocity 16000 and d = 1000, q is 200 and the count is 5 * 200000 / 10000 =
    // 100. The third case does not use the velocity at all. The addend is divided by 10000 too, so
    // 5000 adds half a count and makes the truncation round to nearest.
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

// Returns 0 when no alarm is set, 1 when the amplitude exceeds its level, 2 for a hit in mode 2 or
// 3, and 5 when the alarm is set but did not fire or could not be judged. Modes 4 to 14 compare
// with the DAC curve instead of the fixed level.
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
    // Picks the offset factor for the curve; modes 4, 5, 8 and 12 stay with the first one.
    int k = 0;
    if (mode == 6 || mode == 9 || mode == 13) k = 1;
    if (mode == 7 || mode == 10 || mode == 14) k = 2;
    if (mode == 11) k = 3;
    if (gate.time >= 16351 || dac.startIndex == 0xFFFF) return 5;
    const std::uint32_t divisor = gate.sampleDivisor;
    if (divisor == 0) return 5;  // no sample clock: nothing to compare against
    const std::int16_t t = static_cast<std::int16_t>(gate.time - zeroCount - 2);
    // Position of the echo on the curve. The divisor is a hundred times the counts per sample,
    // hence the factor 100: t = 150, delayCount = 50 and divisor 200 give index 50. Echoes before
    // the delay or past the last sample get an index that the range check below turns into 5.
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
    // The curve ends at its first zero entry, and a step of zero leaves it with no entries. The
    // checks that follow also keep the subscript into the curve between 0 and 317.
    std::uint32_t used = 0;
    if (dac.step != 0.0)
        while (used < 318 && dac.curve[used] != 0) ++used;
    if (index > dac.startIndex + used || index >= 318 || index == 0xFFFF) return 5;
    // A curve value of 400 with a factor of 0.5 gives level 200, so amplitude 201 fires and 200
    // does not.
    std::uint32_t level =
        static_cast<std::uint16_t>(Trunc(dac.curve[index - dac.startIndex] * dac.offsetFactors[k]));
    if (level > 511) level = 511;
    if (evaluate != 1 || gate.amplitude <= level) return 5;
    return 1;
}

std::uint32_t Gate2Status(const SetupRecord7& setup, const ThicknessRecord* t,
                          std::uint32_t* sampleDivisor) {
    const std::uint32_t alarmMode = setup.gate2Alarm & 0x1F;
    // Without a thickness record there is nothing to evaluate, but a set alarm must still read as
    // not fired instead of absent.
    if (!t) return (alarmMode == 0 || alarmMode > 14) ? 0 : 5;
    const std::uint32_t units = Bits(setup.displayFlags, 11, 2);
    const std::uint32_t velocity = setup.velocity;
    const std::uint16_t n = t->count;
    const std::uint16_t zeroCount = TimeCount(setup.zero, units, velocity, 0);
    // The delay may be negative. Its magnitude is converted and the sign put back afterwards,
    // because TimeCount returns an unsigned count.
    const std::int32_t delay = static_cast<std::int32_t>(setup.delay);
    std::int16_t delayCount = static_cast<std::int16_t>(
        TimeCount(std::fabs(static_cast<double>(delay)), units, velocity, 0));
    if (delay < 0) delayCount = static_cast<std::int16_t>(-delayCount);
    const std::uint16_t minDepthCount = TimeCount(setup.gate2MinDepth, units, velocity, 0);
    // The range is widened by a tenth, and its count is the one that is rounded instead of cut.
    const double r = static_cast<double>(Trunc(setup.range * 1.1));
    const std::uint16_t rangeCount = TimeCount(r, units, velocity, 5000.0f);

    // Each branch works out 100 * range count / n in its own units, before rounding. With units 0,
    // r = 1100, velocity 16000 and n = 320, the range is 110 counts and the divisor 34.375, stored
    // as 34. Only the low 16 bits of the caller's word are replaced.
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
    // Offsets are tenths of a decibel, so -60 is the -6DB curve. A DAC mode outside 1 to 3 keeps
    // all four at zero.
    static const std::int16_t kOffsets13[4] = {0, -60, -140, 0};
    static const std::int16_t kOffsets2[4] = {60, 0, -60, -120};
    for (int i = 0; i < 4; ++i) {
        if (setup.dacMode == 1 || setup.dacMode == 3)
            dac.offsets[i] = kOffsets13[i];
        else if (setup.dacMode == 2)
            dac.offsets[i] = kOffsets2[i];
    }
    // With the DAC switched on, mode 3 takes the setup's own gains in place of the fixed steps.
    if (setup.dacMode == 3 && (setup.powerFlags & (1u << 8))) {
        dac.offsets[0] = setup.rlGain;
        dac.offsets[1] = setup.slGain;
        dac.offsets[2] = setup.elGain;
        dac.offsets[3] = 0;
    }
    // The list ends at the first pair with zero amplitude. Once the limit is reached (23 points in
    // mode 3, 24 in mode 2, otherwise 25), further pairs are skipped, even those that would only
    // update a stored position.
    for (std::size_t k = 0; k < kDacPairCount && t->dacPairs[k].amplitude != 0; ++k) {
        const DacPair pair = t->dacPairs[k];
        if ((dac.pointCount == 23 && setup.dacMode == 3) ||
            (dac.pointCount == 24 && setup.dacMode == 2) || dac.pointCount >= 25)
            continue;
        if (pair.amplitude >= 511) continue;
        // A repeated position does not add a point; the later amplitude replaces the earlier one.
        int at = -1;
        for (int i = 0; i < dac.pointCount; ++i)
            if (dac.points[i].position == pair.position) at = i;
        if (at >= 0) {
            dac.points[at].amplitude = pair.amplitude;
            continue;
        }
        // Insertion keeps the points ascending by position: with 10 and 30 stored, 20 moves 30 up
        // one slot and takes its place.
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
    // The setup's reject word is shared: its low seven bits are the first box's kind, the bits
    // above them the reject value.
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
            // Kind 35 reads the first amplitude, kind 36 the one also used for gate 2. Amplitude
            // 512 counts as 0 percent. When the rectification bits are 0 the zero line lies at
            // 256, so 384 and 128 both give 256, which is 50 percent.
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
            // Without the record the percentage comes from the entry itself, split in two: 5 in
            // the upper three bits and 3 in the lower four give 83.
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

    // For kinds 35 and 36 bits 13 to 15 of the word can hold part of the percentage, so they must
    // not be read as notes.
    const int noteBits = (kind1 == 35 || kind1 == 36) ? 12 : 16;
    if (!Format(row, "%s,", NoteLetters(head.word0 & 0xFFFF, noteBits, "").c_str())) return 0;
    if (!Format(row, "%s,", OnOff(Bits(head.word0, 20, 1) != 0))) return 0;
    if (!Format(row, "%s,", OnOff(Bits(head.word0, 19, 1) != 0))) return 0;
    // The alarm sits at bit 23 in the thickness record's head but at bit 21 in the reading's own.
    const std::uint32_t gate1 =
        thickness ? Bits(thickness->head.word0, 23, 3) : Bits(head.word0, 21, 3);
    if (!Format(row, "%s,", AlarmText(gate1))) return 0;
    return Format(row, "%s\n", AlarmText(Gate2Status(setup, thickness, &s.writer.sampleDivisor)));
}

}  // namespace converter::exportcsv
