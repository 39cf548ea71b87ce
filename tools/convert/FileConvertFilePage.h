// The "PRAQ File Convert" page: the user picks a datalogger CSV file and converts it with the
// outside program "Datalogger File Converter.exe" from the working folder, whose percentages
// drive the bar.
#pragma once

#include <string>

#include "tools/convert/ConversionPage.h"

class CFileConvertFile : public CConversionPage {
public:
    // The outside program, in the working folder under the name it has on every system.
    static constexpr const char* kProgramName = "Datalogger File Converter.exe";
    // The argument after the file: the program reports its percentage done.
    static constexpr const char* kPercentArgument = "GET_PERCENT_DONE";

    CFileConvertFile();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnBnClickedSelectFile();
    void OnBnClickedConvert();
    // Runs the program on the file and follows its output until it ends; 1 after it ended, 0
    // when it could not be started.
    int RunConverter(const std::string& programPath, const std::string& filePath);
};
