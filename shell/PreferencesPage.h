// The preferences page: the language of the user interface, chosen from the languages that
// Language.ini declares and written to Settings.ini for the next start.
#pragma once

#include "platform/ui/PropertySheet.h"

class CPreferencesPage : public platform::ui::PropertyPage {
public:
    CPreferencesPage();

    bool OnInitDialog() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnSelchangeLanguage();

private:
    // A language chosen on the page was written to Settings.ini: the next start shows it.
    bool m_bLanguageKept = false;
};
