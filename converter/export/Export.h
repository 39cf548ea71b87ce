// The detailed and grid CSV exports of one open datalogger session.
#pragma once

#include <cstdio>

namespace converter {

struct DlSession;

// Writes the whole CSV file of the session in the detailed layout (layout 1) or the grid
// layout (any other value) to the open output file. Returns 1 on success, 0 on failure
// (an unreadable record, or a file type that has no CSV form); what was written before a
// failure stays in the file.
int ExportDatalogFile(DlSession& session, int layout, FILE* out);

}  // namespace converter
