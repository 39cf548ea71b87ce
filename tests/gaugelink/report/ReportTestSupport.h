// Small helpers of the report tests: a scratch folder, the fixture folder, files as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace report_test {

inline std::string FixturePath(const std::string& name) {
    const char* source = std::getenv("VARNIX_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/report/" + name;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// LF text as the gauge and the Windows build store it (CR LF).
inline std::string CrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A fresh folder per test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* binary = std::getenv("VARNIX_BINARY_DIR");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::path(binary ? binary : "/tmp") / "report-scratch" / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Copies a fixture in, under its own name or another.
    std::string Copy(const std::string& fixture, const std::string& as = "") const {
        const std::string target = File(as.empty() ? fixture : as);
        WriteBytes(target, ReadBytes(FixturePath(fixture)));
        return target;
    }

private:
    std::filesystem::path path_;
};

}  // namespace report_test
