// A message box opened by a key and closed by the user's next quick press of the same key, for
// journeys: keyboard users type Enter (or Space) on a button or in a field, and once the box it
// opened is there, type it again at once to close the box.
//
// On an X server the keys go through the server (xdotool), to whatever window has the keyboard
// there, as the user's: the release of the first one often reaches the window the box now
// blocks, where Qt drops it. Elsewhere (offscreen, a Wayland compositor without a seat) they are
// given to Qt as a window system gives them (QTest's window-system events), the first key's
// release to the window the press went to, after the press opened the box over it: Qt drops
// that release just the same.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <string>

#include "tests/platform/qt/HoldKey.h"
#include "tests/platform/qt/WindowStates.h"

namespace qttest {

// What came of it: the box's text (empty: no box came up), whether the key was typed again
// (the box came up and, on an X server, took the keyboard) and whether that closed the box
// (within 3 s; else the box is closed with a click, so the journey goes on).
struct BoxByKey {
    std::string text;
    bool secondKeySent = false;
    bool closedBySecondKey = false;
};

// Types `key` where the keyboard is (`window`, off an X server) and waits (10 s at most) for
// the message box it opens; 0.3 s after the box has come up (and, on an X server, has the
// keyboard) types the key again, and tells whether that closed the box.
inline BoxByKey TypeKeyThenAgainAtItsBox(const Key& key, QWindow* window) {
    using Clock = std::chrono::steady_clock;
    BoxByKey result;
    QPointer<QMessageBox> box;
    bool seen = false;
    Clock::time_point shownAt, sentAt;
    bool done = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!seen) {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible()) return;
            if (QGuiApplication::platformName() == "xcb" && QApplication::activeWindow() != shown)
                return;
            seen = true;
            box = shown;
            result.text = shown->text().toStdString();
            shownAt = Clock::now();
            return;
        }
        if (!result.secondKeySent) {
            if (Clock::now() - shownAt < std::chrono::milliseconds(300)) return;
            result.secondKeySent = true;
            sentAt = Clock::now();
            if (box && !KeyOnTheServer(key.serverName))
                QTest::keyClick(box->windowHandle(), key.key);
            return;
        }
        if (!box || !box->isVisible()) {
            result.closedBySecondKey = true;
            done = true;
        } else if (Clock::now() - sentAt > std::chrono::seconds(3)) {
            done = true;
            box->buttons().first()->click();
        }
        if (done) watch.stop();
    });
    watch.start(20);
    if (!KeyOnTheServer(key.serverName)) {
        // The press opens the box inside its delivery; the release follows from the box's loop.
        QTimer::singleShot(0, [window, &key] { QTest::keyRelease(window, key.key); });
        QTest::keyPress(window, key.key);
    }
    if (!QTest::qWaitFor([&] { return done; }, 10000) && box) box->buttons().first()->click();
    watch.stop();
    (void)QTest::qWaitFor([&] { return !box; }, 5000);
    return result;
}

}  // namespace qttest
