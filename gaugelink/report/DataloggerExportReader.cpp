#include "gaugelink/report/DataloggerExportReader.h"

#include <array>
#include <cstdint>
#include <limits>

#include "platform/base/Strings.h"
#include "platform/base/TextFile.h"
#include "shell/CsvFields.h"

namespace gaugelink::report {
namespace {

// The gauge's files have always been read here through a line buffer of 255 bytes.
constexpr std::size_t kLinePiece = 254;
// Values in an A-scan list when its title gives no usable count.
constexpr std::int64_t kDefaultScanValues = 180;

// The file's text handed out as fgets would: pieces up to and including a line feed, at most
// kLinePiece characters each.
class LineSource {
public:
    explicit LineSource(std::string_view text) : text_(text) {}

    // The next piece; false at the end of the text.
    bool Read(std::string& line) {
        if (pos_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', pos_);
        end = (end == std::string_view::npos) ? text_.size() : end + 1;
        if (end - pos_ > kLinePiece) end = pos_ + kLinePiece;
        line.assign(text_.substr(pos_, end - pos_));
        pos_ = end;
        if (!IsEmpty(line)) lastNonEmpty_ = line;
        return true;
    }

    // A line, or the next one when it is empty; false when that is still empty or missing.
    bool ReadSkippingOneEmpty(std::string& line) {
        if (!Read(line)) return false;
        if (!IsEmpty(line)) return true;
        return Read(line) && !IsEmpty(line);
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    const std::string& LastNonEmpty() const { return lastNonEmpty_; }

    static bool IsEmpty(const std::string& line) { return line.size() <= 1; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string lastNonEmpty_;
};

std::vector<std::string> Fields(const std::string& line) {
    const bool hasLineFeed = !line.empty() && line.back() == '\n';
    std::string_view text(line);
    if (hasLineFeed) text.remove_suffix(1);
    return csv::SplitFields(text, hasLineFeed);
}

// Position of the last field equal to the name (exact), or -1.
int PositionOf(const std::vector<std::string>& fields, std::string_view name) {
    int position = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == name) position = static_cast<int>(i);
    }
    return position;
}

const std::string& FieldAt(const std::vector<std::string>& fields, int position) {
    static const std::string kNone;
    if (position < 0 || static_cast<std::size_t>(position) >= fields.size()) return kNone;
    return fields[position];
}

bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

// A title of an A-scan list: the word somewhere after the first character.
bool IsScanTitle(std::string_view line, std::string_view word) {
    const std::size_t at = line.find(word);
    return at != std::string_view::npos && at > 0;
}

// Number of values announced by an A-scan title (fields 3 and 4 multiplied).
std::int64_t ScanValueCount(const std::string& title) {
    const std::vector<std::string> fields = Fields(title);
    const std::int64_t a = platform::ToInt(FieldAt(fields, 2));
    const std::int64_t b = platform::ToInt(FieldAt(fields, 3));
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product) || product <= 0) return kDefaultScanValues;
    return product;
}

// Reads value lines until `wanted` values were taken or the text ends. With `stopAtMinTitle`,
// a "Min Data" title ends the list early and is handed back in `title`.
bool ReadScanValues(LineSource& source, std::int64_t wanted, bool stopAtMinTitle,
                    std::string& title) {
    std::int64_t taken = 0;
    std::string line;
    while (taken < wanted && source.Read(line)) {
        if (LineSource::IsEmpty(line)) continue;
        if (stopAtMinTitle && IsScanTitle(line, "Min Data")) {
            title = line;
            return true;
        }
        for (const std::string& field : Fields(line)) {
            if (!field.empty()) ++taken;
        }
    }
    return false;
}

// Reads past the A-scan block that follows a row with A Scan "ON": the maximum values, the
// minimum values and the block's settings line.
void SkipAScanBlock(LineSource& source) {
    std::string line;
    bool haveMinTitle = false;
    std::string minTitle;
    if (source.ReadSkippingOneEmpty(line)) {
        if (!IsScanTitle(line, "Max Data")) return;
        haveMinTitle = ReadScanValues(source, ScanValueCount(line), true, minTitle);
    }
    bool readMinValues = true;
    if (!haveMinTitle) {
        if (source.ReadSkippingOneEmpty(line)) {
            if (!IsScanTitle(line, "Min Data")) return;
            minTitle = line;
        } else {
            readMinValues = false;
        }
    }
    if (readMinValues) {
        std::string unused;
        ReadScanValues(source, ScanValueCount(minTitle), false, unused);
    }
    source.ReadSkippingOneEmpty(line);  // the block's settings line
}

bool IsBScanMark(std::string_view field) {
    static constexpr std::array<std::string_view, 6> kMarks = {"START",    "START MIN", "BODY",
                                                               "BODY MIN", "STOP",      "STOP MIN"};
    for (std::string_view mark : kMarks) {
        if (field == mark) return true;
    }
    return false;
}

}  // namespace

DataloggerExportData ParseDataloggerForExport(std::string_view text) {
    DataloggerExportData data;
    LineSource source(text);
    std::string line;

    // File information names (without case) and their positions.
    struct Name {
        const char* text;
        std::string* value;
        int position;
    };
    std::string setupCountText;
    std::array<Name, 13> names = {{
        {"Filename", &data.filename, -1},
        {"Type", &data.type, -1},
        {"Start Col", &data.startCol, -1},
        {"Start Row", &data.startRow, -1},
        {"End Col", &data.endCol, -1},
        {"End Row", &data.endRow, -1},
        {"Created", &data.created, -1},
        {"Last Saved", &data.lastSaved, -1},
        {"1st Inc", &data.firstInc, -1},
        {"2nd Inc", &data.secondInc, -1},
        {"# ID", &data.idCountText, 0},
        {"# Setup", &setupCountText, 0},
        {"# Notes", nullptr, 0},
    }};
    if (source.Read(line)) {
        const std::vector<std::string> fields = Fields(line);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            for (Name& name : names) {
                if (platform::EqualsNoCase(fields[i], name.text))
                    name.position = static_cast<int>(i);
            }
        }
    }
    if (source.Read(line) && !LineSource::IsEmpty(line)) {
        const std::vector<std::string> fields = Fields(line);
        for (Name& name : names) {
            if (name.value) *name.value = FieldAt(fields, name.position);
        }
    }
    const std::int64_t idCount = platform::ToInt(data.idCountText);
    const std::int64_t setupCount = platform::ToInt(setupCountText);

    // Reading table.
    bool headerSeen = false;
    int bScanPos = -1, unitsPos = -1, aScanPos = -1;
    bool bScanMode = false;
    bool lastAScan = false;
    bool haveSetupHeader = false;
    std::string setupHeader;
    for (std::int64_t step = 0; step < idCount; ++step) {
        if (step == 0 || lastAScan) {
            if (source.ReadSkippingOneEmpty(line)) {
                if (platform::StartsWith(line, "Setup #")) {
                    setupHeader = line;
                    haveSetupHeader = true;
                    break;
                }
                if (platform::StartsWith(line, "Note #")) break;
                if (!Contains(line, "ID,")) continue;  // dropped; the step ends
                if (!headerSeen) {
                    const std::vector<std::string> titles = Fields(line);
                    bScanPos = PositionOf(titles, "B Scan");
                    unitsPos = PositionOf(titles, "Units");
                    aScanPos = PositionOf(titles, "A Scan");
                    headerSeen = true;
                }
            } else if (source.AtEnd()) {
                break;  // nothing left for a row line either
            }
        }
        bool bScanMark = false;
        lastAScan = false;
        if (!source.Read(line) || LineSource::IsEmpty(line)) break;
        if (!headerSeen) continue;
        std::vector<std::string> fields = Fields(line);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string& field = fields[i];
            if (field.empty() || field == " ") field = "-";
            const int pos = static_cast<int>(i);
            if (pos == bScanPos && IsBScanMark(field)) bScanMark = true;
            if (pos == aScanPos && field == "ON") lastAScan = true;
            if (bScanMark && !lastAScan) bScanMode = true;
            if (pos == unitsPos) {
                if (Contains(field, "IN")) data.unitsInches = true;
                if (Contains(field, "MM")) data.unitsMillimetres = true;
                if (Contains(field, "USEC")) data.unitsMicroseconds = true;
            }
        }
        if (!fields.empty()) data.rows.push_back(std::move(fields));
        if (!bScanMode && lastAScan) SkipAScanBlock(source);
    }

    // Setup section: the velocity, units and transducer of the last setup line.
    if (!haveSetupHeader) {
        if (source.ReadSkippingOneEmpty(line)) {
            setupHeader = line;
        } else {
            setupHeader = source.LastNonEmpty();
        }
    }
    const std::vector<std::string> titles = Fields(setupHeader);
    const int velocityPos = PositionOf(titles, "Velocity");
    const int setupUnitsPos = PositionOf(titles, "Units");
    const int transducerPos = PositionOf(titles, "Transducer");
    for (std::int64_t i = 0; i < setupCount; ++i) {
        if (!source.Read(line)) break;  // the rest of the count would find nothing either
        if (LineSource::IsEmpty(line)) continue;
        if (platform::StartsWith(line, "Note #")) break;
        const std::vector<std::string> fields = Fields(line);
        data.setupVelocity = FieldAt(fields, velocityPos);
        data.setupUnits = FieldAt(fields, setupUnitsPos);
        data.setupTransducer = FieldAt(fields, transducerPos);
    }
    return data;
}

std::optional<DataloggerExportData> ReadDataloggerForExport(const std::string& path) {
    std::optional<std::string> text = platform::ReadTextFile(path);
    if (!text) return std::nullopt;
    return ParseDataloggerForExport(*text);
}

}  // namespace gaugelink::report
