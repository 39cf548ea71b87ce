// The texts the Excel page shares with its reader thread, without any window: the readings
// not yet written, in the order they came, and everything received since the last end packet.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

// The title of a waveform answer: from it to the answer's end packet nothing is a reading.
inline constexpr const char* kWaveformTitle = ",MAX DATA";

// The page's and the reader's texts, under one lock.
//
// A packet's text (line ends removed) is one reading, unless it belongs to a waveform answer:
// once the display holds ",MAX DATA", nothing is queued until the end packet, and the end
// packet's text is never a reading. The title may be cut between two packets, so a packet
// after which the display ends in the first characters of the title is held back until the
// next read shows whether the title goes on (dropped with the waveform) or not (queued).
//
// A reading after the gauge sent nothing for kBurstGapMs (on the program's clock) begins a
// burst: the readings of one answer, or of a gauge that sends without pause, come closer. At
// most kMostWaiting readings wait: one that comes beyond is dropped and counted, so a gauge that
// sends faster than the spreadsheet takes its readings costs no more memory however long it
// goes on.
class ExcelReaderTexts {
public:
    static constexpr std::size_t kDisplayBytes = 4096;
    static constexpr std::int64_t kBurstGapMs = 1000;
    static constexpr std::size_t kMostWaiting = 10000;

    struct Reading {
        std::string text;
        bool startsBurst = false;
    };

    void Clear();
    // A new reader starts on a new answer: the display and a held packet go.
    void ClearDisplay();
    // One packet as received: appended to the display, which keeps its last kDisplayBytes; at
    // an end packet the display is emptied after. True when readings were queued.
    bool AddPacket(const std::string& packetText, bool endPacket);
    // A read that brought nothing: a held packet started no title. True when it was queued.
    bool ReleaseHeld();
    std::deque<std::string> TakePending();
    // The oldest reading not yet written, taken; nothing when none waits.
    std::optional<Reading> TakeNext();
    int PendingCount() const;
    // The readings dropped beyond kMostWaiting since the last call, taken.
    int TakeDropped();
    // How many were dropped since TakeDropped, left where they are.
    int DroppedCount() const;
    std::string Display() const;

private:
    // Moves the held readings to the queue; true when there were any.
    bool QueueHeld();
    // Queues a reading unless kMostWaiting wait; true when it was queued.
    bool Queue(Reading reading);

    mutable std::mutex mutex_;
    std::deque<Reading> pending_;
    std::deque<Reading> held_;
    std::string display_;
    bool waveform_ = false;  // the display holds the title (the bytes kept may not any more)
    std::optional<std::int64_t> lastPacketMs_;  // when the last packet came
    int dropped_ = 0;
};
