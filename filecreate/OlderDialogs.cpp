/*
 * Runs the dialogs that create files for the older gauge models. On Create File the base class
 * moves the controls' contents into members, checks the name, then gathers an OlderFileInfo for
 * the range checks and again for the writer. The derived dialogs add only their captions, lists
 * and fields, and hand the fields over through TakeFields. Each override calls its parent's
 * version first, so the shared controls are set up and exchanged before the special ones.
 */
#include "filecreate/OlderDialogs.h"

#include "filecreate/OlderChecks.h"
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

// The older models take names of at most 16 characters.
constexpr int kMaxNameLength = 16;

}  // namespace

bool COlderFileTypeDialog::OnInitDialog() {
    CFileTypeDialog::OnInitDialog();
    // Create File takes its text from the language in LINEAR, 3D and BOILER; the 2D dialog
    // keeps the template's.
    shell::SetCaptions(*this, {{IDC_FC_LABEL_FILENAME, 173}, {IDC_FC_LABEL_SAVEMODE, 175},
                 {IDCANCEL, 155}});
    // The save mode has no member; FileInfo reads it from the list itself. Both texts are compared
    // letter for letter in ReadingLimit and OlderFileColumns, so a change here has to be made
    // there too.
    FillList(IDC_FC_COMBO_SAVEMODE, {"THK ONLY", "THK+ASCAN"}, 0);
    return true;
}

void COlderFileTypeDialog::FillIncrementLists() {
    shell::SetCaptions(*this, {{IDC_FC_LABEL_1ST_INC, 182}, {IDC_FC_LABEL_2ND_INC, 183},
                 {IDC_FC_LABEL_START_ELEV, 184}, {IDC_FC_LABEL_END_ELEV, 185}});
    FillList(IDC_FC_COMBO_1ST_INC, {"ROW", "COL", "ELEV"}, 0);
    // Preselects COL where the first list preselects ROW, so that the untouched dialog passes the
    // check for equal increments.
    FillList(IDC_FC_COMBO_2ND_INC, {"ROW", "COL", "ELEV"}, 1);
}

void COlderFileTypeDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(IDC_FC_EDIT_FILENAME, m_strFileName);
}

void COlderFileTypeDialog::OnOK() {
    // Must come first: the name test, the checks and the writer all read the members, not the
    // edits.
    UpdateData(true);
    if (!HasFileName(m_strFileName)) return;
    if (!shell::IsValidCsvFileName(m_strFileName, kMaxNameLength)) {
        ShowInvalidName("IDS_MSG_FILE_INVALIDFILENAME", IDS_FC_MSG_INVALIDFILENAME,
                        kMaxNameLength);
        return;
    }
    if (!CheckValues()) return;
    // The result is not needed, since the dialog closes whether a file was written or the user
    // kept an existing one.
    WriteDataloggerFile();
    EndDialog(IDOK);
}

// Combines members, which are as fresh as the last UpdateData, with the save mode as it is
// selected now. The fields a dialog does not have stay empty.
OlderFileInfo COlderFileTypeDialog::FileInfo() const {
    OlderFileInfo info;
    info.product = m_product;
    info.fileType = m_strFileType;
    info.saveMode = SelectedText(IDC_FC_COMBO_SAVEMODE);
    TakeFields(info);
    return info;
}

// Does not fetch the edits itself, so a caller other than OnOK has to run UpdateData(true)
// beforehand.
bool COlderFileTypeDialog::CheckValues() { return ShowFindings(CheckOlderFile(FileInfo())); }

bool COlderFileTypeDialog::WriteDataloggerFile() {
    OlderFileInfo info = FileInfo();
    m_strFileName = platform::ToUpper(m_strFileName);
    // The name and the creation time enter the layout only when the callback runs, so the text
    // carries the name that WriteCreatedFile passes in. The callback holds info by reference and
    // may run only during this call.
    WriteCreatedFile(m_strFileName, [&](const std::string& name) {
        info.fileName = name;
        info.created = CreationTimeText();
        return OlderLayoutText(info);
    });
    return true;
}

// ---- LINEAR ----

CFileTypeLinear::CFileTypeLinear() : COlderFileTypeDialog(IDD_FILETYPE_LINEAR) {}

bool CFileTypeLinear::OnInitDialog() {
    COlderFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_START, 176}, {IDC_FC_LABEL_END, 177}, {IDOK, 189}});
    return true;
}

void CFileTypeLinear::DoDataExchange(DataExchange& dx) {
    COlderFileTypeDialog::DoDataExchange(dx);
    dx.Text(IDC_FC_EDIT_START, m_strStart);
    dx.Text(IDC_FC_EDIT_END, m_strEnd);
}

void CFileTypeLinear::TakeFields(OlderFileInfo& info) const {
    info.start = m_strStart;
    info.end = m_strEnd;
}

// ---- 2D ----

CFileType2D::CFileType2D() : COlderFileTypeDialog(IDD_FILETYPE_2D) {}

bool CFileType2D::OnInitDialog() {
    COlderFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_START_COL, 178}, {IDC_FC_LABEL_END_COL, 179},
                 {IDC_FC_LABEL_START_ROW, 180}, {IDC_FC_LABEL_END_ROW, 181},
                 {IDC_FC_LABEL_1ST_INC, 182}});
    // ELEV is missing because a 2D grid has no elevations; the 3D dialog fills this list anew.
    FillList(IDC_FC_COMBO_1ST_INC, {"ROW", "COL"}, 0);
    return true;
}

void CFileType2D::DoDataExchange(DataExchange& dx) {
    COlderFileTypeDialog::DoDataExchange(dx);
    dx.Text(IDC_FC_EDIT_START_COL, m_strStartCol);
    dx.Text(IDC_FC_EDIT_END_COL, m_strEndCol);
    dx.Text(IDC_FC_EDIT_START_ROW, m_strStartRow);
    dx.Text(IDC_FC_EDIT_END_ROW, m_strEndRow);
    dx.ComboText(IDC_FC_COMBO_1ST_INC, m_str1stInc);
}

void CFileType2D::TakeFields(OlderFileInfo& info) const {
    info.startCol = m_strStartCol;
    info.endCol = m_strEndCol;
    info.startRow = m_strStartRow;
    info.endRow = m_strEndRow;
    info.firstInc = m_str1stInc;
}

// ---- 3D ----

CFileType3D::CFileType3D() : CFileType2D(IDD_FILETYPE_3D) {}

bool CFileType3D::OnInitDialog() {
    CFileType2D::OnInitDialog();
    shell::SetCaptions(*this, {{IDOK, 189}});
    // Has to follow the 2D initialisation, which fills the first increment list with ROW and COL
    // only.
    FillIncrementLists();
    return true;
}

void CFileType3D::DoDataExchange(DataExchange& dx) {
    CFileType2D::DoDataExchange(dx);
    dx.ComboText(IDC_FC_COMBO_2ND_INC, m_str2ndInc);
    dx.Text(IDC_FC_EDIT_START_ELEV, m_strStartElev);
    dx.Text(IDC_FC_EDIT_END_ELEV, m_strEndElev);
}

void CFileType3D::TakeFields(OlderFileInfo& info) const {
    // Takes over the columns, rows and first increment; without this call they would reach the
    // checks as empty texts.
    CFileType2D::TakeFields(info);
    info.startElev = m_strStartElev;
    info.endElev = m_strEndElev;
    info.secondInc = m_str2ndInc;
}

// ---- BOILER ----

CFileTypeBoiler::CFileTypeBoiler() : COlderFileTypeDialog(IDD_FILETYPE_BOILER) {}

bool CFileTypeBoiler::OnInitDialog() {
    COlderFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_START_TUBE, 186}, {IDC_FC_LABEL_END_TUBE, 187},
                 {IDC_FC_LABEL_TESTPTS, 188}, {IDC_FC_LABEL_ELEV_UNITS, 193}, {IDOK, 189}});
    FillIncrementLists();
    // NumberOfTestPoints and SplitTestPoints work on these exact texts. A new choice counts as
    // four readings unless it is added there, and its dashes decide the start and end points
    // written to the file.
    FillList(IDC_FC_COMBO_TESTPTS,
             {"N-E-S-W", "L-C-R", "L-C-R-B", "L-R", "T-L-B-R", "0-90-180-270"}, 0);
    // The older models take no elevation unit: the list stays empty and out of sight.
    for (int id : {IDC_FC_LABEL_ELEV_UNITS, IDC_FC_COMBO_ELEV_UNITS}) {
        // Both the label and the list are disabled as well as hidden, so neither can take the
        // focus.
        EnableControl(id, false);
        ShowControl(id, false);
    }
    return true;
}

void CFileTypeBoiler::DoDataExchange(DataExchange& dx) {
    COlderFileTypeDialog::DoDataExchange(dx);
    ExchangeBoilerRanges(dx, m_str1stInc, m_str2ndInc, m_strStartElev, m_strEndElev,
                         m_strStartTube, m_strEndTube);
    dx.ComboText(IDC_FC_COMBO_TESTPTS, m_strTestPoints);
    dx.ComboText(IDC_FC_COMBO_ELEV_UNITS, m_strElevUnits);
}

void CFileTypeBoiler::TakeFields(OlderFileInfo& info) const {
    info.startElev = m_strStartElev;
    info.endElev = m_strEndElev;
    info.startTube = m_strStartTube;
    info.endTube = m_strEndTube;
    info.testPoints = m_strTestPoints;
    info.firstInc = m_str1stInc;
    info.secondInc = m_str2ndInc;
}
