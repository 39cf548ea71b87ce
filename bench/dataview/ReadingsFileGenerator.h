// Writes a synthetic datalogger CSV file as the gauge writes it: product line, header, a
// reading table of `readings` rows (every 100th with an A-scan of 180 points), setups, notes.
#pragma once

#include <string>

namespace dataview_bench {

void WriteReadingsFile(const std::string& path, int readings);

}  // namespace dataview_bench
