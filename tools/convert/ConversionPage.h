// What the two conversion pages share: a path edit and a Convert button that waits for an
// accepted file, the file chooser with the first-line product check, and a run of the
// converter that shows its progress and status on the page. The user may leave the page while
// the converter runs: the page's own buttons are disabled meanwhile, and leaving ends it.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/PropertySheet.h"
#include "tools/convert/ConverterRun.h"

class CConversionPage : public platform::ui::PropertyPage,
                        protected tools::convert::ConversionView {
public:
    // The controls and the file type of one page.
    struct Layout {
        int fileEdit;
        int chooseButton;
        int convertButton;
        int progress;
        int status;
        const char* filter;
    };

    CConversionPage(int templateId, const Layout& layout);

    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnKillActive() override;
    void OnDestroy() override;

    // Whether a converter is running now (the page's window waits for it).
    bool Converting() const { return m_bConverting; }

    std::string m_strFile;

protected:
    // OnInitDialog's common part: logo, Convert disabled, empty status, progress 0 of 0..100.
    void InitConversionControls();
    // OnSetActive's common part: progress 0, no file, Convert disabled.
    void ClearForActivation();
    // The file chooser of both pages, then the product check.
    void ChooseFile();
    // Runs the program with the reader of its output; the status ends as "File conversion
    // completed" or "File conversion failed". Returns whether the program was started.
    bool RunProgram(const std::vector<std::string>& argv, int pollMs,
                    tools::convert::ChunkReader& output);
    // The working folder's program of that name.
    static std::string ProgramPath(const std::string& name);

    // The view.
    void SetProgress(int position) override;
    void SetStatus(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool KeepRunning() override;

private:
    Layout m_layout;
    bool m_bConverting = false;
    bool m_bLeaving = false;
};
