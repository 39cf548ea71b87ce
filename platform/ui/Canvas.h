// Drawing without a toolkit: an image type and an abstract canvas. Printing, the clipboard image
// and the chart reach pixels through these; the Qt host implements the canvas over its painter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::ui {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool operator==(const Color&) const = default;
};

// 32-bit pixels, row by row from the top, 0xAARRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0xFFFFFFFF)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    bool IsNull() const { return width <= 0 || height <= 0; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void Set(int x, int y, std::uint32_t argb) {
        pixels[static_cast<std::size_t>(y) * width + x] = argb;
    }
};

struct PointF {
    double x = 0;
    double y = 0;
};

enum TextAlign : unsigned {
    kAlignLeft = 0x01,
    kAlignRight = 0x02,
    kAlignHCenter = 0x04,
    kAlignTop = 0x10,
    kAlignBottom = 0x20,
    kAlignVCenter = 0x40,
};

// A surface in device pixels: the screen, an image, a printed page or PDF.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Dots per inch of the surface (96 on screen, the printer's resolution on paper).
    virtual int DotsPerInch() const { return 96; }

    // width 0 is a cosmetic one-pixel pen; a transparent colour draws no outline.
    virtual void SetPen(Color color, double width = 0) = 0;
    // A transparent colour fills nothing.
    virtual void SetBrush(Color color) = 0;
    virtual void SetFont(const std::string& family, int pixelSize, bool bold = false) = 0;
    virtual void SetTextColor(Color color) = 0;
    virtual void SetClip(const Rect& r) = 0;
    virtual void ClearClip() = 0;

    virtual void DrawLine(PointF a, PointF b) = 0;
    virtual void DrawPolyline(const std::vector<PointF>& points) = 0;
    virtual void DrawPolygon(const std::vector<PointF>& points) = 0;  // outline and fill
    virtual void DrawRect(const Rect& r) = 0;                         // outline and fill
    virtual void FillRect(const Rect& r, Color color) = 0;
    virtual void DrawEllipse(const Rect& r) = 0;
    // Text with its baseline starting at p.
    virtual void DrawText(PointF p, const std::string& utf8) = 0;
    // Text aligned in a rectangle (TextAlign flags).
    virtual void DrawText(const Rect& r, unsigned align, const std::string& utf8) = 0;
    virtual Size MeasureText(const std::string& utf8) = 0;
    virtual void DrawImage(const Rect& target, const Image& image) = 0;
};

}  // namespace platform::ui
