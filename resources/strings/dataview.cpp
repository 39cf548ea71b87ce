/*
 * Supplies the data view's message texts, keyed by identifier, from one table built at the first
 * call; the text for 107, "Error opening file", is an entry of ShellStrings.
 */
#include "resources/ids/dataview.h"

#include "resources/Strings.h"

namespace resources {

const std::vector<StringResource>& DataviewStrings() {
    static const std::vector<StringResource> s = {
        {IDS_DATAVIEW_MSG_PARTIAL_FILE, "File may be corrupted or information missing from file"},
        {IDS_DATAVIEW_MSG_READINGS_NOT_SHOWN,
         "This file holds %d readings; the table shows the first %d."},
        {IDS_DATAVIEW_MSG_PRINT_FAILED, "Printing failed: nothing was printed."},
    };
    return s;
}

}  // namespace resources
