// The Host: everything a page asks of the desktop. Pages reach it through GetHost(); the program
// installs the Qt host, tests the headless one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Constants.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Dialog;

// A file chooser's settings. The filter has the form "Binary Files (*.bin)|*.bin|All Files
// (*.*)|*.*||": pairs of a description and patterns separated by ';'.
struct FileDialogOptions {
    std::string title;
    std::string filter;
    std::string initialFolder;
    std::string defaultName;      // file name put in the name field
    std::string defaultExt;       // added when the typed name has no extension (without the dot)
    bool overwritePrompt = true;  // save: ask before replacing a file
    bool mustExist = true;        // open: only existing files
    int filterIndex = 1;          // 1-based index of the filter shown first
};

// One filter of a filter text: description and patterns ("*.bin", "*.*").
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

// A page to print: a window's own picture, an image scaled to the page, or a drawing made on
// the page's canvas.
struct PrintPage {
    Image image;                        // used when no drawing is given
    std::function<void(Canvas&)> draw;  // drawn in page pixels (see Canvas::Width)
    // Not null: the window's picture as the host shows it, stretched over the whole printable
    // area. A host that shows no real window (the headless one) prints the drawing instead.
    const Dialog* window = nullptr;
};

struct PrintJob {
    std::string title;  // the document name
    bool landscape = false;
    // Printed on the default printer without a dialog where one is set up; the print dialog
    // shows only where none is.
    bool toDefaultPrinter = false;
    std::vector<PrintPage> pages;
};

// What became of a print job.
enum class PrintResult {
    Printed,    // every page went to the printer (or the file) the user chose
    Cancelled,  // the user closed the print dialog without printing: nothing to tell
    Failed,     // the user asked for a print and none came (no print support, the printer or
                // the file refused the pages, or the job has no page): to be told
};

class Host {
public:
    virtual ~Host() = default;

    // Message box: MB_ buttons, icon and default button in `type`; returns the ID of the answer.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;

    // Runs a dialog modally (built and initialised here) until EndDialog; returns its result.
    virtual int RunModal(Dialog& dialog) = 0;
    // Shows a modeless dialog (built and initialised here).
    virtual void ShowModeless(Dialog& dialog) = 0;
    // A modeless or modal window is being destroyed; the host lets go of it.
    virtual void CloseWindow(Dialog& dialog) = 0;
    // The model of a dialog changed in a way a host may need to show (caption, end, show).
    virtual void EndModal(Dialog& dialog, int result) = 0;
    // Base units of a dialog font.
    virtual BaseUnits DialogBaseUnits(const std::string& fontName, int pointSize) = 0;
    // Width in pixels of a line of text in a dialog font. The default counts the font's
    // average letter width for each character.
    virtual int TextWidth(const std::string& fontName, int pointSize, const std::string& utf8);
    // The height in pixels of a sheet's tabs, `width` pixels wide, when their titles do not fit
    // in one row and stack in rows; 0 while they fit in one (the sheet's own tab height).
    virtual int TabStripHeight(const std::vector<std::string>& titles, int width,
                               const std::string& fontName, int pointSize) {
        (void)titles, (void)width, (void)fontName, (void)pointSize;
        return 0;
    }

    // Choosers; nothing when the user cancels.
    virtual std::optional<std::string> ChooseOpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& initialFolder) = 0;

    // Clipboard; false when it cannot be opened.
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;
    virtual bool SetClipboardImage(const Image& image) = 0;

    // Prints a job through the print dialog, where the user chooses the printer or a file,
    // also when no printer is installed (a job to the default printer goes there at once
    // where one is set up).
    virtual PrintResult Print(const PrintJob& job) = 0;

    // One-shot and periodic timers of a window: fires DispatchTimer(id) every period until
    // KillTimer. Setting an existing id restarts it.
    virtual void SetTimer(Dialog& dialog, unsigned id, unsigned milliseconds) = 0;
    virtual void KillTimer(Dialog& dialog, unsigned id) = 0;

    // Wait cursor on (nested) and off.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Opens a file or folder with the desktop's program for it ("open"); false when that could
    // not be started. Never goes through a shell.
    virtual bool ShellOpen(const std::string& path) = 0;

    // Runs work on the UI thread later. Safe from any thread.
    virtual void Post(std::function<void()> work) = 0;
    // Processes pending events and posted work on the UI thread (a long operation's loop keeps
    // the window alive with this).
    virtual void PumpEvents() = 0;
};

// The host in use. Aborts with a message when none was installed.
Host& GetHost();
bool HasHost();
// Installs a host (not owned); nullptr removes it.
void SetHost(Host* host);

// Installs a host for the life of a scope (tests).
class ScopedHost {
public:
    explicit ScopedHost(Host& host) { SetHost(&host); }
    ~ScopedHost() { SetHost(nullptr); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;
};

}  // namespace platform::ui
