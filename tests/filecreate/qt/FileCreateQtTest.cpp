// File creation in real windows (Qt host, offscreen): the choice page and the older dialogs
// are grabbed to PNGs with every control inside its window and its text drawn, and a user
// picks a product and a type with the keyboard, types the fields, clicks Create File,
// answers the overwrite question and finds the file; Enter in MANUAL's Id list starts a line
// at the caret the user moved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>

#include "filecreate/AutoLabelerDlg.h"
#include "filecreate/FileCreateTypePage.h"
#include "filecreate/LocationNamesDlg.h"
#include "filecreate/NotesDialog.h"
#include "filecreate/UfhDialogs.h"
#include "filecreate/OlderDialogs.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtText.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "tests/filecreate/qt/FileCreateQtSupport.h"
#include "tests/platform/qt/GrabCheck.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/WidgetFor.h"

namespace {

using namespace platform::ui;
using fctest::GrabPath;

// Answers the next message box: checks its text begins as expected and presses the button.
void AnswerNextBox(const QString& begins, QMessageBox::StandardButton button,
                   std::vector<QString>& seen) {
    qttest::AnswerNextBox([=, &seen](QMessageBox& box) {
        seen.push_back(box.text());
        EXPECT_TRUE(box.text().startsWith(begins)) << box.text().toStdString();
        return button;
    });
}

// Opens a drop-down list with a click and clicks one of its items, as a user picks a type.
void PickFromList(QComboBox* combo, int index) {
    QTest::mouseClick(combo, Qt::LeftButton);
    // A list just opened ignores a release as quick as a double click's.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QAbstractItemView* view = combo->view();
    const QRect item = view->visualRect(combo->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
}

// Every control lies inside the window and every text of a label or button is drawn.
void ExpectControlsInsideWithText(platform::qt::QtHost& host, Dialog& d) {
    const Rect client = d.GetClientRect();
    for (const auto& c : d.Controls()) {
        if (!c->IsWindowVisible()) continue;
        Rect r = c->GetWindowRect();
        SCOPED_TRACE(c->GetDlgCtrlID());
        // A drop-down list's rectangle holds its open list; the closed box is what shows.
        if (c->Type() == ControlType::ComboBox) {
            auto* combo = WidgetFor<QComboBox>(host, d, c->GetDlgCtrlID());
            ASSERT_NE(combo, nullptr);
            r.bottom = combo->geometry().bottom() + 1;
        }
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, client.right);
        EXPECT_LE(r.bottom, client.bottom);
        const bool hasText = c->Type() == ControlType::Static || c->Type() == ControlType::Button;
        if (hasText && !c->GetWindowText().empty()) {
            EXPECT_EQ(qttest::TextIsDrawn(host, d, c->GetDlgCtrlID()), "");
        }
    }
}

// A field's text as a plain-text box holds it (LF line ends).
std::string AsShownLf(std::string text) {
    std::erase(text, '\r');
    return text;
}

using FileCreateQt = fctest::FileCreateQtTest;

TEST_F(FileCreateQt, TheOlderDialogsShowEveryControlWithItsText) {
    CFileTypeLinear linear;
    CFileType2D twoD;
    CFileType3D threeD;
    CFileTypeBoiler boiler;
    const std::pair<COlderFileTypeDialog*, const char*> dialogs[] = {
        {&linear, "older-linear.png"},
        {&twoD, "older-2d.png"},
        {&threeD, "older-3d.png"},
        {&boiler, "older-boiler.png"},
    };
    for (const auto& entry : dialogs) {
        // Named apart: clang before 16 lets no lambda capture a structured binding.
        COlderFileTypeDialog* dlg = entry.first;
        const char* png = entry.second;
        SCOPED_TRACE(png);
        dlg->m_strProduct = "Color Corrosion Gage";
        qt.SetModalHook([&](Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDOK), "&Create File");
            EXPECT_EQ(d.GetDlgItemText(IDCANCEL), "Cancel");
            EXPECT_EQ(d.GetDlgItemText(IDC_FC_LABEL_FILENAME), "File Name");
            EXPECT_TRUE(qt.GrabToPng(d, GrabPath(png)));
            ExpectControlsInsideWithText(qt, d);
            QTest::keyClick(qt.WidgetOf(d), Qt::Key_Escape);
        });
        EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    }
}

TEST_F(FileCreateQt, AUserCreatesALinearFileAndIsAskedBeforeItIsReplaced) {
    fctest::WriteFile(DataPath("PIPE1.CSV"), "old file\r\n");
    CFileCreateTypePage page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    std::vector<QString> boxes;
    bool dialogSeen = false;
    qt.SetModalHook([&](Dialog& d) {
        if (&d == &sheet) {
            ASSERT_TRUE(qt.GrabToPng(page, GrabPath("choice-page.png")));
            ExpectControlsInsideWithText(qt, page);
            auto* products = WidgetFor<QComboBox>(qt, page, IDC_FC_COMBO_PRODUCT);
            auto* types = WidgetFor<QComboBox>(qt, page, IDC_FC_COMBO_TYPE);
            ASSERT_NE(products, nullptr);
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(products->count(), 2);
            EXPECT_EQ(products->currentText(), "Color Corrosion Gage");
            EXPECT_EQ(types->count(), 4);
            // The first type of the older model, LINEAR, chosen with the keyboard: its dialog
            // runs inside this key press.
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            EXPECT_TRUE(dialogSeen);
            EXPECT_EQ(types->currentIndex(), -1);
            EXPECT_EQ(page.GetControl<ComboBoxControl>(IDC_FC_COMBO_TYPE)->GetCurSel(), -1);
            sheet.PressButton(IDOK);
            return;
        }
        dialogSeen = true;
        ASSERT_NE(dynamic_cast<CFileTypeLinear*>(&d), nullptr);
        EXPECT_EQ(d.GetWindowText(), "LINEAR");
        auto* name = WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_FILENAME);
        auto* start = WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_START);
        auto* end = WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_END);
        auto* create = WidgetFor<QPushButton>(qt, d, IDOK);
        ASSERT_TRUE(name && start && end && create);
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, "pipe1");
        EXPECT_EQ(name->text(), "PIPE1");  // the edit takes capitals
        QTest::keyClicks(start, "1");
        QTest::keyClicks(end, "100");
        ASSERT_TRUE(qt.GrabToPng(d, GrabPath("older-linear-filled.png")));
        // First No: the old file stays and the dialog closes.
        AnswerNextBox("File already exists. Do you want to overwrite?", QMessageBox::No, boxes);
        QTest::mouseClick(create, Qt::LeftButton);
        EXPECT_TRUE(d.IsEnded());
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    EXPECT_EQ(DataFile("PIPE1.CSV"), "old file\r\n");
    EXPECT_EQ(boxes.size(), 1u);

    // Again, and Yes: the file is written and the success box names it.
    CFileTypeLinear dlg;
    dlg.m_strProduct = "Color Corrosion Gage";
    dlg.m_strFileType = "LINEAR";
    qt.SetModalHook([&](Dialog& d) {
        QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_FILENAME), "pipe1");
        QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_START), "1");
        QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_END), "100");
        AnswerNextBox("File already exists", QMessageBox::Yes, boxes);
        QTimer::singleShot(0, [&] {
            AnswerNextBox("Successfully created file  PIPE1.CSV", QMessageBox::Ok, boxes);
        });
        // Enter presses the default button, Create File.
        QTest::keyClick(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_END), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(DataFile("PIPE1.CSV"),
              fctest::ReadFile(fctest::SourceDir() + "/golden/OLDER_LINEAR_PIPE1.CSV"));
}

// MANUAL's Id list is a multi-line box where Enter starts a line. The keyboard's way back in
// (Shift+Tab, Tab) selects the whole list; a caret move after it (End, Ctrl+End, a click
// below the text) is where the next Enter and the letters after it go, the box and the
// dialog holding one text, one selection and one caret at every step.
TEST_F(FileCreateQt, EnterInTheIdListStartsALineAtTheCaretTheUserMoved) {
    const struct {
        const char* how;
        std::function<void(QPlainTextEdit*)> move;
    } moves[] = {
        {"End", [](QPlainTextEdit* box) { QTest::keyClick(box, Qt::Key_End); }},
        {"Ctrl+End",
         [](QPlainTextEdit* box) { QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier); }},
        {"a click below the text",
         [](QPlainTextEdit* box) {
             QWidget* lines = box->viewport();
             QTest::mouseClick(lines, Qt::LeftButton, {},
                               QPoint(lines->width() / 2, lines->height() - 4));
         }},
    };
    for (const auto& entry : moves) {
        SCOPED_TRACE(entry.how);
        CFileTypeManualTALVO dlg;
        dlg.m_strProduct = "TALVO 9";
        dlg.m_strFileType = "MANUAL";
        qt.SetModalHook([&](Dialog& d) {
            auto* box = WidgetFor<QPlainTextEdit>(qt, d, IDC_FC_EDIT_ID_LIST);
            auto* ids = d.GetControl<EditControl>(IDC_FC_EDIT_ID_LIST);
            ASSERT_TRUE(box && ids);
            // The box and the dialog's field show one text and one selection.
            const auto same = [&] {
                const std::string text = ids->GetWindowText();
                int start = 0, end = 0;
                ids->GetSel(start, end);
                const auto shown = [&](int at) {
                    return static_cast<int>(AsShownLf(text.substr(0, at)).size());
                };
                const QTextCursor cursor = box->textCursor();
                EXPECT_EQ(box->toPlainText().toStdString(), AsShownLf(text));
                EXPECT_EQ(cursor.selectionStart(), shown(start));
                EXPECT_EQ(cursor.selectionEnd(), shown(end));
            };
            const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
                QTest::keyClick(platform::qt::QtHost::WidgetOfControl(*d.GetFocus()), k,
                                modifiers);
            };
            d.SetFocus(ids);
            QTest::keyClicks(box, "a1");
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClicks(box, "a2");
            same();
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_NE(d.GetFocus(), ids);
            key(Qt::Key_Tab);
            ASSERT_EQ(d.GetFocus(), ids);
            EXPECT_EQ(box->textCursor().selectedText(), QString("A1") + QChar(0x2029) + "A2");
            same();
            entry.move(box);
            same();
            QTest::keyClick(box, Qt::Key_Return);
            same();
            QTest::keyClicks(box, "a3");
            same();
            EXPECT_EQ(ids->GetWindowText(), "A1\r\nA2\r\nA3");
            EXPECT_EQ(box->toPlainText(), "A1\nA2\nA3");
            // Letters the box puts in capitals land at the caret one after another.
            QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClicks(box, "b0");
            same();
            EXPECT_EQ(ids->GetWindowText(), "B0A1\r\nA2\r\nA3");
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
    }
}

TEST_F(FileCreateQt, ARefusedValueKeepsTheDialogOpenWithTheFocusOnTheField) {
    CFileType2D dlg;
    dlg.m_strProduct = "Color Corrosion Gage";
    dlg.m_strFileType = "2D";
    std::vector<QString> boxes;
    qt.SetModalHook([&](Dialog& d) {
        QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_FILENAME), "g");
        QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_START_COL), "A");
        QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_END_COL), "B");
        QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_START_ROW), "5");
        QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_END_ROW), "3");
        AnswerNextBox("Start value cannot be greater than End value", QMessageBox::Ok, boxes);
        QTest::mouseClick(WidgetFor<QPushButton>(qt, d, IDOK), Qt::LeftButton);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetFocus(), d.GetDlgItem(IDC_FC_EDIT_START_ROW));
        EXPECT_EQ(qt.WidgetOf(d)->window()->focusWidget(),
                  WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_START_ROW));
        QTest::mouseClick(WidgetFor<QPushButton>(qt, d, IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(DataPath("G.CSV")));
}

TEST_F(FileCreateQt, TheUfhDialogsShowEveryControlWithItsText) {
    const struct {
        const char* png;
        const char* product;
        std::function<std::unique_ptr<CFileTypeDialog>()> make;
    } dialogs[] = {
        {"ufh-linear.png", "TALVO 9", [] { return std::make_unique<CFileTypeLinearTALVO>(); }},
        {"ufh-linear-cp.png", "TALVO 9", [] { return std::make_unique<CFileTypeLinearCPTALVO>(); }},
        {"ufh-2d.png", "TALVO 7", [] { return std::make_unique<CFileType2DTALVO>(); }},
        {"ufh-2d-cp.png", "TALVO FD", [] { return std::make_unique<CFileType2DCPTALVO>(); }},
        {"ufh-3d.png", "TALVO 9", [] { return std::make_unique<CFileType3DTALVO>(); }},
        {"ufh-boiler.png", "TALVO 9", [] { return std::make_unique<CFileTypeBoilerTALVO>(); }},
        {"ufh-notes.png", "TALVO 9", [] { return std::make_unique<CFileTypeNotes>(); }},
        {"ufh-manual.png", "TALVO 9", [] { return std::make_unique<CFileTypeManualTALVO>(); }},
        {"ufh-manual-kvl.png", "KVL", [] { return std::make_unique<CFileTypeManualTALVO>(); }},
        {"auto-labeler.png", "TALVO 9", [] { return std::make_unique<C4DAutoLabeler>(); }},
        {"ufh-2d-manual.png", "TALVO 9", [] { return std::make_unique<CFileType2DManualTALVO>(); }},
        {"ufh-3d-manual.png", "TALVO 7", [] { return std::make_unique<CFileType3DManualTALVO>(); }},
        {"ufh-4d-manual.png", "TALVO FD",
         [] { return std::make_unique<CFileType4DManualTALVO>(); }},
        {"location-names.png", "TALVO 9",
         [] {
             auto names = std::make_unique<CLocationNames>();
             names->m_nLocations = 12;
             names->m_nSizeOfLabel = names->m_nSizeLimit = names->m_nMaxSizeOfLabel = 5;
             names->m_arrLabels = {"A1", "A2", "A3"};
             return names;
         }},
        {"ufh-2d-kvl.png", "KVL", [] { return std::make_unique<CFileType2DTALVO>(); }},
        {"ufh-linear-cp-kvl.png", "KVL",
         [] { return std::make_unique<CFileTypeLinearCPTALVO>(); }},
    };
    for (const auto& entry : dialogs) {
        SCOPED_TRACE(entry.png);
        auto dlg = entry.make();
        dlg->m_strProduct = entry.product;
        qt.SetModalHook([&](Dialog& d) {
            EXPECT_TRUE(qt.GrabToPng(d, GrabPath(entry.png)));
            ExpectControlsInsideWithText(qt, d);
            // The 2D dialogs are 431 x 286 dialog units in the window's font.
            if (d.GetTemplateId() == IDD_FILETYPE_2D_TALVO ||
                d.GetTemplateId() == IDD_FILETYPE_2D_CP_TALVO) {
                const QFont font = platform::qt::QtHost::DialogFont(d.Template().fontName,
                                                                    d.Template().fontPointSize);
                const BaseUnits units = platform::qt::QtHost::BaseUnitsOf(font);
                EXPECT_EQ(qt.WidgetOf(d)->size(),
                          QSize(units.XToPixels(431), units.YToPixels(286)));
            }
            // KVL files carry no notes: their controls are not shown.
            if (d.GetDlgItem(IDC_FC_BTN_SELECT_NOTES)) {
                auto* button = WidgetFor<QPushButton>(qt, d, IDC_FC_BTN_SELECT_NOTES);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->isVisible(), std::string(entry.product) != "KVL");
            }
            QTest::keyClick(qt.WidgetOf(d), Qt::Key_Escape);
        });
        EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    }
    CCustomPoint points;
    qt.SetModalHook([&](Dialog& d) {
        EXPECT_TRUE(qt.GrabToPng(d, GrabPath("custom-point.png")));
        ExpectControlsInsideWithText(qt, d);
        QTest::keyClick(qt.WidgetOf(d), Qt::Key_Escape);
    });
    EXPECT_EQ(points.DoModal(), IDCANCEL);
}

TEST_F(FileCreateQt, AUserLaysOutA2DFileWithTypedCustomPoints) {
    Load("TALVO 9=TALVO 9\r\n");
    CFileCreateTypePage page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    std::vector<QString> boxes;
    bool pointsSeen = false;
    qt.SetModalHook([&](Dialog& d) {
        if (&d == &sheet) {
            auto* types = WidgetFor<QComboBox>(qt, page, IDC_FC_COMBO_TYPE);
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(types->count(), 11);
            // The fourth type, 2D + CUSTOM POINTS, picked with the mouse.
            PickFromList(types, 3);
            EXPECT_TRUE(pointsSeen);
            sheet.PressButton(IDOK);
            return;
        }
        if (d.GetTemplateId() == IDD_CUSTOM_POINT) {
            pointsSeen = true;
            QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_CUSTOM_POINT_0 + 1), "top");
            QTest::keyClicks(WidgetFor<QLineEdit>(qt, d, IDC_FC_EDIT_CUSTOM_POINT_0 + 4),
                             "bottom");
            ASSERT_TRUE(qt.GrabToPng(d, GrabPath("custom-point-filled.png")));
            QTest::mouseClick(WidgetFor<QPushButton>(qt, d, IDOK), Qt::LeftButton);
            return;
        }
        if (!dynamic_cast<CFileType2DCPTALVO*>(&d)) {
            ADD_FAILURE() << "another dialog opened: " << d.GetWindowText();
            d.EndDialog(IDCANCEL);
            return;
        }
        const std::pair<int, const char*> fields[] = {
            {IDC_FC_EDIT_FILENAME, "cp1"},  {IDC_FC_EDIT_PREFIX, "p"},
            {IDC_FC_EDIT_START, "a"},       {IDC_FC_EDIT_END, "c"},
            {IDC_FC_EDIT_START_ROW, "01"},  {IDC_FC_EDIT_END_ROW, "10"},
        };
        for (const auto& [id, text] : fields) {
            auto* edit = WidgetFor<QLineEdit>(qt, d, id);
            ASSERT_NE(edit, nullptr) << id;
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClicks(edit, text);
        }
        auto* presets = WidgetFor<QComboBox>(qt, d, IDC_FC_COMBO_PRESET);
        ASSERT_NE(presets, nullptr);
        PickFromList(presets, 4);  // Manual: the custom point dialog runs here
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_PRESET_TEXT), "");
        ASSERT_TRUE(qt.GrabToPng(d, GrabPath("ufh-2d-cp-filled.png")));
        AnswerNextBox("Successfully created file  CP1.CSV", QMessageBox::Ok, boxes);
        QTest::mouseClick(WidgetFor<QPushButton>(qt, d, IDOK), Qt::LeftButton);
        EXPECT_TRUE(d.IsEnded());
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    EXPECT_EQ(boxes.size(), 1u);
    const std::string file = DataFile("CP1.CSV");
    EXPECT_NE(file.find("CP1.CSV,2D+CPT,29,P,A,01,TOP,C,10,BOTTOM,ROW,COL,1,1,STANDARD,0,0,0,"),
              std::string::npos);
    EXPECT_NE(file.find("0,TOP,\r\n1,BOTTOM,\r\n2,,\r\n"), std::string::npos);
}

// The location names dialog of a grid of `locations`, run with the user's actions on its list
// of labels.
class LocationNamesQt : public FileCreateQt {
protected:
    void Run(int locations, const std::function<void(Dialog&, QTableView&)>& user) {
        CLocationNames names;
        names.m_nLocations = locations;
        names.m_nSizeOfLabel = names.m_nSizeLimit = names.m_nMaxSizeOfLabel = 19;
        for (int i = 0; i < locations; ++i) names.m_arrLabels.push_back("L" + std::to_string(i));
        qt.SetModalHook([&](Dialog& d) {
            auto* view = qt.WidgetOf(d)->findChild<QTableView*>();
            ASSERT_NE(view, nullptr);
            user(d, *view);
            if (!d.IsEnded())
                QTest::mouseClick(WidgetFor<QPushButton>(qt, d, IDCANCEL), Qt::LeftButton);
        });
        EXPECT_EQ(names.DoModal(), IDCANCEL);
    }
    // A click on a cell where the user sees it; a second click on the same spot waits longer
    // than a double click.
    static void ClickCell(QTableView& view, int row, int column) {
        QRect cell = view.visualRect(view.model()->index(row, column));
        cell = cell.intersected(view.viewport()->rect());
        ASSERT_FALSE(cell.isEmpty()) << "row " << row << " is out of sight";
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    // The editor over a cell: a visible line edit inside the rows' area.
    static QLineEdit* Editor(QTableView& view) {
        for (QLineEdit* e : view.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    static int Focused(Dialog& d) {
        return d.GetControl<ReportListControl>(IDC_FC_LIST_LABELS)->GetNextItem(-1, LVNI_FOCUSED);
    }
};

TEST_F(LocationNamesQt, TheEditorWidensAsALongLabelIsTypedUpToTheList) {
    Run(4, [&](Dialog& d, QTableView& view) {
        ClickCell(view, 1, 1);
        ClickCell(view, 1, 1);
        QLineEdit* editor = Editor(view);
        ASSERT_NE(editor, nullptr);
        const int cellRight = view.visualRect(view.model()->index(1, 1)).right();
        int width = editor->width();
        const QString typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";
        bool widened = false;
        for (QChar c : typed) {
            QTest::keyClick(editor, c.toLatin1());
            // Each character's width is made room for as it is typed, until the list's edge.
            EXPECT_GE(editor->width(), width);
            widened = widened || editor->width() > width;
            width = editor->width();
            const int room = editor->fontMetrics().horizontalAdvance(editor->text());
            if (editor->geometry().right() < view.viewport()->width() - 1) {
                EXPECT_GE(editor->width(), room) << editor->text().toStdString();
            }
        }
        EXPECT_TRUE(widened);
        EXPECT_GT(editor->geometry().right(), cellRight);
        // The editor stops at the list's client area, left of its scroll bar.
        EXPECT_EQ(editor->geometry().right(), view.viewport()->width() - 1);
        ASSERT_TRUE(qt.GrabToPng(d, GrabPath("location-names-wide-label.png")));
        QTest::keyClick(editor, Qt::Key_Backspace);
        EXPECT_EQ(editor->geometry().right(), view.viewport()->width() - 1);  // never narrower
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(d.GetControl<ReportListControl>(IDC_FC_LIST_LABELS)->GetItemText(1, 1),
                  platform::qt::FromQt(typed.chopped(1)));
        EXPECT_FALSE(d.IsEnded());
    });
}

TEST_F(LocationNamesQt, TheRowCutOffAtTheBottomIsScrolledIntoViewAndGetsItsEditor) {
    Run(100, [&](Dialog& d, QTableView& view) {
        // The first row the list shows only in part.
        int cut = 0;
        while (view.visualRect(view.model()->index(cut, 1)).bottom() < view.viewport()->height())
            ++cut;
        ASSERT_GT(view.visualRect(view.model()->index(cut, 1)).top(), 0);
        ASSERT_LT(view.visualRect(view.model()->index(cut, 1)).top(), view.viewport()->height());
        ClickCell(view, cut, 1);
        EXPECT_EQ(Focused(d), cut);
        EXPECT_EQ(Editor(view), nullptr);
        ClickCell(view, cut, 1);
        QLineEdit* editor = Editor(view);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString("L%1").arg(cut));
        // Scrolled so the whole row shows, with its editor over it.
        const QRect row = view.visualRect(view.model()->index(cut, 1));
        EXPECT_LE(row.bottom(), view.viewport()->height() - 1);
        EXPECT_GT(view.verticalScrollBar()->value(), 0);
        EXPECT_TRUE(view.viewport()->rect().contains(editor->geometry()));
        EXPECT_EQ(editor->geometry().top(), row.top());
        ASSERT_TRUE(qt.GrabToPng(d, GrabPath("location-names-cut-off-row.png")));
        QTest::keyClicks(editor, "x9");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(d.IsEnded());  // Enter ended the edit, not the dialog
        EXPECT_EQ(d.GetControl<ReportListControl>(IDC_FC_LIST_LABELS)->GetItemText(cut, 1),
                  "X9");
    });
}

// The first click on a label selects its row, a click on the label of the row that has the
// focus opens the editor, whether a click or an arrow key put the focus there.
TEST_F(LocationNamesQt, TheFirstClickRuleFollowsTheFocusedRowAfterArrowKeys) {
    const struct Step {
        const char* action;
        std::function<void(QTableView&)> act;
        int focused;
        bool editor;
    } steps[] = {
        {"click row 3", [](QTableView& v) { ClickCell(v, 2, 1); }, 2, false},
        {"Up", [](QTableView& v) { QTest::keyClick(&v, Qt::Key_Up); }, 1, false},
        {"click row 3 once more", [](QTableView& v) { ClickCell(v, 2, 1); }, 2, false},
        {"Down", [](QTableView& v) { QTest::keyClick(&v, Qt::Key_Down); }, 3, false},
        {"click row 4, which Down focused", [](QTableView& v) { ClickCell(v, 3, 1); }, 3, true},
        {"Enter", [](QTableView& v) { QTest::keyClick(Editor(v), Qt::Key_Return); }, 3, false},
        {"Down", [](QTableView& v) { QTest::keyClick(&v, Qt::Key_Down); }, 4, false},
        {"Up", [](QTableView& v) { QTest::keyClick(&v, Qt::Key_Up); }, 3, false},
        {"click row 4's number", [](QTableView& v) { ClickCell(v, 3, 0); }, 3, false},
        {"click row 4's label", [](QTableView& v) { ClickCell(v, 3, 1); }, 3, true},
    };
    Run(12, [&](Dialog& d, QTableView& view) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.action);
            step.act(view);
            QApplication::processEvents();
            EXPECT_EQ(Focused(d), step.focused);
            QLineEdit* editor = Editor(view);
            EXPECT_EQ(editor != nullptr, step.editor);
            if (editor) {
                EXPECT_EQ(editor->text(), QString("L%1").arg(step.focused));
            }
            EXPECT_FALSE(d.IsEnded());
        }
    });
}

TEST_F(FileCreateQt, ALabelIsTypedInItsCell) {
    CLocationNames names;
    names.m_nLocations = 4;
    names.m_nSizeOfLabel = names.m_nSizeLimit = names.m_nMaxSizeOfLabel = 5;
    names.m_arrLabels = {"OLD1", "OLD2"};
    qt.SetModalHook([&](Dialog& d) {
        auto* view = qt.WidgetOf(d)->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        const QRect cell = view->visualRect(view->model()->index(1, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : qt.WidgetOf(d)->findChildren<QLineEdit*>()) {
            if (e->isVisible() && e->text() == "OLD2") editor = e;
        }
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->selectedText(), "OLD2");
        ASSERT_TRUE(qt.GrabToPng(d, GrabPath("location-names-editing.png")));
        QTest::keyClicks(editor, "a1");
        QTest::keyClick(editor, Qt::Key_Return);
        auto* list = d.GetControl<ReportListControl>(IDC_FC_LIST_LABELS);
        EXPECT_EQ(list->GetItemText(1, 1), "A1");
        EXPECT_FALSE(d.IsEnded());
        QTest::mouseClick(WidgetFor<QPushButton>(qt, d, IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(names.DoModal(), IDCANCEL);
}

}  // namespace
