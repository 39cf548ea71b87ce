#include "platform/qt/HeldKeys.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "platform/qt/Binding.h"
#include "platform/ui/EditControl.h"

namespace platform::qt {

using namespace platform::ui;

bool HeldKeyState::HoldsKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
           key == Qt::Key_Space;
}

HeldKeyState::Key& HeldKeyState::Of(int key) {
    for (Key& k : keys_)
        if (k.code == key) return k;
    for (Key& k : keys_) {
        if (k.code == 0) {
            k.code = key;
            return k;
        }
    }
    return keys_[0];  // not reached: four keys are held at most
}

HeldKeyState::Verdict HeldKeyState::Press(int key, std::uint64_t time, bool autoRepeat,
                                          const QObject* receiver, bool typesAgain) {
    Key& k = Of(key);
    // A repeat, whatever Qt says of it: the X server sends a held key's repeats as a release and
    // a press of the same time, and Qt marks the pair as a repeat only when it finds the press
    // queued behind the release (not always so when the events piled up while the page worked,
    // or when the keyboard went to another window meanwhile). A press that follows no release
    // the program saw is the user's own, however soon it comes: its release went where no
    // widget saw it (Qt drops a key for a window a message box blocks, and for a window that
    // went), and a key still held would have repeated as a pair, to the window the press went
    // to. Without a time (a synthetic event) Qt's word alone counts.
    bool repeats = autoRepeat;
    if (time != 0 && !k.down && time == k.released) repeats = true;
    k.down = true;
    if (!repeats) {
        k.receiver = receiver;
        k.typesAgain = typesAgain;
        return Verdict::Acts;
    }
    // A box that types the key types it again where the first press typed it.
    return k.typesAgain && typesAgain && receiver == k.receiver ? Verdict::Acts : Verdict::Repeats;
}

void HeldKeyState::Release(int key, std::uint64_t time, bool autoRepeat) {
    Key& k = Of(key);
    // The release of a repeat Qt saw as one: the key is still down.
    if (autoRepeat) return;
    k.down = false;
    k.released = time;
}

namespace {

// Whether the widget a key reaches types it (again for each repeat) rather than pressing a
// button or closing a window: Space in a box that takes text, Enter in a multi-line edit the
// program lets take it (ES_WANTRETURN).
bool TypesKey(QObject* receiver, int key) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    // A scroll area's viewport stands for the area (a multi-line edit).
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        area && area->viewport() == w)
        w = area;
    if (key == Qt::Key_Space) {
        if (auto* l = qobject_cast<QLineEdit*>(w)) return !l->isReadOnly();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return !t->isReadOnly();
        if (auto* t = qobject_cast<QTextEdit*>(w)) return !t->isReadOnly();
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return !s->isReadOnly();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEditable();
        return false;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    auto* binding = static_cast<Binding*>(w->property("varnixBinding").value<void*>());
    auto* edit = binding ? dynamic_cast<EditControl*>(binding->control()) : nullptr;
    return edit && edit->IsMultiLine() && !edit->IsReadOnly() &&
           (edit->GetStyle() & ES_WANTRETURN) != 0;
}

// The rule on every key event of the application, before any widget (or another filter) sees
// it. An event that goes on to the parents of the widget that left it is judged once.
class HeldKeyFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if (!HeldKeyState::HoldsKey(ke->key())) return false;
        if (!IsLastJudged(ke)) {
            if (type == QEvent::KeyPress) {
                swallowed_ =
                    state_.Press(ke->key(), ke->timestamp(), ke->isAutoRepeat(), watched,
                                 TypesKey(watched, ke->key())) == HeldKeyState::Verdict::Repeats;
            } else {
                state_.Release(ke->key(), ke->timestamp(), ke->isAutoRepeat());
                swallowed_ = false;
            }
            Remember(ke);
        }
        if (!swallowed_) return false;
        ke->accept();  // taken: it goes to no parent either
        return true;
    }

private:
    struct Judged {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        std::uint64_t time = 0;
        bool autoRepeat = false;
        quint32 scanCode = 0;
    };
    // The same event again (going on to a parent, or passed on by a widget to another): its
    // kind, key and time are the last one's, and without a time its address too.
    bool IsLastJudged(const QKeyEvent* ke) const {
        return last_.type == ke->type() && last_.key == ke->key() &&
               last_.time == ke->timestamp() && last_.autoRepeat == ke->isAutoRepeat() &&
               last_.scanCode == ke->nativeScanCode() &&
               (ke->timestamp() != 0 || last_.event == ke);
    }
    void Remember(const QKeyEvent* ke) {
        last_ = {
            ke, ke->type(), ke->key(), ke->timestamp(), ke->isAutoRepeat(), ke->nativeScanCode()};
    }

    HeldKeyState state_;
    Judged last_;
    bool swallowed_ = false;
};

QPointer<HeldKeyFilter>& Installed() {
    static QPointer<HeldKeyFilter> filter;
    return filter;
}

}  // namespace

void InstallHeldKeyRule() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QPointer<HeldKeyFilter>& filter = Installed();
    if (!filter) filter = new HeldKeyFilter(application);  // goes with the application
    // Installed again, a filter moves to the front of the application's filters.
    application->installEventFilter(filter);
}

}  // namespace platform::qt
