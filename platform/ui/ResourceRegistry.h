// Where the UI layer finds the program's dialog templates, strings and resource folder. The
// layer holds no resources of its own: the program's resources register their tables when the
// program loads (resources/Templates.cpp), so every template a subsystem adds is found here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"

namespace platform::ui {

struct StringResource {
    int id;
    const char* text;
};

using DialogTemplateTable = const std::vector<DialogTemplate>& (*)();
using StringTable = const std::vector<StringResource>& (*)();

void RegisterDialogTemplates(DialogTemplateTable table);
void RegisterStrings(StringTable table);
// The folder relative picture names are found in (VARNIX_RESOURCE_DIR in the environment wins).
void SetResourceDirectory(const std::string& folder);

// The template with this id, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);
// Every registered template (for checks that walk them all).
std::vector<const DialogTemplate*> AllDialogTemplates();
// The string with this id, or nothing.
std::optional<std::string> FindStringResource(int id);
std::vector<const StringResource*> AllStringResources();
std::string GetResourceDirectory();

}  // namespace platform::ui
