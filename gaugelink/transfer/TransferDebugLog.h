// The debug file of a send to the gauge ([LOG] Debug = 1): "VarnixDebug.txt", created anew in
// the folder the page names (the default data folder) for each press of the button, with one
// text line per step of the exchange.
#pragma once

#include <string>

#include "platform/base/TextFile.h"

namespace gaugelink::transfer {

class TransferDebugLog {
public:
    static constexpr const char* kFileName = "VarnixDebug.txt";

    // The file's path in a folder (the current folder when it is empty).
    static std::string PathFor(const std::string& folder);

    // Creates the file anew; false (and nothing is written later) when it cannot be created.
    bool Open(const std::string& folder);
    // Writes the text as it stands, its line feeds in text mode. Nothing when not open.
    void Write(const std::string& text);
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

private:
    platform::TextFileWriter m_file;
};

}  // namespace gaugelink::transfer
