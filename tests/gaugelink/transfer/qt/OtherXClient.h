// Another client of the program's X server (DISPLAY): reads the screen and puts a window of
// its own over it, as another program does, over its own xcb connection.
#pragma once

#include <vector>

struct xcb_connection_t;

namespace transfertest {

// The colour of the window CoverFor puts over the screen.
inline constexpr unsigned long kCoverColour = 0xFF00FF;

struct ScreenRect {
    int x, y, width, height;
};

class OtherXClient {
public:
    OtherXClient();  // connects to DISPLAY
    ~OtherXClient();
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool Connected() const { return connection_ != nullptr; }
    // The pixels of a rectangle of the screen (0xRRGGBB), as the X server holds them; empty
    // when they cannot be read.
    std::vector<unsigned long> Grab(const ScreenRect& r);
    // A window filled with kCoverColour over the rectangle for `ms`, then gone (override
    // redirect: no window manager places or decorates it).
    void CoverFor(const ScreenRect& r, int ms);
    // Asks the window manager to close a top-level window (_NET_CLOSE_WINDOW to the root), as
    // its close button does; without one, sends the window WM_DELETE_WINDOW as a window
    // manager would. False when nothing could be sent.
    bool AskToClose(unsigned long window);

private:
    xcb_connection_t* connection_;  // nullptr when none could be made
};

// A grab shows the page again: it differs from the grab before the cover in less than 1% of
// its pixels, and less than 1% of them keep the cover's colour.
bool ShowsThePageAgain(const std::vector<unsigned long>& now,
                       const std::vector<unsigned long>& before);

}  // namespace transfertest
