// The folder picker: a tree of the file system from "/" down, filled lazily as the user opens
// branches, and a read-only field with the full path of the selected folder. It opens on the
// PC data folder.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

// Drives the picker's tree control: every item is one path component, "/" the single top
// item; a folder with sub-folders gets one empty placeholder child until it is opened, so the
// tree shows its expand button.
class CDirTreeCtrl {
public:
    using TreeItem = platform::ui::TreeItem;

    void Attach(platform::ui::TreeControl* tree) { m_pTree = tree; }
    platform::ui::TreeControl* Tree() const { return m_pTree; }

    // Clears the tree and puts the top of the file system in it.
    bool DisplayTree();
    // Opens the tree along the path and selects its last component found. False (nothing
    // changed) when the path is not an existing folder.
    bool SetSelPath(const std::string& path);
    // The item's path: the texts from the top down joined by "/".
    std::string GetFullPath(TreeItem item) const;
    // The tree's expand notification: an opened item is refilled from its folder, a closed
    // one drops its children for a placeholder.
    void OnItemExpanded(TreeItem item, int action);

    TreeItem AddFolderItem(TreeItem parent, const std::string& path);
    bool FillWithDrives();
    void FillFolderItems(TreeItem parent, const std::string& folder);
    void RefillItem(TreeItem item);
    // A child named exactly `name`, else the first that matches without regard to case.
    TreeItem FindChildByName(TreeItem parent, const std::string& name) const;

    static bool FolderHasChildren(const std::string& path);
    static std::string LastPathComponent(const std::string& path);
    static bool PathExists(const std::string& path);
    // The sub-folders of a folder (hidden ones too), sorted without regard to case with equal
    // names in listing order; full paths.
    static std::vector<std::string> ListFolders(const std::string& folder);

    std::string m_strError;

private:
    platform::ui::TreeControl* m_pTree = nullptr;
};

class CDirectoryDlg : public platform::ui::Dialog {
public:
    explicit CDirectoryDlg(platform::ui::Dialog* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnSelchangedTree(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnItemexpandedTree(platform::ui::NotifyInfo& info, platform::ui::LResult* result);

    CDirTreeCtrl& TreeCtrl() { return m_TreeCtrl; }

    std::string m_strPath;          // path of the selected item (shown in the field)
    std::string m_strSelectedPath;  // the result: set by OK, empty otherwise

private:
    CDirTreeCtrl m_TreeCtrl;
};
