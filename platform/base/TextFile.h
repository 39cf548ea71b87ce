// Files in text mode as the Windows build writes them: every line feed goes to disk as CR LF,
// and text-mode reading turns CR LF back into LF (a lone CR stays). Binary files are byte for
// byte. One reader and one writer for every subsystem.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/LineReader.h"

namespace platform {

// LF -> CR LF for writing; CR LF -> LF for reading.
std::string ToCrLf(std::string_view text);
std::string FromCrLf(std::string_view bytes);

// Writes the text with CR LF line ends through a temporary file and a rename; false on failure.
bool WriteTextFile(const std::string& path, std::string_view text);
// The whole file with CR LF turned into LF; nothing when it cannot be read or holds a line
// longer than kLongestLine (LineReader.h).
std::optional<std::string> ReadTextFile(const std::string& path);

// The file's bytes unchanged; nothing when it cannot be read.
std::optional<std::string> ReadBinaryFile(const std::string& path);
// Writes the bytes through a temporary file and a rename; false on failure.
bool WriteBinaryFile(const std::string& path, std::string_view bytes);

// A text-mode output file written piece by piece.
class TextFileWriter {
public:
    enum class Mode {
        Write,    // create or empty the file and write into it directly (like "w")
        Append,   // create or add at the end (like "a")
        Replace,  // write a temporary file beside it; Close() renames it over the path only
                  // when everything was written, otherwise the old file stays untouched;
                  // the new file keeps the old one's permissions, and a symbolic link keeps
                  // pointing at it
    };
    // In every mode a target that exists and is not a regular file (a FIFO, a device, a
    // folder, a link to one of them, a dangling link) is refused: Open() fails and nothing
    // is written.

    TextFileWriter() = default;
    TextFileWriter(const std::string& path, Mode mode) { Open(path, mode); }
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Opens the file (closing one that is open, without renaming an unfinished Replace).
    bool Open(const std::string& path, Mode mode);
    bool IsOpen() const { return file_ != nullptr; }
    // Writes the text with LF -> CR LF; false once anything failed.
    bool Write(std::string_view text);
    // True while the file is open and nothing failed since it was opened.
    bool Good() const { return file_ != nullptr && !failed_; }
    // Flushes and closes; false when opening, any write, the flush or the close failed.
    // Closing a writer that was never opened returns false.
    bool Close();

private:
    void Abandon();

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool replace_ = false;
    std::string path_;
    std::string tempPath_;
};

// A text-mode input file read line by line, through the program's one line reader
// (LineReader.h): a line longer than kLongestLine is not read, and reading stops there as after
// a read error.
class TextFileReader {
public:
    TextFileReader() = default;
    explicit TextFileReader(const std::string& path) { Open(path); }
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    bool Open(const std::string& path);
    bool IsOpen() const { return reader_ && reader_->IsOpen(); }
    void Close() { reader_.reset(); }

    // Like fgets with a buffer of maxChars + 1: at most maxChars characters, up to and
    // including the line feed, so a longer line comes as several pieces. False at the end of
    // the file (nothing read), on a read error, before a line longer than the bound and when
    // maxChars is 0.
    bool ReadLine(std::string& line, std::size_t maxChars);
    // The next whole line without its line feed, up to the bound. False at the end of the file
    // (nothing read), on a read error or before a line longer than the bound. hadLineFeed tells
    // whether the line ended with one (the last line of a file may not).
    bool ReadWholeLine(std::string& line, bool* hadLineFeed = nullptr);
    // True after a read error or a line longer than the bound (the end of the file is no error).
    bool Failed() const { return reader_ && reader_->Failed(); }

private:
    std::optional<LineReader> reader_;
};

}  // namespace platform
