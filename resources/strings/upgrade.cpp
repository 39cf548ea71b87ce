// Strings of the software upgrade page, its transfer stages and the terminal page.
#include "resources/Strings.h"
#include "resources/resource.h"

namespace resources {

// 105 and 111 serve other pages too: 105 is also the file dialog title of file creation and the
// conversion pages, 111 is also IDS_UV_ERR_USBSEND of the user velocity page. Rewording either
// changes it for them all.
const std::vector<StringResource>& UpgradeStrings() {
    // IDS_TERM_NOT_SHOWN needs one int for its %d. The text for total sent bytes has no
    // placeholder, so a count has to be added beside it.
    static const std::vector<StringResource> strings = {
        {IDS_UPG_STR_FILESELECTTITLE, "Select a File for Download"},
        {IDS_UPG_ERR_SELECTBINFILE, "Select a valid bin file to download for software upgrade"},
        {IDS_UPG_STATUS_UPGRADECOMPLETE, "Software upgrade complete"},
        {IDS_UPG_STATUS_UPGRADEFAILED, "Software upgrade failed"},
        {IDS_TERM_ERR_USBSEND, "Error in writing command to USB device"},
        {IDS_TERM_NOT_SHOWN, "(The first %d bytes received are no longer shown.)"},
        {IDS_UPG_STATUS_BOOTLOADERCOMPLETE, "Bootloader loaded"},
        {IDS_UPG_STATUS_GAGERESPONSE, "Failure received from Gage for command"},
        {IDS_UPG_STATUS_GAGEERROR,
         "Error reading response for INIT or No response received from Gage"},
        {IDS_UPG_ERR_GAGESENDBUFF, "Error in sending buffer to Gage"},
        {IDS_UPG_ERR_GAGE_TERMCOMMAND, "TERM command returned error"},
        {IDS_UPG_ERR_FILEDOWNLOAD, "Failure in downloading file"},
        {IDS_UPG_STATUS_TOTALSENTBYTES, "Total sent bytes"},
    };
    return strings;
}

}  // namespace resources
