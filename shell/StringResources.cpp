/*
 * Passes each lookup unchanged to the text table in resources.
 */
#include "shell/StringResources.h"

#include "resources/Strings.h"

namespace shell {

std::string LoadStringResource(int id) { return resources::LoadStringResource(id); }

}  // namespace shell
