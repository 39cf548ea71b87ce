// The udev rules that let a normal user open the gauges: one rule per identity the programs
// search for, every rule granting the seated user and the plugdev group.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "gaugelink/protocol/GaugeProtocol.h"

namespace {

using Identity = std::pair<int, int>;  // vendor, product
namespace protocol = gaugelink::protocol;

// Flattens the id sets into vendor and product pairs. The set merges repeats, so an identity
// shared by both modes needs one rule, and at most 5 + 5 + 3 = 13 pairs come back.
std::set<Identity> CodeIdentities() {
    std::set<Identity> ids;
    for (const protocol::UsbIdSet& set : {protocol::NormalModeIds, protocol::BootloaderModeIds}) {
        for (int product : {set.productA1, set.productA2}) ids.insert({set.vendorA, product});
        for (int product : {set.productB1, set.productB2, set.productB3})
            ids.insert({set.vendorB, product});
    }
    const protocol::SondlinkIdSet& s = protocol::SondlinkIds;
    ids.insert({s.vendorA, s.productA1});
    ids.insert({s.vendorA, s.productA2});
    ids.insert({s.vendorB, s.productB});
    return ids;
}

TEST(UdevRules, GrantEveryIdentityTheProgramsSearchForAndNoOther) {
    const char* source = std::getenv("VARNIX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream file(std::string(source) + "/gaugelink/protocol/70-varnix-gauges.rules");
    ASSERT_TRUE(file) << "the rules file is missing";
    // Matches exactly four lower-case hex digits per id, so a rule written in upper case fails the
    // search below.
    const std::regex identity(
        R"re(ATTR\{idVendor\}=="([0-9a-f]{4})", ATTR\{idProduct\}=="([0-9a-f]{4})")re");
    std::set<Identity> rules;
    std::string line;
    while (std::getline(file, line)) {
        // Every other line is checked alone, so a rule must stand whole on one line.
        if (line.empty() || line[0] == '#') continue;
        SCOPED_TRACE(line);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, identity)) << "a rule names one vendor and product";
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        EXPECT_EQ(line.rfind("SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ", 0), 0u);
        for (const char* grant : {"MODE=\"0660\"", "GROUP=\"plugdev\"", "TAG+=\"uaccess\""})
            EXPECT_NE(line.find(grant), std::string::npos) << grant;
        // Base 16 turns the text into the code's integers: "10c4" becomes 4292.
        const Identity id{std::stoi(m[1], nullptr, 16), std::stoi(m[2], nullptr, 16)};
        EXPECT_TRUE(rules.insert(id).second) << "each identity once";
    }
    // Equality fails on a missing rule as well as a surplus one, and also catches a file with no
    // rules, for which the loop checks nothing.
    EXPECT_EQ(rules, CodeIdentities());
}

}  // namespace
