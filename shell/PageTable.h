// The pages of the property sheet: which page classes exist, in which order they are built and
// added, under which switch of AppConfig.ini, and with which tab title. The rules are fixed
// here; the program supplies one factory per page class that exists (app/Pages.cpp), so a page
// joins the sheet with one line there.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/PropertySheet.h"

class CKTRV42AppApp;

namespace shell {

// The page slots in the sheet's tab order.
enum class PageSlot {
    FileTransfer,     // CFileTransferPage, template 130
    DownloadBin,      // CDownloadBinPage, template 129
    Terminal,         // CTerminalPage, template 132
    Preferences,      // CPreferencesPage, template 145
    FileCreate,       // CFileCreateTypePage, template 153
    FileMerge,        // CFileMergePage, template 146
    PraqFileConvert,  // CFileConvertFile, template 184
    ExcelInterface,   // CExcelInterface, template 192
    FileConverter,    // CFileConverter, template 193
    UserVelocity,     // CUserVelocity, template 149
};

struct PageRule {
    PageSlot slot;
    const char* className;
    int titleText;         // UI text number of the tab title
    int constructionRank;  // pages are built in this order and destroyed in reverse
};

// The ten rules in tab order.
const std::vector<PageRule>& PageRules();
const PageRule& RuleOf(PageSlot slot);

// Whether the switches select the page: a switch is on only when it is exactly 1; the upgrade
// page comes whenever ShowFileTransferTabOnly is 0, and ShowFileTransferTabOnly at any other
// value keeps everything but the transfer and user velocity pages away.
bool IsPageSelected(PageSlot slot, const CKTRV42AppApp& app);

// The selected slots in tab order (whether or not a factory exists for them).
std::vector<PageSlot> SelectedPages(const CKTRV42AppApp& app);

// How a page object is made.
struct PageFactory {
    PageSlot slot;
    std::function<std::unique_ptr<platform::ui::PropertyPage>()> create;
};
using PageFactories = std::vector<PageFactory>;

// The pages of the shell itself (the preferences page); the program adds the other
// subsystems' pages to these.
PageFactories ShellPageFactories();

}  // namespace shell
