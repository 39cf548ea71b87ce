// The writer of datalogger CSV files (and of the other text files written beside them): the
// text is composed line by line and, with a file, sent out in pieces as it grows, so a file of
// very many rows never has to fit in memory at once. Without a file the whole text is kept
// for Take(), which the tests compare byte for byte.
//
// The file is a platform::TextFileWriter in text mode: each "\n" is CR LF on disk. Open it in
// Replace mode, so a file that could not be written completely leaves the old one untouched.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/TextFile.h"

namespace datalog {

// The two bytes 0xFF 0xFF that end the gauge's own files (no line feed after them).
inline constexpr std::string_view kEndMark = "\xFF\xFF";

class Writer {
public:
    explicit Writer(platform::TextFileWriter* file = nullptr) : file_(file) {}

    Writer& operator+=(std::string_view text) {
        text_ += text;
        if (file_ && text_.size() >= kPiece) Flush();
        return *this;
    }
    Writer& operator+=(char c) { return *this += std::string_view(&c, 1); }

    // One line of fields, each followed by a comma: {"A", "B"} gives "A,B,\n". Nothing is
    // quoted: the values hold no commas.
    void FieldsLine(std::initializer_list<std::string_view> fields);
    // The gauge's end mark.
    void EndMark() { *this += kEndMark; }

    // False once a write to the file failed; the rest is then not worth composing.
    bool Good() const { return good_; }
    // Sends what is composed to the file; false once a write failed.
    bool Flush();
    // The whole text (without a file).
    std::string Take() { return std::move(text_); }

private:
    static constexpr std::size_t kPiece = 1 << 16;
    platform::TextFileWriter* file_;
    std::string text_;
    bool good_ = true;
};

}  // namespace datalog
