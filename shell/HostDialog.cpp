#include "shell/HostDialog.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/ui/Application.h"
#include "platform/ui/Host.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/StringResources.h"
#include "shell/TraceLog.h"

using namespace platform::ui;

namespace {

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool IsAboutCommand(unsigned command) { return command >= 16 && command <= 31; }

}  // namespace

CAboutDlg::CAboutDlg() : Dialog(IDD_ABOUTBOX) {}

COptionSheet::COptionSheet(const std::string& caption, Dialog* parent, int selectPage)
    : PropertySheet(caption, parent, selectPage) {
    // A sheet window has a caption and a system menu like any top-level window.
    ModifyStyle(0, WS_CAPTION | WS_SYSMENU);
}

bool COptionSheet::OnInitDialog() {
    const bool result = PropertySheet::OnInitDialog();
    for (int id : {ID_APPLY_NOW, IDHELP, IDCANCEL}) ShowControl(id, false);
    if (Control* close = GetDlgItem(IDOK)) {
        close->SetWindowText("&Close");
        const Rect r = close->GetWindowRect();
        const int middle = GetClientRect().Width() / 2;
        close->MoveWindow({middle - 60, r.top, middle + 60, r.bottom});
    }
    ModifyStyle(0, WS_MINIMIZEBOX);
    const std::string about = shell::LoadStringResource(IDS_ABOUTBOX);
    if (HasSystemMenu() && !about.empty()) {
        AppendSystemMenu(SC_MINIMIZE, "Minimize");
        AppendSystemMenuSeparator();
        AppendSystemMenu(IDM_ABOUTBOX, about);
    }
    return result;
}

void COptionSheet::OnSysCommand(unsigned command, std::intptr_t param) {
    // The host is disabled while the sheet runs, so the sheet opens the About box itself.
    if (IsAboutCommand(command)) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    PropertySheet::OnSysCommand(command, param);
}

CKTRV42AppDlg::CKTRV42AppDlg(Dialog* parent) : Dialog(IDD_KTRV42APP_DIALOG, parent) {}

bool CKTRV42AppDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    ShowWindow(SW_MINIMIZE);
    const std::string about = shell::LoadStringResource(IDS_ABOUTBOX);
    if (HasSystemMenu() && !about.empty()) {
        AppendSystemMenuSeparator();
        AppendSystemMenu(IDM_ABOUTBOX, about);
    }
    // The version comes from the build (the program's version resource, resources/Version.h).
    m_strTitle = GetKtrvApp()->m_strAppTitle + " - Version " + kVarnixVersion;
    SetWindowText(m_strTitle);
    SetTimer(kTimerId, kTimerMilliseconds);
    shell::AppendTraceLine("App dialog Init dialog complete - after setTimer\n");
    return true;
}

void CKTRV42AppDlg::OnSysCommand(unsigned command, std::intptr_t param) {
    if (IsAboutCommand(command)) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    Dialog::OnSysCommand(command, param);
}

void CKTRV42AppDlg::OnTimer(unsigned /*id*/) {
    KillTimer(kTimerId);
    CKTRV42AppApp& app = *GetKtrvApp();

    COptionSheet sheet(m_strTitle, nullptr, 0);
    shell::AppendTraceLine("App dialog - before adding propery page\n");

    // Every page that exists is built, added or not; a page lives exactly while the sheet.
    std::vector<const shell::PageRule*> order;
    for (const shell::PageRule& r : shell::PageRules()) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return a->constructionRank < b->constructionRank;
    });
    struct Built {
        shell::PageSlot slot;
        std::unique_ptr<PropertyPage> page;
    };
    std::vector<Built> built;
    for (const shell::PageRule* rule : order) {
        for (const shell::PageFactory& f : app.m_pageFactories) {
            if (f.slot == rule->slot && f.create) {
                built.push_back({rule->slot, f.create()});
                break;
            }
        }
    }

    std::vector<PropertyPage*> added;
    for (shell::PageSlot slot : shell::SelectedPages(app)) {
        for (Built& b : built) {
            if (b.slot != slot || !b.page) continue;
            // The tab shows the UI text, so the titles follow the language.
            const std::string& title = app.UiText(shell::RuleOf(slot).titleText);
            b.page->SetTitle(title);
            sheet.AddPage(b.page.get());
            added.push_back(b.page.get());
        }
    }
    shell::AppendTraceLine("App dialog - after adding propery page\n");

    const std::string folder = CurrentFolder();
    if (added.empty()) {
        app.ShowMessage("No page is switched on in AppConfig.ini.", MB_ICONEXCLAMATION);
    } else {
        EnableWindow(false);
        sheet.DoModal();
        EnableWindow(true);
    }
    // The pages' file dialogs may have moved the current folder; the trace log and the
    // configuration files live in the working folder.
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
        // Nothing to do: the lines below are skipped if the log cannot be opened.
    }

    shell::AppendTraceLine("App dialog - Before Removing property pages\n");
    for (PropertyPage* page : added) sheet.RemovePage(page);
    shell::AppendTraceLine("App Dialog - After Removing property pages\n");

    EndDialog(IDCANCEL);                      // what WM_CLOSE does to a dialog
    while (!built.empty()) built.pop_back();  // reverse order of construction
}

namespace shell {

bool RunHostDialog(CKTRV42AppApp& app) {
    (void)app;
    CKTRV42AppDlg dlg;
    AppendTraceLine("After dlg class constructor\n");
    if (Application* main = GetApplication()) main->SetMainWindow(&dlg);
    AppendTraceLine("Before calling dlg.DoModal()\n");
    const int result = dlg.DoModal();
    if (Application* main = GetApplication()) main->SetMainWindow(nullptr);
    return result != -1;
}

}  // namespace shell

// The application object's start is written here, beside the host it runs, so that the
// application object itself (KTRV42App.cpp: settings, texts, checks) does not depend on the
// windows built on it.
bool CKTRV42AppApp::InitInstance() {
    SetKtrvApp(this);
    m_startupLog.Create();
    m_startupLog.Write("Launch first step\n");
    // No COM library to start here; the chart and automation stand-ins need no initialisation.
    LoadSettings();
    m_startupLog.Write("Before launching app dialog\n");
    m_startupLog.Close();

    m_nExitCode = 0;
    const bool ran = m_runHost ? m_runHost(*this) : shell::RunHostDialog(*this);
    if (!ran) m_nExitCode = 1;
    return false;
}
