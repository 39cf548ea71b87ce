// The readings and the display the Excel page shares with its reader thread, without any
// window: what a run of packets queues, a waveform and its title cut between packets.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tools/excel/ExcelReaderTexts.h"

namespace {

TEST(ExcelReaderTexts, AHeldPacketIsQueuedUnlessTheTitleGoesOn) {
    struct Case {
        std::vector<std::string> packets;  // the last one may be the end packet ("\xFF")
        bool silenceAfter;
        std::vector<std::string> queued;
    } cases[] = {
        {{"0.5 IN\r\n"}, false, {"0.5 IN"}},
        {{"A-SCAN,MAX DATA,512", "1,2", "3\xFF"}, false, {}},
        {{"A-SCAN,MA", "X DATA,512", "1,2"}, true, {}},
        {{"A-SCAN,M", "A", "X DATA"}, true, {}},
        {{"1.0 IN,", "2.0 IN"}, false, {"1.0 IN,", "2.0 IN"}},
        {{"1.0 IN,MAX", "\xFF"}, false, {"1.0 IN,MAX"}},
        {{"1.0 IN,MAX D"}, true, {"1.0 IN,MAX D"}},
        {{"1.0 IN,MAX D"}, false, {}},  // still held: the title may go on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.packets));
        ExcelReaderTexts texts;
        for (const std::string& p : c.packets) texts.AddPacket(p, p.back() == '\xFF');
        if (c.silenceAfter) texts.ReleaseHeld();
        const std::deque<std::string> queued = texts.TakePending();
        EXPECT_EQ(std::vector<std::string>(queued.begin(), queued.end()), c.queued);
    }
}

// A gauge that sends without an end packet: the display keeps only its last bytes, and a
// waveform title it no longer holds still keeps what follows from being readings.
TEST(ExcelReaderTexts, TheDisplayStaysBoundedAndAWaveformStaysOneUntilItsEnd) {
    ExcelReaderTexts texts;
    texts.AddPacket("A-SCAN,MAX DATA,512", false);
    for (int i = 0; i < 1000; ++i)
        texts.AddPacket("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,", false);
    EXPECT_EQ(texts.Display().size(), ExcelReaderTexts::kDisplayBytes);
    EXPECT_TRUE(texts.TakePending().empty());
    texts.AddPacket("\xFF\xFF", true);
    EXPECT_EQ(texts.Display(), "");
    for (int i = 0; i < 1000; ++i) texts.AddPacket("0.2500 IN", false);
    EXPECT_EQ(texts.Display().size(), ExcelReaderTexts::kDisplayBytes);
    EXPECT_EQ(texts.TakePending().size(), 1000u);
}

}  // namespace
