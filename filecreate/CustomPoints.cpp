/*
 * Holds the fixed table of custom point presets and the text helpers for point lists. The table is
 * a static built on the first call and handed out as const, so pointers from FindCustomPointPreset
 * stay valid while the program runs.
 */
#include "filecreate/CustomPoints.h"

#include "platform/base/Strings.h"

namespace filecreate {

const std::vector<CustomPointPreset>& CustomPointPresets() {
    // Each preset except Manual needs at least one point, because CustomPointChoice::Apply takes
    // the front and back of its list. The first entry is the one Init applies.
    static const std::vector<CustomPointPreset> presets = {
        {"Degree", "0-90-180-270", {"0", "90", "180", "270"}},
        {"LCR", "Left-Center-Right", {"Left", "Center", "Right"}},
        {"LCRB", "Left-Center-Right-Bottom", {"Left", "Center", "Right", "Bottom"}},
        {"LR", "Left-Right", {"Left", "Right"}},
        {"Manual", "", {}},
        {"NESW", "North-East-South-West", {"North", "East", "South", "West"}},
        {"TBLR", "Top-Bottom-Left-Right", {"Top", "Bottom", "Left", "Right"}},
    };
    return presets;
}

const CustomPointPreset* FindCustomPointPreset(const std::string& name) {
    for (const CustomPointPreset& p : CustomPointPresets()) {
        if (platform::EqualsNoCase(name, p.name)) return &p;
    }
    return nullptr;
}

// Apply asks this before it searches the table, where Manual would be found with an empty point
// list.
bool IsManualPreset(const std::string& name) { return platform::EqualsNoCase(name, "Manual"); }

std::string FirstFilled(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        if (!t.empty()) return t;
    }
    return "";
}

std::string LastFilled(const std::vector<std::string>& texts) {
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (!it->empty()) return *it;
    }
    return "";
}

// Lower case fails: "LEFT 1" passes, "Left" doesn't.
bool IsCustomPointText(const std::string& text) {
    for (unsigned char c : text) {
        const bool ok = c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9') ||
                        (c >= 'A' && c <= 'Z');
        if (!ok) return false;
    }
    return true;
}

}  // namespace filecreate
