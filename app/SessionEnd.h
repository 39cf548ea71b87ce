// The end of the desktop session (SIGTERM, SIGHUP) and Ctrl+C in a terminal (SIGINT) end
// Varnix as its Close button does: the sheet's pages close their links and the Excel page lets
// its Calcs go (a Calc without a display ends, the lock files beside its workbooks with it),
// the trace log gets its last lines and the exit code is 0.
#pragma once

#include <memory>

namespace varnix {

// Catches the three signals from now on (one that was ignored when the program started, as
// `nohup` ignores SIGHUP, stays ignored). The handler only notes the signal; nothing ends
// before a SessionEnd reads the note on the user-interface thread.
void CatchSessionEnd();

// Lives while the application object runs, on the user-interface thread of a QApplication: a
// signal noted (before or meanwhile) ends the program there, as the user would, between two
// pieces of the pages' work: the boxes, choosers and dialogs open over the sheet are closed as
// their close boxes close them, then the sheet's Close button is clicked.
class SessionEnd {
public:
    SessionEnd();
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace varnix
