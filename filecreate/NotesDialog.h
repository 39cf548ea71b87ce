// The NOTES dialog of TALVO 9, TALVO 7 and TALVO FD: a file name and sixteen notes A to P,
// written as a notes file that the other dialogs can read back.
#pragma once

#include <array>
#include <string>

#include "filecreate/FileTypeDialog.h"

class CFileTypeNotes : public CFileTypeDialog {
public:
    CFileTypeNotes();

    std::string m_strFileName;
    std::array<std::string, 16> m_strNotes;

    void OnOK() override;
    // Upper-cases the notes; false (focus on the note) at the first with another character.
    bool CheckValues();
    // False only when the user keeps an existing file (the dialog stays open).
    bool WriteDataloggerFile();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
};
