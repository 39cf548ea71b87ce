/*
 * Forwards string lookups by id, and the listing of all strings, to the UI layer's registry,
 * keeping no data here.
 */
#include "resources/Strings.h"

namespace resources {

std::optional<std::string> FindStringResource(int id) {
    return platform::ui::FindStringResource(id);
}

std::string LoadStringResource(int id) { return FindStringResource(id).value_or(std::string()); }

std::vector<const StringResource*> AllStringResources() {
    return platform::ui::AllStringResources();
}

}  // namespace resources
