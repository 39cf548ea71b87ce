// The Qt host shows the model as widgets offscreen: grabs, data both ways, virtual lists, PDF.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/qt/QtHost.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowWidgets.h"
#include "resources/Templates.h"
#include "tests/platform/qt/GrabCheck.h"
#include "tests/platform/qt/PrintDialogs.h"
#include "tests/platform/qt/TestApplication.h"
#include "tests/platform/ui/TestDialogs.h"
#include "tests/platform/qt/WidgetFor.h"
#include "tests/platform/qt/WindowStates.h"

using namespace platform::ui;
using namespace testui;

namespace {

std::string OutPath(const std::string& name) {
    const char* dir = std::getenv("VARNIX_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

using qttest::DarkPixels;

void Type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// A dialog of one multi-line edit (id 1) of the given size.
DialogTemplate OneMultiLineEdit(int id, const char* caption, int width, int height) {
    return {id, caption, width + 20, 60, "MS Shell Dlg", 8, {
        {ControlType::Edit, 1, 7, 7, width, height,
         ES_MULTILINE | WS_VSCROLL | WS_BORDER | WS_TABSTOP, ""},
    }, WS_CAPTION | WS_SYSMENU};
}

class QtHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qttest::EnsureApplication("qt_host_tests");
    }
    platform::qt::QtHost host;
    ScopedHost useHost{host};
    Application app{"Varnix"};
};

TEST_F(QtHostTest, TestDialogShowsItsTextsAndExchangesDataBothWays) {
    TestDialog dlg;
    dlg.m_strName = "probe";
    QImage shot;
    host.SetModalHook([&](Dialog& d) {
        auto* name = WidgetFor<QLineEdit>(host, d, IDC_NAME);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "probe");  // model to widget
        d.SetDlgItemText(IDC_STATUS, "Connected");
        name->selectAll();
        Type(name, "typed");  // widget to model, as the user types
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), "typed");
        auto* code = WidgetFor<QLineEdit>(host, d, IDC_CODE);
        Type(code, "ab");
        EXPECT_EQ(code->text(), "AB");  // the model's upper-casing shows in the widget
        shot = host.Grab(d);
        EXPECT_EQ(qttest::TextIsDrawn(host, d, IDC_STATUS), "");
        WidgetFor<QPushButton>(host, d, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "typed");
    EXPECT_EQ(dlg.m_strCode, "AB");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(platform::qt::ToQt(OutPath("qt-test-dialog.png")), "PNG"));
    EXPECT_GT(DarkPixels(shot), 500);
    EXPECT_EQ(host.WidgetOf(dlg), nullptr);  // the window went with the run
}

TEST_F(QtHostTest, MouseAndKeysOnWidgetsAreTheModelsClicksAndKeys) {
    TestDialog dlg;
    host.SetModalHook([&](Dialog& d) {
        auto* list = d.GetControl<ReportListControl>(IDC_LIST);
        auto* view = host.WidgetOf(d)->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        QRect cell = view->visualRect(view->model()->index(1, 0));
        QMouseEvent press(QEvent::MouseButtonPress, cell.center(),
                          view->viewport()->mapToGlobal(cell.center()), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        EXPECT_EQ(list->GetSelectedItems(), std::vector<int>{1});
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(view, &down);
        EXPECT_EQ(list->GetSelectedItems(), std::vector<int>{2});
        EXPECT_TRUE(view->selectionModel()->isRowSelected(2, QModelIndex()));
        EXPECT_FALSE(view->selectionModel()->isRowSelected(1, QModelIndex()));
        auto* count = WidgetFor<QLineEdit>(host, d, IDC_COUNT);
        count->selectAll();
        Type(count, "x");
        host.SetModalHook(nullptr);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter presses OK; the bad integer's box would block, so answer it from a timer.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                EXPECT_EQ(box->text(), "Enter an integer.");
                // A box of fixed size asks for no maximise button.
                EXPECT_TRUE(box->windowFlags() & Qt::CustomizeWindowHint);
                EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
                box->button(QMessageBox::Ok)->click();
            }
        });
        QApplication::sendEvent(count, &enter);
        EXPECT_FALSE(d.IsEnded());  // the box was shown and the dialog stays open
        count->selectAll();
        Type(count, "9");
        QApplication::sendEvent(count, &enter);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nCount, 9);
}

TEST_F(QtHostTest, EditorOverAListCellIsALineEditOverTheRealCell) {
    TestDialog dlg;
    std::vector<std::string> events;
    host.SetModalHook([&](Dialog& d) {
        auto* view = host.WidgetOf(d)->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        QApplication::setActiveWindow(host.WidgetOf(d));
        // The cell is found by the list's own hit test from a click's pixel.
        const QRect cell = view->visualRect(view->model()->index(1, 1));
        auto* list = d.GetControl<ReportListControl>(IDC_LIST);
        int subItem = -1;
        const QPoint click = cell.center() + QPoint(0, list->GetHeaderHeight());
        ASSERT_EQ(list->HitTest({click.x(), click.y()}, &subItem), 1);
        ASSERT_EQ(subItem, 1);
        CellEditor* editor = EditCell(d, IDC_LIST, 1, subItem);
        ASSERT_NE(editor, nullptr);
        auto* line = qobject_cast<QLineEdit*>(platform::qt::QtHost::WidgetOfControl(*editor));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->parentWidget(), view->viewport());
        EXPECT_EQ(line->geometry(), cell);
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->text(), platform::qt::ToQt(list->GetItemText(1, 1)));
        EXPECT_TRUE(line->hasFocus());
        QTest::keyClicks(line, "77");
        EXPECT_EQ(editor->GetWindowText(), "77");  // the typed text replaced the selected one
        QTest::keyClick(line, Qt::Key_Return);
        QTest::keyClick(line, Qt::Key_Escape);
        EXPECT_FALSE(d.IsEnded());
        QTest::mouseClick(WidgetFor<QLineEdit>(host, d, IDC_NAME), Qt::LeftButton);
        events = editor->events;
        d.RemoveControl(editor);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "esc", "focus lost"}));
}

TEST_F(QtHostTest, WindowsCarryTheProgramsIconAndTheFolderPickerTheStylesIcons) {
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    TestDialog dlg;
    host.SetModalHook([&](Dialog& d) {
        EXPECT_FALSE(host.WidgetOf(d)->windowIcon().isNull());
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
    bool checked = false;
    host.SetFileDialogHook([&](QFileDialog& picker) {
        ASSERT_NE(picker.iconProvider(), nullptr);
        EXPECT_FALSE(picker.iconProvider()->icon(QAbstractFileIconProvider::Folder).isNull());
        EXPECT_FALSE(picker.iconProvider()->icon(QFileInfo("/")).isNull());
        checked = true;
        picker.reject();
    });
    EXPECT_EQ(host.ChooseFolder("Select Directory", "/"), std::nullopt);
    EXPECT_TRUE(checked);
}

// A multi-line edit shows a new text from its first line, the caret before it, however long the
// text; the program's SetSel puts the caret at the selection's end and the box scrolls to it
// (SetSel at the text's length shows its end), and ReplaceSel leaves the caret after the text
// it put in.
TEST_F(QtHostTest, AMultiLineEditShowsANewTextFromItsFirstLineAndScrollsToTheProgramsCaret) {
    Dialog dialog(OneMultiLineEdit(90002, "Lines", 100, 24));
    host.SetModalHook([&](Dialog& d) {
        auto* box = WidgetFor<QPlainTextEdit>(host, d, 1);
        auto* edit = d.GetControl<EditControl>(1);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(edit, nullptr);
        auto firstShown = [&] {
            QCoreApplication::processEvents();
            return box->cursorForPosition(QPoint(2, 2)).block().text().toStdString();
        };
        std::string text;
        for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
        edit->SetWindowText(text);
        EXPECT_EQ(firstShown(), "line 1");
        EXPECT_EQ(box->textCursor().position(), 0);
        const int n = static_cast<int>(text.size());
        edit->SetSel(n, n);
        EXPECT_TRUE(box->textCursor().atEnd());
        EXPECT_NE(firstShown(), "line 1");
        EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
        edit->SetSel(0, 6);  // "line 1" selected, back in view
        EXPECT_EQ(box->textCursor().selectedText().toStdString(), "line 1");
        EXPECT_EQ(firstShown(), "line 1");
        edit->SetSel(n, n);
        edit->ReplaceSel("line 41\r\n");
        EXPECT_TRUE(box->textCursor().atEnd());
        EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
        // Parts appended one after the other (a line break split between two of them too) add
        // up to the model's text in the widget, the box at the last line.
        edit->SetWindowText("");
        std::string whole;
        for (int i = 0; i < 300; ++i) {
            const std::string part = i % 7 == 3 ? "\r" : i % 7 == 4 ? "\n" : "part " + std::to_string(i) + (i % 5 ? "" : "\r\n");
            const int end = static_cast<int>(edit->GetWindowText().size());
            edit->SetSel(end, end);
            edit->ReplaceSel(part);
            whole += part;
        }
        EXPECT_EQ(edit->GetWindowText(), whole);
        EXPECT_EQ(platform::qt::FromQt(box->toPlainText()), [&] {
            std::string shown;
            for (std::size_t i = 0; i < whole.size(); ++i)
                if (!(whole[i] == '\r' && i + 1 < whole.size() && whole[i + 1] == '\n')) shown += whole[i];
            return shown;
        }());
        EXPECT_TRUE(box->textCursor().atEnd());
        EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
        // A note of one line and its line break: the note shows, not the empty line after it.
        edit->SetWindowText("PAINTED\r\n");
        EXPECT_EQ(firstShown(), "PAINTED");
        EXPECT_EQ(box->textCursor().position(), 0);
        EXPECT_EQ(box->verticalScrollBar()->value(), 0);
        d.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    host.SetModalHook(nullptr);
}

// A box that shows a long line in pieces (a note of 2,500 characters) and the box's field
// hold one selection: the keyboard's whole-text selection is the whole text, the program's
// selection shows where it is, and the caret the user moves is the field's, across the breaks
// between the pieces and over a character of two bytes, for what is typed and what the
// program replaces.
TEST_F(QtHostTest, ALongLineInPiecesHasOneSelectionInTheBoxAndItsField) {
    Dialog dialog(OneMultiLineEdit(90003, "Note", 140, 40));
    host.SetModalHook([&](Dialog& d) {
        auto* box = WidgetFor<QPlainTextEdit>(host, d, 1);
        auto* edit = d.GetControl<EditControl>(1);
        ASSERT_TRUE(box && edit);
        std::string line;
        for (int i = 0; i < 2500; ++i) line += static_cast<char>('a' + i % 26);
        const std::string text = line + "\r\nnext \xC3\xA9 line";  // "é": two bytes
        const int n = static_cast<int>(text.size());
        edit->SetWindowText(text);
        ASSERT_EQ(box->blockCount(), 4) << "three pieces and the next line";
        const auto selection = [&] {
            int start = 0, end = 0;
            edit->GetSel(start, end);
            return std::to_string(start) + "-" + std::to_string(end);
        };
        const auto shown = [&] {
            const QTextCursor cursor = box->textCursor();
            return std::to_string(cursor.selectionStart()) + "-" +
                   std::to_string(cursor.selectionEnd());
        };
        // The document holds a break after each full piece: the text's position 1030 shows
        // at 1031, 2050 at 2052, the end (2,512 characters) at 2514.
        d.GoToDlgCtrl(edit);
        EXPECT_EQ(selection(), "0-" + std::to_string(n));
        EXPECT_EQ(shown(), "0-2514");
        edit->SetSel(1030, 2050);
        EXPECT_EQ(shown(), "1031-2052");
        const struct {
            const char* keys;
            std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> press;
            int repeat;
            std::string selection;
        } moves[] = {
            {"Ctrl+End", {{Qt::Key_End, Qt::ControlModifier}}, 1, std::to_string(n) + "-" + std::to_string(n)},
            {"Ctrl+Home", {{Qt::Key_Home, Qt::ControlModifier}}, 1, "0-0"},
            {"Right", {{Qt::Key_Right, {}}}, 1025, "1025-1025"},
            {"Shift+Right", {{Qt::Key_Right, Qt::ShiftModifier}}, 1024, "1025-2049"},
            {"Ctrl+End, Left", {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Left, {}}}, 1,
             std::to_string(n - 1) + "-" + std::to_string(n - 1)},
            {"Left past the é", {{Qt::Key_Left, {}}}, 5,  // "é line" less the "e" already passed
             std::to_string(n - 7) + "-" + std::to_string(n - 7)},
        };
        for (const auto& move : moves) {
            SCOPED_TRACE(move.keys);
            for (int i = 0; i < move.repeat; ++i)
                for (const auto& [key, modifiers] : move.press) QTest::keyClick(box, key, modifiers);
            EXPECT_EQ(selection(), move.selection);
        }
        // Typed at the caret before the é, and the program's text after it.
        QTest::keyClicks(box, "X");
        edit->ReplaceSel("Y");
        EXPECT_EQ(edit->GetWindowText(), line + "\r\nnext XY\xC3\xA9 line");
        EXPECT_EQ(selection(), std::to_string(n - 5) + "-" + std::to_string(n - 5));
        EXPECT_EQ(shown(), "2510-2510");
        // The keyboard's entry again: what is typed replaces the whole text.
        d.GoToDlgCtrl(edit);
        QTest::keyClicks(box, "Z");
        EXPECT_EQ(edit->GetWindowText(), "Z");
        EXPECT_EQ(box->toPlainText(), "Z");
        d.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    host.SetModalHook(nullptr);
}

TEST(QtFileFilter, NamesEachFilterOnce) {
    struct Case {
        const char* filter;
        const char* qt;
    };
    const Case cases[] = {
        {"Binary Files (*.bin)|*.bin||", "Binary Files (*.bin)"},
        {"Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||", "Binary Files (*.bin);;All Files (*)"},
        {"Data|*.csv;*.txt||", "Data (*.csv *.txt)"},
        {"Reports (*.dat)|*.DAT||", "Reports (*.dat) (*.DAT)"},  // other patterns than named
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::qt::QtFileFilter(c.filter).toStdString(), c.qt) << c.filter;
}

TEST_F(QtHostTest, ModelessWindowClosedByTheUserFreesItself) {
    struct Viewer : TestDialog {
        bool* gone;
        explicit Viewer(bool* g) : gone(g) {}
        void PostNcDestroy() override {
            *gone = true;
            delete this;
        }
    };
    bool gone = false;
    auto* v = new Viewer(&gone);
    ASSERT_TRUE(v->Create());
    QWidget* w = host.WidgetOf(*v);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(host.Grab(*v).isNull());
    w->close();  // the close box: Cancel, which destroys a modeless window
    EXPECT_TRUE(gone);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window without controls (the host) brings its client area up after the window itself; a
// control added to it later still shows.
TEST_F(QtHostTest, EmptyWindowShowsItsAreaOnceRunningAndControlsAddedLater) {
    DialogTemplate empty;
    empty.caption = "Empty";
    empty.cx = 185;
    empty.cy = 40;
    Dialog dlg(empty);
    host.SetModalHook([&](Dialog& d) {
        QWidget* window = host.WidgetOf(d);
        ASSERT_NE(window, nullptr);
        auto* area = window->findChild<platform::qt::ClientArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->isVisible());
        d.AddControl(std::make_unique<ButtonControl>(ControlType::Button, 1001,
                                                     BS_PUSHBUTTON | WS_TABSTOP, "Later"),
                     Rect{10, 10, 90, 30});
        auto* button = WidgetFor<QPushButton>(host, d, 1001);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(QtHostTest, TimersFireInsideTheModalRun) {
    TestDialog dlg;
    dlg.timerPeriodMs = 5;
    host.SetModalHook([&](Dialog& d) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (dlg.timerTicks >= 2) loop.quit();
        });
        poll.start(1);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a bound, not a measurement
        loop.exec();
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_GE(dlg.timerTicks, 2);
}

TEST_F(QtHostTest, SheetWithTwoPagesShowsEachPage) {
    TestPage one(PageOneTemplate()), two(PageTwoTemplate());
    PropertySheet sheet("Options");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    QImage first, second;
    host.SetModalHook([&](Dialog&) {
        first = host.Grab(sheet);
        EXPECT_EQ(qttest::TextIsDrawn(host, one, IDC_APPLY), "");
        auto* tabs = host.WidgetOf(sheet)->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "First");
        tabs->setCurrentIndex(1);  // the user's click on the second tab
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(two.inits, 1);
        second = host.Grab(sheet);
        EXPECT_EQ(qttest::TextIsDrawn(host, two, IDC_ENABLE), "");
        EXPECT_TRUE(host.GrabToPng(two, OutPath("qt-sheet-page-two-only.png")));
        sheet.ClickButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    first.save(platform::qt::ToQt(OutPath("qt-sheet-page-one.png")), "PNG");
    second.save(platform::qt::ToQt(OutPath("qt-sheet-page-two.png")), "PNG");
    EXPECT_GT(DarkPixels(first), 300);
    EXPECT_GT(DarkPixels(second), 300);
    EXPECT_NE(first, second);
}

TEST_F(QtHostTest, VirtualListAsksOnlyForTheRowsItShows) {
    struct BigList : Dialog {
        BigList()
            : Dialog(DialogTemplate{1,
                                    "Rows",
                                    200,
                                    150,
                                    "MS Shell Dlg",
                                    8,
                                    {{ControlType::ReportList, 10, 5, 5, 190, 140,
                                      LVS_REPORT | LVS_OWNERDATA, ""}}}) {}
        int asked = 0;
        int headerItems = 0;
        bool OnInitDialog() override {
            auto* l = GetControl<ReportListControl>(10);
            l->SetHeaderItemPainter(
                [this](Canvas& c, const Rect& r, int, const std::string& text, bool) {
                    ++headerItems;
                    c.FillRect(r, Color{200, 200, 200});
                    c.DrawText(r, kAlignLeft | kAlignVCenter, text);
                });
            l->SetHeaderItemOwnerDraw(0);
            l->SetHeaderItemOwnerDraw(1);
            l->InsertColumn(0, "ID", LVCFMT_LEFT, 80);
            l->InsertColumn(1, "Value", LVCFMT_RIGHT, 80);
            l->SetItemCount(100000);
            return Dialog::OnInitDialog();
        }
        void OnText(NotifyInfo& info, LResult* r) {
            ++asked;
            *info.text = std::to_string(info.item) + ":" + std::to_string(info.subItem);
            *r = 0;
        }
        const MessageMap& GetMessageMap() const override {
            static const MessageMap map{Handle(Notify::GetDisplayText, 10, &BigList::OnText)};
            return map;
        }
    } dlg;
    host.SetModalHook([&](Dialog& d) {
        QImage shot = host.Grab(d);
        EXPECT_GT(dlg.asked, 0);
        EXPECT_LT(dlg.asked, 400);      // a screenful of cells, not 200,000
        EXPECT_GE(dlg.headerItems, 2);  // the owner drew the header
        auto* l = d.GetControl<ReportListControl>(10);
        l->EnsureVisible(99999, false);
        l->SetItemState(99999, LVIS_SELECTED, LVIS_SELECTED);
        auto* view = host.WidgetOf(d)->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->selectionModel()->isRowSelected(99999, QModelIndex()));
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(QtHostTest, PrintsDrawingsToPdf) {
    std::string pdf = OutPath("qt-print-test.pdf");
    std::remove(pdf.c_str());
    host.SetPrintToPdf(pdf);
    PrintJob job;
    job.title = "Readings";
    job.pages.push_back({Image(), [](Canvas& c) {
                             c.SetFont("DejaVu Sans", c.Height() / 40);
                             c.DrawText(PointF{100, 200}, "Thickness 12.34 mm");
                             c.DrawLine({100, 300}, {1000, 300});
                         }});
    job.pages.push_back({Image(40, 20, 0xFF000000), nullptr});
    EXPECT_EQ(host.Print(job), PrintResult::Printed);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_EQ(qttest::PdfPageCount(platform::qt::ToQt(pdf)), 2);
    EXPECT_EQ(host.Print(PrintJob{}), PrintResult::Failed);
    // A file that cannot be written takes no page: the print failed.
    host.SetPrintToPdf(OutPath("no-such-folder/qt-print-test.pdf"));
    EXPECT_EQ(host.Print(job), PrintResult::Failed);
}

// Where no printer is installed (this machine and CI's) the print dialog shows all the same and
// offers printing to a PDF file: the user types the file's name and presses Print, and the
// file holds the job's pages; a range chosen on the Copies tab gives those pages only; Cancel
// prints nothing. (CUPS_SERVER names no server, so that a machine with printers is like them.)
TEST_F(QtHostTest, WithoutAPrinterThePrintDialogShowsAndPrintsToAPdfFile) {
    ::setenv("CUPS_SERVER", "/nonexistent/varnix-no-cups.sock", 1);
    PrintJob job;
    job.title = "Numbered";
    for (int i = 1; i <= 3; ++i)
        job.pages.push_back({Image(), [i](Canvas& c) {
                                 c.SetFont("DejaVu Sans", c.Height() / 30);
                                 c.DrawText(PointF{100, 200}, "Page number " + std::to_string(i));
                             }});
    const QString pdf = platform::qt::ToQt(OutPath("qt-print-dialog.pdf"));
    QFile::remove(pdf);
    auto seen = std::make_shared<qttest::PrintDialogSeen>();
    qttest::AnswerNextPrintDialog({pdf, 0, 0, platform::qt::ToQt(OutPath("qt-print-dialog.png"))},
                                  seen);
    EXPECT_EQ(host.Print(job), PrintResult::Printed);
    EXPECT_TRUE(seen->shown);
    EXPECT_TRUE(seen->answered);
    EXPECT_EQ(seen->printers, "Print to File (PDF)");
    EXPECT_EQ(seen->printer, "Print to File (PDF)");
    EXPECT_TRUE(seen->grabbed);
    EXPECT_EQ(qttest::PdfPageCount(pdf), 3);
    EXPECT_EQ(qttest::PdfPageText(pdf, 3), "Page number 3");

    QFile::remove(pdf);
    seen = std::make_shared<qttest::PrintDialogSeen>();
    qttest::AnswerNextPrintDialog({pdf, 2, 3, {}}, seen);
    EXPECT_EQ(host.Print(job), PrintResult::Printed);
    EXPECT_TRUE(seen->answered);
    EXPECT_EQ(qttest::PdfPageCount(pdf), 2);
    EXPECT_EQ(qttest::PdfPageText(pdf, 1), "Page number 2");

    QFile::remove(pdf);
    seen = std::make_shared<qttest::PrintDialogSeen>();
    qttest::AnswerNextPrintDialog({}, seen);
    EXPECT_EQ(host.Print(job), PrintResult::Cancelled);
    EXPECT_TRUE(seen->shown);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(QtHostTest, EveryProgramTemplateRendersAtItsSize) {
    for (const DialogTemplate* t : resources::AllDialogTemplates()) {
        Dialog d(*t);
        QImage shot = host.Grab(d);  // shown for the moment as a plain dialog
        ASSERT_FALSE(shot.isNull()) << "dialog " << t->id;
        BaseUnits u = host.DialogBaseUnits(t->fontName, t->fontPointSize);
        EXPECT_EQ(shot.width(), u.XToPixels(t->cx)) << "dialog " << t->id;
        shot.save(platform::qt::ToQt(OutPath("template-" + std::to_string(t->id) + ".png")), "PNG");
    }
}

TEST_F(QtHostTest, BaseUnitsFollowTheApplicationFont) {
    const BaseUnits before = host.DialogBaseUnits("MS Shell Dlg", 8);
    EXPECT_EQ(host.DialogBaseUnits("MS Shell Dlg", 8), before);
    EXPECT_EQ(host.DialogBaseUnits("MS Shell Dlg", 16),
              platform::qt::QtHost::BaseUnitsOf(platform::qt::QtHost::DialogFont("MS Shell Dlg", 16)));
    const QFont original = QApplication::font();
    QFont wide = original;
    wide.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    QApplication::setFont(wide);
    const BaseUnits after = host.DialogBaseUnits("MS Shell Dlg", 8);
    QApplication::setFont(original);
    EXPECT_GT(after.baseX, before.baseX);
    EXPECT_EQ(host.DialogBaseUnits("MS Shell Dlg", 8), before);
}

TEST_F(QtHostTest, ShellOpenHandsThePathToXdgOpenAsOneArgument) {
    // A stand-in opener, first in PATH, writes the arguments it got.
    const std::string bin = OutPath("shell-open-bin");
    const std::string got = bin + "/arguments";
    std::filesystem::remove_all(bin);
    std::filesystem::create_directories(bin);
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '[%s]' \"$@\" > '" << got << ".part'\nmv '" << got
               << ".part' '" << got << "'\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    const std::string name = "-report of $(touch shell-open-x); `touch shell-open-y`.pdf";
    EXPECT_TRUE(host.ShellOpen(name));
    for (int i = 0; i < 1000 && !std::filesystem::exists(got); ++i) usleep(10000);
    std::ifstream in(got);
    std::string arguments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One argument, the name as it stands; "./" keeps a leading '-' from reading as an option.
    EXPECT_EQ(arguments, "[./" + name + "]");
    EXPECT_FALSE(std::filesystem::exists("shell-open-x"));
    EXPECT_FALSE(std::filesystem::exists("shell-open-y"));

    // No opener installed: the call says so at once.
    std::filesystem::remove(bin + "/xdg-open");
    setenv("PATH", bin.c_str(), 1);
    EXPECT_FALSE(host.ShellOpen("/data/report.pdf"));
    setenv("PATH", oldPath.c_str(), 1);
}

// On Wayland a window goes only once the compositor has shown its last frame: Qt 6.4 destroys
// a frame still on its way as the window hides, while the frame's answer may be coming in on
// its own thread, and the two together abort the program in libwayland. Each kind of window
// the host shows (a modal dialog that ends, a modeless one that is destroyed, a message box, a
// file chooser, a menu) is painted and closed at once, again and again; the compositor's log
// then shows no surface destroyed with a frame of it unanswered. The Wayland run's own test.
TEST_F(QtHostTest, OnWaylandAWindowGoesOnlyOnceItsLastFrameWasShown) {
    ASSERT_TRUE(qttest::OnWayland()) << "runs on a Wayland session only";
    const auto paintAndWait = [](QWidget* window) {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->repaint();  // a frame on its way as the window goes
    };
    host.SetModalHook([&](Dialog& d) {
        paintAndWait(host.WidgetOf(d));
        d.EndDialog(IDOK);
    });
    host.SetFileDialogHook([&](QFileDialog& chooser) {
        paintAndWait(&chooser);
        chooser.reject();
    });
    for (int round = 0; round < 8; ++round) {
        TestDialog modal;
        EXPECT_EQ(modal.DoModal(), IDOK);

        TestDialog modeless;
        ASSERT_TRUE(modeless.Create());
        paintAndWait(host.WidgetOf(modeless));
        auto* media = WidgetFor<QComboBox>(host, modeless, IDC_MEDIA);
        ASSERT_NE(media, nullptr);
        media->showPopup();
        paintAndWait(media->view()->window());
        media->hidePopup();
        modeless.DestroyWindow();

        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            paintAndWait(box);
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(host.MessageBox("Probe", "Last frame", MB_OK), IDOK);

        FileDialogOptions open;
        open.title = "Open";
        EXPECT_FALSE(host.ChooseOpenFile(open).has_value());

        platform::qt::HidesAfterLastFrame<QMenu> menu;  // as the windows' menu is
        menu.addAction("Probe");
        QTimer::singleShot(0, [&] {
            paintAndWait(&menu);
            menu.hide();
        });
        menu.exec(QPoint(100, 100));
    }
    host.SetModalHook(nullptr);
    host.SetFileDialogHook(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(200);  // the compositor logs the last requests
    const qttest::SurfacesClosed seen = qttest::WhatTheCompositorSawClose("Last frame");
    EXPECT_GE(seen.closed, 8 * 6);
    EXPECT_TRUE(seen.withFrameOnItsWay.empty())
        << seen.withFrameOnItsWay.size() << " surfaces went with a frame on its way, the first: "
        << seen.withFrameOnItsWay.front();
}

TEST(QtText, FileTextIsUtf8OrElseLatin1) {
    EXPECT_EQ(platform::qt::ToQt("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(platform::qt::ToQt("caf\xe9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(platform::qt::WithoutMnemonic("&Save && Close"), "Save & Close");
}

}  // namespace
