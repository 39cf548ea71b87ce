#include "commlib/Exchange.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace commlib {

CGageUsb g_gageUsb;
int g_bConnected = 0;
char g_szGageDir[kGageDirSize] = "/dev/datalog";

namespace {
// The gauge answered the part of a command that went through, and no drain has read that answer
// since (the reconnect after that write failed): the next command drains it first.
bool g_partAnswerUnread = false;
// When the gauge last took a part of a command: its answer comes within one read window of it.
std::int64_t g_partWrittenAtMs = 0;

// Reads and drops the gauge's answer to the part of a command that went through. That answer
// may come as late as any answer, up to one read window after the part was written: its first
// packet is waited for that long (one short read when the window has passed, as the answer
// waits by then), what follows it is read by the drain rule for one short read window.
void DrainAnswerToPart() {
    const std::int64_t left = g_partWrittenAtMs + kWindowMs - NowMilliseconds();
    char packet[kPacketSize + 1];
    const int first =
        g_gageUsb.Read(packet, static_cast<int>(std::max<std::int64_t>(left, kPartAnswerDrainMs)));
    if (first >= 0) DrainGageInput(kPartAnswerDrainMs);
    g_partAnswerUnread = false;
}
}  // namespace

bool ConnectGage() {
    if (g_bConnected) return true;
    if (g_gageUsb.Open(FindGage(g_gageUsb)) != 0) return false;
    g_bConnected = 1;
    return true;
}

void DrainGageInput(int windowMs) {
    if (!g_bConnected) return;
    char packet[kPacketSize + 1];
    gaugelink::protocol::DrainPendingInput(
        windowMs, [&](int readMs) { return g_gageUsb.Read(packet, readMs); }, NowMilliseconds);
    g_partAnswerUnread = false;
}

bool ConnectAndDrain() {
    ConnectGage();
    DrainGageInput();
    return g_bConnected != 0;
}

void CloseGage() {
    if (!g_bConnected) return;
    g_gageUsb.Close();
    g_bConnected = 0;
}

void ResetAndCloseGage() {
    if (!g_bConnected) return;
    g_gageUsb.Reset();
    g_gageUsb.Close();
    g_bConnected = 0;
}

int WriteCommandWithRetry(const char* text, int length, bool drainOnReconnect) {
    auto write = [&] {
        const int taken = g_gageUsb.Write(kCommandEndpoint, text, length);
        if (taken > 0 && !gaugelink::protocol::WholeCommandWritten(taken, length))
            g_partWrittenAtMs = NowMilliseconds();
        return taken;
    };
    const int written = write();
    if (gaugelink::protocol::WholeCommandWritten(written, length)) return kOk;
    CloseGage();
    SleepMilliseconds(kReconnectPauseMs);
    // The new connection brings what the gauge has pending at connect, as the first one did:
    // an exchange that drained its first connection drains this one too, or those bytes would
    // open its answer.
    if (!(drainOnReconnect ? ConnectAndDrain() : ConnectGage())) {
        if (written > 0) g_partAnswerUnread = true;
        return kErrWriteFailed;
    }
    // The part of a command that went through reached the gauge as a command of its own ("get"
    // of "get thk"), and the gauge answered it: that answer is dropped, or the caller would read
    // it for the answer to the whole command (after the first write), or to its next command
    // (after the second, when the command failed).
    auto dropAnswerToPart = [&](int taken) {
        if (!drainOnReconnect && taken > 0) DrainAnswerToPart();
    };
    dropAnswerToPart(written);
    const int writtenAgain = write();
    if (gaugelink::protocol::WholeCommandWritten(writtenAgain, length)) return kOk;
    dropAnswerToPart(writtenAgain);
    return kErrWriteFailed;
}

int SendCommandInternal(const char* text) {
    if (!ConnectGage()) return kErrNoDevice;
    if (g_partAnswerUnread) DrainAnswerToPart();
    const std::size_t length = std::strlen(text);
    if (length > INT_MAX) return kErrWriteFailed;
    return WriteCommandWithRetry(text, static_cast<int>(length), /*drainOnReconnect=*/false);
}

int GetResponseInternal(char** answer, int* length) {
    // The outputs are written only when a packet came: on a failure they keep what the caller
    // had in them (its last good answer, say).
    if (!ConnectGage()) return kErrNoDevice;
    char packet[kPacketSize + 1];
    const int n = g_gageUsb.Read(packet);
    if (n <= 0) return kErrNoResponse;
    char* block = static_cast<char*>(std::malloc(n + 1));
    if (block == nullptr) return kErrNoResponse;
    std::memcpy(block, packet, n + 1);
    if (answer)
        *answer = block;
    else
        std::free(block);
    if (length) *length = n;
    return kOk;
}

bool IsEndPacket(const char* packet) { return gaugelink::protocol::EndPacket(packet); }

int CollectAnswer(bool textAnswer, Answer* answer,
                  const gaugelink::protocol::AnswerBounds& bounds) {
    *answer = Answer{};
    std::size_t capacity = 0;
    bool outOfMemory = false;
    char packet[kPacketSize + 1];
    const gaugelink::protocol::AnswerEnd end = gaugelink::protocol::CollectAnswerPackets(
        kWindowMs, bounds, [&](int windowMs) { return g_gageUsb.Read(packet, windowMs); },
        NowMilliseconds,
        [&](int n) {
            // The end packet's two bytes close a text answer; when the gauge put them after
            // the last line, in the same packet, that line is still part of the answer.
            int keep = n;
            if (textAnswer && IsEndPacket(packet)) {
                answer->endPacket = true;
                keep = std::max(0, static_cast<int>(std::strlen(packet)) - 2);
            }
            if (keep == 0) return !answer->endPacket;
            // The bounds keep the length far below INT_MAX, the int it goes back to callers as;
            // the block grows by doubling, but never past what the bound lets it hold.
            const std::size_t needed = static_cast<std::size_t>(answer->length) + keep + 1;
            if (needed > capacity) {
                std::size_t grown = capacity < 256 ? 256 : capacity * 2;
                grown = std::min(std::max(grown, needed), bounds.maxBytes + 1);
                char* bigger = static_cast<char*>(std::realloc(answer->data, grown));
                if (bigger == nullptr) {
                    outOfMemory = true;
                    return false;
                }
                answer->data = bigger;
                capacity = grown;
            }
            std::memcpy(answer->data + answer->length, packet, keep);
            answer->length += keep;
            answer->data[answer->length] = '\0';
            return !answer->endPacket;
        });
    if (end == gaugelink::protocol::AnswerEnd::NoPacket)
        answer->silence = g_gageUsb.LastReadWasSilence();
    // Empty packets for a whole window end the answer as silence does.
    if (end == gaugelink::protocol::AnswerEnd::EmptyPacketsOnly) answer->silence = true;
    // Out of memory, or past the bounds (more bytes, or longer, than any gauge's answer): the
    // answer is cut, and nothing of it is handed out.
    if (outOfMemory || end == gaugelink::protocol::AnswerEnd::TooLarge ||
        end == gaugelink::protocol::AnswerEnd::TooLong) {
        std::free(answer->data);
        *answer = Answer{};
        return kErrNoResponse;
    }
    return kOk;
}

int GetFileResponseInternal(char** data, int* length) {
    Answer answer;
    int result = kErrNoDevice;
    // Stale input is dropped from a fresh connection only: on a connection that the caller
    // kept (after SendCommandToGageExt) what waits is the answer the caller is asking for.
    const bool fresh = !g_bConnected;
    if (ConnectGage() && fresh) DrainGageInput();
    if (g_bConnected) {
        result = CollectAnswer(false, &answer);
        // The answer ends when the gauge falls silent; one cut by the gauge going is no answer.
        if (result == kOk && (answer.length == 0 || !answer.silence)) {
            std::free(answer.data);
            answer = Answer{};
            result = kErrNoResponse;
        }
    }
    if (data)
        *data = answer.data;
    else
        std::free(answer.data);
    if (length) *length = answer.length;
    return result;
}

}  // namespace commlib
