// A progress bar.
#include <QProgressBar>
#include <algorithm>

#include "platform/qt/Binding.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class ProgressBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* p = new QProgressBar(parent);
        p->setTextVisible(false);
        if (c_->GetStyle() & PBS_VERTICAL) p->setOrientation(Qt::Vertical);
        return p;
    }
    void SyncWidget(ControlChange) override {
        auto* p = static_cast<QProgressBar*>(w_);
        int lo, hi;
        Model<ProgressControl>().GetRange(lo, hi);
        if (lo == hi) {
            // An empty range draws an empty bar (Qt would show its busy animation).
            p->setRange(0, 1);
            // 0 in a range of 0 to 1 is the empty bar; the return keeps the model's position out
            // of it.
            p->setValue(0);
            return;
        }
        // Qt wants the minimum first, so a model range of 100 to 0 becomes 0 to 100.
        p->setRange(std::min(lo, hi), std::max(lo, hi));
        // Set after the range, because Qt ignores a value outside the range in force: 150 would be
        // lost while the bar still ran from 0 to 100.
        p->setValue(Model<ProgressControl>().GetPos());
    }
};

}  // namespace

std::unique_ptr<Binding> MakeProgressBinding(BindingArea& area, Control& control) {
    return std::make_unique<ProgressBinding>(area, control);
}

}  // namespace platform::qt
