#include "filecreate/NotesDialog.h"

#include "filecreate/NotesFile.h"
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

constexpr int kNameLimit = 32;
constexpr int kNoteLimit = 30;

// TALVO FD takes notes files of 16-character names, the other two of 32.
int NameLimitOf(const std::string& product) {
    return platform::EqualsNoCase(product, "TALVO 9") || platform::EqualsNoCase(product, "TALVO 7")
               ? 32
               : 16;
}

// The name as written: a typed ".TXT" ending gives way to ".CSV".
std::string NotesName(const std::string& typed) {
    const std::string upper = platform::ToUpper(typed);
    if (platform::EndsWith(upper, ".TXT")) return upper.substr(0, upper.size() - 4);
    return upper;
}

}  // namespace

CFileTypeNotes::CFileTypeNotes() : CFileTypeDialog(IDD_FILETYPE_NOTES) {}

bool CFileTypeNotes::OnInitDialog() {
    CFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_FILENAME, 173},
                               {IDC_FC_LABEL_DESIGNATOR_LEFT, 289},
                               {IDC_FC_LABEL_DESIGNATOR_RIGHT, 289},
                               {IDC_FC_LABEL_NOTE_LEFT, 290},
                               {IDC_FC_LABEL_NOTE_RIGHT, 290},
                               {IDOK, 189},
                               {IDCANCEL, 155}});
    return true;
}

void CFileTypeNotes::DoDataExchange(DataExchange& dx) {
    auto limited = [&](int id, std::string& value, int limit) {
        if (!dx.IsSaving()) {
            if (auto* edit = GetControl<EditControl>(id)) edit->SetLimitText(limit);
        }
        dx.Text(id, value);
        dx.MaxChars(id, value, limit);
    };
    limited(IDC_FC_EDIT_FILENAME, m_strFileName, kNameLimit);
    for (std::size_t i = 0; i < m_strNotes.size(); ++i)
        limited(IDC_FC_EDIT_NOTE_A + static_cast<int>(i), m_strNotes[i], kNoteLimit);
}

void CFileTypeNotes::OnOK() {
    UpdateData(true);
    CKTRV42AppApp& app = *GetKtrvApp();
    if (m_strFileName.empty()) {
        app.LookupMessageText("IDS_MSG_FILECREATE_ENTERFILENAME", IDS_FC_MSG_ENTERFILENAME,
                              MB_ICONEXCLAMATION);
        SetFocus(IDC_FC_EDIT_FILENAME);
        return;
    }
    const int limit = NameLimitOf(m_strProduct);
    if (!shell::IsValidTxtFileName(m_strFileName, limit)) {
        const std::string text =
            app.GetMessageText("IDS_MSG_FILE_INVALIDFILENAME", IDS_FC_MSG_INVALIDFILENAME);
        app.ShowMessage(limit == 32 ? platform::ReplaceAll(text, "16", "32") : text, MB_ICONSTOP);
        return;
    }
    if (!CheckValues()) {
        app.ShowMessage("Valid Notes File characters [a-z, A-Z, 0-9, +, -, ' ']");
        return;
    }
    if (WriteDataloggerFile()) EndDialog(IDOK);
}

bool CFileTypeNotes::CheckValues() {
    for (std::size_t i = 0; i < m_strNotes.size(); ++i) {
        m_strNotes[i] = platform::ToUpper(m_strNotes[i]);
        if (!IsNotesText(m_strNotes[i])) {
            SetFocus(IDC_FC_EDIT_NOTE_A + static_cast<int>(i));
            return false;
        }
    }
    return true;
}

bool CFileTypeNotes::WriteDataloggerFile() {
    m_strFileName = platform::ToUpper(m_strFileName);
    const std::vector<std::string> notes(m_strNotes.begin(), m_strNotes.end());
    return WriteCreatedFile(NotesName(m_strFileName), [&](const std::string& name) {
               return NotesFileText(m_strProduct, name, notes);
           }) != CreateResult::Declined;
}
