/*
 * Holds a tree of text items and turns program calls, keys and typed characters into selection and
 * expansion changes. Nodes are owned by their parent's child list, or by the top-level list, while
 * a map from handle to node gives direct lookup; insertion and deletion must keep the two in step.
 * Callers see handles alone, and an unknown one yields a failure or an empty result. User input
 * first passes the IsUsable check; keys and characters then work on the list of shown rows and end
 * in SelectItem or UserExpand.
 */
#include "platform/ui/TreeControl.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/base/Strings.h"
#include "platform/ui/Dialog.h"

namespace platform::ui {

struct TreeControl::Node {
    TreeItem handle = 0;
    std::string text;
    std::uintptr_t data = 0;
    SystemIcon image = SystemIcon::None;
    SystemIcon selectedImage = SystemIcon::None;
    bool expanded = false;
    // Not owning; null for a top-level item.
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

TreeControl::TreeControl(int id, unsigned style, std::string text)
    : Control(ControlType::Tree, id, style, std::move(text)) {}

TreeControl::~TreeControl() = default;

// Null for a handle that was deleted or never issued. Numbering starts at 1 and numbers are not
// reused, so an old handle cannot reach a newer item.
TreeControl::Node* TreeControl::Find(TreeItem item) const {
    auto it = index_.find(item);
    return it == index_.end() ? nullptr : it->second;
}

// A null parent means the top level, so insertion and deletion need no separate case for it.
std::vector<std::unique_ptr<TreeControl::Node>>& TreeControl::SiblingsOf(Node* parent) {
    return parent ? parent->children : top_;
}

const std::vector<std::unique_ptr<TreeControl::Node>>& TreeControl::SiblingsOf(
    const Node* parent) const {
    return parent ? parent->children : top_;
}

TreeItem TreeControl::InsertItem(const std::string& text, TreeItem parent, TreeItem after) {
    Node* p = nullptr;
    if (parent != kTreeRoot) {
        p = Find(parent);
        if (!p) return 0;
    }
    auto node = std::make_unique<Node>();
    node->handle = nextHandle_++;
    node->text = text;
    node->parent = p;
    Node* raw = node.get();
    auto& sibs = SiblingsOf(p);
    // An after handle that is not among these siblings leaves pos at the end, so the item is
    // appended.
    auto pos = sibs.end();
    if (after != kTreeLast) {
        for (auto it = sibs.begin(); it != sibs.end(); ++it) {
            if ((*it)->handle == after) {
                pos = it + 1;
                break;
            }
        }
    }
    // The move empties node, hence raw is taken beforehand. Growing the vector moves just the
    // unique_ptrs, so the Node addresses held in index_ stay valid.
    sibs.insert(pos, std::move(node));
    index_[raw->handle] = raw;
    Changed(ControlChange::Items);
    return raw->handle;
}

// Drops the whole subtree from index_ and clears the selection if it lies inside, without sending
// TreeSelChanged. It must run before the nodes are destroyed, since it reads them.
void TreeControl::Unindex(Node* node) {
    for (auto& c : node->children) Unindex(c.get());
    if (selected_ == node->handle) selected_ = 0;
    index_.erase(node->handle);
}

bool TreeControl::DeleteItem(TreeItem item) {
    Node* n = Find(item);
    if (!n) return false;
    Unindex(n);
    auto& sibs = SiblingsOf(n->parent);
    sibs.erase(std::find_if(sibs.begin(), sibs.end(),
                            [&](const std::unique_ptr<Node>& x) { return x.get() == n; }));
    Changed(ControlChange::Items);
    return true;
}

bool TreeControl::DeleteAllItems() {
    // nextHandle_ is not reset, so handles from before the clearing stay unknown.
    top_.clear();
    index_.clear();
    selected_ = 0;
    Changed(ControlChange::Items);
    return true;
}

std::string TreeControl::GetItemText(TreeItem item) const {
    Node* n = Find(item);
    return n ? n->text : std::string();
}

bool TreeControl::SetItemData(TreeItem item, std::uintptr_t data) {
    Node* n = Find(item);
    if (!n) return false;
    n->data = data;
    return true;
}

std::uintptr_t TreeControl::GetItemData(TreeItem item) const {
    Node* n = Find(item);
    return n ? n->data : 0;
}

bool TreeControl::SetItemImage(TreeItem item, SystemIcon image, SystemIcon selectedImage) {
    Node* n = Find(item);
    if (!n) return false;
    n->image = image;
    n->selectedImage = selectedImage;
    Changed(ControlChange::Items);
    return true;
}

SystemIcon TreeControl::GetItemImage(TreeItem item) const {
    Node* n = Find(item);
    return n ? n->image : SystemIcon::None;
}

SystemIcon TreeControl::GetItemSelectedImage(TreeItem item) const {
    Node* n = Find(item);
    return n ? n->selectedImage : SystemIcon::None;
}

TreeItem TreeControl::GetRootItem() const { return top_.empty() ? 0 : top_.front()->handle; }

TreeItem TreeControl::GetChildItem(TreeItem item) const {
    if (item == kTreeRoot) return GetRootItem();
    Node* n = Find(item);
    return (n && !n->children.empty()) ? n->children.front()->handle : 0;
}

TreeItem TreeControl::GetParentItem(TreeItem item) const {
    Node* n = Find(item);
    return (n && n->parent) ? n->parent->handle : 0;
}

std::vector<TreeItem> TreeControl::GetChildren(TreeItem item) const {
    std::vector<TreeItem> out;
    const Node* n = item == kTreeRoot ? nullptr : Find(item);
    if (item != kTreeRoot && !n) return out;
    for (const auto& c : SiblingsOf(n)) out.push_back(c->handle);
    return out;
}

int TreeControl::GetCount() const { return static_cast<int>(index_.size()); }

bool TreeControl::Expand(TreeItem item, int code) {
    Node* n = Find(item);
    if (!n) return false;
    // Any code other than TVE_TOGGLE and TVE_EXPAND collapses.
    bool want = code == TVE_TOGGLE ? !n->expanded : code == TVE_EXPAND;
    n->expanded = want;
    Changed(ControlChange::Items);
    return true;
}

bool TreeControl::IsExpanded(TreeItem item) const {
    Node* n = Find(item);
    return n && n->expanded;
}

// Item 0 clears the selection. selected_ is set before the notification goes out, so a handler
// already reads the new item; selecting the current one again succeeds without notifying.
bool TreeControl::SelectItem(TreeItem item) {
    if (item != 0 && !Find(item)) return false;
    if (item == selected_) return true;
    TreeItem old = selected_;
    selected_ = item;
    Changed(ControlChange::Selection);
    NotifyInfo info;
    info.code = Notify::TreeSelChanged;
    info.treeItem = item;
    info.treeOldItem = old;
    Send(info);
    return true;
}

void TreeControl::UserExpand(TreeItem item, bool expand) {
    Node* n = Find(item);
    if (!IsUsable() || !n || n->expanded == expand) return;
    NotifyInfo info;
    info.code = Notify::ItemExpanding;
    info.treeItem = item;
    info.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    if (Send(info) != 0) {
        Changed(ControlChange::Items);  // refused: the view goes back
        return;
    }
    n = Find(item);  // the handler may have changed the tree
    if (!n) return;
    n->expanded = expand;
    Changed(ControlChange::Items);
    info.code = Notify::ItemExpanded;
    Send(info);
}

void TreeControl::UserSelect(TreeItem item) {
    if (!IsUsable()) return;
    if (parent_) parent_->SetFocus(this);
    SelectItem(item);
}

// Walks parents before children and descends just into expanded items, giving the rows from top to
// bottom. An expanded item under a collapsed one keeps its flag, but its children are left out.
std::vector<TreeItem> TreeControl::VisibleItems() const {
    std::vector<TreeItem> out;
    std::function<void(const std::vector<std::unique_ptr<Node>>&)> walk =
        [&](const std::vector<std::unique_ptr<Node>>& nodes) {
            for (const auto& n : nodes) {
                out.push_back(n->handle);
                if (n->expanded) walk(n->children);
            }
        };
    walk(top_);
    return out;
}

void TreeControl::UserKeyDown(int key) {
    if (!IsUsable()) return;
    NotifyInfo info;
    info.code = Notify::KeyDown;
    info.key = key;
    info.ctrl = IsKeyDown(VK_CONTROL);
    info.shift = IsKeyDown(VK_SHIFT);
    Send(info);
    // Listed after KeyDown is sent, as its handler may have changed the tree.
    std::vector<TreeItem> vis = VisibleItems();
    if (vis.empty()) return;
    auto it = std::find(vis.begin(), vis.end(), selected_);
    // -1 when nothing is selected or the selected item lies under a collapsed one. Up then takes
    // max(0, -2) = 0 and Down min(last, 0) = 0, so both pick the first row.
    int pos = it == vis.end() ? -1 : static_cast<int>(it - vis.begin());
    switch (key) {
        case VK_UP:
            SelectItem(vis[std::max(0, pos - 1)]);
            break;
        case VK_DOWN:
            SelectItem(vis[std::min<int>(vis.size() - 1, pos + 1)]);
            break;
        case VK_HOME:
            SelectItem(vis.front());
            break;
        case VK_END:
            SelectItem(vis.back());
            break;
        case VK_RIGHT:
            if (selected_) UserExpand(selected_, true);
            break;
        case VK_LEFT:
            if (selected_) UserExpand(selected_, false);
            break;
        default:
            break;
    }
}

void TreeControl::UserChar(char c) {
    if (!IsUsable()) return;
    const std::int64_t now = platform::GetClock().NowMilliseconds();
    // The gap is measured from the previous character, not the first, so steady typing of any
    // length stays one prefix. A gap of exactly 1000 ms still continues it.
    if (now - typedAt_ > kTypeAheadMilliseconds) typed_.clear();
    typed_ += c;
    typedAt_ = now;
    const std::vector<TreeItem> vis = VisibleItems();
    if (vis.empty()) return;
    // One character, or the same one over and over, steps on from the selected item to the
    // next it begins; a longer prefix may still be the selected item's.
    const bool repeated = std::all_of(typed_.begin(), typed_.end(), [&](char t) {
        return platform::EqualsNoCase(std::string_view(&t, 1), typed_.substr(0, 1));
    });
    const std::string prefix = repeated ? typed_.substr(0, 1) : typed_;
    const auto at = std::find(vis.begin(), vis.end(), selected_);
    const int n = static_cast<int>(vis.size());
    int first = 0;
    // With five rows and row 2 selected, typing "b" starts at row 3 and tries 3, 4, 0, 1, 2.
    // Adding "a" makes the prefix "ba" and starts at the row selected by then, which keeps the
    // selection if it still matches.
    if (at != vis.end()) first = static_cast<int>(at - vis.begin()) + (repeated ? 1 : 0);
    for (int k = 0; k < n; ++k) {
        const TreeItem item = vis[(first + k) % n];
        if (!platform::StartsWithNoCase(Find(item)->text, prefix)) continue;
        if (parent_) parent_->SetFocus(this);
        SelectItem(item);
        return;
    }
}

}  // namespace platform::ui
