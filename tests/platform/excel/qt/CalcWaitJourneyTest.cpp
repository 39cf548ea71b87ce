// The Excel page on a real headless Calc in the real window on an X server (without and with a
// window manager), while a call into Calc waits: Calc is stopped outright, the user presses Get
// Thickness, and the reading's write into Calc waits for an answer. Meanwhile the window answers
// the window manager's ping and paints what a window that covered it uncovers, and a real click
// on a radio button of the page waits: once Calc answers again the write ends and the click is
// served, on the page it showed; the window takes clicks as ever after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/excel/Excel.h"
#include "platform/excel/calc/Calc.h"
#include "platform/excel/calc/CalcUno.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/platform/excel/CalcTestSupport.h"
#include "tests/platform/excel/qt/ExcelPageOnCalc.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/TestApplication.h"
#include "tests/tools/excel/ExcelTestSupport.h"
#include "tools/excel/ExcelInterface.h"

namespace {

using namespace platform::ui;
using Clock = std::chrono::steady_clock;

// What the user and the window manager do on the X server, from a client of their own:
// "ping WINDOW" sends the window manager's ping and says whether the window answered it within
// 3 s; "uncover WINDOW" maps a magenta window over it, takes it away again and says whether
// the window painted the uncovered area within 3 s; "click X Y" clicks the first mouse button
// at a point of the screen (XTEST, as a real mouse does).
const char* const kX11User = R"(
import struct, sys, threading, time
from Xlib import X, display, protocol
from Xlib.ext import record, xtest
d = display.Display(sys.argv[1])
root = d.screen().root
def answer(what):
    print(what)
    sys.stdout.flush()
def events_until(deadline, matches):
    while time.time() < deadline:
        d.sync()  # reads what the server has sent meanwhile
        while d.pending_events():
            if matches(d.next_event()):
                return True
        time.sleep(0.01)
    return False
# The answer to a ping goes to the root window for the window manager alone: it is seen in the
# requests the window's program makes (RECORD).
def ping(window):
    watcher = display.Display(sys.argv[1])
    ping, protocols = d.intern_atom("_NET_WM_PING"), d.intern_atom("WM_PROTOCOLS")
    stamp = 4242
    answered = threading.Event()
    context = d.record_create_context(0, [record.AllClients], [{
        "core_requests": (25, 25), "core_replies": (0, 0), "ext_requests": (0, 0, 0, 0),
        "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0), "device_events": (0, 0),
        "errors": (0, 0), "client_started": False, "client_died": False}])
    d.sync()
    def requests(reply):  # SendEvent: opcode, propagate, length, destination, mask, event
        data = reply.data if reply.category == record.FromClient else b""
        while len(data) >= 44:
            opcode, _, length = struct.unpack("=BBH", data[:4])
            destination, = struct.unpack("=I", data[4:8])
            event = data[12:44]
            if opcode == 25 and event[0] & 0x7f == X.ClientMessage and destination == root.id:
                if struct.unpack("=II", event[12:20]) == (ping, stamp):
                    answered.set()
            data = data[length * 4:] if length else b""
    threading.Thread(target=lambda: watcher.record_enable_context(context, requests),
                     daemon=True).start()
    time.sleep(0.3)
    window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                      data=(32, [ping, stamp, window.id, 0, 0])), event_mask=0)
    d.flush()
    result = answered.wait(3)
    d.record_disable_context(context)
    d.sync()
    return result
for command in sys.argv[2:]:
    verb, _, argument = command.partition(" ")
    if verb == "ping":
        window = d.create_resource_object("window", int(argument))
        answer("ping answered" if ping(window) else "ping unanswered")
    elif verb == "uncover":
        window = d.create_resource_object("window", int(argument))
        g = window.get_geometry()
        at = window.translate_coords(root, 0, 0)
        magenta = 0xff00ff
        def magenta_pixels():
            image = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xffffffff).data
            return sum(1 for i in range(0, len(image) - 3, 4)
                       if image[i] == 0xff and image[i + 1] == 0 and image[i + 2] == 0xff)
        cover = root.create_window(-at.x, -at.y, g.width, g.height, 0, d.screen().root_depth,
                                   background_pixel=magenta, override_redirect=True,
                                   event_mask=X.ExposureMask)
        cover.map()
        events_until(time.time() + 3, lambda e: e.type == X.Expose and e.window == cover)
        cover.destroy()
        d.sync()
        deadline = time.time() + 3
        left = magenta_pixels()
        while left > 0 and time.time() < deadline:
            time.sleep(0.05)
            left = magenta_pixels()
        answer("painted" if left == 0 else "not painted")
    elif verb == "close":  # what the window manager sends for Alt+F4 or its close button
        window = d.create_resource_object("window", int(argument))
        protocols = d.intern_atom("WM_PROTOCOLS")
        window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                          data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])),
                          event_mask=0)
        d.sync()
        answer("closed")
    elif verb == "click":
        px, py = (int(v) for v in argument.split())
        xtest.fake_input(d, X.MotionNotify, x=px, y=py)
        d.sync()
        time.sleep(0.05)
        xtest.fake_input(d, X.ButtonPress, 1)
        d.sync()
        time.sleep(0.05)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        answer("clicked")
)";

std::string display;  // the X server's, saved before Calc is kept off it

// Runs the X user's commands; what it answered.
std::string AsTheUser(const std::vector<std::string>& commands) {
    std::vector<std::string> arguments{display};
    arguments.insert(arguments.end(), commands.begin(), commands.end());
    return calctest::Python(kX11User, arguments);
}

std::string Click(const QPoint& global) {
    return "click " + std::to_string(global.x()) + " " + std::to_string(global.y());
}

// The program's windows on the X server, Calc headless; false without a server.
bool OnTheXServer() {
    const char* shown = std::getenv("DISPLAY");
    if (display.empty()) {
        if (!shown || !*shown) return false;
        display = shown;
    }
    qttest::EnsureApplication("excel_calc_wait_journey_tests");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return true;
}

TEST(CalcWait, WhileACallIntoCalcWaitsTheWindowPaintsAnswersThePingAndServesAClickAfter) {
    ASSERT_TRUE(OnTheXServer()) << "runs on an X server (scripts/with-display)";

    const std::vector<pid_t> before = calctest::OurCalcs();
    // As the program starts its Calc.
    const auto starter = [] {
        return platform::excel::calc::StartCalcWith(platform::qt::RunWhileWindowsPainted);
    };
    calctest::OnTheExcelPageOn(starter, [&](platform::qt::QtHost& qt, PropertySheet& sheet,
                                            PropertyPage&, CExcelInterface& page, QTabBar* tabs) {
        QWidget* window = qt.WidgetOf(sheet)->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
        platform::excel::Application& calc = *page.m_excelApp[0];
        const pid_t pid = calctest::CalcStartedSince(before);
        ASSERT_GT(pid, 0);
        QRadioButton* radio = nullptr;  // a radio button of the page's, not checked yet
        for (QRadioButton* r : qt.WidgetOf(page)->findChildren<QRadioButton*>())
            if (!radio && !r->isChecked() && r->isEnabled() && r->isVisible()) radio = r;
        ASSERT_TRUE(radio);
        auto* getThickness =
            calctest::ButtonShowing<QPushButton>(qt, page, "Get Thickn&ess");
        ASSERT_TRUE(getThickness);
        const std::string windowId = std::to_string(window->winId());
        const QPoint otherTab = tabs->mapToGlobal(tabs->tabRect(0).center());
        const QPoint radioPoint = radio->mapToGlobal(QPoint(6, radio->height() / 2));
        std::vector<int> switches;
        QObject::connect(tabs, &QTabBar::currentChanged, [&](int i) { switches.push_back(i); });
        Clock::time_point toggled{};
        Clock::time_point continued{};
        QObject::connect(radio, &QRadioButton::toggled, [&](bool on) {
            if (on) toggled = Clock::now();
        });

        ASSERT_TRUE(calctest::StopOutright(pid));
        const long sent = platform::excel::calc::Traffic(calc).sent;
        // The user's side, once the write waits for the stopped Calc: then Calc goes on.
        std::string seen;
        std::atomic<bool> done{false};
        std::thread user([&] {
            const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
            while (platform::excel::calc::Traffic(calc).sent == sent && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            seen = AsTheUser({"ping " + windowId, "uncover " + windowId, Click(radioPoint)});
            continued = Clock::now();
            kill(pid, SIGCONT);
            done = true;
        });
        QTest::mouseClick(getThickness, Qt::LeftButton);
        // The reading comes through the page's reader and is written into Calc when the
        // window takes it: the write waits until Calc goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
        user.join();
        EXPECT_EQ(seen, "ping answered\npainted\nclicked\n");
        // The click made meanwhile is served once the call has returned, on the page shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return radio->isChecked(); }, 10000));
        EXPECT_GT(toggled, continued);
        EXPECT_EQ(sheet.GetActivePage(), &page);
        EXPECT_FALSE(QApplication::activeModalWidget()) << "a message box is shown";
        // And the window takes the next click at once.
        EXPECT_EQ(AsTheUser({Click(otherTab)}), "clicked\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !switches.empty(); }, 10000));
        EXPECT_EQ(switches, std::vector<int>{0});
        sheet.PressButton(IDCANCEL);
    });
}

// A gauge that sends a reading every millisecond from the moment the page opens, the user's
// command on the X server while the sheet's own loop goes on, and the sheet's end: when it came,
// with the reader stopped and the link closed by then. Should the sheet not end within a minute
// of the command, the gauge falls silent and the sheet is closed, so it ends late. Every box
// that comes is read and answered OK.
class Flood {
public:
    ~Flood() { Join(); }

    std::function<void(gaugeemu::Gauge&)> Setup() {
        return [this](gaugeemu::Gauge& gauge) {
            gauge_ = &gauge;
            gauge.RepeatPacket("0.2500 IN", 1);
        };
    }
    void AnswerBoxes() {
        answering_ = qttest::AnswerEveryBox([this](QMessageBox& box) {
            boxes.push_back(box.text().toStdString());
            shownAt.push_back(Clock::now());
            return QMessageBox::Ok;
        });
    }
    void UserDoes(const std::string& command, PropertySheet& sheet, QWidget* window) {
        asked = Clock::now();
        user_ = std::thread([this, command, &sheet, window] {
            AsTheUser({command});
            for (int i = 0; i < 600 && !sheetEnded_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (sheetEnded_) return;
            gauge_->StopRepeating();
            QMetaObject::invokeMethod(
                window, [&sheet] { sheet.PressButton(IDCANCEL); }, Qt::QueuedConnection);
        });
    }
    std::function<void(CExcelInterface&)> AtSheetEnd() {
        return [this](CExcelInterface& page) {
            if (ended == Clock::time_point{}) ended = Clock::now();
            sheetEnded_ = true;
            EXPECT_FALSE(page.ReaderRunning());
            EXPECT_FALSE(page.m_link.Connected());
            Join();
        };
    }
    // Once the sheet has ended.
    void Join() {
        if (user_.joinable()) user_.join();
        delete answering_.data();
    }

    Clock::time_point asked{};
    Clock::time_point ended{};  // the sheet ended (or the page was left, when a test says so)
    std::vector<std::string> boxes;
    std::vector<Clock::time_point> shownAt;  // when each of them came

private:
    gaugeemu::Gauge* gauge_ = nullptr;
    std::atomic<bool> sheetEnded_{false};
    std::thread user_;
    QPointer<QTimer> answering_;
};

// Whether a box tells how many readings were not written: "n readings were not written.", or
// "One reading was not written.".
bool TellsReadingsNotWritten(const std::string& box) {
    return box.find(" readings were not written.") != std::string::npos ||
           box.find("One reading was not written.") != std::string::npos;
}

// A gauge that sends a reading every millisecond from the moment the page opens (into A1 of
// Calc, Stay): the user's Close, a real click on the sheet's button or the window manager's
// close, is served between the page's calls into Calc, and the sheet ends with the reader
// stopped and the link closed, well within 20 s; so does a click on the other tab leave the
// page. The readings delivered until then are written or told: at most one box after the
// user's command, which says how many were not written.
TEST(CalcWait, WhileTheGaugeSendsWithoutPauseCloseEndsTheSheet) {
    ASSERT_TRUE(OnTheXServer()) << "runs on an X server (scripts/with-display)";
    const auto starter = [] {
        return platform::excel::calc::StartCalcWith(platform::qt::RunWhileWindowsPainted);
    };
    for (const std::string how : {"click", "close", "leave"}) {
        SCOPED_TRACE(how);
        Flood flood;
        calctest::OnTheExcelPageOn(
            starter,
            [&](platform::qt::QtHost& qt, PropertySheet& sheet, PropertyPage& first,
                CExcelInterface& page, QTabBar* tabs) {
                QWidget* window = qt.WidgetOf(sheet)->window();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
                flood.AnswerBoxes();
                platform::excel::Application& calc = *page.m_excelApp[0];
                // The readings go into Calc without pause: a few hundred writes to it (a loaded
                // machine, or a sanitizer's build, makes each write slower).
                const long sent = platform::excel::calc::Traffic(calc).sent;
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return platform::excel::calc::Traffic(calc).sent > sent + 300; },
                    60000));
                auto* close = calctest::ButtonShowing<QPushButton>(qt, sheet, "OK");
                ASSERT_TRUE(close);
                std::string command = "close " + std::to_string(window->winId());
                if (how == "click") command = Click(close->mapToGlobal(close->rect().center()));
                if (how == "leave") {
                    command = Click(tabs->mapToGlobal(tabs->tabRect(0).center()));
                    // Once the page is left, its reader has stopped and its link is closed.
                    auto* watch = new QTimer(qt.WidgetOf(sheet));
                    QObject::connect(watch, &QTimer::timeout, [&, watch] {
                        if (sheet.GetActivePage() != &first) return;
                        watch->stop();
                        flood.ended = Clock::now();
                        EXPECT_FALSE(page.ReaderRunning());
                        EXPECT_FALSE(page.m_link.Connected());
                        sheet.PressButton(IDCANCEL);
                    });
                    watch->start(20);
                }
                flood.UserDoes(command, sheet, window);
            },
            flood.Setup(), flood.AtSheetEnd());
        flood.Join();
        EXPECT_LT(flood.ended - flood.asked, std::chrono::seconds(20));
        // Before the user's command, a loaded machine's Calc may have fallen behind by more
        // readings than may wait: those are told as they are dropped, each box with its count.
        EXPECT_LE(std::count_if(flood.shownAt.begin(), flood.shownAt.end(),
                                [&](Clock::time_point at) { return at >= flood.asked; }),
                  1);
        for (const std::string& box : flood.boxes)
            EXPECT_TRUE(TellsReadingsNotWritten(box)) << box;
    }
}

// A gauge that sends a reading every millisecond from the moment the page opens, and Calc
// stopped outright until the program ends it at its call's bound: one box says that no
// workbook is left; the readings that follow are told within seconds of its answer, one box at
// a time with their count, and the user's Close between two boxes (a real click on the sheet's
// button, or the window manager's close) ends the sheet, after one box that tells how many
// readings were not written since, well within 40 s of Calc's bound.
TEST(CalcWait, AfterCalcsBoundUnderAReadingEveryMillisecondCloseEndsTheSheet) {
    ASSERT_TRUE(OnTheXServer()) << "runs on an X server (scripts/with-display)";
    const auto starter = [] {
        return platform::excel::calc::StartCalcWith(platform::qt::RunWhileWindowsPainted);
    };
    const std::string noWorkbook =
        "No active Excel workbooks are open - You must first start a new file\n\n";
    for (const std::string how : {"click", "close"}) {
        SCOPED_TRACE(how);
        const std::vector<pid_t> before = calctest::OurCalcs();
        Clock::time_point bound{};     // the box that no workbook is left came
        std::size_t noWorkbookBox = 0;  // and its place among the boxes
        Flood flood;
        calctest::OnTheExcelPageOn(
            starter,
            [&](platform::qt::QtHost& qt, PropertySheet& sheet, PropertyPage&,
                CExcelInterface& page, QTabBar*) {
                QWidget* window = qt.WidgetOf(sheet)->window();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
                platform::excel::Application& calc = *page.m_excelApp[0];
                const pid_t pid = calctest::CalcStartedSince(before);
                ASSERT_GT(pid, 0);
                // Boxes may come before Calc is stopped: on a loaded machine Calc can fall
                // behind the gauge by more readings than may wait, and those are told.
                flood.AnswerBoxes();
                const long sent = platform::excel::calc::Traffic(calc).sent;
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return platform::excel::calc::Traffic(calc).sent > sent + 300; }, 60000));
                const std::size_t told = flood.boxes.size();
                ASSERT_TRUE(calctest::StopOutright(pid));
                const auto saidNoWorkbook = [&] {
                    for (std::size_t i = told; i < flood.boxes.size(); ++i) {
                        if (flood.boxes[i].rfind(noWorkbook, 0) != 0) continue;
                        noWorkbookBox = i;
                        return true;
                    }
                    return false;
                };
                ASSERT_TRUE(QTest::qWaitFor(saidNoWorkbook, 60000));
                bound = flood.shownAt[noWorkbookBox];
                // The gauge goes on sending: the next box tells the readings since.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return flood.boxes.size() >= noWorkbookBox + 2; }, 12000));
                EXPECT_FALSE(page.m_excelApp[0]);
                auto* close = calctest::ButtonShowing<QPushButton>(qt, sheet, "OK");
                ASSERT_TRUE(close);
                std::string command = "close " + std::to_string(window->winId());
                if (how == "click") command = Click(close->mapToGlobal(close->rect().center()));
                flood.UserDoes(command, sheet, window);
            },
            flood.Setup(), flood.AtSheetEnd());
        flood.Join();
        ASSERT_NE(bound, Clock::time_point{});
        EXPECT_LT(flood.ended - bound, std::chrono::seconds(40));
        ASSERT_GE(flood.boxes.size(), noWorkbookBox + 2);
        const std::string& said = flood.boxes[noWorkbookBox];
        EXPECT_EQ(said.rfind(noWorkbook, 0), 0u) << said;
        EXPECT_TRUE(TellsReadingsNotWritten(said)) << said;
        for (std::size_t i = 0; i < flood.boxes.size(); ++i) {
            if (i == noWorkbookBox) continue;
            const std::string& box = flood.boxes[i];
            EXPECT_TRUE(TellsReadingsNotWritten(box)) << box;
            EXPECT_EQ(box.find(noWorkbook), std::string::npos) << box;
        }
        EXPECT_EQ(calctest::OurCalcs(), before);  // ended and reaped
    }
}

}  // namespace
