// A child program started by its argument list (never through a shell), with its standard
// output and standard error in one pipe that the parent reads, and standard input from
// /dev/null. Every descriptor is close-on-exec; Close() (or the destructor) kills a child that
// still runs and reaps it, so no zombie and no descriptor stays behind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Close(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (the first of ProgramsOnPath when it holds no "/") with the arguments as they
    // stand, in workingFolder when it is not empty. False at once, with Error() telling why,
    // when the program cannot be found or started or the folder cannot be entered.
    bool Start(const std::vector<std::string>& argv, const std::string& workingFolder = "");
    const std::string& Error() const { return error_; }

    // Children started from now on end with this program however it ends, killed outright
    // included: the system kills such a child (SIGKILL) as soon as the thread that started it
    // ends, so start them from a thread that lives as long as they should.
    void EndWithStartingThread() { endWithStarter_ = true; }

    // Bytes of output that can be read now without waiting (like PeekNamedPipe).
    std::size_t Available();
    // All output that is there now, without waiting; empty when none.
    std::string ReadAvailable();

    // Waits up to timeoutMs (forever when negative) for the child to end, taking its output
    // in meanwhile so a child with much to say cannot stall on a full pipe. True once it ended.
    bool WaitForExit(int timeoutMs);
    // True once the child has ended (checked without waiting).
    bool HasExited();
    // The exit code of a child that ended normally, else -1.
    int ExitCode() const { return exitCode_; }
    // The signal that ended the child, else 0.
    int TerminatingSignal() const { return signal_; }
    // The process id while running, else -1.
    pid_t Pid() const { return running_ ? pid_ : -1; }

    // Kills the child (and its process group) when it still runs, reaps it and closes the
    // pipe. Output not read yet is dropped. Safe to call more than once.
    void Close();
    // Asks a child that still runs to end (SIGTERM to it and its process group), so that it can
    // clean up after itself, waits up to graceMs for it, then closes as Close() does.
    void Stop(int graceMs);
    // Lets a child that still runs live on by itself: nothing here kills it any more (Close and
    // the destructor leave it alone), its output is no longer read, and a thread of this
    // program reaps it when it ends, so no zombie stays. A child started to end with its
    // starting thread still does.
    void Detach();

private:
    bool Reap(bool wait);
    void Drain();

    pid_t pid_ = -1;
    bool running_ = false;
    int outputFd_ = -1;
    int pidFd_ = -1;
    bool outputEnded_ = false;
    bool endWithStarter_ = false;
    std::string pending_;
    int exitCode_ = -1;
    int signal_ = 0;
    std::string error_;
};

// The executable files named `name` (a plain name, no "/") in the folders of PATH, in PATH's
// order; PATH unset or empty is "/usr/local/bin:/usr/bin:/bin", and an empty entry in it is
// skipped (no program is taken from the current folder by its name).
std::vector<std::string> ProgramsOnPath(const std::string& name);

// Starts a program by its argument list (never through a shell) that then lives on by itself:
// in a session of its own, with standard input, output and errors on /dev/null, neither waited
// for nor killed by this process (a viewer opened for the user outlives the program). Leaves no
// zombie and no descriptor behind. False at once, with *error telling why, when the program
// cannot be found or started.
bool StartDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

}  // namespace platform
