// The "File Converter" page: the user picks a native datalogger file (.TVO), chooses the
// detailed or the grid layout and converts it to CSV with Talvos_DL_File_Converter from the
// working folder; the converter's status lines show in the status text and drive the bar.
#pragma once

#include <string>

#include "tools/convert/ConversionPage.h"

class CFileConverter : public CConversionPage {
public:
    // The converter, in the working folder.
    static constexpr const char* kConverterName = "Talvos_DL_File_Converter";

    CFileConverter();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnBnClickedBrowse();
    void OnBnClickedConvert();
    // Runs the converter on the file with the layout letter ("d" or "g") and follows its
    // output until it ends; 1 after it ended, 0 when it could not be started.
    int RunConverter(const std::string& converterPath, const std::string& filePath,
                     const std::string& layout);
};
