// What the window system reports of a window, for journeys that must wait for it before they
// assert: a window manager iconifies, maps and hands the keyboard round a moment after it is
// asked (and reports each step), so Qt's own state of a window may run ahead of it. On Wayland,
// what the compositor was asked (its log).
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace qttest {

// True on a Wayland session. There the compositor alone gives a window the keyboard (a program
// cannot take it: Qt has no window activation there), a program is never told that a window is
// minimised, and the headless compositor of the tests (scripts/with-display --wayland) has no
// seat at all: no keyboard, pointer or clipboard. Journeys drive the widgets from inside.
inline bool OnWayland() { return QGuiApplication::platformName().startsWith("wayland"); }

// Waits (5 s at most) until a window just shown is there for the user: active, with the
// keyboard, where a program's window takes it (a window manager gives a new window the focus a
// moment after it is shown); on Wayland, shown on the screen (exposed).
inline bool WaitUntilShown(QWidget& window) {
    if (OnWayland()) return QTest::qWaitForWindowExposed(&window);
    return QTest::qWaitForWindowActive(&window);
}

// What the Wayland compositor of scripts/with-display --wayland was asked by the program that
// last titled a window `title`, read from its log ($WESTON_LOG, every request of its clients):
// the titles of the top-level windows that program made, closed ones too (one entry per
// window, the last title each had), and how many times it asked that a window be minimised.
// Empty off such a session.
struct CompositorView {
    std::vector<std::string> titles;
    int minimiseRequests = 0;
};

// The lines of the compositor's log, and the client in it that last titled a window `title`
// (empty off such a session, or when no client did).
struct CompositorLog {
    std::vector<std::string> lines;
    std::string client;
};

inline CompositorLog ReadCompositorLog(const std::string& title) {
    CompositorLog log;
    const char* path = std::getenv("WESTON_LOG");
    if (!OnWayland() || !path) return log;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) log.lines.push_back(line);
    // "[time][proto] client 0x55d0 rq xdg_toplevel@16.set_title("Varnix - Version 3.26.0.2")"
    const std::regex titled(R"re(\] client (\S+) rq xdg_toplevel@\d+\.set_title\("(.*)"\))re");
    for (const std::string& line : log.lines) {
        std::smatch m;
        if (std::regex_search(line, m, titled) && m[2] == title) log.client = m[1];
    }
    return log;
}

inline CompositorView WhatTheCompositorSaw(const std::string& title) {
    CompositorView view;
    const auto [lines, client] = ReadCompositorLog(title);
    if (client.empty()) return view;
    const std::regex request(
        R"re(\] client (\S+) rq xdg_toplevel@(\d+)\.(set_title\("(.*)"\)|set_minimized\(\)))re");
    std::vector<std::string> toplevels;
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_search(line, m, request) || m[1] != client) continue;
        if (m[3] == "set_minimized()") {
            ++view.minimiseRequests;
            continue;
        }
        const std::string id = m[2];
        std::size_t i = 0;
        while (i < toplevels.size() && toplevels[i] != id) ++i;
        if (i == toplevels.size()) {
            toplevels.push_back(id);
            view.titles.push_back(m[4]);
        } else {
            view.titles[i] = m[4];
        }
    }
    return view;
}

// What the compositor saw of the surfaces of the program that last titled a window `title`
// (ReadCompositorLog): how many surfaces it destroyed, and the log's line for each it destroyed
// while a frame of its own was still on its way (asked for, not yet answered).
struct SurfacesClosed {
    int closed = 0;
    std::vector<std::string> withFrameOnItsWay;
};

inline SurfacesClosed WhatTheCompositorSawClose(const std::string& title) {
    SurfacesClosed seen;
    const auto [lines, client] = ReadCompositorLog(title);
    if (client.empty()) return seen;
    // "rq wl_surface@7.frame(new id wl_callback@19)", "ev wl_callback@19.done(11329260)",
    // "rq wl_surface@7.destroy()".
    const std::regex event(
        R"re(\] client (\S+) (?:rq wl_surface@(\d+)\.(frame\(new id wl_callback@(\d+)\)|destroy\(\))|ev wl_callback@(\d+)\.done))re");
    std::vector<std::pair<std::string, std::string>> waiting;  // callback, its surface
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_search(line, m, event) || m[1] != client) continue;
        if (m[5].matched) {
            std::erase_if(waiting, [&](const auto& w) { return w.first == m[5]; });
        } else if (m[4].matched) {
            waiting.emplace_back(m[4], m[2]);
        } else {
            ++seen.closed;
            const std::string surface = m[2];
            if (std::erase_if(waiting, [&](const auto& w) { return w.second == surface; }) > 0)
                seen.withFrameOnItsWay.push_back(line);
        }
    }
    return seen;
}

// What a tool of the X server (xprop, xwininfo) prints; empty off an X server.
inline std::string ServerToolOutput(const std::string& command) {
    if (QGuiApplication::platformName() != "xcb") return {};
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
    return out;
}

// True when the program is shown on an X server with a window manager running on it.
inline bool WindowManagerRuns() {
    static const bool runs =
        ServerToolOutput("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
        std::string::npos;
    return runs;
}

// The titles of the program's top-level windows that the X server shows (viewable, as
// xwininfo says; an icon or a window never mapped is not); empty off an X server.
inline std::vector<std::string> WindowsShownOnTheServer() {
    std::vector<std::string> titles;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->testAttribute(Qt::WA_WState_Created)) continue;  // no window on the server
        const std::string id = std::to_string(static_cast<unsigned long long>(w->winId()));
        if (ServerToolOutput("xwininfo -id " + id).find("IsViewable") != std::string::npos)
            titles.push_back(w->windowTitle().toStdString());
    }
    return titles;
}

// Waits (5 s at most) until a top-level window is minimised or not, in Qt's state and, under a
// window manager, as the manager shows it (an icon is unmapped, a restored window mapped and
// exposed). False when that state does not come.
inline bool WaitForWindowState(QWidget& window, bool minimized) {
    return QTest::qWaitFor(
        [&] {
            QWindow* handle = window.windowHandle();
            if (!handle || window.isMinimized() != minimized) return false;
            return !WindowManagerRuns() || handle->isExposed() != minimized;
        },
        5000);
}

// A key as the X server delivers it, to the window that has the keyboard there (xdotool);
// false when it could not be sent (not on an X server).
inline bool KeyOnTheServer(const std::string& key) {
    if (QGuiApplication::platformName() != "xcb") return false;
    return std::system(("xdotool key " + key).c_str()) == 0;
}

// Moves the pointer of the X server to a point of the screen (xdotool); false when it could
// not (not on an X server). Without a window manager, keys go to the window under the pointer
// while the keyboard is with the root window.
inline bool PointerOnTheServer(const QPoint& global) {
    if (QGuiApplication::platformName() != "xcb") return false;
    return std::system(("xdotool mousemove " + std::to_string(global.x()) + " " +
                        std::to_string(global.y()))
                           .c_str()) == 0;
}

// What a window's own minimise box does: asks the window manager to iconify the window
// (xdotool); false when no window manager runs to do it.
inline bool MinimiseOnTheServer(QWidget& window) {
    if (!WindowManagerRuns()) return false;
    const std::string id = std::to_string(static_cast<unsigned long long>(window.winId()));
    return std::system(("xdotool windowminimize " + id + " 2>/dev/null").c_str()) == 0;
}

// Minimises a window through the window manager and waits until it is an icon. A manager still
// busy with a new window drops the request (longer so on a loaded machine); it is asked again,
// as a user clicks the minimise box again. False when the window stays as it was.
inline bool MinimiseOnTheServerAndWait(QWidget& window) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!MinimiseOnTheServer(window)) return false;
        if (WaitForWindowState(window, true)) return true;
    }
    return false;
}

// A click of a mouse button (1 left, 3 right) as the X server delivers it, at a point of the
// screen (xdotool); false when it could not be sent (not on an X server).
inline bool ClickOnTheServer(const QPoint& global, int button) {
    if (QGuiApplication::platformName() != "xcb") return false;
    return std::system(("xdotool mousemove " + std::to_string(global.x()) + " " +
                        std::to_string(global.y()) + " sleep 0.2 click " + std::to_string(button))
                           .c_str()) == 0;
}

// What a task bar does when the user picks a window's entry: asks the window manager to
// activate (and so restore) the window; without a manager, the window is shown normal.
inline void RestoreFromTheTaskBar(QWidget& window) {
    if (WindowManagerRuns()) {
        const std::string id = std::to_string(static_cast<unsigned long long>(window.winId()));
        if (std::system(("xdotool windowactivate " + id + " 2>/dev/null").c_str()) == 0) return;
    }
    window.showNormal();
}

}  // namespace qttest
