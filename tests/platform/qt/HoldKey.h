// A key the user holds down for a while and lets go, for journeys, and a machine under load.
//
// On an X server (the xcb platform) the key is held through the server (xdotool keydown, then
// keyup; needs X): the server repeats it as a keyboard does, sending each repeat as a release
// and a press of the same time, to whatever window has the keyboard then. Elsewhere (offscreen,
// or a Wayland compositor that has no such tool) the same events are posted, as plain Qt key
// events, to the window that has the keyboard when each one comes: a press, after 660 ms a
// release and a press of one time every 40 ms (the X server's default delay and rate), then
// the release. Qt marks such a pair as a repeat where it finds the press queued behind the
// release, which it does not always (not when events pile up while the page works, nor for
// the first one after the keyboard went to another window): here every pair is marked but one
// a second, the first one included. Either way the keyboard is a thread of its own, on real time:
// the events come while the program is busy (a page that works, a message box the first press
// opened) and queue up, as a user's keys do.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qttest {

// A key as Qt names it, as the X server names it (xdotool) and the text it types.
struct Key {
    Qt::Key key;
    const char* serverName;
    QString text;
};
inline const Key kEnterKey{Qt::Key_Return, "Return", QStringLiteral("\r")};
inline const Key kEscKey{Qt::Key_Escape, "Escape", QStringLiteral("\x1b")};
inline const Key kSpaceKey{Qt::Key_Space, "space", QStringLiteral(" ")};
inline const Key kDownKey{Qt::Key_Down, "Down", QString()};
inline const Key kLetterAKey{Qt::Key_A, "a", QStringLiteral("a")};

namespace detail {

// Hands each key event posted to it, on the user-interface thread, to the window that has the
// keyboard at that moment, as a window system does.
class KeyboardRelay : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return QObject::event(e);
        ++delivered;  // handed over (a press may open a box, whose loop runs inside the send)
        if (QWindow* window = QGuiApplication::focusWindow())
            QCoreApplication::sendEvent(window, e);
        return true;
    }
    std::atomic<int> delivered{0};
};

inline std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count()) +
           1;  // never 0: a key event's time 0 means none known
}

}  // namespace detail

// Holds a key down for `ms` milliseconds from its construction, on a thread of its own, and
// lets it go. Released() tells when it was let go and its events have reached the program.
class HeldKey {
public:
    HeldKey(const Key& key, int ms) : onServer_(QGuiApplication::platformName() == "xcb") {
        if (onServer_) {
            const std::string name = key.serverName;
            thread_ = std::thread([this, name, ms] {
                ok_ = std::system(("xdotool keydown " + name).c_str()) == 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                ok_ = std::system(("xdotool keyup " + name).c_str()) == 0 && ok_;
                released_ = true;
            });
            return;
        }
        relay_ = std::make_unique<detail::KeyboardRelay>();
        QInputDevice::primaryKeyboard();  // made here, on this thread, if Qt has none yet
        thread_ = std::thread([this, key, ms] {
            using std::chrono::milliseconds;
            const auto start = std::chrono::steady_clock::now();
            auto post = [&](QEvent::Type type, std::uint64_t time, bool marked) {
                auto* e = new QKeyEvent(type, key.key, Qt::NoModifier, key.text, marked);
                e->setTimestamp(time);
                QCoreApplication::postEvent(relay_.get(), e);
                ++posted_;
            };
            post(QEvent::KeyPress, detail::NowMs(), false);
            auto next = start + milliseconds(660);
            const auto end = start + milliseconds(ms);
            for (int pair = 0; next < end; ++pair) {
                std::this_thread::sleep_until(next);
                const std::uint64_t time = detail::NowMs();
                post(QEvent::KeyRelease, time, pair % 25 != 0);
                post(QEvent::KeyPress, time, pair % 25 != 0);
                next += milliseconds(40);
            }
            std::this_thread::sleep_until(end);
            post(QEvent::KeyRelease, detail::NowMs(), false);
            released_ = true;
        });
    }
    ~HeldKey() {
        if (thread_.joinable()) thread_.join();
        // Events still queued for the relay go with it.
        if (relay_) QCoreApplication::removePostedEvents(relay_.get());
    }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    // Let go, and its events delivered (on the server: given a moment to come in).
    bool Released() {
        if (!released_) return false;
        if (relay_) return relay_->delivered == posted_;
        if (!releasedSeen_) {
            releasedSeen_ = true;
            releasedAt_ = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - releasedAt_ > std::chrono::milliseconds(300);
    }
    // Runs the event loop until the key is let go and its events are in; false when the key
    // could not be held (xdotool failed).
    bool WaitReleased() {
        while (!Released()) QTest::qWait(20);
        QCoreApplication::processEvents();
        return !onServer_ || ok_;
    }

private:
    const bool onServer_;
    std::unique_ptr<detail::KeyboardRelay> relay_;
    std::atomic<bool> released_{false};
    std::atomic<bool> ok_{true};
    std::atomic<int> posted_{0};
    bool releasedSeen_ = false;
    std::chrono::steady_clock::time_point releasedAt_;
    std::thread thread_;
};

// Holds a key down for `ms` milliseconds and lets it go, the event loop running meanwhile;
// false when it could not be held.
inline bool HoldKey(const Key& key, int ms) {
    HeldKey held(key, ms);
    return held.WaitReleased();
}

// A machine under load while it lives: one thread per processor spins, so the program (its
// user-interface thread, Qt's thread that reads the window system's events) and the window
// system get the processors only in turn. Nothing when `on` is false.
class MachineLoad {
public:
    explicit MachineLoad(bool on = true) {
        if (!on) return;
        const unsigned n = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile std::uint64_t spins = 0;
                while (!stop_.load(std::memory_order_relaxed)) spins = spins + 1;
            });
    }
    ~MachineLoad() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }
    MachineLoad(const MachineLoad&) = delete;
    MachineLoad& operator=(const MachineLoad&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace qttest
