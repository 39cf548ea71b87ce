// The program's pages in real windows, on real time, while an exchange waits on a gauge that
// says nothing: Start Download of the software upgrade page, Get Velocity and Set Velocity,
// << Transfer << to a gauge gone silent after its listing, and Refresh Gage Files List (the
// Host PC list's inside). On an X server (Xvfb, with and without a window manager) a window of
// another program put over the page (or the list's inside) for 0.4 s is painted over by the
// page within 1 s of going, as another client of the server reads the screen. On Wayland no
// client can put a window over another or read the screen, and the compositor shows what an
// uncovered window held from its last frame: there the same moments ask the page (or the
// list's inside) for a paint from outside, as a change of its state does, and the page must
// have painted within 1 s.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/UsbLink.h"
#include "gaugelink/upgrade/DownloadBinPage.h"
#include "platform/base/Clock.h"
#include "platform/qt/QtHost.h"
#include "tests/gaugelink/transfer/TransferTestSupport.h"
#include "tests/gaugelink/transfer/qt/OtherXClient.h"
#include "tests/platform/qt/KeyboardCues.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/TestApplication.h"
#include "tools/velocity/UserVelocityPage.h"

namespace {

using namespace platform::ui;
using Clock = std::chrono::steady_clock;
using transfertest::OtherXClient;
using transfertest::ScreenRect;
using transfertest::ShowsThePageAgain;
using transfertest::WriteFile;

// Counts the paints a widget gets (on the user-interface thread; read from any).
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override {
        if (widget_) widget_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    std::atomic<int> paints{0};

private:
    QPointer<QWidget> widget_;
};

// One exchange of one page: what the user does before it, the button that starts it, what is
// painted over and when.
struct Journey {
    const char* what;
    int readTimeoutMs;  // the ReadTimeout setting
    std::function<std::unique_ptr<PropertyPage>()> page;
    // Before the sheet shows: the gauge on the bus and the files the journey needs.
    std::function<gaugeemu::Gauge&(gaugeemu::Emulator&)> gauge;
    // In the sheet, before the click that starts the exchange (e.g. a listing first); it
    // leaves the gauge silent.
    std::function<void(PropertyPage&, gaugeemu::Gauge&)> ready;
    int button;
    // The control whose inside is covered (a list's viewport); 0: the page's middle.
    int covered;
    std::vector<int> uncoverAtMs;  // after the click
};

class ExchangePaint : public transfertest::TransferPageTest {
protected:
    static void SetUpTestSuite() { qttest::EnsureApplication("exchange_paint_tests"); }

    // The widget at the middle of a control of the page.
    QWidget* At(PropertyPage& page, int id) {
        const Rect r = page.GetDlgItem(id)->GetWindowRect();
        QWidget* top = qt.WidgetOf(page);
        return top ? top->childAt((r.left + r.right) / 2, (r.top + r.bottom) / 2) : nullptr;
    }
    void Click(PropertyPage& page, int id) {
        auto* button = qobject_cast<QPushButton*>(At(page, id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Runs the journey: returns what was seen at each moment and how long the exchange lasted.
    std::vector<std::string> Run(const Journey& j, double* busySeconds) {
        Load();
        app.m_nReadTimeout = j.readTimeoutMs;
        varnix::InstallUsbLink(app, platform::qt::PaintWindowsWhileBusy,
                               platform::qt::PaintsWindowsHere,
                               platform::qt::ExchangeEndRequested);  // as the program does
        const bool x = QGuiApplication::platformName() == "xcb";
        gaugeemu::Gauge& g = j.gauge(emu);
        std::unique_ptr<PropertyPage> page = j.page();
        PropertySheet sheet("Varnix");
        sheet.AddPage(page.get());
        std::vector<std::string> seen;
        // The boxes that tell of the exchange's failure, answered when it has ended.
        QPointer<QTimer> boxes = qttest::AnswerEveryBox([](QMessageBox&) { return QMessageBox::Ok; });
        qt.SetModalHook([&](Dialog& d) {
            if (&d != &sheet) return;
            QWidget* window = qt.WidgetOf(sheet);
            // A headless Wayland compositor gives no window the keyboard: there the window is
            // only shown.
            ASSERT_TRUE(qttest::Activate(window) || QGuiApplication::platformName() != "xcb");
            qttest::SettleEvents();
            if (j.ready) j.ready(*page, g);
            g.SetSilent(true);
            qttest::SettleEvents();
            QWidget* pageWidget = qt.WidgetOf(*page);
            ASSERT_NE(pageWidget, nullptr);
            QWidget* target = pageWidget;
            QRect area(pageWidget->width() / 4, pageWidget->height() / 4, pageWidget->width() / 2,
                       pageWidget->height() / 2);
            if (j.covered != 0) {
                auto* view = qobject_cast<QAbstractItemView*>(At(*page, j.covered)->parentWidget());
                ASSERT_NE(view, nullptr);
                target = view->viewport();
                area = target->rect().adjusted(2, 2, -2, -2);
            }
            const QPoint origin = target->mapToGlobal(area.topLeft());
            const ScreenRect covered{origin.x(), origin.y(), area.width(), area.height()};
            PaintCounter counter(target);
            QPointer<QWidget> asked = target;

            // The page's clock is the real one from here on: the gauge answers in real time.
            platform::SetClock(nullptr);
            std::atomic<bool> done{false};
            const Clock::time_point click = Clock::now();
            std::thread otherProgram([&] {
                std::unique_ptr<OtherXClient> other;
                if (x) other = std::make_unique<OtherXClient>();
                if (other && !other->Connected()) {
                    seen.push_back("no X server");
                    done = true;
                    return;
                }
                for (const int atMs : j.uncoverAtMs) {
                    const std::string at = std::to_string(atMs) + " ms: ";
                    std::string result = at + "not painted within 1 s";
                    if (other) {
                        std::this_thread::sleep_until(click + std::chrono::milliseconds(atMs - 500));
                        const std::vector<unsigned long> before = other->Grab(covered);
                        std::this_thread::sleep_until(click + std::chrono::milliseconds(atMs - 400));
                        other->CoverFor(covered, 400);
                        const Clock::time_point gone = Clock::now();
                        while (Clock::now() - gone < std::chrono::seconds(1)) {
                            if (ShowsThePageAgain(other->Grab(covered), before)) {
                                result = at + "painted";
                                break;
                            }
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        }
                    } else {
                        std::this_thread::sleep_until(click + std::chrono::milliseconds(atMs));
                        const int paints = counter.paints;
                        const Clock::time_point ask = Clock::now();
                        QMetaObject::invokeMethod(
                            &counter, [asked] { if (asked) asked->update(); },
                            Qt::QueuedConnection);
                        while (Clock::now() - ask < std::chrono::seconds(1)) {
                            if (counter.paints > paints) {
                                result = at + "painted";
                                break;
                            }
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        }
                    }
                    seen.push_back(result);
                }
                done = true;
            });
            Click(*page, j.button);
            *busySeconds = std::chrono::duration<double>(Clock::now() - click).count();
            while (!done) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            otherProgram.join();
            platform::SetClock(&clock);
            sheet.PressButton(IDOK);
        });
        sheet.DoModal();
        sheet.RemovePage(page.get());
        delete boxes.data();
        platform::SetClock(&clock);
        g.Unplug();
        return seen;
    }

    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
};

std::unique_ptr<PropertyPage> TransferPage() { return std::make_unique<CFileTransferPage>(); }
std::unique_ptr<PropertyPage> VelocityPage() { return std::make_unique<CUserVelocity>(); }
std::unique_ptr<PropertyPage> UpgradePage() { return std::make_unique<CDownloadBinPage>(); }

// Every exchange below waits on a gauge that says nothing; each moment falls inside its waits
// (a pause or a read), at least 1 s before the exchange ends.
TEST_F(ExchangePaint, APageUncoveredWhileItsExchangeWaitsOnASilentGaugeIsPaintedWithinASecond) {
    const std::string folder = work.Path();
    auto oldModel = [&](gaugeemu::Emulator& e) -> gaugeemu::Gauge& {
        gaugeemu::Gauge& g = e.AddOldModelGauge();
        g.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,PLANT1\r\n1,0.250\r\n", "LINEAR",
                  "12/18/2026 09:45:00");
        WriteFile(dataDir + "/NEW.CSV", "Filename,Type,Units\r\nNEW,LINEAR,IN\r\n1,0.250,IN\r\n");
        return g;
    };
    auto silentOldModel = [&](gaugeemu::Emulator& e) -> gaugeemu::Gauge& {
        gaugeemu::Gauge& g = oldModel(e);
        g.SetSilent(true);
        return g;
    };
    auto selectHostFile = [this](PropertyPage& page, gaugeemu::Gauge&) {
        Click(page, IDC_FT_BTN_GAGE_DIR);  // the gauge lists its files, then goes silent
        auto& transfer = static_cast<CFileTransferPage&>(page);
        ASSERT_EQ(transfer.GageList()->GetItemCount(), 1);
        Click(page, IDC_FT_BTN_HOST_REFRESH);
        auto* view = qobject_cast<QTableView*>(At(page, IDC_FT_LIST_HOST)->parentWidget());
        ASSERT_NE(view, nullptr);
        const int row = Row(*transfer.HostList(), "NEW.CSV");
        ASSERT_GE(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        ASSERT_TRUE(page.GetDlgItem(IDC_FT_BTN_TO_GAGE)->IsWindowEnabled());
    };
    // The transfer page's reads wait 3 s (the ReadTimeout setting): a moment cannot fall in a
    // paint made between two reads by chance.
    const int kLongReads = 3000;
    const Journey journeys[] = {
        // The gauge takes "update" and never answers: a 6 s pause, then five reads with a
        // pause after each; the page tells of it in a box at about 16 s.
        {"Start Download", 1000,
         UpgradePage,
         [&](gaugeemu::Emulator& e) -> gaugeemu::Gauge& {
             WriteFile(folder + "/Talvo_USB_update_unencrypted.bin", std::string(300, 'U'));
             WriteFile(folder + "/firmware.bin", std::string(100, 'F'));
             gaugeemu::Gauge& g = e.AddNewModelGauge(0x237A, 0x1000);
             g.SetSilent(true);
             return g;
         },
         [&](PropertyPage& page, gaugeemu::Gauge&) {
             qt.SetFileDialogHook([&](QFileDialog& chooser) {
                 chooser.selectFile(QString::fromStdString(folder + "/firmware.bin"));
                 static_cast<QDialog&>(chooser).accept();
             });
             Click(page, IDC_BTN_SELECT_FILE);
             qt.SetFileDialogHook(nullptr);
             ASSERT_TRUE(page.GetDlgItem(IDC_BTN_DOWNLOAD)->IsWindowEnabled());
         },
         IDC_BTN_DOWNLOAD, 0, {3000, 9000}},
        // A drain, then the two velocities' commands, each with a read window after it.
        {"Get Velocity", 1000, VelocityPage, silentOldModel, nullptr, IDC_UV_BTN_GET, 0, {1600}},
        {"Set Velocity", 1000, VelocityPage, silentOldModel, nullptr, IDC_UV_BTN_SET, 0, {1600}},
        // The gauge listed its files and went silent: a drain, the file's command, the pause
        // after it and three reads for its answer.
        {"<< Transfer <<", kLongReads, TransferPage, oldModel, selectHostFile, IDC_FT_BTN_TO_GAGE, 0,
         {2500, 5500}},
        // The Host PC list's inside, while the listing waits.
        {"Refresh", kLongReads, TransferPage, silentOldModel, nullptr, IDC_FT_BTN_GAGE_DIR, IDC_FT_LIST_HOST,
         {1600, 4000}},
    };
    for (const Journey& j : journeys) {
        SCOPED_TRACE(j.what);
        double busy = 0;
        std::vector<std::string> expected;
        for (const int at : j.uncoverAtMs) expected.push_back(std::to_string(at) + " ms: painted");
        EXPECT_EQ(Run(j, &busy), expected);
        // The exchange was still at work a second after the last moment.
        EXPECT_GT(busy, j.uncoverAtMs.back() / 1000.0 + 1.0);
    }
}

}  // namespace
