// An edit field: a line edit, or a plain-text editor for multi-line edits (CR LF in the model,
// LF in the widget).
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

std::string EditToModel(const QString& s, bool multiLine) {
    std::string t = FromQt(s);
    if (!multiLine) return t;
    std::string out;
    for (char c : t) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

QString EditToView(const std::string& s, bool multiLine) {
    if (!multiLine) return ToQt(s);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return ToQt(out);
}

// Where a position of the model's text (bytes, CR LF) lies in the widget's text.
int ViewPosition(const std::string& s, int position, bool multiLine) {
    const std::size_t n = std::min<std::size_t>(std::max(position, 0), s.size());
    return static_cast<int>(EditToView(s.substr(0, n), multiLine).size());
}

// A multi-line edit shows whole lines only, as the dialogs' edit boxes do: the lines that fit
// the box from its top, a line that would show only in part is left out (the strip below
// them stays blank) and scrolling moves by whole lines.
class WholeLinesEdit : public QPlainTextEdit {
public:
    explicit WholeLinesEdit(QWidget* parent) : QPlainTextEdit(parent) {
        document()->setDocumentMargin(0);
        // The strips around the lines show the box's own background, as the lines do.
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        FitWholeLines();
        QPlainTextEdit::resizeEvent(event);
    }
    void changeEvent(QEvent* event) override {
        QPlainTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange) FitWholeLines();
    }

private:
    void FitWholeLines() {
        constexpr int kInset = 2;  // between the frame and the text, above and to the left
        const int line = std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
        // One pixel row more than the lines: the widget counts the lines that fit its scroll
        // range by the room they leave, and lines that fill it exactly would count one short
        // (the end of a text could then not be scrolled to).
        const int room = contentsRect().height() - kInset - 1;
        const int lines = std::max(1, room / line);
        setViewportMargins(kInset, kInset, 0, std::max(0, room - lines * line));
    }
};

class EditBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto& e = Model<EditControl>();
        if (e.IsMultiLine()) {
            auto* t = new WholeLinesEdit(parent);
            t->setTabChangesFocus(true);
            QObject::connect(t, &QPlainTextEdit::textChanged, t, [this, t] {
                User(
                    [&] { Model<EditControl>().UserSetText(EditToModel(t->toPlainText(), true)); });
            });
            return t;
        }
        auto* l = new QLineEdit(parent);
        if (e.GetStyle() & ES_PASSWORD) l->setEchoMode(QLineEdit::Password);
        // A digits-only box refuses what is not a digit as it is typed (or pasted): the text
        // and its selection stay as they were.
        if (e.GetStyle() & ES_NUMBER)
            l->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), l));
        unsigned a = e.GetStyle() & 0x3;
        if (a == ES_RIGHT) l->setAlignment(Qt::AlignRight);
        if (a == ES_CENTER) l->setAlignment(Qt::AlignHCenter);
        QObject::connect(l, &QLineEdit::textEdited, l, [this](const QString& s) {
            User([&] { Model<EditControl>().UserSetText(FromQt(s)); });
        });
        return l;
    }
    void SyncWidget(ControlChange what) override {
        auto& e = Model<EditControl>();
        if (what == ControlChange::TextAppended) {
            if (auto* t = dynamic_cast<QPlainTextEdit*>(w_)) return Append(*t, e.LastAppended());
        }
        if (what != ControlChange::Selection) {
            // A whole text shows a CR at its end as a line end of its own.
            const std::string text = e.GetWindowText();
            endsInCr_ = !text.empty() && text.back() == '\r';
        }
        if (what == ControlChange::Selection) {
            // The program's SetSel: the widget shows the selection (the caret at its end).
            if (auto* l = dynamic_cast<QLineEdit*>(w_)) {
                int start = 0, end = 0;
                e.GetSel(start, end);
                l->setSelection(start, end - start);
            } else if (auto* t = dynamic_cast<QPlainTextEdit*>(w_)) {
                ShowCaret(*t);
            }
            return;
        }
        QString text = EditToView(e.GetWindowText(), e.IsMultiLine());
        if (auto* t = dynamic_cast<QPlainTextEdit*>(w_)) {
            // A text the program sets shows from its first line, the caret before it, whatever
            // the user scrolled to before (the same text again too), unless the program put the
            // caret elsewhere (after the text it replaced the selection with); the widget then
            // scrolls to it. What the user typed stays where it is.
            const bool changed = t->toPlainText() != text;
            if (changed || !InUserAction()) {
                if (changed) t->setPlainText(text);
                ShowCaret(*t);
                int start = 0, end = 0;
                e.GetSel(start, end);
                if (start == 0 && end == 0) {
                    // The widget keeps the scroll position of the text before.
                    t->verticalScrollBar()->setValue(0);
                    t->horizontalScrollBar()->setValue(0);
                }
            }
            t->setReadOnly(e.IsReadOnly());
        } else if (auto* l = dynamic_cast<QLineEdit*>(w_)) {
            if (l->text() != text) {
                int pos = l->cursorPosition();
                l->setText(text);
                l->setCursorPosition(std::min<int>(pos, text.size()));
            }
            l->setReadOnly(e.IsReadOnly());
            l->setMaxLength(std::min(e.GetLimitText(), 32767));
        }
    }

private:
    // Inserts only the added text at the end; the user's caret, selection and scroll position
    // stay where they were. A CR LF split between two pieces makes one line end: the CR that
    // ended the last piece made it already.
    void Append(QPlainTextEdit& t, const std::string& added) {
        const bool lineEnded = endsInCr_ && !added.empty() && added.front() == '\n';
        if (!added.empty()) endsInCr_ = added.back() == '\r';
        const QString piece = EditToView(lineEnded ? added.substr(1) : added, true);
        if (piece.isEmpty()) return;
        // Positions, not a cursor: a cursor would move along with the insertion.
        const int caret = t.textCursor().position();
        const int anchor = t.textCursor().anchor();
        const int vertical = t.verticalScrollBar()->value();
        const int horizontal = t.horizontalScrollBar()->value();
        QTextCursor end(t.document());
        end.movePosition(QTextCursor::End);
        end.insertText(piece);
        // A caret at the end would move along with the text.
        if (t.textCursor().position() != caret || t.textCursor().anchor() != anchor) {
            QTextCursor back(t.document());
            back.setPosition(anchor);
            back.setPosition(caret, QTextCursor::KeepAnchor);
            t.setTextCursor(back);
        }
        t.verticalScrollBar()->setValue(vertical);
        t.horizontalScrollBar()->setValue(horizontal);
    }

    // The model's selection in a multi-line widget, the caret at its end and in view.
    void ShowCaret(QPlainTextEdit& t) {
        auto& e = Model<EditControl>();
        int start = 0, end = 0;
        e.GetSel(start, end);
        const std::string& s = e.GetWindowText();
        QTextCursor cursor = t.textCursor();
        const int n = static_cast<int>(s.size());
        if (start == n && end == n) {
            cursor.movePosition(QTextCursor::End);  // the caret after the last part, at once
        } else {
            cursor.setPosition(ViewPosition(s, start, true));
            cursor.setPosition(ViewPosition(s, end, true), QTextCursor::KeepAnchor);
        }
        t.setTextCursor(cursor);
        t.ensureCursorVisible();
    }

    bool endsInCr_ = false;  // the model's text ends in a CR, which the widget shows as a line end
};

}  // namespace

std::unique_ptr<Binding> MakeEditBinding(BindingArea& area, Control& control) {
    return std::make_unique<EditBinding>(area, control);
}

}  // namespace platform::qt
