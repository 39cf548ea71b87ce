// The "Custom Point" dialog: twenty custom point names, and the custom point choice of the
// dialogs that offer presets (LINEAR + CUSTOM POINTS, 2D + CUSTOM POINTS, BOILER).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CFileTypeDialog;

class CCustomPoint : public platform::ui::Dialog {
public:
    CCustomPoint();

    // The twenty texts of the edits; they stay from one run to the next.
    std::array<std::string, 20> m_strCustomPoint;
    // The result: empty until an OK whose twenty texts all passed, then those twenty texts.
    std::vector<std::string> m_arrCustomPoints;

    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
    // True for an allowed text; otherwise shows the message.
    bool ValidateText(const std::string& text);
};

// The preset list 1130 of a dialog, the text beside it and the points it stands for.
class CustomPointChoice {
public:
    // `listTextId`: the static that shows the chosen preset's points.
    explicit CustomPointChoice(int listTextId) : m_listTextId(listTextId) {}

    std::string m_strCustomPointPreset;  // the chosen preset
    std::string m_strCustomPointList;    // "0-90-180-270", shown beside the list
    std::string m_strStartCustomPoint, m_strEndCustomPoint;
    std::vector<std::string> m_arrCustomPoints;
    CCustomPoint m_dlgCustomPoint;

    // Fills the list with the presets and applies the first (Degree).
    void Init(CFileTypeDialog& dialog);
    void Exchange(platform::ui::DataExchange& dx);
    // Applies a preset by name; Manual runs the custom point dialog for the points.
    void Apply(const std::string& preset);

private:
    int m_listTextId;
};
