// A plain program on the real libusb: finds the first gauge in normal mode, sends the command
// given on its command line and prints every answer packet, escaped, one per line. Run under
// the preloaded emulator it shows the emulator standing in for libusb in an unchanged binary.
#include <usb.h>

#include <cstdio>
#include <cstring>

static void PrintEscaped(const char* data, int n) {
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\')
            std::putchar(c);
        else
            std::printf("\\x%02x", c);
    }
    std::putchar('\n');
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <command>\n", argv[0]);
        return 2;
    }
    usb_init();
    usb_find_busses();
    usb_find_devices();
    struct usb_device* found = nullptr;
    for (struct usb_bus* b = usb_get_busses(); b && !found; b = b->next)
        for (struct usb_device* d = b->devices; d && !found; d = d->next)
            if (d->descriptor.idVendor == 0xFFFF || d->descriptor.idVendor == 0x237A) found = d;
    if (!found) {
        std::printf("no gauge\n");
        return 1;
    }
    usb_dev_handle* h = usb_open(found);
    if (!h || usb_set_configuration(h, 1) < 0 || usb_claim_interface(h, 0) < 0) {
        std::printf("cannot open\n");
        if (h) usb_close(h);
        return 1;
    }
    usb_bulk_write(h, 0x02, argv[1], static_cast<int>(std::strlen(argv[1])), 5000);
    char packet[64];
    for (int n; (n = usb_bulk_read(h, 0x82, packet, 64, 100)) >= 0;) PrintEscaped(packet, n);
    usb_reset(h);
    usb_close(h);
    return 0;
}
