#include "platform/qt/FocusCue.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <vector>

namespace platform::qt {

namespace {

// Lies over the view's viewport, lets the mouse through, and paints the focus while the view
// has it: round the current item, or inside the frame when there is none.
class ItemViewFocus : public QWidget {
public:
    explicit ItemViewFocus(QAbstractItemView& view) : QWidget(view.viewport()), view_(&view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        view.installEventFilter(this);
        view.viewport()->installEventFilter(this);
        resize(view.viewport()->size());
        show();
        // What moves the current item or what it shows (scrolling, a new model, changed rows).
        auto redraw = [this] { update(); };
        for (QScrollBar* bar : {view.verticalScrollBar(), view.horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, redraw);
        WatchModel();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize:
                if (view_ && watched == view_->viewport()) resize(view_->viewport()->size());
                break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                // A view that is being destroyed loses the focus in ~QWidget, when it is a
                // view no longer: nothing of it may be asked then.
                if (!qobject_cast<QAbstractItemView*>(watched)) break;
                WatchModel();
                update();
                break;
            default:
                break;
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        if (!view_ || !ShowsKeyboardFocus(*view_)) return;
        QPainter painter(this);
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid()) {
            DrawFocusRect(*view_, painter, rect().adjusted(1, 1, -1, -1));
            return;
        }
        QRect item = view_->visualRect(current);
        if (qobject_cast<QTableView*>(view_.data())) {
            // A list's row, all its columns.
            const QAbstractItemModel* model = current.model();
            const int last = model->columnCount(current.parent()) - 1;
            item = item.united(view_->visualRect(model->index(current.row(), 0, current.parent())))
                       .united(view_->visualRect(model->index(current.row(), last, current.parent())));
        }
        if (item.isEmpty()) return;
        const bool selected = view_->selectionModel() && view_->selectionModel()->isSelected(current);
        QPen pen(view_->palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(item.adjusted(0, 0, -1, -1));
    }

private:
    // The selection model and model the view has now (a view may get new ones).
    void WatchModel() {
        if (!view_ || (view_->selectionModel() == selection_ && view_->model() == model_)) return;
        for (const QMetaObject::Connection& c : connections_) disconnect(c);
        connections_.clear();
        selection_ = view_->selectionModel();
        model_ = view_->model();
        auto redraw = [this] { update(); };
        if (selection_) {
            connections_.push_back(
                connect(selection_, &QItemSelectionModel::currentChanged, this, redraw));
            connections_.push_back(
                connect(selection_, &QItemSelectionModel::selectionChanged, this, redraw));
        }
        if (model_) {
            connections_.push_back(connect(model_, &QAbstractItemModel::modelReset, this, redraw));
            connections_.push_back(connect(model_, &QAbstractItemModel::layoutChanged, this, redraw));
            connections_.push_back(connect(model_, &QAbstractItemModel::rowsInserted, this, redraw));
            connections_.push_back(connect(model_, &QAbstractItemModel::rowsRemoved, this, redraw));
            connections_.push_back(connect(model_, &QAbstractItemModel::dataChanged, this, redraw));
        }
    }

    QPointer<QAbstractItemView> view_;
    QPointer<QItemSelectionModel> selection_;
    QPointer<QAbstractItemModel> model_;
    std::vector<QMetaObject::Connection> connections_;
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

void ShowItemViewFocus(QAbstractItemView& view) { new ItemViewFocus(view); }

}  // namespace platform::qt
