#include "platform/excel/calc/Office.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>

#include "platform/base/ChildProcess.h"
#include "platform/excel/calc/UnoText.h"

namespace platform::excel::calc {

namespace {

// The exit codes by which Calc asks its launcher to start it again.
constexpr int kRestart = 79;
constexpr int kRestartAfterUpdate = 81;

// The folder of the LibreOffice program that `soffice` on PATH belongs to, and its launcher.
struct Installation {
    std::string launcher;
    std::string programFolder;
};

std::optional<Installation> FindInstallation() {
    for (const std::string& found : platform::ProgramsOnPath("soffice")) {
        const std::filesystem::path candidate = found;
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(candidate, ec);
        if (ec) continue;
        const std::filesystem::path program = real.parent_path();
        if (!std::filesystem::exists(program / "unorc", ec)) continue;
        // Calc itself rather than its launcher script and splash process: a child of ours
        // that this program ends and reaps at once.
        const std::filesystem::path office = program / "soffice.bin";
        const bool direct = access(office.c_str(), X_OK) == 0;
        return Installation{direct ? office.string() : candidate.string(), program.string()};
    }
    return std::nullopt;
}

// The process's own UNO environment, with the connector and the bridge factory; made once.
Reference<css::uno::XComponentContext> LocalContext(const std::string& programFolder) {
    static std::mutex mutex;
    static Reference<css::uno::XComponentContext> context;
    std::lock_guard<std::mutex> lock(mutex);
    if (!context.is()) {
        // A Calc that ended (or was ended) leaves the UNO pipe without a reader: a write to it
        // must fail as an error the bridge reports, not end this program.
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            signal(SIGPIPE, SIG_IGN);
        }
        const std::optional<OUString> ini = FileUrl(programFolder + "/unorc");
        if (!ini) return {};
        // The office's unorc names its further type libraries (offapi) through the
        // fundamental bootstrap file, as the office's own start does.
        const std::string fundamental = "vnd.sun.star.pathname:" + programFolder + "/fundamentalrc";
        setenv("URE_BOOTSTRAP", fundamental.c_str(), 0);
        try {
            context = cppu::defaultBootstrap_InitialComponentContext(*ini);
        } catch (const css::uno::Exception&) {
            return {};
        } catch (const cppu::BootstrapException&) {
            return {};
        }
    }
    return context;
}

// The offices of this program that hold a profile, and what they were asked to open: what
// tells a lock of a Calc of this program's from one a killed Calc left.
std::mutex& OfficesMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<Office*>& Offices() {
    static std::vector<Office*> offices;
    return offices;
}

}  // namespace

sal_Int32 CountedConnection::read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) {
    const sal_Int32 n = pipe_->read(bytes, count);
    ++reads_;
    return n;
}

void CountedConnection::write(const css::uno::Sequence<sal_Int8>& bytes) {
    pipe_->write(bytes);
    ++writes_;
}

Watchdog::Watchdog() : thread_([this] { Run(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Watchdog::Arm(pid_t group, std::chrono::steady_clock::time_point deadline) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        group_ = group;
        deadline_ = deadline;
        // The thread wakes by itself at the time it waits for, and then waits for the deadline
        // armed meanwhile: it is woken only for an earlier one, so a call made every few
        // milliseconds costs it no wakeup.
        wake = !waitingUntil_ || deadline < *waitingUntil_;
    }
    if (wake) wake_.notify_one();
}

void Watchdog::Disarm() {
    std::lock_guard<std::mutex> lock(mutex_);
    deadline_.reset();
}

void Watchdog::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (deadline_ && std::chrono::steady_clock::now() >= *deadline_) {
            if (group_ > 0) {
                kill(-group_, SIGKILL);
                kill(group_, SIGKILL);
            }
            fired_ = true;
            deadline_.reset();
            continue;
        }
        waitingUntil_ = deadline_;
        if (waitingUntil_) {
            wake_.wait_until(lock, *waitingUntil_);
        } else {
            wake_.wait(lock);
        }
        waitingUntil_.reset();
    }
}

Office::~Office() {
    Wait([this] { End(); });
    std::lock_guard<std::mutex> lock(OfficesMutex());
    Offices().erase(std::remove(Offices().begin(), Offices().end(), this), Offices().end());
}

void Office::End() {
    if (handedToUser_ && !dead_ && !bridgeEnded_->Ended()) {
        // The user's Calc lives on with the document windows it shows: only the connection
        // goes. One whose documents the user closed (it shows no window, or its Start Center,
        // which holds nothing of hers) ends as a Calc of the program's does.
        watchdog_.Arm(process_.Pid(), std::chrono::steady_clock::now() + kCallBound);
        const bool shown = ShowsADocument();
        if (shown) DisposeBridge();
        watchdog_.Disarm();
        if (shown && !watchdog_.Fired()) {
            process_.Detach();
            return;
        }
    }
    // The launcher, Calc and whatever they started are one process group: all are killed
    // first, and the application is gone only when the last of them is. With Calc gone the
    // bridge reads the end of the pipe and ends by itself.
    const pid_t group = process_.Pid();
    process_.Close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (bridge_.is() && !bridgeEnded_->Ended() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DisposeBridge();
    while (group > 0 && kill(-group, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    RemoveLocks();
}

bool Office::ShowsADocument() {
    Reference<css::frame::XFrames> frames;
    sal_Int32 count = 0;
    try {
        frames = Reference<css::frame::XFramesSupplier>(desktop_, UNO_QUERY_THROW)->getFrames();
        count = frames->getCount();
    } catch (const css::uno::Exception&) {
        return true;  // it cannot tell: the user's Calc is let go, as it always was
    }
    for (sal_Int32 i = 0; i < count; ++i) {
        try {
            Reference<css::frame::XFrame> frame;
            if (!(frames->getByIndex(i) >>= frame) || !frame.is()) continue;
            const Reference<css::awt::XWindow2> window(frame->getContainerWindow(), UNO_QUERY);
            if (!window.is() || !window->isVisible()) continue;
            // A document's frame has its model; the Start Center's has none.
            const Reference<css::frame::XController> controller = frame->getController();
            if (controller.is() && controller->getModel().is()) return true;
        } catch (const css::lang::DisposedException&) {
            return !bridgeEnded_->Ended();
        } catch (const css::uno::Exception&) {
            // A window closing meanwhile: the others tell.
        }
    }
    return false;
}

void Office::Enter() {
    if (dead_ || bridgeEnded_->Ended()) {
        Abandon();
        throw css::lang::DisposedException();
    }
    ++calls_;
}

void Office::Leave() {
    if (watchdog_.Fired() || bridgeEnded_->Ended()) Abandon();
}

bool Office::Start() {
    std::optional<Installation> installation;
    Reference<css::uno::XComponentContext> local;
    Wait([&] {
        installation = FindInstallation();
        if (installation) local = LocalContext(installation->programFolder);
    });
    if (!local.is() || !profile_.Take()) return false;
    {
        std::lock_guard<std::mutex> lock(OfficesMutex());
        Offices().push_back(this);
    }
    static std::atomic<int> counter{0};
    const std::string pipe =
        "varnix-calc-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    headless_ =
        (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
    const std::vector<std::string> argv{
        installation->launcher,
        headless_ ? "--headless" : "--invisible",
        "--nologo",
        "--nodefault",
        "--norestore",
        "--nolockcheck",
        "--accept=pipe,name=" + pipe + ";urp;",
        profile_.Argument(),
    };
    // Without a display no one can take Calc over: it ends with the program even when the
    // program is killed outright. On a display it may become the user's and outlive it.
    if (headless_) process_.EndWithStartingThread();
    if (!process_.Start(argv)) return false;

    // The whole start, connection included, is bounded: a Calc that does not answer in
    // time is ended. Calc asks to be started again after it set up a new profile: started
    // from this thread, as the first time.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    for (int restarts = 0;; ++restarts) {
        watchdog_.Arm(process_.Pid(), deadline);
        Connection connection = Connection::kFailed;
        Wait([&] { connection = Connect(local, pipe, deadline); });
        watchdog_.Disarm();
        if (connection == Connection::kRestartAsked && restarts < 2 && !watchdog_.Fired() &&
            process_.Start(argv)) {
            continue;
        }
        if (connection != Connection::kMade || watchdog_.Fired()) {
            Abandon();
            return false;
        }
        return true;
    }
}

Office::Connection Office::Connect(const Reference<css::uno::XComponentContext>& local,
                                   const std::string& pipe,
                                   std::chrono::steady_clock::time_point deadline) {
    try {
        const Reference<css::connection::XConnector> connector =
            css::connection::Connector::create(local);
        Reference<css::connection::XConnection> connection;
        while (!connection.is()) {
            try {
                connection = connector->connect(Ou("pipe,name=" + pipe));
            } catch (const css::connection::NoConnectException&) {
                process_.ReadAvailable();
                if (std::chrono::steady_clock::now() > deadline || watchdog_.Fired())
                    return Connection::kFailed;
                // Not armed while the process may be reaped and another one started.
                watchdog_.Disarm();
                if (process_.HasExited()) {
                    const int code = process_.ExitCode();
                    return code == kRestart || code == kRestartAfterUpdate
                               ? Connection::kRestartAsked
                               : Connection::kFailed;
                }
                watchdog_.Arm(process_.Pid(), deadline);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        connection_ = new CountedConnection(connection);
        bridge_ = css::bridge::BridgeFactory::create(local)->createBridge(
            OUString(), Ou("urp"), Reference<css::connection::XConnection>(connection_.get()),
            nullptr);
        Reference<css::lang::XComponent>(bridge_, UNO_QUERY_THROW)
            ->addEventListener(bridgeEnded_.get());
        const Reference<css::uno::XComponentContext> remote(
            bridge_->getInstance(Ou("StarOffice.ComponentContext")), UNO_QUERY_THROW);
        desktop_ = css::frame::Desktop::create(remote);
        context_ = remote;
    } catch (const css::uno::Exception&) {
        return Connection::kFailed;
    }
    return desktop_.is() ? Connection::kMade : Connection::kFailed;
}

void Office::Uses(const std::string& path) {
    const std::string document = std::filesystem::absolute(path).lexically_normal().string();
    std::lock_guard<std::mutex> lock(OfficesMutex());
    if (const std::optional<DocumentLock> found = ReadDocumentLock(document)) {
        // A lock of a profile a Calc of this program runs on, on a document that Calc was never
        // asked to open and the user cannot have opened in it (it is not hers): an earlier Calc
        // on the profile (ended when this program took it) was killed with the document open.
        // Any other lock of our profiles goes when no process on its profile ran when it was
        // written (a Calc handed to the user, or another program's, started since).
        const auto writer = std::find_if(Offices().begin(), Offices().end(), [&](Office* o) {
            return o->profile_.Wrote(*found);
        });
        const bool ours = writer != Offices().end();
        if (ours && !(*writer)->handedToUser_ && !(*writer)->Had(document)) {
            std::error_code ec;
            std::filesystem::remove(DocumentLockFile(document), ec);
        } else if (!ours || !(*writer)->Had(document)) {
            Profile::RemoveLeftBehind(document, *found);
        }
    }
    if (!Had(document)) documents_.push_back(document);
}

bool Office::Had(const std::string& document) const {
    return std::find(documents_.begin(), documents_.end(), document) != documents_.end();
}

void Office::RemoveLocks() {
    std::lock_guard<std::mutex> lock(OfficesMutex());
    for (const std::string& document : documents_) {
        const std::optional<DocumentLock> lock = ReadDocumentLock(document);
        std::error_code ec;
        if (lock && profile_.Wrote(*lock)) std::filesystem::remove(DocumentLockFile(document), ec);
    }
}

// Calc went away or stopped answering: it is ended and reaped now, and the office is dead.
void Office::Abandon() {
    if (dead_) return;
    dead_ = true;
    process_.Close();
    desktop_.clear();
    context_.clear();
    RemoveLocks();
}

void Office::DisposeBridge() {
    try {
        Reference<css::lang::XComponent> bridge(bridge_, UNO_QUERY);
        if (bridge.is()) bridge->dispose();
    } catch (const css::uno::Exception&) {
    }
    desktop_.clear();
    context_.clear();
    bridge_.clear();
}

}  // namespace platform::excel::calc
