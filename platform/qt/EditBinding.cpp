// An edit field: a line edit, or a plain-text editor for multi-line edits (CR LF in the model,
// LF in the widget).
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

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

// Positions of the model's text (bytes, CR LF) and of the text the widget holds (LF, as ToQt
// reads the bytes: UTF-8, or Latin-1 where they are no UTF-8), one to the other.
class PositionMap {
public:
    PositionMap(std::string text, bool multiLine)
        : text_(std::move(text)), multiLine_(multiLine), latin1_(!IsUtf8(text_)) {}

    // The widget's position of a model position; one between a CR and its LF is the line end's.
    int Shown(int position) const {
        const std::size_t end = std::min<std::size_t>(std::max(position, 0), text_.size());
        int shown = 0;
        for (std::size_t at = 0; at < end;) {
            const Step step = StepAt(at);
            if (at + step.bytes > end) break;
            at += step.bytes;
            shown += step.shown;
        }
        return shown;
    }
    // The model's position of a widget position.
    int Model(int shown) const {
        std::size_t at = 0;
        for (int count = 0; at < text_.size() && count < shown;) {
            const Step step = StepAt(at);
            at += step.bytes;
            count += step.shown;
        }
        return static_cast<int>(at);
    }

private:
    struct Step {
        std::size_t bytes;  // of the model's text
        int shown;          // characters of the widget's
    };
    static bool IsUtf8(const std::string& text) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder finds a fault only as it makes the text.
        const QString decoded =
            utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        return !utf8.hasError();
    }
    Step StepAt(std::size_t at) const {
        const auto c = static_cast<unsigned char>(text_[at]);
        if (multiLine_ && c == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n')
            return {2, 1};
        if (latin1_ || c < 0x80) return {1, 1};
        const std::size_t bytes = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return {std::min(bytes, text_.size() - at), bytes == 4 ? 2 : 1};
    }
    std::string text_;
    bool multiLine_;
    bool latin1_;
};

// A position of a text the user changed in the widget, in the model's text it becomes.
int ModelPosition(const QString& shown, int position, bool multiLine) {
    return static_cast<int>(EditToModel(shown.left(std::max(position, 0)), multiLine).size());
}

// A line longer than this shows in pieces of this many characters, each on a line of its own:
// the widget lays a paragraph out whole at each change, so one line that grows without end
// (a gauge's answer without a line end) would cost its whole length at every piece added.
constexpr int kLongestShownLine = 1024;
// The user state of a line that goes on the one above it (no line end between them).
constexpr int kGoesOn = 1;

// True where `position` is the start of a piece that goes on the line above it: the break
// before it is no character of the text.
bool StartsPiece(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    return block.isValid() && block.position() == position && block.userState() == kGoesOn;
}

// Where a position of the text the widget holds lies in its document, where each break
// between two pieces of a long line is one character more. A position at a break is the end
// of the piece before it.
int DocumentPosition(const QTextDocument& document, int position) {
    for (QTextBlock block = document.begin(); block.isValid() && block.position() <= position;
         block = block.next())
        if (block.userState() == kGoesOn) ++position;
    return position;
}

// The reverse: the breaks before a position of the document are no characters of the text.
int TextPosition(const QTextDocument& document, int position) {
    int breaks = 0;
    for (QTextBlock block = document.begin(); block.isValid() && block.position() <= position;
         block = block.next())
        if (block.userState() == kGoesOn) ++breaks;
    return position - breaks;
}

// The text from `start` to `end` of the widget's document as the program holds it (LF line
// ends): the breaks between the pieces of a long line are left out.
QString TextBetween(const QTextDocument& document, int start, int end) {
    QString text;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && block.userState() != kGoesOn) text += u'\n';
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), block.length() - 1);
        if (to > from) text += block.text().mid(from, to - from);
    }
    return text;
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
    // A copy, a drag and the X selection hold the text the box holds, the long lines whole.
    QMimeData* createMimeDataFromSelection() const override {
        const QTextCursor cursor = textCursor();
        auto* data = new QMimeData;
        data->setText(TextBetween(*document(), cursor.selectionStart(), cursor.selectionEnd()));
        return data;
    }
    // The caret steps over the break between two pieces of a long line as over no character,
    // and Backspace and Delete there remove the character beyond it.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        QTextCursor cursor = textCursor();
        if (plain && !isReadOnly() && !cursor.hasSelection() &&
            (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
            const auto step = key == Qt::Key_Backspace ? QTextCursor::Left : QTextCursor::Right;
            const int start = cursor.position();
            while (StartsPiece(*document(), key == Qt::Key_Backspace ? cursor.position()
                                                                     : cursor.position() + 1) &&
                   cursor.movePosition(step)) {
            }
            if (cursor.position() != start) {
                if (key == Qt::Key_Backspace)
                    cursor.deletePreviousChar();
                else
                    cursor.deleteChar();
                setTextCursor(cursor);
                return;
            }
        }
        const int from = cursor.position();
        QPlainTextEdit::keyPressEvent(event);
        if (!plain || (key != Qt::Key_Left && key != Qt::Key_Right)) return;
        cursor = textCursor();
        const auto mode = (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor
                                                                   : QTextCursor::MoveAnchor;
        const auto step = key == Qt::Key_Left ? QTextCursor::Left : QTextCursor::Right;
        // A step that crossed only a break goes on by one.
        int last = from;
        while (std::abs(cursor.position() - last) == 1 &&
               StartsPiece(*document(), std::max(cursor.position(), last))) {
            last = cursor.position();
            if (!cursor.movePosition(step, mode)) break;
        }
        if (cursor.position() != textCursor().position()) setTextCursor(cursor);
    }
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

bool IsLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }

bool HasLongLine(const QString& text) {
    int run = 0;
    for (QChar c : text) {
        run = IsLineEnd(c) ? 0 : run + 1;
        if (run > kLongestShownLine) return true;
    }
    return false;
}

class EditBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto& e = Model<EditControl>();
        if (e.IsMultiLine()) {
            auto* t = new WholeLinesEdit(parent);
            t->setTabChangesFocus(true);
            // The model holds the text, the selection and the caret the widget shows: the keys
            // the dialog takes itself (Enter in a box that wants it) act where the user sees.
            connections_.push_back(QObject::connect(t, &QPlainTextEdit::textChanged, t, [this, t] {
                User([&] {
                    const QString shown = Shown(*t);
                    const auto [start, end] = EditedSelection(*t, shown);
                    Model<EditControl>().UserSetText(EditToModel(shown, true), start, end);
                });
            }));
            const auto select = [this, t] {
                User([&] {
                    const auto [start, end] = SelectionOf(*t);
                    Model<EditControl>().UserSelect(start, end);
                });
            };
            connections_.push_back(
                QObject::connect(t, &QPlainTextEdit::cursorPositionChanged, t, select));
            connections_.push_back(
                QObject::connect(t, &QPlainTextEdit::selectionChanged, t, select));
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
        connections_.push_back(
            QObject::connect(l, &QLineEdit::textEdited, l, [this, l](const QString& s) {
                User([&] {
                    const auto [from, to] = WidgetSelection(*l);
                    Model<EditControl>().UserSetText(FromQt(s), ModelPosition(s, from, false),
                                                     ModelPosition(s, to, false));
                });
            }));
        const auto select = [this, l] {
            User([&] {
                const auto [from, to] = WidgetSelection(*l);
                const PositionMap map(Model<EditControl>().GetWindowText(), false);
                Model<EditControl>().UserSelect(map.Model(from), map.Model(to));
            });
        };
        connections_.push_back(QObject::connect(l, &QLineEdit::cursorPositionChanged, l, select));
        connections_.push_back(QObject::connect(l, &QLineEdit::selectionChanged, l, select));
        return l;
    }
    // A widget that outlives its binding (its deletion deferred) reports nothing more.
    void Detached() override {
        for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
        connections_.clear();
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
                const PositionMap map(e.GetWindowText(), false);
                l->setSelection(map.Shown(start), map.Shown(end) - map.Shown(start));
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
            const bool changed = Shown(*t) != text;
            if (changed || !InUserAction()) {
                if (changed) SetShown(*t, text);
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
        InsertAtEnd(t, piece);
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

    // Adds text at the widget's end, a long line in pieces (kLongestShownLine). The program's
    // additions are no steps the user can undo: an undo history of every piece of a long
    // answer would only grow.
    void InsertAtEnd(QPlainTextEdit& t, const QString& text) {
        QTextDocument& document = *t.document();
        const bool undo = document.isUndoRedoEnabled();
        document.setUndoRedoEnabled(false);
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        int run = end.positionInBlock();
        QString lines;  // what goes in at once: up to the next break of a long line
        for (QChar c : text) {
            if (IsLineEnd(c)) {
                lines += c;
                run = 0;
                continue;
            }
            if (run == kLongestShownLine) {
                end.insertText(lines);
                lines.clear();
                end.insertBlock();
                QTextBlock goesOn = end.block();
                goesOn.setUserState(kGoesOn);
                run = 0;
                piecesShown_ = true;
            }
            lines += c;
            ++run;
        }
        if (!lines.isEmpty()) end.insertText(lines);
        document.setUndoRedoEnabled(undo);
    }

    // A whole text: a long line in pieces, as additions make them. The pieces go in as one
    // text, laid out once (a page may set a long display at every packet of a flood).
    void SetShown(QPlainTextEdit& t, const QString& text) {
        piecesShown_ = false;
        if (!HasLongLine(text)) {
            t.setPlainText(text);
            return;
        }
        QString pieces;
        pieces.reserve(text.size() + text.size() / kLongestShownLine + 1);
        std::vector<int> goesOn;  // the blocks that go on the line above them
        int run = 0;
        int block = 0;
        for (QChar c : text) {
            if (IsLineEnd(c)) {
                pieces += c;
                run = 0;
                if (c == u'\n') ++block;  // a lone CR ends a line but starts no block
                continue;
            }
            if (run == kLongestShownLine) {
                pieces += u'\n';
                run = 0;
                goesOn.push_back(++block);
            }
            pieces += c;
            ++run;
        }
        t.setPlainText(pieces);
        for (const int n : goesOn) t.document()->findBlockByNumber(n).setUserState(kGoesOn);
        piecesShown_ = true;
    }

    // The widget's text without the breaks of long lines (LF line ends).
    QString Shown(const QPlainTextEdit& t) const {
        if (!piecesShown_) return t.toPlainText();
        return TextBetween(*t.document(), 0, t.document()->characterCount() - 1);
    }

    // The widget's selection as positions of its text (the breaks between pieces left out).
    std::pair<int, int> WidgetSelection(const QPlainTextEdit& t) const {
        const QTextCursor cursor = t.textCursor();
        if (!piecesShown_) return {cursor.selectionStart(), cursor.selectionEnd()};
        return {TextPosition(*t.document(), cursor.selectionStart()),
                TextPosition(*t.document(), cursor.selectionEnd())};
    }
    static std::pair<int, int> WidgetSelection(const QLineEdit& l) {
        if (!l.hasSelectedText()) return {l.cursorPosition(), l.cursorPosition()};
        return {l.selectionStart(), l.selectionEnd()};
    }
    // The widget's selection in the model's text, which is the widget's.
    std::pair<int, int> SelectionOf(const QPlainTextEdit& t) const {
        const auto [from, to] = WidgetSelection(t);
        const PositionMap map(Model<EditControl>().GetWindowText(), true);
        return {map.Model(from), map.Model(to)};
    }
    // The same after the user changed the text, in the model's text it becomes (`shown`).
    std::pair<int, int> EditedSelection(const QPlainTextEdit& t, const QString& shown) const {
        const auto [from, to] = WidgetSelection(t);
        return {ModelPosition(shown, from, true), ModelPosition(shown, to, true)};
    }

    // Where a position of the model's text lies in a multi-line widget's document.
    int DocumentPositionOf(const QPlainTextEdit& t, const std::string& s, int position) const {
        const int shown = PositionMap(s, true).Shown(position);
        return piecesShown_ ? DocumentPosition(*t.document(), shown) : shown;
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
            cursor.setPosition(DocumentPositionOf(t, s, start));
            cursor.setPosition(DocumentPositionOf(t, s, end), QTextCursor::KeepAnchor);
        }
        t.setTextCursor(cursor);
        t.ensureCursorVisible();
    }

    std::vector<QMetaObject::Connection> connections_;  // the widget's reports to the model
    bool endsInCr_ = false;  // the model's text ends in a CR, which the widget shows as a line end
    bool piecesShown_ = false;  // a long line shows in pieces
};

}  // namespace

std::unique_ptr<Binding> MakeEditBinding(BindingArea& area, Control& control) {
    return std::make_unique<EditBinding>(area, control);
}

}  // namespace platform::qt
