// Writes a synthetic datalogger CSV file as the gauge writes it: product line, header, a
// reading table of `readings` rows (every `waveformEvery`th with an A-scan of 180 points),
// setups, notes.
#pragma once

#include <string>

namespace dataview_bench {

void WriteReadingsFile(const std::string& path, int readings, int waveformEvery = 100);

// A file of one reading row that carries `extraFields` more fields than the table has titles.
void WriteWideRowFile(const std::string& path, long long extraFields);
// One reading, then a setup title line with `extraFields` more names (two bytes each).
void WriteWideSetupTitleFile(const std::string& path, long long extraFields);

}  // namespace dataview_bench
