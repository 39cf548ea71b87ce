// A radio button; the model keeps its group exclusive.
#include <QRadioButton>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class RadioButtonBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* b = new QRadioButton(parent);
        // Otherwise Qt would itself uncheck the other radio buttons of the same parent, beside the
        // model's grouping.
        b->setAutoExclusive(false);
        QObject::connect(b, &QRadioButton::clicked, b, [this] {
            User([&] { Model<ButtonControl>().UserClick(); });
            // Qt has already checked the button when clicked arrives, so the model's state is
            // written back over it, also when the model kept its old one.
            if (c_) Sync(ControlChange::State);
        });
        return b;
    }
    void SyncWidget(ControlChange) override {
        auto* b = static_cast<QRadioButton*>(w_);
        b->setText(ToQt(c_->GetWindowText()));
        // Has to follow setText, which derives a shortcut from an '&' in the text.
        b->setShortcut(QKeySequence());  // mnemonics are the dialog's (PressMnemonic)
        b->setChecked(Model<ButtonControl>().GetCheck() == BST_CHECKED);
    }
};

}  // namespace

std::unique_ptr<Binding> MakeRadioButtonBinding(BindingArea& area, Control& control) {
    return std::make_unique<RadioButtonBinding>(area, control);
}

}  // namespace platform::qt
