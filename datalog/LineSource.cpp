#include "datalog/LineSource.h"

#include "platform/base/RegularFile.h"

namespace datalog {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

LineSource::LineSource(std::string_view bytes, std::size_t maxPiece)
    : maxPiece_(maxPiece), inMemory_(true), memory_(bytes), data_(bytes), fileEnded_(true) {}

LineSource::LineSource(const std::string& path, std::size_t maxPiece)
    : maxPiece_(maxPiece), file_(platform::OpenRegularFileStream(path)) {}

LineSource::~LineSource() {
    if (file_ != nullptr) std::fclose(file_);
}

bool LineSource::Refill() {
    if (fileEnded_ || file_ == nullptr) return false;
    // Keep only what is not read yet, then add a chunk behind it. A long line grows the
    // buffer by a quarter at a time, not by doubling, so the line and its copy stay within
    // about twice its size; once it is read the buffer shrinks back.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(begin_));
    if (lineFeed_ != std::string_view::npos) lineFeed_ -= begin_;
    begin_ = 0;
    const std::size_t held = buffer_.size();
    if (held < kChunk && buffer_.capacity() > 4 * kChunk) buffer_.shrink_to_fit();
    if (buffer_.capacity() < held + kChunk) buffer_.reserve(held + held / 4 + kChunk);
    buffer_.resize(held + kChunk);
    const std::size_t got = std::fread(buffer_.data() + held, 1, kChunk, file_);
    buffer_.resize(held + got);
    if (got < kChunk) {
        fileEnded_ = true;
        if (std::ferror(file_)) failed_ = true;
    }
    data_ = std::string_view(buffer_.data(), buffer_.size());
    return got > 0;
}

std::size_t LineSource::FindLineFeed() {
    if (lineFeed_ != std::string_view::npos && lineFeed_ >= begin_) return lineFeed_;
    std::size_t from = begin_;
    for (;;) {
        const std::size_t lf = data_.find('\n', from);
        if (lf != std::string_view::npos) return lineFeed_ = lf;
        const std::size_t searched = data_.size() - begin_;
        if (!Refill()) return std::string_view::npos;
        from = begin_ + searched;
    }
}

bool LineSource::AtEnd() {
    if (begin_ < data_.size()) return false;
    return !Refill();
}

bool LineSource::Read(std::string& line) {
    line.clear();
    if (failed_ || AtEnd()) return false;
    const std::size_t lf = FindLineFeed();
    if (failed_) return false;
    // The line's text and where the next line begins; CR LF is one line feed.
    std::size_t textEnd = lf == std::string_view::npos ? data_.size() : lf;
    const bool crLf = lf != std::string_view::npos && lf > begin_ && data_[lf - 1] == '\r';
    if (crLf) --textEnd;
    const bool hasLineFeed = lf != std::string_view::npos;
    const std::size_t length = textEnd - begin_ + (hasLineFeed ? 1 : 0);
    if (maxPiece_ != kWholeLines && length > maxPiece_) {
        // A piece cut before the line feed holds text only.
        line.assign(data_.substr(begin_, maxPiece_));
        begin_ += maxPiece_;
        return true;
    }
    // Sized once: a long line must not grow twice its size on the way.
    if (line.capacity() < length) std::string(length, '\0').swap(line);
    line.assign(data_.substr(begin_, textEnd - begin_));
    if (hasLineFeed) line.push_back('\n');
    begin_ = hasLineFeed ? lf + 1 : data_.size();
    return true;
}

void LineSource::Rewind() {
    begin_ = 0;
    lineFeed_ = std::string_view::npos;
    failed_ = false;
    if (inMemory_) return;
    buffer_.clear();
    data_ = std::string_view();
    fileEnded_ = file_ == nullptr;
    if (file_ != nullptr) std::rewind(file_);
}

}  // namespace datalog
