// The program's libusb functions (app/LibusbLoader.cpp): the real libusb-0.1 is loaded at the
// first call, not at start, and every call is the real library's.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <usb.h>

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

}  // namespace
