// What the USB layer gets from the program, once at start-up: the application's ReadTimeout
// and GageName, its language's messages and string table, its message boxes, its trace log and
// the painting of its windows.
#pragma once

class CKTRV42AppApp;

namespace varnix {

// Hands the application to the USB layer; the layer reads the fields at each use, so a
// setting loaded later (InitInstance) takes effect at the next read. `keepWindowsPainted`
// (when given) paints the windows while an exchange reads on the user-interface thread;
// `paintsHere` tells whether the calling thread is the one it paints on (a read there waits in
// short slices, painting between them); `endRequested` whether the user closed a window during
// the exchange, which then ends at its next read; `keepClosesWaiting` turns that off and on
// again around an exchange a close must never cut (a firmware upgrade); `exchangeFailed` is
// told when the gauge sent more than an answer may hold (the user's input made meanwhile is
// dropped).
void InstallUsbLink(CKTRV42AppApp& app, void (*keepWindowsPainted)() = nullptr,
                    bool (*paintsHere)() = nullptr, bool (*endRequested)() = nullptr,
                    void (*keepClosesWaiting)(bool) = nullptr, void (*exchangeFailed)() = nullptr);
// Takes it back (before that application goes); the layer is then on its defaults.
void RemoveUsbLink();

}  // namespace varnix
