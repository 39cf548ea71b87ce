#include "gaugelink/report/DataloggerExportReader.h"

#include <array>
#include <cstdint>

#include "datalog/Blocks.h"
#include "datalog/Fields.h"
#include "datalog/Header.h"
#include "datalog/LineSource.h"
#include "platform/base/Strings.h"

namespace gaugelink::report {
namespace {

// The gauge's files have always been read here through a line buffer of 255 bytes.
constexpr std::size_t kLinePiece = 254;

using datalog::IsEmptyLine;

// Pieces of the file's lines as a reader with that buffer takes them.
class LineSource {
public:
    explicit LineSource(datalog::LineSource& source) : source_(source) {}

    // The next piece; false at the end of the text.
    bool Read(std::string& line) {
        if (!source_.Read(line)) return false;
        if (!IsEmptyLine(line)) lastNonEmpty_ = line;
        return true;
    }

    // A line, or the next one when it is empty; false when that is still empty or missing.
    bool ReadSkippingOneEmpty(std::string& line) {
        if (!Read(line)) return false;
        if (!IsEmptyLine(line)) return true;
        return Read(line) && !IsEmptyLine(line);
    }

    bool AtEnd() { return source_.AtEnd(); }
    const std::string& LastNonEmpty() const { return lastNonEmpty_; }

private:
    datalog::LineSource& source_;
    std::string lastNonEmpty_;
};

std::vector<std::string> Fields(const std::string& line) { return datalog::SplitLine(line); }

const std::string& FieldAt(const std::vector<std::string>& fields, int position) {
    static const std::string kNone;
    if (position < 0 || static_cast<std::size_t>(position) >= fields.size()) return kNone;
    return fields[position];
}

bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

// A title of an A-scan list: the word's first occurrence lies after the first character.
bool IsScanTitle(std::string_view line, std::string_view word) {
    const std::size_t at = line.find(word);
    return at != std::string_view::npos && at > 0;
}

// Reads value lines until `wanted` values were taken or the text ends. With `stopAtMinTitle`,
// a "Min Data" title ends the list early and is handed back in `title`.
bool ReadScanValues(LineSource& source, std::int64_t wanted, bool stopAtMinTitle,
                    std::string& title) {
    std::int64_t taken = 0;
    std::string line;
    while (taken < wanted && source.Read(line)) {
        if (IsEmptyLine(line)) continue;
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
        haveMinTitle = ReadScanValues(source, datalog::FieldProductCount(line), true, minTitle);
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
        ReadScanValues(source, datalog::FieldProductCount(minTitle), false, unused);
    }
    source.ReadSkippingOneEmpty(line);  // the block's settings line
}

DataloggerExportData ReadExportData(datalog::LineSource& file) {
    DataloggerExportData data;
    LineSource source(file);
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
        for (Name& name : names) {
            const int position = datalog::LastPositionNoCase(fields, name.text);
            if (position >= 0) name.position = position;
        }
    }
    if (source.Read(line) && !IsEmptyLine(line)) {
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
                    bScanPos = datalog::LastPositionOf(titles, "B Scan");
                    unitsPos = datalog::LastPositionOf(titles, "Units");
                    aScanPos = datalog::LastPositionOf(titles, "A Scan");
                    headerSeen = true;
                }
            } else if (source.AtEnd()) {
                break;  // nothing left for a row line either
            }
        }
        bool bScanMark = false;
        lastAScan = false;
        if (!source.Read(line) || IsEmptyLine(line)) break;
        if (!headerSeen) continue;
        std::vector<std::string> fields = Fields(line);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string& field = fields[i];
            field = datalog::DashForBlank(field);
            const int pos = static_cast<int>(i);
            if (pos == bScanPos && datalog::IsSegmentMark(field)) bScanMark = true;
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
    const int velocityPos = datalog::LastPositionOf(titles, "Velocity");
    const int setupUnitsPos = datalog::LastPositionOf(titles, "Units");
    const int transducerPos = datalog::LastPositionOf(titles, "Transducer");
    for (std::int64_t i = 0; i < setupCount; ++i) {
        if (!source.Read(line)) break;  // the rest of the count would find nothing either
        if (IsEmptyLine(line)) continue;
        if (platform::StartsWith(line, "Note #")) break;
        const std::vector<std::string> fields = Fields(line);
        data.setupVelocity = FieldAt(fields, velocityPos);
        data.setupUnits = FieldAt(fields, setupUnitsPos);
        data.setupTransducer = FieldAt(fields, transducerPos);
    }
    return data;
}

}  // namespace

DataloggerExportData ParseDataloggerForExport(std::string_view bytes) {
    datalog::LineSource source(bytes, kLinePiece);
    return ReadExportData(source);
}

std::optional<DataloggerExportData> ReadDataloggerForExport(const std::string& path) {
    datalog::LineSource source(path, kLinePiece);
    if (!source.IsOpen()) return std::nullopt;
    DataloggerExportData data = ReadExportData(source);
    if (source.Failed()) return std::nullopt;
    return data;
}

}  // namespace gaugelink::report
