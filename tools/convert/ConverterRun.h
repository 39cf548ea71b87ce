// How the two conversion pages run their converter: the program is started by its argument
// list (never through a shell) with its standard output and standard error joined in one pipe;
// every poll period the page waits for the program to end, then takes what the pipe holds in
// pieces of at most 999 bytes and hands each to its reader of the program's output. Leaving the
// page ends the program and reaps it. No user interface here: the page implements the view.
#pragma once

#include <string>
#include <vector>

namespace tools::convert {

// The most bytes of output one piece holds (the page reads into a buffer of 1000).
inline constexpr std::size_t kChunkBytes = 999;
// How long a converter the user left is given to end by itself (and remove its unfinished
// output) before it is killed.
inline constexpr int kStopGraceMs = 1000;
// How long the file converter page waits between two looks at the pipe, and the outside one.
inline constexpr int kFileConverterPollMs = 50;
inline constexpr int kOutsideConverterPollMs = 100;

// What a run shows on its page.
class ConversionView {
public:
    virtual ~ConversionView() = default;
    virtual void SetProgress(int position) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    // A stop box with the program's own text.
    virtual void ShowError(const std::string& text) = 0;
    // Between two polls: lets the window repaint and take the user's input; false once the
    // user has left the page (the run then ends the program).
    virtual bool KeepRunning() = 0;
};

// A reader of one program's output pieces.
class ChunkReader {
public:
    virtual ~ChunkReader() = default;
    // Handles one piece; false stops reading for this poll (the rest waits for the next).
    virtual bool Take(const std::string& chunk, ConversionView& view) = 0;
    // Whether the program's end (exit code, or the signal that ended it) is a failure.
    virtual bool EndFailed(int exitCode, int signal) const = 0;
    bool Failed() const { return failed_; }

protected:
    bool failed_ = false;
    int chunks_ = 0;  // pieces taken so far in this run
};

// Talvos_DL_File_Converter: "0..." pieces step the bar by tens; a piece with "ERROR:" fails
// the run, one with "STATUS: Export done" completes it; any other piece is the status text and
// steps the bar by quarters. An exit code other than 0 or a signal fails the run too.
class NativeConverterOutput : public ChunkReader {
public:
    bool Take(const std::string& chunk, ConversionView& view) override;
    bool EndFailed(int exitCode, int signal) const override;
};

// "Datalogger File Converter.exe": its first piece must begin with "0" (anything else is its
// error message, shown in a stop box); every later piece starts with the percentage done, and
// a number from 0 to 100 moves the bar. Only a death by a signal fails the run at its end.
class OutsideConverterOutput : public ChunkReader {
public:
    bool Take(const std::string& chunk, ConversionView& view) override;
    bool EndFailed(int exitCode, int signal) const override;
};

enum class RunEnd {
    NotStarted,  // the program could not be started
    Ended,       // the program ended by itself
    Left,        // the user left the page: the program was ended
};

struct RunResult {
    RunEnd end = RunEnd::NotStarted;
    bool failed = true;  // the output or the program's end says the conversion failed
};

// Runs the program and follows its output until it ends (or the user leaves the page).
RunResult RunConverter(const std::vector<std::string>& argv, int pollMs, ChunkReader& output,
                       ConversionView& view);

// The first-line check of a file picked for conversion: when the first line (at most the first
// 4 KiB of the file are read) names a product after "PRODUCT:" (any case, not at the line's
// start) other than the code of TALVO 9 ("83-524"), the file is of a type the converters do not take. A file that
// cannot be read, or names no product, passes.
bool NamesOtherProduct(const std::string& path);

// The number a piece of output starts with, read as a decimal integer (blanks and a sign
// before the digits); false when it starts with no number.
bool LeadingNumber(const std::string& text, long& value);

}  // namespace tools::convert
