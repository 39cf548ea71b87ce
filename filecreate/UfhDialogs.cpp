/*
 * Runs the UFH Create File dialogs: they fill their lists, move typed text into members, check it
 * and have the file written. The frame's OnOK drives the sequence, and the derived dialogs plug in
 * through Patterns, DoDataExchange, TakeChecks, CheckTypeValues and TakeValues. TakeChecks feeds
 * the shared field checks, and TakeValues fills the UfhFileInfo from which the file text is made.
 * Where an override extends its base, the base call comes first, because it assigns whole lists
 * and a type that the override then adds to or replaces. CheckTypeValues must run before
 * TakeValues, which relies on its result.
 */
#include "filecreate/UfhDialogs.h"

#include "filecreate/LocationNamesDlg.h"
#include "filecreate/ManualIds.h"
#include "filecreate/NotesFile.h"
#include "filecreate/ProductCodeTable.h"
#include "filecreate/WriterFrame.h"
#include "platform/base/Strings.h"
#include "platform/ui/Controls.h"
#include "shell/InputChecks.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;
using namespace filecreate;

namespace {

// The UFH products take names of up to 32 characters, inspection texts of 32, identifiers of
// 20 and steps of 3.
constexpr int kNameLimit = 32;
constexpr int kTextLimit = 32;
constexpr int kIdLimit = 20;
constexpr int kStepLimit = 3;

}  // namespace

// ---- The frame ----

const MessageMap& CUfhFileTypeDialog::GetMessageMap() const {
    static const MessageMap map(
        &Dialog::GetMessageMap(),
        {Handle(Notify::Clicked, IDC_FC_BTN_SELECT_NOTES, &CUfhFileTypeDialog::OnSelectNotesFile)});
    return map;
}

// Derived dialogs set their default steps before calling this. The UpdateData(true) at the end
// already runs the most derived DoDataExchange, at a time when the derived class has not yet
// filled its own lists, so a derived dialog with more lists has to exchange again after filling
// them.
bool CUfhFileTypeDialog::OnInitDialog() {
    CFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_FILENAME, 173},
                               {IDC_FC_LABEL_DESCRIPTION, 196},
                               {IDC_FC_LABEL_LOCATION, 197},
                               {IDC_FC_LABEL_INSPECTOR_ID, 198},
                               {IDC_FC_LABEL_PREFIX, 192},
                               {IDC_FC_LABEL_PATTERN, 195},
                               {IDC_FC_LABEL_NOTES_FILE, 194},
                               {IDC_FC_BTN_SELECT_NOTES, 199},
                               {IDOK, 189},
                               {IDCANCEL, 155}});
    FillList(IDC_FC_COMBO_PATTERN, Patterns(), 0);
    // KVL files carry no notes.
    if (m_product.IsKvl()) {
        for (int id : {IDC_FC_LABEL_NOTES_FILE, IDC_FC_BTN_SELECT_NOTES, IDC_FC_EDIT_NOTES_FILE})
            ShowControl(id, false);
    }
    UpdateData(true);
    return true;
}

// The frame's OnInitDialog asks for this list while filling the combo, so a dialog with other
// patterns only overrides this method. The first entry is the one preselected.
std::vector<std::string> CUfhFileTypeDialog::Patterns() const {
    return {"STANDARD", "REVERSE", "ZIGZAG", "REVERSE ZIGZAG"};
}

// Serves both directions: UpdateData(true) takes the controls into the members and
// UpdateData(false) shows the members. An override must call its base, or the fields shared by the
// dialogs would stay out of the exchange.
void CUfhFileTypeDialog::DoDataExchange(DataExchange& dx) {
    LimitedText(dx, IDC_FC_EDIT_FILENAME, m_strFileName, kNameLimit);
    LimitedText(dx, IDC_FC_EDIT_DESCRIPTION, m_strDescription, kTextLimit);
    LimitedText(dx, IDC_FC_EDIT_LOCATION, m_strLocation, kTextLimit);
    LimitedText(dx, IDC_FC_EDIT_INSPECTOR_ID, m_strInspectorId, kTextLimit);
    LimitedText(dx, IDC_FC_EDIT_PREFIX, m_strPrefix, m_prefixLimit);
    dx.ComboText(IDC_FC_COMBO_PATTERN, m_strPattern);
    dx.Text(IDC_FC_EDIT_NOTES_FILE, m_strNotesFile);
}

// Takes the screen into the members, then checks the name, the values and the notes, and writes
// last. A step that fails returns with the dialog still open and the typed values in place, so
// nothing is written until all of them have passed.
void CUfhFileTypeDialog::OnOK() {
    // A number the exchange refused has shown its message: nothing is written from values the
    // screen does not show.
    if (!UpdateData(true)) return;
    if (!HasFileName(m_strFileName)) return;
    if (!shell::IsValidCsvFileNameNoCase(m_strFileName, kNameLimit)) {
        ShowInvalidName("IDS_MSG_FILE_INVALIDFILENAME_TALVO", IDS_FC_MSG_INVALIDFILENAME_TALVO,
                        kNameLimit);
        return;
    }
    // Besides passing or refusing, this can prepare data for the write: MANUAL hands its
    // identifier list to the check here, and TakeValues copies that list later.
    if (!CheckValues()) return;
    // The notes are read afresh on every Create File: a notes file chosen and then cleared
    // leaves none behind.
    m_arrNotes.clear();
    if (!m_strNotesFile.empty() && !ReadNotesFile(m_strNotesFile)) return;
    if (WriteDataloggerFile()) EndDialog(IDOK);
}

void CUfhFileTypeDialog::OnSelectNotesFile() {
    // Takes over what is typed so far. Without it the UpdateData(false) at the end would put older
    // member values back over the user's text.
    UpdateData(true);
    FileDialogOptions options;
    options.title = GetKtrvApp()->GetMessageText("IDS_STR_FILESELECTTITLE",
                                                 IDS_FC_STR_FILESELECTTITLE);
    options.filter = "Notes Files (*.txt)|*.txt||";
    options.initialFolder = DataFolder(GetKtrvApp()->m_strHostDirPath);
    const std::optional<std::string> chosen = shell::ChooseFileToOpen(options);
    // Leaving the file dialog without a choice clears the path, so the next Create File writes no
    // notes, even if a file had been chosen before.
    m_strNotesFile = chosen ? *chosen : std::string();
    UpdateData(false);
}

// Reads into a local list and hands it to m_arrNotes only on success, so a failed read leaves no
// partial notes. Either failure returns false, which makes OnOK stop before writing; the message
// for an unreadable file is shown here.
bool CUfhFileTypeDialog::ReadNotesFile(const std::string& path) {
    std::vector<std::string> notes;
    const NotesRead read = filecreate::ReadNotesFile(path, notes);
    if (read == NotesRead::NotNotes) return false;
    if (read == NotesRead::Unreadable) {
        // Not created without the notes the user chose.
        GetKtrvApp()->LookupMessageText("IDS_ERR_FILEOPEN", IDS_SHELL_ERR_FILEOPEN, MB_ICONERROR,
                                        " - " + path);
        return false;
    }
    m_arrNotes = notes;
    return true;
}

bool CUfhFileTypeDialog::CheckValues() {
    UfhCheckInput in;
    in.prefix = m_strPrefix;
    in.description = m_strDescription;
    in.location = m_strLocation;
    in.inspectorId = m_strInspectorId;
    TakeChecks(in);
    // The type's own check runs only when the shared findings let the creation go on, so the user
    // is not shown messages from both at once.
    return ShowFindings(CheckUfhValues(in)) && CheckTypeValues();
}

// Gathers the members into a new UfhFileInfo, lets the dialog add its own values and has the text
// written. The result tells OnOK whether to close the dialog, which is not the same as whether a
// file was written.
bool CUfhFileTypeDialog::WriteDataloggerFile() {
    UfhFileInfo info;
    info.product = m_product;
    info.fileType = m_strFileType;
    info.description = m_strDescription;
    info.location = m_strLocation;
    info.inspectorId = m_strInspectorId;
    info.notes = m_arrNotes;
    info.values["Prefix"] = m_strPrefix;
    info.values["Pattern"] = m_strPattern;
    // Comes after the common values so that a dialog can change them: MANUAL blanks the prefix,
    // and the manual grids remove it altogether.
    TakeValues(info);
    m_strFileName = platform::ToUpper(m_strFileName);
    // The name and creation time are filled in inside the callback, so the file's text carries the
    // name that WriteCreatedFile passes in and not simply the one typed.
    const CreateResult result = WriteCreatedFile(m_strFileName, [&](const std::string& name) {
        info.fileName = name;
        info.created = CreationTimeText();
        return UfhLayoutText(info);
    });
    // The 2D + CUSTOM POINTS and the manual grid dialogs keep the Type value of the file they
    // wrote in their file-type text.
    const bool keepsTypeValue = info.type == UfhType::TwoDCpt ||
                                info.type == UfhType::TwoDManual ||
                                info.type == UfhType::ThreeDManual ||
                                info.type == UfhType::FourDManual;
    // Done after the write: info.fileType already holds the earlier text, so the created file is
    // not affected. A file that was not written, or one without a body, leaves the text as it was.
    if (result == CreateResult::Written && keepsTypeValue && UfhWritesBody(info))
        m_strFileType = UfhTypeValue(info.type);
    // A dialog that does not ask to stay open closes with IDOK even when the result is something
    // other than Written.
    return result == CreateResult::Written || !StaysOpenUnlessWritten();
}

// ---- LINEAR ----

bool CFileTypeLinearTALVO::OnInitDialog() {
    // Must be set before the base call. Nothing after that call writes members to the screen, and
    // Create File reads the edit back, so a default set later would be lost.
    m_strColStep = "1";
    CUfhFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_START, 178},
                               {IDC_FC_LABEL_END, 179},
                               {IDC_FC_LABEL_COL_STEP, 202}});
    return true;
}

void CFileTypeLinearTALVO::DoDataExchange(DataExchange& dx) {
    CUfhFileTypeDialog::DoDataExchange(dx);
    LimitedText(dx, IDC_FC_EDIT_START, m_strStartCol, kIdLimit);
    LimitedText(dx, IDC_FC_EDIT_END, m_strEndCol, kIdLimit);
    LimitedText(dx, IDC_FC_EDIT_COL_STEP, m_strColStep, kStepLimit);
}

std::vector<std::string> CFileTypeLinearTALVO::Patterns() const { return {"STANDARD", "REVERSE"}; }

// Each text travels with the edit it came from, so a finding can put the focus there. With a
// single dimension only the identifier codes 1 to 5 can arise from the first check.
void CFileTypeLinearTALVO::TakeChecks(UfhCheckInput& in) const {
    in.dimensions = {{m_strStartCol, m_strEndCol, IDC_FC_EDIT_START, IDC_FC_EDIT_END}};
    in.steps = {{m_strColStep, IDC_FC_EDIT_COL_STEP}};
}

void CFileTypeLinearTALVO::TakeValues(UfhFileInfo& info) const {
    info.type = UfhType::Linear;
    info.values["Start Col"] = m_strStartCol;
    info.values["End Col"] = m_strEndCol;
    info.values["Col Step"] = m_strColStep;
}

// ---- LINEAR + CUSTOM POINTS ----

CFileTypeLinearCPTALVO::CFileTypeLinearCPTALVO()
    : CUfhCustomPointDialog(IDC_FC_PRESET_TEXT, IDD_FILETYPE_LINEAR_CP_TALVO, 18) {}

// The pattern list is filled during the base call through the overridden Patterns, so this dialog
// offers the frame's four patterns and not LINEAR's two.
bool CFileTypeLinearCPTALVO::OnInitDialog() {
    CFileTypeLinearTALVO::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_1ST_INC, 182}, {IDC_FC_LABEL_PRESET_LINEAR, 200}});
    FillList(IDC_FC_COMBO_1ST_INC, {"COL", "CUSTOM POINT"}, 0);
    m_customPoints.Init(*this);
    UpdateData(false);
    return true;
}

// Also runs during the base classes' OnInitDialog, before m_customPoints.Init has been called, so
// m_customPoints.Exchange has to work in that state too.
void CFileTypeLinearCPTALVO::DoDataExchange(DataExchange& dx) {
    CFileTypeLinearTALVO::DoDataExchange(dx);
    dx.ComboText(IDC_FC_COMBO_1ST_INC, m_str1stInc);
    m_customPoints.Exchange(dx);
}

std::vector<std::string> CFileTypeLinearCPTALVO::Patterns() const {
    return CUfhFileTypeDialog::Patterns();
}

void CFileTypeLinearCPTALVO::TakeValues(UfhFileInfo& info) const {
    CFileTypeLinearTALVO::TakeValues(info);
    // Replaces the Linear type that the base call has just set; in the opposite order the file
    // would be laid out as plain LINEAR.
    info.type = UfhType::LinearCpt;
    info.values["Start Custom Point"] = m_customPoints.m_strStartCustomPoint;
    info.values["End Custom Point"] = m_customPoints.m_strEndCustomPoint;
    info.values["1st Inc"] = m_str1stInc;
    info.customPoints = m_customPoints.m_arrCustomPoints;
}

// ---- 2D ----

bool CFileType2DTALVO::OnInitDialog() {
    m_strColStep = m_strRowStep = "1";
    CUfhFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_START, 178},
                               {IDC_FC_LABEL_END, 179},
                               {IDC_FC_LABEL_START_ROW, 180},
                               {IDC_FC_LABEL_END_ROW, 181},
                               {IDC_FC_LABEL_1ST_INC, 182},
                               {IDC_FC_LABEL_COL_STEP, 202},
                               {IDC_FC_LABEL_ROW_STEP, 203}});
    FillList(IDC_FC_COMBO_1ST_INC, {"ROW", "COL"}, 0);
    // The frame read the controls before the 1st Inc list was filled. Reading again gives
    // m_str1stInc the preselected ROW.
    UpdateData(true);
    return true;
}

void CFileType2DTALVO::DoDataExchange(DataExchange& dx) {
    CUfhFileTypeDialog::DoDataExchange(dx);
    LimitedText(dx, IDC_FC_EDIT_START, m_strStartCol, kIdLimit);
    LimitedText(dx, IDC_FC_EDIT_END, m_strEndCol, kIdLimit);
    LimitedText(dx, IDC_FC_EDIT_START_ROW, m_strStartRow, kIdLimit);
    LimitedText(dx, IDC_FC_EDIT_END_ROW, m_strEndRow, kIdLimit);
    dx.ComboText(IDC_FC_COMBO_1ST_INC, m_str1stInc);
    LimitedText(dx, IDC_FC_EDIT_COL_STEP, m_strColStep, kStepLimit);
    LimitedText(dx, IDC_FC_EDIT_ROW_STEP, m_strRowStep, kStepLimit);
}

// Columns come first and rows second, which fixes the meaning of the identifier codes: 1 to 5
// concern the columns, 6 to 10 the rows. A wrong column step is likewise reported before a wrong
// row step.
void CFileType2DTALVO::TakeChecks(UfhCheckInput& in) const {
    in.dimensions = {{m_strStartCol, m_strEndCol, IDC_FC_EDIT_START, IDC_FC_EDIT_END},
                     {m_strStartRow, m_strEndRow, IDC_FC_EDIT_START_ROW, IDC_FC_EDIT_END_ROW}};
    in.steps = {{m_strColStep, IDC_FC_EDIT_COL_STEP}, {m_strRowStep, IDC_FC_EDIT_ROW_STEP}};
}

void CFileType2DTALVO::TakeValues(UfhFileInfo& info) const {
    info.type = UfhType::TwoD;
    info.values["Start Col"] = m_strStartCol;
    info.values["End Col"] = m_strEndCol;
    info.values["Start Row"] = m_strStartRow;
    info.values["End Row"] = m_strEndRow;
    info.values["1st Inc"] = m_str1stInc;
    info.values["Col Step"] = m_strColStep;
    info.values["Row Step"] = m_strRowStep;
}

// ---- 2D + CUSTOM POINTS ----

CFileType2DCPTALVO::CFileType2DCPTALVO()
    : CUfhCustomPointDialog(IDC_FC_PRESET_TEXT, IDD_FILETYPE_2D_CP_TALVO, 17) {}

bool CFileType2DCPTALVO::OnInitDialog() {
    CFileType2DTALVO::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_PRESET_2D, 200}, {IDC_FC_LABEL_2ND_INC_2D, 183}});
    // Fills the list again, now with CUSTOM POINT, after the base gave it ROW and COL only. The
    // two lists preselect different entries, ROW and COL, because equal increments are refused on
    // Create File.
    FillList(IDC_FC_COMBO_1ST_INC, {"ROW", "COL", "CUSTOM POINT"}, 0);
    FillList(IDC_FC_COMBO_2ND_INC, {"ROW", "COL", "CUSTOM POINT"}, 1);
    m_customPoints.Init(*this);
    UpdateData(false);
    return true;
}

void CFileType2DCPTALVO::DoDataExchange(DataExchange& dx) {
    CFileType2DTALVO::DoDataExchange(dx);
    dx.ComboText(IDC_FC_COMBO_2ND_INC, m_str2ndInc);
    m_customPoints.Exchange(dx);
}

// Adds the comparison of the two increments to the 2D checks. The custom points do not become a
// third dimension here, so the identifier checks still see columns and rows only.
void CFileType2DCPTALVO::TakeChecks(UfhCheckInput& in) const {
    CFileType2DTALVO::TakeChecks(in);
    in.twoIncrements = true;
    in.firstInc = m_str1stInc;
    in.secondInc = m_str2ndInc;
}

void CFileType2DCPTALVO::TakeValues(UfhFileInfo& info) const {
    CFileType2DTALVO::TakeValues(info);
    // Besides choosing the layout, this type is one of those for which WriteDataloggerFile
    // replaces m_strFileType after a successful write.
    info.type = UfhType::TwoDCpt;
    info.values["Start Custom Point"] = m_customPoints.m_strStartCustomPoint;
    info.values["End Custom Point"] = m_customPoints.m_strEndCustomPoint;
    info.values["2nd Inc"] = m_str2ndInc;
    info.customPoints = m_customPoints.m_arrCustomPoints;
}

// ---- 3D ----

CFileType3DTALVO::CFileType3DTALVO() : CFileType2DTALVO(IDD_FILETYPE_3D_TALVO, 16) {}

bool CFileType3DTALVO::OnInitDialog() {
    // Only the elevation step is set here; the base call sets the column and row steps. It has to
    // precede that call for the same reason as in LINEAR.
    m_strElevStep = "1";
    CFileType2DTALVO::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_2ND_INC, 183},
                               {IDC_FC_LABEL_START_ELEV, 184},
                               {IDC_FC_LABEL_END_ELEV, 185},
                               {IDC_FC_LABEL_ELEV_STEP, 204}});
    FillList(IDC_FC_COMBO_1ST_INC, {"ROW", "COL", "ELEV"}, 0);
    FillList(IDC_FC_COMBO_2ND_INC, {"ROW", "COL", "ELEV"}, 1);
    UpdateData(true);
    return true;
}

void CFileType3DTALVO::DoDataExchange(DataExchange& dx) {
    CFileType2DTALVO::DoDataExchange(dx);
    dx.ComboText(IDC_FC_COMBO_2ND_INC, m_str2ndInc);
    dx.Text(IDC_FC_EDIT_START_ELEV, m_strStartElev);
    dx.Text(IDC_FC_EDIT_END_ELEV, m_strEndElev);
    LimitedText(dx, IDC_FC_EDIT_ELEV_STEP, m_strElevStep, kStepLimit);
}

void CFileType3DTALVO::TakeChecks(UfhCheckInput& in) const {
    CFileType2DTALVO::TakeChecks(in);
    // Must follow the base call, which assigns the whole list and would drop an entry added
    // earlier. As the third entry the elevation owns codes 11 to 15: code 13 gives index 2 and
    // position 2, so the end elevation edit gets the focus with text 263.
    in.dimensions.push_back(
        {m_strStartElev, m_strEndElev, IDC_FC_EDIT_START_ELEV, IDC_FC_EDIT_END_ELEV});
    in.twoIncrements = true;
    in.firstInc = m_str1stInc;
    in.secondInc = m_str2ndInc;
    in.steps.push_back({m_strElevStep, IDC_FC_EDIT_ELEV_STEP});
}

// The elevation members go out under the Point titles, unlike BOILER, which uses Elev titles for
// its own. The column, row and 1st Inc values come from the base.
void CFileType3DTALVO::TakeValues(UfhFileInfo& info) const {
    CFileType2DTALVO::TakeValues(info);
    info.type = UfhType::ThreeD;
    info.values["Start Point"] = m_strStartElev;
    info.values["End Point"] = m_strEndElev;
    info.values["2nd Inc"] = m_str2ndInc;
    info.values["Point Step"] = m_strElevStep;
}

// ---- BOILER ----

CFileTypeBoilerTALVO::CFileTypeBoilerTALVO()
    : CUfhCustomPointDialog(IDC_FC_PRESET_TEXT_BOILER, IDD_FILETYPE_BOILER_TALVO, 16) {}

bool CFileTypeBoilerTALVO::OnInitDialog() {
    // Set before the frame's initialization, which already exchanges these edits through this
    // class's DoDataExchange.
    m_strTubeStep = m_strElevStep = "1";
    CUfhFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_1ST_INC, 182},
                               {IDC_FC_LABEL_2ND_INC, 183},
                               {IDC_FC_LABEL_START_ELEV, 184},
                               {IDC_FC_LABEL_END_ELEV, 185},
                               {IDC_FC_LABEL_START_TUBE, 186},
                               {IDC_FC_LABEL_END_TUBE, 187},
                               {IDC_FC_LABEL_TESTPTS, 188},
                               {IDC_FC_LABEL_ELEV_UNITS, 193},
                               {IDC_FC_LABEL_TUBE_STEP, 205},
                               {IDC_FC_LABEL_ELEV_STEP, 204}});
    FillList(IDC_FC_COMBO_1ST_INC, {"TUBE", "ELEV", "TEST PT"}, 0);
    FillList(IDC_FC_COMBO_2ND_INC, {"TUBE", "ELEV", "TEST PT"}, 1);
    FillList(IDC_FC_COMBO_ELEV_UNITS, {"FT", "IN", "M", "MM"}, 0);
    m_customPoints.Init(*this);
    UpdateData(false);
    return true;
}

void CFileTypeBoilerTALVO::DoDataExchange(DataExchange& dx) {
    CUfhFileTypeDialog::DoDataExchange(dx);
    ExchangeBoilerRanges(dx, m_str1stInc, m_str2ndInc, m_strStartElev, m_strEndElev,
                         m_strStartTube, m_strEndTube);
    dx.ComboText(IDC_FC_COMBO_ELEV_UNITS, m_strElevUnits);
    LimitedText(dx, IDC_FC_EDIT_TUBE_STEP, m_strTubeStep, kStepLimit);
    LimitedText(dx, IDC_FC_EDIT_ELEV_STEP, m_strElevStep, kStepLimit);
    m_customPoints.Exchange(dx);
}

// The elevation is the first dimension and the tube the second, although the tube step is listed
// first below. The order matters for the unit allowance, which applies to the second dimension:
// with FT two characters are added to the tube identifiers, with M one. Swapping the rows would
// charge them to the elevations.
void CFileTypeBoilerTALVO::TakeChecks(UfhCheckInput& in) const {
    in.dimensions = {
        {m_strStartElev, m_strEndElev, IDC_FC_EDIT_START_ELEV, IDC_FC_EDIT_END_ELEV},
        {m_strStartTube, m_strEndTube, IDC_FC_EDIT_START_TUBE, IDC_FC_EDIT_END_TUBE}};
    in.secondDimensionExtra = ElevationUnitAllowance(m_strElevUnits);
    in.twoIncrements = true;
    in.firstInc = m_str1stInc;
    in.secondInc = m_str2ndInc;
    in.steps = {{m_strTubeStep, IDC_FC_EDIT_TUBE_STEP}, {m_strElevStep, IDC_FC_EDIT_ELEV_STEP}};
}

void CFileTypeBoilerTALVO::TakeValues(UfhFileInfo& info) const {
    info.type = UfhType::Boiler;
    info.values["Start Tube"] = m_strStartTube;
    info.values["End Tube"] = m_strEndTube;
    info.values["Start Elev"] = m_strStartElev;
    info.values["End Elev"] = m_strEndElev;
    // The test points are the custom points of the shared control; only the titles differ from
    // those of the CUSTOM POINTS dialogs.
    info.values["Start Test Pt"] = m_customPoints.m_strStartCustomPoint;
    info.values["End Test Pt"] = m_customPoints.m_strEndCustomPoint;
    info.values["Elev Units"] = m_strElevUnits;
    info.values["1st Inc"] = m_str1stInc;
    info.values["2nd Inc"] = m_str2ndInc;
    info.values["Tube Step"] = m_strTubeStep;
    info.values["Elev Step"] = m_strElevStep;
    info.customPoints = m_customPoints.m_arrCustomPoints;
}

// ---- MANUAL ----

CFileTypeManualTALVO::CFileTypeManualTALVO()
    : CUfhFileTypeDialog(IDD_FILETYPE_MANUAL_TALVO, 0) {}

bool CFileTypeManualTALVO::OnInitDialog() {
    CUfhFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{IDC_FC_LABEL_ID_LIST, 201}});
    return true;
}

void CFileTypeManualTALVO::DoDataExchange(DataExchange& dx) {
    CUfhFileTypeDialog::DoDataExchange(dx);
    dx.Text(IDC_FC_EDIT_ID_LIST, m_strIdList);
}

std::vector<std::string> CFileTypeManualTALVO::Patterns() const {
    return {"STANDARD", "REVERSE"};
}

// MANUAL has no prefix, no ranges and no steps: the shared checks are the inspection texts.
void CFileTypeManualTALVO::TakeChecks(UfhCheckInput&) const {}

// The typed list is checked with m_arrIds passed along, and TakeValues copies m_arrIds into the
// file. Writing without this call first would use the identifiers of an earlier attempt, or none.
bool CFileTypeManualTALVO::CheckTypeValues() {
    return ShowFindings(CheckManualIds(m_strIdList, m_arrIds, IDC_FC_EDIT_ID_LIST));
}

void CFileTypeManualTALVO::TakeValues(UfhFileInfo& info) const {
    info.type = UfhType::Manual;
    // Overwrites the value the frame stored, but keeps the entry; the manual grids erase theirs.
    info.values["Prefix"] = "";
    info.ids = m_arrIds;
}

// ---- 2D, 3D and 4D MANUAL ----

namespace {

// Upper bound for one dimension, tested both when the names are edited and on Create File; the
// lower bound is 1.
constexpr int kMaxLocations = 100;
constexpr int kIdTotal = 20;  // the labels of all dimensions together

// The text must end in the dimension's one-digit number, because TakeValues takes the last
// character to build the DIM name. Index 2 gives "Dimension 3", which becomes DIM3.
std::string DimensionText(int d) { return "Dimension " + std::to_string(d + 1); }

}  // namespace

// Every dimension starts with one location and no labels. There is one increment fewer than
// dimensions, so 2D has one and 4D has three; the loops over m_strIncs depend on that size.
CManualGridDialog::CManualGridDialog(int templateId, int dimensions, int maxSizeOfLabel,
                                     int captionText, UfhType type)
    : CUfhFileTypeDialog(templateId, 0),
      m_nDimLocations(static_cast<std::size_t>(dimensions), 1),
      m_arrDimLabels(static_cast<std::size_t>(dimensions)),
      m_nDimLabelSize(static_cast<std::size_t>(dimensions), 0),
      m_strIncs(static_cast<std::size_t>(dimensions - 1)),
      m_dimensions(dimensions),
      m_maxSizeOfLabel(maxSizeOfLabel),
      m_captionText(captionText),
      m_type(type) {}

// One handler serves the four consecutive button IDs and finds the dimension from the distance to
// the first. The frame's map stays linked, so the notes button keeps working.
const MessageMap& CManualGridDialog::GetMessageMap() const {
    static const MessageMap map(
        &CUfhFileTypeDialog::GetMessageMap(),
        {HandleRange(Notify::Clicked, IDC_FC_BTN_LOCATION_NAMES_1, IDC_FC_BTN_LOCATION_NAMES_1 + 3,
                     &CManualGridDialog::OnEditLocationNames)});
    return map;
}

bool CManualGridDialog::OnInitDialog() {
    CUfhFileTypeDialog::OnInitDialog();
    shell::SetCaptions(*this, {{shell::kWindowText, m_captionText},
                               {IDC_FC_LABEL_1ST_INC, 182},
                               {IDC_FC_LABEL_2ND_INC, 183},
                               {IDC_FC_LABEL_3RD_INC, 212}});
    std::vector<std::string> dims;
    for (int d = 0; d < m_dimensions; ++d) {
        dims.push_back(DimensionText(d));
        // The group, label and edit IDs of neighbouring dimensions lie 3 apart, those of the name
        // buttons 1 apart. For d = 1 the group is IDC_FC_GROUP_DIMENSION_1 + 3 with caption 214.
        // Renumbering the resources must keep this spacing.
        shell::SetCaptions(*this, {{IDC_FC_GROUP_DIMENSION_1 + 3 * d, 213 + d},
                                   {IDC_FC_LABEL_LOCATIONS_1 + 3 * d, 217},
                                   {IDC_FC_BTN_LOCATION_NAMES_1 + d, 218}});
    }
    // The increments start from the last dimension down: 4D gives Dimension 4, 3, 2.
    const int combos[] = {IDC_FC_COMBO_1ST_INC, IDC_FC_COMBO_2ND_INC, IDC_FC_COMBO_3RD_INC};
    for (int i = 0; i + 1 < m_dimensions; ++i) FillList(combos[i], dims, m_dimensions - 1 - i);
    // The increment lists are filled only after the frame's own exchange, so their preselected
    // entries are read here.
    UpdateData(true);
    return true;
}

void CManualGridDialog::DoDataExchange(DataExchange& dx) {
    CUfhFileTypeDialog::DoDataExchange(dx);
    const int combos[] = {IDC_FC_COMBO_1ST_INC, IDC_FC_COMBO_2ND_INC, IDC_FC_COMBO_3RD_INC};
    for (std::size_t i = 0; i < m_strIncs.size(); ++i) dx.ComboText(combos[i], m_strIncs[i]);
    for (int d = 0; d < m_dimensions; ++d)
        dx.Text(IDC_FC_EDIT_LOCATIONS_1 + 3 * d, m_nDimLocations[static_cast<std::size_t>(d)]);
}

// Counts at least 1 for each dimension, so one without labels still has a character kept for it in
// the total of 20.
std::vector<int> CManualGridDialog::LongestLabels() const {
    std::vector<int> longest;
    for (const auto& labels : m_arrDimLabels) {
        std::size_t n = 1;
        for (const std::string& l : labels) n = std::max(n, l.size());
        longest.push_back(static_cast<int>(n));
    }
    return longest;
}

// Works out how long the labels of this dimension may be, lets the user edit a copy and takes it
// back only on OK.
void CManualGridDialog::OnEditLocationNames(int id) {
    const std::size_t d = static_cast<std::size_t>(id - IDC_FC_BTN_LOCATION_NAMES_1);
    // Stops when a number on the screen was refused, or when the button belongs to a dimension
    // this dialog does not have.
    if (!UpdateData(true) || d >= m_arrDimLabels.size()) return;
    const int locations = m_nDimLocations[d];
    if (locations < 1 || locations > kMaxLocations) {
        GetKtrvApp()->LookupMessageText("IDS_MSG_NUM_LOCATIONS_ERROR", 198, MB_ICONEXCLAMATION);
        SetFocus(IDC_FC_EDIT_LOCATIONS_1 + 3 * static_cast<int>(d));
        return;
    }
    // A label of every dimension together makes one reading's ID of at most 20 characters.
    const std::vector<int> longest = LongestLabels();
    int others = 0;
    for (std::size_t o = 0; o < longest.size(); ++o) {
        if (o != d) others += longest[o];
    }
    CLocationNames names;
    names.m_nMaxSizeOfLabel = m_maxSizeOfLabel;
    names.m_nLocations = locations;
    // The other dimensions take their longest labels out of the 20 characters. In 3D, with 4
    // characters used by one and no labels in the other, 20 - (4 + 1) leaves 15 for this
    // dimension.
    names.m_nSizeOfLabel = names.m_nSizeLimit = m_nDimLabelSize[d] = kIdTotal - others;
    names.m_arrLabels = m_arrDimLabels[d];
    if (names.DoModal() != IDOK) return;
    m_nDimLabelSize[d] = names.m_nSizeOfLabel;
    // Drops labels beyond the number of locations but does not add missing ones; a list that is
    // too short is refused by CheckTypeValues.
    names.m_arrLabels.resize(std::min(names.m_arrLabels.size(), static_cast<std::size_t>(locations)));
    m_arrDimLabels[d] = names.m_arrLabels;
}

// Checks the increments, then the numbers of locations, then the labels, and stops at the first
// problem. TakeValues relies on all three having passed.
bool CManualGridDialog::CheckTypeValues() {
    CKTRV42AppApp& app = *GetKtrvApp();
    for (std::size_t i = 0; i < m_strIncs.size(); ++i) {
        for (std::size_t j = i + 1; j < m_strIncs.size(); ++j) {
            if (!platform::EqualsNoCase(m_strIncs[i], m_strIncs[j])) continue;
            // The first two increments have a message of their own; other pairs share a general
            // one. 2D has a single increment and so no pair, 3D has one pair and 4D three.
            if (i == 0 && j == 1)
                app.LookupMessageText("IDS_MSG_FILECREATE_1STINC_2NDINC_EQUAL",
                                      IDS_FC_MSG_1STINC_2NDINC_EQUAL, MB_ICONEXCLAMATION);
            else
                app.LookupMessageText("IDS_MSG_FILECREATE_INC_EQUAL", 197, MB_ICONEXCLAMATION);
            return false;
        }
    }
    for (int d = 0; d < m_dimensions; ++d) {
        const int n = m_nDimLocations[static_cast<std::size_t>(d)];
        // Tested again because the number can be changed without opening the names dialog.
        if (n < 1 || n > kMaxLocations) {
            app.LookupMessageText("IDS_MSG_NUM_LOCATIONS_ERROR", 198, MB_ICONEXCLAMATION);
            SetFocus(IDC_FC_EDIT_LOCATIONS_1 + 3 * d);
            return false;
        }
    }
    // Exactly one label per location: a number changed after the labels were edited needs
    // them edited again.
    for (int d = 0; d < m_dimensions; ++d) {
        const auto& labels = m_arrDimLabels[static_cast<std::size_t>(d)];
        // Blank labels do not count. An untouched dimension has one location and no labels, so 0
        // against 1 is refused: each dimension needs its names edited before a file can be
        // created.
        const auto filled = std::count_if(labels.begin(), labels.end(),
                                          [](const std::string& l) { return !l.empty(); });
        if (filled != m_nDimLocations[static_cast<std::size_t>(d)]) {
            app.LookupMessageText("IDS_MSG_LOCATIONS_COUNT_ERROR", 204, MB_ICONEXCLAMATION);
            SetFocus(IDC_FC_EDIT_LOCATIONS_1 + 3 * d);
            return false;
        }
    }
    return true;
}

void CManualGridDialog::TakeValues(UfhFileInfo& info) const {
    info.type = m_type;
    // Removes the entry the frame stored for every dialog, so the manual grids pass on no prefix
    // at all.
    info.values.erase("Prefix");
    for (int d = 0; d < m_dimensions; ++d) {
        const std::string dim = "DIM" + std::to_string(d + 1);
        const auto& labels = m_arrDimLabels[static_cast<std::size_t>(d)];
        // The length is that of the longest label present, not the limit offered while editing:
        // labels A and B12 give a LEN of 3.
        std::size_t len = 0;
        for (const std::string& l : labels) len = std::max(len, l.size());
        info.values[dim + " LEN"] = std::to_string(len);
        info.values[dim + " # LABELS"] = std::to_string(m_nDimLocations[static_cast<std::size_t>(d)]);
        // Appends, so it counts on the empty UfhFileInfo that WriteDataloggerFile makes for each
        // attempt; a reused one would collect the labels twice.
        info.dimensionLabels.push_back(labels);
    }
    const char* const titles[] = {"1st Inc", "2nd Inc", "3rd Inc"};
    // An empty increment is skipped, since its size minus 1 would wrap around and substr would
    // throw.
    for (std::size_t i = 0; i < m_strIncs.size(); ++i)
        if (!m_strIncs[i].empty()) info.values[titles[i]] = "DIM" + m_strIncs[i].substr(m_strIncs[i].size() - 1);
}

// The label maximum of 19 is the 20 characters of an ID less one for the other dimension. 3D and
// 4D follow the same rule with 18 and 17.
CFileType2DManualTALVO::CFileType2DManualTALVO()
    : CManualGridDialog(IDD_FILETYPE_2D_MANUAL_TALVO, 2, 19, 232, UfhType::TwoDManual) {}
CFileType3DManualTALVO::CFileType3DManualTALVO()
    : CManualGridDialog(IDD_FILETYPE_3D_MANUAL_TALVO, 3, 18, 233, UfhType::ThreeDManual) {}
CFileType4DManualTALVO::CFileType4DManualTALVO()
    : CManualGridDialog(IDD_FILETYPE_4D_MANUAL_TALVO, 4, 17, 211, UfhType::FourDManual) {}
