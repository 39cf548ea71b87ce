// The writers of the detailed and grid CSV layouts, shared by the exporters of this folder.
// Each returns 1 after writing and 0 on the first failure (a failed read of the input file,
// which has printed its own console line, or a gauge type without a layout).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "converter/Console.h"
#include "converter/DlSession.h"
#include "converter/Formats.h"
#include "converter/Records.h"

namespace converter::exportcsv {

// `count` bits of a record word, from bit `low` up.
inline std::uint32_t Bits(std::uint32_t word, int low, int count) {
    return (word >> low) & ((1u << count) - 1);
}

// Reading n as the writers see it: its table entry, its records, and the row head built
// from them (the entry, or the head of the record that replaces it).
struct Reading {
    IdEntry entry;
    ThicknessRecord thickness;
    WaveformRecord waveform;
    IdEntry head;
    bool aScan = false;     // the reading has a thickness record with A-scan data
    bool bScan = false;     // the reading has a B-scan (waveform) record
    bool velocity = false;  // gauge types 5, 6: the reading holds a velocity, not a thickness
};

// Gauge index (the model of the number formats): 0 for gauge type 5, 1 for 6, 2 for 7 and
// 0 for any other value.
std::uint32_t GaugeIndex(const DlSession& s);

// Count of positions: size 1 times the following sizes up to the first size of 0, 64-bit.
std::uint64_t PositionCount(const IdGenerator& g);

// 1 when the entry of the last of `cells` positions is readable; else 0, after the read
// primitive's error line.
int TableCovers(DlSession& s, std::uint64_t cells);

// A header can claim billions of positions while its entry table holds a few. A loop over the
// positions reads each one's entry and ends at the first the file lacks, with what it wrote
// before kept; but a corrupt walk that comes back to its positions, or a grid beyond the
// 32-bit positions, would read held entries for hours. No loop needs more reads than the
// table holds entries: past them, the loop ends as reading the first missing entry does.
class EntryBudget {
public:
    explicit EntryBudget(DlSession& s);
    // 1 while entries are left; else 0 after the read primitive's error line.
    int Take() {
        if (left_ > 0) {
            --left_;
            return 1;
        }
        return TableCovers(s_, held_ + 1);
    }

private:
    DlSession& s_;
    std::uint64_t held_;  // entries the file holds whole
    std::uint64_t left_;
};

// Fetches reading n and builds its row head; 0 when the records cannot be read.
int LoadReading(DlSession& s, std::uint64_t n, int readSamples, Reading* r);
// The same for a reading whose entry bytes the caller holds (GetRecordFrom).
int LoadReadingFrom(DlSession& s, const std::uint8_t* entryBytes, int readSamples, Reading* r);

// The velocity mark of gauge types 5 and 6 (a 20-bit thickness of 0xFFFFA), and the
// velocity text of the session's writers built from a head carrying it.
bool HasVelocityMark(const IdEntry& head);
void SetVelocityText(DlSession& s, const IdEntry& head);

// Text of an alarm code (reading rows, B-scan points, gate alarms).
const char* AlarmText(std::uint32_t code);
// Text of the differential type of a setup of gauge types 5 and 6 (reading rows, setup table).
const char* DiffTypeText(std::uint32_t type);

// Header pieces of the detailed layout.
// The rest of the title line of a file type, after "FILENAME,TYPE,FILE VERSION,".
const char* LinearOrManualTitles(std::uint32_t fileType);
int WriteUfhLine(std::size_t size, std::uint32_t gaugeType, const char* version, FILE* out);
int WriteFileTypeFields(std::size_t size, std::string name, std::uint32_t fileType, FILE* out);
int WriteHeaderValues(DlSession& s, FILE* out);
int WriteDimensionLabels(DlSession& s, FILE* out, std::uint32_t fileType);
int WriteDescriptionLines(DlSession& s, FILE* out);
int WriteNotesSection(DlSession& s, FILE* out);

// Reading table.
int ExportDetailedBody(DlSession& s, FILE* out);
// How the reading tables of the layouts differ.
struct TableLayout {
    bool detailed;       // full rows, each with its A-scan or B-scan block; else short rows
    bool storedIds;      // the ID texts stored with the readings (MANUAL), in storage order;
                         // else the generated IDs in the generator's walk
    bool bScanVelocity;  // the head of a B-scan record carries a velocity mark as an entry's
                         // or a thickness record's head does
};
// The rows of the reading table, one per position.
int WriteReadingTable(DlSession& s, const TableLayout& layout, FILE* out);

// The writer of the reading rows of one export, into its output buffer. Rows of gauge types
// 5 and 6 are made in their final form in the buffer's room; the tails of those without
// measurement values are kept for the head fields they are made of (a file holds few
// different ones).
class RowWriter {
public:
    RowWriter(DlSession& s, OutputBuffer& out);
    // The row of reading r after its ID text: a comma, its cells, then in the full row
    // (fullRow 1) the tail of its gauge type, else a line end. The row goes out in one piece,
    // also when a cell fails (0). A plain ID holds no NUL and no line end (IdCounter::plain).
    int Row(const Reading& r, const ThicknessRecord* thickness, int fullRow, bool velocity,
            const std::string& id, bool plainId);

private:
    // A row tail, final (line ends CR LF) or as its writer made it.
    struct Tail {
        std::string_view text;
        bool final;
    };
    struct TailEntry {
        std::uint64_t key = ~0ull;  // never a key
        std::uint8_t size = 0;
        char text[247];
    };
    // The tail of a row: a kept one, or made (and kept in `entry` under `key`, when given).
    Tail TailOf(const IdEntry& head, bool aScan, bool velocity, int* ok);
    [[gnu::noinline]] Tail MakeTail(const IdEntry& head, bool aScan, bool velocity,
                                    TailEntry* entry, std::uint64_t key, int* ok);

    DlSession& s_;
    OutputBuffer& out_;
    std::uint32_t gaugeIndex_;
    std::array<TailEntry, 64> tails_;  // at their mixed key
    std::string tail_;                 // a tail being made
    std::string row_;                  // the cells of a row being made as text
};

// The title line of the reading table of a gauge type (nullptr for a type without one).
const char* ColumnHeader(std::uint32_t gaugeType);
int WriteColumnHeader(std::uint32_t gaugeType, FILE* out);
int WriteColumnHeader(std::uint32_t gaugeType, OutputBuffer& out);
// The row writers append to the row being built (`row`); their callers write it.
int WriteReadingRow(DlSession& s, const IdEntry& head, std::string* row, int trailingComma,
                    std::uint32_t gaugeIndex, int fullRow, const ThicknessRecord* thickness,
                    bool velocity);
// A cell of the grid layout: the short form of WriteReadingRow with its comma, into out.
// text is room for a cell made as text.
int WriteGridCell(DlSession& s, const IdEntry& head, std::uint32_t gaugeIndex,
                  const ThicknessRecord* thickness, bool velocity, std::string* text,
                  OutputBuffer& out);
int WriteThicknessCell(const DlSession& s, const IdEntry& head, std::string* row, int trailingComma,
                       std::uint32_t gaugeIndex, std::uint32_t measMode, bool velocity);
int WriteRowTailType5(DlSession& s, const IdEntry& head, bool aScan, std::string* row,
                      bool velocity);
int WriteRowTailType6(DlSession& s, const IdEntry& head, bool aScan, std::string* row,
                      bool velocity);
int WriteMeasurementColumns(DlSession& s, const IdEntry& head, std::string* row, bool velocity);
int WriteReadingRowType7(DlSession& s, const IdEntry& head, std::string* row, int fullRow,
                         const ThicknessRecord* thickness);

// Gate alarm evaluation of gauge type 7 (codes 0 off, 1 above, 2 below or lost, 5 no alarm).
struct GateContext {
    std::uint16_t level = 0;
    std::uint32_t alarmMode = 0;
    std::uint16_t minDepthCount = 0;
    std::uint16_t time = 0;
    std::uint16_t amplitude = 0;
    std::uint32_t sampleDivisor = 200;  // time counts per 100 data points
};
std::uint32_t EvaluateGateStatus(const GateContext& gate, std::uint16_t zeroCount,
                                 const DacCurveRecord& dac, std::int16_t delayCount,
                                 std::uint16_t pointCount, int evaluate);
// The GATE2 ALARM code of a gauge type 7 row. A reading with a thickness record sets the low
// 16 bits of the writers' sample divisor first.
std::uint32_t Gate2Status(const SetupRecord7& setup, const ThicknessRecord* thickness,
                          std::uint32_t* sampleDivisor);

// Waveform and B-scan blocks.
// Texts of the last A-scan block of gauge types 5 and 6 that the next block can use again:
// the titles of its sample lists and its settings line in their final form (CR LF), each
// with the values it was made of; and the room a block's other texts are gathered in.
struct AScanTexts {
    std::string text;
    bool titlesMade = false;
    std::array<std::uint32_t, 3> titleKey{};
    std::string maxTitle, minTitle;
    bool settingsMade = false;
    std::array<std::uint32_t, 12> settingsKey{};
    std::string settings;
};
int WriteWaveformBlock(DlSession& s, const ThicknessRecord& t, OutputBuffer& out, int notLast,
                       const SetupRecord7* setup, AScanTexts& kept);
int WriteBScanPoints(DlSession& s, const WaveformRecord& w, const IdEntry& head, OutputBuffer& out,
                     int notLast);

// Setup section.
int WriteSetupsSection(DlSession& s, FILE* out);
int WriteSetupsHeader(DlSession& s, std::uint32_t gaugeType, FILE* out);
int WriteSetupRowType5(int number, const SetupRecord56& setup, FILE* out, bool velocityMode);
// The setup writer stores each parameter value of the row in `parameters` before it asks for
// its text, as the gauge does.
int WriteSetupRowType6(int number, const SetupRecord56& setup, FILE* out, bool velocityMode,
                       GaugeParameterState& parameters);
int WriteSetupBlockType7(int number, const SetupRecord7& setup, FILE* out);

// Exporters.
int ExportLinearOrManual(DlSession& s, int mode, FILE* out);
int ExportGridLinearCpt(DlSession& s, FILE* out);
int ExportGrid2D(DlSession& s, FILE* out);
int ExportGrid3D(DlSession& s, FILE* out);
int ExportGrid4D(DlSession& s, FILE* out);

}  // namespace converter::exportcsv
