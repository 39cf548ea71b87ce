// The chart on screen and as an image: a widget that paints the chart control's scene, and
// the renderer of scenes into images for the clipboard and PNG files. Linking platform_qt
// installs both (the chart widget factory of the host and the chart layer's image renderer).
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/chart/Chart.h"
#include "platform/ui/Controls.h"

namespace platform::qt {

// Paints the chart that the control's hook holds, laid out at the widget's size.
class ChartWidget : public QWidget {
public:
    ChartWidget(platform::ui::ChartControl& control, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::ui::ChartControl& control_;
};

// A scene drawn into an image of its own size.
QImage RenderChartScene(const platform::chart::Scene& scene);

// Installs the widget factory and the image renderer (done once when the library is linked;
// calling it again changes nothing).
void InstallChartPainter();

}  // namespace platform::qt
