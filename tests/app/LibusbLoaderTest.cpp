// The program's libusb functions (app/LibusbLoader.cpp): the real libusb-0.1 is loaded at the
// first call, not at start, and every call is the real library's; under a libusb preloaded in
// front of the program (the gauge emulator) the calls are the preloaded one's.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <usb.h>

#include <cstdlib>
#include <fstream>

namespace {

constexpr char kLibusb[] = "libusb-0.1.so.4";

TEST(LibusbLoader, LoadsTheRealLibraryAtTheFirstCallAndCallsIt) {
    EXPECT_EQ(::dlopen(kLibusb, RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded before any call";
    usb_set_debug(0);
    usb_init();
    void* real = ::dlopen(kLibusb, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(real, nullptr) << "not loaded by the first call";
    // The bus list the program gets is the real library's own.
    auto* busses = static_cast<struct usb_bus**>(::dlsym(real, "usb_busses"));
    ASSERT_NE(busses, nullptr);
    struct usb_bus* const found = *busses;
    struct usb_bus marked {};
    *busses = &marked;
    EXPECT_EQ(usb_get_busses(), &marked);
    *busses = found;
    EXPECT_EQ(usb_get_busses(), found);
    ::dlclose(real);
}

// Run under the preloaded gauge emulator only (app_libusb_loader_preloaded_tests).
TEST(LibusbLoaderPreloaded, CallsThePreloadedLibusb) {
    const char* scenario = std::getenv("VARNIX_EMU_SCENARIO");
    ASSERT_NE(scenario, nullptr) << "to run under the preloaded emulator";
    std::ofstream(scenario) << "gauge old\n";  // read at the emulator's first call
    usb_init();
    usb_find_busses();
    usb_find_devices();
    struct usb_bus* bus = usb_get_busses();
    ASSERT_NE(bus, nullptr);
    ASSERT_NE(bus->devices, nullptr);
    EXPECT_EQ(bus->devices->descriptor.idVendor, 0xFFFF);
    EXPECT_EQ(bus->devices->descriptor.idProduct, 0x7B15);
}

}  // namespace
