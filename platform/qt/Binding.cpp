/*
 * Keeps a control and its Qt widget in step. MakeBinding picks the class by the control's kind and
 * calls Start, which creates the widget, registers the binding as the control's view and does a
 * full Sync; later model changes reach Sync through ControlChanged. While syncing_ is set, User()
 * passes nothing back to the model.
 */
#include "platform/qt/Binding.h"

#include <QAbstractItemView>
#include <QMetaObject>
#include <QPointer>

#include "platform/qt/FocusCue.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHost.h"

namespace platform::qt {

using namespace platform::ui;

#define VARNIX_BINDING(kind, cls) \
    std::unique_ptr<Binding> Make##cls(BindingArea& area, Control& control);
#include "platform/qt/BindingKinds.h"
#undef VARNIX_BINDING

std::unique_ptr<Binding> MakeBinding(BindingArea& area, Control& control) {
    std::unique_ptr<Binding> b;
    switch (control.Type()) {
#define VARNIX_BINDING(kind, cls)     \
    case ControlType::kind:           \
        b = Make##cls(area, control); \
        break;
#include "platform/qt/BindingKinds.h"
#undef VARNIX_BINDING
    }
    b->Start();
    return b;
}

Qt::Alignment TextAlignment(unsigned style, unsigned center, unsigned right) {
    // With center 1 and right 2, style 0x12 masks to 2 and aligns right; 0x10 masks to 0 and falls
    // to left.
    unsigned a = style & 0x3;
    return a == center ? Qt::AlignHCenter : a == right ? Qt::AlignRight : Qt::AlignLeft;
}

Binding::Binding(BindingArea& area, Control& control) : c_(&control), area_(area) {}

Binding::~Binding() { Detach(); }

Binding* Binding::ParentBinding() const {
    Control* parent = c_ ? c_->GetParentControl() : nullptr;
    return parent ? dynamic_cast<Binding*>(parent->GetView()) : nullptr;
}

void Binding::Start() {
    // A parent control must have its view set by now, or this widget lands directly in the area's
    // widget.
    Binding* parent = ParentBinding();
    w_ = CreateWidget(parent && parent->ChildArea() ? parent->ChildArea() : area_.AreaWidget());
    if (auto* view = qobject_cast<QAbstractItemView*>(w_)) ShowItemViewFocus(*view);
    area_.Watch(w_, this);
    c_->SetView(this);
    Sync(ControlChange::All);
}

void Binding::Detach() {
    if (c_) c_->SetView(nullptr);
    c_ = nullptr;
    // When the destructor gets here the derived part is already gone, so this runs the empty base
    // version.
    Detached();
}

void Binding::ControlChanged(Control&, ControlChange what) {
    if (syncing_) return;
    if (inUser_ && RebuildsItems()) {
        // The queued Sync runs after the user's signal has returned; Detach may have cleared c_ by
        // then, so it is tested again.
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

void Binding::Sync(ControlChange what) {
    if (!c_ || !w_) return;
    syncing_ = true;
    bool all = what == ControlChange::All;
    if (all || what == ControlChange::Geometry) {
        Rect r = c_->GetWindowRect();
        QRect rect(r.left, r.top, r.Width(), r.Height());
        // With a parent origin of (2, 20), a control at (5, 5) goes to (7, 25).
        if (Binding* parent = ParentBinding()) rect.translate(parent->ChildOrigin());
        w_->setGeometry(WidgetGeometry(rect));
    }
    if (all || what == ControlChange::Visibility) w_->setVisible(c_->IsWindowVisible());
    if (all || what == ControlChange::State) w_->setEnabled(c_->IsWindowEnabled());
    SyncWidget(what);
    syncing_ = false;
    area_.Host().PaintWhileBusy(*w_);
}

bool Binding::FilterEvent(QObject*, QEvent*) { return false; }

bool Binding::WantsKey(QObject*, const QKeyEvent&) const { return false; }

QStringList ItemTexts(const ItemListControl& list) {
    QStringList texts;
    texts.reserve(list.GetCount());
    for (const ListItem& item : list.Items()) texts << ToQt(item.text);
    return texts;
}

}  // namespace platform::qt
