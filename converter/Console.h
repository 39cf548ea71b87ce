// The converter's console and output primitives. The console lines ("STATUS:", "ERROR:",
// "INFO:") are an interface: the file converter page reads them from a pipe while the
// converter runs, so every line is flushed at once.
#pragma once

#include <cstdio>
#include <string_view>

namespace converter {

// Prints one console line (a "\n" is added) on standard output and flushes it.
void ConsoleLine(std::string_view line);

// The verbose flag: when on, every text written to the CSV file is printed on the console too.
void SetVerbose(bool on);
bool IsVerbose();

// Writes one final text of a writer to the output file, unchanged except that every "\n"
// reaches the file as CR LF (the output is a text-mode file of the gauge's platform). In
// verbose mode the same text goes to standard output first, with its plain "\n". The text is
// data, never a format. Adds no line end of its own. Always returns 1: a failing disk shows
// when the output file is closed (CloseOutputFile).
int WriteLine(std::string_view text, FILE* out);

// Flushes and closes the output file; 0 when the flush, an earlier write or the close failed.
int CloseOutputFile(FILE* out);

}  // namespace converter
