// The modeless "Data View" dialog (template 142): one datalogger CSV file as a table of
// readings, with the setup and the notes of the selected reading and a chart of it.
//
// The reading table is a virtual list: the model holds the rows once and the list asks for
// the texts of the rows it shows. The dialog lives on the heap and frees itself when its
// window is gone; open it with OpenDataView.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataview/DataFile.h"
#include "dataview/ListSort.h"
#include "dataview/RowSetup.h"
#include "platform/ui/Ui.h"

class CDataViewDlg;

// Opens a new data view of one file (several may be open at once) and shows it. The caller
// keeps no pointer; the result is only for tests to drive the window. `fileName` is shown in
// the caption as given (the transfer page passes it upper-cased).
CDataViewDlg* OpenDataView(const std::string& fileName, const std::string& fullPath);

// The chart of the data view, drawn by the chart module. Until one is installed the chart
// control stays empty and its buttons do nothing.
class CDataViewChart {
public:
    virtual ~CDataViewChart() = default;
    virtual void DrawGraph(CDataViewDlg& dialog) = 0;
    virtual void CopyGraph(CDataViewDlg& dialog) = 0;
    // Prints through the host's print dialog; the data view tells the user of a failure.
    virtual platform::ui::PrintResult PrintGraph(CDataViewDlg& dialog) = 0;
};
using DataViewChartFactory = std::function<std::unique_ptr<CDataViewChart>(CDataViewDlg&)>;
// Installed once by the chart module (or a test); each new data view makes its own chart.
void SetDataViewChartFactory(DataViewChartFactory factory);

// The header of the reading table: which column shows the sort arrow, and how an item is
// drawn (text and triangle, see LayoutHeaderItem).
class CListHeaderCtrl {
public:
    // Subclasses the list's header: the items SetSortArrow marks are drawn by DrawItem.
    void Attach(platform::ui::ReportListControl* list);
    // Returns the column that showed the arrow before.
    int SetSortArrow(int column, bool ascending);
    void DrawItem(platform::ui::Canvas& canvas, const platform::ui::Rect& rect, int item,
                  const std::string& text, bool pressed);

    int m_nArrowColumn = -1;
    bool m_bArrowUp = true;

private:
    platform::ui::ReportListControl* list_ = nullptr;
};

class CDataViewDlg : public platform::ui::Dialog {
public:
    CDataViewDlg();
    ~CDataViewDlg() override;

    void SetFileNames(std::string fileName, std::string fullPath);

    // ---- Reading and showing ----
    int ReadDataFile();  // -1 for a partial file, otherwise 0
    void SetTableColumns();
    void SetSetupColumns();
    void FillTable();
    void ShowRowSetup(std::string setupNumber);
    void FillSetupList(std::string setupNumber);
    void ShowRowNotes(std::string noteText);
    void DrawGraph();
    void CopyIdRowsToClipboard();
    platform::ui::PrintResult PrintWindowContents();
    // Says in a box that a print the user asked for failed (nothing for a cancelled one).
    void TellPrintResult(platform::ui::PrintResult result);

    // ---- Handlers ----
    void OnRowSelected(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnListKeyDown(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnColumnClick(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnGetDisplayText(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnHScroll(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnPrintPage();
    void OnPrintGraph();
    void OnCopyIdRows();
    void OnViewAScan();
    void OnViewBScan();
    void OnCopyGraph();
    void OnMin();

    // ---- The table as the list shows it ----
    int ItemCount() const { return static_cast<int>(m_order.size()); }
    // Text of an item's column, as stored in the file ("" outside what was read).
    std::string ItemText(int item, int column) const;
    // The item's own data: the numeric value of its ID.
    int ItemData(int item) const;
    // The model row an item shows (-1 outside the table): the A-scan blocks are per model row.
    int ModelRow(int item) const;
    platform::ui::ReportListControl* ReadingList() const;

    // ---- File data and the state the chart reads ----
    std::string m_strDataFilePath;
    std::string m_strDataFileName;
    dataview::DataFile m_file;
    dataview::SetupParameters m_params;  // setup values of the shown reading
    int m_nSelectedRow = 0;
    int m_nCurrentRecord = -1;
    int m_nCurrentPoint = 0;
    int m_nSegmentStartRow = 0;
    bool m_bViewAScan = false;
    bool m_bViewBScan = false;
    bool m_bFirstDraw = false;
    dataview::SortState m_sort;  // m_nSortColumn, m_bSortAscending
    std::string m_strId, m_strBScan, m_strThickness, m_strAScan, m_strAlarm;
    // MEAS MODE and UNITS of the shown reading live in m_params (m_strMeasMode, m_strUnits).
    CListHeaderCtrl m_listHeader;

protected:
    bool OnInitDialog() override;
    void PostNcDestroy() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    void ShowRow(int item);       // steps shared by a click, the arrow keys and MIN
    void ReadRowTexts(int item);  // the shown reading's texts from its row
    void ShowPointTexts(int record, int point);
    void SelectOnly(int item);

    std::vector<int> m_order;     // rows of the model in the order the list shows them
    std::vector<int> m_itemData;  // per model row: the numeric ID
    std::unique_ptr<CDataViewChart> m_chart;
};
