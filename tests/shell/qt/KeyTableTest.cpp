// The keyboard through every kind of control of the program's pages and dialogs, one row of the
// table per control and key, through the real windows (offscreen, on Xvfb with and without a
// window manager, and on a Wayland session): the program started with every page, the row's
// control reached and given the focus, the row's key typed where the keyboard is (through the X
// server on an X server, else as the window system's key events to the window with the
// keyboard), and then the row's expected action checked, besides what every row holds: the
// program ends only where the row says so (a close the user made), and each control's model
// shows what its widget shows (text, choice, check, current row, the focus).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../ShellTestSupport.h"
#include "ProgramFolders.h"
#include "app/Pages.h"
#include "dataview/DataViewDlg.h"
#include "filecreate/FileCreateTypePage.h"
#include "gaugelink/transfer/FileTransferPage.h"
#include "gaugelink/upgrade/TerminalPage.h"
#include "platform/base/Clock.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/WindowWidgets.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PreferencesPage.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "simulators/spreadsheet/RecordingSpreadsheet.h"
#include "tests/platform/qt/KeyboardCues.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/WindowStates.h"
#include "tools/excel/ExcelInterface.h"
#include "tools/velocity/UserVelocityPage.h"

namespace {

using namespace platform::ui;
using platform::qt::QtHost;
using platform::qt::TopWindow;

void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QWidget* WidgetOf(Dialog& d, int id) {
    Control* c = d.GetDlgItem(id);
    return c ? QtHost::WidgetOfControl(*c) : nullptr;
}

// ---------------------------------------------------------------- keys

// A key as the user types it: Qt's key and modifiers, and its name for the X server.
struct Keystroke {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* server;
};

const Keystroke kEnter{"Enter", Qt::Key_Return, {}, "Return"};
const Keystroke kEsc{"Esc", Qt::Key_Escape, {}, "Escape"};
const Keystroke kSpace{"Space", Qt::Key_Space, {}, "space"};
const Keystroke kTab{"Tab", Qt::Key_Tab, {}, "Tab"};
const Keystroke kShiftTab{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, "shift+Tab"};
const Keystroke kUp{"Up", Qt::Key_Up, {}, "Up"};
const Keystroke kDown{"Down", Qt::Key_Down, {}, "Down"};
const Keystroke kLeft{"Left", Qt::Key_Left, {}, "Left"};
const Keystroke kRight{"Right", Qt::Key_Right, {}, "Right"};
const Keystroke kHome{"Home", Qt::Key_Home, {}, "Home"};
const Keystroke kEnd{"End", Qt::Key_End, {}, "End"};
const Keystroke kLetter{"Letter", Qt::Key_Q, {}, "q"};
const Keystroke kAltDown{"AltDown", Qt::Key_Down, Qt::AltModifier, "alt+Down"};
const Keystroke kAltF4{"AltF4", Qt::Key_F4, Qt::AltModifier, "alt+F4"};
// Mnemonics: Alt with a letter of a label's or a button's text.
const Keystroke kAltC{"MnemonicC", Qt::Key_C, Qt::AltModifier, "alt+c"};
const Keystroke kAltR{"MnemonicR", Qt::Key_R, Qt::AltModifier, "alt+r"};
const Keystroke kA{"A", Qt::Key_A, {}, "a"};
const Keystroke k1{"1", Qt::Key_1, {}, "1"};
const Keystroke k2{"2", Qt::Key_2, {}, "2"};

// Seen once a window of the program got the release of a key (the press before it has then
// been handled).
class ReleaseWatch : public QObject {
public:
    explicit ReleaseWatch(Qt::Key key) : key_(key) { qApp->installEventFilter(this); }
    ~ReleaseWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == key_ || (key_ == Qt::Key_Backtab && k == Qt::Key_Tab)) released = true;
        }
        return false;
    }
    bool released = false;

private:
    Qt::Key key_;
};

// Types a key where the keyboard is: through the X server on an X server; elsewhere as the
// window system's events to the open list (a popup has the keyboard) or to `window`.
void Type(const Keystroke& k, QWidget& window) {
    ReleaseWatch watch(k.key);
    if (!qttest::KeyOnTheServer(k.server)) {
        QWidget* to = QApplication::activePopupWidget();
        if (!to) to = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!to) to = &window;
        QTest::keyClick(to->windowHandle(), k.key, k.modifiers);
    }
    (void)QTest::qWaitFor([&] { return watch.released; }, 3000);
    Settle();
}

// A click where the user clicks: through the X server on an X server, else as the window
// system's mouse events; on a drop-down, its arrow.
void ClickOn(QWidget& w) {
    QPoint centre = w.rect().center();
    if (auto* combo = qobject_cast<QComboBox*>(&w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        centre = combo->style()
                     ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
                     .center();
    }
    if (!qttest::ClickOnTheServer(w.mapToGlobal(centre), 1)) {
        QWidget* top = w.window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w.mapTo(top, centre));
    }
    Settle();
}

// ---------------------------------------------------------------- model against widget

std::string Plain(std::string s) {
    std::erase(s, '\r');
    return s;
}

// What differs between a control's model and its widget; empty when they agree.
std::string ModelAgainstWidget(Control& c) {
    QWidget* w = QtHost::WidgetOfControl(c);
    if (!w) return {};
    auto differ = [&](const std::string& what, const std::string& model, const std::string& shown) {
        return model == shown ? std::string()
                              : what + ": model \"" + model + "\", widget \"" + shown + "\"";
    };
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return differ("text", c.GetWindowText(), line->text().toStdString());
    if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        return differ("text", Plain(c.GetWindowText()), box->toPlainText().toStdString());
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        auto& m = static_cast<ComboBoxControl&>(c);
        std::string d = differ("text", m.GetWindowText(), combo->currentText().toStdString());
        if (d.empty() && !combo->isEditable())
            d = differ("choice", std::to_string(m.GetCurSel()),
                       std::to_string(combo->currentIndex()));
        return d;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
        auto& m = static_cast<ButtonControl&>(c);
        return differ("check", m.GetCheck() == BST_CHECKED ? "checked" : "clear",
                      button->isChecked() ? "checked" : "clear");
    }
    if (auto* table = qobject_cast<QTableView*>(w)) {
        auto& m = static_cast<ReportListControl&>(c);
        std::string model, shown;
        for (int i = 0; i < m.GetItemCount(); ++i) {
            if (m.GetItemState(i, LVIS_SELECTED)) model += std::to_string(i) + " ";
            if (table->selectionModel() && table->selectionModel()->isRowSelected(i))
                shown += std::to_string(i) + " ";
        }
        return differ("selected rows", model, shown);
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        auto& m = static_cast<TreeControl&>(c);
        const TreeItem item = m.GetSelectedItem();
        return differ("selected item", item ? m.GetItemText(item) : "",
                      tree->currentItem() ? tree->currentItem()->text(0).toStdString() : "");
    }
    return {};
}

// True while the dialog still holds the control (an editor over a cell goes with its key).
bool Holds(const Dialog& dialog, const Control* control) {
    for (const auto& c : dialog.Controls())
        if (c.get() == control) return true;
    return false;
}

// The widget that has the keyboard's focus in a window, and the one that shows the model's
// focus there (a drop-down's edit field stands for it).
bool ShowsTheFocus(QWidget* shown, QWidget* model) {
    for (QWidget* w = shown; w; w = w->parentWidget())
        if (w == model) return true;
    return false;
}

// ---------------------------------------------------------------- the program

class KeyTableApplication : public Application {
public:
    KeyTableApplication() : Application("Varnix") {}
    bool InitInstance() override {
        auto* host = dynamic_cast<QtHost*>(&GetHost());
        if (!host) return false;
        host->SetModalHook([this, host](Dialog& d) {
            auto* window = dynamic_cast<TopWindow*>(host->WidgetOf(d));
            auto* sheet = dynamic_cast<PropertySheet*>(&d);
            // The host's own run (the sheet runs inside it) and dialogs no row opened go on.
            if (!window || (!sheet && !inDialog)) return;
            EXPECT_TRUE(qttest::WaitUntilShown(*window));
            if (sheet) {
                inSheet(*sheet, *window);
                if (!sheet->IsEnded()) sheet->PressButton(IDOK);
                return;
            }
            auto act = std::move(inDialog);
            inDialog = nullptr;
            act(d, *window);
            if (!d.IsEnded()) d.EndDialog(IDCANCEL);
        });
        app.m_pageFactories = varnix::AllPages();
        app.InitInstance();
        SetExitCode(app.ExitCode());
        return false;
    }
    CKTRV42AppApp app;
    std::function<void(PropertySheet&, TopWindow&)> inSheet;
    std::function<void(Dialog&, TopWindow&)> inDialog;
};

// Where a row's control stands once reached: its dialog (a page of the sheet, a dialog, a data
// view) with the control focused, and that dialog's window.
struct Spot {
    PropertySheet& sheet;
    Dialog& dialog;
    TopWindow& window;
    Control* focused;  // the row's control; nullptr for a message box or the tab strip
    // True once the dialog has ended (a data view deletes itself as it closes: its window
    // tells).
    std::function<bool()> ended = nullptr;
    bool Ended() const { return ended ? ended() : dialog.IsEnded(); }
    Control& control() const { return *focused; }
    QWidget* widget() const { return focused ? QtHost::WidgetOfControl(*focused) : nullptr; }
};

// What a row checks after its key (empty when it holds), given what the spot showed before.
struct Before {
    std::string text;
    int choice = -1;
    int check = -1;
    int page = -1;
    Control* focus = nullptr;
};
using Expect = std::function<std::string(const Spot&, const Before&)>;

// The program's environment and a journey through it.
struct Rig {
    Rig() {
        const std::string data =
            shellqt::PrepareProgramFolders(work, application.app, {{"plain.csv", "PLAIN.CSV"}});
        // Folders for the picker's tree: a letter typed there moves to the one it begins.
        for (const char* folder : {"alpha", "quay"})
            std::filesystem::create_directory(data + "/" + folder);
        emu.SetReadGraceMs(0);
    }
    int Run() {
        char name[] = "shell_qt_key_table_tests";
        char* argv[] = {name, nullptr};
        return platform::qt::RunQtApplication(application, 1, argv);
    }
    shelltest::WorkFolder work;
    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};  // before the emulator: it reads the clock at start
    gaugeemu::Emulator emu;
    spreadsheetdouble::Spreadsheet spreadsheet;  // the Excel page's workbook
    KeyTableApplication application;
};

// How a row reaches its control: opens its page or dialog and calls `act` there with the
// control focused (the dialog is closed after it, if it is still open).
using Act = std::function<void(Spot&)>;
using Reach = std::function<void(Rig&, PropertySheet&, TopWindow&, const Act&)>;

template <class P>
P* PageOf(PropertySheet& sheet) {
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* p = dynamic_cast<P*>(sheet.GetPage(i))) return p;
    return nullptr;
}

// The window has the keyboard, as a user's window has it once they type (on Wayland only the
// compositor gives it).
void TakeTheKeyboard(QWidget& window) {
    if (!qttest::OnWayland()) {
        EXPECT_TRUE(qttest::Activate(&window));
    }
}

void FocusInWindow(Dialog& dialog, int id, QWidget& window) {
    dialog.SetFocus(id);
    Settle();
    TakeTheKeyboard(window);
    // A window that takes the keyboard gives it to the widget that had it.
    if (QWidget* w = WidgetOf(dialog, id); w && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
    Settle();
}

// Acts at a control of a dialog that has the focus there.
void ActAt(PropertySheet& sheet, Dialog& dialog, TopWindow& window, int id, const Act& act) {
    Control* c = dialog.GetDlgItem(id);
    ASSERT_NE(c, nullptr) << "no control " << id << " in " << dialog.GetWindowText();
    Spot spot{sheet, dialog, window, c};
    act(spot);
}

// A control of a page of the sheet; `setup` runs on the page first.
// With `gauge`, a gauge is on the bus before the page opens (the Excel page looks for one).
template <class P>
Reach OnPage(int id, std::function<void(Rig&, P&)> setup = nullptr, bool gauge = false) {
    return [id, setup, gauge](Rig& rig, PropertySheet& sheet, TopWindow& window, const Act& act) {
        P* page = PageOf<P>(sheet);
        ASSERT_NE(page, nullptr);
        if (gauge) rig.emu.AddNewModelGauge();
        sheet.SetActivePage(page);
        Settle();
        if (setup) setup(rig, *page);
        if (id < 0) {  // the setup left the focus where the row acts
            Control* focus = page->GetFocus();
            ASSERT_NE(focus, nullptr);
            TakeTheKeyboard(window);
            Spot spot{sheet, *page, window, focus};
            act(spot);
            return;
        }
        FocusInWindow(*page, id, window);
        ActAt(sheet, *page, window, id, act);
    };
}

// A button of the sheet itself (id IDOK: Close) with the transfer page shown.
Reach OnSheet(int id) {
    return [id](Rig&, PropertySheet& sheet, TopWindow& window, const Act& act) {
        FocusInWindow(sheet, id, window);
        ActAt(sheet, sheet, window, id, act);
    };
}

// The sheet's tab strip, with the focus on it.
Reach OnTabStrip() {
    return [](Rig&, PropertySheet& sheet, TopWindow& window, const Act& act) {
        sheet.FocusTabStrip();
        Settle();
        TakeTheKeyboard(window);
        if (auto* tabs = window.findChild<QTabWidget*>()) tabs->tabBar()->setFocus();
        Settle();
        Spot spot{sheet, sheet, window, nullptr};
        act(spot);
    };
}

// A control of a modal dialog that `open` opens from the sheet.
Reach InDialog(int id, std::function<void(Rig&, PropertySheet&)> open) {
    return [id, open](Rig& rig, PropertySheet& sheet, TopWindow&, const Act& act) {
        bool ran = false;
        rig.application.inDialog = [&](Dialog& dialog, TopWindow& window) {
            ran = true;
            FocusInWindow(dialog, id, window);
            ActAt(sheet, dialog, window, id, act);
        };
        open(rig, sheet);
        Settle();
        rig.application.inDialog = nullptr;
        EXPECT_TRUE(ran) << "the dialog did not open";
    };
}

// A file type's dialog from the File Create page.
std::function<void(Rig&, PropertySheet&)> FileTypeDialog(const std::string& type) {
    return [type](Rig&, PropertySheet& sheet) {
        auto* page = PageOf<CFileCreateTypePage>(sheet);
        ASSERT_NE(page, nullptr);
        sheet.SetActivePage(page);
        Settle();
        auto* types = dynamic_cast<QComboBox*>(WidgetOf(*page, IDC_FC_COMBO_TYPE));
        ASSERT_NE(types, nullptr);
        const int index = types->findText(QString::fromStdString(type));
        ASSERT_GE(index, 0);
        auto& model = *page->GetControl<ComboBoxControl>(IDC_FC_COMBO_TYPE);
        model.UserSelect(index);  // as a pick from its list; the dialog runs in here
    };
}

// A dialog opened from another one: `outer` opens the first, in which `button` opens this one.
std::function<void(Rig&, PropertySheet&)> From(std::function<void(Rig&, PropertySheet&)> outer,
                                               std::function<void(Dialog&)> inOuter) {
    return [outer, inOuter](Rig& rig, PropertySheet& sheet) {
        auto inner = std::move(rig.application.inDialog);
        rig.application.inDialog = [&rig, inner, inOuter](Dialog& d, TopWindow&) {
            rig.application.inDialog = inner;
            inOuter(d);
            Settle();
        };
        outer(rig, sheet);
    };
}

// The About box, from the sheet's menu.
void AboutBox(Rig&, PropertySheet& sheet) { sheet.DispatchSysCommand(IDM_ABOUTBOX, 0); }

// The folder picker, from the transfer page's Select Directory.
void FolderPicker(Rig&, PropertySheet& sheet) {
    auto* page = PageOf<CFileTransferPage>(sheet);
    ASSERT_NE(page, nullptr);
    sheet.SetActivePage(page);
    Settle();
    page->ClickButton(IDC_FT_BTN_HOST_DIR);
}

// The in-place editor over a location's label: 2D MANUAL's Location Names, a size of label
// given, a click on the first label's cell.
Reach InCellEditor() {
    auto locationNames = From(FileTypeDialog("2D MANUAL"), [](Dialog& d) {
        d.SetDlgItemText(IDC_FC_EDIT_LOCATIONS_1, "3");
        d.ClickButton(IDC_FC_BTN_LOCATION_NAMES_1);
    });
    return [locationNames](Rig& rig, PropertySheet& sheet, TopWindow&, const Act& act) {
        bool ran = false;
        rig.application.inDialog = [&](Dialog& dialog, TopWindow& window) {
            ran = true;
            dialog.SetDlgItemText(IDC_FC_EDIT_SIZE_OF_LABEL, "8");
            TakeTheKeyboard(window);
            auto* table = qobject_cast<QTableView*>(WidgetOf(dialog, IDC_FC_LIST_LABELS));
            ASSERT_NE(table, nullptr);
            const int label = table->model()->columnCount() - 1;
            const QRect cell = table->visualRect(table->model()->index(0, label));
            // The first click selects the row, the next one on its label edits it.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            Settle();
            Control* editor = dialog.GetFocus();
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(editor->Type(), ControlType::Edit) << "no editor over the cell";
            Spot spot{sheet, dialog, window, editor};
            act(spot);
        };
        locationNames(rig, sheet);
        Settle();
        rig.application.inDialog = nullptr;
        EXPECT_TRUE(ran) << "Location Names did not open";
    };
}

// A button that went while it had the focus: the transfer page's >> Transfer >> pressed with
// Space on a gauge file, which disables itself once the copy is done.
void TransferredByKey(Rig& rig, CFileTransferPage& page) {
    auto& gauge = rig.emu.AddNewModelGauge();
    gauge.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,PLANT1\r\n1,0.250\r\n", "LINEAR",
                  "12/18/2026 09:45:00");
    page.ClickButton(IDC_FT_BTN_GAGE_DIR);
    Settle();
    ReportListControl* list = page.GageList();
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItemText(i, 0) == "PLANT1.CSV") list->UserClick(i);
    Settle();
    QWidget* window = WidgetOf(page, IDC_FT_BTN_FROM_GAGE)->window();
    FocusInWindow(page, IDC_FT_BTN_FROM_GAGE, *window);
    Type(kSpace, *window);
    EXPECT_FALSE(page.GetDlgItem(IDC_FT_BTN_FROM_GAGE)->IsWindowEnabled())
        << "the button is still there";
}

// The data view of PLAIN.CSV from the transfer page (a window beside the sheet).
Reach InDataView(int id) {
    return [id](Rig&, PropertySheet& sheet, TopWindow&, const Act& act) {
        auto* page = PageOf<CFileTransferPage>(sheet);
        ASSERT_NE(page, nullptr);
        sheet.SetActivePage(page);
        Settle();
        ReportListControl* list = page->HostList();
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 0) == "PLAIN.CSV") list->UserClick(i);
        page->ClickButton(IDC_FT_BTN_DATAVIEW);
        Settle();
        TopWindow* view = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* top = dynamic_cast<TopWindow*>(w);
                top && top->isVisible() && dynamic_cast<CDataViewDlg*>(top->Model()))
                view = top;
        ASSERT_NE(view, nullptr) << "no data view opened";
        ASSERT_TRUE(qttest::WaitUntilShown(*view));
        Dialog& dv = *view->Model();
        FocusInWindow(dv, id, *view);
        Control* c = dv.GetDlgItem(id);
        ASSERT_NE(c, nullptr);
        QPointer<TopWindow> shown = view;
        Spot spot{sheet, dv, *view, c, [shown] { return !shown || !shown->Model(); }};
        act(spot);
        if (shown && shown->Model()) shown->Model()->ClickButton(IDOK);
        Settle();
    };
}

// A message box: Refresh Gage Files List with no gauge on the bus says it cannot reach one.
// `act` runs with the box up (no control of the spot: the box has the keyboard).
Reach InMessageBox() {
    return [](Rig&, PropertySheet& sheet, TopWindow& window, const Act& act) {
        auto* page = PageOf<CFileTransferPage>(sheet);
        ASSERT_NE(page, nullptr);
        bool ran = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (ran || !box || !box->isVisible()) return;
            if (!qttest::OnWayland() && QApplication::activeWindow() != box) return;
            ran = true;
            watch.stop();
            Spot spot{sheet, *page, window, nullptr};
            act(spot);
            if (box && box->isVisible()) box->buttons().first()->click();
        });
        watch.start(20);
        TakeTheKeyboard(window);
        page->ClickButton(IDC_FT_BTN_GAGE_DIR);
        Settle();
        EXPECT_TRUE(ran) << "no message box came up";
    };
}

// ---------------------------------------------------------------- preparations and checks

// What a row does to its control before the key: nothing, or opens its list.
using Prepare = std::function<void(Spot&)>;

QComboBox* ComboOf(const Spot& spot) { return qobject_cast<QComboBox*>(spot.widget()); }

bool ListOpen(const Spot& spot) {
    QComboBox* combo = ComboOf(spot);
    return combo && combo->view() && combo->view()->isVisible();
}

// The drop-down set to its last item, then its list opened by Alt+Down or by the mouse.
void ChooseLast(Spot& spot) {
    auto& m = static_cast<ComboBoxControl&>(spot.control());
    m.SetCurSel(m.GetCount() - 1);
    Settle();
}
void OpenByKey(Spot& spot) {
    ChooseLast(spot);
    Type(kAltDown, spot.window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ListOpen(spot); }, 3000)) << "Alt+Down opened no list";
}
void OpenByMouse(Spot& spot) {
    ChooseLast(spot);
    ClickOn(*ComboOf(spot));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ListOpen(spot); }, 3000))
        << "the click opened no list";
    // A list just opened takes no release as quick as a double click's: the user's next key
    // comes after that.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}

// Opened, then Up: the item above the choice is highlighted in the list.
void OpenByKeyThenUp(Spot& spot) {
    OpenByKey(spot);
    Type(kUp, spot.window);
    EXPECT_TRUE(ListOpen(spot)) << "Up closed the list";
}
void OpenByMouseThenUp(Spot& spot) {
    OpenByMouse(spot);
    Type(kUp, spot.window);
    EXPECT_TRUE(ListOpen(spot)) << "Up closed the list";
}

// Two ids typed on two lines, the field left by Shift+Tab and entered again by Tab (which
// selects its text), then End: the caret after the last id.
void TwoIdsThenEnd(Spot& spot) {
    for (const Keystroke* k : {&kA, &k1, &kEnter, &kA, &k2, &kShiftTab, &kTab, &kEnd})
        Type(*k, spot.window);
}

std::string Nothing(const Spot&, const Before&) { return {}; }

std::string Ended(const Spot&, const Before&) { return {}; }  // checked for every row

std::string DialogEnded(const Spot& spot, const Before&) {
    return spot.Ended() ? "" : "the dialog is still open";
}

std::string ListClosedChoiceKept(const Spot& spot, const Before& before) {
    if (ListOpen(spot)) return "the list is still open";
    const int now = static_cast<ComboBoxControl&>(spot.control()).GetCurSel();
    return now == before.choice ? ""
                                : "the choice went from " + std::to_string(before.choice) + " to " +
                                      std::to_string(now);
}

std::string ListClosedChoiceAbove(const Spot& spot, const Before& before) {
    if (ListOpen(spot)) return "the list is still open";
    const int now = static_cast<ComboBoxControl&>(spot.control()).GetCurSel();
    return now == before.choice - 1 ? ""
                                    : "the choice went from " + std::to_string(before.choice) +
                                          " to " + std::to_string(now);
}

std::string ListClosedChoiceKeptDialogStays(const Spot& spot, const Before& before) {
    return spot.Ended() ? "the dialog closed" : ListClosedChoiceKept(spot, before);
}

std::string ListClosedChoiceAboveDialogStays(const Spot& spot, const Before& before) {
    return spot.Ended() ? "the dialog closed" : ListClosedChoiceAbove(spot, before);
}

std::string ListOpens(const Spot& spot, const Before&) {
    return ListOpen(spot) ? "" : "no list opened";
}

std::string ChoiceAbove(const Spot& spot, const Before& before) {
    const int now = static_cast<ComboBoxControl&>(spot.control()).GetCurSel();
    return now == before.choice - 1 ? "" : "the choice is " + std::to_string(now);
}

std::string TextUnchanged(const Spot& spot, const Before& before) {
    const std::string now = spot.control().GetWindowText();
    return now == before.text ? "" : "the text changed to \"" + now + "\"";
}

// The letter replaced the text Tab-like entry selected, or went in at the caret: the text now
// holds it where the widget's caret was.
std::string TypedAtTheCaret(const Spot& spot, const Before& before) {
    const std::string now = Plain(spot.control().GetWindowText());
    if (now.find('Q') == std::string::npos && now.find('q') == std::string::npos)
        return "the letter is not in \"" + now + "\"";
    if (now.size() != before.text.size() + 1 && now.size() != 1)
        return "\"" + now + "\" is not \"" + before.text + "\" with the letter";
    return {};
}

std::string LineEndTyped(const Spot& spot, const Before& before) {
    if (spot.Ended()) return "the dialog closed";
    const std::string now = Plain(spot.control().GetWindowText());
    return now == before.text + "\n" ? "" : "the text is \"" + now + "\"";
}

// The tree's selection on the folder that the typed letter (q) begins: "quay".
std::string FolderItBegins(const Spot& spot, const Before&) {
    auto& tree = static_cast<TreeControl&>(spot.control());
    const std::string now = tree.GetItemText(tree.GetSelectedItem());
    return now == "quay" ? "" : "the selection is on \"" + now + "\"";
}

std::string DialogStays(const Spot& spot, const Before&) {
    return spot.Ended() ? "the dialog closed" : "";
}

std::string FocusMoved(const Spot& spot, const Before& before) {
    return spot.dialog.GetFocus() != before.focus ? "" : "the focus stayed";
}

// A radio group moves the focus among its buttons where a window has the keyboard: the
// headless compositor of the Wayland runs gives none, and Qt's group then stays.
std::string FocusMovedInTheGroup(const Spot& spot, const Before& before) {
    return qttest::OnWayland() ? "" : FocusMoved(spot, before);
}

std::string FocusStayed(const Spot& spot, const Before& before) {
    return spot.dialog.GetFocus() == before.focus ? "" : "the focus moved";
}

std::string Toggled(const Spot& spot, const Before& before) {
    const int now = static_cast<ButtonControl&>(spot.control()).GetCheck();
    return now != before.check ? "" : "the check stayed";
}

std::string Checked(const Spot& spot, const Before&) {
    const int now = static_cast<ButtonControl&>(spot.control()).GetCheck();
    return now == BST_CHECKED ? "" : "it is not checked";
}

std::string CheckKept(const Spot& spot, const Before& before) {
    const int now = static_cast<ButtonControl&>(spot.control()).GetCheck();
    return now == before.check ? "" : "the check changed";
}

std::string NextPage(const Spot& spot, const Before& before) {
    return spot.sheet.GetActiveIndex() == before.page + 1 ? "" : "the page did not move on";
}

std::string BoxClosed(const Spot&, const Before&) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? "the box is still up" : "";
}

// ---------------------------------------------------------------- the table

struct Place {
    const char* name;
    Reach reach;
};

// Whether a row's key ends the program: never, always, or where a window manager runs (its
// close, Alt+F4; without one nothing closes the window by that key).
enum Ends { kGoesOn, kEnds, kEndsUnderAWindowManager };

bool EndsHere(Ends ends, bool windowManager) {
    return ends == kEnds || (ends == kEndsUnderAWindowManager && windowManager);
}

struct Row {
    const char* place;
    const char* control;  // the kind of control
    Prepare prepare;      // before the key (nullptr: none)
    const Keystroke* key;
    Ends ends;  // whether the program ends: only on a close the user made
    const char* expected;
    Expect expect;
};

const Place& PlaceNamed(const std::string& name);

std::vector<Place> MakePlaces() {
    auto gaugeShown = [](Rig& rig, CFileTransferPage& page) {
        // Refresh Gage Files List of a gauge with /dev and /sd shows its media and folders.
        rig.emu.AddNewModelGauge();
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        Settle();
    };
    // The grid's settings take input once Grid Space Settings is chosen.
    std::function<void(Rig&, CExcelInterface&)> grid = [](Rig&, CExcelInterface& page) {
        page.GetControl<ButtonControl>(IDC_EXCEL_RADIO_GRID)->UserClick();
        Settle();
    };
    // Its options, once Single Send is chosen.
    std::function<void(Rig&, CExcelInterface&)> singleSend = [](Rig&, CExcelInterface& page) {
        page.GetControl<ButtonControl>(IDC_EXCEL_RADIO_SINGLE_SEND)->UserClick();
        Settle();
    };
    return {
        {"TransferMedia", OnPage<CFileTransferPage>(IDC_FT_COMBO_MEDIA, gaugeShown)},
        {"TransferFolder", OnPage<CFileTransferPage>(IDC_FT_COMBO_FOLDER, gaugeShown)},
        {"TransferPcRefresh", OnPage<CFileTransferPage>(IDC_FT_BTN_HOST_REFRESH)},
        {"TransferPcList", OnPage<CFileTransferPage>(IDC_FT_LIST_HOST)},
        {"SheetClose", OnSheet(IDOK)},
        {"SheetTabs", OnTabStrip()},
        {"VelocityUnits1", OnPage<CUserVelocity>(IDC_UV_COMBO_UNITS1)},
        {"VelocityUnits2", OnPage<CUserVelocity>(IDC_UV_COMBO_UNITS2)},
        {"VelocityEdit", OnPage<CUserVelocity>(IDC_UV_EDIT_VELOCITY1)},
        {"TerminalCommand", OnPage<CTerminalPage>(IDC_EDIT_COMMAND)},
        {"TerminalResponse", OnPage<CTerminalPage>(IDC_EDIT_RESPONSE)},
        {"ExcelGateType", OnPage<CExcelInterface>(IDC_EXCEL_COMBO_GAGE_TYPE, nullptr, true)},
        {"ExcelGridSize", OnPage<CExcelInterface>(IDC_EXCEL_COMBO_GRID_SIZE, grid, true)},
        {"ExcelHeadings", OnPage<CExcelInterface>(IDC_EXCEL_CHECK_HEADINGS, grid, true)},
        {"ExcelStay", OnPage<CExcelInterface>(IDC_EXCEL_RADIO_STAY, singleSend, true)},
        {"LinearFileName", InDialog(IDC_FC_EDIT_FILENAME, FileTypeDialog("LINEAR"))},
        {"LinearPattern", InDialog(IDC_FC_COMBO_PATTERN, FileTypeDialog("LINEAR"))},
        {"PickerTree", InDialog(IDC_DIRECTORY_TREE, FolderPicker)},
        {"PickerOk", InDialog(IDOK, FolderPicker)},
        {"PickerPath", InDialog(IDC_DIRECTORY_PATH, FolderPicker)},
        {"DataViewRadio", InDataView(IDC_DV_RADIO_BSCAN)},
        {"DataViewReadings", InDataView(IDC_DV_LIST_READINGS)},
        {"MessageBox", InMessageBox()},
        {"AboutOk", InDialog(IDOK, AboutBox)},
        {"PreferencesLanguage", OnPage<CPreferencesPage>(IDC_COMBO_LANGUAGE)},
        {"CreateProduct", OnPage<CFileCreateTypePage>(IDC_FC_COMBO_PRODUCT)},
        {"ManualIds", InDialog(IDC_FC_EDIT_ID_LIST, FileTypeDialog("MANUAL"))},
        {"NotesNote", InDialog(IDC_FC_EDIT_NOTE_A, FileTypeDialog("NOTES"))},
        {"NotesCreate", InDialog(IDOK, FileTypeDialog("NOTES"))},
        {"CellEditor", InCellEditor()},
        {"TransferDisabledButton", OnPage<CFileTransferPage>(-1, TransferredByKey)},
    };
}

const std::vector<Place>& Places() {
    static const std::vector<Place> places = MakePlaces();
    return places;
}

const Place& PlaceNamed(const std::string& name) {
    for (const Place& p : Places())
        if (p.name == name) return p;
    throw std::logic_error("no place " + name);
}

// One row per control kind and key: where, which control, how it is prepared, the key, whether
// the program then ends, and the action the key takes there.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        // An editable drop-down (the transfer page's media, User Velocity's units, the Excel
        // page's typed ones): its open list takes Enter and Esc.
        {"TransferMedia", "EditableDropDownOpenByKey", OpenByKey, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"TransferMedia", "EditableDropDownOpenByKeyUp", OpenByKeyThenUp, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"TransferMedia", "EditableDropDownOpenByKeyUp", OpenByKeyThenUp, &kEnter, kGoesOn,
         "the list closes on the item above", ListClosedChoiceAbove},
        {"TransferMedia", "EditableDropDownOpenByMouse", OpenByMouse, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"TransferMedia", "EditableDropDownOpenByMouseUp", OpenByMouseThenUp, &kEnter, kGoesOn,
         "the list closes on the item above", ListClosedChoiceAbove},
        {"VelocityUnits1", "EditableDropDownOpenByKey", OpenByKey, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"VelocityUnits1", "EditableDropDownOpenByKeyUp", OpenByKeyThenUp, &kEnter, kGoesOn,
         "the list closes on the item above", ListClosedChoiceAbove},
        {"VelocityUnits2", "EditableDropDownOpenByMouse", OpenByMouse, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"VelocityUnits2", "EditableDropDownOpenByMouseUp", OpenByMouseThenUp, &kEnter, kGoesOn,
         "the list closes on the item above", ListClosedChoiceAbove},
        {"ExcelGridSize", "EditableDropDownOpenByKey", OpenByKey, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"ExcelGridSize", "EditableDropDownOpenByKeyUp", OpenByKeyThenUp, &kEnter, kGoesOn,
         "the list closes on the item above", ListClosedChoiceAbove},
        // A closed editable drop-down: the sheet's keys act as before.
        {"TransferMedia", "EditableDropDownClosed", nullptr, &kEsc, kEnds, "the sheet closes",
         Ended},
        {"TransferMedia", "EditableDropDownClosed", nullptr, &kEnter, kEnds,
         "the default button (Close)", Ended},
        {"TransferMedia", "EditableDropDownClosed", nullptr, &kAltDown, kGoesOn, "its list opens",
         ListOpens},
        {"VelocityUnits1", "EditableDropDownClosed", nullptr, &kTab, kGoesOn, "the focus moves on",
         FocusMoved},
        {"VelocityUnits1", "EditableDropDownClosed", nullptr, &kShiftTab, kGoesOn,
         "the focus moves back", FocusMoved},
        // A drop-down list.
        {"TransferFolder", "DropDownListOpenByKey", OpenByKey, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"TransferFolder", "DropDownListOpenByMouseUp", OpenByMouseThenUp, &kEnter, kGoesOn,
         "the list closes on the item above", ListClosedChoiceAbove},
        {"ExcelGateType", "DropDownListOpenByKey", OpenByKey, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"TransferFolder", "DropDownListClosed", ChooseLast, &kUp, kGoesOn,
         "the item above is chosen", ChoiceAbove},
        {"TransferFolder", "DropDownListClosed", nullptr, &kEsc, kEnds, "the sheet closes", Ended},
        {"TransferFolder", "DropDownListClosed", nullptr, &kEnter, kEnds,
         "the default button (Close)", Ended},
        // A dialog's drop-down list: its open list takes the keys, not Create File or Cancel.
        {"LinearPattern", "DropDownListOpenByKey", OpenByKey, &kEsc, kGoesOn,
         "the list closes, the choice kept, the dialog stays", ListClosedChoiceKeptDialogStays},
        {"LinearPattern", "DropDownListOpenByMouseUp", OpenByMouseThenUp, &kEnter, kGoesOn,
         "the list closes on the item above, the dialog stays", ListClosedChoiceAboveDialogStays},
        {"LinearPattern", "DropDownListClosed", nullptr, &kEsc, kGoesOn, "the dialog closes",
         DialogEnded},
        // Push buttons and the sheet's default button.
        {"TransferPcRefresh", "PushButton", nullptr, &kEnter, kGoesOn, "presses the button",
         FocusStayed},
        {"TransferPcRefresh", "PushButton", nullptr, &kSpace, kGoesOn, "presses the button",
         FocusStayed},
        {"TransferPcRefresh", "PushButton", nullptr, &kEsc, kEnds, "the sheet closes", Ended},
        {"TransferPcRefresh", "PushButton", nullptr, &kTab, kGoesOn, "the focus moves on",
         FocusMoved},
        {"TransferPcRefresh", "PushButton", nullptr, &kLetter, kGoesOn, "nothing", FocusStayed},
        {"SheetClose", "DefaultButton", nullptr, &kEnter, kEnds, "Close", Ended},
        {"SheetClose", "DefaultButton", nullptr, &kSpace, kEnds, "Close", Ended},
        {"SheetClose", "DefaultButton", nullptr, &kAltF4, kEndsUnderAWindowManager,
         "the window manager's close", Nothing},
        {"SheetClose", "DefaultButton", nullptr, &kShiftTab, kGoesOn, "the focus moves back",
         FocusMoved},
        // The tab strip.
        {"SheetTabs", "TabStrip", nullptr, &kRight, kGoesOn, "the next page", NextPage},
        {"SheetTabs", "TabStrip", nullptr, &kEsc, kEnds, "the sheet closes", Ended},
        // Edits.
        {"VelocityEdit", "Edit", nullptr, &kLetter, kGoesOn, "typed at the caret", TypedAtTheCaret},
        {"VelocityEdit", "Edit", nullptr, &kHome, kGoesOn, "the caret moves, the text stays",
         TextUnchanged},
        {"VelocityEdit", "Edit", nullptr, &kEnd, kGoesOn, "the caret moves, the text stays",
         TextUnchanged},
        {"VelocityEdit", "Edit", nullptr, &kLeft, kGoesOn, "the caret moves, the text stays",
         TextUnchanged},
        {"VelocityEdit", "Edit", nullptr, &kEnter, kEnds, "the default button (Close)", Ended},
        {"TerminalCommand", "Edit", nullptr, &kLetter, kGoesOn, "typed at the caret",
         TypedAtTheCaret},
        {"TerminalCommand", "Edit", nullptr, &kEsc, kEnds, "the sheet closes", Ended},
        {"TerminalCommand", "Edit", nullptr, &kEnter, kGoesOn,
         "nothing: the page keeps Enter from its buttons and the sheet", FocusStayed},
        {"PickerPath", "ReadOnlyEdit", nullptr, &kLetter, kGoesOn, "nothing typed", TextUnchanged},
        {"TerminalResponse", "MultiLineEdit", nullptr, &kLetter, kGoesOn, "typed at the caret",
         TypedAtTheCaret},
        {"TerminalResponse", "MultiLineEdit", nullptr, &kEnd, kGoesOn,
         "the caret moves, the text stays", TextUnchanged},
        {"TerminalResponse", "MultiLineEdit", nullptr, &kEnter, kGoesOn,
         "nothing: the page keeps Enter from its buttons and the sheet", FocusStayed},
        // Check box and radio button.
        {"ExcelHeadings", "CheckBox", nullptr, &kSpace, kGoesOn, "toggles", Toggled},
        {"ExcelHeadings", "CheckBox", nullptr, &kLetter, kGoesOn, "nothing", CheckKept},
        {"ExcelHeadings", "CheckBox", nullptr, &kTab, kGoesOn, "the focus moves on", FocusMoved},
        {"ExcelStay", "RadioButton", nullptr, &kDown, kGoesOn, "the next one of the group",
         FocusMovedInTheGroup},
        {"DataViewRadio", "RadioButton", nullptr, &kSpace, kGoesOn, "checks it", Checked},
        {"DataViewRadio", "RadioButton", nullptr, &kEsc, kGoesOn, "the data view closes",
         DialogEnded},
        // Lists.
        {"TransferPcList", "List", nullptr, &kDown, kGoesOn, "the next row", Nothing},
        {"TransferPcList", "List", nullptr, &kEnd, kGoesOn, "the last row", Nothing},
        {"TransferPcList", "List", nullptr, &kEsc, kEnds, "the sheet closes", Ended},
        {"DataViewReadings", "List", nullptr, &kHome, kGoesOn, "the first row", Nothing},
        {"DataViewReadings", "List", nullptr, &kEsc, kGoesOn, "the data view closes", DialogEnded},
        // A dialog's field and its keys.
        {"LinearFileName", "Edit", nullptr, &kLetter, kGoesOn, "typed at the caret",
         TypedAtTheCaret},
        {"LinearFileName", "Edit", nullptr, &kEsc, kGoesOn, "the dialog closes", DialogEnded},
        {"LinearFileName", "Edit", nullptr, &kTab, kGoesOn, "the focus moves on", FocusMoved},
        // The folder picker.
        {"PickerTree", "Tree", nullptr, &kDown, kGoesOn, "the next folder", Nothing},
        {"PickerTree", "Tree", nullptr, &kEsc, kGoesOn, "the picker closes", DialogEnded},
        {"PickerTree", "Tree", nullptr, &kLetter, kGoesOn, "the folder the letter begins",
         FolderItBegins},
        {"PickerOk", "DefaultButton", nullptr, &kEnter, kGoesOn, "the picker closes with OK",
         DialogEnded},
        // Dialogs: About, the notes, the manual list of ids, the editor over a label.
        {"AboutOk", "DefaultButton", nullptr, &kEnter, kGoesOn, "About closes", DialogEnded},
        {"AboutOk", "DefaultButton", nullptr, &kEsc, kGoesOn, "About closes", DialogEnded},
        {"NotesNote", "Edit", nullptr, &kLetter, kGoesOn, "typed at the caret", TypedAtTheCaret},
        {"NotesNote", "Edit", nullptr, &kShiftTab, kGoesOn, "the focus moves back", FocusMoved},
        {"NotesNote", "Edit", nullptr, &kEsc, kGoesOn, "the dialog closes", DialogEnded},
        {"NotesCreate", "DefaultButton", nullptr, &kTab, kGoesOn, "the focus moves on", FocusMoved},
        {"ManualIds", "MultiLineEdit", nullptr, &kLetter, kGoesOn, "typed at the caret",
         TypedAtTheCaret},
        {"ManualIds", "MultiLineEdit", nullptr, &kEnter, kGoesOn, "a line end at the caret",
         LineEndTyped},
        {"ManualIds", "MultiLineEdit", nullptr, &kTab, kGoesOn, "the focus moves on", FocusMoved},
        {"ManualIds", "MultiLineEditTabbedInCaretAtEnd", TwoIdsThenEnd, &kEnter, kGoesOn,
         "a line end at the caret the user sees", LineEndTyped},
        {"ManualIds", "MultiLineEdit", nullptr, &kEsc, kGoesOn, "the dialog closes", DialogEnded},
        {"CellEditor", "InPlaceEdit", nullptr, &kLetter, kGoesOn, "typed at the caret",
         TypedAtTheCaret},
        {"CellEditor", "InPlaceEdit", nullptr, &kEsc, kGoesOn, "the editor goes, the dialog stays",
         DialogStays},
        // Other pages' drop-down lists.
        {"PreferencesLanguage", "DropDownListOpenByKey", OpenByKey, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        {"CreateProduct", "DropDownListOpenByMouse", OpenByMouse, &kEsc, kGoesOn,
         "the list closes, the choice kept", ListClosedChoiceKept},
        // A button that went while it had the focus: the keyboard is on the list it acted on.
        {"TransferDisabledButton", "DisabledButton", nullptr, &kTab, kGoesOn, "the focus moves on",
         FocusMoved},
        {"TransferDisabledButton", "DisabledButton", nullptr, &kLetter, kGoesOn, "nothing",
         FocusStayed},
        {"TransferDisabledButton", "DisabledButton", nullptr, &kEnter, kEnds,
         "the default button (Close)", Ended},
        // Mnemonics.
        {"TransferPcList", "List", nullptr, &kAltC, kEnds, "Close's mnemonic", Ended},
        {"TransferPcList", "List", nullptr, &kAltR, kGoesOn, "presses Refresh Directory", Nothing},
        {"TerminalCommand", "Edit", nullptr, &kAltR, kGoesOn,
         "the label's mnemonic: the focus to the response box", FocusMoved},
        {"ExcelStay", "RadioButton", nullptr, &kAltR, kGoesOn,
         "Grid Space Settings' mnemonic: the focus to it", FocusMoved},
        {"TransferMedia", "EditableDropDownClosed", nullptr, &kAltR, kGoesOn,
         "presses Refresh Directory", Nothing},
        // A message box.
        {"MessageBox", "MessageBox", nullptr, &kEsc, kGoesOn, "the box closes", BoxClosed},
        {"MessageBox", "MessageBox", nullptr, &kEnter, kGoesOn, "the box closes", BoxClosed},
    };
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<std::size_t>& info) {
    const Row& row = Rows()[info.param];
    return std::string(row.place) + "_" + row.control + "_" + row.key->name;
}

class KeyTable : public ::testing::TestWithParam<std::size_t> {};

TEST_P(KeyTable, TheKeyActsWhereTheUserAimedIt) {
    const Row& row = Rows()[GetParam()];
    SCOPED_TRACE(std::string(row.place) + ", " + row.control + ", " + row.key->name + ": " +
                 row.expected);
    Rig rig;
    // A box no row asked for is told, and closed, so the journey goes on.
    std::vector<std::string> boxes;
    QPointer<QTimer> unasked;
    bool acted = false;
    bool endedAfterKey = false;
    bool windowManager = false;
    rig.application.inSheet = [&](PropertySheet& sheet, TopWindow& window) {
        windowManager = qttest::WindowManagerRuns();
        if (std::string(row.place) != "MessageBox") {
            unasked = qttest::AnswerEveryBox([&](QMessageBox& box) {
                boxes.push_back(box.text().toStdString());
                return box.standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
            });
        }
        PlaceNamed(row.place).reach(rig, sheet, window, [&](Spot& spot) {
            if (row.prepare) row.prepare(spot);
            Before before;
            if (spot.focused) {
                Control& c = spot.control();
                before.text = Plain(c.GetWindowText());
                if (auto* combo = dynamic_cast<ComboBoxControl*>(&c))
                    before.choice = combo->GetCurSel();
                if (auto* b = dynamic_cast<ButtonControl*>(&c)) before.check = b->GetCheck();
            }
            // The row's key goes to its control: it has the keyboard, in the model and the
            // window (off Wayland, whose compositor alone gives the keyboard).
            if (spot.focused && !qttest::OnWayland() && !ListOpen(spot)) {
                ASSERT_TRUE(spot.focused->IsUsable()) << "the row's control takes no input";
                ASSERT_EQ(spot.dialog.GetFocus(), spot.focused) << "the row's control has no focus";
                ASSERT_TRUE(ShowsTheFocus(QApplication::focusWidget(), spot.widget()))
                    << "the row's control does not have the keyboard";
            }
            before.page = sheet.GetActiveIndex();
            before.focus = spot.dialog.GetFocus();
            Type(*row.key, spot.window);
            acted = true;
            endedAfterKey = sheet.IsEnded();
            EXPECT_EQ(row.expect(spot, before), "");
            if (spot.Ended() || !spot.focused || !Holds(spot.dialog, spot.focused)) return;
            EXPECT_EQ(ModelAgainstWidget(spot.control()), "");
            if (Control* focus = spot.dialog.GetFocus()) {
                EXPECT_EQ(ModelAgainstWidget(*focus), "");
                if (!qttest::OnWayland() && spot.window.isActiveWindow()) {
                    EXPECT_TRUE(
                        ShowsTheFocus(QApplication::focusWidget(), QtHost::WidgetOfControl(*focus)))
                        << "the model's focus (" << focus->GetDlgCtrlID() << " "
                        << focus->GetWindowText() << ") is not where the window shows it ("
                        << (QApplication::focusWidget()
                                ? QApplication::focusWidget()->metaObject()->className()
                                : "nothing")
                        << ")";
                }
            }
        });
        delete unasked;
    };
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_TRUE(boxes.empty()) << "a box came up: " << boxes.front();
    EXPECT_TRUE(acted);
    const bool ends = EndsHere(row.ends, windowManager);
    EXPECT_EQ(endedAfterKey, ends) << (ends ? "the program did not end" : "the program ended");
}

std::vector<std::size_t> AllRows() {
    std::vector<std::size_t> rows(Rows().size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryControl, KeyTable, ::testing::ValuesIn(AllRows()), RowName);

}  // namespace
