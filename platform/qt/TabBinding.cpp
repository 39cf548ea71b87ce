// A tab strip inside a dialog.
#include <QTabBar>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// Shows a TabControl's items as a QTabBar. A change of tab goes to the model through User, and
// SyncWidget brings the tab count, titles and selection in line with the model.
class TabBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* t = new QTabBar(parent);
        QObject::connect(t, &QTabBar::currentChanged, t,
                         [this](int i) { User([&] { Model<TabControl>().UserSelect(i); }); });
        return t;
    }
    bool RebuildsItems() const override { return true; }
    void SyncWidget(ControlChange) override {
        auto* t = static_cast<QTabBar*>(w_);
        auto& m = Model<TabControl>();
        while (t->count() > m.GetItemCount()) t->removeTab(t->count() - 1);
        // Tabs already there are retitled in place: with 3 tabs and 5 items, 0 to 2 get new text
        // and 3 and 4 are added.
        for (int i = 0; i < m.GetItemCount(); ++i) {
            if (i < t->count())
                t->setTabText(i, WithoutMnemonic(m.Items()[i]));
            else
                t->addTab(WithoutMnemonic(m.Items()[i]));
        }
        // Comes after the tabs exist, since QTabBar ignores an index out of range.
        t->setCurrentIndex(m.GetCurSel());
    }
};

}  // namespace

std::unique_ptr<Binding> MakeTabBinding(BindingArea& area, Control& control) {
    return std::make_unique<TabBinding>(area, control);
}

}  // namespace platform::qt
