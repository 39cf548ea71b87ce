/*
 * Paints a chart scene either into a widget or into an image, both through PaintScene on a
 * QtCanvas. A static initializer registers the two ways before they are asked for: the chart
 * binding then gets its widgets from here, and the chart layer its images.
 */
#include "platform/qt/ChartWidget.h"

#include <QPainter>

#include "platform/chart/ChartPainter.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtHost.h"

namespace platform::qt {

ChartWidget::ChartWidget(platform::ui::ChartControl& control, QWidget* parent)
    : QWidget(parent), control_(control) {
    // Qt erases nothing before the paint event, so paintEvent has to cover the whole widget
    // itself, even without a chart.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Looked up at each paint, so a hook set or replaced later shows at the next update. No hook,
    // or one of another type, gives null.
    auto* chart = dynamic_cast<platform::chart::Chart*>(control_.GetHook());
    if (!chart) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    QtCanvas canvas(painter, width(), height());
    platform::chart::PaintScene(chart->Layout(width(), height()), canvas,
                                {0, 0, width(), height()});
}

QImage RenderChartScene(const platform::chart::Scene& scene) {
    // A scene of width or height 0 still gets one pixel: an empty QImage is null and cannot be
    // painted on.
    QImage image(std::max(1, scene.width), std::max(1, scene.height), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas canvas(painter, image.width(), image.height());
    platform::chart::PaintScene(scene, canvas, {0, 0, image.width(), image.height()});
    painter.end();
    return image;
}

void InstallChartPainter() {
    SetChartWidgetFactory([](platform::ui::ChartControl& control, QWidget* parent) -> QWidget* {
        return new ChartWidget(control, parent);
    });
    platform::chart::SetImageRenderer(
        [](const platform::chart::Scene& scene) { return FromQImage(RenderChartScene(scene)); });
}

namespace {

// Runs when the library is linked in (the link option of platform_qt keeps this file).
const bool kInstalled = [] {
    InstallChartPainter();
    return true;
}();

}  // namespace

}  // namespace platform::qt

// Referenced by the link options of platform_qt, so the chart painter is always linked.
extern "C" {
// A const at namespace scope is local to its file by default; this extern declaration gives it a
// symbol the linker can find.
extern const int varnix_qt_chart_painter;
const int varnix_qt_chart_painter = 1;
}
