// The model's Canvas over a QPainter (screen, image, printer or PDF).
#pragma once

#include <QPainter>

#include "platform/ui/Canvas.h"

namespace platform::qt {

// Holds a reference to the painter, which must outlive the canvas. Constructing one already
// changes the painter: it gets a black pen and no brush, and nothing puts the earlier state back
// at the end.
class QtCanvas : public platform::ui::Canvas {
public:
    // The painter is not owned; width and height are the surface's in device pixels.
    QtCanvas(QPainter& painter, int width, int height, int dpi = 96);

    int Width() const override { return w_; }
    int Height() const override { return h_; }
    // Only reported to the drawing code; the canvas scales nothing by it.
    int DotsPerInch() const override { return dpi_; }
    void SetPen(platform::ui::Color color, double width) override;
    void SetBrush(platform::ui::Color color) override;
    void SetFont(const std::string& family, int pixelSize, bool bold) override;
    void SetTextColor(platform::ui::Color color) override;
    void SetClip(const platform::ui::Rect& r) override;
    void ClearClip() override;
    void DrawLine(platform::ui::PointF a, platform::ui::PointF b) override;
    void DrawPolyline(const std::vector<platform::ui::PointF>& points) override;
    void DrawPolygon(const std::vector<platform::ui::PointF>& points) override;
    void DrawRect(const platform::ui::Rect& r) override;
    void FillRect(const platform::ui::Rect& r, platform::ui::Color color) override;
    void DrawEllipse(const platform::ui::Rect& r) override;
    void DrawText(platform::ui::PointF p, const std::string& utf8) override;
    void DrawText(const platform::ui::Rect& r, unsigned align, const std::string& utf8) override;
    // Returns the advance width and the line height in the font set last.
    platform::ui::Size MeasureText(const std::string& utf8) override;
    void DrawImage(const platform::ui::Rect& target, const platform::ui::Image& image) override;

private:
    QPainter& p_;
    // Fixed at construction; they neither follow the painter's device nor clip what is drawn.
    int w_, h_, dpi_;
    QPen pen_;
    // Kept apart from pen_ because QPainter draws text with its pen: a red outline must not turn
    // the next text red.
    QColor text_{Qt::black};
};

// A null image gives a null QImage, and FromQImage does the same the other way. Both return a copy
// that shares no pixels with its source.
QImage ToQImage(const platform::ui::Image& image);
platform::ui::Image FromQImage(const QImage& image);

}  // namespace platform::qt
