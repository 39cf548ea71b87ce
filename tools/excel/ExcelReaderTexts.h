// The texts the Excel page shares with its reader thread, without any window: the readings
// not yet written, in the order they came, and everything received since the last end packet.
#pragma once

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
class ExcelReaderTexts {
public:
    static constexpr std::size_t kDisplayBytes = 4096;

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
    std::optional<std::string> TakeNext();
    int PendingCount() const;
    std::string Display() const;

private:
    // Moves the held readings to the queue; true when there were any.
    bool QueueHeld();

    mutable std::mutex mutex_;
    std::deque<std::string> pending_;
    std::deque<std::string> held_;
    std::string display_;
    bool waveform_ = false;  // the display holds the title (the bytes kept may not any more)
};
