/*
 * Moves values between a dialog's controls and variables, in the direction save_ gives: from the
 * controls when set, to them otherwise. The first value that fails its check shows a message,
 * returns the focus to its control and sets failed_, after which the remaining exchanges do
 * nothing, so the user sees one message. Numbers are read through ParseInteger and then checked
 * against the caller's range.
 */
#include "platform/ui/DataExchange.h"

#include <charconv>
#include <climits>

#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EditControl.h"
#include "platform/ui/Host.h"

namespace platform::ui {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text between leading and trailing blanks.
std::string_view Trim(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string_view(text).substr(b, e - b);
}

// The selected index of a combo or list box (none there: nothing happens).
void ExchangeSelection(ItemListControl* c, bool save, int& value) {
    if (!c) return;
    if (save)
        value = c->GetCurSel();
    else
        c->SetCurSel(value);
}

}  // namespace

// Takes blanks around the number and one sign, nothing else: " +12 " gives 12, while "1 2", "12a"
// and "-" fail. On failure value is left untouched.
bool ParseInteger(const std::string& text, long long& value) {
    std::string_view s = Trim(text);
    if (s.empty()) return false;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    // The digits are read unsigned because the magnitude of LLONG_MIN is one more than LLONG_MAX;
    // a second sign, as in "+-5", makes the parse fail.
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    if (negative) {
        if (v > static_cast<unsigned long long>(LLONG_MAX) + 1) return false;
        // LLONG_MIN is given directly, since its magnitude doesn't fit a long long to be negated.
        value = v == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN
                                                                    : -static_cast<long long>(v);
    } else {
        if (v > static_cast<unsigned long long>(LLONG_MAX)) return false;
        value = static_cast<long long>(v);
    }
    return true;
}

void DataExchange::Fail(int id, const std::string& message) {
    if (failed_) return;
    failed_ = true;
    Application* app = GetApplication();
    GetHost().MessageBox(message, app ? app->AppName() : std::string(), MB_OK | MB_ICONEXCLAMATION);
    dialog_.SetFocus(id);
    // Selects the whole text, so typing replaces the rejected entry.
    if (auto* e = dialog_.GetControl<EditControl>(id)) e->SetSel(0, -1);
}

namespace {

// An edit that shows the text already is left as it is: its caret, selection and scroll
// position stay (an exchange does not move a box the user scrolled back to its top).
void ShowText(Control& c, const std::string& text) {
    if (dynamic_cast<EditControl*>(&c) && c.GetWindowText() == text) return;
    c.SetWindowText(text);
}

}  // namespace

void DataExchange::Text(int id, std::string& value) {
    if (failed_) return;
    Control* c = dialog_.GetDlgItem(id);
    if (!c) return;
    if (save_)
        value = c->GetWindowText();
    else
        ShowText(*c, value);
}

bool DataExchange::IntegerText(int id, long long& value, long long minimum, long long maximum,
                               const char* message) {
    if (failed_) return false;
    Control* c = dialog_.GetDlgItem(id);
    if (!c) return false;
    if (!save_) {
        ShowText(*c, std::to_string(value));
        // False here means nothing was read, so the caller writes its variable back just after a
        // successful save.
        return false;
    }
    long long v = 0;
    if (!ParseInteger(c->GetWindowText(), v) || v < minimum || v > maximum) {
        Fail(id, message);
        return false;
    }
    value = v;
    return true;
}

void DataExchange::Text(int id, int& value) {
    long long v = value;
    // The int limits make the narrowing cast lossless.
    if (IntegerText(id, v, INT_MIN, INT_MAX, "Enter an integer.")) value = static_cast<int>(v);
}

// When saving, this checks the variable and not the control, so the text must be exchanged first.
// The length counts the string's bytes.
void DataExchange::MaxChars(int id, const std::string& value, int maxChars) {
    if (failed_) return;
    if (!save_) {
        if (auto* e = dialog_.GetControl<EditControl>(id)) e->SetLimitText(maxChars);
        return;
    }
    if (static_cast<int>(value.size()) > maxChars)
        Fail(id, "Enter no more than " + std::to_string(maxChars) + " characters.");
}

void DataExchange::Check(int id, int& value) {
    if (failed_) return;
    auto* b = dialog_.GetControl<ButtonControl>(id);
    if (!b) return;
    if (save_)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

void DataExchange::Check(int id, bool& value) {
    // The variable's own value goes in, so it survives a missing control; an indeterminate box
    // saves as false.
    int v = value ? BST_CHECKED : BST_UNCHECKED;
    Check(id, v);
    if (save_) value = v == BST_CHECKED;
}

void DataExchange::Radio(int firstId, int& value) {
    if (failed_) return;
    // Buttons ahead of firstId are dropped: in a group 10, 11, 12 with firstId 11, button 12 has
    // index 1. If firstId isn't in the group, nothing remains.
    std::vector<ButtonControl*> group = dialog_.RadioGroupOf(firstId);
    // The group counts from firstId on.
    while (!group.empty() && group.front()->GetDlgCtrlID() != firstId) group.erase(group.begin());
    if (save_) {
        // Stays -1 when no button is checked.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck() == BST_CHECKED) {
                value = static_cast<int>(i);
                break;
            }
    } else {
        // Each remaining button is set, so a value of -1 clears them.
        for (std::size_t i = 0; i < group.size(); ++i)
            group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DataExchange::ComboIndex(int id, int& value) {
    if (failed_) return;
    // When loading, an index outside the list clears the combo box's selection.
    ExchangeSelection(dialog_.GetControl<ComboBoxControl>(id), save_, value);
}

void DataExchange::ComboText(int id, std::string& value) {
    if (failed_) return;
    auto* c = dialog_.GetControl<ComboBoxControl>(id);
    if (!c) return;
    if (save_) {
        value = c->GetWindowText();
    } else if (c->SelectString(-1, value) == CB_ERR && !c->IsDropDownList()) {
        // No item starts with the text: a drop-down shows it in its edit field, a drop-down
        // list keeps its selection.
        c->SetWindowText(value);
    }
}

}  // namespace platform::ui
