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
#include "tests/converter/TvoBuilder.h"

namespace converter::exporttest {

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

// Reading heads as the gauge stores them.
// Gauge types 5 and 6: a reading held in its entry (kind 1).
struct Thk {
    std::uint32_t value = 0;  // 20-bit thickness
    std::uint32_t units = 0, resolution = 1, setup = 0, alarm = 0, fast = 0, scan = 0;
    bool noValue = false, eToE = false;
    std::uint16_t notes = 0;
    std::uint32_t word2 = 0, word3 = 0;
};
inline std::uint32_t Word0Of(const Thk& t, std::uint32_t kind) {
    return kind << 29 | (t.noValue ? 1u : 0u) << 28 | t.units << 26 | t.alarm << 23 | t.fast << 21 |
           t.scan << 19 | t.setup << 11 | t.resolution << 9 | ((t.value >> 16) & 0xF) << 5 |
           (t.eToE ? 1u : 0u) << 4;
}
inline IdEntry Head56(const Thk& t, std::uint32_t kind = 1) {
    IdEntry e;
    e.word0 = Word0Of(t, kind);
    e.valueLow = static_cast<std::uint16_t>(t.value & 0xFFFF);
    e.notesMask = t.notes;
    e.word2 = t.word2;
    e.word3 = t.word3;
    return e;
}
// A velocity reading: the thickness field holds the mark 0xFFFFA and the velocity sits in
// word2 and word3.
inline Thk Velocity(std::uint32_t velocity, std::uint32_t units) {
    Thk t;
    t.value = 0xFFFFA;
    t.units = units;
    t.word2 = velocity & 0xFFFF;
    t.word3 = ((velocity >> 16) & 0xF) << 16;
    return t;
}

}  // namespace converter::exporttest
