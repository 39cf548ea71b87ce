/*
 * Reads table entries and records ahead of a loop that visits readings in the generator's walk.
 * Before checks each position against the plan, PlanEntries steps a private generator and reads
 * the entries, and PlanRecords then reads the records they point to. Entries must come first,
 * because PlanRecords only looks at entry bytes already held.
 */
#include "converter/export/WalkAhead.h"

#include <algorithm>
#include <utility>

#include "converter/export/Writers.h"

namespace converter::exportcsv {

// Call once per reading and at most `count` times, since left_ is unsigned and also bounds the
// next plan.
void WalkAhead::Before(std::uint64_t n) {
    // A position that differs from the plan drops the rest of it and plans afresh from n.
    if (at_ == walk_.size() || walk_[at_] != n) PlanEntries(n);
    if (at_ == recordsEnd_) PlanRecords();
    ++at_;
    --left_;
}

void WalkAhead::PlanEntries(std::uint64_t n) {
    walk_.clear();
    indices_.clear();
    at_ = 0;
    recordsEnd_ = 0;
    std::uint64_t p = n;
    bool sorted = true;
    for (std::uint32_t k = 0; k < left_ && walk_.size() < kPositions; ++k) {
        walk_.push_back(p);
        // Positions past the last a file position reaches are left to the usual reads.
        if (p < kMaxTvoOffset / size_) {
            const std::uint32_t index = static_cast<std::uint32_t>(p);
            // The strict comparison makes a repeat count as unsorted too: 5, 9, 9 goes to
            // SortIndices, which removes the second 9.
            sorted = sorted && (indices_.empty() || indices_.back() < index);
            indices_.push_back(index);
        }
        IndexToDimensions(walker_, p);
        p = StepIndices(s_, walker_);
    }
    if (!sorted) SortIndices();
    entries_.clear();
    for (const std::uint32_t index : indices_)
        entries_.push_back({base_ + index * size_, static_cast<std::size_t>(size_)});
    s_.file.ReadAheadJoined(0, entries_, kGapBytes);
}

void WalkAhead::SortIndices() {
    constexpr int kBits = 14;
    constexpr std::uint32_t kMask = (1u << kBits) - 1;
    counts_.resize(std::size_t{1} << kBits);
    sorting_.resize(indices_.size());
    for (int shift = 0; shift < 2 * kBits; shift += kBits) {
        std::fill(counts_.begin(), counts_.end(), 0);
        for (const std::uint32_t i : indices_) ++counts_[(i >> shift) & kMask];
        std::uint32_t sum = 0;
        // Turns counts into start places: 2, 0, 3 become 0, 2, 2. Equal digits keep their order,
        // so the second pass preserves the first.
        for (std::uint32_t& c : counts_) sum += std::exchange(c, sum);
        for (const std::uint32_t i : indices_) sorting_[counts_[(i >> shift) & kMask]++] = i;
        indices_.swap(sorting_);
    }
    indices_.erase(std::unique(indices_.begin(), indices_.end()), indices_.end());
}

void WalkAhead::PlanRecords() {
    const std::size_t thicknessBytes = ThicknessRecordBytes(s_);
    std::uint64_t bytes = 0;
    for (recordsEnd_ = at_; recordsEnd_ < walk_.size() && bytes < kRecordBytes; ++recordsEnd_) {
        // An entry not held adds no bytes but is still passed over, so the part moves on.
        const std::uint8_t* entry = s_.file.PeekHeld(EntryOffset(walk_[recordsEnd_]), 8);
        // Of a waveform record its fields before the samples, which are read in large
        // pieces anyway.
        if (entry != nullptr) bytes += records_.Add(entry, thicknessBytes, 40);
    }
    records_.Read(s_.file, kRecordBytes);
}

bool WalksAcrossTable(DlSession& s) {
    // Steps a copy, so the session's own generator keeps its place.
    IdGenerator walker = s.idGenerator;
    std::uint64_t p = 0;
    std::uint64_t low = 0, high = 0;
    const std::uint64_t size = EntrySize(s);
    for (int k = 0; k < 4096; ++k) {
        low = std::min(low, p);
        high = std::max(high, p);
        if ((high - low) * size > TvoFile::kBlockSize) return true;
        IndexToDimensions(walker, p);
        p = StepIndices(s, walker);
    }
    return false;
}

}  // namespace converter::exportcsv
