// The notes file: sixteen notes under the designators A to P that the NOTES dialog writes and
// the UFH dialogs read back to put into the files they create.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datalog/Product.h"

namespace filecreate {

// Note characters: blank, "+", "-", 0-9, A-Z; an empty note is allowed.
bool IsNotesText(const std::string& note);

// The 16-bit sum the file ends with: every character of the text taken as a signed byte,
// added modulo 65536.
unsigned NotesSum(std::string_view text);

// The whole file with LF line ends: the identity line, "Filename,Type,File Version", the value
// line, an empty line, "A,<note>" to "P,<note>" and the sum of all that, without a line end.
// `notes` holds the notes A to P (missing ones count as empty).
std::string NotesFileText(const datalog::Product& product, const std::string& fileName,
                          const std::vector<std::string>& notes);

enum class NotesRead {
    Read,        // the note lines were taken
    NotOpened,   // no such file: no notes, no complaint
    NotNotes,    // the value line under "Filename" names another file type
    Unreadable,  // a read error, a line longer than platform::kLongestLine or a file larger
                 // than platform::kLargestSmallFile: no notes
};

// The note lines of a notes file's text (as on disk, CR LF or LF): every line that begins
// with a capital A to P, without its line end, except the identity, title and value lines.
NotesRead ParseNotes(std::string_view bytes, std::vector<std::string>& notes);
NotesRead ReadNotesFile(const std::string& path, std::vector<std::string>& notes);

}  // namespace filecreate
