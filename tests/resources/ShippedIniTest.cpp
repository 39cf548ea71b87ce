// The INI files the program ships are written as the Windows program wrote them: every line
// ends in CR LF, none in a bare LF or CR.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

class ShippedIni : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedIni, EveryLineEndsInCrLf) {
    std::string path = std::string(VARNIX_RESOURCES_DIR) + "/" + GetParam();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << path;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << path << " ends without a line end";
    int line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << path << ": line " << line << " ends in LF";
            ++line;
        } else if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
                << path << ": line " << line << " holds a bare CR";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, ShippedIni, ::testing::Values("AppConfig.ini", "Language.ini"));

}  // namespace
