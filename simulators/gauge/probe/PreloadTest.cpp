// The preloaded emulator under an unchanged program linked to the real libusb: the scenario
// file builds the bus, the wire log file records the exchange.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Returns what the command writes to standard output. Standard error is caught only if the command
// says 2>&1, the exit status is dropped, and a failed popen looks like a program that printed
// nothing.
std::string RunShell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// A file that cannot be opened gives empty text, so a missing log fails the searches in the test.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PreloadedEmulator, ServesTheScenarioAndWritesTheWireLog) {
    const std::string dir = std::getenv("HOME");
    const std::string scenario = dir + "/preload-scenario.txt";
    const std::string log = dir + "/preload-wire.log";
    // The temporary stream closes at the end of this statement, so the whole scenario is on disk
    // before the probe starts.
    std::ofstream(scenario) << "device 0x1234 0x5678\n"
                               "gauge old\n"
                               "file \"/dev/datalog\" \"A.CSV\" \"LINEAR\" \"12/18/2026 09:45:00\" "
                               "\"x\"\n";
    // A log left by an earlier run could satisfy the searches below.
    std::remove(log.c_str());
    // A sanitizer runtime would insist on coming first in the library list.
    const std::string env = "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" PRELOAD_LIBRARY
                            " VARNIX_EMU_SCENARIO=" +
                            scenario + " VARNIX_EMU_LOG=" + log + " ";
    const std::string out = RunShell(env + PROBE_PROGRAM " 'dir /dev/datalog'");
    // The probe escapes CR and LF and ends each packet with a newline of its own: one listing
    // packet, then the end packet.
    EXPECT_EQ(out, "A.CSV,LINEAR,12/18/2026 09:45:00,\\x0d\\x0a\n\\xff\\xff\n");
    const std::string wire = ReadText(log);
    // The decoy is device 002 and the gauge 003. The probe passes over the decoy, as 0x1234 is
    // neither vendor it looks for.
    EXPECT_NE(wire.find("usb_open 001/003 ffff:7b15 -> 0\n"), std::string::npos) << wire;
    EXPECT_NE(wire.find("usb_bulk_write ep=0x02 len=16 timeout=5000 \"dir /dev/datalog\" -> 16"),
              std::string::npos)
        << wire;
    // The probe reads until a call fails, so its last read is this time-out.
    EXPECT_NE(wire.find("usb_bulk_read ep=0x82 len=64 timeout=100 \"\" -> -110"), std::string::npos)
        << wire;
}

TEST(PreloadedEmulator, ABrokenScenarioIsReportedAndLeavesAnEmptyBus) {
    const std::string scenario = std::string(std::getenv("HOME")) + "/preload-bad.txt";
    std::ofstream(scenario) << "gauge sideways\n";
    // Joins standard error to the captured text, so the scenario message and the probe's own line
    // are both searched in one string.
    const std::string out =
        RunShell("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" PRELOAD_LIBRARY
                 " VARNIX_EMU_SCENARIO=" +
                 scenario + " " PROBE_PROGRAM " 'dir /dev/datalog' 2>&1");
    EXPECT_NE(out.find("gauge emulator: scenario line 1:"), std::string::npos) << out;
    EXPECT_NE(out.find("no gauge"), std::string::npos) << out;
}

// The scenario the README starts Varnix on, to try every page by hand, serves its gauge.
TEST(PreloadedEmulator, TheEveryPageScenarioServesItsGauge) {
    const std::string run = "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" PRELOAD_LIBRARY
                            " VARNIX_EMU_SCENARIO=" EVERY_PAGE_SCENARIO " " PROBE_PROGRAM " ";
    const std::string listing = RunShell(run + "'dir /dev/datalog' 2>&1");
    EXPECT_NE(listing.find("PIPE2.CSV,LINEAR,12/19/2026 14:05:00,"), std::string::npos) << listing;
    EXPECT_NE(listing.find("TANK1.CSV,LINEAR,12/18/2026 09:45:00,"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("scenario line"), std::string::npos) << listing;
    // The path leaves out the .CSV that the listing shows.
    EXPECT_NE(RunShell(run + "'read /dev/datalog/TANK1'").find("UFH: 1,Product: 83-510 RV-42 ,"),
              std::string::npos);
    EXPECT_EQ(RunShell(run + "'get thk'"), "0.2500 IN\n\\xff\\xff\n");
    EXPECT_EQ(RunShell(run + "ver"), "V1.20\\x0a\n\\xff\\xff\n");
}

}  // namespace
