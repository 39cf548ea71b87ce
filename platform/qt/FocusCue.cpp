#include "platform/qt/FocusCue.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace platform::qt {

namespace {

// Lies over the view's viewport, lets the mouse through, and paints the focus rectangle while
// the view has the focus and no current item.
class EmptyViewFocus : public QWidget {
public:
    explicit EmptyViewFocus(QAbstractItemView& view) : QWidget(view.viewport()), view_(&view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        view.installEventFilter(this);
        view.viewport()->installEventFilter(this);
        resize(view.viewport()->size());
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize:
                if (view_ && watched == view_->viewport()) resize(view_->viewport()->size());
                break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                update();
                break;
            default:
                break;
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        if (!view_ || !ShowsKeyboardFocus(*view_) || view_->currentIndex().isValid()) return;
        QPainter painter(this);
        DrawFocusRect(*view_, painter, rect().adjusted(1, 1, -1, -1));
    }

private:
    QPointer<QAbstractItemView> view_;
};

}  // namespace

bool ShowsKeyboardFocus(const QWidget& widget) {
    const QWidget* window = widget.window();
    return widget.hasFocus() && window && window->testAttribute(Qt::WA_KeyboardFocusChange);
}

void DrawFocusRect(const QWidget& widget, QPainter& painter, const QRect& rect) {
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = rect;
    option.backgroundColor = widget.palette().color(widget.backgroundRole());
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}

void ShowFocusWhenEmpty(QAbstractItemView& view) { new EmptyViewFocus(view); }

}  // namespace platform::qt
