// Texts of the file kept packed: the values of one A-scan list (MAX DATA, MIN DATA, PEAK MAX
// DATA) and the fields of one reading row. A gauge's waveform is thousands of values of two or
// three characters and a row a dozen short fields, which as one std::string each would take
// ten times the file's size. Each text is kept as its length (one byte below 255, else 255 and
// four bytes) and its bytes, with the offset of every 16th text for lookups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace dataview {

class ValueList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator(const std::string* bytes, std::size_t pos) : bytes_(bytes), pos_(pos) {}
        std::string_view operator*() const { return ValueAt(*bytes_, pos_); }
        Iterator& operator++() {
            pos_ = NextAfter(*bytes_, pos_);
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const Iterator& o) const { return pos_ == o.pos_; }

    private:
        const std::string* bytes_;
        std::size_t pos_;
    };

    ValueList() = default;
    ValueList(std::initializer_list<std::string_view> values) {
        for (std::string_view v : values) push_back(v);
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void push_back(std::string_view value);
    void clear() {
        bytes_.clear();
        marks_.clear();
        count_ = 0;
    }
    // Value i (i below size()).
    std::string_view operator[](std::size_t i) const;
    Iterator begin() const { return Iterator(&bytes_, 0); }
    Iterator end() const { return Iterator(&bytes_, bytes_.size()); }
    // Gives back what the list reserved beyond its values.
    void ShrinkToFit();
    // Bytes held, for the reader's account of memory.
    std::size_t Bytes() const { return bytes_.capacity() + marks_.capacity() * sizeof(std::uint32_t); }
    // What one more text of `size` bytes adds, near enough.
    static std::size_t Cost(std::size_t size) { return size + 2; }

    bool operator==(const ValueList& o) const { return count_ == o.count_ && bytes_ == o.bytes_; }
    friend bool operator==(const ValueList& a, const std::vector<std::string>& b) {
        if (a.size() != b.size()) return false;
        std::size_t i = 0;
        for (std::string_view v : a)
            if (v != b[i++]) return false;
        return true;
    }

private:
    static constexpr std::size_t kStride = 16;
    static std::string_view ValueAt(const std::string& bytes, std::size_t pos);
    static std::size_t NextAfter(const std::string& bytes, std::size_t pos);

    std::string bytes_;
    std::vector<std::uint32_t> marks_;  // offsets of values 16, 32, ... (a short list has none)
    std::size_t count_ = 0;
};

// Test output: the values between brackets, joined by "|".
void PrintTo(const ValueList& list, std::ostream* out);

}  // namespace dataview
