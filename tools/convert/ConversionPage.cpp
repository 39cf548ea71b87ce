/*
 * Carries a page from choosing a file to running a converter on it. A derived page passes its
 * control ids as a Layout; ChooseFile sets m_strFile and enables Convert, and RunProgram hands the
 * page itself to the run as its view. The run calls back between polls: KeepRunning pumps window
 * events, in which OnKillActive or OnDestroy may set m_bLeaving, and its false answer ends the
 * converter.
 */
#include "tools/convert/ConversionPage.h"

#include "platform/base/Path.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Host.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"
#include "shell/StringResources.h"

using namespace platform::ui;

namespace {
// The longest PC data folder the file chooser starts in.
constexpr std::size_t kMaxFolderChars = 260;
}  // namespace

CConversionPage::CConversionPage(int templateId, const Layout& layout)
    : PropertyPage(templateId), m_layout(layout) {}

void CConversionPage::DoDataExchange(DataExchange& dx) { dx.Text(m_layout.fileEdit, m_strFile); }

void CConversionPage::InitConversionControls() {
    shell::ShowLogo(*this, IDC_TOOLS_LOGO);
    EnableControl(m_layout.convertButton, false);
    SetDlgItemText(m_layout.status, "");
    if (auto* bar = GetControl<ProgressControl>(m_layout.progress)) {
        bar->SetRange(0, 100);
        bar->SetPos(0);
    }
}

void CConversionPage::ClearForActivation() {
    if (auto* bar = GetControl<ProgressControl>(m_layout.progress)) {
        bar->SetRange(0, 100);
        bar->SetPos(0);
    }
    m_strFile.clear();
    UpdateData(false);
    // No file: nothing to convert until one is chosen again.
    EnableControl(m_layout.convertButton, false);
}

void CConversionPage::ChooseFile() {
    UpdateData(true);
    CKTRV42AppApp& app = *GetKtrvApp();
    FileDialogOptions options;
    options.title = app.GetMessageText("IDS_STR_FILESELECTTITLE", IDS_CONV_STR_FILESELECTTITLE);
    options.filter = m_layout.filter;
    options.initialFolder = app.m_strHostDirPath.empty()
                                ? platform::JoinPath(platform::GetCurrentFolder(), "data")
                                : app.m_strHostDirPath.substr(0, kMaxFolderChars);
    const std::optional<std::string> chosen = GetHost().ChooseOpenFile(options);
    m_strFile = chosen ? *chosen : std::string();
    SetDlgItemText(m_layout.fileEdit, m_strFile);
    // A cancelled dialog gives an empty path, so it also drops the file chosen before and disables
    // Convert.
    EnableControl(m_layout.convertButton, !m_strFile.empty());

    // Comes after the enabling above, which it overrides. The rejected path stays in the edit;
    // only Convert is blocked.
    if (!m_strFile.empty() && tools::convert::NamesOtherProduct(m_strFile)) {
        app.ShowMessage(shell::LoadStringResource(IDS_CONV_ERR_NOTSUPPORTED), MB_ICONHAND);
        EnableControl(m_layout.convertButton, false);
    }
    SetProgress(0);
    SetStatus("");
    UpdateData(false);
}

std::string CConversionPage::ProgramPath(const std::string& name) {
    // Always a path with a folder, so the program is never looked up in PATH.
    const std::string& folder = GetKtrvApp()->m_strWorkingDir;
    return platform::JoinPath(folder.empty() ? std::string(".") : folder, name);
}

bool CConversionPage::RunProgram(const std::vector<std::string>& argv, int pollMs,
                                 tools::convert::ChunkReader& output) {
    // While the program runs the window takes input: nothing here may start a second run.
    m_bConverting = true;
    // An earlier run that was left keeps this flag true; without the reset the new run would stop
    // at its first KeepRunning.
    m_bLeaving = false;
    EnableControl(m_layout.chooseButton, false);
    EnableControl(m_layout.convertButton, false);
    const tools::convert::RunResult run = tools::convert::RunConverter(argv, pollMs, output, *this);
    m_bConverting = false;
    // Events pumped during the run may have destroyed the window, and then the controls are left
    // alone.
    if (!IsWindowCreated()) return run.end != tools::convert::RunEnd::NotStarted;
    EnableControl(m_layout.chooseButton, true);
    EnableControl(m_layout.convertButton, !m_strFile.empty());
    // A program that did not start and one the user left both show as failed, because RunResult
    // begins with failed set and only a normal end can clear it.
    SetStatus(shell::LoadStringResource(run.failed ? IDS_CONV_STATUS_FAILED
                                                   : IDS_CONV_STATUS_COMPLETED));
    return run.end != tools::convert::RunEnd::NotStarted;
}

bool CConversionPage::OnKillActive() {
    // Only marks the wish to leave: the polling loop is the caller of the event pump and sees the
    // flag once the pumped event returns.
    if (m_bConverting) m_bLeaving = true;
    return PropertyPage::OnKillActive();
}

void CConversionPage::OnDestroy() {
    if (m_bConverting) m_bLeaving = true;
    PropertyPage::OnDestroy();
}

void CConversionPage::SetProgress(int position) {
    if (auto* bar = GetControl<ProgressControl>(m_layout.progress)) bar->SetPos(position);
}

void CConversionPage::SetStatus(const std::string& text) {
    SetDlgItemText(m_layout.status, text);
}

void CConversionPage::ShowError(const std::string& text) {
    GetKtrvApp()->ShowMessage(text, MB_ICONHAND);
}

bool CConversionPage::KeepRunning() {
    // The pump comes first, because it is what may set m_bLeaving or destroy the window; testing
    // before it would cost one more poll.
    if (HasHost()) GetHost().PumpEvents();
    return !m_bLeaving && IsWindowCreated();
}
