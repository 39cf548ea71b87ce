// Small output helpers shared by the CSV writers of the export.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace converter::exportcsv {

// Formats like printf and hands the text to WriteLine. Only literal formats of this
// folder are passed here; texts from the file always go in through "%s".
int Emit(FILE* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Writes a text unchanged.
int EmitText(FILE* out, const std::string& text);

// Appends like printf to a text, for the writers that build a whole row before they write it.
int Format(std::string* text, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// printf into a string of at most `keep` characters (longer results are cut at the right,
// as the gauge's fixed-size buffers cut them).
std::string Printf(std::size_t keep, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// "ON" or "OFF" from the gauge's text table.
const char* OnOff(bool on);

}  // namespace converter::exportcsv
