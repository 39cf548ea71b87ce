// Dialog templates of the program, looked up by id.
#pragma once

#include <vector>

#include "platform/ui/DialogTemplate.h"

namespace resources {

// The template with this id, or nullptr.
const platform::ui::DialogTemplate* FindDialogTemplate(int id);
// Every template of every subsystem (for checks that walk them all).
std::vector<const platform::ui::DialogTemplate*> AllDialogTemplates();

}  // namespace resources
