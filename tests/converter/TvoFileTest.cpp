// The byte source and the read primitives: byte order, the five-byte fields, bounded texts,
// the error lines, and that reads go through the block cache.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "TestFiles.h"
#include "converter/TvoFile.h"

namespace converter {

namespace {

class TvoFileTest : public testing::Test {
protected:
    void Open(const std::vector<std::uint8_t>& bytes) {
        path_ = ScratchDir() + "/f.TVO";
        ASSERT_TRUE(WriteBytesToFile(path_, bytes));
        ASSERT_TRUE(file_.Open(path_));
    }
    std::string path_;
    TvoFile file_;
};

TEST_F(TvoFileTest, NumbersAreBigEndianAndFiveByteFieldsDropTheirFirstByte) {
    Open({0x12, 0x34, 0x56, 0x78, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00});
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t u40 = 0;
    ASSERT_TRUE(ReadU16At(file_, 0, &u16));
    EXPECT_EQ(u16, 0x1234);
    ASSERT_TRUE(ReadU32At(file_, 0, &u32));
    EXPECT_EQ(u32, 0x12345678u);
    ASSERT_TRUE(Read40At(file_, 4, &u40));
    EXPECT_EQ(u40, 5u);  // 01 00 00 00 05
    ASSERT_TRUE(Read40At(file_, 9, &u40));
    EXPECT_EQ(u40, 256u);  // 00 00 00 01 00
}

TEST_F(TvoFileTest, SamplesAreLittleEndian) {
    Open({0x34, 0x12, 0xFF, 0x00});
    std::uint16_t s[2] = {0, 0};
    ASSERT_TRUE(ReadSamplesAt(file_, 0, s, 2));
    EXPECT_EQ(s[0], 0x1234);
    EXPECT_EQ(s[1], 0x00FF);
}

TEST_F(TvoFileTest, TextsEndAtTheirNulWithinTheirField) {
    Open({'A', 'B', 0, 'C', 'D', 'E'});
    std::string text;
    bool unterminated = true;
    ASSERT_TRUE(ReadTextAt(file_, 0, 3, &text, &unterminated));
    EXPECT_EQ(text, "AB");
    EXPECT_FALSE(unterminated);
    ASSERT_TRUE(ReadTextAt(file_, 2, 1, &text));
    EXPECT_EQ(text, "");
    // Two bytes without a NUL in a field of two fail, without a line of their own.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadTextAt(file_, 0, 2, &text, &unterminated));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(unterminated);
    EXPECT_EQ(text, "AB");
}

TEST_F(TvoFileTest, EachFailedReadPrintsExactlyOneLine) {
    Open({1, 2, 3});
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t u64 = 0;
    std::string text;
    struct Case {
        const char* what;
        std::function<int()> read;
        const char* line;
    } cases[] = {
        {"u16 whose second byte is past the end", [&] { return ReadU16At(file_, 2, &u16); },
         "ERROR: FS_READ_ERROR.\n"},
        {"u32 past the end", [&] { return ReadU32At(file_, 0, &u32); }, "ERROR: FS_READ_ERROR.\n"},
        {"five-byte field past the end", [&] { return Read40At(file_, 1, &u64); },
         "ERROR: FS_READ_ERROR.\n"},
        {"text running into the end", [&] { return ReadTextAt(file_, 0, 10, &text); },
         "ERROR: FS_READ_ERROR.\n"},
        {"offset beyond 32-bit file positions",
         [&] { return ReadU16At(file_, 0x80000000ull, &u16); }, "ERROR: FS_SEEK_ERROR.\n"},
        {"huge offset", [&] { return ReadU32At(file_, ~0ull - 1, &u32); },
         "ERROR: FS_SEEK_ERROR.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.read(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST_F(TvoFileTest, FieldByFieldReadingIsServedByTheBlockCache) {
    std::vector<std::uint8_t> bytes(100000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    Open(bytes);
    std::uint8_t v = 0;
    for (std::uint64_t i = 0; i < 4096; ++i) {
        ASSERT_TRUE(ReadByteAt(file_, i, &v));
        ASSERT_EQ(v, bytes[i]);
    }
    EXPECT_EQ(file_.SystemReads(), 1u);
    // Going back and forth between the entry table and a distant record reuses both blocks.
    for (int round = 0; round < 100; ++round) {
        ASSERT_TRUE(ReadByteAt(file_, 10, &v));
        ASSERT_TRUE(ReadByteAt(file_, 90000, &v));
        ASSERT_EQ(v, bytes[90000]);
    }
    EXPECT_EQ(file_.SystemReads(), 2u);
}

TEST_F(TvoFileTest, RangesReadAheadServeTheirReadsUntilTheirSlotIsReadAgain) {
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
    Open(bytes);
    // Two distant ranges in one slot, a third in the other, one past the end of the file.
    file_.ReadAhead(0, {{1000, 100}, {200000, 5000}});
    file_.ReadAhead(1, {{100000, 16}, {400000, 16}});
    EXPECT_EQ(file_.SystemReads(), 3u);
    std::uint8_t v[16];
    for (std::uint64_t at : {1000u, 1084u, 200000u, 204984u, 100000u}) {
        ASSERT_EQ(file_.ReadBytes(at, v, 16), TvoFile::kReadOk);
        EXPECT_EQ(v[15], bytes[at + 15]);
    }
    EXPECT_EQ(file_.SystemReads(), 3u);
    EXPECT_NE(file_.PeekHeld(1050, 16), nullptr);
    // A read reaching past its range, or outside all of them, goes to the file.
    EXPECT_EQ(file_.PeekHeld(1090, 16), nullptr);
    ASSERT_EQ(file_.ReadBytes(1090, v, 16), TvoFile::kReadOk);
    EXPECT_EQ(v[15], bytes[1105]);
    EXPECT_EQ(file_.SystemReads(), 4u);
    // Reading the slot again drops its ranges and keeps the other slot's.
    file_.ReadAhead(0, {});
    EXPECT_EQ(file_.PeekHeld(200000, 16), nullptr);
    EXPECT_NE(file_.PeekHeld(100000, 16), nullptr);
}

TEST_F(TvoFileTest, ARangeTheFileHoldsInPartFailsPastItsEndAsAnyRead) {
    std::vector<std::uint8_t> bytes(5000, 7);
    Open(bytes);
    file_.ReadAhead(0, {{4000, 2000}});
    std::uint8_t v[16];
    EXPECT_EQ(file_.ReadBytes(4984, v, 16), TvoFile::kReadOk);
    EXPECT_EQ(file_.PeekHeld(4990, 16), nullptr);
    EXPECT_EQ(file_.ReadBytes(4990, v, 16), TvoFile::kReadFailed);
    // Nothing is printed until a read primitive fails.
    testing::internal::CaptureStdout();
    file_.ReadAhead(0, {{4000, 2000}, {6000, 100}});
    std::uint32_t word = 0;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadU32At(file_, 4998, &word), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: FS_READ_ERROR.\n");
}

TEST_F(TvoFileTest, TheInputIsOpenedReadOnly) {
    Open({1, 2, 3});
    file_.Close();
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    EXPECT_TRUE(file_.Open(path_));
    EXPECT_FALSE(file_.Open(path_ + ".missing"));
}

}  // namespace

}  // namespace converter
