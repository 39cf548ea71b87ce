#include "platform/base/LineReader.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/base/RegularFile.h"

namespace platform {

namespace {
constexpr std::size_t kChunk = 1 << 16;
// A line's text, a CR and its line feed: the most bytes a line that is admitted spans.
constexpr std::size_t kLongestSpan = kLongestLine + 2;
}  // namespace

LineReader::LineReader(std::string_view bytes, std::size_t maxPiece, LineEnds ends)
    : maxPiece_(maxPiece), ends_(ends), inMemory_(true), data_(bytes), memory_(bytes),
      fileEnded_(true) {}

LineReader::LineReader(const std::string& path, std::size_t maxPiece, LineEnds ends)
    : maxPiece_(maxPiece), ends_(ends), file_(OpenRegularFileStream(path)) {}

LineReader::~LineReader() {
    if (file_ != nullptr) std::fclose(file_);
}

void LineReader::LimitFileSize(std::size_t maxBytes) {
    maxFile_ = maxBytes;
    CheckFileSize();
}

void LineReader::CheckFileSize() {
    if (maxFile_ == SIZE_MAX) return;
    std::size_t size = fileRead_;
    struct stat st {};
    if (inMemory_) {
        size = memory_.size();
    } else if (file_ != nullptr && fstat(fileno(file_), &st) == 0) {
        // A file that grows meanwhile is caught by what is read of it.
        size = std::max(size, static_cast<std::size_t>(st.st_size));
    }
    if (size > maxFile_) tooLarge_ = failed_ = true;
}

bool LineReader::Refill() {
    if (fileEnded_ || file_ == nullptr) return false;
    // Keep only what is not read yet, then add a chunk behind it. A long line grows the
    // buffer by a quarter at a time, not by doubling; once it is read the buffer shrinks back.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(begin_));
    if (lineFeed_ != std::string_view::npos) lineFeed_ -= begin_;
    begin_ = 0;
    const std::size_t held = buffer_.size();
    if (held < kChunk && buffer_.capacity() > 4 * kChunk) buffer_.shrink_to_fit();
    if (buffer_.capacity() < held + kChunk) buffer_.reserve(held + held / 4 + kChunk);
    buffer_.resize(held + kChunk);
    const std::size_t got = std::fread(buffer_.data() + held, 1, kChunk, file_);
    buffer_.resize(held + got);
    fileRead_ += got;
    if (fileRead_ > maxFile_) {
        tooLarge_ = failed_ = true;
        return false;
    }
    if (got < kChunk) {
        fileEnded_ = true;
        if (std::ferror(file_)) failed_ = true;
    }
    data_ = std::string_view(buffer_.data(), buffer_.size());
    return got > 0;
}

std::size_t LineReader::FindLineFeed() {
    if (lineFeed_ != std::string_view::npos && lineFeed_ >= begin_) return lineFeed_;
    if (lastLine_) return std::string_view::npos;
    std::size_t from = begin_;
    for (;;) {
        const std::size_t end = std::min(data_.size(), begin_ + kLongestSpan);
        const std::size_t lf = data_.substr(0, end).find('\n', from);
        if (lf != std::string_view::npos) return lineFeed_ = lf;
        // No line feed within the bound: the line is longer than any that is read, whatever
        // follows (the rest of it is never read).
        if (end - begin_ == kLongestSpan) {
            tooLong_ = failed_ = true;
            return std::string_view::npos;
        }
        const std::size_t searched = end - begin_;
        if (!Refill()) break;
        from = begin_ + searched;
    }
    // The last line, without a line feed: its pieces need not look for one again.
    lastLine_ = true;
    if (data_.size() - begin_ > kLongestLine) tooLong_ = failed_ = true;
    return std::string_view::npos;
}

bool LineReader::AtEnd() {
    if (begin_ < data_.size()) return false;
    return !Refill();
}

bool LineReader::Read(std::string& line) { return Read(line, maxPiece_); }

bool LineReader::Read(std::string& line, std::size_t maxPiece) {
    line.clear();
    if (failed_ || AtEnd()) return false;
    const std::size_t lf = FindLineFeed();
    if (failed_) return false;
    // The line's text and where the next line begins; CR LF is one line feed.
    const bool hasLineFeed = lf != std::string_view::npos;
    const std::size_t lineEnd = hasLineFeed ? lf : data_.size();
    const bool crLf = hasLineFeed && lf > begin_ && data_[lf - 1] == '\r';
    const std::size_t textEnd = crLf ? lf - 1 : lineEnd;
    if (textEnd - begin_ > kLongestLine) {
        tooLong_ = failed_ = true;
        return false;
    }
    // On disk the CR stays in the text.
    const std::size_t keptEnd = ends_ == LineEnds::AsOnDisk ? lineEnd : textEnd;
    const std::size_t length = keptEnd - begin_ + (hasLineFeed ? 1 : 0);
    if (maxPiece != kWholeLines && length > maxPiece) {
        // A piece cut before the line feed holds text only.
        line.assign(data_.substr(begin_, maxPiece));
        begin_ += maxPiece;
        return true;
    }
    // Sized once: a long line must not grow twice its size on the way.
    if (line.capacity() < length) std::string(length, '\0').swap(line);
    line.assign(data_.substr(begin_, keptEnd - begin_));
    if (hasLineFeed) line.push_back('\n');
    begin_ = hasLineFeed ? lf + 1 : data_.size();
    return true;
}

void LineReader::Rewind() {
    begin_ = 0;
    lineFeed_ = std::string_view::npos;
    failed_ = false;
    tooLong_ = false;
    tooLarge_ = false;
    lastLine_ = false;
    fileRead_ = 0;
    if (inMemory_) {
        data_ = memory_;
    } else {
        buffer_.clear();
        data_ = std::string_view();
        fileEnded_ = file_ == nullptr;
        if (file_ != nullptr) std::rewind(file_);
    }
    CheckFileSize();
}

std::optional<std::string> ReadFileOfLines(const std::string& path, LineEnds ends,
                                           bool* lineTooLong) {
    if (lineTooLong != nullptr) *lineTooLong = false;
    LineReader reader(path, kWholeLines, ends);
    if (!reader.IsOpen()) return std::nullopt;
    reader.LimitFileSize(kLargestSmallFile);
    if (reader.FileTooLarge()) {
        // Nothing of it is held; a line too long in its first bytes is still told as such.
        if (lineTooLong != nullptr)
            *lineTooLong = WhySmallFileIsRefused(path) == SmallFileRefusal::LineTooLong;
        return std::nullopt;
    }
    std::string text;
    std::string line;
    while (reader.Read(line)) text += line;
    if (lineTooLong != nullptr) *lineTooLong = reader.LineTooLong();
    if (reader.Failed()) return std::nullopt;
    return text;
}

bool HasLineTooLong(const std::string& path) {
    LineReader reader(path);
    std::string line;
    while (reader.Read(line)) {
    }
    return reader.LineTooLong();
}

SmallFileRefusal WhySmallFileIsRefused(const std::string& path) {
    LineReader reader(path);
    std::string line;
    std::size_t read = 0;
    while (read <= kLargestSmallFile && reader.Read(line)) read += line.size();
    if (reader.LineTooLong()) return SmallFileRefusal::LineTooLong;
    reader.LimitFileSize(kLargestSmallFile);
    return reader.FileTooLarge() ? SmallFileRefusal::FileTooLarge : SmallFileRefusal::None;
}

}  // namespace platform
