// A push button; the model decides what a click does and which button is the default.
#include <QPushButton>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class PushButtonBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, b,
                         [this] { User([&] { Model<ButtonControl>().UserClick(); }); });
        return b;
    }
    void SyncWidget(ControlChange) override {
        auto* b = static_cast<QPushButton*>(w_);
        b->setText(ToQt(c_->GetWindowText()));
        b->setShortcut(QKeySequence());  // mnemonics are the dialog's (PressMnemonic)
        b->setDefault(Model<ButtonControl>().IsDefault());
    }
};

}  // namespace

std::unique_ptr<Binding> MakePushButtonBinding(ClientArea& area, Control& control) {
    return std::make_unique<PushButtonBinding>(area, control);
}

}  // namespace platform::qt
