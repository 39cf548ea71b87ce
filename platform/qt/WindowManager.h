// Whether a window manager runs where the program shows its windows, for the host's icons.
#pragma once

namespace platform::qt {

// On an X server (Qt's xcb platform): true while a window manager runs there, one that owns
// the manager selection of a screen (WM_S0 on the first), as window managers announce
// themselves; without one, nothing can make a window an icon (a window asked to start as one
// is mapped as a normal window). Asked of the server at each call. False off an X server.
bool WindowManagerRunsOnX();

}  // namespace platform::qt
