#include "filecreate/EditableList.h"

#include <algorithm>

#include "platform/base/Strings.h"
#include "platform/ui/Host.h"

using namespace platform::ui;

CInPlaceEdit::CInPlaceEdit(int id, int row, int column, const std::string& text)
    : EditControl(id, ES_AUTOHSCROLL | WS_BORDER, text),
      m_nRow(row),
      m_nColumn(column),
      m_strInitialText(text) {}

bool CInPlaceEdit::PreTranslateKey(unsigned message, int key) {
    if (message != WM_KEYDOWN || (key != VK_RETURN && key != VK_ESCAPE)) return false;
    // Enter and Esc end the edit here, never reaching the dialog's default button or Cancel.
    Dialog* dialog = GetParent();
    if (key == VK_ESCAPE) {
        m_bEscape = true;
        if (auto* list = dynamic_cast<ReportListControl*>(GetParentControl()))
            list->SetItemText(m_nRow, m_nColumn, m_strInitialText);
    }
    if (dialog && GetParentControl()) dialog->SetFocus(GetParentControl());
    return true;
}

void CInPlaceEdit::OnKillFocus() {
    EditControl::OnKillFocus();
    // The editor goes once the focus has left it; it cannot remove itself from inside its own
    // handler, so the removal waits for the dialog's next turn.
    Dialog* dialog = GetParent();
    if (!dialog) return;
    std::weak_ptr<int> alive = dialog->AliveToken();
    Control* self = this;
    GetHost().Post([dialog, alive, self] {
        if (!alive.expired()) dialog->RemoveControl(self);
    });
}

void CInPlaceEdit::FitToText() {
    Dialog* dialog = GetParent();
    auto* list = dynamic_cast<ReportListControl*>(GetParentControl());
    if (!dialog || !list) return;
    const DialogTemplate& font = dialog->Template();
    // A little room for the caret and the border.
    const int width = GetHost().TextWidth(font.fontName, font.fontPointSize, GetWindowText()) + 5;
    Rect r = GetWindowRect();
    if (width <= r.Width()) return;
    r.right = std::max(r.right, std::min(r.left + width, list->GetClientRect().right));
    MoveWindow(r);
}

namespace filecreate {

int HitTestCell(const ReportListControl& list, Point p, int* column) {
    int sub = 0;
    const int row = list.HitTest(p, &sub);
    // Outside report view a row is one item without cells: the column is the first.
    const bool report = (list.GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
    if (column) *column = row < 0 || !report ? 0 : sub;
    return row;
}

CInPlaceEdit* BeginCellEdit(Dialog& dialog, ReportListControl& list, int row, int column) {
    if (!list.EnsureVisible(row, false)) return nullptr;
    if (column < 0 || column >= list.GetColumnCount() || list.GetColumnWidth(column) < 5)
        return nullptr;
    Rect cell;
    if (!list.GetSubItemRect(row, column, cell)) return nullptr;
    const Rect client = list.GetClientRect();
    // A cell partly out of sight is scrolled into view first.
    if (cell.left < client.left || cell.left > client.right) {
        list.Scroll(cell.left - client.left, 0);
        list.GetSubItemRect(row, column, cell);
    }
    Rect editRect{cell.left + 4, cell.top, 0, cell.bottom};
    editRect.right = std::min(editRect.left + list.GetColumnWidth(column) - 3, client.right);
    auto editor = std::make_unique<CInPlaceEdit>(list.GetDlgCtrlID(), row, column,
                                                 list.GetItemText(row, column));
    auto* made = static_cast<CInPlaceEdit*>(dialog.AddControl(std::move(editor), editRect, &list));
    dialog.SetFocus(made);
    made->SetSel(0, -1);
    return made;
}

void HandleClick(Dialog& dialog, ReportListControl& list, Point p, unsigned stateBefore) {
    list.ModifyStyle(0, LVS_EDITLABELS);
    int column = 0;
    const int row = HitTestCell(list, p, &column);
    if (row < 0) return;
    if (!(stateBefore & LVIS_FOCUSED)) {
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    if (column > 0) BeginCellEdit(dialog, list, row, column);
}

void TakeEditorText(ReportListControl& list, const CInPlaceEdit& editor) {
    const std::string text =
        editor.m_bEscape ? editor.m_strInitialText : platform::ToUpper(editor.GetWindowText());
    list.SetItemText(editor.m_nRow, editor.m_nColumn, text);
}

}  // namespace filecreate
