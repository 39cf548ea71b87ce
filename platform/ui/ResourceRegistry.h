// Where the UI layer finds the program's dialog templates, strings and pictures. The layer
// holds no resources of its own: the program's resources register their tables when the
// program loads (resources/Templates.cpp), so every template a subsystem adds is found here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"

namespace platform::ui {

struct StringResource {
    int id;
    const char* text;
};

// A picture file compiled into the program (the Windows program's bitmap and icon resources):
// its bytes, as the file holds them, under the file's name.
struct PictureResource {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

using DialogTemplateTable = const std::vector<DialogTemplate>& (*)();
using StringTable = const std::vector<StringResource>& (*)();
using PictureTable = const std::vector<PictureResource>& (*)();

void RegisterDialogTemplates(DialogTemplateTable table);
void RegisterStrings(StringTable table);
void RegisterPictures(PictureTable table);

// The template with this id, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);
// Every registered template (for checks that walk them all).
std::vector<const DialogTemplate*> AllDialogTemplates();
// The string with this id, or nothing.
std::optional<std::string> FindStringResource(int id);
std::vector<const StringResource*> AllStringResources();
// The compiled-in picture of this name, or nullptr.
const PictureResource* FindPictureResource(const std::string& name);
// The folder relative names of pictures not compiled in are found in: VARNIX_RESOURCE_DIR
// from the environment, else "resources" in the working folder.
std::string GetResourceDirectory();

}  // namespace platform::ui
