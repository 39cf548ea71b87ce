/*
 * Takes a file name and a set of notes and writes them as one notes file for the chosen product.
 * OK moves the edits into the members, then checks the name and the notes in turn, and writes only
 * when both pass. The checks also put the notes in capitals, and the writing step uses them in
 * that form.
 */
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

// The widest limit of any product, used for the edit; OnOK then applies the product's own limit,
// which may be 16.
constexpr int kNameLimit = 32;
constexpr int kNoteLimit = 30;

// TALVO FD takes notes files of 16-character names, the other two of 32.
int NameLimitOf(const datalog::Product& product) {
    return product.model == datalog::ProductModel::Talvo9 ||
                   product.model == datalog::ProductModel::Talvo7
               ? 32
               : 16;
}

// The name as written: a typed ".TXT" ending gives way to ".CSV".
std::string NotesName(const std::string& typed) {
    const std::string upper = platform::ToUpper(typed);
    // Tested on the capitals, so any spelling of the ending counts: "plan.txt" becomes "PLAN".
    // Other endings are kept.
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
    LimitedText(dx, IDC_FC_EDIT_FILENAME, m_strFileName, kNameLimit);
    // The control of note i is found by adding i to the first note's id, so the note edits need
    // consecutive ids in the order of m_strNotes. CheckValues relies on the same order.
    for (std::size_t i = 0; i < m_strNotes.size(); ++i)
        LimitedText(dx, IDC_FC_EDIT_NOTE_A + static_cast<int>(i), m_strNotes[i], kNoteLimit);
}

void CFileTypeNotes::OnOK() {
    UpdateData(true);
    if (!HasFileName(m_strFileName)) return;
    const int limit = NameLimitOf(m_product);
    if (!shell::IsValidTxtFileName(m_strFileName, limit)) {
        ShowInvalidName("IDS_MSG_FILE_INVALIDFILENAME", IDS_FC_MSG_INVALIDFILENAME, limit);
        return;
    }
    if (!CheckValues()) {
        GetKtrvApp()->ShowMessage("Valid Notes File characters [a-z, A-Z, 0-9, +, -, ' ']");
        return;
    }
    if (WriteDataloggerFile()) EndDialog(IDOK);
}

bool CFileTypeNotes::CheckValues() {
    for (std::size_t i = 0; i < m_strNotes.size(); ++i) {
        // Converted before the test and kept in the member, so small letters are accepted and the
        // file gets capitals. At the first refused note the loop stops, and later notes stay as
        // typed.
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
    // Only Declined gives false and keeps the dialog open; with each other result OnOK closes it.
    return WriteCreatedFile(NotesName(m_strFileName), [&](const std::string& name) {
               return NotesFileText(m_product, name, notes);
           }) != CreateResult::Declined;
}
