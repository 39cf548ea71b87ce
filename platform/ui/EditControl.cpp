/*
 * Keeps an edit field's text and selection as byte offsets and changes them along two paths. The
 * program's calls store text as given, past filters, limit and read-only state; the user's actions
 * go through Filter and the limit first. Either way text_ and the selection are updated before
 * Changed tells the view and Send reports Change, so a handler that reads the control sees the new
 * state. Program calls can leave the selection beyond a shorter text, so the editing methods clamp
 * it before use.
 */
#include "platform/ui/EditControl.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/Dialog.h"

namespace platform::ui {

EditControl::EditControl(int id, unsigned style, std::string text)
    : Control(ControlType::Edit, id, style, std::move(text)) {}

void EditControl::SetWindowText(const std::string& text) {
    // A new text is shown from its first line, the caret before it.
    text_ = text;
    selStart_ = selEnd_ = 0;
    Changed(ControlChange::Text);
    Send(Notify::Change);
}

void EditControl::AppendText(const std::string& text) {
    text_ += text;
    // Set before Changed, since the view fetches the piece through LastAppended when it hears of
    // TextAppended.
    appended_ = text;
    Changed(ControlChange::TextAppended);
    Send(Notify::Change);
}

// Limits typed input only; a longer text already present is left uncut.
void EditControl::SetLimitText(int maxChars) { limit_ = maxChars <= 0 ? 0x7FFFFFFE : maxChars; }

void EditControl::SetSel(int start, int end) {
    int n = static_cast<int>(text_.size());
    if (start < 0) {  // no selection: the caret stays where the selection ended
        selStart_ = selEnd_;
        return;
    }
    // An end past the text counts as its end. With 5 characters, (0, -1) selects 0 to 5, and (9,
    // 2) becomes 5 and 2, then swaps to 2 and 5.
    if (end < 0 || end > n) end = n;
    start = std::min(start, n);
    if (start > end) std::swap(start, end);
    selStart_ = start;
    selEnd_ = end;
    Changed(ControlChange::Selection);
}

void EditControl::GetSel(int& start, int& end) const {
    start = selStart_;
    end = selEnd_;
}

// Replacing 1 to 3 of "abcdef" with "X" gives "aXdef" and the caret at 2.
void EditControl::ReplaceSel(const std::string& text) {
    int n = static_cast<int>(text_.size());
    int s = std::clamp(selStart_, 0, n);
    int e = std::clamp(selEnd_, s, n);
    text_.replace(s, e - s, text);
    selStart_ = selEnd_ = s + static_cast<int>(text.size());
    Changed(ControlChange::Text);
    Send(Notify::Change);
}

// Counts line feeds, so an empty text has one line and a trailing line break opens another.
int EditControl::GetLineCount() const {
    return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

std::string EditControl::Filter(const std::string& typed) const {
    std::string out;
    for (char c : typed) {
        if (!IsMultiLine() && (c == '\r' || c == '\n')) continue;
        // The cast matters: the ctype functions are undefined for negative char values, which
        // bytes above 127 can be.
        if ((style_ & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) continue;
        if (style_ & ES_UPPERCASE)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (style_ & ES_LOWERCASE)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += c;
    }
    return out;
}

void EditControl::UserType(const std::string& text) {
    if (!IsUsable() || IsReadOnly()) return;
    std::string add = Filter(text);
    int n = static_cast<int>(text_.size());
    int s = std::clamp(std::min(selStart_, selEnd_), 0, n);
    int e = std::clamp(std::max(selStart_, selEnd_), s, n);
    // The selected text is about to go, so its length counts as free. With limit 10, 8 characters
    // and 3 selected, 10 - (8 - 3) leaves room for 5. A text the program set beyond the limit
    // makes this negative, hence the floor at 0.
    int room = limit_ - (n - (e - s));
    if (room < 0) room = 0;
    if (static_cast<int>(add.size()) > room) add.resize(room);
    if (add.empty()) {
        // Refused (a letter in a digits-only box, no room left): the text and its selection
        // stay; the view may show the refused character, which it takes back.
        Changed(ControlChange::Text);
        return;
    }
    text_.replace(s, e - s, add);
    selStart_ = selEnd_ = s + static_cast<int>(add.size());
    Changed(ControlChange::Text);
    Send(Notify::Change);
}

void EditControl::UserSetText(const std::string& text) { UserSetText(text, -1, -1); }

void EditControl::UserSetText(const std::string& text, int selStart, int selEnd) {
    if (!IsUsable() || IsReadOnly()) {
        // The editor widget already shows the user's edit; this makes the view put the kept text
        // back.
        Changed(ControlChange::Text);
        return;
    }
    std::string t = Filter(text);
    if (static_cast<int>(t.size()) > limit_) t.resize(limit_);
    bool differs = t != text_;
    // Stored before UserSelect, which clamps to the length of text_.
    text_ = t;
    if (selStart < 0 || selEnd < 0)
        selStart_ = selEnd_ = static_cast<int>(t.size());
    else
        UserSelect(selStart, selEnd);
    // Sent even when the text is the same, because the filter or limit may have dropped what the
    // widget shows. Change goes out only for a real difference.
    Changed(ControlChange::Text);
    if (differs) Send(Notify::Change);
}

void EditControl::UserSelect(int start, int end) {
    const int n = static_cast<int>(text_.size());
    start = std::clamp(start, 0, n);
    end = std::clamp(end, 0, n);
    selStart_ = std::min(start, end);
    selEnd_ = std::max(start, end);
}

bool EditControl::HandleKey(int key, bool ctrl, bool shift) {
    (void)ctrl;
    (void)shift;
    int n = static_cast<int>(text_.size());
    switch (key) {
        case VK_BACK:
        case VK_DELETE: {
            if (IsReadOnly()) return true;
            int s = std::clamp(std::min(selStart_, selEnd_), 0, n);
            int e = std::clamp(std::max(selStart_, selEnd_), s, n);
            // With no selection, widen the range by one towards the key's side: Backspace at 2 in
            // "abc" erases 1 to 2 and leaves "ac". At the text's edge the range stays empty and
            // nothing is sent.
            if (s == e) {
                if (key == VK_BACK && s > 0) --s;
                if (key == VK_DELETE && e < n) ++e;
            }
            if (s == e) return true;
            text_.erase(s, e - s);
            selStart_ = selEnd_ = s;
            Changed(ControlChange::Text);
            Send(Notify::Change);
            return true;
        }
        case VK_LEFT:
            selStart_ = selEnd_ = std::max(0, std::min(selStart_, selEnd_) - 1);
            return true;
        case VK_RIGHT:
            selStart_ = selEnd_ = std::min(n, std::max(selStart_, selEnd_) + 1);
            return true;
        case VK_HOME:
            selStart_ = selEnd_ = 0;
            return true;
        case VK_END:
            selStart_ = selEnd_ = n;
            return true;
        case VK_RETURN:
            if (IsMultiLine() && (style_ & ES_WANTRETURN)) {
                // Goes through UserType, so the read-only check, filter and limit apply to the
                // line break too.
                UserType("\r\n");
                return true;
            }
            return false;
        case VK_UP:
        case VK_DOWN:
            return IsMultiLine();
        default:
            return false;
    }
}

}  // namespace platform::ui
