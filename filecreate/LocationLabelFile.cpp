/*
 * Converts labels to and from quoted lines and reads them from bytes or from a file; both ways of
 * reading share one line splitter.
 */
#include "filecreate/LocationLabelFile.h"

#include "datalog/LineSource.h"
#include "datalog/Writer.h"
#include "platform/base/Strings.h"

namespace filecreate {
namespace {

std::vector<std::string> Labels(datalog::LineSource& source) {
    std::vector<std::string> labels;
    std::string line;
    while (source.Read(line)) {
        std::string label = platform::ReplaceAll(datalog::WithoutLineFeed(line), "\"", "");
        // The test is on the raw line, not on the stripped label: a line holding just two quotes
        // yields an empty label and keeps its place, while a blank line yields nothing.
        if (!datalog::WithoutLineFeed(line).empty()) labels.push_back(std::move(label));
    }
    return labels;
}

}  // namespace

std::string LabelFileText(const std::vector<std::string>& labels) {
    datalog::Writer w;
    for (const std::string& label : labels) ((w += '"') += label) += "\"\n";
    return w.Take();
}

std::vector<std::string> ParseLabelFile(std::string_view bytes) {
    datalog::LineSource source(bytes);
    return Labels(source);
}

LabelsRead ReadLabelFile(const std::string& path, std::vector<std::string>& labels) {
    datalog::LineSource source(path);
    labels.clear();
    if (!source.IsOpen()) return LabelsRead::NotOpened;
    source.LimitFileSize(platform::kLargestSmallFile);
    // A failure shows only after reading, so labels gathered up to that point are cleared again
    // below.
    labels = Labels(source);
    if (!source.Failed()) return LabelsRead::Read;
    labels.clear();
    return LabelsRead::Unreadable;
}

std::string LabelFileName(const std::string& chosen) {
    // For example, "set.ULB" stays as it is and "set.txt" becomes "set.txt.ulb".
    if (platform::EndsWith(chosen, ".ulb") || platform::EndsWith(chosen, ".ULB")) return chosen;
    return chosen + ".ulb";
}

}  // namespace filecreate
