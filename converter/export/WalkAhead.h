// The read-ahead of a detailed table whose walk goes across the entry table (the writers of
// this folder only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/DlSession.h"
#include "converter/TvoFile.h"
#include "converter/export/RecordsAhead.h"

namespace converter::exportcsv {

// A walk other than the storage order (dimension 2 first, a zigzag, another increment order)
// takes its readings from across the entry table, and the block cache would load a block for
// most of them. The walk's next positions are therefore worked out ahead (the generator's step
// of the indices alone) and their entries read ahead, sorted by offset, one positioned read
// per run of close entries (gaps up to 8 kB read with them); then the records those entries
// point to, a part at a time. Memory stays bounded: 65536 positions, their entries within
// 4 MB with the gaps, the records within 1.5 MB. Only bytes are read early: a read the file
// cannot serve fails when its reading asks for it.
class WalkAhead {
public:
    WalkAhead(DlSession& s, std::uint32_t count)
        : s_(s), walker_(s.idGenerator), base_(EntryBase(s)), size_(EntrySize(s)), left_(count) {}

    // Before the reading at position n, the next of the walk.
    [[gnu::noinline]] void Before(std::uint64_t n);

private:
    static constexpr std::size_t kPositions = 65536;
    static constexpr std::uint64_t kGapBytes = 3 * 1024 * 1024;
    static constexpr std::uint64_t kRecordBytes = 512 * 1024;

    std::uint64_t EntryOffset(std::uint64_t n) const {
        return n < kMaxTvoOffset / size_ ? base_ + n * size_ : kMaxTvoOffset + 1;
    }
    void PlanEntries(std::uint64_t n);
    // The entry indices in order, without repeats: a radix sort of two passes of 14 bits
    // (the indices a file position reaches have 27).
    void SortIndices();
    // From the walk's place at_ on, the records of as many readings as kRecordBytes holds.
    void PlanRecords();

    DlSession& s_;
    IdGenerator walker_;  // steps the indices ahead of the session's generator
    const std::uint64_t base_;
    const std::uint64_t size_;
    std::uint32_t left_;                  // readings of the walk still to come
    std::vector<std::uint64_t> walk_;     // the positions planned, in the walk's order
    std::size_t at_ = 0;                  // the next of them
    std::size_t recordsEnd_ = 0;          // records read ahead for walk_[.., recordsEnd_)
    std::vector<std::uint32_t> indices_;  // of the entries planned, sorted before reading
    std::vector<std::uint32_t> sorting_;
    std::vector<std::uint32_t> counts_;
    std::vector<TvoFile::Range> entries_;
    RecordsAhead records_;
};

// Whether the walk goes across the table: its first steps (a walk repeats its shape) take
// their entries from further apart than a block holds (their records, many times larger, lie
// further apart still). A walk dimension 1 first never does.
bool WalksAcrossTable(DlSession& s);

}  // namespace converter::exportcsv
