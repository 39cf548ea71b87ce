// The building blocks of the upgrade: block frames, the loader image table, the image kinds and
// the pause after the loader.
#include <gtest/gtest.h>

#include <string>

#include "UpgradeTestSupport.h"
#include "gaugelink/upgrade/DownloadBinPage.h"
#include "gaugelink/upgrade/UpgradeStages.h"

namespace {

using gaugelink::upgrade::FrameBlock;
using upgradetest::WorkFolder;
using upgradetest::WriteFile;

TEST(BlockFrame, CarriesTheBytesAndTheirSumHighByteFirst) {
    struct Case {
        const char* what;
        std::string data;
        std::string frame;
    };
    // Literals holding NUL bytes carry an explicit length, because std::string built from a plain
    // char pointer stops at the first NUL. In the first case 0x01 + 0x02 + 0xFF = 258 = 0x0102, so
    // the frame ends in 01 02; in the second 64 * 255 = 16320.
    const Case cases[] = {
        {"three bytes", std::string("\x01\x02\xFF", 3), std::string("\x01\x02\xFF\x01\x02", 5)},
        {"64 bytes of 0xFF sum to 0x3FC0", std::string(64, '\xFF'),
         std::string(64, '\xFF') + "\x3F\xC0"},
        {"the empty block at an exact end", "", std::string("\x00\x00", 2)},
        {"NUL bytes count as data", std::string("\x00\x80\x00", 3),
         std::string("\x00\x80\x00\x00\x80", 5)},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameBlock(c.data), c.frame) << c.what;
}

// The limit of 66 is 64 data bytes plus the two sum bytes, so 36 of the 100 bytes given here are
// left out.
TEST(BlockFrame, NeverWritesPastTheLargestFrame) {
    // A block request above the buffer is refused before framing; the framing itself cuts.
    EXPECT_EQ(FrameBlock(std::string(100, 'A')).size(), 66u);
}

TEST(LoaderImageTable, ChoosesImageUpdateAndEndpointByDevice) {
    struct Case {
        std::uint16_t vendor, product;
        const char* image;
        bool update;
        int endpoint;
    };
    // Vendor and product decide together: 0x0451 alone leads to two different images and
    // endpoints.
    const Case cases[] = {
        {0x0451, 0x9001, "morvboot.bin", false, 0x06},
        {0x0451, 0x9010, "Talvo_USB_update_encrypted.bin", false, 0x01},
        {0x237A, 0x1000, "Talvo_USB_update_unencrypted.bin", true, 0x01},
        {0x237A, 0x2000, "Talvo_USB_update_unencrypted.bin", true, 0x01},
        {0x237A, 0x1001, "Talvo_USB_update_unencrypted.bin", true, 0x01},
    };
    // An unlisted pair gives null, so the fatal ASSERT_NE must come before e is read.
    for (const Case& c : cases) {
        const auto* e = gaugelink::upgrade::FindLoaderImage(c.vendor, c.product);
        ASSERT_NE(e, nullptr) << std::hex << c.vendor << ":" << c.product;
        EXPECT_STREQ(e->imageName, c.image);
        EXPECT_EQ(e->updateRequest, c.update);
        EXPECT_EQ(e->dataEndpoint, c.endpoint);
    }
    EXPECT_EQ(gaugelink::upgrade::FindLoaderImage(0xFFFF, 0x7B15), nullptr);
}

TEST(ImageKind, OnlyTheThreeExactHeadersGoInOneStep) {
    WorkFolder work;
    struct Case {
        const char* name;
        std::string bytes;
        bool oneStep;
    };
    // Case matters and four bytes are enough: "MSTR" alone passes, "RPR" is too short. The \x7F
    // has its own literal because a hex escape takes in all hex digits after it, which would
    // include the E of "ELF".
    const Case cases[] = {
        {"rprc.bin", "RPRC\x01\x02", true},
        {"mstr.bin", "MSTR", true},
        {"tipa.bin", "TIPAxxxx", true},
        {"lower.bin", "rprc\x01\x02", false},
        {"short.bin", "RPR", false},
        {"other.bin",
         "\x7F"
         "ELF",
         false},
    };
    for (const Case& c : cases) {
        WriteFile(work / c.name, c.bytes);
        EXPECT_EQ(CDownloadBinPage::IsOneStepImage(work / c.name), c.oneStep) << c.name;
    }
    // A file that doesn't exist gives the same false as an unknown header.
    EXPECT_FALSE(CDownloadBinPage::IsOneStepImage(work / "missing.bin"));
}

// Zero and negative values select the default; a positive one is returned unchanged.
TEST(PauseAfterLoader, NotPositiveMeansTenSeconds) {
    EXPECT_EQ(CDownloadBinPage::PauseAfterLoaderMs(0), 10000);
    EXPECT_EQ(CDownloadBinPage::PauseAfterLoaderMs(-1), 10000);
    EXPECT_EQ(CDownloadBinPage::PauseAfterLoaderMs(2500), 2500);
}

}  // namespace
