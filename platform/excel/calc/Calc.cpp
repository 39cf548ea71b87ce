#include "platform/excel/calc/Calc.h"
#include "platform/excel/calc/CalcUno.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangesAccess.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include "platform/base/ChildProcess.h"
#include "platform/base/FileBytes.h"
#include "platform/base/ShellFolders.h"

namespace platform::excel::calc {

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

// How long a Calc start may take (a first start also creates the profile), how long a call
// that loads or stores a document may take, and how long any other call: far more than a
// healthy Calc needs, even on a loaded machine. A Calc that takes longer is ended.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kLoadBound = std::chrono::seconds(60);
constexpr auto kCallBound = std::chrono::seconds(10);
// The exit codes by which Calc asks its launcher to start it again.
constexpr int kRestart = 79;
constexpr int kRestartAfterUpdate = 81;
// Private profiles; one Calc process per profile at a time.
constexpr int kProfiles = 32;
// Excel's window states.
constexpr int kStateNormal = -4143;
constexpr int kStateMaximized = -4137;
constexpr int kStateMinimized = -4140;

OUString Ou(const std::string& text) {
    return OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}
std::string Utf8(const OUString& text) { return text.toUtf8().getStr(); }

// A local path as a file URL, every special character escaped.
std::optional<OUString> FileUrl(const std::string& path) {
    OUString url;
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    if (osl::FileBase::getFileURLFromSystemPath(Ou(absolute), url) != osl::FileBase::E_None) {
        return std::nullopt;
    }
    return url;
}

css::beans::PropertyValue Property(const char* name, const css::uno::Any& value) {
    css::beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// The whole text as a finite number, spaces around it allowed; else nothing.
std::optional<double> NumberOf(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string TextOf(double value) {
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

// "B2" -> 0-based column 1, row 1.
bool ParseCellAddress(const std::string& address, sal_Int32& column, sal_Int32& row) {
    std::size_t i = 0;
    long c = 0;
    while (i < address.size() && address[i] >= 'A' && address[i] <= 'Z' && c < 100000) {
        c = c * 26 + (address[i] - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == address.size() || address[i] == '0') return false;
    long r = 0;
    for (; i < address.size(); ++i) {
        if (address[i] < '0' || address[i] > '9' || r > 10000000) return false;
        r = r * 10 + (address[i] - '0');
    }
    column = static_cast<sal_Int32>(c - 1);
    row = static_cast<sal_Int32>(r - 1);
    return true;
}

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

// The processes whose arguments hold `profileArgument`: the Calc running on that profile.
std::vector<pid_t> ProcessesOn(const std::string& profileArgument) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline =
            platform::ReadFileBytes((entry.path() / "cmdline").string()).value_or("");
        std::size_t start = 0;
        while (start < cmdline.size()) {
            std::size_t end = cmdline.find('\0', start);
            if (end == std::string::npos) end = cmdline.size();
            if (cmdline.compare(start, end - start, profileArgument) == 0) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

// The argument that puts Calc on a profile folder; nothing when the folder has no URL.
std::optional<std::string> ProfileArgument(const std::filesystem::path& folder) {
    const std::optional<OUString> url = FileUrl(folder.string());
    if (!url) return std::nullopt;
    return "-env:UserInstallation=" + Utf8(*url);
}

// A private profile folder under the user's cache folder, held by a lock file while a program
// of ours uses it. A Calc handed to the user outlives the program on its profile: a mark beside
// the lock says so, and that profile is left to her Calc for as long as it runs.
class Profile {
public:
    ~Profile() {
        if (fd_ >= 0) close(fd_);
    }
    bool Take() {
        const std::filesystem::path base =
            std::filesystem::path(platform::UserCacheFolder()) / "varnix/calc";
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        for (int k = 0; k < kProfiles; ++k) {
            const std::string name = "profile-" + std::to_string(k);
            const std::filesystem::path lockFile = base / (name + ".lock");
            const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) continue;
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                close(fd);
                continue;
            }
            const std::filesystem::path folder = base / name;
            const std::optional<std::string> argument = ProfileArgument(folder);
            const std::filesystem::path userMark = base / (name + ".user");
            const std::vector<pid_t> running =
                argument ? ProcessesOn(*argument) : std::vector<pid_t>{};
            if (!argument || (!running.empty() && std::filesystem::exists(userMark, ec))) {
                close(fd);  // the user's Calc, or no profile to be had here
                continue;
            }
            // A Calc left running by a program of ours that died before handing it over: the
            // lock is ours, so no living program uses it.
            for (const pid_t pid : running) kill(pid, SIGKILL);
            std::filesystem::remove(userMark, ec);
            fd_ = fd;
            folder_ = folder;
            argument_ = *argument;
            userMark_ = userMark;
            // Calc's own lock from a process that was killed: the profile is ours now.
            std::filesystem::remove(folder_ / ".lock", ec);
            return true;
        }
        return false;
    }
    const std::string& Argument() const { return argument_; }
    // The Calc on this profile is the user's from now on.
    void MarkUsers() {
        const int fd = open(userMark_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) close(fd);
    }

private:
    int fd_ = -1;
    std::filesystem::path folder_;
    std::string argument_;
    std::filesystem::path userMark_;
};

// The pipe to Calc as the bridge uses it, counting the messages that cross it: each message
// the bridge sends is one write, each one it receives one read of its header and one of its
// body. A call waits for one reply, so the messages received count the round trips.
class CountedConnection final : public cppu::WeakImplHelper1<css::connection::XConnection> {
public:
    explicit CountedConnection(Reference<css::connection::XConnection> pipe)
        : pipe_(std::move(pipe)) {}

    sal_Int32 SAL_CALL read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) override {
        const sal_Int32 n = pipe_->read(bytes, count);
        ++reads_;
        return n;
    }
    void SAL_CALL write(const css::uno::Sequence<sal_Int8>& bytes) override {
        pipe_->write(bytes);
        ++writes_;
    }
    void SAL_CALL flush() override { pipe_->flush(); }
    void SAL_CALL close() override { pipe_->close(); }
    OUString SAL_CALL getDescription() override { return pipe_->getDescription(); }

    UnoTraffic Traffic() const { return {writes_.load(), reads_.load() / 2}; }

private:
    Reference<css::connection::XConnection> pipe_;
    std::atomic<long> writes_{0};
    std::atomic<long> reads_{0};
};

// Set when the object it listens to is disposed (here: the bridge, when the pipe ended).
class EndFlag final : public cppu::WeakImplHelper1<css::lang::XEventListener> {
public:
    void SAL_CALL disposing(const css::lang::EventObject&) override { ended_ = true; }
    bool Ended() const { return ended_; }

private:
    std::atomic<bool> ended_{false};
};

// Ends a Calc that does not answer in time. The user-interface thread arms it before a call
// into Calc and disarms it after; when the deadline passes first, this thread kills Calc's
// process group, the pipe ends, and the bridge fails the waiting call as a call to a Calc that
// went away. Killing under the mutex, only while armed, keeps it off a process already reaped.
class Watchdog {
public:
    Watchdog() : thread_([this] { Run(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Arm(pid_t group, std::chrono::steady_clock::time_point deadline) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            group_ = group;
            deadline_ = deadline;
        }
        wake_.notify_one();
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(mutex_);
        deadline_.reset();
    }
    bool Fired() const { return fired_; }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!deadline_) {
                wake_.wait(lock);
            } else if (wake_.wait_until(lock, *deadline_) == std::cv_status::timeout &&
                       deadline_ && std::chrono::steady_clock::now() >= *deadline_) {
                if (group_ > 0) {
                    kill(-group_, SIGKILL);
                    kill(group_, SIGKILL);
                }
                fired_ = true;
                deadline_.reset();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    pid_t group_ = -1;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// One Calc process and the UNO connection to it. Every call into it goes through a Call,
// which bounds it; a Calc found dead or too slow is abandoned: killed, reaped, and every later
// call fails at once.
class Office {
public:
    ~Office() {
        if (handedToUser_ && !dead_ && !bridgeEnded_->Ended()) {
            // The user's Calc lives on with her documents: only the connection goes.
            watchdog_.Arm(process_.Pid(), std::chrono::steady_clock::now() + kCallBound);
            DisposeBridge();
            watchdog_.Disarm();
            if (!watchdog_.Fired()) {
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
    }

    // One call into Calc (or a few that belong together), on the user-interface thread:
    // throws when Calc was found dead, and ends a Calc that takes longer than `bound`. When the
    // call failed because Calc is gone, Calc is abandoned and reaped on the way out.
    class Call {
    public:
        Call(Office& office, std::chrono::steady_clock::duration bound) : office_(office) {
            if (office_.dead_ || office_.bridgeEnded_->Ended()) {
                office_.Abandon();
                throw css::lang::DisposedException();
            }
            ++office_.calls_;
            office_.watchdog_.Arm(office_.process_.Pid(), std::chrono::steady_clock::now() + bound);
        }
        ~Call() {
            office_.watchdog_.Disarm();
            if (office_.watchdog_.Fired() || office_.bridgeEnded_->Ended()) office_.Abandon();
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        Office& office_;
    };

    bool Start() {
        const std::optional<Installation> installation = FindInstallation();
        if (!installation) return false;
        const Reference<css::uno::XComponentContext> local =
            LocalContext(installation->programFolder);
        if (!local.is() || !profile_.Take()) return false;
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
        // time is ended.
        const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
        watchdog_.Arm(process_.Pid(), deadline);
        const bool started = Connect(local, pipe, argv, deadline);
        watchdog_.Disarm();
        if (!started || watchdog_.Fired()) {
            Abandon();
            return false;
        }
        return true;
    }

    const Reference<css::frame::XDesktop2>& Desktop() const { return desktop_; }
    const Reference<css::uno::XComponentContext>& Context() const { return context_; }
    void DrainOutput() { process_.ReadAvailable(); }
    bool Headless() const { return headless_; }
    UnoTraffic Traffic() const { return connection_.is() ? connection_->Traffic() : UnoTraffic{}; }
    // How many calls were made so far: what Calc told stays true until the next one.
    unsigned long Calls() const { return calls_; }

    // The user has the instance (shown on a display, under her control): it outlives the
    // program, which then only lets it go.
    void HandToUser() {
        if (headless_ || handedToUser_) return;
        handedToUser_ = true;
        profile_.MarkUsers();
    }

private:
    bool Connect(const Reference<css::uno::XComponentContext>& local, const std::string& pipe,
                 const std::vector<std::string>& argv,
                 std::chrono::steady_clock::time_point deadline) {
        int restarts = 0;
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
                        return false;
                    // Not armed while the process may be reaped and another one started.
                    watchdog_.Disarm();
                    if (process_.HasExited()) {
                        // Calc asks to be started again after it set up a new profile.
                        const int code = process_.ExitCode();
                        if ((code != kRestart && code != kRestartAfterUpdate) || ++restarts > 2 ||
                            !process_.Start(argv)) {
                            return false;
                        }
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
            return false;
        }
        return desktop_.is();
    }

    // Calc went away or stopped answering: it is ended and reaped now, and the office is dead.
    void Abandon() {
        if (dead_) return;
        dead_ = true;
        process_.Close();
        desktop_.clear();
        context_.clear();
    }

    void DisposeBridge() {
        try {
            Reference<css::lang::XComponent> bridge(bridge_, UNO_QUERY);
            if (bridge.is()) bridge->dispose();
        } catch (const css::uno::Exception&) {
        }
        desktop_.clear();
        context_.clear();
        bridge_.clear();
    }

    Profile profile_;
    platform::ChildProcess process_;
    Watchdog watchdog_;
    rtl::Reference<CountedConnection> connection_;
    bool headless_ = true;  // no display: Calc runs without windows
    bool handedToUser_ = false;
    bool dead_ = false;
    unsigned long calls_ = 0;
    Reference<css::bridge::XBridge> bridge_;
    rtl::Reference<EndFlag> bridgeEnded_ = new EndFlag;
    Reference<css::frame::XDesktop2> desktop_;
    Reference<css::uno::XComponentContext> context_;
};

// A range of cells of one sheet by its 0-based bounds and the sheet's index.
struct Bounds {
    sal_Int32 column = 0;
    sal_Int32 row = 0;
    sal_Int32 lastColumn = 0;
    sal_Int32 lastRow = 0;
    sal_Int16 sheet = 0;
    bool Single() const { return column == lastColumn && row == lastRow; }
    bool operator==(const Bounds&) const = default;
};

Bounds BoundsOf(const css::table::CellRangeAddress& a) {
    return {a.StartColumn, a.StartRow, a.EndColumn, a.EndRow, a.Sheet};
}

// One spreadsheet document of an office, with what its controller offers. Calc is asked, never
// told to call back: a call of Calc's into this program while the program waits on Calc can
// meet Calc's own locks and never arrive. What a call learnt of the view (the selection, the
// active sheet, that the document is still open) holds for the calls that follow at once: no
// user acts between two calls so close, and every call is a round trip.
class Document {
public:
    std::shared_ptr<Office> office;
    Reference<css::frame::XModel> model;
    Reference<css::sheet::XSpreadsheetView> view;
    Reference<css::view::XSelectionSupplier> selection;
    Reference<css::sheet::XCellRangesAccess> cells;  // any cell by its sheet's index
    Reference<css::awt::XWindow> window;

    // Throws when the document was closed (the user closed its window: its cells then take
    // writes without a word); asks Calc unless a call just now showed the document open.
    void Check() {
        if (closed_) throw css::lang::DisposedException();
        if (AtOnce(openAt_)) return;
        try {
            if (!model->getCurrentController().is()) throw css::lang::DisposedException();
        } catch (const css::lang::DisposedException&) {
            closed_ = true;
            throw;
        }
        openAt_ = Clock::now();
    }
    // A call just now showed the document open, or closed it.
    void Open() { openAt_ = Clock::now(); }
    void Closed() { closed_ = true; }

    // The selection's bounds and object, read from Calc; when `again` and they were read by
    // the call just before, at once, that read.
    std::pair<Bounds, Reference<css::uno::XInterface>> Selected(bool again) {
        if (again && selected_ && selectedCall_ + 1 == office->Calls() && AtOnce(selectedAt_))
            return {*selected_, selectedObject_};
        selected_.reset();
        selectedObject_.clear();
        const css::uno::Any any = selection->getSelection();
        Reference<css::uno::XInterface> object;
        Bounds bounds;
        const Reference<css::sheet::XCellRangeAddressable> range(any, UNO_QUERY);
        if (range.is()) {
            object = range;
            bounds = BoundsOf(range->getRangeAddress());
        } else {
            // Several ranges: their first cell. Anything else (a shape) is no cell.
            const Reference<css::sheet::XSheetCellRanges> ranges(any, UNO_QUERY_THROW);
            const css::uno::Sequence<css::table::CellRangeAddress> all =
                ranges->getRangeAddresses();
            if (!all.hasElements()) throw css::uno::RuntimeException();
            bounds = BoundsOf(all[0]);
            bounds.lastColumn = bounds.column;
            bounds.lastRow = bounds.row;
        }
        Saw(bounds.sheet);
        selected_ = bounds;
        selectedObject_ = object;
        selectedCall_ = office->Calls();
        selectedAt_ = openAt_;
        return {bounds, object};
    }

    // The index of the sheet the user shows, asked of Calc unless a call just now told it.
    sal_Int16 ActiveSheet() {
        if (sheet_ && AtOnce(sheetAt_)) return *sheet_;
        const Reference<css::sheet::XCellRangeAddressable> sheet(view->getActiveSheet(),
                                                                 UNO_QUERY_THROW);
        Saw(sheet->getRangeAddress().Sheet);
        return *sheet_;
    }

    // The cell or range at `bounds`: the selection's own object when it is that range.
    Reference<css::uno::XInterface> At(const Bounds& bounds) {
        if (selected_ && *selected_ == bounds && selectedObject_.is() && AtOnce(selectedAt_))
            return selectedObject_;
        Reference<css::uno::XInterface> object;
        if (bounds.Single()) {
            object = cells->getCellByPosition(bounds.column, bounds.row, bounds.sheet);
        } else {
            object = cells->getCellRangeByPosition(bounds.column, bounds.row, bounds.lastColumn,
                                                   bounds.lastRow, bounds.sheet);
        }
        if (!object.is()) throw css::uno::RuntimeException();
        Open();
        return object;
    }

    // After a failed call: the next one asks Calc again.
    void Forget() {
        selected_.reset();
        selectedObject_.clear();
        sheet_.reset();
        openAt_ = {};
    }

private:
    using Clock = std::chrono::steady_clock;
    // How long what Calc told holds for the calls that follow.
    static constexpr auto kAtOnce = std::chrono::milliseconds(50);
    static bool AtOnce(Clock::time_point at) { return Clock::now() - at < kAtOnce; }

    void Saw(sal_Int16 sheet) {
        Open();
        sheet_ = sheet;
        sheetAt_ = openAt_;
    }

    bool closed_ = false;
    Clock::time_point openAt_{};
    std::optional<sal_Int16> sheet_;
    Clock::time_point sheetAt_{};
    std::optional<Bounds> selected_;
    Reference<css::uno::XInterface> selectedObject_;
    unsigned long selectedCall_ = 0;
    Clock::time_point selectedAt_{};
};

class CalcRange final : public Range {
public:
    // `object` is the cell or range at `bounds`; when empty it is taken when first needed.
    CalcRange(std::shared_ptr<Document> document, Reference<css::uno::XInterface> object,
              const Bounds& bounds)
        : document_(std::move(document)), object_(std::move(object)), bounds_(bounds) {}

    std::optional<int> Column() override { return bounds_.column + 1; }
    std::optional<int> Row() override { return bounds_.row + 1; }

    bool PutValue2(const std::string& text) override {
        try {
            const Office::Call call(*document_->office, kCallBound);
            const Reference<css::table::XCell>& cell = Cell();
            // Putting back what was just read from this range changes nothing: no call.
            if (lastRead_ && *lastRead_ == text) return true;
            lastRead_.reset();
            if (const std::optional<double> number = NumberOf(text)) {
                cell->setValue(*number);
            } else {
                cell->setFormula(OUString());  // empties the cell first, so text stays text
                if (!text.empty()) {
                    Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->setString(Ou(text));
                }
            }
            return true;
        } catch (const css::uno::Exception&) {
            document_->Forget();
            return false;
        }
    }

    std::optional<std::string> Value2() override {
        lastRead_.reset();
        try {
            const Office::Call call(*document_->office, kCallBound);
            const Reference<css::table::XCell>& cell = Cell();
            switch (cell->getType()) {
                case css::table::CellContentType_EMPTY:
                    lastRead_ = std::string();
                    break;
                case css::table::CellContentType_VALUE:
                    lastRead_ = TextOf(cell->getValue());
                    break;
                default:
                    lastRead_ =
                        Utf8(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
            }
            return lastRead_;
        } catch (const css::uno::Exception&) {
            document_->Forget();
            return std::nullopt;
        }
    }

    bool Select() override {
        try {
            const Office::Call call(*document_->office, kCallBound);
            document_->Check();
            if (!object_.is()) object_ = document_->At(bounds_);
            return document_->selection->select(css::uno::Any(object_));
        } catch (const css::uno::Exception&) {
            document_->Forget();
            return false;
        }
    }

private:
    // The range's first cell; throws when the document went away.
    const Reference<css::table::XCell>& Cell() {
        document_->Check();
        if (!cell_.is()) {
            if (!object_.is()) object_ = document_->At(bounds_);
            cell_.set(object_, UNO_QUERY);
            if (!cell_.is()) {
                cell_ = Reference<css::table::XCellRange>(object_, UNO_QUERY_THROW)
                            ->getCellByPosition(0, 0);
            }
        }
        if (!cell_.is()) throw css::uno::RuntimeException();
        return cell_;
    }

    std::shared_ptr<Document> document_;
    Reference<css::uno::XInterface> object_;
    Reference<css::table::XCell> cell_;
    Bounds bounds_;
    std::optional<std::string> lastRead_;  // what Value2 read last, until the next put
};

// The document's active sheet, whichever the user switched to.
class CalcWorksheet final : public Worksheet {
public:
    explicit CalcWorksheet(std::shared_ptr<Document> document) : document_(std::move(document)) {}

    std::shared_ptr<Range> GetRange(const std::string& first, const std::string& last) override {
        try {
            const Office::Call call(*document_->office, kCallBound);
            document_->Check();
            Bounds bounds;
            if (first == last && ParseCellAddress(first, bounds.column, bounds.row)) {
                bounds.lastColumn = bounds.column;
                bounds.lastRow = bounds.row;
                bounds.sheet = document_->ActiveSheet();
                return std::make_shared<CalcRange>(document_, document_->At(bounds), bounds);
            }
            const Reference<css::table::XCellRange> range =
                document_->view->getActiveSheet()->getCellRangeByName(
                    Ou(first == last ? first : first + ":" + last));
            const css::table::CellRangeAddress address =
                Reference<css::sheet::XCellRangeAddressable>(range, UNO_QUERY_THROW)
                    ->getRangeAddress();
            return std::make_shared<CalcRange>(document_, range, BoundsOf(address));
        } catch (const css::uno::Exception&) {
            document_->Forget();
            return nullptr;
        }
    }

private:
    std::shared_ptr<Document> document_;
};

class CalcSheets final : public Sheets {
public:
    CalcSheets(std::shared_ptr<Document> document, Reference<css::sheet::XSpreadsheets> sheets)
        : document_(std::move(document)), sheets_(std::move(sheets)) {}

private:
    std::shared_ptr<Document> document_;
    Reference<css::sheet::XSpreadsheets> sheets_;
};

class CalcWorkbook final : public Workbook {
public:
    explicit CalcWorkbook(std::shared_ptr<Document> document) : document_(std::move(document)) {}

    std::shared_ptr<Sheets> GetSheets() override {
        try {
            const Office::Call call(*document_->office, kCallBound);
            document_->Check();
            const Reference<css::sheet::XSpreadsheetDocument> book(document_->model,
                                                                   UNO_QUERY_THROW);
            return std::make_shared<CalcSheets>(document_, book->getSheets());
        } catch (const css::uno::Exception&) {
            return nullptr;
        }
    }

private:
    std::shared_ptr<Document> document_;
};

// What the workbooks and the application share: the office and its current document.
struct Session {
    std::shared_ptr<Office> office;
    std::shared_ptr<Document> document;
    bool visible = false;
    bool userControl = false;

    // Shown on a display and under the user's control: the user's from now on.
    void HandOverWhenTheUsers() {
        if (visible && userControl && document && !office->Headless()) office->HandToUser();
    }
};

class CalcWorkbooks final : public Workbooks {
public:
    explicit CalcWorkbooks(std::shared_ptr<Session> session) : session_(std::move(session)) {}

    std::shared_ptr<Workbook> Add() override { return Load(Ou("private:factory/scalc"), false); }
    std::shared_ptr<Workbook> Open(const std::string& path) override {
        const std::optional<OUString> url = FileUrl(path);
        return url ? Load(*url, true) : nullptr;
    }

private:
    std::shared_ptr<Workbook> Load(const OUString& url, bool file) {
        Reference<css::lang::XComponent> component;
        try {
            const Office::Call call(*session_->office, kLoadBound);
            try {
                session_->office->DrainOutput();
                const css::beans::PropertyValue hidden = Property("Hidden", css::uno::Any(true));
                const css::uno::Sequence<css::beans::PropertyValue> arguments(&hidden, 1);
                component = session_->office->Desktop()->loadComponentFromURL(url, Ou("_blank"), 0,
                                                                              arguments);
                auto document = std::make_shared<Document>();
                document->office = session_->office;
                document->model.set(component, UNO_QUERY_THROW);
                // A file that loads as something other than a spreadsheet is no workbook, nor
                // is a damaged one that Calc could only read as plain text.
                const Reference<css::sheet::XSpreadsheetDocument> book(component,
                                                                       UNO_QUERY_THROW);
                if (LoadedAsText(document->model)) throw css::uno::RuntimeException();
                document->cells.set(book->getSheets(), UNO_QUERY_THROW);
                const Reference<css::frame::XController> controller =
                    document->model->getCurrentController();
                document->view.set(controller, UNO_QUERY_THROW);
                document->selection.set(controller, UNO_QUERY_THROW);
                document->window = controller->getFrame()->getContainerWindow();
                // Calc takes a file's stored view (the active cell of an .xls) only when its
                // window is first shown; without a display the window is shown once and hidden.
                if (file && session_->office->Headless()) {
                    document->window->setVisible(true);
                    document->window->setVisible(false);
                }
                session_->document = document;
                if (session_->visible && !session_->office->Headless())
                    document->window->setVisible(true);
                session_->HandOverWhenTheUsers();
                return std::make_shared<CalcWorkbook>(document);
            } catch (const css::uno::Exception&) {
                Close(component);
                throw;
            }
        } catch (const css::uno::Exception&) {
            return nullptr;
        }
    }

    static bool LoadedAsText(const Reference<css::frame::XModel>& model) {
        for (const css::beans::PropertyValue& p : model->getArgs()) {
            OUString filter;
            if (p.Name == "FilterName" && (p.Value >>= filter)) return filter.startsWith("Text");
        }
        return false;
    }

    static void Close(const Reference<css::lang::XComponent>& component) {
        try {
            const Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
            if (closeable.is()) closeable->close(true);
        } catch (const css::uno::Exception&) {
        }
    }

    std::shared_ptr<Session> session_;
};

class CalcApplication final : public Application {
public:
    explicit CalcApplication(std::shared_ptr<Office> office)
        : session_(std::make_shared<Session>()) {
        session_->office = std::move(office);
    }

    std::shared_ptr<Workbooks> GetWorkbooks() override {
        return std::make_shared<CalcWorkbooks>(session_);
    }

    std::shared_ptr<Worksheet> ActiveSheet() override {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return nullptr;
        try {
            const Office::Call call(*session_->office, kCallBound);
            document->Check();
            document->ActiveSheet();
            return std::make_shared<CalcWorksheet>(document);
        } catch (const css::uno::Exception&) {
            document->Forget();
            return nullptr;
        }
    }

    // The active cell is the first cell of the selection. The page asks for the selection
    // right after the active cell: the two are the same read.
    std::shared_ptr<Range> ActiveCell() override { return SelectedRange(false); }
    std::shared_ptr<Range> Selection() override { return SelectedRange(true); }

    std::optional<bool> Visible() override {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return session_->visible;
        try {
            const Office::Call call(*session_->office, kCallBound);
            document->Check();
            const Reference<css::awt::XWindow2> window(document->window, UNO_QUERY_THROW);
            const bool shown = window->isVisible();
            return session_->office->Headless() ? session_->visible : shown;
        } catch (const css::uno::Exception&) {
            return std::nullopt;
        }
    }

    bool SetVisible(bool visible) override {
        session_->visible = visible;
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return true;
        try {
            const Office::Call call(*session_->office, kCallBound);
            document->Check();
            // Without a display no one sees the window: Calc would paint it for nothing.
            if (!session_->office->Headless()) document->window->setVisible(visible);
            session_->HandOverWhenTheUsers();
            return true;
        } catch (const css::uno::Exception&) {
            return false;
        }
    }

    // On a display, a shown instance under the user's control is hers: it stays running with
    // its documents when the program lets it go or ends. Without a display it ends with the
    // program.
    bool SetUserControl(bool userControl) override {
        session_->userControl = userControl;
        if (!Alive()) return false;
        session_->HandOverWhenTheUsers();
        return true;
    }

    std::optional<int> WindowState() override {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return Alive() ? std::optional<int>(kStateNormal) : std::nullopt;
        try {
            const Office::Call call(*session_->office, kCallBound);
            document->Check();
            const Reference<css::awt::XTopWindow2> top(document->window, UNO_QUERY);
            if (!top.is()) {
                Reference<css::awt::XWindow2>(document->window, UNO_QUERY_THROW)->isVisible();
                return kStateNormal;
            }
            if (top->getIsMinimized()) return kStateMinimized;
            if (top->getIsMaximized()) return kStateMaximized;
            return kStateNormal;
        } catch (const css::uno::Exception&) {
            return std::nullopt;
        }
    }

    const std::shared_ptr<Office>& GetOffice() const { return session_->office; }
    Reference<css::frame::XModel> Model() const {
        return session_->document ? session_->document->model : nullptr;
    }

    bool CloseWindow() {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return false;
        try {
            const Office::Call call(*session_->office, kCallBound);
            Reference<css::util::XCloseable>(document->model, UNO_QUERY_THROW)->close(true);
            document->Closed();
            return true;
        } catch (const css::uno::Exception&) {
            return false;
        }
    }

    bool Save(const std::string& path) {
        const std::shared_ptr<Document>& document = session_->document;
        const std::optional<OUString> url = FileUrl(path);
        if (!document || !url) return false;
        const std::string extension = std::filesystem::path(path).extension().string();
        const char* filter = extension == ".xlsx"  ? "Calc MS Excel 2007 XML"
                             : extension == ".xls" ? "MS Excel 97"
                                                   : "calc8";
        try {
            const Office::Call call(*session_->office, kLoadBound);
            document->Check();
            const Reference<css::frame::XStorable> storable(document->model, UNO_QUERY_THROW);
            const css::beans::PropertyValue properties[] = {
                Property("FilterName", css::uno::Any(OUString::createFromAscii(filter))),
                Property("Overwrite", css::uno::Any(true)),
            };
            const css::uno::Sequence<css::beans::PropertyValue> arguments(properties, 2);
            storable->storeToURL(*url, arguments);
            return true;
        } catch (const css::uno::Exception&) {
            return false;
        }
    }

private:
    std::shared_ptr<Range> SelectedRange(bool again) {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return nullptr;
        try {
            const Office::Call call(*session_->office, kCallBound);
            const auto [bounds, object] = document->Selected(again);
            return std::make_shared<CalcRange>(document, object, bounds);
        } catch (const css::uno::Exception&) {
            document->Forget();
            return nullptr;
        }
    }

    // The office still answers.
    bool Alive() {
        try {
            const Office::Call call(*session_->office, kCallBound);
            session_->office->Desktop()->getCurrentFrame();
            return true;
        } catch (const css::uno::Exception&) {
            return false;
        }
    }

    std::shared_ptr<Session> session_;
};

}  // namespace

std::shared_ptr<Application> StartCalc() {
    auto office = std::make_shared<Office>();
    if (!office->Start()) return nullptr;
    return std::make_shared<CalcApplication>(std::move(office));
}

Reference<css::uno::XComponentContext> OfficeContext(Application& application) {
    auto* calc = dynamic_cast<CalcApplication*>(&application);
    return calc != nullptr ? calc->GetOffice()->Context() : nullptr;
}

Reference<css::frame::XModel> OfficeDocument(Application& application) {
    auto* calc = dynamic_cast<CalcApplication*>(&application);
    return calc != nullptr ? calc->Model() : nullptr;
}

UnoTraffic Traffic(Application& application) {
    auto* calc = dynamic_cast<CalcApplication*>(&application);
    return calc != nullptr ? calc->GetOffice()->Traffic() : UnoTraffic{};
}

bool CloseWorkbookWindow(Application& application) {
    auto* calc = dynamic_cast<CalcApplication*>(&application);
    return calc != nullptr && calc->CloseWindow();
}

bool SaveWorkbookCopy(Application& application, const std::string& path) {
    auto* calc = dynamic_cast<CalcApplication*>(&application);
    return calc != nullptr && calc->Save(path);
}

}  // namespace platform::excel::calc
