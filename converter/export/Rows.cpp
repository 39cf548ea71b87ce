// The reading table of the detailed layout: its title line, one row per position (the rows of
// gauge types 5 and 6 here, those of gauge type 7 in RowsType7.cpp), and the cells the grid
// layouts reuse.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

#include "converter/GaugeText.h"
#include "converter/export/Emit.h"
#include "converter/export/RowFields.h"
#include "converter/export/WalkAhead.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

namespace {

// Fields of a row head of gauge types 5 and 6.
bool NoValue(const IdEntry& h) { return Bits(h.word0, 28, 1) != 0; }
// The head fields tile word0 without overlap: 9-10 resolution, 11-15 setup, 19-20 scan mark, 21-22
// fast mode, 23-25 alarm, 26-27 units, 28 no value. The kind sits above them in 29-31.
std::uint32_t Units(const IdEntry& h) { return Bits(h.word0, 26, 2); }
std::uint32_t AlarmCode(const IdEntry& h) { return Bits(h.word0, 23, 3); }
std::uint32_t FastMode(const IdEntry& h) { return Bits(h.word0, 21, 2); }
std::uint32_t ScanMark(const IdEntry& h) { return Bits(h.word0, 19, 2); }
std::uint32_t SetupNumber(const IdEntry& h) { return Bits(h.word0, 11, 5); }
std::uint32_t Resolution(const IdEntry& h) { return Bits(h.word0, 9, 2); }
// A 20-bit number: four high bits from word0 above the 16 of valueLow. High bits 1 with valueLow
// 0x2345 give 0x12345, which is 74565.
std::int32_t Thickness(const IdEntry& h) {
    return static_cast<std::int32_t>(Bits(h.word0, 5, 4) * 65536 + h.valueLow);
}
// The thickness as the number formats take it: millimetres and microseconds carry one
// decimal more in the record than inches.
std::int32_t ScaledThickness(const IdEntry& h) {
    // Units 0 keeps the record's number and any other unit gets a further zero: 1234 stays 1234 or
    // becomes 12340. The largest 20-bit value times ten still fits 32 bits.
    return Units(h) != 0 ? Thickness(h) * 10 : Thickness(h);
}

// The setup number has five bits, so the index runs from 0 to 31. This is the view of a setup for
// gauge types 5 and 6; gauge type 7 keeps its number in other bits and reads the fd member.
const SetupRecord56& Setup56(const DlSession& s, const IdEntry& h) {
    return s.setups[SetupNumber(h)].thk;
}
std::uint32_t MeasModeOf(const SetupRecord56& setup) { return setup.measMode >> 12; }

// FormatFixed's result as a string of its own, for the places that edit the text or hand it to a
// printf-style format.
std::string Fixed(std::int32_t value, std::uint32_t units, std::uint32_t resolution,
                  std::uint32_t model, int doubled, std::uint32_t measType) {
    std::string text;
    FormatFixed(&text, value, units, resolution, model, doubled, measType);
    return text;
}

}  // namespace

// Gauge types 5, 6 and 7 give 0, 1 and 2; any other type also gives 0, so the result does not tell
// whether the type is known.
std::uint32_t GaugeIndex(const DlSession& s) {
    return s.gaugeType == 6 ? 1 : s.gaugeType == 7 ? 2 : 0;
}

// The product of the sizes up to the first zero after sizes[0]: {10, 5, 0, 3} gives 50, the 3
// being ignored. A zero in sizes[0] itself gives no positions. The factors are taken as unsigned
// and multiplied in 64 bits.
std::uint64_t PositionCount(const IdGenerator& g) {
    std::uint64_t count = static_cast<std::uint32_t>(g.sizes[0]);
    for (int d = 1; d < 4 && g.sizes[d] != 0; ++d) count *= static_cast<std::uint32_t>(g.sizes[d]);
    return count;
}

// The mark is one reserved value of the raw 20-bit thickness, 1048570, so it is compared before
// any scaling by units.
bool HasVelocityMark(const IdEntry& head) { return Thickness(head) == 0xFFFFA; }

// Leaves the text in s.writer.velocityText, where PutThicknessCell finds it, so it has to run
// before the cell of the same reading is written. The velocity is 20 bits, the high four in word3
// and the rest in word2's low half. A stored 23300 becomes "0.2330" with units 0, and with other
// units 23300 * 0.254 = 5918.2, cut to " 5918".
void SetVelocityText(DlSession& s, const IdEntry& head) {
    const std::uint32_t velocity = Bits(head.word3, 16, 4) * 65536 + (head.word2 & 0xFFFF);
    if (Units(head) == 0)
        s.writer.velocityText =
            Printf(6, "%.4f", static_cast<double>(static_cast<float>(velocity) / 100000.0f));
    else
        s.writer.velocityText = Printf(6, "%5ld", static_cast<long>(velocity * 0.254));
}

// The callers here pass two bits of the setup's modeFlags; the value 3 has no text and leaves the
// DIFF column blank.
const char* DiffTypeText(std::uint32_t type) {
    switch (type) {
        case 0:
            return GetGaugeText(128);
        case 1:
            return GetGaugeText(37);
        case 2:
            return GetGaugeText(182);
        default:
            return "";
    }
}

// The code has three bits; 6 and 7 have no text and leave the column blank. Code 0 shares its text
// number with difference type 0.
const char* AlarmText(std::uint32_t code) {
    switch (code) {
        case 0:
            return GetGaugeText(128);
        case 1:
            return GetGaugeText(18);
        case 2:
            return GetGaugeText(19);
        case 3:
            return "WARNING HIGH";
        case 4:
            return "WARNING LOW";
        case 5:
            return GetGaugeText(129);
        default:
            return "";
    }
}

namespace {

// Mapping of a B-scan reading's first box value: the gauge's own "no value" codes become
// the measurement box mark 0x1FFFFFFF.
std::uint32_t MapBScanValue(std::uint32_t value, std::uint32_t box1Kind) {
    // Two codes become the mark whatever the box measures. The other two depend on the kind of box
    // 1: kind 28 gives the mark, any other kind gives 0. All remaining values pass unchanged.
    if (value == 0x7FFFFFFD || value == 0xFFFFFFFF) return 0x1FFFFFFF;
    if (value == 0x000FFFFF || value == 0x7FFFFFFE) return box1Kind == 28 ? 0x1FFFFFFF : 0;
    return value;
}

}  // namespace

namespace {

// The row head and the marks of a reading whose entry and records are fetched; 1.
[[gnu::always_inline]] inline int MakeRowHead(DlSession& s, Reading* r) {
    // The kind is taken from the entry before the head is replaced, because the entry is what says
    // which record, if any, belongs to the reading.
    const std::uint32_t kind = Kind(r->entry);
    r->aScan = kind == kKindThicknessRef;
    r->bScan = kind == kKindWaveformRef;
    r->head = r->entry;
    if (s.gaugeType != 7) {
        // For gauge types 5 and 6 the head stored in the record replaces the entry's whole; a
        // reading without a record keeps its entry as the head. The velocity mark starts as false
        // and is set by the table loop after loading.
        if (r->aScan) r->head = r->thickness.head;
        if (r->bScan) r->head = r->waveform.head;
        r->velocity = false;
        return 1;
    }
    r->velocity = false;
    // Gauge type 7 keeps the entry as the base and overlays parts of the record, so the kind in
    // the top three bits stays the entry's.
    IdEntry& h = r->head;
    if (r->aScan) {
        // The record holds its setup number at bits 17-21, while a row head holds it at 24-28,
        // hence the move: setup 3 goes from 3 << 17 to 3 << 24. Bit 20 marks an A-scan and bit 19
        // a B-scan; one is set and the other cleared.
        const std::uint32_t recordWord0 = r->thickness.head.word0;
        h.word0 = (h.word0 & ~0xFFFFu) | (recordWord0 & 0xFFFF);
        h.word0 = (h.word0 & ~(0x1Fu << 24)) | (Bits(recordWord0, 17, 5) << 24);
        h.word0 = (h.word0 & ~(1u << 19)) | (1u << 20);
        h.word1 = r->thickness.values[0];
        h.word2 = r->thickness.values[1];
        h.word3 = r->thickness.values[2];
    } else if (r->bScan) {
        // Unlike in an A-scan, the low half of word0 is cleared instead of copied, and the setup
        // number already sits at bits 24-28 of the record's head.
        const IdEntry& w = r->waveform.head;
        h.word0 &= ~0xFFFFu;
        h.word0 = (h.word0 & ~(0x1Fu << 24)) | (Bits(w.word0, 24, 5) << 24);
        h.word0 = (h.word0 & ~(1u << 20)) | (1u << 19);
        h.word2 = w.word2;
        h.word3 = w.word3;
        // Read after the setup number has been copied into the head, since that number selects the
        // setup; the low seven bits of its reject field are the kind of box 1 that MapBScanValue
        // needs.
        const SetupRecord7& setup = s.setups[Bits(h.word0, 24, 5)].fd;
        h.word1 = MapBScanValue(w.word1, setup.reject & 0x7F);
    }
    return 1;
}

}  // namespace

// Loads the reading at entry position n and builds its row head. On 0 the head and the marks have
// not been made for this reading, so r must not be used.
int LoadReading(DlSession& s, std::uint64_t n, int readSamples, Reading* r) {
    if (!GetRecord(s, n, &r->entry, &r->thickness, &r->waveform, readSamples)) return 0;
    return MakeRowHead(s, r);
}

// The same for a caller that already holds the entry's bytes; both ways end in MakeRowHead, so the
// heads come out alike.
int LoadReadingFrom(DlSession& s, const std::uint8_t* entryBytes, int readSamples, Reading* r) {
    if (!GetRecordFrom(s, entryBytes, &r->entry, &r->thickness, &r->waveform, readSamples))
        return 0;
    return MakeRowHead(s, r);
}

// Tests whether the file reaches the end of a table of `cells` entries by reading just its last
// byte. With a base of 1000, entries of 8 bytes and 10 cells, that is byte 1000 + 72 + 7 = 1079. A
// table of no cells is covered.
int TableCovers(DlSession& s, std::uint64_t cells) {
    if (cells == 0) return 1;
    const std::uint64_t size = EntrySize(s);
    std::uint64_t offset = kMaxTvoOffset + 1;  // past what the file positions can reach
    // The division is checked before the multiplication, so a huge cell count cannot wrap round to
    // a small offset; it leaves the offset beyond the limit.
    if (cells - 1 < kMaxTvoOffset / size) offset = EntryBase(s) + (cells - 1) * size + (size - 1);
    std::uint8_t byte = 0;
    return ReadByteAt(s.file, offset, &byte);
}

// Counts the whole entries the file has room for from the table's base on. The table loop takes
// one from the budget per row, which bounds a position count larger than the file.
EntryBudget::EntryBudget(DlSession& s) : s_(s) {
    const std::uint64_t base = EntryBase(s);
    const std::uint64_t size = EntrySize(s);
    // Entries beyond the 32-bit file positions cannot be read, whatever the file's size.
    const std::uint64_t end = std::min(s.file.Size(), kMaxTvoOffset + 1);
    // The comparison keeps the unsigned subtraction from wrapping when the file ends before the
    // table. An entry cut off at the end does not count: 83 bytes hold ten entries of 8.
    held_ = end > base ? (end - base) / size : 0;
    left_ = held_;
}

// The titles have to agree in number with the rows: 18 columns for gauge type 5 and 15 for type 6,
// as the row tails below count them. The leading line break sets the header apart from what
// precedes it. An unknown type gives a null pointer, which both writers turn into a 0.
const char* ColumnHeader(std::uint32_t gaugeType) {
    switch (gaugeType) {
        case 5:
            return "\nID,THICKNESS,UNITS,ALARM,DIFF,GAIN,FAST,NOTE #,SETUP #,MEAS MODE,"
                   "B SCAN,A SCAN,MEASUREMENT,TYPE,MEASUREMENT,TYPE,MEASUREMENT,TYPE\n";
        case 6:
            return "\nID,THICKNESS,UNITS,ALARM,FAST,NOTE #,SETUP #,B SCAN,A SCAN,"
                   "MEASUREMENT,TYPE,MEASUREMENT,TYPE,MEASUREMENT,TYPE\n";
        case 7:
            return "\nID,UNITS,MEAS BOX 1,VALUE,MEAS BOX 2,VALUE,MEAS BOX 3,VALUE,SETUP,"
                   "NOTES,A SCAN,B SCAN,GATE1 ALARM,GATE2 ALARM\n";
        default:
            return nullptr;
    }
}

int WriteColumnHeader(std::uint32_t gaugeType, FILE* out) {
    const char* header = ColumnHeader(gaugeType);
    return header ? EmitText(out, header) : 0;
}

int WriteColumnHeader(std::uint32_t gaugeType, OutputBuffer& out) {
    const char* header = ColumnHeader(gaugeType);
    if (!header) return 0;
    // Written again after every A-scan block: made in its final form once.
    static const std::array<std::string, 3> kFinal = [] {
        std::array<std::string, 3> bytes;
        for (std::uint32_t type = 5; type <= 7; ++type) {
            const std::string_view text = ColumnHeader(type);
            // In its final form a line break takes two bytes, CR and LF, so twice the length is
            // reserved and then cut back to what PutText wrote.
            bytes[type - 5].resize(2 * text.size());
            bytes[type - 5].resize(static_cast<std::size_t>(PutText(bytes[type - 5].data(), text) -
                                                            bytes[type - 5].data()));
        }
        return bytes;
    }();
    // The index is in range because the null check above has already turned away every type but 5,
    // 6 and 7.
    const std::string& final = kFinal[gaugeType - 5];
    out.Commit(std::copy(final.begin(), final.end(), out.Room(final.size())));
    return 1;
}

namespace {

// Room the THICKNESS cell of gauge types 5 and 6 needs besides the velocity text.
constexpr std::size_t kThicknessRoom = 16;

// The THICKNESS cell of gauge types 5 and 6 at p; gives its end. An empty position leaves the
// cell empty.
char* PutThicknessCell(char* p, const DlSession& s, const IdEntry& head, std::uint32_t gaugeIndex,
                       std::uint32_t measMode, bool velocity) {
    // Nothing here checks the space at p: the caller must have reserved the velocity text's length
    // plus kThicknessRoom. The order of the tests matters, as an empty position or a reading
    // without a value wins over a velocity mark.
    if (IsEmpty(head)) return p;
    if (NoValue(head)) {
        const std::string_view mark = gaugeIndex == 1 ? "-.---" : "--.---";
        return std::copy(mark.begin(), mark.end(), p);
    }
    if (velocity) return std::copy(s.writer.velocityText.begin(), s.writer.velocityText.end(), p);
    return PutFixed(p, ScaledThickness(head), Units(head), Resolution(head), gaugeIndex, 0,
                    measMode);
}

}  // namespace

// Appends the cell to a string, for rows that are built as text before they go out.
int WriteThicknessCell(const DlSession& s, const IdEntry& head, std::string* row, int trailingComma,
                       std::uint32_t gaugeIndex, std::uint32_t measMode, bool velocity) {
    char text[kThicknessRoom];
    // The velocity text can be of any length and is not counted in kThicknessRoom, so it bypasses
    // the small local buffer. The condition repeats the order of tests in PutThicknessCell, so
    // that this branch is taken exactly when that function would copy the velocity.
    if (velocity && !IsEmpty(head) && !NoValue(head))
        row->append(s.writer.velocityText);
    else
        row->append(text, PutThicknessCell(text, s, head, gaugeIndex, measMode, velocity));
    if (trailingComma) row->push_back(',');
    return 1;
}

// One cell of a grid with its comma, by one of two ways. `text` is scratch space the caller lends;
// its old content is dropped.
int WriteGridCell(DlSession& s, const IdEntry& head, std::uint32_t gaugeIndex,
                  const ThicknessRecord* thickness, bool velocity, std::string* text,
                  OutputBuffer& out) {
    // A reading of gauge types 5 or 6 that has no value goes the other way, through
    // WriteReadingRow, because its cell may show notes. An empty position stays here and yields a
    // lone comma.
    if (s.gaugeType != 7 && (IsEmpty(head) || !NoValue(head))) {
        // A THICKNESS cell: made in its final form.
        char* p = out.Room(s.writer.velocityText.size() + kThicknessRoom + 1);
        p = PutThicknessCell(p, s, head, gaugeIndex, MeasModeOf(Setup56(s, head)), velocity);
        *p++ = ',';
        out.Commit(p);
        return 1;
    }
    text->clear();
    const int ok = WriteReadingRow(s, head, text, 1, gaugeIndex, 0, thickness, velocity);
    out.Write(*text);
    return ok;
}

// Builds the reading's cells without the ID. For gauge types 5 and 6 a full row gets just the
// THICKNESS cell here; the remaining columns come from the row tail functions.
int WriteReadingRow(DlSession& s, const IdEntry& head, std::string* row, int trailingComma,
                    std::uint32_t gaugeIndex, int fullRow, const ThicknessRecord* thickness,
                    bool velocity) {
    if (s.gaugeType == 7) return WriteReadingRowType7(s, head, row, fullRow, thickness);
    const std::uint32_t measMode = MeasModeOf(Setup56(s, head));
    if (!IsEmpty(head) && NoValue(head) && !fullRow) {
        // A reading without a value shows its notes in a grid: one note's text, or the
        // letters of several.
        const std::uint32_t mask = head.notesMask;
        // With mask 0b100 the count is 1 and the cell is the text of notes[2]; with 0b101 it is
        // "A:C". Without notes the cell falls back to the dashes of a missing value.
        int count = 0;
        int only = 0;
        for (int i = 0; i < kNoteCount; ++i)
            if (mask & (1u << i)) ++count, only = i;
        if (count == 0)
            return WriteThicknessCell(s, head, row, trailingComma, gaugeIndex, measMode, velocity);
        std::string text = count == 1 ? s.notes[only] : NoteLetters(mask, kNoteCount, ":");
        if (trailingComma) text += ",";
        return Put(row, text);
    }
    return WriteThicknessCell(s, head, row, trailingComma, gaugeIndex, measMode, velocity);
}

namespace {

// The two-bit units code is an offset into a run of gauge texts, so units 1 picks text 212 for a
// velocity, 1407 for gauge type 6 in measurement mode 5, and 14 otherwise. The velocity is tested
// first and wins over the mode.
const char* UnitsColumn(const DlSession& s, const IdEntry& head, bool velocity) {
    const std::uint32_t u = Units(head);
    if (velocity) return GetGaugeText(211 + u);
    if (s.gaugeType == 6 && MeasModeOf(Setup56(s, head)) == 5) return GetGaugeText(1406 + u);
    return GetGaugeText(13 + u);
}

// Each text after a comma: the fields of a row in the order given, gathered first so that
// the row grows once. The fields are short words: copied a character at a time.
void AppendFields(std::string* row, std::initializer_list<const char*> fields) {
    // The buffer is emptied into the row whenever it is full, and this is tested before each
    // character stored, so fields of any length pass through whole.
    char text[256];
    std::size_t used = 0;
    for (const char* field : fields) {
        if (used == sizeof text) {
            row->append(text, used);
            used = 0;
        }
        text[used++] = ',';
        for (const char* c = field; *c != '\0'; ++c) {
            if (used == sizeof text) {
                row->append(text, used);
                used = 0;
            }
            text[used++] = *c;
        }
    }
    row->append(text, used);
}

void AppendNumberField(std::string* row, int value) {
    // Sixteen characters hold any int, whose longest form, -2147483648, takes eleven.
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    row->append(",").append(digits, static_cast<std::size_t>(r.ptr - digits));
}

const char* FastText(std::uint32_t mode) {
    static const char* const kFast[4] = {"OFF", "ON", "MIN/MAX", "MAX-MIN"};
    return kFast[mode & 3];
}

}  // namespace

// Everything after the THICKNESS cell of a gauge type 5 row. Each field brings its own comma in
// front, so the thickness must come without a trailing one.
int WriteRowTailType5(DlSession& s, const IdEntry& head, bool aScan, std::string* row,
                      bool velocity) {
    // Ten fields from UNITS to A SCAN and three measurement pairs make 16 commas. kEmpty5 in
    // TailOf is the same text in final form, and the two have to change together.
    if (IsEmpty(head)) return Put(row, std::string(16, ',') + "\n");
    const SetupRecord56& setup = Setup56(s, head);
    // Gain and notes are kept in named strings because AppendFields takes plain pointers, which
    // must stay valid during the call.
    const std::string gain = GainText(setup.gainA, setup.gainB);
    const std::string notes = NoteLetters(head.notesMask, kNoteCount, "");
    AppendFields(row, {UnitsColumn(s, head, velocity), AlarmText(AlarmCode(head)),
                       DiffTypeText(Bits(setup.modeFlags, 11, 2)), gain.c_str(),
                       FastText(FastMode(head)), notes.c_str()});
    AppendNumberField(row, static_cast<int>(SetupNumber(head)));
    AppendFields(
        row, {Bits(head.word0, 4, 1) ? "E TO E" : "STD", OnOff(ScanMark(head) != 0), OnOff(aScan)});
    if (!WriteMeasurementColumns(s, head, row, velocity)) return 0;
    return Put(row, "\n");
}

// As for gauge type 5 but without the DIFF, GAIN and MEAS MODE columns, which leaves seven fields
// and the six measurement cells: 13 commas for an empty position, matched by kEmpty6.
int WriteRowTailType6(DlSession& s, const IdEntry& head, bool aScan, std::string* row,
                      bool velocity) {
    if (IsEmpty(head)) return Put(row, std::string(13, ',') + "\n");
    const std::string notes = NoteLetters(head.notesMask, kNoteCount, "");
    AppendFields(row, {UnitsColumn(s, head, velocity), AlarmText(AlarmCode(head)),
                       FastText(FastMode(head)), notes.c_str()});
    AppendNumberField(row, static_cast<int>(SetupNumber(head)));
    AppendFields(row, {OnOff(ScanMark(head) != 0), OnOff(aScan)});
    if (!WriteMeasurementColumns(s, head, row, velocity)) return 0;
    return Put(row, "\n");
}

// Adds exactly six cells whichever measurements the head announces, two for the first and four for
// the rest, so that the columns stay aligned. Blank cells still get their commas.
int WriteMeasurementColumns(DlSession& s, const IdEntry& head, std::string* row, bool velocity) {
    const SetupRecord56& setup = Setup56(s, head);
    const std::uint32_t measMode = MeasModeOf(setup);
    const std::uint32_t units = Units(head);
    const std::uint32_t res = Resolution(head);
    const bool noValue = NoValue(head);
    // The lowest four bits of word3 hold two codes that say what the other fields mean: bits 2-3
    // for the first measurement, bits 0-1 for the last two pairs.
    const std::uint32_t measure1 = Bits(head.word3, 2, 2);
    const std::uint32_t measure2 = Bits(head.word3, 0, 2);
    // The three values are 20 bits each, with their high four bits side by side in word3 and their
    // low halves in word2 and word3. High bits 1 and a low half of 0x0010 give 65552.
    const std::int32_t value1 =
        static_cast<std::int32_t>(Bits(head.word3, 12, 4) * 65536 + (head.word2 >> 16));
    const std::int32_t valueMax =
        static_cast<std::int32_t>(Bits(head.word3, 4, 4) * 65536 + (head.word3 >> 16));
    // SetVelocityText reads its number from this same low half of word2 and from the half of word3
    // that valueMax uses. That is why a velocity reading shows no minimum, maximum or difference
    // below.
    const std::int32_t valueMin =
        static_cast<std::int32_t>(Bits(head.word3, 8, 4) * 65536 + (head.word2 & 0xFFFF));
    const std::uint32_t model = s.gaugeType == 6 ? 1 : 0;
    const char* const noMinMax = s.gaugeType == 6 ? "-.----" : "--.---";

    // First measurement: coating, oxide or temperature.
    if (measure1 == 0) {
        if (!Put(row, ",,")) return 0;
    } else {
        std::string value;
        const char* label = "";
        if (measure1 == 1) {
            label = GaugeLabel(162);
            // Values of 2 and less count as no measurement here. A real one is formatted to the
            // wider layout and then loses its first character.
            if (noValue || value1 <= 2) {
                value = "--.---";
            } else {
                value = Fixed(value1, units, res, 0, 0, measMode);
                if (!value.empty()) value.erase(0, 1);
            }
        } else if (measure1 == 2) {
            label = GaugeLabel(164);
            value = noValue ? "-.----" : Fixed(value1, units, res, 1, 0, measMode);
        } else {
            label = GaugeLabel(163);
            if (units == 1) {
                // The record holds Fahrenheit. The 4 added before dividing by nine raises the
                // result by 4/9 of a degree: 212 gives (180 * 5 + 4) / 9 = 100.44, shown as "
                // 100.4 C". Units other than 1 show the stored number as it is. The no-value flag
                // plays no part for temperatures.
                const float celsius = (static_cast<float>(value1 - 32) * 5 + 4) / 9;
                value = Printf(9, "% 4.1f C", static_cast<double>(celsius));
            } else {
                value = Printf(64, "%4i F", value1);
            }
        }
        if (!Format(row, ",%s,%s", value.c_str(), label)) return 0;
    }

    // Second and third: minimum and maximum, difference, or MAX-MIN.
    if (velocity || measure2 == 0) return Put(row, ",,,,");
    if (measure2 == 1) {
        std::string low = noMinMax, high = noMinMax;
        // The maximum alone decides for both cells: at 0 both show dashes, otherwise the minimum
        // is printed even if it is 0.
        if (valueMax != 0) {
            low = Fixed(valueMin, units, res, model, 0, measMode);
            high = Fixed(valueMax, units, res, model, 0, measMode);
        }
        return Format(row, ",%s,%s,%s,%s", low.c_str(), GetGaugeText(163), high.c_str(),
                      GetGaugeText(164));
    }
    if (measure2 == 2) {
        std::string value = "--.---";
        if (!noValue) {
            // Difference from the setup's reference, taken on the scaled thickness. Type 1 prints
            // it as a length, with the units and resolution of the setup and not those of the
            // head.
            const std::int32_t t = ScaledThickness(head) - static_cast<std::int32_t>(setup.diffRef);
            if (Bits(setup.modeFlags, 11, 2) == 1) {
                value = Fixed(t, Bits(setup.modeFlags, 8, 2), Bits(setup.modeFlags, 6, 2), model, 0,
                              measMode);
            } else if (setup.diffRef != 0) {
                // The product is made in double, so it cannot overflow an integer, and the
                // percentage is cut toward zero: 4870 against a reference of 5000 is -2.6, shown
                // as " -2%".
                const std::int64_t percent = Trunc(
                    t * 100.0 / static_cast<double>(static_cast<std::int32_t>(setup.diffRef)));
                value = Printf(64, "%3d%%", static_cast<int>(percent));
            } else {
                value.clear();  // a percentage of a zero reference has no value
            }
        }
        return Format(row, ",%s,%s,,", value.c_str(), GetGaugeText(35));
    }
    // Code 3 reuses the minimum's field for the MAX-MIN value, and 0 there means there is none.
    const std::string value =
        valueMin == 0 ? std::string(noMinMax) : Fixed(valueMin, units, res, model, 0, measMode);
    return Format(row, ",%s,%s,,", value.c_str(), GetGaugeText(1569));
}

// ---- the body ----

namespace {

// The tail of a row of gauge types 5 and 6 without measurement values depends on nothing but
// the head's flags, setup number and note mask and the A-scan and velocity marks: the fields
// of its key (word0's bits 4, 11-15 and 19-27, the notes above them).
constexpr std::uint32_t kTailFlags = 1u << 4 | 0x1Fu << 11 | 0x1FFu << 19;

// True when WriteMeasurementColumns would add nothing but commas. It mirrors the conditions there,
// and a change to one needs the same change in the other, or rows would share a cached tail that
// holds another reading's values.
bool TailWithoutValues(const IdEntry& head, bool velocity) {
    const std::uint32_t measure1 = Bits(head.word3, 2, 2);
    const std::uint32_t measure2 = Bits(head.word3, 0, 2);
    return measure1 == 0 && (velocity || measure2 == 0);
}

}  // namespace

// Session and buffer are held by reference and must outlive the writer. The gauge index is worked
// out once, so the gauge type must not change in between.
RowWriter::RowWriter(DlSession& s, OutputBuffer& out)
    : s_(s), out_(out), gaugeIndex_(GaugeIndex(s)) {}

// Gives the tail as a view with a flag that says whether it is in final form. The view may point
// into the cache or into tail_, so it has to be used before the next call. `ok` is touched only
// when a tail is built.
inline RowWriter::Tail RowWriter::TailOf(const IdEntry& head, bool aScan, bool velocity, int* ok) {
    static constexpr std::string_view kEmpty5 = ",,,,,,,,,,,,,,,,\r\n";
    static constexpr std::string_view kEmpty6 = ",,,,,,,,,,,,,\r\n";
    if (IsEmpty(head)) return {s_.gaugeType == 5 ? kEmpty5 : kEmpty6, true};
    const bool cached = TailWithoutValues(head, velocity);
    TailEntry* entry = nullptr;
    std::uint64_t key = 0;
    if (cached) {
        // Notes start at bit 32, the A-scan mark is bit 48 and the velocity mark bit 49: setup 3
        // with note A and an A-scan gives 0x0001000100001800. The setup's own gain and modes are
        // not in the key, just its number, so the setups must stay unchanged while the writer is
        // in use.
        key = (head.word0 & kTailFlags) | static_cast<std::uint64_t>(head.notesMask) << 32 |
              static_cast<std::uint64_t>(aScan) << 48 | static_cast<std::uint64_t>(velocity) << 49;
        // Every bit of the key mixed into the index (the finish of SplitMix64).
        std::uint64_t mixed = (key ^ key >> 30) * 0xBF58476D1CE4E5B9ull;
        mixed = (mixed ^ mixed >> 27) * 0x94D049BB133111EBull;
        // Each key has a single slot. A different key found there means the tail is built anew and
        // may take the slot over.
        entry = &tails_[(mixed ^ mixed >> 31) % tails_.size()];
        if (entry->key == key) return {std::string_view(entry->text, entry->size), true};
    }
    // For a tail with measurement values entry is still null, which tells MakeTail not to store
    // it.
    return MakeTail(head, aScan, velocity, entry, key, ok);
}

RowWriter::Tail RowWriter::MakeTail(const IdEntry& head, bool aScan, bool velocity,
                                    TailEntry* entry, std::uint64_t key, int* ok) {
    tail_.clear();
    *ok = s_.gaugeType == 5 ? WriteRowTailType5(s_, head, aScan, &tail_, velocity)
                            : WriteRowTailType6(s_, head, aScan, &tail_, velocity);
    // A tail stays out of the cache if it failed, has no slot, or could outgrow the slot when each
    // character takes two bytes. The caller then gets the raw text, not final, and must pass it
    // through PutText.
    if (entry == nullptr || !*ok || 2 * tail_.size() > sizeof entry->text) return {tail_, false};
    entry->key = key;
    entry->size = static_cast<std::uint8_t>(PutText(entry->text, tail_) - entry->text);
    return {std::string_view(entry->text, entry->size), true};
}

// Writes one row, ID first. plainId promises that the ID needs no conversion and holds no NUL, so
// it is copied as it stands.
int RowWriter::Row(const Reading& r, const ThicknessRecord* thickness, int fullRow, bool velocity,
                   const std::string& idText, bool plainId) {
    // The ID goes out as a C text: a part that its arithmetic ran past the characters can
    // hold a NUL, which ends it.
    if (!fullRow || (s_.gaugeType != 5 && s_.gaugeType != 6)) {
        const std::string_view id = plainId ? std::string_view(idText) : idText.c_str();
        // Gauge type 7 and the short rows: the cells built as text, then the row in one piece.
        row_.assign(1, ',');
        // No trailing comma, since this is the row's last cell or group of cells. A short row gets
        // its line break here; a full row of gauge type 7 gets none from this function.
        int ok = WriteReadingRow(s_, r.head, &row_, 0, gaugeIndex_, fullRow, thickness, velocity);
        if (!fullRow) {
            if (ok) row_.push_back('\n');
        } else if (s_.gaugeType != 7) {
            // A full row is defined for gauge types 5, 6 and 7; for another type the text still
            // goes out but the call reports failure.
            ok = 0;
        }
        char* p = out_.Room(2 * (id.size() + row_.size()));
        p = plainId ? std::copy(id.begin(), id.end(), p) : PutText(p, id);
        out_.Commit(PutText(p, row_));
        return ok;
    }
    const IdEntry& head = r.head;
    int ok = 1;
    // Fetched before any room is taken, because the room depends on the tail's length.
    const Tail tail = TailOf(head, r.aScan, velocity, &ok);
    const std::string& velocityText = s_.writer.velocityText;
    const std::string_view id = plainId ? std::string_view(idText) : idText.c_str();
    // Worst case for the whole row: ID and tail may double in conversion, and the velocity text is
    // counted apart from the thickness room. PutThicknessCell relies on this sum.
    char* p =
        out_.Room(2 * id.size() + 1 + velocityText.size() + kThicknessRoom + 2 * tail.text.size());
    // A plain ID is its own final form.
    p = plainId ? std::copy(id.begin(), id.end(), p) : PutText(p, id);
    *p++ = ',';
    p = PutThicknessCell(p, s_, head, gaugeIndex_, MeasModeOf(Setup56(s_, head)), velocity);
    p = tail.final ? std::copy(tail.text.begin(), tail.text.end(), p) : PutText(p, tail.text);
    out_.Commit(p);
    return ok;
}

int ExportDetailedBody(DlSession& s, FILE* out) {
    const std::uint32_t type = s.fileType;
    if (type == kFileLinearCpt || type == kFile2DCpt || type == kFileBoiler) {
        if (!Emit(out, "\n%s #,%s TEXT\n", "CUSTOM POINT", "CUSTOM POINT")) return 0;
        // The names lie in the file as twenty fixed fields of 20 bytes starting at 0xE2, so name 1
        // is at byte 246 and name 19 at byte 606.
        for (int n = 0; n < 20; ++n) {
            std::string name;
            if (!ReadTextAt(s.file, 0xE2 + 20 * n, 20, &name)) return 0;
            if (!Emit(out, "%i,%s\n", n, name.c_str())) return 0;
        }
    }
    if (!WriteNotesSection(s, out)) return 0;
    if (!WriteColumnHeader(s.gaugeType, out)) return 0;

    // Detailed rows, IDs generated instead of stored, and the velocity mark looked for in B-scan
    // heads as well.
    if (!WriteReadingTable(s, {true, false, true}, out)) return 0;
    return WriteSetupsSection(s, out);
}

// Two counters run here: i counts the rows written, while n is the entry position of the current
// one. They can differ, because the order of the IDs need not be the order of the entries.
int WriteReadingTable(DlSession& s, const TableLayout& layout, FILE* file) {
    const std::uint32_t count = static_cast<std::uint32_t>(PositionCount(s.idGenerator));
    OutputBuffer out(file);
    RowWriter rows(s, out);
    Reading r;
    EntryBudget budget(s);
    std::string id;
    std::uint64_t n = 0;
    IdCounter counter;
    AScanTexts aScanTexts;
    // The ID comes from one of three sources: the text stored with the reading, a counter that
    // steps from one ID to the next, or GetIdText for each position. StartIdCounter is tried first
    // for generated IDs and decides between the last two.
    const bool counting = !layout.storedIds && count > 0 && StartIdCounter(s, &id, &counter);
    const int fullRow = layout.detailed ? 1 : 0;
    std::optional<WalkAhead> walkAcross;
    if (!layout.storedIds && !counting && count > 0 && WalksAcrossTable(s))
        walkAcross.emplace(s, count);
    WalkAhead* const walkAhead = walkAcross ? &*walkAcross : nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Has to come before the load, so that the entries ahead are at hand when position n is
        // read.
        if (walkAhead) walkAhead->Before(n);
        // Stops with 0 once the file has no entries left for the claimed count; rows built up to
        // then have already gone to the output buffer.
        if (!budget.Take() || !LoadReading(s, n, fullRow, &r)) return 0;
        // The velocity mark is looked for in the row head: the entry, or the head of the
        // reading's thickness record (or of its B-scan record, where the layout says so).
        if (s.gaugeType != 7 && (layout.bScanVelocity || !r.bScan)) {
            r.velocity = HasVelocityMark(r.head);
            if (r.velocity) SetVelocityText(s, r.head);
        }
        if (layout.storedIds)
            ReadStoredIdText(s, n, &id);
        else if (!counting)
            GetIdText(s, n, &id, 1);
        // The record goes along just for a gauge type 7 A-scan; types 5 and 6 already have what
        // they need in the head.
        const ThicknessRecord* t = (s.gaugeType == 7 && r.aScan) ? &r.thickness : nullptr;
        if (!rows.Row(r, t, fullRow, r.velocity, id, counting && counter.plain)) return 0;
        if (layout.detailed) {
            const int notLast = i + 1 < count ? 1 : 0;
            if (r.aScan) {
                // The setup number is read from bits 24-28 of the head, where MakeRowHead put the
                // record's own number.
                const SetupRecord7* setup =
                    s.gaugeType == 7 ? &s.setups[Bits(r.head.word0, 24, 5)].fd : nullptr;
                if (!WriteWaveformBlock(s, r.thickness, out, notLast, setup, aScanTexts)) return 0;
            } else if (r.bScan) {
                if (!WriteBScanPoints(s, r.waveform, r.head, out, notLast)) return 0;
            }
        }
        // Moves on after the row and its blocks are written, since NextCountedId also rewrites id,
        // which until then belongs to the current row. Stored IDs follow the entries one by one.
        n = layout.storedIds ? n + 1 : counting ? NextCountedId(counter, &id) : NextId(s);
    }
    return 1;
}

}  // namespace converter::exportcsv
