// A static text: a word-wrapping label.
#include <QLabel>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class StaticBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* l = new QLabel(parent);
        l->setWordWrap(true);
        l->setAlignment(TextAlignment(c_->GetStyle(), SS_CENTER, SS_RIGHT) | Qt::AlignTop);
        if (c_->GetStyle() & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    }
    void SyncWidget(ControlChange) override {
        auto* l = static_cast<QLabel*>(w_);
        l->setText(WithoutMnemonic(c_->GetWindowText()));
        // A static the dialog colours (the leg labels over the chart) paints its own
        // background in the dialog's colours.
        const auto& s = Model<StaticControl>();
        if (s.HasColors()) {
            QPalette palette = l->palette();
            const Color text = s.TextColor(), back = s.BackgroundColor();
            palette.setColor(QPalette::WindowText, QColor(text.r, text.g, text.b));
            palette.setColor(QPalette::Window, QColor(back.r, back.g, back.b));
            l->setPalette(palette);
            l->setAutoFillBackground(true);
        }
    }
};

}  // namespace

std::unique_ptr<Binding> MakeStaticBinding(ClientArea& area, Control& control) {
    return std::make_unique<StaticBinding>(area, control);
}

}  // namespace platform::qt
