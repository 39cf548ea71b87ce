/*
 * Collects an index range, prefix, start text, step and suffix from the user and turns them into a
 * list of labels. The owner sets the end index and the length limit before the dialog opens, and
 * OnInitDialog takes the location count from that end index. OnOK passes the raw edit texts to
 * CheckAutoLabeler, and a new list reaches m_arrLabels only after both that check and the usual
 * data exchange have passed.
 */
#include "filecreate/AutoLabelerDlg.h"

#include "filecreate/AutoLabels.h"
#include "platform/base/Strings.h"
#include "resources/resource.h"
#include "shell/PageServices.h"

using namespace platform::ui;

C4DAutoLabeler::C4DAutoLabeler() : CFileTypeDialog(IDD_AUTO_LABELER) {}

bool C4DAutoLabeler::OnInitDialog() {
    CFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{shell::kWindowText, 225},
                               {IDC_FC_LABEL_START_INDEX, 226},
                               {IDC_FC_LABEL_END_INDEX, 227},
                               {IDC_FC_LABEL_LABEL_PREFIX, 228},
                               {IDC_FC_LABEL_START_TEXT, 229},
                               {IDC_FC_LABEL_INCREMENT, 230},
                               {IDC_FC_LABEL_LABEL_SUFFIX, 231},
                               {IDOK, 224},
                               {IDCANCEL, 155}});
    // Taken once, before the user can change the end index, so it stays the bound that OnOK checks
    // both indexes against.
    m_nNumLocations = m_nEndIndex;
    return true;
}

void C4DAutoLabeler::DoDataExchange(DataExchange& dx) {
    dx.Text(IDC_FC_EDIT_START_INDEX, m_nStartIndex);
    dx.Text(IDC_FC_EDIT_END_INDEX, m_nEndIndex);
    LimitedText(dx, IDC_FC_EDIT_LABEL_PREFIX, m_strPrefix, m_nMaxLabelLength);
    LimitedText(dx, IDC_FC_EDIT_START_TEXT, m_strStartText, m_nMaxLabelLength);
    dx.Text(IDC_FC_EDIT_INCREMENT, m_nIncrement);
    LimitedText(dx, IDC_FC_EDIT_LABEL_SUFFIX, m_strSuffix, m_nMaxLabelLength);
}

void C4DAutoLabeler::OnOK() {
    // The numbers as the edits hold them; an empty one counts 0 here.
    filecreate::AutoLabelerEntry e;
    e.startIndex = platform::ParseLongSaturating(GetDlgItemText(IDC_FC_EDIT_START_INDEX));
    e.endIndex = platform::ParseLongSaturating(GetDlgItemText(IDC_FC_EDIT_END_INDEX));
    e.increment = platform::ParseLongSaturating(GetDlgItemText(IDC_FC_EDIT_INCREMENT));
    e.prefix = GetDlgItemText(IDC_FC_EDIT_LABEL_PREFIX);
    e.startText = GetDlgItemText(IDC_FC_EDIT_START_TEXT);
    e.suffix = GetDlgItemText(IDC_FC_EDIT_LABEL_SUFFIX);
    e.locations = m_nNumLocations;
    e.maxLabelLength = m_nMaxLabelLength;
    std::vector<std::string> labels;
    if (!ShowFindings(filecreate::CheckAutoLabeler(e, labels))) {
        // A refused entry also drops the labels of an earlier OK, so the owner can't pick up old
        // ones.
        m_arrLabels.clear();
        return;
    }
    // The usual exchange closes the dialog; an empty number edit is refused there.
    if (!UpdateData(true)) return;
    m_arrLabels = std::move(labels);
    EndDialog(IDOK);
}
