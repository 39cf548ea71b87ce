// The program's string table, looked up by id (the tables of StringList.h, as registered with
// the UI layer).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ResourceRegistry.h"

namespace resources {

using platform::ui::StringResource;

// The string with this id, or nothing.
std::optional<std::string> FindStringResource(int id);
// The string with this id, or "" (a missing and an empty string look alike, as the program
// expects of its string table).
std::string LoadStringResource(int id);
std::vector<const StringResource*> AllStringResources();

}  // namespace resources
