/*
 * Runs small real programs such as sh, printf and sleep through platform::ChildProcess and
 * platform::StartDetached, and checks what comes back: output, exit code, signal, error text. A
 * ChildProcess is started once, waited for in bounded steps, read, and ended by Close, Detach or
 * its destructor. Leaks are looked for from outside the objects, by counting this process's
 * descriptors before and after and by asking the system about process ids. The waitpid(-1) checks
 * cover the whole test process, so a child left behind by an earlier test in the same run makes
 * them fail too.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/base/ChildProcess.h"
#include "platform/base/Path.h"

namespace {

using basetest::TempFolder;

// Reads everything the child says until it ends.
std::string RunToEnd(platform::ChildProcess& child) {
    // Each round waits up to 50 ms and then drains, so output is gathered while the child still
    // runs.
    std::string out;
    while (!child.WaitForExit(50)) out += child.ReadAvailable();
    // When WaitForExit returns true the loop body is skipped, so the last output is still unread
    // here. For a child that ends within 50 ms this one read fetches everything.
    out += child.ReadAvailable();
    return out;
}

// Counts the entries of /proc/self/fd, leaving out "." and "..". The descriptor that opendir holds
// is counted as well, so the number is meant for comparing two calls, not as an exact total.
int OpenDescriptors() {
    int n = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
    return n;
}

TEST(ChildProcess, ArgumentsArriveAsTheyStandWithNoShellInBetween) {
    TempFolder dir;
    // If a shell read this text, each of the three touch commands would create a file: x by
    // $(...), y by backquotes, z after the semicolon.
    const std::string hostile =
        "a b \"quoted\" 'single' $(touch x) `touch y`; touch z && echo $HOME";
    platform::ChildProcess child;
    // printf applies its format again for each further argument, so three arguments give three
    // bracketed lines. The empty one must show up as [] and not vanish.
    ASSERT_TRUE(child.Start({"printf", "[%s]\\n", hostile, "", "two words"}, dir.Path()))
        << child.Error();
    EXPECT_EQ(RunToEnd(child), "[" + hostile + "]\n[]\n[two words]\n");
    EXPECT_EQ(child.ExitCode(), 0);
    // The child ran in dir, so files made by a stray touch would land there.
    for (const char* name : {"x", "y", "z"}) {
        EXPECT_FALSE(platform::FileExists(dir.File(name))) << name << " was created";
    }
}

TEST(ChildProcess, OutputAndErrorsArriveInOrderInOnePipe) {
    platform::ChildProcess child;
    // The last text has no line end, so a reader that handed on whole lines alone would lose it.
    ASSERT_TRUE(child.Start({"sh", "-c",
                             "for i in 1 2 3; do echo out$i; echo err$i >&2; sleep 0.02; done; "
                             "printf 'STATUS: Export done'"}));
    EXPECT_EQ(RunToEnd(child), "out1\nerr1\nout2\nerr2\nout3\nerr3\nSTATUS: Export done");
}

TEST(ChildProcess, AvailableCountsWhatCanBeReadWithoutWaiting) {
    platform::ChildProcess child;
    EXPECT_EQ(child.Available(), 0u);  // not started
    ASSERT_TRUE(child.Start({"printf", "abc"}));
    // The exit is awaited first, so that all three bytes have arrived before they are counted.
    // Asking for the count takes nothing away: the read after it still gets "abc".
    ASSERT_TRUE(child.WaitForExit(10000));
    EXPECT_EQ(child.Available(), 3u);
    EXPECT_EQ(child.ReadAvailable(), "abc");
    EXPECT_EQ(child.Available(), 0u);
    EXPECT_EQ(child.ReadAvailable(), "");
}

TEST(ChildProcess, MuchOutputDoesNotStallAWaitingParent) {
    platform::ChildProcess child;
    // A Linux pipe holds 65536 bytes by default. If nobody read during WaitForExit, head would
    // block in its write and the wait would run out. The output is zero bytes, so the size also
    // shows that they are kept as data.
    ASSERT_TRUE(child.Start({"head", "-c", "300000", "/dev/zero"}));
    ASSERT_TRUE(child.WaitForExit(20000));  // more than a pipe holds
    EXPECT_EQ(child.ReadAvailable().size(), 300000u);
}

TEST(ChildProcess, StandardInputIsEmptyAndTheWorkingFolderIsUsed) {
    TempFolder dir;
    char real[PATH_MAX];
    // pwd -P prints the path with symbolic links resolved, so the expected path has to be resolved
    // as well.
    ASSERT_NE(realpath(dir.Path().c_str(), real), nullptr);
    platform::ChildProcess cat;
    // cat without arguments copies its input until the end. With an inherited terminal as input it
    // would hang until the wait runs out.
    ASSERT_TRUE(cat.Start({"cat"}));
    EXPECT_TRUE(cat.WaitForExit(10000));  // reads end of file at once
    EXPECT_EQ(cat.ReadAvailable(), "");

    platform::ChildProcess pwd;
    ASSERT_TRUE(pwd.Start({"pwd", "-P"}, dir.Path()));
    EXPECT_EQ(RunToEnd(pwd), std::string(real) + "\n");
}

TEST(ChildProcess, ReportsExitCodeAndSignal) {
    // A child ends in one of two ways: by itself, with an exit code and signal 0, or by a signal,
    // with exit code -1. In the scripts $$ is the shell's own process id, so the signal hits the
    // direct child.
    struct Case {
        const char* script;
        int exitCode;
        int signal;
    } cases[] = {
        {"exit 0", 0, 0},
        {"exit 3", 3, 0},
        {"kill -TERM $$", -1, SIGTERM},
        {"kill -SEGV $$", -1, SIGSEGV},
    };
    for (const Case& c : cases) {
        platform::ChildProcess child;
        ASSERT_TRUE(child.Start({"sh", "-c", c.script}));
        ASSERT_TRUE(child.WaitForExit(10000)) << c.script;
        EXPECT_TRUE(child.HasExited());
        EXPECT_EQ(child.ExitCode(), c.exitCode) << c.script;
        EXPECT_EQ(child.TerminatingSignal(), c.signal) << c.script;
    }

    platform::ChildProcess sleeper;
    ASSERT_TRUE(sleeper.Start({"sleep", "30"}));
    EXPECT_FALSE(sleeper.WaitForExit(20));
    EXPECT_FALSE(sleeper.HasExited());
    // Close kills a child that is still running, and the way it ended can still be asked for
    // afterwards.
    sleeper.Close();
    EXPECT_EQ(sleeper.TerminatingSignal(), SIGKILL);
}

TEST(ChildProcess, AChildToldToEndWithItsStartingThreadEndsWhenThatThreadEnds) {
    platform::ChildProcess bound;
    platform::ChildProcess free;
    // Both children are started on this thread, and the request to end with it is made before
    // Start. After the join the thread is certainly gone.
    std::thread starter([&] {
        bound.EndWithStartingThread();
        ASSERT_TRUE(bound.Start({"sleep", "30"}));
        ASSERT_TRUE(free.Start({"sleep", "30"}));
    });
    starter.join();
    ASSERT_TRUE(bound.WaitForExit(10000));
    EXPECT_EQ(bound.TerminatingSignal(), SIGKILL);
    // The counterpart without the request is still running, so it was the request that ended the
    // other one.
    EXPECT_FALSE(free.WaitForExit(200));
}

// One search of PATH for every start by name (Calc's launcher is looked up with it too).
TEST(ChildProcess, ProgramsOnPathAreTheExecutableFilesInPathOrderWithEmptyEntriesSkipped) {
    TempFolder dir;
    for (const char* folder : {"a", "b/tool", "c", "here"}) {
        std::filesystem::create_directories(dir.File(folder));  // b holds a folder named tool
    }
    for (const char* file : {"a/tool", "c/tool", "here/tool"}) {
        basetest::WriteBytes(dir.File(file), "#!/bin/sh\n");
        chmod(dir.File(file).c_str(), 0755);
    }
    basetest::WriteBytes(dir.File("b/plain"), "");  // not executable
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const char* saved = getenv("PATH");
    const std::string old = saved ? saved : "";
    const std::string here = std::filesystem::current_path();
    std::filesystem::current_path(dir.File("here"));
    // PATH becomes ":a::b:c:" with empty entries in front, in the middle and at the end. By POSIX
    // an empty entry means the current folder, which is "here" and holds a tool, so following one
    // would add a further result.
    setenv("PATH", (":" + dir.File("a") + "::" + dir.File("b") + ":" + dir.File("c") + ":").c_str(), 1);
    const std::vector<std::string> tools = platform::ProgramsOnPath("tool");
    const std::vector<std::string> plain = platform::ProgramsOnPath("plain");
    std::filesystem::current_path(here);
    setenv("PATH", old.c_str(), 1);
    // b/tool is a folder. Folders usually carry execute permission too, so a check of the
    // permission alone would list it.
    EXPECT_EQ(tools, (std::vector<std::string>{dir.File("a/tool"), dir.File("c/tool")}));
    EXPECT_TRUE(plain.empty());
    EXPECT_TRUE(platform::ProgramsOnPath("a/tool").empty());
}

// A detached child outlives its object and is reaped by the program when it ends.
TEST(ChildProcess, ADetachedChildLivesOnAndLeavesNoZombieWhenItEnds) {
    TempFolder dir;
    const std::string go = dir.File("go");
    pid_t pid = -1;
    {
        platform::ChildProcess child;
        // The word after the script becomes $0, so the path needs no quoting inside the script.
        // The child loops until that file exists, which lets the test decide when it ends.
        ASSERT_TRUE(child.Start({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.02; done", go}));
        // The id has to be taken before Detach, after which the object reports -1.
        pid = child.Pid();
        child.Detach();
        EXPECT_EQ(child.Pid(), -1);
    }
    EXPECT_EQ(kill(pid, 0), 0);  // still running after its object went
    basetest::WriteBytes(go, "");
    bool gone = false;
    // Gives the child up to 500 rounds of 10 ms, about 5 seconds. Signal 0 delivers nothing and
    // just tells whether the process id exists.
    for (int i = 0; i < 500 && !gone; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gone = kill(pid, 0) != 0;  // a zombie would still answer
    }
    EXPECT_TRUE(gone);
}

TEST(ChildProcess, AStartThatCannotWorkFailsAtOnceWithAClearError) {
    TempFolder dir;
    basetest::WriteBytes(dir.File("not-executable"), "#!/bin/sh\n");
    // inError is a part to be found in the message, not the whole of it. A bare name fails in the
    // PATH search and is named in the error, while a full path gives the system's reason.
    struct Case {
        std::vector<std::string> argv;
        std::string folder;
        std::string inError;
    } cases[] = {
        {{"Talvos_DL_File_Converter_missing"}, "", "not found: Talvos_DL_File_Converter_missing"},
        {{dir.File("missing-program")}, "", "No such file"},
        {{dir.File("not-executable")}, "", "Permission denied"},
        {{"true"}, dir.File("no-such-folder"), "no-such-folder"},
        {{}, "", "no program"},
    };
    // A start that fails half way must also close what it had opened by then.
    const int before = OpenDescriptors();
    for (const Case& c : cases) {
        platform::ChildProcess child;
        EXPECT_FALSE(child.Start(c.argv, c.folder));
        EXPECT_NE(child.Error().find(c.inError), std::string::npos) << child.Error();
        EXPECT_EQ(child.Pid(), -1);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(ChildProcess, ManyRunsLeaveNoZombieAndNoDescriptor) {
    const int before = OpenDescriptors();
    std::vector<pid_t> pids;
    // The remainders mix the ways to end. Round 0 waits and closes, 1 destroys a running sleep, 2
    // destroys an echo that was not waited for, 3 closes a running sleep, and 4 waits and leaves
    // the rest to the destructor.
    for (int i = 0; i < 50; ++i) {
        platform::ChildProcess child;
        // Half end by themselves, half are still running when closed.
        ASSERT_TRUE(child.Start(i % 2 ? std::vector<std::string>{"sleep", "30"}
                                      : std::vector<std::string>{"sh", "-c", "echo run"}));
        pids.push_back(child.Pid());
        if (i % 4 == 0) child.WaitForExit(10000);
        if (i % 3 == 0) child.Close();  // the others close in the destructor
    }
    EXPECT_EQ(OpenDescriptors(), before);
    for (pid_t pid : pids) {
        // Cleared so that an ESRCH left from the round before cannot pass for this one.
        errno = 0;
        EXPECT_EQ(kill(pid, 0), -1) << "process " << pid << " still exists (zombie?)";
        EXPECT_EQ(errno, ESRCH);
    }
    int status = 0;
    // With no child at all waitpid fails with ECHILD. A child still running would give 0, and a
    // zombie its process id.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace

namespace {

// The process group and session of a process, from its /proc stat line.
struct GroupAndSession {
    // -1 stands for a value that could not be read.
    long group = -1;
    long session = -1;
};

// After the closing bracket come state, parent, group and session: "42 (a b) S 1 40 39" gives
// group 40 and session 39. The last bracket is searched for because the name may hold one itself.
// With fewer than four fields a fresh object is returned, so a group read without its session is
// not passed on.
GroupAndSession ParseStat(const std::string& stat) {
    GroupAndSession g;
    const std::size_t close = stat.rfind(')');  // the name in brackets may hold blanks
    if (close == std::string::npos) return g;
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld", &state, &parent, &g.group,
                    &g.session) != 4) {
        return {};
    }
    return g;
}

// Waits (a bound, not a measurement) for a file the detached program writes at its end.
bool WaitForFile(const std::string& path) {
    // 1000 rounds of 10 ms, about 10 seconds at most.
    for (int i = 0; i < 1000 && !platform::FileExists(path); ++i) usleep(10000);
    return platform::FileExists(path);
}

TEST(DetachedProcess, RunsOnByItselfWithItsArgumentsAsTheyStand) {
    TempFolder dir;
    const std::string hostile = "report 1.pdf \"q\" 'x' $(touch x) `touch y`; touch z";
    // The three words after the script become $0, $1 and $2: sh, the hostile text and this path.
    const std::string out = dir.File("out");
    const int before = OpenDescriptors();
    std::string error;
    // The script writes its argument and its own stat line, then renames the file into place;
    // its standard output and errors go nowhere.
    ASSERT_TRUE(platform::StartDetached(
        {"sh", "-c",
         "printf '%s\\n' \"$1\" > \"$2.part\"; cat /proc/$$/stat >> \"$2.part\"; "
         "echo noise; echo more noise >&2; mv \"$2.part\" \"$2\"",
         "sh", hostile, out},
        &error))
        << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(OpenDescriptors(), before);
    // Nothing of ours to wait for: the program is not our child, not even a zombie.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    ASSERT_TRUE(WaitForFile(out));
    const std::string written = basetest::ReadBytes(out);
    // The hostile text holds no line end, so the first one separates it from the stat line.
    const std::size_t lineEnd = written.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_EQ(written.substr(0, lineEnd), hostile);
    const GroupAndSession its = ParseStat(written.substr(lineEnd + 1));
    // Fails as well if the stat line could not be parsed, since the session is then -1.
    EXPECT_GT(its.session, 0);
    EXPECT_NE(its.session, static_cast<long>(getsid(0)));  // a session of its own
    EXPECT_NE(its.group, static_cast<long>(getpgrp()));    // not killed with our group
    for (const char* name : {"x", "y", "z"}) {
        EXPECT_FALSE(platform::FileExists(dir.File(name))) << name << " was created";
    }
}

TEST(DetachedProcess, AStartThatCannotWorkFailsAtOnceWithAClearError) {
    TempFolder dir;
    basetest::WriteBytes(dir.File("not-executable"), "#!/bin/sh\n");
    struct Case {
        std::vector<std::string> argv;
        std::string inError;
    } cases[] = {
        {{"xdg-open-missing-program"}, "not found: xdg-open-missing-program"},
        {{dir.File("missing-program")}, "No such file"},
        {{dir.File("not-executable")}, "Permission denied"},
        {{}, "no program"},
    };
    const int before = OpenDescriptors();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::StartDetached(c.argv, &error));
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
    EXPECT_FALSE(platform::StartDetached({}));  // the error is optional
    EXPECT_EQ(OpenDescriptors(), before);
    // A failed start must leave no child either, running or zombie. errno is cleared first so that
    // an old value cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
