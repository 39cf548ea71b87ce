// A test dialog and a two-page sheet used by the UI model tests and the Qt host tests.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace testui {

constexpr int IDD_TEST = 9001;
constexpr int IDD_NESTED = 9002;
constexpr int IDD_PAGE_ONE = 9003;
constexpr int IDD_PAGE_TWO = 9004;

constexpr int IDC_NAME = 1001;
constexpr int IDC_COUNT = 1002;
constexpr int IDC_CODE = 1003;    // upper-case edit
constexpr int IDC_DIGITS = 1004;  // digits-only edit, at most 4
constexpr int IDC_ENABLE = 1005;  // check box
constexpr int IDC_MODE_A = 1006;  // radio group A/B/C
constexpr int IDC_MODE_B = 1007;
constexpr int IDC_MODE_C = 1008;
constexpr int IDC_MEDIA = 1009;  // drop-down list
constexpr int IDC_APPLY = 1010;
constexpr int IDC_NESTED = 1011;
constexpr int IDC_LIST = 1012;
constexpr int IDC_STATUS = 1013;
constexpr int IDC_PROGRESS = 1014;

constexpr unsigned WM_TEST_PACKET = platform::ui::WM_APP + 1;

const platform::ui::DialogTemplate& TestTemplate();
const platform::ui::DialogTemplate& NestedTemplate();
const platform::ui::DialogTemplate& PageOneTemplate();
const platform::ui::DialogTemplate& PageTwoTemplate();

class TestDialog : public platform::ui::Dialog {
public:
    TestDialog() : Dialog(TestTemplate()) {}

    std::string m_strName = "gauge";
    int m_nCount = 5;
    std::string m_strCode;
    bool m_bEnable = true;
    int m_nMode = 1;
    std::string m_strMedia = "SD";

    int applyClicks = 0;
    int nestedResult = 0;
    int timerTicks = 0;
    std::uintptr_t lastPacket = 0;
    bool packetOnUiThread = false;
    std::size_t uiThread = 0;
    unsigned timerPeriodMs = 0;  // started in OnInitDialog when not 0

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnApply() { ++applyClicks; }
    void OnNested();
    void OnTimer(unsigned id) override;
    platform::ui::LResult OnPacket(std::uintptr_t wParam, std::intptr_t lParam);
};

class NestedDialog : public platform::ui::Dialog {
public:
    NestedDialog() : Dialog(NestedTemplate()) {}
};

// Page one refuses to be left `refuseLeaves` times; both pages count their steps.
class TestPage : public platform::ui::PropertyPage {
public:
    explicit TestPage(const platform::ui::DialogTemplate& t) : PropertyPage(t) {}
    int inits = 0;
    int activations = 0;
    int leaves = 0;
    int applies = 0;
    int destroys = 0;
    int refuseLeaves = 0;
    std::string m_strText = "page text";

protected:
    bool OnInitDialog() override {
        ++inits;
        return PropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        ++activations;
        return PropertyPage::OnSetActive();
    }
    bool OnKillActive() override {
        ++leaves;
        if (refuseLeaves > 0) {
            --refuseLeaves;
            return false;
        }
        return PropertyPage::OnKillActive();
    }
    bool OnApply() override {
        ++applies;
        return PropertyPage::OnApply();
    }
    void OnDestroy() override { ++destroys; }
    void DoDataExchange(platform::ui::DataExchange& dx) override;
};

// An editor made at run time over a report list's cell, as the program's in-place editors
// are: it takes Enter and Esc before the dialog does and records them and its loss of focus.
constexpr int IDC_CELL_EDITOR = 5001;
class CellEditor : public platform::ui::EditControl {
public:
    explicit CellEditor(const std::string& text)
        : EditControl(IDC_CELL_EDITOR, platform::ui::ES_AUTOHSCROLL | platform::ui::WS_BORDER,
                      text) {}
    std::vector<std::string> events;  // "enter", "esc", "focus lost"
    bool PreTranslateKey(unsigned message, int key) override {
        if (message != platform::ui::WM_KEYDOWN) return false;
        if (key == platform::ui::VK_RETURN) events.push_back("enter");
        if (key == platform::ui::VK_ESCAPE) events.push_back("esc");
        return key == platform::ui::VK_RETURN || key == platform::ui::VK_ESCAPE;
    }
    void OnKillFocus() override {
        events.push_back("focus lost");
        EditControl::OnKillFocus();
    }
};

// Puts a cell editor over the list's cell (item, subItem) holding the cell's text.
CellEditor* EditCell(platform::ui::Dialog& dialog, int listId, int item, int subItem);

}  // namespace testui
