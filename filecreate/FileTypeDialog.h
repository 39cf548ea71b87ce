// The base of every file-type dialog: the product and file type the choice page hands over,
// the drop-down lists, and the findings of the checks shown as
// message boxes with the focus where they say.
#pragma once

#include <string>
#include <vector>

#include "datalog/Product.h"
#include "filecreate/Findings.h"
#include "platform/ui/Dialog.h"

class CFileTypeDialog : public platform::ui::Dialog {
public:
    explicit CFileTypeDialog(int templateId) : Dialog(templateId) {}

    std::string m_strProduct;   // set by the choice page before the modal run
    std::string m_strFileType;  // "LINEAR", "2D", ...

    // Resolves m_strProduct into m_product, which the checks and layouts are handed.
    bool OnInitDialog() override;

protected:
    datalog::Product m_product;

    // Empties a drop-down list, adds the items and selects one of them.
    void FillList(int id, const std::vector<std::string>& items, int selected);
    // The selected item's text ("" when nothing is selected).
    std::string SelectedText(int id) const;

    // Create File with an empty name: "Enter valid file name" and the focus on the name.
    // False when the name is empty.
    bool HasFileName(const std::string& name);
    // The invalid-name message of this key, every "16" of it read as the dialog's limit,
    // with the stop icon.
    void ShowInvalidName(const char* key, int resource, int limit);
    // An edit's text with its character limit: the edit takes no more, and a longer value set
    // by the program is refused when taken.
    void LimitedText(platform::ui::DataExchange& dx, int id, std::string& value, int limit);

    // The BOILER dialogs' increments, elevations and tubes (the older and the UFH one).
    static void ExchangeBoilerRanges(platform::ui::DataExchange& dx, std::string& firstInc,
                                     std::string& secondInc, std::string& startElev,
                                     std::string& endElev, std::string& startTube,
                                     std::string& endTube);

    // Shows each finding's message in order and moves the focus to the last one that names a
    // control; true when there was nothing to show.
    bool ShowFindings(const filecreate::Findings& findings);
};
