/*
 * Lets the user type point names or take them from a preset, and keeps the list with its start and
 * end point. CustomPointChoice serves an owner dialog: Init fills the combo box and applies the
 * first preset, Apply takes the points from the preset table or from a modal run of CCustomPoint,
 * and Exchange carries the preset name and list text between fields and controls.
 */
#include "filecreate/CustomPointDlg.h"

#include "filecreate/CustomPoints.h"
#include "filecreate/FileTypeDialog.h"
#include "platform/ui/Controls.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"

using namespace platform::ui;
using namespace filecreate;

CCustomPoint::CCustomPoint() : Dialog(IDD_CUSTOM_POINT) {}

void CCustomPoint::DoDataExchange(DataExchange& dx) {
    // The edits need consecutive control ids, as each id is the first one plus the index.
    for (std::size_t i = 0; i < m_strCustomPoint.size(); ++i)
        dx.Text(IDC_FC_EDIT_CUSTOM_POINT_0 + static_cast<int>(i), m_strCustomPoint[i]);
}

bool CCustomPoint::ValidateText(const std::string& text) {
    if (IsCustomPointText(text)) return true;
    GetKtrvApp()->LookupMessageText("IDS_MSG_FILECREATE_VALUE_TALVO_CP", IDS_FC_MSG_VALUE_TALVO_CP,
                                    MB_ICONEXCLAMATION);
    return false;
}

void CCustomPoint::OnOK() {
    UpdateData(true);
    for (std::size_t i = 0; i < m_strCustomPoint.size(); ++i) {
        if (!ValidateText(m_strCustomPoint[i])) {
            SetFocus(IDC_FC_EDIT_CUSTOM_POINT_0 + static_cast<int>(i));
            return;
        }
    }
    // Only a list whose every text passed replaces the last one, so a refused OK followed by
    // Esc leaves the owner the points of the last good OK.
    m_arrCustomPoints.assign(m_strCustomPoint.begin(), m_strCustomPoint.end());
    EndDialog(IDOK);
}

void CustomPointChoice::Init(CFileTypeDialog& dialog) {
    std::vector<std::string> names;
    for (const CustomPointPreset& p : CustomPointPresets()) names.push_back(p.name);
    auto* combo = dialog.GetControl<ComboBoxControl>(IDC_FC_COMBO_PRESET);
    if (combo) {
        combo->ResetContent();
        for (const std::string& n : names) combo->AddString(n);
        combo->SetCurSel(0);
    }
    m_arrCustomPoints.clear();
    // Done even when the dialog has no such combo box, so the fields start with a preset's points.
    Apply(names.front());
}

void CustomPointChoice::Exchange(DataExchange& dx) {
    dx.ComboText(IDC_FC_COMBO_PRESET, m_strCustomPointPreset);
    dx.Text(m_listTextId, m_strCustomPointList);
}

void CustomPointChoice::Apply(const std::string& preset) {
    if (preset.empty()) m_strCustomPointList.clear();
    if (IsManualPreset(preset)) {
        m_strCustomPointList.clear();
        m_dlgCustomPoint.DoModal();
        // Read whatever DoModal returned: after Esc this is the last accepted list, or an empty
        // one, which makes both end points "".
        m_arrCustomPoints = m_dlgCustomPoint.m_arrCustomPoints;
        // The list keeps blank entries too, so its plain first and last elements may be empty.
        m_strStartCustomPoint = FirstFilled(m_arrCustomPoints);
        m_strEndCustomPoint = LastFilled(m_arrCustomPoints);
    } else if (const CustomPointPreset* p = FindCustomPointPreset(preset)) {
        m_strCustomPointList = p->listText;
        m_arrCustomPoints = p->points;
        m_strStartCustomPoint = p->points.front();
        m_strEndCustomPoint = p->points.back();
    }
    // An unknown name is stored as well, but the points and both ends stay as they were.
    m_strCustomPointPreset = preset;
}
