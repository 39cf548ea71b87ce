// The transfer page in real windows on an X server (Xvfb, with and without a window manager),
// on real time, while a Refresh collects data that never ends (a one-byte packet every
// millisecond, the gauge silent otherwise): a window of another program put over the page for
// 0.4 s at 1 s, 8 s and 15 s after the click is painted over by the page within 1 s of going,
// as another client of the X server reads the screen; Close, Esc and the window manager's close
// during such a Refresh end it (the last on an X server only: on Wayland only the compositor
// closes a client's window).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/UsbLink.h"
#include "platform/base/Clock.h"
#include "platform/qt/QtHost.h"
#include "tests/gaugelink/transfer/TransferTestSupport.h"
#include "tests/gaugelink/transfer/qt/OtherXClient.h"
#include "tests/platform/qt/KeyboardCues.h"
#include "tests/platform/qt/TestApplication.h"

namespace {

using namespace platform::ui;
using Clock = std::chrono::steady_clock;
using transfertest::OtherXClient;
using transfertest::ScreenRect;
using transfertest::ShowsThePageAgain;

class TransferPaint : public transfertest::TransferPageTest {
protected:
    static void SetUpTestSuite() { qttest::EnsureApplication("transfer_paint_tests"); }

    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
};

TEST_F(TransferPaint, AWindowOverThePageDuringARefreshUnderEndlessDataIsPaintedOverWithinASecond) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    Load();
    varnix::InstallUsbLink(app, platform::qt::PaintWindowsWhileBusy);  // as the program does
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.SetSilent(true);
    CFileTransferPage page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    std::vector<std::string> seen;
    qt.SetModalHook([&](Dialog& d) {
        if (&d != &sheet) return;
        QWidget* window = qt.WidgetOf(sheet);
        ASSERT_TRUE(qttest::Activate(window));
        qttest::SettleEvents();
        // The middle of the page, where no control changes while the listing comes.
        QWidget* pageWidget = qt.WidgetOf(page);
        ASSERT_NE(pageWidget, nullptr);
        const QPoint origin = pageWidget->mapToGlobal(QPoint(0, 0));
        const ScreenRect covered{origin.x() + pageWidget->width() / 4,
                                 origin.y() + pageWidget->height() / 4, pageWidget->width() / 2,
                                 pageWidget->height() / 2};
        const Rect r = page.GetDlgItem(IDC_FT_BTN_GAGE_DIR)->GetWindowRect();
        auto* refresh = qobject_cast<QPushButton*>(
            pageWidget->childAt((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_NE(refresh, nullptr);

        // The page's clock is the real one from here on: the gauge sends in real time.
        platform::SetClock(nullptr);
        g.RepeatPacket("D", 1, 20000);
        std::atomic<bool> done{false};
        const Clock::time_point click = Clock::now();
        std::thread otherProgram([&] {
            OtherXClient other;
            if (!other.Connected()) {
                seen.push_back("no X server");
                done = true;
                return;
            }
            for (const int atMs : {1000, 8000, 15000}) {
                const std::string at = std::to_string(atMs / 1000) + " s: ";
                std::this_thread::sleep_until(click + std::chrono::milliseconds(atMs - 100));
                const std::vector<unsigned long> before = other.Grab(covered);
                std::this_thread::sleep_until(click + std::chrono::milliseconds(atMs));
                other.CoverFor(covered, 400);
                const Clock::time_point gone = Clock::now();
                std::string result = at + "not painted over within 1 s";
                while (Clock::now() - gone < std::chrono::seconds(1)) {
                    if (ShowsThePageAgain(other.Grab(covered), before)) {
                        result = at + "painted over";
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                seen.push_back(result);
            }
            done = true;
        });
        QTest::mouseClick(refresh, Qt::LeftButton);
        const double busySeconds = std::chrono::duration<double>(Clock::now() - click).count();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        otherProgram.join();
        g.StopRepeating();
        platform::SetClock(&clock);
        // The refresh was still at work at the last cover (the packets came for 20 s).
        EXPECT_GT(busySeconds, 16.5);
        sheet.PressButton(IDOK);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    platform::SetClock(&clock);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 s: painted over", "8 s: painted over",
                                              "15 s: painted over"}));
}

// Close (the sheet's button, clicked), Esc and the window manager's close (another program
// asking it over the X server, as its close button does), 1.5 s into a Refresh whose
// gauge sends data without end (the listing's collection would go on to its 60 s bound): the
// exchange ends at its next read, the list stays empty, and the sheet closes within 5 s of
// the click on Refresh.
// Esc in a modeless window over the sheet closes that window, not the sheet: the Refresh goes
// on until Close is clicked 1.5 s later.
TEST_F(TransferPaint, CloseOrEscDuringARefreshUnderEndlessDataEndsTheSheetWithinSeconds) {
    enum class Way { Close, Esc, WindowManager, EscInAnotherWindow };
    std::vector<Way> ways = {Way::Close, Way::Esc, Way::EscInAnotherWindow};
    if (QGuiApplication::platformName() == "xcb") ways.push_back(Way::WindowManager);
    DialogTemplate otherTemplate;
    otherTemplate.caption = "Other window";
    otherTemplate.cx = 120;
    otherTemplate.cy = 40;
    for (const Way way : ways) {
        SCOPED_TRACE(way == Way::Esc                  ? "Esc"
                     : way == Way::Close              ? "Close"
                     : way == Way::EscInAnotherWindow ? "Esc in another window"
                                                      : "window manager");
        Load();
        varnix::InstallUsbLink(app, platform::qt::PaintWindowsWhileBusy,
                               platform::qt::PaintsWindowsHere,
                               platform::qt::ExchangeEndRequested);  // as the program does
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        g.SetSilent(true);
        CFileTransferPage page;
        PropertySheet sheet("Varnix");
        sheet.AddPage(&page);
        double lasted = -1;
        bool wentOnAfterTheOtherEsc = false;
        Dialog other(otherTemplate);
        qt.SetModalHook([&](Dialog& d) {
            if (&d != &sheet) return;
            QWidget* window = qt.WidgetOf(sheet);
            // A headless Wayland compositor gives no window the keyboard: there the window is
            // only shown, and Esc goes to it as its input.
            ASSERT_TRUE(qttest::Activate(window) || QGuiApplication::platformName() != "xcb");
            qttest::SettleEvents();
            QWidget* pageWidget = qt.WidgetOf(page);
            const Rect r = page.GetDlgItem(IDC_FT_BTN_GAGE_DIR)->GetWindowRect();
            auto* refresh = qobject_cast<QPushButton*>(
                pageWidget->childAt((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            ASSERT_NE(refresh, nullptr);
            QPushButton* close = nullptr;
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->text().remove('&') == "Close" || b->text().remove('&') == "OK") close = b;
            ASSERT_NE(close, nullptr);
            if (way == Way::EscInAnotherWindow) {
                ASSERT_TRUE(other.Create(&sheet));
                ASSERT_TRUE(QTest::qWaitForWindowExposed(qt.WidgetOf(other)));
            }
            const auto clickClose = [&] {
                const QPoint at = close->mapTo(window, close->rect().center());
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
            };
            platform::SetClock(nullptr);
            g.RepeatPacket("D", 1, 70000);
            const Clock::time_point click = Clock::now();
            // The user's input, through the window system, while the exchange paints.
            std::thread windowManager;
            if (way == Way::WindowManager) {
                const unsigned long id = static_cast<unsigned long>(window->winId());
                windowManager = std::thread([&, id] {
                    std::this_thread::sleep_until(click + std::chrono::milliseconds(1500));
                    OtherXClient other;
                    EXPECT_TRUE(other.AskToClose(id));
                });
            }
            QTimer::singleShot(1500, window, [&] {
                QWindow* w = window->windowHandle();
                if (way == Way::WindowManager) return;
                if (way == Way::Esc) {
                    QTest::keyClick(w, Qt::Key_Escape);
                } else if (way == Way::EscInAnotherWindow) {
                    QTest::keyClick(qt.WidgetOf(other)->windowHandle(), Qt::Key_Escape);
                } else {
                    clickClose();
                }
            });
            if (way == Way::EscInAnotherWindow) {
                QTimer::singleShot(3000, window, [&] {
                    // The Refresh still runs: the other window's Esc waits for its end.
                    wentOnAfterTheOtherEsc = !sheet.IsEnded() && other.IsWindowVisible() &&
                                             !platform::qt::ExchangeEndRequested();
                    clickClose();
                });
            }
            QTest::mouseClick(refresh, Qt::LeftButton);
            while (!sheet.IsEnded() && Clock::now() - click < std::chrono::seconds(20)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            lasted = std::chrono::duration<double>(Clock::now() - click).count();
            if (windowManager.joinable()) windowManager.join();
            g.StopRepeating();
            platform::SetClock(&clock);
            EXPECT_EQ(page.GageList()->GetItemCount(), 0);
            if (!sheet.IsEnded()) sheet.PressButton(IDOK);
        });
        sheet.DoModal();
        sheet.RemovePage(&page);
        if (other.IsWindowCreated()) other.DestroyWindow();
        platform::SetClock(&clock);
        if (way == Way::EscInAnotherWindow) {
            EXPECT_TRUE(wentOnAfterTheOtherEsc);
            EXPECT_GT(lasted, 2.5);  // a coarse timer may fire 5 % early
            EXPECT_LT(lasted, 6.5);
        } else {
            EXPECT_GT(lasted, 1.4);
            EXPECT_LT(lasted, 5.0);
        }
        g.Unplug();
    }
}

}  // namespace
