// Fetching one file of the gauge's current folder, to disk or into memory.
//
// The gauge knows a file by the part of its name before the first "."; the extension decides
// whether the file is kept byte for byte (bitmaps and binary images) or as text.
#pragma once

#include <string>

namespace commlib {

// Sizes of the library's name buffers, terminating NUL included.
inline constexpr std::size_t kNamePartSize = 252;
inline constexpr std::size_t kExtensionSize = 128;
inline constexpr std::size_t kCommandSize = 128;
inline constexpr std::size_t kLocalPathSize = 260;
inline constexpr int kFileReadPauseMs = 500;

struct GageFileName {
    std::string namePart;   // before the first "."
    std::string extension;  // from the first "." on; empty without one
    bool binary = false;
};

// Splits the name; false when a part does not fit the library's buffers.
bool SplitGageFileName(const char* name, GageFileName* out);
// "read " + folder + "/" + name part, blanks and all; false when it does not fit in 128 bytes
// or the name part is empty (the gauge would read the folder itself).
bool BuildReadCommand(const char* gageDir, const GageFileName& name, std::string* command);
// localDir + "/" + name, backslashes of the folder taken as "/"; false when the folder is
// empty, the name could leave the folder or show as something else (a separator, "." or "..",
// a control byte, empty) or the path does not fit in 260 bytes.
bool BuildLocalPath(const char* localDir, const char* name, std::string* path);
// The bytes as a text-mode file has them on disk: the text up to its first NUL, with CR LF
// line ends (a line feed the gauge sent alone gets its CR; a CR LF stays as it is).
std::string TextModeBytes(const char* data, int length);

// GetFileFromGage (toDisk: saved as localDir/name, data and length unused) and
// GetFileContentFromGage (the outputs always written; nullptr and 0 unless the result is 0).
int FetchGageFile(const char* name, bool toDisk, const char* localDir, char** data, int* length);

}  // namespace commlib
