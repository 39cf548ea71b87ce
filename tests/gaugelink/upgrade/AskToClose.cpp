// ask_to_close <window id>: asks the window manager of the X server (DISPLAY) to close a
// top-level window, as its close button does (_NET_CLOSE_WINDOW; WM_DELETE_WINDOW to the
// window where none runs). Exit code 0 when it was asked.
#include <cstdio>
#include <string>

#include "tests/gaugelink/transfer/qt/OtherXClient.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ask_to_close <window id>\n");
        return 2;
    }
    transfertest::OtherXClient x;
    return x.Connected() && x.AskToClose(std::stoul(argv[1], nullptr, 0)) ? 0 : 1;
}
