// A combo box: editable for drop-downs, a plain choice for drop-down lists.
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "platform/qt/Binding.h"
#include "platform/qt/LastFrame.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

// Its list goes from a Wayland screen only once the list's last frame was shown (LastFrame.h).
class ComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void hidePopup() override {
        QWidget* list = view() ? view()->window() : nullptr;
        if (!list || list == window())
            QComboBox::hidePopup();
        else
            HideAfterLastFrame(*list, [this] { QComboBox::hidePopup(); });
    }
};

class ComboBoxBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* cb = new ComboBox(parent);
        cb->setEditable(!Model<ComboBoxControl>().IsDropDownList());
        cb->setInsertPolicy(QComboBox::NoInsert);
        // A drop-down takes the text as the user types it: no completion from the items, and
        // no item put in its place when the focus leaves (Qt matches one case-insensitively
        // through the completer).
        if (cb->isEditable()) cb->setCompleter(nullptr);
        QObject::connect(cb, &QComboBox::activated, cb,
                         [this](int i) { User([&] { Model<ComboBoxControl>().UserSelect(i); }); });
        if (cb->lineEdit()) {
            QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [this](const QString& s) {
                User([&] { Model<ComboBoxControl>().UserSetEditText(FromQt(s)); });
            });
        }
        return cb;
    }
    // While its list is open, the list takes every key, Enter and Esc among them: Enter
    // chooses the highlighted item and Esc closes the list with the choice it had, and neither
    // reaches the dialog. So does a key that still reaches the list just after it closed (the
    // window system hands the list the Enter that closed it).
    bool WantsKey(QObject* watched, const QKeyEvent&) const override {
        auto* cb = static_cast<QComboBox*>(w_);
        QWidget* list = cb->view() ? cb->view()->window() : nullptr;
        if (!list || list == cb->window()) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        return list->isVisible() || (widget && widget->window() == list);
    }
    // A combo box's template height includes its list; the field keeps its own height.
    QRect WidgetGeometry(const QRect& rect) const override {
        QRect r = rect;
        r.setHeight(std::min(r.height(), w_->sizeHint().height()));
        return r;
    }
    void SyncWidget(ControlChange what) override {
        auto* cb = static_cast<QComboBox*>(w_);
        auto& m = Model<ComboBoxControl>();
        const QStringList texts = ItemTexts(m);
        bool same = cb->count() == texts.size();
        for (int i = 0; same && i < texts.size(); ++i) same = cb->itemText(i) == texts[i];
        if (!same) {
            cb->clear();
            cb->addItems(texts);
        }
        cb->setCurrentIndex(m.GetCurSel());
        if (cb->isEditable() && cb->currentText() != ToQt(m.GetWindowText()))
            cb->setEditText(ToQt(m.GetWindowText()));
        // The edit field's selection the program (or the keyboard's entry) set.
        int start = 0, end = 0;
        m.GetEditSel(start, end);
        if (what == ControlChange::Selection && cb->lineEdit() && start >= 0)
            cb->lineEdit()->setSelection(start, end - start);
    }
};

}  // namespace

std::unique_ptr<Binding> MakeComboBoxBinding(BindingArea& area, Control& control) {
    return std::make_unique<ComboBoxBinding>(area, control);
}

}  // namespace platform::qt
