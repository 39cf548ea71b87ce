// Strings of the data file transfer page: its status lines and messages.
#include "resources/Strings.h"
#include "resources/resource.h"

namespace resources {

// 112, 150 and 182 double as IDS_FC_ messages, so file creation's numbers have their texts here;
// 107, IDS_FT_ERR_FILEOPEN, has its text in ShellStrings.
const std::vector<StringResource>& TransferStrings() {
    // The two name rules differ in more than length: "A+B" suits 150, which allows + but no space,
    // while "A (1)" suits 182, which allows space and parentheses but no +. 3002 and 3006 end in a
    // colon, to head a list of files; 3003 to 3005 are reasons, worded without a capital or full
    // stop. A name such as ".TXT" is a case for 3005.
    static const std::vector<StringResource> strings = {
        {IDS_FT_STATUS_GAGEREFRESHCOMPLETE, "Gage directory file list refresh complete"},
        {IDS_FT_STATUS_GAGEREFRESHFAILURE, "Gage directory file list refresh failed"},
        {IDS_FT_MSG_FILEEXISTS, "File already exists. Do you want to overwrite?"},
        {IDS_FT_ERR_GAGE_WRITECOMMAND,
         "Error reading response for Write command or No response received from Gage"},
        {IDS_FT_ERR_GAGE_SENDLINE, "Error sending command or line to Gage"},
        {IDS_FT_MSG_FILE_INVALIDFILENAME,
         "Invalid file name. Valid file name can be 16 characters or less containing "
         "0-9,A-Z(upper case),+,-"},
        {IDS_FT_MSG_FILE_INVALIDFILENAME_TALVO,
         "Invalid file name. Valid file name can be 32 characters or less containing "
         "0-9,A-Z(upper case),-, space, (, )"},
        {IDS_FT_ERR_FILE_HOLDS_NUL, "The file holds a zero byte and cannot be sent to the Gage"},
        {IDS_FT_MSG_FILES_NOT_COPIED, "These files were not copied to the PC:"},
        {IDS_FT_MSG_NAME_LEAVES_FOLDER,
         "the name leads out of the PC data folder or holds control characters"},
        {IDS_FT_MSG_NAME_TOO_LONG, "the name is too long for the PC data folder"},
        {IDS_FT_MSG_NAME_NAMES_FOLDER,
         "nothing stands before the first \".\" of the name, so it would name the Gage folder"},
        {IDS_FT_MSG_FILES_NOT_SENT, "These files were not sent to the Gage:"},
    };
    return strings;
}

}  // namespace resources
