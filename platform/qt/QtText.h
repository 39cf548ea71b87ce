// Text between the model (std::string, bytes as files hold them) and Qt.
#pragma once

#include <QString>
#include <string>

namespace platform::qt {

// Model text to Qt: UTF-8, or Latin-1 when the bytes are not valid UTF-8 (older files).
QString ToQt(const std::string& text);
// Qt text to the model: UTF-8.
std::string FromQt(const QString& text);
// A control text with the '&' mnemonic marks removed ("&&" stays one '&').
QString WithoutMnemonic(const std::string& text);

}  // namespace platform::qt
