// A report list: a table view over a model that asks the list only for the cells it paints, a
// header the list's owner may draw, and the mouse going to the list's own clicks.
#include <QAbstractTableModel>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "platform/qt/Binding.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowWidgets.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// The rows and columns of a report list; asks the model only for the cells the view paints,
// so a virtual list of any length costs nothing until shown.
class ReportModel : public QAbstractTableModel {
public:
    explicit ReportModel(ReportListControl* list) : list_(list) {}
    // The view can go on asking after the list is gone. With list_ null each query below answers
    // empty, and the reset around the change makes the view drop its cached rows and indexes.
    void Detach() {
        beginResetModel();
        list_ = nullptr;
        endResetModel();
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // A valid parent is a cell, and the cells of a table have no children, so only the root
    // reports rows.
    int rowCount(const QModelIndex& parent) const override {
        return (parent.isValid() || !list_) ? 0 : list_->GetItemCount();
    }
    int columnCount(const QModelIndex& parent) const override {
        return (parent.isValid() || !list_) ? 0 : list_->GetColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!list_ || !index.isValid()) return {};
        if (role == Qt::DisplayRole) return ToQt(list_->GetItemText(index.row(), index.column()));
        if (role == Qt::TextAlignmentRole) {
            // The two low bits of the format carry the alignment; the mask keeps other format
            // flags out of the comparison, and whatever is neither right nor centred is drawn
            // left.
            int fmt = list_->Columns()[index.column()].format & 0x3;
            Qt::Alignment a = fmt == LVCFMT_RIGHT    ? Qt::AlignRight
                              : fmt == LVCFMT_CENTER ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
            return QVariant::fromValue(a | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (!list_ || o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section < 0 || section >= list_->GetColumnCount()) return {};
        return ToQt(list_->GetColumnText(section));
    }

private:
    ReportListControl* list_;
};

// A header that lets the list's owner draw its items when it asks to.
class OwnerHeader : public QHeaderView {
public:
    OwnerHeader(ReportListControl* list, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), list_(list) {}
    void Detach() { list_ = nullptr; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (!list_ || !list_->IsHeaderItemOwnerDrawn(section)) {
            QHeaderView::paintSection(painter, rect, section);
            return;
        }
        // The painter is shared with the sections painted after this one, so the shift, clip and
        // font set here must be undone by restore().
        painter->save();
        // The owner draws in a rectangle that starts at 0,0: a section at x 120 that is 80 wide is
        // handed over as 0..80, and the clip keeps longer drawing out of its neighbours.
        painter->translate(rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), rect.size()));
        painter->setFont(font());
        QtCanvas canvas(*painter, rect.width(), rect.height());
        // Qt does not pass the pressed state to this method, so it is worked out from the mouse at
        // the time of painting.
        bool pressed = (QApplication::mouseButtons() & Qt::LeftButton) &&
                       logicalIndexAt(mapFromGlobal(QCursor::pos())) == section;
        list_->GetHeaderItemPainter()(canvas, Rect{0, 0, rect.width(), rect.height()}, section,
                                      list_->GetColumnText(section), pressed);
        painter->restore();
    }

private:
    ReportListControl* list_;
};

// Changes run both ways: the view's signals and mouse events are handed to the list, and
// SyncWidget copies the list's state back into the view. The list is the authority; the view's
// selection, scroll position and column widths are copies of it.
class ReportListBinding : public Binding {
public:
    using Binding::Binding;
    // Called while this class is still whole: from the base destructor a virtual call would no
    // longer reach Detached() below.
    ~ReportListBinding() override { Detach(); }

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* list = &Model<ReportListControl>();
        auto* v = new QTableView(parent);
        model_ = new ReportModel(list);
        // The view owns the model from here on, as it does the header; model_ and header_ only
        // point to them.
        model_->setParent(v);
        v->setHorizontalHeader(header_ = new OwnerHeader(list, v));
        v->setModel(model_);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setWordWrap(false);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The list scrolls where the model says (keys, EnsureVisible), never by itself when
        // the focused row changes: a click on a row cut off at the bottom leaves it where the
        // user clicked.
        v->setAutoScroll(false);
        v->verticalHeader()->hide();
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // One height for all the rows, also given to the list through SetMetrics so that both
        // count the same pixels: a font height of 16 gives rows of 20.
        int rowH = v->fontMetrics().height() + 4;
        v->verticalHeader()->setDefaultSectionSize(rowH);
        v->verticalHeader()->setMinimumSectionSize(rowH);
        QHeaderView* h = v->horizontalHeader();
        h->setSectionsClickable(true);
        h->setHighlightSections(false);
        h->setStretchLastSection(false);
        h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (list->GetStyle() & LVS_NOCOLUMNHEADER) h->hide();
        // Comes after the style check above, so that a header hidden there counts with height 0.
        list->SetMetrics(rowH, h->isHidden() ? 0 : h->sizeHint().height());
        QObject::connect(h, &QHeaderView::sectionClicked, v, [this](int col) {
            User([&] { Model<ReportListControl>().UserClickColumn(col); });
        });
        // Qt emits this for a setColumnWidth call as well as for a drag, so widths written by
        // SyncWidget pass through here too.
        QObject::connect(h, &QHeaderView::sectionResized, v, [this](int col, int, int size) {
            User([&] { Model<ReportListControl>().SetColumnWidth(col, size); });
        });
        // With ScrollPerItem the bar's value is a row number, not pixels, and can serve as the top
        // index unchanged.
        QObject::connect(v->verticalScrollBar(), &QScrollBar::valueChanged, v, [this](int value) {
            User([&] { Model<ReportListControl>().SetTopIndex(value); });
        });
        QObject::connect(v->horizontalScrollBar(), &QScrollBar::valueChanged, v, [this](int value) {
            User([&] {
                auto* l = &Model<ReportListControl>();
                // The bar reports a position while Scroll takes a distance: value 120 with the
                // list at 100 scrolls by 20, and a value the list already has scrolls by 0.
                l->Scroll(value - l->GetScrollX(), 0);
            });
        });
        // Qt delivers an item view's mouse events to its viewport, so that is the widget
        // FilterEvent has to see.
        Area().Watch(v->viewport(), this);
        return v;
    }
    // An editor over a cell lives in the rows' area; the list's client pixels have the header
    // above it.
    QWidget* ChildArea() const override { return static_cast<QTableView*>(w_)->viewport(); }
    // The client area's top left corner in viewport pixels: under a header 24 high it lies at
    // 0,-24.
    QPoint ChildOrigin() const override {
        return QPoint(0, c_ ? -Model<ReportListControl>().GetHeaderHeight() : 0);
    }
    // The view owns both objects and may outlive the list, so they are cut off from the list and
    // forgotten here, not deleted.
    void Detached() override {
        if (model_) model_->Detach();
        if (header_) header_->Detach();
        model_ = nullptr;
        header_ = nullptr;
    }
    void SyncWidget(ControlChange what) override {
        auto* v = static_cast<QTableView*>(w_);
        auto& list = Model<ReportListControl>();
        bool all = what == ControlChange::All;
        // Has to come first: a reset clears the view's selection and current index, which is why
        // Items also runs through the selection and scroll steps below.
        if (all || what == ControlChange::Items || what == ControlChange::Columns) model_->Reset();
        if (all || what == ControlChange::Items || what == ControlChange::Columns) {
            for (int i = 0; i < list.GetColumnCount(); ++i) {
                // Skipping equal widths spares a relayout and a sectionResized signal for each
                // unchanged column.
                if (v->columnWidth(i) != list.GetColumnWidth(i))
                    v->setColumnWidth(i, list.GetColumnWidth(i));
            }
            QHeaderView* h = v->horizontalHeader();
            h->setSortIndicatorShown(list.GetSortArrowColumn() >= 0);
            if (list.GetSortArrowColumn() >= 0)
                h->setSortIndicator(list.GetSortArrowColumn(), list.IsSortArrowUp()
                                                                   ? Qt::AscendingOrder
                                                                   : Qt::DescendingOrder);
            v->setShowGrid((list.GetExtendedStyle() & LVS_EX_GRIDLINES) != 0);
            // Owner-drawn items can look different with no width changed, so the repaint is asked
            // for explicitly.
            h->viewport()->update();
        }
        if (all || what == ControlChange::Items || what == ControlChange::Selection) {
            QItemSelection sel;
            std::vector<int> rows = list.GetSelectedItems();
            // The index of the last column; the max keeps it at 0, not -1, for a list without
            // columns.
            int cols = std::max(1, list.GetColumnCount()) - 1;
            // Neighbouring rows are joined into one range, so a large block stays cheap: rows 2,
            // 3, 4, 7 become 2..4 and 7. This counts on ascending rows; others would merely give
            // more ranges.
            for (std::size_t i = 0; i < rows.size();) {
                std::size_t j = i;
                while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
                sel.select(model_->index(rows[i], 0), model_->index(rows[j], cols));
                i = j + 1;
            }
            v->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
            // The focused row is set apart from the selection: NoUpdate moves the current index
            // without selecting it, as a focused row need not be selected.
            int focus = list.GetNextItem(-1, LVNI_FOCUSED);
            if (focus >= 0)
                v->selectionModel()->setCurrentIndex(model_->index(focus, 0),
                                                     QItemSelectionModel::NoUpdate);
        }
        if (all || what == ControlChange::Items || what == ControlChange::Scroll) {
            v->verticalScrollBar()->setValue(list.GetTopIndex());
            v->horizontalScrollBar()->setValue(list.GetScrollX());
        }
    }
    // Clicks on the rows are the list's own: the model selects, the view shows it.
    bool FilterEvent(QObject* watched, QEvent* event) override {
        // Returning true ends the event here; false lets the view handle it as usual.
        auto* view = static_cast<QTableView*>(w_);
        if (watched != view->viewport()) return false;
        switch (event->type()) {
            case QEvent::Resize: {
                // The rows' area with the header above it is the list's client area.
                const QSize rows = static_cast<QResizeEvent*>(event)->size();
                auto& list = Model<ReportListControl>();
                // For example, rows 300 high under a header of 24 make a client height of 324. The
                // event still goes on to the view, which needs it for its own layout.
                list.SetClientSize(rows.width(), rows.height() + list.GetHeaderHeight());
                return false;
            }
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
                return true;  // no drag selection: the model decides
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                break;
            default:
                return false;
        }
        auto* me = static_cast<QMouseEvent*>(event);
        QModelIndex idx = view->indexAt(me->position().toPoint());
        // A click outside the cells, such as below the last row, is reported as row -1, column 0.
        int row = idx.isValid() ? idx.row() : -1;
        int col = idx.isValid() ? idx.column() : 0;
        bool ctrl = me->modifiers() & Qt::ControlModifier;
        bool shift = me->modifiers() & Qt::ShiftModifier;
        // Focus moves before the click is handed on, so a handler that puts the focus elsewhere
        // has the last word.
        view->setFocus(Qt::MouseFocusReason);
        auto& list = Model<ReportListControl>();
        if (event->type() == QEvent::MouseButtonDblClick)
            list.UserDoubleClick(row, col);
        else if (me->button() == Qt::RightButton)
            list.UserRightClick(row, col);
        else {
            // The owner of the click gets the point in the list's client pixels, which have
            // the header above the rows.
            const QPoint at = me->position().toPoint() - ChildOrigin();
            // Subtracting the negative origin adds the header: y 10 in the viewport becomes 34
            // under a header of 24.
            list.UserClickAt(Point{at.x(), at.y()}, ctrl, shift);
        }
        return true;
    }

private:
    // Both are set by CreateWidget and null again after Detached().
    ReportModel* model_ = nullptr;
    OwnerHeader* header_ = nullptr;
};

}  // namespace

std::unique_ptr<Binding> MakeReportListBinding(BindingArea& area, Control& control) {
    return std::make_unique<ReportListBinding>(area, control);
}

}  // namespace platform::qt
