// Edit field: single or multi-line, with the typed-input filters of its style.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform::ui {

class EditControl : public Control {
public:
    EditControl(int id, unsigned style, std::string text);

    // Program's calls (no upper-casing or digit filter; those apply to typed input only).
    // A new text shows from its first line, the caret before it; SetSel moves the caret to the
    // selection's end and a view scrolls to it.
    void SetWindowText(const std::string& text) override;
    // Adds text at the end as the program's call: the caret, the selection and the scroll
    // position stay as they are, and the view is told only the added text, so a text that
    // grows piece by piece costs its length, not its length times the pieces.
    void AppendText(const std::string& text);
    // The text of the last AppendText, for the view.
    const std::string& LastAppended() const { return appended_; }
    void SetLimitText(int maxChars);  // 0: the largest limit
    int GetLimitText() const { return limit_; }
    bool IsReadOnly() const { return (style_ & ES_READONLY) != 0; }
    bool IsMultiLine() const { return (style_ & ES_MULTILINE) != 0; }
    // Selection in characters (bytes); end -1: to the end.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    // Replaces the selection (the caret when empty) with text; the caret goes after it and a
    // view scrolls to it.
    void ReplaceSel(const std::string& text);
    int GetLineCount() const;

    // User's actions: typing (at the caret, replacing the selection), replacing the whole text
    // as an editor widget reports it, and Backspace/Delete. Read-only edits take none; typed
    // text is upper-cased for ES_UPPERCASE, non-digits are refused for ES_NUMBER, and the text
    // limit cuts what does not fit. Each change sends Change.
    void UserType(const std::string& text);
    void UserSetText(const std::string& text);
    // The same with the selection the editor shows after the change (start to end; a caret
    // where they are equal) in place of the caret at the end.
    void UserSetText(const std::string& text, int selStart, int selEnd);
    // The selection the user made in the editor (the keys, the mouse): taken as it stands, the
    // editor showing it already. Start and end in either order; a caret where they are equal.
    void UserSelect(int start, int end);

    bool HandleKey(int key, bool ctrl, bool shift) override;

private:
    std::string Filter(const std::string& typed) const;
    int limit_ = 30000;
    int selStart_ = 0;
    int selEnd_ = 0;
    std::string appended_;
};

}  // namespace platform::ui
