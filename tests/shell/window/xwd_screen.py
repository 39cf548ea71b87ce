#!/usr/bin/env python3
"""Puts screenshots of windows (xwd -id) over a screenshot of the screen (xwd -root) at their
places, bottom first, and writes the whole as PNG: a screenshot of the root alone shows some
windows of a window manager's screen as black boxes.
Usage: xwd_screen.py out.png root.xwd [window.xwd x y]..."""
import sys

from xwd_to_png import read_xwd, write_png


def main():
    out, root = sys.argv[1], sys.argv[2]
    with open(root, "rb") as f:
        width, height, rows = read_xwd(f.read())
    screen = [bytearray(row) for row in rows]
    args = sys.argv[3:]
    for i in range(0, len(args) - 2, 3):
        with open(args[i], "rb") as f:
            w, h, wrows = read_xwd(f.read())
        left, top = int(args[i + 1]), int(args[i + 2])
        for y in range(h):
            sy = top + y
            if sy < 0 or sy >= height:
                continue
            x0, x1 = max(0, left), min(width, left + w)
            if x0 >= x1:
                continue
            screen[sy][x0 * 3:x1 * 3] = wrows[y][(x0 - left) * 3:(x1 - left) * 3]
    write_png(out, width, height, [bytes(row) for row in screen])


if __name__ == "__main__":
    main()
