// The "Data File Transfer" page, the first page of the sheet and the program's main road: the
// gauge's files in one list, a PC data folder's files in another, copying both ways, the
// screen capture, the data view of a PC datalogger file and the .DAT report's export and
// import. Every exchange with the gauge connects on demand and disconnects at its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gaugelink/transfer/GageFileEntry.h"
#include "gaugelink/transfer/TransferDebugLog.h"
#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "platform/ui/PropertySheet.h"

// One flag for the whole process, shared by both lists and every column: each click on a
// column heading turns it over.
extern int g_bSortDescending;

class CFileTransferPage : public platform::ui::PropertyPage {
public:
    CFileTransferPage();
    ~CFileTransferPage() override;

    // ---- Overrides ----
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnDestroy() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // ---- Handlers ----
    void OnSelectDirectory();
    void OnRefreshDirectory();
    void OnKillFocusHostDir();
    void OnRefreshGageList();
    void OnTransferToHost();
    void OnScreenCapture();
    void OnTransferToGage();
    void OnDataView();
    void OnExport();
    void OnImport();
    void OnMediaChange();
    void OnShowWindow();
    void OnClickGageList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnClickHostList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnDblClickHostList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnKeyDownHostList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnGetDispInfo(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnColumnClickGageList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnColumnClickHostList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnTimer(unsigned id) override;

    // ---- Operations ----
    int ConnectGage();
    void DisconnectGage();
    void DrainGageInput();
    // The listing text of the current media and folder ("" when nothing came).
    std::string GetGageDirListing();
    void DisableTransferButtons();
    // Enables or disables one of the buttons that act on a list's selected files (transfer,
    // Data View, Export, Import); one that goes with the focus leaves it on its list.
    void EnableTransferButton(int button, bool enable);
    void SetupListColumns(platform::ui::ReportListControl& list);
    void FillHostFileList(const std::string& folder);
    void FillFileList(platform::ui::ReportListControl& list, std::vector<GageFileEntry> entries);
    static int CompareListItems(std::uintptr_t item1, std::uintptr_t item2, std::intptr_t column);

    // The controls the handlers use (nullptr before the window is built).
    platform::ui::ReportListControl* GageList() const;
    platform::ui::ReportListControl* HostList() const;
    // The name in column 0 of the PC list's selection mark; "" when none.
    std::string SelectedHostFileName() const;

    // ---- Members ----
    std::string m_strStatus;   // status line (static 1012)
    std::string m_strHostDir;  // the PC data folder the PC list shows
    std::string m_strMedia;    // MediaType to save when the page goes
    CGageUsb m_gageUsb;
    std::string m_strMediaText;   // combo 1088 as shown
    std::string m_strFolderText;  // combo 1083 as shown
    int m_bScreenCapture = 0;     // set only while a screen capture runs

private:
    struct ListStore;

    // The PC data folder and the media this session started with: a write of Settings.ini that
    // fails at the close is told only for a value the user changed.
    std::string m_strStartHostDir;
    std::string m_strStartMedia;

    void ApplyHostSelectionRule(int item);
    void ShowMediaAndFolderCombos();
    gaugelink::usb::GaugeFolderChoice FolderChoice() const;
    void SetProgressRange(int lower, int upper);
    void SetProgress(int pos);
    void ReportHostFileProblem(const std::string& path);
    std::string HostPath(const std::string& name) const;
    // One file of OnTransferToHost: true when it was saved.
    bool ReadOneGageFile(const std::string& name);
    // Why a name from the gauge's listing cannot be saved in the PC folder (through the
    // language table); empty when it can.
    std::string RefusedNameReason(const std::string& name);
    // Why a name with nothing before its first "." is neither read nor written.
    std::string FolderNameReason();
    // One file of OnTransferToGage. False when the whole operation ends (bad name, PC file);
    // `sent` tells whether the file went through (a name with nothing before its first "." is
    // not sent, and the operation goes on).
    bool SendOneHostFile(const std::string& name, gaugelink::transfer::TransferDebugLog& debug, bool& sent);

    // The connection of the page, and its only record: whether it holds the gauge open, and
    // whether the gauge of the last connection has /dev and /sd (NewModelGauge).
    gaugelink::usb::GaugeConnection m_link{m_gageUsb};
    std::unique_ptr<ListStore> m_gageEntries;
    std::unique_ptr<ListStore> m_hostEntries;
};
