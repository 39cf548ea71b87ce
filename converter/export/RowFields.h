// What the rows of every gauge type take from a reading's entry, and the small texts they are
// made of (the writers of this folder only).
#pragma once

#include <cstdint>
#include <string>

#include "converter/export/Writers.h"

namespace converter::exportcsv {

// The entry's kind (word0's top three bits).
inline std::uint32_t Kind(const IdEntry& h) { return h.word0 >> 29; }
// No reading at this position: kind 0, and kinds 6 and 7, which the gauge does not write.
inline bool IsEmpty(const IdEntry& h) { return Kind(h) == kKindEmpty || Kind(h) >= 6; }

// Appends a text to the row being built.
inline int Put(std::string* row, const std::string& text) {
    row->append(text);
    return 1;
}

// The letters of the notes a mask of `bits` bits names ("A" for bit 0), joined by separator.
inline std::string NoteLetters(std::uint32_t mask, int bits, const char* separator) {
    std::string text;
    for (int i = 0; i < bits; ++i) {
        if (!(mask & (1u << i))) continue;
        if (!text.empty()) text += separator;
        text += static_cast<char>('A' + i);
    }
    return text;
}

// Float to integer the way the gauge truncates, kept defined for values a corrupt record
// can produce (infinities of a division by zero, values past the integer range).
inline std::int64_t Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(v);
}

}  // namespace converter::exportcsv
