#include "platform/qt/WindowWidgets.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <map>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

ChartWidgetFactory& ChartFactory() {
    static ChartWidgetFactory f;
    return f;
}
ChartWidgetUpdate& ChartUpdate() {
    static ChartWidgetUpdate f;
    return f;
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

std::string EditToModel(const QString& s, bool multiLine) {
    std::string t = FromQt(s);
    if (!multiLine) return t;
    std::string out;
    for (char c : t) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

QString EditToView(const std::string& s, bool multiLine) {
    if (!multiLine) return ToQt(s);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return ToQt(out);
}

// The rows and columns of a report list; asks the model only for the cells the view paints,
// so a virtual list of any length costs nothing until shown.
class ReportModel : public QAbstractTableModel {
public:
    explicit ReportModel(ReportListControl* list) : list_(list) {}
    void Detach() {
        beginResetModel();
        list_ = nullptr;
        endResetModel();
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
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
        if (!list_ || !list_->GetHeaderItemPainter()) {
            QHeaderView::paintSection(painter, rect, section);
            return;
        }
        painter->save();
        painter->translate(rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), rect.size()));
        painter->setFont(font());
        QtCanvas canvas(*painter, rect.width(), rect.height());
        bool pressed = (QApplication::mouseButtons() & Qt::LeftButton) &&
                       logicalIndexAt(mapFromGlobal(QCursor::pos())) == section;
        list_->GetHeaderItemPainter()(canvas, Rect{0, 0, rect.width(), rect.height()}, section,
                                      list_->GetColumnText(section), pressed);
        painter->restore();
    }

private:
    ReportListControl* list_;
};

}  // namespace

void SetChartWidgetFactory(ChartWidgetFactory factory) { ChartFactory() = std::move(factory); }
void SetChartWidgetUpdate(ChartWidgetUpdate update) { ChartUpdate() = std::move(update); }

int VirtualKeyOf(int k) {
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Space:
            return VK_SPACE;
        default:
            break;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    return 0;
}

// ---------------------------------------------------------------- binding

// One control and its widget.
class Binding : public ControlView {
public:
    Binding(ClientArea& area, Control& c) : area_(area), c_(&c) {
        Create();
        c.SetView(this);
        Sync(ControlChange::All);
    }
    ~Binding() override { Detach(); }
    void Detach() {
        if (c_) c_->SetView(nullptr);
        c_ = nullptr;
        if (model_) model_->Detach();
        if (header_) header_->Detach();
        model_ = nullptr;
        header_ = nullptr;
    }
    Control* control() const { return c_; }
    QWidget* widget() const { return w_; }

    void ControlChanged(Control&, ControlChange what) override {
        if (syncing_) return;
        // A tree or tab the user is working rebuilds after the user's signal has returned.
        if (inUser_ && (c_->Type() == ControlType::Tree || c_->Type() == ControlType::Tab)) {
            QPointer<QWidget> w = w_;
            QMetaObject::invokeMethod(
                w_,
                [this, w, what] {
                    if (w && c_) Sync(what);
                },
                Qt::QueuedConnection);
            return;
        }
        Sync(what);
    }

    void Sync(ControlChange what);

private:
    void Create();
    template <class F>
    void User(F f) {
        if (!c_ || syncing_) return;
        inUser_ = true;
        f();
        inUser_ = false;
    }
    void SyncReport(ControlChange what);
    void SyncTree();

    ClientArea& area_;
    Control* c_;
    QWidget* w_ = nullptr;
    ReportModel* model_ = nullptr;
    OwnerHeader* header_ = nullptr;
    std::map<QTreeWidgetItem*, TreeItem> treeItems_;
    bool syncing_ = false;
    bool inUser_ = false;
};

void Binding::Create() {
    QWidget* parent = &area_;
    Control& c = *c_;
    switch (c.Type()) {
        case ControlType::Static: {
            auto* l = new QLabel(parent);
            l->setWordWrap(true);
            unsigned a = c.GetStyle() & 0x3;
            l->setAlignment((a == SS_CENTER  ? Qt::AlignHCenter
                             : a == SS_RIGHT ? Qt::AlignRight
                                             : Qt::AlignLeft) |
                            Qt::AlignTop);
            if (c.GetStyle() & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w_ = l;
            break;
        }
        case ControlType::Picture: {
            auto* l = new QLabel(parent);
            l->setAlignment((c.GetStyle() & SS_CENTERIMAGE) ? Qt::AlignCenter
                                                            : Qt::AlignLeft | Qt::AlignTop);
            w_ = l;
            break;
        }
        case ControlType::GroupBox: {
            // The title sits on the frame's top line, as the templates were laid out for.
            auto* g = new QGroupBox(parent);
            g->setStyleSheet(
                "QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                " margin-top: 0.5em; }"
                "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");
            w_ = g;
            break;
        }
        case ControlType::Edit: {
            auto* e = static_cast<EditControl*>(c_);
            if (e->IsMultiLine()) {
                auto* t = new QPlainTextEdit(parent);
                t->setTabChangesFocus(true);
                QObject::connect(t, &QPlainTextEdit::textChanged, t, [this, t] {
                    User([&] {
                        static_cast<EditControl*>(c_)->UserSetText(
                            EditToModel(t->toPlainText(), true));
                    });
                });
                w_ = t;
            } else {
                auto* l = new QLineEdit(parent);
                if (c.GetStyle() & ES_PASSWORD) l->setEchoMode(QLineEdit::Password);
                unsigned a = c.GetStyle() & 0x3;
                if (a == ES_RIGHT) l->setAlignment(Qt::AlignRight);
                if (a == ES_CENTER) l->setAlignment(Qt::AlignHCenter);
                QObject::connect(l, &QLineEdit::textEdited, l, [this](const QString& s) {
                    User([&] { static_cast<EditControl*>(c_)->UserSetText(FromQt(s)); });
                });
                w_ = l;
            }
            break;
        }
        case ControlType::Button: {
            auto* b = new QPushButton(parent);
            b->setAutoDefault(false);
            QObject::connect(b, &QPushButton::clicked, b, [this] {
                User([&] { static_cast<ButtonControl*>(c_)->UserClick(); });
            });
            w_ = b;
            break;
        }
        case ControlType::CheckBox: {
            auto* b = new QCheckBox(parent);
            b->setTristate((c.GetStyle() & BS_TYPEMASK) == BS_3STATE ||
                           (c.GetStyle() & BS_TYPEMASK) == BS_AUTO3STATE);
            QObject::connect(b, &QCheckBox::clicked, b, [this] {
                User([&] { static_cast<ButtonControl*>(c_)->UserClick(); });
                if (c_) Sync(ControlChange::State);
            });
            w_ = b;
            break;
        }
        case ControlType::RadioButton: {
            auto* b = new QRadioButton(parent);
            b->setAutoExclusive(false);
            QObject::connect(b, &QRadioButton::clicked, b, [this] {
                User([&] { static_cast<ButtonControl*>(c_)->UserClick(); });
                if (c_) Sync(ControlChange::State);
            });
            w_ = b;
            break;
        }
        case ControlType::ComboBox: {
            auto* cb = new QComboBox(parent);
            auto* m = static_cast<ComboBoxControl*>(c_);
            cb->setEditable(!m->IsDropDownList());
            cb->setInsertPolicy(QComboBox::NoInsert);
            QObject::connect(cb, &QComboBox::activated, cb, [this](int i) {
                User([&] { static_cast<ComboBoxControl*>(c_)->UserSelect(i); });
            });
            if (cb->lineEdit()) {
                QObject::connect(
                    cb->lineEdit(), &QLineEdit::textEdited, cb, [this](const QString& s) {
                        User(
                            [&] { static_cast<ComboBoxControl*>(c_)->UserSetEditText(FromQt(s)); });
                    });
            }
            w_ = cb;
            break;
        }
        case ControlType::ListBox: {
            auto* lw = new QListWidget(parent);
            auto* m = static_cast<ListBoxControl*>(c_);
            lw->setSelectionMode(m->IsMultiSelect() ? QAbstractItemView::MultiSelection
                                                    : QAbstractItemView::SingleSelection);
            QObject::connect(lw, &QListWidget::itemPressed, lw, [this, lw](QListWidgetItem* it) {
                User([&] {
                    bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
                    static_cast<ListBoxControl*>(c_)->UserSelect(lw->row(it), ctrl);
                });
                if (c_) Sync(ControlChange::Selection);
            });
            QObject::connect(
                lw, &QListWidget::itemDoubleClicked, lw, [this, lw](QListWidgetItem* it) {
                    User([&] { static_cast<ListBoxControl*>(c_)->UserDoubleClick(lw->row(it)); });
                });
            w_ = lw;
            break;
        }
        case ControlType::ReportList: {
            auto* list = static_cast<ReportListControl*>(c_);
            auto* v = new QTableView(parent);
            model_ = new ReportModel(list);
            model_->setParent(v);
            v->setHorizontalHeader(header_ = new OwnerHeader(list, v));
            v->setModel(model_);
            v->setSelectionBehavior(QAbstractItemView::SelectRows);
            v->setSelectionMode(QAbstractItemView::ExtendedSelection);
            v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
            v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            v->setWordWrap(false);
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
            v->verticalHeader()->hide();
            v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            int rowH = v->fontMetrics().height() + 4;
            v->verticalHeader()->setDefaultSectionSize(rowH);
            v->verticalHeader()->setMinimumSectionSize(rowH);
            QHeaderView* h = v->horizontalHeader();
            h->setSectionsClickable(true);
            h->setHighlightSections(false);
            h->setStretchLastSection(false);
            h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (list->GetStyle() & LVS_NOCOLUMNHEADER) h->hide();
            list->SetMetrics(rowH, h->isHidden() ? 0 : h->sizeHint().height());
            QObject::connect(h, &QHeaderView::sectionClicked, v, [this](int col) {
                User([&] { static_cast<ReportListControl*>(c_)->UserClickColumn(col); });
            });
            QObject::connect(h, &QHeaderView::sectionResized, v, [this](int col, int, int size) {
                User([&] { static_cast<ReportListControl*>(c_)->SetColumnWidth(col, size); });
            });
            QObject::connect(
                v->verticalScrollBar(), &QScrollBar::valueChanged, v, [this](int value) {
                    User([&] { static_cast<ReportListControl*>(c_)->SetTopIndex(value); });
                });
            QObject::connect(v->horizontalScrollBar(), &QScrollBar::valueChanged, v,
                             [this](int value) {
                                 User([&] {
                                     auto* l = static_cast<ReportListControl*>(c_);
                                     l->Scroll(value - l->GetScrollX(), 0);
                                 });
                             });
            area_.Watch(v->viewport(), this);
            w_ = v;
            break;
        }
        case ControlType::Tree: {
            auto* t = new QTreeWidget(parent);
            t->setHeaderHidden(true);
            t->setRootIsDecorated((c.GetStyle() & TVS_LINESATROOT) != 0 ||
                                  (c.GetStyle() & TVS_HASBUTTONS) != 0);
            auto handle = [this](QTreeWidgetItem* it) -> TreeItem {
                auto f = treeItems_.find(it);
                return f == treeItems_.end() ? 0 : f->second;
            };
            QObject::connect(t, &QTreeWidget::itemExpanded, t, [this, handle](QTreeWidgetItem* it) {
                User([&] { static_cast<TreeControl*>(c_)->UserExpand(handle(it), true); });
            });
            QObject::connect(
                t, &QTreeWidget::itemCollapsed, t, [this, handle](QTreeWidgetItem* it) {
                    User([&] { static_cast<TreeControl*>(c_)->UserExpand(handle(it), false); });
                });
            QObject::connect(
                t, &QTreeWidget::currentItemChanged, t,
                [this, handle](QTreeWidgetItem* it, QTreeWidgetItem*) {
                    User([&] { static_cast<TreeControl*>(c_)->UserSelect(handle(it)); });
                });
            w_ = t;
            break;
        }
        case ControlType::Progress: {
            auto* p = new QProgressBar(parent);
            p->setTextVisible(false);
            if (c.GetStyle() & PBS_VERTICAL) p->setOrientation(Qt::Vertical);
            w_ = p;
            break;
        }
        case ControlType::Slider: {
            auto* s = new QSlider(
                static_cast<RangeControl*>(c_)->IsVertical() ? Qt::Vertical : Qt::Horizontal,
                parent);
            if (c.GetStyle() & TBS_AUTOTICKS) s->setTickPosition(QSlider::TicksBelow);
            QObject::connect(s, &QSlider::valueChanged, s, [this](int v) {
                User([&] { static_cast<RangeControl*>(c_)->UserSetPos(v); });
            });
            w_ = s;
            break;
        }
        case ControlType::ScrollBar: {
            auto* s = new QScrollBar(
                static_cast<RangeControl*>(c_)->IsVertical() ? Qt::Vertical : Qt::Horizontal,
                parent);
            QObject::connect(s, &QScrollBar::actionTriggered, s, [this, s](int action) {
                int code = -1;
                switch (action) {
                    case QAbstractSlider::SliderSingleStepAdd:
                        code = SB_LINEDOWN;
                        break;
                    case QAbstractSlider::SliderSingleStepSub:
                        code = SB_LINEUP;
                        break;
                    case QAbstractSlider::SliderPageStepAdd:
                        code = SB_PAGEDOWN;
                        break;
                    case QAbstractSlider::SliderPageStepSub:
                        code = SB_PAGEUP;
                        break;
                    case QAbstractSlider::SliderToMinimum:
                        code = SB_TOP;
                        break;
                    case QAbstractSlider::SliderToMaximum:
                        code = SB_BOTTOM;
                        break;
                    case QAbstractSlider::SliderMove:
                        User([&] {
                            static_cast<RangeControl*>(c_)->UserSetPos(s->sliderPosition());
                        });
                        break;
                    default:
                        break;
                }
                if (code >= 0) User([&] { static_cast<RangeControl*>(c_)->UserScroll(code); });
                // The owner sets the position; the bar shows what it chose.
                if (c_) s->setSliderPosition(static_cast<RangeControl*>(c_)->GetPos());
            });
            w_ = s;
            break;
        }
        case ControlType::Tab: {
            auto* t = new QTabBar(parent);
            QObject::connect(t, &QTabBar::currentChanged, t, [this](int i) {
                User([&] { static_cast<TabControl*>(c_)->UserSelect(i); });
            });
            w_ = t;
            break;
        }
        case ControlType::Chart: {
            auto* chart = static_cast<ChartControl*>(c_);
            if (ChartFactory()) w_ = ChartFactory()(*chart, parent);
            if (!w_) {
                auto* f = new QFrame(parent);
                f->setFrameStyle(QFrame::Box | QFrame::Plain);
                f->setAutoFillBackground(true);
                w_ = f;
            }
            break;
        }
    }
    area_.Watch(w_, this);
}

void Binding::Sync(ControlChange what) {
    if (!c_ || !w_) return;
    syncing_ = true;
    Control& c = *c_;
    bool all = what == ControlChange::All;
    if (all || what == ControlChange::Geometry) {
        QRect r = ToQRect(c.GetWindowRect());
        // A combo box's template height includes its list; the field keeps its own height.
        if (c.Type() == ControlType::ComboBox)
            r.setHeight(std::min(r.height(), w_->sizeHint().height()));
        w_->setGeometry(r);
    }
    if (all || what == ControlChange::Visibility) w_->setVisible(c.IsWindowVisible());
    if (all || what == ControlChange::State) w_->setEnabled(c.IsWindowEnabled());

    switch (c.Type()) {
        case ControlType::Static: {
            auto* l = static_cast<QLabel*>(w_);
            l->setText(WithoutMnemonic(c.GetWindowText()));
            // A static the dialog colours (the leg labels over the chart) paints its own
            // background in the dialog's colours.
            const auto* s = dynamic_cast<const StaticControl*>(&c);
            if (s && s->HasColors()) {
                QPalette palette = l->palette();
                const Color text = s->TextColor(), back = s->BackgroundColor();
                palette.setColor(QPalette::WindowText, QColor(text.r, text.g, text.b));
                palette.setColor(QPalette::Window, QColor(back.r, back.g, back.b));
                l->setPalette(palette);
                l->setAutoFillBackground(true);
            }
            break;
        }
        case ControlType::Picture: {
            auto* l = static_cast<QLabel*>(w_);
            std::string path = static_cast<PictureControl&>(c).BitmapPath();
            QPixmap pm;
            if (!path.empty()) pm.load(ToQt(path));
            l->setPixmap(pm);
            break;
        }
        case ControlType::GroupBox:
            static_cast<QGroupBox*>(w_)->setTitle(WithoutMnemonic(c.GetWindowText()));
            break;
        case ControlType::Edit: {
            auto& e = static_cast<EditControl&>(c);
            QString text = EditToView(e.GetWindowText(), e.IsMultiLine());
            if (auto* t = dynamic_cast<QPlainTextEdit*>(w_)) {
                if (t->toPlainText() != text) {
                    t->setPlainText(text);
                    t->moveCursor(QTextCursor::End);
                }
                t->setReadOnly(e.IsReadOnly());
            } else if (auto* l = dynamic_cast<QLineEdit*>(w_)) {
                if (l->text() != text) {
                    int pos = l->cursorPosition();
                    l->setText(text);
                    l->setCursorPosition(std::min<int>(pos, text.size()));
                }
                l->setReadOnly(e.IsReadOnly());
                l->setMaxLength(std::min(e.GetLimitText(), 32767));
            }
            break;
        }
        case ControlType::Button: {
            auto* b = static_cast<QPushButton*>(w_);
            b->setText(ToQt(c.GetWindowText()));
            b->setDefault(static_cast<ButtonControl&>(c).IsDefault());
            break;
        }
        case ControlType::CheckBox: {
            auto* b = static_cast<QCheckBox*>(w_);
            b->setText(ToQt(c.GetWindowText()));
            int s = static_cast<ButtonControl&>(c).GetCheck();
            b->setCheckState(s == BST_CHECKED         ? Qt::Checked
                             : s == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
            break;
        }
        case ControlType::RadioButton: {
            auto* b = static_cast<QRadioButton*>(w_);
            b->setText(ToQt(c.GetWindowText()));
            b->setChecked(static_cast<ButtonControl&>(c).GetCheck() == BST_CHECKED);
            break;
        }
        case ControlType::ComboBox: {
            auto* cb = static_cast<QComboBox*>(w_);
            auto& m = static_cast<ComboBoxControl&>(c);
            bool same = cb->count() == m.GetCount();
            for (int i = 0; same && i < m.GetCount(); ++i)
                same = cb->itemText(i) == ToQt(m.Items()[i].text);
            if (!same) {
                cb->clear();
                for (const auto& it : m.Items()) cb->addItem(ToQt(it.text));
            }
            cb->setCurrentIndex(m.GetCurSel());
            if (cb->isEditable() && cb->currentText() != ToQt(m.GetWindowText()))
                cb->setEditText(ToQt(m.GetWindowText()));
            break;
        }
        case ControlType::ListBox: {
            auto* lw = static_cast<QListWidget*>(w_);
            auto& m = static_cast<ListBoxControl&>(c);
            bool same = lw->count() == m.GetCount();
            for (int i = 0; same && i < m.GetCount(); ++i)
                same = lw->item(i)->text() == ToQt(m.Items()[i].text);
            if (!same) {
                lw->clear();
                for (const auto& it : m.Items()) lw->addItem(ToQt(it.text));
            }
            for (int i = 0; i < m.GetCount(); ++i) lw->item(i)->setSelected(m.GetSel(i));
            if (m.GetCurSel() >= 0) lw->setCurrentRow(m.GetCurSel(), QItemSelectionModel::NoUpdate);
            break;
        }
        case ControlType::ReportList:
            SyncReport(what);
            break;
        case ControlType::Tree:
            SyncTree();
            break;
        case ControlType::Progress: {
            auto* p = static_cast<QProgressBar*>(w_);
            auto& m = static_cast<ProgressControl&>(c);
            int lo, hi;
            m.GetRange(lo, hi);
            p->setRange(std::min(lo, hi), std::max(lo, hi));
            p->setValue(m.GetPos());
            break;
        }
        case ControlType::Slider:
        case ControlType::ScrollBar: {
            auto* s = static_cast<QAbstractSlider*>(w_);
            auto& m = static_cast<RangeControl&>(c);
            s->setRange(m.GetRangeMin(), m.GetRangeMax());
            s->setPageStep(std::max(1, m.GetPageSize()));
            s->setSingleStep(std::max(1, m.GetLineSize()));
            s->setValue(m.GetPos());
            if (auto* sl = dynamic_cast<QSlider*>(w_)) sl->setTickInterval(m.GetTicFreq());
            break;
        }
        case ControlType::Tab: {
            auto* t = static_cast<QTabBar*>(w_);
            auto& m = static_cast<TabControl&>(c);
            while (t->count() > m.GetItemCount()) t->removeTab(t->count() - 1);
            for (int i = 0; i < m.GetItemCount(); ++i) {
                if (i < t->count())
                    t->setTabText(i, WithoutMnemonic(m.Items()[i]));
                else
                    t->addTab(WithoutMnemonic(m.Items()[i]));
            }
            t->setCurrentIndex(m.GetCurSel());
            break;
        }
        case ControlType::Chart:
            if (ChartUpdate()) ChartUpdate()(static_cast<ChartControl&>(c), w_);
            w_->update();
            break;
    }
    syncing_ = false;
}

void Binding::SyncReport(ControlChange what) {
    auto* v = static_cast<QTableView*>(w_);
    auto& list = static_cast<ReportListControl&>(*c_);
    bool all = what == ControlChange::All;
    if (all || what == ControlChange::Items || what == ControlChange::Columns) model_->Reset();
    if (all || what == ControlChange::Items || what == ControlChange::Columns) {
        for (int i = 0; i < list.GetColumnCount(); ++i) {
            if (v->columnWidth(i) != list.GetColumnWidth(i))
                v->setColumnWidth(i, list.GetColumnWidth(i));
        }
        QHeaderView* h = v->horizontalHeader();
        h->setSortIndicatorShown(list.GetSortArrowColumn() >= 0);
        if (list.GetSortArrowColumn() >= 0)
            h->setSortIndicator(list.GetSortArrowColumn(),
                                list.IsSortArrowUp() ? Qt::AscendingOrder : Qt::DescendingOrder);
        v->setShowGrid((list.GetExtendedStyle() & LVS_EX_GRIDLINES) != 0);
        h->viewport()->update();
    }
    if (all || what == ControlChange::Items || what == ControlChange::Selection) {
        QItemSelection sel;
        std::vector<int> rows = list.GetSelectedItems();
        int cols = std::max(1, list.GetColumnCount()) - 1;
        for (std::size_t i = 0; i < rows.size();) {
            std::size_t j = i;
            while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
            sel.select(model_->index(rows[i], 0), model_->index(rows[j], cols));
            i = j + 1;
        }
        v->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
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

void Binding::SyncTree() {
    auto* t = static_cast<QTreeWidget*>(w_);
    auto& tree = static_cast<TreeControl&>(*c_);
    t->blockSignals(true);
    t->clear();
    treeItems_.clear();
    QTreeWidgetItem* current = nullptr;
    std::function<void(TreeItem, QTreeWidgetItem*)> add = [&](TreeItem parent,
                                                              QTreeWidgetItem* qparent) {
        for (TreeItem h : tree.GetChildren(parent)) {
            auto* it = qparent ? new QTreeWidgetItem(qparent) : new QTreeWidgetItem(t);
            it->setText(0, ToQt(tree.GetItemText(h)));
            treeItems_[it] = h;
            if (h == tree.GetSelectedItem()) current = it;
            add(h, it);
            it->setExpanded(tree.IsExpanded(h));
        }
    };
    add(kTreeRoot, nullptr);
    if (current) t->setCurrentItem(current);
    t->blockSignals(false);
}

// ---------------------------------------------------------------- client area

ClientArea::ClientArea(QtHost& host, Dialog& dialog, QWidget* parent)
    : QWidget(parent), host_(host), dialog_(&dialog) {
    Rect r = dialog.GetClientRect();
    resize(r.Width(), r.Height());
    setFont(QtHost::DialogFont(dialog.Template().fontName, dialog.Template().fontPointSize));
    for (const auto& c : dialog.Controls()) AddBinding(*c);
    // Group boxes frame the controls around them: keep them at the back.
    for (const auto& b : bindings_)
        if (b->control()->Type() == ControlType::GroupBox) b->widget()->lower();
    dialog.SetView(this);
    host_.RegisterWidget(dialog, this);
}

ClientArea::~ClientArea() { Detach(); }

void ClientArea::Detach() {
    if (!dialog_) return;
    for (auto& b : bindings_) b->Detach();
    if (dialog_->GetView() == this) dialog_->SetView(nullptr);
    host_.UnregisterWidget(*dialog_);
    dialog_ = nullptr;
}

void ClientArea::AddBinding(Control& control) {
    bindings_.push_back(std::make_unique<Binding>(*this, control));
}

void ClientArea::RemoveBinding(Control* control) {
    for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
        if ((*it)->control() == control) {
            QWidget* w = (*it)->widget();
            (*it)->Detach();
            bindings_.erase(it);
            if (w) w->deleteLater();
            return;
        }
    }
}

void ClientArea::Watch(QWidget* widget, Binding* binding) {
    widget->setProperty("varnixBinding", QVariant::fromValue(static_cast<void*>(binding)));
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setProperty("varnixBinding", QVariant::fromValue(static_cast<void*>(binding)));
        child->installEventFilter(this);
    }
}

void ClientArea::WindowChanged(Dialog&, WindowChange what, Control* control) {
    switch (what) {
        case WindowChange::ControlAdded:
            if (control) {
                AddBinding(*control);
                bindings_.back()->widget()->show();
                bindings_.back()->Sync(ControlChange::All);
            }
            break;
        case WindowChange::ControlRemoved:
            RemoveBinding(control);
            break;
        case WindowChange::Focus:
            for (auto& b : bindings_)
                if (b->control() == control && b->widget() && !b->widget()->hasFocus())
                    b->widget()->setFocus(Qt::OtherFocusReason);
            break;
        case WindowChange::Destroyed: {
            auto notify = onWindowChange;
            Detach();
            if (notify) notify(what);
            return;
        }
        default:
            break;
    }
    if (onWindowChange) onWindowChange(what);
}

bool ClientArea::HandleKey(Binding* binding, QKeyEvent* ke) {
    Dialog* d = dialog_;
    Control* c = binding->control();
    if (!d || !c) return false;
    int vk = VirtualKeyOf(ke->key());
    if (vk == 0) return false;
    bool ctrl = ke->modifiers() & Qt::ControlModifier;
    bool shift = ke->modifiers() & Qt::ShiftModifier;
    if (ke->key() == Qt::Key_Backtab) shift = true;
    KeyStateScope keys(ctrl, shift);
    if (d->GetFocus() != c) d->SetFocus(c);
    bool routeAll = c->Type() == ControlType::ReportList || c->Type() == ControlType::Tree ||
                    vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB;
    if (auto* e = dynamic_cast<EditControl*>(c);
        e && e->IsMultiLine() && vk == VK_RETURN && (e->GetStyle() & ES_WANTRETURN))
        routeAll = true;
    if (routeAll) {
        if (c->Type() == ControlType::Tree) {
            if (c->PreTranslateKey(WM_KEYDOWN, vk) || d->RunKeyHooks(WM_KEYDOWN, vk)) return true;
            if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) {
                d->PressKey(vk, ctrl, shift);
            } else {
                static_cast<TreeControl*>(c)->UserKeyDown(vk);
            }
            return true;
        }
        d->PressKey(vk, ctrl, shift);
        return true;
    }
    // Other keys reach the hooks first; what they leave is typed by the widget.
    return c->PreTranslateKey(WM_KEYDOWN, vk) || d->RunKeyHooks(WM_KEYDOWN, vk);
}

bool ClientArea::eventFilter(QObject* watched, QEvent* event) {
    auto* binding = static_cast<Binding*>(watched->property("varnixBinding").value<void*>());
    if (!binding || !dialog_ || !binding->control()) return QWidget::eventFilter(watched, event);
    Control* c = binding->control();
    switch (event->type()) {
        case QEvent::FocusIn:
            if (dialog_->GetFocus() != c) dialog_->SetFocus(c);
            break;
        case QEvent::KeyPress:
            if (HandleKey(binding, static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* list = dynamic_cast<ReportListControl*>(c);
            auto* view = dynamic_cast<QTableView*>(binding->widget());
            if (!list || !view || watched != view->viewport()) break;
            if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)
                return true;  // no drag selection: the model decides
            auto* me = static_cast<QMouseEvent*>(event);
            QModelIndex idx = view->indexAt(me->position().toPoint());
            int row = idx.isValid() ? idx.row() : -1;
            int col = idx.isValid() ? idx.column() : 0;
            bool ctrl = me->modifiers() & Qt::ControlModifier;
            bool shift = me->modifiers() & Qt::ShiftModifier;
            view->setFocus(Qt::MouseFocusReason);
            if (event->type() == QEvent::MouseButtonDblClick)
                list->UserDoubleClick(row, col);
            else if (me->button() == Qt::RightButton)
                list->UserRightClick(row, col);
            else
                list->UserClick(row, col, ctrl, shift);
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- top window

TopWindow::TopWindow(QtHost& host, Dialog& dialog)
    : QDialog(nullptr),
      host_(host),
      dialog_(&dialog),
      sheet_(dynamic_cast<PropertySheet*>(&dialog)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    area_ = new ClientArea(host, dialog, this);
    area_->move(0, 0);
    area_->onWindowChange = [this](WindowChange what) {
        switch (what) {
            case WindowChange::Pages:
                SyncPages();
                break;
            case WindowChange::ActivePage:
                SyncActivePage();
                break;
            case WindowChange::Destroyed:
                Detach();
                break;
            case WindowChange::Caption:
            case WindowChange::Shown:
            case WindowChange::Style:
                SyncWindow();
                break;
            default:
                break;
        }
    };
    if (sheet_) {
        tabs_ = new QTabWidget(this);
        tabs_->setFont(area_->font());
        QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
            if (syncing_ || !sheet_) return;
            sheet_->UserSelectTab(index);
            // A refused change goes back once this signal has returned.
            QMetaObject::invokeMethod(
                this, [this] { SyncActivePage(); }, Qt::QueuedConnection);
        });
        SyncPages();
    }
    Rect r = dialog.GetClientRect();
    setFixedSize(r.Width(), r.Height());
    SyncWindow();
}

TopWindow::~TopWindow() { Detach(); }

void TopWindow::Detach() {
    if (!dialog_) return;
    for (ClientArea* a : pageAreas_)
        if (a) a->Detach();
    area_->Detach();
    dialog_ = nullptr;
    sheet_ = nullptr;
}

ClientArea* TopWindow::PageArea(const PropertyPage* page) const {
    for (std::size_t i = 0; i < shownPages_.size(); ++i)
        if (shownPages_[i] == page) return pageAreas_[i];
    return nullptr;
}

void TopWindow::SyncWindow() {
    if (!dialog_) return;
    setWindowTitle(ToQt(dialog_->GetWindowText()));
    Qt::WindowFlags f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (dialog_->GetStyle() & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
    if (windowFlags() != f) {
        bool shown = isVisible();
        setWindowFlags(f);
        if (shown) show();
    }
    if (dialog_->IsIconic() && isVisible() && !isMinimized()) showMinimized();
    if (!dialog_->IsIconic() && isMinimized()) showNormal();
}

void TopWindow::SyncPages() {
    if (!sheet_ || !tabs_) return;
    std::vector<PropertyPage*> pages;
    for (int i = 0; i < sheet_->GetPageCount(); ++i) pages.push_back(sheet_->GetPage(i));
    syncing_ = true;
    if (pages != shownPages_) {
        for (ClientArea* a : pageAreas_)
            if (a) a->Detach();
        while (tabs_->count() > 0) {
            QWidget* w = tabs_->widget(0);
            tabs_->removeTab(0);
            w->deleteLater();
        }
        shownPages_ = pages;
        pageAreas_.assign(pages.size(), nullptr);
        for (PropertyPage* p : pages) tabs_->addTab(new QWidget(), WithoutMnemonic(p->GetTitle()));
    }
    Rect pr = sheet_->GetPageRect();
    int tabBar = tabs_->tabBar()->sizeHint().height();
    tabs_->setGeometry(pr.left, pr.top - tabBar, pr.Width() + 4, pr.Height() + tabBar + 4);
    syncing_ = false;
    SyncActivePage();
}

void TopWindow::SyncActivePage() {
    if (!sheet_ || !tabs_) return;
    syncing_ = true;
    for (std::size_t i = 0; i < shownPages_.size(); ++i) {
        PropertyPage* p = shownPages_[i];
        if (p->IsWindowCreated() && !pageAreas_[i]) {
            pageAreas_[i] = new ClientArea(host_, *p, tabs_->widget(static_cast<int>(i)));
            pageAreas_[i]->move(0, 0);
            pageAreas_[i]->show();
            ClientArea* area = pageAreas_[i];
            std::size_t index = i;
            area->onWindowChange = [this, index, area](WindowChange what) {
                if (what == WindowChange::Destroyed && index < pageAreas_.size() &&
                    pageAreas_[index] == area) {
                    pageAreas_[index] = nullptr;
                    area->deleteLater();
                }
            };
        }
    }
    int active = sheet_->GetActiveIndex();
    if (active >= 0 && active < tabs_->count()) tabs_->setCurrentIndex(active);
    syncing_ = false;
}

void TopWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (dialog_) dialog_->UserClose();
}

void TopWindow::keyPressEvent(QKeyEvent* event) {
    int vk = VirtualKeyOf(event->key());
    if (!dialog_ || vk == 0) {
        QDialog::keyPressEvent(event);
        return;
    }
    dialog_->PressKey(vk, event->modifiers() & Qt::ControlModifier,
                      event->modifiers() & Qt::ShiftModifier);
}

void TopWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (!dialog_ || !dialog_->HasSystemMenu() || dialog_->SystemMenu().empty()) return;
    QMenu menu(this);
    for (const SystemMenuItem& item : dialog_->SystemMenu()) {
        if (item.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(WithoutMnemonic(item.text));
        a->setData(item.command);
    }
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen && dialog_) dialog_->DispatchSysCommand(chosen->data().toUInt(), 0);
}

void TopWindow::reject() {
    if (dialog_) dialog_->PressKey(VK_ESCAPE);
}

}  // namespace platform::qt
