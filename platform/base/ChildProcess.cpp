#include "platform/base/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {

namespace {

// The program's path: names with "/" as they stand, others the first found on PATH (in the
// parent, so the child after fork calls nothing but plain system calls).
std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const std::vector<std::string> found = ProgramsOnPath(name);
    return found.empty() ? std::string() : found.front();
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child: reports errno through the status pipe and ends.
[[noreturn]] void ChildFail(int statusFd) {
    const int err = errno;
    ssize_t ignored = write(statusFd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

// The arguments as execv takes them; they point into `argv`, which must outlive them.
std::vector<char*> ArgPointers(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// In the child (async-signal-safe calls only): no blocked signals and the default SIGPIPE,
// whatever the parent had.
void ResetSignals() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dfl, nullptr);
}

// In the child, its standard descriptors set: runs the program, or reports why not and ends.
[[noreturn]] void ExecProgram(const std::string& program, char* const* args, int statusFd) {
    // Descriptors someone else opened without close-on-exec stay out of the child too.
    syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
    execv(program.c_str(), args);
    ChildFail(statusFd);
}

// The status pipe closes at a successful exec and carries errno when the start failed. Waits
// for either and closes the pipe; true, with the child's errno, when the start failed.
bool StartFailed(int statusFd, int* childErrno) {
    *childErrno = 0;
    ssize_t n;
    do {
        n = read(statusFd, childErrno, sizeof *childErrno);
    } while (n < 0 && errno == EINTR);
    close(statusFd);
    return n == static_cast<ssize_t>(sizeof *childErrno);
}

}  // namespace

std::vector<std::string> ProgramsOnPath(const std::string& name) {
    std::vector<std::string> found;
    if (name.empty() || name.find('/') != std::string::npos) return found;
    const char* pathEnv = std::getenv("PATH");
    const std::string path = (pathEnv && *pathEnv) ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(start, end - start);
        start = end + 1;
        // An empty entry meant the current folder once; the current folder is where the
        // user's files are, and no program is taken from there by its name.
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            found.push_back(candidate);
        }
    }
    return found;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& workingFolder) {
    Close();
    error_.clear();
    exitCode_ = -1;
    signal_ = 0;
    pending_.clear();
    outputEnded_ = false;
    if (argv.empty() || argv[0].empty()) {
        error_ = "no program given";
        return false;
    }
    const std::string program = FindProgram(argv[0]);
    if (program.empty()) {
        error_ = "program not found: " + argv[0];
        return false;
    }

    std::vector<char*> args = ArgPointers(argv);

    int output[2];
    int status[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        error_ = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(status, O_CLOEXEC) != 0) {
        error_ = std::string("cannot create a pipe: ") + std::strerror(errno);
        close(output[0]);
        close(output[1]);
        return false;
    }
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) {
        error_ = std::string("cannot open /dev/null: ") + std::strerror(errno);
        for (int fd : {output[0], output[1], status[0], status[1]}) close(fd);
        return false;
    }

    const pid_t parent = getpid();
    const bool endWithStarter = endWithStarter_;
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
        for (int fd : {output[0], output[1], status[0], status[1], devNull}) close(fd);
        return false;
    }
    if (pid == 0) {
        // The child: only async-signal-safe calls from here to exec.
        setpgid(0, 0);
        if (endWithStarter && prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ChildFail(status[1]);
        // The starter died before the request: no signal comes for that, so end here.
        if (endWithStarter && getppid() != parent) _exit(127);
        ResetSignals();
        if (dup2(devNull, 0) < 0 || dup2(output[1], 1) < 0 || dup2(output[1], 2) < 0) {
            ChildFail(status[1]);
        }
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) ChildFail(status[1]);
        ExecProgram(program, args.data(), status[1]);
    }

    setpgid(pid, pid);  // also from here, so Close() can count on the group either way
    close(output[1]);
    close(status[1]);
    close(devNull);
    pid_ = pid;
    running_ = true;
    outputFd_ = output[0];
    fcntl(outputFd_, F_SETFL, fcntl(outputFd_, F_GETFL) | O_NONBLOCK);

    int childErrno = 0;
    if (StartFailed(status[0], &childErrno)) {
        error_ = "cannot start " + argv[0];
        if (!workingFolder.empty() && childErrno == ENOENT &&
            access(workingFolder.c_str(), F_OK) != 0) {
            error_ += " in " + workingFolder;
        }
        error_ += std::string(": ") + std::strerror(childErrno);
        Reap(true);
        CloseFd(outputFd_);
        exitCode_ = -1;
        signal_ = 0;
        return false;
    }

#ifdef SYS_pidfd_open
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd_ >= 0) fcntl(pidFd_, F_SETFD, FD_CLOEXEC);
#endif
    return true;
}

bool ChildProcess::Reap(bool wait) {
    if (!running_) return true;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    running_ = false;
    CloseFd(pidFd_);
    if (r < 0) return true;  // already reaped elsewhere (SIGCHLD ignored): status unknown
    if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
    return true;
}

void ChildProcess::Drain() {
    if (outputFd_ < 0 || outputEnded_) return;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(outputFd_, buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) outputEnded_ = true;
        return;  // EOF, EAGAIN or an error
    }
}

std::size_t ChildProcess::Available() {
    std::size_t total = pending_.size();
    int inPipe = 0;
    if (outputFd_ >= 0 && !outputEnded_ && ioctl(outputFd_, FIONREAD, &inPipe) == 0 && inPipe > 0) {
        total += static_cast<std::size_t>(inPipe);
    }
    return total;
}

std::string ChildProcess::ReadAvailable() {
    Drain();
    std::string out;
    out.swap(pending_);
    return out;
}

bool ChildProcess::HasExited() { return Reap(false); }

bool ChildProcess::WaitForExit(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Drain();
        if (Reap(false)) {
            Drain();
            return true;
        }
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            waitMs = static_cast<int>(left.count());
        }
        // Without a process descriptor, look again every 10 ms.
        if (pidFd_ < 0 && (waitMs < 0 || waitMs > 10)) waitMs = 10;
        pollfd fds[2];
        nfds_t count = 0;
        if (outputFd_ >= 0 && !outputEnded_) fds[count++] = {outputFd_, POLLIN, 0};
        if (pidFd_ >= 0) fds[count++] = {pidFd_, POLLIN, 0};
        poll(fds, count, waitMs);
    }
}

bool StartDetached(const std::vector<std::string>& argv, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (error != nullptr) error->clear();
    if (argv.empty() || argv[0].empty()) return fail("no program given");
    const std::string program = FindProgram(argv[0]);
    if (program.empty()) return fail("program not found: " + argv[0]);

    std::vector<char*> args = ArgPointers(argv);

    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        return fail(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) {
        const std::string why = std::string("cannot open /dev/null: ") + std::strerror(errno);
        close(status[0]);
        close(status[1]);
        return fail(why);
    }

    // Two forks: the middle process ends at once and is reaped here, so the program is
    // nobody's child of ours and no zombie stays; its own session keeps it out of our group.
    const pid_t middle = fork();
    if (middle < 0) {
        const std::string why = "cannot start " + argv[0] + ": " + std::strerror(errno);
        for (int fd : {status[0], status[1], devNull}) close(fd);
        return fail(why);
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here to exec.
        setsid();
        const pid_t pid = fork();
        if (pid < 0) ChildFail(status[1]);
        if (pid > 0) _exit(0);
        ResetSignals();
        if (dup2(devNull, 0) < 0 || dup2(devNull, 1) < 0 || dup2(devNull, 2) < 0) {
            ChildFail(status[1]);
        }
        ExecProgram(program, args.data(), status[1]);
    }

    close(status[1]);
    close(devNull);
    int middleStatus = 0;
    while (waitpid(middle, &middleStatus, 0) < 0 && errno == EINTR) {
    }
    int childErrno = 0;
    if (StartFailed(status[0], &childErrno)) {
        return fail("cannot start " + argv[0] + ": " + std::strerror(childErrno));
    }
    return true;
}

void ChildProcess::Detach() {
    if (running_ && !Reap(false)) {
        const pid_t pid = pid_;
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    running_ = false;
    Close();
}

void ChildProcess::Stop(int graceMs) {
    if (running_ && !Reap(false)) {
        kill(-pid_, SIGTERM);
        kill(pid_, SIGTERM);
        WaitForExit(graceMs);
    }
    Close();
}

void ChildProcess::Close() {
    if (running_ && !Reap(false)) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        Reap(true);
    }
    CloseFd(outputFd_);
    CloseFd(pidFd_);
    pending_.clear();
    outputEnded_ = false;
    running_ = false;
}

}  // namespace platform
