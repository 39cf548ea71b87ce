// The frame every file-type dialog writes its file through: the data folder, the file name,
// the question before an existing file is replaced, the text-mode write that keeps an old file
// until the new one is complete, the creation time and the success and failure messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace filecreate {

// The folder created files go to: the PC data folder setting with "/data" added unless its
// last name already is "data" (any case; "/" and "\" count alike).
std::string DataFolder(const std::string& hostDirPath);
// Creates the data folder when it is missing (one level, as the gauge's data folder sits
// directly in the PC data folder); false when it is not a folder afterwards.
bool MakeDataFolder(const std::string& dataFolder);

// The typed name in upper case, with ".CSV" unless the text after its last "." already is CSV
// (any case).
std::string CreatedFileName(const std::string& typedName);

// The wall clock created files take their dates from: seconds since 1970 UTC. Tests install
// their own; nullptr goes back to the system's time.
using WallClock = std::function<std::int64_t()>;
void SetWallClock(WallClock clock);
std::int64_t WallClockNow();
// The creation time as the files hold it, "03/07/2024 02:05 PM" (local time, C locale); empty
// when the time cannot be converted.
std::string CreationTimeText();

enum class CreateResult {
    Written,   // the file is complete on disk and the success message was shown
    Declined,  // the user kept the existing file
    Failed,    // nothing usable was written (an existing file is unchanged); message shown
};

// Replaces the file at `path` by `text` (LF line ends, written as CR LF) after the overwrite
// question for a file that holds at least one byte; a failed write shows the failure message
// with the path and leaves an existing file as it was.
CreateResult ReplaceAfterQuestion(const std::string& path, const std::string& text);

// Writes one created file: the data folder of m_strHostDirPath, the name from the typed one,
// the overwrite question for a file that holds at least one byte, then the text that
// `content` builds for the file's name (LF line ends, written as CR LF), and the message.
CreateResult WriteCreatedFile(const std::string& typedName,
                              const std::function<std::string(const std::string& fileName)>& content);

}  // namespace filecreate
