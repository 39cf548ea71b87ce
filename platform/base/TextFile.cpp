/*
 * Converts line ends and carries text and binary files to and from disk. Whole-file writes go
 * through ReplaceFileContents, while TextFileWriter takes text in pieces and remembers the first
 * failure until Close reports it. In Replace mode the pieces collect in a temporary file that only
 * a successful Close renames over the target; destroying or reopening the writer before that
 * discards them. TextFileReader hands its reading to a LineReader.
 */
#include "platform/base/TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/base/FileBytes.h"
#include "platform/base/RegularFile.h"

namespace platform {

namespace {
// Gives each temporary name in this process its own number, even with writers on several threads.
std::atomic<unsigned> g_replaceCounter{0};
}  // namespace

std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // A CR already before the LF is kept, so "a\r\n" is written as "a\r\r\n"; FromCrLf drops
        // just one CR and restores the original.
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

std::string FromCrLf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out.push_back(bytes[i]);
    }
    return out;
}

bool WriteTextFile(const std::string& path, std::string_view text) {
    return ReplaceFileContents(path, ToCrLf(text));
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    return ReadFileOfLines(path, LineEnds::Text);
}

std::optional<std::string> ReadBinaryFile(const std::string& path) { return ReadFileBytes(path); }

bool WriteBinaryFile(const std::string& path, std::string_view bytes) {
    return ReplaceFileContents(path, bytes);
}

TextFileWriter::~TextFileWriter() { Abandon(); }

// Drops an unfinished file. A Replace loses its temporary file, while Write and Append keep what
// has already reached the file.
void TextFileWriter::Abandon() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (replace_ && !tempPath_.empty()) unlink(tempPath_.c_str());
    tempPath_.clear();
    replace_ = false;
}

bool TextFileWriter::Open(const std::string& path, Mode mode) {
    Abandon();
    failed_ = false;
    path_ = path;
    replace_ = mode == Mode::Replace;
    // Only where nothing is yet or a regular file is, checked before anything is written: a
    // FIFO would hold the writer until something reads it.
    if (!IsAbsentOrRegularFile(path)) {
        replace_ = false;
        failed_ = true;
        return false;
    }
    if (replace_) {
        struct stat existing;
        const bool exists = stat(path.c_str(), &existing) == 0;
        // A symbolic link keeps pointing at the file it names: that file is replaced.
        path_ = ReplacementTarget(path);
        // "x" makes the temporary file exclusive; "e" keeps it out of child processes.
        for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
            // The name looks like "x.csv.tmp1234-w0". It lies beside the target because rename
            // cannot cross file systems.
            tempPath_ = path_ + ".tmp" + std::to_string(getpid()) + "-w" +
                        std::to_string(g_replaceCounter.fetch_add(1));
            file_ = std::fopen(tempPath_.c_str(), "wbxe");
            // Only a name already taken is worth another attempt; other errors end the loop.
            if (file_ == nullptr && errno != EEXIST) break;
        }
        if (file_ == nullptr) {
            // No file was created under this name, so a later Abandon must not unlink whatever is
            // there.
            tempPath_.clear();
        } else if (exists && fchmod(fileno(file_), existing.st_mode & 07777) != 0) {
            Abandon();  // the new file would not keep the old one's permissions
        }
    } else {
        file_ = OpenRegularFileStreamForWriting(path, mode == Mode::Append);
    }
    failed_ = file_ == nullptr;
    return file_ != nullptr;
}

bool TextFileWriter::Write(std::string_view text) {
    if (file_ == nullptr || failed_) {
        failed_ = true;
        return false;
    }
    const std::string bytes = ToCrLf(text);
    // A short write marks the writer as failed for good, so later pieces are refused and Close
    // cannot rename an incomplete file.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
    }
    return !failed_;
}

bool TextFileWriter::Close() {
    if (file_ == nullptr) {
        failed_ = false;
        return false;
    }
    bool ok = !failed_;
    // ok stands last in these lines so that each call runs even after a failure; fclose in
    // particular must release the stream.
    ok = (std::fflush(file_) == 0) && ok;
    // The data is forced to disk before the rename, so the new name does not come to stand for
    // content that is not yet stored.
    if (replace_) ok = (fsync(fileno(file_)) == 0) && ok;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (replace_) {
        ok = ok && std::rename(tempPath_.c_str(), path_.c_str()) == 0;
        if (!ok) unlink(tempPath_.c_str());
        tempPath_.clear();
        replace_ = false;
    }
    failed_ = !ok;
    return ok;
}

bool TextFileReader::Open(const std::string& path) {
    // Replaces an earlier reader, which also clears its failure state.
    reader_.emplace(path);
    return reader_->IsOpen();
}

bool TextFileReader::ReadLine(std::string& line, std::size_t maxChars) {
    line.clear();
    if (!IsOpen() || maxChars == 0) return false;
    return reader_->Read(line, maxChars);
}

bool TextFileReader::ReadWholeLine(std::string& line, bool* hadLineFeed) {
    if (hadLineFeed != nullptr) *hadLineFeed = false;
    line.clear();
    if (!IsOpen() || !reader_->Read(line, kWholeLines)) return false;
    // An empty line arrives as a lone "\n" and returns true with empty text, which sets it apart
    // from the end of the file.
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        if (hadLineFeed != nullptr) *hadLineFeed = true;
    }
    return true;
}

}  // namespace platform
