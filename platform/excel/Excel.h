// The spreadsheet automation interface of the Excel page: an application object with its
// workbooks, the active worksheet, the active cell and the selection, and cell ranges whose
// value is put as text. Only the members the page calls are here. Every call may fail as an
// automation call does (the application went away, the object is no longer valid): a failed
// call gives nullptr, std::nullopt or false.
//
// Objects are shared: a range or worksheet taken from an application stays usable as long as
// someone holds it, like a dispatch pointer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::excel {

// A cell range, here always one cell.
class Range {
public:
    virtual ~Range() = default;
    // 1-based column and row of the range's first cell.
    virtual std::optional<int> Column() = 0;
    virtual std::optional<int> Row() = 0;
    // Value2: put a text, get the value (as text; empty for an empty cell).
    virtual bool PutValue2(const std::string& text) = 0;
    virtual std::optional<std::string> Value2() = 0;
    // Makes the range the selection (and its first cell the active cell).
    virtual bool Select() = 0;
};

class Worksheet {
public:
    virtual ~Worksheet() = default;
    // Range(first, last) by A1 addresses ("B2", "B2").
    virtual std::shared_ptr<Range> GetRange(const std::string& first, const std::string& last) = 0;
};

// The Sheets collection of a workbook; the page only keeps it.
class Sheets {
public:
    virtual ~Sheets() = default;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    virtual std::shared_ptr<Sheets> GetSheets() = 0;
};

class Workbooks {
public:
    virtual ~Workbooks() = default;
    virtual std::shared_ptr<Workbook> Add() = 0;
    virtual std::shared_ptr<Workbook> Open(const std::string& path) = 0;
};

// One running spreadsheet application ("Excel.Application").
class Application {
public:
    virtual ~Application() = default;
    virtual std::shared_ptr<Workbooks> GetWorkbooks() = 0;
    virtual std::shared_ptr<Worksheet> ActiveSheet() = 0;
    virtual std::shared_ptr<Range> ActiveCell() = 0;
    virtual std::shared_ptr<Range> Selection() = 0;
    virtual std::optional<bool> Visible() = 0;
    virtual bool SetVisible(bool visible) = 0;
    virtual bool SetUserControl(bool userControl) = 0;
    virtual std::optional<int> WindowState() = 0;
};

// How a call into an application waits for its answer: runs `call` to its end and returns
// then. The program's windows give one that keeps them painted and answering the desktop
// meanwhile, the user's input waiting for the event loop (the call runs on a helper thread, one
// call at a time); an empty one runs the call where it is, as where there are no windows.
using CallRunner = std::function<void(const std::function<void()>& call)>;

// Starts a new application; nullptr when none can be started (none installed, it failed).
std::shared_ptr<Application> StartApplication();

// What StartApplication runs: the program installs its Calc (app/), tests the recording
// spreadsheet. With none installed (an empty function) every start fails, as where no
// spreadsheet application is installed.
using ApplicationStarter = std::function<std::shared_ptr<Application>()>;
void SetApplicationStarter(ApplicationStarter starter);

}  // namespace platform::excel
