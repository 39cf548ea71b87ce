/*
 * Turns a parsed DataFile into text by walking its members in a fixed order and appending them to
 * one string stream. Lists go through Join, which passes every field through Escape, so a line
 * feed inside a value cannot split a dump line. Lists without fields are mostly left out, while
 * the main counts and flags appear even at their defaults.
 */
#include "dataview/DataFileDump.h"

#include <sstream>

namespace dataview {

namespace {

std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            // Doubled, so a backslash followed by an n in the file stays distinct from an escaped
            // line feed.
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

// Serves Fields and ValueList alike. An empty field keeps its place: "A", "", "B" give [A||B].
template <typename List>
std::string Join(const List& fields) {
    std::string out = "[";
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) out += "|";
        out += Escape(field);
        first = false;
    }
    return out + "]";
}

void DumpList(std::ostream& out, const char* name, const Fields& fields) {
    if (!fields.empty()) out << name << " " << Join(fields) << "\n";
}

// The printed index is the position in the outer list, so gaps show rows without data: with only
// lists 0 and 2 filled, [0] is followed by [2].
template <typename List>
void DumpLists(std::ostream& out, const char* name, const std::vector<List>& lists) {
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (!lists[i].empty()) out << name << "[" << i << "] " << Join(lists[i]) << "\n";
}

}  // namespace

std::string DumpDataFile(const DataFile& f) {
    std::ostringstream out;
    out << "product " << Escape(f.m_strProduct) << "\n";
    // Flags print as 0 or 1, since the stream is not set to boolalpha.
    out << "record file " << f.m_bBScanRecordFile << ", flaw detector " << f.m_bFlawDetectorFile
        << "\n";
    DumpList(out, "info names", f.m_arrInfoNames);
    DumpList(out, "info values", f.m_arrInfoValues);
    out << "announced readings " << f.m_nAnnouncedReadings << ", setups " << f.m_nAnnouncedSetups
        << ", notes " << f.m_nAnnouncedNotes << "\n";
    DumpList(out, "columns", f.m_arrColumnNames);
    out << "columns note " << f.m_nNoteCol << ", setup " << f.m_nSetupCol << ", meas mode "
        << f.m_nMeasModeCol << ", b scan " << f.m_nBScanCol << ", thickness " << f.m_nThicknessCol
        << ", a scan " << f.m_nAScanCol << ", units " << f.m_nUnitsCol << ", alarm "
        << f.m_nAlarmCol << "\n";
    out << "reading count " << f.m_nReadingCount << "\n";
    DumpLists(out, "reading", f.m_arrReadings);
    DumpLists(out, "max data", f.m_arrMaxData);
    DumpLists(out, "min data", f.m_arrMinData);
    DumpLists(out, "peak max data", f.m_arrPeakMaxData);
    DumpLists(out, "a-scan settings", f.m_arrAScanSettings);
    DumpLists(out, "thickness lines", f.m_arrThicknessLines);
    DumpLists(out, "dac lines", f.m_arrDacLines);
    out << "segments " << f.m_nSegmentCount << ", min row " << f.m_nMinRow << ", b-scan rows "
        << f.m_bHasBScanRows << ", min button " << f.m_bShowMinButton << ", view b scan "
        << f.m_bViewBScanChecked << "\n";
    for (int s = 0; s < kMaxSegments; ++s) {
        // Compares the slot with its initial values, where "none" is -1 for the MIN row and 0 for
        // the others. A segment without its STOP can thus still show: with one closed segment and
        // a START at row 7, segment 1 prints start 7, stop 0.
        const bool touched = f.m_anSegmentStart[s] != 0 || f.m_anSegmentStop[s] != 0 ||
                             f.m_anSegmentMin[s] != -1 || f.m_anSegmentBodyZero[s] != 0;
        if (s >= f.m_nSegmentCount && !touched) continue;
        out << "segment " << s << ": start " << f.m_anSegmentStart[s] << ", stop "
            << f.m_anSegmentStop[s] << ", min " << f.m_anSegmentMin[s] << ", body zero "
            << f.m_anSegmentBodyZero[s] << "\n";
    }
    // Either sign is enough: an "ON" row raises the record number before point titles are read,
    // and a segment mark in a record file can lead to titles with no record opened.
    if (f.m_nLastBScanRecord >= 0 || !f.m_arrBScanColumnNames.empty()) {
        DumpList(out, "b-scan columns", f.m_arrBScanColumnNames);
        out << "b-scan columns index " << f.m_nBScanIndexCol << ", thickness "
            << f.m_nBScanThicknessCol << ", units " << f.m_nBScanUnitsCol << ", alarm "
            << f.m_nBScanAlarmCol << "\n";
        out << "last record " << f.m_nLastBScanRecord << "\n";
        // The reader stores IDs only below kMaxRecords, which keeps r inside the fixed
        // m_anRecordLastPoint too.
        for (std::size_t r = 0; r < f.m_arrBScanRecordIds.size(); ++r) {
            out << "record " << r << ": id " << Escape(f.m_arrBScanRecordIds[r]) << ", last point "
                << f.m_anRecordLastPoint[r] << "\n";
            // The point lists can be fewer than the IDs, as a record gets its list only once its
            // title line is read.
            if (r < f.m_arrBScanRecordPoints.size()) {
                const auto& points = f.m_arrBScanRecordPoints[r];
                for (std::size_t k = 0; k < points.size(); ++k)
                    out << "  point " << k << " " << Join(points[k]) << "\n";
            }
        }
        DumpLists(out, "points across records", f.m_arrBScanPoints);
    }
    DumpList(out, "setup names", f.m_arrSetupNames);
    DumpLists(out, "setup", f.m_arrSetupValues);
    DumpLists(out, "setup block names", f.m_arrSetupBlockNames);
    DumpLists(out, "setup block values", f.m_arrSetupBlockValues);
    if (!f.m_strVelocity.empty()) out << "velocity " << Escape(f.m_strVelocity) << "\n";
    DumpList(out, "note names", f.m_arrNoteNames);
    DumpLists(out, "note", f.m_arrNoteValues);
    // An empty entry is a note that was not read; the index keeps the others at their own numbers.
    for (std::size_t i = 0; i < f.m_arrDesignatorNotes.size(); ++i)
        if (!f.m_arrDesignatorNotes[i].empty())
            out << "designator note[" << i << "] " << Escape(f.m_arrDesignatorNotes[i]) << "\n";
    return out.str();
}

}  // namespace dataview
