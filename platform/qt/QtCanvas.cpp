/*
 * Draws the model's shapes, texts and images through a QPainter, converting colours, rectangles,
 * points and UTF-8 text to Qt's types on the way. Pen, brush, font and clip are set on the painter
 * and stay in force for later calls, so they must be set before the drawing they are meant for.
 * The text colour is held apart and becomes the painter's pen only while a text is drawn. Two free
 * functions copy images pixel by pixel between the model's type and QImage.
 */
#include "platform/qt/QtCanvas.h"

#include <QPolygonF>

#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {
QColor ToColor(Color c) { return QColor(c.r, c.g, c.b, c.a); }
// Built from a width and height, not from corners: QRect's own right() is left + width - 1.
QRect ToRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
QPolygonF ToPolygon(const std::vector<PointF>& points) {
    QPolygonF poly;
    for (const PointF& p : points) poly << QPointF(p.x, p.y);
    return poly;
}
}  // namespace

QtCanvas::QtCanvas(QPainter& painter, int width, int height, int dpi)
    : p_(painter), w_(width), h_(height), dpi_(dpi) {
    pen_ = QPen(Qt::black);
    // A cosmetic pen keeps its width in device pixels however the painter is scaled.
    pen_.setCosmetic(true);
    p_.setPen(pen_);
    p_.setBrush(Qt::NoBrush);
}

// An alpha of 0 means no outline at all. Width 0 gives a line one device pixel wide at every
// scale; other widths grow with the painter's transform.
void QtCanvas::SetPen(Color color, double width) {
    if (color.a == 0) {
        pen_ = QPen(Qt::NoPen);
    } else {
        pen_ = QPen(ToColor(color));
        pen_.setWidthF(width);
        pen_.setCosmetic(width == 0);
    }
    p_.setPen(pen_);
}

void QtCanvas::SetBrush(Color color) {
    if (color.a == 0)
        p_.setBrush(Qt::NoBrush);
    else
        p_.setBrush(ToColor(color));
}

void QtCanvas::SetFont(const std::string& family, int pixelSize, bool bold) {
    QFont f(ToQt(family));
    // Qt refuses a pixel size of 0 or less, so 0 becomes 1.
    f.setPixelSize(std::max(1, pixelSize));
    f.setBold(bold);
    p_.setFont(f);
}

void QtCanvas::SetTextColor(Color color) { text_ = ToColor(color); }

// Replaces the clip set before; clips do not nest, and ClearClip drops clipping altogether.
void QtCanvas::SetClip(const Rect& r) { p_.setClipRect(ToRect(r)); }

void QtCanvas::ClearClip() { p_.setClipping(false); }

void QtCanvas::DrawLine(PointF a, PointF b) { p_.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y)); }

void QtCanvas::DrawPolyline(const std::vector<PointF>& points) {
    p_.drawPolyline(ToPolygon(points));
}

void QtCanvas::DrawPolygon(const std::vector<PointF>& points) { p_.drawPolygon(ToPolygon(points)); }

// The outline adds to the size: with a one pixel pen a 10 by 10 rectangle covers 11 by 11 pixels,
// where FillRect covers 10 by 10 and uses neither pen nor brush.
void QtCanvas::DrawRect(const Rect& r) { p_.drawRect(ToRect(r)); }

void QtCanvas::FillRect(const Rect& r, Color color) { p_.fillRect(ToRect(r), ToColor(color)); }

void QtCanvas::DrawEllipse(const Rect& r) { p_.drawEllipse(ToRect(r)); }

// The point is the left end of the baseline, not the top of the text. Save and restore keep the
// pen for shapes as it was.
void QtCanvas::DrawText(PointF p, const std::string& utf8) {
    p_.save();
    p_.setPen(text_);
    p_.drawText(QPointF(p.x, p.y), ToQt(utf8));
    p_.restore();
}

void QtCanvas::DrawText(const Rect& r, unsigned align, const std::string& utf8) {
    int flags = 0;
    if (align & kAlignLeft) flags |= Qt::AlignLeft;
    if (align & kAlignRight) flags |= Qt::AlignRight;
    if (align & kAlignHCenter) flags |= Qt::AlignHCenter;
    if (align & kAlignTop) flags |= Qt::AlignTop;
    if (align & kAlignBottom) flags |= Qt::AlignBottom;
    if (align & kAlignVCenter) flags |= Qt::AlignVCenter;
    p_.save();
    p_.setPen(text_);
    p_.drawText(ToRect(r), flags, ToQt(utf8));
    p_.restore();
}

// Measures in the painter's current font, so SetFont comes first. The height is the font's, the
// same for an empty text.
Size QtCanvas::MeasureText(const std::string& utf8) {
    QFontMetrics fm(p_.font());
    return {fm.horizontalAdvance(ToQt(utf8)), fm.height()};
}

void QtCanvas::DrawImage(const Rect& target, const Image& image) {
    p_.drawImage(ToRect(target), ToQImage(image));
}

QImage ToQImage(const Image& image) {
    if (image.IsNull()) return QImage();
    QImage q(image.width, image.height, QImage::Format_ARGB32);
    // Pixels are copied unchanged, so At must give them in QRgb's layout, alpha in the top byte.
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(q.scanLine(y));
        for (int x = 0; x < image.width; ++x) line[x] = image.At(x, y);
    }
    return q;
}

Image FromQImage(const QImage& image) {
    if (image.isNull()) return Image();
    // Converted first, so that each pixel of a row can be read as one QRgb whatever format came
    // in.
    QImage q = image.convertToFormat(QImage::Format_ARGB32);
    Image out(q.width(), q.height());
    for (int y = 0; y < q.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int x = 0; x < q.width(); ++x) out.Set(x, y, line[x]);
    }
    return out;
}

}  // namespace platform::qt
