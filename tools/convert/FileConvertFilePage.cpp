/*
 * Binds the shared conversion page to an outside program that takes a CSV file. The buttons reach
 * their handlers through the message map; Convert passes the program path and m_strFile to
 * RunConverter, which blocks until the run is over and leaves the reading of the output to an
 * OutsideConverterOutput.
 */
#include "tools/convert/FileConvertFilePage.h"

#include "platform/ui/Controls.h"
#include "resources/resource.h"
#include "shell/PageServices.h"

using namespace platform::ui;

CFileConvertFile::CFileConvertFile()
    : CConversionPage(IDD_FILECONVERT_PAGE,
                      {IDC_PQ_EDIT_FILE, IDC_PQ_BTN_SELECT_FILE, IDC_PQ_BTN_CONVERT,
                       IDC_PQ_PROGRESS, IDC_PQ_STATUS, "CSV Files (*.csv)|*.csv||"}) {}

const MessageMap& CFileConvertFile::GetMessageMap() const {
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_PQ_BTN_SELECT_FILE,
                   &CFileConvertFile::OnBnClickedSelectFile),
            Handle(Notify::Clicked, IDC_PQ_BTN_CONVERT, &CFileConvertFile::OnBnClickedConvert),
        });
    return map;
}

bool CFileConvertFile::OnInitDialog() {
    PropertyPage::OnInitDialog();
    InitConversionControls();
    shell::SetCaptions(*this, {
                                  {shell::kWindowText, 206},
                                  {IDC_PQ_BTN_SELECT_FILE, 208},
                                  {IDC_PQ_LABEL_FILE, 116},
                                  {IDC_PQ_BTN_CONVERT, 207},
                                  {IDC_PQ_LABEL_PROGRESS, 209},
                                  {IDC_PQ_LABEL_STATUS, 210},
                              });
    return true;
}

bool CFileConvertFile::OnSetActive() {
    ClearForActivation();
    return PropertyPage::OnSetActive();
}

void CFileConvertFile::OnBnClickedSelectFile() { ChooseFile(); }

void CFileConvertFile::OnBnClickedConvert() {
    SetStatus("");
    // Lasts to the end of the function, so it covers the whole run.
    WaitCursor wait;
    RunConverter(ProgramPath(kProgramName), m_strFile);
}

int CFileConvertFile::RunConverter(const std::string& programPath, const std::string& filePath) {
    // A new reader for each run, because its first piece is judged differently from the later
    // ones. The result tells only whether the program started: a failed conversion also gives 1.
    tools::convert::OutsideConverterOutput output;
    return RunProgram({programPath, filePath, kPercentArgument},
                      tools::convert::kOutsideConverterPollMs, output)
               ? 1
               : 0;
}
