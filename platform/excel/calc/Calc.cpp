#include "platform/excel/calc/Calc.h"
#include "platform/excel/calc/CalcUno.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>

#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "platform/excel/calc/Office.h"
#include "platform/excel/calc/UnoText.h"

namespace platform::excel::calc {

namespace {

// Excel's window states.
constexpr int kStateNormal = -4143;
constexpr int kStateMaximized = -4137;
constexpr int kStateMinimized = -4140;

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

// One sheet of a document, as Calc's object for it: it stays that sheet whatever the user
// moves, inserts or removes around it (Calc keeps its place up to date), so a cell taken from
// it and the protection asked of it belong to the same sheet.
struct Sheet {
    Reference<css::sheet::XSpreadsheet> object;
    Reference<css::sheet::XCellRangeAddressable> addressable;  // where it stands now
    Reference<css::util::XProtectable> protectable;            // taken when first asked
    bool isProtected = false;
    std::chrono::steady_clock::time_point protectedAt{};
};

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
    Reference<css::container::XIndexAccess> sheets;  // the sheets by their index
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
        if (shownIndex_ && AtOnce(shownAt_)) return *shownIndex_;
        auto shown = std::make_shared<Sheet>();
        shown->object = view->getActiveSheet();
        shown->addressable.set(shown->object, UNO_QUERY_THROW);
        const sal_Int16 index = shown->addressable->getRangeAddress().Sheet;
        Saw(index);
        Hold(shown, index);
        return index;
    }

    // The sheet that stands at `index` now: the one taken before while a call just now, or
    // Calc now, tells that it still stands there, else the one Calc has there. The user may
    // have moved, inserted or removed sheets since it was taken.
    std::shared_ptr<Sheet> SheetAt(sal_Int16 index) {
        if (sheet_ && sheetIndex_ == index && AtOnce(sheetAt_)) return sheet_;
        if (sheet_ && StandsAt(*sheet_, index)) {
            Hold(sheet_, index);
            return sheet_;
        }
        auto sheet = std::make_shared<Sheet>();
        if (!(sheets->getByIndex(index) >>= sheet->object) || !sheet->object.is())
            throw css::uno::RuntimeException();
        Hold(sheet, index);
        return sheet_;
    }

    // The cell or range at `bounds`, taken from the sheet that stands at its index, and that
    // sheet.
    std::pair<Reference<css::uno::XInterface>, std::shared_ptr<Sheet>> At(const Bounds& bounds) {
        const std::shared_ptr<Sheet> sheet = SheetAt(bounds.sheet);
        Reference<css::uno::XInterface> object;
        if (bounds.Single()) {
            object = sheet->object->getCellByPosition(bounds.column, bounds.row);
        } else {
            object = sheet->object->getCellRangeByPosition(bounds.column, bounds.row,
                                                           bounds.lastColumn, bounds.lastRow);
        }
        if (!object.is()) throw css::uno::RuntimeException();
        Open();
        return {object, sheet};
    }

    // Whether the sheet is protected, asked of Calc unless a call just now told it: the user
    // may protect or unprotect it in Calc at any time, so what Calc told serves only the calls
    // that follow at once, as the selection does (one question for a burst of readings).
    bool Protected(Sheet& sheet) {
        if (AtOnce(sheet.protectedAt)) return sheet.isProtected;
        if (!sheet.protectable.is()) sheet.protectable.set(sheet.object, UNO_QUERY_THROW);
        sheet.isProtected = sheet.protectable->isProtected();
        sheet.protectedAt = Clock::now();
        return sheet.isProtected;
    }

    // After a failed call: the next one asks Calc again.
    void Forget() {
        selected_.reset();
        selectedObject_.clear();
        shownIndex_.reset();
        sheet_.reset();
        openAt_ = {};
    }

private:
    using Clock = std::chrono::steady_clock;
    // How long what Calc told holds for the calls that follow.
    static constexpr auto kAtOnce = std::chrono::milliseconds(50);
    static bool AtOnce(Clock::time_point at) { return Clock::now() - at < kAtOnce; }

    void Saw(sal_Int16 shown) {
        Open();
        shownIndex_ = shown;
        shownAt_ = openAt_;
    }
    void Hold(std::shared_ptr<Sheet> sheet, sal_Int16 index) {
        sheet_ = std::move(sheet);
        sheetIndex_ = index;
        sheetAt_ = Clock::now();
    }
    // Whether Calc tells that the sheet stands at the index; a sheet the user removed stands
    // nowhere.
    static bool StandsAt(Sheet& sheet, sal_Int16 index) {
        try {
            if (!sheet.addressable.is()) sheet.addressable.set(sheet.object, UNO_QUERY_THROW);
            return sheet.addressable->getRangeAddress().Sheet == index;
        } catch (const css::lang::DisposedException&) {
            throw;
        } catch (const css::uno::RuntimeException&) {
            return false;
        }
    }

    bool closed_ = false;
    Clock::time_point openAt_{};
    std::optional<sal_Int16> shownIndex_;  // the sheet the user shows, as Calc told
    Clock::time_point shownAt_{};
    std::shared_ptr<Sheet> sheet_;  // the sheet taken last, at sheetIndex_ when Calc last told
    sal_Int16 sheetIndex_ = 0;
    Clock::time_point sheetAt_{};
    std::optional<Bounds> selected_;
    Reference<css::uno::XInterface> selectedObject_;
    unsigned long selectedCall_ = 0;
    Clock::time_point selectedAt_{};
};

class CalcRange final : public Range {
public:
    // `object` is the cell or range at `bounds` (the selection's own object, for a range of
    // the selection), taken from `sheet`; what is empty is taken when first needed.
    CalcRange(std::shared_ptr<Document> document, Reference<css::uno::XInterface> object,
              const Bounds& bounds, std::shared_ptr<Sheet> sheet = nullptr,
              Reference<css::table::XCell> cell = nullptr)
        : document_(std::move(document)),
          object_(std::move(object)),
          sheet_(std::move(sheet)),
          cell_(std::move(cell)),
          bounds_(bounds) {}

    std::optional<int> Column() override { return bounds_.column + 1; }
    std::optional<int> Row() override { return bounds_.row + 1; }

    bool PutValue2(const std::string& text) override {
        try {
            return document_->office->Call(kCallBound, [&]() -> bool {
                const Reference<css::table::XCell>& cell = Cell();
                // Putting back what was just read from this range changes nothing: no call.
                if (lastRead_ && *lastRead_ == text) return true;
                lastRead_.reset();
                if (Locked(cell)) return false;
                if (const std::optional<double> number = NumberOf(text)) {
                    cell->setValue(*number);
                } else {
                    cell->setFormula(OUString());  // empties the cell first, so text stays text
                    if (!text.empty()) {
                        Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)
                            ->setString(Ou(text));
                    }
                }
                return true;
            });
        } catch (const css::uno::Exception&) {
            document_->Forget();
            return false;
        }
    }

    std::optional<std::string> Value2() override {
        lastRead_.reset();
        try {
            return document_->office->Call(kCallBound, [&]() -> std::optional<std::string> {
                const Reference<css::table::XCell>& cell = Cell();
                switch (cell->getType()) {
                    case css::table::CellContentType_EMPTY:
                        lastRead_ = std::string();
                        break;
                    case css::table::CellContentType_VALUE:
                        lastRead_ = TextOf(cell->getValue());
                        break;
                    default:
                        lastRead_ = Utf8(
                            Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
                }
                return lastRead_;
            });
        } catch (const css::uno::Exception&) {
            document_->Forget();
            return std::nullopt;
        }
    }

    bool Select() override {
        try {
            return document_->office->Call(kCallBound, [&]() -> bool {
                document_->Check();
                if (!object_.is()) std::tie(object_, sheet_) = document_->At(bounds_);
                return document_->selection->select(css::uno::Any(object_));
            });
        } catch (const css::uno::Exception&) {
            document_->Forget();
            return false;
        }
    }

private:
    // A locked cell of a protected sheet takes no value, as the user who protected the sheet
    // meant: Calc's own cell calls would write it all the same. Cells are locked unless the
    // user unlocked them; a cell is asked only on a protected sheet. The sheet asked is the one
    // the cell was taken from, wherever the user moved it since.
    bool Locked(const Reference<css::table::XCell>& cell) {
        if (!document_->Protected(*sheet_)) return false;
        css::util::CellProtection protection;
        const css::uno::Any value = Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)
                                        ->getPropertyValue(Ou("CellProtection"));
        return !(value >>= protection) || protection.IsLocked;
    }

    // The range's first cell, and the sheet it is on; throws when the document went away. A
    // range of the selection takes its cell from the sheet that stands at the selection's
    // sheet index.
    const Reference<css::table::XCell>& Cell() {
        document_->Check();
        if (!cell_.is()) {
            if (!sheet_) {
                sheet_ = document_->SheetAt(bounds_.sheet);
                cell_ = sheet_->object->getCellByPosition(bounds_.column, bounds_.row);
            } else {
                cell_ = Reference<css::table::XCellRange>(object_, UNO_QUERY_THROW)
                            ->getCellByPosition(0, 0);
            }
        }
        if (!cell_.is()) throw css::uno::RuntimeException();
        return cell_;
    }

    std::shared_ptr<Document> document_;
    Reference<css::uno::XInterface> object_;
    std::shared_ptr<Sheet> sheet_;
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
            return document_->office->Call(kCallBound, [&]() -> std::shared_ptr<Range> {
                document_->Check();
                Bounds bounds;
                if (first == last && ParseCellAddress(first, bounds.column, bounds.row)) {
                    bounds.lastColumn = bounds.column;
                    bounds.lastRow = bounds.row;
                    bounds.sheet = document_->ActiveSheet();
                    const std::shared_ptr<Sheet> sheet = document_->SheetAt(bounds.sheet);
                    const Reference<css::table::XCell> cell =
                        sheet->object->getCellByPosition(bounds.column, bounds.row);
                    if (!cell.is()) throw css::uno::RuntimeException();
                    document_->Open();
                    return std::make_shared<CalcRange>(document_, cell, bounds, sheet, cell);
                }
                const std::shared_ptr<Sheet> sheet = document_->SheetAt(document_->ActiveSheet());
                const Reference<css::table::XCellRange> range = sheet->object->getCellRangeByName(
                    Ou(first == last ? first : first + ":" + last));
                const css::table::CellRangeAddress address =
                    Reference<css::sheet::XCellRangeAddressable>(range, UNO_QUERY_THROW)
                        ->getRangeAddress();
                return std::make_shared<CalcRange>(document_, range, BoundsOf(address), sheet);
            });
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
            return document_->office->Call(kCallBound, [&]() -> std::shared_ptr<Sheets> {
                document_->Check();
                const Reference<css::sheet::XSpreadsheetDocument> book(document_->model,
                                                                       UNO_QUERY_THROW);
                return std::make_shared<CalcSheets>(document_, book->getSheets());
            });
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

    std::shared_ptr<Workbook> Add() override {
        return Load(Ou("private:factory/scalc"), nullptr);
    }
    std::shared_ptr<Workbook> Open(const std::string& path) override {
        const std::optional<OUString> url = FileUrl(path);
        return url ? Load(*url, &path) : nullptr;
    }

private:
    // `path`: the file the URL names; none for a new document.
    std::shared_ptr<Workbook> Load(const OUString& url, const std::string* path) {
        try {
            return session_->office->Call(kLoadBound, [&] { return Loaded(url, path); });
        } catch (const css::uno::Exception&) {
            return nullptr;
        }
    }

    // Inside the call: the document loaded and made the session's, or closed again.
    std::shared_ptr<Workbook> Loaded(const OUString& url, const std::string* path) {
        Office& office = *session_->office;
        Reference<css::lang::XComponent> component;
        try {
            office.DrainOutput();
            if (path) office.Uses(*path);
            const css::beans::PropertyValue hidden = Property("Hidden", css::uno::Any(true));
            const css::uno::Sequence<css::beans::PropertyValue> arguments(&hidden, 1);
            component = office.Desktop()->loadComponentFromURL(url, Ou("_blank"), 0, arguments);
            auto document = std::make_shared<Document>();
            document->office = session_->office;
            document->model.set(component, UNO_QUERY_THROW);
            // A file that loads as something other than a spreadsheet is no workbook, nor is a
            // damaged one that Calc could only read as plain text.
            const Reference<css::sheet::XSpreadsheetDocument> book(component, UNO_QUERY_THROW);
            if (LoadedAsText(document->model)) throw css::uno::RuntimeException();
            document->sheets.set(book->getSheets(), UNO_QUERY_THROW);
            const Reference<css::frame::XController> controller =
                document->model->getCurrentController();
            document->view.set(controller, UNO_QUERY_THROW);
            document->selection.set(controller, UNO_QUERY_THROW);
            document->window = controller->getFrame()->getContainerWindow();
            // Calc takes a file's stored view (the active cell of an .xls) only when its window
            // is first shown; without a display the window is shown once and hidden.
            if (path && office.Headless()) {
                document->window->setVisible(true);
                document->window->setVisible(false);
            }
            session_->document = document;
            if (session_->visible && !office.Headless()) document->window->setVisible(true);
            session_->HandOverWhenTheUsers();
            return std::make_shared<CalcWorkbook>(document);
        } catch (const css::uno::Exception&) {
            Close(component);
            throw;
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
            return session_->office->Call(kCallBound, [&]() -> std::shared_ptr<Worksheet> {
                document->Check();
                document->ActiveSheet();
                return std::make_shared<CalcWorksheet>(document);
            });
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
            return session_->office->Call(kCallBound, [&]() -> std::optional<bool> {
                document->Check();
                const Reference<css::awt::XWindow2> window(document->window, UNO_QUERY_THROW);
                const bool shown = window->isVisible();
                return session_->office->Headless() ? session_->visible : shown;
            });
        } catch (const css::uno::Exception&) {
            return std::nullopt;
        }
    }

    bool SetVisible(bool visible) override {
        session_->visible = visible;
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return true;
        try {
            return session_->office->Call(kCallBound, [&]() -> bool {
                document->Check();
                // Without a display no one sees the window: Calc would paint it for nothing.
                if (!session_->office->Headless()) document->window->setVisible(visible);
                session_->HandOverWhenTheUsers();
                return true;
            });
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
            return session_->office->Call(kCallBound, [&]() -> std::optional<int> {
                document->Check();
                const Reference<css::awt::XTopWindow2> top(document->window, UNO_QUERY);
                if (!top.is()) {
                    Reference<css::awt::XWindow2>(document->window, UNO_QUERY_THROW)->isVisible();
                    return kStateNormal;
                }
                if (top->getIsMinimized()) return kStateMinimized;
                if (top->getIsMaximized()) return kStateMaximized;
                return kStateNormal;
            });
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
            return session_->office->Call(kCallBound, [&]() -> bool {
                Reference<css::util::XCloseable>(document->model, UNO_QUERY_THROW)->close(true);
                document->Closed();
                return true;
            });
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
            return session_->office->Call(kLoadBound, [&]() -> bool {
                document->Check();
                session_->office->Uses(path);
                const Reference<css::frame::XStorable> storable(document->model, UNO_QUERY_THROW);
                const css::beans::PropertyValue properties[] = {
                    Property("FilterName", css::uno::Any(OUString::createFromAscii(filter))),
                    Property("Overwrite", css::uno::Any(true)),
                };
                const css::uno::Sequence<css::beans::PropertyValue> arguments(properties, 2);
                storable->storeToURL(*url, arguments);
                return true;
            });
        } catch (const css::uno::Exception&) {
            return false;
        }
    }

private:
    std::shared_ptr<Range> SelectedRange(bool again) {
        const std::shared_ptr<Document>& document = session_->document;
        if (!document) return nullptr;
        try {
            return session_->office->Call(kCallBound, [&]() -> std::shared_ptr<Range> {
                const auto [bounds, object] = document->Selected(again);
                return std::make_shared<CalcRange>(document, object, bounds);
            });
        } catch (const css::uno::Exception&) {
            document->Forget();
            return nullptr;
        }
    }

    // The office still answers.
    bool Alive() {
        try {
            return session_->office->Call(kCallBound, [&]() -> bool {
                session_->office->Desktop()->getCurrentFrame();
                return true;
            });
        } catch (const css::uno::Exception&) {
            return false;
        }
    }

    std::shared_ptr<Session> session_;
};

}  // namespace

std::shared_ptr<Application> StartCalc() { return StartCalcWith(nullptr); }

std::shared_ptr<Application> StartCalcWith(CallRunner runCalls) {
    auto office = std::make_shared<Office>(std::move(runCalls));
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

int OfficeProcess(Application& application) {
    auto* calc = dynamic_cast<CalcApplication*>(&application);
    return calc != nullptr ? calc->GetOffice()->Pid() : -1;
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
