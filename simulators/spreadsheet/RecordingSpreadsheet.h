// A recording in-memory spreadsheet behind the automation interface of platform/excel, for
// the tests of the Excel page: every started application has one workbook at a time with one
// worksheet of cells by address, an active cell and a selection that a test moves as a user
// does by clicking, and a call log in the automation's own terms. Faults: a start that fails,
// an Open that fails, cell writes that fail (all, or those of locked cells), an application
// that went away (before or at a given call); and calls that take time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/excel/Excel.h"

namespace spreadsheetdouble {

// One application as the test sees it.
struct Instance {
    bool alive = true;  // false: every call on it fails (the user closed it)
    bool visible = false;
    bool userControl = false;
    int workbooks = 0;                         // workbooks added or opened
    std::string openedPath;                    // the path of the last Open
    std::map<std::string, std::string> cells;  // "B2" -> text; empty cells are absent
    std::set<std::string> locked;  // cells whose puts fail (a protected sheet's locked cells)
    std::string activeCell = "A1";
    std::string selection = "A1";
};

class Spreadsheet {
public:
    // Installs itself as the application starter; the destructor takes it out again.
    Spreadsheet();
    ~Spreadsheet();
    Spreadsheet(const Spreadsheet&) = delete;
    Spreadsheet& operator=(const Spreadsheet&) = delete;

    // Faults.
    bool failStart = false;       // the next starts fail
    bool failOpen = false;        // Workbooks.Open fails
    bool failCellWrites = false;  // Value2 puts fail
    // From 0 up: the application goes away after that many more calls into it, as a
    // spreadsheet ended in the middle of the page's work: that call and every later one fail.
    int callsBeforeGone = -1;
    // Runs at every call into an application: a test makes the calls take time on its clock.
    std::function<void()> onCall;

    // The applications started so far, in order.
    int Started() const { return static_cast<int>(instances_.size()); }
    Instance& At(int index) { return *instances_.at(static_cast<std::size_t>(index)); }
    // The user clicks a cell of the application's sheet: it becomes active and selected.
    void Click(int index, const std::string& address);
    std::string Cell(int index, const std::string& address) const;

    // Every call made, one line each ("#0 Workbooks.Add", "#0 Range(B2,B2).Value2 = 0.250").
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    void Record(int index, const std::string& call);

    // "B2" -> column 2, row 2; false when the text is no address.
    static bool ParseAddress(const std::string& address, int& column, int& row);

private:
    std::vector<std::shared_ptr<Instance>> instances_;
    std::vector<std::string> log_;
};

}  // namespace spreadsheetdouble
