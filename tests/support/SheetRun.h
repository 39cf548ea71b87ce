// Shows one page alone in a sheet on the headless host, the way the program's sheet shows it.
#pragma once

#include <functional>

#include "platform/ui/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"

// Runs `inSheet` inside the sheet's modal run and then ends the sheet with `button` (IDOK or
// IDCANCEL); the page's window goes when the page leaves the sheet.
inline void RunPageInSheet(platform::ui::HeadlessHost& host, platform::ui::PropertyPage& page,
                           int button, const std::function<void()>& inSheet) {
    platform::ui::PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    host.OnModal([&](platform::ui::Dialog& d) {
        inSheet();
        static_cast<platform::ui::PropertySheet&>(d).PressButton(button);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
}
