// Synthetic files of every family, small, with every kind of reading the family can hold:
// the golden tests of the export convert them and the converter's fuzz corpus starts from
// them. Also the reading heads as the gauge stores them, which the files are made of.
#pragma once

#include <cstdint>

#include "converter/DlSession.h"
#include "converter/Formats.h"
#include "generators/tvo/TvoBuilder.h"

namespace converter::samples {

// Reading heads as the gauge stores them.
// Gauge types 5 and 6: a reading held in its entry (kind 1).
struct Thk {
    std::uint32_t value = 0;  // 20-bit thickness
    std::uint32_t units = 0, resolution = 1, setup = 0, alarm = 0, fast = 0, scan = 0;
    bool noValue = false, eToE = false;
    std::uint16_t notes = 0;
    std::uint32_t word2 = 0, word3 = 0;
};
inline std::uint32_t Word0Of(const Thk& t, std::uint32_t kind) {
    return kind << 29 | (t.noValue ? 1u : 0u) << 28 | t.units << 26 | t.alarm << 23 | t.fast << 21 |
           t.scan << 19 | t.setup << 11 | t.resolution << 9 | ((t.value >> 16) & 0xF) << 5 |
           (t.eToE ? 1u : 0u) << 4;
}
inline IdEntry Head56(const Thk& t, std::uint32_t kind = 1) {
    IdEntry e;
    e.word0 = Word0Of(t, kind);
    e.valueLow = static_cast<std::uint16_t>(t.value & 0xFFFF);
    e.notesMask = t.notes;
    e.word2 = t.word2;
    e.word3 = t.word3;
    return e;
}
// A velocity reading: the thickness field holds the mark 0xFFFFA and the velocity sits in
// word2 and word3.
inline Thk Velocity(std::uint32_t velocity, std::uint32_t units) {
    Thk t;
    t.value = 0xFFFFA;
    t.units = units;
    t.word2 = velocity & 0xFFFF;
    t.word3 = ((velocity >> 16) & 0xF) << 16;
    return t;
}

inline SetupRecord56 SetupThicknessInches() {
    SetupRecord56 s;
    s.used = 1;
    // inch, resolution 1, ABSOLUTE difference, HIGH-LOW alarm
    s.modeFlags = 0u << 8 | 1u << 6 | 1u << 11 | 3u << 13;
    s.lowAlarm = 1000;
    s.highAlarm = 50000;
    s.diffRef = 20000;
    s.bsRange = 100000;
    s.alarmPercent = 10;
    s.transducer = 0;
    s.velocity = 23300;
    s.gainA = 4;
    s.gainB = 40;
    s.mbBlank = 5;
    s.ifBlank = -3;
    // computed B-scan resolution: factor 5, encoder 1; temperature compensation on
    s.optionFlags = 4u | 1u << 6 | 2u << 10 | 1u << 13;
    s.coatingVelocity = 9000;
    s.tempCoefficient = -123;
    s.tempCalibration = 212;
    s.name = "INCH PROBE";
    s.frequency = 50;
    s.slope = 235;
    s.c3Blank = 16;
    s.windowLength = 40;
    return s;
}

inline SetupRecord56 SetupVelocityMillimetres() {
    SetupRecord56 s;
    s.used = 1;
    // velocity mode, millimetres, PERCENT difference with no reference, PHASE REVERSAL alarm
    s.modeFlags = 1u << 4 | 1u << 8 | 1u << 10 | 2u << 11 | 5u << 13 | 2u;
    s.lowAlarm = 2540;
    s.highAlarm = 254000;
    s.velocity = 5918;
    s.gainA = 1;
    s.transducer = 3;
    s.optionFlags = 1u << 12 | 1u << 14 | 1u << 15;
    s.tempCoefficient = 45;
    s.tempCalibration = 68;
    s.name = "100% WET, COUPLED";
    s.measMode = 5u << 12;
    s.mbBlank = 100;
    s.ifBlank = 10;
    return s;
}

// LINEAR, gauge type 5: plain, empty, noted, velocity, A-scan and B-scan readings.
inline TvoBuilder LinearType5() {
    TvoBuilder b(kFileLinear, 5, 20);
    b.Grid("PIPE-", "", "", "", "", "001", "006").Order(1, 0, 0).IdCount(6).SetupCount(2);
    b.Description("NORTH LINE").Location("PLANT 7").InspectorId("JD-42");
    b.Note(0, "CORRODED").Note(1, "100% COVERED").Note(2, "PAINTED, DRY").Note(3, "SEE PHOTO");
    b.Setup56(0, SetupThicknessInches()).Setup56(2, SetupVelocityMillimetres());

    Thk plain;  // coating 0.500 and min/max
    plain.value = 12345;
    plain.notes = 0b1101;
    plain.fast = 2;
    plain.word2 = 500u << 16 | 11000;
    plain.word3 = 13000u << 16 | 1u << 2 | 1u;
    b.Entry(0, Head56(plain));

    Thk noted;
    noted.noValue = true;
    noted.notes = 0b10;
    noted.alarm = 2;
    b.Entry(2, Head56(noted));

    Thk velocity = Velocity(23300, 0);
    velocity.setup = 2;
    b.Entry(3, Head56(velocity));

    TvoThickness ascan;
    Thk ascanHead;  // millimetres, a difference against the setup's reference
    ascanHead.value = 4321;
    ascanHead.units = 1;
    ascanHead.word3 = 2u;
    ascan.head = Head56(ascanHead, 3);
    ascan.first = {4, 5, 6};
    ascan.second = {1, 2, 3};
    ascan.trailer = {
        {2, 1234}, {6, 1u << 14 | 1u << 10 | 2u << 8}, {10, 100}, {12, 200}, {16, 30}, {18, 150},
        {24, 7}};
    ascan.trailerValue = 25000;
    b.ThicknessEntry(4, ascan);

    TvoWaveform bscan;
    Thk bscanHead;
    bscanHead.value = 5000;
    bscanHead.scan = 1;
    bscan.head = Head56(bscanHead, 5);
    bscan.sampleCount = 3;
    bscan.samples = {1u << 12, 5000, 0x8000, 0, 0x0800 | 0x10, 1234};
    b.WaveformEntry(5, bscan);
    return b;
}

// 2D, gauge type 6: the TANK grid (columns A to C, rows 1 to 5, row first) with A-scans.
inline TvoBuilder TankType6() {
    TvoBuilder b(kFile2D, 6, 20);
    b.Grid("TANK", "", "", "A", "C", "1", "5").Order(1, 2, 0).IdCount(15).SetupCount(3);
    b.Description("TANK 4 SHELL").Location("EAST FARM").InspectorId("AB");
    b.Note(2, "LADDER");
    SetupRecord56 inches = SetupThicknessInches();
    SetupRecord56 coating = SetupVelocityMillimetres();
    coating.modeFlags = 1u << 8 | 1u << 6;  // thickness, millimetres, in coating mode
    b.Setup56(0, inches).Setup56(1, coating);

    Thk oxide;
    oxide.value = 2500;
    oxide.word2 = 300u << 16;
    oxide.word3 = 2u << 2 | 3u;  // oxide, MAX-MIN
    b.Entry(0, Head56(oxide));

    TvoThickness ten;
    Thk tenHead;
    tenHead.value = 15000;
    ten.head = Head56(tenHead, 3);
    for (std::uint16_t v = 1; v <= 10; ++v) {
        ten.first.push_back(v);
        ten.second.push_back(static_cast<std::uint16_t>(100 + v));
    }
    ten.trailer = {{2, 5},   {6, 3u << 12 | 1u << 11},
                   {8, 44},  {10, 20},
                   {12, 40}, {14, 60},
                   {16, 3},  {18, 10},
                   {20, 7},  {24, 1}};
    ten.trailerValue = 123456;
    b.ThicknessEntry(1, ten);

    TvoThickness empty;
    Thk emptyHead;
    emptyHead.value = 777;
    emptyHead.units = 1;
    emptyHead.setup = 1;
    empty.head = Head56(emptyHead, 3);
    empty.trailer = {{2, 250}, {6, 1u << 7}};
    empty.trailerValue = 1500;
    b.ThicknessEntry(6, empty);

    Thk two;
    two.noValue = true;
    two.notes = 0b11;
    b.Entry(7, Head56(two));
    Thk one;
    one.noValue = true;
    one.notes = 0b100;
    b.Entry(8, Head56(one));
    Thk none;
    none.noValue = true;
    b.Entry(9, Head56(none));
    Thk temperature;
    temperature.value = 9000;
    temperature.word2 = 212u << 16;
    temperature.word3 = 3u << 2;
    b.Entry(10, Head56(temperature));
    b.Entry(14, Head56(Velocity(23300, 1)));
    b.EntryCount(15);
    return b;
}

inline SetupRecord7 FlawSetupInches() {
    SetupRecord7 s;
    s.used = 1;
    s.velocity = 23300;
    s.zero = 150;
    s.referenceGain = -10;
    s.refGainStep = 10;
    s.gain = 235;
    s.delay = 0;
    s.range = 20000;
    s.frequency = 500;
    s.reject = 2560 | 1;        // 2 %, box 1: GATE 1 THICKNESS
    s.word26 = 23u << 8 | 38u;  // box 2 kind 23, box 3 AWS A VALUE
    s.gate1Start = 1000;
    s.gate1Width = 5000;
    s.gate1MinDepth = 800;
    s.gate1Level = 500;
    s.gate2Start = 2000;
    s.gate2Width = 3000;
    s.gate2MinDepth = 900;
    s.gate2Level = 250;
    s.gate1Alarm = 1;
    s.gate2Alarm = 2;
    s.angle = 45;
    s.angleBeamThickness = 10000;
    s.xValue = 400;
    s.waveRange = 30000;
    s.scanFlags = 1u | 1u << 1 | 1u << 3 | 1u << 4 | 5u << 7 | 1u << 13 | 2u << 14;
    s.dacMode = 1;
    s.dacCurve = 2;
    s.dacGain = 25;
    s.dacGainStep = 5;
    s.rlGain = -20;
    s.slGain = 0;
    s.elGain = 60;
    s.displayFlags = 1u | 1u << 3 | 1u << 4 | 1u << 6 | 1u << 10 | 1u << 13 | 1u << 15;
    s.powerFlags = 1u << 1 | 1u << 3 | 1u << 6 | 1u << 8 | 2u << 9 | 6u << 11;
    s.dacRect = 1;
    s.pipeDiameter = 60000;
    s.kFactor = 1.2345;
    s.encoderFactor = 0;
    return s;
}

inline SetupRecord7 FlawSetupMillimetresRf() {
    SetupRecord7 s = FlawSetupInches();
    s.displayFlags = 1u << 11 | 2u << 8;  // millimetres, THRU, RF rectification
    s.reject = 36;                        // box 1: gate 2 amplitude in percent
    s.word26 = 0;
    s.gate2Alarm = 1;
    s.gate2Level = 200;
    s.dacMode = 2;
    s.dacCurve = 3;
    s.scanFlags = 3u << 4 | 10u << 7;
    s.encoderFactor = 300;
    return s;
}

// 3D, gauge type 7: measurement boxes, an A-scan with peaks and DAC points, a B-scan.
inline TvoBuilder FlawType7() {
    TvoBuilder b(kFile3D, 7, 20);
    b.Grid("W", "A", "B", "1", "2", "1", "2").Order(1, 2, 3).IdCount(8).SetupCount(2);
    b.Description("WELD 12").Location("BAY").InspectorId("QA");
    b.Note(0, "ROOT").Note(4, "CAP");
    b.Setup7(0, FlawSetupInches()).Setup7(1, FlawSetupMillimetresRf());

    IdEntry boxes;  // setup 0, notes A and E, gate 1 alarm HIGH
    boxes.word0 = 1u << 29 | 0u << 24 | 1u << 21 | 0b10001;
    boxes.word1 = 12345;
    boxes.word2 = 77;
    boxes.word3 = 123u << 16;
    b.Entry(0, boxes);

    TvoThickness ascan;
    ascan.head.word0 = 1u << 16 | 1u << 17 | 1u << 22 | 2u << 23 | 0b1;  // setup 1, peaks, DAC
    ascan.flags = 1u << 3 | 1u << 9 | 5u << 13 | 2u << 10;
    ascan.values = {5000, 0, 0};
    ascan.secondCount = 4;
    for (std::uint16_t i = 0; i < 12; ++i)
        ascan.points.push_back(static_cast<std::uint16_t>((200 - i * 10) << 8 | (i * 7)));
    for (std::uint8_t i = 0; i < 12; ++i)
        ascan.peakBytes.push_back(static_cast<std::uint8_t>(90 + i));
    ascan.dacPairs = {{100, 400}, {300, 250}, {0, 300}, {200, 0}};
    ascan.finalValues = {256, 1000, 384, 16351};
    b.ThicknessEntry(1, ascan, 0);

    TvoWaveform bscan;
    bscan.head.word0 = 0u << 24;
    bscan.head.word1 = 0x7FFFFFFD;
    bscan.head.word2 = 500;
    bscan.head.word3 = 0;
    bscan.sampleCount = 2;
    bscan.samples = {2u << 12 | 0x0400, 1500, 0x0800, 0};
    b.WaveformEntry(2, bscan);

    IdEntry percent;  // setup 1: box 1 shows the amplitude percentage of the entry
    percent.word0 = 1u << 29 | 1u << 24 | 3u << 13;
    percent.word1 = 0x25;
    b.Entry(4, percent);
    b.EntryCount(8);
    return b;
}

// BOILER, gauge type 5: tubes 1 and 2, elevations 10 and 20 FT, custom test points.
inline TvoBuilder BoilerType5() {
    TvoBuilder b(kFileBoiler, 5, 19);
    b.Grid("B", "1", "2", "10", "20", "0", "1").Steps(1, 10, 1).Order(1, 2, 3).IdCount(8);
    b.ElevationUnit(2).CustomPoint(0, "TOP").CustomPoint(1, "BOTTOM");
    b.SetupCount(1).Setup56(0, SetupThicknessInches());
    Thk a;
    a.value = 31000;
    b.Entry(0, Head56(a));
    Thk c;
    c.value = 29950;
    c.alarm = 1;
    b.Entry(5, Head56(c));
    Thk d;
    d.noValue = true;
    d.notes = 0b101;
    b.Entry(7, Head56(d));
    b.EntryCount(8);
    return b;
}

// MANUAL, gauge type 5: stored ID texts, in storage order.
inline TvoBuilder ManualType5() {
    TvoBuilder b(kFileManual, 5, 24);
    b.Grid("M-", "", "", "", "", "1", "4").Pattern(2).IdCount(4).SetupCount(1);
    b.Setup56(0, SetupThicknessInches());
    b.StoredId(0, "VALVE-1").StoredId(1, "VALVE-2").StoredId(2, "PUMP 3").StoredId(3, "X");
    Thk a;
    a.value = 500;
    b.Entry(0, Head56(a));
    Thk c;
    c.value = 1250;
    c.units = 1;
    b.Entry(2, Head56(c));
    b.EntryCount(4);
    return b;
}

// 4D-MANUAL, gauge type 6: labelled dimensions of sizes 2, 2, 1, 2.
inline TvoBuilder Manual4DType6() {
    TvoBuilder b(kFile4DManual, 6, 20);
    b.LabelCounts(2, 2, 1, 2).Steps(1, 1, 1, 1).Order(1, 2, 3, 4).IdCount(8).SetupCount(1);
    b.PartLengths(4, 3, 2).PatchU8(0xFA, 5);
    b.Label(0, 0, "PT1").Label(0, 1, "PT2");
    b.Label(1, 0, "N").Label(1, 1, "S");
    b.Label(2, 0, "L1");
    b.Label(3, 0, "BLDG-A").Label(3, 1, "BLDG-B");
    b.Setup56(0, SetupThicknessInches());
    for (int n = 0; n < 8; n += 3) {
        Thk t;
        t.value = static_cast<std::uint32_t>(1000 + n * 111);
        b.Entry(static_cast<std::uint64_t>(n), Head56(t));
    }
    b.EntryCount(8);
    return b;
}

}  // namespace converter::samples
