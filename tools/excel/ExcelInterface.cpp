#include "tools/excel/ExcelInterface.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "gaugelink/protocol/GaugeProtocol.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "gaugelink/usb/PacketReader.h"
#include "gaugelink/usb/UsbLinkServices.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/base/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Host.h"
#include "platform/ui/MessageMap.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"
#include "shell/TraceLog.h"
#include "tools/excel/ExcelCells.h"
#include "tools/excel/SendCursor.h"

using namespace platform::ui;
namespace excel = platform::excel;

ExcelReaderTexts g_readerTexts;
std::atomic<bool> g_bStopReader{false};
std::atomic<bool> g_bReaderRunning{false};
// The reader's posts not yet handled by the page: only the last of them shows the display, so a
// gauge that sends faster than the page lays the display out costs one layout, not one a packet.
std::atomic<int> g_nReaderPostsWaiting{0};
int g_bSkipNextSetActive = 0;
int g_nSendRow = 1;
int g_nSendColumn = 1;
int g_nFdGageTypeIndex = -1;
int g_bFdGageTypePresent = 0;

namespace {

// Counts a handler of the user's under way while it lives.
class UserHandler {
public:
    explicit UserHandler(int& count) : count_(count) { ++count_; }
    ~UserHandler() { --count_; }
    UserHandler(const UserHandler&) = delete;
    UserHandler& operator=(const UserHandler&) = delete;

private:
    int& count_;
};

// The spreadsheet objects the page works through, one set per process like the page.
std::shared_ptr<excel::Workbooks> g_excelWorkbooks;
std::array<std::shared_ptr<excel::Workbook>, CExcelInterface::kExcelSlots> g_excelWorkbook;
std::shared_ptr<excel::Sheets> g_excelSheets;
std::array<std::shared_ptr<excel::Worksheet>, CExcelInterface::kExcelSlots> g_excelWorksheet;
std::shared_ptr<excel::Range> g_excelRange;

// The column and row of a range; 0 for a range that is missing or cannot tell.
int ColumnOf(const std::shared_ptr<excel::Range>& range) {
    return range ? range->Column().value_or(0) : 0;
}
int RowOf(const std::shared_ptr<excel::Range>& range) {
    return range ? range->Row().value_or(0) : 0;
}

// "n readings were not written." (or the one).
std::string ReadingsCountText(int count) {
    const CKTRV42AppApp* app = GetKtrvApp();
    if (count == 1) {
        return app->GetMessageText("IDS_MSG_ONE_READING_NOT_WRITTEN",
                                   IDS_EXCEL_MSG_ONE_READING_NOT_WRITTEN);
    }
    const std::string text =
        app->GetMessageText("IDS_MSG_READINGS_NOT_WRITTEN", IDS_EXCEL_MSG_READINGS_NOT_WRITTEN);
    return platform::FormatMessage(text, {count});
}

void FillCombo(ComboBoxControl* combo, const std::vector<std::string>& items) {
    if (combo == nullptr) return;
    combo->ResetContent();
    for (const std::string& item : items) combo->AddString(item);
    combo->SetCurSel(0);
}

}  // namespace

// ---- The page ------------------------------------------------------------------------------

CExcelInterface::CExcelInterface() : PropertyPage(IDD_EXCEL_INTERFACE) {
    // The process has one page of this kind: a new page starts from the first cell with no
    // spreadsheet objects.
    g_nSendRow = 1;
    g_nSendColumn = 1;
    g_nFdGageTypeIndex = -1;
    g_bFdGageTypePresent = 0;
    g_bSkipNextSetActive = 0;
    g_bStopReader = false;
    g_bReaderRunning = false;
    g_readerTexts.Clear();
    g_excelWorkbooks.reset();
    g_excelWorkbook = {};
    g_excelSheets.reset();
    g_excelWorksheet = {};
    g_excelRange.reset();
}

CExcelInterface::~CExcelInterface() {
    StopReaderThread();
    m_link.Close();
    shell::AppendTraceLine("In destructor - Before ReleaseDispatch\n");
    g_excelRange.reset();
    g_excelWorksheet = {};
    g_excelSheets.reset();
    g_excelWorkbook = {};
    g_excelWorkbooks.reset();
    m_excelApp = {};
    shell::AppendTraceLine("In destructor - After ReleaseDispatch\n");
}

void CExcelInterface::DoDataExchange(DataExchange& dx) {
    dx.Text(IDC_EXCEL_RESPONSE, m_strResponse);
    dx.Check(IDC_EXCEL_CHECK_HEADINGS, m_bHeadings);
    dx.Check(IDC_EXCEL_CHECK_USE_EXISTING, m_bUseExisting);
    dx.ComboText(IDC_EXCEL_COMBO_GAGE_TYPE, m_strGageType);
    dx.ComboIndex(IDC_EXCEL_COMBO_GRID_SIZE, m_nGridSizeIndex);
    dx.ComboText(IDC_EXCEL_COMBO_START_COLUMN, m_strStartColumn);
    dx.ComboIndex(IDC_EXCEL_COMBO_START_ROW, m_nStartRowIndex);
}

const MessageMap& CExcelInterface::GetMessageMap() const {
    using C = CExcelInterface;
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_EXCEL_RADIO_SINGLE_SEND, &C::OnBnClickedSingleSend),
            Handle(Notify::Clicked, IDC_EXCEL_RADIO_GRID, &C::OnBnClickedGridSpaceSettings),
            Handle(Notify::Clicked, IDC_EXCEL_RADIO_STAY, &C::OnBnClickedStay),
            Handle(Notify::Clicked, IDC_EXCEL_RADIO_INCR_ROW, &C::OnBnClickedIncrementRow),
            Handle(Notify::Clicked, IDC_EXCEL_RADIO_INCR_COLUMN, &C::OnBnClickedIncrementColumn),
            Handle(Notify::SelChange, IDC_EXCEL_COMBO_DIRECTION,
                   &C::OnCbnSelchangeIncrementDirection),
            Handle(Notify::Clicked, IDC_EXCEL_BTN_OK, &C::OnBnClickedOk),
            Handle(Notify::Clicked, IDC_EXCEL_BTN_CANCEL, &C::OnBnClickedCancel),
            Handle(Notify::Clicked, IDC_EXCEL_BTN_OPENFILE, &C::OnBnClickedOpenFile),
            Handle(Notify::Clicked, IDC_EXCEL_BTN_GET_THICKNESS, &C::OnBnClickedGetThickness),
            Handle(Notify::Clicked, IDC_EXCEL_BTN_START_SENDING, &C::OnBnClickedStartSending),
            HandleMessage(WM_EXCEL_READER, &C::OnReaderMessage),
        });
    return map;
}

bool CExcelInterface::OnInitDialog() {
    PropertyPage::OnInitDialog();
    g_bSkipNextSetActive = 0;
    if (!CheckGageConnection()) {
        g_bSkipNextSetActive = 1;
        return false;
    }
    shell::ShowLogo(*this, IDC_EXCEL_LOGO);
    shell::SetCaptions(*this, {{shell::kWindowText, 291},
                               {IDC_EXCEL_LABEL_SINGLE_SEND_SETUP, 292},
                               {IDC_EXCEL_LABEL_GAGE_TYPE, 293},
                               {IDC_EXCEL_RADIO_SINGLE_SEND, 294},
                               {IDC_EXCEL_RADIO_STAY, 295},
                               {IDC_EXCEL_RADIO_INCR_ROW, 296},
                               {IDC_EXCEL_RADIO_INCR_COLUMN, 297},
                               {IDC_EXCEL_RADIO_GRID, 298},
                               {IDC_EXCEL_LABEL_DIRECTION, 299},
                               {IDC_EXCEL_LABEL_GRID_SIZE, 300},
                               {IDC_EXCEL_LABEL_START_COLUMN, 302},
                               {IDC_EXCEL_LABEL_START_ROW, 303},
                               {IDC_EXCEL_CHECK_HEADINGS, 304},
                               {IDC_EXCEL_CHECK_USE_EXISTING, 305},
                               {IDC_EXCEL_BTN_OK, 306},
                               {IDC_EXCEL_BTN_CANCEL, 307},
                               {IDC_EXCEL_BTN_GET_THICKNESS, 308},
                               {IDC_EXCEL_BTN_OPENFILE, 309}});

    CKTRV42AppApp* app = GetKtrvApp();
    auto* gageType = GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_GAGE_TYPE);
    const std::string* types[] = {&app->m_strCorrosionGageExcel, &app->m_strPrecisionGageExcel,
                                  &app->m_strFDExcel, &app->m_strMagneticGageExcel};
    for (const std::string* type : types) {
        if (type->empty()) continue;
        gageType->AddString(*type);
        if (type == &app->m_strFDExcel) {
            g_bFdGageTypePresent = 1;
            g_nFdGageTypeIndex = gageType->GetCount() - 1;
        }
    }
    gageType->SetCurSel(0);

    m_bAppliedSingleSend = 1;
    m_bAppliedStay = 1;
    m_bAppliedIncrementRow = 0;
    m_bAppliedIncrementColumn = 0;
    m_bAppliedGrid = 0;
    m_bAppliedHeadings = 0;
    m_nHeadingColumn = 1;
    m_nHeadingRow = 1;

    // The window is built once per page: the 50000 row names go into their combo here only.
    m_arrColumnNames = excelcells::ColumnChoices();
    FillCombo(GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_START_COLUMN), m_arrColumnNames);
    m_arrRowNames = excelcells::RowChoices();
    FillCombo(GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_START_ROW), m_arrRowNames);
    FillCombo(GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_DIRECTION), {"Column", "Row"});
    m_arrGridSizes.clear();
    for (int n = 1; n <= 100; ++n) m_arrGridSizes.push_back(std::to_string(n));
    FillCombo(GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_GRID_SIZE), m_arrGridSizes);
    m_nGridColumns = 1;
    m_nGridRows = 1;

    CheckDlgButton(IDC_EXCEL_RADIO_STAY, BST_CHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_SINGLE_SEND, BST_CHECKED);
    m_bSingleSendMode = 1;
    m_bGridMode = 0;
    m_bDirectionColumn = 0;
    m_bDirectionRow = 0;
    m_nAppliedDirection = -1;
    m_nAppliedStartColumn = 0;
    m_nAppliedStartRow = 0;
    m_bAppliedUseExisting = 0;

    ShowControl(IDC_EXCEL_BTN_START_SENDING, false);
    for (int id : {IDC_EXCEL_RADIO_INCR_ROW, IDC_EXCEL_RADIO_STAY, IDC_EXCEL_RADIO_INCR_COLUMN})
        EnableControl(id, false);
    for (int id = IDC_EXCEL_LABEL_DIRECTION; id <= IDC_EXCEL_CHECK_HEADINGS; ++id)
        EnableControl(id, false);
    EnableControl(IDC_EXCEL_CHECK_USE_EXISTING, true);
    ShowControl(IDC_EXCEL_RESPONSE, false);

    g_bReaderRunning = false;
    m_nLastExcelSlot = 0;
    m_nSelectedExcelSlot = 0;
    if (m_bUseExisting != 1 && !StartInstance(m_nSelectedExcelSlot, nullptr)) return false;
    m_bSelectAllowed = 0;
    return true;
}

// ---- Send modes ----------------------------------------------------------------------------

void CExcelInterface::SetSingleSendControls(bool enable) {
    EnableControl(IDC_EXCEL_RADIO_STAY, enable);
    EnableControl(IDC_EXCEL_RADIO_INCR_ROW, enable);
    EnableControl(IDC_EXCEL_RADIO_INCR_COLUMN, enable);
    CheckDlgButton(IDC_EXCEL_RADIO_STAY, m_bStay ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_INCR_ROW, m_bIncrementRow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_INCR_COLUMN, m_bIncrementColumn ? BST_CHECKED : BST_UNCHECKED);
}

void CExcelInterface::SetGridControls(bool enable) {
    for (int id = IDC_EXCEL_LABEL_DIRECTION; id <= IDC_EXCEL_CHECK_HEADINGS; ++id)
        EnableControl(id, enable);
}

void CExcelInterface::OnBnClickedSingleSend() {
    CheckDlgButton(IDC_EXCEL_RADIO_GRID, BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_SINGLE_SEND, BST_CHECKED);
    m_bSingleSendMode = 1;
    m_bGridMode = 0;
    SetSingleSendControls(true);
    SetGridControls(false);
}

void CExcelInterface::OnBnClickedGridSpaceSettings() {
    CheckDlgButton(IDC_EXCEL_RADIO_SINGLE_SEND, BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_GRID, BST_CHECKED);
    m_bSingleSendMode = 0;
    m_bGridMode = 1;
    SetSingleSendControls(false);
    SetGridControls(true);
    EnableControl(IDC_EXCEL_CHECK_USE_EXISTING, true);
}

void CExcelInterface::OnBnClickedStay() {
    m_bStay = 1;
    m_bIncrementRow = 0;
    m_bIncrementColumn = 0;
    ChooseSingleSendOption();
}

void CExcelInterface::OnBnClickedIncrementRow() {
    m_bStay = 0;
    m_bIncrementRow = 1;
    m_bIncrementColumn = 0;
    ChooseSingleSendOption();
}

void CExcelInterface::OnBnClickedIncrementColumn() {
    m_bStay = 0;
    m_bIncrementRow = 0;
    m_bIncrementColumn = 1;
    ChooseSingleSendOption();
}

void CExcelInterface::ChooseSingleSendOption() {
    m_bSingleSendMode = 1;
    CheckDlgButton(IDC_EXCEL_RADIO_STAY, m_bStay ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_INCR_ROW, m_bIncrementRow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_INCR_COLUMN, m_bIncrementColumn ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_SINGLE_SEND, BST_CHECKED);
}

void CExcelInterface::OnCbnSelchangeIncrementDirection() {
    const int index = GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_DIRECTION)->GetCurSel();
    const CKTRV42AppApp* app = GetKtrvApp();
    if (index == 0) SetDlgItemText(IDC_EXCEL_LABEL_GRID_SIZE, app->UiText(300));
    if (index == 1) SetDlgItemText(IDC_EXCEL_LABEL_GRID_SIZE, app->UiText(301));
}

int CExcelInterface::SelectTypedItem(int comboId) {
    auto* combo = GetControl<ComboBoxControl>(comboId);
    const std::string typed = combo->GetWindowText();
    const int index = combo->FindString(-1, typed);
    if (index >= 0) combo->SetCurSel(index);
    return index;
}

void CExcelInterface::OnBnClickedOk() {
    WaitCursor wait;
    UserHandler handler(m_nUserHandlers);
    UserActs();
    bool changed = false;
    auto apply = [&changed](int current, int& applied) {
        if (current != applied) {
            applied = current;
            changed = true;
        }
    };
    m_bUseExisting = IsDlgButtonChecked(IDC_EXCEL_CHECK_USE_EXISTING) == BST_CHECKED ? 1 : 0;
    apply(m_bUseExisting, m_bAppliedUseExisting);
    apply(m_bSingleSendMode, m_bAppliedSingleSend);
    apply(m_bStay, m_bAppliedStay);
    apply(m_bIncrementRow, m_bAppliedIncrementRow);
    apply(m_bIncrementColumn, m_bAppliedIncrementColumn);
    apply(m_bGridMode, m_bAppliedGrid);

    if (m_bGridMode == 1) {
        const int sendRow = g_nSendRow;
        const int sendColumn = g_nSendColumn;
        // A typed start that names no item keeps the start applied before.
        const int column = SelectTypedItem(IDC_EXCEL_COMBO_START_COLUMN);
        if (column >= 0) {
            if (m_nAppliedStartColumn == column + 1) {
                g_nSendColumn = sendColumn;
            } else {
                m_nAppliedStartColumn = column + 1;
                changed = true;
            }
        }
        const int row = SelectTypedItem(IDC_EXCEL_COMBO_START_ROW);
        if (row >= 0) {
            if (m_nAppliedStartRow == row + 1) {
                g_nSendRow = sendRow;
            } else {
                m_nAppliedStartRow = row + 1;
                changed = true;
            }
        }
        const int direction = GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_DIRECTION)->GetCurSel();
        if (direction != m_nAppliedDirection) {
            changed = true;
            m_nAppliedDirection = direction;
            m_bDirectionColumn = direction == 0 ? 1 : 0;
            m_bDirectionRow = direction == 1 ? 1 : 0;
        }
        // The size applies with or without a change of direction (a user who changes only
        // the number of columns expects the grid to follow); a typed size that names no item
        // keeps the size applied before.
        const int size = SelectTypedItem(IDC_EXCEL_COMBO_GRID_SIZE);
        if (size >= 0 && direction == 0) {
            apply(size, m_nAppliedColumnsIndex);
            m_nGridColumns = m_nAppliedColumnsIndex + 1;
        } else if (size >= 0 && direction == 1) {
            apply(size, m_nAppliedRowsIndex);
            m_nGridRows = m_nAppliedRowsIndex + 1;
        }
        m_bHeadings = IsDlgButtonChecked(IDC_EXCEL_CHECK_HEADINGS) == BST_CHECKED ? 1 : 0;
        apply(m_bHeadings, m_bAppliedHeadings);
        if (changed) {
            g_nSendRow = m_nAppliedStartRow;
            g_nSendColumn = m_nAppliedStartColumn;
            m_nHeadingColumn = 1;
            m_nHeadingRow = 1;
        }
    }

    if (m_bUseExisting == 0 && changed) {
        if (StartNextInstance(nullptr)) {
            g_nSendRow = m_nAppliedStartRow;
            g_nSendColumn = m_nAppliedStartColumn;
        }
    } else if (m_bUseExisting == 1 && changed && !m_excelApp[m_nSelectedExcelSlot]) {
        SelectActiveExcelInstance();
    }

    if (m_bAppliedHeadings == 1 && m_bAppliedGrid == 1 && changed) WriteHeadings();
}

void CExcelInterface::WriteHeadings() {
    int col = 0;
    int row = 0;
    if (!ActiveCellOrReattach(col, row, false)) return;
    excelcells::SendCounters counters = Counters();
    // A heading the sheet refuses (a locked cell of a protected sheet) is left out, the others
    // are written; the user is told, as of a reading that could not be written.
    std::vector<std::string> refused;
    for (const excelcells::CellText& heading :
         excelcells::HeadingCells(Grid(), AppliedDirection(), counters)) {
        if (!WriteText(heading.cell, heading.text)) refused.push_back(heading.text);
    }
    SetCounters(counters);
    if (refused.empty()) return;
    // With no workbook left the reattachment says so; else the headings are told.
    if (!ActiveCellOrReattach(col, row, false)) return;
    CKTRV42AppApp* app = GetKtrvApp();
    std::string text = platform::FormatMessage(
        app->GetMessageText("IDS_MSG_HEADING_NOT_WRITTEN", IDS_EXCEL_MSG_HEADING_NOT_WRITTEN),
        {refused.front()});
    if (refused.size() > 1) {
        text += "\n\n" +
                platform::FormatMessage(app->GetMessageText("IDS_MSG_HEADINGS_NOT_WRITTEN",
                                                            IDS_EXCEL_MSG_HEADINGS_NOT_WRITTEN),
                                        {static_cast<int>(refused.size())});
    }
    app->ShowMessage(text, MB_ICONERROR);
}

void CExcelInterface::OnBnClickedCancel() {
    CheckDlgButton(IDC_EXCEL_RADIO_SINGLE_SEND, m_bAppliedSingleSend ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_STAY, m_bAppliedStay ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_INCR_ROW, m_bAppliedIncrementRow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_INCR_COLUMN,
                   m_bAppliedIncrementColumn ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_RADIO_GRID, m_bAppliedGrid ? BST_CHECKED : BST_UNCHECKED);
    m_bStay = m_bAppliedStay;
    m_bIncrementRow = m_bAppliedIncrementRow;
    m_bIncrementColumn = m_bAppliedIncrementColumn;
    if (auto* direction = GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_DIRECTION))
        direction->SetCurSel(m_nAppliedDirection);
    if (auto* size = GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_GRID_SIZE)) {
        if (m_nAppliedDirection == 0) size->SetCurSel(m_nAppliedColumnsIndex);
        if (m_nAppliedDirection == 1) size->SetCurSel(m_nAppliedRowsIndex);
    }
    if (auto* column = GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_START_COLUMN))
        column->SetCurSel(m_nAppliedStartColumn - 1);
    if (auto* row = GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_START_ROW))
        row->SetCurSel(m_nAppliedStartRow - 1);
    m_bHeadings = m_bAppliedHeadings;
    m_bUseExisting = m_bAppliedUseExisting;
    CheckDlgButton(IDC_EXCEL_CHECK_HEADINGS, m_bHeadings == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_EXCEL_CHECK_USE_EXISTING, m_bUseExisting == 1 ? BST_CHECKED : BST_UNCHECKED);
    if (m_bAppliedGrid == 1) {
        OnBnClickedGridSpaceSettings();
    } else {
        OnBnClickedSingleSend();
    }
}

void CExcelInterface::OnBnClickedOpenFile() {
    UserHandler handler(m_nUserHandlers);
    UserActs();
    FileDialogOptions options;
    options.title =
        GetKtrvApp()->GetMessageText("IDS_STR_FILESELECTTITLE", IDS_UPG_STR_FILESELECTTITLE);
    options.filter = "Excel Files (*.xls*)|*.xls*||";
    // The chooser starts in the data folder; without one, in the working folder itself (a
    // folder that does not exist would come up as a name typed into the chooser).
    const std::string workingFolder = platform::GetCurrentFolder();
    const std::string dataFolder = platform::JoinPath(workingFolder, "data");
    options.initialFolder = platform::FolderExists(dataFolder) ? dataFolder : workingFolder;
    const std::optional<std::string> path = shell::ChooseFileToOpen(options);
    if (!path || path->empty()) return;
    StartNextInstance(&*path);
}

// ---- Instances -----------------------------------------------------------------------------

bool CExcelInterface::StartInstance(int slot, const std::string* path) {
    std::shared_ptr<excel::Application> app;
    std::shared_ptr<excel::Workbooks> books;
    std::shared_ptr<excel::Workbook> book;
    if (slot >= 0 && slot < kExcelSlots) app = excel::StartApplication();
    if (app) books = app->GetWorkbooks();
    // A workbook that cannot be opened is as much a failed start as an application that
    // cannot be started.
    // Calc is handed a regular file (or a name it reports missing itself), never a FIFO or a
    // device under the chosen name, whose load would never end.
    if (books && path && !platform::IsAbsentOrRegularFile(*path)) books = nullptr;
    if (books) book = path ? books->Open(*path) : books->Add();
    if (!book) {
        GetKtrvApp()->LookupMessageText("IDS_MSG_EXCEL_START_ERROR", IDS_EXCEL_MSG_START_ERROR,
                                        MB_ICONERROR);
        return false;
    }
    m_excelApp[static_cast<std::size_t>(slot)] = app;
    m_bReadingFailureTold = false;
    g_excelWorkbooks = books;
    g_excelWorkbook[static_cast<std::size_t>(slot)] = book;
    g_excelSheets = book->GetSheets();
    g_excelWorksheet[static_cast<std::size_t>(slot)] = app->ActiveSheet();
    app->SetVisible(true);
    app->SetUserControl(true);
    return true;
}

bool CExcelInterface::StartNextInstance(const std::string* path) {
    ++m_nLastExcelSlot;
    if (!StartInstance(m_nLastExcelSlot, path)) {
        --m_nLastExcelSlot;
        return false;
    }
    m_nSelectedExcelSlot = m_nLastExcelSlot;
    return true;
}

int CExcelInterface::SelectActiveExcelInstance() {
    if (m_bSelectAllowed != 1) return 0;
    int result = 0;
    for (int i = 0; i < m_nLastExcelSlot; ++i) {
        const std::shared_ptr<excel::Application>& app = m_excelApp[static_cast<std::size_t>(i)];
        if (!app) continue;
        g_excelRange = app->ActiveCell();
        const bool answered =
            g_excelRange && app->Visible().has_value() && app->WindowState().has_value();
        if (!answered) {
            ShowNoActiveFile();
            return result;
        }
        if (g_excelRange->Column() && g_excelRange->Row()) {
            const auto& book = g_excelWorkbook[static_cast<std::size_t>(i)];
            if (book) g_excelSheets = book->GetSheets();
            g_excelWorksheet[static_cast<std::size_t>(i)] = app->ActiveSheet();
            m_nSelectedExcelSlot = i;
            result = 1;
        }
    }
    return result;
}

void CExcelInterface::ShowNoActiveFile() {
    m_bNoWorkbookShown = true;
    if (BoxAboutReadingLeftOut()) return;
    GetKtrvApp()->LookupMessageText("IDS_MSG_NO_ACTIVE_EXCEL_FILE", IDS_EXCEL_MSG_NO_ACTIVE_FILE,
                                    MB_ICONERROR, ReadingsNotWritten());
    BoxAnswered();
}

void CExcelInterface::ShowReadingNotWritten(const std::string& value) {
    if (BoxAboutReadingLeftOut()) return;
    CKTRV42AppApp* app = GetKtrvApp();
    const std::string text =
        app->GetMessageText("IDS_MSG_READING_NOT_WRITTEN", IDS_EXCEL_MSG_READING_NOT_WRITTEN);
    app->ShowMessage(platform::FormatMessage(text, {value}) + ReadingsNotWritten(), MB_ICONERROR);
    BoxAnswered();
}

std::string CExcelInterface::ReadingsNotWritten() {
    // While the gauge's readings are written: the one under way and those waiting behind it,
    // with those counted before.
    if (!m_bSendingReadings) return {};
    CountDroppedReadings();
    m_nToldInBox = 1 + g_readerTexts.PendingCount();
    const int count = std::exchange(m_nNotWritten, 0) + m_nToldInBox;
    if (count < 2) return {};
    return "\n\n" + ReadingsCountText(count);
}

void CExcelInterface::CountDroppedReadings() { m_nNotWritten += g_readerTexts.TakeDropped(); }

void CExcelInterface::TellReadingsNotWritten() {
    CountDroppedReadings();
    if (m_nNotWritten == 0 || m_bTellingCount) {
        TellNotWrittenInAWhile();
        return;
    }
    // The readings that come while the box is up wait for its answer, and are written then.
    m_bTellingCount = true;
    GetKtrvApp()->ShowMessage(ReadingsCountText(std::exchange(m_nNotWritten, 0)), MB_ICONERROR);
    m_bTellingCount = false;
    BoxAnswered();
    if (g_readerTexts.PendingCount() > 0 && ReaderRunning() && !m_bTurnTaken) {
        m_bTurnTaken = true;
        PostMessage(WM_EXCEL_READER, m_nReaderNumber, kNextTurn);
    }
    TellNotWrittenInAWhile();
}

void CExcelInterface::BoxAnswered() {
    m_nBoxAnsweredMs = platform::GetClock().NowMilliseconds();
    // The user gets her time on the page before the next box.
    if (m_bTellTimerSet) SetTimer(kTellTimer, static_cast<unsigned>(kTellAfterMs));
}

void CExcelInterface::TellNotWrittenInAWhile() {
    if (m_nNotWritten == 0 && g_readerTexts.DroppedCount() == 0) {
        if (m_bTellTimerSet) KillTimer(kTellTimer);
        m_bTellTimerSet = false;
        return;
    }
    if (m_bTellTimerSet || !IsWindowCreated()) return;
    const std::int64_t now = platform::GetClock().NowMilliseconds();
    const std::int64_t wait =
        std::clamp<std::int64_t>(m_nBoxAnsweredMs + kTellAfterMs - now, 1, kTellAfterMs);
    m_bTellTimerSet = true;
    SetTimer(kTellTimer, static_cast<unsigned>(wait));
}

void CExcelInterface::OnTimer(unsigned id) {
    if (id != kTellTimer) return PropertyPage::OnTimer(id);
    KillTimer(kTellTimer);
    m_bTellTimerSet = false;
    // One box at a time: while another box of the page (or its file chooser) is up, or readings
    // are being written, the count waits for the next turn of the timer.
    if (m_bSendingReadings || m_bTellingCount || m_nUserHandlers > 0) {
        m_bTellTimerSet = true;
        SetTimer(kTellTimer, static_cast<unsigned>(kTellAfterMs));
        return;
    }
    TellReadingsNotWritten();
}

void CExcelInterface::UserActs() {
    TellReadingsNotWritten();
    m_bReadingFailureTold = false;
}

bool CExcelInterface::BoxAboutReadingLeftOut() {
    // A gauge that sends without pause would follow each box with the next one, and the user
    // would never get to Close, leave the page or open a file. No box comes over another.
    if (!m_bSendingReadings) return false;
    return std::exchange(m_bReadingFailureTold, true) || m_bTellingCount;
}

void CExcelInterface::ReleaseInstancesAfterFailedReattach() {
    for (int i = 0; i < m_nLastExcelSlot; ++i) {
        m_excelApp[static_cast<std::size_t>(i)].reset();
        g_excelWorkbook[static_cast<std::size_t>(i)].reset();
        g_excelWorksheet[static_cast<std::size_t>(i)].reset();
    }
    m_nLastExcelSlot = 0;
    m_nSelectedExcelSlot = 0;
}

bool CExcelInterface::ActiveCellOrReattach(int& col, int& row, bool takeCounters) {
    auto& app = m_excelApp[static_cast<std::size_t>(m_nSelectedExcelSlot)];
    g_excelRange = app ? app->ActiveCell() : nullptr;
    col = ColumnOf(g_excelRange);
    row = RowOf(g_excelRange);
    if (excelcells::InsideSheet(col, row)) return true;
    m_bSelectAllowed = 1;
    app.reset();
    g_excelRange.reset();
    m_bNoWorkbookShown = false;
    if (!SelectActiveExcelInstance()) {
        // The search may have said so already: one box.
        if (!m_bNoWorkbookShown) ShowNoActiveFile();
        ReleaseInstancesAfterFailedReattach();
        return false;
    }
    auto& selected = m_excelApp[static_cast<std::size_t>(m_nSelectedExcelSlot)];
    g_excelRange = selected->ActiveCell();
    col = ColumnOf(g_excelRange);
    row = RowOf(g_excelRange);
    if (takeCounters) {
        g_nSendColumn = col;
        g_nSendRow = row;
    }
    return true;
}

std::shared_ptr<excel::Range> CExcelInterface::CellRange(excelcells::Cell cell) {
    // A position outside the worksheet has no address: nothing is written there.
    const std::optional<std::string> address = excelcells::CellAddress(cell.column, cell.row);
    const auto& sheet = g_excelWorksheet[static_cast<std::size_t>(m_nSelectedExcelSlot)];
    if (!address || !sheet) return nullptr;
    return sheet->GetRange(*address, *address);
}

bool CExcelInterface::WriteText(excelcells::Cell cell, const std::string& text) {
    g_excelRange = CellRange(cell);
    return g_excelRange && g_excelRange->PutValue2(text);
}

bool CExcelInterface::ActiveCellOrReattachInBurst(int& col, int& row, bool takeCounters,
                                                  const std::string& value) {
    const int slot = m_nSelectedExcelSlot;
    if (!ActiveCellOrReattach(col, row, takeCounters)) return false;
    // Readings of this burst went into the workbook that is gone: the rest never follow into
    // another one without a word.
    if (m_bBurstWritten && m_nSelectedExcelSlot != slot) {
        ShowReadingNotWritten(value);
        return false;
    }
    return true;
}

bool CExcelInterface::TellNotWritten(const std::string& value) {
    // The workbook still answers, or another one takes its place from the next burst on: this
    // reading is told; with none left, the message of no workbook (the instances let go).
    int col = 0;
    int row = 0;
    if (ActiveCellOrReattach(col, row, false)) ShowReadingNotWritten(value);
    return false;
}

excelcells::SendCounters CExcelInterface::Counters() const {
    return {g_nSendRow, g_nSendColumn, m_nHeadingColumn, m_nHeadingRow};
}

void CExcelInterface::SetCounters(const excelcells::SendCounters& counters) {
    g_nSendRow = counters.row;
    g_nSendColumn = counters.column;
    m_nHeadingColumn = counters.headingColumn;
    m_nHeadingRow = counters.headingRow;
}

excelcells::GridShape CExcelInterface::Grid() const {
    return {m_nAppliedStartColumn, m_nAppliedStartRow, m_nGridColumns, m_nGridRows};
}

excelcells::GridDirection CExcelInterface::AppliedDirection() const {
    if (m_nAppliedDirection == 0) return excelcells::GridDirection::Column;
    if (m_nAppliedDirection == 1) return excelcells::GridDirection::Row;
    return excelcells::GridDirection::None;
}

excelcells::SingleStep CExcelInterface::SingleSendStep() const {
    // The option applied by OK, unless the page's current choice is Stay.
    if (m_bStay != 0) return excelcells::SingleStep::Stay;
    if (m_bAppliedIncrementRow == 1) return excelcells::SingleStep::Down;
    if (m_bAppliedIncrementColumn == 1) return excelcells::SingleStep::Right;
    return excelcells::SingleStep::Stay;
}

// ---- Readings into cells -------------------------------------------------------------------

std::string CExcelInterface::ParseReading(const std::string& text) const {
    const auto* combo = GetControl<ComboBoxControl>(IDC_EXCEL_COMBO_GAGE_TYPE);
    const int g = combo ? combo->GetCurSel() : -1;
    excelcells::ReadingKind kind = excelcells::ReadingKind::None;
    if (g >= 0 && g <= 3) kind = excelcells::ReadingKind::Thickness;
    if (g_bFdGageTypePresent == 1 && g == g_nFdGageTypeIndex)
        kind = excelcells::ReadingKind::FlawDetector;
    return excelcells::ParseReadingText(text, kind);
}

bool CExcelInterface::SendReadingToExcel(const std::string& text) {
    if (text.empty()) return true;
    const std::string value = ParseReading(text);
    // The cells move on only for a reading that went into its cell.
    if (!WriteReadingToCell(g_nSendRow, g_nSendColumn, value)) return false;
    excelcells::SendCounters counters = Counters();
    if (m_bAppliedSingleSend == 1) excelcells::AdvanceSingleSend(counters, SingleSendStep());
    if (m_bAppliedGrid == 1) {
        // The direction that the last change of direction applied.
        const excelcells::GridDirection direction =
            m_bDirectionRow      ? excelcells::GridDirection::Row
            : m_bDirectionColumn ? excelcells::GridDirection::Column
                                 : excelcells::GridDirection::None;
        excelcells::AdvanceGrid(counters, Grid(), direction);
    }
    SetCounters(counters);
    return true;
}

bool CExcelInterface::WriteReadingToCell(int row, int col, const std::string& value) {
    if (!m_excelApp[static_cast<std::size_t>(m_nSelectedExcelSlot)]) {
        ShowNoActiveFile();
        return false;
    }
    if (m_bAppliedGrid == 1) {
        int activeColumn = 0;
        int activeRow = 0;
        auto& app = m_excelApp[static_cast<std::size_t>(m_nSelectedExcelSlot)];
        g_excelRange = app->ActiveCell();
        if (ColumnOf(g_excelRange) < 1 || RowOf(g_excelRange) < 1) {
            if (!ActiveCellOrReattachInBurst(activeColumn, activeRow, true, value)) return false;
            col = activeColumn;
            row = activeRow;
        }
        const excelcells::GridReadingCells cells = excelcells::GridCells(
            Grid(), AppliedDirection(), m_bAppliedHeadings == 1, col, row, Counters());
        if (cells.label) WriteText(cells.label->cell, cells.label->text);
        if (!WriteText(cells.value, value)) return TellNotWritten(value);
        // The cell that receives the next reading is emptied and shown selected.
        g_excelRange = CellRange(cells.next);
        if (g_excelRange) {
            g_excelRange->PutValue2("");
            g_excelRange->Select();
        }
        return true;
    }

    int activeColumn = 0;
    int activeRow = 0;
    if (!ActiveCellOrReattachInBurst(activeColumn, activeRow, true, value)) return false;
    g_excelRange = m_excelApp[static_cast<std::size_t>(m_nSelectedExcelSlot)]->Selection();
    col = ColumnOf(g_excelRange);
    row = RowOf(g_excelRange);
    if (!excelcells::InsideSheet(col, row)) {
        // A selection outside the sheet is told as no workbook; a workbook that went since is
        // told once, as one that went with a write.
        const int slot = m_nSelectedExcelSlot;
        if (!ActiveCellOrReattach(activeColumn, activeRow, false)) return false;
        if (m_nSelectedExcelSlot != slot) return TellNotWritten(value);
        ShowNoActiveFile();
        return false;
    }
    g_nSendRow = row;
    g_nSendColumn = col;
    if (!WriteText({col - 1, row - 1}, value)) return TellNotWritten(value);
    std::shared_ptr<excel::Range> next = g_excelRange;
    const excelcells::SingleStep step = SingleSendStep();
    if (step != excelcells::SingleStep::Stay)
        next = CellRange(excelcells::NextSingleSendCell(col, row, step));
    if (next && next != g_excelRange) {
        g_excelRange = next;
        if (const std::optional<std::string> kept = next->Value2()) next->PutValue2(*kept);
    }
    if (g_excelRange) g_excelRange->Select();
    return true;
}

// ---- The gauge link and the reader --------------------------------------------------------

void CExcelInterface::OpenUsb() {
    const std::string failure = gaugelink::usb::UsbOpenFailureMessage();
    while (!m_link.Connect()) {
        if (GetKtrvApp()->ShowMessage(failure, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) return;
    }
    // The gauge's answer to the part of a command it took is no reading: what it still holds
    // is read and dropped before the next command.
    if (m_bDrainAtOpen) {
        m_bDrainAtOpen = false;
        m_link.Drain();
    }
}

int CExcelInterface::CheckGageConnection() {
    if (!m_link.Connected()) OpenUsb();
    return m_link.Connected() ? 1 : 0;
}

void CExcelInterface::CloseUsb() {
    if (!m_link.Connected()) return;
    if (m_bResetOnClose) {
        m_bResetOnClose = 0;
        m_link.Disconnect();
    } else {
        m_link.Close();
    }
}

bool CExcelInterface::OnSetActive() {
    UserHandler handler(m_nUserHandlers);
    if (g_bSkipNextSetActive == 1) {
        g_bSkipNextSetActive = 0;
        return false;
    }
    if (m_link.Connected() || CheckGageConnection() == 1) {
        g_bSkipNextSetActive = 0;
        StartReaderThread();
        return PropertyPage::OnSetActive();
    }
    return false;
}

bool CExcelInterface::OnKillActive() {
    UserHandler handler(m_nUserHandlers);
    OnBnClickedCancel();
    StopReaderThread(true);
    CloseUsb();
    m_strResponse.clear();
    m_bEnterPressed = 0;
    UserActs();
    return PropertyPage::OnKillActive();
}

void CExcelInterface::OnDestroy() {
    if (m_bTellTimerSet) KillTimer(kTellTimer);
    m_bTellTimerSet = false;
    PropertyPage::OnDestroy();
    // The reader reads through the device: it is gone before the device goes.
    StopReaderThread();
    m_link.Close();
}

bool CExcelInterface::PreTranslateMessage(unsigned message, int key) {
    // Enter neither presses a button nor closes the sheet on this page.
    if (message == WM_KEYDOWN && key == VK_RETURN) {
        m_bEnterPressed = 1;
        return true;
    }
    return PropertyPage::PreTranslateMessage(message, key);
}

bool CExcelInterface::OnApply() {
    if (m_bEnterPressed) {
        m_bEnterPressed = 0;
        return false;
    }
    OnOK();
    return true;
}

void CExcelInterface::StartReaderThread() {
    if (!m_link.Connected()) OpenUsb();
    if (!m_link.Connected()) return;
    if (m_readerThread.joinable()) {
        if (!m_bReaderEnded) return;  // one reader at a time
        // A reader that found the gauge gone has left its loop already.
        m_readerThread.join();
    }
    g_readerTexts.ClearDisplay();
    g_bStopReader = false;
    m_bReaderEnded = false;
    m_bTurnTaken = false;
    m_bBurstWritten = false;
    g_nReaderPostsWaiting = 0;
    m_readerThread = std::thread(&CExcelInterface::ReaderThreadProc, this, ++m_nReaderNumber);
}

void CExcelInterface::StopReaderThread(bool writeDelivered) {
    if (!m_readerThread.joinable()) return;
    WaitCursor wait;
    g_bStopReader = true;
    m_readerThread.join();
    // No reader runs now: the next Get Thickness starts one. What the gauge sent on this
    // link belongs to it, and is never written into the cells of a later reading.
    g_bReaderRunning = false;
    ++m_nReaderNumber;
    if (writeDelivered) {
        g_readerTexts.ReleaseHeld();  // the gauge says no more
        WriteWaitingReadings(std::numeric_limits<int>::max(),
                             platform::GetClock().NowMilliseconds() + kWriteAtLeaveMs);
        m_nNotWritten += g_readerTexts.PendingCount();
        CountDroppedReadings();
    }
    g_readerTexts.Clear();
    CloseUsb();
}

unsigned CExcelInterface::ReaderThreadProc(CExcelInterface* page, std::uintptr_t readerNumber) {
    gaugelink::usb::ReadPacketsUntilStopped(
        page->m_usb, g_bStopReader,
        [page, readerNumber](const std::string& text, bool end) {
            g_bReaderRunning = true;
            const bool queued = g_readerTexts.AddPacket(text, end);
            if (end) page->m_bResetOnClose = 1;
            ++g_nReaderPostsWaiting;
            page->PostMessage(WM_EXCEL_READER, readerNumber, queued ? 1 : 0);
            return true;
        },
        [page, readerNumber] {
            g_bReaderRunning = true;
            // The gauge fell silent: a packet held for a title that did not go on is a reading.
            if (g_readerTexts.ReleaseHeld()) {
                ++g_nReaderPostsWaiting;
                page->PostMessage(WM_EXCEL_READER, readerNumber, 1);
            }
        });
    // Stopped, or the gauge is gone: either way no reader runs any more.
    g_bReaderRunning = false;
    g_bStopReader = false;
    page->m_bReaderEnded = true;
    return 0;
}

LResult CExcelInterface::OnReaderMessage(std::uintptr_t readerNumber, std::intptr_t send) {
    // A post of a reader stopped since belongs to a closed link.
    if (!IsWindowCreated() || readerNumber != m_nReaderNumber) return 0;
    if (send == kNextTurn)
        m_bTurnTaken = false;
    else
        --g_nReaderPostsWaiting;
    // A later post of the reader shows the display as it is then.
    if (g_nReaderPostsWaiting <= 0) {
        m_strResponse = g_readerTexts.Display();
        SetDlgItemText(IDC_EXCEL_RESPONSE, m_strResponse);
    }
    if (send) OnBnClickedStartSending();
    // Readings the reader dropped (too many waited) are told in a while, as those not written.
    TellNotWrittenInAWhile();
    return 0;
}

void CExcelInterface::OnBnClickedGetThickness() {
    WaitCursor wait;
    UserHandler handler(m_nUserHandlers);
    UserActs();
    if (!m_link.Connected()) OpenUsb();
    if (!m_link.Connected()) return;
    static const std::string kCommand = "get thk";
    // A write that took only part of the command left the gauge another one: it failed.
    const int length = static_cast<int>(kCommand.size());
    const int written = m_usb.Write(gaugelink::usb::kCommandEndpoint, kCommand.data(), length);
    if (gaugelink::protocol::WholeCommandWritten(written, length)) {
        OnBnClickedStartSending();
    } else {
        GetKtrvApp()->LookupMessageText("IDS_ERR_USBSEND", IDS_TERM_ERR_USBSEND, MB_ICONERROR);
        // Its answer may still come after the reader stopped: the next connection drains it.
        m_bDrainAtOpen = written > 0;
        StopReaderThread();
        CloseUsb();
    }
}

void CExcelInterface::OnBnClickedStartSending() {
    // A post that comes while a box of the writing is up leaves its readings to the writing
    // under way; one that comes while the count of readings not written is told, to the turn
    // after its answer.
    if (m_bSendingReadings || m_bTellingCount) return;
    if (!g_bReaderRunning) {
        StartReaderThread();
        // The reader's first readings come meanwhile; the windows stay painted.
        gaugelink::usb::WaitKeepingWindowsPainted(1000);
    }
    // This turn of the event loop wrote its readings: the page's own post goes on with them.
    if (m_bTurnTaken) return;
    // A few readings in one turn of the event loop: the rest follow in the next turns, each
    // begun by a post of the page to itself (the reader's posts meanwhile leave them to it), so
    // that a gauge that sends without pause leaves the user's clicks and keys (and Close)
    // their turn.
    WriteWaitingReadings(kReadingsPerTurn, -1);
    if (g_readerTexts.PendingCount() > 0) {
        m_bTurnTaken = true;
        PostMessage(WM_EXCEL_READER, m_nReaderNumber, kNextTurn);
    }
}

void CExcelInterface::WriteWaitingReadings(int most, std::int64_t until) {
    // A reading that could not be written is told once for all that wait with it, which go
    // with it: a workbook gone (its spreadsheet ended) while a burst of readings waited costs
    // one box, which says how many were not written. Those that came while the box was up go
    // too, and are counted.
    if (m_bSendingReadings) return;
    m_bSendingReadings = true;
    for (int n = 0; n < most; ++n) {
        if (until >= 0 && platform::GetClock().NowMilliseconds() >= until) break;
        const std::optional<ExcelReaderTexts::Reading> reading = g_readerTexts.TakeNext();
        if (!reading) {
            m_bBurstWritten = false;  // the burst is over
            break;
        }
        // The box about a reading holds the next ones back only for the burst it belongs to:
        // a reading the gauge sent after a pause (its send key pressed again) gets its own box
        // once that box was answered, as the readings of a gauge that sends without pause do
        // not.
        if (reading->startsBurst) m_bReadingFailureTold = false;
        m_nToldInBox = 0;
        if (!SendReadingToExcel(reading->text)) {
            const int gone = 1 + static_cast<int>(g_readerTexts.TakePending().size());
            m_nNotWritten += std::max(0, gone - m_nToldInBox);
            m_bBurstWritten = false;
            break;
        }
        m_bBurstWritten = true;
    }
    m_bSendingReadings = false;
    TellNotWrittenInAWhile();
}
