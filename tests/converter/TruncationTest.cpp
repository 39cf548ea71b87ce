// A valid file cut at every length fails with one read-error line and a failed conversion:
// never a crash, never a success passed off from half a file.
#include <gtest/gtest.h>

#include <cstdio>

#include "TestFiles.h"
#include "converter/DlSession.h"
#include "converter/export/Export.h"

namespace converter {

namespace {

TEST(TruncationTest, EveryCutFailsWithExactlyOneReadError) {
    const std::string dir = ScratchDir();
    const std::string path = dir + "/cut.TVO";
    const std::vector<std::uint8_t> full = SampleFile2D().Build();
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(
            WriteBytesToFile(path, std::vector<std::uint8_t>(full.begin(), full.begin() + length)));
        DlSession session;
        FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        testing::internal::CaptureStdout();
        const int ok = OpenSession(session, path) && ExportDatalogFile(session, 1, out);
        const std::string printed = testing::internal::GetCapturedStdout();
        std::fclose(out);
        ASSERT_EQ(ok, 0);
        ASSERT_EQ(printed, "ERROR: FS_READ_ERROR.\n");
    }
    // The whole file converts.
    ASSERT_TRUE(WriteBytesToFile(path, full));
    DlSession session;
    FILE* out = std::tmpfile();
    testing::internal::CaptureStdout();
    EXPECT_EQ(OpenSession(session, path) && ExportDatalogFile(session, 1, out), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::fclose(out);
}

}  // namespace

}  // namespace converter
