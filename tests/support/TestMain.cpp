// The main() of every GoogleTest program of the tree (varnix_add_test links it in place of
// GoogleTest's own). It runs the tests as GoogleTest's does, but a run in which a test was
// skipped (GTEST_SKIP) and none failed ends with exit status 77, which CTest reports as
// skipped (the tests' SKIP_RETURN_CODE): GoogleTest counts a skip as a pass, so without this a
// check that never ran would be reported passed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const int skipped = testing::UnitTest::GetInstance()->skipped_test_count();
    if (status == 0 && skipped > 0) {
        std::printf("%d test(s) skipped and none failed: exit status 77, which CTest reports as "
                    "skipped\n",
                    skipped);
        std::fflush(stdout);
        return 77;
    }
    return status;
}
