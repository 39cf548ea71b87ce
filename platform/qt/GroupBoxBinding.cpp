// A group box: a frame with its title on the top line.
#include <QGroupBox>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class GroupBoxBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        // The title sits on the frame's top line, as the templates were laid out for.
        auto* g = new QGroupBox(parent);
        g->setStyleSheet(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
            " margin-top: 0.5em; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");
        return g;
    }
    void SyncWidget(ControlChange) override {
        // The title's mnemonic is underlined; Alt+letter stays the dialog's (its ClientArea
        // takes the key before Qt's shortcut of the group box).
        static_cast<QGroupBox*>(w_)->setTitle(ToQt(c_->GetWindowText()));
    }
};

}  // namespace

std::unique_ptr<Binding> MakeGroupBoxBinding(BindingArea& area, Control& control) {
    return std::make_unique<GroupBoxBinding>(area, control);
}

}  // namespace platform::qt
