/*
 * Turns a typed name and a content builder into a file in the data folder. WriteCreatedFile
 * settles the folder and the final name, has the text built for that name, and leaves the
 * overwrite question and the write to ReplaceAfterQuestion. The replaceable clock is state shared
 * by all callers, and the host folder and messages come from the application object, which must
 * therefore exist first.
 */
#include "filecreate/WriterFrame.h"

#include <ctime>

#include "platform/base/Dates.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/TextFile.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"

namespace filecreate {
namespace {

// An empty function means that the system time is used.
WallClock& InstalledClock() {
    static WallClock clock;
    return clock;
}

// The last character is kept, so a root of "/" does not become an empty path.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

}  // namespace

std::string DataFolder(const std::string& hostDirPath) {
    const std::string folder = WithoutTrailingSeparators(hostDirPath);
    if (folder.size() >= 5) {
        // The separator is part of the comparison, so "/mydata" does not count as a data folder.
        // The size check above keeps the subtraction from wrapping around.
        const std::string tail = platform::ToUpper(folder.substr(folder.size() - 5));
        if (tail == "/DATA" || tail == "\\DATA") return platform::ToForwardSlashes(folder);
    }
    return platform::JoinPath(platform::ToForwardSlashes(folder), "data");
}

bool MakeDataFolder(const std::string& dataFolder) {
    if (!platform::FolderExists(dataFolder)) platform::CreateFolder(dataFolder);
    // Judged by the folder's presence and not by the result of the creation call, so one that
    // appeared meanwhile counts too.
    return platform::FolderExists(dataFolder);
}

std::string CreatedFileName(const std::string& typedName) {
    std::string name = platform::ToUpper(typedName);
    const std::size_t dot = name.rfind('.');
    // Only the text after the last dot matters: "wall.csv" becomes "WALL.CSV", and "wall.1"
    // becomes "WALL.1.CSV".
    if (dot == std::string::npos || name.substr(dot + 1) != "CSV") name += ".CSV";
    return name;
}

void SetWallClock(WallClock clock) { InstalledClock() = std::move(clock); }

std::int64_t WallClockNow() {
    if (InstalledClock()) return InstalledClock()();
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string CreationTimeText() {
    return platform::FormatLocalTime(WallClockNow(), "%m/%d/%Y %I:%M %p");
}

CreateResult ReplaceAfterQuestion(const std::string& path, const std::string& text) {
    CKTRV42AppApp& app = *GetKtrvApp();
    using namespace platform::ui;
    // An existing file of zero bytes is replaced without asking.
    if (platform::FileSize(path) > 0) {
        if (app.LookupMessageText("IDS_MSG_FILEEXISTS", IDS_FC_MSG_FILEEXISTS,
                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
            return CreateResult::Declined;
    }
    // The new file replaces the old one only once it is complete, so a full disk or a
    // vanished folder never leaves half a file under the name.
    platform::TextFileWriter out(path, platform::TextFileWriter::Mode::Replace);
    // The steps run in this order and stop at the first that fails; a failed Close counts as a
    // failed write.
    if (!(out.IsOpen() && out.Write(text) && out.Close())) {
        app.LookupMessageText("IDS_MSG_FILECREATE_FILECREATED_FAILURE",
                              IDS_FC_MSG_FILECREATED_FAILURE, MB_OK, " " + path);
        return CreateResult::Failed;
    }
    return CreateResult::Written;
}

CreateResult WriteCreatedFile(
    const std::string& typedName,
    const std::function<std::string(const std::string& fileName)>& content) {
    const std::string folder = DataFolder(GetKtrvApp()->m_strHostDirPath);
    MakeDataFolder(folder);
    const std::string name = CreatedFileName(typedName);
    // The content is built before the question is asked, so its builder runs even if the user then
    // declines.
    const CreateResult result = ReplaceAfterQuestion(platform::JoinPath(folder, name), content(name));
    if (result == CreateResult::Written)
        GetKtrvApp()->LookupMessageText("IDS_MSG_FILECREATE_FILECREATED_SUCCESS",
                                        IDS_FC_MSG_FILECREATED_SUCCESS, platform::ui::MB_OK,
                                        " " + name);
    return result;
}

}  // namespace filecreate
