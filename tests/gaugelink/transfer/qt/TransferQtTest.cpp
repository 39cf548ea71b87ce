// The transfer page in real windows (Qt host, offscreen) against the gauge emulator: a user
// lists the gauge, picks a file with the mouse and copies it to the PC; when the gauge goes
// in the middle of the file the page says the transfer failed and the PC file keeps its bytes.
// A listing written again on a new connection shows the gauge's own files. A key held on the
// focused Refresh button lists the gauge once, however long the key repeats and however late
// its repeats come while the page works. A file whose name holds a blank goes to the gauge and
// comes back byte for byte. Under data without end a Refresh and a Screen Capture end within
// their bounds, the windows painted meanwhile as in the program.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/UsbLink.h"
#include "gaugelink/protocol/GaugeProtocol.h"
#include "platform/base/Clock.h"
#include "platform/qt/QtHost.h"
#include "tests/gaugelink/transfer/TransferTestSupport.h"
#include "tests/platform/qt/HoldKey.h"
#include "tests/platform/qt/KeyboardCues.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/PacedClock.h"
#include "tests/platform/qt/TestApplication.h"

namespace {

using namespace platform::ui;
using transfertest::ReadFile;
using transfertest::WriteFile;

class TransferQt : public transfertest::TransferPageTest {
protected:
    static void SetUpTestSuite() {
        qttest::EnsureApplication("transfer_qt_tests");
    }
    // As the program starts: the USB layer keeps the windows painted while an answer comes.
    void Load() {
        TransferPageTest::Load();
        varnix::InstallUsbLink(app, platform::qt::PaintWindowsWhileBusy);
    }

    // The widget at the middle of a control of the page.
    QWidget* At(CFileTransferPage& page, int id) {
        const Rect r = page.GetDlgItem(id)->GetWindowRect();
        QWidget* top = qt.WidgetOf(page);
        return top ? top->childAt((r.left + r.right) / 2, (r.top + r.bottom) / 2) : nullptr;
    }
    void Click(CFileTransferPage& page, int id) {
        auto* button = qobject_cast<QPushButton*>(At(page, id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTableView* ListView(CFileTransferPage& page, int id) {
        QWidget* viewport = At(page, id);
        return viewport ? qobject_cast<QTableView*>(viewport->parentWidget()) : nullptr;
    }
    void ClickRow(CFileTransferPage& page, int id, int row, Qt::KeyboardModifiers keys = {}) {
        QTableView* view = ListView(page, id);
        ASSERT_NE(view, nullptr);
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, cell.center());
    }
    // The names the list shows, top to bottom.
    std::vector<std::string> NamesShown(CFileTransferPage& page, int id) {
        std::vector<std::string> names;
        if (QTableView* view = ListView(page, id)) {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row)
                names.push_back(model->data(model->index(row, 0)).toString().toStdString());
        }
        return names;
    }
    std::string StatusShown(CFileTransferPage& page) {
        auto* label = qobject_cast<QLabel*>(At(page, IDC_FT_STATIC_STATUS));
        return label ? label->text().toStdString() : "(no label)";
    }

    // Shows the page in a sheet, lets `user` drive it and closes the sheet with OK.
    void RunInSheet(CFileTransferPage& page, const std::function<void()>& user) {
        PropertySheet sheet("Varnix");
        sheet.AddPage(&page);
        qt.SetModalHook([&](Dialog& d) {
            if (&d != &sheet) return;
            user();
            sheet.PressButton(IDOK);
        });
        sheet.DoModal();
        sheet.RemovePage(&page);
    }

    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
};

TEST_F(TransferQt, AUserCopiesAFileAndAFileCutOffByTheGaugeIsNotSaved) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,Type\nP1,LINEAR\n1,0.250\n", "LINEAR");
    g.PutFile("/dev/datalog", "PLANT2.CSV", "Filename,Type\nP2,LINEAR\n2,0.251\n", "LINEAR");
    WriteFile(dataDir + "/PLANT2.CSV", "kept\r\n");
    CFileTransferPage page;
    RunInSheet(page, [&] {
        Click(page, IDC_FT_BTN_GAGE_DIR);
        ASSERT_EQ(page.GageList()->GetItemCount(), 2);
        ClickRow(page, IDC_FT_LIST_GAGE, 0);
        Click(page, IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(StatusShown(page), "File transfer complete. File PLANT1.CSV saved");

        // The gauge goes at the second line of the next file: drain, command, line 1, line 2.
        ClickRow(page, IDC_FT_LIST_GAGE, 1);
        g.DisconnectAtTransfer(4, /*replug=*/true);
        Click(page, IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(StatusShown(page), "File transfer failed");
    });
    EXPECT_EQ(ReadFile(dataDir + "/PLANT1.CSV"), "Filename,Type\r\nP1,LINEAR\r\n1,0.250\r\n");
    EXPECT_EQ(ReadFile(dataDir + "/PLANT2.CSV"), "kept\r\n");
}

// The gauge holds "junk" and an empty packet at every connect and does not take the first
// "dir": the list the user sees holds the gauge's own files (no "junkA..B.CSV"), and the file
// whose name has dots inside is copied like any other.
TEST_F(TransferQt, AUserSeesTheGaugesFilesAfterARetriedListingAndCopiesANameWithDots) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "A..B.CSV", "listed", "LINEAR");
    g.PutFile("/dev/datalog", "BIG.CSV", "listed", "LINEAR");
    g.Script("read /dev/datalog/A..B", "Filename,Type\nAB,LINEAR\n");
    g.SetPendingAtConnect({"junk", ""});
    CFileTransferPage page;
    RunInSheet(page, [&] {
        g.ForceWriteResult(0, 1);
        Click(page, IDC_FT_BTN_GAGE_DIR);
        EXPECT_EQ(NamesShown(page, IDC_FT_LIST_GAGE),
                  (std::vector<std::string>{"A..B.CSV", "BIG.CSV"}));
        ClickRow(page, IDC_FT_LIST_GAGE, 0);
        Click(page, IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(StatusShown(page), "File transfer complete. File A..B.CSV saved");
        EXPECT_EQ(NamesShown(page, IDC_FT_LIST_HOST), std::vector<std::string>{"A..B.CSV"});
    });
    EXPECT_EQ(ReadFile(dataDir + "/A..B.CSV"), "Filename,Type\r\nAB,LINEAR\r\n");
}

// The fixture's virtual clock, paced (a listing keeps the page busy some 2 s: a read window for
// the drain, one after the end packet).
using qttest::PacedClock;

// Enter or Space held on the focused Refresh Gage Files List button (the page's first stop, so
// where the keyboard is when the program starts) for 3 s and for 5 s, also on a loaded
// machine, while the listing it started keeps the page busy: one listing, not one per repeat
// of the key (nor one for a repeat that comes without Qt's mark), nor one more when it is let
// go.
TEST_F(TransferQt, AKeyHeldOnTheRefreshButtonListsTheGaugeOnceWhileThePageWorks) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,Type\nP1,LINEAR\n1,0.250\n", "LINEAR");
    CFileTransferPage page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    std::vector<std::string> listings;
    const struct {
        const qttest::Key& key;
        int ms;
        bool loaded;
    } holds[] = {{qttest::kEnterKey, 3000, false}, {qttest::kSpaceKey, 3000, false},
                 {qttest::kEnterKey, 5000, false}, {qttest::kSpaceKey, 5000, false},
                 {qttest::kEnterKey, 3000, true},  {qttest::kSpaceKey, 3000, true},
                 {qttest::kEnterKey, 5000, true},  {qttest::kSpaceKey, 5000, true}};
    PacedClock paced(clock);
    qt.SetModalHook([&](Dialog& d) {
        if (&d != &sheet) return;
        QWidget* window = qt.WidgetOf(sheet);
        ASSERT_TRUE(qttest::Activate(window));
        auto* refresh = qobject_cast<QPushButton*>(At(page, IDC_FT_BTN_GAGE_DIR));
        ASSERT_NE(refresh, nullptr);
        platform::SetClock(&paced);
        for (const auto& h : holds) {
            page.SetFocus(IDC_FT_BTN_GAGE_DIR);
            qttest::SettleEvents();
            ASSERT_EQ(QApplication::focusWidget(), refresh);
            const auto before = g.Commands();
            {
                qttest::MachineLoad load(h.loaded);
                ASSERT_TRUE(qttest::HoldKey(h.key, h.ms));
            }
            qttest::SettleEvents();
            const auto after = g.Commands();
            listings.push_back(h.key.serverName + std::string(" ") + std::to_string(h.ms) +
                               (h.loaded ? " ms loaded: " : " ms: ") +
                               std::to_string(std::count(after.begin() + before.size(), after.end(),
                                                         std::string("dir /dev/datalog"))));
            EXPECT_EQ(page.GageList()->GetItemCount(), 1);
            ASSERT_FALSE(sheet.IsEnded());
        }
        platform::SetClock(&clock);
        sheet.PressButton(IDOK);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    platform::SetClock(&clock);
    EXPECT_EQ(listings,
              (std::vector<std::string>{"Return 3000 ms: 1", "space 3000 ms: 1",
                                        "Return 5000 ms: 1", "space 5000 ms: 1",
                                        "Return 3000 ms loaded: 1", "space 3000 ms loaded: 1",
                                        "Return 5000 ms loaded: 1", "space 5000 ms loaded: 1"}));
}

// The user sends a PC file whose name holds a blank to the gauge and copies it back: the write
// and the read carry the name as it is, no box shows, and the file comes back byte for byte.
TEST_F(TransferQt, AUserSendsANameWithABlankToTheGaugeAndGetsItBackByteForByte) {
    Load();
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    g.PutFile("/dev/datalog", "TANK.CSV", "Filename,Type\nNOT THIS,LINEAR\n", "LINEAR");
    const std::string content = "Filename,Type,Units\r\nTANK 1,LINEAR,IN\r\n1,0.250,IN\r\n";
    WriteFile(dataDir + "/TANK 1.CSV", content);
    std::vector<std::string> boxes;
    QPointer<QTimer> answerer = qttest::AnswerEveryBox([&](QMessageBox& box) {
        boxes.push_back(box.text().toStdString());
        return box.button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    CFileTransferPage page;
    RunInSheet(page, [&] {
        Click(page, IDC_FT_BTN_HOST_REFRESH);
        ASSERT_EQ(NamesShown(page, IDC_FT_LIST_HOST), std::vector<std::string>{"TANK 1.CSV"});
        ClickRow(page, IDC_FT_LIST_HOST, 0);
        Click(page, IDC_FT_BTN_TO_GAGE);
        EXPECT_EQ(StatusShown(page), "Transfer complete");

        // The PC copy goes away; the one on the gauge comes back in its place.
        transfertest::fs::remove(dataDir + "/TANK 1.CSV");
        Click(page, IDC_FT_BTN_GAGE_DIR);
        ASSERT_EQ(NamesShown(page, IDC_FT_LIST_GAGE),
                  (std::vector<std::string>{"TANK 1.CSV", "TANK.CSV"}));
        ClickRow(page, IDC_FT_LIST_GAGE, 0);
        Click(page, IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(StatusShown(page), "File transfer complete. File TANK 1.CSV saved");
        EXPECT_EQ(NamesShown(page, IDC_FT_LIST_HOST), std::vector<std::string>{"TANK 1.CSV"});
    });
    delete answerer;
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(g.Commands(),
              (std::vector<std::string>{"write /dev/datalog/TANK 1", "dir /dev/datalog",
                                        "read /dev/datalog/TANK 1"}));
    EXPECT_EQ(g.FileBytes("/dev/datalog", "TANK 1.CSV"), content);
    EXPECT_EQ(ReadFile(dataDir + "/TANK 1.CSV"), content);
}

}  // namespace

// The gauge keeps sending data after its listing and never stops: the user's Refresh ends,
// the page says the refresh failed and shows no half list, and a click on another tab is
// taken at once.
TEST_F(TransferQt, ARefreshUnderEndlessPacketsEndsAndTheWindowTakesTheNextClick) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,Type\nP1,LINEAR\n1,0.250\n", "LINEAR");
    g.RepeatPacket("DATA", 1);
    static const DialogTemplate otherTemplate{9001, "Other", 475, 282, "MS Shell Dlg", 8, {}, 0};
    PropertyPage other(otherTemplate);
    CFileTransferPage page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    sheet.AddPage(&other);
    qt.SetModalHook([&](Dialog& d) {
        if (&d != &sheet) return;
        Click(page, IDC_FT_BTN_GAGE_DIR);
        EXPECT_EQ(StatusShown(page), "Gage directory file list refresh failed");
        EXPECT_EQ(NamesShown(page, IDC_FT_LIST_GAGE), std::vector<std::string>{});
        QTabBar* tabs = qt.WidgetOf(sheet)->findChild<QTabWidget*>()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        EXPECT_EQ(sheet.GetActivePage(), &other);
        sheet.PressButton(IDOK);
    });
    sheet.DoModal();
    sheet.RemovePage(&other);
    sheet.RemovePage(&page);
    g.StopRepeating();
    EXPECT_EQ(emu.LeakReport(), "");
}

// The gauge sends 64 bytes every millisecond after its screen and never stops: the user's
// Screen Capture fails within the capture's own bound (one bitmap of the gauge's screen: 2 MiB
// or 60 s), not a file's 30 minutes, the PC gets no SCREEN.BMP, and the next click is taken.
TEST_F(TransferQt, AScreenCaptureUnderEndlessDataFailsWithinItsOwnBound) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.RepeatPacket(std::string(64, 'D'), 1);
    CFileTransferPage page;
    RunInSheet(page, [&] {
        const std::int64_t start = clock.NowMilliseconds();
        Click(page, IDC_FT_BTN_SCREENCAPTURE);
        EXPECT_EQ(StatusShown(page), "File transfer failed");
        // The drain's window, the wait after the command, the cap, one read window, the pause.
        EXPECT_LE(clock.NowMilliseconds() - start,
                  1000 + app.m_nWaitAfterSendingFileReadCommand +
                      gaugelink::protocol::kScreenCaptureBounds.maxMs + 1000 +
                      app.m_nWaitMultipleFileTransfer);
        g.StopRepeating();
        Click(page, IDC_FT_BTN_HOST_REFRESH);
        EXPECT_EQ(NamesShown(page, IDC_FT_LIST_HOST), std::vector<std::string>{});
    });
    EXPECT_FALSE(transfertest::fs::exists(dataDir + "/SCREEN.BMP"));
    EXPECT_EQ(emu.LeakReport(), "");
}

namespace {

// Each converter output with a B-scan or an A-scan on every reading, picked in the PC list and
// opened with a click on Data View: its data view shows the table of its readings (the box
// that says the table shows 10,000 of 20,000 answered), and no "Error opening file".
TEST_F(TransferQt, DataViewOpensConverterOutputsWithAScanOnEveryReading) {
#ifndef TVOGEN_EXE
    GTEST_SKIP() << "the file generator is built with the benchmarks (Google Benchmark)";
#else
    Load();
    for (const transfertest::ConverterOutput& c : transfertest::kConverterOutputs) {
        SCOPED_TRACE(c.name);
        transfertest::WriteConverterOutput(dataDir, c.name, c.bScan, c.readings);
        std::vector<std::string> boxes;
        QPointer<QTimer> answerer = qttest::AnswerEveryBox([&](QMessageBox& box) {
            boxes.push_back(box.text().toStdString());
            return QMessageBox::Ok;
        });
        int rowsShown = -1;
        CFileTransferPage page;
        RunInSheet(page, [&] {
            Click(page, IDC_FT_BTN_HOST_REFRESH);
            ASSERT_EQ(NamesShown(page, IDC_FT_LIST_HOST), std::vector<std::string>{c.name});
            ClickRow(page, IDC_FT_LIST_HOST, 0);
            Click(page, IDC_FT_BTN_DATAVIEW);
            QWidget* view = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w->windowTitle().endsWith(QString(" - ") + c.name))
                            view = w;
                    return view != nullptr;
                },
                20000);
            ASSERT_NE(view, nullptr) << testing::PrintToString(boxes);
            for (QTableView* table : view->findChildren<QTableView*>())
                rowsShown = std::max(rowsShown, table->model()->rowCount());
            view->close();
            qttest::SettleEvents();
        });
        delete answerer;
        EXPECT_EQ(rowsShown, std::min(c.readings, 10000));
        EXPECT_EQ(boxes.size(), c.readings > 10000 ? 1u : 0u) << testing::PrintToString(boxes);
        for (const std::string& box : boxes)
            EXPECT_EQ(box.find("Error opening file"), std::string::npos);
        transfertest::fs::remove(dataDir + "/" + c.name);
    }
#endif
}

// Clicks the user makes while an exchange keeps the page busy reach the page once it is done,
// each where it was made: the pointer moved away meanwhile, or the clicks that came after it,
// do not move it. The exchange runs as long as with a gauge (PacedClock); the clicks go
// through the window system's input, as the user's do.
class HeldClicks : public TransferQt {
protected:
    // A click (press and release) on a widget of the sheet (its middle, or `at` in it), as the
    // window gets it from the window system.
    static void ClickThroughWindow(QWidget* window, QWidget* widget, QPoint at = {-1, -1}) {
        if (at.x() < 0) at = widget->rect().center();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
    }
    // Whether a window of that title has shown since it was made.
    class WindowShows final : public QObject {
    public:
        explicit WindowShows(std::string title) : title_(std::move(title)) {
            qApp->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* w = event->type() == QEvent::Show ? qobject_cast<QWidget*>(watched) : nullptr;
            if (w && w->isWindow() && w->windowTitle().toStdString() == title_) shown = true;
            return false;
        }
        bool shown = false;

    private:
        std::string title_;
    };
    // The titles of the data views shown (their file's name ends them).
    static QStringList DataViewsOf(const QString& name) {
        QStringList titles;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().endsWith(" - " + name))
                titles << w->windowTitle();
        return titles;
    }
};

// Refresh clicked a second time 0.2 s into its listing, and the pointer moved off the button
// 0.15 s later (to the middle of the PC list), while the listing goes on: the second Refresh
// lists the gauge again.
TEST_F(HeldClicks, ASecondRefreshClickedDuringTheListingListsAgainAfterThePointerMovedOff) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,Type\nP1,LINEAR\n1,0.250\n", "LINEAR");
    g.SetAnswerLatencyMs(800);  // the listing takes its time
    CFileTransferPage page;
    PacedClock paced(clock);
    bool movedDuringTheListing = false;
    const auto listings = [&] {
        const auto commands = g.Commands();
        return std::count(commands.begin(), commands.end(), std::string("dir /dev/datalog"));
    };
    RunInSheet(page, [&] {
        QWidget* window = qt.WidgetOf(page)->window();
        QWidget* refresh = At(page, IDC_FT_BTN_GAGE_DIR);
        QWidget* hostList = At(page, IDC_FT_LIST_HOST);
        ASSERT_NE(refresh, nullptr);
        ASSERT_NE(hostList, nullptr);
        qttest::SettleEvents();
        platform::SetClock(&paced);
        QTimer::singleShot(200, window, [&] { ClickThroughWindow(window, refresh); });
        QTimer::singleShot(350, window, [&] {
            movedDuringTheListing = page.GageList()->GetItemCount() == 0;
            const QPoint from = refresh->mapTo(window, refresh->rect().center());
            const QPoint to = hostList->mapTo(window, hostList->rect().center());
            for (int step = 1; step <= 10; ++step)
                QTest::mouseMove(window->windowHandle(), from + (to - from) * step / 10);
        });
        ClickThroughWindow(window, refresh);
        (void)QTest::qWaitFor([&] { return listings() >= 2; }, 20000);
        qttest::SettleEvents();
        platform::SetClock(&clock);
    });
    platform::SetClock(&clock);
    EXPECT_TRUE(movedDuringTheListing);
    EXPECT_EQ(listings(), 2);
}

// The gauge's file copied to the PC: in the copy's last second (the pause after the file is
// saved and listed) the user clicks the copied file in the Host PC list and, 0.5 s later, Data
// View. Once the copy is done the data view of that file opens.
TEST_F(HeldClicks, TheCopiedFileAndDataViewClickedDuringTheCopyOpenItsDataView) {
    Load();
    app.m_nWaitAfterSendingFileReadCommand = 1000;
    app.m_nWaitMultipleFileTransfer = 1500;
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV",
              "Filename,Type,# ID\r\nPLANT1,LINEAR,1\r\n\r\nID,THICKNESS,UNITS\r\nA01,0.250,IN\r\n",
              "LINEAR");
    CFileTransferPage page;
    PacedClock paced(clock);
    QStringList views;
    bool clicked = false;
    RunInSheet(page, [&] {
        QWidget* window = qt.WidgetOf(page)->window();
        Click(page, IDC_FT_BTN_GAGE_DIR);
        ASSERT_EQ(page.GageList()->GetItemCount(), 1);
        ClickRow(page, IDC_FT_LIST_GAGE, 0);
        QTableView* hostList = ListView(page, IDC_FT_LIST_HOST);
        QWidget* dataView = At(page, IDC_FT_BTN_DATAVIEW);
        ASSERT_NE(hostList, nullptr);
        ASSERT_NE(dataView, nullptr);
        qttest::SettleEvents();
        platform::SetClock(&paced);
        // Once the list shows the copied file, while the copy still pauses.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, window, [&] {
            const std::vector<std::string> names = NamesShown(page, IDC_FT_LIST_HOST);
            const auto it = std::find(names.begin(), names.end(), "PLANT1.CSV");
            if (clicked || it == names.end()) return;
            clicked = true;
            const int row = static_cast<int>(it - names.begin());
            ClickThroughWindow(window, hostList->viewport(),
                               hostList->visualRect(hostList->model()->index(row, 0)).center());
            QTimer::singleShot(500, window, [&] { ClickThroughWindow(window, dataView); });
        });
        watch.start(20);
        Click(page, IDC_FT_BTN_FROM_GAGE);
        watch.stop();
        (void)QTest::qWaitFor([] { return !DataViewsOf("PLANT1.CSV").isEmpty(); }, 20000);
        qttest::SettleEvents();
        views = DataViewsOf("PLANT1.CSV");
        platform::SetClock(&clock);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().endsWith(" - PLANT1.CSV")) w->close();
        qttest::SettleEvents();
    });
    platform::SetClock(&clock);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(views.size(), 1) << views.join(", ").toStdString();
}

// What the user types or clicks 0.4 s into an exchange with a gauge that answers 0.4 s late.
// A box that the exchange opens (whether the PC's TANK1.CSV or SCREEN.BMP may be overwritten)
// was not there when the input was made: the input neither answers it nor acts behind it once
// it is answered, on a window that changed meanwhile (the disabled button left the focus on a
// list, where Return presses the sheet's default button Close; the capture's button kept it,
// where Return would capture again). A press let go under the box leaves the button drawn up.
// A close the user asked for (Esc) still ends the copy, writing nothing. Keys that follow a
// key that opens a dialog (Alt+D: Select Directory) go to that dialog, as they would have
// without the exchange.
TEST_F(HeldClicks, InputMadeDuringAnExchangeNeitherAnswersItsBoxNorActsBehindIt) {
    Load();
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    g.PutFile("/dev/datalog", "TANK1.CSV", "Filename,Type\nTANK1,LINEAR\n1,0.250\n", "LINEAR");
    g.SetAnswerLatencyMs(400);
    PacedClock paced(clock);
    const std::string before = "the PC's copy\r\n";
    const std::string directoryTitle = "Select Directory for Data Files";
    using Input = std::function<void(QWindow*, QWidget* refresh)>;
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [k, modifiers](QWindow* window, QWidget*) { QTest::keyClick(window, k, modifiers); };
    };
    const struct {
        const char* what;
        int button;  // clicked after a listing and a click on TANK1.CSV
        Input during;
        QMessageBox::StandardButton answer;
        bool releaseUnderTheBox;  // the left button let go over Refresh as the box comes up
        std::string outcome;
    } rows[] = {
        {">> Transfer >>, Return, No", IDC_FT_BTN_FROM_GAGE, key(Qt::Key_Return), QMessageBox::No,
         false, "sheet runs, TANK1.CSV kept, SCREEN.BMP kept, boxes 1, listings 0, screen reads 0"},
        {">> Transfer >>, Return, Yes", IDC_FT_BTN_FROM_GAGE, key(Qt::Key_Return),
         QMessageBox::Yes, false,
         "sheet runs, TANK1.CSV written, SCREEN.BMP kept, boxes 1, listings 0, screen reads 0"},
        {"Screen Capture, Return, Yes", IDC_FT_BTN_SCREENCAPTURE, key(Qt::Key_Return),
         QMessageBox::Yes, false,
         "sheet runs, TANK1.CSV kept, SCREEN.BMP written, boxes 1, listings 0, screen reads 1"},
        {">> Transfer >>, Refresh pressed, let go under the box, No", IDC_FT_BTN_FROM_GAGE,
         [](QWindow* window, QWidget* refresh) {
             QTest::mousePress(window, Qt::LeftButton, {},
                               refresh->mapTo(refresh->window(), refresh->rect().center()));
         },
         QMessageBox::No, true,
         "sheet runs, TANK1.CSV kept, SCREEN.BMP kept, boxes 1, listings 0, screen reads 0, "
         "Refresh drawn up"},
        {">> Transfer >>, Esc", IDC_FT_BTN_FROM_GAGE, key(Qt::Key_Escape), QMessageBox::Yes, false,
         "sheet ended, TANK1.CSV kept, SCREEN.BMP kept, boxes 0, listings 0, screen reads 0"},
        {"Refresh, Alt+D, Return", IDC_FT_BTN_GAGE_DIR,
         [](QWindow* window, QWidget*) {
             QTest::keyClick(window, Qt::Key_D, Qt::AltModifier);
             QTest::keyClick(window, Qt::Key_Return);
         },
         QMessageBox::Yes, false,
         "sheet runs, TANK1.CSV kept, SCREEN.BMP kept, boxes 0, listings 1, screen reads 0, "
         "Select Directory closed by the Return"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(dataDir + "/TANK1.CSV", before);
        WriteFile(dataDir + "/SCREEN.BMP", before);
        std::string outcome;
        int boxes = 0;
        QWidget* sheetWindow = nullptr;
        QWidget* refresh = nullptr;
        QPointer<QTimer> answerer = qttest::AnswerEveryBox([&](QMessageBox&) {
            ++boxes;
            if (row.releaseUnderTheBox)
                QTest::mouseRelease(sheetWindow->windowHandle(), Qt::LeftButton, {},
                                    refresh->mapTo(sheetWindow, refresh->rect().center()));
            return row.answer;
        });
        // The directory dialog, seen open, and closed here should the keys not reach it.
        WindowShows directory(directoryTitle);
        bool& directoryShown = directory.shown;
        bool directoryLeftOpen = false;
        CFileTransferPage page;
        PropertySheet* shown = nullptr;
        RunInSheet(page, [&] {
            shown = page.GetSheet();
            sheetWindow = qt.WidgetOf(page)->window();
            refresh = At(page, IDC_FT_BTN_GAGE_DIR);
            QWidget* button = At(page, row.button);
            ASSERT_NE(refresh, nullptr);
            ASSERT_NE(button, nullptr);
            Click(page, IDC_FT_BTN_GAGE_DIR);
            ASSERT_EQ(page.GageList()->GetItemCount(), 1);
            ClickRow(page, IDC_FT_LIST_GAGE, 0);
            qttest::SettleEvents();
            const auto commands = g.Commands().size();
            platform::SetClock(&paced);
            QTimer::singleShot(400, sheetWindow,
                               [&] { row.during(sheetWindow->windowHandle(), refresh); });
            ClickThroughWindow(sheetWindow, button);  // returns once the exchange is done
            QTimer::singleShot(5000, sheetWindow, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (!w->isVisible() || w->windowTitle().toStdString() != directoryTitle)
                        continue;
                    directoryLeftOpen = true;
                    w->close();
                }
            });
            // What the input still acts once the exchange is done (the sheet ended, a dialog
            // opened and closed) has done so by then.
            (void)QTest::qWaitFor(
                [&] {
                    return shown->IsEnded() || (directoryShown && !directoryLeftOpen &&
                                                !QApplication::activeModalWidget());
                },
                1500);
            qttest::SettleEvents();
            platform::SetClock(&clock);
            const std::vector<std::string> all = g.Commands();
            const auto count = [&](const std::string& command) {
                return std::to_string(std::count(all.begin() + commands, all.end(), command));
            };
            outcome = std::string(shown->IsEnded() ? "sheet ended" : "sheet runs") +
                      ", TANK1.CSV " +
                      (ReadFile(dataDir + "/TANK1.CSV") == before ? "kept" : "written") +
                      ", SCREEN.BMP " +
                      (ReadFile(dataDir + "/SCREEN.BMP") == before ? "kept" : "written") +
                      ", boxes " + std::to_string(boxes) + ", listings " +
                      count("dir /dev/datalog") + ", screen reads " +
                      count("read /sd/datalog/SCREEN");
            if (row.releaseUnderTheBox)
                outcome += std::string(", Refresh drawn ") +
                           (qobject_cast<QPushButton*>(refresh)->isDown() ? "down" : "up");
            if (directoryShown)
                outcome += directoryLeftOpen ? ", Select Directory left open"
                                             : ", Select Directory closed by the Return";
        });
        platform::SetClock(&clock);
        delete answerer;
        EXPECT_EQ(outcome, row.outcome);
    }
}

}  // namespace

// Enter on the focused >> Transfer >>, Enter on the box that asks whether the PC's file of that
// name may be overwritten (Yes is its default), and one Enter more; Enter on << Transfer << and
// Enter again: the button the copy disables leaves the focus on the list it acts on, so the
// last Enter starts no screen capture and the PC's SCREEN.BMP keeps its bytes.
TEST_F(TransferQt, EnterEnterEnterOverATransferStartsNoScreenCapture) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    const std::string header =
        "UFH: 1,Product: 83-510 RV-42 ,Version: 1.20,\n"
        "Filename,Type,# ID,# Setup,# Notes,\nPLANT1,LINEAR,1,0,0,\n";
    g.PutFile("/dev/datalog", "PLANT1.CSV", header + "1,0.250\n", "LINEAR");
    WriteFile(dataDir + "/PLANT1.CSV", "an older copy\r\n");
    WriteFile(dataDir + "/SCREEN.BMP", "the screen before");
    const struct {
        int button, list;
        std::vector<std::string> boxes;
    } transfers[] = {{IDC_FT_BTN_FROM_GAGE,
                      IDC_FT_LIST_GAGE,
                      {"File already exists. Do you want to overwrite?"}},
                     {IDC_FT_BTN_TO_GAGE, IDC_FT_LIST_HOST, {}}};
    for (const auto& transfer : transfers) {
        SCOPED_TRACE(transfer.button == IDC_FT_BTN_FROM_GAGE ? ">> Transfer >>" : "<< Transfer <<");
        std::vector<std::string> boxes;
        CFileTransferPage page;
        RunInSheet(page, [&] {
            QWidget* window = qt.WidgetOf(page)->window();
            auto key = [&](Qt::Key k) {
                QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, k);
            };
            Click(page, IDC_FT_BTN_GAGE_DIR);
            auto* list = page.GetControl<ReportListControl>(transfer.list);
            ClickRow(page, transfer.list, Row(*list, "PLANT1.CSV"));
            for (int i = 0; i < 20 && page.GetFocus() != page.GetDlgItem(transfer.button); ++i)
                key(Qt::Key_Tab);
            ASSERT_EQ(page.GetFocus(), page.GetDlgItem(transfer.button));
            // Every box is answered with Enter, as it comes.
            QTimer answering;
            QObject::connect(&answering, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible() || box->property("keyed").toBool()) return;
                box->setProperty("keyed", true);
                boxes.push_back(box->text().toStdString());
                QTest::keyClick(box, Qt::Key_Return);
            });
            answering.start(20);
            key(Qt::Key_Return);  // returns once the copy and its box are done
            EXPECT_EQ(page.GetFocus(), page.GetDlgItem(transfer.list));
            key(Qt::Key_Return);
            qttest::SettleEvents();
        });
        for (const std::string& command : g.Commands())
            EXPECT_EQ(command.find("SCREEN"), std::string::npos) << command;
        EXPECT_EQ(ReadFile(dataDir + "/SCREEN.BMP"), "the screen before");
        EXPECT_EQ(boxes, transfer.boxes);
    }
    EXPECT_EQ(ReadFile(dataDir + "/PLANT1.CSV"),
              "UFH: 1,Product: 83-510 RV-42 ,Version: 1.20,\r\nFilename,Type,# ID,# Setup,# "
              "Notes,\r\nPLANT1,LINEAR,1,0,0,\r\n1,0.250\r\n");
}
