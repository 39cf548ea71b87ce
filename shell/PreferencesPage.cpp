/*
 * Fills the language box from the application's list and passes each choice at once to
 * WriteLanguage. The rows of the box, m_arrLanguageNames and m_arrLanguageCodes share one order,
 * so a selected row leads back to its code. Whether the write succeeded, and whether an earlier
 * one did, picks one of three messages.
 */
#include "shell/PreferencesPage.h"

#include <strings.h>

#include "platform/ui/Controls.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;

CPreferencesPage::CPreferencesPage() : PropertyPage(IDD_PREFERENCES_PAGE) {}

const MessageMap& CPreferencesPage::GetMessageMap() const {
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::SelChange, IDC_COMBO_LANGUAGE, &CPreferencesPage::OnSelchangeLanguage),
        });
    return map;
}

bool CPreferencesPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    CKTRV42AppApp& app = *GetKtrvApp();
    shell::ShowLogo(*this, IDC_PREFERENCES_LOGO);
    shell::SetCaptions(*this, {{shell::kWindowText, 156}, {IDC_LABEL_LANGUAGE, 157}});

    // Stays empty when the language has no display name; the first row is then selected, unless a
    // listed name is itself empty.
    std::string current;
    if (auto it = app.m_mapLanguageNames.find(app.m_strLanguage);
        it != app.m_mapLanguageNames.end())
        current = it->second;

    auto* combo = GetControl<ComboBoxControl>(IDC_COMBO_LANGUAGE);
    if (!combo) return true;
    combo->ResetContent();
    int selected = -1;
    for (std::size_t i = 0; i < app.m_arrLanguageNames.size(); ++i) {
        combo->AddString(app.m_arrLanguageNames[i]);
        if (::strcasecmp(app.m_arrLanguageNames[i].c_str(), current.c_str()) == 0)
            selected = static_cast<int>(i);
    }
    if (combo->GetCount() > 0) combo->SetCurSel(selected < 0 ? 0 : selected);
    return true;
}

void CPreferencesPage::OnSelchangeLanguage() {
    CKTRV42AppApp& app = *GetKtrvApp();
    auto* combo = GetControl<ComboBoxControl>(IDC_COMBO_LANGUAGE);
    const int index = combo ? combo->GetCurSel() : -1;
    // The code is taken by position, so two languages with one display name each keep their
    // own code.
    std::string code = "ENU";
    // Without a combo box, a selection or a code at that position the choice stays ENU, which is
    // then written like any other.
    if (index >= 0 && static_cast<std::size_t>(index) < app.m_arrLanguageCodes.size())
        code = app.m_arrLanguageCodes[static_cast<std::size_t>(index)];
    // A choice that cannot be kept gets one box, which says so and what the next start shows,
    // in place of the restart message, which would say the opposite.
    if (app.WriteLanguage(code)) {
        // Remembered for a later failure: it decides whether the next start shows a choice made
        // here or the language of this session.
        m_bLanguageKept = true;
        app.LookupMessageText("IDS_MSG_LANGCHANGE_EFFECT", IDS_SHELL_MSG_LANGCHANGE_EFFECT, MB_OK);
    } else if (m_bLanguageKept) {
        app.TellSettingsNotWritten(
            "The language chosen is not kept: the next start shows the last one that was kept.");
    } else {
        app.TellSettingsNotWritten(
            "The language chosen is not kept: the language stays the one this session started "
            "with, at the next start too.");
    }
}
