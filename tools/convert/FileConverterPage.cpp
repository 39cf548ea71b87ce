/*
 * Binds the shared conversion page to a converter for TVO files. OnInitDialog selects the detailed
 * layout, and Convert turns the radio buttons into a one-letter argument that goes to the program
 * with the file. RunConverter blocks until the run is over, while a NativeConverterOutput reads
 * the output and moves the bar and status.
 */
#include "tools/convert/FileConverterPage.h"

#include "platform/base/Clock.h"
#include "platform/ui/Controls.h"
#include "resources/resource.h"
#include "shell/PageServices.h"

using namespace platform::ui;

namespace {
// The status shows a little longer under the wait cursor once the converter has ended.
constexpr int kPauseAfterRunMs = 1000;
}  // namespace

CFileConverter::CFileConverter()
    : CConversionPage(IDD_FILECONVERTER_PAGE,
                      {IDC_FC_EDIT_FILE, IDC_FC_BTN_BROWSE, IDC_FC_BTN_CONVERT, IDC_FC_PROGRESS,
                       IDC_FC_STATUS, "TVO Files (*.tvo)|*.tvo||"}) {}

const MessageMap& CFileConverter::GetMessageMap() const {
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_FC_BTN_BROWSE, &CFileConverter::OnBnClickedBrowse),
            Handle(Notify::Clicked, IDC_FC_BTN_CONVERT, &CFileConverter::OnBnClickedConvert),
        });
    return map;
}

bool CFileConverter::OnInitDialog() {
    PropertyPage::OnInitDialog();
    InitConversionControls();
    shell::SetCaptions(*this, {
                                  {shell::kWindowText, 234},
                                  {IDC_FC_STATIC_NATIVE_FILE, 235},
                                  {IDC_FC_BTN_BROWSE, 236},
                                  {IDC_FC_GROUP_OUTPUT_FORMAT, 237},
                                  {IDC_FC_RADIO_DETAILED, 238},
                                  {IDC_FC_RADIO_GRID, 239},
                                  {IDC_FC_BTN_CONVERT, 240},
                                  {IDC_FC_LABEL_PROGRESS, 241},
                                  {IDC_FC_LABEL_STATUS, 242},
                              });
    // Gives the page a defined choice when it opens: the first two ids are the range, the third
    // the button to check.
    CheckRadioButton(IDC_FC_RADIO_DETAILED, IDC_FC_RADIO_GRID, IDC_FC_RADIO_DETAILED);
    return true;
}

bool CFileConverter::OnSetActive() {
    ClearForActivation();
    return PropertyPage::OnSetActive();
}

void CFileConverter::OnBnClickedBrowse() { ChooseFile(); }

void CFileConverter::OnBnClickedConvert() {
    SetStatus("");
    // A finished run can leave the bar at 100; the next one starts from 0 before its first piece
    // arrives.
    SetProgress(0);
    WaitCursor wait;
    // "g" needs grid checked and detailed clear; none or both checked falls back to "d".
    const std::string layout = IsDlgButtonChecked(IDC_FC_RADIO_GRID) == BST_CHECKED &&
                                       IsDlgButtonChecked(IDC_FC_RADIO_DETAILED) != BST_CHECKED
                                   ? "g"
                                   : "d";
    RunConverter(ProgramPath(kConverterName), m_strFile, layout);
    // Comes after RunConverter, which has set the final status, and also when the program did not
    // start. The wait cursor stays until the function returns.
    platform::GetClock().SleepMilliseconds(kPauseAfterRunMs);
}

int CFileConverter::RunConverter(const std::string& converterPath, const std::string& filePath,
                                 const std::string& layout) {
    // Local to the call, so the piece count that steps the bar starts at 0 for each run.
    tools::convert::NativeConverterOutput output;
    return RunProgram({converterPath, filePath, layout, "a"}, tools::convert::kFileConverterPollMs,
                      output)
               ? 1
               : 0;
}
