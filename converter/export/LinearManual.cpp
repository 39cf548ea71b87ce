// LINEAR files (a single line of generated IDs) and MANUAL files (ID texts stored with each
// reading), in both layouts.
#include "converter/GaugeText.h"
#include "converter/export/Emit.h"
#include "converter/export/Writers.h"

namespace converter::exportcsv {

int ExportLinearOrManual(DlSession& s, int mode, FILE* out) {
    const bool detailed = mode == 1;
    if (detailed) {
        if (!WriteUfhLine(200, s.gaugeType, kConverterVersionText, out)) return 0;
        if (!Emit(out, "%s\n", LinearOrManualTitles(s.fileType))) return 0;
        if (!WriteHeaderValues(s, out)) return 0;
        if (!WriteDescriptionLines(s, out)) return 0;
        if (!WriteNotesSection(s, out)) return 0;
        if (!WriteColumnHeader(s.gaugeType, out)) return 0;
    }
    // A B-scan record's velocity mark is not looked for in these layouts.
    const TableLayout layout{detailed, s.fileType == kFileManual, false};
    if (!WriteReadingTable(s, layout, out)) return 0;
    return detailed ? WriteSetupsSection(s, out) : 1;
}

}  // namespace converter::exportcsv
