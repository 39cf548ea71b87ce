// A plain-text dump of the parsed file, one member per line, for golden files and for
// looking at what the reader made of a file. Line feeds inside values show as "\n".
#pragma once

#include <string>

#include "dataview/DataFile.h"

namespace dataview {

std::string DumpDataFile(const DataFile& file);

}  // namespace dataview
