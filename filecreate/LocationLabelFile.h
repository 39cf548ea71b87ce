// The location label file (.ulb): the labels of one dimension of a MANUAL grid, one quoted
// label per line ("A1" CR LF), nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace filecreate {

// The file's text with LF line ends: "\"<label>\"\n" for every label.
std::string LabelFileText(const std::vector<std::string>& labels);

// The labels of a file's bytes (CR LF or LF line ends): every non-empty line with its double
// quotes removed; empty lines are skipped.
std::vector<std::string> ParseLabelFile(std::string_view bytes);
enum class LabelsRead {
    Read,        // the labels were taken
    NotOpened,   // no such file, or none that can be opened: no labels
    Unreadable,  // a read error, a line longer than platform::kLongestLine or a file larger
                 // than platform::kLargestSmallFile: no labels
};
LabelsRead ReadLabelFile(const std::string& path, std::vector<std::string>& labels);

// The name a label file is saved under: ".ulb" added unless it ends in ".ulb" or ".ULB".
std::string LabelFileName(const std::string& chosen);

}  // namespace filecreate
