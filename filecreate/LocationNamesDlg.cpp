/*
 * Edits one label per location in a two-column list. While the dialog is open the list holds the
 * working text: cell edits, the auto labeller and opened label files all write to it, and
 * ReadLabelsFromList copies it to m_arrLabels for OK and for saving. The size of label is read
 * again and checked before a click in the list, the auto labeller or OK goes on. Each label is
 * checked only on OK.
 */
#include "filecreate/LocationNamesDlg.h"

#include "filecreate/AutoLabelerDlg.h"
#include "filecreate/EditableList.h"
#include "filecreate/LocationLabelFile.h"
#include "filecreate/WriterFrame.h"
#include "platform/base/Strings.h"
#include "platform/ui/Controls.h"
#include "resources/resource.h"
#include "shell/InputChecks.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;
using namespace filecreate;

namespace {

// Column 0 holds the location number. The label has to stay beyond it, because HandleClick opens
// no editor over the first column.
constexpr int kLabelColumn = 1;
const char* const kFilter = "ulb Files (*.ulb)|*.ulb||";

}  // namespace

CLocationNames::CLocationNames() : CFileTypeDialog(IDD_LOCATION_NAMES) {}

const MessageMap& CLocationNames::GetMessageMap() const {
    // The list's id appears twice: Click comes from the list itself, Change from the editor opened
    // over a cell, which carries the same id.
    static const MessageMap map(
        &Dialog::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_FC_BTN_AUTO_LABELER, &CLocationNames::OnAutoLabeler),
            Handle(Notify::Clicked, IDC_FC_BTN_OPEN_LABELS, &CLocationNames::OnOpenLabels),
            Handle(Notify::Clicked, IDC_FC_BTN_SAVE_LABELS, &CLocationNames::OnSaveLabelsAs),
            Handle(Notify::Click, IDC_FC_LIST_LABELS, &CLocationNames::OnClickList),
            Handle(Notify::Change, IDC_FC_LIST_LABELS, &CLocationNames::OnSetCellText),
        });
    return map;
}

bool CLocationNames::OnInitDialog() {
    CFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{shell::kWindowText, 219},
                               {IDC_FC_LABEL_SIZE_OF_LABEL, 220},
                               {IDOK, 224},
                               {IDCANCEL, 155},
                               {IDC_FC_BTN_AUTO_LABELER, 221},
                               {IDC_FC_BTN_OPEN_LABELS, 222},
                               {IDC_FC_BTN_SAVE_LABELS, 223}});
    SetDlgItemInt(IDC_FC_EDIT_SIZE_OF_LABEL, m_nSizeOfLabel);
    auto* list = GetControl<ReportListControl>(IDC_FC_LIST_LABELS);
    if (!list) return true;
    list->InsertColumn(0, "Number", LVCFMT_LEFT, 50);
    list->InsertColumn(kLabelColumn, "Label", LVCFMT_LEFT, 120);
    for (int i = 0; i < m_nLocations; ++i) {
        list->InsertItem(i, std::to_string(i + 1));
        const std::size_t at = static_cast<std::size_t>(i);
        // Labels are matched to rows by position. With 3 locations and 2 labels the third row
        // starts blank; labels beyond the last location are not shown.
        list->SetItemText(i, kLabelColumn, at < m_arrLabels.size() ? m_arrLabels[at] : "");
    }
    list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    return true;
}

bool CLocationNames::CheckLabelSize() {
    CKTRV42AppApp& app = *GetKtrvApp();
    // The member takes the typed number even when it is refused, so callers may use it only after
    // a true result.
    m_nSizeOfLabel = platform::ToInt(GetDlgItemText(IDC_FC_EDIT_SIZE_OF_LABEL));
    if (m_nSizeOfLabel <= 0) {
        app.LookupMessageText("IDS_MSG_LOCATION_STR_ZERO_ERROR", 210, MB_ICONSTOP);
    } else if (m_nSizeOfLabel > m_nSizeLimit || m_nSizeOfLabel > m_nMaxSizeOfLabel) {
        app.LookupMessageText("IDS_MSG_LOCATION_STR_RANGE", 206, MB_ICONSTOP,
                              " " + std::to_string(m_nSizeLimit));
    } else {
        return true;
    }
    SetFocus(IDC_FC_EDIT_SIZE_OF_LABEL);
    return false;
}

void CLocationNames::ReadLabelsFromList() {
    m_arrLabels.clear();
    const auto* list = GetControl<ReportListControl>(IDC_FC_LIST_LABELS);
    // Adds exactly m_nLocations entries, blank ones included, so that index i is always location i
    // + 1.
    for (int i = 0; i < m_nLocations; ++i)
        m_arrLabels.push_back(list ? list->GetItemText(i, kLabelColumn) : std::string());
}

void CLocationNames::OnOK() {
    // Comes first because the length test in the loop compares each label with the size read here.
    if (!CheckLabelSize()) return;
    ReadLabelsFromList();
    CKTRV42AppApp& app = *GetKtrvApp();
    // The first label that fails ends the run with the dialog still open. m_arrLabels has been
    // refilled by then, so it holds checked labels only once the dialog ends with IDOK.
    for (const std::string& label : m_arrLabels) {
        if (static_cast<int>(label.size()) > m_nSizeOfLabel) {
            app.LookupMessageText("IDS_MSG_LABEL_STRING_LENGTH_ERROR", 193, MB_ICONSTOP);
            return;
        }
        if (label.empty()) {
            app.LookupMessageText("IDS_MSG_LOCATION_STR_EMPTY", 205, MB_ICONSTOP);
            return;
        }
        if (!app.CheckLabelChars(label)) return;
    }
    EndDialog(IDOK);
}

void CLocationNames::OnClickList(NotifyInfo& info, LResult*) {
    // Editing a label in its cell needs a valid size of label first.
    if (!CheckLabelSize()) return;
    if (auto* list = GetControl<ReportListControl>(IDC_FC_LIST_LABELS))
        HandleClick(*this, *list, info.point, info.oldState);
}

void CLocationNames::OnSetCellText(NotifyInfo& info, LResult*) {
    // The editor over a label cell carries the list's id: its every change reaches the cell.
    auto* editor = dynamic_cast<CInPlaceEdit*>(info.control);
    auto* list = GetControl<ReportListControl>(IDC_FC_LIST_LABELS);
    if (!editor || !list) return;
    editor->FitToText();
    TakeEditorText(*list, *editor);
}

void CLocationNames::OnAutoLabeler() {
    if (!CheckLabelSize()) return;
    C4DAutoLabeler labeler;
    // The labeller gets one character less than the size of label, but at least 1: a size of 5
    // gives 4, and a size of 1 stays 1.
    labeler.m_nMaxLabelLength = m_nSizeOfLabel == 1 ? 1 : m_nSizeOfLabel - 1;
    labeler.m_nEndIndex = m_nLocations;
    if (labeler.DoModal() != IDOK) return;
    auto* list = GetControl<ReportListControl>(IDC_FC_LIST_LABELS);
    if (!list) return;
    std::size_t next = 0;
    // Rows count from 1 here and from 0 in the list. With start 3, end 5 and three labels, list
    // rows 2, 3 and 4 are filled. The loop also stops at the last location or when the labels run
    // out.
    for (int row = labeler.m_nStartIndex; row <= labeler.m_nEndIndex && row <= m_nLocations &&
                                          next < labeler.m_arrLabels.size();
         ++row)
        list->SetItemText(row - 1, kLabelColumn, labeler.m_arrLabels[next++]);
}

void CLocationNames::OnOpenLabels() {
    FileDialogOptions options;
    options.filter = kFilter;
    options.initialFolder = DataFolder(GetKtrvApp()->m_strHostDirPath);
    const std::optional<std::string> chosen = shell::ChooseFileToOpen(options);
    if (!chosen || chosen->empty()) return;
    std::vector<std::string> labels;
    const LabelsRead read = ReadLabelFile(*chosen, labels);
    if (read == LabelsRead::Unreadable) {
        GetKtrvApp()->LookupMessageText("IDS_ERR_FILEOPEN", IDS_SHELL_ERR_FILEOPEN, MB_ICONERROR,
                                        " - " + *chosen);
    }
    // A file that could not be opened ends here without a message and leaves the list as it was.
    if (read != LabelsRead::Read) return;
    auto* list = GetControl<ReportListControl>(IDC_FC_LIST_LABELS);
    // The first label goes to the first row. A shorter file leaves the remaining rows unchanged,
    // and labels beyond the last location are ignored.
    for (int row = 0; list && row < m_nLocations && static_cast<std::size_t>(row) < labels.size();
         ++row)
        list->SetItemText(row, kLabelColumn, labels[static_cast<std::size_t>(row)]);
}

void CLocationNames::OnSaveLabelsAs() {
    FileDialogOptions options;
    options.filter = kFilter;
    options.initialFolder = DataFolder(GetKtrvApp()->m_strHostDirPath);
    const std::optional<std::string> chosen = shell::ChooseFileToSave(options);
    if (!chosen || chosen->empty()) return;
    // Edits made since the dialog opened are only in the list, so they are fetched before the text
    // is built. Size and labels are not checked for saving.
    ReadLabelsFromList();
    ReplaceAfterQuestion(LabelFileName(*chosen), LabelFileText(m_arrLabels));
}
