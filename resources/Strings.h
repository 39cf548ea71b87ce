// The program's string table, looked up by id.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace resources {

struct StringResource {
    int id;
    const char* text;
};

// The string with this id, or nothing.
std::optional<std::string> FindStringResource(int id);
// The string with this id, or "" (a missing and an empty string look alike, as the program
// expects of its string table).
std::string LoadStringResource(int id);
std::vector<const StringResource*> AllStringResources();

}  // namespace resources
