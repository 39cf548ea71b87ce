/*
 * Answers the automation interface of platform/excel from memory. The Spreadsheet constructor
 * installs a starter whose App leads on to Books, Book, Sheet and CellRange objects, which share
 * one Instance per started application, so what a test sets there shows at the next call. Each
 * overridden method records its call before it looks at the instance, because Record may end the
 * application at that very call. The objects refer to the Spreadsheet without owning it, so it
 * must outlive their use.
 */
#include "simulators/spreadsheet/RecordingSpreadsheet.h"

#include <utility>

namespace spreadsheetdouble {

namespace {

using platform::excel::Application;

// One cell, bound to the address it was made with: a later click or Select moves the instance's
// active cell but not this range.
class CellRange : public platform::excel::Range {
public:
    CellRange(Spreadsheet& sheet, int index, std::shared_ptr<Instance> instance,
              std::string address)
        : sheet_(sheet),
          index_(index),
          instance_(std::move(instance)),
          address_(std::move(address)) {}

    std::optional<int> Column() override { return Part(true); }
    std::optional<int> Row() override { return Part(false); }
    bool PutValue2(const std::string& text) override {
        sheet_.Record(index_, "Range(" + address_ + ").Value2 = " + text);
        // The three causes look alike to the caller, and the cell keeps its former text. A locked
        // address must match exactly, as "B2" does "B2".
        if (!instance_->alive || sheet_.failCellWrites || instance_->locked.count(address_) > 0)
            return false;
        if (text.empty()) {
            // Putting an empty text removes the key, so the map never holds an empty cell written
            // through here.
            instance_->cells.erase(address_);
        } else {
            instance_->cells[address_] = text;
        }
        return true;
    }
    std::optional<std::string> Value2() override {
        sheet_.Record(index_, "Range(" + address_ + ").Value2");
        if (!instance_->alive) return std::nullopt;
        const auto found = instance_->cells.find(address_);
        // An empty cell reads as an empty string; nullopt is kept for an application that is gone.
        return found == instance_->cells.end() ? std::string() : found->second;
    }
    bool Select() override {
        sheet_.Record(index_, "Range(" + address_ + ").Select");
        if (!instance_->alive) return false;
        instance_->activeCell = address_;
        instance_->selection = address_;
        return true;
    }

private:
    std::optional<int> Part(bool column) {
        sheet_.Record(index_, "Range(" + address_ + ")." + (column ? "Column" : "Row"));
        int c = 0;
        int r = 0;
        // Click stores its text unchecked, so a range made from the active cell can hold an
        // address that does not parse; it then has neither column nor row.
        if (!instance_->alive || !Spreadsheet::ParseAddress(address_, c, r)) return std::nullopt;
        return column ? c : r;
    }

    Spreadsheet& sheet_;
    int index_;
    std::shared_ptr<Instance> instance_;
    std::string address_;
};

class Sheet : public platform::excel::Worksheet {
public:
    Sheet(Spreadsheet& sheet, int index, std::shared_ptr<Instance> instance)
        : sheet_(sheet), index_(index), instance_(std::move(instance)) {}
    std::shared_ptr<platform::excel::Range> GetRange(const std::string& first,
                                                     const std::string& last) override {
        sheet_.Record(index_, "Range(" + first + "," + last + ")");
        int c = 0;
        int r = 0;
        // Only single cells are served: "B2" to "B2" gives a range, "B2" to "C3" gives null, and
        // so does a malformed address.
        if (!instance_->alive || first != last || !Spreadsheet::ParseAddress(first, c, r))
            return nullptr;
        return std::make_shared<CellRange>(sheet_, index_, instance_, first);
    }

private:
    Spreadsheet& sheet_;
    int index_;
    std::shared_ptr<Instance> instance_;
};

// Adds nothing to the interface; GetSheets needs it just to answer with something other than null.
class SheetList : public platform::excel::Sheets {};

class Book : public platform::excel::Workbook {
public:
    Book(Spreadsheet& sheet, int index, std::shared_ptr<Instance> instance)
        : sheet_(sheet), index_(index), instance_(std::move(instance)) {}
    std::shared_ptr<platform::excel::Sheets> GetSheets() override {
        sheet_.Record(index_, "Sheets");
        return instance_->alive ? std::make_shared<SheetList>() : nullptr;
    }

private:
    Spreadsheet& sheet_;
    int index_;
    std::shared_ptr<Instance> instance_;
};

class Books : public platform::excel::Workbooks {
public:
    Books(Spreadsheet& sheet, int index, std::shared_ptr<Instance> instance)
        : sheet_(sheet), index_(index), instance_(std::move(instance)) {}
    std::shared_ptr<platform::excel::Workbook> Add() override {
        sheet_.Record(index_, "Workbooks.Add");
        if (!instance_->alive) return nullptr;
        ++instance_->workbooks;
        return std::make_shared<Book>(sheet_, index_, instance_);
    }
    std::shared_ptr<platform::excel::Workbook> Open(const std::string& path) override {
        sheet_.Record(index_, "Workbooks.Open " + path);
        // A failed Open leaves the workbook count and openedPath as they were. The path is only
        // noted; no file is read, and the cells stay unchanged.
        if (!instance_->alive || sheet_.failOpen) return nullptr;
        ++instance_->workbooks;
        instance_->openedPath = path;
        return std::make_shared<Book>(sheet_, index_, instance_);
    }

private:
    Spreadsheet& sheet_;
    int index_;
    std::shared_ptr<Instance> instance_;
};

class App : public Application {
public:
    App(Spreadsheet& sheet, int index, std::shared_ptr<Instance> instance)
        : sheet_(sheet), index_(index), instance_(std::move(instance)) {}
    std::shared_ptr<platform::excel::Workbooks> GetWorkbooks() override {
        sheet_.Record(index_, "Workbooks");
        return instance_->alive ? std::make_shared<Books>(sheet_, index_, instance_) : nullptr;
    }
    std::shared_ptr<platform::excel::Worksheet> ActiveSheet() override {
        sheet_.Record(index_, "ActiveSheet");
        // There is no sheet until a workbook was added or opened, and the same holds for
        // ActiveCell and Selection.
        if (!instance_->alive || instance_->workbooks == 0) return nullptr;
        return std::make_shared<Sheet>(sheet_, index_, instance_);
    }
    std::shared_ptr<platform::excel::Range> ActiveCell() override {
        sheet_.Record(index_, "ActiveCell");
        if (!instance_->alive || instance_->workbooks == 0) return nullptr;
        return std::make_shared<CellRange>(sheet_, index_, instance_, instance_->activeCell);
    }
    std::shared_ptr<platform::excel::Range> Selection() override {
        sheet_.Record(index_, "Selection");
        if (!instance_->alive || instance_->workbooks == 0) return nullptr;
        return std::make_shared<CellRange>(sheet_, index_, instance_, instance_->selection);
    }
    std::optional<bool> Visible() override {
        sheet_.Record(index_, "Visible");
        if (!instance_->alive) return std::nullopt;
        return instance_->visible;
    }
    bool SetVisible(bool visible) override {
        sheet_.Record(index_, std::string("Visible = ") + (visible ? "TRUE" : "FALSE"));
        if (!instance_->alive) return false;
        instance_->visible = visible;
        return true;
    }
    bool SetUserControl(bool userControl) override {
        sheet_.Record(index_, std::string("UserControl = ") + (userControl ? "TRUE" : "FALSE"));
        if (!instance_->alive) return false;
        instance_->userControl = userControl;
        return true;
    }
    std::optional<int> WindowState() override {
        sheet_.Record(index_, "WindowState");
        if (!instance_->alive) return std::nullopt;
        return -4143;  // a normal window
    }

private:
    Spreadsheet& sheet_;
    int index_;
    std::shared_ptr<Instance> instance_;
};

}  // namespace

Spreadsheet::Spreadsheet() {
    platform::excel::SetApplicationStarter([this]() -> std::shared_ptr<Application> {
        // Taken before the push, the count is the position the new instance will get. A failed
        // start adds none, so the next start logs under the same number.
        const int index = Started();
        Record(index, "CreateDispatch Excel.Application");
        if (failStart) return nullptr;
        instances_.push_back(std::make_shared<Instance>());
        return std::make_shared<App>(*this, index, instances_.back());
    });
}

// The starter holds a pointer to this object and must not stay installed after it.
Spreadsheet::~Spreadsheet() { platform::excel::SetApplicationStarter(nullptr); }

void Spreadsheet::Click(int index, const std::string& address) {
    At(index).activeCell = address;
    At(index).selection = address;
}

std::string Spreadsheet::Cell(int index, const std::string& address) const {
    // An index that was never started throws std::out_of_range.
    const Instance& instance = *instances_.at(static_cast<std::size_t>(index));
    const auto found = instance.cells.find(address);
    return found == instance.cells.end() ? std::string() : found->second;
}

void Spreadsheet::Record(int index, const std::string& call) {
    log_.push_back("#" + std::to_string(index) + " " + call);
    // Runs before the caller reads the instance, so a change the hook makes already counts for the
    // current call.
    if (onCall) onCall();
    // A start is recorded before its instance exists, so it does not use up the countdown.
    if (callsBeforeGone < 0 || index >= Started()) return;
    // With 1, the first call lowers it to 0 and still works; the second finds 0, ends the
    // application it was made on and leaves -1, which switches the countdown off. The count is
    // shared by all applications.
    if (callsBeforeGone-- == 0) At(index).alive = false;
}

// Takes one to three capital letters, then one to seven digits with a value of at least 1. The
// outputs may be changed even when it returns false.
bool Spreadsheet::ParseAddress(const std::string& address, int& column, int& row) {
    std::size_t i = 0;
    column = 0;
    while (i < address.size() && address[i] >= 'A' && address[i] <= 'Z') {
        // Letters are digits 1 to 26 in base 26: "AA" gives 1, then 1 * 26 + 1 = 27.
        column = column * 26 + (address[i] - 'A' + 1);
        ++i;
    }
    // Seven digits at most keep the row within an int.
    if (i == 0 || i > 3 || i == address.size() || address.size() - i > 7) return false;
    row = 0;
    for (; i < address.size(); ++i) {
        if (address[i] < '0' || address[i] > '9') return false;
        row = row * 10 + (address[i] - '0');
    }
    return row >= 1;
}

}  // namespace spreadsheetdouble
