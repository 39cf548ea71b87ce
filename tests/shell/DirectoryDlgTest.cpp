/*
 * Drives the folder picker dialog over real folders on disk, with a headless host in place of a
 * window. The fixture builds the folders, points the application object at them and registers it
 * for the dialog to use. A test passes Pick a function that acts as the user; it runs while the
 * dialog is open, inspects the tree and clicks a button. What the dialog leaves in its path fields
 * is checked after DoModal has returned. The last test calls static path helpers and needs none of
 * this.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellTestSupport.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/resource.h"
#include "shell/DirectoryDlg.h"
#include "shell/KTRV42App.h"

namespace {

using namespace platform::ui;
using shelltest::WorkFolder;
using shelltest::WriteFile;

// GoogleTest makes a new fixture for each test, so folders, host, application and dialog never
// carry over from one test to the next.
struct FolderPicker : ::testing::Test {
    void SetUp() override {
        for (const char* d : {"tree/alpha", "tree/Beta/deep", "tree/gamma", "tree/only hidden/.h",
                              "tree/files only", "cases/Data", "cases/data"}) {
            // Parent folders are made as well, so "tree/Beta/deep" also gives Beta. "cases/Data"
            // and "cases/data" become two folders only on a file system that tells case apart.
            std::filesystem::create_directories(work / d);
        }
        WriteFile(work / "tree/files only/a.csv", "x");
        WriteFile(work / "tree/plain.txt", "x");
        app.m_strWorkingDir = work.Path();  // no Language.ini: the English texts
        app.m_bLegacyOs = 1;
        app.LoadLanguageTable();
        app.m_strHostDirPath = work / "tree/Beta/deep";
        SetKtrvApp(&app);
    }
    // Runs before the fixture's members are destroyed, so the registered pointer never refers to a
    // dead application object.
    void TearDown() override { SetKtrvApp(nullptr); }

    // Runs the picker with `inDialog` acting as the user; returns DoModal's result.
    int Pick(std::function<void(CDirectoryDlg&, TreeControl&)> inDialog) {
        // The script has to be registered before DoModal, which returns only after the dialog has
        // closed. That is why inDialog must end by clicking a button.
        host.OnModal(IDD_DIRECTORY_DIALOG, [&](Dialog& d) {
            auto& dlg = static_cast<CDirectoryDlg&>(d);
            auto* tree = dlg.GetControl<TreeControl>(IDC_DIRECTORY_TREE);
            ASSERT_NE(tree, nullptr);
            inDialog(dlg, *tree);
        });
        return dlg.DoModal();
    }
    // Lists direct children only, in tree order. A branch not yet filled shows up as a single
    // empty text, its placeholder.
    static std::vector<std::string> Texts(const TreeControl& tree, TreeItem parent) {
        std::vector<std::string> texts;
        for (TreeItem c : tree.GetChildren(parent)) texts.push_back(tree.GetItemText(c));
        return texts;
    }
    // Walks down from the "/" item one path component at a time, starting after the leading slash.
    // For "/a/b" it looks up "a" and then "b"; for "/" the loop does not run and the top item is
    // returned. A component that is not found gives 0 and ends the walk. Only items already in the
    // tree can be found, so the parent branch must have been filled before.
    TreeItem ItemOf(CDirectoryDlg& d, const std::string& path) {
        TreeItem item = kTreeRoot;
        TreeControl& tree = *d.TreeCtrl().Tree();
        item = d.TreeCtrl().FindChildByName(kTreeRoot, "/");
        std::size_t start = 1;
        while (item && start < path.size()) {
            std::size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            item = d.TreeCtrl().FindChildByName(item, path.substr(start, slash - start));
            start = slash + 1;
        }
        (void)tree;
        return item;
    }

    WorkFolder work;
    HeadlessHost host;
    // Declared after the host it refers to and so destroyed before it; the order of these members
    // matters.
    ScopedHost scoped{host};
    CKTRV42AppApp app;
    CDirectoryDlg dlg;
};

TEST_F(FolderPicker, OpensOnTheDataFolderAndReturnsTheChoice) {
    const int result = Pick([&](CDirectoryDlg& d, TreeControl& tree) {
        EXPECT_EQ(d.GetWindowText(), "Select Directory for Data Files");
        EXPECT_EQ(d.GetDlgItemText(IDOK), "OK");
        EXPECT_EQ(d.GetDlgItemText(IDCANCEL), "Cancel");
        EXPECT_EQ(Texts(tree, kTreeRoot), std::vector<std::string>{"/"});
        const TreeItem selected = tree.GetSelectedItem();
        // The selection comes from m_strHostDirPath, set in SetUp, and not from any user action.
        EXPECT_EQ(tree.GetItemText(selected), "deep");
        EXPECT_EQ(d.GetDlgItemText(IDC_DIRECTORY_PATH), work / "tree/Beta/deep");
        // The chain is open; the siblings are there, sorted without regard to case, folders
        // only, and each folder with sub-folders (hidden ones count) has a placeholder.
        const TreeItem treeItem = ItemOf(d, work / "tree");
        EXPECT_EQ(Texts(tree, treeItem), (std::vector<std::string>{"alpha", "Beta", "files only",
                                                                   "gamma", "only hidden"}));
        EXPECT_EQ(Texts(tree, ItemOf(d, work / "tree/only hidden")), std::vector<std::string>{""});
        EXPECT_TRUE(Texts(tree, ItemOf(d, work / "tree/files only")).empty());
        EXPECT_TRUE(Texts(tree, ItemOf(d, work / "tree/alpha")).empty());
        // Opened, the branch lists its hidden folder.
        const TreeItem hidden = ItemOf(d, work / "tree/only hidden");
        // Opening the branch replaces the placeholder with the real sub-folders, read from disk at
        // that moment.
        tree.UserExpand(hidden, true);
        EXPECT_EQ(Texts(tree, hidden), std::vector<std::string>{".h"});
        // The top is a drive, every folder (one filled later too) a folder that shows open
        // while selected.
        const TreeItem top = tree.GetRootItem();
        EXPECT_EQ(tree.GetItemImage(top), SystemIcon::Drive);
        for (TreeItem folder : {treeItem, tree.GetChildItem(hidden)}) {
            EXPECT_EQ(tree.GetItemImage(folder), SystemIcon::Folder);
            EXPECT_EQ(tree.GetItemSelectedImage(folder), SystemIcon::OpenFolder);
        }
        tree.UserSelect(ItemOf(d, work / "tree/Beta/deep"));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strSelectedPath, work / "tree/Beta/deep");
    EXPECT_EQ(dlg.m_strPath, work / "tree/Beta/deep");
}

TEST_F(FolderPicker, NamesMatchByExactCaseFirst) {
    // A match that ignored case from the start would give the same folder for "data" and "Data";
    // each must come back as itself.
    for (const char* name : {"data", "Data", "DATA"}) {
        app.m_strHostDirPath = work / (std::string("cases/") + name);
        // A new picker for each name, so a path chosen in one round cannot show up in the next.
        CDirectoryDlg picker;
        host.OnModal(IDD_DIRECTORY_DIALOG, [](Dialog& d) { d.ClickButton(IDOK); });
        // The name is compared with a std::string because == on two char pointers would compare
        // addresses and not text.
        EXPECT_EQ(picker.DoModal(), name == std::string("DATA") ? IDCANCEL : IDOK) << name;
        // "DATA" does not exist here (names are case-sensitive), so nothing is selected.
        if (name != std::string("DATA")) {
            EXPECT_EQ(picker.m_strSelectedPath, app.m_strHostDirPath);
        }
    }
}

TEST_F(FolderPicker, TopOfTheTreeGivesSlash) {
    const int result = Pick([&](CDirectoryDlg& d, TreeControl& tree) {
        // ItemOf returns the top item itself for "/", and the chosen path must keep that slash
        // although it has no component after it.
        tree.UserSelect(ItemOf(d, "/"));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strSelectedPath, "/");
}

TEST_F(FolderPicker, CancelGivesNothing) {
    const int result = Pick([&](CDirectoryDlg& d, TreeControl& tree) {
        // A folder is selected first, so the empty paths below show that Cancel discards a
        // selection that did exist.
        tree.UserSelect(ItemOf(d, work / "tree/alpha"));
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.m_strSelectedPath, "");
    EXPECT_EQ(dlg.m_strPath, "");
}

TEST_F(FolderPicker, OkWithNothingSelectedEndsLikeCancel) {
    // No part of this path below the work folder exists, so the picker opens with nothing selected
    // and OK has no folder to return.
    app.m_strHostDirPath = work / "missing/folder";
    const int result = Pick([&](CDirectoryDlg& d, TreeControl& tree) {
        EXPECT_EQ(tree.GetSelectedItem(), 0u);
        EXPECT_EQ(d.GetDlgItemText(IDC_DIRECTORY_PATH), "");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.m_strSelectedPath, "");
}

TEST_F(FolderPicker, ReopeningABranchShowsFoldersMadeMeanwhile) {
    Pick([&](CDirectoryDlg& d, TreeControl& tree) {
        const TreeItem gamma = ItemOf(d, work / "tree/gamma");
        ASSERT_NE(gamma, 0u);
        EXPECT_TRUE(Texts(tree, gamma).empty());
        const TreeItem parent = ItemOf(d, work / "tree");
        // Closing the branch drops its children and leaves one placeholder, so items fetched
        // earlier, such as gamma, are no longer to be used.
        tree.UserExpand(parent, false);
        EXPECT_EQ(Texts(tree, parent), std::vector<std::string>{""});
        // Both folders are made while the branch is closed, one beside gamma and one inside it, so
        // reopening has to read the disk again to show them.
        std::filesystem::create_directories(work / "tree/gamma/new");
        std::filesystem::create_directories(work / "tree/epsilon");
        tree.UserExpand(parent, true);
        EXPECT_EQ(Texts(tree, parent),
                  (std::vector<std::string>{"alpha", "Beta", "epsilon", "files only", "gamma",
                                            "only hidden"}));
        // Looked up again because reopening made new items. It now has a placeholder, since gamma
        // has gained a sub-folder.
        const TreeItem newGamma = ItemOf(d, work / "tree/gamma");
        EXPECT_EQ(Texts(tree, newGamma), std::vector<std::string>{""});
        tree.UserExpand(newGamma, true);
        EXPECT_EQ(Texts(tree, newGamma), std::vector<std::string>{"new"});
        d.ClickButton(IDCANCEL);
    });
}

TEST(FolderPickerPaths, LastComponentAndFullPath) {
    // A slash at the end is ignored, except for "/" itself, which has nothing else to return.
    EXPECT_EQ(CDirTreeCtrl::LastPathComponent("/a/b"), "b");
    EXPECT_EQ(CDirTreeCtrl::LastPathComponent("/a/b/"), "b");
    EXPECT_EQ(CDirTreeCtrl::LastPathComponent("/"), "/");
    EXPECT_EQ(CDirTreeCtrl::LastPathComponent("name"), "name");
    EXPECT_FALSE(CDirTreeCtrl::PathExists("relative/path"));
    EXPECT_TRUE(CDirTreeCtrl::PathExists("/"));
}

}  // namespace
