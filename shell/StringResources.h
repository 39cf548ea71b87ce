// The string table of the program: texts by resource number, the fallback of every message
// whose translation is missing or empty.
#pragma once

#include <string>

namespace shell {

// The text of string resource `id`; empty when the table has none.
std::string LoadStringResource(int id);

}  // namespace shell
