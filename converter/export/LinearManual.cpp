// LINEAR files (a single line of generated IDs) and MANUAL files (ID texts stored with each
// reading), in both layouts.
#include "converter/GaugeText.h"
#include "converter/export/Emit.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

namespace {

// The rows of a LINEAR or MANUAL file, with their blocks in the detailed layout.
int WriteReadings(DlSession& s, bool detailed, std::uint32_t count, FILE* file) {
    const bool manual = s.fileType == kFileManual;
    OutputBuffer out(file);
    RowWriter rows(s, out);
    Reading r;
    EntryBudget budget(s);
    std::string id;
    std::uint64_t n = 0;
    IdCounter counter;
    const bool counting = !manual && count > 0 && StartIdCounter(s, &id, &counter);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!budget.Take() || !LoadReading(s, n, detailed ? 1 : 0, &r)) return 0;
        // The velocity mark is looked for in the table entry and, for a thickness reading,
        // in the head of its record; the text comes from the head that carries it.
        bool velocity = false;
        if (s.gaugeType != 7) {
            if (HasVelocityMark(r.entry)) {
                velocity = true;
                SetVelocityText(s, r.entry);
            }
            if (r.aScan && HasVelocityMark(r.thickness.head)) {
                velocity = true;
                SetVelocityText(s, r.thickness.head);
            }
        }
        if (manual)
            ReadStoredIdText(s, n, &id);
        else if (!counting)
            GetIdText(s, n, &id, 1);
        const ThicknessRecord* t = (s.gaugeType == 7 && r.aScan) ? &r.thickness : nullptr;
        if (!rows.Row(r, t, detailed ? 1 : 0, velocity, id)) return 0;
        if (detailed) {
            const int notLast = i + 1 < count ? 1 : 0;
            if (r.aScan) {
                const SetupRecord7* setup =
                    s.gaugeType == 7 ? &s.setups[(r.head.word0 >> 24) & 0x1F].fd : nullptr;
                if (!WriteWaveformBlock(s, r.thickness, out, notLast, setup)) return 0;
            }
            if (r.bScan && !WriteBScanPoints(s, r.waveform, r.head, out, notLast)) return 0;
        }
        n = manual ? n + 1 : counting ? NextCountedId(counter, &id) : NextId(s);
    }
    return 1;
}

}  // namespace

int ExportLinearOrManual(DlSession& s, int mode, FILE* out) {
    const bool detailed = mode == 1;
    const std::uint32_t count = static_cast<std::uint32_t>(PositionCount(s.idGenerator));
    if (detailed) {
        if (!WriteUfhLine(200, s.gaugeType, kConverterVersionText, out)) return 0;
        if (!Emit(out, "%s\n", LinearOrManualTitles(s.fileType))) return 0;
        if (!WriteHeaderValues(s, out)) return 0;
        if (!WriteDescriptionLines(s, out)) return 0;
        if (!WriteNotesSection(s, out)) return 0;
        if (!WriteColumnHeader(s.gaugeType, out)) return 0;
    }
    if (!WriteReadings(s, detailed, count, out)) return 0;
    return detailed ? WriteSetupsSection(s, out) : 1;
}

}  // namespace converter::exportcsv
