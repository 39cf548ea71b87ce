/*
 * Keeps one text file whose open state guards the other calls: Write and Close do nothing unless
 * Open has succeeded, so a sender can call them without asking first.
 */
#include "gaugelink/transfer/TransferDebugLog.h"

#include "platform/base/Path.h"

namespace gaugelink::transfer {

std::string TransferDebugLog::PathFor(const std::string& folder) {
    return platform::JoinPath(folder.empty() ? platform::GetCurrentFolder() : folder, kFileName);
}

bool TransferDebugLog::Open(const std::string& folder) {
    return m_file.Open(PathFor(folder), platform::TextFileWriter::Mode::Write);
}

void TransferDebugLog::Write(const std::string& text) {
    if (m_file.IsOpen()) m_file.Write(text);
}

void TransferDebugLog::Close() {
    if (m_file.IsOpen()) m_file.Close();
}

}  // namespace gaugelink::transfer
