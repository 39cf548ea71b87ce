#include "tools/merge/MergedFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

#include "datalog/LineSource.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/base/Strings.h"
#include "platform/base/TextFile.h"
#include "shell/InputChecks.h"

namespace tools::merge {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the digits a text starts with (0 when it starts with none), held in the int
// range however many digits there are.
int LeadingDigits(const std::string& text) {
    std::size_t end = 0;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == 0) return 0;
    const std::int64_t value = platform::ParseLongSaturating(std::string_view(text).substr(0, end));
    return static_cast<int>(std::min<std::int64_t>(value, INT_MAX));
}

std::size_t CountCommas(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
}

// Position of the n-th comma (n >= 1) of a text that holds at least n.
std::size_t NthComma(const std::string& text, long n) {
    std::size_t pos = std::string::npos;
    for (long k = 0; k < n; ++k) pos = text.find(',', pos + 1);
    return pos;
}

}  // namespace

IdLayout IdLayoutOf(const std::vector<std::string>& lines) {
    IdLayout layout;
    int labelLines = 0;
    layout.ids.reserve(lines.size());
    for (const std::string& line : lines) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) {
            layout.key += line;
            layout.ids.push_back(line);
        } else if (comma > 0) {
            layout.key.append(line, 0, comma);
            layout.ids.push_back(line.substr(0, comma));
        } else {
            layout.key += "-1";
            layout.ids.push_back(std::to_string(--labelLines));
        }
    }
    return layout;
}

std::optional<std::vector<std::string>> ReadFileLines(const std::string& path) {
    datalog::LineSource source(path);
    if (!source.IsOpen()) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (source.Read(line)) lines.emplace_back(datalog::WithoutLineFeed(line));
    if (source.Failed()) return std::nullopt;
    return lines;
}

// A line's part of the key: the text before its first comma, or the whole line without one,
// or "-1" for a line that starts with a comma.
bool LayoutKeySource::Next(std::string& part) {
    part.clear();
    while (part.empty() && lines_.Read(line_)) {
        const std::string_view text = datalog::WithoutLineFeed(line_);
        const std::size_t comma = text.find(',');
        if (comma == 0)
            part = "-1";
        else
            part.assign(text.substr(0, comma));
    }
    return !part.empty();
}

bool SameLayoutKey(LayoutKeySource& a, LayoutKeySource& b) {
    std::string partA, partB;
    std::size_t atA = 0, atB = 0;
    for (;;) {
        if (atA == partA.size()) {
            atA = 0;
            if (!a.Next(partA)) partA.clear();
        }
        if (atB == partB.size()) {
            atB = 0;
            if (!b.Next(partB)) partB.clear();
        }
        if (partA.empty() || partB.empty())
            return partA.empty() && partB.empty() && !a.Failed() && !b.Failed();
        const std::size_t n = std::min(partA.size() - atA, partB.size() - atB);
        if (partA.compare(atA, n, partB, atB, n) != 0) return false;
        atA += n;
        atB += n;
    }
}

std::string MergedFilePath(const std::string& folder, const std::string& name) {
    if (platform::EndsWith(name, ".csv") || platform::EndsWith(name, ".CSV"))
        return platform::JoinPath(folder, name);
    return platform::JoinPath(folder, name + ".csv");
}

void SplitCsvLine(const std::string& line, std::vector<std::string>& labels) {
    std::size_t comma = line.find(',');
    while (comma != std::string::npos) {
        const std::size_t next = line.find(',', comma + 1);
        const std::size_t length = next == std::string::npos ? std::string::npos : next - comma - 1;
        std::string label = platform::ToUpper(platform::Trim(line.substr(comma + 1, length)));
        if (!label.empty()) {
            const int value = LeadingDigits(label);
            labels.push_back(value > 0 ? std::to_string(value) : label);
        }
        comma = next;
    }
}

long LabelColumn(const std::string& label) {
    const int value = LeadingDigits(label);
    if (value > 0) return value;
    if (label.empty()) return 0;
    return static_cast<unsigned char>(platform::ToUpper(label.substr(0, 1))[0]) - 64L;
}

std::string BuildMergedLine(const std::vector<std::string>& labels, const std::string& accumulated,
                            const std::string& values) {
    const long n = labels.empty() ? 0 : LabelColumn(labels.front());
    if (n < 1 || n > kMaxMergeColumn) return accumulated;
    if (accumulated.empty()) return std::string(static_cast<std::size_t>(n), ',') + values;

    std::string line = accumulated;
    for (std::size_t commas = CountCommas(line); commas < static_cast<std::size_t>(n); ++commas)
        line += ',';
    const std::size_t p = NthComma(line, n);
    const std::string before = line.substr(0, p + 1);
    const std::size_t q = line.find(',', p + 1);
    // The field after the n-th comma runs to the next comma, or to the end of the line: a value
    // standing last on a line without a closing comma holds its column too.
    const std::string middle = line.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
    const std::string tail = q == std::string::npos ? std::string() : line.substr(q);
    if (!middle.empty()) return line;  // the column is taken: the new values are dropped
    return before + values + (tail.empty() ? tail : tail.substr(1));
}

void SortIntsDescending(std::vector<int>& values) {
    std::sort(values.begin(), values.end(), std::greater<int>());
}

void MergeBuilder::AddFile(const std::vector<std::string>& lines) {
    BeginFile();
    for (const std::string& line : lines) AddLine(line);
    EndFile();
}

void MergeBuilder::BeginFile() {
    current_.clear();
    linesInFile_ = 0;
}

void MergeBuilder::AddLine(const std::string& line) {
    // The rows and their order are the first file's; a file that could not be read gives no
    // lines, and the next one is the first.
    if (firstFile_) RegisterFirstFileLine(line);
    MergeLine(line);
    ++linesInFile_;
}

void MergeBuilder::EndFile() {
    if (linesInFile_ > 0) firstFile_ = false;
}

// The line's ID as IdLayoutOf gives it, put in the output order and mapped to itself.
void MergeBuilder::RegisterFirstFileLine(const std::string& line) {
    const std::size_t comma = line.find(',');
    std::string id;
    if (comma == std::string::npos)
        id = line;
    else if (comma > 0)
        id = line.substr(0, comma);
    else
        id = std::to_string(--firstFileLabelRank_);
    order_.push_back(id);
    lines_.emplace(id, id);
    if (comma == 0) labelLinesOfFirst_.emplace(id, line);
}

void MergeBuilder::MergeLine(const std::string& line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) return;
    const bool labelLine = comma == 0;
    std::string id = line.substr(0, comma);
    std::string values = labelLine ? line : line.substr(comma + 1);
    if (values.empty()) return;  // a row that ends at its first comma brings nothing

    if (labelLine) {
        current_.clear();
        SplitCsvLine(line, current_);
        for (const std::string& label : current_) {
            if (knownLabels_.insert(label).second) labels_.push_back(label);
        }
        id = std::to_string(--labelCounter_);
    }

    const auto it = lines_.find(id);
    if (it == lines_.end() || it->second.empty()) return;  // a row the first file lacks
    if (current_.empty()) {
        it->second = line;  // no labels yet: the line stands as it is
        return;
    }
    if (labelLine) return;  // a label line only sets the labels of the lines below it

    const long column = LabelColumn(current_.front());
    if (column < 1 || column > kMaxMergeColumn) return;
    if (values.back() == ',') values += ',';
    const std::string accumulated = it->second == id ? std::string() : it->second;
    std::string combined = BuildMergedLine(current_, accumulated, values);
    if (!combined.empty() && combined[0] == ',') {
        it->second = id + combined;
    } else {
        if (platform::EndsWith(combined, ",,")) combined.pop_back();
        it->second = combined;
    }
}

std::string MergeBuilder::LabelLine() const {
    std::vector<std::string> labels = labels_;
    const bool numeric = !labels.empty() && std::all_of(labels.begin(), labels.end(),
                                                        [](const std::string& l) {
                                                            return shell::IsNumericText(l);
                                                        });
    if (numeric) {
        std::vector<int> values;
        values.reserve(labels.size());
        for (const std::string& l : labels) values.push_back(LeadingDigits(platform::Trim(l)));
        SortIntsDescending(values);
        labels.clear();
        for (auto v = values.rbegin(); v != values.rend(); ++v) labels.push_back(std::to_string(*v));
    }
    std::string line = ",";
    for (const std::string& l : labels) line += l + ",";
    return line;
}

template <typename Out>
void MergeBuilder::ForEachMergedLine(Out out) const {
    bool labelLineWritten = false;
    for (const std::string& id : order_) {
        const auto label = labelLinesOfFirst_.find(id);
        if (label != labelLinesOfFirst_.end()) {
            // The first label line gives way to the united one; a further one stays as it was.
            out(labelLineWritten ? label->second : LabelLine());
            labelLineWritten = true;
            continue;
        }
        const auto it = lines_.find(id);
        out(it == lines_.end() ? std::string() : it->second);
    }
}

std::vector<std::string> MergeBuilder::MergedLines() const {
    std::vector<std::string> out;
    out.reserve(order_.size());
    ForEachMergedLine([&](const std::string& line) { out.push_back(line); });
    return out;
}

bool MergeBuilder::WriteTo(const std::string& path) const {
    // Line by line: the merged lines are held once, in the builder, not copied for the write.
    platform::TextFileWriter writer(path, platform::TextFileWriter::Mode::Replace);
    if (!writer.IsOpen()) return false;
    ForEachMergedLine([&](const std::string& line) {
        writer.Write(line);
        writer.Write("\n");
    });
    return writer.Close();
}

}  // namespace tools::merge
