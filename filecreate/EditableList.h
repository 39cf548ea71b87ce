// Editing a report list's cells in place: the click logic of the location names dialog's list
// (a first click selects the row, a further click on a cell beyond the first column opens an
// editor over it) and the editor, which hands its text to the cell on every change.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/EditControl.h"
#include "platform/ui/ReportListControl.h"

// The editor over one cell: made by BeginCellEdit as the list's child with the list's id, it
// ends on Enter, on Esc (the cell gets its old text back) and when it loses the focus, and then
// goes away.
class CInPlaceEdit : public platform::ui::EditControl {
public:
    CInPlaceEdit(int id, int row, int column, const std::string& text);

    int m_nRow;
    int m_nColumn;
    std::string m_strInitialText;
    bool m_bEscape = false;

    bool PreTranslateKey(unsigned message, int key) override;
    void OnKillFocus() override;
    // After a change of its text: widens the editor to fit the text in the list's font, up to
    // the list's client area; it never narrows.
    void FitToText();
};

namespace filecreate {

// The row under a point of the list's client area, or -1; `column` gets the column (0 when
// none, and always 0 outside report view).
int HitTestCell(const platform::ui::ReportListControl& list, platform::ui::Point p, int* column);

// Opens the editor over a cell, the cell scrolled into view; nullptr for a column that does
// not exist or is narrower than 5 pixels.
CInPlaceEdit* BeginCellEdit(platform::ui::Dialog& dialog, platform::ui::ReportListControl& list,
                            int row, int column);

// The list's click at a point: a click on a row that did not hold the focus selects and
// focuses it; a click on a cell beyond the first column of the focused row opens the editor
// over it. `stateBefore` is the clicked row's state before the click (the click notification
// carries it), so the rule follows the focused row whether a click or a key moved it there.
void HandleClick(platform::ui::Dialog& dialog, platform::ui::ReportListControl& list,
                 platform::ui::Point p, unsigned stateBefore);

// The cell an editor's change goes to: its text in capitals (the old text after Esc).
void TakeEditorText(platform::ui::ReportListControl& list, const CInPlaceEdit& editor);

}  // namespace filecreate
