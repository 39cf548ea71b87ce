// The "Auto Labeler" dialog: makes the labels of one dimension of a MANUAL grid for the
// location names dialog, which copies them into its rows after an OK.
#pragma once

#include <string>
#include <vector>

#include "filecreate/FileTypeDialog.h"

class C4DAutoLabeler : public CFileTypeDialog {
public:
    C4DAutoLabeler();

    int m_nStartIndex = 1;
    int m_nEndIndex = 1;  // set by the owner to its number of locations
    std::string m_strPrefix, m_strStartText, m_strSuffix;
    int m_nIncrement = 1;
    int m_nMaxLabelLength = 1;  // set by the owner
    int m_nNumLocations = 0;
    std::vector<std::string> m_arrLabels;  // empty unless the last OK passed

    void OnOK() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
};
