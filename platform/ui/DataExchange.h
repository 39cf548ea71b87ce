// Data exchange between controls and members, in both directions like UpdateData: from the
// members into the controls (saving false) and from the controls into the members (saving true,
// with validation). A failed check shows its message box, puts the focus on the control and
// stops the exchange; UpdateData then returns false and the dialog stays open. A text an edit
// shows already is not set again: its caret, selection and scroll position stay.
#pragma once

#include <string>

namespace platform::ui {

class Dialog;

class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate) : dialog_(dialog), save_(saveAndValidate) {}

    bool IsSaving() const { return save_; }
    bool Failed() const { return failed_; }

    // Edit or any control's text.
    void Text(int id, std::string& value);
    // Integer in an edit: "Enter an integer." when the text is not one.
    void Text(int id, int& value);
    // Text length check (saving only): "Enter no more than %1 characters."
    void MaxChars(int id, const std::string& value, int maxChars);
    // Check box state (BST_ values; a bool member takes checked or not).
    void Check(int id, int& value);
    void Check(int id, bool& value);
    // Radio group starting at firstId (the group runs to the next WS_GROUP control): index of
    // the checked button, -1 when none.
    void Radio(int firstId, int& value);
    // Combo box: selected index; or text. Loading selects the first item the text starts
    // (without case); when none does, a drop-down shows the text in its edit field and a
    // drop-down list keeps its selection. Saving takes the edit text or the selected item's.
    void ComboIndex(int id, int& value);
    void ComboText(int id, std::string& value);

    // Shows the message (exclamation icon, OK), focuses the control and stops the exchange.
    void Fail(int id, const std::string& message);

private:
    // An integer field: loading shows value; saving reads the text and fails with message
    // unless it is an integer from minimum to maximum. True when value took the text.
    bool IntegerText(int id, long long& value, long long minimum, long long maximum,
                     const char* message);

    Dialog& dialog_;
    bool save_;
    bool failed_ = false;
};

// Integer parsing as data exchange does it: optional blanks, an optional sign, digits, optional
// blanks; false when anything else or out of range.
bool ParseInteger(const std::string& text, long long& value);

}  // namespace platform::ui
