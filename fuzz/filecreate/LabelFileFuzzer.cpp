// Feeds arbitrary bytes to the location label file reader, as a .ulb file the user opens: it
// gives labels without quotes or line ends, never more bytes than it was given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "filecreate/LocationLabelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const std::string& label : filecreate::ParseLabelFile(bytes)) {
        if (label.find('"') != std::string::npos || label.find('\n') != std::string::npos)
            __builtin_trap();
        total += label.size();
    }
    if (total > size) __builtin_trap();
    return 0;
}
