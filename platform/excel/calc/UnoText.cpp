/*
 * Converts between UTF-8 strings and UNO's own, and builds file URLs from local paths.
 */
#include "platform/excel/calc/UnoText.h"

#include <filesystem>

#include <osl/file.hxx>

namespace platform::excel::calc {

rtl::OUString Ou(const std::string& text) {
    return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()),
                         RTL_TEXTENCODING_UTF8);
}

std::string Utf8(const rtl::OUString& text) { return text.toUtf8().getStr(); }

std::optional<rtl::OUString> FileUrl(const std::string& path) {
    rtl::OUString url;
    // A relative path is resolved against the current directory and its dots are folded: "a/../b"
    // in /tmp gives /tmp/b.
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    if (osl::FileBase::getFileURLFromSystemPath(Ou(absolute), url) != osl::FileBase::E_None) {
        return std::nullopt;
    }
    return url;
}

}  // namespace platform::excel::calc
