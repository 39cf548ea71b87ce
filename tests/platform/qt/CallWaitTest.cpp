// A call into another program while the windows stay painted (RunWhileWindowsPainted): it runs
// on the host's helper thread while the user-interface thread goes on with its event loop, what
// it throws comes back to its caller, and the work posted to the window meanwhile runs only after
// the call, in the order it came. Off the user-interface thread the call runs where it is.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/QtHost.h"
#include "platform/ui/Constants.h"
#include "platform/ui/Host.h"
#include "tests/platform/qt/TestApplication.h"

namespace {

using platform::qt::RunWhileWindowsPainted;

QApplication& Qt() {
    return qttest::EnsureApplication("call_wait_tests");
}

TEST(CallWait, TheLoopRunsDuringTheCallAndPostedWorkWaitsForItInOrder) {
    Qt();
    platform::qt::QtHost host;
    platform::ui::ScopedHost use{host};
    const std::thread::id ui = std::this_thread::get_id();
    std::thread::id caller;
    std::vector<std::string> log;
    std::atomic<bool> loopRan{false};
    QTimer::singleShot(0, [&] { loopRan = true; });
    RunWhileWindowsPainted([&] {
        caller = std::this_thread::get_id();
        host.Post([&] { log.push_back("posted first"); });
        host.Post([&] { log.push_back("posted second"); });
        // The window's own events go on: the timer fires while the call still runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!loopRan && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Long enough for the posted work to arrive at the window before the call ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        log.push_back("call");
    });
    log.push_back("returned");
    EXPECT_TRUE(loopRan);
    EXPECT_NE(caller, ui);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() == 4; }, 5000));
    EXPECT_EQ(log, (std::vector<std::string>{"call", "returned", "posted first", "posted second"}));

    // Posted after the call, the work runs behind what waited.
    host.Post([&] { log.push_back("posted later"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() == 5; }, 5000));
    EXPECT_EQ(log.back(), "posted later");
}

// A click on a box's OK made while work that keeps the event loop away runs in the box's own
// loop (an exchange, painting the windows now and then) waits for the work like any input, and
// closes the box once the work has returned.
TEST(CallWait, AClickOnABoxMadeDuringBusyWorkInItsLoopClosesItAfterTheWork) {
    Qt();
    platform::qt::QtHost host;
    platform::ui::ScopedHost use{host};
    bool called = false;
    bool clicked = false;
    bool leftOpen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
        if (!ok) return;
        QTimer::singleShot(100, box, [&, box, ok] {
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                              ok->mapTo(box, ok->rect().center()));
            clicked = true;
        });
        const auto busy = [](const std::function<bool()>& until) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!until() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                platform::qt::PaintWindowsWhileBusy();
            }
        };
        busy([&] { return clicked; });
        const auto after = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        busy([&] { return std::chrono::steady_clock::now() > after; });
        called = true;
        // Should the click be lost, the box is closed here, so the test ends.
        QTimer::singleShot(10000, [&] {
            if (auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                leftOpen = true;
                open->reject();
            }
        });
    });
    const int answer = host.MessageBox("Readings", "Varnix", platform::ui::MB_OK);
    EXPECT_TRUE(called);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(leftOpen) << "the click made during the work did not reach the box";
    EXPECT_EQ(answer, platform::ui::IDOK);
}

TEST(CallWait, WhatTheCallThrowsReachesItsCaller) {
    Qt();
    platform::qt::QtHost host;
    platform::ui::ScopedHost use{host};
    EXPECT_THROW(RunWhileWindowsPainted([] { throw std::runtime_error("gone"); }),
                 std::runtime_error);
    int calls = 0;
    RunWhileWindowsPainted([&] { ++calls; });  // the helper goes on after a throw
    EXPECT_EQ(calls, 1);
}

TEST(CallWait, OffTheUserInterfaceThreadTheCallRunsWhereItIs) {
    Qt();
    platform::qt::QtHost host;
    platform::ui::ScopedHost use{host};
    std::thread::id worker;
    std::thread::id caller;
    std::thread([&] {
        worker = std::this_thread::get_id();
        RunWhileWindowsPainted([&] { caller = std::this_thread::get_id(); });
    }).join();
    EXPECT_EQ(caller, worker);
}

}  // namespace
