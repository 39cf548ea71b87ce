// Journeys through the program's own windows under the Qt host (offscreen, and on Xvfb with
// and without a window manager), driven with real input events on the real widgets (mouse
// clicks on rows, headers, buttons and tabs; keys to the focused widget), with the gauge
// emulator on the bus and the program's waits on virtual time: data views opened from the
// transfer page while the sheet runs, a new data view taking the keyboard and staying usable
// beside a file-creation dialog, the folder picker's icons, Minimize from the sheet's menu,
// the terminal page's keys, the sheet's tab order, a software upgrade that shows its progress
// while it runs, Esc held on a data view, which closes the view and never the program, and
// message boxes opened by a key that close at the user's next quick press of it, and a
// Settings.ini that cannot be written, told at each write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../ShellTestSupport.h"
#include "ProgramFolders.h"
#include "app/Pages.h"
#include "dataview/DataViewDlg.h"
#include "gaugelink/transfer/FileTransferPage.h"
#include "platform/base/Clock.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/WindowWidgets.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/HostDialog.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/platform/qt/BoxKeys.h"
#include "tests/platform/qt/HoldKey.h"
#include "tests/platform/qt/KeyboardCues.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/PrintDialogs.h"
#include "tests/platform/qt/PrintQueue.h"
#include "tests/platform/qt/WindowStates.h"
#include "tests/support/LongLineFile.h"

namespace {

using namespace platform::ui;
using platform::qt::QtHost;
using platform::qt::TopWindow;

QWidget* WidgetOf(Dialog& d, int id) {
    Control* c = d.GetDlgItem(id);
    return c ? QtHost::WidgetOfControl(*c) : nullptr;
}

void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    Settle();
}

void ClickRow(QTableView* view, int row, int column = 0) {
    ASSERT_NE(view, nullptr);
    const QRect r = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    Settle();
}

void ClickHeader(QTableView* view, int column) {
    QHeaderView* h = view->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                   h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    Settle();
}

void ClickTab(QTabWidget* tabs, const QString& title) {
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == title) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, platform::qt::TabClickPoint(*bar, i));
            Settle();
            return;
        }
    }
    ADD_FAILURE() << "no tab " << title.toStdString();
}

// A key to whatever has the focus now (the window when nothing has).
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
    Settle();
}

std::vector<TopWindow*> DataViews() {
    std::vector<TopWindow*> views;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* top = dynamic_cast<TopWindow*>(w);
        if (top && top->isVisible() && dynamic_cast<CDataViewDlg*>(top->Model()))
            views.push_back(top);
    }
    return views;
}

// Opens the data view of a PC file from the transfer page, as a user does: its row, then the
// button. Returns the new window.
TopWindow* OpenFromTransferPage(CFileTransferPage& page, const std::string& name) {
    auto* hostList = page.HostList();
    auto* view = dynamic_cast<QTableView*>(QtHost::WidgetOfControl(*hostList));
    int row = -1;
    for (int i = 0; i < hostList->GetItemCount(); ++i)
        if (hostList->GetItemText(i, 0) == name) row = i;
    if (row < 0 || !view) {
        ADD_FAILURE() << name << " is not in the PC list";
        return nullptr;
    }
    const std::vector<TopWindow*> before = DataViews();
    fprintf(stderr, "\n");
    ClickRow(view, row);
    EXPECT_EQ(hostList->GetSelectionMark(), row);
    Click(WidgetOf(page, IDC_FT_BTN_DATAVIEW));
    for (TopWindow* w : DataViews())
        if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    ADD_FAILURE() << "no data view of " << name << " opened";
    return nullptr;
}

// What a status line and a progress bar showed each time they were painted.
class PaintRecorder : public QObject {
public:
    PaintRecorder(QLabel* status, QProgressBar* bar) : status_(status), bar_(bar) {
        status->installEventFilter(this);
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && (watched == status_ || watched == bar_)) {
            const std::pair<std::string, int> shown{status_->text().toStdString(), bar_->value()};
            if (shown_.empty() || shown_.back() != shown) shown_.push_back(shown);
        }
        return false;
    }
    const std::vector<std::pair<std::string, int>>& Shown() const { return shown_; }

private:
    QLabel* status_;
    QProgressBar* bar_;
    std::vector<std::pair<std::string, int>> shown_;
};

PropertyPage* PageTitled(PropertySheet& sheet, const std::string& title) {
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (sheet.GetPage(i)->GetTitle() == title) return sheet.GetPage(i);
    return nullptr;
}

class JourneyApplication : public Application {
public:
    JourneyApplication() : Application("Varnix") {}
    bool InitInstance() override {
        auto* host = dynamic_cast<QtHost*>(&GetHost());
        if (!host) return false;
        host->SetModalHook([this, host](Dialog& d) {
            auto* sheet = dynamic_cast<PropertySheet*>(&d);
            if (!sheet) {
                auto* window = dynamic_cast<TopWindow*>(host->WidgetOf(d));
                if (!inDialog || !window) return;
                EXPECT_TRUE(qttest::WaitUntilShown(*window));
                inDialog(d, *window);
                if (!d.IsEnded()) {
                    ADD_FAILURE() << "the dialog is still open";
                    d.EndDialog(IDCANCEL);
                }
                return;
            }
            auto* window = dynamic_cast<TopWindow*>(host->WidgetOf(*sheet));
            if (!window) {
                ADD_FAILURE() << "the sheet has no window";
                sheet->PressButton(IDOK);
                return;
            }
            // A user starts once the window is there and has the keyboard (a window manager
            // gives it a moment after it is shown; on Wayland, once it is on the screen).
            EXPECT_TRUE(qttest::WaitUntilShown(*window));
            inSheet(*sheet, *window, *host);
            if (!sheet->IsEnded()) Click(WidgetOf(*sheet, IDOK));  // its Close button
            sheetEnded = sheet->IsEnded();
        });
        app.m_pageFactories = varnix::AllPages();
        app.InitInstance();
        SetExitCode(app.ExitCode());
        return false;
    }
    CKTRV42AppApp app;
    std::function<void(PropertySheet&, TopWindow&, QtHost&)> inSheet;
    // Acts in each other modal dialog while it runs (it must end it).
    std::function<void(Dialog&, TopWindow&)> inDialog;
    bool sheetEnded = false;
};

class Journey : public ::testing::Test {
protected:
    Journey() {
        shellqt::PrepareProgramFolders(
            work, application.app, {{"plain.csv", "PLAIN.CSV"}, {"plain-ascan.csv", "ASCAN.CSV"}});
        emu.SetReadGraceMs(0);
    }
    int Run() {
        char name[] = "shell_qt_journey_tests";
        char* argv[] = {name, nullptr};
        return platform::qt::RunQtApplication(application, 1, argv);
    }

    shelltest::WorkFolder work;
    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};  // before the emulator: it reads the clock at start
    gaugeemu::Emulator emu;
    JourneyApplication application;
};

TEST_F(Journey, TwoDataViewsFromTheTransferPageStayUsableWhileTheSheetRuns) {
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost& host) {
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        TopWindow* first = OpenFromTransferPage(*page, "ASCAN.CSV");
        ASSERT_NE(first, nullptr);
        // In front of the sheet, which it belongs to; the sheet's run blocks the host only.
        ASSERT_NE(first->windowHandle(), nullptr);
        EXPECT_EQ(first->windowHandle()->transientParent(), window.windowHandle());
        EXPECT_EQ(host.BlockerOf(first), nullptr);
        EXPECT_EQ(host.BlockerOf(&window), nullptr);

        auto& dv = *static_cast<CDataViewDlg*>(first->Model());
        auto* table = dynamic_cast<QTableView*>(WidgetOf(dv, IDC_DV_LIST_READINGS));
        ASSERT_NE(table, nullptr);
        ClickRow(table, 1);
        EXPECT_EQ(dv.ReadingList()->GetSelectionMark(), 1);
        ClickRow(table, 0);
        EXPECT_EQ(dv.ReadingList()->GetSelectionMark(), 0);
        // A header click sorts and draws the header's own arrow on that column.
        ClickHeader(table, 0);
        EXPECT_EQ(dv.ReadingList()->GetSortArrowColumn(), 0);
        EXPECT_TRUE(dv.ReadingList()->IsHeaderItemOwnerDrawn(0));
        EXPECT_FALSE(table->horizontalHeader()->grab().isNull());
        QGuiApplication::clipboard()->clear();
        Click(WidgetOf(dv, IDC_DV_BTN_COPY_ID_ROWS));
        EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());

        // The sheet stays usable: a second view from it, with A-scans and B-scans.
        TopWindow* second = OpenFromTransferPage(*page, "PLAIN.CSV");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(DataViews().size(), 2u);
        auto& dv2 = *static_cast<CDataViewDlg*>(second->Model());
        auto* table2 = dynamic_cast<QTableView*>(WidgetOf(dv2, IDC_DV_LIST_READINGS));
        ASSERT_NE(table2, nullptr);
        ClickRow(table2, 0);
        EXPECT_EQ(dv2.ReadingList()->GetSelectionMark(), 0);
        Click(WidgetOf(dv2, IDC_DV_RADIO_ASCAN));
        EXPECT_EQ(dv2.IsDlgButtonChecked(IDC_DV_RADIO_ASCAN), BST_CHECKED);
        EXPECT_EQ(dv2.IsDlgButtonChecked(IDC_DV_RADIO_BSCAN), BST_UNCHECKED);
        Click(WidgetOf(dv2, IDC_DV_RADIO_BSCAN));
        EXPECT_EQ(dv2.IsDlgButtonChecked(IDC_DV_RADIO_BSCAN), BST_CHECKED);
        // The first view still takes clicks with the second open.
        ClickRow(table, 2);
        EXPECT_EQ(dv.ReadingList()->GetSelectionMark(), 2);

        // The first goes by its Close button, the second by Esc, a third by its close box.
        Click(WidgetOf(dv, IDOK));
        EXPECT_EQ(DataViews(), std::vector<TopWindow*>{second});
        // (The window manager hands the keyboard round as the first one closes.)
        ASSERT_TRUE(qttest::Activate(second));
        table2->setFocus();
        Key(second, Qt::Key_Escape);
        EXPECT_TRUE(DataViews().empty());
        TopWindow* third = OpenFromTransferPage(*page, "ASCAN.CSV");
        ASSERT_NE(third, nullptr);
        third->close();  // what the window manager's close box asks
        Settle();
        EXPECT_TRUE(DataViews().empty());
        EXPECT_FALSE(sheet.IsEnded());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
}

// Clicks OK in the next message box once it is up, keeping its text.
void AnswerMessageBox(std::string* text) {
    qttest::AnswerNextBox([text](QMessageBox& box) {
        *text = box.text().toStdString();
        return QMessageBox::Ok;
    });
}

int RowOf(ReportListControl& list, const std::string& name) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == name) return i;
    return -1;
}

// Clicks the transfer page's Data View on a file the view cannot open: the view opens empty
// after its message, as for any such file, and is closed. Gives the message's text.
std::string DataViewOfAFileItCannotOpen(CFileTransferPage& page) {
    std::string box;
    AnswerMessageBox(&box);
    Click(WidgetOf(page, IDC_FT_BTN_DATAVIEW));
    for (TopWindow* dv : DataViews()) {
        EXPECT_EQ(static_cast<CDataViewDlg*>(dv->Model())->ReadingList()->GetItemCount(), 0);
        dv->close();
        Settle();
    }
    return box;
}

// A data folder holding a FIFO, a link to /dev/zero and a link to nothing under CSV names:
// Varnix starts, shows its sheet and lists them without a type (nothing read from them), and a
// file that becomes a FIFO after it was listed is refused by the data view and the export with
// their open messages, never read for ever.
TEST_F(Journey, FilesThatAreNoRegularFilesInTheDataFolderNeitherHangNorPassForFiles) {
    const std::string data = work / "docs/Varnix/data";
    ASSERT_EQ(mkfifo((data + "/GOOD.CSV").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", data + "/Z.CSV");
    std::filesystem::create_symlink(data + "/GONE.CSV", data + "/MISSING.CSV");
    std::string dataViewBox, exportBox;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        EXPECT_TRUE(window.isVisible());
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        auto& list = *page->HostList();
        for (const char* name : {"GOOD.CSV", "Z.CSV", "MISSING.CSV"}) {
            const int row = RowOf(list, name);
            ASSERT_GE(row, 0) << name << " is listed";
            EXPECT_EQ(list.GetItemText(row, 1), "") << name << " has no type";
        }
        EXPECT_EQ(list.GetItemText(RowOf(list, "PLAIN.CSV"), 1), "LINEAR");
        auto* view = dynamic_cast<QTableView*>(QtHost::WidgetOfControl(list));
        ASSERT_NE(view, nullptr);
        ClickRow(view, RowOf(list, "GOOD.CSV"));
        EXPECT_FALSE(WidgetOf(*page, IDC_FT_BTN_DATAVIEW)->isEnabled());
        EXPECT_FALSE(WidgetOf(*page, IDC_FT_BTN_EXPORT)->isEnabled());

        // PLAIN.CSV is listed as a file, then a FIFO takes its name.
        ClickRow(view, RowOf(list, "PLAIN.CSV"));
        ASSERT_TRUE(WidgetOf(*page, IDC_FT_BTN_DATAVIEW)->isEnabled());
        ASSERT_EQ(mkfifo((data + "/swap").c_str(), 0600), 0);
        std::filesystem::rename(data + "/swap", data + "/PLAIN.CSV");
        dataViewBox = DataViewOfAFileItCannotOpen(*page);
        AnswerMessageBox(&exportBox);
        Click(WidgetOf(*page, IDC_FT_BTN_EXPORT));
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
    EXPECT_EQ(dataViewBox, "Error opening file - " + data + "/PLAIN.CSV");
    EXPECT_EQ(exportBox, "Error opening file - PLAIN.CSV");
    EXPECT_FALSE(std::filesystem::exists(data + "/PLAIN.DAT"));
}

// A data folder holding files of hundreds of megabytes with a line longer than any that is
// read (a CSV and a report without a line end, a CSV whose reading table is cut by one):
// Varnix starts and lists them all, the type of the good start shown; the data view and the
// import refuse them with their open messages, and the sheet stays usable.
TEST_F(Journey, FilesWithAHugeLineInTheDataFolderAreListedAndRefusedWithTheirMessages) {
    const std::string data = work / "docs/Varnix/data";
    const std::string source = std::getenv("VARNIX_SOURCE_DIR");
    ASSERT_TRUE(testsupport::WriteLongLineFile(data + "/HUGE.CSV", ""));
    ASSERT_TRUE(testsupport::WriteLongLineFile(data + "/HUGE.DAT", ""));
    // The first reading of a file that announces seven, then the huge line.
    const std::string plain = shelltest::ReadFile(source + "/tests/fixtures/datalog/plain.csv");
    ASSERT_TRUE(testsupport::WriteLongLineFile(
        data + "/LATE.CSV", plain.substr(0, plain.find('\n', plain.find("A01,")) + 1)));
    std::string dataViewBox, importBox;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        EXPECT_TRUE(window.isVisible());
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        auto& list = *page->HostList();
        for (const char* name : {"HUGE.CSV", "HUGE.DAT", "LATE.CSV", "PLAIN.CSV"})
            ASSERT_GE(RowOf(list, name), 0) << name << " is listed";
        EXPECT_EQ(list.GetItemText(RowOf(list, "HUGE.CSV"), 1), "");
        EXPECT_EQ(list.GetItemText(RowOf(list, "LATE.CSV"), 1), "LINEAR");
        auto* view = dynamic_cast<QTableView*>(QtHost::WidgetOfControl(list));
        ASSERT_NE(view, nullptr);

        ClickRow(view, RowOf(list, "LATE.CSV"));
        ASSERT_TRUE(WidgetOf(*page, IDC_FT_BTN_DATAVIEW)->isEnabled());
        dataViewBox = DataViewOfAFileItCannotOpen(*page);
        ClickRow(view, RowOf(list, "HUGE.DAT"));
        ASSERT_TRUE(WidgetOf(*page, IDC_FT_BTN_IMPORT)->isEnabled());
        AnswerMessageBox(&importBox);
        Click(WidgetOf(*page, IDC_FT_BTN_IMPORT));
        EXPECT_FALSE(sheet.IsEnded());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
    EXPECT_EQ(dataViewBox, "Error opening file - " + data + "/LATE.CSV");
    EXPECT_EQ(importBox, "Error opening file - HUGE.DAT");
    // Nothing was imported over the CSV beside the report.
    EXPECT_EQ(std::filesystem::file_size(data + "/HUGE.CSV"), testsupport::kLongLineLength);
}

TEST_F(Journey, ADataViewTakesTheKeyboardAndStaysUsableBesideAFileCreationDialog) {
    bool dialogRan = false;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost& host) {
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        TopWindow* view = OpenFromTransferPage(*page, "PLAIN.CSV");
        ASSERT_NE(view, nullptr);
        // The new window has the keyboard: Down, to whatever has the focus, moves its rows.
        // (A window manager gives it the focus a moment later.)
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return QApplication::focusWidget() && QApplication::focusWidget()->window() == view;
            },
            3000));
        auto& dv = *static_cast<CDataViewDlg*>(view->Model());
        auto* table = dynamic_cast<QTableView*>(WidgetOf(dv, IDC_DV_LIST_READINGS));
        ASSERT_NE(table, nullptr);

        // The File Create page's type list, and its first type (Down) runs the LINEAR dialog.
        ClickTab(window.findChild<QTabWidget*>(), "File Create");
        PropertyPage* create = PageTitled(sheet, "File Create");
        ASSERT_NE(create, nullptr);
        auto* types = dynamic_cast<QComboBox*>(WidgetOf(*create, IDC_FC_COMBO_TYPE));
        ASSERT_NE(types, nullptr);
        application.inDialog = [&](Dialog& dialog, TopWindow& dialogWindow) {
            dialogRan = true;
            EXPECT_EQ(dialog.GetWindowText(), "LINEAR");
            // The run blocks the sheet, not the data view.
            EXPECT_EQ(host.BlockerOf(&window), &dialogWindow);
            EXPECT_EQ(host.BlockerOf(view), nullptr);
            ClickRow(table, 1);
            EXPECT_EQ(dv.ReadingList()->GetSelectionMark(), 1);
            QTest::keyClick(table, Qt::Key_Down);
            Settle();
            EXPECT_EQ(dv.ReadingList()->GetSelectionMark(), 2);
            // The sheet's Close button takes no click while the dialog runs.
            Click(WidgetOf(sheet, IDOK));
            EXPECT_FALSE(sheet.IsEnded());
            EXPECT_TRUE(view->isVisible());
            // Back in the dialog, Esc ends it.
            // Waited for as the window the keyboard goes to: qWaitForWindowActive already holds
            // while the sheet that owns the dialog is the active window.
            dialogWindow.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == &dialogWindow; }, 5000));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->window(), &dialogWindow);
            Key(&dialogWindow, Qt::Key_Escape);
            EXPECT_TRUE(dialog.IsEnded());
        };
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        Settle();
        application.inDialog = nullptr;
        EXPECT_TRUE(view->isVisible());
        Click(WidgetOf(dv, IDOK));
        EXPECT_TRUE(DataViews().empty());
        EXPECT_FALSE(sheet.IsEnded());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(dialogRan);
    EXPECT_TRUE(application.sheetEnded);
}

TEST_F(Journey, TheFolderPickerShowsDriveAndFolderIconsAndNoMaximiseButton) {
    bool picked = false;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost& host) {
        // A window of fixed size: the window manager is asked for no maximise button, and
        // its size hints (minimum = maximum) tell it that the window cannot be resized.
        EXPECT_TRUE(window.windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        ASSERT_NE(window.windowHandle(), nullptr);
        EXPECT_EQ(window.windowHandle()->minimumSize(), window.size());
        EXPECT_EQ(window.windowHandle()->maximumSize(), window.size());
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        application.inDialog = [&](Dialog& dialog, TopWindow& picker) {
            picked = true;
            EXPECT_FALSE(picker.windowFlags() & Qt::WindowMaximizeButtonHint);
            ASSERT_NE(picker.windowHandle(), nullptr);
            EXPECT_EQ(picker.windowHandle()->minimumSize(), picker.size());
            EXPECT_EQ(picker.windowHandle()->maximumSize(), picker.size());
            auto* tree = dynamic_cast<QTreeWidget*>(WidgetOf(dialog, IDC_DIRECTORY_TREE));
            ASSERT_NE(tree, nullptr);
            ASSERT_GT(tree->topLevelItemCount(), 0);
            QTreeWidgetItem* top = tree->topLevelItem(0);
            ASSERT_GT(top->childCount(), 0);
            const QStyle* style = QApplication::style();
            const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
            auto same = [size](const QIcon& icon, QStyle::StandardPixmap which, QIcon::Mode mode) {
                return icon.pixmap(size, mode).toImage() ==
                       QApplication::style()->standardIcon(which).pixmap(size).toImage();
            };
            EXPECT_TRUE(same(top->icon(0), QStyle::SP_DriveHDIcon, QIcon::Normal));
            EXPECT_TRUE(same(top->child(0)->icon(0), QStyle::SP_DirClosedIcon, QIcon::Normal));
            EXPECT_TRUE(same(top->child(0)->icon(0), QStyle::SP_DirOpenIcon, QIcon::Selected));
            const std::string grabs = std::string(std::getenv("VARNIX_BINARY_DIR")) + "/shell-grabs";
            std::filesystem::create_directories(grabs);
            EXPECT_TRUE(host.GrabToPng(dialog, grabs + "/folder-picker-" +
                                                   QGuiApplication::platformName().toStdString() +
                                                   ".png"));
            // Every stop shows the focus, the tree with its folders too.
            for (const std::string& fault : qttest::StopsThatHideTheFocus(host, dialog))
                ADD_FAILURE() << fault;
            // (A window manager may have handed the focus round meanwhile.)
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return QApplication::focusWidget() &&
                           QApplication::focusWidget()->window() == &picker;
                },
                3000));
            Key(&picker, Qt::Key_Escape);
        };
        Click(WidgetOf(*page, IDC_FT_BTN_HOST_DIR));
        application.inDialog = nullptr;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(picked);
}

// Typing in the folder picker's tree moves to the next folder whose name begins with what was
// typed (letters typed one after another make one name, the same letter again goes on to the
// next folder it begins); the field shows the folder chosen. The picker opens on the data
// folder, which the first key opens.
TEST_F(Journey, ALetterTypedInTheFolderTreeSelectsTheFolderItBegins) {
    const std::string data = work / "docs/Varnix/data";
    for (const char* folder : {"alpha", "Beta", "bravo"})
        std::filesystem::create_directories(data + "/" + folder);
    const struct {
        const char* how;
        std::vector<Qt::Key> keys;
        std::vector<std::string> chosen;  // the folder after each letter
    } rows[] = {
        {"a", {Qt::Key_A}, {"alpha"}},
        {"b, b", {Qt::Key_B, Qt::Key_B}, {"Beta", "bravo"}},
        {"b, r", {Qt::Key_B, Qt::Key_R}, {"Beta", "bravo"}},
        {"b, pause, b", {Qt::Key_B, Qt::Key_unknown, Qt::Key_B}, {"Beta", "bravo"}},
    };
    int picked = 0;
    application.inSheet = [&](PropertySheet& sheet, TopWindow&, QtHost&) {
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.how);
            application.inDialog = [&](Dialog& dialog, TopWindow&) {
                ++picked;
                const auto key = [&](Qt::Key k) {
                    QTest::keyClick(WidgetOf(dialog, IDC_DIRECTORY_TREE), k);
                    Settle();
                };
                key(Qt::Key_Right);
                std::vector<std::string> chosen;
                for (Qt::Key k : row.keys) {
                    if (k == Qt::Key_unknown) {
                        clock.Advance(2'000'000);  // longer than the typing interval
                        continue;
                    }
                    key(k);
                    auto* tree = dynamic_cast<QTreeWidget*>(WidgetOf(dialog, IDC_DIRECTORY_TREE));
                    ASSERT_NE(tree, nullptr);
                    ASSERT_NE(tree->currentItem(), nullptr);
                    const std::string name = tree->currentItem()->text(0).toStdString();
                    chosen.push_back(name);
                    EXPECT_EQ(dialog.GetDlgItemText(IDC_DIRECTORY_PATH), data + "/" + name);
                }
                EXPECT_EQ(chosen, row.chosen);
                key(Qt::Key_Escape);
            };
            Click(WidgetOf(*page, IDC_FT_BTN_HOST_DIR));
        }
        application.inDialog = nullptr;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(picked, 4);
}

TEST_F(Journey, MinimizeFromTheSheetsMenuMinimisesItAndARestoreBringsItBack) {
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        TopWindow* hostWindow = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* top = dynamic_cast<TopWindow*>(w); top && dynamic_cast<CKTRV42AppDlg*>(top->Model()))
                hostWindow = top;
        ASSERT_NE(hostWindow, nullptr);
        EXPECT_TRUE(hostWindow->isMinimized());
        for (int round = 0; round < 2; ++round) {
            // The menu of a right click, its first item ("Minimize").
            QTimer::singleShot(100, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                ASSERT_FALSE(menu->actions().isEmpty());
                EXPECT_EQ(menu->actions().first()->text(), "Minimize");
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            });
            const QPoint spot(window.width() * 3 / 4, window.height() - 12);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, spot, window.mapToGlobal(spot));
            QApplication::sendEvent(&window, &menuEvent);
            Settle();
            // As the window manager shows it (it iconifies a moment later, and reports it).
            EXPECT_TRUE(qttest::WaitForWindowState(window, true));
            EXPECT_TRUE(sheet.IsIconic());
            EXPECT_FALSE(sheet.IsEnded());
            EXPECT_TRUE(hostWindow->isMinimized());
            // Restored from the sheet's own task-bar entry: the program's state follows.
            qttest::RestoreFromTheTaskBar(window);
            EXPECT_TRUE(qttest::WaitForWindowState(window, false));
            Settle();
            EXPECT_FALSE(sheet.IsIconic());
            EXPECT_TRUE(hostWindow->isMinimized());
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
}

TopWindow* HostWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* top = dynamic_cast<TopWindow*>(w); top && dynamic_cast<CKTRV42AppDlg*>(top->Model()))
            return top;
    return nullptr;
}

// The program as a user first meets it, on every platform the journeys run on (a Wayland
// session among them): the sheet shows under the program's title while the host stays an icon
// (unshown on Wayland and on an X server without a window manager, where nothing can make it
// one: the sheet is the one window the server shows), a click on a tab and Ctrl+Tab change the
// page, keys typed over the terminal page's command field are its text, and Alt+C (the Close
// button) ends the program with exit code 0. On Wayland the compositor was asked for one
// window, titled, and never asked to minimise one.
TEST_F(Journey, TheSheetShowsTakesClicksAndKeysAndItsCloseEndsTheProgram) {
    bool closed = false;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        const std::string title = std::string("Varnix - Version ") + kVarnixVersion;
        EXPECT_EQ(window.windowTitle().toStdString(), title);
        EXPECT_TRUE(window.isVisible());
        ASSERT_NE(window.windowHandle(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        TopWindow* hostWindow = HostWindow();
        ASSERT_NE(hostWindow, nullptr);
        EXPECT_TRUE(hostWindow->isMinimized());
        // Only a window manager makes the host an icon on an X server.
        const bool onX = QGuiApplication::platformName() == "xcb";
        const bool hostUnshown = qttest::OnWayland() || (onX && !qttest::WindowManagerRuns());
        EXPECT_EQ(hostWindow->isVisible(), !hostUnshown);
        EXPECT_TRUE(static_cast<CKTRV42AppDlg*>(hostWindow->Model())->IsIconic());
        if (onX) {
            EXPECT_EQ(qttest::WindowsShownOnTheServer(), std::vector<std::string>{title});
        }

        auto* tabs = window.findChild<QTabWidget*>();
        ClickTab(tabs, "Terminal");
        PropertyPage* terminal = PageTitled(sheet, "Terminal");
        ASSERT_NE(terminal, nullptr);
        ASSERT_EQ(sheet.GetActivePage(), terminal);
        auto* command = WidgetOf(*terminal, IDC_EDIT_COMMAND);
        ASSERT_NE(command, nullptr);
        QTest::keyClick(command, Qt::Key_A, Qt::ControlModifier);  // over the field's text
        QTest::keyClicks(command, "ver");
        Settle();
        EXPECT_EQ(terminal->GetDlgItemText(IDC_EDIT_COMMAND), "ver");
        const int index = sheet.GetActiveIndex();
        Key(&window, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(sheet.GetActiveIndex(), (index + 1) % sheet.GetPageCount());
        ClickTab(tabs, tabs->tabText(0));
        ASSERT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_FALSE(sheet.IsEnded());
        if (qttest::OnWayland()) {
            const qttest::CompositorView seen = qttest::WhatTheCompositorSaw(title);
            EXPECT_EQ(seen.titles, std::vector<std::string>{title});
            EXPECT_EQ(seen.minimiseRequests, 0);
        }
        Key(&window, Qt::Key_C, Qt::AltModifier);
        closed = sheet.IsEnded();
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(closed);
}

// On Wayland a program can ask that a window be minimised but is never told that it is: the
// sheet's Minimize asks the compositor once, each time the user picks it, and the program goes
// on with the sheet taken as normal (a restore from the task bar is never told either); so
// does a data view that opens as an icon (its file could not be read). Close then ends the
// program with exit code 0.
TEST_F(Journey, OnWaylandTheSheetsMinimizeAsksTheCompositorOnceEachTime) {
    bool wayland = false, closed = false;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        if (!qttest::OnWayland()) {
            GTEST_SKIP() << "a Wayland session's journey";
        }
        wayland = true;
        const std::string title = std::string("Varnix - Version ") + kVarnixVersion;
        EXPECT_EQ(qttest::WhatTheCompositorSaw(title).minimiseRequests, 0);
        for (int round = 1; round <= 2; ++round) {
            sheet.DispatchSysCommand(SC_MINIMIZE, 0);  // the sheet's Minimize
            // Asked again on every turn of the event loop, the requests would fill the
            // connection within a tenth of a second.
            QTest::qWait(500);
            EXPECT_EQ(qttest::WhatTheCompositorSaw(title).minimiseRequests, round);
            EXPECT_FALSE(sheet.IsIconic());
            EXPECT_FALSE(sheet.IsEnded());
            EXPECT_TRUE(window.isVisible());
        }
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        // PLAIN.CSV is listed as a datalogger file, then cut short: its view opens as an icon,
        // after its message.
        std::filesystem::copy_file(
            std::string(std::getenv("VARNIX_SOURCE_DIR")) + "/tests/fixtures/datalog/partial.csv",
            work / "docs/Varnix/data/PLAIN.CSV", std::filesystem::copy_options::overwrite_existing);
        std::string box;
        AnswerMessageBox(&box);
        TopWindow* view = OpenFromTransferPage(*page, "PLAIN.CSV");
        ASSERT_NE(view, nullptr);
        QTest::qWait(200);
        EXPECT_EQ(box, "File may be corrupted or information missing from file");
        // Qt 6.4 sends the one minimise of a window it creates minimised twice, as it makes
        // the window and as it shows it; then no more.
        const int asked = qttest::WhatTheCompositorSaw(title).minimiseRequests;
        EXPECT_GE(asked, 3);
        EXPECT_LE(asked, 4);
        QTest::qWait(500);
        EXPECT_EQ(qttest::WhatTheCompositorSaw(title).minimiseRequests, asked);
        EXPECT_FALSE(view->Model()->IsIconic());
        view->close();
        Settle();
        EXPECT_TRUE(DataViews().empty());
        Key(&window, Qt::Key_C, Qt::AltModifier);
        closed = sheet.IsEnded();
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(closed, wayland);
}

// The host and the sheet have a task-bar entry each, with the same title. Picking the host's,
// with the sheet minimised, brings the sheet back to the front; the host stays an icon (its
// window has nothing to show).
TEST_F(Journey, RestoringTheHostsTaskBarEntryBringsTheSheetBack) {
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        TopWindow* hostWindow = HostWindow();
        ASSERT_NE(hostWindow, nullptr);
        ASSERT_TRUE(qttest::WaitForWindowState(*hostWindow, true));
        EXPECT_EQ(hostWindow->windowTitle(), window.windowTitle());
        for (int round = 0; round < 2; ++round) {
            // The window manager is done with the last restore (the sheet active, the host an
            // icon again) before the user minimises: a Minimize it has not taken yet is lost.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            ASSERT_TRUE(qttest::WaitForWindowState(*hostWindow, true));
            Settle();
            sheet.DispatchSysCommand(SC_MINIMIZE, 0);  // the sheet's Minimize
            ASSERT_TRUE(qttest::WaitForWindowState(window, true));
            ASSERT_TRUE(sheet.IsIconic());
            qttest::RestoreFromTheTaskBar(*hostWindow);
            EXPECT_TRUE(qttest::WaitForWindowState(window, false));
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            EXPECT_FALSE(sheet.IsIconic());
            EXPECT_TRUE(qttest::WaitForWindowState(*hostWindow, true));
            EXPECT_TRUE(static_cast<CKTRV42AppDlg*>(hostWindow->Model())->IsIconic());
        }
        EXPECT_FALSE(sheet.IsEnded());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
}

// Runs a file type's dialog from the File Create page, with `inDialog` acting in it: the first
// type (LINEAR) chosen with Down, another picked from the opened list with the mouse; false
// when it did not run.
bool RunFileTypeDialog(JourneyApplication& application, PropertySheet& sheet, TopWindow& window,
                       const std::string& type, std::function<void(Dialog&, TopWindow&)> inDialog) {
    ClickTab(window.findChild<QTabWidget*>(), "File Create");
    PropertyPage* create = PageTitled(sheet, "File Create");
    auto* types = create ? dynamic_cast<QComboBox*>(WidgetOf(*create, IDC_FC_COMBO_TYPE)) : nullptr;
    if (!types) return false;
    const int index = types->findText(QString::fromStdString(type));
    if (index < 0) return false;
    bool ran = false;
    application.inDialog = [&](Dialog& dialog, TopWindow& dialogWindow) {
        ran = true;
        EXPECT_EQ(dialog.GetWindowText(), type);
        inDialog(dialog, dialogWindow);
    };
    // On Wayland the compositor alone gives the keyboard: the widgets are driven from inside.
    if (!qttest::OnWayland()) {
        EXPECT_TRUE(qttest::Activate(&window));
    }
    if (index == 0) {
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
    } else {
        QTest::mouseClick(types, Qt::LeftButton);
        // A list just opened ignores a release as quick as a double click's.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QAbstractItemView* list = types->view();
        const QRect item = list->visualRect(types->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    }
    Settle();
    application.inDialog = nullptr;
    return ran;
}

bool RunLinearDialog(JourneyApplication& application, PropertySheet& sheet, TopWindow& window,
                     std::function<void(Dialog&, TopWindow&)> inDialog) {
    return RunFileTypeDialog(application, sheet, window, "LINEAR", std::move(inDialog));
}

// A data view minimised by its own minimise box takes the program with it (the window
// manager iconifies the sheet it belongs to); restored from the host's task-bar entry, the
// program comes back with the keyboard on the data view that had it: the keys the X server
// delivers reach the view, and Esc closes the view, not the program; the second time also
// after the window manager's focus of the host comes late.
TEST_F(Journey, AfterARestoreFromTheHostsEntryTheKeysReachTheDataViewThatHadThem) {
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        if (!qttest::WindowManagerRuns()) GTEST_SKIP() << "only a window manager iconifies a window";
        TopWindow* hostWindow = HostWindow();
        ASSERT_NE(hostWindow, nullptr);
        ASSERT_TRUE(qttest::WaitForWindowState(*hostWindow, true));
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            TopWindow* view = OpenFromTransferPage(*page, "PLAIN.CSV");
            ASSERT_NE(view, nullptr);
            auto& dv = *static_cast<CDataViewDlg*>(view->Model());
            ASSERT_TRUE(QTest::qWaitForWindowActive(view));
            // The window manager is done with the new window before the user minimises it (it
            // drops a request that comes meanwhile).
            QTest::qWait(500);
            ASSERT_TRUE(qttest::MinimiseOnTheServerAndWait(*view));
            ASSERT_TRUE(qttest::WaitForWindowState(window, true));
            EXPECT_TRUE(dv.IsIconic());
            qttest::RestoreFromTheTaskBar(*hostWindow);
            EXPECT_TRUE(qttest::WaitForWindowState(window, false));
            EXPECT_TRUE(qttest::WaitForWindowState(*view, false));
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == view; }, 5000))
                << "the keyboard is with "
                << (QApplication::activeWindow()
                        ? QApplication::activeWindow()->windowTitle().toStdString()
                        : "no window");
            EXPECT_FALSE(dv.IsIconic());
            EXPECT_TRUE(qttest::WaitForWindowState(*hostWindow, true));
            // The window manager's focus of the host it restored, which on a loaded machine comes
            // only after the program gave the keyboard back, leaves the keyboard with the view
            // (Qt's word on it alone: the X server's focus stays where it is).
            if (round == 1) QApplication::setActiveWindow(hostWindow);
            // Esc as the X server delivers it, to the window that has the keyboard there.
            QTest::qWait(200);
            ASSERT_TRUE(qttest::KeyOnTheServer("Escape"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return DataViews().empty() || sheet.IsEnded(); }, 5000));
            ASSERT_FALSE(sheet.IsEnded()) << "Esc ended the program";
            EXPECT_TRUE(DataViews().empty());
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
}

// Counts the key presses that reach a window's widgets while it lives.
class KeyPressCounter : public QObject {
public:
    explicit KeyPressCounter(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~KeyPressCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_)
            ++presses;
        return false;
    }
    int presses = 0;

private:
    QWidget& window_;
};

// A window that opens has the keyboard once the window manager has given it (Qt calls a window
// active as soon as the window it belongs to is).
bool TakesTheKeyboard(QWidget& window) {
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000);
}

// The keyboard is with the sheet: Qt says so and, on an X server, a key the server sends (a
// Shift, which does nothing) reaches the sheet with the pointer away from it, at the far corner
// of the screen (without a window manager, a keyboard left with the screen's root window
// reaches the window under the pointer only).
void ExpectTheKeyboardWith(TopWindow& window) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000))
        << "the keyboard is with "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                         : "no window");
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    const QPoint away(frame.center().x() < screen.center().x() ? screen.right() : screen.left(),
                      frame.center().y() < screen.center().y() ? screen.bottom() : screen.top());
    if (!qttest::PointerOnTheServer(away)) return;
    QTest::qWait(200);
    KeyPressCounter counter(window);
    ASSERT_TRUE(qttest::KeyOnTheServer("shift"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.presses > 0; }, 3000))
        << "a key the X server sent with the pointer away from the sheet did not reach it";
}

// Esc held on a data view (2 s and 5 s, also on a loaded machine, the pointer over the sheet)
// closes the view and does nothing more: its repeats, which reach the sheet once the view has
// gone (Qt does not mark every one of them as a repeat), press nothing there, so the program
// never ends without a question. The keyboard is then with the sheet, as after a view closed
// by its Close button: without a window manager nothing else gives it back.
TEST_F(Journey, AHeldEscClosesTheDataViewAndNeverTheProgram) {
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        const struct {
            int ms;
            bool loaded;
        } holds[] = {{2000, false}, {5000, false}, {2000, true}, {5000, true}};
        for (const auto& h : holds) {
            SCOPED_TRACE("Esc held " + std::to_string(h.ms) + " ms" + (h.loaded ? ", loaded" : ""));
            TopWindow* view = OpenFromTransferPage(*page, "PLAIN.CSV");
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(TakesTheKeyboard(*view));
            qttest::PointerOnTheServer(window.frameGeometry().center());
            {
                qttest::MachineLoad load(h.loaded);
                ASSERT_TRUE(qttest::HoldKey(qttest::kEscKey, h.ms));
            }
            Settle();
            ASSERT_FALSE(sheet.IsEnded()) << "the held Esc ended the program";
            EXPECT_TRUE(DataViews().empty());
            ExpectTheKeyboardWith(window);
        }
        SCOPED_TRACE("closed by its Close button");
        TopWindow* view = OpenFromTransferPage(*page, "PLAIN.CSV");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(TakesTheKeyboard(*view));
        Click(WidgetOf(*view->Model(), IDOK));
        EXPECT_TRUE(DataViews().empty());
        ExpectTheKeyboardWith(window);
        EXPECT_FALSE(sheet.IsEnded());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
}

// Chooses "Minimize" in the sheet's menu, opened with a right click through the X server.
void MinimizeFromTheSheetsMenu(TopWindow& window) {
    bool chosen = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        chooser.stop();
        EXPECT_EQ(menu->actions().first()->text(), "Minimize");
        chosen = true;
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    chooser.start(20);
    const QPoint spot = window.mapToGlobal(QPoint(window.width() * 3 / 4, window.height() - 12));
    ASSERT_TRUE(qttest::ClickOnTheServer(spot, 3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen; }, 5000)) << "no menu opened";
    Settle();
}

// The sheet's Minimize minimises it however its dialogs were minimised and restored before:
// here a 2D MANUAL dialog minimised by its own box (the program goes with it), the program
// restored from the host's task-bar entry and the dialog closed with Esc; then Minimize from
// the sheet's menu, three times, each followed by a restore from the sheet's entry.
TEST_F(Journey, MinimizeFromTheSheetsMenuWorksAfterADialogWasMinimisedAndRestored) {
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        if (!qttest::WindowManagerRuns()) GTEST_SKIP() << "only a window manager iconifies a window";
        TopWindow* hostWindow = HostWindow();
        ASSERT_NE(hostWindow, nullptr);
        ASSERT_TRUE(qttest::WaitForWindowState(*hostWindow, true));
        EXPECT_TRUE(RunFileTypeDialog(application, sheet, window, "2D MANUAL",
                                      [&](Dialog& dialog, TopWindow& dialogWindow) {
            ASSERT_TRUE(qttest::Activate(&dialogWindow));
            ASSERT_TRUE(qttest::MinimiseOnTheServerAndWait(dialogWindow));
            ASSERT_TRUE(qttest::WaitForWindowState(window, true));
            qttest::RestoreFromTheTaskBar(*hostWindow);
            EXPECT_TRUE(qttest::WaitForWindowState(window, false));
            EXPECT_TRUE(qttest::WaitForWindowState(dialogWindow, false));
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogWindow));
            EXPECT_TRUE(qttest::WaitForWindowState(*hostWindow, true));
            QTest::qWait(200);
            if (!qttest::KeyOnTheServer("Escape")) Key(&dialogWindow, Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.IsEnded(); }, 5000));
            if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
        }));
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("Minimize " + std::to_string(round + 1));
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            ASSERT_TRUE(qttest::WaitForWindowState(*hostWindow, true));
            Settle();
            MinimizeFromTheSheetsMenu(window);
            EXPECT_TRUE(qttest::WaitForWindowState(window, true)) << "the sheet was not minimised";
            EXPECT_TRUE(sheet.IsIconic());
            qttest::RestoreFromTheTaskBar(window);
            ASSERT_TRUE(qttest::WaitForWindowState(window, false));
            EXPECT_FALSE(sheet.IsIconic());
        }
        EXPECT_FALSE(sheet.IsEnded());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
}

// Notes the first item of every menu that opens meanwhile, and closes it.
class MenuWatch {
public:
    MenuWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened.push_back(menu->actions().isEmpty() ? std::string()
                                                           : menu->actions().first()->text().toStdString());
                menu->close();
            }
        });
        timer_.start(20);
    }
    std::vector<std::string> opened;

private:
    QTimer timer_;
};

// A right click (through the window system, as the user's) at points of the sheet: the page,
// the tab strip and the strip of buttons below.
void RightClickAllOver(TopWindow& window) {
    auto* tabs = window.findChild<QTabWidget*>();
    const QPoint tabStrip = tabs->mapTo(&window, tabs->tabBar()->geometry().center());
    const QPoint page = tabs->mapTo(&window, tabs->geometry().center() - tabs->pos());
    for (const QPoint spot : {QPoint(window.width() * 3 / 4, window.height() - 12), page, tabStrip}) {
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, spot);
        QTest::qWait(100);
    }
}

// While a modal dialog runs over the sheet, the sheet takes no input, its menu (Minimize,
// About) included; without the dialog the same right click opens the menu.
TEST_F(Journey, ARightClickOnTheSheetBehindAModalDialogOpensNothing) {
    std::vector<std::string> free, blocked;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost& host) {
        {
            MenuWatch watch;
            RightClickAllOver(window);
            free = watch.opened;
        }
        EXPECT_TRUE(RunLinearDialog(application, sheet, window, [&](Dialog& dialog, TopWindow& dialogWindow) {
            EXPECT_EQ(host.BlockerOf(&window), &dialogWindow);
            {
                MenuWatch watch;
                RightClickAllOver(window);
                blocked = watch.opened;
            }
            EXPECT_FALSE(sheet.IsIconic());
            ASSERT_TRUE(qttest::Activate(&dialogWindow));
            Key(&dialogWindow, Qt::Key_Escape);
            EXPECT_TRUE(dialog.IsEnded());
        }));
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(free, std::vector<std::string>(3, "Minimize"));
    EXPECT_TRUE(blocked.empty()) << blocked.size() << " menus opened, the first with " << blocked[0];
    EXPECT_TRUE(application.sheetEnded);
}

// A message box over a dialog (Create File with no name), the pointer over the sheet beside the
// dialog: once the box is closed, the dialog has the keyboard again, with its focus shown, and
// the keys the X server delivers reach it (Esc ends it). Without a window manager nothing else
// gives the keyboard back (the keys would go to the window under the pointer).
TEST_F(Journey, AfterAMessageBoxTheKeysReachTheWindowThatHadThem) {
    std::string box;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        EXPECT_TRUE(RunLinearDialog(application, sheet, window, [&](Dialog& dialog, TopWindow& dialogWindow) {
            ASSERT_TRUE(qttest::Activate(&dialogWindow));
            qttest::PointerOnTheServer(window.mapToGlobal(QPoint(8, window.height() - 8)));
            // The box is closed with Enter as the user closes it, once it has the keyboard.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!shown || QApplication::activeWindow() != shown) return;
                box = shown->text().toStdString();
                closer.stop();
                if (!qttest::KeyOnTheServer("Return")) QTest::keyClick(shown, Qt::Key_Return);
            });
            closer.start(20);
            // Alt+C: Create File.
            if (qttest::KeyOnTheServer("alt+c")) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !box.empty() && !QApplication::activeModalWidget(); }, 5000));
            } else {
                Key(&dialogWindow, Qt::Key_C, Qt::AltModifier);
            }
            EXPECT_FALSE(box.empty());
            ASSERT_FALSE(dialog.IsEnded());
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    QWidget* focus = QApplication::focusWidget();
                    return QApplication::activeWindow() == &dialogWindow && focus &&
                           dialog.GetFocus() && focus == QtHost::WidgetOfControl(*dialog.GetFocus());
                },
                3000))
                << "the keyboard is with " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "no window");
            if (qttest::KeyOnTheServer("Escape")) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.IsEnded(); }, 3000));
            }
            if (!dialog.IsEnded()) Key(&dialogWindow, Qt::Key_Escape);
        }));
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
}

// Keyboard users type Enter (or Space) and, once the box it opened is there, type it again at
// once: Enter or Space on Refresh Gage Files List with no gauge on the bus ("Error in
// initializing USB device."), Enter in the file name field of a file creation dialog when it
// is empty (refused), when it names a new file (the box saying it was created) and when it
// names a file that exists (a question), each typed again 0.3 s after the box came up, which
// closes the box; the keyboard is then back with the window that had it.
TEST_F(Journey, ABoxOpenedByAKeyClosesAtTheUsersNextQuickKey) {
    std::vector<std::string> boxes;
    auto typeTwice = [&](const qttest::Key& key, QWidget& window) {
        const qttest::BoxByKey box = qttest::TypeKeyThenAgainAtItsBox(key, window.windowHandle());
        boxes.push_back(box.text.substr(0, box.text.find('\n')));
        EXPECT_TRUE(box.secondKeySent) << key.serverName << ": no box came up";
        EXPECT_TRUE(box.closedBySecondKey)
            << key.serverName << " typed again left the box open: " << box.text;
        // The keyboard is back with the window, where it stays.
        if (!qttest::OnWayland() && window.isVisible()) {
            EXPECT_TRUE(TakesTheKeyboard(window));
        }
    };
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        for (const qttest::Key* key : {&qttest::kEnterKey, &qttest::kSpaceKey}) {
            page->SetFocus(IDC_FT_BTN_GAGE_DIR);
            Settle();
            typeTwice(*key, window);
        }
        // Refused; created, the dialog's box saying so; then asked whether to replace it (the
        // box that then says it was created answered with a click).
        for (const std::string name : {"", "JOURNEY", "JOURNEY replaced"}) {
            EXPECT_TRUE(RunLinearDialog(application, sheet, window, [&](Dialog& dialog,
                                                                         TopWindow& dialogWindow) {
                dialog.SetDlgItemText(IDC_FC_EDIT_START, "1");
                dialog.SetDlgItemText(IDC_FC_EDIT_END, "9");
                dialog.SetDlgItemText(IDC_FC_EDIT_FILENAME, name.substr(0, name.find(' ')));
                dialog.SetFocus(IDC_FC_EDIT_FILENAME);
                Settle();
                // The user types once the dialog has the keyboard.
                if (!qttest::OnWayland()) {
                    ASSERT_TRUE(qttest::Activate(&dialogWindow));
                }
                const bool replaces = name.find(' ') != std::string::npos;
                QPointer<QTimer> created = qttest::AnswerEveryBox([replaces](QMessageBox& box) {
                    return replaces && box.text().startsWith("Successfully") ? QMessageBox::Ok
                                                                            : QMessageBox::NoButton;
                });
                typeTwice(qttest::kEnterKey, dialogWindow);
                delete created;
                if (!dialog.IsEnded()) Key(&dialogWindow, Qt::Key_Escape);
            }));
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error in initializing USB device.",
                                               "Error in initializing USB device.",
                                               "Enter valid file name",
                                               "Successfully created file  JOURNEY.CSV",
                                               "File already exists. Do you want to overwrite?"}));
    EXPECT_TRUE(application.sheetEnded);
}

TEST_F(Journey, TerminalKeysTabOrderAndMnemonics) {
    emu.AddNewModelGauge(0x237A, 0x1000);
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
        auto* tabs = window.findChild<QTabWidget*>();
        ClickTab(tabs, "Terminal");
        PropertyPage* terminal = PageTitled(sheet, "Terminal");
        ASSERT_NE(terminal, nullptr);
        ASSERT_EQ(sheet.GetActivePage(), terminal);
        // The page put the focus on its Write button, and the window has it there.
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*terminal, IDC_BTN_WRITEEP2));
        Key(&window, Qt::Key_Return);
        EXPECT_FALSE(sheet.IsEnded());
        Key(&window, Qt::Key_Space);  // presses the focused Write button, nothing else
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_TRUE(window.isVisible());

        // Alt+R: the "&Response:" label gives the focus to the response box; Alt+C to the
        // command field (the label's, not the sheet's "&Close").
        Key(&window, Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*terminal, IDC_EDIT_RESPONSE));
        Key(&window, Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*terminal, IDC_EDIT_COMMAND));
        EXPECT_FALSE(sheet.IsEnded());

        // Tab goes round the page, the Close button and the tab strip, back to the start.
        QWidget* start = QApplication::focusWidget();
        std::vector<QWidget*> seen;
        for (int i = 0; i < 40 && (seen.empty() || QApplication::focusWidget() != start); ++i) {
            Key(&window, Qt::Key_Tab);
            seen.push_back(QApplication::focusWidget());
        }
        EXPECT_EQ(seen.back(), start);
        auto has = [&](QWidget* w) { return std::find(seen.begin(), seen.end(), w) != seen.end(); };
        EXPECT_TRUE(has(WidgetOf(sheet, IDOK)));
        EXPECT_TRUE(has(tabs->tabBar()));
        EXPECT_TRUE(has(WidgetOf(*terminal, IDC_EDIT_RESPONSE)));
        // Ctrl+PageUp from the page: the page before it; Ctrl+Tab: back.
        const int index = sheet.GetActiveIndex();
        Key(&window, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(sheet.GetActiveIndex(),
                  (index + sheet.GetPageCount() - 1) % sheet.GetPageCount());
        Key(&window, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(sheet.GetActiveIndex(), index);
        EXPECT_FALSE(sheet.IsEnded());
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(application.sheetEnded);
}

TEST_F(Journey, UpgradeShowsItsStatusAndProgressWhileItRuns) {
    auto& gauge = emu.AddNewModelGauge(0x237A, 0x1000);
    gauge.SetAnswerLatencyMs(40);  // each block's answer takes a while, as over a real cable
    std::string image = "RPRC";
    for (std::size_t i = 0; image.size() < 64 * 12; ++i) image += static_cast<char>('A' + i % 26);
    const std::string path = work / "fw.bin";
    shelltest::WriteFile(path, image);
    std::vector<std::pair<std::string, int>> shown;
    std::string finalStatus;
    application.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost& host) {
        ClickTab(window.findChild<QTabWidget*>(), "Software Upgrade");
        PropertyPage* page = PageTitled(sheet, "Software Upgrade");
        ASSERT_NE(page, nullptr);
        auto* status = dynamic_cast<QLabel*>(WidgetOf(*page, IDC_STATIC_DOWNLOAD_STATUS));
        auto* bar = dynamic_cast<QProgressBar*>(WidgetOf(*page, IDC_PROGRESS_DOWNLOAD));
        ASSERT_NE(status, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value(), 0);  // an empty range draws an empty bar
        EXPECT_GT(bar->maximum(), bar->minimum());
        host.SetFileDialogHook([&](QFileDialog& chooser) {
            chooser.selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(&chooser, "accept");  // its Open button
        });
        Click(WidgetOf(*page, IDC_BTN_SELECT_FILE));
        host.SetFileDialogHook(nullptr);
        PaintRecorder recorder(status, bar);
        Click(WidgetOf(*page, IDC_BTN_DOWNLOAD));  // the whole upgrade, on this thread
        shown = recorder.Shown();
        finalStatus = page->GetDlgItemText(IDC_STATIC_DOWNLOAD_STATUS);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(finalStatus, "Software upgrade complete");
    EXPECT_EQ(gauge.FirmwareImage(), image);
    // What the window showed while the work ran: at least three states before the last.
    std::set<std::pair<std::string, int>> distinct(shown.begin(), shown.end());
    EXPECT_GE(distinct.size(), 4u);
    std::string seen;
    for (const auto& [text, value] : shown) seen += "[" + text + " " + std::to_string(value) + "]";
    EXPECT_NE(seen.find("Sent 64 bytes"), std::string::npos) << seen;
    EXPECT_EQ(emu.LeakReport(), "");
}

// A data view opened from the transfer page, with its rows and chart, shows the focus on every
// stop Tab brings it to (buttons, radio buttons, the notes box with a reading's notes and lists
// alike), grabbed with the focus on the readings list's neighbour to
// shell-grabs/dataview-focus.png.
TEST_F(Journey, TheDataViewDrawsTheFocusOnEveryStop) {
    application.inSheet = [&](PropertySheet& sheet, TopWindow&, QtHost& host) {
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        for (const char* file : {"ASCAN.CSV", "PLAIN.CSV"}) {
            SCOPED_TRACE(file);
            TopWindow* view = OpenFromTransferPage(*page, file);
            ASSERT_NE(view, nullptr);
            auto& dv = *static_cast<CDataViewDlg*>(view->Model());
            for (const std::string& fault : qttest::StopsThatHideTheFocus(host, dv))
                ADD_FAILURE() << fault;
            const std::string out = std::string(std::getenv("VARNIX_BINARY_DIR")) + "/shell-grabs";
            std::filesystem::create_directories(out);
            EXPECT_TRUE(host.GrabToPng(dv, out + "/dataview-focus.png"));
            Click(WidgetOf(dv, IDOK));
            EXPECT_TRUE(DataViews().empty());
        }
    };
    EXPECT_EQ(Run(), 0);
}

// The home folder is the test's working folder while it lives (the print dialog proposes its
// files in the current folder only when that lies in the home folder).
// The data view of ASCAN.CSV (a reading with its A-scan chart), opened from the sheet's
// transfer page; nullptr, with a failure, when none opened.
CDataViewDlg* OpenAScanView(PropertySheet& sheet) {
    auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
    TopWindow* view = page ? OpenFromTransferPage(*page, "ASCAN.CSV") : nullptr;
    EXPECT_NE(view, nullptr);
    return view ? static_cast<CDataViewDlg*>(view->Model()) : nullptr;
}

class HomeIn {
public:
    explicit HomeIn(const std::string& folder) {
        if (const char* home = std::getenv("HOME")) old_ = home;
        ::setenv("HOME", folder.c_str(), 1);
    }
    ~HomeIn() { ::setenv("HOME", old_.c_str(), 1); }

private:
    std::string old_;
};

// How well a printed page shows the data view: at least 0.8, where the drawing of its controls
// that was printed once scored 0.10 and a page made from the window's own picture 0.99.
constexpr double kPageMatchesWindow = 0.8;

// Where no printer is installed (CUPS_SERVER names no server, so that a machine with printers
// is like this one), a data view's Print Page and Print Graph show the print dialog: it offers
// printing to a PDF file, proposed in the current folder under the job's name ("Window
// Contents.pdf", "Chart.pdf") on X and on Wayland alike, and Return prints there. Print Page's
// file holds one page, the window's own picture (chart, table, setup list and notes as shown)
// over the whole printable area; Print Graph's, the chart with its title. Cancel prints nothing
// and says nothing; a print that fails (a PDF file that cannot be written) is told in a box.
// The dialog as it came up for Print Page: shell-grabs/print-dialog-no-printer.png; its page as
// pdftoppm renders it: shell-grabs/printed-page.png.
TEST_F(Journey, WithoutAPrinterPrintPageAndPrintGraphShowThePrintDialogAndPrintToAFile) {
    ::setenv("CUPS_SERVER", "/nonexistent/varnix-no-cups.sock", 1);
    varnix::InstallDataViewChart();
    const std::string grabs = std::string(std::getenv("VARNIX_BINARY_DIR")) + "/shell-grabs";
    std::filesystem::create_directories(grabs);
    const std::string dialogGrab = grabs + "/print-dialog-no-printer.png";
    std::filesystem::remove(dialogGrab);
    std::string failureBox;
    application.inSheet = [&](PropertySheet& sheet, TopWindow&, QtHost& host) {
        CDataViewDlg* view = OpenAScanView(sheet);
        ASSERT_NE(view, nullptr);
        CDataViewDlg& dv = *view;
        HomeIn home(work.Path());
        struct Print {
            int button;
            QString file, grab;
        };
        for (const Print& p : {Print{IDC_DV_BTN_PRINT_PAGE, "Window Contents.pdf",
                                     QString::fromStdString(dialogGrab)},
                               Print{IDC_DV_BTN_PRINT_GRAPH, "Chart.pdf", ""}}) {
            SCOPED_TRACE(p.file.toStdString());
            const QString pdf = QDir::current().filePath(p.file);
            auto seen = std::make_shared<qttest::PrintDialogSeen>();
            qttest::AnswerNextPrintDialog({"", 0, 0, p.grab, true}, seen);
            Click(WidgetOf(dv, p.button));
            EXPECT_TRUE(seen->shown) << "no print dialog";
            EXPECT_EQ(seen->printers, "Print to File (PDF)");
            EXPECT_EQ(seen->file, pdf.toStdString());
            EXPECT_EQ(seen->box, "");
            EXPECT_EQ(qttest::PdfPageCount(pdf), 1);
            if (p.button == IDC_DV_BTN_PRINT_PAGE) {
                EXPECT_GE(qttest::PageMatchesPicture(pdf, host.Grab(dv)), kPageMatchesWindow);
                std::filesystem::copy_file((pdf + "-page.png").toStdString(),
                                           grabs + "/printed-page.png",
                                           std::filesystem::copy_options::overwrite_existing);
            } else
                EXPECT_NE(qttest::PdfPageText(pdf, 1).find("ASCAN.CSV - ID # "), std::string::npos);
        }
        EXPECT_TRUE(std::filesystem::exists(dialogGrab));

        // Cancel: no file, no box (a box would stay up unanswered and fail the run).
        const std::string pagePdf = QDir::current().filePath("Window Contents.pdf").toStdString();
        std::filesystem::remove(pagePdf);
        auto seen = std::make_shared<qttest::PrintDialogSeen>();
        qttest::AnswerNextPrintDialog({}, seen);
        Click(WidgetOf(dv, IDC_DV_BTN_PRINT_PAGE));
        EXPECT_TRUE(seen->shown);
        EXPECT_FALSE(std::filesystem::exists(pagePdf));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // A print that fails is told.
        host.SetPrintToPdf(work / "no-such-folder/page.pdf");
        AnswerMessageBox(&failureBox);
        Click(WidgetOf(dv, IDC_DV_BTN_PRINT_PAGE));
        host.SetPrintToPdf("");
        Click(WidgetOf(dv, IDOK));
        EXPECT_TRUE(DataViews().empty());
    };
    EXPECT_EQ(Run(), 0);
    SetDataViewChartFactory(nullptr);
    EXPECT_TRUE(application.sheetEnded);
    EXPECT_EQ(failureBox, "Printing failed: nothing was printed.");
}

// Where a default printer is set up (a real CUPS queue of the test's own, qttest::PrintQueue),
// Print Page prints the window's own picture there at once, without a dialog: the page the
// printer got shows the window. Print Graph keeps its print dialog, with that printer chosen
// and its PDF file proposed for Print to File.
TEST_F(Journey, WithADefaultPrinterPrintPagePrintsTheWindowThereWithoutADialog) {
    qttest::PrintQueue queue("VarnixPrinter");
    if (!queue.Ready() && queue.Why().rfind("cupsd: ", 0) == 0)
        GTEST_SKIP() << "no CUPS scheduler here: " << queue.Why();
    ASSERT_TRUE(queue.Ready()) << queue.Why();
    varnix::InstallDataViewChart();
    application.inSheet = [&](PropertySheet& sheet, TopWindow&, QtHost& host) {
        CDataViewDlg* view = OpenAScanView(sheet);
        ASSERT_NE(view, nullptr);
        CDataViewDlg& dv = *view;
        auto seen = std::make_shared<qttest::PrintDialogSeen>();
        QPointer<QTimer> watch = qttest::AnswerNextPrintDialog({}, seen);
        Click(WidgetOf(dv, IDC_DV_BTN_PRINT_PAGE));
        delete watch.data();
        EXPECT_FALSE(seen->shown) << "Print Page showed the print dialog";
        ASSERT_TRUE(queue.WaitUntilPrinted(30000)) << "the printer got nothing";
        const QString printed = QString::fromStdString(queue.PrintedFile());
        EXPECT_EQ(qttest::PdfPageCount(printed), 1);
        EXPECT_GE(qttest::PageMatchesPicture(printed, host.Grab(dv)), kPageMatchesWindow);

        // Print Graph: the file for Print to File is proposed as where no printer is.
        HomeIn home(work.Path());
        seen = std::make_shared<qttest::PrintDialogSeen>();
        qttest::AnswerNextPrintDialog({}, seen);
        Click(WidgetOf(dv, IDC_DV_BTN_PRINT_GRAPH));
        EXPECT_TRUE(seen->shown) << "Print Graph showed no print dialog";
        EXPECT_EQ(seen->printer, "VarnixPrinter");
        EXPECT_EQ(seen->file, QDir::current().filePath("Chart.pdf").toStdString());
        Click(WidgetOf(dv, IDOK));
    };
    EXPECT_EQ(Run(), 0);
    SetDataViewChartFactory(nullptr);
    EXPECT_TRUE(application.sheetEnded);
}

// A print the print system does not take is told: where the default printer's queue refuses
// jobs (cupsreject), Print Page (no dialog) and Print in Print Graph's dialog (that printer
// chosen) print nothing and say so in a box, and so does a print to a printer removed while
// the dialog was up. A stopped printer (cupsdisable) takes the job into its queue, where it
// waits until the printer is started again: nothing to tell, and then it prints; a printer
// that takes the job prints it and nothing is told.
TEST_F(Journey, APrintThePrintSystemDoesNotTakeIsToldInABox) {
    qttest::PrintQueue queue("VarnixPrinter");
    if (!queue.Ready() && queue.Why().rfind("cupsd: ", 0) == 0)
        GTEST_SKIP() << "no CUPS scheduler here: " << queue.Why();
    ASSERT_TRUE(queue.Ready()) << queue.Why();
    varnix::InstallDataViewChart();
    const std::string failed = "Printing failed: nothing was printed.";
    application.inSheet = [&](PropertySheet& sheet, TopWindow&, QtHost&) {
        CDataViewDlg* view = OpenAScanView(sheet);
        ASSERT_NE(view, nullptr);
        CDataViewDlg& dv = *view;
        HomeIn home(work.Path());
        // What a click on a print button brought up: the print dialog (answered with Return,
        // which prints to the printer it chose) and the box after it (answered with OK).
        struct Shown {
            bool dialog = false;
            std::string printer, box;
        };
        auto print = [&](int button, std::function<void()> whenShown = {}) {
            Shown shown;
            auto seen = std::make_shared<qttest::PrintDialogSeen>();
            QPointer<QTimer> dialog = qttest::AnswerNextPrintDialog(
                {"", 0, 0, "", true, std::move(whenShown)}, seen);
            QPointer<QTimer> box = qttest::AnswerNextBox([&shown](QMessageBox& b) {
                shown.box = b.text().toStdString();
                return QMessageBox::Ok;
            });
            Click(WidgetOf(dv, button));  // returns once what it brought up was answered
            delete dialog.data();
            delete box.data();
            shown.dialog = seen->shown;
            shown.printer = seen->printer;
            return shown;
        };

        ASSERT_TRUE(queue.SetPrinter("cupsreject"));
        Shown page = print(IDC_DV_BTN_PRINT_PAGE);
        EXPECT_FALSE(page.dialog) << "Print Page showed the print dialog";
        EXPECT_EQ(page.box, failed) << "Print Page to a printer that refuses jobs";
        Shown graph = print(IDC_DV_BTN_PRINT_GRAPH);
        EXPECT_TRUE(graph.dialog) << "Print Graph showed no print dialog";
        EXPECT_EQ(graph.printer, "VarnixPrinter");
        EXPECT_EQ(graph.box, failed) << "Print Graph to a printer that refuses jobs";
        EXPECT_EQ(queue.QueuedJobs(), 0);
        EXPECT_FALSE(std::filesystem::exists(queue.PrintedFile()));

        ASSERT_TRUE(queue.SetPrinter("cupsaccept"));
        ASSERT_TRUE(queue.SetPrinter("cupsdisable"));
        page = print(IDC_DV_BTN_PRINT_PAGE);
        EXPECT_FALSE(page.dialog);
        EXPECT_EQ(page.box, "") << "Print Page to a stopped printer, which keeps the job";
        EXPECT_EQ(queue.QueuedJobs(), 1);
        ASSERT_TRUE(queue.SetPrinter("cupsenable"));
        ASSERT_TRUE(queue.WaitUntilPrinted(30000)) << "the job the stopped printer kept";
        EXPECT_EQ(qttest::PdfPageCount(QString::fromStdString(queue.PrintedFile())), 1);
        // Print Graph to the printer that takes jobs again.
        std::filesystem::remove(queue.PrintedFile());
        graph = print(IDC_DV_BTN_PRINT_GRAPH);
        EXPECT_TRUE(graph.dialog);
        EXPECT_EQ(graph.box, "") << "Print Graph to a printer that takes the job";
        ASSERT_TRUE(queue.WaitUntilPrinted(30000)) << "Print Graph's job";
        EXPECT_NE(qttest::PdfPageText(QString::fromStdString(queue.PrintedFile()), 1)
                      .find("ASCAN.CSV - ID # "),
                  std::string::npos);

        bool removed = false;
        graph = print(IDC_DV_BTN_PRINT_GRAPH, [&] { removed = queue.RemovePrinter(); });
        EXPECT_TRUE(removed);
        EXPECT_TRUE(graph.dialog);
        EXPECT_EQ(graph.box, failed) << "Print Graph to a printer removed meanwhile";
        Click(WidgetOf(dv, IDOK));
    };
    EXPECT_EQ(Run(), 0);
    SetDataViewChartFactory(nullptr);
    EXPECT_TRUE(application.sheetEnded);
}

// After the box that tells of a print the queue refused (Print Graph, its dialog answered with
// Return), the keyboard is the data view's again, where the print came from: the next Enter
// acts there (on its focused Close button, which closes it), never on the sheet behind it,
// whose Data View button would open a second view of the file.
TEST_F(Journey, AfterTheBoxOfARefusedPrintTheNextEnterActsInTheDataView) {
    qttest::PrintQueue queue("VarnixPrinter");
    if (!queue.Ready() && queue.Why().rfind("cupsd: ", 0) == 0)
        GTEST_SKIP() << "no CUPS scheduler here: " << queue.Why();
    ASSERT_TRUE(queue.Ready()) << queue.Why();
    varnix::InstallDataViewChart();
    application.inSheet = [&](PropertySheet& sheet, TopWindow&, QtHost&) {
        CDataViewDlg* view = OpenAScanView(sheet);
        ASSERT_NE(view, nullptr);
        CDataViewDlg& dv = *view;
        ASSERT_EQ(DataViews().size(), 1u);
        TopWindow* window = DataViews().front();
        HomeIn home(work.Path());
        ASSERT_TRUE(queue.SetPrinter("cupsreject"));
        std::string box;
        auto seen = std::make_shared<qttest::PrintDialogSeen>();
        QPointer<QTimer> dialog = qttest::AnswerNextPrintDialog({"", 0, 0, "", true}, seen);
        QPointer<QTimer> answer = qttest::AnswerNextBox([&box](QMessageBox& b) {
            box = b.text().toStdString();
            return QMessageBox::Ok;
        });
        // Enter on the focused Print Graph, where the keyboard is.
        dv.SetFocus(IDC_DV_BTN_PRINT_GRAPH);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 5000));
        if (!qttest::KeyOnTheServer("Return"))
            QTest::keyClick(WidgetOf(dv, IDC_DV_BTN_PRINT_GRAPH), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !box.empty() && !QApplication::activeModalWidget(); }, 30000));
        delete dialog.data();
        delete answer.data();
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(box, "Printing failed: nothing was printed.");
        dv.SetFocus(IDOK);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 5000))
            << "the keyboard is with "
            << (QApplication::activeWindow()
                    ? QApplication::activeWindow()->windowTitle().toStdString()
                    : std::string("no window"));
        if (!qttest::KeyOnTheServer("Return")) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : window, Qt::Key_Return);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return DataViews().size() != 1; }, 5000));
        EXPECT_TRUE(DataViews().empty()) << DataViews().size() << " data views";
        for (TopWindow* w : DataViews()) Click(WidgetOf(*w->Model(), IDOK));
    };
    EXPECT_EQ(Run(), 0);
    SetDataViewChartFactory(nullptr);
    EXPECT_TRUE(application.sheetEnded);
}

// Clicks the down arrow of a vertical scroll bar, as the user scrolls a box a line down.
void ClickDownArrow(QScrollBar* bar) {
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
    Settle();
}

// The lines a multi-line box shows only in part (cut by its bottom edge), as drawn: more of
// the line than the blank pixel row above its letters.
std::vector<std::string> LinesCutInHalf(QPlainTextEdit& box) {
    std::vector<std::string> cut;
    const int bottom = box.viewport()->rect().bottom();
    for (QTextBlock b = box.document()->firstBlock(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            QTextCursor start(b);
            start.setPosition(b.position() + layout->lineAt(i).textStart());
            const QRect line = box.cursorRect(start);
            if (line.top() < bottom && line.bottom() + 1 > bottom) cut.push_back(b.text().toStdString());
        }
    }
    return cut;
}

// The notes box shows a reading's notes from their first line, whatever the user scrolled it
// to before: each note ends with a line break, so a box left scrolled down shows the empty
// line after the last one (a note of one line looks empty). The caret stands before the first
// line. The box shows whole lines only, none cut by its bottom edge.
TEST_F(Journey, TheNotesBoxShowsTheNotesFromTheirFirstLine) {
    application.inSheet = [&](PropertySheet& sheet, TopWindow&, QtHost&) {
        auto* page = dynamic_cast<CFileTransferPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        TopWindow* view = OpenFromTransferPage(*page, "PLAIN.CSV");
        ASSERT_NE(view, nullptr);
        auto& dv = *static_cast<CDataViewDlg*>(view->Model());
        auto* notes = dynamic_cast<QPlainTextEdit*>(WidgetOf(dv, IDC_DV_EDIT_NOTES));
        auto* table = dynamic_cast<QTableView*>(WidgetOf(dv, IDC_DV_LIST_READINGS));
        ASSERT_NE(notes, nullptr);
        ASSERT_NE(table, nullptr);
        // The line at the top of the box, as drawn.
        auto firstShown = [&] {
            Settle();
            return notes->cursorForPosition(QPoint(2, 2)).block().text().toStdString();
        };
        struct Row {
            int row;
            bool scrollFirst;  // the user clicks the box's down arrow twice before the row
            const char* firstLine;  // nullptr: the first line of the notes the view put there
        };
        // A01 (shown as the view opens): "Corroded", "Near weld"; A02: "PAINTED"; A04
        // "Corroded" again; A03 its note 0.
        for (const Row& r : {Row{-1, false, "Corroded"}, Row{1, false, "PAINTED"},
                             Row{0, false, "Corroded"}, Row{1, true, "PAINTED"},
                             Row{0, true, "Corroded"}, Row{3, true, "Corroded"},
                             Row{1, true, "PAINTED"}, Row{2, true, nullptr}}) {
            SCOPED_TRACE("row " + std::to_string(r.row) + (r.scrollFirst ? " after a scroll" : ""));
            if (r.scrollFirst) {
                const int before = notes->verticalScrollBar()->value();
                ClickDownArrow(notes->verticalScrollBar());
                ClickDownArrow(notes->verticalScrollBar());
                EXPECT_GT(notes->verticalScrollBar()->value(), before) << "the arrows scrolled";
            }
            if (r.row >= 0) ClickRow(table, r.row);
            const std::string text = dv.GetDlgItemText(IDC_DV_EDIT_NOTES);
            EXPECT_EQ(firstShown(), r.firstLine ? r.firstLine : text.substr(0, text.find('\r')));
            EXPECT_EQ(notes->verticalScrollBar()->value(), 0);
            EXPECT_EQ(notes->textCursor().position(), 0);
            for (const std::string& line : LinesCutInHalf(*notes))
                ADD_FAILURE() << "the line \"" << line << "\" shows cut in half";
        }
        Click(WidgetOf(dv, IDOK));
    };
    EXPECT_EQ(Run(), 0);
}

// Settings.ini that cannot be written (a folder in its place), in sessions that each do one
// thing: a language chosen with the keyboard on the Preferences page brings one box, the file
// error, which says the choice is not kept and what the next start shows (no restart message
// after it), and the sheet's Close then says nothing more; a PC data folder typed on the
// transfer page is told in a box at the sheet's Close; a session that changed nothing closes
// without a box. Each box is closed with a click on its OK, and the program ends with exit
// code 0.
TEST_F(Journey, UnwritableSettingsAreToldOnceWhereAChoiceIsLostAndTheProgramEndsAsEver) {
    std::string languages = shelltest::ReadFile(work / "Language.ini");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"Supported=ENU\r\n", "Supported=ENU,DEU\r\n"},
          {"ENU=English\r\n", "ENU=English\r\nDEU=Deutsch\r\n"}}) {
        const std::size_t at = languages.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        languages.replace(at, from.size(), to);
    }
    shelltest::WriteFile(work / "Language.ini", languages);
    const std::string settings = work / "appdata/Varnix/Settings.ini";
    std::filesystem::create_directories(settings);
    const std::string other = work / "other";
    std::filesystem::create_directories(other);
    const std::string error = "Error opening file - " + settings + "\n\n";

    struct Case {
        const char* what;
        std::function<void(PropertySheet&, TopWindow&)> act;  // boxes come in `boxesInSheet`
        std::size_t boxesInSheet;
        std::vector<std::string> boxes;  // all boxes of the session, the Close's included
    } cases[] = {
        {"a language chosen",
         [](PropertySheet& sheet, TopWindow& window) {
             ClickTab(window.findChild<QTabWidget*>(), "Preferences");
             PropertyPage* preferences = PageTitled(sheet, "Preferences");
             ASSERT_NE(preferences, nullptr);
             ASSERT_EQ(sheet.GetActivePage(), preferences);
             QWidget* combo = WidgetOf(*preferences, IDC_COMBO_LANGUAGE);
             ASSERT_NE(combo, nullptr);
             QTest::keyClick(combo, Qt::Key_Down);
         },
         1,
         {error + "The language chosen is not kept: the language stays the one this session "
                  "started with, at the next start too."}},
        {"the PC data folder typed",
         [&](PropertySheet& sheet, TopWindow& window) {
             PropertyPage* transfer = PageTitled(sheet, "Data File Transfer");
             ASSERT_NE(transfer, nullptr);
             ASSERT_EQ(sheet.GetActivePage(), transfer);
             QWidget* field = WidgetOf(*transfer, IDC_FT_EDIT_HOST_DIR);
             Click(field);
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);  // over the field's text
             QTest::keyClicks(field, QString::fromStdString(other));
             Key(&window, Qt::Key_Tab);  // the field loses the focus: the folder is listed
             EXPECT_EQ(transfer->GetDlgItemText(IDC_FT_EDIT_HOST_DIR), other);
         },
         0,
         {error + "The PC data folder of this session is not kept: the next start uses what "
                  "this one started with."}},
        {"nothing changed", [](PropertySheet&, TopWindow&) {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> boxes;
        QPointer<QTimer> answerer;
        JourneyApplication session;
        session.app.m_environment = application.app.m_environment;
        session.inSheet = [&](PropertySheet& sheet, TopWindow& window, QtHost&) {
            answerer = qttest::AnswerEveryBox([&](QMessageBox& box) {
                boxes.push_back(box.text().toStdString());
                return QMessageBox::Ok;
            });
            c.act(sheet, window);
            EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() >= c.boxesInSheet; }, 10000));
            Settle();
            EXPECT_EQ(boxes.size(), c.boxesInSheet);
            EXPECT_FALSE(sheet.IsEnded());
            Key(&window, Qt::Key_C, Qt::AltModifier);  // Close
        };
        char name[] = "shell_qt_journey_tests";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(platform::qt::RunQtApplication(session, 1, argv), 0);
        delete answerer;
        EXPECT_TRUE(session.sheetEnded);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_TRUE(std::filesystem::is_directory(settings));
    }
}

}  // namespace
