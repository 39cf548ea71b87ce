// A tree view; rebuilt from the model after each change (the trees of the program are small).
#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// Shows a TreeControl in a QTreeWidget, with icons taken from the application's style. SyncWidget
// throws the widget's items away and makes them again from the model, noting in items_ which
// handle each one stands for. The signal handlers look the handle up there to report expanding,
// collapsing and selecting to the model through User.
QStyle::StandardPixmap StylePixmapOf(SystemIcon icon) {
    switch (icon) {
        case SystemIcon::Drive:
            return QStyle::SP_DriveHDIcon;
        case SystemIcon::OpenFolder:
            return QStyle::SP_DirOpenIcon;
        default:
            return QStyle::SP_DirClosedIcon;
    }
}

// The style's own pictures (a desktop without an icon theme still has them), the second one
// drawn while the item is selected.
QIcon IconOf(SystemIcon image, SystemIcon selectedImage) {
    // A null icon leaves the item without a picture.
    if (image == SystemIcon::None) return {};
    QStyle* style = QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
    QIcon icon;
    icon.addPixmap(style->standardIcon(StylePixmapOf(image)).pixmap(size), QIcon::Normal);
    if (selectedImage != SystemIcon::None)
        icon.addPixmap(style->standardIcon(StylePixmapOf(selectedImage)).pixmap(size),
                       QIcon::Selected);
    return icon;
}

class TreeBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* t = new QTreeWidget(parent);
        t->setHeaderHidden(true);
        // Qt has one switch for the expanders of top-level items, so either style bit turns it on.
        t->setRootIsDecorated((c_->GetStyle() & TVS_LINESATROOT) != 0 ||
                              (c_->GetStyle() & TVS_HASBUTTONS) != 0);
        QObject::connect(t, &QTreeWidget::itemExpanded, t, [this](QTreeWidgetItem* it) {
            User([&] { Model<TreeControl>().UserExpand(Handle(it), true); });
        });
        QObject::connect(t, &QTreeWidget::itemCollapsed, t, [this](QTreeWidgetItem* it) {
            User([&] { Model<TreeControl>().UserExpand(Handle(it), false); });
        });
        QObject::connect(t, &QTreeWidget::currentItemChanged, t,
                         [this](QTreeWidgetItem* it, QTreeWidgetItem*) {
                             // Qt passes a null item when nothing is current any more; Handle
                             // turns that into 0.
                             User([&] { Model<TreeControl>().UserSelect(Handle(it)); });
                         });
        return t;
    }
    bool RebuildsItems() const override { return true; }
    void SyncWidget(ControlChange) override {
        auto* t = static_cast<QTreeWidget*>(w_);
        auto& tree = Model<TreeControl>();
        // Clearing, expanding and selecting below would emit the signals connected in
        // CreateWidget, and the rebuild would reach the model as the user's doing.
        t->blockSignals(true);
        t->clear();
        // The keys point to items that clear() has just deleted, and a new item may get the same
        // address.
        items_.clear();
        QTreeWidgetItem* current = nullptr;
        // A std::function, because the lambda calls itself by name. It goes depth first: for A
        // with child B, it makes A, then B under A, then sets A's expansion.
        std::function<void(TreeItem, QTreeWidgetItem*)> add = [&](TreeItem parent,
                                                                  QTreeWidgetItem* qparent) {
            for (TreeItem h : tree.GetChildren(parent)) {
                auto* it = qparent ? new QTreeWidgetItem(qparent) : new QTreeWidgetItem(t);
                it->setText(0, ToQt(tree.GetItemText(h)));
                it->setIcon(0, IconOf(tree.GetItemImage(h), tree.GetItemSelectedImage(h)));
                items_[it] = h;
                if (h == tree.GetSelectedItem()) current = it;
                add(h, it);
                it->setExpanded(tree.IsExpanded(h));
            }
        };
        add(kTreeRoot, nullptr);
        // Without a selected item in the model, the cleared tree keeps no current item.
        if (current) t->setCurrentItem(current);
        t->blockSignals(false);
    }

private:
    TreeItem Handle(QTreeWidgetItem* it) const {
        auto f = items_.find(it);
        return f == items_.end() ? 0 : f->second;
    }
    // Filled by SyncWidget and valid until the next rebuild; the tree widget owns the items.
    std::map<QTreeWidgetItem*, TreeItem> items_;
};

}  // namespace

std::unique_ptr<Binding> MakeTreeBinding(BindingArea& area, Control& control) {
    return std::make_unique<TreeBinding>(area, control);
}

}  // namespace platform::qt
