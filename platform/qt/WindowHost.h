// What the window widgets (WindowWidgets.h) and the bindings (Binding.h) ask of the host that
// shows them. QtHost is the one host; the widgets know it through this interface alone, so that
// the host, which makes the widgets (QtHost.cpp includes WindowWidgets.h), and the widgets do
// not include each other. QtHost.h says what each call does.
#pragma once

#include <QFont>
#include <functional>
#include <string>

class QWidget;

namespace platform::ui {
class Dialog;
}

namespace platform::qt {

class WindowHost {
public:
    // The font a template's font name and size stand for (QtHost::DialogFont).
    virtual QFont TemplateFont(const std::string& fontName, int pointSize) const = 0;
    // The widget that shows a dialog or page, from its making to its end.
    virtual void RegisterWidget(const platform::ui::Dialog& dialog, QWidget* widget) = 0;
    virtual void UnregisterWidget(const platform::ui::Dialog& dialog) = 0;
    // A widget changed by work that keeps the event loop away: its window is painted now.
    virtual void PaintWhileBusy(QWidget& widget) = 0;
    // The modal runs as a top-level window sees them.
    virtual QWidget* BlockerOf(const QWidget* window) const = 0;
    virtual void BringRunsToFront(const QWidget* window) = 0;
    virtual bool StaysIconWhileBlocked(const QWidget* window) const = 0;
    // A top-level window of the program took the keyboard.
    virtual void KeyboardTakenBy(QWidget* window) = 0;
    // Runs `wait`, which turns the event loop, with the pages' posted work and timers held.
    virtual void HoldPageWorkDuring(const std::function<void()>& wait) = 0;

protected:
    ~WindowHost() = default;
};

}  // namespace platform::qt
