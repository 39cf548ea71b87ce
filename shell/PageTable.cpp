/*
 * Decides which tabs the property sheet gets, from one static table and the integer switches of
 * the application object. SelectedPages walks the table in tab order and asks IsPageSelected about
 * each slot; RuleOf finds one rule by slot. The last column is the construction rank, which
 * differs from the tab order: file creation is the fifth tab with rank 6, while user velocity is
 * the last tab with rank 5.
 */
#include "shell/PageTable.h"

#include <stdexcept>

#include "shell/KTRV42App.h"
#include "shell/PreferencesPage.h"

namespace shell {

const std::vector<PageRule>& PageRules() {
    // Built in the order transfer, upgrade, terminal, preferences, merge, user velocity, file
    // creation, PRAQ, Excel, converter; the Excel page writes its trace lines when destroyed,
    // so the reverse of this order decides where they stand in the log.
    static const std::vector<PageRule> rules = {
        {PageSlot::FileTransfer, "CFileTransferPage", 96, 0},
        {PageSlot::DownloadBin, "CDownloadBinPage", 113, 1},
        {PageSlot::Terminal, "CTerminalPage", 131, 2},
        {PageSlot::Preferences, "CPreferencesPage", 156, 3},
        {PageSlot::FileCreate, "CFileCreateTypePage", 171, 6},
        {PageSlot::FileMerge, "CFileMergePage", 158, 4},
        {PageSlot::PraqFileConvert, "CFileConvertFile", 206, 7},
        {PageSlot::ExcelInterface, "CExcelInterface", 291, 8},
        {PageSlot::FileConverter, "CFileConverter", 234, 9},
        {PageSlot::UserVelocity, "CUserVelocity", 275, 5},
    };
    return rules;
}

const PageRule& RuleOf(PageSlot slot) {
    for (const PageRule& r : PageRules()) {
        if (r.slot == slot) return r;
    }
    // Reached only for a slot without a row, so a new PageSlot needs a row in PageRules as well as
    // a case in IsPageSelected, which otherwise answers false.
    throw std::logic_error("unknown page slot");
}

bool IsPageSelected(PageSlot slot, const CKTRV42AppApp& app) {
    // With ShowFileTransferTabOnly, m_bTerminal and m_bUserVelocity all at 1, `all` is false: the
    // terminal page is dropped and the user velocity page stays.
    const bool all = app.m_bShowFileTransferTabOnly == 0;
    switch (slot) {
        case PageSlot::FileTransfer:
            return app.m_bDataLogger == 1;
        case PageSlot::DownloadBin:
            return all;
        case PageSlot::Terminal:
            return all && app.m_bTerminal == 1;
        case PageSlot::Preferences:
            return all && app.m_bPreferences == 1;
        case PageSlot::FileCreate:
            return all && app.m_bFileCreate == 1;
        case PageSlot::FileMerge:
            return all && app.m_bFileMerge == 1;
        case PageSlot::PraqFileConvert:
            return all && app.m_bPraqFileConvert == 1;
        case PageSlot::ExcelInterface:
            return all && app.m_bExcelInterface == 1;
        case PageSlot::FileConverter:
            return all && app.m_bFileConverter == 1;
        case PageSlot::UserVelocity:
            return app.m_bUserVelocity == 1;
    }
    return false;
}

std::vector<PageSlot> SelectedPages(const CKTRV42AppApp& app) {
    std::vector<PageSlot> slots;
    for (const PageRule& r : PageRules()) {
        if (IsPageSelected(r.slot, app)) slots.push_back(r.slot);
    }
    return slots;
}

PageFactories ShellPageFactories() {
    return {
        {PageSlot::Preferences, [] { return std::make_unique<CPreferencesPage>(); }},
    };
}

}  // namespace shell
