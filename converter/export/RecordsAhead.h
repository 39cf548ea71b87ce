// The records a writer is about to take, read ahead from the entries it holds: the grid's bands
// of lines and the detailed layout's walks across the entry table share it.
#pragma once

#include <cstdint>
#include <vector>

#include "converter/Records.h"
#include "converter/TvoFile.h"

namespace converter::exportcsv {

class RecordsAhead {
public:
    // Adds the record an entry points to (the entry's first 8 bytes as the file holds them):
    // a thickness record whole, of a waveform record its first `waveformBytes`; nothing for an
    // entry that points to none. Gives the bytes added.
    std::size_t Add(const std::uint8_t* entry, std::size_t thicknessBytes,
                    std::size_t waveformBytes) {
        const std::uint32_t kind = entry[0] >> 5;
        const std::size_t length = kind == kKindThicknessRef  ? thicknessBytes
                                   : kind == kKindWaveformRef ? waveformBytes
                                                              : 0;
        if (length == 0) return 0;
        const std::uint32_t offset = std::uint32_t{entry[4]} << 24 | std::uint32_t{entry[5]} << 16 |
                                     std::uint32_t{entry[6]} << 8 | entry[7];
        ranges_.push_back({offset, length});
        return length;
    }

    // Reads the records added since the last call into the file's second read-ahead slot,
    // which drops those read before: overlapping ranges (records shared by entries) joined,
    // and so are small gaps while the gaps read stay within gapLimit bytes.
    void Read(TvoFile& file, std::uint64_t gapLimit) {
        if (!ranges_.empty() || held_) file.ReadAheadJoined(1, ranges_, gapLimit);
        held_ = !ranges_.empty();
        ranges_.clear();
    }

private:
    std::vector<TvoFile::Range> ranges_;
    bool held_ = false;  // the slot holds records
};

}  // namespace converter::exportcsv
