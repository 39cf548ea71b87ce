// A file's text as it is composed. With a file, the text goes out in pieces as it grows: a tall
// grid of empty report lines, or a short report announcing a grid of very many readings, never
// has to fit in memory at once. Without one, the whole text is kept for Take().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/TextFile.h"

namespace gaugelink::report {

class PiecewiseText {
public:
    explicit PiecewiseText(platform::TextFileWriter* file = nullptr) : file_(file) {}
    PiecewiseText& operator+=(std::string_view text) {
        text_ += text;
        if (file_ && text_.size() >= kPiece) Flush();
        return *this;
    }
    PiecewiseText& operator+=(char c) { return *this += std::string_view(&c, 1); }
    // False once a write to the file failed; the rest is then not composed.
    bool Good() const { return good_; }
    bool Flush() {
        if (file_ && good_) good_ = file_->Write(text_);
        if (file_) text_.clear();
        return good_;
    }
    std::string Take() { return std::move(text_); }

private:
    static constexpr std::size_t kPiece = 1 << 16;
    platform::TextFileWriter* file_;
    std::string text_;
    bool good_ = true;
};

}  // namespace gaugelink::report
