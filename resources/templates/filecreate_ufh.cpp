// Dialog templates of the UFH file-type dialogs (TALVO 9, TALVO 7, TALVO FD, KVL), the NOTES
// dialog and the custom point dialog. The UFH dialogs share one grid, 431 units wide: rows 18
// units apart, two columns of a label (66 units) and its field (120 units) at x 10 and 214,
// the notes file row and the buttons at the bottom.
#include <algorithm>

#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Templates.h"
#include "resources/resource.h"

namespace resources {

using namespace platform::ui;

namespace {

// For names and positions: typed letters become capitals.
constexpr unsigned kUpperEdit = ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// For the step fields and the notes path, where the text stays as typed.
constexpr unsigned kPlainEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr unsigned kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The right-hand fields end at 214 + 66 + 120 = 400 and the notes path at 420, so both fit inside
// this width.
constexpr int kWidth = 431;
// A field 14 high plus a gap of 4.
constexpr int kRow = 18;

// One half of a row: a label and its field, or a text over the whole half.
struct Cell {
    // Also tells Place what kind of cell this is: 0 places nothing, -2 places a text without a
    // label, and another value is the label's real id. Neither marker may be used as a label id.
    // The helpers below fill the members by position, so their order matters.
    int labelId = 0;  // 0: an empty half
    const char* label = "";
    ControlType type = ControlType::Edit;
    int fieldId = 0;
    unsigned style = kUpperEdit;
    int fieldWidth = 120;
    int fieldHeight = 14;
};
// A width of 200 ends at 10 + 66 + 200 = 276, past the start of the right half at 214, so such a
// cell has to be alone in its row.
Cell Upper(int labelId, const char* label, int editId, int width = 120) {
    return {labelId, label, ControlType::Edit, editId, kUpperEdit, width};
}
Cell Step(int labelId, const char* label, int editId) {
    return {labelId, label, ControlType::Edit, editId, kPlainEdit, 40};
}
// The field height stays at its default of 14, so the row does not grow. Place gives the combo box
// its taller opened height.
Cell ListOf(int labelId, const char* label, int comboId) {
    return {labelId, label, ControlType::ComboBox, comboId, kList, 120};
}
// A static text beside the custom point list: the half without a label.
Cell Text(int staticId) { return {-2, "", ControlType::Static, staticId, SS_LEFT, 186}; }

using Row = std::vector<Cell>;

// Appends the controls of one cell. Here x is the left edge of the half and y the top of its
// field, while static texts sit 3 lower to line up with it.
void Place(std::vector<ControlTemplate>& out, const Cell& c, int x, int y) {
    if (c.labelId == 0) return;
    // The width of 186 is the 66 of a label plus the 120 of a field, so the text covers the whole
    // half.
    if (c.labelId == -2) {
        out.push_back({c.type, c.fieldId, x, y + 3, c.fieldWidth, 8, c.style, ""});
        return;
    }
    out.push_back({ControlType::Static, c.labelId, x, y + 3, 62, 8, SS_LEFT, c.label});
    // 80 is the height of the opened list and does not affect the row spacing, which UfhDialog
    // takes from fieldHeight.
    const int height = c.type == ControlType::ComboBox ? 80 : c.fieldHeight;
    out.push_back({c.type, c.fieldId, x + 66, y, c.fieldWidth, height, c.style, ""});
}

// File Name, Description, Location / Inspector Id, Prefix, the type's rows, the notes file and
// the buttons. A dialog of a given height keeps its buttons in its bottom right corner.
DialogTemplate UfhDialog(int id, const char* caption, std::vector<Row> typeRows,
                         bool prefix = true, int height = 0) {
    // These rows land at y 10, 28 and 46. The prefix, if wanted, follows at 64, and the type's
    // rows come after it. ManualGridDialog relies on the three fixed rows lying above y 64, so a
    // row added here has to be matched there.
    std::vector<Row> rows = {
        {Upper(IDC_FC_LABEL_FILENAME, "File Name", IDC_FC_EDIT_FILENAME, 200)},
        {Upper(IDC_FC_LABEL_DESCRIPTION, "Description", IDC_FC_EDIT_DESCRIPTION, 200)},
        {Upper(IDC_FC_LABEL_LOCATION, "Location", IDC_FC_EDIT_LOCATION),
         Upper(IDC_FC_LABEL_INSPECTOR_ID, "Inspector Id", IDC_FC_EDIT_INSPECTOR_ID)},
    };
    if (prefix) rows.push_back({Upper(IDC_FC_LABEL_PREFIX, "Prefix", IDC_FC_EDIT_PREFIX)});
    rows.insert(rows.end(), typeRows.begin(), typeRows.end());
    std::vector<ControlTemplate> controls;
    int y = 10;
    for (const Row& row : rows) {
        // The height of this row, which hides the dialog height parameter inside the loop.
        int height = 14;
        for (std::size_t half = 0; half < row.size(); ++half) {
            // The first cell goes left and another one goes to x 214, so a third cell would land
            // on top of the second.
            Place(controls, row[half], half == 0 ? 10 : 214, y);
            height = std::max(height, row[half].fieldHeight);
        }
        // Keeps a gap of 4 below the tallest field. An ordinary row advances 18; the 90 high id
        // list of MANUAL at y 64 advances 18 + 90 - 14 = 94, which puts the pattern at 158.
        y += kRow + height - 14;
    }
    // The notes file: its label, the chooser button and the path, which keeps its case.
    controls.push_back({ControlType::Static, IDC_FC_LABEL_NOTES_FILE, 10, y + 3, 62, 8, SS_LEFT,
                        "Notes File"});
    controls.push_back({ControlType::Button, IDC_FC_BTN_SELECT_NOTES, 76, y, 60, 14,
                        BS_PUSHBUTTON | WS_TABSTOP, "&Select File"});
    controls.push_back({ControlType::Edit, IDC_FC_EDIT_NOTES_FILE, 140, y, 280, 14, kPlainEdit, ""});
    // 8 units more than a normal row, to set the buttons apart.
    y += kRow + 8;
    // A given height only pushes the buttons down. For 2D the rows would put them at 198, but 286
    // - 22 = 264 wins. If the rows need more room than the given height, the dialog grows instead
    // of letting the buttons overlap them.
    if (height > 0) y = std::max(y, height - 22);
    controls.push_back({ControlType::Button, IDOK, kWidth - 136, y, 60, 14,
                        BS_DEFPUSHBUTTON | WS_TABSTOP, "&Create File"});
    controls.push_back({ControlType::Button, IDCANCEL, kWidth - 70, y, 60, 14,
                        BS_PUSHBUTTON | WS_TABSTOP, "Ca&ncel"});
    // 14 for the buttons and 8 for the margin below them.
    return {id, caption, kWidth, y + 22, "MS Shell Dlg", 8, controls, WS_CAPTION | WS_SYSMENU};
}

// The column fields use the plain START and END ids in the linear, 2D and 3D dialogs here, not the
// START_COL and END_COL ids of the older dialogs. These rows and cells are globals that the table
// copies on its first call, so that call must come after they have been constructed.
const Row kColumns = {Upper(IDC_FC_LABEL_START, "Start Col", IDC_FC_EDIT_START),
                      Upper(IDC_FC_LABEL_END, "End Col", IDC_FC_EDIT_END)};
const Row kRows = {Upper(IDC_FC_LABEL_START_ROW, "Start Row", IDC_FC_EDIT_START_ROW),
                   Upper(IDC_FC_LABEL_END_ROW, "End Row", IDC_FC_EDIT_END_ROW)};
const Row kElevations = {Upper(IDC_FC_LABEL_START_ELEV, "Start Elev", IDC_FC_EDIT_START_ELEV),
                         Upper(IDC_FC_LABEL_END_ELEV, "End Elev", IDC_FC_EDIT_END_ELEV)};
// A whole row, since the pattern stands alone in the dialogs, while the steps and the first
// increment are single cells that can be paired. ManualGridDialog takes its one cell out by index.
const Row kPattern = {ListOf(IDC_FC_LABEL_PATTERN, "Pattern", IDC_FC_COMBO_PATTERN)};
const Cell kColStep = Step(IDC_FC_LABEL_COL_STEP, "Col Step", IDC_FC_EDIT_COL_STEP);
const Cell kRowStep = Step(IDC_FC_LABEL_ROW_STEP, "Row Step", IDC_FC_EDIT_ROW_STEP);
const Cell kElevStep = Step(IDC_FC_LABEL_ELEV_STEP, "Elev Step", IDC_FC_EDIT_ELEV_STEP);
const Cell kFirstInc = ListOf(IDC_FC_LABEL_1ST_INC, "1st Inc", IDC_FC_COMBO_1ST_INC);

// Notes A to P in two columns of eight, each with its designator letter.
DialogTemplate NotesDialog() {
    std::vector<ControlTemplate> c = {
        {ControlType::Static, IDC_FC_LABEL_FILENAME, 10, 13, 62, 8, SS_LEFT, "File Name"},
        {ControlType::Edit, IDC_FC_EDIT_FILENAME, 76, 10, 200, 14, kUpperEdit, ""},
        {ControlType::Static, IDC_FC_LABEL_DESIGNATOR_LEFT, 10, 34, 46, 8, SS_LEFT, "Designator"},
        {ControlType::Static, IDC_FC_LABEL_NOTE_LEFT, 60, 34, 120, 8, SS_LEFT, "Note"},
        {ControlType::Static, IDC_FC_LABEL_DESIGNATOR_RIGHT, 200, 34, 46, 8, SS_LEFT, "Designator"},
        {ControlType::Static, IDC_FC_LABEL_NOTE_RIGHT, 250, 34, 120, 8, SS_LEFT, "Note"},
    };
    static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H",
                                           "I", "J", "K", "L", "M", "N", "O", "P"};
    // Note K is i = 10: x is 200, y is 48 + 2 * 18 = 84 and its id is IDC_FC_EDIT_NOTE_A + 10. The
    // sixteen edit ids therefore have to be consecutive and in letter order. The letters share
    // IDC_STATIC and cannot be addressed one by one.
    for (int i = 0; i < 16; ++i) {
        const int x = i < 8 ? 10 : 200;
        const int y = 48 + (i % 8) * 18;
        c.push_back({ControlType::Static, IDC_STATIC, x + 16, y + 3, 20, 8, SS_LEFT, kLetters[i]});
        c.push_back({ControlType::Edit, IDC_FC_EDIT_NOTE_A + i, x + 50, y, 120, 14, kUpperEdit, ""});
    }
    // The last notes end at 174 + 14 = 188, 12 units above the buttons.
    c.push_back({ControlType::Button, IDOK, 244, 200, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP,
                 "&Create File"});
    c.push_back({ControlType::Button, IDCANCEL, 310, 200, 60, 14, BS_PUSHBUTTON | WS_TABSTOP,
                 "Ca&ncel"});
    return {IDD_FILETYPE_NOTES, "NOTES", 380, 222, "MS Shell Dlg", 8, c, WS_CAPTION | WS_SYSMENU};
}

// Twenty custom point texts, 0 to 9 on the left and 10 to 19 on the right.
DialogTemplate CustomPointDialog() {
    std::vector<ControlTemplate> c;
    // One pair of headings for each column. The offset of 56 matches that of the edit fields
    // below.
    for (int x : {20, 185}) {
        c.push_back({ControlType::Static, IDC_STATIC, x, 12, 50, 8, SS_LEFT, "Custom Point"});
        c.push_back({ControlType::Static, IDC_STATIC, x + 56, 12, 40, 8, SS_LEFT, "Text"});
    }
    static const char* const kNumbers[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",
                                           "7",  "8",  "9",  "10", "11", "12", "13",
                                           "14", "15", "16", "17", "18", "19"};
    // Point 13 gets x 185, y 26 + 3 * 20 = 86 and the id IDC_FC_EDIT_CUSTOM_POINT_0 + 13, so these
    // twenty ids must be consecutive too.
    for (int i = 0; i < 20; ++i) {
        const int x = i < 10 ? 20 : 185;
        const int y = 26 + (i % 10) * 20;
        c.push_back({ControlType::Static, IDC_STATIC, x + 20, y + 3, 20, 8, SS_LEFT, kNumbers[i]});
        c.push_back({ControlType::Edit, IDC_FC_EDIT_CUSTOM_POINT_0 + i, x + 56, y, 90, 14,
                     kUpperEdit, ""});
    }
    // There is no Cancel button, but in Win32 the close box and Escape still arrive as IDCANCEL.
    c.push_back({ControlType::Button, IDOK, 271, 238, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP,
                 "&OK"});
    return {IDD_CUSTOM_POINT, "Custom Point", 341, 262, "MS Shell Dlg", 8, c,
            WS_CAPTION | WS_SYSMENU};
}

// Starting and ending index, prefix, starting numeric / alpha, increment and suffix.
DialogTemplate AutoLabelerDialog() {
    // ES_NUMBER refuses typed characters other than digits, so neither a minus sign nor a letter
    // can be typed as an index or increment. The starting text takes letters as well.
    constexpr unsigned kNumber = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    const struct {
        int label;
        const char* text;
        int edit;
        unsigned style;
    } rows[] = {
        {IDC_FC_LABEL_START_INDEX, "Starting Index", IDC_FC_EDIT_START_INDEX, kNumber},
        {IDC_FC_LABEL_END_INDEX, "Ending Index", IDC_FC_EDIT_END_INDEX, kNumber},
        {IDC_FC_LABEL_LABEL_PREFIX, "Common Text (prefix)", IDC_FC_EDIT_LABEL_PREFIX, kUpperEdit},
        {IDC_FC_LABEL_START_TEXT, "Starting Numeric / Alpha", IDC_FC_EDIT_START_TEXT, kUpperEdit},
        {IDC_FC_LABEL_INCREMENT, "Increment Numeric / Alpha by", IDC_FC_EDIT_INCREMENT, kNumber},
        {IDC_FC_LABEL_LABEL_SUFFIX, "Common Text (suffix)", IDC_FC_EDIT_LABEL_SUFFIX, kUpperEdit},
    };
    std::vector<ControlTemplate> c;
    int y = 14;
    // Six rows from y 14, 20 apart: the last one starts at 114 and ends at 128, above the buttons
    // at 150. A seventh would end at 148 and nearly touch them.
    for (const auto& r : rows) {
        c.push_back({ControlType::Static, r.label, 14, y + 3, 120, 8, SS_LEFT, r.text});
        c.push_back({ControlType::Edit, r.edit, 140, y, 150, 14, r.style, ""});
        y += 20;
    }
    c.push_back({ControlType::Button, IDOK, 164, 150, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK"});
    c.push_back({ControlType::Button, IDCANCEL, 230, 150, 60, 14, BS_PUSHBUTTON | WS_TABSTOP,
                 "Cancel"});
    return {IDD_AUTO_LABELER, "Auto Labeler", 309, 176, "MS Shell Dlg", 8, c,
            WS_CAPTION | WS_SYSMENU};
}

// The size of label, the list of locations and the buttons beside it.
DialogTemplate LocationNamesDialog() {
    constexpr unsigned kButton = BS_PUSHBUTTON | WS_TABSTOP;
    // LVS_EDITLABELS lets the user rename a location inside the list, so no separate edit field is
    // needed. The list and the Cancel button both end at y 242.
    return {IDD_LOCATION_NAMES, "Edit Location Names", 311, 256, "MS Shell Dlg", 8, {
        {ControlType::Static, IDC_FC_LABEL_SIZE_OF_LABEL, 14, 17, 70, 8, SS_LEFT, "Size Of Label"},
        {ControlType::Edit, IDC_FC_EDIT_SIZE_OF_LABEL, 90, 14, 40, 14,
         ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ""},
        {ControlType::ReportList, IDC_FC_LIST_LABELS, 14, 36, 200, 206,
         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_EDITLABELS | LVS_SHOWSELALWAYS | WS_BORDER |
             WS_TABSTOP, ""},
        {ControlType::Button, IDC_FC_BTN_AUTO_LABELER, 230, 36, 66, 14, kButton, "Auto Labeler"},
        {ControlType::Button, IDC_FC_BTN_OPEN_LABELS, 230, 56, 66, 14, kButton, "Open"},
        {ControlType::Button, IDC_FC_BTN_SAVE_LABELS, 230, 76, 66, 14, kButton, "Save As"},
        {ControlType::Button, IDOK, 230, 208, 66, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK"},
        {ControlType::Button, IDCANCEL, 230, 228, 66, 14, kButton, "Cancel"},
    }, WS_CAPTION | WS_SYSMENU};
}

// The manual grid dialogs of 2, 3 or 4 dimensions, 541 x 338 units: the inspection rows, one
// group per dimension (two to a row), the increments, the pattern, the notes file and the
// buttons in the bottom right corner. The right-hand column starts at x 276.
DialogTemplate ManualGridDialog(int id, const char* caption, int dimensions) {
    constexpr int kGridWidth = 541;
    constexpr int kGridHeight = 338;
    constexpr int kRight = 276;
    // Used as a source of parts. Without type rows and prefix, the notes file row lands at y 64
    // and the buttons at 90, so the three rows to keep are those above 64.
    DialogTemplate t = UfhDialog(id, caption, {}, false);
    // Keep the name and inspection rows, their right-hand half moved to the right column; the
    // rest is laid out again below them.
    std::vector<ControlTemplate> c;
    // Works on a copy of each control, because t.controls is read again further down for the notes
    // file.
    for (ControlTemplate ctl : t.controls) {
        if (ctl.y >= 64) continue;
        // Moves the Inspector Id label from 214 to 276 and its field from 280 to 342. Left-hand
        // controls start at 10 or 76 and stay where they are.
        if (ctl.x >= 214) ctl.x += kRight - 214;
        c.push_back(ctl);
    }
    // Four captions here and three increments below, so dimensions must not exceed 4.
    static const char* const kGroups[] = {"Dimension 1", "Dimension 2", "Dimension 3",
                                          "Dimension 4"};
    int y = 70;
    for (int d = 0; d < dimensions; ++d) {
        // Even indexes go left and odd ones right, with a new line of groups after two. Dimension
        // 3 has d = 2, so it gets x 10 and top 70 + 48 = 118.
        const int x = d % 2 == 0 ? 10 : kRight;
        const int top = y + (d / 2) * 48;
        // The ids of the group, label and edit field advance by 3 per dimension and those of the
        // button below by 1. The resource ids have to keep that spacing.
        c.push_back({ControlType::GroupBox, IDC_FC_GROUP_DIMENSION_1 + 3 * d, x, top, 255, 40,
                     BS_GROUPBOX, kGroups[d]});
        c.push_back({ControlType::Static, IDC_FC_LABEL_LOCATIONS_1 + 3 * d, x + 10, top + 19, 90,
                     8, SS_LEFT, "Number of Locations"});
        c.push_back({ControlType::Edit, IDC_FC_EDIT_LOCATIONS_1 + 3 * d, x + 104, top + 16, 40, 14,
                     ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ""});
        c.push_back({ControlType::Button, IDC_FC_BTN_LOCATION_NAMES_1 + d, x + 150, top + 16, 95,
                     14, BS_PUSHBUTTON | WS_TABSTOP, "Edit Location Names"});
    }
    // Rounds up to whole lines of groups: three dimensions take two lines, so y becomes 70 + 96 +
    // 4 = 170, while two take one and give 122.
    y += ((dimensions + 1) / 2) * 48 + 4;
    const struct {
        int label;
        const char* text;
        int combo;
    } incs[] = {{IDC_FC_LABEL_1ST_INC, "1st Inc", IDC_FC_COMBO_1ST_INC},
                {IDC_FC_LABEL_2ND_INC, "2nd Inc", IDC_FC_COMBO_2ND_INC},
                {IDC_FC_LABEL_3RD_INC, "3rd Inc", IDC_FC_COMBO_3RD_INC}};
    // One selector fewer than there are dimensions, so 4D shows three, with the third at the left
    // of a second line.
    for (int i = 0; i < dimensions - 1; ++i) {
        const int x = i % 2 == 0 ? 10 : kRight;
        const int top = y + (i / 2) * kRow;
        c.push_back({ControlType::Static, incs[i].label, x, top + 3, 62, 8, SS_LEFT, incs[i].text});
        c.push_back({ControlType::ComboBox, incs[i].combo, x + 66, top, 120, 80, kList, ""});
    }
    // The integer division gives the number of selector lines: 1 for two or three dimensions, 2
    // for four.
    y += (dimensions / 2) * kRow;
    Place(c, kPattern[0], 10, y);
    y += kRow + 8;
    // Picks the notes file controls out of the source by id and sets them below the pattern. The
    // source's own buttons match neither loop and are replaced below.
    for (const ControlTemplate& ctl : t.controls) {
        const bool tail = ctl.id == IDC_FC_LABEL_NOTES_FILE || ctl.id == IDC_FC_BTN_SELECT_NOTES ||
                          ctl.id == IDC_FC_EDIT_NOTES_FILE;
        if (tail) {
            ControlTemplate moved = ctl;
            // Restores the 3 unit offset of the label, since its old y is overwritten.
            moved.y = y + (ctl.type == ControlType::Static ? 3 : 0);
            // Widens the path to the new right margin: 541 - 10 - 140 = 391.
            if (ctl.id == IDC_FC_EDIT_NOTES_FILE) moved.cx = kGridWidth - 10 - ctl.x;
            c.push_back(moved);
        }
    }
    // 317 whatever the number of dimensions. In 4D, the fullest case, the notes file row is at
    // 232, well above it.
    const int buttons = kGridHeight - 7 - 14;
    c.push_back({ControlType::Button, IDOK, kGridWidth - 136, buttons, 60, 14,
                 BS_DEFPUSHBUTTON | WS_TABSTOP, "&Create File"});
    c.push_back({ControlType::Button, IDCANCEL, kGridWidth - 70, buttons, 60, 14,
                 BS_PUSHBUTTON | WS_TABSTOP, "Ca&ncel"});
    // Replaced only now that both loops have read the source. The id, caption, font and style set
    // by UfhDialog stay.
    t.controls = c;
    t.cx = kGridWidth;
    t.cy = kGridHeight;
    return t;
}

}  // namespace

// Each inner brace is a row of one or two cells. The custom point dialogs and BOILER share the
// IDC_FC_COMBO_PRESET id, although BOILER labels it Test Pts and has its own id for the text
// beside it. The table is built once, so later calls return the same vector.
const std::vector<DialogTemplate>& FilecreateUfhTemplates() {
    const Row presetLinear = {
        ListOf(IDC_FC_LABEL_PRESET_LINEAR, "Custom Point", IDC_FC_COMBO_PRESET),
        Text(IDC_FC_PRESET_TEXT)};
    static const std::vector<DialogTemplate> t = {
        UfhDialog(IDD_FILETYPE_LINEAR_TALVO, "LINEAR", {kColumns, kPattern, {kColStep}}),
        UfhDialog(IDD_FILETYPE_LINEAR_CP_TALVO, "LINEAR + CUSTOM POINTS",
                  {kColumns, {kFirstInc}, presetLinear, kPattern, {kColStep}}),
        UfhDialog(IDD_FILETYPE_2D_TALVO, "2D",
                  {kColumns, kRows, {kFirstInc}, kPattern, {kColStep, kRowStep}}, true, 286),
        UfhDialog(IDD_FILETYPE_2D_CP_TALVO, "2D + CUSTOM POINTS",
                  {kColumns, kRows,
                   {kFirstInc, ListOf(IDC_FC_LABEL_2ND_INC_2D, "2nd Inc", IDC_FC_COMBO_2ND_INC)},
                   {ListOf(IDC_FC_LABEL_PRESET_2D, "Custom Point", IDC_FC_COMBO_PRESET),
                    Text(IDC_FC_PRESET_TEXT)},
                   kPattern, {kColStep, kRowStep}},
                  true, 286),
        UfhDialog(IDD_FILETYPE_3D_TALVO, "3D",
                  {kColumns, kRows, kElevations,
                   {kFirstInc, ListOf(IDC_FC_LABEL_2ND_INC, "2nd Inc", IDC_FC_COMBO_2ND_INC)},
                   kPattern, {kColStep, kRowStep}, {kElevStep}}),
        UfhDialog(IDD_FILETYPE_BOILER_TALVO, "BOILER",
                  {kElevations,
                   {Upper(IDC_FC_LABEL_START_TUBE, "Start Tube", IDC_FC_EDIT_START_TUBE),
                    Upper(IDC_FC_LABEL_END_TUBE, "End Tube", IDC_FC_EDIT_END_TUBE)},
                   {ListOf(IDC_FC_LABEL_TESTPTS, "Test Pts", IDC_FC_COMBO_PRESET),
                    Text(IDC_FC_PRESET_TEXT_BOILER)},
                   {ListOf(IDC_FC_LABEL_ELEV_UNITS, "Elevation Units", IDC_FC_COMBO_ELEV_UNITS)},
                   {kFirstInc, ListOf(IDC_FC_LABEL_2ND_INC, "2nd Inc", IDC_FC_COMBO_2ND_INC)},
                   kPattern,
                   {Step(IDC_FC_LABEL_TUBE_STEP, "Tube Step", IDC_FC_EDIT_TUBE_STEP), kElevStep}}),
        UfhDialog(IDD_FILETYPE_MANUAL_TALVO, "MANUAL",
                  {{{IDC_FC_LABEL_ID_LIST, "Id", ControlType::Edit, IDC_FC_EDIT_ID_LIST,
                     ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_VSCROLL |
                         WS_BORDER | WS_TABSTOP,
                     200, 90}},
                   kPattern},
                  false),
        ManualGridDialog(IDD_FILETYPE_2D_MANUAL_TALVO, "2D MANUAL", 2),
        ManualGridDialog(IDD_FILETYPE_3D_MANUAL_TALVO, "3D MANUAL", 3),
        ManualGridDialog(IDD_FILETYPE_4D_MANUAL_TALVO, "4D MANUAL", 4),
        NotesDialog(),
        CustomPointDialog(),
        AutoLabelerDialog(),
        LocationNamesDialog(),
    };
    return t;
}

}  // namespace resources
