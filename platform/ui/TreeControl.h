// Tree view.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform::ui {

// The icons of the system's small-icon list a tree item can show: the desktop's own pictures
// of a drive and of a folder, closed and open.
enum class SystemIcon { None, Drive, Folder, OpenFolder };

class TreeControl : public Control {
public:
    TreeControl(int id, unsigned style, std::string text);
    ~TreeControl() override;

    TreeItem InsertItem(const std::string& text, TreeItem parent = kTreeRoot,
                        TreeItem after = kTreeLast);
    bool DeleteItem(TreeItem item);
    bool DeleteAllItems();
    std::string GetItemText(TreeItem item) const;
    bool SetItemData(TreeItem item, std::uintptr_t data);
    std::uintptr_t GetItemData(TreeItem item) const;
    // The item's icon, and the one it shows while selected.
    bool SetItemImage(TreeItem item, SystemIcon image, SystemIcon selectedImage);
    SystemIcon GetItemImage(TreeItem item) const;
    SystemIcon GetItemSelectedImage(TreeItem item) const;
    TreeItem GetRootItem() const;
    TreeItem GetChildItem(TreeItem item) const;
    TreeItem GetParentItem(TreeItem item) const;
    std::vector<TreeItem> GetChildren(TreeItem item) const;  // kTreeRoot: the top level
    int GetCount() const;
    // Program's expand: no notifications (as the system control). Code TVE_.
    bool Expand(TreeItem item, int code);
    bool IsExpanded(TreeItem item) const;
    // Program's selection: sends TreeSelChanged.
    bool SelectItem(TreeItem item);
    TreeItem GetSelectedItem() const { return selected_; }

    // User's actions: expand or collapse (ItemExpanding, which may refuse, then ItemExpanded),
    // select (TreeSelChanged), key.
    void UserExpand(TreeItem item, bool expand);
    void UserSelect(TreeItem item);
    void UserKeyDown(int key);
    // A character typed in the tree: selects the next shown item whose text begins with what
    // was typed, without regard to case. Characters that follow one another within
    // kTypeAheadMilliseconds make one prefix, searched from the selected item on; the same
    // character again goes on to the next item it begins.
    void UserChar(char c);
    static constexpr int kTypeAheadMilliseconds = 1000;

private:
    struct Node;
    Node* Find(TreeItem item) const;
    std::vector<std::unique_ptr<Node>>& SiblingsOf(Node* parent);
    const std::vector<std::unique_ptr<Node>>& SiblingsOf(const Node* parent) const;
    void Unindex(Node* node);
    std::vector<TreeItem> VisibleItems() const;
    std::vector<std::unique_ptr<Node>> top_;
    std::map<TreeItem, Node*> index_;
    TreeItem selected_ = 0;
    TreeItem nextHandle_ = 1;
    std::string typed_;         // the prefix typed so far
    std::int64_t typedAt_ = 0;  // when its last character came (milliseconds)
};

}  // namespace platform::ui
