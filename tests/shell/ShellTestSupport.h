// A private working folder per test, made current for the test's length (the trace log and
// the configuration files live in the current folder), with small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace shelltest {

class WorkFolder {
public:
    WorkFolder() {
        const char* base = std::getenv("VARNIX_BINARY_DIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/shell-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~WorkFolder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        // Folders a test made read-only must be writable again to go.
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
            ::chmod(e.path().c_str(), 0777);
        }
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::filesystem::path old_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

}  // namespace shelltest
