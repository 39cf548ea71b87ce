#include "tests/gaugelink/transfer/qt/OtherXClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace transfertest {

OtherXClient::OtherXClient() : display_(XOpenDisplay(nullptr)) {}

OtherXClient::~OtherXClient() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

std::vector<unsigned long> OtherXClient::Grab(const ScreenRect& r) {
    std::vector<unsigned long> pixels;
    auto* display = static_cast<Display*>(display_);
    if (!display) return pixels;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                  static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

void OtherXClient::CoverFor(const ScreenRect& r, int ms) {
    auto* display = static_cast<Display*>(display_);
    if (!display) return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kCoverColour;
    const Window cover =
        XCreateWindow(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                      static_cast<unsigned>(r.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    XDestroyWindow(display, cover);
    XSync(display, False);
}

}  // namespace transfertest
