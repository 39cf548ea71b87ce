/*
 * Sorts the text of incoming packets into readings waiting to be written and a display text, and
 * keeps the pieces of a waveform out of the readings. AddPacket appends to the display, then
 * queues the reading, holds it back while the display ends in a possible start of the waveform
 * title, or drops it once the title is complete. TakeNext and TakePending empty the queue from the
 * front, and one mutex guards the state shared between the threads.
 */
#include "tools/excel/ExcelReaderTexts.h"

#include <string_view>
#include <utility>

#include "platform/base/Clock.h"

namespace {

// The reading of a packet: its text without line ends.
std::string ReadingOf(const std::string& packetText) {
    std::string reading;
    for (char c : packetText) {
        if (c != '\n' && c != '\r') reading += c;
    }
    return reading;
}

// Whether the text ends in the first characters of the waveform title (not all of them).
bool EndsInTitleStart(const std::string& text) {
    const std::string_view title = kWaveformTitle;
    // The unsigned n stops at 1, so it cannot wrap below zero; the complete title is left to the
    // caller's search.
    for (std::size_t n = title.size() - 1; n >= 1; --n) {
        if (text.size() >= n && text.compare(text.size() - n, n, title.substr(0, n)) == 0)
            return true;
    }
    return false;
}

}  // namespace

void ExcelReaderTexts::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.clear();
    held_.clear();
    display_.clear();
    waveform_ = false;
    lastPacketMs_.reset();
    dropped_ = 0;
}

void ExcelReaderTexts::ClearDisplay() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.clear();
    display_.clear();
    waveform_ = false;
}

bool ExcelReaderTexts::AddPacket(const std::string& packetText, bool endPacket) {
    const std::int64_t now = platform::GetClock().NowMilliseconds();
    std::lock_guard<std::mutex> lock(mutex_);
    // The first packet after Clear also starts a burst; ClearDisplay leaves the time of the last
    // packet alone.
    const bool startsBurst = !lastPacketMs_ || now - *lastPacketMs_ >= kBurstGapMs;
    lastPacketMs_ = now;
    // The title is looked for where it can have come: in the new packet, or begun before it.
    const std::size_t titleLength = std::string_view(kWaveformTitle).size();
    // With 100 characters shown and a title of 8, the search starts at 92, so a title split
    // between packets is found without rescanning everything.
    const std::size_t from = display_.size() >= titleLength ? display_.size() - titleLength : 0;
    display_ += packetText;
    waveform_ = waveform_ || display_.find(kWaveformTitle, from) != std::string::npos;
    bool queued = false;
    if (waveform_) {
        held_.clear();  // the start of the title
    } else if (!endPacket && EndsInTitleStart(display_)) {
        held_.push_back({ReadingOf(packetText), startsBurst});
    } else {
        // Held readings came earlier, so they go first.
        queued = QueueHeld();
        // Queue stands left of the || so that it runs even when held readings were queued. An end
        // packet's own text is no reading.
        if (!endPacket) queued = Queue({ReadingOf(packetText), startsBurst}) || queued;
    }
    if (endPacket) {
        display_.clear();
        waveform_ = false;
    } else if (display_.size() > kDisplayBytes) {
        // A gauge that sends without an end packet: the display keeps its last bytes.
        display_.erase(0, display_.size() - kDisplayBytes);
    }
    return queued;
}

bool ExcelReaderTexts::ReleaseHeld() {
    std::lock_guard<std::mutex> lock(mutex_);
    return QueueHeld();
}

// The caller must hold mutex_: locking it again here would deadlock.
bool ExcelReaderTexts::QueueHeld() {
    bool queued = false;
    for (Reading& reading : held_) queued = Queue(std::move(reading)) || queued;
    held_.clear();
    return queued;
}

bool ExcelReaderTexts::Queue(Reading reading) {
    if (pending_.size() >= kMostWaiting) {
        // When full, the newest reading is lost and those waiting keep their order.
        ++dropped_;
        return false;
    }
    pending_.push_back(std::move(reading));
    return true;
}

std::deque<std::string> ExcelReaderTexts::TakePending() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::deque<std::string> texts;
    for (Reading& reading : pending_) texts.push_back(std::move(reading.text));
    pending_.clear();
    return texts;
}

std::optional<ExcelReaderTexts::Reading> ExcelReaderTexts::TakeNext() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.empty()) return std::nullopt;
    Reading reading = std::move(pending_.front());
    pending_.pop_front();
    return reading;
}

int ExcelReaderTexts::TakeDropped() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reading and zeroing under one lock loses no drop counted in between.
    return std::exchange(dropped_, 0);
}

int ExcelReaderTexts::DroppedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

int ExcelReaderTexts::PendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Held readings are not included.
    return static_cast<int>(pending_.size());
}

std::string ExcelReaderTexts::Display() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return display_;
}
