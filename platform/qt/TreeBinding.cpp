// A tree view; rebuilt from the model after each change (the trees of the program are small).
#include <QTreeWidget>
#include <functional>
#include <map>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class TreeBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* t = new QTreeWidget(parent);
        t->setHeaderHidden(true);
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
                             User([&] { Model<TreeControl>().UserSelect(Handle(it)); });
                         });
        return t;
    }
    bool RebuildsItems() const override { return true; }
    void SyncWidget(ControlChange) override {
        auto* t = static_cast<QTreeWidget*>(w_);
        auto& tree = Model<TreeControl>();
        t->blockSignals(true);
        t->clear();
        items_.clear();
        QTreeWidgetItem* current = nullptr;
        std::function<void(TreeItem, QTreeWidgetItem*)> add = [&](TreeItem parent,
                                                                  QTreeWidgetItem* qparent) {
            for (TreeItem h : tree.GetChildren(parent)) {
                auto* it = qparent ? new QTreeWidgetItem(qparent) : new QTreeWidgetItem(t);
                it->setText(0, ToQt(tree.GetItemText(h)));
                items_[it] = h;
                if (h == tree.GetSelectedItem()) current = it;
                add(h, it);
                it->setExpanded(tree.IsExpanded(h));
            }
        };
        add(kTreeRoot, nullptr);
        if (current) t->setCurrentItem(current);
        t->blockSignals(false);
    }

private:
    TreeItem Handle(QTreeWidgetItem* it) const {
        auto f = items_.find(it);
        return f == items_.end() ? 0 : f->second;
    }
    std::map<QTreeWidgetItem*, TreeItem> items_;
};

}  // namespace

std::unique_ptr<Binding> MakeTreeBinding(ClientArea& area, Control& control) {
    return std::make_unique<TreeBinding>(area, control);
}

}  // namespace platform::qt
