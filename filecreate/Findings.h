// What a file-type dialog's checks found: the messages to show, in order, and where the focus
// goes. The checks are plain functions over the typed texts; the dialog shows the findings.
#pragma once

#include <string>
#include <vector>

namespace filecreate {

struct Finding {
    std::string key;    // message key of Language.ini ("IDS_MSG_..."), or "" for a UI text
    int resource = 0;   // string resource when the key's text is empty; UI text number when
                        // the key is ""
    unsigned icon = 0;  // MB_ICON...
    int focus = 0;      // control to focus, 0: the focus stays
    bool operator==(const Finding&) const = default;
};

using Findings = std::vector<Finding>;

}  // namespace filecreate
