/*
 * Shows one datalogger file in a window of its own: a readings table, the setup and notes of the
 * chosen reading, and a chart. Opening leads from OpenDataView through OnInitDialog, which reads
 * the file into m_file, to FillTable, which shows the first reading. Clicks, arrow keys and the
 * MIN jump all end in ShowRow, which gathers the row's texts into members and then has the chart
 * draw from the dialog. The table keeps no texts: m_order maps list items to rows of m_file, so
 * sorting rearranges m_order and leaves the readings alone.
 */
#include "dataview/DataViewDlg.h"

#include <algorithm>
#include <set>

#include "datalog/Blocks.h"
#include "dataview/DataFileReader.h"
#include "platform/base/Format.h"
#include "resources/ids/dataview.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;

namespace {

// A function-local static is built on its first use, so a factory can be installed from any
// start-up code without depending on initialization order. It is empty until
// SetDataViewChartFactory runs.
DataViewChartFactory& ChartFactory() {
    static DataViewChartFactory factory;
    return factory;
}

}  // namespace

// Call this before a dialog is constructed: the constructor asks the factory once, so windows
// already open keep the chart they have, or none.
void SetDataViewChartFactory(DataViewChartFactory factory) { ChartFactory() = std::move(factory); }

// The returned pointer is not owned by the caller. Once created, the dialog deletes itself in
// PostNcDestroy, so the pointer dies with the window; null means that creation failed.
CDataViewDlg* OpenDataView(const std::string& fileName, const std::string& fullPath) {
    auto* dialog = new CDataViewDlg();
    // The names must be set before Create, because OnInitDialog puts the file name in the title
    // and reads the file from the full path.
    dialog->SetFileNames(fileName, fullPath);
    if (!dialog->Create(nullptr)) {
        // Without a window, the self-deletion tied to its destruction can't be relied on, so the
        // object is freed by hand here.
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

// ---- CListHeaderCtrl ----

void CListHeaderCtrl::Attach(ReportListControl* list) {
    // The painter installed below captures this object, so it must live as long as the list may
    // paint its header. A null list is accepted and merely turns off the list calls here and in
    // SetSortArrow.
    list_ = list;
    if (list_)
        list_->SetHeaderItemPainter(
            [this](Canvas& canvas, const Rect& rect, int item, const std::string& text,
                   bool pressed) { DrawItem(canvas, rect, item, text, pressed); });
}

// Returns the column marked before the call. The new mark is stored even with no list attached,
// and a negative column marks none, since DrawItem compares each item with m_nArrowColumn.
int CListHeaderCtrl::SetSortArrow(int column, bool ascending) {
    const int previous = m_nArrowColumn;
    m_nArrowColumn = column;
    m_bArrowUp = ascending;
    if (list_) {
        // The marked column's item becomes owner-drawn; earlier marked ones stay so.
        if (column >= 0) list_->SetHeaderItemOwnerDraw(column);
        list_->SetSortArrow(column, ascending);
    }
    return previous;
}

void CListHeaderCtrl::DrawItem(Canvas& canvas, const Rect& rect, int item, const std::string& text,
                               bool pressed) {
    // The colors are fixed grays. LayoutHeaderItem decides for each arrow line whether it takes
    // the highlight or the shadow, which gives the arrow its raised look.
    const Color face{240, 240, 240}, highlight{255, 255, 255}, shadow{160, 160, 160};
    canvas.SetClip(rect);
    canvas.FillRect(rect, face);
    // The layout unit is twice the width of a space: 4 pixels give 8. The lower bound of 1 keeps
    // it at 2 or more even when the font measures a space as 0.
    const int f = 2 * std::max(1, canvas.MeasureText(" ").cx);
    const auto d = dataview::LayoutHeaderItem(rect, f, pressed, item == m_nArrowColumn, m_bArrowUp);
    if (d.showText) {
        canvas.SetTextColor({0, 0, 0});
        canvas.DrawText(d.textRect, kAlignLeft | kAlignVCenter, dataview::DisplayText(text));
    }
    for (const auto& line : d.arrow) {
        canvas.SetPen(line.highlight ? highlight : shadow);
        canvas.DrawLine({static_cast<double>(line.from.x), static_cast<double>(line.from.y)},
                        {static_cast<double>(line.to.x), static_cast<double>(line.to.y)});
    }
    // Undoes the SetClip above, so that later painting on this canvas is not cut to this header
    // item.
    canvas.ClearClip();
}

// ---- CDataViewDlg ----

CDataViewDlg::CDataViewDlg() : Dialog(IDD_DATAVIEW) {
    // The chart that app/ (or a test) installed; without one the chart control stays empty.
    if (ChartFactory()) m_chart = ChartFactory()(*this);
}

CDataViewDlg::~CDataViewDlg() = default;

void CDataViewDlg::SetFileNames(std::string fileName, std::string fullPath) {
    m_strDataFileName = std::move(fileName);
    m_strDataFilePath = std::move(fullPath);
}

// The last call on the object, made after its window is gone. The dialog must therefore come from
// new, and nothing may touch a member after this line.
void CDataViewDlg::PostNcDestroy() { delete this; }

// The map is static, so one table serves all data view windows and may hold nothing that belongs
// to a single dialog. It is linked to the map of Dialog, and a new control needs its entry here
// before its handler can run.
const MessageMap& CDataViewDlg::GetMessageMap() const {
    static const MessageMap map(
        &Dialog::GetMessageMap(),
        {
            Handle(Notify::Click, IDC_DV_LIST_READINGS, &CDataViewDlg::OnRowSelected),
            Handle(Notify::KeyDown, IDC_DV_LIST_READINGS, &CDataViewDlg::OnListKeyDown),
            Handle(Notify::ColumnClick, IDC_DV_LIST_READINGS, &CDataViewDlg::OnColumnClick),
            Handle(Notify::GetDisplayText, IDC_DV_LIST_READINGS, &CDataViewDlg::OnGetDisplayText),
            Handle(Notify::Scroll, IDC_DV_SCROLL_BSCAN, &CDataViewDlg::OnHScroll),
            Handle(Notify::Clicked, IDC_DV_BTN_PRINT_PAGE, &CDataViewDlg::OnPrintPage),
            Handle(Notify::Clicked, IDC_DV_BTN_PRINT_GRAPH, &CDataViewDlg::OnPrintGraph),
            Handle(Notify::Clicked, IDC_DV_BTN_COPY_ID_ROWS, &CDataViewDlg::OnCopyIdRows),
            Handle(Notify::Clicked, IDC_DV_RADIO_ASCAN, &CDataViewDlg::OnViewAScan),
            Handle(Notify::Clicked, IDC_DV_RADIO_BSCAN, &CDataViewDlg::OnViewBScan),
            Handle(Notify::Clicked, IDC_DV_BTN_COPY_GRAPH, &CDataViewDlg::OnCopyGraph),
            Handle(Notify::Clicked, IDC_DV_BTN_MIN, &CDataViewDlg::OnMin),
        });
    return map;
}

ReportListControl* CDataViewDlg::ReadingList() const {
    return GetControl<ReportListControl>(IDC_DV_LIST_READINGS);
}

// The order matters: the file is read before the columns, which take their titles from it, and the
// columns and header painter are in place before FillTable shows the first row.
bool CDataViewDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    m_strId.clear();
    m_nSelectedRow = 0;

    CKTRV42AppApp& app = *GetKtrvApp();
    SetWindowText(platform::FormatMessage("%s - %s", {app.UiText(142), m_strDataFileName}));
    ShowControl(IDC_DV_BTN_MIN, false);
    ShowControl(IDC_DV_SCROLL_BSCAN, false);
    // The leg labels are yellow on black, like the chart they sit on.
    if (auto* legs = GetControl<StaticControl>(IDC_DV_STATIC_LEGS))
        legs->SetColors({255, 255, 0}, {0, 0, 0});
    shell::SetCaptions(*this, {{IDC_DV_RADIO_ASCAN, 143},
                               {IDC_DV_RADIO_BSCAN, 144},
                               {IDC_DV_BTN_MIN, 145},
                               {IDC_DV_BTN_COPY_ID_ROWS, 146},
                               {IDC_DV_STATIC_SETUP, 147},
                               {IDC_DV_STATIC_NOTES, 148},
                               {IDC_DV_BTN_COPY_GRAPH, 149},
                               {IDC_DV_BTN_PRINT_GRAPH, 150},
                               {IDC_DV_BTN_PRINT_PAGE, 151},
                               {IDOK, 152}});

    m_sort = dataview::SortState{};
    // Only a partial file gives -1. The window is then minimized and left without columns or rows,
    // as everything below is skipped.
    if (ReadDataFile() == -1) {
        ShowWindow(SW_MINIMIZE);
        return true;
    }
    SetTableColumns();
    m_listHeader.Attach(ReadingList());
    SetSetupColumns();
    // The leg label line starts blank, before the first drawing writes the first reading's
    // labels into it (blanking it afterwards would hide them until the row is chosen again).
    SetDlgItemText(IDC_DV_STATIC_LEGS, std::string(151, ' '));
    ShowControl(IDC_DV_STATIC_LEGS, true);
    FillTable();

    if (ReportListControl* list = ReadingList(); list && ItemCount() > 0) {
        list->SetFocus();
        list->EnsureVisible(0, false);
        list->SetSelectionMark(0);
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    return false;
}

// Returns -1 for a partial file and 0 otherwise. An open error also tells the user but returns 0,
// so the window goes on with the empty model the reader leaves.
int CDataViewDlg::ReadDataFile() {
    // -1 means that no B-scan record is chosen; OnHScroll does nothing while it holds.
    m_nCurrentRecord = -1;
    CKTRV42AppApp& app = *GetKtrvApp();
    switch (dataview::ReadDataFile(m_strDataFilePath, m_file)) {
        case dataview::ReadStatus::OpenError:
            app.LookupMessageText("IDS_ERR_FILEOPEN", IDS_DATAVIEW_ERR_FILEOPEN,
                                  MB_OK | MB_ICONERROR, " - " + m_strDataFilePath);
            return 0;
        case dataview::ReadStatus::Partial:
            app.LookupMessageText("IDS_MSG_PARTIAL_FILE", IDS_DATAVIEW_MSG_PARTIAL_FILE,
                                  MB_OK | MB_ICONERROR);
            return -1;
        case dataview::ReadStatus::Ok:
            break;
    }
    // The table has room for kMaxReadings readings: a user is told that it is not the whole file.
    if (m_file.m_nReadingsInFile > m_file.m_nReadingCount) {
        const std::string text =
            app.GetMessageText("IDS_MSG_READINGS_NOT_SHOWN", IDS_DATAVIEW_MSG_READINGS_NOT_SHOWN);
        app.ShowMessage(
            platform::FormatMessage(text, {m_file.m_nReadingsInFile, m_file.m_nReadingCount}),
            MB_OK | MB_ICONINFORMATION);
    }
    // What the reader met shows on the controls: the MIN button for MIN marks, and the
    // B-scan view checked once a B-scan row was stored.
    if (m_file.m_bShowMinButton) ShowControl(IDC_DV_BTN_MIN, true);
    if (m_file.m_bViewBScanChecked) {
        CheckDlgButton(IDC_DV_RADIO_BSCAN, BST_CHECKED);
        CheckDlgButton(IDC_DV_RADIO_ASCAN, BST_UNCHECKED);
    }
    return 0;
}

void CDataViewDlg::SetTableColumns() {
    ReportListControl* list = ReadingList();
    if (!list) return;
    // Widths are counted in 45ths of the list, rounded down: a client width of 900 gives a unit of
    // 20. ReadingColumnWidth turns the title and this unit into the column's width.
    const int unit = list->GetClientRect().Width() / 45;
    int column = 0;
    for (const std::string& title : m_file.m_arrColumnNames) {
        if (title.empty()) continue;
        list->InsertColumn(column++, dataview::DisplayText(title), LVCFMT_LEFT,
                           dataview::ReadingColumnWidth(title, unit));
    }
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

void CDataViewDlg::SetSetupColumns() {
    auto* list = GetControl<ReportListControl>(IDC_DV_LIST_SETUP);
    if (!list) return;
    // The two columns take 19 of 20 units, so a strip stays free at the right: a width of 400
    // gives 180 and 200 and leaves 20.
    const int unit = list->GetClientRect().Width() / 20;
    list->InsertColumn(0, "Type", LVCFMT_LEFT, 9 * unit);
    list->InsertColumn(1, "Value", LVCFMT_LEFT, 10 * unit);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

// Starts m_order as the identity, so item i shows row i until a column is clicked. The smaller of
// the two counts is used, so no item can point past the stored readings.
void CDataViewDlg::FillTable() {
    const int rows =
        std::min<int>(m_file.m_nReadingCount, static_cast<int>(m_file.m_arrReadings.size()));
    m_order.resize(static_cast<std::size_t>(rows));
    m_itemData.resize(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        m_order[static_cast<std::size_t>(i)] = i;
        const auto id = dataview::FieldAt(m_file.m_arrReadings, i, 0);
        // Holds the number from column 0, indexed by row of m_file and not by list item, so
        // sorting leaves it untouched. A reading without that field gets 0.
        m_itemData[static_cast<std::size_t>(i)] = id ? dataview::ToInt(*id) : 0;
    }
    ReportListControl* list = ReadingList();
    if (list) {
        list->SetItemCount(rows);
        list->SetSelectionMark(0);
        if (rows > 0) {
            list->SetFocus();
            list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    // Files with B-scan rows get no arrow, since OnColumnClick refuses to sort them.
    if (!m_file.m_bHasBScanRows)
        m_listHeader.SetSortArrow(m_sort.m_nSortColumn, m_sort.m_bSortAscending);
    // Must be set before OnRowSelected, because that call already reaches DrawGraph.
    m_bFirstDraw = true;
    NotifyInfo info;
    LResult result = 0;
    // Shows the first reading as if it had been clicked. The handler ignores its arguments and
    // takes the row from the selection mark set above, so an empty NotifyInfo will do. In an empty
    // table ItemText gives blank texts.
    OnRowSelected(info, &result);
}

// Takes a list item, not a row of m_file. An item out of range or a missing field gives an empty
// string, so callers such as ShowRow need no checks of their own.
std::string CDataViewDlg::ItemText(int item, int column) const {
    if (item < 0 || item >= ItemCount()) return {};
    const auto text =
        dataview::FieldAt(m_file.m_arrReadings, m_order[static_cast<std::size_t>(item)], column);
    return text ? std::string(*text) : std::string();
}

// Two steps: item to row, then row to number. With m_order {2, 0, 1}, item 0 gives m_itemData[2].
// An item out of range gives 0, which can't be told from a stored 0.
int CDataViewDlg::ItemData(int item) const {
    if (item < 0 || item >= ItemCount()) return 0;
    return m_itemData[static_cast<std::size_t>(m_order[static_cast<std::size_t>(item)])];
}

int CDataViewDlg::ModelRow(int item) const {
    if (item < 0 || item >= ItemCount()) return -1;
    return m_order[static_cast<std::size_t>(item)];
}

// The list asks for each cell as it needs it, so a new order in m_order is enough to change what
// it shows. The text pointer is checked because a request may come without one.
void CDataViewDlg::OnGetDisplayText(NotifyInfo& info, LResult*) {
    if (info.text) *info.text = dataview::DisplayText(ItemText(info.item, info.subItem));
}

void CDataViewDlg::ReadRowTexts(int item) {
    m_params.m_strMeasMode = ItemText(item, m_file.m_nMeasModeCol);
    m_strBScan = ItemText(item, m_file.m_nBScanCol);
    m_strThickness = ItemText(item, m_file.m_nThicknessCol);
    m_strAlarm = ItemText(item, m_file.m_nAlarmCol);
    m_strAScan = ItemText(item, m_file.m_nAScanCol);
}

// Lays the texts of one B-scan point over those of the row. A field the point lacks leaves the
// member as it was, so call ReadRowTexts first to start from the row's own thickness.
void CDataViewDlg::ShowPointTexts(int record, int point) {
    if (record < 0 || static_cast<std::size_t>(record) >= m_file.m_arrBScanRecordPoints.size())
        return;
    const auto& points = m_file.m_arrBScanRecordPoints[static_cast<std::size_t>(record)];
    if (const auto* t = dataview::FieldAt(points, point, m_file.m_nBScanThicknessCol))
        m_strThickness = *t;
    if (const auto* t = dataview::FieldAt(points, point, m_file.m_nBScanIndexCol)) m_strId = *t;
    if (const auto* t = dataview::FieldAt(points, point, m_file.m_nBScanUnitsCol))
        m_params.m_strUnits = *t;
}

// Gathers everything about list item r before DrawGraph, because the chart gets only the dialog
// and reads its state from there. UpdateData(false) comes last, to carry the finished members to
// the controls.
void CDataViewDlg::ShowRow(int r) {
    EnableControl(IDC_DV_RADIO_ASCAN, false);
    EnableControl(IDC_DV_RADIO_BSCAN, false);

    const std::string id = ItemText(r, 0);
    const std::string setupNumber = ItemText(r, m_file.m_nSetupCol);
    const std::string noteText = ItemText(r, m_file.m_nNoteCol);
    ReadRowTexts(r);
    // A segment reading that also has its waveform can be shown either way.
    if (datalog::IsSegmentMark(m_strBScan) && m_strAScan == "ON") {
        EnableControl(IDC_DV_RADIO_ASCAN, true);
        EnableControl(IDC_DV_RADIO_BSCAN, true);
    }
    // This member has two meanings: the list item for a plain reading, and the index of a point
    // within the record once a B-scan record is found below.
    m_nCurrentPoint = r;
    m_strId = id;

    auto* bar = GetControl<RangeControl>(IDC_DV_SCROLL_BSCAN);
    if (m_file.m_bBScanRecordFile && m_strBScan == "ON") {
        // The search is bounded three times: by the last record read, by kMaxRecords and by the
        // size of the id array.
        const int last = std::min(m_file.m_nLastBScanRecord, dataview::kMaxRecords - 1);
        for (int rec = 0; rec <= last && rec < static_cast<int>(m_file.m_arrBScanRecordIds.size());
             ++rec) {
            const std::string& stored = m_file.m_arrBScanRecordIds[static_cast<std::size_t>(rec)];
            // Ids match without regard to case, and the first match wins. Empty slots are skipped,
            // or a reading with a blank id would match one of them.
            if (!stored.empty() && dataview::CompareNoCase(stored, id) == 0) {
                m_nCurrentRecord = rec;
                break;
            }
        }
        if (m_nCurrentRecord >= 0 && bar) {
            bar->ShowWindow(SW_SHOW);
            // The range runs over point indexes, so a last point of 9 gives 0 to 9, ten positions.
            // A negative last point is raised to 0 to keep the range valid.
            bar->SetScrollRange(
                0, std::max(
                       0, m_file.m_anRecordLastPoint[static_cast<std::size_t>(m_nCurrentRecord)]));
            bar->SetScrollPos(0);
            ShowPointTexts(m_nCurrentRecord, 0);
            m_nCurrentPoint = 1;
        } else if (bar) {
            bar->ShowWindow(SW_HIDE);
        }
    } else if (bar) {
        bar->ShowWindow(SW_HIDE);
    }
    // Remembers the latest segment start shown. It keeps that value while other rows are shown,
    // until another START row is shown or OnMin sets it.
    if (m_strBScan == "START" || m_strBScan == "START MIN") m_nSegmentStartRow = r;
    m_nSelectedRow = r;

    m_params.m_strSetupNumber.clear();
    ShowRowSetup(setupNumber);
    ShowRowNotes(noteText);
    DrawGraph();
    UpdateData(false);
}

void CDataViewDlg::OnRowSelected(NotifyInfo&, LResult*) {
    ReportListControl* list = ReadingList();
    // With several rows selected, as when picking rows to copy, the display stays on the reading
    // shown before.
    if (!list || list->GetSelectedCount() > 1) return;
    ShowRow(list->GetSelectionMark());
}

// The key arrives before the list moves its selection, so the target is worked out here: from item
// 4, Up shows item 3. Up on item 0 gives -1 and shows nothing new, as does Down on the last item.
void CDataViewDlg::OnListKeyDown(NotifyInfo& info, LResult*) {
    ReportListControl* list = ReadingList();
    if (!list || list->GetSelectedCount() > 1) return;
    int r = list->GetNextItem(-1, LVNI_SELECTED);
    if (info.key == VK_UP) r -= 1;
    if (info.key == VK_DOWN) r += 1;
    if (r >= 0 && r < ItemCount()) ShowRow(r);
    UpdateData(false);
}

void CDataViewDlg::OnColumnClick(NotifyInfo& info, LResult*) {
    // A file with B-scan rows keeps its file order: segments are runs of rows.
    if (m_file.m_bHasBScanRows) return;
    const int c = info.subItem;
    m_sort.ClickColumn(c);

    ReportListControl* list = ReadingList();
    // The selection moves with its rows.
    std::set<int> selectedRows;
    // Selection and mark are noted as rows of m_file, since item numbers change their meaning once
    // m_order is sorted.
    int markRow = -1;
    if (list) {
        for (int item : list->GetSelectedItems())
            selectedRows.insert(m_order[static_cast<std::size_t>(item)]);
        const int mark = list->GetSelectionMark();
        if (mark >= 0 && mark < ItemCount()) markRow = m_order[static_cast<std::size_t>(mark)];
    }
    // Indexed by row of m_file, as the entries of m_order are, and sized for all stored readings.
    // A row without a field in this column keeps an empty text and sorts as such.
    std::vector<std::string> texts(m_file.m_arrReadings.size());
    for (int row : m_order) {
        const auto t = dataview::FieldAt(m_file.m_arrReadings, row, c);
        if (t) texts[static_cast<std::size_t>(row)] = *t;
    }
    dataview::CListViewSort sort(m_order, texts);
    sort.Sort(m_sort.m_bSortAscending, dataview::kSortTextNoCase);
    if (list) {
        // The list ties these states to positions, so all are cleared (-1 addresses every item)
        // and then set where the rows went. If m_order turns from {0, 1, 2} into {2, 0, 1}, a
        // selected row 0 moves from item 0 to item 1.
        list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int item = 0; item < ItemCount(); ++item) {
            const int row = m_order[static_cast<std::size_t>(item)];
            if (selectedRows.count(row)) list->SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
            if (row == markRow) {
                list->SetSelectionMark(item);
                list->SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
            }
        }
        list->SetItemCount(ItemCount());  // the rows show anew in their order
    }
    m_listHeader.SetSortArrow(m_sort.m_nSortColumn, m_sort.m_bSortAscending);
}

void CDataViewDlg::OnHScroll(NotifyInfo& info, LResult*) {
    auto* bar = GetControl<RangeControl>(IDC_DV_SCROLL_BSCAN);
    // The record number indexes m_anRecordLastPoint on the next line, so both of its ends are
    // checked first.
    if (!bar || m_nCurrentRecord < 0 || m_nCurrentRecord >= dataview::kMaxRecords) return;
    const int last = m_file.m_anRecordLastPoint[static_cast<std::size_t>(m_nCurrentRecord)];
    const int pos = bar->GetScrollPos();
    int barPos = pos;
    switch (info.scrollCode) {
        case SB_LINELEFT:
            m_nCurrentPoint = std::max(m_nCurrentPoint - 1, 0);
            if (pos > 0) barPos = pos - 1;
            break;
        case SB_LINERIGHT:
            m_nCurrentPoint = std::min(m_nCurrentPoint + 1, last);
            if (pos < last) barPos = pos + 1;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The thumb position is clamped to the record: with a last point of 9, position 12
            // shows point 9.
            m_nCurrentPoint = std::max(0, std::min(info.pos, last));
            barPos = info.pos;
            break;
        case SB_TOP:
            barPos = 0;
            break;
        default:
            break;
    }
    // Every point of the record can be shown, the last one included.
    if (m_nCurrentPoint < 0 || m_nCurrentPoint > last) return;
    // Goes back to the row's own texts before the new point is laid over them; otherwise a point
    // without a thickness would show that of the point before.
    ReadRowTexts(m_nSelectedRow);
    ShowPointTexts(m_nCurrentRecord, m_nCurrentPoint);
    bar->SetScrollPos(barPos);
    DrawGraph();
    UpdateData(false);
}

void CDataViewDlg::SelectOnly(int item) {
    ReportListControl* list = ReadingList();
    if (!list) return;
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Finds the segment that holds the marked reading and jumps to its MIN reading. Segment bounds are
// compared directly with list items, which holds only while the table is in file order.
void CDataViewDlg::OnMin() {
    ReportListControl* list = ReadingList();
    if (!list) return;
    const int s = list->GetSelectionMark();
    int found = -1;
    for (int i = 0; i < dataview::kMaxSegments && found == -1; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // Both bounds belong to the segment. With a segment from 10 to 20 whose MIN row is 14, a
        // mark on 12, or on 10 or 20, leads to 14.
        if (s < m_file.m_anSegmentStart[slot] || s > m_file.m_anSegmentStop[slot]) continue;
        m_nSegmentStartRow = m_file.m_anSegmentStart[slot];
        // A segment without a MIN reading holds -1; found then stays -1 and the search goes on
        // through the remaining slots.
        if (m_file.m_anSegmentMin[slot] != -1) found = m_file.m_anSegmentMin[slot];
    }
    // Outside every segment the jump goes to the last MIN reading jumped to, or the file's first.
    if (found != -1) m_file.m_nMinRow = found;
    const int minRow = m_file.m_nMinRow;
    if (minRow < 0 || minRow >= ItemCount()) return;
    list->SetItemState(s, 0, LVIS_SELECTED);
    list->SetFocus();
    list->EnsureVisible(minRow, false);
    list->SetSelectionMark(minRow);
    SelectOnly(minRow);
    // Setting the selection from code is not a click, so the texts and the chart have to be
    // brought up to date here.
    ShowRow(minRow);
}

void CDataViewDlg::OnViewAScan() {
    // The two view flags are switched as a pair, here and in OnViewBScan, and must be set before
    // DrawGraph for the chart to see the new choice.
    m_bViewAScan = true;
    m_bViewBScan = false;
    DrawGraph();
}

void CDataViewDlg::OnViewBScan() {
    m_bViewAScan = false;
    m_bViewBScan = true;
    DrawGraph();
}

// Fills m_params from the setup as well as the list on screen, so ShowRow calls it before drawing.
// The string is moved only in the second call, its last use.
void CDataViewDlg::ShowRowSetup(std::string setupNumber) {
    dataview::ShowRowSetup(m_file, setupNumber, m_params);
    FillSetupList(std::move(setupNumber));
}

void CDataViewDlg::FillSetupList(std::string setupNumber) {
    auto* list = GetControl<ReportListControl>(IDC_DV_LIST_SETUP);
    if (!list) return;
    // The list is rebuilt for each reading; without this the setup lines of earlier readings would
    // pile up.
    list->DeleteAllItems();
    int item = 0;
    for (const auto& [name, value] : dataview::FillSetupList(m_file, setupNumber)) {
        list->InsertItem(item, dataview::DisplayText(name));
        list->SetItemText(item, 1, dataview::DisplayText(value));
        ++item;
    }
}

void CDataViewDlg::ShowRowNotes(std::string noteText) {
    SetDlgItemText(IDC_DV_EDIT_NOTES,
                   dataview::DisplayText(dataview::ShowRowNotes(m_file, noteText)));
}

void CDataViewDlg::DrawGraph() {
    // Without an installed chart, drawing, copying and printing the graph quietly do nothing.
    if (m_chart) m_chart->DrawGraph(*this);
}

void CDataViewDlg::OnCopyGraph() {
    if (m_chart) m_chart->CopyGraph(*this);
}

void CDataViewDlg::OnPrintGraph() {
    if (m_chart) TellPrintResult(m_chart->PrintGraph(*this));
}

void CDataViewDlg::OnCopyIdRows() { CopyIdRowsToClipboard(); }

void CDataViewDlg::CopyIdRowsToClipboard() {
    ReportListControl* list = ReadingList();
    if (!list || ItemCount() == 0) return;
    std::vector<int> selected = list->GetSelectedItems();
    // Puts the copied rows in the order of the table, whatever order the list reports them in.
    std::sort(selected.begin(), selected.end());
    std::vector<std::vector<std::string>> rows;
    for (int item : selected) {
        std::vector<std::string> texts;
        // Collects the stored texts as they are; DisplayText is applied once, to the joined result
        // below.
        for (int c = 0; c < list->GetColumnCount(); ++c) texts.push_back(ItemText(item, c));
        rows.push_back(std::move(texts));
    }
    // When the clipboard cannot be opened nothing is copied and nothing is said.
    GetHost().SetClipboardText(dataview::DisplayText(dataview::CopyIdRowsText(rows)));
}

void CDataViewDlg::OnPrintPage() { TellPrintResult(PrintWindowContents()); }

// Shared by both print buttons, so a failed page and a failed graph give the same message. Success
// is silent too.
void CDataViewDlg::TellPrintResult(PrintResult result) {
    // A user who pressed Print and got nothing is told so; one who cancelled knows.
    if (result != PrintResult::Failed) return;
    GetKtrvApp()->LookupMessageText("IDS_MSG_PRINT_FAILED", IDS_DATAVIEW_MSG_PRINT_FAILED,
                                    MB_OK | MB_ICONERROR);
}
