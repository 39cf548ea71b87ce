/*
 * Turns the emulator's wire log into lists, counts and indexes that tests can compare, and
 * supplies the files, stale input and permission changes they need. The log queries all go through
 * Events(), which drops the bus searches, so an index from FirstCall or LastCall fits TimeMs but
 * not the raw log. The temporary folder is made on first use and removed by the fixture's
 * TearDown. ScopedFilePermissions keeps the thread's effective capabilities between constructor
 * and destructor.
 */
#include "tests/commlib/SondlinkTestSupport.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sondlinktest {

// Built on the first call and kept for the whole run. An ASSERT inside one of the lambdas leaves
// only that lambda, so the calling test still goes on to its listing or fetch.
const std::vector<StaleInputSequence>& StaleInputSequences() {
    static const std::vector<StaleInputSequence> sequences = {
        {"answer of an Ext command left unread",
         [](gaugeemu::Gauge&) { ASSERT_EQ(SendCommandToGageExt("ver"), GAGE_OK); }},
        {"command written again on a new connection",
         [](gaugeemu::Gauge& g) { g.ForceWriteResult(0, 1); }},
        {"Ext command written again, its answer left unread",
         [](gaugeemu::Gauge& g) {
             // Armed before the send so that "ver" is the write it hits. In the entry above
             // nothing is sent here, and the forced result waits for the command of the listing or
             // fetch.
             g.ForceWriteResult(0, 1);
             ASSERT_EQ(SendCommandToGageExt("ver"), GAGE_OK);
         }},
    };
    return sequences;
}

void HoldStaleInput(gaugeemu::Gauge& gauge) {
    gauge.Script("ver", "V1.00\n");
    gauge.SetPendingAtConnect({"junk", ""});
}

std::vector<gaugeemu::WireEvent> SondlinkTest::Events() const {
    std::vector<gaugeemu::WireEvent> out;
    for (const auto& e : emu.Events()) {
        if (e.call != "usb_find_devices") out.push_back(e);
    }
    return out;
}

std::vector<std::string> SondlinkTest::Writes(int endpoint) const {
    char ep[16];
    // Endpoint 2 becomes "ep=0x02", the form searched for in the call's argument text.
    std::snprintf(ep, sizeof ep, "ep=0x%02x", endpoint);
    std::vector<std::string> out;
    for (const auto& e : Events()) {
        if (e.call == "usb_bulk_write" && e.args.find(ep) != std::string::npos)
            out.push_back(e.bytes);
    }
    return out;
}

std::vector<std::string> SondlinkTest::Calls() const {
    std::vector<std::string> out;
    for (const auto& e : Events()) out.push_back(e.call);
    return out;
}

long SondlinkTest::CountCalls(const std::string& call) const {
    const std::vector<std::string> calls = Calls();
    return std::count(calls.begin(), calls.end(), call);
}

int SondlinkTest::FirstCall(const std::string& call) const {
    const auto events = Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].call == call) return static_cast<int>(i);
    }
    return -1;
}

int SondlinkTest::LastCall(const std::string& call) const {
    const auto events = Events();
    // The test comes before the decrement, so the unsigned index runs from size - 1 to 0 and an
    // empty log skips the loop.
    for (std::size_t i = events.size(); i-- > 0;) {
        if (events[i].call == call) return static_cast<int>(i);
    }
    return -1;
}

// An index of -1 makes at() throw. Fractions of a millisecond are cut off: 1999 us gives 1.
std::int64_t SondlinkTest::TimeMs(int index) const { return Events().at(index).timeUs / 1000; }

std::vector<std::string> SondlinkTest::Transfers() const {
    const std::vector<gaugeemu::WireEvent> events = Events();
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.call != "usb_bulk_write" && e.call != "usb_bulk_read") continue;
        out.push_back(std::to_string((e.timeUs - events.front().timeUs) / 1000) + " " +
                      e.CallText());
    }
    return out;
}

const std::filesystem::path& SondlinkTest::Folder() {
    if (folder_.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sondlink-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern holds the real folder name
        // afterwards.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
        folder_ = pattern;
    }
    return folder_;
}

std::string SondlinkTest::PutLocalFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = Folder() / name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string SondlinkTest::ReadLocalFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string TakeBlock(char* block, int length) {
    // Copying by length keeps NUL bytes inside the block. The copy must come before the free,
    // after which the caller's pointer is dead.
    std::string text = block ? std::string(block, length) : std::string();
    SondlinkFreeMem(block);
    return text;
}

namespace {

constexpr unsigned kOverrideCaps = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool GetCaps(__user_cap_data_struct* data) {
    // Version 3 of this interface fills two structs, so data must point to an array of two. Pid 0
    // means the calling thread.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct* data) {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ScopedFilePermissions::ScopedFilePermissions() {
    __user_cap_data_struct data[2] = {};
    if (!GetCaps(data)) return;
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    if ((data[0].effective & kOverrideCaps) == 0) return;
    // Only the effective set is cut. The permitted set keeps both capabilities, which lets the
    // destructor raise them again.
    data[0].effective &= ~kOverrideCaps;
    restore_ = SetCaps(data);
}

ScopedFilePermissions::~ScopedFilePermissions() {
    if (!restore_) return;
    __user_cap_data_struct data[2] = {};
    if (!GetCaps(data)) return;
    data[0].effective = saved_[0];
    data[1].effective = saved_[1];
    SetCaps(data);
}

bool CanCreateFileIn(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / "probe";
    // O_EXCL refuses an existing "probe", so the unlink below only removes a file made here.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

}  // namespace sondlinktest
