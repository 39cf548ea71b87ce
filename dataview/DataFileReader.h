// Reader of the datalogger CSV file as the gauge writes it (and as file creation, the
// converter and the import write its relatives). No user interface: the data view shows the
// outcome and the messages.
#pragma once

#include <string>
#include <string_view>

#include "dataview/DataFile.h"

namespace dataview {

enum class ReadStatus {
    Ok,         // read (a file of another layout simply gives fewer parts)
    OpenError,  // the file could not be opened: "Error opening file - <path>"
    Partial,    // the setups end early: "File may be corrupted or information missing..."
};

// Reads the file at `path` (text mode: CR LF and LF read alike) into `file`, which must be
// freshly constructed. A file that cannot be read, or cannot be held in memory, is an open
// error and leaves `file` empty.
ReadStatus ReadDataFile(const std::string& path, DataFile& file);

// The same over the file's bytes as they are on disk. The model may take three times the
// file's size beside a fixed allowance; a file that needs more is an open error.
ReadStatus ParseDataFile(std::string_view bytes, DataFile& file);

}  // namespace dataview
