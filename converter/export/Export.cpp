// The export dispatcher and the header of the detailed layout.
#include "converter/export/Export.h"

#include <cctype>

#include "converter/GaugeText.h"
#include "converter/TvoFile.h"
#include "converter/export/Emit.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

namespace {

// Indexed directly by the file type number, so the order of the names matters. WriteFileTypeFields
// looks a name up only for types up to 12; a name added here needs that bound raised with it.
const char* const kFileTypeNames[13] = {
    "LINEAR", "LINEAR+CPT", "2D",          "2D+CPT",    "3D",        "BOILER",   "NOTES",
    "SETUP",  "MANUAL",     "INCREMENTAL", "2D-MANUAL", "3D-MANUAL", "4D-MANUAL"};

const char* const kPatternNames[4] = {"STANDARD", "REVERSE", "ZIGZAG", "REVERSE ZIGZAG"};

// A pattern outside the table gives an empty text. Its caller still writes the comma, so the
// counts after it stay under their titles.
const char* PatternName(std::uint32_t pattern) { return pattern < 4 ? kPatternNames[pattern] : ""; }

// The rest of the title line after "FILENAME,TYPE,FILE VERSION,".
const char* TitleRest(std::uint32_t fileType) {
    // Each list must name its columns in the order in which WriteHeaderValues writes the values of
    // the same type. A column added, dropped or moved in one of the two must be changed in the
    // other, since nothing checks that they agree.
    switch (fileType) {
        case kFileLinear:
            return "PREFIX,START COL,END COL,COL STEP,PATTERN,# ID,# SETUP,# NOTES,CREATED,"
                   "LAST SAVED";
        case kFileManual:
            return "PREFIX,PATTERN,# ID,# SETUP,# NOTES,CREATED,LAST SAVED";
        case kFileLinearCpt:
            return "PREFIX,START COL,START CUSTOM POINT,END COL,END CUSTOM POINT,1ST INC,"
                   "COL STEP,PATTERN,# ID,# SETUP,# NOTES,CREATED,LAST SAVED";
        case kFile2D:
            return "PREFIX,START COL,START ROW,END COL,END ROW,1ST INC,COL STEP,ROW STEP,"
                   "PATTERN,# ID,# SETUP,# NOTES,CREATED,LAST SAVED";
        case kFile2DCpt:
            return "PREFIX,START COL,START ROW,START CUSTOM POINT,END COL,END ROW,"
                   "END CUSTOM POINT,1ST INC,2ND INC,COL STEP,ROW STEP,PATTERN,# ID,# SETUP,"
                   "# NOTES,CREATED,LAST SAVED,";
        case kFile3D:
            return "PREFIX,START COL,START ROW,START POINT,END COL,END ROW,END POINT,1ST INC,"
                   "2ND INC,COL STEP,ROW STEP,POINT STEP,PATTERN,# ID,# SETUP,# NOTES,CREATED,"
                   "LAST SAVED";
        case kFileBoiler:
            return "PREFIX,START TUBE,START ELEV,START TEST PT,END TUBE,END ELEV,END TEST PT,"
                   "ELEV UNITS,1ST INC,2ND INC,TUBE STEP,ELEV STEP,PATTERN,# ID,# SETUP,"
                   "# NOTES,CREATED,LAST SAVED";
        case kFile2DManual:
            return "DIM1 LEN,DIM1 # LABELS,DIM2 LEN,DIM2 # LABELS,1ST INC,PATTERN,# ID,"
                   "# SETUP,# NOTES,CREATED,LAST SAVED";
        case kFile3DManual:
            return "DIM1 LEN,DIM1 # LABELS,DIM2 LEN,DIM2 # LABELS,DIM3 LEN,DIM3 # LABELS,"
                   "1ST INC,2ND INC,PATTERN,# ID,# SETUP,# NOTES,CREATED,LAST SAVED";
        case kFile4DManual:
            return "DIM1 LEN,DIM1 # LABELS,DIM2 LEN,DIM2 # LABELS,DIM3 LEN,DIM3 # LABELS,"
                   "DIM4 LEN,DIM4 # LABELS,1ST INC,2ND INC,3RD INC,PATTERN,# ID,# SETUP,"
                   "# NOTES,CREATED,LAST SAVED";
        default:
            return "";
    }
}

// Position of the file's last ID, counted from 0 and cut to 32 bits: 12 positions give 11. A count
// of 0 would wrap to 4294967295, not to a negative number.
std::uint64_t LastPosition(const DlSession& s) {
    return static_cast<std::uint32_t>(PositionCount(s.idGenerator) - 1);
}

// One value of the value line followed by its comma.
int Value(FILE* out, const std::string& text) { return Emit(out, "%s,", text.c_str()); }

// Writes one part of the ID at position n, where d counts the dimensions from 0 and dimension 0 is
// the one that changes fastest along the table.
int PartValue(DlSession& s, std::uint64_t n, int d, int withUnit, FILE* out) {
    return Value(out, GetIdPartText(s, n, d, withUnit));
}

// The cast to 16 bits without a sign makes a step print as 0 to 65535; a stored -1 would come out
// as 65535.
int StepValue(const DlSession& s, int d, FILE* out) {
    return Emit(out, "%i,",
                static_cast<int>(static_cast<std::uint16_t>(s.idGenerator.part[d].step)));
}

// An increment-order entry named by its table; a value outside the table keeps its field
// empty, so the values after it stay under their titles.
int IncrementValue(std::uint8_t entry, const char* const* names, int count, FILE* out) {
    // Entries count from 1 and the table from 0. With the boiler names, entry 2 gives "ELEV",
    // while entry 0 or 4 gives an empty field.
    const char* name = (entry >= 1 && entry <= count) ? names[entry - 1] : "";
    return Emit(out, "%s,", name);
}

// Length of a file dimension's part of the start and end ID (header bytes 0x08, 0x0A,
// 0x0C and 0xFA for dimensions 1 to 4).
int ReadPartLength(DlSession& s, int fileDimension, std::uint8_t* value) {
    // Dimension 4 does not follow the even spacing of the first three, hence a table and not a
    // formula. The index is not checked here: callers must pass a dimension from 1 to 4.
    static const std::uint64_t kOffsets[4] = {0x08, 0x0A, 0x0C, 0xFA};
    return ReadByteAt(s.file, kOffsets[fileDimension - 1], value);
}

// Every type other than the two named counts as 2, so the result means something only for the
// manual grid types.
int DimensionCount(std::uint32_t fileType) {
    return fileType == kFile3DManual ? 3 : fileType == kFile4DManual ? 4 : 2;
}

}  // namespace

// The converter's own head line, which differs from file creation's (datalog::UfhHeadLine) as
// the files of the two do: upper-case words from the converter's labels, no comma at its end,
// the code by the file's gauge type (31 blanks for an unknown one) and the converter's version.
// The readers of product lines take both. The converter builds on platform/base alone, so it
// does not include datalog.
int WriteUfhLine(std::size_t size, std::uint32_t gaugeType, const char* version, FILE* out) {
    const char* code = gaugeType == 5   ? GaugeLabel(85)
                       : gaugeType == 6 ? GaugeLabel(86)
                       : gaugeType == 7 ? GaugeLabel(87)
                                        : GetGaugeText(2);
    // The size counts a terminating zero as a fixed buffer would, so 220 keeps 219 characters. The
    // test stops a size of 0 from wrapping to a huge limit. A text that is cut loses its end, the
    // line break included.
    std::size_t keep = size > 0 ? size - 1 : 0;
    if (!EmitText(out,
                  Printf(keep, "UFH: %i,%s: %s,%s: %s\n", 1, "PRODUCT", code, "VERSION", version)))
        return 0;
    // These three titles leave the line open; the caller completes it with the titles of the file
    // type and the line break.
    return Emit(out, "%s,%s,%s,", "FILENAME", "TYPE", "FILE VERSION");
}

int WriteFileTypeFields(std::size_t size, std::string name, std::uint32_t fileType, FILE* out) {
    // The name is taken by value so that it can be changed in place. The cast matters for bytes
    // above 127: where char is signed they would reach toupper as negative numbers, for which it
    // is undefined.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* typeName = fileType <= 12 ? kFileTypeNames[fileType] : "";
    std::size_t keep = size > 0 ? size - 1 : 0;
    return EmitText(out, Printf(keep, "%s,%s,%i,", name.c_str(), typeName, 29));
}

// Writes the line of values under the titles: the three common fields, the columns of the file
// type from the switch, then the pattern, the counts and the dates. A failure returns 0 and leaves
// the line unfinished in the output.
int WriteHeaderValues(DlSession& s, FILE* out) {
    const std::uint32_t type = s.fileType;
    const std::size_t size = type == kFileLinearCpt ? 200 : type == kFile3D ? 230 : 220;
    if (!WriteFileTypeFields(size, "FILE-NAME.CSV", type, out)) return 0;
    const std::uint64_t last = LastPosition(s);
    const std::string& prefix = s.idGenerator.prefix;
    bool ok = true;
    switch (type) {
        // A linear file has no separate parts to show, so its start and end columns take the whole
        // ID text of the first and last position.
        case kFileLinear: {
            std::string first, end;
            GetIdText(s, 0, &first, 0);
            GetIdText(s, last, &end, 0);
            ok = Value(out, prefix) && Value(out, first) && Value(out, end) && StepValue(s, 0, out);
            break;
        }
        case kFileManual:
            ok = Value(out, prefix);
            break;
        case kFileLinearCpt: {
            // Here 1 means the custom point and every other value the column, so this field is
            // never empty, unlike those written through IncrementValue.
            const char* inc = s.incrementOrder[0] == 1 ? "CUSTOM POINT" : "COL";
            ok = Value(out, prefix) && PartValue(s, 0, 1, 1, out) && PartValue(s, 0, 0, 1, out) &&
                 PartValue(s, last, 1, 1, out) && PartValue(s, last, 0, 1, out) &&
                 Value(out, inc) && StepValue(s, 1, out);
            break;
        }
        case kFile2D: {
            const char* inc = s.incrementOrder[0] == 1 ? "ROW" : "COL";
            // Dimension 1 is the column and dimension 0 the row. The titles put the column first,
            // so both the parts and the steps go from the higher dimension down.
            ok = Value(out, prefix) && PartValue(s, 0, 1, 1, out) && PartValue(s, 0, 0, 1, out) &&
                 PartValue(s, last, 1, 1, out) && PartValue(s, last, 0, 1, out) &&
                 Value(out, inc) && StepValue(s, 1, out) && StepValue(s, 0, out);
            break;
        }
        case kFile2DCpt:
        case kFile3D:
        case kFileBoiler: {
            // Entry v of the increment order names dimension v - 1 of the ID, so these tables run
            // from the fastest dimension up. In a boiler file the order 3, 2 is written as
            // "TUBE,ELEV,".
            static const char* const kCpt[3] = {"CUSTOM POINT", "ROW", "COL"};
            static const char* const k3D[3] = {"POINT", "ROW", "COL"};
            static const char* const kBoiler[3] = {"CUSTOM POINT", "ELEV", "TUBE"};
            const char* const* names = type == kFile2DCpt ? kCpt : type == kFile3D ? k3D : kBoiler;
            const int unit = type == kFileBoiler ? 0 : 1;  // elevations go without their unit
            ok = Value(out, prefix) && PartValue(s, 0, 2, 1, out) &&
                 PartValue(s, 0, 1, unit, out) && PartValue(s, 0, 0, 1, out) &&
                 PartValue(s, last, 2, 1, out) && PartValue(s, last, 1, unit, out) &&
                 PartValue(s, last, 0, 1, out);
            if (ok && type == kFileBoiler)
                ok = Value(out, s.elevationUnit == 0 ? "NONE" : ElevationUnitText(s.elevationUnit));
            ok = ok && IncrementValue(s.incrementOrder[0], names, 3, out) &&
                 IncrementValue(s.incrementOrder[1], names, 3, out) && StepValue(s, 2, out) &&
                 StepValue(s, 1, out);
            // Only the 3D titles have a step for the point; writing it for the other two types
            // would push their pattern and counts one column to the right.
            if (ok && type == kFile3D) ok = StepValue(s, 0, out);
            break;
        }
        case kFile2DManual:
        case kFile3DManual:
        case kFile4DManual: {
            const int n = DimensionCount(type);
            for (int k = 1; k <= n && ok; ++k) {
                std::uint8_t length = 0;
                if (!ReadPartLength(s, n + 1 - k, &length)) return 0;
                // Header dimension k is file dimension n + 1 - k, whose label count has index n -
                // k. In a 3D-MANUAL file, DIM1 takes the length of file dimension 3 and
                // labelCounts[2].
                ok = Emit(out, "%d,%d,", length, s.labelCounts[n - k]);
            }
            // Entry v names file dimension v, shown as header dimension n + 1 - v.
            static const char* const kDims2[2] = {"DIM2", "DIM1"};
            static const char* const kDims3[3] = {"DIM3", "DIM2", "DIM1"};
            static const char* const kDims4[4] = {"DIM4", "DIM3", "DIM2", "DIM1"};
            const char* const* names = n == 2 ? kDims2 : n == 3 ? kDims3 : kDims4;
            // The titles have one increment column fewer than there are dimensions. For n = 3 two
            // entries are written: 1 and 3 give "DIM3,DIM1,".
            for (int e = 0; e < n - 1 && ok; ++e)
                ok = IncrementValue(s.incrementOrder[e], names, n, out);
            break;
        }
        // The name, type and version fields are already in the output when an unsupported type
        // gets here.
        default:
            return 0;
    }
    if (!ok) return 0;
    if (!Value(out, PatternName(s.pattern))) return 0;
    // The ID column shows the number of positions the generator spans, not the number of stored
    // IDs, except that a file without IDs shows 0.
    const std::uint64_t count = s.idCount == 0 ? 0 : PositionCount(s.idGenerator);
    // The count is printed as a signed 32-bit number, so one above 2147483647 appears negative.
    // The second line break leaves an empty line before the next section.
    return Emit(out, "%d,%d,16,%d/%d/%d %d:%d,%d/%d/%d %d:%d\n\n",
                static_cast<std::int32_t>(static_cast<std::uint32_t>(count)), s.setupCount, 0, 0,
                65516, 0, 0, 0, 0, 65516, 0, 0);
}

int WriteDimensionLabels(DlSession& s, FILE* out, std::uint32_t fileType) {
    const int n = DimensionCount(fileType);
    for (int k = 1; k <= n; ++k) {
        const int fileDim = n + 1 - k;  // 1-based
        const std::uint32_t c = s.labelCounts[fileDim - 1];
        // A dimension without labels gets neither a heading nor an empty line.
        if (c == 0) continue;
        if (!Emit(out, "%s:\n", GaugeLabel(190 + k))) return 0;
        for (std::uint32_t i = 0; i < c; ++i) {
            std::string label;
            // Each file dimension owns 100 slots of 20 bytes after the header, used or not. Label
            // i = 3 of file dimension 2 lies at slot 103, 2060 bytes past the header.
            const std::uint64_t offset = kHeaderSize + 20 * ((fileDim - 1) * 100ull + i);
            if (!ReadTextAt(s.file, offset, 20, &label)) return 0;
            if (!Emit(out, "%s%s", label.c_str(), i + 1 == c ? ",\n\n" : ",\n")) return 0;
        }
    }
    return 1;
}

int WriteDescriptionLines(DlSession& s, FILE* out) {
    return Emit(out, "%s,%s\n", "DESCRIPTION:", s.description.c_str()) &&
           Emit(out, "%s,%s\n", "LOCATION:", s.location.c_str()) &&
           Emit(out, "%s,%s\n", "INSPECTOR ID:", s.inspectorId.c_str());
}

int WriteNotesSection(DlSession& s, FILE* out) {
    if (!Emit(out, "\n%s,%s\n", "NOTES DESIGNATOR", "NOTE TEXT")) return 0;
    const std::uint64_t base = NotesBase(s);
    // Every slot gets a row, also one with an empty text, so a letter always stands for the same
    // slot: C is i = 2, 64 bytes past the base.
    for (int i = 0; i < kNoteCount; ++i) {
        std::string note;
        if (!ReadTextAt(s.file, base + 32 * i, 33, &note)) return 0;
        if (!Emit(out, "%c,%s\n", 'A' + i, note.c_str())) return 0;
    }
    return 1;
}

namespace {

// The header of the detailed layout of the grid and manual types, then their body.
int ExportDetailed(DlSession& s, FILE* out) {
    const std::uint32_t type = s.fileType;
    const std::size_t size = type == kFileLinearCpt ? 200 : type == kFile3D ? 230 : 220;
    if (!WriteUfhLine(size, s.gaugeType, kConverterVersionText, out)) return 0;
    if (!Emit(out, "%s\n", TitleRest(type))) return 0;
    if (!WriteHeaderValues(s, out)) return 0;
    // The comparison relies on the manual grid types having the highest type numbers; a type
    // numbered above them would also get label sections.
    if (type >= kFile2DManual && !WriteDimensionLabels(s, out, type)) return 0;
    if (!WriteDescriptionLines(s, out)) return 0;
    return ExportDetailedBody(s, out);
}

}  // namespace

// Makes the titles available outside the unnamed namespace, for the types that ExportDetailed does
// not handle.
const char* LinearOrManualTitles(std::uint32_t fileType) { return TitleRest(fileType); }

}  // namespace converter::exportcsv

namespace converter {

int ExportDatalogFile(DlSession& session, int layout, FILE* out) {
    using namespace exportcsv;
    const bool detailed = layout == 1;
    switch (session.fileType) {
        // These two types have one writer for both layouts, which gets the choice as a flag.
        case kFileLinear:
        case kFileManual:
            return ExportLinearOrManual(session, detailed ? 1 : 0, out);
        // The grid of this type has its own writer because it runs dimension 2 down the lines,
        // while the 2D grid runs dimension 1 down.
        case kFileLinearCpt:
            return detailed ? ExportDetailed(session, out) : ExportGridLinearCpt(session, out);
        case kFile2D:
        case kFile2DManual:
            return detailed ? ExportDetailed(session, out) : ExportGrid2D(session, out);
        // The manual 3D type can share this grid because the writer takes its shape from the sizes
        // in the ID generator, not from the file type.
        case kFile2DCpt:
        case kFile3D:
        case kFileBoiler:
        case kFile3DManual:
            return detailed ? ExportDetailed(session, out) : ExportGrid3D(session, out);
        case kFile4DManual:
            return detailed ? ExportDetailed(session, out) : ExportGrid4D(session, out);
        default:  // NOTES, SETUP, INCREMENTAL and unknown types have no CSV form
            return 0;
    }
}

}  // namespace converter
