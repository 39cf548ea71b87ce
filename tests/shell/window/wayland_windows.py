#!/usr/bin/env python3
"""The top-level windows a Wayland client asked for, read from the compositor's log of its
clients' requests (weston's "proto" scope, scripts/with-display --wayland: $WESTON_LOG).

Usage: wayland_windows.py <log> <title>
The client is the one that last titled a window <title>. Prints one line per top-level window
it still has, "window <width>x<height> <title>" (its last window geometry and title, 0x0 before
it set one), then "minimise-requests <n>": how many times it asked that a window be minimised.
Prints nothing when no client titled a window so."""
import re
import sys

CLIENT = r"\] client (\S+) rq "
GET_TOPLEVEL = re.compile(CLIENT + r"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)")
TITLE = re.compile(CLIENT + r'xdg_toplevel@(\d+)\.set_title\("(.*)"\)$')
GEOMETRY = re.compile(CLIENT + r"xdg_surface@(\d+)\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)")
MINIMISE = re.compile(CLIENT + r"xdg_toplevel@(\d+)\.set_minimized\(\)")
DESTROY = re.compile(CLIENT + r"xdg_toplevel@(\d+)\.destroy\(\)")


def main():
    path, title = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8", errors="replace") as log:
        lines = [line.rstrip("\n") for line in log]
    client = None
    for line in lines:
        m = TITLE.search(line)
        if m and m.group(3) == title:
            client = m.group(1)
    if client is None:
        return
    windows = {}  # toplevel id -> [surface id, title, width, height]
    order = []
    minimise = 0
    for line in lines:
        if f"] client {client} rq " not in line:
            continue
        if m := GET_TOPLEVEL.search(line):
            windows[m.group(3)] = [m.group(2), "", 0, 0]
            if m.group(3) not in order:  # a number is used again once its window is gone
                order.append(m.group(3))
        elif m := TITLE.search(line):
            if m.group(2) in windows:
                windows[m.group(2)][1] = m.group(3)
        elif m := GEOMETRY.search(line):
            for window in windows.values():
                if window[0] == m.group(2):
                    window[2], window[3] = int(m.group(3)), int(m.group(4))
        elif m := MINIMISE.search(line):
            minimise += 1
        elif m := DESTROY.search(line):
            windows.pop(m.group(2), None)
    for toplevel in order:
        if toplevel in windows:
            _, name, width, height = windows[toplevel]
            print(f"window {width}x{height} {name}")
    print(f"minimise-requests {minimise}")


if __name__ == "__main__":
    main()
