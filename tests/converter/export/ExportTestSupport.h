// Shared helpers of the export tests: a synthetic file is built, written to a private
// folder, opened as a session and exported into memory.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "converter/DlSession.h"
#include "converter/Formats.h"
#include "converter/export/Export.h"
#include "generators/tvo/Families.h"
#include "generators/tvo/TvoBuilder.h"

namespace converter::exporttest {

// The synthetic files and reading heads of the generator.
using namespace converter::samples;

// A private folder for the files of one test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "conv2-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Text written to a FILE* in memory.
class MemoryOutput {
public:
    MemoryOutput() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryOutput() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    FILE* file() { return file_; }
    std::string Text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    FILE* file_;
};

struct ExportResult {
    bool opened = false;
    int result = 0;
    std::string text;  // bytes of the CSV file, CR LF line ends
};

// Opens the built file as a session (kept in *session when given) and exports it.
inline ExportResult ExportBytes(const std::vector<std::uint8_t>& bytes, int layout,
                                std::unique_ptr<DlSession>* keep = nullptr) {
    TempFolder folder;
    const std::string path = folder.File("input.TVO");
    EXPECT_TRUE(WriteBytesToFile(path, bytes));
    auto session = std::make_unique<DlSession>();
    ExportResult r;
    r.opened = OpenSession(*session, path) == 1;
    if (!r.opened) return r;
    MemoryOutput out;
    r.result = ExportDatalogFile(*session, layout, out.file());
    r.text = out.Text();
    if (keep) *keep = std::move(session);
    return r;
}

inline ExportResult Export(const TvoBuilder& b, int layout) {
    return ExportBytes(b.Build(), layout);
}

// CR LF back to LF, for comparing with texts written in the test.
inline std::string Lf(const std::string& crlf) {
    std::string text;
    for (std::size_t i = 0; i < crlf.size(); ++i)
        if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) text += crlf[i];
    return text;
}

// Line k (0-based) of a CR LF text.
inline std::string Line(const std::string& crlf, std::size_t k) {
    std::istringstream in(Lf(crlf));
    std::string line;
    for (std::size_t i = 0; i <= k; ++i)
        if (!std::getline(in, line)) return "<no line>";
    return line;
}

inline std::string SourceDir() {
    const char* dir = std::getenv("VARNIX_SOURCE_DIR");
    return dir ? dir : ".";
}

inline std::string GoldenPath(const std::string& name) {
    return SourceDir() + "/tests/fixtures/converter_export/" + name;
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares with a golden file byte for byte. With VARNIX_UPDATE_GOLDEN=1 the golden file is
// written instead (to be reviewed before it is committed).
inline void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = GoldenPath(name);
    if (const char* update = std::getenv("VARNIX_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    const std::string expected = ReadWhole(path);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << path;
    EXPECT_EQ(expected, actual) << "differs from " << path;
}

}  // namespace converter::exporttest
