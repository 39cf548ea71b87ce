// The converter's console and output primitives. The console lines ("STATUS:", "ERROR:",
// "INFO:") are an interface: the file converter page reads them from a pipe while the
// converter runs, so every line is flushed at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace converter {

// Prints one console line (a "\n" is added) on standard output and flushes it.
void ConsoleLine(std::string_view line);

// The verbose flag: when on, every text written to the CSV file is printed on the console too.
void SetVerbose(bool on);

// The line end rule of the CSV file: the output is a text-mode file of the gauge's platform,
// so every "\n" of a text reaches the file as CR LF. Copies text to dst in that form and gives
// the end of what it wrote (at most twice the text's size).
char* PutText(char* dst, std::string_view text);

// Writes one final text of a writer to the output file, unchanged except that every "\n"
// reaches the file as CR LF. In verbose mode the same text goes to standard output first,
// with its plain "\n". The text is data, never a format. Adds no line end of its own. Always
// returns 1: a failing disk shows when the output file is closed (CloseOutputFile).
int WriteLine(std::string_view text, FILE* out);

// The output file of an export's reading table, written in large pieces. A writer either hands
// it a text, which reaches the file as WriteLine writes it, or makes its bytes in their final
// form (line ends already CR LF, PutText for texts from the file) straight in its room and
// commits them. In verbose mode each piece goes to the console when it is written or
// committed, with plain line ends, as WriteLine sends it. The bytes reach the file when the
// buffer is full, on Flush and when it is destroyed, also after a failure; nothing else may
// write to the file meanwhile.
class OutputBuffer {
public:
    explicit OutputBuffer(FILE* out);
    ~OutputBuffer() {
        CopyHeldToConsole();
        Flush();
    }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Room for at least n bytes of final text, to be ended by Commit.
    char* Room(std::size_t n) {
        if (capacity_ - used_ < n) MakeRoom(n);
        return bytes_.get() + used_;
    }
    // The final bytes from the last Room up to end belong to the file.
    void Commit(const char* end) {
        const std::size_t used = static_cast<std::size_t>(end - bytes_.get());
        if (verbose_) Committed(used);
        used_ = used;
    }
    // A writer's text, with the line end rule applied.
    void Write(std::string_view text) { Commit(PutText(Room(2 * text.size()), text)); }
    void Flush();

    // For a writer that shows its text on the console in pieces: the console copy of what
    // is committed waits for CopyHeldToConsole (or a Flush). TextSize counts what was
    // committed as the writers made it (line ends as "\n"), in verbose mode only.
    void HoldConsoleCopy() { hold_ = true; }
    void CopyHeldToConsole();
    std::uint64_t TextSize() const { return textSize_; }

private:
    void MakeRoom(std::size_t n);
    void Committed(std::size_t used);
    static void CopyToConsole(const char* bytes, std::size_t n);

    FILE* out_;
    bool verbose_;
    bool hold_ = false;
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::size_t shown_ = 0;  // bytes up to here are on the console (verbose mode)
    std::string heldCopy_;   // bytes held back from the console that left the buffer
    std::uint64_t textSize_ = 0;
};

// Flushes and closes the output file; 0 when the flush, an earlier write or the close failed.
int CloseOutputFile(FILE* out);

}  // namespace converter
