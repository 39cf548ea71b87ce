// The page classes the sheet of Varnix can hold. One line per page class; the shell's rules
// (shell/PageTable.cpp) decide order, switches and tab titles.
#include "app/Pages.h"

#include <memory>

#include "dataview/DataViewDlg.h"
#include "dataview/chart/DataViewGraph.h"
#include "filecreate/FileCreateTypePage.h"
#include "gaugelink/transfer/FileTransferPage.h"

#include "gaugelink/upgrade/DownloadBinPage.h"
#include "gaugelink/upgrade/TerminalPage.h"
#include "tools/excel/ExcelInterface.h"

#include "tools/convert/FileConvertFilePage.h"
#include "tools/convert/FileConverterPage.h"
#include "tools/merge/FileMergePage.h"
#include "tools/velocity/UserVelocityPage.h"

namespace varnix {

shell::PageFactories AllPages() {
    // The shell's own pages come first and the program's nine are added behind them, so the caller
    // gets one list.
    shell::PageFactories pages = shell::ShellPageFactories();
    // Each entry pairs a slot with a function that makes the page. No page is constructed while
    // the list is built: each call of a function makes a new page and gives its ownership to the
    // caller.
    const shell::PageFactories others = {
        {shell::PageSlot::FileTransfer, [] { return std::make_unique<CFileTransferPage>(); }},
        {shell::PageSlot::DownloadBin, [] { return std::make_unique<CDownloadBinPage>(); }},
        {shell::PageSlot::Terminal, [] { return std::make_unique<CTerminalPage>(); }},
        {shell::PageSlot::FileCreate, [] { return std::make_unique<CFileCreateTypePage>(); }},
        {shell::PageSlot::ExcelInterface, [] { return std::make_unique<CExcelInterface>(); }},
        {shell::PageSlot::FileMerge, [] { return std::make_unique<CFileMergePage>(); }},
        {shell::PageSlot::UserVelocity, [] { return std::make_unique<CUserVelocity>(); }},
        {shell::PageSlot::PraqFileConvert, [] { return std::make_unique<CFileConvertFile>(); }},
        {shell::PageSlot::FileConverter, [] { return std::make_unique<CFileConverter>(); }},
    };
    // Nothing here looks for a slot that is already taken, so one named in both lists would be in
    // the result twice.
    pages.insert(pages.end(), others.begin(), others.end());
    return pages;
}

// Hands over the function that makes a chart, not a chart.
void InstallDataViewChart() { SetDataViewChartFactory(dataview::chart::MakeDataViewGraph); }

}  // namespace varnix
