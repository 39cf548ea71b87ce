// The "Software Upgrade" page: the user picks a firmware image, and Start Download sends it to
// a gauge in loader mode, in one step or after a loader stage, with progress and a status line.
#pragma once

#include <cstdint>
#include <string>

#include "gaugelink/upgrade/UpgradeStages.h"
#include "platform/ui/PropertySheet.h"

class CDownloadBinPage : public platform::ui::PropertyPage, private gaugelink::upgrade::StageView {
public:
    CDownloadBinPage();
    ~CDownloadBinPage() override;

    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnSelectFile();
    void OnStartDownload();

    // The stages. The loader stage returns 0 when its image went out (or a write failed after
    // so much of it that the gauge is starting the loader), -1 on every other outcome.
    int DownloadBootloader();
    void DownloadFirmware(const std::string& path);
    void DownloadImage(const std::string& path);

    // Whether an image goes in one step: its first four bytes are "MSTR", "RPRC" or "TIPA".
    static bool IsOneStepImage(const std::string& path);
    // The pause between the loader and the firmware stage: the setting, 10000 ms when it is
    // not positive.
    static int PauseAfterLoaderMs(int setting);

    std::string m_strFilePath;
    std::string m_strStatus;

private:
    // Ends a stage the gauge cannot go on with: the device is reset and closed, the wait
    // cursor and the debug file end.
    void GiveUpDevice(CGageUsb& usb, gaugelink::upgrade::UpgradeDebugFile& debug);

    // The stage view.
    void SetStatus(const std::string& status) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int pos) override;
    void Refresh() override;
    void WaitCursorOn() override;
    void WaitCursorOff() override;

    bool m_bWaitCursor = false;
};
