// What ships must talk to the real gauge: the library links libusb-0.1, the program loads it at
// its first exchange (app/LibusbLoader.cpp, whose own test checks the loading), and neither
// holds a trace of the gauge emulator that the tests link in its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string RunShell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// Both symbol tables, static and dynamic, with their kinds ("T usb_open", "U usb_open").
std::string Symbols(const std::string& path) {
    return RunShell("nm '" + path + "' 2>/dev/null; nm -D '" + path + "' 2>/dev/null");
}

bool HasEmulator(const std::string& path) {
    const std::string symbols = Symbols(path);
    return symbols.find("varnix_usb_emulator_marker") != std::string::npos ||
           symbols.find("gaugeemu") != std::string::npos;
}

// A libusb function defined inside the binary instead of taken from libusb.
bool DefinesLibusbFunction(const std::string& path) {
    const std::string symbols = Symbols(path);
    for (const char* name : {" T usb_bulk_read\n", " T usb_bulk_write\n", " T usb_open\n"})
        if (symbols.find(name) != std::string::npos) return true;
    return false;
}

bool LinksRealLibusb(const std::string& path) {
    return RunShell("ldd '" + path + "'").find("libusb-0.1.so.4") != std::string::npos;
}

TEST(Deliverables, TheCheckSeesTheEmulatorWhereItIs) {
    EXPECT_TRUE(HasEmulator(EMULATOR_PRELOAD));
    EXPECT_TRUE(DefinesLibusbFunction(EMULATOR_PRELOAD));
    EXPECT_TRUE(LinksRealLibusb(EMULATOR_PROBE));
    EXPECT_FALSE(HasEmulator(EMULATOR_PROBE));
}

// The libusb functions of the binary are the loader's, which loads the real library by name.
bool LoadsRealLibusb(const std::string& path) {
    return Symbols(path).find(" R varnix_libusb_loader\n") != std::string::npos &&
           RunShell("strings '" + path + "'").find("libusb-0.1.so.4") != std::string::npos;
}

TEST(Deliverables, TheCheckSeesTheLoaderWhereItIs) {
    EXPECT_TRUE(LoadsRealLibusb(LIBUSB_LOADER_TEST));
    EXPECT_FALSE(LoadsRealLibusb(EMULATOR_PRELOAD));
    EXPECT_FALSE(LoadsRealLibusb(EMULATOR_PROBE));
}

#ifdef VARNIX_BINARY
TEST(Deliverables, VarnixLoadsTheRealLibusb) {
    EXPECT_TRUE(LoadsRealLibusb(VARNIX_BINARY));
    EXPECT_FALSE(HasEmulator(VARNIX_BINARY));
}
#endif

#ifdef SONDLINK_LIBRARY
TEST(Deliverables, SondlinkLinksTheRealLibusb) {
    EXPECT_TRUE(LinksRealLibusb(SONDLINK_LIBRARY)) << RunShell("ldd '" SONDLINK_LIBRARY "'");
    EXPECT_FALSE(HasEmulator(SONDLINK_LIBRARY));
    EXPECT_FALSE(DefinesLibusbFunction(SONDLINK_LIBRARY));
}
#endif

#ifdef CONVERTER_BINARY
TEST(Deliverables, ConverterHoldsNothingOfTheEmulator) {
    EXPECT_FALSE(HasEmulator(CONVERTER_BINARY));
    EXPECT_FALSE(DefinesLibusbFunction(CONVERTER_BINARY));
}
#endif

}  // namespace
