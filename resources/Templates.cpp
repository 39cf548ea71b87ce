#include "resources/Templates.h"

#include "platform/ui/ResourceRegistry.h"
#include "resources/Strings.h"

namespace resources {

#define VARNIX_TEMPLATES(fn) const std::vector<platform::ui::DialogTemplate>& fn();
#include "resources/TemplateList.h"
#undef VARNIX_TEMPLATES
#define VARNIX_STRINGS(fn) const std::vector<StringResource>& fn();
#include "resources/StringList.h"
#undef VARNIX_STRINGS
// The compiled-in pictures (made from the picture files by EmbedPictures.cmake).
const std::vector<platform::ui::PictureResource>& Pictures();

namespace {

// Hands every table of the lists and the pictures to the UI layer when the program loads.
bool RegisterAll() {
#define VARNIX_TEMPLATES(fn) platform::ui::RegisterDialogTemplates(&fn);
#include "resources/TemplateList.h"
#undef VARNIX_TEMPLATES
#define VARNIX_STRINGS(fn) platform::ui::RegisterStrings(&fn);
#include "resources/StringList.h"
#undef VARNIX_STRINGS
    platform::ui::RegisterPictures(&Pictures);
    return true;
}

}  // namespace

}  // namespace resources

// Referenced by the link options of varnix_resources, so every program that links the
// resources keeps this file and its registration.
extern "C" {
extern const bool varnix_resources_registered;
const bool varnix_resources_registered = resources::RegisterAll();
}

namespace resources {

const platform::ui::DialogTemplate* FindDialogTemplate(int id) {
    return platform::ui::FindDialogTemplate(id);
}

std::vector<const platform::ui::DialogTemplate*> AllDialogTemplates() {
    return platform::ui::AllDialogTemplates();
}

}  // namespace resources
