// The custom point presets the custom-point and BOILER dialogs offer, and what a list of
// custom points gives as its start and end point.
#pragma once

#include <string>
#include <vector>

namespace filecreate {

struct CustomPointPreset {
    const char* name;      // "Degree", ...
    const char* listText;  // "0-90-180-270", shown beside the list
    std::vector<std::string> points;
};

// The presets in list order; "Manual" has no points of its own (the custom point dialog's).
const std::vector<CustomPointPreset>& CustomPointPresets();
// The preset of a name (without regard to case), or nullptr.
const CustomPointPreset* FindCustomPointPreset(const std::string& name);
bool IsManualPreset(const std::string& name);

// The first and last non-empty texts of a list ("" when there is none).
std::string FirstFilled(const std::vector<std::string>& texts);
std::string LastFilled(const std::vector<std::string>& texts);

// The custom point dialog's character rule: blank, "+", "-", 0-9, A-Z; empty passes.
bool IsCustomPointText(const std::string& text);

}  // namespace filecreate
