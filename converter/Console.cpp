#include "converter/Console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace converter {

namespace {
bool g_verbose = false;

// The pieces of an export go to the file in blocks of this size.
constexpr std::size_t kOutputBlock = 256 * 1024;
}  // namespace

void ConsoleLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SetVerbose(bool on) { g_verbose = on; }

char* PutText(char* dst, std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* const nl = found ? static_cast<const char*>(found) : end;
        std::memcpy(dst, p, static_cast<std::size_t>(nl - p));
        dst += nl - p;
        if (nl == end) break;
        *dst++ = '\r';
        *dst++ = '\n';
        p = nl + 1;
    }
    return dst;
}

int WriteLine(std::string_view text, FILE* out) {
    // The console copy goes through the same stream as the console lines, so the order
    // holds; those lines flush it.
    if (g_verbose) std::fwrite(text.data(), 1, text.size(), stdout);
    // The text is turned into its file form in a local buffer, a run at a time, and written
    // with one call per run (the converter has one thread, so without the stream's lock).
    char converted[1024];
    for (std::size_t at = 0; at < text.size(); at += sizeof converted / 2) {
        const std::string_view run = text.substr(at, sizeof converted / 2);
        fwrite_unlocked(converted, 1, static_cast<std::size_t>(PutText(converted, run) - converted),
                        out);
    }
    return 1;
}

OutputBuffer::OutputBuffer(FILE* out)
    : out_(out),
      verbose_(g_verbose),
      bytes_(new char[kOutputBlock]),
      capacity_(kOutputBlock) {}

void OutputBuffer::Committed(std::size_t used) {
    // Each line end of final text is a CR LF made by the line end rule.
    const char* const from = bytes_.get() + used_;
    const std::size_t n = used - used_;
    textSize_ += n - static_cast<std::size_t>(std::count(from, from + n, '\n'));
    if (!hold_) {
        CopyToConsole(from, n);
        shown_ = used;
    }
}

void OutputBuffer::CopyHeldToConsole() {
    if (!verbose_) return;
    CopyToConsole(heldCopy_.data(), heldCopy_.size());
    heldCopy_.clear();
    CopyToConsole(bytes_.get() + shown_, used_ - shown_);
    shown_ = used_;
}

void OutputBuffer::Flush() {
    // What the console has not got yet waits outside the buffer.
    if (verbose_) heldCopy_.append(bytes_.get() + shown_, used_ - shown_);
    if (used_ == 0) return;
    // A file with a descriptor takes the block straight from here, after what its stream
    // holds: the stream would copy it into its own buffer first.
    std::size_t done = 0;
    const int fd = fileno(out_);
    if (fd >= 0 && std::fflush(out_) == 0) {
        while (done < used_) {
            const ssize_t n = ::write(fd, bytes_.get() + done, used_ - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
    // What the descriptor did not take goes through the stream, which then keeps the failure
    // for CloseOutputFile.
    if (done < used_) fwrite_unlocked(bytes_.get() + done, 1, used_ - done, out_);
    used_ = 0;
    shown_ = 0;
}

void OutputBuffer::MakeRoom(std::size_t n) {
    Flush();
    // A piece larger than a block (never made by the writers' own texts) gets its own room.
    if (n > capacity_) {
        bytes_.reset(new char[n]);
        capacity_ = n;
    }
}

void OutputBuffer::CopyToConsole(const char* bytes, std::size_t n) {
    // Every line end of final text is a CR LF made by the line end rule: the console gets
    // the "\n" alone.
    const char* p = bytes;
    const char* const end = bytes + n;
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (found == nullptr) {
            std::fwrite(p, 1, static_cast<std::size_t>(end - p), stdout);
            break;
        }
        const char* const nl = static_cast<const char*>(found);
        const char* const stop = nl > p && nl[-1] == '\r' ? nl - 1 : nl;
        std::fwrite(p, 1, static_cast<std::size_t>(stop - p), stdout);
        std::fputc('\n', stdout);
        p = nl + 1;
    }
}

int CloseOutputFile(FILE* out) {
    bool ok = std::fflush(out) == 0;
    ok = std::ferror(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    return ok ? 1 : 0;
}

}  // namespace converter
