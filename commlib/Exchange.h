// The library's global link and the exchanges behind the exports: connect on demand, drain,
// command with one reconnect, one-packet answer and the collection of multi-packet answers.
// Nothing here is safe for calls from two threads; the exports are not either.
#pragma once

#include "commlib/GageUsb.h"

namespace commlib {

// Result codes (the same values as in sondlink.h).
inline constexpr int kOk = 0;
inline constexpr int kErrOpenFailed = -1;
inline constexpr int kErrNoDevice = -1001;
inline constexpr int kErrWriteFailed = -1003;
inline constexpr int kErrNoResponse = -1004;
inline constexpr int kErrFileNotFound = -1005;

inline constexpr int kReconnectPauseMs = 500;
// After a command write that the gauge took only part of, the answer the gauge gave to that
// part is drained: its first packet is waited for up to one read window after the write, and
// what follows it for one short read window.
inline constexpr int kPartAnswerDrainMs = gaugelink::protocol::kDrainFollowUpMs;
// The longest gauge folder the library keeps ("/dev/datalog", "/sd/datalog").
inline constexpr int kGageDirSize = 16;

extern CGageUsb g_gageUsb;
extern int g_bConnected;
extern char g_szGageDir[kGageDirSize];

// Connects when not connected: true when connected afterwards.
bool ConnectGage();
// Reads and drops packets by the drain rule of gaugelink/protocol: an empty packet ends it
// unless a packet follows within one transfer (100 ms), a read that brings none ends it, and
// it lasts one read window (10 s, or the shorter window given) at most.
void DrainGageInput(int windowMs = kWindowMs);
// ConnectGage and DrainGageInput: true when connected.
bool ConnectAndDrain();
// Closes the library's link without a reset, when it is open.
void CloseGage();
// Resets the device and closes the library's link, when it is open.
void ResetAndCloseGage();

// Writes the command while connected; when it does not go through whole: close, 500 ms, reconnect
// (and drain, for the exchanges that drained their first connection) and write once more.
// The command exports, which never drain, drain the gauge's answer to the part after each
// write of which the gauge took a part (see kPartAnswerDrainMs): that part was a command to the
// gauge, whose answer would come before the whole command's, or before the next command's when
// the second write too was short; where the reconnect failed, the next command drains it before
// it writes. 0, or -1003.
int WriteCommandWithRetry(const char* text, int length, bool drainOnReconnect);
// Connect on demand (no drain, but for the answer to the part of an earlier command that no
// drain has read) and WriteCommandWithRetry: 0, -1001 or -1003.
int SendCommandInternal(const char* text);
// Connect on demand (no drain) and read one packet: on 0 the outputs receive a block with the
// packet's bytes and a NUL and their count; on -1001 and -1004 (no packet, or no memory for
// its block) they are left as they were.
int GetResponseInternal(char** answer, int* length);

// The bytes of a collected answer, in a block of the library's heap (or nullptr when empty).
// The block always carries a NUL after its length bytes, so it is safe to read as a string.
struct Answer {
    char* data = nullptr;
    int length = 0;
    bool endPacket = false;  // a text answer closed by its end packet
    bool silence = false;    // the gauge fell silent: every transfer of the last read timed out
};
// Reads packets by the collection rule of gaugelink/protocol until the gauge falls silent (a
// read window without a data byte: empty packets are no data) or the read fails otherwise or,
// for a text answer, until the end packet, whose two closing bytes are not stored (a line
// before them in the same packet is). 0, or -1004 when memory ran out or the answer passed its
// bounds (kAnswerBounds, or kListingBounds for a listing): nothing is handed out then. How it
// ended is in `endPacket` and `silence`.
int CollectAnswer(
    bool textAnswer, Answer* answer,
    const gaugelink::protocol::AnswerBounds& bounds = gaugelink::protocol::kAnswerBounds);
// True for a packet whose text up to its first NUL is not empty and ends with 0xFF.
bool IsEndPacket(const char* packet);

// Connect (with drain when the connection is new) and collect everything until silence, end
// packets included: both outputs always written; 0 when a byte came and the gauge fell silent
// after it, -1001, or -1004 (nothing came, or the answer was cut by the gauge going).
int GetFileResponseInternal(char** data, int* length);

}  // namespace commlib
