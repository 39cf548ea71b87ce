/*
 * Lets the user list the CSV files of a folder, find those with the layout of a chosen one, and
 * merge a selection of them into one new file. The folder list feeds the search, the search fills
 * the matching list, and the merge takes its names from there. The handlers share m_strFolder,
 * against which file names are resolved, so it has to be set before a list is filled. Which
 * buttons are enabled follows the user through these steps: a selection in one list enables that
 * list's button and disables the other's.
 */
#include "tools/merge/FileMergePage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "datalog/LineSource.h"
#include "platform/base/LineReader.h"
#include "platform/base/Dates.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Host.h"
#include "resources/resource.h"
#include "shell/DirectoryDlg.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"
#include "tools/merge/MergedFile.h"

using namespace platform::ui;

namespace {

CKTRV42AppApp& App() { return *GetKtrvApp(); }

// The file-error box of a file that cannot be read: what went wrong, with its path.
void ShowFileError(const std::string& path) {
    // The file is examined afresh here, after the attempt to read it failed. Denied access is what
    // remains once a missing file and an overlong line are ruled out, so it also stands for other
    // failures.
    const std::string text =
        !platform::FileExists(path) ? path + " was not found."
        : platform::HasLineTooLong(path)
            ? path + " holds a line longer than " + std::to_string(platform::kLongestLine) +
                  " characters and is not read."
            : "Access to " + path + " was denied.";
    App().ShowMessage(text, MB_ICONEXCLAMATION);
}

}  // namespace

CFileMergePage::CFileMergePage() : PropertyPage(IDD_FILEMERGE_PAGE) {}

CFileMergePage::~CFileMergePage() = default;

const MessageMap& CFileMergePage::GetMessageMap() const {
    using P = CFileMergePage;
    // Static, so the map is built on the first call and shared by all pages of this class. It
    // holds member function pointers and no page's own state.
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_FM_BTN_SELECT_DIR, &P::OnBnClickedSelectDirectory),
            Handle(Notify::Clicked, IDC_FM_BTN_REFRESH_DIR, &P::OnBnClickedRefreshDirectory),
            Handle(Notify::KillFocus, IDC_FM_EDIT_FOLDER, &P::OnEnKillfocusFolder),
            Handle(Notify::Click, IDC_FM_LIST_FOLDER, &P::OnNMClickFolderList),
            Handle(Notify::Click, IDC_FM_LIST_MATCHING, &P::OnNMClickMatchingList),
            Handle(Notify::DblClick, IDC_FM_LIST_FOLDER, &P::OnNMDblclkFolderList),
            Handle(Notify::DblClick, IDC_FM_LIST_MATCHING, &P::OnNMDblclkMatchingList),
            Handle(Notify::Clicked, IDC_FM_BTN_SEARCH, &P::OnBnClickedSearchMatchingFiles),
            Handle(Notify::Clicked, IDC_FM_BTN_MERGE, &P::OnBnClickedMergeSelectedFiles),
        });
    return map;
}

// Nothing is bound here: the handlers read and set the controls themselves, and m_strFolder is
// copied from the edit by hand.
void CFileMergePage::DoDataExchange(DataExchange&) {}

ReportListControl* CFileMergePage::FolderList() const {
    return GetControl<ReportListControl>(IDC_FM_LIST_FOLDER);
}

ReportListControl* CFileMergePage::MatchingList() const {
    return GetControl<ReportListControl>(IDC_FM_LIST_MATCHING);
}

bool CFileMergePage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    shell::ShowLogo(*this, IDC_TOOLS_LOGO);

    shell::SetCaptions(*this, {
                                  {shell::kWindowText, 158},
                                  {IDC_FM_GROUP_SELECT, 159},
                                  {IDC_FM_BTN_SELECT_DIR, 160},
                                  {IDC_FM_BTN_REFRESH_DIR, 161},
                                  {IDC_FM_LABEL_FIRST_FILE, 162},
                                  {IDC_FM_BTN_SEARCH, 163},
                                  {IDC_FM_GROUP_MERGE, 164},
                                  {IDC_FM_LABEL_MERGED_FILE, 165},
                                  {IDC_FM_LABEL_MATCHING, 166},
                                  {IDC_FM_BTN_MERGE, 167},
                              });

    if (auto* list = FolderList()) SetupListColumns(*list);
    if (auto* list = MatchingList()) SetupListColumns(*list);

    const std::string folder = platform::GetCurrentFolder();
    SetDlgItemText(IDC_FM_EDIT_FOLDER, folder);
    // A folder that cannot be made current is created, before the list is filled from it.
    if (!platform::SetCurrentFolder(folder)) platform::CreateFolders(folder);
    // Kept equal to the edit's text, so that leaving the edit untouched does not list the folder
    // again.
    m_strFolder = folder;
    FillDirectoryList(folder);

    // Nothing is selected yet. The search button waits for a click in the folder list, the name
    // edit for a search with matches, and the merge button for a click in the matching list.
    EnableControl(IDC_FM_BTN_MERGE, false);
    EnableControl(IDC_FM_EDIT_MERGED_FILE, false);
    EnableControl(IDC_FM_BTN_SEARCH, false);
    return true;
}

void CFileMergePage::SetupListColumns(ReportListControl& list) {
    CKTRV42AppApp& app = App();
    // A client width of 500 gives a unit of 20 and columns of 200, 120 and 240. The division drops
    // the remainder.
    const int unit = list.GetClientRect().Width() / 25;
    list.InsertColumn(0, app.UiText(168), LVCFMT_LEFT, 10 * unit);
    list.InsertColumn(1, app.UiText(169), LVCFMT_LEFT, 6 * unit);
    list.InsertColumn(2, app.UiText(170), LVCFMT_LEFT, 12 * unit);
    // Added to the styles already set, so those stay. Full-row selection lets a click in any
    // column select the file.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

// ---- Folder ----------------------------------------------------------------------------------

void CFileMergePage::OnBnClickedSelectDirectory() {
    CDirectoryDlg dlg;
    // Cancelling, or choosing no path, leaves the folder and both lists as they were.
    if (dlg.DoModal() != IDOK || dlg.m_strSelectedPath.empty()) return;
    SetDlgItemText(IDC_FM_EDIT_FOLDER, dlg.m_strSelectedPath);
    m_strFolder = dlg.m_strSelectedPath;
    FillDirectoryList(m_strFolder);
}

// Lists the folder even when its text is unchanged, which is how files added or removed since the
// last listing show up.
void CFileMergePage::OnBnClickedRefreshDirectory() {
    m_strFolder = GetDlgItemText(IDC_FM_EDIT_FOLDER);
    FillDirectoryList(m_strFolder);
}

void CFileMergePage::OnEnKillfocusFolder() {
    const std::string text = GetDlgItemText(IDC_FM_EDIT_FOLDER);
    // Without this test, just passing through the edit would rebuild the list, losing its
    // selection and opening every CSV file again for its type.
    if (text == m_strFolder) return;
    m_strFolder = text;
    FillDirectoryList(m_strFolder);
}

std::optional<std::string> CFileMergePage::ReadFileType(const std::string& path) {
    datalog::LineSource source(path);
    std::string first;
    // Nothing and an empty text mean different things to ListCsvFiles: nothing leaves the file out
    // of the list, while an empty text lists it with a blank type.
    if (!source.IsOpen() || !source.Read(first) || datalog::WithoutLineFeed(first).empty())
        return std::nullopt;
    std::string line;
    if (!platform::StartsWithNoCase(first, "Filename") || !source.Read(line)) return std::string();
    const std::string second(datalog::WithoutLineFeed(line));
    // A second line "a.csv,Gauge,3" has its commas at 5 and 11, so the five characters from 6 on,
    // "Gauge", are the type. The field must be closed by a second comma: "a.csv,Gauge" gives an
    // empty type.
    const std::size_t comma1 = second.find(',');
    if (comma1 == std::string::npos || comma1 == 0) return std::string();
    const std::size_t comma2 = second.find(',', comma1 + 1);
    if (comma2 == std::string::npos) return std::string();
    return second.substr(comma1 + 1, comma2 - comma1 - 1);
}

std::vector<FileListItem> CFileMergePage::ListCsvFiles(const std::string& folder, bool withType) {
    std::vector<platform::FolderEntry> entries = platform::ListFolder(folder);
    // The folder gives no order of its own here: the lists show the names alphabetically.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Names that differ only in case compare equal, and the stable sort keeps them in the
        // order the folder gave.
        return platform::CompareNoCase(a.name, b.name) < 0;
    });
    std::vector<FileListItem> items;
    for (const platform::FolderEntry& e : entries) {
        if (e.isFolder || !platform::EndsWithNoCase(e.name, "CSV")) continue;
        // Only files: a device or pipe under a CSV name would never end.
        std::error_code error;
        // The overload with an error code returns false instead of throwing, so a file that
        // vanished since the listing is passed over.
        if (!std::filesystem::is_regular_file(platform::JoinPath(folder, e.name), error)) continue;
        FileListItem item;
        item.name = e.name;
        item.date = platform::FormatLocalTime(e.modified, "%m/%d/%Y %I:%M %p");
        if (withType) {
            const std::optional<std::string> type =
                ReadFileType(platform::JoinPath(folder, e.name));
            if (!type) continue;  // unreadable, or an empty first line
            item.type = *type;
        }
        items.push_back(std::move(item));
    }
    return items;
}

void CFileMergePage::FillDirectoryList(const std::string& folder) {
    if (folder.empty()) return;
    if (auto* list = FolderList()) FillFileListControl(*list, ListCsvFiles(folder, true));
}

void CFileMergePage::FillFileListControl(ReportListControl& list, std::vector<FileListItem> items) {
    // The two lists keep separate records, so filling one leaves the pointers behind the other's
    // items valid.
    auto& store = list.GetDlgCtrlID() == IDC_FM_LIST_FOLDER ? m_folderItems : m_matchingItems;
    // The items go before the records, because their item data points at those records.
    list.DeleteAllItems();
    store.clear();
    for (FileListItem& item : items) {
        // Each record is allocated on its own, so its address holds when the vector grows. Records
        // stored directly in the vector would move and leave earlier items pointing at freed
        // memory.
        store.push_back(std::make_unique<FileListItem>(std::move(item)));
        const FileListItem& record = *store.back();
        const int at = list.InsertItem(list.GetItemCount(), record.name);
        list.SetItemText(at, 1, record.type);
        list.SetItemText(at, 2, record.date);
        list.SetItemData(at, reinterpret_cast<std::uintptr_t>(&record));
    }
}

// ---- Layouts and matching files --------------------------------------------------------------

std::unique_ptr<tools::merge::LayoutKeySource> CFileMergePage::OpenLayoutKey(
    const std::string& name, bool reportError) {
    const std::string path = platform::JoinPath(m_strFolder, name);
    // An empty name is passed on as an empty path, not as the folder's. The source is returned
    // even when it is not open, so callers can use the result without a null test.
    auto source = std::make_unique<tools::merge::LayoutKeySource>(name.empty() ? "" : path);
    if (!source->IsOpen() && reportError) ShowFileError(path);
    return source;
}

void CFileMergePage::OnNMClickFolderList(NotifyInfo&, LResult*) {
    auto* list = FolderList();
    if (!list || list->GetSelectedCount() == 0) {
        EnableControl(IDC_FM_BTN_SEARCH, false);
        EnableControl(IDC_FM_EDIT_MERGED_FILE, false);
    } else {
        // The name edit is left alone here: a search enables it when it finds matches.
        EnableControl(IDC_FM_BTN_SEARCH, true);
        EnableControl(IDC_FM_BTN_MERGE, false);
    }
}

void CFileMergePage::OnNMClickMatchingList(NotifyInfo&, LResult*) {
    auto* list = MatchingList();
    if (!list || list->GetSelectedCount() == 0) {
        EnableControl(IDC_FM_BTN_MERGE, false);
    } else {
        EnableControl(IDC_FM_BTN_MERGE, true);
        EnableControl(IDC_FM_BTN_SEARCH, false);
    }
}

void CFileMergePage::OpenItemAtMark(ReportListControl* list) {
    if (!list) return;
    // The mark is the item last clicked without extending a selection, or -1 when there is none.
    // It is checked against the count because the list may have been refilled.
    const int mark = list->GetSelectionMark();
    if (mark < 0 || mark >= list->GetItemCount()) return;
    GetHost().ShellOpen(platform::JoinPath(m_strFolder, list->GetItemText(mark, 0)));
}

void CFileMergePage::OnNMDblclkFolderList(NotifyInfo&, LResult*) {
    OpenItemAtMark(FolderList());
}

void CFileMergePage::OnNMDblclkMatchingList(NotifyInfo&, LResult*) {
    OpenItemAtMark(MatchingList());
}

void CFileMergePage::OnBnClickedSearchMatchingFiles() {
    std::string name;
    if (auto* list = FolderList()) {
        // With several files selected, the first in list order sets the layout.
        const std::vector<int> selected = list->GetSelectedItems();
        if (!selected.empty()) name = list->GetItemText(selected.front(), 0);
    }
    FillMatchingList(name);
    // Stays off until a click in the folder list finds a selection again.
    EnableControl(IDC_FM_BTN_SEARCH, false);
}

void CFileMergePage::FillMatchingList(const std::string& firstName) {
    WaitCursor wait;
    if (m_strFolder.empty()) return;
    // Each file's key is compared with the first file's as both are read, so the search holds
    // a chunk of each and never a whole file or key, whatever their sizes.
    bool firstReadable = OpenLayoutKey(firstName, true)->IsOpen();
    std::vector<FileListItem> matches;
    for (FileListItem& item : ListCsvFiles(m_strFolder, false)) {
        // Comparing uses up a key source, so the first file is opened anew for each candidate. Its
        // open error was reported before the loop, hence no report here.
        const auto first = firstReadable ? OpenLayoutKey(firstName, false)
                                         : std::make_unique<tools::merge::LayoutKeySource>("");
        // Copied because the item may be moved into the matches before the name is needed for a
        // message.
        const std::string name = item.name;
        const auto other = OpenLayoutKey(name, true);
        // The first file is normally in this listing too and is compared with itself, so it
        // appears among its own matches and can be selected for the merge.
        if (tools::merge::SameLayoutKey(*first, *other)) matches.push_back(std::move(item));
        // A file whose reading stopped (a line longer than any that is read) is said once;
        // nothing matches a first file that stopped.
        if (first->Failed()) {
            ShowFileError(platform::JoinPath(m_strFolder, firstName));
            firstReadable = false;
        }
        // A failure of the first file itself was already reported just above.
        if (other->Failed() && name != firstName) ShowFileError(platform::JoinPath(m_strFolder, name));
    }
    EnableControl(IDC_FM_EDIT_MERGED_FILE, !matches.empty());
    // Set after enabling, since a disabled control cannot take the focus.
    if (!matches.empty()) SetFocus(IDC_FM_EDIT_MERGED_FILE);
    // Comes last because it moves the matches away, and the lines above still test them. An empty
    // result is passed on too and clears the rows of an earlier search.
    if (auto* list = MatchingList()) FillFileListControl(*list, std::move(matches));
}

// ---- Merge -----------------------------------------------------------------------------------

void CFileMergePage::OnBnClickedMergeSelectedFiles() {
    auto* list = MatchingList();
    if (!list || list->GetSelectedCount() == 0) {
        App().LookupMessageText("IDS_MSG_FILEMERGE_SELECTFILES", IDS_FM_MSG_SELECTFILES,
                                MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    std::vector<std::string> names;
    // List order matters: the first file that yields lines fixes the rows of the merged file and
    // their order.
    for (int item : list->GetSelectedItems()) names.push_back(list->GetItemText(item, 0));
    if (GetDlgItemText(IDC_FM_EDIT_MERGED_FILE).empty()) {
        App().LookupMessageText("IDS_MSG_FILEMERGE_ENTERMERGEFILENAME",
                                IDS_FM_MSG_ENTERMERGEFILENAME, MB_ICONEXCLAMATION | MB_OK);
        SetFocus(IDC_FM_EDIT_MERGED_FILE);
        return;
    }
    MergeFiles(names);
}

void CFileMergePage::MergeFiles(const std::vector<std::string>& names) {
    {
        WaitCursor wait;
        // Each file is merged line by line as it is read: the builder holds the merged rows,
        // never a file besides them.
        tools::merge::MergeBuilder builder;
        // Two files, one with the lines ",1" and "10,5", the other with ",2" and "10,7", merge
        // into ",1,2," and "10,5,7": the labels are united, and each value goes to the column its
        // label names.
        for (const std::string& name : names) {
            const std::string path = platform::JoinPath(m_strFolder, name);
            datalog::LineSource source(name.empty() ? std::string() : path);
            if (!source.IsOpen()) {
                ShowFileError(path);
                // A file that cannot be opened has added nothing to the builder, so the merge goes
                // on without it.
                continue;
            }
            // Drops the labels of the previous file, which would otherwise place this file's
            // values in the wrong column.
            builder.BeginFile();
            std::string line;
            while (source.Read(line)) builder.AddLine(std::string(datalog::WithoutLineFeed(line)));
            builder.EndFile();
            if (source.Failed()) {
                // Half a file is not merged into a file passed off as whole.
                ShowFileError(path);
                // The rows read so far are already mixed into the builder and cannot be taken out,
                // so the whole merge ends here with nothing written. The buttons stay enabled for
                // another try.
                return;
            }
        }

        const std::string name = GetDlgItemText(IDC_FM_EDIT_MERGED_FILE);
        if (!name.empty()) {
            // A name without the ending gets it: "all" becomes "all.csv" in the folder.
            const std::string path = tools::merge::MergedFilePath(m_strFolder, name);
            // The name is one file of the folder: a name that would lead elsewhere is refused
            // like a file that cannot be created.
            if (!platform::IsPlainFileName(name) || !builder.WriteTo(path)) {
                // The name is tested first, so a refused one never reaches WriteTo. Writing starts
                // only after the sources have been read and closed.
                App().LookupMessageText("IDS_ERR_FILEMERGE_FILECREATE_FAILURE",
                                        IDS_FM_ERR_FILECREATE_FAILURE, MB_ICONHAND, ": " + path);
                return;
            }
            // A builder that reports itself empty has still written its file, but no success is
            // announced.
            if (!builder.Empty()) {
                App().LookupMessageText("IDS_MSG_FILEMERGE_MERGESUCCESS",
                                        IDS_FM_MSG_MERGESUCCESS, MB_OK, ": " + path);
            }
        }
    }
    // Reached when the merge was not broken off. A new click in a list enables its button again;
    // the folder list is not read again here, so the new file shows after a refresh.
    EnableControl(IDC_FM_BTN_MERGE, false);
    EnableControl(IDC_FM_BTN_SEARCH, false);
}
