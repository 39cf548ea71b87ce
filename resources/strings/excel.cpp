// Strings of the Excel interface page.
#include "resources/Strings.h"
#include "resources/resource.h"

namespace resources {

// The table is a function-local static: the first call builds it, even when threads race for it,
// and later calls return the same object.
const std::vector<StringResource>& ExcelStrings() {
    // Whoever formats these must pass a string for %s and an int for %d. A single missed reading
    // has its own text, as the counted one would give "1 readings were".
    static const std::vector<StringResource> strings = {
        {IDS_EXCEL_MSG_NO_ACTIVE_FILE,
         "No active Excel workbooks are open - You must first start a new file"},
        {IDS_EXCEL_MSG_START_ERROR, "Could not start Excel and get Workbook"},
        {IDS_EXCEL_MSG_READING_NOT_WRITTEN,
         "The reading \"%s\" could not be written into the workbook."},
        {IDS_EXCEL_MSG_READINGS_NOT_WRITTEN, "%d readings were not written."},
        {IDS_EXCEL_MSG_ONE_READING_NOT_WRITTEN, "One reading was not written."},
        {IDS_EXCEL_MSG_HEADING_NOT_WRITTEN,
         "The heading \"%s\" could not be written into the workbook."},
        {IDS_EXCEL_MSG_HEADINGS_NOT_WRITTEN, "%d headings were not written."},
    };
    return strings;
}

}  // namespace resources
