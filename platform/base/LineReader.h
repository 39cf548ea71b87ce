// The one reader of lines from outside files (the datalogger CSV files, .DAT reports, INI
// files, label and notes files, the desktop's user-dirs.dirs): lines come whole or in pieces of
// at most a given number of characters, as a reader with a fixed line buffer takes them (a
// longer line then arrives as several pieces), with their line feed (the last line of a file
// may have none). In text mode CR LF is read as LF (a lone CR stays); the bytes may also be
// kept as they are on disk.
//
// Every line is read only up to a bound, `kLongestLine` characters without its line end. The
// longest lines of the files the gauge and the program write hold a few thousand characters at
// most (the gauge's datalogger lines, an A-scan's sample list of at most 320 values, a
// report's grid line, an INI text); the widest the program can write is a merged file's line,
// with values up to its last column, 100,000: about a megabyte. The bound, 16 MiB, is sixteen
// times that. A longer line is not read: the reader stops before it, as after a read error
// (`Failed()`, and `LineTooLong()` tells why), having held at most the bound and a chunk of it,
// so a file of gigabytes without a line end costs a few megabytes and milliseconds, never its
// size.
//
// A file is read in chunks as the lines are asked for, so a reader holds one line at a time,
// not the whole file.
//
// Files that are only ever small (the INI files, the desktop's user-dirs.dirs, the label and
// notes files, the .DAT reports; a few kilobytes, a report of the largest datalogger file some
// megabytes) are read whole by their readers, and bounded as a line is: a reader asked for it
// (`LimitFileSize`, and `ReadFileOfLines`, which those readers go through) takes a file of at
// most `kLargestSmallFile` bytes, 32 MiB, room for two of the longest lines. Before a larger
// file it stops as after a read error (`Failed()`, and `FileTooLarge()` tells why), having read
// nothing of it where its size is known, and no more than the bound and a chunk otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The most characters of a line, without its line end, that a reader takes.
inline constexpr std::size_t kLongestLine = std::size_t{16} << 20;

// The most bytes of a file that is only ever small that a reader takes (LimitFileSize).
inline constexpr std::size_t kLargestSmallFile = std::size_t{32} << 20;

// Lines whole (up to the bound), not in pieces.
inline constexpr std::size_t kWholeLines = 0;

enum class LineEnds {
    Text,      // CR LF read as LF
    AsOnDisk,  // the bytes unchanged (CR LF stays CR LF)
};

class LineReader {
public:
    // Over bytes in memory, as they are on disk; the bytes must outlive the reader.
    explicit LineReader(std::string_view bytes, std::size_t maxPiece = kWholeLines,
                        LineEnds ends = LineEnds::Text);
    // Over the file at `path`; IsOpen() tells whether it could be opened. Only a regular file
    // opens: a folder, a FIFO, a device or a dangling link under a data file's name does not.
    explicit LineReader(const std::string& path, std::size_t maxPiece = kWholeLines,
                        LineEnds ends = LineEnds::Text);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool IsOpen() const { return inMemory_ || file_ != nullptr; }
    // Takes a file of at most `maxBytes` bytes: a larger one is not read (Failed(),
    // FileTooLarge()). Asked before the first read, or after some to tell whether
    // the file is past the bound.
    void LimitFileSize(std::size_t maxBytes);
    // The next line (or piece) with its line feed; false at the end of the file, after a read
    // error and before a line longer than the bound, with `line` emptied.
    bool Read(std::string& line);
    // The same in pieces of at most maxPiece characters for this read (kWholeLines: whole).
    bool Read(std::string& line, std::size_t maxPiece);
    // True once nothing is left to read.
    bool AtEnd();
    // True after a read error or a line longer than the bound (the end of the file is no error).
    bool Failed() const { return failed_; }
    // True when reading stopped before a line longer than the bound.
    bool LineTooLong() const { return tooLong_; }
    // True when the file is larger than LimitFileSize admits.
    bool FileTooLarge() const { return tooLarge_; }
    // Back to the first line.
    void Rewind();

private:
    // Makes sure a line feed lies at or after begin_ within the bound, or the whole rest of
    // the file is held; gives the position of the line feed or npos. Past the bound it marks
    // the line too long.
    std::size_t FindLineFeed();
    bool Refill();
    // Marks the file too large when its size, or what was read of it, is past the limit.
    void CheckFileSize();

    std::size_t maxPiece_;
    LineEnds ends_;
    bool inMemory_ = false;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;  // the file's chunks not read yet (file readers only)
    std::string_view data_;
    std::string_view memory_;
    std::size_t begin_ = 0;
    std::size_t lineFeed_ = std::string_view::npos;  // known line feed at or after begin_
    bool fileEnded_ = false;
    bool failed_ = false;
    bool tooLong_ = false;
    std::size_t maxFile_ = SIZE_MAX;
    std::size_t fileRead_ = 0;  // bytes read from the file so far
    bool tooLarge_ = false;
    bool lastLine_ = false;  // the rest of the data holds no line feed
};

// The whole of a file that is only ever small, through a LineReader: nothing when it cannot
// be opened or read, is larger than kLargestSmallFile or holds a line longer than the bound
// (then *lineTooLong is set, when given).
std::optional<std::string> ReadFileOfLines(const std::string& path, LineEnds ends,
                                           bool* lineTooLong = nullptr);

// Whether the file at `path` holds a line longer than the bound (false when it cannot be read).
bool HasLineTooLong(const std::string& path);

// Why a file that is only ever small is not read whole (ReadFileOfLines): a line longer than
// the bound within its first kLargestSmallFile bytes, else its size past kLargestSmallFile.
// None also when it cannot be opened.
enum class SmallFileRefusal { None, LineTooLong, FileTooLarge };
SmallFileRefusal WhySmallFileIsRefused(const std::string& path);

}  // namespace platform
