// Strings of the tool pages: the two conversion pages and the file merge page.
#include "resources/Strings.h"
#include "resources/resource.h"

namespace resources {

const std::vector<StringResource>& ToolPageStrings() {
    static const std::vector<StringResource> strings = {
        {IDS_FM_MSG_SELECTFILES, "Select one or more files to merge"},
        {IDS_FM_MSG_ENTERMERGEFILENAME, "Enter file name for merged file"},
        {IDS_FM_ERR_FILECREATE_FAILURE, "Error in creating new merged file"},
        {IDS_FM_MSG_MERGESUCCESS, "Successfully created new merged file "},
        {IDS_CONV_STATUS_COMPLETED, "File conversion completed"},
        {IDS_CONV_STATUS_FAILED, "File conversion failed"},
        {IDS_CONV_ERR_NOTSUPPORTED, "File conversion not supported for selected file type"},
    };
    return strings;
}

}  // namespace resources
