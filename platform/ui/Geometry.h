// Points, sizes and rectangles in pixels (or dialog units where a name says so).
#pragma once

namespace platform::ui {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

// Left, top, right and bottom; right and bottom are outside the rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Rect FromXYWH(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // True when r lies wholly inside this rectangle.
    bool Contains(const Rect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

// A dialog font's base units: one horizontal dialog unit is baseX / 4 pixels, one vertical
// unit baseY / 8 pixels, rounded to the nearest pixel (halves away from zero) as the dialog
// manager maps them.
struct BaseUnits {
    int baseX = 6;
    int baseY = 13;
    int XToPixels(int dlu) const { return Scale(dlu, baseX, 4); }
    int YToPixels(int dlu) const { return Scale(dlu, baseY, 8); }
    bool operator==(const BaseUnits&) const = default;

private:
    static int Scale(int dlu, int base, int divisor) {
        const long long product = static_cast<long long>(dlu) * base;
        const long long half = divisor / 2;
        return static_cast<int>(product >= 0 ? (product + half) / divisor
                                             : -((-product + half) / divisor));
    }
};

}  // namespace platform::ui
