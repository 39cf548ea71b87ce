// The merged file of the file merge page: datalogger CSV files of one ID layout (the grid
// layout: a column-label line first, then one line per row ID) joined side by side. Every row
// of the first file comes out once, in its order, with the values of all files at the columns
// their labels name, under one label line that unites the labels of all files. No user
// interface here: the page reads the files, feeds them in and writes what comes out.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/LineReader.h"

namespace tools::merge {

// The ID layout of a file: one ID per line (the text before the first comma; the whole line
// when it has none; -1, -2, ... by rank for a line that starts with a comma, a column-label
// line) and the layout key, the pieces joined without separators ("-1" for each label line).
// Files with equal keys (exact case) have the same ID layout and can be merged.
struct IdLayout {
    std::string key;
    std::vector<std::string> ids;
};
IdLayout IdLayoutOf(const std::vector<std::string>& lines);

// The file's lines in text mode, without their line ends; nothing when it cannot be opened or
// read.
std::optional<std::vector<std::string>> ReadFileLines(const std::string& path);

// The layout key of a file read as a stream (text mode, as IdLayoutOf over its lines): the key
// comes in parts, a line's at a time, so neither the file nor its key is ever held whole. A
// file that cannot be opened gives the empty key; reading stops at a read error or a line
// longer than platform::kLongestLine (Failed()).
class LayoutKeySource {
public:
    explicit LayoutKeySource(const std::string& path) : lines_(path) {}

    bool IsOpen() const { return lines_.IsOpen(); }
    // The next part of the key, not empty; false once the whole key was given or reading
    // stopped.
    bool Next(std::string& part);
    // True when reading stopped before the end of the file.
    bool Failed() const { return lines_.Failed(); }

private:
    platform::LineReader lines_;
    std::string line_;
};

// Whether two files have the same ID layout (equal keys, exact case), read side by side: the
// comparison stops at the first difference and holds a line of each at most. A file whose
// reading stopped (Failed()) has no layout like any other's.
bool SameLayoutKey(LayoutKeySource& a, LayoutKeySource& b);

// Where the merged file goes: the name as typed when it ends in exactly ".csv" or ".CSV",
// else with ".csv" appended.
std::string MergedFilePath(const std::string& folder, const std::string& name);

// The labels of a label line: the trimmed, upper-cased texts between its commas and after its
// last one, empty ones skipped; a text that starts with digits worth more than 0 becomes that
// number ("007", "7.5" and "7A" give "7"). Appended to `labels`.
void SplitCsvLine(const std::string& line, std::vector<std::string>& labels);

// The column a label stands for: its leading digits when they are worth more than 0, else its
// first character's code minus 64 (A 1, Z 26). Column k of a line is the field after its k-th
// comma.
long LabelColumn(const std::string& label);

// The accumulated line of an ID (empty when it has no values yet) with the new values put at
// the column of the first label: a column that already holds a value keeps it and the new
// values are dropped; commas are added when the line is shorter.
std::string BuildMergedLine(const std::vector<std::string>& labels, const std::string& accumulated,
                            const std::string& values);

// Sorts in place, largest first.
void SortIntsDescending(std::vector<int>& values);

// A column beyond this one is not filled: the rows stay as they were, as for a column below 1.
inline constexpr long kMaxMergeColumn = 100000;

class MergeBuilder {
public:
    // The next selected file's lines, without their line ends, in the order of the selection.
    void AddFile(const std::vector<std::string>& lines);
    // The same a line at a time, so a file is merged as it is read and never held whole:
    // BeginFile, AddLine for each line, EndFile.
    void BeginFile();
    void AddLine(const std::string& line);
    void EndFile();

    // The merged file's lines: the united label line at the place of the first file's first
    // label line, then every further line of the first file with the values merged in.
    std::vector<std::string> MergedLines() const;
    // The label line alone: "," and each label followed by ",", numeric labels in ascending
    // order, any others in first-seen order.
    std::string LabelLine() const;
    // True when no file had a line (nothing could be read).
    bool Empty() const { return order_.empty(); }

    // Writes the merged lines, each with CR LF, through a temporary file that replaces the path
    // only when everything was written: false (and no file, or the old one untouched) otherwise.
    bool WriteTo(const std::string& path) const;

private:
    void MergeLine(const std::string& line);
    void RegisterFirstFileLine(const std::string& line);
    // Hands each merged line to `out` in order (what MergedLines collects, WriteTo writes).
    template <typename Out>
    void ForEachMergedLine(Out out) const;

    std::vector<std::string> order_;             // the first file's IDs, in its order
    std::map<std::string, std::string> lines_;   // merged line of each ID; itself when no values
    std::map<std::string, std::string> labelLinesOfFirst_;  // label ID -> the first file's line
    std::vector<std::string> labels_;            // every label met, first-seen order
    std::set<std::string> knownLabels_;
    std::vector<std::string> current_;           // the labels of this file's latest label line
    int labelCounter_ = 0;
    bool firstFile_ = true;
    int firstFileLabelRank_ = 0;      // label lines of the first file so far
    std::size_t linesInFile_ = 0;     // lines of the file being added
};

}  // namespace tools::merge
