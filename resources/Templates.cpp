#include "resources/Templates.h"

namespace resources {

#define VARNIX_TEMPLATES(fn) const std::vector<platform::ui::DialogTemplate>& fn();
#include "resources/TemplateList.h"
#undef VARNIX_TEMPLATES

namespace {

using TableFn = const std::vector<platform::ui::DialogTemplate>& (*)();

const std::vector<TableFn>& Tables() {
    static const std::vector<TableFn> tables = {
#define VARNIX_TEMPLATES(fn) &fn,
#include "resources/TemplateList.h"
#undef VARNIX_TEMPLATES
    };
    return tables;
}

}  // namespace

const platform::ui::DialogTemplate* FindDialogTemplate(int id) {
    for (TableFn fn : Tables()) {
        for (const auto& t : fn()) {
            if (t.id == id) return &t;
        }
    }
    return nullptr;
}

std::vector<const platform::ui::DialogTemplate*> AllDialogTemplates() {
    std::vector<const platform::ui::DialogTemplate*> all;
    for (TableFn fn : Tables()) {
        for (const auto& t : fn()) all.push_back(&t);
    }
    return all;
}

}  // namespace resources
