#include "resources/Strings.h"

namespace resources {

#define VARNIX_STRINGS(fn) const std::vector<StringResource>& fn();
#include "resources/StringList.h"
#undef VARNIX_STRINGS

namespace {

using TableFn = const std::vector<StringResource>& (*)();

const std::vector<TableFn>& Tables() {
    static const std::vector<TableFn> tables = {
#define VARNIX_STRINGS(fn) &fn,
#include "resources/StringList.h"
#undef VARNIX_STRINGS
    };
    return tables;
}

}  // namespace

std::optional<std::string> FindStringResource(int id) {
    for (TableFn fn : Tables()) {
        for (const auto& s : fn()) {
            if (s.id == id) return std::string(s.text ? s.text : "");
        }
    }
    return std::nullopt;
}

std::string LoadStringResource(int id) { return FindStringResource(id).value_or(std::string()); }

std::vector<const StringResource*> AllStringResources() {
    std::vector<const StringResource*> all;
    for (TableFn fn : Tables()) {
        for (const auto& s : fn()) all.push_back(&s);
    }
    return all;
}

}  // namespace resources
