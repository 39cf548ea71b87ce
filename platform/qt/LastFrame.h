// A window of the host goes from a Wayland screen only once the compositor has shown its last
// frame. Qt 6.4's Wayland client destroys a window's frame callback still on its way when the
// window hides, on the user-interface thread, while its frame thread destroys the same callback
// as the compositor's answer comes in: when the two meet, libwayland aborts the program
// ("wl_proxy_unref: Assertion `proxy->refcount > 0' failed"). A click that closes a dialog
// (its button painted pressed a moment before) is the common case.
//
// Header only: the print module (print/PrintModule.cpp) uses it for the print dialog too.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace platform::qt {

// True where `widget`'s window waits for its last frame before it hides: a window shown on a
// Wayland screen.
inline bool WaitsForLastFrame(const QWidget& widget) {
    const QWindow* window = widget.windowHandle();
    return window && widget.isVisible() &&
           QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Where WaitsForLastFrame, waits until no frame of `widget`'s window is on its way (a quarter of
// a second at most: a compositor that shows no more frames of it, as for a window it has
// hidden, answers none). The widget paints nothing more meanwhile, and keys and clicks wait in
// the queue.
inline void WaitForLastFrame(QWidget& widget) {
    if (!WaitsForLastFrame(widget)) return;
    QWindow* window = widget.windowHandle();
    // Qt delivers an update request asked for once no frame of the window is on its way. One
    // can be late news of an earlier frame, delivered after a new one went: the wait ends at
    // the second, asked for as the first came. A window Qt takes as hidden (its compositor was
    // slow to answer a frame) gets no update until it is shown again: it is asked for then.
    struct FrameShown : QObject {
        QEventLoop loop;
        bool asked = false;
        int updates = 0;
        void Ask(QWindow& window) {
            asked = true;
            // This also waits for the window's frame lock, which Qt's frame thread holds for a
            // moment after it has posted the update: a window deleted meanwhile would take the
            // lock with it.
            window.requestUpdate();
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* window = static_cast<QWindow*>(watched);
            if (event->type() == QEvent::Expose) {
                if (!asked && window->isExposed()) Ask(*window);
                return true;  // the window goes: nothing to paint
            }
            if (event->type() != QEvent::UpdateRequest) return false;
            Ask(*window);
            if (++updates == 2) loop.quit();
            return true;
        }
    } shown;
    // What the widgets have to paint yet is painted now, and nothing more while it waits: a
    // paint later would send a new frame.
    QCoreApplication::sendPostedEvents(&widget, QEvent::UpdateRequest);
    widget.setUpdatesEnabled(false);
    window->installEventFilter(&shown);
    if (window->isExposed()) shown.Ask(*window);
    QTimer::singleShot(250, &shown.loop, &QEventLoop::quit);
    shown.loop.exec(QEventLoop::ExcludeUserInputEvents);
    window->removeEventFilter(&shown);
}

// Hides `widget` with `hide` once its last frame was shown (WaitForLastFrame); its painting
// comes back afterwards as it was. A hide asked again while the widget waits (a timer that
// closes it again) does nothing more: the hide under way hides it once the wait ends.
template <class Hide>
void HideAfterLastFrame(QWidget& widget, Hide hide) {
    static constexpr char kHiding[] = "varnixHidesAfterLastFrame";
    if (widget.property(kHiding).toBool()) return;
    const QPointer<QWidget> alive(&widget);
    widget.setProperty(kHiding, true);
    const bool updates = widget.updatesEnabled();
    WaitForLastFrame(widget);
    if (!alive) return;
    hide();
    widget.setUpdatesEnabled(updates);
    widget.setProperty(kHiding, QVariant());
}

// A Qt window class whose hiding waits for its last frame first: the host's windows, boxes,
// choosers and menus.
template <class Window>
class HidesAfterLastFrame : public Window {
public:
    using Window::Window;

    void setVisible(bool visible) override {
        if (visible || !this->isVisible())
            Window::setVisible(visible);
        else
            HideAfterLastFrame(*this, [this] { Window::setVisible(false); });
    }
};

}  // namespace platform::qt
