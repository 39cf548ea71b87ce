/*
 * Asks the X server, over the connection Qt already holds, whether any screen's WM_S selection has
 * an owner. Each question waits for its reply, so a call costs up to two round trips per screen.
 */
#include "platform/qt/WindowManager.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

namespace platform::qt {

bool WindowManagerRunsOnX() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    bool runs = false;
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Ends at the first owned selection; n numbers the screens from 0, giving WM_S0, WM_S1 and so
    // on.
    for (int n = 0; screen.rem && !runs; ++n, xcb_screen_next(&screen)) {
        // Only an existing atom: a selection nobody ever named has no owner either.
        const std::string name = "WM_S" + std::to_string(n);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t* owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
            // A failed request gives a null reply, which counts as no owner.
            runs = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    return runs;
}

}  // namespace platform::qt
