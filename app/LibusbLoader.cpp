// The program's libusb 0.1 functions, loaded from the system's libusb-0.1.so.4 at the first call
// (the first exchange with a gauge), so the library is no part of the program's start. Each
// function calls the one a library preloaded in front of the program defines (the gauge
// emulator, as tests and tools run the program), else the real library's. Without the library
// no bus is found: the pages then report that no gauge is connected, as with no gauge.
#include <dlfcn.h>
#include <usb.h>

#include <cerrno>
#include <cstdio>

extern "C" {
// Names the loader in the program's symbols (the shipped-binary check looks for it).
extern const char varnix_libusb_loader[] = "libusb-0.1.so.4";
}

namespace {

void* Resolve(const char* name) {
    static void* const library = [] {
        void* handle = ::dlopen(varnix_libusb_loader, RTLD_NOW | RTLD_GLOBAL);
        if (handle == nullptr) std::fprintf(stderr, "Varnix: no USB library: %s\n", ::dlerror());
        return handle;
    }();
    if (void* preloaded = ::dlsym(RTLD_NEXT, name)) return preloaded;
    return library == nullptr ? nullptr : ::dlsym(library, name);
}

}  // namespace

// One function of libusb: resolved once, at its first call; `missing` when the library is not
// there.
#define VARNIX_LIBUSB(result, name, parameters, arguments, missing)                  \
    result name parameters {                                                         \
        using Function = result(*) parameters;                                       \
        static const Function function = reinterpret_cast<Function>(Resolve(#name)); \
        return function != nullptr ? function arguments : missing;                   \
    }

extern "C" {
VARNIX_LIBUSB(void, usb_init, (void), (), void())
VARNIX_LIBUSB(void, usb_set_debug, (int level), (level), void())
VARNIX_LIBUSB(int, usb_find_busses, (void), (), 0)
VARNIX_LIBUSB(int, usb_find_devices, (void), (), 0)
VARNIX_LIBUSB(struct usb_bus*, usb_get_busses, (void), (), nullptr)
VARNIX_LIBUSB(usb_dev_handle*, usb_open, (struct usb_device * dev), (dev), nullptr)
VARNIX_LIBUSB(int, usb_close, (usb_dev_handle * dev), (dev), -ENODEV)
VARNIX_LIBUSB(int, usb_set_configuration, (usb_dev_handle * dev, int configuration),
              (dev, configuration), -ENODEV)
VARNIX_LIBUSB(int, usb_claim_interface, (usb_dev_handle * dev, int interface), (dev, interface),
              -ENODEV)
VARNIX_LIBUSB(int, usb_release_interface, (usb_dev_handle * dev, int interface), (dev, interface),
              -ENODEV)
VARNIX_LIBUSB(int, usb_bulk_write,
              (usb_dev_handle * dev, int ep, const char* bytes, int size, int timeout),
              (dev, ep, bytes, size, timeout), -ENODEV)
VARNIX_LIBUSB(int, usb_bulk_read,
              (usb_dev_handle * dev, int ep, char* bytes, int size, int timeout),
              (dev, ep, bytes, size, timeout), -ENODEV)
VARNIX_LIBUSB(int, usb_clear_halt, (usb_dev_handle * dev, unsigned int ep), (dev, ep), -ENODEV)
VARNIX_LIBUSB(int, usb_reset, (usb_dev_handle * dev), (dev), -ENODEV)
}
