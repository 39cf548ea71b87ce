// Reading n through GetRecord: the kinds of an entry, the thickness and waveform records of
// both gauge families, the limits of their counts, and the per-entry texts.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "converter/DlSession.h"

namespace converter {

namespace {

// Writes a built file, opens it and reads single entries from it. The layout filled in while
// writing gives the tests the offsets of the records. The entry and record members are reused by
// each Get of a test, so data left over from an earlier reading would show up in a later check.
class RecordsTest : public testing::Test {
protected:
    void Open(const TvoBuilder& b) {
        path_ = ScratchDir() + "/in.TVO";
        ASSERT_TRUE(b.WriteFile(path_, &layout_));
        ASSERT_EQ(OpenSession(s_, path_), 1);
    }
    // GetRecord of reading n, keeping what it printed.
    int Get(std::uint64_t n, int readSamples = 1) {
        testing::internal::CaptureStdout();
        const int ok = GetRecord(s_, n, &entry_, &thk_, &wave_, readSamples);
        printed_ = testing::internal::GetCapturedStdout();
        return ok;
    }
    std::string path_, printed_;
    TvoLayout layout_;
    DlSession s_;
    IdEntry entry_;
    ThicknessRecord thk_;
    WaveformRecord wave_;
};

TEST_F(RecordsTest, EntryKindsDecideWhatIsRead) {
    TvoBuilder b = SampleFile2D();
    IdEntry e;
    // The kind sits in the top three bits of word0, hence the shift by 29.
    e.word0 = kKindThicknessHead << 29;  // a record head where an entry belongs
    b.Entry(2, e);
    e.word0 = 6u << 29;
    b.Entry(3, e);
    e.word0 = kKindWaveformHead << 29;
    b.Entry(6, e);
    e.word0 = 7u << 29;
    b.Entry(7, e);
    TvoWaveform w;
    // The count is in pairs: 1 stands for two samples.
    w.sampleCount = 1;
    w.samples = {1, 2};
    // The returned index finds this record's offset in layout_ once the file is written.
    const int wave = b.WaveformEntry(5, w);
    Open(b);
    // Entry 5 points at the waveform; entry 1's record becomes the target of a kind 4 entry
    // in the second file below.
    struct Case {
        std::uint64_t n;
        int result;
        std::uint32_t kind;
    } cases[] = {
        {0, 1, kKindInEntry},        // the reading is in the entry
        {1, 1, kKindThicknessRef},   // thickness record read
        {2, 0, kKindThicknessHead},  // a head kind in the table
        {3, 1, 6},                   // counts as empty
        {4, 1, kKindWaveformRef},
        {5, 1, kKindWaveformRef},
        {6, 0, kKindWaveformHead},  // a record head where an entry belongs
        {7, 1, 7},                  // counts as empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Get(c.n), c.result);
        // The kind is checked for refused entries too: the entry itself is delivered even when
        // GetRecord returns 0.
        EXPECT_EQ(EntryKind(entry_), c.kind);
        EXPECT_EQ(printed_, "");
    }
    // Read again because the loop left entry 7 in entry_.
    EXPECT_EQ(Get(0), 1);
    EXPECT_EQ(entry_.valueLow, 0x1234);
    // The mask removes the three kind bits and leaves the 29 bits below them.
    EXPECT_EQ(entry_.word0 & 0x1FFFFFFF, 0x100u);

    // Kinds that do not match their record give 0 without a line.
    TvoBuilder bad = SampleFile2D();
    IdEntry toWave;
    toWave.word0 = kKindThicknessRef << 29;
    // The offset comes from the first file. It holds for this one as well because the same records
    // are added in the same order, the waveform for entry 5 included.
    toWave.word1 = static_cast<std::uint32_t>(layout_.recordOffsets[wave]);
    bad.Entry(2, toWave);
    IdEntry toThickness;
    toThickness.word0 = kKindWaveformRef << 29;
    toThickness.word1 = static_cast<std::uint32_t>(layout_.recordOffsets[0]);
    bad.Entry(3, toThickness);
    TvoWaveform w2 = w;
    bad.WaveformEntry(5, w2);
    Open(bad);
    EXPECT_EQ(Get(2), 0);
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(Get(3), 0);
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(Get(3, 0), 1);  // without samples the head is not judged
}

TEST_F(RecordsTest, ThicknessRecordOfGaugeTypes5And6) {
    TvoBuilder b = SampleFile2D();
    TvoThickness t;
    // 318 values fill both arrays completely. The second list starts at 1000, so mixing up the two
    // would be noticed.
    for (int i = 0; i < 318; ++i) {
        t.first.push_back(static_cast<std::uint16_t>(i));
        t.second.push_back(static_cast<std::uint16_t>(1000 + i));
    }
    t.head.word2 = 0xCAFE;
    // Each pair is a slot number and its value: {2, 11} puts 11 into slot 2. The other slots are
    // not set.
    t.trailer = {{2, 11}, {6, 0xC000}, {8, 0xFFFE}, {20, 5}, {22, 6}, {24, 7}};
    t.trailerValue = 0x00050006;
    b.ThicknessEntry(2, t);
    TvoThickness empty;
    b.ThicknessEntry(3, empty);
    Open(b);
    ASSERT_EQ(Get(2), 1) << printed_;
    EXPECT_EQ(thk_.count, 318);
    EXPECT_EQ(thk_.first[317], 317);
    EXPECT_EQ(thk_.second[0], 1000);
    EXPECT_EQ(thk_.second[317], 1317);
    EXPECT_EQ(thk_.head.word2, 0xCAFEu);
    EXPECT_EQ(thk_.trailer[2], 11);
    EXPECT_EQ(thk_.trailer[6], 0xC000);
    EXPECT_EQ(thk_.trailer[8], 0xFFFE);
    EXPECT_EQ(thk_.trailer[24], 7);
    EXPECT_EQ(thk_.trailerValue, 0x00050006u);
    // Has to follow the read of the full record: only then does a 0 in the arrays prove that they
    // were cleared.
    ASSERT_EQ(Get(3), 1) << printed_;
    EXPECT_EQ(thk_.count, 0);
    EXPECT_EQ(thk_.first[0], 0);  // nothing of the previous reading is left
    EXPECT_EQ(thk_.second[317], 0);
}

TEST_F(RecordsTest, CountsAboveTheRoomOfTheArraysAreRefused) {
    TvoBuilder b = SampleFile2D();
    TvoThickness t;
    t.first.assign(318, 1);
    t.second.assign(318, 2);
    // The count in the record now says 319, one more than the arrays hold, while the lists still
    // have 318 values.
    t.count = 319;
    b.ThicknessEntry(2, t);
    TvoWaveform w;
    w.sampleCount = 20001;  // 2 x c = 40002 samples
    // Only 100 samples are stored, although the count asks for 40002 and the limit is 40000.
    w.samples.assign(100, 0);
    b.WaveformEntry(3, w);
    Open(b);
    EXPECT_EQ(Get(2), 0);
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(Get(3), 0);
    EXPECT_EQ(printed_, "");
}

TEST_F(RecordsTest, WaveformSamplesAreLittleEndianAndTheFullFlagReads40000) {
    TvoBuilder b = SampleFile2D();
    TvoWaveform full;
    full.sampleCount = 3;  // ignored when the full flag is set
    full.fullFlag = 1;
    // The product is cut to 16 bits: the last sample is 119997 - 65536 = 54461. The low bytes keep
    // changing, so a shifted or swapped read would not match.
    for (int i = 0; i < 40000; ++i) full.samples.push_back(static_cast<std::uint16_t>(i * 3));
    b.WaveformEntry(2, full);
    TvoWaveform none;
    b.WaveformEntry(3, none);
    Open(b);
    // Entry 4 is the waveform of the sample file: a count of 2 gives 4 samples.
    ASSERT_EQ(Get(4), 1);
    EXPECT_EQ(wave_.sampleCount, 2);
    ASSERT_EQ(wave_.samplesRead, 4u);
    EXPECT_EQ(wave_.samples[0], 0x1234);  // stored as 34 12
    EXPECT_EQ(wave_.samples[3], 0x8000);
    ASSERT_EQ(Get(2), 1);
    ASSERT_EQ(wave_.samplesRead, 40000u);
    EXPECT_EQ(wave_.samples[39999], static_cast<std::uint16_t>(39999 * 3));
    // Read after the full waveform, so the 0 must replace the 40000 left in samplesRead.
    ASSERT_EQ(Get(3), 1);
    EXPECT_EQ(wave_.samplesRead, 0u);
    ASSERT_EQ(Get(4, 0), 1);  // the head only
    EXPECT_EQ(EntryKind(wave_.head), kKindWaveformHead);
    EXPECT_EQ(wave_.samplesRead, 0u);
}

TEST_F(RecordsTest, FlawDetectorThicknessRecordsClearTheirPeakAndDacLists) {
    // The arguments are file type, gauge type and file version. The version matters here, as the
    // final values are expected from version 9 but not from version 8.
    TvoBuilder b(kFile2D, 7, 9);
    b.Grid("", "", "", "A", "B", "1", "3");
    TvoThickness both;
    // Bit 3 announces the peak list and bit 9 the DAC pairs. The records below set both, one or
    // neither.
    both.flags = (1 << 3) | (1 << 9);
    // A point packs two bytes: the low one goes to first and the high one to second, so 0x0102
    // gives 2 and 1.
    both.points = {0x0102, 0x0304, 0x0506};
    both.peakBytes = {10, 11, 12};
    both.dacPairs = {{100, 80}, {200, 40}};
    both.finalValues = {1, 2, 3, 4};
    both.values = {7, 8, 9};
    both.secondCount = 5;
    b.ThicknessEntry(0, both);
    TvoThickness peaksOnly;
    peaksOnly.flags = 1 << 3;
    peaksOnly.points = {0xFFFF, 0};
    peaksOnly.peakBytes = {20, 21};
    b.ThicknessEntry(1, peaksOnly);
    TvoThickness neither;
    neither.head.word0 = (1u << 16) | (1u << 22);  // asks for both lists
    neither.points = {1};
    b.ThicknessEntry(2, neither);
    Open(b);
    ASSERT_EQ(Get(0), 1) << printed_;
    EXPECT_EQ(thk_.count, 3);
    EXPECT_EQ(thk_.first[0], 0x02);
    EXPECT_EQ(thk_.second[0], 0x01);
    EXPECT_EQ(thk_.second[2], 0x05);
    EXPECT_EQ(thk_.peaks[0], 10);
    EXPECT_EQ(thk_.peaks[1], 11);
    EXPECT_EQ(thk_.peaks[2], 12);
    EXPECT_EQ(thk_.dacPairs[1].position, 200);
    EXPECT_EQ(thk_.dacPairs[1].amplitude, 40);
    EXPECT_EQ(thk_.finalValues[3], 4);
    EXPECT_EQ(thk_.values[2], 9u);
    EXPECT_EQ(thk_.secondCount, 5);
    ASSERT_EQ(Get(1), 1);
    EXPECT_EQ(thk_.peaks[0], 20);
    EXPECT_EQ(thk_.peaks[1], 21);
    // This record has two points, so the third peak must be 0 and not the 12 of the reading
    // before. Without bit 9 the DAC pairs are cleared as well.
    EXPECT_EQ(thk_.peaks[2], 0);
    EXPECT_EQ(thk_.dacPairs[0].position, 0);
    ASSERT_EQ(Get(2), 1);
    // Both arrays are walked to their ends, because leftovers could sit behind the part a short
    // record fills.
    for (std::uint16_t p : thk_.peaks) ASSERT_EQ(p, 0);
    for (const DacPair& d : thk_.dacPairs) ASSERT_EQ(d.amplitude, 0);
}

TEST_F(RecordsTest, OlderFlawDetectorFilesHaveNoFinalValues) {
    TvoBuilder b(kFile2D, 7, 8);
    b.Grid("", "", "", "A", "B", "1", "3");
    TvoThickness t;
    t.points = {1};
    // These values must not show up in the record of a version 8 file; the field reads as 0.
    t.finalValues = {9, 9, 9, 9};
    b.ThicknessEntry(0, t);
    Open(b);
    ASSERT_EQ(Get(0), 1);
    EXPECT_EQ(thk_.finalValues[0], 0);
}

TEST_F(RecordsTest, StoredIdTextsOfManualFiles) {
    TvoBuilder b(kFileManual, 5);
    // One text shorter than the field, one that fills it without room for a NUL, and one of the
    // longest proper length.
    b.StoredId(0, "PIPE-7").StoredId(1, std::string(21, 'Q')).StoredId(2, std::string(20, 'R'));
    IdEntry e;
    e.word0 = kKindInEntry << 29;
    b.Entry(0, e);
    Open(b);
    // The usual 16 bytes of an entry plus 21 bytes for the stored ID.
    EXPECT_EQ(layout_.entrySize, 37u);
    EXPECT_EQ(EntrySize(s_), 37u);
    std::string id;
    ASSERT_EQ(ReadStoredIdText(s_, 0, &id), 1);
    EXPECT_EQ(id, "PIPE-7");
    ASSERT_EQ(ReadStoredIdText(s_, 1, &id), 1);
    EXPECT_EQ(id, std::string(20, 'Q'));  // 21 characters without a NUL are cut to 20
    // For this file type the general call returns the stored text, not one made by the generator.
    ASSERT_EQ(GetIdText(s_, 2, &id, 1), 1);
    EXPECT_EQ(id, std::string(20, 'R'));
    testing::internal::CaptureStdout();
    // Only entries 0 to 2 exist. The failure prints a single line and empties the text, which
    // still held the 20 letters R.
    EXPECT_EQ(GetIdText(s_, 3, &id, 1), 0);  // past the end of the table
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: FS_READ_ERROR.\n");
    EXPECT_EQ(id, "");
}

TEST_F(RecordsTest, CustomPointNamesAreBoundedByTheirTable) {
    TvoBuilder b(kFileLinearCpt, 5);
    // 0 and 19 are the first and last places of the table, so both ends are checked along with the
    // first index behind it.
    b.Grid("", "", "", "", "", "01", "20").CustomPoint(0, "INLET").CustomPoint(19, "OUTLET");
    Open(b);
    EXPECT_EQ(GetCustomPointName(s_, 0), "INLET");
    EXPECT_EQ(GetCustomPointName(s_, 19), "OUTLET");
    EXPECT_EQ(GetCustomPointName(s_, 20), "");
    // The largest 64-bit index would wrap round in an offset calculation, so it is tried as well
    // as the neighbouring 20.
    EXPECT_EQ(GetCustomPointName(s_, ~0ull), "");
}

TEST_F(RecordsTest, SetupsOfTheFlawDetectorLayout) {
    TvoBuilder b(kFile2D, 7);
    b.Grid("", "", "", "A", "B", "1", "3");
    SetupRecord7 f;
    f.used = 1;
    // Four different bytes, so a wrong byte order would be seen. The negative gain below does the
    // same for the sign.
    f.velocity = 0x12345678;
    f.referenceGain = -20;
    f.gate1Alarm = 3;
    f.gate2Alarm = 4;
    f.dacMode = 2;
    f.dacCurve = 9;
    f.displayFlags = 0x1234;
    f.powerFlags = 0x5678;
    f.dacRect = 0x9ABC;
    f.kFactor = 1.2345;
    f.encoderFactor = 0x0304;
    // A high slot is used and slot 0 stays empty, so a record stored or read at the wrong index
    // would fail one of the checks.
    b.Setup7(31, f);
    Open(b);
    // Gauge type 7 fills the fd member of a setup; the thk member belongs to the other layout.
    const SetupRecord7& r = s_.setups[31].fd;
    EXPECT_EQ(r.used, 1u);
    EXPECT_EQ(r.velocity, 0x12345678u);
    EXPECT_EQ(r.referenceGain, -20);
    EXPECT_EQ(r.gate1Alarm, 3);
    EXPECT_EQ(r.gate2Alarm, 4);
    EXPECT_EQ(r.dacMode, 2);
    EXPECT_EQ(r.dacCurve, 9);
    EXPECT_EQ(r.displayFlags, 0x1234);
    EXPECT_EQ(r.powerFlags, 0x5678);
    EXPECT_EQ(r.dacRect, 0x9ABC);
    EXPECT_DOUBLE_EQ(r.kFactor, 1.2345);
    EXPECT_EQ(r.encoderFactor, 0x0304u);
    EXPECT_EQ(s_.setups[0].fd.used, 0u);
}

}  // namespace

}  // namespace converter
