// A Qt generic plugin through which a check drives the real program from inside, with Qt's own
// input, where the window system lets no other program do it: on a Wayland session only the
// compositor gives a client input, and the headless one of the tests has none to give (no
// seat). Loaded by QT_QPA_GENERIC_PLUGINS=varnixtestinput:<fifo>, with QT_PLUGIN_PATH naming
// the folder that holds generic/. Each line written to the FIFO is one command:
//   click <window title>|<button text>
// a left click at the middle of that button of the largest shown window of that title;
//   type <window title>|<text>
//   key <window title>|<key, as Qt names it: Return, Ctrl+Tab>
// the text typed, or the key pressed, in that window (its focused widget gets it).
// They reach Qt as the window system's events do (QWindowSystemInterface, through QTest's window
// overloads): Qt finds the widget under the point, as for a user's click. What it did, or why
// it could not, goes to stderr ("varnixtestinput: ..."). The program is the shipped one,
// unchanged.
#include "VarnixTestInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

class Driver : public QObject {
public:
    explicit Driver(const QString& fifo) {
        // Open for writing too: the FIFO then never reads as ended between two writers.
        fd_ = ::open(fifo.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            Say("cannot open " + fifo);
            return;
        }
        auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        QObject::connect(notifier, &QSocketNotifier::activated, this, [this] { Read(); });
        Say("reading " + fifo);
    }
    ~Driver() override {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    void Read() {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            pending_.append(buffer, static_cast<qsizetype>(n));
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending_.left(end));
            pending_.remove(0, end + 1);
            Run(line);
        }
    }

    static QWidget* WindowTitled(const QString& title) {
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle() && w->windowTitle() == title &&
                (!found || w->width() * w->height() > found->width() * found->height()))
                found = w;
        return found;
    }

    void Run(const QString& line) {
        const qsizetype space = line.indexOf(' ');
        const QString verb = line.left(space);
        const QStringList args = line.mid(space + 1).split('|');
        if (space < 0 || args.size() != 2) {
            Say("not understood: " + line);
            return;
        }
        QWidget* top = WindowTitled(args[0]);
        if (!top) {
            Say("no shown window titled " + args[0]);
            return;
        }
        QWindow* window = top->windowHandle();
        if (verb == "click") {
            QAbstractButton* button = nullptr;
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text() == args[1]) button = b;
            if (!button) {
                Say("no shown button " + args[1] + " in " + args[0]);
                return;
            }
            Say("click on " + args[1] + " in " + args[0]);
            QTest::mouseClick(window, Qt::LeftButton, {},
                              button->mapTo(top, button->rect().center()));
        } else if (verb == "type") {
            Say("type " + args[1] + " in " + args[0]);
            // One key press that carries the whole text: a completion list that one of the
            // letters opens (the file choosers' name field) would take the letters after it.
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, args[1], Qt::NoModifier);
        } else if (verb == "key") {
            const QKeySequence key = QKeySequence::fromString(args[1]);
            if (key.isEmpty()) {
                Say("no key " + args[1]);
                return;
            }
            Say("key " + args[1] + " in " + args[0]);
            QTest::keyClick(window, key[0].key(), key[0].keyboardModifiers());
        } else {
            Say("not understood: " + line);
        }
    }

    static void Say(const QString& text) {
        std::fprintf(stderr, "varnixtestinput: %s\n", qPrintable(text));
    }

    int fd_ = -1;
    QByteArray pending_;
};

}  // namespace

QObject* VarnixTestInputPlugin::create(const QString& key, const QString& parameters) {
    if (key.compare(QLatin1String("varnixtestinput"), Qt::CaseInsensitive) != 0) return nullptr;
    return new Driver(parameters);
}
