// Texts and file URLs between the program's UTF-8 strings and UNO's: what Calc's processes and
// its documents both need.
#pragma once

#include <optional>
#include <string>

#include <rtl/ustring.hxx>

namespace platform::excel::calc {

rtl::OUString Ou(const std::string& text);
std::string Utf8(const rtl::OUString& text);

// A local path as a file URL, every special character escaped; nothing when it has none.
std::optional<rtl::OUString> FileUrl(const std::string& path);

}  // namespace platform::excel::calc
