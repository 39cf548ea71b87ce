/*
 * Keeps lists of functions that return resource tables, and answers lookups by walking those
 * tables in registration order. Registering stores just the function; its table is fetched at each
 * lookup. One mutex guards the three lists, and found entries are returned as pointers into the
 * tables, or as a copy for a string's text.
 */
#include "platform/ui/ResourceRegistry.h"

#include <cstdlib>
#include <mutex>

namespace platform::ui {

namespace {

// Registration runs while the program loads; lookups come later, from any thread.
struct Registry {
    std::mutex mutex;
    std::vector<DialogTemplateTable> templates;
    std::vector<StringTable> strings;
    std::vector<PictureTable> pictures;
};

// The function-local static is built on the first call, so registrations made from other files'
// static initializers find it ready whatever their order.
Registry& TheRegistry() {
    static Registry r;
    return r;
}

}  // namespace

void RegisterDialogTemplates(DialogTemplateTable table) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.templates.push_back(table);
}

void RegisterStrings(StringTable table) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.strings.push_back(table);
}

void RegisterPictures(PictureTable table) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.pictures.push_back(table);
}

// Takes no lock itself: AllDialogTemplates locks the mutex, which is not recursive. Among
// duplicate ids the earliest registered wins.
const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate* t : AllDialogTemplates())
        if (t->id == id) return t;
    return nullptr;
}

std::vector<const DialogTemplate*> AllDialogTemplates() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const DialogTemplate*> all;
    for (DialogTemplateTable table : r.templates)
        for (const auto& t : table()) all.push_back(&t);
    return all;
}

std::optional<std::string> FindStringResource(int id) {
    // A null text yields an empty string, distinct from the nullopt of an unknown id.
    for (const StringResource* s : AllStringResources())
        if (s->id == id) return std::string(s->text ? s->text : "");
    return std::nullopt;
}

std::vector<const StringResource*> AllStringResources() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const StringResource*> all;
    for (StringTable table : r.strings)
        for (const auto& s : table()) all.push_back(&s);
    return all;
}

const PictureResource* FindPictureResource(const std::string& name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (PictureTable table : r.pictures)
        for (const auto& p : table())
            if (name == p.name) return &p;
    return nullptr;
}

std::string GetResourceDirectory() {
    // A variable set to an empty value counts as unset.
    if (const char* env = std::getenv("VARNIX_RESOURCE_DIR"); env && *env) return env;
    return "resources";
}

}  // namespace platform::ui
