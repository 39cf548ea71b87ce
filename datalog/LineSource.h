// Lines of a datalogger CSV file in text mode: CR LF is read as LF (a lone CR stays), and each
// line keeps its line feed (the last line of a file may have none). Lines come whole, however
// long, or in pieces of at most a given number of characters, as a reader with a fixed line
// buffer takes them (a longer line then arrives as several lines).
//
// The file is read in chunks as the lines are asked for, so a reader holds one line at a time,
// not the whole file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace datalog {

// Lines whole, however long.
inline constexpr std::size_t kWholeLines = 0;

class LineSource {
public:
    // Over bytes in memory, as they are on disk; the bytes must outlive the source.
    explicit LineSource(std::string_view bytes, std::size_t maxPiece = kWholeLines);
    // Over the file at `path`; IsOpen() tells whether it could be opened. Only a regular file
    // opens: a folder, a FIFO, a device or a dangling link under a data file's name does not.
    explicit LineSource(const std::string& path, std::size_t maxPiece = kWholeLines);
    ~LineSource();
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    bool IsOpen() const { return inMemory_ || file_ != nullptr; }
    // The next line (or piece) with its line feed; false at the end of the file or after a
    // read error, with `line` emptied.
    bool Read(std::string& line);
    // True once nothing is left to read.
    bool AtEnd();
    // True after a read error (the end of the file is no error).
    bool Failed() const { return failed_; }
    // Back to the first line.
    void Rewind();

private:
    // Makes sure a line feed lies at or after begin_, or the whole rest of the file is held;
    // gives the position of the line feed or npos.
    std::size_t FindLineFeed();
    bool Refill();

    std::size_t maxPiece_;
    bool inMemory_ = false;
    std::string_view memory_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;  // the file's chunks not read yet (file sources only)
    std::string_view data_;
    std::size_t begin_ = 0;
    std::size_t lineFeed_ = std::string_view::npos;  // known line feed at or after begin_
    bool fileEnded_ = false;
    bool failed_ = false;
};

// A line of at most one character (the line feed alone, or nothing) counts as empty.
inline bool IsEmptyLine(std::string_view line) { return line.size() <= 1; }

// The line without its line feed.
inline std::string_view WithoutLineFeed(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

}  // namespace datalog
