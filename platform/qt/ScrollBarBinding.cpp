// A scroll bar: the user's steps go to the owner, which sets the position the bar shows.
#include <QScrollBar>
#include <algorithm>

#include "platform/qt/Binding.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// The scroll code of a step of the bar; -1 for moves that are not steps.
int ScrollCodeOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        default:
            return -1;
    }
}

class ScrollBarBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* s = new QScrollBar(Model<RangeControl>().IsVertical() ? Qt::Vertical : Qt::Horizontal,
                                 parent);
        QObject::connect(s, &QScrollBar::actionTriggered, s, [this, s](int action) {
            if (action == QAbstractSlider::SliderMove)
                User([&] { Model<RangeControl>().UserSetPos(s->sliderPosition()); });
            int code = ScrollCodeOf(action);
            if (code >= 0) User([&] { Model<RangeControl>().UserScroll(code); });
            // The owner sets the position; the bar shows what it chose.
            if (c_) s->setSliderPosition(Model<RangeControl>().GetPos());
        });
        return s;
    }
    void SyncWidget(ControlChange) override {
        auto* s = static_cast<QScrollBar*>(w_);
        auto& m = Model<RangeControl>();
        s->setRange(m.GetRangeMin(), m.GetRangeMax());
        s->setPageStep(std::max(1, m.GetPageSize()));
        s->setSingleStep(std::max(1, m.GetLineSize()));
        s->setValue(m.GetPos());
    }
};

}  // namespace

std::unique_ptr<Binding> MakeScrollBarBinding(BindingArea& area, Control& control) {
    return std::make_unique<ScrollBarBinding>(area, control);
}

}  // namespace platform::qt
