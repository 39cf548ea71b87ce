#include "dataview/DataFileReader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>

#include "datalog/Blocks.h"
#include "datalog/Fields.h"
#include "datalog/Header.h"
#include "datalog/LineSource.h"

namespace dataview {

namespace {

using datalog::IsEmptyLine;
using datalog::WithoutLineFeed;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view s, std::string_view word, std::size_t from = 0) {
    return s.find(word, from) != std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// What a stored text costs: the string, and its bytes when they do not fit inside it.
std::size_t TextCost(std::string_view text) {
    return sizeof(std::string) + (text.size() > 15 ? text.size() + 1 : 0);
}

// Grows `list` so that index `i` exists, only inside `room`; gives nullptr outside it.
template <typename T>
T* Slot(std::vector<T>& list, int i, int room) {
    if (i < 0 || i >= room) return nullptr;
    if (static_cast<std::size_t>(i) >= list.size()) list.resize(static_cast<std::size_t>(i) + 1);
    return &list[static_cast<std::size_t>(i)];
}

// Whole lines of the file, however long, each with its line feed. At the end of the file the
// current line becomes empty, and the line read last before it stays at hand.
class LineSource {
public:
    explicit LineSource(datalog::LineSource& source) : source_(source) {}

    bool Next() {
        if (!source_.Read(scratch_)) {
            if (!eof_) lastRead_ = std::move(line_);
            line_.clear();
            eof_ = true;
            return false;
        }
        line_.swap(scratch_);
        // A very long line read before is not kept at hand.
        if (scratch_.capacity() > kKeptCapacity) std::string().swap(scratch_);
        return true;
    }
    // Reads a line, and one more when it is empty.
    bool NextSkippingOneEmpty() {
        if (!Next()) return false;
        if (IsEmptyLine(line_)) return Next();
        return true;
    }
    // Reads a line, and one more when it has at most two characters.
    bool NextSkippingOneShort() {
        if (!Next()) return false;
        if (line_.size() <= 2) return Next();
        return true;
    }
    void Rewind() {
        source_.Rewind();
        eof_ = false;
        line_.clear();
    }

    const std::string& line() const { return line_; }
    void set_line(std::string line) { line_ = std::move(line); }
    // The last line that was read before the end of the file was met.
    const std::string& last_read() const { return lastRead_; }
    bool eof() const { return eof_; }

private:
    static constexpr std::size_t kKeptCapacity = 1 << 16;
    datalog::LineSource& source_;
    std::string line_;
    std::string scratch_;
    std::string lastRead_;
    bool eof_ = false;
};

class Reader {
public:
    // `budget`: the bytes the model may take; a file that needs more cannot be held.
    Reader(datalog::LineSource& source, DataFile& file, std::size_t budget)
        : in_(source), f_(file), budget_(budget) {}

    ReadStatus Run();

private:
    enum class TableEnd { Ended, OnSetupTitle, OnNoteTitle };

    void ReadProductAndHeader();
    TableEnd ReadTable();
    bool SkipToTitle();  // false at the end of the file
    void TakeTitle();
    void StoreRow(int row, bool& bscanRow, bool& ascanRow);
    void MarkField(int row, int col, std::string_view field, const std::string& id, bool inRoom,
                   bool& bscanRow, bool& ascanRow);
    void ReadAScanBlock(int row);
    bool ReadValues(ValueList* list, int count, bool skipShort, std::string_view stopWord,
                    std::size_t stopFrom, bool upperCase);
    void ReadBScanBlock(int record);
    bool ReadColumnSetups();  // false for a partial file
    void ReadBlockSetups();
    void ReadNumberedNotes(bool haveTitle);
    void ReadDesignatorNotes();

    // Counts what the model is given; past the budget the file cannot be held (bad_alloc).
    void Hold(std::size_t bytes) {
        held_ += bytes;
        if (held_ > budget_) throw std::bad_alloc();
    }
    // The comma rule of every datalogger reader; lines here keep their line feed.
    // The fields are counted and paid for before any is stored, and the list is sized once:
    // a title line of millions of fields is refused before its list takes the memory, not
    // after the list has doubled past the budget.
    Fields Split(std::string_view line) {
        std::size_t count = 0;
        std::size_t cost = 0;
        datalog::ForEachFieldOfLine(line, [&](std::string_view field) {
            ++count;
            cost += TextCost(field);
            return true;
        });
        Hold(cost);
        Fields fields;
        fields.reserve(count);
        datalog::ForEachFieldOfLine(line, [&](std::string_view field) {
            fields.emplace_back(field);
            return true;
        });
        return fields;
    }
    // B-scan point blocks are written behind a leading comma that opens no field.
    static std::string_view PointFields(std::string_view line) {
        if (!line.empty() && line.front() == ',') line.remove_prefix(1);
        return line;
    }
    Fields SplitPoint(std::string_view line) { return Split(PointFields(line)); }
    static bool HasPointField(std::string_view line) {
        bool any = false;
        datalog::ForEachFieldOfLine(PointFields(line), [&](std::string_view) {
            any = true;
            return false;
        });
        return any;
    }

    LineSource in_;
    DataFile& f_;
    std::size_t budget_;
    std::size_t held_ = 0;
    bool bscanRowWithoutAScan_ = false;
};

ReadStatus Reader::Run() {
    ReadProductAndHeader();
    TableEnd end = TableEnd::Ended;
    if (f_.m_nAnnouncedReadings > 0) end = ReadTable();

    const bool noteTitleInHand = end == TableEnd::OnNoteTitle;
    if (!noteTitleInHand) {
        // The setup title is the line after the last reading (or after one empty line).
        if (end != TableEnd::OnSetupTitle && !Contains(in_.line(), "SETUP,"))
            in_.NextSkippingOneEmpty();
        if (f_.m_bFlawDetectorFile) {
            ReadBlockSetups();
        } else {
            if (!IsEmptyLine(in_.line())) f_.m_arrSetupNames = Split(in_.line());
            if (!ReadColumnSetups()) return ReadStatus::Partial;
        }
    }
    ReadNumberedNotes(noteTitleInHand);
    if (f_.m_bBScanRecordFile) ReadDesignatorNotes();
    return ReadStatus::Ok;
}

void Reader::ReadProductAndHeader() {
    // The first line, and the line after a product line, are read once more when the read
    // gives nothing but a line feed.
    if (!in_.NextSkippingOneEmpty()) return;
    if (datalog::ProductStart(in_.line()) != std::string::npos) {
        if (std::optional<std::string> product = datalog::ProductName(in_.line()))
            f_.m_strProduct = std::move(*product);
        in_.NextSkippingOneEmpty();  // the header follows (none when the file ends here)
    }
    const datalog::ProductKind kind = datalog::ProductKindOf(f_.m_strProduct);
    f_.m_bBScanRecordFile = kind.bscanRecordFile;
    f_.m_bFlawDetectorFile = kind.flawDetectorFile;

    f_.m_arrInfoNames = Split(in_.line());
    // Each index is 0 when its name is absent.
    const auto index = [&](std::string_view name) {
        return std::max(0, datalog::LastPositionNoCase(f_.m_arrInfoNames, name));
    };
    const int idIndex = index("# ID"), setupIndex = index("# Setup"), notesIndex = index("# Notes");
    if (in_.Next() && !IsEmptyLine(in_.line())) f_.m_arrInfoValues = Split(in_.line());
    const auto value = [&](int index) {
        const std::size_t i = static_cast<std::size_t>(index);
        return i < f_.m_arrInfoValues.size() ? ToInt(f_.m_arrInfoValues[i]) : 0;
    };
    f_.m_nAnnouncedReadings = value(idIndex);
    f_.m_nAnnouncedSetups = value(setupIndex);
    f_.m_nAnnouncedNotes = value(notesIndex);
}

bool Reader::SkipToTitle() {
    while (!StartsWith(in_.line(), "ID,")) {
        if (!in_.Next()) return false;
    }
    return true;
}

void Reader::TakeTitle() {
    // The gauge repeats the title after every block, so a B-scan row's "no A-scan" holds
    // only up to the next title, in every kind of file.
    bscanRowWithoutAScan_ = false;
    if (!f_.m_arrColumnNames.empty()) return;
    f_.m_arrColumnNames = Split(ToUpper(in_.line()));
    for (std::size_t i = 0; i < f_.m_arrColumnNames.size(); ++i) {
        const std::string& t = f_.m_arrColumnNames[i];
        const int c = static_cast<int>(i);
        if (t == "NOTE #" || t == "NOTE") f_.m_nNoteCol = c;
        if (t == "SETUP #" || t == "SETUP") f_.m_nSetupCol = c;
        if (t == "MEAS MODE") f_.m_nMeasModeCol = c;
        if (t == "B SCAN") f_.m_nBScanCol = c;
        if (t == "THICKNESS") f_.m_nThicknessCol = c;
        if (t == "UNITS") f_.m_nUnitsCol = c;
        if (t == "ALARM") f_.m_nAlarmCol = c;
        if (t == "A SCAN") f_.m_nAScanCol = c;
    }
}

Reader::TableEnd Reader::ReadTable() {
    f_.m_arrReadings.reserve(static_cast<std::size_t>(std::min(f_.m_nAnnouncedReadings, kMaxReadings)));
    bool titleSeen = false;
    bool previousAScan = false;
    bool previousBScan = false;
    for (int row = 0; row < f_.m_nAnnouncedReadings; ++row) {
        if (row == 0 || previousAScan || (f_.m_bBScanRecordFile && previousBScan)) {
            if (!SkipToTitle()) {
                // The file ended before another title: its last line may open the setups
                // or the notes.
                const std::string last = ToUpper(in_.last_read());
                if (StartsWith(last, "SETUP #")) {
                    in_.set_line(in_.last_read());
                    return TableEnd::OnSetupTitle;
                }
                if (StartsWith(last, "NOTE #")) {
                    in_.set_line(in_.last_read());
                    return TableEnd::OnNoteTitle;
                }
                return TableEnd::Ended;
            }
            TakeTitle();
            titleSeen = true;
        }
        if (!in_.Next() || IsEmptyLine(in_.line())) return TableEnd::Ended;
        if (!titleSeen) continue;

        bool bscanRow = false, ascanRow = false;
        StoreRow(row, bscanRow, ascanRow);
        // A row with "ON" in its A SCAN column is followed by its waveform in every file;
        // leaving the block unread would take its lines for readings and setups.
        if (ascanRow) bscanRowWithoutAScan_ = false;
        if (bscanRow && !ascanRow) bscanRowWithoutAScan_ = true;
        if (bscanRow) f_.m_bViewBScanChecked = true;
        if (ascanRow && !bscanRowWithoutAScan_) ReadAScanBlock(row);
        if (f_.m_bBScanRecordFile && bscanRow && !ascanRow) ReadBScanBlock(f_.m_nLastBScanRecord);
        if (in_.eof()) return TableEnd::Ended;
        previousAScan = ascanRow;
        previousBScan = bscanRow;
    }
    return TableEnd::Ended;
}

void Reader::StoreRow(int row, bool& bscanRow, bool& ascanRow) {
    const bool inRoom = row < kMaxReadings;
    ValueList* stored = Slot(f_.m_arrReadings, row, kMaxReadings);
    if (stored) stored->clear();
    // Only the table's columns are kept, and a row past the room is read only as far as its
    // B SCAN and A SCAN columns, which tell whether a block follows it.
    const std::size_t columns = f_.m_arrColumnNames.size();
    const std::size_t marks = static_cast<std::size_t>(std::max(f_.m_nBScanCol, f_.m_nAScanCol) + 1);
    const std::size_t wanted = stored ? std::max(columns, marks) : marks;
    std::size_t count = 0;
    std::string id;  // the first field, as written
    datalog::ForEachFieldOfLine(in_.line(), [&](std::string_view field) {
        if (count == 0) id = field;
        if (stored && count < columns) {
            stored->push_back(datalog::DashForBlank(field));
            Hold(ValueList::Cost(field.size()));
        }
        MarkField(row, static_cast<int>(count), field, id, inRoom, bscanRow, ascanRow);
        return ++count < wanted;
    });
    if (count == 0) return;
    ++f_.m_nReadingsInFile;
    if (!stored) return;
    Hold((columns - std::min(columns, stored->size())) * ValueList::Cost(1));
    while (stored->size() < columns) stored->push_back("-");
    stored->ShrinkToFit();
    ++f_.m_nReadingCount;
}

void Reader::MarkField(int row, int col, std::string_view field, const std::string& id,
                       bool inRoom, bool& bscanRow, bool& ascanRow) {
    if (col == f_.m_nAScanCol && field == "ON") ascanRow = true;
    if (col != f_.m_nBScanCol) return;

    const int open = f_.m_nSegmentCount;  // the segment still open
    const bool segmentRoom = inRoom && open < kMaxSegments;
    const bool start = field == "START" || field == "START MIN";
    const bool stop = field == "STOP" || field == "STOP MIN";
    if (datalog::IsSegmentMark(field)) {
        f_.m_bHasBScanRows = true;
        bscanRow = true;
        if (Contains(field, "MIN") && inRoom) {
            f_.m_bShowMinButton = true;
            if (f_.m_nMinRow == -1) f_.m_nMinRow = row;
            if (segmentRoom && f_.m_anSegmentMin[open] == -1) f_.m_anSegmentMin[open] = row;
        }
    }
    if (start && segmentRoom) {
        f_.m_anSegmentStart[open] = row;
        f_.m_anSegmentBodyZero[open] = 0;
    }
    if (stop && segmentRoom) {
        f_.m_anSegmentStop[open] = row;
        ++f_.m_nSegmentCount;
    }
    if (field == "BODY ZERO" && segmentRoom) f_.m_anSegmentBodyZero[open] = row;
    if (field == "ON" && f_.m_bBScanRecordFile) {
        f_.m_bHasBScanRows = true;
        bscanRow = true;
        if (f_.m_nLastBScanRecord < kMaxRecords) ++f_.m_nLastBScanRecord;
        if (std::string* stored = Slot(f_.m_arrBScanRecordIds, f_.m_nLastBScanRecord, kMaxRecords))
            *stored = id;
    }
}

// Reads value lines into `list` until it holds `count` values. An empty line is passed over
// (with `skipShort`, any line of at most two characters); a line that holds `stopWord` after
// at or after `stopFrom` ends the values and stays the current line; the result says whether
// it was met.
bool Reader::ReadValues(ValueList* list, int count, bool skipShort, std::string_view stopWord,
                        std::size_t stopFrom, bool upperCase) {
    std::size_t held = list ? list->size() : 0;
    bool metStopWord = false;
    while (static_cast<long long>(held) < count) {
        if (!in_.Next()) break;
        if (IsEmptyLine(in_.line()) || (skipShort && in_.line().size() <= 2)) continue;
        const std::string upper = upperCase ? ToUpper(in_.line()) : std::string();
        const std::string_view text = upperCase ? std::string_view(upper) : in_.line();
        if (!stopWord.empty() && Contains(text, stopWord, stopFrom)) {
            metStopWord = true;
            break;
        }
        datalog::ForEachFieldOfLine(text, [&](std::string_view value) {
            if (value.empty()) return true;
            if (list) {
                list->push_back(value);
                Hold(value.size() + 2);
            }
            ++held;
            return true;
        });
    }
    if (list) list->ShrinkToFit();
    return metStopWord;
}

void Reader::ReadAScanBlock(int row) {
    bool metMinTitle = false;
    bool metPeakTitle = false;
    bool endedOnTitleLine = false;  // the block ran into the next table title

    // MAX DATA, written behind a leading comma.
    in_.NextSkippingOneEmpty();
    if (!in_.eof() && !IsEmptyLine(in_.line())) {
        const std::string title = ToUpper(in_.line());
        if (!datalog::HoldsTitleWord(title, "MAX DATA")) return;
        metMinTitle = ReadValues(Slot(f_.m_arrMaxData, row, kMaxReadings), datalog::BracketCount(title), false,
                                 "MIN DATA", 1, true);
    }

    // MIN DATA.
    bool minSkipped = false;
    if (!metMinTitle) {
        in_.NextSkippingOneShort();
        minSkipped = in_.eof() || IsEmptyLine(in_.line());
    }
    if (!minSkipped) {
        const std::string title = ToUpper(in_.line());
        if (!datalog::HoldsTitleWord(title, "MIN DATA")) return;
        metPeakTitle = ReadValues(Slot(f_.m_arrMinData, row, kMaxReadings), datalog::BracketCount(title), true,
                                  "PEAK MAX DATA", 0, true);
    }

    // Flaw detectors: PEAK MAX DATA, GATE lines, then the THICKNESS and DAC lines.
    if (f_.m_bFlawDetectorFile) {
        bool toDac = false;
        bool toSettings = false;
        if (!metPeakTitle) {
            in_.NextSkippingOneShort();
            toSettings = in_.eof() || IsEmptyLine(in_.line());
        }
        if (!toSettings) {
            std::string line = ToUpper(in_.line());
            if (Contains(line, "PEAK MAX DATA")) {
                ReadValues(Slot(f_.m_arrPeakMaxData, row, kMaxReadings), datalog::BracketCount(line), true, "",
                           0, false);
                if (in_.NextSkippingOneEmpty() && !IsEmptyLine(in_.line())) {
                    if (in_.line() == ",\n") in_.Next();
                    while (!in_.eof()) {
                        line = ToUpper(in_.line());
                        if (Contains(line, "ID,") && Contains(line, "SETUP,")) {
                            endedOnTitleLine = true;
                            break;
                        }
                        if (Contains(line, ",DAC")) {
                            toDac = true;
                            break;
                        }
                        in_.Next();
                    }
                }
            } else {
                while (Contains(line, ",GATE") || line.size() <= 2) {
                    if (!in_.Next()) return;
                    line = ToUpper(in_.line());
                }
                if (!Contains(line, ",DAC")) return;
                toDac = true;
            }
        }
        if (toDac && in_.Next() && !IsEmptyLine(in_.line())) {
            const std::string thickness = ToUpper(in_.line());
            if (Contains(thickness, ",THICKNESS")) {
                if (Fields* lines = Slot(f_.m_arrThicknessLines, row, kMaxFlawDacReadings)) {
                    lines->push_back(thickness);
                    Hold(TextCost(thickness));
                }
                Fields* dacLines = Slot(f_.m_arrDacLines, row, kMaxFlawDacReadings);
                while (in_.Next() && in_.line() != "\n") {
                    if (in_.line().size() > 1 && dacLines) {
                        dacLines->push_back(in_.line());
                        Hold(TextCost(in_.line()));
                    }
                }
            }
        }
    }

    // The settings line, unless the block already ended on an empty line. A block that ran
    // into the next table title has none: reading on would take a reading row for it.
    if (endedOnTitleLine || in_.eof() || IsEmptyLine(in_.line())) return;
    if (!in_.NextSkippingOneEmpty()) return;
    if (Fields* settings = Slot(f_.m_arrAScanSettings, row, kMaxReadings)) {
        for (std::string& field : Split(in_.line())) settings->push_back(std::move(field));
    }
}

void Reader::ReadBScanBlock(int record) {
    const bool recordRoom = record >= 0 && record < kMaxRecords;
    // A point block ends at an empty line; the next table title also ends it, so a record
    // written without its empty line loses no readings.
    const auto endOfBlock = [&] {
        return in_.eof() || IsEmptyLine(in_.line()) || StartsWith(in_.line(), "ID,");
    };

    if (!in_.Next() || IsEmptyLine(in_.line())) {
        while (in_.Next() && !endOfBlock()) {
        }
        if (recordRoom) f_.m_anRecordLastPoint[static_cast<std::size_t>(record)] = -1;
        return;
    }
    const std::string title = ToUpper(in_.line());
    if (!Contains(title, "BSCAN INDEX,")) return;
    if (f_.m_arrBScanColumnNames.empty()) {
        f_.m_arrBScanColumnNames = SplitPoint(title);
        for (std::size_t i = 0; i < f_.m_arrBScanColumnNames.size(); ++i) {
            const std::string& t = f_.m_arrBScanColumnNames[i];
            const int c = static_cast<int>(i);
            if (t == "BSCAN INDEX") f_.m_nBScanIndexCol = c;
            if (t == "THICKNESS") f_.m_nBScanThicknessCol = c;
            if (t == "UNITS") f_.m_nBScanUnitsCol = c;
            if (t == "ALARM") f_.m_nBScanAlarmCol = c;
        }
    }

    std::vector<Fields>* recordPoints = nullptr;
    if (recordRoom) {
        if (f_.m_arrBScanRecordPoints.size() <= static_cast<std::size_t>(record))
            f_.m_arrBScanRecordPoints.resize(static_cast<std::size_t>(record) + 1);
        recordPoints = &f_.m_arrBScanRecordPoints[static_cast<std::size_t>(record)];
    }
    int k = 0;
    while (in_.Next() && !endOfBlock()) {
        // A line without a field is no point: filling it up with "-" would put dashes in
        // front of the next point's own values.
        if (!HasPointField(in_.line())) continue;
        // Only the points the model keeps are split and paid for: a record past the room, or
        // a point past a record's room, is counted and dropped.
        if (recordRoom && k < kMaxPoints) {
            Fields fields = SplitPoint(in_.line());
            for (std::string& field : fields) field = datalog::DashForBlank(field);
            const std::size_t columns = f_.m_arrBScanColumnNames.size();
            Hold((columns - std::min(columns, fields.size())) * TextCost("-"));
            while (fields.size() < columns) fields.push_back("-");
            Fields* point = Slot(*recordPoints, k, kMaxPoints);
            point->insert(point->end(), fields.begin(), fields.end());
            for (const std::string& field : fields) Hold(TextCost(field));  // the second copy
            Fields* across = Slot(f_.m_arrBScanPoints, k, kMaxPoints);
            across->insert(across->end(), fields.begin(), fields.end());
        }
        if (k < kMaxPoints) ++k;
    }
    if (recordRoom) f_.m_anRecordLastPoint[static_cast<std::size_t>(record)] = k - 1;
}

bool Reader::ReadColumnSetups() {
    for (int i = 0; i < f_.m_nAnnouncedSetups; ++i) {
        if (!in_.Next()) return true;
        if (IsEmptyLine(in_.line())) continue;
        const std::string line = ToUpper(in_.line());
        // A notes title inside the announced setups: the file lost some of its setups.
        if (StartsWith(line, "NOTE #")) return false;
        if (Fields* values = Slot(f_.m_arrSetupValues, i, kMaxColumnSetups))
            *values = Split(line);
    }
    return true;
}

void Reader::ReadBlockSetups() {
    for (int i = 0; i < f_.m_nAnnouncedSetups && !in_.eof(); ++i) {
        if (!Contains(in_.line(), "SETUP,")) {
            while (in_.Next() && !StartsWith(in_.line(), "SETUP,")) {
            }
        }
        const std::string& first = in_.line();
        const std::size_t comma = first.find(',', 1);
        if (in_.eof() || comma == std::string::npos) continue;
        const int n = ToInt(TrimBlanks(WithoutLineFeed(std::string_view(first).substr(comma + 1))));
        Fields* names = n < 0 ? nullptr : Slot(f_.m_arrSetupBlockNames, n, kMaxSetupBlocks);
        Fields* values = n < 0 ? nullptr : Slot(f_.m_arrSetupBlockValues, n, kMaxSetupBlocks);
        bool firstLine = true;
        do {
            if (!firstLine && StartsWith(in_.line(), "SETUP,")) break;
            firstLine = false;
            const std::string_view line = WithoutLineFeed(in_.line());
            const std::size_t pair = line.find(',', 1);
            if (IsEmptyLine(in_.line()) || pair == std::string_view::npos) continue;
            if (n < 0) continue;
            const std::string name(TrimBlanks(line.substr(0, pair)));
            const std::string value(TrimBlanks(line.substr(pair + 1)));
            if (Contains(name, "VELOCITY")) f_.m_strVelocity = value;
            if (names && values) {
                Hold(TextCost(name) + TextCost(value));
                names->push_back(name);
                values->push_back(value);
            }
        } while (in_.Next());
    }
}

void Reader::ReadNumberedNotes(bool haveTitle) {
    if (!haveTitle) in_.NextSkippingOneEmpty();
    if (!IsEmptyLine(in_.line())) f_.m_arrNoteNames = Split(in_.line());
    for (int i = 0; i < f_.m_nAnnouncedNotes; ++i) {
        if (!in_.Next()) return;
        if (IsEmptyLine(in_.line())) continue;
        if (Fields* note = Slot(f_.m_arrNoteValues, i, kMaxNotes)) {
            for (std::string& field : Split(in_.line())) note->push_back(std::move(field));
        }
    }
}

void Reader::ReadDesignatorNotes() {
    in_.Rewind();
    f_.m_arrNoteNames.clear();
    bool found = false;
    while (in_.Next()) {
        if (StartsWith(in_.line(), "NOTES DESIGNATOR")) {
            found = true;
            break;
        }
    }
    if (!found) return;
    f_.m_arrNoteNames = Split(in_.line());
    for (int i = 0; i < f_.m_nAnnouncedNotes; ++i) {
        if (!in_.Next()) return;
        if (IsEmptyLine(in_.line())) continue;
        // Kept apart from the numbered notes, which a record file may also have given: the
        // designator lookup must find the note's own line, not a numbered note's fields.
        if (datalog::SplitLine(in_.line()).empty()) continue;
        if (std::string* note = Slot(f_.m_arrDesignatorNotes, i, kMaxNotes)) {
            *note = in_.line();
            Hold(TextCost(*note));
        }
    }
}

// The model of a file may take three times the file's size, beside a fixed allowance for the
// structures every file has (rows filled up to the titles, the lists' rooms).
std::size_t MemoryBudget(std::size_t fileSize) { return 3 * fileSize + (std::size_t{16} << 20); }

}  // namespace

ReadStatus ParseDataFile(std::string_view bytes, DataFile& file) {
    try {
        datalog::LineSource source(bytes);
        Reader reader(source, file, MemoryBudget(bytes.size()));
        return reader.Run();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    file = DataFile();
    return ReadStatus::OpenError;
}

ReadStatus ReadDataFile(const std::string& path, DataFile& file) {
    try {
        datalog::LineSource source(path);
        if (!source.IsOpen()) return ReadStatus::OpenError;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        Reader reader(source, file, MemoryBudget(error ? 0 : static_cast<std::size_t>(size)));
        const ReadStatus status = reader.Run();
        if (!source.Failed()) return status;
    } catch (const std::bad_alloc&) {
        // A file that cannot be held is refused like one that cannot be opened.
    } catch (const std::length_error&) {
    }
    file = DataFile();
    return ReadStatus::OpenError;
}

}  // namespace dataview
