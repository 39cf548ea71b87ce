// A list box, single or multiple selection; the model decides what a click selects.
#include <QApplication>
#include <QListWidget>

#include "platform/qt/Binding.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class ListBoxBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* lw = new QListWidget(parent);
        lw->setSelectionMode(Model<ListBoxControl>().IsMultiSelect()
                                 ? QAbstractItemView::MultiSelection
                                 : QAbstractItemView::SingleSelection);
        // Qt has already applied its own selection for the press when this runs. UserSelect then
        // decides from the row and the Ctrl key, and the Sync after it puts the model's answer
        // over what Qt selected.
        QObject::connect(lw, &QListWidget::itemPressed, lw, [this, lw](QListWidgetItem* it) {
            User([&] {
                bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
                Model<ListBoxControl>().UserSelect(lw->row(it), ctrl);
            });
            // c_ is tested again because the model has just run, and without a control there is
            // nothing to sync from.
            if (c_) Sync(ControlChange::Selection);
        });
        QObject::connect(lw, &QListWidget::itemDoubleClicked, lw, [this, lw](QListWidgetItem* it) {
            User([&] { Model<ListBoxControl>().UserDoubleClick(lw->row(it)); });
        });
        return lw;
    }
    void SyncWidget(ControlChange) override {
        auto* lw = static_cast<QListWidget*>(w_);
        auto& m = Model<ListBoxControl>();
        const QStringList texts = ItemTexts(m);
        // The list is refilled only when a text or the count differs, since clear() also drops the
        // current row and the scroll position. With 3 rows and 4 texts the loop is not entered, so
        // item(i) is never asked for a missing row.
        bool same = lw->count() == texts.size();
        for (int i = 0; same && i < texts.size(); ++i) same = lw->item(i)->text() == texts[i];
        if (!same) {
            lw->clear();
            lw->addItems(texts);
        }
        for (int i = 0; i < m.GetCount(); ++i) lw->item(i)->setSelected(m.GetSel(i));
        // NoUpdate moves the current row without touching the selection set just above.
        if (m.GetCurSel() >= 0) lw->setCurrentRow(m.GetCurSel(), QItemSelectionModel::NoUpdate);
    }
};

}  // namespace

std::unique_ptr<Binding> MakeListBoxBinding(BindingArea& area, Control& control) {
    return std::make_unique<ListBoxBinding>(area, control);
}

}  // namespace platform::qt
