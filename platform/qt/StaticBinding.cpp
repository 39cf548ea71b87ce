// A static text: a word-wrapping label.
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"
#include "platform/ui/Dialog.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// A label whose text may name a mnemonic ("&Gate Type"): the letter is underlined as the style
// underlines it on buttons. Qt's own label does so only for a label with a buddy, whose
// shortcut would then be Qt's; here the dialog handles Alt+letter (PressMnemonic). The label's
// text stays the text shown, without the '&'.
class MnemonicLabel : public QLabel {
public:
    using QLabel::QLabel;
    void SetMnemonicText(const QString& text) {
        if (text == mnemonicText_) return;
        mnemonicText_ = text;
        hasMnemonic_ = MnemonicOf(text.toStdString()) != 0;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!hasMnemonic_) {
            QLabel::paintEvent(event);
            return;
        }
        // As QLabel paints a plain text, with the mnemonic shown.
        QPainter painter(this);
        drawFrame(&painter);
        QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        int indent = this->indent();
        if (indent < 0 && frameWidth() > 0) indent = fontMetrics().horizontalAdvance('x') / 2;
        if (indent > 0) {
            if (alignment() & Qt::AlignLeft) r.setLeft(r.left() + indent);
            if (alignment() & Qt::AlignRight) r.setRight(r.right() - indent);
        }
        QStyleOption option;
        option.initFrom(this);
        int flags = static_cast<int>(alignment()) | Qt::TextShowMnemonic;
        if (wordWrap()) flags |= Qt::TextWordWrap;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        style()->drawItemText(&painter, r, flags, option.palette, isEnabled(), mnemonicText_,
                              foregroundRole());
    }

private:
    QString mnemonicText_;
    bool hasMnemonic_ = false;
};

class StaticBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* l = new MnemonicLabel(parent);
        l->setWordWrap(true);
        l->setAlignment(TextAlignment(c_->GetStyle(), SS_CENTER, SS_RIGHT) | Qt::AlignTop);
        if (c_->GetStyle() & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    }
    void SyncWidget(ControlChange) override {
        auto* l = static_cast<MnemonicLabel*>(w_);
        l->setText(WithoutMnemonic(c_->GetWindowText()));
        l->SetMnemonicText(ToQt(c_->GetWindowText()));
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

std::unique_ptr<Binding> MakeStaticBinding(BindingArea& area, Control& control) {
    return std::make_unique<StaticBinding>(area, control);
}

}  // namespace platform::qt
