// Strings of the text report export and import of the data file transfer page. The completion
// texts are followed by a blank and the path of the file written.
#include "resources/Strings.h"
#include "resources/resource.h"

namespace resources {

const std::vector<StringResource>& ReportStrings() {
    static const std::vector<StringResource> strings = {
        {IDS_RPT_STATUS_FILE_EXPORT_COMPLETE, "File export completed for file"},
        {IDS_RPT_STATUS_FILE_EXPORT_NOTSUPPORTED, "Export of this file type is not supported"},
        {IDS_RPT_STATUS_FILE_IMPORT_NOTSUPPORTED, "Import of this file type is not supported"},
        {IDS_RPT_STATUS_FILE_IMPORT_COMPLETE, "File import completed for file"},
    };
    return strings;
}

}  // namespace resources
