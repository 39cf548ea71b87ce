#include "platform/qt/WindowWidgets.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcutEvent>
#include <QTabBar>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabWidget>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHost.h"

namespace platform::qt {

using namespace platform::ui;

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

// ---------------------------------------------------------------- sheet tabs

SheetTabBar::SheetTabBar(QWidget* parent) : QTabBar(parent) {
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setDrawBase(false);
}

void SheetTabBar::SetStripWidth(int width) {
    if (width == stripWidth_) return;
    stripWidth_ = width;
    updateGeometry();
    update();
}

int SheetTabBar::RowHeight() const {
    int h = 0;
    for (int i = 0; i < count(); ++i) h = std::max(h, tabSizeHint(i).height());
    return h;
}

SheetTabBar::Rows SheetTabBar::LayOut() const {
    Rows rows;
    const int n = count();
    const int width = stripWidth_ > 0 ? stripWidth_ : this->width();
    const int h = RowHeight();
    std::vector<int> widths(n);
    int total = 0;
    for (int i = 0; i < n; ++i) total += widths[i] = tabSizeHint(i).width();
    rows.row.assign(n, 0);
    rows.rect.resize(n);
    if (total <= width) {
        for (int i = 0, x = 0; i < n; x += widths[i], ++i) rows.rect[i] = QRect(x, 0, widths[i], h);
        return rows;
    }
    // Rows filled in order; a tab wider than the strip still gets a row of its own.
    std::vector<std::vector<int>> members(1);
    int used = 0;
    for (int i = 0; i < n; ++i) {
        if (used + widths[i] > width && !members.back().empty()) {
            members.emplace_back();
            used = 0;
        }
        members.back().push_back(i);
        used += widths[i];
    }
    rows.count = static_cast<int>(members.size());
    for (int r = 0; r < rows.count; ++r) {
        int natural = 0;
        for (int i : members[r]) natural += widths[i];
        const int k = static_cast<int>(members[r].size());
        const int extra = std::max(0, width - natural);
        int x = 0;
        for (int j = 0; j < k; ++j) {
            const int i = members[r][j];
            // Each tab gets its share of what the row has left; the last one takes the rest.
            const int w = widths[i] + (j == k - 1 ? extra - extra / k * (k - 1) : extra / k);
            rows.row[i] = r;
            rows.rect[i] = QRect(x, 0, w, h);
            x += w;
        }
    }
    return rows;
}

int SheetTabBar::RowCount() const { return LayOut().count; }

QRect SheetTabBar::TabArea(int index) const {
    const Rows rows = LayOut();
    if (index < 0 || index >= static_cast<int>(rows.rect.size())) return QRect();
    if (rows.count == 1) return tabRect(index);  // one row: the tab bar's own
    // The selected tab's row lies next to the page, at the bottom; the rows after it follow
    // from the top, in their order.
    const int selected = currentIndex() >= 0 ? rows.row[currentIndex()] : 0;
    const int place = ((rows.row[index] - selected - 1) % rows.count + rows.count) % rows.count;
    return rows.rect[index].translated(0, place * RowHeight());
}

QSize SheetTabBar::sizeHint() const {
    const int rows = RowCount();
    if (rows == 1) return QTabBar::sizeHint();
    return QSize(stripWidth_ > 0 ? stripWidth_ : width(), rows * RowHeight());
}

QSize SheetTabBar::minimumSizeHint() const {
    return RowCount() == 1 ? QTabBar::minimumSizeHint() : sizeHint();
}

void SheetTabBar::paintEvent(QPaintEvent* event) {
    const Rows rows = LayOut();
    if (rows.count == 1) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    const int current = currentIndex();
    auto draw = [&](int i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.rect = TabArea(i);
        option.state &= ~QStyle::State_MouseOver;
        const int r = rows.row[i];
        const bool first = i == 0 || rows.row[i - 1] != r;
        const bool last = i == count() - 1 || rows.row[i + 1] != r;
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        if (current >= 0 && rows.row[current] == r) {
            if (current == i - 1) option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
            if (current == i + 1) option.selectedPosition = QStyleOptionTab::NextIsSelected;
        }
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    // The selected tab last, over its neighbours.
    for (int i = 0; i < count(); ++i)
        if (i != current) draw(i);
    if (current >= 0) draw(current);
}

void SheetTabBar::mousePressEvent(QMouseEvent* event) {
    if (RowCount() == 1) {
        QTabBar::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i < count(); ++i) {
        if (isTabEnabled(i) && TabArea(i).contains(event->position().toPoint())) {
            setCurrentIndex(i);
            update();
            break;
        }
    }
    event->accept();
}

// Stacked tabs are not dragged nor turned over by the wheel.
void SheetTabBar::mouseMoveEvent(QMouseEvent* event) {
    if (RowCount() == 1) QTabBar::mouseMoveEvent(event);
}
void SheetTabBar::mouseReleaseEvent(QMouseEvent* event) {
    if (RowCount() == 1) QTabBar::mouseReleaseEvent(event);
}
void SheetTabBar::wheelEvent(QWheelEvent* event) {
    if (RowCount() == 1) QTabBar::wheelEvent(event);
}

int SheetTabStripHeight(const QStringList& titles, int width, const QFont& font) {
    SheetTabBar bar;
    bar.setFont(font);
    for (const QString& t : titles) bar.addTab(t);
    bar.SetStripWidth(width);
    const int rows = bar.RowCount();
    return rows > 1 ? rows * bar.RowHeight() : 0;
}

QPoint TabClickPoint(const QTabBar& bar, int index) {
    if (auto* sheetBar = dynamic_cast<const SheetTabBar*>(&bar))
        return sheetBar->TabArea(index).center();
    return bar.tabRect(index).center();
}

namespace {

// The sheet's tab widget with its stacking tab bar.
class SheetTabs : public QTabWidget {
public:
    explicit SheetTabs(QWidget* parent) : QTabWidget(parent) { setTabBar(new SheetTabBar(this)); }
};

}  // namespace

// ---------------------------------------------------------------- client area

ClientArea::ClientArea(WindowHost& host, Dialog& dialog, QWidget* parent)
    : QWidget(parent), host_(host), dialog_(&dialog) {
    Rect r = dialog.GetClientRect();
    resize(r.Width(), r.Height());
    setFont(host.TemplateFont(dialog.Template().fontName, dialog.Template().fontPointSize));
    for (const auto& c : dialog.Controls()) AddBinding(*c);
    // Group boxes frame the controls around them: keep them at the back.
    for (const auto& b : bindings_)
        if (b->control()->Type() == ControlType::GroupBox) b->widget()->lower();
    dialog.SetView(this);
    host_.RegisterWidget(dialog, this);
    // The focus the dialog set before it had widgets (a page's OnInitDialog, OnSetActive).
    ShowFocus();
}

ClientArea::~ClientArea() { Detach(); }

void ClientArea::Detach() {
    if (!dialog_) return;
    for (auto& b : bindings_) b->Detach();
    if (dialog_->GetView() == this) dialog_->SetView(nullptr);
    host_.UnregisterWidget(*dialog_);
    dialog_ = nullptr;
}

void ClientArea::AddBinding(Control& control) { bindings_.push_back(MakeBinding(*this, control)); }

void ClientArea::RemoveBinding(Control* control) {
    for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
        if ((*it)->control() == control) {
            QWidget* w = (*it)->widget();
            (*it)->Detach();
            // The widget lives until its deferred deletion: its events no longer name the
            // binding that goes now.
            if (w) {
                w->hide();
                Unwatch(w);
            }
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

void ClientArea::Unwatch(QWidget* widget) {
    widget->setProperty("varnixBinding", QVariant());
    widget->removeEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setProperty("varnixBinding", QVariant());
        child->removeEventFilter(this);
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
            ShowFocus();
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

void ClientArea::ShowFocus() {
    if (!dialog_) return;
    Control* focus = dialog_->GetFocus();
    for (auto& b : bindings_)
        if (focus && b->control() == focus && b->widget() && !b->widget()->hasFocus())
            b->widget()->setFocus(Qt::OtherFocusReason);
}

void ShowKeyboardCues(QWidget& widget, const QKeyEvent* ke) {
    // The keys that move the focus about a dialog (Tab, the arrows, Alt with a letter) make its
    // window show where the focus is, as the style draws it on every kind of widget; until
    // then, as after a click, the focus is drawn only where the style always draws it.
    const int k = ke->key();
    const bool moves = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Left ||
                       k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down ||
                       MnemonicKey(ke) != 0;
    QWidget* window = widget.window();
    if (!moves || !window || window->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focus = window->focusWidget()) focus->update();
}

char MnemonicKey(const QKeyEvent* ke) {
    if (!(ke->modifiers() & Qt::AltModifier)) return 0;
    const int k = ke->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<char>('a' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<char>('0' + (k - Qt::Key_0));
    return 0;
}

bool ClientArea::HandleKey(Binding* binding, QObject* watched, QKeyEvent* ke) {
    Dialog* d = dialog_;
    Control* c = binding->control();
    if (!d || !c) return false;
    // A key the control takes itself (an open drop-down's list: Enter, Esc and the rest) is
    // its widget's alone.
    if (binding->WantsKey(watched, *ke)) return false;
    ShowKeyboardCues(*this, ke);
    if (char letter = MnemonicKey(ke)) {
        d->PressMnemonic(letter);
        return true;
    }
    int vk = VirtualKeyOf(ke->key());
    bool ctrl = ke->modifiers() & Qt::ControlModifier;
    bool shift = ke->modifiers() & Qt::ShiftModifier;
    // A character typed in a tree is its search (after the key's own notification); the
    // widget's own search is not the model's.
    const QString typed = ke->text();
    const bool treeChar = c->Type() == ControlType::Tree &&
                          !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                          typed.size() == 1 && typed[0].unicode() > u' ' &&
                          typed[0].unicode() < 0x7F;
    if (vk == 0 && !treeChar) return false;
    if (ke->key() == Qt::Key_Backtab) shift = true;
    KeyStateScope keys(ctrl, shift);
    if (d->GetFocus() != c) d->SetFocus(c);
    // Enter, Esc, Tab and the page keys of a sheet are the dialog's, whatever has the focus.
    bool routeAll = c->Type() == ControlType::ReportList || c->Type() == ControlType::Tree ||
                    vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB ||
                    (ctrl && (vk == VK_PRIOR || vk == VK_NEXT));
    if (auto* e = dynamic_cast<EditControl*>(c);
        e && e->IsMultiLine() && vk == VK_RETURN && (e->GetStyle() & ES_WANTRETURN))
        routeAll = true;
    if (routeAll) {
        if (c->Type() == ControlType::Tree) {
            if (vk != 0 && (c->PreTranslateKey(WM_KEYDOWN, vk) || d->RunKeyHooks(WM_KEYDOWN, vk)))
                return true;
            if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) {
                d->PressKey(vk, ctrl, shift);
                return true;
            }
            auto* tree = static_cast<TreeControl*>(c);
            const std::weak_ptr<int> alive = d->AliveToken();
            if (vk != 0) tree->UserKeyDown(vk);
            if (treeChar && !alive.expired()) tree->UserChar(static_cast<char>(typed[0].unicode()));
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
    if (binding->FilterEvent(watched, event)) return true;
    switch (event->type()) {
        case QEvent::FocusIn:
            if (dialog_->GetFocus() != c) dialog_->SetFocus(c);
            break;
        case QEvent::KeyPress:
            if (HandleKey(binding, watched, static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::ShortcutOverride:
            // Alt+letter is the dialog's mnemonic (PressMnemonic), never a Qt shortcut of a
            // label or group box: it comes back as the key press.
            if (MnemonicKey(static_cast<QKeyEvent*>(event)) &&
                !binding->WantsKey(watched, *static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::Shortcut: {
            // A mnemonic Qt matched while the focus was outside the dialog's controls.
            const QKeySequence keys = static_cast<QShortcutEvent*>(event)->key();
            const int k = keys.isEmpty() ? 0 : keys[0].key();
            if (k >= Qt::Key_A && k <= Qt::Key_Z)
                dialog_->PressMnemonic(static_cast<char>('a' + (k - Qt::Key_A)));
            else if (k >= Qt::Key_0 && k <= Qt::Key_9)
                dialog_->PressMnemonic(static_cast<char>('0' + (k - Qt::Key_0)));
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- top window

TopWindow::TopWindow(WindowHost& host, Dialog& dialog, QWidget* owner)
    : QDialog(nullptr),
      host_(host),
      dialog_(&dialog),
      sheet_(dynamic_cast<PropertySheet*>(&dialog)),
      owned_(owner != nullptr) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    installEventFilter(this);
    area_ = new ClientArea(host, dialog, this);
    area_->move(0, 0);
    ShowEmptyAreaAfterMap();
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
            case WindowChange::Focus:
                ShowFocus();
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
        tabs_ = new SheetTabs(this);
        tabs_->setFont(area_->font());
        QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
            if (syncing_ || !sheet_) return;
            sheet_->UserSelectTab(index);
            // A refused change goes back once this signal has returned.
            QMetaObject::invokeMethod(
                this, [this] { SyncActivePage(); }, Qt::QueuedConnection);
        });
        // The strip is a stop of the sheet's tab order; its keys are the sheet's.
        tabs_->tabBar()->setFocusPolicy(Qt::TabFocus);
        tabs_->tabBar()->installEventFilter(this);
        SyncPages();
    }
    Rect r = dialog.GetClientRect();
    setFixedSize(r.Width(), r.Height());
    SyncWindow();
    // Set once the flags are: the window manager keeps the window in front of its owner and
    // minimises it with the owner.
    if (owner) {
        winId();
        owner->winId();
        if (windowHandle() && owner->windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
    }
}

TopWindow::~TopWindow() { Detach(); }

void TopWindow::ShowEmptyAreaAfterMap() {
    // A window without controls has nothing in its client area to show at its first map. Shown
    // with the window, the area would be its first child widget to appear, and Qt connects its
    // accessibility bridge to the session bus for that child before the window maps; shown a
    // loop turn later, the window maps first, as a bare window does.
    if (sheet_ || !dialog_->Controls().empty()) return;
    area_->hide();
    QMetaObject::invokeMethod(area_, [area = area_] { area->show(); }, Qt::QueuedConnection);
}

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
    // The buttons are ours to choose (without CustomizeWindowHint the window manager offers
    // all): a close button, a minimise button where the style has its box, and no maximise
    // button, as every window here has a fixed size (no template has a resizing frame).
    Qt::WindowFlags f = (owned_ ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint;
    if (dialog_->GetStyle() & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
    // Compared with the flags set last: windowFlags() holds flags Qt adds, and setting flags
    // hides a shown window for a moment.
    if (f != flags_) {
        flags_ = f;
        const bool shown = isVisible();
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
    static_cast<SheetTabBar*>(tabs_->tabBar())->SetStripWidth(pr.Width());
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
    ShowFocus();
}

void TopWindow::ShowFocus() {
    if (!sheet_ || !tabs_) return;
    if (sheet_->IsTabStripFocused()) {
        tabs_->tabBar()->setFocus(Qt::TabFocusReason);
        return;
    }
    // A button of the sheet with the focus is the sheet's own area's to show.
    if (sheet_->GetFocus()) return;
    if (ClientArea* area = PageArea(sheet_->GetActivePage())) area->ShowFocus();
}

bool TopWindow::eventFilter(QObject* watched, QEvent* event) {
    // Alt+letter on the window or its tab strip is the dialog's mnemonic, not a Qt shortcut.
    if (event->type() == QEvent::ShortcutOverride &&
        MnemonicKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (!sheet_ || !tabs_ || watched != tabs_->tabBar())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (!sheet_->IsTabStripFocused()) sheet_->FocusTabStrip();
    } else if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        ShowKeyboardCues(*this, ke);
        if (char letter = MnemonicKey(ke)) {
            sheet_->PressMnemonic(letter);
            return true;
        }
        int vk = VirtualKeyOf(ke->key());
        if (vk == 0) return true;
        if (!sheet_->IsTabStripFocused()) sheet_->FocusTabStrip();
        bool shift = (ke->modifiers() & Qt::ShiftModifier) || ke->key() == Qt::Key_Backtab;
        sheet_->PressKey(vk, ke->modifiers() & Qt::ControlModifier, shift);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TopWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (dialog_) dialog_->UserClose();
}

void TopWindow::keyPressEvent(QKeyEvent* event) {
    ShowKeyboardCues(*this, event);
    if (char letter = MnemonicKey(event); letter && dialog_) {
        dialog_->PressMnemonic(letter);
        return;
    }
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
    if (host_.BlockerOf(this)) return;  // a modal run blocks the window, its menu included
    HidesAfterLastFrame<QMenu> menu(this);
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

void TopWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) host_.KeyboardTakenBy(this);
    if (event->type() != QEvent::WindowStateChange || !dialog_) return;
    // The title bar's minimise button, the taskbar or a restore by the window manager.
    const bool minimized = isMinimized();
    if (!minimized && dialog_->IsIconic() && host_.StaysIconWhileBlocked(this)) {
        // Restored from its task-bar entry while a modal run blocks it (the host while the sheet
        // runs): the user asks for the program, whose window is the run's. That one comes back
        // to the front; this one stays the icon the program keeps it as.
        QMetaObject::invokeMethod(
            this,
            [this] {
                host_.BringRunsToFront(this);
                if (dialog_ && dialog_->IsIconic() && !isMinimized()) showMinimized();
            },
            Qt::QueuedConnection);
        return;
    }
    if (minimized != dialog_->IsIconic()) dialog_->ShowWindow(minimized ? SW_MINIMIZE : SW_RESTORE);
}

void TopWindow::setVisible(bool visible) {
    if (visible || !WaitsForLastFrame(*this)) {
        QDialog::setVisible(visible);
        return;
    }
    host_.HoldPageWorkDuring(
        [this] { HideAfterLastFrame(*this, [this] { QDialog::setVisible(false); }); });
}

void TopWindow::showEvent(QShowEvent* event) {
    // QDialog centres a window as it is first shown and, moving it, sets its state again,
    // which turns a window mapped as an icon (the host) into a normal one. An icon has no
    // place to be centred in.
    if (isMinimized()) {
        QWidget::showEvent(event);
        return;
    }
    QDialog::showEvent(event);
}

void TopWindow::reject() {
    if (dialog_) dialog_->PressKey(VK_ESCAPE);
}

}  // namespace platform::qt
