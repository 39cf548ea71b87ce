#include "platform/qt/QtHost.h"

#include <fontconfig/fontconfig.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <mutex>
#include <thread>

#include "platform/base/ChildProcess.h"
#include "platform/base/Clock.h"
#include "platform/qt/Binding.h"
#include "platform/qt/HeldKeys.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrint.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowManager.h"
#include "platform/qt/WindowWidgets.h"
#include "platform/ui/ResourceRegistry.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

std::string JoinPatterns(const std::vector<std::string>& patterns) {
    std::string out;
    for (const std::string& p : patterns) out += (out.empty() ? "" : ";") + p;
    return out;
}

}  // namespace

QString QtFileFilter(const std::string& filter) {
    QStringList out;
    for (const FileFilter& f : ParseFileFilter(filter)) {
        QStringList pats;
        for (const std::string& p : f.patterns) pats << (p == "*.*" ? QString("*") : ToQt(p));
        // A description that names its patterns already ("Binary Files (*.bin)") keeps them
        // once; Qt reads the patterns from the last parentheses.
        QString description = ToQt(f.description);
        const QString named = "(" + ToQt(JoinPatterns(f.patterns)) + ")";
        if (description.endsWith(named)) description.chop(named.size());
        out << description.trimmed() + " (" + pats.join(' ') + ")";
    }
    return out.join(";;");
}

namespace {

QString StartPath(const FileDialogOptions& o) {
    QString folder = ToQt(o.initialFolder);
    QString name = ToQt(o.defaultName);
    if (folder.isEmpty()) return name;
    if (name.isEmpty()) return folder;
    return folder + "/" + name;
}

QString SelectedFilter(const FileDialogOptions& o, const QString& filters) {
    QStringList list = filters.split(";;");
    int i = o.filterIndex - 1;
    return (i >= 0 && i < list.size()) ? list[i] : QString();
}

// The style's own icons for the folder picker: a desktop without an icon theme still shows
// folders, files and drives as such.
class StyleIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override {
        switch (type) {
            case Computer:
                return Standard(QStyle::SP_ComputerIcon);
            case Desktop:
                return Standard(QStyle::SP_DesktopIcon);
            case Trashcan:
                return Standard(QStyle::SP_TrashIcon);
            case Drive:
                return Standard(QStyle::SP_DriveHDIcon);
            case Network:
                return Standard(QStyle::SP_DriveNetIcon);
            case Folder:
                return Standard(QStyle::SP_DirIcon);
            default:
                return Standard(QStyle::SP_FileIcon);
        }
    }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return Standard(QStyle::SP_DriveHDIcon);
        if (info.isSymLink() && info.isDir()) return Standard(QStyle::SP_DirLinkIcon);
        return Standard(info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }

private:
    static QIcon Standard(QStyle::StandardPixmap which) {
        return QApplication::style()->standardIcon(which);
    }
};

// The window that has the keyboard when a message box, chooser or print dialog opens (the
// box's parent) has it again once the box has closed (with the focus where it was): without a
// window manager nothing else gives it back, and the keyboard stays with the screen's root
// window until a click.
class KeyboardComesBack {
public:
    explicit KeyboardComesBack(QWidget* window) : window_(window) {}
    ~KeyboardComesBack() {
        if (window_ && window_->isVisible() && !window_->isMinimized()) window_->activateWindow();
    }
    KeyboardComesBack(const KeyboardComesBack&) = delete;
    KeyboardComesBack& operator=(const KeyboardComesBack&) = delete;

private:
    QPointer<QWidget> window_;
};

}  // namespace

// Runs work once the event loop has painted a window that has just been shown (a window mapped
// as an icon may not be painted: then a few milliseconds on), so the work does not hold back
// the window's first paint. Deletes itself.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, QObject* parent, std::function<void()> work)
        : QObject(parent), window_(&window), work_(std::move(work)) {
        window.installEventFilter(this);
        QTimer::singleShot(5, this, [this] { Run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { Run(); });  // once this paint is done
        return false;
    }

private:
    void Run() {
        if (!work_) return;
        if (window_) window_->removeEventFilter(this);
        const std::function<void()> work = std::move(work_);
        work_ = nullptr;
        deleteLater();
        work();
    }

    QPointer<QWidget> window_;
    std::function<void()> work_;
};

// Work posted from any thread, run on the UI thread in the order it came, one piece per
// wake-up. The work itself passes under the queue's own lock, not inside Qt's event: a race
// checker, which cannot see Qt's locks, sees the hand-over from the posting thread.
class PostedQueue : public QObject {
public:
    explicit PostedQueue(std::function<void(std::function<void()>)> run) : run_(std::move(run)) {}

    void Add(std::function<void()> work) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(work));
        }
        QMetaObject::invokeMethod(this, &PostedQueue::RunNext, Qt::QueuedConnection);
    }

private:
    void RunNext() {
        std::function<void()> work;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        run_(std::move(work));
    }

    const std::function<void(std::function<void()>)> run_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// Keeps the user's input from the windows that modal runs block, as a disabled owner window
// takes none (the other windows of the program stay usable), and brings the run's window to
// the front when the user goes to its owner.
class ModalFilter : public QObject {
public:
    explicit ModalFilter(const QtHost& host) : host_(host) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        const QEvent::Type type = event->type();
        const bool activate = type == QEvent::WindowActivate;
        if (!activate && !(IsInput(type) && event->spontaneous())) return false;
        QWidget* blocker = host_.BlockerOf(static_cast<QWidget*>(watched)->window());
        if (!blocker) return false;
        if (activate || type == QEvent::MouseButtonPress) {
            // An activation of the blocked window (the window manager focusing the host as the
            // program is restored) leaves the keyboard where the user had it in front of the
            // blocker; it may come after the restore gave the keyboard back.
            QPointer<QWidget> front(activate ? host_.KeyboardWindowOver(blocker) : blocker);
            QTimer::singleShot(0, blocker, [front] {
                if (!front || !front->isVisible()) return;
                front->raise();
                front->activateWindow();
            });
        }
        if (activate) return false;
        // A close asked by the window manager does not close the owner. Other input is taken
        // here: an event left unaccepted goes on to the widget's parents, no longer marked as
        // the user's (a right click would reach the window's menu).
        if (type == QEvent::Close)
            event->ignore();
        else
            event->accept();
        return true;
    }

private:
    static bool IsInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::DragEnter:
            case QEvent::Drop:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }
    const QtHost& host_;
};

QtHost::QtHost()
    : context_(std::make_unique<QObject>()),
      busy_(std::make_unique<BusyWork>(BusyWork::Windows{
          [this](const QWidget* window) { return BlockerOf(window); },
          [this] { return modalStack_.empty() ? nullptr : modalStack_.back(); }})),
      posted_(std::make_unique<PostedQueue>(
          [this](std::function<void()> work) { busy_->RunOrHold(std::move(work)); })) {
    // Every window of the program carries its icon, compiled into the program. Read as the PNG
    // it is: a reader that may detect the format loads every image format plugin first to ask
    // each of them.
    const PictureResource* icon = FindPictureResource("app.png");
    if (qApp && icon) {
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(icon->data),
                                                   static_cast<qsizetype>(icon->size));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(reader.read())));
    }
    InstallHeldKeyRule();
}

void QtHost::PaintWhileBusy(QWidget& widget) { busy_->PaintWhileBusy(widget); }

QtHost::~QtHost() {
    for (auto& [key, timer] : timers_) delete timer;
    timers_.clear();
    for (auto& [dialog, window] : windows_) {
        window->Detach();
        delete window;
    }
    windows_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (HasHost() && &GetHost() == this) SetHost(nullptr);
}

QFont QtHost::DialogFont(const std::string& fontName, int pointSize) {
    QFont f = QApplication::font();
    static const char* generic[] = {
        "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Microsoft Sans Serif",
        "Tahoma",       "Segoe UI",       "System",        ""};
    bool isGeneric = false;
    for (const char* g : generic) isGeneric = isGeneric || fontName == g;
    if (!isGeneric) f.setFamily(ToQt(fontName));
    f.setPointSize(pointSize > 0 ? pointSize : 8);
    return f;
}

BaseUnits QtHost::DialogBaseUnits(const std::string& fontName, int pointSize) {
    // Measuring a font is slow and every dialog and page asks more than once; a change of the
    // application font (which the template fonts derive from) measures again.
    const QFont applicationFont = QApplication::font();
    if (!(applicationFont == baseUnitsFont_)) {
        baseUnits_.clear();
        baseUnitsFont_ = applicationFont;
    }
    const auto key = std::make_pair(fontName, pointSize);
    auto it = baseUnits_.find(key);
    if (it == baseUnits_.end())
        it = baseUnits_.emplace(key, BaseUnitsOf(DialogFont(fontName, pointSize))).first;
    return it->second;
}

int QtHost::TextWidth(const std::string& fontName, int pointSize, const std::string& utf8) {
    return QFontMetrics(DialogFont(fontName, pointSize)).horizontalAdvance(ToQt(utf8));
}

int QtHost::TabStripHeight(const std::vector<std::string>& titles, int width,
                           const std::string& fontName, int pointSize) {
    QStringList texts;
    for (const std::string& t : titles) texts << WithoutMnemonic(t);
    return SheetTabStripHeight(texts, width, DialogFont(fontName, pointSize));
}

BaseUnits QtHost::BaseUnitsOf(const QFont& font) {
    QFontMetrics fm(font);
    // The average width of the letters, rounded as the dialog manager rounds it.
    int width = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {std::max(1, (width / 26 + 1) / 2), std::max(1, fm.height())};
}

int QtHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    // In front of the window it speaks for, unless that is an icon (the host).
    HidesAfterLastFrame<QMessageBox> box(TransientOwner(BoxParent()));
    // Its size is fixed: a close button and no maximise button.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setWindowTitle(ToQt(caption));
    box.setText(ToQt(text));
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONASTERISK:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    struct B {
        QMessageBox::StandardButton q;
        int id;
    };
    std::vector<B> buttons;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT},
                       {QMessageBox::Retry, IDRETRY},
                       {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES},
                       {QMessageBox::No, IDNO},
                       {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            break;
        case MB_RETRYCANCEL:
            buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        default:
            buttons = {{QMessageBox::Ok, IDOK}};
            break;
    }
    for (const B& b : buttons) box.addButton(b.q);
    std::size_t def = ((type & MB_DEFMASK) >> 8);
    if (def < buttons.size()) box.setDefaultButton(buttons[def].q);
    // What the user typed or clicked during the exchange that opens the box was aimed at the
    // window the box now covers: it neither answers the box nor acts behind it.
    busy_->DropInterruptedInput();
    // The user closed a window during the work that ended just now: its boxes answer as
    // their close box would, unseen, and the close then acts.
    if (!LeaveAsked()) {
        KeyboardComesBack keyboard(BoxParent());
        box.exec();
    }
    QAbstractButton* clicked = LeaveAsked() ? nullptr : box.clickedButton();
    for (const B& b : buttons)
        if (clicked && box.standardButton(clicked) == b.q) return b.id;
    // Closed without a button: the answer of Cancel (or OK for a box with OK alone).
    for (const B& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    return buttons.size() == 1 ? IDOK : buttons.back().id;
}

QWidget* QtHost::BoxParent() const {
    // The active window while it is shown (a window closed a moment ago waits hidden for its
    // deletion and must not take a box along with it); while none is, the window that had the
    // keyboard last (a print dialog that closed a moment ago gave it back to the window it came
    // from, which the window system has not told yet); else the innermost modal run.
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    if (lastKeyboard_ && lastKeyboard_->isVisible() && !lastKeyboard_->isMinimized() &&
        !BlockerOf(lastKeyboard_))
        return lastKeyboard_;
    return modalStack_.empty() ? nullptr : modalStack_.back();
}

QWidget* QtHost::RunWindowOf(const QWidget* owner) const {
    for (auto it = modalRuns_.rbegin(); it != modalRuns_.rend(); ++it)
        if (it->owner == owner) return it->window;
    return nullptr;
}

QWidget* QtHost::BlockerOf(const QWidget* window) const {
    if (!window) return nullptr;
    QWidget* blocker = RunWindowOf(window);
    // A message box over the dialog that blocks this window: the box is the one to go to.
    for (std::size_t hops = 0; blocker && hops < modalRuns_.size(); ++hops) {
        QWidget* next = RunWindowOf(blocker);
        if (!next) break;
        blocker = next;
    }
    return blocker;
}

namespace {

// True when the window manager keeps `window` in front of `owner` (transient for it, or for a
// window transient for it).
bool KeptInFrontOf(const QWidget* window, const QWidget* owner) {
    const QWindow* target = owner->windowHandle();
    for (const QWindow* w = window->windowHandle(); w && target; w = w->transientParent())
        if (w->transientParent() == target) return true;
    return false;
}

}  // namespace

void QtHost::BringRunsToFront(const QWidget* window) {
    QWidget* front = nullptr;
    for (std::size_t hops = 0; hops < modalRuns_.size(); ++hops) {
        QWidget* next = RunWindowOf(window);
        if (!next) break;
        if (next->isMinimized()) next->showNormal();
        front = next;
        window = next;
    }
    if (!front) return;
    QWidget* keyboard = KeyboardWindowOver(front);
    if (keyboard->isMinimized()) keyboard->showNormal();
    front->raise();
    if (keyboard != front) keyboard->raise();
    keyboard->activateWindow();
}

namespace {

// A window that goes with the keyboard (a data view closed by Esc or its Close button) gives it
// back to the window it belongs to (its transient parent), or to the modal run that blocks
// that one: without a window manager nothing else does, and the keys would go to the window
// under the pointer only.
void KeyboardBackToOwner(const QtHost& host, QWidget& gone) {
    const QWindow* handle = gone.windowHandle();
    const QWindow* parent = handle ? handle->transientParent() : nullptr;
    QWidget* back = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (parent && w->windowHandle() == parent) back = w;
    if (QWidget* blocker = host.BlockerOf(back)) back = blocker;
    if (back && back->isVisible() && !back->isMinimized()) back->activateWindow();
}

}  // namespace

QWidget* QtHost::KeyboardWindowOver(QWidget* front) const {
    // A window the run's window owns keeps the keyboard it had: restoring the program does not
    // hand the user's keys to another window than the one she left.
    if (lastKeyboard_ && lastKeyboard_ != front && lastKeyboard_->isVisible() &&
        KeptInFrontOf(lastKeyboard_, front) && !BlockerOf(lastKeyboard_))
        return lastKeyboard_;
    return front;
}

bool QtHost::WindowsCanBeIcons() {
    // Wayland's shell lets a client ask that a window be minimised, but has no minimised state
    // to tell it back: Qt reports the window normal at once, whatever the compositor did.
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith("wayland")) return false;
    // On an X server only a window manager makes a window an icon: without one, a window
    // asked to start as an icon shows as a normal window (the host, blank, for the whole run).
    return platform != "xcb" || WindowManagerRunsOnX();
}

bool QtHost::IconStaysUnshown(const QWidget* owner) {
    // A run whose window blocks another one is shown, an icon or not: it is the user's way on.
    return !WindowsCanBeIcons() && !owner;
}

bool QtHost::StaysIconWhileBlocked(const QWidget* window) const {
    // Where the platform never reports an icon, a window reported normal is no restore by the
    // user: asking again to minimise it would ask for ever.
    if (!WindowsCanBeIcons()) return false;
    const QWidget* run = RunWindowOf(window);
    return run && !KeptInFrontOf(run, window);
}

void QtHost::KeyboardTakenBy(QWidget* window) {
    if (window && !window->isMinimized() && !BlockerOf(window)) lastKeyboard_ = window;
}

int QtHost::RunModalWindow(QDialog& window, QWidget* owner) {
    if (!modalFilter_ && qApp) {
        modalFilter_ = std::make_unique<ModalFilter>(*this);
        qApp->installEventFilter(modalFilter_.get());
        InstallHeldKeyRule();  // sees the keys before the runs' filter drops them
    }
    QPointer<QDialog> alive(&window);
    QPointer<QWidget> ownerAlive(owner);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    if (owner == &window) owner = nullptr;
    modalRuns_.push_back({&window, owner});
    // Not Qt's own modality: that blocks every window the owner owns as well (the data views
    // of the sheet), where a modal run of the desktop disables its owner only.
    window.setWindowModality(Qt::NonModal);
    if (!window.isVisible() && !(window.isMinimized() && IconStaysUnshown(owner))) window.show();
    if (!window.isMinimized()) {
        window.raise();
        window.activateWindow();
    }
    if (!finished) loop.exec();
    for (auto it = modalRuns_.end(); it != modalRuns_.begin();) {
        --it;
        if (it->window == &window) {
            modalRuns_.erase(it);
            break;
        }
    }
    // The owner takes input again and, as it gets back the keyboard, the user's keys.
    if (ownerAlive && ownerAlive->isVisible() && !ownerAlive->isMinimized() &&
        !BlockerOf(ownerAlive))
        ownerAlive->activateWindow();
    return alive ? alive->result() : QDialog::Rejected;
}

QWidget* QtHost::TransientOwner(QWidget* owner) {
    return owner && !(owner->windowState() & Qt::WindowMinimized) ? owner : nullptr;
}

QWidget* QtHost::OwnerWindow(const Dialog& dialog) const {
    if (const Dialog* parent = dialog.GetParent())
        if (QWidget* w = WidgetOf(*parent)) return w->window();
    // A window without a parent belongs to the innermost modal run (as a dialog without an
    // owner window belongs to the window the program is busy with).
    return modalStack_.empty() ? nullptr : modalStack_.back();
}

int QtHost::RunModal(Dialog& dialog) {
    dialog.InitializeWindow();
    if (!dialog.IsEnded()) {
        // The run blocks its owner only: windows the owner or this window opened without a
        // modal run of their own (the data views of the sheet) stay usable.
        QWidget* owner = OwnerWindow(dialog);
        auto* w = new TopWindow(*this, dialog, TransientOwner(owner));
        windows_[&dialog] = w;
        // A minimised window (the host) is mapped as an icon: the state is set on the native
        // window before it is shown, where it becomes the initial state the window manager
        // maps it in, so no normal window shows for a moment. Where the platform has no icon
        // state, the host stays unshown (IconStaysUnshown), minimised for Qt alone.
        const bool unshown = dialog.IsIconic() && IconStaysUnshown(owner);
        if (dialog.IsIconic()) {
            if (!unshown) w->winId();
            w->setWindowState(Qt::WindowMinimized);
        }
        if (unshown) QTimer::singleShot(0, context_.get(), [] { LoadCursorOffScreen(); });
        if (modalHook_) {
            std::weak_ptr<int> alive = dialog.AliveToken();
            QTimer::singleShot(0, w, [this, &dialog, alive] {
                if (alive.lock() && modalHook_ && !dialog.IsEnded()) modalHook_(dialog);
            });
        }
        if (prepareWidgets_) {
            prepareWidgets_ = false;
            const std::string fontName = dialog.Template().fontName;
            const int pointSize = dialog.Template().fontPointSize;
            new AfterFirstPaint(*w, context_.get(), [this, fontName, pointSize] {
                PrepareWidgets(fontName, pointSize);
            });
        }
        modalStack_.push_back(w);
        if (!dialog.IsEnded()) RunModalWindow(*w, owner);
        modalStack_.erase(std::find(modalStack_.begin(), modalStack_.end(), w));
    }
    int result = dialog.GetResult();
    dialog.TeardownWindow();  // may delete the dialog
    return result;
}

void QtHost::ShowModeless(Dialog& dialog) {
    dialog.InitializeWindow();
    if (!dialog.IsWindowCreated() || windows_.count(&dialog)) return;
    // A modeless window stays in front of its owner whatever the owner's state (a data view
    // opened while the sheet is minimised comes back with it).
    auto* w = new TopWindow(*this, dialog, OwnerWindow(dialog));
    windows_[&dialog] = w;
    if (dialog.IsIconic()) {
        w->showMinimized();
        return;
    }
    w->show();
    // A window that opens takes the keyboard, with a window manager or without one.
    w->raise();
    w->activateWindow();
}

void QtHost::CloseWindow(Dialog& dialog) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.dialog == &dialog) {
            it->second->stop();
            it->second->deleteLater();
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    auto w = windows_.find(&dialog);
    if (w != windows_.end()) {
        TopWindow* win = w->second;
        windows_.erase(w);
        const bool hadKeyboard = QApplication::activeWindow() == win;
        win->Detach();
        win->hide();
        win->deleteLater();
        if (hadKeyboard) KeyboardBackToOwner(*this, *win);
    }
    auto p = widgets_.find(&dialog);
    if (p != widgets_.end()) {
        if (auto* area = dynamic_cast<ClientArea*>(p->second)) area->Detach();
        widgets_.erase(&dialog);
    }
}

void QtHost::EndModal(Dialog& dialog, int result) {
    auto w = windows_.find(&dialog);
    if (w != windows_.end()) w->second->done(result);
}

void QtHost::RegisterWidget(const Dialog& dialog, QWidget* widget) { widgets_[&dialog] = widget; }
void QtHost::UnregisterWidget(const Dialog& dialog) { widgets_.erase(&dialog); }

QWidget* QtHost::WidgetOfControl(const Control& control) {
    auto* binding = dynamic_cast<Binding*>(control.GetView());
    return binding ? binding->widget() : nullptr;
}

QWidget* QtHost::WidgetOf(const Dialog& dialog) const {
    auto w = windows_.find(&dialog);
    if (w != windows_.end()) return w->second;
    auto p = widgets_.find(&dialog);
    return p == widgets_.end() ? nullptr : p->second;
}

QImage QtHost::Grab(Dialog& dialog) {
    QWidget* w = WidgetOf(dialog);
    bool temporary = false;
    if (!w && !dialog.IsWindowCreated() && dialog.HasTemplate()) {
        dialog.Create();
        w = WidgetOf(dialog);
        temporary = true;
    }
    QImage image;
    if (w) {
        w->ensurePolished();
        QCoreApplication::processEvents();
        image = w->grab().toImage();
    }
    if (temporary) dialog.DestroyWindow();
    return image;
}

bool QtHost::GrabToPng(Dialog& dialog, const std::string& path) {
    QImage image = Grab(dialog);
    return !image.isNull() && image.save(ToQt(path), "PNG");
}

void QtHost::SetModalHook(std::function<void(Dialog&)> hook) { modalHook_ = std::move(hook); }

void QtHost::PrepareWidgets(const std::string& fontName, int pointSize) {
    DialogTemplate tmpl;
    tmpl.cx = 200;
    tmpl.cy = 120;
    tmpl.fontName = fontName;
    tmpl.fontPointSize = pointSize;
    // The kinds whose first widget costs most; a label or a check box costs little anyway.
    constexpr ControlType kinds[] = {ControlType::GroupBox, ControlType::ComboBox,
                                     ControlType::ReportList, ControlType::Edit,
                                     ControlType::Button};
    int y = 0;
    for (ControlType kind : kinds) {
        ControlTemplate c;
        c.type = kind;
        c.x = 4;
        c.y = y += 12;
        c.cx = 100;
        c.cy = 10;
        c.text = "&Text";
        tmpl.controls.push_back(c);
    }
    Dialog dialog(tmpl);
    dialog.BuildWindow(DialogBaseUnits(fontName, pointSize));
    ClientArea area(*this, dialog, nullptr);
    area.ensurePolished();
    for (QWidget* child : area.findChildren<QWidget*>()) child->sizeHint();
    // A list's header measures its titles in the bold face of its font.
    QFont bold = area.font();
    bold.setBold(true);
    QFontMetrics(bold).horizontalAdvance(QStringLiteral("Text"));
}

void QtHost::LoadCursorOffScreen() {
    // The first window shown on an X server loads the pointer's cursor (the cursor theme and
    // the X server's cursor extensions: some 26 round trips to the server), which Qt keeps for
    // every later window. The host, an icon, is that window where a window manager runs;
    // where none does the host stays unshown and the sheet would load it on its way to the
    // screen. A window made here and never mapped loads it while the host waits for its sheet;
    // nothing shows.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    auto shown = [](const QWidget* w) { return w->isVisible(); };
    if (std::any_of(windows.begin(), windows.end(), shown)) return;
    QWidget unmapped;
    unmapped.winId();
    if (QWindow* window = unmapped.windowHandle()) window->setCursor(unmapped.cursor());
}

int QtHost::RunFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!icons_) icons_ = std::make_unique<StyleIconProvider>();
    dialog.setIconProvider(icons_.get());
    if (fileDialogHook_)
        QTimer::singleShot(0, &dialog, [this, &dialog] { fileDialogHook_(dialog); });
    busy_->DropInterruptedInput();
    KeyboardComesBack keyboard(BoxParent());
    return dialog.exec();
}

std::optional<std::string> QtHost::ChooseOpenFile(const FileDialogOptions& o) {
    const QString filters = QtFileFilter(o.filter);
    HidesAfterLastFrame<QFileDialog> dialog(BoxParent(), ToQt(o.title), StartPath(o), filters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString selected = SelectedFilter(o, filters);
    if (!selected.isEmpty()) dialog.selectNameFilter(selected);
    if (RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FromQt(dialog.selectedFiles().first());
}

std::optional<std::string> QtHost::ChooseSaveFile(const FileDialogOptions& o) {
    const QString filters = QtFileFilter(o.filter);
    HidesAfterLastFrame<QFileDialog> dialog(BoxParent(), ToQt(o.title), StartPath(o), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!o.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString selected = SelectedFilter(o, filters);
    if (!selected.isEmpty()) dialog.selectNameFilter(selected);
    if (RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    std::string p = FromQt(dialog.selectedFiles().first());
    std::size_t slash = p.rfind('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (!o.defaultExt.empty() && name.find('.') == std::string::npos) p += "." + o.defaultExt;
    return p;
}

std::optional<std::string> QtHost::ChooseFolder(const std::string& title,
                                                const std::string& initialFolder) {
    HidesAfterLastFrame<QFileDialog> dialog(BoxParent(), ToQt(title), ToQt(initialFolder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FromQt(dialog.selectedFiles().first());
}

bool QtHost::SetClipboardText(const std::string& text) {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return false;
    c->setText(ToQt(text));
    return true;
}

std::string QtHost::GetClipboardText() {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? FromQt(c->text()) : std::string();
}

bool QtHost::SetClipboardImage(const Image& image) {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c || image.IsNull()) return false;
    c->setImage(ToQImage(image));
    return true;
}

PrintResult QtHost::Print(const PrintJob& job) {
    if (job.pages.empty()) return PrintResult::Failed;
    PrintFunction* print = LoadPrintFunction();
    if (print == nullptr) return PrintResult::Failed;
    // A window's page is its picture as it stands now, before a print dialog covers it.
    std::vector<QImage> pictures(job.pages.size());
    for (std::size_t i = 0; i < job.pages.size(); ++i)
        if (QWidget* window = job.pages[i].window ? WidgetOf(*job.pages[i].window) : nullptr)
            pictures[i] = window->grab().toImage();
    PrinterJob printerJob;
    printerJob.title = ToQt(job.title);
    printerJob.landscape = job.landscape;
    printerJob.pdfPath = ToQt(pdfPath_);
    printerJob.toDefaultPrinter = job.toDefaultPrinter;
    printerJob.dialogParent = BoxParent();
    printerJob.pageCount = static_cast<int>(job.pages.size());
    printerJob.drawPage = [&job, &pictures](QPainter& painter, int index, const QRect& page,
                                            int dpi) {
        const PrintPage& p = job.pages[static_cast<std::size_t>(index)];
        const QImage& picture = pictures[static_cast<std::size_t>(index)];
        if (!picture.isNull()) {
            painter.drawImage(QRect(QPoint(0, 0), page.size()), picture);  // the whole area
        } else if (p.draw) {
            QtCanvas canvas(painter, page.width(), page.height(), dpi);
            p.draw(canvas);
        } else if (!p.image.IsNull()) {
            QImage img = ToQImage(p.image);
            QSize s = img.size().scaled(page.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(QPoint(0, 0), s), img);
        }
    };
    KeyboardComesBack keyboard(printerJob.dialogParent);
    return print(printerJob);
}

void QtHost::SetTimer(Dialog& dialog, unsigned id, unsigned milliseconds) {
    TimerKey key{&dialog, id};
    QTimer*& t = timers_[key];
    if (!t) {
        t = new QTimer();
        std::weak_ptr<int> alive = dialog.AliveToken();
        Dialog* d = &dialog;
        QObject::connect(t, &QTimer::timeout, t, [this, d, alive, id] {
            busy_->RunOrHoldTick(d, id, [this, d, alive, id] {
                if (alive.lock() && timers_.count({d, id})) d->DispatchTimer(id);
            });
        });
        // Due when asked for: a coarse timer may be late by a twentieth of its time.
        t->setTimerType(Qt::PreciseTimer);
    }
    t->start(static_cast<int>(std::max(1u, milliseconds)));
}

void QtHost::KillTimer(Dialog& dialog, unsigned id) {
    auto it = timers_.find({&dialog, id});
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void QtHost::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void QtHost::EndWaitCursor() {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool QtHost::ShellOpen(const std::string& path) {
    // Started with its argument list: the path never passes through a shell; a relative name
    // that starts with '-' gets "./" so the opener cannot read it as an option. The opener and
    // the viewer it starts live on by themselves: closing the program leaves them open.
    std::string target = (!path.empty() && path[0] == '-') ? "./" + path : path;
    return platform::StartDetached({"xdg-open", target});
}

void QtHost::Post(std::function<void()> work) { posted_->Add(std::move(work)); }

void QtHost::RunKeepingWindowsPainted(const std::function<void()>& call) {
    busy_->RunCallKeepingWindowsPainted(call);
}

void QtHost::HoldPageWorkDuring(const std::function<void()>& wait) {
    busy_->HoldPageWorkDuring(wait);
}

void QtHost::PaintKeepingInput() { busy_->PaintKeepingInput(); }

void RunWhileWindowsPainted(const std::function<void()>& call) {
    auto* host = HasHost() ? dynamic_cast<QtHost*>(&GetHost()) : nullptr;
    QCoreApplication* application = QCoreApplication::instance();
    if (host == nullptr || application == nullptr ||
        QThread::currentThread() != application->thread()) {
        call();
        return;
    }
    host->RunKeepingWindowsPainted(call);
}

void PaintWindowsWhileBusy() {
    auto* host = HasHost() ? dynamic_cast<QtHost*>(&GetHost()) : nullptr;
    QCoreApplication* application = QCoreApplication::instance();
    if (host == nullptr || application == nullptr ||
        QThread::currentThread() != application->thread())
        return;
    host->PaintKeepingInput();
}

bool PaintsWindowsHere() {
    QCoreApplication* application = QCoreApplication::instance();
    return HasHost() && dynamic_cast<QtHost*>(&GetHost()) != nullptr && application != nullptr &&
           QThread::currentThread() == application->thread();
}

bool ExchangeEndRequested() {
    if (!PaintsWindowsHere()) return false;
    return static_cast<QtHost&>(GetHost()).LeaveAsked();
}

void KeepClosesWaiting(bool wait) {
    if (PaintsWindowsHere()) static_cast<QtHost&>(GetHost()).KeepClosesWaiting(wait);
}

void DropInputOfFailedExchange() {
    if (PaintsWindowsHere()) static_cast<QtHost&>(GetHost()).DropInputOfFailedExchange();
}

void QtHost::PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

namespace {

// Qt lists the installed fonts (a few milliseconds of fontconfig queries) the first time a
// text is measured, on the user-interface thread, just before the first window can be laid
// out. Listed on a thread of its own as soon as the application object exists, the list is
// ready by the time the settings are read and the first dialog measures its font: the font
// database locks itself, so the first measure simply finds it filled. The thread then measures
// the templates' default font once: Qt keeps the fallback fonts it sorts out for a family for
// every thread, and the code and font file it reads are then in memory, so the first dialog's
// measure of that font (on the user-interface thread, whose own font engine it still makes)
// takes less.
std::jthread ListFontsAside() {
    return std::jthread([] {
        QFontDatabase::families();
        const DialogTemplate defaults;
        QtHost::BaseUnitsOf(QtHost::DialogFont(defaults.fontName, defaults.fontPointSize));
    });
}

}  // namespace

int RunQtApplication(Application& app, int argc, char** argv) {
    // The first text a window measures makes Qt load fontconfig's configuration and the list
    // of installed fonts, a few milliseconds of reading and parsing. Loaded here, on a thread
    // of its own, it is ready by the time Qt has connected to the display; Qt then finds it
    // loaded.
    std::thread fonts([] { FcInit(); });
    QApplication qapp(argc, argv);
    fonts.join();
    const std::jthread fontList = ListFontsAside();  // ends before the application object
    // Numbers in files and on screen use the C locale, whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    QtHost host;
    host.PrepareWidgetsWhenIdle();
    return RunApplication(app, host, argc, argv);
}

}  // namespace platform::qt
