/*
 * Stores texts back to back in one byte string, each behind a length header, and finds them by
 * walking from the nearest recorded offset. push_back writes the header that ValueAt and NextAfter
 * decode, so the three must change together.
 */
#include "dataview/ValueList.h"

namespace dataview {

namespace {
constexpr unsigned char kLongValue = 255;
}

void ValueList::push_back(std::string_view value) {
    // Recorded before the append, so marks_[0] is where value 16 starts.
    if (count_ != 0 && count_ % kStride == 0)
        marks_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    if (value.size() < kLongValue) {
        bytes_.push_back(static_cast<char>(value.size()));
    } else {
        bytes_.push_back(static_cast<char>(kLongValue));
        const auto n = static_cast<std::uint32_t>(value.size());
        // Low byte first, as ValueAt reads it back.
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>(n >> shift));
    }
    bytes_.append(value);
    ++count_;
}

// The view points into bytes and holds only until the list next changes.
std::string_view ValueList::ValueAt(const std::string& bytes, std::size_t pos) {
    const auto length = static_cast<unsigned char>(bytes[pos]);
    if (length < kLongValue) return std::string_view(bytes).substr(pos + 1, length);
    std::uint32_t n = 0;
    for (int k = 0; k < 4; ++k)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[pos + 1 + k])) << (8 * k);
    return std::string_view(bytes).substr(pos + 5, n);
}

std::size_t ValueList::NextAfter(const std::string& bytes, std::size_t pos) {
    const std::size_t header = static_cast<unsigned char>(bytes[pos]) < kLongValue ? 1 : 5;
    return pos + header + ValueAt(bytes, pos).size();
}

std::string_view ValueList::operator[](std::size_t i) const {
    // Value 37 starts from marks_[1], the offset of value 32, and takes five steps.
    std::size_t pos = i < kStride ? 0 : marks_[i / kStride - 1];
    for (std::size_t k = 0; k < i % kStride; ++k) pos = NextAfter(bytes_, pos);
    return ValueAt(bytes_, pos);
}

void ValueList::ShrinkToFit() {
    bytes_.shrink_to_fit();
    marks_.shrink_to_fit();
}

void PrintTo(const ValueList& list, std::ostream* out) {
    *out << "[";
    bool first = true;
    for (std::string_view v : list) {
        *out << (first ? "" : "|") << v;
        first = false;
    }
    *out << "]";
}

}  // namespace dataview
