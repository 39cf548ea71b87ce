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
#include <com/sun/star/sheet/XActivationBroadcaster.hpp>
#include <com/sun/star/sheet/XActivationEventListener.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionChangeListener.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>
#include <osl/file.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include "platform/base/ChildProcess.h"
#include "platform/base/FileBytes.h"

namespace platform::excel::calc {

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

// How long a Calc start may take (a first start also creates the profile).
constexpr auto kStartTimeout = std::chrono::seconds(60);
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
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / "soffice";
        if (access(candidate.c_str(), X_OK) != 0) continue;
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

// Ends a Calc left running on `profileArgument` by a program of ours that died: the profile's
// lock is ours, so no living program uses that Calc.
void EndOrphanOn(const std::string& profileArgument) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline =
            platform::ReadFileBytes((entry.path() / "cmdline").string()).value_or("");
        std::size_t start = 0;
        while (start < cmdline.size()) {
            std::size_t end = cmdline.find('\0', start);
            if (end == std::string::npos) end = cmdline.size();
            if (cmdline.compare(start, end - start, profileArgument) == 0) {
                kill(std::stoi(name), SIGKILL);
                break;
            }
            start = end + 1;
        }
    }
}

// A private profile folder under the user's cache folder, held by a lock file while in use.
class Profile {
public:
    ~Profile() {
        if (fd_ >= 0) close(fd_);
    }
    bool Take() {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        std::filesystem::path base;
        if (cache != nullptr && *cache != '\0') {
            base = cache;
        } else if (home != nullptr && *home != '\0') {
            base = std::filesystem::path(home) / ".cache";
        } else {
            return false;
        }
        base /= "varnix/calc";
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        for (int k = 0; k < kProfiles; ++k) {
            const std::filesystem::path lockFile =
                base / ("profile-" + std::to_string(k) + ".lock");
            const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) continue;
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                close(fd);
                continue;
            }
            fd_ = fd;
            folder_ = base / ("profile-" + std::to_string(k));
            // Calc's own lock from a process that was killed: the profile is ours now.
            std::filesystem::remove(folder_ / ".lock", ec);
            return true;
        }
        return false;
    }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    int fd_ = -1;
    std::filesystem::path folder_;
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

// Set when the object it listens to is disposed.
class EndFlag final : public cppu::WeakImplHelper1<css::lang::XEventListener> {
public:
    void SAL_CALL disposing(const css::lang::EventObject&) override { ended_ = true; }
    bool Ended() const { return ended_; }

private:
    std::atomic<bool> ended_{false};
};

// One Calc process and the UNO connection to it.
class Office {
public:
    ~Office() {
        // The launcher, Calc and whatever they started are one process group: all are killed
        // first, and the application is gone only when the last of them is. A message of
        // Calc's still on its way while the bridge is disposed would keep the disposal
        // waiting for it for ever (Calc tells of a closed window's view some time after it
        // closed); with Calc gone the bridge reads the end of the pipe and ends by itself.
        const pid_t group = process_.Pid();
        process_.Close();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (bridge_.is() && !bridgeEnded_->Ended() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        try {
            Reference<css::lang::XComponent> bridge(bridge_, UNO_QUERY);
            if (bridge.is()) bridge->dispose();
        } catch (const css::uno::Exception&) {
        }
        desktop_.clear();
        context_.clear();
        bridge_.clear();
        while (group > 0 && kill(-group, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    bool Start() {
        const std::optional<Installation> installation = FindInstallation();
        if (!installation) return false;
        const Reference<css::uno::XComponentContext> local =
            LocalContext(installation->programFolder);
        if (!local.is() || !profile_.Take()) return false;
        const std::optional<OUString> profileUrl = FileUrl(profile_.Folder().string());
        if (!profileUrl) return false;
        const std::string profileArgument = "-env:UserInstallation=" + Utf8(*profileUrl);
        EndOrphanOn(profileArgument);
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
            profileArgument,
        };
        // Calc ends with the program even when it is killed outright.
        process_.EndWithStartingThread();
        if (!process_.Start(argv)) return false;

        const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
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
                    if (std::chrono::steady_clock::now() > deadline) return false;
                    if (process_.HasExited()) {
                        // Calc asks to be started again after it set up a new profile.
                        const int code = process_.ExitCode();
                        if ((code != kRestart && code != kRestartAfterUpdate) || ++restarts > 2 ||
                            !process_.Start(argv)) {
                            return false;
                        }
                    }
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

    const Reference<css::frame::XDesktop2>& Desktop() const { return desktop_; }
    const Reference<css::uno::XComponentContext>& Context() const { return context_; }
    void DrainOutput() { process_.ReadAvailable(); }
    bool Headless() const { return headless_; }
    UnoTraffic Traffic() const { return connection_.is() ? connection_->Traffic() : UnoTraffic{}; }

private:
    Profile profile_;
    platform::ChildProcess process_;
    rtl::Reference<CountedConnection> connection_;
    bool headless_ = true;  // no display: Calc runs without windows
    Reference<css::bridge::XBridge> bridge_;
    rtl::Reference<EndFlag> bridgeEnded_ = new EndFlag;
    Reference<css::frame::XDesktop2> desktop_;
    Reference<css::uno::XComponentContext> context_;
};

// What Calc tells of one document: that it went (the user closed its window: its cells then
// take writes without a word, so every call checks this first), and each change of its view's
// selection and active sheet. Calc tells them on its own threads, the program's own selection
// inside the selecting call.
class ViewEvents final : public cppu::WeakImplHelper2<css::view::XSelectionChangeListener,
                                                      css::sheet::XActivationEventListener> {
public:
    void SAL_CALL disposing(const css::lang::EventObject&) override { closed_ = true; }
    void SAL_CALL selectionChanged(const css::lang::EventObject&) override {
        if (!Own()) ++selectionChanges_;
    }
    void SAL_CALL activeSpreadsheetChanged(const css::sheet::ActivationEvent&) override {
        ++sheetChanges_;
        if (!Own()) ++selectionChanges_;
    }

    // While one thread of the program asks Calc to select a range, what Calc tells of the
    // selection on that thread (inside the call) is the program's own doing.
    class OwnSelection {
    public:
        explicit OwnSelection(ViewEvents& events) : events_(events) {
            events_.selecting_ = std::this_thread::get_id();
        }
        ~OwnSelection() { events_.selecting_ = std::thread::id(); }
        OwnSelection(const OwnSelection&) = delete;
        OwnSelection& operator=(const OwnSelection&) = delete;

    private:
        ViewEvents& events_;
    };

    bool Closed() const { return closed_; }
    // Changes of the selection that the program did not make, and switches of the sheet.
    unsigned SelectionChanges() const { return selectionChanges_; }
    unsigned SheetChanges() const { return sheetChanges_; }

private:
    bool Own() const { return selecting_ == std::this_thread::get_id(); }

    std::atomic<bool> closed_{false};
    std::atomic<std::thread::id> selecting_{};
    std::atomic<unsigned> selectionChanges_{0};
    std::atomic<unsigned> sheetChanges_{0};
};

// A range of cells of the active sheet by its 0-based bounds.
struct Bounds {
    sal_Int32 column = 0;
    sal_Int32 row = 0;
    sal_Int32 lastColumn = 0;
    sal_Int32 lastRow = 0;
    bool Single() const { return column == lastColumn && row == lastRow; }
};

Bounds BoundsOf(const css::table::CellRangeAddress& a) {
    return {a.StartColumn, a.StartRow, a.EndColumn, a.EndRow};
}

// One spreadsheet document of an office, with what its controller offers. Every call to Calc
// costs a round trip, so the document keeps the active sheet and the selection as they were
// last read or made, for as long as Calc has told of no change: the user's clicks, keys and
// switches of sheet are told at once, and only they make the next call ask Calc again.
class Document {
public:
    std::shared_ptr<Office> office;
    Reference<css::frame::XModel> model;
    Reference<css::sheet::XSpreadsheetView> view;
    Reference<css::view::XSelectionSupplier> selection;
    Reference<css::awt::XWindow> window;
    rtl::Reference<ViewEvents> events = new ViewEvents;
    bool watched = false;  // Calc tells this view's changes

    // Throws when the document was closed.
    void Check() const {
        if (events->Closed()) throw css::lang::DisposedException();
    }

    const Reference<css::sheet::XSpreadsheet>& ActiveSheet() {
        Check();
        const unsigned at = events->SheetChanges();
        if (!watched || !sheet_.is() || sheetAt_ != at) {
            sheet_ = view->getActiveSheet();
            sheetAt_ = at;
        }
        return sheet_;
    }

    // The selection's bounds when Calc told of no change since they were read or made.
    std::optional<Bounds> KnownSelection() const {
        if (!watched || !selected_ || selectedAt_ != events->SelectionChanges())
            return std::nullopt;
        return selected_;
    }
    // The selection is `bounds` since the moment of Calc's count `at`.
    void Remember(const Bounds& bounds, unsigned at) {
        selected_ = bounds;
        selectedAt_ = at;
    }

    // After a failed call: the next one asks Calc again.
    void Forget() {
        sheet_.clear();
        selected_.reset();
    }

    // The cell or range at `bounds` on the active sheet.
    Reference<css::uno::XInterface> At(const Bounds& bounds) {
        const Reference<css::sheet::XSpreadsheet>& sheet = ActiveSheet();
        if (bounds.Single()) return sheet->getCellByPosition(bounds.column, bounds.row);
        return sheet->getCellRangeByPosition(bounds.column, bounds.row, bounds.lastColumn,
                                             bounds.lastRow);
    }

private:
    Reference<css::sheet::XSpreadsheet> sheet_;
    unsigned sheetAt_ = 0;
    std::optional<Bounds> selected_;
    unsigned selectedAt_ = 0;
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
            return false;
        }
    }

    std::optional<std::string> Value2() override {
        lastRead_.reset();
        try {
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
            return std::nullopt;
        }
    }

    bool Select() override {
        try {
            document_->Check();
            if (!object_.is()) object_ = document_->At(bounds_);
            const unsigned at = document_->events->SelectionChanges();
            bool selected = false;
            {
                const ViewEvents::OwnSelection own(*document_->events);
                selected = document_->selection->select(css::uno::Any(object_));
            }
            if (selected) document_->Remember(bounds_, at);
            return selected;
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
            const Reference<css::sheet::XSpreadsheet>& sheet = document_->ActiveSheet();
            Bounds cell;
            if (first == last && ParseCellAddress(first, cell.column, cell.row)) {
                cell.lastColumn = cell.column;
                cell.lastRow = cell.row;
                return std::make_shared<CalcRange>(
                    document_, sheet->getCellByPosition(cell.column, cell.row), cell);
            }
            const Reference<css::table::XCellRange> range =
                sheet->getCellRangeByName(Ou(first == last ? first : first + ":" + last));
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
            session_->office->DrainOutput();
            const css::beans::PropertyValue hidden = Property("Hidden", css::uno::Any(true));
            const css::uno::Sequence<css::beans::PropertyValue> arguments(&hidden, 1);
            component =
                session_->office->Desktop()->loadComponentFromURL(url, Ou("_blank"), 0, arguments);
            auto document = std::make_shared<Document>();
            document->office = session_->office;
            document->model.set(component, UNO_QUERY_THROW);
            const Reference<css::view::XSelectionChangeListener> events(document->events.get());
            component->addEventListener(events.get());
            // A file that loads as something other than a spreadsheet is no workbook, nor is
            // a damaged one that Calc could only read as plain text.
            Reference<css::sheet::XSpreadsheetDocument>(component, UNO_QUERY_THROW);
            if (LoadedAsText(document->model)) throw css::uno::RuntimeException();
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
            // Without both kinds of news every selection and sheet is asked of Calc.
            const Reference<css::sheet::XActivationBroadcaster> sheets(controller, UNO_QUERY);
            if (sheets.is()) {
                document->selection->addSelectionChangeListener(events);
                sheets->addActivationEventListener(
                    Reference<css::sheet::XActivationEventListener>(document->events.get()));
                document->watched = true;
            }
            session_->document = document;
            if (session_->visible && !session_->office->Headless())
                document->window->setVisible(true);
            return std::make_shared<CalcWorkbook>(document);
        } catch (const css::uno::Exception&) {
            Close(component);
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
            document->ActiveSheet();
            return std::make_shared<CalcWorksheet>(document);
        } catch (const css::uno::Exception&) {
            return nullptr;
        }
    }

    // The active cell is the first cell of the selection.
    std::shared_ptr<Range> ActiveCell() override { return SelectedRange(); }
    std::shared_ptr<Range> Selection() override { return SelectedRange(); }

    std::optional<bool> Visible() override {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return session_->visible;
        try {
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
            document->Check();
            // Without a display no one sees the window: Calc would paint it for nothing.
            if (!session_->office->Headless()) document->window->setVisible(visible);
            return true;
        } catch (const css::uno::Exception&) {
            return false;
        }
    }

    // The user keeps the window; the application still ends with the program.
    bool SetUserControl(bool userControl) override {
        session_->userControl = userControl;
        return Alive();
    }

    std::optional<int> WindowState() override {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return Alive() ? std::optional<int>(kStateNormal) : std::nullopt;
        try {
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
            Reference<css::util::XCloseable>(document->model, UNO_QUERY_THROW)->close(true);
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
    std::shared_ptr<Range> SelectedRange() {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return nullptr;
        try {
            document->Check();
            if (const std::optional<Bounds> known = document->KnownSelection()) {
                return std::make_shared<CalcRange>(document, nullptr, *known);
            }
            const unsigned at = document->events->SelectionChanges();
            const css::uno::Any selected = document->selection->getSelection();
            Reference<css::uno::XInterface> object;
            Bounds bounds;
            const Reference<css::sheet::XCellRangeAddressable> range(selected, UNO_QUERY);
            if (range.is()) {
                object = range;
                bounds = BoundsOf(range->getRangeAddress());
            } else {
                // Several ranges: their first cell.
                const Reference<css::sheet::XSheetCellRanges> ranges(selected, UNO_QUERY_THROW);
                const css::uno::Sequence<css::table::CellRangeAddress> all =
                    ranges->getRangeAddresses();
                if (!all.hasElements()) return nullptr;
                bounds = BoundsOf(all[0]);
                bounds.lastColumn = bounds.column;
                bounds.lastRow = bounds.row;
            }
            document->Remember(bounds, at);
            return std::make_shared<CalcRange>(document, object, bounds);
        } catch (const css::uno::Exception&) {
            document->Forget();
            return nullptr;
        }
    }

    // The office still answers.
    bool Alive() {
        try {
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
