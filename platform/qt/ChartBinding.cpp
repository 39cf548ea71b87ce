// A chart control: the chart module's widget when one is installed, an empty frame otherwise.
#include <QFrame>

#include "platform/qt/Binding.h"
#include "platform/qt/QtHost.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// A local static is built at its first use, so a factory can be installed while other files'
// static objects are still being initialized.
ChartWidgetFactory& ChartFactory() {
    static ChartWidgetFactory f;
    return f;
}

class ChartBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        // With no factory installed, or one that returns null for this control, creation falls
        // through to the empty frame.
        if (ChartFactory())
            if (QWidget* w = ChartFactory()(Model<ChartControl>(), parent)) return w;
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        f->setAutoFillBackground(true);
        return f;
    }
    void SyncWidget(ControlChange) override { w_->update(); }
};

}  // namespace

// This reaches only the widgets created afterwards; a frame already standing in for a chart stays
// one.
void SetChartWidgetFactory(ChartWidgetFactory factory) { ChartFactory() = std::move(factory); }

std::unique_ptr<Binding> MakeChartBinding(BindingArea& area, Control& control) {
    return std::make_unique<ChartBinding>(area, control);
}

}  // namespace platform::qt
