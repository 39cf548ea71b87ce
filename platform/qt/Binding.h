// One control of the model and its widget, kept in step both ways: the model's changes reach
// the widget (ControlChanged -> Sync); the user's input on the widget goes back as the model's
// user actions (UserClick, UserSetText...). One binding per widget kind, each in its own file
// and named in BindingKinds.h.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/ui/Controls.h"

class QEvent;
class QKeyEvent;
class QObject;

namespace platform::qt {

class Binding;
class WindowHost;

// What a binding asks of the client area it shows its control in (ClientArea, WindowWidgets.h,
// which makes the bindings): the bindings know the area through this alone, so that the area
// and the bindings do not include each other.
class BindingArea {
public:
    // The widget the controls' widgets go in.
    virtual QWidget* AreaWidget() = 0;
    // Watches a widget for focus and keys on behalf of a control.
    virtual void Watch(QWidget* widget, Binding* binding) = 0;
    virtual WindowHost& Host() const = 0;

protected:
    ~BindingArea() = default;
};

class Binding : public platform::ui::ControlView {
public:
    Binding(BindingArea& area, platform::ui::Control& control);
    ~Binding() override;
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    // Makes the widget, starts watching the model and shows its state (after construction,
    // since the widget comes from the kind's own CreateWidget).
    void Start();
    // The model is going away: stop showing it.
    void Detach();
    platform::ui::Control* control() const { return c_; }
    QWidget* widget() const { return w_; }

    void ControlChanged(platform::ui::Control&, platform::ui::ControlChange what) override;
    // Shows the model's state: geometry, visibility and enabling here, the rest by the kind.
    void Sync(platform::ui::ControlChange what);
    // A look at the events of the widget and its children before the dialog's own handling;
    // true consumes the event.
    virtual bool FilterEvent(QObject* watched, QEvent* event);
    // True when the control takes this key itself, before the dialog does (the keys its
    // widget or a child of it gets, as the platform's dialog manager asks each control which
    // keys it wants): the dialog's default button, Esc, Tab and mnemonics then act only on
    // keys no control took.
    virtual bool WantsKey(QObject* watched, const QKeyEvent& key) const;

    // Where controls created in this one go (their parent widget), and where the control's
    // client pixel (0, 0) lies in it.
    virtual QWidget* ChildArea() const { return w_; }
    virtual QPoint ChildOrigin() const { return QPoint(0, 0); }

protected:
    virtual QWidget* CreateWidget(QWidget* parent) = 0;
    virtual void SyncWidget(platform::ui::ControlChange what) = 0;
    // Where the widget goes, given the control's rectangle.
    virtual QRect WidgetGeometry(const QRect& rect) const { return rect; }
    // A widget that rebuilds its items may not do so inside the user's own signal.
    virtual bool RebuildsItems() const { return false; }
    virtual void Detached() {}

    // Runs a user action on the model unless the widget is being synced from it.
    template <class F>
    void User(F f) {
        if (!c_ || syncing_) return;
        inUser_ = true;
        f();
        inUser_ = false;
    }
    // True while the widget reports the user's input to the model (User).
    bool InUserAction() const { return inUser_; }
    template <class T>
    T& Model() const {
        return static_cast<T&>(*c_);
    }
    BindingArea& Area() const { return area_; }

    platform::ui::Control* c_;
    QWidget* w_ = nullptr;

private:
    // The binding of the control this one was created in; nullptr for the dialog's own.
    Binding* ParentBinding() const;

    BindingArea& area_;
    bool syncing_ = false;
    bool inUser_ = false;
};

// The binding for a control, by its kind.
std::unique_ptr<Binding> MakeBinding(BindingArea& area, platform::ui::Control& control);

// The texts of a combo box's or list box's items, for the widget to take in one go.
QStringList ItemTexts(const platform::ui::ItemListControl& list);

// The alignment of a static's or an edit's text from its style's low bits.
Qt::Alignment TextAlignment(unsigned style, unsigned center, unsigned right);

}  // namespace platform::qt
