// The two stages of a firmware upgrade.
//
// Streaming: the image goes to the image endpoint in 64-byte pieces, with no command around
// it (a loader or updater image, or a firmware the gauge takes whole).
// Blocks: the loader asks for the firmware block by block: "init", then each "OK n" answer
// gets the next n bytes of the image with their checksum, and "term" ends the transfer.
#pragma once

#include <cstdint>
#include <cstdio>

namespace commlib {

inline constexpr int kStagePauseMs = 5000;
inline constexpr int kInitPauseMs = 5000;
inline constexpr int kAnswerRetryPauseMs = 1000;
inline constexpr int kAnswerReads = 5;
inline constexpr int kImagePieceSize = 64;
inline constexpr int kLargestBlock = 64;

// The 16-bit sum of the block's bytes, carries dropped.
std::uint16_t BlockChecksum(const unsigned char* bytes, int length);

// Opens an image for binary reading; nullptr for a null or empty path or a file that cannot
// be opened.
std::FILE* OpenImage(const char* path);

// Each stage takes the opened image and closes it: 0, or a negative result code.
int StreamImage(std::FILE* image);
int SendImageBlocks(std::FILE* image);

}  // namespace commlib
