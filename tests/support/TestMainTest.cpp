// The tree's GoogleTest main() (TestMain.cpp): the exit status CTest reads, for runs of this
// program that pass, skip and fail. The probes are disabled; the cases run them in a run of
// their own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

TEST(DISABLED_Probe, Passes) {}
TEST(DISABLED_Probe, Skips) { GTEST_SKIP() << "the probe skips"; }
TEST(DISABLED_Probe, Fails) { FAIL() << "the probe fails"; }

// The exit status of this program run with the probes the filter names.
int RunProbes(const std::string& filter) {
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    const std::string command = std::string("'") + self +
                                "' --gtest_also_run_disabled_tests --gtest_filter='" + filter +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TestMain, ARunThatPassesEndsWith0) { EXPECT_EQ(RunProbes("DISABLED_Probe.Passes"), 0); }

TEST(TestMain, ARunWithASkipAndNoFailureEndsWith77WhichCTestReportsSkipped) {
    EXPECT_EQ(RunProbes("DISABLED_Probe.Skips"), 77);
    EXPECT_EQ(RunProbes("DISABLED_Probe.Passes:DISABLED_Probe.Skips"), 77);
}

TEST(TestMain, AFailureIsAFailureWhateverSkipped) {
    EXPECT_EQ(RunProbes("DISABLED_Probe.Fails"), 1);
    EXPECT_EQ(RunProbes("DISABLED_Probe.Skips:DISABLED_Probe.Fails"), 1);
}

}  // namespace
