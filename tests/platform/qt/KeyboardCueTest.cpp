// Every registered template, shown in a real window as the program shows it (a page in a sheet,
// a dialog in its modal run), lets the user see the keyboard at work: each tab stop draws the
// focus when Tab brings it there, and each label's mnemonic is underlined and moves the focus
// to the control after the label. The checks themselves are shown to catch a widget that draws
// no focus and a label drawn without its underline.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/qt/QtHost.h"
#include "platform/ui/Constants.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceRegistry.h"
#include "resources/ids/filecreate.h"
#include "tests/platform/qt/KeyboardCues.h"
#include "tests/platform/qt/TestApplication.h"

using namespace platform::ui;

namespace {

// Gives every control of a dialog what a program puts in it: texts (a multi-line edit's of
// lines that end with a line break, as notes do), items with a current one in lists, trees
// and combo boxes, the second button of each radio group checked.
void FillAsTheProgramDoes(Dialog& dialog) {
    for (const auto& c : dialog.Controls()) {
        if (auto* edit = dynamic_cast<EditControl*>(c.get())) {
            edit->SetWindowText(edit->IsMultiLine() ? "First line\r\nSecond line\r\n" : "Text");
        } else if (auto* tree = dynamic_cast<TreeControl*>(c.get())) {
            const TreeItem top = tree->InsertItem("Folder");
            tree->InsertItem("Inner", top);
            tree->Expand(top, TVE_EXPAND);
            tree->SelectItem(tree->InsertItem("Next"));
        } else if (auto* list = dynamic_cast<ReportListControl*>(c.get())) {
            if (list->GetColumnCount() == 0) list->InsertColumn(0, "Name");
            if (list->IsVirtual()) {
                list->SetItemCount(2);
            } else {
                list->InsertItem(0, "First");
                list->InsertItem(1, "Second");
            }
            list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        } else if (auto* items = dynamic_cast<ListBoxControl*>(c.get())) {
            items->AddString("First");
            items->AddString("Second");
            items->SetCurSel(1);
        } else if (auto* combo = dynamic_cast<ComboBoxControl*>(c.get())) {
            combo->AddString("First");
            combo->AddString("Second");
            combo->SetCurSel(1);
        } else if (c->Type() == ControlType::RadioButton && (c->GetStyle() & WS_GROUP)) {
            const std::vector<ButtonControl*> group = dialog.RadioGroupOf(c->GetDlgCtrlID());
            if (group.size() > 1) dialog.CheckDlgButton(group[1]->GetDlgCtrlID(), BST_CHECKED);
        }
    }
}

// A window of a template that fills its controls as it opens (OnInitDialog), as the
// program's windows do before they are first drawn.
template <class Base>
class Filled : public Base {
public:
    using Base::Base;

protected:
    bool OnInitDialog() override {
        const bool result = Base::OnInitDialog();
        FillAsTheProgramDoes(*this);
        return result;
    }
};

class KeyboardCueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qttest::EnsureApplication("keyboard_cue_tests");
    }
    // Shows a template as the program does and runs `check(window, page)` in its modal run:
    // a page template (a child window) as the page of a sheet, any other in a dialog.
    // `filled`: the window fills its controls as it opens (Filled).
    void Show(const DialogTemplate& t, const std::function<void(Dialog&, Dialog&)>& check,
              bool filled = false) {
        if (t.style & WS_CHILD) {
            std::unique_ptr<PropertyPage> made = filled ? std::make_unique<Filled<PropertyPage>>(t)
                                                        : std::make_unique<PropertyPage>(t);
            PropertyPage& page = *made;
            PropertySheet sheet("Keyboard check");
            sheet.AddPage(&page);
            host.SetModalHook([&](Dialog& d) {
                if (&d != &sheet) return;
                check(sheet, page);
                sheet.PressButton(IDCANCEL);
            });
            sheet.DoModal();
        } else {
            std::unique_ptr<Dialog> made = filled ? std::make_unique<Filled<Dialog>>(t)
                                                  : std::make_unique<Dialog>(t);
            Dialog& dialog = *made;
            host.SetModalHook([&](Dialog& d) {
                if (&d != &dialog) return;
                check(dialog, dialog);
                dialog.EndDialog(IDCANCEL);
            });
            dialog.DoModal();
        }
        host.SetModalHook(nullptr);
    }
    platform::qt::QtHost host;
    ScopedHost useHost{host};
    Application app{"Varnix"};
};

// A small dialog of every kind of tab stop a template uses, and labels with mnemonics.
DialogTemplate EveryKindOfStop() {
    return {90001, "Stops", 200, 150, "MS Shell Dlg", 8, {
        {ControlType::Static, 1, 7, 9, 40, 8, SS_LEFT, "&Name"},
        {ControlType::Edit, 2, 50, 7, 80, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ""},
        {ControlType::Static, 3, 7, 25, 40, 8, SS_LEFT, "&Pattern"},
        {ControlType::ComboBox, 4, 50, 23, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
        {ControlType::GroupBox, 5, 7, 40, 120, 40, BS_GROUPBOX, "&Units"},
        {ControlType::RadioButton, 6, 14, 52, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
         "Inches"},
        {ControlType::RadioButton, 7, 14, 64, 60, 10, BS_AUTORADIOBUTTON, "Millimetres"},
        {ControlType::CheckBox, 8, 7, 88, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP, "&Overwrite"},
        {ControlType::Button, IDOK, 80, 120, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK"},
        {ControlType::Button, IDCANCEL, 140, 120, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, "Cancel"},
    }, WS_CAPTION | WS_SYSMENU};
}

// A style that draws buttons (a check box here) as if they never had the focus.
class NoFocusStyle : public QProxyStyle {
public:
    NoFocusStyle() : QProxyStyle(QApplication::style()->name()) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) return;
        if (auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QStyleOptionButton unfocused(*button);
            unfocused.state &= ~State_HasFocus;
            QProxyStyle::drawPrimitive(element, &unfocused, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QStyleOptionButton unfocused(*button);
            unfocused.state &= ~State_HasFocus;
            QProxyStyle::drawControl(element, &unfocused, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A style that hides mnemonics: a label under it draws no underline.
class NoUnderlineStyle : public QProxyStyle {
public:
    NoUnderlineStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_UnderlineShortcut) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Each template twice: as the template makes it, and filled as the program fills it when it
// opens.
TEST_F(KeyboardCueTest, EveryTabStopOfEveryTemplateDrawsItsFocus) {
    const auto all = AllDialogTemplates();
    ASSERT_GT(all.size(), 5u);  // the program's templates are registered
    for (const DialogTemplate* t : all) {
        for (const bool filled : {false, true}) {
            SCOPED_TRACE("template " + std::to_string(t->id) + " \"" + t->caption + "\"" +
                         (filled ? ", filled" : ""));
            Show(
                *t,
                [&](Dialog& window, Dialog&) {
                    for (const std::string& fault : qttest::StopsThatHideTheFocus(host, window))
                        ADD_FAILURE() << fault;
                },
                filled);
        }
    }
}

// Tab into a radio group lands on its checked button, in a real window, and Tab goes on from
// there past the group.
TEST_F(KeyboardCueTest, TabIntoARadioGroupFocusesItsCheckedButton) {
    const DialogTemplate t = EveryKindOfStop();
    Show(t, [&](Dialog& window, Dialog&) {
        window.CheckDlgButton(7, BST_CHECKED);  // "Millimetres"
        QWidget* top = host.WidgetOf(window);
        ASSERT_TRUE(qttest::Activate(top));
        window.SetFocus(4);
        qttest::SettleEvents();
        qttest::PressKey(top, Qt::Key_Tab);
        EXPECT_EQ(window.GetFocus(), window.GetDlgItem(7));
        EXPECT_EQ(qttest::FocusStop(), platform::qt::QtHost::WidgetOfControl(*window.GetDlgItem(7)));
        qttest::PressKey(top, Qt::Key_Tab);
        EXPECT_EQ(window.GetFocus(), window.GetDlgItem(8));
        qttest::PressKey(top, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(qttest::FocusStop(), platform::qt::QtHost::WidgetOfControl(*window.GetDlgItem(7)));
    });
}

TEST_F(KeyboardCueTest, EveryMnemonicOfEveryTemplateIsUnderlinedAndMovesTheFocus) {
    for (const DialogTemplate* t : AllDialogTemplates()) {
        SCOPED_TRACE("template " + std::to_string(t->id) + " \"" + t->caption + "\"");
        Show(*t, [&](Dialog& window, Dialog& page) {
            for (const std::string& fault : qttest::LabelsThatFailTheirMnemonic(host, window, page))
                ADD_FAILURE() << fault;
        });
    }
}

// Every digits-only box of every template (the file dialogs' Number of Locations and Size of
// Label among them), in a real window: with its value selected, a letter typed with real key
// events changes nothing (the value and its selection stay, in the window and the model); a
// digit then replaces the value.
TEST_F(KeyboardCueTest, EveryDigitsOnlyBoxRefusesALetterTypedOverItsSelectedValue) {
    std::set<int> checked;
    for (const DialogTemplate* t : AllDialogTemplates()) {
        std::vector<int> boxes;
        for (const ControlTemplate& c : t->controls)
            if (c.type == ControlType::Edit && (c.style & ES_NUMBER)) boxes.push_back(c.id);
        if (boxes.empty()) continue;
        SCOPED_TRACE("template " + std::to_string(t->id) + " \"" + t->caption + "\"");
        Show(*t, [&](Dialog& window, Dialog& page) {
            QWidget* top = host.WidgetOf(window);
            ASSERT_TRUE(qttest::Activate(top));
            for (int id : boxes) {
                SCOPED_TRACE("box " + std::to_string(id));
                auto* edit = dynamic_cast<EditControl*>(page.GetDlgItem(id));
                ASSERT_NE(edit, nullptr);
                if (!edit->IsUsable()) continue;
                auto* box = qobject_cast<QLineEdit*>(platform::qt::QtHost::WidgetOfControl(*edit));
                ASSERT_NE(box, nullptr);
                edit->SetWindowText("25");
                QTest::mouseClick(box, Qt::LeftButton);
                qttest::PressKey(top, Qt::Key_Home);
                qttest::PressKey(top, Qt::Key_End, Qt::ShiftModifier);
                ASSERT_EQ(QApplication::focusWidget(), box);
                ASSERT_EQ(box->selectedText(), "25");
                for (Qt::Key letter : {Qt::Key_X, Qt::Key_A}) {
                    qttest::PressKey(top, letter);
                    EXPECT_EQ(box->text(), "25");
                    EXPECT_EQ(box->selectedText(), "25");
                    EXPECT_EQ(edit->GetWindowText(), "25");
                }
                qttest::PressKey(top, Qt::Key_7);
                EXPECT_EQ(box->text(), "7");
                EXPECT_EQ(edit->GetWindowText(), "7");
                checked.insert(id);
            }
        });
    }
    for (int id : {IDC_FC_EDIT_LOCATIONS_1, IDC_FC_EDIT_SIZE_OF_LABEL})
        EXPECT_EQ(checked.count(id), 1u) << "box " << id << " was not checked";
}

TEST_F(KeyboardCueTest, TheFocusCheckFindsAStopThatDrawsNoFocus) {
    const DialogTemplate t = EveryKindOfStop();
    NoFocusStyle noFocus;
    Show(t, [&](Dialog& window, Dialog&) {
        EXPECT_TRUE(qttest::StopsThatHideTheFocus(host, window).empty());
        auto* box = qobject_cast<QCheckBox*>(platform::qt::QtHost::WidgetOfControl(*window.GetDlgItem(8)));
        ASSERT_NE(box, nullptr);
        box->setStyle(&noFocus);
        const std::vector<std::string> faults = qttest::StopsThatHideTheFocus(host, window);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find("control 8 \"&Overwrite\""), std::string::npos) << faults[0];
        box->setStyle(nullptr);
    });
}

TEST_F(KeyboardCueTest, TheMnemonicCheckFindsALabelWithoutItsUnderline) {
    const DialogTemplate t = EveryKindOfStop();
    NoUnderlineStyle noUnderline;
    Show(t, [&](Dialog& window, Dialog& page) {
        EXPECT_TRUE(qttest::LabelsThatFailTheirMnemonic(host, window, page).empty());
        Control* label = window.GetDlgItem(3);
        QWidget* widget = platform::qt::QtHost::WidgetOfControl(*label);
        ASSERT_NE(widget, nullptr);
        widget->setStyle(&noUnderline);
        const std::vector<std::string> faults = qttest::LabelsThatFailTheirMnemonic(host, window, page);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find("label 3 \"&Pattern\": no underline drawn"), std::string::npos)
            << faults[0];
        widget->setStyle(nullptr);
    });
}

}  // namespace
