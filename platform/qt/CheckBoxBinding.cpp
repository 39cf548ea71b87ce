// A check box, two- or three-state; the model decides the state a click gives.
#include <QCheckBox>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class CheckBoxBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* b = new QCheckBox(parent);
        // The button type is a number within the masked bits, not a set of flags, so it is
        // compared whole.
        unsigned type = c_->GetStyle() & BS_TYPEMASK;
        b->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        // Qt has already moved the box to its own next state here (unchecked goes to partly
        // checked when three-state), so the sync puts back the one the model chose. The click may
        // leave the binding without its control, hence the test of c_. Setting the state in
        // SyncWidget emits no clicked signal, so this does not loop.
        QObject::connect(b, &QCheckBox::clicked, b, [this] {
            User([&] { Model<ButtonControl>().UserClick(); });
            if (c_) Sync(ControlChange::State);
        });
        return b;
    }
    void SyncWidget(ControlChange) override {
        auto* b = static_cast<QCheckBox*>(w_);
        b->setText(ToQt(c_->GetWindowText()));
        // Has to follow setText, which makes a shortcut of its own from an ampersand in the text.
        b->setShortcut(QKeySequence());  // mnemonics are the dialog's (PressMnemonic)
        int s = Model<ButtonControl>().GetCheck();
        b->setCheckState(s == BST_CHECKED         ? Qt::Checked
                         : s == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                  : Qt::Unchecked);
    }
};

}  // namespace

std::unique_ptr<Binding> MakeCheckBoxBinding(BindingArea& area, Control& control) {
    return std::make_unique<CheckBoxBinding>(area, control);
}

}  // namespace platform::qt
