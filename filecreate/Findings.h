// What a file-type dialog's checks found: the messages to show, in order, and where the focus
// goes. The checks are plain functions over the typed texts; the dialog shows the findings.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace filecreate {

struct Finding {
    Finding() = default;
    Finding(std::string k, int r, unsigned i, int f = 0, std::string t = {})
        : key(std::move(k)), resource(r), icon(i), focus(f), tail(std::move(t)) {}

    std::string key;    // message key of Language.ini ("IDS_MSG_..."), or "" for a UI text
    int resource = 0;   // string resource when the key's text is empty; UI text number when
                        // the key is ""
    unsigned icon = 0;  // MB_ICON...
    int focus = 0;      // control to focus, 0: the focus stays
    std::string tail;   // text after the message (" - X")
    bool operator==(const Finding&) const = default;
};

using Findings = std::vector<Finding>;

}  // namespace filecreate
