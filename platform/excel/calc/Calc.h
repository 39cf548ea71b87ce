// The spreadsheet application of the program: LibreOffice Calc behind the automation
// interface of Excel.h. Each started application is a Calc process of its own, started by its
// argument list with a private user profile and reached over a UNO pipe connection; it ends
// when the last object taken from it is released. Without a display Calc runs headless.
// Nothing here shows a UNO type: the UNO headers stay inside Calc.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/excel/Excel.h"

namespace platform::excel::calc {

// Starts Calc (the `soffice` found on PATH); nullptr when it is not installed, does not start
// within the start timeout or no private profile is free. Calc ends with the calling thread
// at the latest, whatever ends it (the program killed outright too): call it from a thread that
// lives as long as the program, the user-interface thread.
std::shared_ptr<Application> StartCalc();
// The same, every call into Calc (its start, its end) waiting through `runCalls`: the program
// keeps its windows painted while Calc works.
std::shared_ptr<Application> StartCalcWith(CallRunner runCalls);

// Stores a copy of the application's workbook at `path`, in the format its extension names
// (.xlsx, .xls, .ods); false when the application went away or the copy cannot be written.
bool SaveWorkbookCopy(Application& application, const std::string& path);

// Closes the application's workbook window, as the user does with the window's close button
// (unsaved changes are dropped); false when there is none.
bool CloseWorkbookWindow(Application& application);

}  // namespace platform::excel::calc
