// A private working folder per test, made current for the test's length (the program keeps its
// trace log and configuration files in the current folder), and small file helpers.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

class WorkFolder {
public:
    // The folder is made below the build tree (VARNIX_BINARY_DIR), else below /tmp.
    explicit WorkFolder(const std::string& prefix = "test") {
        const char* base = std::getenv("VARNIX_BINARY_DIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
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
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::filesystem::path old_;
};

// Writes the bytes as they stand, making the folders on the way.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file the program cannot write: a folder in its place, or else a read-only file of these
// bytes (read-only by its mode, which the program's writers check for root too).
inline void MakeUnwritable(const std::string& path, bool folder, const std::string& bytes) {
    std::filesystem::remove_all(path);
    if (folder) {
        std::filesystem::create_directories(path);
    } else {
        WriteFile(path, bytes);
        ::chmod(path.c_str(), 0444);
    }
}

// True when a file MakeUnwritable made is as it made it.
inline bool StillUnwritten(const std::string& path, bool folder, const std::string& bytes) {
    return folder ? std::filesystem::is_directory(path) : ReadFile(path) == bytes;
}

}  // namespace testsupport
