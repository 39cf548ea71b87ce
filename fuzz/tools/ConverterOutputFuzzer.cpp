// The two conversion pages' readers of their converter's console output, over any bytes: the
// bytes after the first two are cut at form feeds into pieces of at most 999 bytes, as the
// page takes them from the pipe, and each piece goes to the file converter page's reader
// (`NativeConverterOutput`) and the outside converter page's (`OutsideConverterOutput`); the
// first two bytes are the program's exit code and the signal that ended it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/convert/ConverterRun.h"

namespace {

// A view that holds the bar to its range: a position outside 0 to 100 is a fault.
class CheckingView final : public tools::convert::ConversionView {
public:
    void SetProgress(int position) override {
        if (position < 0 || position > 100) __builtin_trap();
    }
    void SetStatus(const std::string&) override {}
    void ShowError(const std::string&) override {}
    bool KeepRunning() override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int exitCode = data[0];
    const int signal = data[1] % 65;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

    CheckingView view;
    tools::convert::NativeConverterOutput native;
    tools::convert::OutsideConverterOutput outside;
    bool nativeReading = true;
    bool outsideReading = true;
    while (!rest.empty()) {
        std::size_t cut = rest.find('\f');
        if (cut == std::string_view::npos) cut = rest.size();
        if (cut > tools::convert::kChunkBytes) cut = tools::convert::kChunkBytes;
        const std::string chunk(rest.substr(0, cut));
        rest.remove_prefix(cut < rest.size() ? cut + 1 : cut);
        // A reader that stops the pass takes the next piece at the next poll.
        nativeReading = native.Take(chunk, view) || !nativeReading;
        outsideReading = outside.Take(chunk, view) || !outsideReading;
        long number = 0;
        (void)tools::convert::LeadingNumber(chunk, number);
    }
    (void)(native.Failed() || native.EndFailed(exitCode, signal));
    (void)(outside.Failed() || outside.EndFailed(exitCode, signal));
    return 0;
}
