/*
 * Lets the user pick a folder from a tree that is read from the disk one level at a time. Opening
 * a branch sends a notification that replaces its children with a fresh listing; selecting an item
 * rebuilds its path from the item texts up to the top. The dialog keeps that path as a candidate
 * and turns it into the result when OK is pressed. The tree control has to be attached before the
 * tree is filled, and the tree filled before a start path can be opened in it.
 */
#include "shell/DirectoryDlg.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;

namespace {

// The check keeps the top folder from giving a double slash: "/" and "srv" make "/srv", "/srv" and
// "data" make "/srv/data".
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool CDirTreeCtrl::DisplayTree() {
    if (!m_pTree) return false;
    // Without this a second call would add another "/" beside the first.
    m_pTree->DeleteAllItems();
    return FillWithDrives();
}

bool CDirTreeCtrl::FillWithDrives() {
    // The file system has one top where Windows has its drives.
    const TreeItem top = AddFolderItem(kTreeRoot, "/");
    if (!top) return false;
    // One empty child is enough for the expand button; the real sub-folders are read when the item
    // is opened.
    if (FolderHasChildren("/")) m_pTree->InsertItem("", top);
    return true;
}

CDirTreeCtrl::TreeItem CDirTreeCtrl::AddFolderItem(TreeItem parent, const std::string& path) {
    if (!m_pTree) return 0;
    const bool top = parent == kTreeRoot;
    const TreeItem item = m_pTree->InsertItem(top ? path : LastPathComponent(path), parent);
    // The desktop's icons: the top of the file system is its drive; a folder shows open while
    // it is selected.
    if (top)
        m_pTree->SetItemImage(item, SystemIcon::Drive, SystemIcon::Drive);
    else
        m_pTree->SetItemImage(item, SystemIcon::Folder, SystemIcon::OpenFolder);
    return item;
}

// Errors go into error codes, not exceptions: a folder that cannot be read gives an empty list.
// Each entry has its own code, so one that cannot be examined is skipped without ending the loop.
std::vector<std::string> CDirTreeCtrl::ListFolders(const std::string& folder) {
    std::vector<std::string> folders;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) folders.push_back(JoinPath(folder, it->path().filename()));
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) {
                         return ::strcasecmp(a.c_str(), b.c_str()) < 0;
                     });
    return folders;
}

// Adds one level only. Every sub-folder is itself opened to see whether it needs a placeholder, so
// a large folder costs many disk reads.
void CDirTreeCtrl::FillFolderItems(TreeItem parent, const std::string& folder) {
    const std::vector<std::string> folders = ListFolders(folder);
    WaitCursor wait;
    for (const std::string& path : folders) {
        const TreeItem item = AddFolderItem(parent, path);
        if (item && FolderHasChildren(path)) m_pTree->InsertItem("", item);
    }
}

// Stops at the first sub-folder. An unreadable folder counts as having none and gets no expand
// button.
bool CDirTreeCtrl::FolderHasChildren(const std::string& path) {
    std::error_code ec;
    std::filesystem::directory_iterator it(path, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) return true;
    }
    return false;
}

// "/srv/data/" and "/srv/data" both give "data"; "/" stays as it is.
std::string CDirTreeCtrl::LastPathComponent(const std::string& path) {
    std::string p = path;
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos || p == "/") return p;
    return p.substr(slash + 1);
}

std::string CDirTreeCtrl::GetFullPath(TreeItem item) const {
    if (!m_pTree || !item) return {};
    std::vector<std::string> parts;
    // Climbs from the item until there is no parent, so the parts are collected in reverse:
    // "data", "srv", "/" becomes "/srv/data" below.
    for (TreeItem i = item; i; i = m_pTree->GetParentItem(i))
        parts.push_back(m_pTree->GetItemText(i));
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path = path.empty() ? *it : JoinPath(path, *it);
    return path;
}

CDirTreeCtrl::TreeItem CDirTreeCtrl::FindChildByName(TreeItem parent,
                                                     const std::string& name) const {
    if (!m_pTree) return 0;
    const std::vector<TreeItem> children = m_pTree->GetChildren(parent);
    // The exact pass comes first because "Data" and "data" can be two folders side by side; a
    // search ignoring case alone could open the wrong one.
    for (TreeItem c : children) {
        if (m_pTree->GetItemText(c) == name) return c;
    }
    for (TreeItem c : children) {
        if (::strcasecmp(m_pTree->GetItemText(c).c_str(), name.c_str()) == 0) return c;
    }
    return 0;
}

bool CDirTreeCtrl::PathExists(const std::string& path) {
    return !path.empty() && path[0] == '/' && IsFolder(path);
}

void CDirTreeCtrl::RefillItem(TreeItem item) {
    if (!m_pTree || !item) return;
    // Removes the placeholder as well as old entries, so refilling an open branch makes no
    // duplicates.
    for (TreeItem c : m_pTree->GetChildren(item)) m_pTree->DeleteItem(c);
    FillFolderItems(item, GetFullPath(item));
}

void CDirTreeCtrl::OnItemExpanded(TreeItem item, int action) {
    if (!m_pTree || !item) return;
    if (action == TVE_EXPAND) {
        RefillItem(item);
    } else if (action == TVE_COLLAPSE) {
        // Closing a branch forgets it, so the next opening shows the folder as it is then.
        for (TreeItem c : m_pTree->GetChildren(item)) m_pTree->DeleteItem(c);
        // Keeps the expand button. If the sub-folders have vanished meanwhile, the next opening
        // simply leaves the item empty.
        m_pTree->InsertItem("", item);
    }
}

bool CDirTreeCtrl::SetSelPath(const std::string& path) {
    if (!m_pTree || !PathExists(path)) return false;
    // The top item is named "/" itself, so the scan starts behind the first slash. Empty parts are
    // dropped: "/srv//data/" gives "/", "srv", "data".
    std::vector<std::string> components{"/"};
    std::size_t start = 1;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    TreeItem current = kTreeRoot;
    for (const std::string& name : components) {
        const TreeItem child = FindChildByName(current, name);
        if (!child) break;
        if (m_pTree->IsExpanded(child)) m_pTree->Expand(child, TVE_COLLAPSE);
        m_pTree->Expand(child, TVE_EXPAND);
        // The next turn looks for its name among these children, so they must be there whether or
        // not Expand has led to OnItemExpanded.
        RefillItem(child);
        current = child;
    }
    if (current == kTreeRoot) return false;
    m_pTree->SelectItem(current);
    return true;
}

CDirectoryDlg::CDirectoryDlg(Dialog* parent) : Dialog(IDD_DIRECTORY_DIALOG, parent) {}

const MessageMap& CDirectoryDlg::GetMessageMap() const {
    static const MessageMap map(
        &Dialog::GetMessageMap(),
        {
            Handle(Notify::TreeSelChanged, IDC_DIRECTORY_TREE, &CDirectoryDlg::OnSelchangedTree),
            Handle(Notify::ItemExpanded, IDC_DIRECTORY_TREE, &CDirectoryDlg::OnItemexpandedTree),
        });
    return map;
}

bool CDirectoryDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    CKTRV42AppApp& app = *GetKtrvApp();
    shell::SetCaptions(*this, {{shell::kWindowText, 153}, {IDOK, 154}, {IDCANCEL, 155}});
    // A dialog object shown a second time must not hand back its earlier choice.
    m_strSelectedPath.clear();
    m_strPath.clear();

    m_TreeCtrl.Attach(GetControl<TreeControl>(IDC_DIRECTORY_TREE));
    // The dialog still opens without a tree; the path then stays empty and OK acts as a cancel.
    if (!m_TreeCtrl.Tree()) return true;
    m_TreeCtrl.DisplayTree();

    std::string start = app.m_strHostDirPath;
    // With no data folder set, the working folder is used. If that fails too, SetSelPath refuses
    // the empty path and the tree shows just its top.
    if (start.empty()) {
        char buffer[PATH_MAX];
        if (::getcwd(buffer, sizeof buffer)) start = buffer;
    }
    m_TreeCtrl.SetSelPath(start);
    return true;
}

void CDirectoryDlg::OnSelchangedTree(NotifyInfo& info, LResult*) {
    m_strPath = m_TreeCtrl.GetFullPath(info.treeItem);
    SetDlgItemText(IDC_DIRECTORY_PATH, m_strPath);
}

void CDirectoryDlg::OnItemexpandedTree(NotifyInfo& info, LResult*) {
    m_TreeCtrl.OnItemExpanded(info.treeItem, info.action);
}

void CDirectoryDlg::OnOK() {
    // Nothing chosen is no choice: the caller sees a cancel, not an empty folder.
    if (m_strPath.empty()) {
        OnCancel();
        return;
    }
    m_strSelectedPath = m_strPath;
    EndDialog(IDOK);
}

void CDirectoryDlg::OnCancel() {
    // Callers that read the result without checking the return code find it empty.
    m_strSelectedPath.clear();
    m_strPath.clear();
    EndDialog(IDCANCEL);
}
