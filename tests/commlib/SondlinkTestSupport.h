// Shared fixture of the library's tests: the library's static twin against the gauge
// emulator, both on one virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commlib/sondlink.h"
#include "platform/base/Clock.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace sondlinktest {

class SondlinkTest : public ::testing::Test {
protected:
    void TearDown() override {
        CloseUSB();
        SelectGageDirDev();
        EXPECT_EQ(emu.LeakReport(), "");
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    // Virtual milliseconds since the test began.
    std::int64_t NowMs() { return clock.NowMilliseconds(); }

    // The wire log without the enumeration lines.
    std::vector<gaugeemu::WireEvent> Events() const;
    // The bytes of every bulk write to the endpoint, in order.
    std::vector<std::string> Writes(int endpoint) const;
    // Names of the calls in order ("usb_open", "usb_bulk_write", ...).
    std::vector<std::string> Calls() const;
    // How often the call was made.
    long CountCalls(const std::string& call) const;
    // Index of the first (or last) event with this call name, -1 when none.
    int FirstCall(const std::string& call) const;
    int LastCall(const std::string& call) const;
    // Virtual time (ms) of an event.
    std::int64_t TimeMs(int index) const;
    // The bulk transfers, each as "<ms since the first event> <call text>".
    std::vector<std::string> Transfers() const;

    // A folder of this test, removed afterwards.
    const std::filesystem::path& Folder();
    // Writes a file into Folder() and gives its path.
    std::string PutLocalFile(const std::string& name, const std::string& bytes);
    static std::string ReadLocalFile(const std::filesystem::path& path);

    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};
    gaugeemu::Emulator emu;

private:
    std::filesystem::path folder_;
};

// Text of a block handed out by the library, freed.
std::string TakeBlock(char* block, int length);

// Ways in which bytes that belong to no answer wait on the wire when a listing or a fetch
// starts, on a gauge that holds "junk" and an empty packet at every connect and answers "ver"
// with "V1.00\n" (HoldStaleInput): the answer of an Ext command left unread, the command
// written again on a new connection, or both.
struct StaleInputSequence {
    const char* what;
    std::function<void(gaugeemu::Gauge&)> before;  // run before the listing or fetch
};
const std::vector<StaleInputSequence>& StaleInputSequences();
void HoldStaleInput(gaugeemu::Gauge& gauge);

// While it lives, this thread obeys file permissions even when it runs as root: the
// capabilities that override them leave its effective set, and come back afterwards. So a
// read-only folder is read-only for the library under test whoever runs the tests.
class ScopedFilePermissions {
public:
    ScopedFilePermissions();
    ~ScopedFilePermissions();
    ScopedFilePermissions(const ScopedFilePermissions&) = delete;
    ScopedFilePermissions& operator=(const ScopedFilePermissions&) = delete;

private:
    bool restore_ = false;
    unsigned saved_[2] = {};
};

// True when a new file can be created in the folder (it is removed again).
bool CanCreateFileIn(const std::filesystem::path& folder);

}  // namespace sondlinktest
