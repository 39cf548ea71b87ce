// A slider (track bar).
#include <QSlider>
#include <algorithm>

#include "platform/qt/Binding.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// Ties a RangeControl to a QSlider in both directions. The style picks the direction and the
// ticks, a move of the slider reaches the model through User, and SyncWidget copies the model's
// values back.
class SliderBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* s =
            new QSlider(Model<RangeControl>().IsVertical() ? Qt::Vertical : Qt::Horizontal, parent);
        if (c_->GetStyle() & TBS_AUTOTICKS) s->setTickPosition(QSlider::TicksBelow);
        QObject::connect(s, &QSlider::valueChanged, s,
                         [this](int v) { User([&] { Model<RangeControl>().UserSetPos(v); }); });
        return s;
    }
    void SyncWidget(ControlChange) override {
        auto* s = static_cast<QSlider*>(w_);
        auto& m = Model<RangeControl>();
        // The range goes in before the value, as QSlider clamps setValue to the range it has: with
        // 0 to 10 still set, position 50 would become 10.
        s->setRange(m.GetRangeMin(), m.GetRangeMax());
        s->setPageStep(std::max(1, m.GetPageSize()));
        s->setSingleStep(std::max(1, m.GetLineSize()));
        s->setValue(m.GetPos());
        s->setTickInterval(m.GetTicFreq());
    }
};

}  // namespace

std::unique_ptr<Binding> MakeSliderBinding(BindingArea& area, Control& control) {
    return std::make_unique<SliderBinding>(area, control);
}

}  // namespace platform::qt
