// A push button; the model decides what a click does and which button is the default.
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/qt/Binding.h"
#include "platform/qt/FocusCue.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// A push button with the focus also shows the style's focus rectangle inside it, as the
// default button (drawn by some styles with the same outline as the focus) must show it too.
class FocusPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!ShowsKeyboardFocus(*this)) return;
        QStyleOptionButton option;
        initStyleOption(&option);
        QPainter painter(this);
        DrawFocusRect(*this, painter,
                      style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this));
    }
};

class PushButtonBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* b = new FocusPushButton(parent);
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

std::unique_ptr<Binding> MakePushButtonBinding(BindingArea& area, Control& control) {
    return std::make_unique<PushButtonBinding>(area, control);
}

}  // namespace platform::qt
