/*
 * Holds what the file type dialogs share: resolving the product, filling and reading drop-down
 * lists, limiting edits and reporting refused input. The helpers that report a bad name or a list
 * of findings show the message first and, where a control is named, move the focus afterwards.
 * Their bool results mean that the caller may go on.
 */
#include "filecreate/FileTypeDialog.h"

#include "platform/base/Strings.h"
#include "platform/ui/Controls.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"

using namespace platform::ui;

bool CFileTypeDialog::OnInitDialog() {
    // Resolved before the base class initializes, so m_product is already set while that runs.
    m_product = datalog::Product(m_strProduct);
    return Dialog::OnInitDialog();
}

void CFileTypeDialog::FillList(int id, const std::vector<std::string>& items, int selected) {
    auto* combo = GetControl<ComboBoxControl>(id);
    if (!combo) return;
    combo->ResetContent();
    for (const std::string& item : items) combo->AddString(item);
    combo->SetCurSel(selected);
}

std::string CFileTypeDialog::SelectedText(int id) const {
    const auto* combo = GetControl<ComboBoxControl>(id);
    return combo ? combo->GetLBText(combo->GetCurSel()) : std::string();
}

bool CFileTypeDialog::ShowFindings(const filecreate::Findings& findings) {
    CKTRV42AppApp& app = *GetKtrvApp();
    // Only the last nonzero focus counts: findings naming 0, 7 and 0 leave the focus on control 7.
    // It is moved once, after the last message.
    int focus = 0;
    for (const filecreate::Finding& f : findings) {
        if (f.key.empty())
            app.ShowMessage(app.UiText(f.resource) + f.tail, f.icon);
        else
            app.LookupMessageText(f.key, f.resource, f.icon, f.tail);
        if (f.focus != 0) focus = f.focus;
    }
    if (focus != 0) SetFocus(focus);
    return findings.empty();
}

bool CFileTypeDialog::HasFileName(const std::string& name) {
    if (!name.empty()) return true;
    GetKtrvApp()->LookupMessageText("IDS_MSG_FILECREATE_ENTERFILENAME", IDS_FC_MSG_ENTERFILENAME,
                                    MB_ICONEXCLAMATION);
    SetFocus(IDC_FC_EDIT_FILENAME);
    return false;
}

void CFileTypeDialog::ShowInvalidName(const char* key, int resource, int limit) {
    CKTRV42AppApp& app = *GetKtrvApp();
    const std::string text = app.GetMessageText(key, resource);
    // The message text carries the number 16, so a limit of 32 turns each "16" into "32", while a
    // limit of 16 leaves the text as it is.
    app.ShowMessage(platform::ReplaceAll(text, "16", std::to_string(limit)), MB_ICONSTOP);
}

void CFileTypeDialog::LimitedText(DataExchange& dx, int id, std::string& value, int limit) {
    if (!dx.IsSaving()) {
        if (auto* edit = GetControl<EditControl>(id)) edit->SetLimitText(limit);
    }
    dx.Text(id, value);
    // Checks the value that the line above has just exchanged, so it has to come after it.
    dx.MaxChars(id, value, limit);
}

void CFileTypeDialog::ExchangeBoilerRanges(DataExchange& dx, std::string& firstInc,
                                           std::string& secondInc, std::string& startElev,
                                           std::string& endElev, std::string& startTube,
                                           std::string& endTube) {
    dx.ComboText(IDC_FC_COMBO_1ST_INC, firstInc);
    dx.ComboText(IDC_FC_COMBO_2ND_INC, secondInc);
    dx.Text(IDC_FC_EDIT_START_ELEV, startElev);
    dx.Text(IDC_FC_EDIT_END_ELEV, endElev);
    dx.Text(IDC_FC_EDIT_START_TUBE, startTube);
    dx.Text(IDC_FC_EDIT_END_TUBE, endTube);
}
