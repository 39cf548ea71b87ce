/*
 * Runs the page that lists the files of the gauge and of a PC folder side by side and copies them
 * between the two. A gauge exchange connects, drains the input, sends a command, handles the
 * answer and disconnects; the next file connects again. List items point at entries held in a
 * store per list, so items have to go before their entries are freed. The selected item decides
 * which buttons work, and refilling the PC list disables them again. UpdateData(true) brings the
 * combo texts into members before a command is composed, and UpdateData(false) puts m_strStatus on
 * the page.
 */
#include "gaugelink/transfer/FileTransferPage.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "dataview/DataViewDlg.h"
#include "gaugelink/protocol/GaugeProtocol.h"
#include "gaugelink/report/ReportActions.h"
#include "gaugelink/usb/UsbLinkServices.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/TextFile.h"
#include "platform/ui/Host.h"
#include "resources/resource.h"
#include "shell/DirectoryDlg.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;

// Shared by both lists and flipped at every column click before sorting, so the first click sorts
// with 1. A click in one list also changes the direction the next click in the other will use.
int g_bSortDescending = 0;

namespace {

constexpr const char* kTransferComplete = "Transfer complete";
constexpr const char* kTransferFailed = "File transfer failed";
// Upper end of the bar during a file copy. Running totals are capped to it: a total of 250000
// shows as 100000, a full bar.
constexpr int kProgressMax = 100000;
// The pause after each file sent, before the next connection.
constexpr int kPauseAfterWriteMs = 500;

CKTRV42AppApp& App() { return *GetKtrvApp(); }

// A text other than "sd", an empty one included, counts as not the card.
bool IsSd(const std::string& media) { return platform::EqualsNoCase(media, "sd"); }

// The name holds the extension (either case) after its first character.
bool HoldsExtension(const std::string& name, const char* upper, const char* lower) {
    // Searching from index 1 leaves out a bare ".CSV". The extension need not come last, so
    // "A.CSV.BAK" matches, while the mixed case "A.Csv" does not.
    return name.find(upper, 1) != std::string::npos || name.find(lower, 1) != std::string::npos;
}

// A text file from the gauge as it goes to disk in text mode. The gauge ends its lines with
// CR LF or with LF alone; either becomes one CR LF on disk, so a CR LF line is not stored as
// CR CR LF (which the data view and the export would read as lines ending in a CR, none of them
// empty). A lone CR stays as it came.
std::string GaugeTextLines(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "A\r\nB\rC\n" becomes "A\nB\rC\n". The length test comes before the look ahead, so a CR
        // as the very last character is kept without reading past the end.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines.push_back(text[i]);
    }
    return lines;
}

}  // namespace

// The entries behind one list's items: each item's data points at its own copy here.
struct CFileTransferPage::ListStore {
    // Held by pointer so that an entry keeps its address while the vector grows; the list items
    // store that raw address.
    std::vector<std::unique_ptr<GageFileEntry>> entries;
};

CFileTransferPage::CFileTransferPage()
    : PropertyPage(IDD_FILE_TRANSFER_PAGE),
      m_gageEntries(std::make_unique<ListStore>()),
      m_hostEntries(std::make_unique<ListStore>()) {
    // The starting value is kept beside the current one so that OnDestroy can tell whether the
    // user changed the media.
    m_strMedia = App().m_strMediaType;
    m_strStartMedia = m_strMedia;
}

// Defined here, where ListStore is a complete type: the unique_ptr members need that to delete
// their stores.
CFileTransferPage::~CFileTransferPage() = default;

const MessageMap& CFileTransferPage::GetMessageMap() const {
    using P = CFileTransferPage;
    // Built once, on the first call, and chained to the base page's map. One display-text handler
    // can serve both lists because the item data alone leads to the entry.
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_FT_BTN_HOST_DIR, &P::OnSelectDirectory),
            Handle(Notify::GetDisplayText, IDC_FT_LIST_HOST, &P::OnGetDispInfo),
            Handle(Notify::GetDisplayText, IDC_FT_LIST_GAGE, &P::OnGetDispInfo),
            Handle(Notify::Click, IDC_FT_LIST_HOST, &P::OnClickHostList),
            Handle(Notify::Click, IDC_FT_LIST_GAGE, &P::OnClickGageList),
            Handle(Notify::Clicked, IDC_FT_BTN_GAGE_DIR, &P::OnRefreshGageList),
            Handle(Notify::Clicked, IDC_FT_BTN_FROM_GAGE, &P::OnTransferToHost),
            Handle(Notify::KillFocus, IDC_FT_EDIT_HOST_DIR, &P::OnKillFocusHostDir),
            Handle(Notify::Clicked, IDC_FT_BTN_HOST_REFRESH, &P::OnRefreshDirectory),
            Handle(Notify::DblClick, IDC_FT_LIST_HOST, &P::OnDblClickHostList),
            Handle(Notify::Clicked, IDC_FT_BTN_DATAVIEW, &P::OnDataView),
            Handle(Notify::KeyDown, IDC_FT_LIST_HOST, &P::OnKeyDownHostList),
            Handle(Notify::Clicked, IDC_FT_BTN_TO_GAGE, &P::OnTransferToGage),
            Handle(Notify::Clicked, IDC_FT_BTN_SCREENCAPTURE, &P::OnScreenCapture),
            Handle(Notify::Clicked, IDC_FT_BTN_EXPORT, &P::OnExport),
            Handle(Notify::Clicked, IDC_FT_BTN_IMPORT, &P::OnImport),
            Handle(Notify::SelChange, IDC_FT_COMBO_MEDIA, &P::OnMediaChange),
            Handle(Notify::ColumnClick, IDC_FT_LIST_GAGE, &P::OnColumnClickGageList),
            Handle(Notify::ColumnClick, IDC_FT_LIST_HOST, &P::OnColumnClickHostList),
        });
    return map;
}

// The status text goes both ways: UpdateData(true) also overwrites m_strStatus with what the label
// shows, so handlers clear the member again after such a call.
void CFileTransferPage::DoDataExchange(DataExchange& dx) {
    dx.Text(IDC_FT_STATIC_STATUS, m_strStatus);
    dx.ComboText(IDC_FT_COMBO_MEDIA, m_strMediaText);
    dx.ComboText(IDC_FT_COMBO_FOLDER, m_strFolderText);
}

ReportListControl* CFileTransferPage::GageList() const {
    return GetControl<ReportListControl>(IDC_FT_LIST_GAGE);
}

ReportListControl* CFileTransferPage::HostList() const {
    return GetControl<ReportListControl>(IDC_FT_LIST_HOST);
}

// ---- Lifecycle -------------------------------------------------------------------------------

bool CFileTransferPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    CKTRV42AppApp& app = App();

    shell::SetCaptions(*this, {{shell::kWindowText, 96},
                               {IDC_FT_GROUP_GAGE, 98},
                               {IDC_FT_BTN_GAGE_DIR, 99},
                               {IDC_FT_BTN_FROM_GAGE, 105},
                               {IDC_FT_BTN_TO_GAGE, 106},
                               {IDC_FT_BTN_SCREENCAPTURE, 112},
                               {IDC_FT_BTN_DATAVIEW, 100},
                               {IDC_FT_BTN_EXPORT, 101},
                               {IDC_FT_BTN_IMPORT, 102},
                               {IDC_FT_GROUP_HOST, 97},
                               {IDC_FT_BTN_HOST_DIR, 108},
                               {IDC_FT_BTN_HOST_REFRESH, 107},
                               {IDC_FT_LABEL_PROGRESS, 103},
                               {IDC_FT_LABEL_STATUS, 104}});

    // The columns have to exist before FillHostFileList, further down, inserts items that use
    // columns 1 and 2.
    if (auto* list = GageList()) SetupListColumns(*list);
    if (auto* list = HostList()) SetupListColumns(*list);

    // The PC data folder: the configured one, else "data" in the current folder.
    std::string folder = app.m_strHostDirPath;
    if (folder.empty()) folder = platform::JoinPath(platform::GetCurrentFolder(), "data");
    SetDlgItemText(IDC_FT_EDIT_HOST_DIR, folder);
    // A folder that cannot be entered is taken as missing and created, before the listing below
    // reads it.
    if (!platform::SetCurrentFolder(folder)) platform::CreateFolders(folder);
    m_strHostDir = folder;
    // Kept for OnDestroy, which warns about an unsaved folder only when it differs from this one.
    m_strStartHostDir = folder;
    app.m_strHostDirPath = folder;
    FillHostFileList(folder);

    ShowControl(IDC_FT_BTN_TO_GAGE, true);
    // Nothing is selected yet, so the file buttons start disabled. The two combos stay hidden
    // until a listing finds a new-model gauge and ShowMediaAndFolderCombos brings them up.
    for (int id : {IDC_FT_BTN_TO_GAGE, IDC_FT_BTN_FROM_GAGE, IDC_FT_BTN_DATAVIEW, IDC_FT_BTN_EXPORT,
                   IDC_FT_BTN_IMPORT, IDC_FT_COMBO_MEDIA, IDC_FT_COMBO_FOLDER})
        EnableControl(id, false);
    ShowControl(IDC_FT_COMBO_MEDIA, false);
    ShowControl(IDC_FT_COMBO_FOLDER, false);

    shell::ShowLogo(*this, IDC_FT_LOGO);
    m_bScreenCapture = 0;
    return true;
}

// Entering the page lists the PC folder afresh and disables the file buttons. The gauge is not
// contacted here: its list is read on request.
bool CFileTransferPage::OnSetActive() {
    SetProgressRange(1, 100);
    DisableTransferButtons();
    const bool active = PropertyPage::OnSetActive();
    OnShowWindow();
    return active;
}

// A link still open is closed before the page is left, and the gauge list is emptied with it. The
// items are deleted first because they point at the entries cleared next. The page may still
// refuse to be left, and the PC list is then not refreshed.
bool CFileTransferPage::OnKillActive() {
    if (m_link.Connected()) {
        if (auto* list = GageList()) list->DeleteAllItems();
        m_gageEntries->entries.clear();
        DisconnectGage();
    }
    const bool leave = PropertyPage::OnKillActive();
    if (leave) OnShowWindow();
    return leave;
}

void CFileTransferPage::OnShowWindow() { OnRefreshDirectory(); }

void CFileTransferPage::OnDestroy() {
    PropertyPage::OnDestroy();
    CKTRV42AppApp& app = App();
    // Both are written at every close; a write that fails loses something only where the user
    // changed the value in this session (a media counts by what it selects, the card or not).
    const bool folderLost =
        !app.WriteHostDirPath(m_strHostDir) && m_strHostDir != m_strStartHostDir;
    // The write stands first in the condition so that it runs whether or not the media changed.
    // Starting with an empty media and ending with "Gage" is no loss worth telling: IsSd is false
    // for both.
    const bool mediaLost =
        !app.WriteMediaType(m_strMedia) && IsSd(m_strMedia) != IsSd(m_strStartMedia);
    if (!folderLost && !mediaLost) return;
    // At least one value is lost here, so when neither of the first two tests holds, both are.
    const char* lost = !folderLost ? "The gauge media of this session is"
                       : !mediaLost ? "The PC data folder of this session is"
                                    : "The PC data folder and the gauge media of this session are";
    app.TellSettingsNotWritten(std::string(lost) +
                               " not kept: the next start uses what this one started with.");
}

void CFileTransferPage::OnTimer(unsigned id) { PropertyPage::OnTimer(id); }

// ---- Buttons and selection -------------------------------------------------------------------

void CFileTransferPage::DisableTransferButtons() {
    // Goes through EnableTransferButton so that a button holding the focus gives it up properly.
    // Screen Capture is left out, as it needs no selected file.
    for (int id : {IDC_FT_BTN_TO_GAGE, IDC_FT_BTN_FROM_GAGE, IDC_FT_BTN_DATAVIEW, IDC_FT_BTN_EXPORT,
                   IDC_FT_BTN_IMPORT})
        EnableTransferButton(id, false);
}

void CFileTransferPage::EnableTransferButton(int button, bool enable) {
    // A button that goes while the keyboard is on it (the one just used, or one the new
    // selection does not serve) leaves the focus on the list it acts on: the window would give
    // it to the next button, Screen Capture perhaps, where Enter starts an exchange.
    if (Control* focus = GetFocus(); !enable && focus && focus->GetDlgCtrlID() == button)
        SetFocus(button == IDC_FT_BTN_FROM_GAGE ? IDC_FT_LIST_GAGE : IDC_FT_LIST_HOST);
    // Comes after the focus has moved: disabling first would let the window hand the focus on by
    // itself.
    EnableControl(button, enable);
}

void CFileTransferPage::OnClickGageList(NotifyInfo&, LResult*) {
    UpdateData(true);
    auto* list = GageList();
    // One selected file or several will do, as OnTransferToHost copies the whole selection.
    EnableTransferButton(IDC_FT_BTN_FROM_GAGE, list && list->GetSelectedCount() > 0);
    UpdateData(false);
}

void CFileTransferPage::OnClickHostList(NotifyInfo&, LResult*) {
    UpdateData(true);
    auto* list = HostList();
    // The search from -1 finds the first selected item, which decides the buttons even when
    // several are selected. Without a selection the result is -1, and the rule disables the
    // buttons.
    ApplyHostSelectionRule(list ? list->GetNextItem(-1, LVNI_SELECTED) : -1);
    UpdateData(false);
}

void CFileTransferPage::OnKeyDownHostList(NotifyInfo& info, LResult*) {
    auto* list = HostList();
    if (!list) return;
    // The list moves its selection after this notification: the item about to be selected.
    const int selected = list->GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0) return;
    // Keys other than Up and Down leave the item as it is, so the rule is simply applied to it
    // again.
    int item = selected;
    if (info.key == VK_UP) item = selected - 1;
    if (info.key == VK_DOWN) item = selected + 1;
    // Up on item 0 gives -1 and Down on the last item gives the item count: the selection cannot
    // move there, so the buttons keep their state.
    if (item < 0 || item >= list->GetItemCount()) return;
    ApplyHostSelectionRule(item);
}

// Sets the PC-side buttons from the name and type of one item, which need not be selected yet:
// OnKeyDownHostList passes the item the selection is moving to. An item outside the list disables
// all four.
void CFileTransferPage::ApplyHostSelectionRule(int item) {
    auto* list = HostList();
    if (!list || item < 0 || item >= list->GetItemCount()) {
        for (int id :
             {IDC_FT_BTN_TO_GAGE, IDC_FT_BTN_DATAVIEW, IDC_FT_BTN_EXPORT, IDC_FT_BTN_IMPORT})
            EnableTransferButton(id, false);
        return;
    }
    ShowControl(IDC_FT_BTN_TO_GAGE, true);
    EnableTransferButton(IDC_FT_BTN_TO_GAGE, true);
    EnableTransferButton(IDC_FT_BTN_IMPORT, false);
    const std::string name = list->GetItemText(item, 0);
    const std::string type = list->GetItemText(item, 1);
    // A datalogger file can be viewed, exported and sent; a setup file only sent; a .DAT
    // report only imported.
    const bool datalogger =
        HoldsExtension(name, ".CSV", ".csv") && !type.empty() && type != "SETUP";
    // "A.CSV" with type "SETUP" ends with sending alone enabled. The same name with an empty type
    // is neither a datalogger nor a setup file and gets none of the four buttons.
    EnableTransferButton(IDC_FT_BTN_DATAVIEW, datalogger);
    EnableTransferButton(IDC_FT_BTN_EXPORT, datalogger);
    EnableTransferButton(IDC_FT_BTN_TO_GAGE, datalogger || type == "SETUP");
    EnableTransferButton(IDC_FT_BTN_IMPORT, !datalogger && HoldsExtension(name, ".DAT", ".dat"));
}

// ---- PC folder -------------------------------------------------------------------------------

void CFileTransferPage::OnSelectDirectory() {
    CDirectoryDlg dlg;
    // OK with no folder chosen is a Cancel: the list keeps the folder it shows.
    if (dlg.DoModal() == IDOK && !dlg.m_strSelectedPath.empty()) {
        // The edit field is set along with m_strHostDir because OnRefreshDirectory takes the
        // folder back from the field; a stale field would undo the choice at the next refresh.
        SetDlgItemText(IDC_FT_EDIT_HOST_DIR, dlg.m_strSelectedPath);
        m_strHostDir = dlg.m_strSelectedPath;
        FillHostFileList(m_strHostDir);
    } else {
        DisableTransferButtons();
    }
    App().m_strHostDirPath = m_strHostDir;
    if (m_strHostDir.empty()) return;
    // A chosen "C:/work" gets a folder "C:/work/data", while "C:/work/DATA" already ends that way
    // and gets no second one inside it.
    if (!platform::EndsWithNoCase(m_strHostDir, "/data"))
        platform::CreateFolder(platform::JoinPath(m_strHostDir, "data"));
    platform::SetCurrentFolder(m_strHostDir);
}

void CFileTransferPage::OnRefreshDirectory() {
    // The field decides: text typed there becomes the folder of the page, for listing as well as
    // for later copies.
    m_strHostDir = GetDlgItemText(IDC_FT_EDIT_HOST_DIR);
    FillHostFileList(m_strHostDir);
}

void CFileTransferPage::OnKillFocusHostDir() {
    const std::string text = GetDlgItemText(IDC_FT_EDIT_HOST_DIR);
    // Without this test, merely passing through the field would refill the list, dropping the
    // selection and disabling the buttons.
    if (text == m_strHostDir) return;
    m_strHostDir = text;
    FillHostFileList(m_strHostDir);
}

std::string CFileTransferPage::HostPath(const std::string& name) const {
    return platform::JoinPath(m_strHostDir, name);
}

// Goes by the selection mark, not the selected state. An empty result means no file, on which the
// callers return without doing anything.
std::string CFileTransferPage::SelectedHostFileName() const {
    auto* list = HostList();
    if (!list) return "";
    const int mark = list->GetSelectionMark();
    // The mark is held against the current count, so one beyond the last item gives no name.
    if (mark < 0 || mark >= list->GetItemCount()) return "";
    return list->GetItemText(mark, 0);
}

void CFileTransferPage::OnDataView() {
    const std::string name = SelectedHostFileName();
    if (name.empty()) return;
    // The path keeps the name as listed; the separate name argument alone is in upper case.
    OpenDataView(platform::ToUpper(name), HostPath(name));
}

// Opens the marked file through the host whatever its type: the rule behind the buttons is not
// consulted, so setup files and reports open as well.
void CFileTransferPage::OnDblClickHostList(NotifyInfo&, LResult*) {
    const std::string name = SelectedHostFileName();
    if (name.empty()) return;
    GetHost().ShellOpen(HostPath(name));
}

void CFileTransferPage::OnExport() { gaugelink::report::OnExport(HostList(), m_strHostDir); }

void CFileTransferPage::OnImport() { gaugelink::report::OnImport(HostList(), m_strHostDir); }

// ---- Lists -----------------------------------------------------------------------------------

void CFileTransferPage::SetupListColumns(ReportListControl& list) {
    // Widths are shares of 1/25 of the client area, rounded down. At a width of 250 a unit is 10
    // and the columns get 100, 60 and 120.
    const int unit = list.GetClientRect().Width() / 25;
    list.InsertColumn(0, App().UiText(109), LVCFMT_LEFT, 10 * unit);
    list.InsertColumn(1, App().UiText(110), LVCFMT_LEFT, 6 * unit);
    list.InsertColumn(2, App().UiText(111), LVCFMT_LEFT, 12 * unit);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

// An empty folder name changes nothing: list and buttons stay as they are. Otherwise the buttons
// are disabled after the refill, as the items they stood for are gone.
void CFileTransferPage::FillHostFileList(const std::string& folder) {
    if (folder.empty()) return;
    if (auto* list = HostList()) FillFileList(*list, gaugelink::transfer::ListHostFolder(folder));
    DisableTransferButtons();
}

void CFileTransferPage::FillFileList(ReportListControl& list, std::vector<GageFileEntry> entries) {
    // The control's ID picks the store, so the entries of one list can be freed without touching
    // those the other list's items point at.
    ListStore& store = list.GetDlgCtrlID() == IDC_FT_LIST_GAGE ? *m_gageEntries : *m_hostEntries;
    // Items before entries: an item left in the list would point at freed memory when the list
    // asks for its text.
    list.DeleteAllItems();
    store.entries.clear();
    for (GageFileEntry& entry : entries) {
        // The list keeps its items in ascending order of their text as they come in: a new
        // item goes after every item whose text is not greater than its own.
        int low = 0;
        // Binary search over what was inserted so far. With "A.CSV" and "C.CSV" in the list,
        // "B.CSV" compares below item 1 (high = 1), not below item 0 (low = 1), and goes in at 1.
        // An equal name goes after the one already there.
        int high = list.GetItemCount();
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (platform::CompareNoCase(entry.name, list.GetItemText(mid, 0)) < 0)
                high = mid;
            else
                low = mid + 1;
        }
        const int at = low;
        // Moving empties `entry`, so from here on the name is taken from the stored copy.
        store.entries.push_back(std::make_unique<GageFileEntry>(std::move(entry)));
        const int item = list.InsertItem(at, store.entries.back()->name);
        // Type and date are asked for when needed, through OnGetDispInfo. Column 0 holds real
        // text, which the search above compares with.
        list.SetItemTextCallback(item, 1);
        list.SetItemTextCallback(item, 2);
        // The pointer stays good until the store is cleared, which is why a refill deletes the
        // items first.
        list.SetItemData(item, reinterpret_cast<std::uintptr_t>(store.entries.back().get()));
    }
}

void CFileTransferPage::OnGetDispInfo(NotifyInfo& info, LResult*) {
    const auto* entry = reinterpret_cast<const GageFileEntry*>(info.itemData);
    // An item that has no entry attached gets no text, and a request without a place for the text
    // is ignored.
    if (!entry || !info.text) return;
    switch (info.subItem) {
        case 0:
            *info.text = entry->name;
            break;
        case 1:
            *info.text = entry->type;
            break;
        case 2:
            *info.text = gaugelink::transfer::ListDateText(entry->time);
            break;
        default:
            break;
    }
}

// A plain callback without the page at hand: the column arrives as the sort parameter and the
// direction comes from the shared flag. Items without an entry compare as equal to everything.
int CFileTransferPage::CompareListItems(std::uintptr_t item1, std::uintptr_t item2,
                                        std::intptr_t column) {
    const auto* a = reinterpret_cast<const GageFileEntry*>(item1);
    const auto* b = reinterpret_cast<const GageFileEntry*>(item2);
    if (!a || !b) return 0;
    return gaugelink::transfer::CompareEntries(*a, *b, static_cast<int>(column), g_bSortDescending != 0);
}

void CFileTransferPage::OnColumnClickGageList(NotifyInfo& info, LResult*) {
    g_bSortDescending = !g_bSortDescending;
    if (auto* list = GageList())
        list->SortItems(&CFileTransferPage::CompareListItems, info.subItem);
}

void CFileTransferPage::OnColumnClickHostList(NotifyInfo& info, LResult*) {
    g_bSortDescending = !g_bSortDescending;
    if (auto* list = HostList())
        list->SortItems(&CFileTransferPage::CompareListItems, info.subItem);
}

// ---- Media and folder of a gauge with /dev and /sd ---------------------------------------------

void CFileTransferPage::ShowMediaAndFolderCombos() {
    auto* media = GetControl<ComboBoxControl>(IDC_FT_COMBO_MEDIA);
    auto* folder = GetControl<ComboBoxControl>(IDC_FT_COMBO_FOLDER);
    if (!media || !folder) return;
    for (Control* c : {static_cast<Control*>(media), static_cast<Control*>(folder)}) {
        c->ShowWindow(SW_SHOW);
        c->EnableWindow(true);
    }
    // Filled once: later listings find entries here and keep what the user has chosen since. The
    // saved media decides the first selection.
    if (media->GetCount() == 0) {
        media->AddString("Gage");
        media->AddString("sd");
        media->SetCurSel(IsSd(App().m_strMediaType) ? 1 : 0);
    }
    // The order matters: OnMediaChange removes and inserts "screenshots" by its index, 3.
    if (folder->GetCount() == 0) {
        for (const char* name : {"datalog", "export", "notes", "screenshots"})
            folder->AddString(name);
        folder->SetCurSel(0);
    }
    // Carries the selected texts into the members at once, because the caller composes its dir
    // command from them next.
    UpdateData(true);
}

void CFileTransferPage::OnMediaChange() {
    auto* media = GetControl<ComboBoxControl>(IDC_FT_COMBO_MEDIA);
    auto* folder = GetControl<ComboBoxControl>(IDC_FT_COMBO_FOLDER);
    if (!media || !folder) return;
    const std::string text = media->GetLBText(media->GetCurSel());
    // Only the card has a screenshots folder.
    folder->DeleteString(3);
    // The entry was removed just before, so choosing the card twice does not add it twice. Leaving
    // the card selects the first folder, as the selected one may be the one removed.
    if (IsSd(text))
        folder->InsertString(3, "screenshots");
    else
        folder->SetCurSel(0);
    // This is the value OnDestroy saves for the next start.
    m_strMedia = text;
    UpdateData(true);
}

// Gathers what the command builders need to name a gauge folder. The two combo texts are as fresh
// as the last UpdateData(true), and the model comes from the link, so it is called after
// connecting.
gaugelink::usb::GaugeFolderChoice CFileTransferPage::FolderChoice() const {
    gaugelink::usb::GaugeFolderChoice where;
    where.newModelGauge = m_link.NewModelGauge();
    where.savedMedia = App().m_strMediaType;
    where.mediaText = m_strMediaText;
    where.folderText = m_strFolderText;
    return where;
}

// ---- Connection ------------------------------------------------------------------------------

int CFileTransferPage::ConnectGage() { return m_link.Connect() ? 1 : 0; }

void CFileTransferPage::DisconnectGage() { m_link.Disconnect(); }

void CFileTransferPage::DrainGageInput() { m_link.Drain(); }

void CFileTransferPage::SetProgressRange(int lower, int upper) {
    if (auto* bar = GetControl<ProgressControl>(IDC_FT_PROGRESS)) bar->SetRange32(lower, upper);
}

void CFileTransferPage::SetProgress(int pos) {
    if (auto* bar = GetControl<ProgressControl>(IDC_FT_PROGRESS)) bar->SetPos(pos);
}

// ---- Listing ---------------------------------------------------------------------------------

std::string CFileTransferPage::GetGageDirListing() {
    CKTRV42AppApp& app = App();
    // Done before the status is cleared, since it also reloads m_strStatus from the label.
    UpdateData(true);
    std::string listing;
    m_strStatus.clear();
    // A failure to connect may come as an exception. Its text is shown, cut to 255 characters, and
    // the check below then handles it like a link that is simply not there.
    try {
        if (!m_link.Connected()) {
            ConnectGage();
            // Draining belongs between connecting and the first command; later it could swallow
            // part of the answer.
            DrainGageInput();
        }
    } catch (const std::exception& e) {
        app.ShowMessage(std::string(e.what()).substr(0, 255), MB_OK);
    }
    if (!m_link.Connected()) {
        const std::string message = gaugelink::usb::UsbOpenFailureMessage();
        app.ShowMessage(message, MB_ICONERROR);
        m_strStatus = message;
    } else {
        // The fixed folder serves gauges without a choice of media. Whether the gauge is a new
        // model is asked once the link is up, which is why the combos first appear during a
        // listing.
        std::string command = "dir /dev/datalog";
        if (m_link.NewModelGauge()) {
            ShowMediaAndFolderCombos();
            command = gaugelink::usb::DirCommand(FolderChoice());
        }
        const bool sent = m_link.SendCommandWithRetry(command);
        if (sent) {
            SetProgressRange(1, 100);
            // Counts the pieces that have arrived; how many will come is not known beforehand.
            // Each moves the bar by 5 up to 19 * 5 = 95, and the rest is kept for the end.
            int reads = 0;
            try {
                const gaugelink::usb::CollectedAnswer answer =
                    gaugelink::usb::CollectUntilReadFails(
                        m_gageUsb, gaugelink::usb::CollectMode::Listing,
                        gaugelink::protocol::kListingBounds,
                        [&](const gaugelink::usb::CollectedAnswer&) {
                            if (reads < 19) SetProgress(5 * ++reads);
                        });
                // Assigned once collecting has returned: an exception on the way leaves the
                // listing empty, and the status then tells of a failed refresh.
                listing = answer.text;
            } catch (const std::exception& e) {
                app.ShowMessage(std::string(e.what()).substr(0, 255), MB_OK);
            }
            if (listing.empty()) {
                SetProgress(0);
                m_strStatus = app.GetMessageText("IDS_STATUS_GAGEREFRESHFAILURE",
                                                 IDS_FT_STATUS_GAGEREFRESHFAILURE);
            } else {
                SetProgress(100);
                m_strStatus = app.GetMessageText("IDS_STATUS_GAGEREFRESHCOMPLETE",
                                                 IDS_FT_STATUS_GAGEREFRESHCOMPLETE);
            }
        }
    }
    // Reached on every path, since the exceptions above are caught inside. The link is not held
    // open between listings.
    DisconnectGage();
    SetProgress(1);
    UpdateData(false);
    return listing;
}

void CFileTransferPage::OnRefreshGageList() {
    WaitCursor wait;
    if (auto* list = GageList()) list->DeleteAllItems();
    m_gageEntries->entries.clear();
    // Cleared on the label itself, because GetGageDirListing reads the label back into
    // m_strStatus.
    SetDlgItemText(IDC_FT_STATIC_STATUS, "");
    const std::string listing = GetGageDirListing();
    std::vector<GageFileEntry> entries = gaugelink::transfer::ParseGageListing(listing);
    if (!listing.empty() && !entries.empty()) {
        if (auto* list = GageList()) FillFileList(*list, std::move(entries));
    }
}

// ---- Copy to the PC --------------------------------------------------------------------------

void CFileTransferPage::OnScreenCapture() {
    // The flag makes OnTransferToHost use the fixed name and ReadOneGageFile use the capture
    // command and its bounds. It has to be reset afterwards, or the next ordinary copy would
    // capture the screen.
    m_bScreenCapture = 1;
    OnTransferToHost();
    m_bScreenCapture = 0;
}

void CFileTransferPage::OnTransferToHost() {
    WaitCursor wait;
    EnableTransferButton(IDC_FT_BTN_TO_GAGE, false);
    m_strStatus.clear();
    UpdateData(true);

    std::vector<std::string> names;
    if (m_bScreenCapture) {
        names.push_back("SCREEN.BMP");
    } else if (auto* list = GageList()) {
        // Upper-case names are used for both the read command and the file on the PC.
        for (int item : list->GetSelectedItems())
            names.push_back(platform::ToUpper(list->GetItemText(item, 0)));
    }
    if (names.empty()) return;

    // UpdateData(true) has just brought the label's old text back into the member. Left there, it
    // would also keep a refused name from setting the failed status below.
    m_strStatus.clear();
    UpdateData(false);
    // Names the PC folder cannot take are not read; the user learns which and why at the end,
    // while the status line keeps telling about the files that were copied.
    std::string notCopied;
    for (const std::string& name : names) {
        const std::string why = RefusedNameReason(name);
        if (why.empty()) {
            ReadOneGageFile(name);
            continue;
        }
        // If "A.CSV" was copied and the next name is refused, the line still says that A.CSV was
        // saved; the refusal appears in the box at the end.
        if (m_strStatus.empty()) m_strStatus = kTransferFailed;
        notCopied += "\n" + gaugelink::transfer::PrintableName(name) + " - " + why;
    }

    EnableTransferButton(IDC_FT_BTN_FROM_GAGE, false);
    SetProgress(0);
    UpdateData(false);
    if (!notCopied.empty()) {
        App().ShowMessage(App().GetMessageText("IDS_MSG_FILES_NOT_COPIED",
                                               IDS_FT_MSG_FILES_NOT_COPIED) +
                              notCopied,
                          MB_ICONEXCLAMATION);
    }
}

// An empty result means the name can be copied. The tests run in order and the first one that
// fails supplies the reason, so a name that is both outside the folder and too long is reported as
// leaving the folder.
std::string CFileTransferPage::RefusedNameReason(const std::string& name) {
    CKTRV42AppApp& app = App();
    if (!gaugelink::transfer::IsSafeGaugeFileName(name))
        return app.GetMessageText("IDS_MSG_NAME_LEAVES_FOLDER", IDS_FT_MSG_NAME_LEAVES_FOLDER);
    // The gauge knows a file by the part of its name before the first ".": without one the
    // read would ask for the folder itself.
    if (!gaugelink::protocol::IsSendableGaugeFileName(name)) return FolderNameReason();
    if (!gaugelink::transfer::FitsHostFolder(m_strHostDir, name))
        return app.GetMessageText("IDS_MSG_NAME_TOO_LONG", IDS_FT_MSG_NAME_TOO_LONG);
    return std::string();
}

std::string CFileTransferPage::FolderNameReason() {
    return App().GetMessageText("IDS_MSG_NAME_NAMES_FOLDER", IDS_FT_MSG_NAME_NAMES_FOLDER);
}

void CFileTransferPage::ReportHostFileProblem(const std::string& path) {
    CKTRV42AppApp& app = App();
    app.LookupMessageText("IDS_ERR_FILEOPEN", IDS_FT_ERR_FILEOPEN, MB_ICONERROR, " - " + path);
}

// Copies one file and returns true only once it is on the PC's disk. An incomplete answer, a
// refused overwrite and a failed write all return false, but leave different status texts.
bool CFileTransferPage::ReadOneGageFile(const std::string& name) {
    CKTRV42AppApp& app = App();
    SetProgressRange(0, kProgressMax);
    // The name comes from the gauge: it must not lead out of the PC data folder, the folder
    // must be able to hold it, and it must name a file of the gauge's folder, or the file would
    // be read only to be lost, or the folder read in its place.
    if (!RefusedNameReason(name).empty()) {
        m_strStatus = kTransferFailed;
        UpdateData(false);
        return false;
    }
    if (!m_link.Connected()) {
        ConnectGage();
        DrainGageInput();
    }
    // No gauge: its box tells it, and the status line stays as it was ("File transfer failed"
    // tells a file of which nothing came).
    if (!m_link.Connected()) {
        app.ShowMessage(gaugelink::usb::UsbOpenFailureMessage(), MB_ICONERROR);
        return false;
    }

    // Composed after connecting, because FolderChoice asks the link which model it is talking to.
    const std::string command = m_bScreenCapture ? gaugelink::usb::ScreenCaptureCommand()
                                                 : gaugelink::usb::ReadCommand(FolderChoice(), name);
    // The capture is one bitmap of the gauge's screen, far smaller than a file may be.
    const gaugelink::usb::CollectedAnswer answer = gaugelink::usb::FileReadExchange(
        m_link, command, app.m_nWaitAfterSendingFileReadCommand,
        [&](const gaugelink::usb::CollectedAnswer& sofar) {
            SetProgress(static_cast<int>(std::min<std::size_t>(sofar.total, kProgressMax)));
        },
        m_bScreenCapture ? gaugelink::protocol::kScreenCaptureBounds
                         : gaugelink::protocol::kAnswerBounds);

    bool saved = false;
    // The answer is judged before the PC is touched, so a broken-off transfer does not replace an
    // earlier copy of the file.
    if (!gaugelink::usb::WholeFileAnswer(answer, gaugelink::usb::IsRawFileName(name))) {
        SetProgress(0);
        m_strStatus = kTransferFailed;
    } else {
        SetProgress(kProgressMax);
        m_strStatus = kTransferComplete;
        // Puts the result on the page before the overwrite question. If the user then keeps the
        // old file, "Transfer complete" stays as the status, though nothing was saved.
        UpdateData(false);
        const std::string path = HostPath(name);
        bool write = true;
        if (platform::FileSize(path) > 0) {
            write = app.LookupMessageText("IDS_MSG_FILEEXISTS", IDS_FT_MSG_FILEEXISTS,
                                          MB_YESNO | MB_ICONQUESTION) == IDYES;
        }
        if (write) {
            bool ok;
            // Raw files are stored byte for byte; dropping a CR before an LF would damage them.
            if (gaugelink::usb::IsRawFileName(name)) {
                ok = platform::WriteBinaryFile(path, answer.raw);
            } else {
                // The gauge ends every text answer with a two-byte end packet: not file data.
                const std::string& text = answer.text;
                // Seven characters, "1,2\r\n" and the end packet, leave five. For an answer
                // shorter than two characters the length is set to 0, since the unsigned
                // subtraction would wrap to a huge count.
                ok = platform::WriteTextFile(path, GaugeTextLines(std::string_view(text).substr(
                                                       0, text.size() < 2 ? 0 : text.size() - 2)));
            }
            if (ok) {
                m_strStatus = "File transfer complete. File " + name + " saved";
                // Makes the new file appear in the list. The refill also disables the file
                // buttons, because the earlier selection is gone.
                FillHostFileList(m_strHostDir);
                saved = true;
            } else {
                ReportHostFileProblem(path);
                m_strStatus = kTransferFailed;
            }
        }
    }
    // The next file of the selection opens its own connection after the pause below.
    DisconnectGage();
    gaugelink::usb::WaitKeepingWindowsPainted(app.m_nWaitMultipleFileTransfer);
    UpdateData(false);
    return saved;
}

// ---- Copy to the gauge -----------------------------------------------------------------------

void CFileTransferPage::OnTransferToGage() {
    CKTRV42AppApp& app = App();
    WaitCursor wait;
    EnableTransferButton(IDC_FT_BTN_TO_GAGE, false);
    EnableTransferButton(IDC_FT_BTN_FROM_GAGE, false);
    m_strStatus.clear();
    UpdateData(true);

    std::vector<std::string> names;
    if (auto* list = HostList()) {
        // The names are collected before the first exchange and keep the case of the PC files,
        // which are opened by them.
        for (int item : list->GetSelectedItems()) names.push_back(list->GetItemText(item, 0));
    }
    if (names.empty()) return;

    gaugelink::transfer::TransferDebugLog debug;
    if (app.m_nDebug == 1) {
        // The log goes to the default data folder or, when none is set, to the working folder.
        std::string folder = app.m_strDefaultDataDir;
        if (folder.empty()) folder = app.m_strWorkingDir;
        debug.Open(folder);
    }
    m_strStatus.clear();
    UpdateData(false);

    // Two results steer the loop: `sent` counts towards the final status, `goOn` decides whether
    // the remaining files are tried. If the second of three files fails in its exchange, the third
    // is still sent, and the status says failed.
    bool allSent = true;
    for (const std::string& name : names) {
        bool sent = false;
        const bool goOn = SendOneHostFile(name, debug, sent);
        allSent = allSent && sent;
        if (!goOn) break;
    }
    m_strStatus = allSent ? kTransferComplete : kTransferFailed;

    EnableTransferButton(IDC_FT_BTN_FROM_GAGE, false);
    EnableTransferButton(IDC_FT_BTN_TO_GAGE, false);
    SetProgress(0);
    UpdateData(false);
    debug.Close();
}

// The return value tells whether to go on with the next file, not whether this one arrived. A name
// that breaks the rule, a file that cannot be read and one holding a zero byte stop the run; a
// missing gauge or a failed exchange does not.
bool CFileTransferPage::SendOneHostFile(const std::string& name, gaugelink::transfer::TransferDebugLog& debug,
                                        bool& sent) {
    CKTRV42AppApp& app = App();
    sent = false;
    // The gauge comes first because its model decides which name rule applies below.
    if (!m_link.Connected()) {
        ConnectGage();
        DrainGageInput();
    }
    const bool valid = m_link.NewModelGauge() ? shell::IsValidCsvFileNameNoCase(name, 32)
                                              : shell::IsValidCsvFileName(name, 16);
    if (!valid) {
        // The link is closed before the box opens, so it is not held while the user reads.
        DisconnectGage();
        if (m_link.NewModelGauge())
            app.LookupMessageText("IDS_MSG_FILE_INVALIDFILENAME_TALVO",
                                  IDS_FT_MSG_FILE_INVALIDFILENAME_TALVO, MB_ICONERROR);
        else
            app.LookupMessageText("IDS_MSG_FILE_INVALIDFILENAME", IDS_FT_MSG_FILE_INVALIDFILENAME,
                                  MB_ICONERROR);
        return false;
    }
    // A valid name may be ".CSV", with nothing before its first ".": the write would name the
    // gauge's folder itself ("write /dev/datalog/"). The file is not sent.
    if (!gaugelink::protocol::IsSendableGaugeFileName(name)) {
        DisconnectGage();
        app.ShowMessage(app.GetMessageText("IDS_MSG_FILES_NOT_SENT", IDS_FT_MSG_FILES_NOT_SENT) +
                            "\n" + name + " - " + FolderNameReason(),
                        MB_ICONEXCLAMATION);
        return true;
    }
    SetProgressRange(0, kProgressMax);

    const std::string path = HostPath(name);
    debug.Write("\nBefore opening file " + path);
    // No gauge holds a file larger than any answer it may give (kAnswerBounds): a larger PC
    // file is refused as one that cannot be read, by its size, before any of it is read.
    std::error_code sizeError;
    // The error_code form does not throw. When the size cannot be had, the value returned is the
    // largest possible, so the error is tested before the comparison and the read below gets to
    // decide.
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    const bool tooLarge = !sizeError && size > gaugelink::protocol::kAnswerBounds.maxBytes;
    const std::optional<std::string> content =
        tooLarge ? std::nullopt : platform::ReadBinaryFile(path);
    if (!content) {
        debug.Write("\nError opening file " + path);
        DisconnectGage();
        ReportHostFileProblem(path);
        return false;
    }
    // The gauge takes each piece as text up to its first zero byte: a file holding one would
    // arrive cut, so it is not sent at all.
    if (content->find('\0') != std::string::npos) {
        DisconnectGage();
        app.LookupMessageText("IDS_ERR_FILE_HOLDS_NUL", IDS_FT_ERR_FILE_HOLDS_NUL, MB_ICONERROR,
                              " - " + path);
        return false;
    }

    // A second try for a link that could not be opened above: the checks in between do not need
    // the gauge, and their errors are reported first.
    if (!m_link.Connected()) {
        ConnectGage();
        DrainGageInput();
    }
    if (!m_link.Connected()) {
        debug.Write("\nError opening USB to Gage");
        app.ShowMessage(gaugelink::usb::UsbOpenFailureMessage(), MB_ICONERROR);
        SetProgress(kProgressMax);
        UpdateData(false);
        // The next file gets its own try at connecting.
        return true;
    }
    debug.Write("\nUSB opened");

    // The gauge gets the name in upper case, while the PC file was read under its name as listed.
    const std::string command = gaugelink::usb::WriteCommand(FolderChoice(), platform::ToUpper(name));
    gaugelink::usb::WriteTimings timings;
    timings.waitAfterWriteCommandMs = app.m_nWaitAfterSendingFileWriteCommand;
    timings.waitBetweenReadRetryMs = app.m_nWaitBetweenReadCommandRetry;
    timings.waitAfterOkUs = app.m_nWaitAfterReceiveOK;
    gaugelink::usb::WriteObserver observer;
    // The observer's functions refer to the page and to `debug`, so they are good for the duration
    // of the exchange below and must not be kept beyond it.
    observer.progress = [&](long total) {
        SetProgress(static_cast<int>(std::min<long>(total, kProgressMax)));
    };
    observer.debug = [&](const std::string& line) { debug.Write(line); };
    const gaugelink::usb::WriteResult result =
        gaugelink::usb::FileWriteExchange(m_link, command, *content, timings, observer);

    // Done alone counts as sent. For an error answer the user sees the gauge's own text instead of
    // one of the page's messages.
    switch (result.outcome) {
        case gaugelink::usb::WriteOutcome::Done:
            sent = true;
            break;
        case gaugelink::usb::WriteOutcome::SendFailed:
            app.LookupMessageText("IDS_ERR_GAGE_SENDLINE", IDS_FT_ERR_GAGE_SENDLINE, MB_ICONERROR);
            break;
        case gaugelink::usb::WriteOutcome::NoAnswer:
            app.LookupMessageText("IDS_ERR_GAGE_WRITECOMMAND", IDS_FT_ERR_GAGE_WRITECOMMAND,
                                  MB_ICONERROR);
            break;
        case gaugelink::usb::WriteOutcome::ErrorAnswer:
            app.ShowMessage(result.answer, MB_ICONERROR);
            break;
    }
    DisconnectGage();
    gaugelink::usb::WaitKeepingWindowsPainted(kPauseAfterWriteMs);
    // The bar ends full after a failed exchange too; the outcome is told by the boxes and the
    // final status line.
    SetProgress(kProgressMax);
    UpdateData(false);
    return true;
}
