// The library when its heap runs out: the exchange reports nothing received, hands out no
// block and leaks none. The program is linked with malloc and realloc wrapped, so a test can
// make the library's allocations fail from the n-th one on.
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "tests/commlib/SondlinkTestSupport.h"

namespace {

// Allocations that still succeed; negative: all of them.
long g_allocationsLeft = -1;

bool NextAllocationFails() {
    if (g_allocationsLeft < 0) return false;
    if (g_allocationsLeft == 0) return true;
    --g_allocationsLeft;
    return false;
}

}  // namespace

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_realloc(void* block, std::size_t size);

void* __wrap_malloc(std::size_t size) {
    return NextAllocationFails() ? nullptr : __real_malloc(size);
}

void* __wrap_realloc(void* block, std::size_t size) {
    return NextAllocationFails() ? nullptr : __real_realloc(block, size);
}
}

namespace sondlinktest {
namespace {

// Runs the export with the heap running out after `allocationsLeft` allocations.
int Starved(long allocationsLeft, const std::function<int()>& call) {
    g_allocationsLeft = allocationsLeft;
    const int result = call();
    g_allocationsLeft = -1;
    return result;
}

using OutOfMemoryTest = SondlinkTest;

// No block for the packet is no answer: the outputs keep what the caller had in them.
TEST_F(OutOfMemoryTest, OnePacketAnswerHandsOutNothingAndEndsTheConnection) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.Script("ver", "V1.00\n");
    char sentinel[] = "untouched";
    char* block = sentinel;
    int length = 77;
    ASSERT_EQ(SendCommandToGageExt("ver"), GAGE_OK);
    EXPECT_EQ(Starved(0, [&] { return GetResponseFromGage(&block, &length); }),
              GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(block, sentinel);
    EXPECT_EQ(length, 77);
    EXPECT_EQ(emu.OpenHandles(), 0);
}

class CollectOutOfMemoryTest : public SondlinkTest, public ::testing::WithParamInterface<long> {};

TEST_P(CollectOutOfMemoryTest, CollectedAnswersReportNoResponseAndHandOutNothing) {
    const long left = GetParam();
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    // 600 bytes take more than one growth of the answer block.
    gauge.ScriptPackets("dir /dev/datalog", std::vector<std::string>(10, std::string(60, 'L')));
    gauge.PutFile("/dev/datalog", "ABC.CSV", std::string(600, 'x'));

    char sentinel[] = "untouched";
    char* block = sentinel;
    int length = 77;
    EXPECT_EQ(Starved(left, [&] { return GetGageDirFileList(&block, &length); }),
              GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);

    block = sentinel;
    length = 77;
    EXPECT_EQ(Starved(left, [&] { return GetFileContentFromGage("ABC.CSV", &block, &length); }),
              GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);

    EXPECT_EQ(Starved(left, [&] { return GetFileFromGage("ABC.CSV", Folder().c_str()); }),
              GAGE_ERR_NO_RESPONSE);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "ABC.CSV"));

    block = sentinel;
    length = 77;
    ASSERT_EQ(SendCommandToGageExt("dir /dev/datalog"), GAGE_OK);
    EXPECT_EQ(Starved(left, [&] { return GetFileResponseFromGage(&block, &length); }),
              GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(emu.OpenHandles(), 0) << "every non-Ext export still ends its connection";

    // With memory back, the same exchange goes through.
    ASSERT_EQ(GetGageDirFileList(&block, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(block, length), std::string(600, 'L'));
}

// The heap out at the first block, or when the block has to grow.
INSTANTIATE_TEST_SUITE_P(Sondlink, CollectOutOfMemoryTest, ::testing::Values(0L, 1L));

}  // namespace
}  // namespace sondlinktest
