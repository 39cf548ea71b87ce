// The "Edit Location Names" dialog of the manual grid types: one row per location with its
// label, the size of label, the auto labeller over a range of rows, and .ulb label files.
#pragma once

#include <string>
#include <vector>

#include "filecreate/FileTypeDialog.h"

class CLocationNames : public CFileTypeDialog {
public:
    CLocationNames();

    // Set by the caller before the run.
    int m_nSizeOfLabel = 0;
    int m_nMaxSizeOfLabel = 0;  // 19, 18 or 17 for 2, 3 or 4 dimensions
    int m_nLocations = 0;
    int m_nSizeLimit = 0;
    // In: the current labels; out after OK: one valid label per location.
    std::vector<std::string> m_arrLabels;

    void OnOK() override;
    void OnAutoLabeler();
    void OnOpenLabels();
    void OnSaveLabelsAs();
    void OnClickList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    // A change of the editor over a label cell.
    void OnSetCellText(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    const platform::ui::MessageMap& GetMessageMap() const override;

    // Reads the size of label; false (message, focus) when it is 0 or too large.
    bool CheckLabelSize();
    // The Label column into m_arrLabels, one per location.
    void ReadLabelsFromList();

protected:
    bool OnInitDialog() override;
};
