/*
 * Lets the user pick a firmware image and sends it to the gauge over USB. The first bytes of the
 * image decide the route: a one-step image goes out directly, any other waits until a loader,
 * chosen by the gauge's USB ids, has been sent and given time to start. Each stage looks the gauge
 * up again with its own USB object and opens its own debug file. The page hands itself to the
 * block transfer as its view, so progress and status from there reach the same controls. Status
 * text is only stored at first and appears at the next Refresh.
 */
#include "gaugelink/upgrade/DownloadBinPage.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "gaugelink/usb/UsbLinkServices.h"
#include "platform/base/Format.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Host.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;
using namespace gaugelink::upgrade;

namespace {

constexpr int kDefaultPauseAfterLoaderMs = 10000;
constexpr int kPauseBeforeFirstBlockMs = 10000;

std::string Text(const char* key, int resource) {
    return GetKtrvApp()->GetMessageText(key, resource);
}

void ShowUsbOpenFailure() {
    GetKtrvApp()->ShowMessage(gaugelink::usb::UsbOpenFailureMessage(), MB_ICONERROR);
}

void ShowOpenFailure(const std::string& path) {
    GetKtrvApp()->LookupMessageText("IDS_ERR_FILEOPEN", IDS_SHELL_ERR_FILEOPEN, MB_ICONERROR,
                                    " " + path);
}

// A UI text, or its English default when the language left it empty.
std::string UiLine(int number, const char* english) {
    const std::string& text = GetKtrvApp()->UiText(number);
    // The line end is added to either text, so OnSetActive can join the lines with a plain +.
    return (text.empty() ? std::string(english) : text) + "\n";
}

// Size of an image file; 0 when it does not exist or is no regular file.
long ImageSize(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<long>(st.st_size);
}

// Size of an open image: seek to the end, read the position, rewind.
long StreamSize(std::FILE* f) {
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    // DownloadBootloader reads the image straight after this call, so the position has to be back
    // at the first byte.
    std::rewind(f);
    // ftell gives -1 on failure; callers get 0 instead of a negative length.
    return size < 0 ? 0 : size;
}

// Owns the stream of an image, so that each early return of a stage closes it. It cannot be
// copied, as two owners would close the same stream twice. get() is null when the file did not
// open, and the stages test that before they read.
class ImageFile {
public:
    explicit ImageFile(const std::string& path) : f_(platform::OpenRegularFileStream(path)) {}
    ~ImageFile() { Close(); }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    std::FILE* get() const { return f_; }
    void Close() {
        if (f_) std::fclose(f_);
        // Clearing the pointer lets a stage close the file early and the destructor run afterwards
        // without a second fclose.
        f_ = nullptr;
    }

private:
    std::FILE* f_;
};

std::string DebugLineConnected(std::uint16_t vendor, std::uint16_t product) {
    return platform::FormatC("Connected Device: VID = %x, PID = %x\n", vendor, product);
}

std::string DebugLinesBeforeStreaming(bool talvo, bool ready, std::uint16_t vendor,
                                      std::uint16_t product) {
    // The last value of the first line is a fixed 1 because both callers get here only once the
    // download goes ahead. The second line names the product before the vendor, the reverse of
    // DebugLineConnected.
    return platform::FormatC("bIsVidPidTalvo = %d, bIsTalvoReady = %d, bOkToDownloadFile = %d\n",
                             talvo ? 1 : 0, ready ? 1 : 0, 1) +
           platform::FormatC("starting to download file...PID = %x, VID = %x\n", product, vendor);
}

}  // namespace

CDownloadBinPage::CDownloadBinPage() : PropertyPage(IDD_DOWNLOADBIN_PAGE) {}

// Gives back a wait cursor that is still on; otherwise the call does nothing.
CDownloadBinPage::~CDownloadBinPage() { WaitCursorOff(); }

const MessageMap& CDownloadBinPage::GetMessageMap() const {
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_BTN_SELECT_FILE, &CDownloadBinPage::OnSelectFile),
            Handle(Notify::Clicked, IDC_BTN_DOWNLOAD, &CDownloadBinPage::OnStartDownload),
        });
    return map;
}

// Used in both directions: UpdateData(true) at the start of a handler fetches the path from its
// box, and Refresh sends path and status out to the window.
void CDownloadBinPage::DoDataExchange(DataExchange& dx) {
    dx.Text(IDC_EDIT_DOWNLOAD_FILE, m_strFilePath);
    dx.Text(IDC_STATIC_DOWNLOAD_STATUS, m_strStatus);
}

bool CDownloadBinPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    CKTRV42AppApp& app = *GetKtrvApp();
    shell::ShowLogo(*this, IDC_GAUGELINK_LOGO);

    m_strStatus.clear();
    // OnSelectFile enables the button once a file is chosen.
    EnableControl(IDC_BTN_DOWNLOAD, false);
    EnableControl(IDC_COMBO_GAGE_MODEL, false);
    ShowControl(IDC_COMBO_GAGE_MODEL, false);
    ShowControl(IDC_LABEL_GAGE_MODEL, false);

    shell::SetCaptions(*this, {{shell::kWindowText, 113},
                               {IDC_BTN_SELECT_FILE, 114},
                               {IDC_LABEL_GAGE_MODEL, 115},
                               {IDC_LABEL_DOWNLOAD_FILE, 116},
                               {IDC_BTN_DOWNLOAD, 121},
                               {IDC_LABEL_DOWNLOAD_PROGRESS, 122},
                               {IDC_LABEL_DOWNLOAD_STATUS, 123},
                               {IDC_STATIC_DOWNLOAD_STATUS, 124}});

    // The instruction texts come from Language.ini: only the safe formatter fills them, and a
    // placeholder beyond the gauge names given comes out empty.
    const std::string& name = app.m_strGageName;
    const std::string instructions = platform::FormatMessage(app.UiText(117), {name, name, name}) +
                                     "\n" + platform::FormatMessage(app.UiText(118), {name, name}) +
                                     "\n" + platform::FormatMessage(app.UiText(119), {name, name}) +
                                     "\n" + platform::FormatMessage(app.UiText(120), {});
    SetDlgItemText(IDC_STATIC_USER_INSTRUCTIONS, instructions);

    // The model list stays hidden and disabled: its choice changes nothing.
    if (auto* combo = GetControl<ComboBoxControl>(IDC_COMBO_GAGE_MODEL)) {
        combo->ResetContent();
        // The second and third model count only when there is a first, so index 0 exists when it
        // is selected below.
        if (!app.m_strGageModel1.empty()) {
            combo->AddString(app.m_strGageModel1);
            if (!app.m_strGageModel2.empty()) combo->AddString(app.m_strGageModel2);
            if (!app.m_strGageModel3.empty()) combo->AddString(app.m_strGageModel3);
            combo->SetCurSel(0);
        }
    }
    Refresh();
    return true;
}

bool CDownloadBinPage::OnSetActive() {
    SetProgressRange(0, 0);
    SetProgressPos(0);
    m_strStatus.clear();
    // Each activation disables the button again, so after coming back to the page a file has to be
    // picked once more.
    EnableControl(IDC_BTN_DOWNLOAD, false);

    {
        // The block ends the life of this USB object before a download makes its own. Only the ids
        // are read here; the device is not opened.
        CGageUsb usb;
        if (struct usb_device* dev = gaugelink::usb::FindGauge(usb, gaugelink::usb::BootloaderModeIds)) {
            const std::uint16_t vendor = dev->descriptor.idVendor;
            const std::uint16_t product = dev->descriptor.idProduct;
            // Vendor 0x237A with product 0x1001 gets texts 128 to 130. Product 0x9010 gets 125 to
            // 127 whatever its vendor, while 0x1000 and 0x2000 need vendor 0x237A for them. With
            // other ids, or no gauge, the instructions already on the page stay.
            if (vendor == 0x237A && product == 0x1001) {
                SetDlgItemText(
                    IDC_STATIC_USER_INSTRUCTIONS,
                    UiLine(128, "1. Make sure TALVO-Pro is plugged into the PC via USB.") +
                        UiLine(129,
                               "2. Make sure TALVO-Pro is on (not in battery "
                               "charge screen).") +
                        UiLine(130, "3. Click on Start Download."));
            } else if (product == 0x9010 ||
                       (vendor == 0x237A && (product == 0x1000 || product == 0x2000))) {
                SetDlgItemText(IDC_STATIC_USER_INSTRUCTIONS,
                               UiLine(125, "1. Make sure TALVO 9 is plugged into the PC via USB.") +
                                   UiLine(126,
                                          "2. Make sure TALVO 9 is on (not in battery charge "
                                          "screen).") +
                                   UiLine(127, "3. Click on Start Download."));
            }
        }
    }
    Refresh();
    return PropertyPage::OnSetActive();
}

void CDownloadBinPage::OnSelectFile() {
    UpdateData(true);
    CKTRV42AppApp& app = *GetKtrvApp();
    // The last assignment that applies wins: the folder of an earlier download, then the host
    // folder, then "data" under the current folder.
    std::string folder = platform::JoinPath(platform::GetCurrentFolder(), "data");
    if (!app.m_strHostDirPath.empty()) folder = app.m_strHostDirPath;
    if (!app.m_strDownloadDirPath.empty()) folder = app.m_strDownloadDirPath;

    FileDialogOptions options;
    options.title = Text("IDS_STR_FILESELECTTITLE", IDS_UPG_STR_FILESELECTTITLE);
    options.filter = "Binary Files (*.bin)|*.bin||";
    options.initialFolder = folder;
    const std::optional<std::string> chosen = GetHost().ChooseOpenFile(options);

    // Cancel clears an earlier choice, so Start Download needs a new one.
    m_strFilePath = chosen ? *chosen : std::string();
    SetDlgItemText(IDC_EDIT_DOWNLOAD_FILE, m_strFilePath);
    EnableControl(IDC_BTN_DOWNLOAD, !m_strFilePath.empty());

    if (!m_strFilePath.empty()) {
        // With one kind of separator a single rfind finds the end of the folder. "C:\fw\a.bin"
        // becomes "C:/fw/a.bin", the last slash is at 5 and "C:/fw" is stored.
        const std::string path = platform::ToForwardSlashes(m_strFilePath);
        const std::size_t slash = path.rfind('/');
        // A slash at 0 is left out because the text before it is empty and would store an empty
        // folder.
        if (slash != std::string::npos && slash != 0) {
            if (!app.WriteDownloadDirPath(path.substr(0, slash)))
                app.TellSettingsNotWritten(
                    "The folder of the chosen file is kept for this session only: the next "
                    "choice of a file opens there, the next start does not.");
        }
    }
    Refresh();
}

// Opens and closes a stream of its own, so the stage that follows starts with a fresh one. A file
// that cannot be opened counts as not one-step.
bool CDownloadBinPage::IsOneStepImage(const std::string& path) {
    std::FILE* f = platform::OpenRegularFileStream(path);
    if (!f) return false;
    const ImageHead head = ReadImageHead(f);
    std::fclose(f);
    return head != ImageHead::Other;
}

int CDownloadBinPage::PauseAfterLoaderMs(int setting) {
    return setting > 0 ? setting : kDefaultPauseAfterLoaderMs;
}

void CDownloadBinPage::OnStartDownload() {
    // A cut upgrade leaves the gauge with part of its firmware: a close of the window meanwhile
    // waits, as the rest of the user's input does, and acts once the upgrade has ended.
    const gaugelink::usb::ClosesWait uncut;
    UpdateData(true);
    if (IsOneStepImage(m_strFilePath)) {
        DownloadImage(m_strFilePath);
        return;
    }
    // The firmware stage relies on a running loader, so nothing more is sent when this stage
    // reports a failure.
    if (DownloadBootloader() != 0) return;

    SetStatus(Text("IDS_STATUS_BOOTLOADERCOMPLETE", IDS_UPG_STATUS_BOOTLOADERCOMPLETE));
    Refresh();
    {
        // The gauge starts its loader and comes back on the bus.
        WaitCursor wait;
        gaugelink::usb::WaitKeepingWindowsPainted(
            PauseAfterLoaderMs(GetKtrvApp()->m_nWaitAfterMorvBootDownload));
    }
    // The USB object of the loader stage is gone by now; this stage searches for the gauge again,
    // as it has left the bus and come back.
    DownloadFirmware(m_strFilePath);
}

// Sends the loader as a plain stream of pieces, without the block transfer that the other two
// stages use.
int CDownloadBinPage::DownloadBootloader() {
    CKTRV42AppApp& app = *GetKtrvApp();
    CGageUsb usb;
    struct usb_device* dev = gaugelink::usb::FindGauge(usb, gaugelink::usb::BootloaderModeIds);
    if (!dev) {
        ShowUsbOpenFailure();
        return -1;
    }
    const std::uint16_t vendor = dev->descriptor.idVendor;
    const std::uint16_t product = dev->descriptor.idProduct;
    // The ids pick the table row, which gives the image name, the endpoint and whether an update
    // request comes first. A gauge without a row is reported like a gauge that is not there.
    const LoaderImageEntry* entry = FindLoaderImage(vendor, product);
    if (!entry) {
        ShowUsbOpenFailure();
        return -1;
    }
    // The loader comes from the program's working folder; the user's chosen file plays no part in
    // this stage.
    const std::string imagePath = platform::JoinPath(app.m_strWorkingDir, entry->imageName);

    UpgradeDebugFile debug;
    debug.Open(app.m_nDebug, app.m_strDefaultDataDir, "debug.log");
    debug.Line(DebugLineConnected(vendor, product));
    debug.Line(platform::FormatC("First file for download = %s\n", imagePath.c_str()));

    // A missing, empty or irregular file is passed on as an empty path, for the null check below
    // to catch.
    ImageFile image(ImageSize(imagePath) > 0 ? imagePath : std::string());
    if (!image.get()) {
        app.LookupMessageText("IDS_ERR_SELECTBINFILE", IDS_UPG_ERR_SELECTBINFILE, MB_ICONERROR);
        debug.Close();
        Refresh();
        return -1;
    }

    // Stays -1 until streaming starts, so a device that does not open or an update request that is
    // not answered with ready ends as a failure.
    int result = -1;
    long total = 0;
    WaitCursorOn();
    if (usb.Open(dev) == 0) {
        bool ready = false;
        // A gauge that needs no update request streams at once. For the others the outcome of the
        // request decides, and ready also goes into the debug file.
        bool go = true;
        if (entry->updateRequest) {
            ready = UpdateRequest(usb, "update", debug);
            go = ready;
        }
        if (go) {
            debug.Line(DebugLinesBeforeStreaming(entry->updateRequest, ready, vendor, product));
            const long size = StreamSize(image.get());
            SetProgressRange(0, static_cast<int>(size));
            const char* sendingLine = entry->dataEndpoint == 0x06
                                          ? "Sending file content to EP 0x06\n"
                                          : "Sending file content to EP 0x01\n";
            char piece[kLoaderPieceSize];
            long bytesRead = 0;
            // From here on, only a write that fails before kLoaderRebootBytes have gone out sets
            // the result back to -1.
            result = 0;
            while (bytesRead < size) {
                // The last piece is shorter when the size is no multiple of kLoaderPieceSize, so k
                // and not the buffer size goes to Write.
                const std::size_t k = std::fread(piece, 1, sizeof piece, image.get());
                // Without this the loop would not end if the file gave fewer bytes than its
                // measured size, as bytesRead would stop growing.
                if (k == 0) break;
                bytesRead += static_cast<long>(k);
                const int written = usb.Write(entry->dataEndpoint, piece, static_cast<int>(k));
                debug.Line(sendingLine);
                if (written < 0) {
                    // Late in the image the gauge may already be restarting into the loader:
                    // then the failed write counts as the end of the stream.
                    if (total < kLoaderRebootBytes) {
                        SetStatus(Text("IDS_STATUS_UPGRADEFAILED", IDS_UPG_STATUS_UPGRADEFAILED));
                        result = -1;
                    }
                    break;
                }
                // total adds up what the writes reported and feeds the restart test above;
                // bytesRead counts what came from the file and drives the loop and the bar. A
                // piece whose write failed is in bytesRead but not in total.
                total += written;
                SetStatus(platform::FormatC("Sent %ld bytes", bytesRead));
                SetProgressPos(static_cast<int>(bytesRead));
                Refresh();
            }
        }
    }
    // A failed open and a refused request come through here too, with a total of 0, so the debug
    // file, device, cursor and image are released in one place.
    debug.Line(platform::FormatC("Total sent bytes = %ld\n", total));
    debug.Close();
    // The loader takes over the device: it is closed without a reset.
    usb.Close();
    WaitCursorOff();
    image.Close();
    Refresh();
    return result;
}

void CDownloadBinPage::DownloadFirmware(const std::string& path) {
    CKTRV42AppApp& app = *GetKtrvApp();
    if (path.empty()) {
        Refresh();
        return;
    }
    // Size 0 covers a missing file, an empty one and a folder, and is caught before the cursor or
    // the gauge is touched.
    if (ImageSize(path) == 0) {
        ShowOpenFailure(path);
        SetStatus(Text("IDS_STATUS_UPGRADEFAILED", IDS_UPG_STATUS_UPGRADEFAILED));
        Refresh();
        return;
    }
    SetStatus(platform::FormatC("Downloading file %s", path.c_str()));
    Refresh();
    // From here on each early return has to turn the cursor off again, directly or through
    // GiveUpDevice.
    WaitCursorOn();

    ImageFile image(path);
    // Still needed after the size test: a file without read permission has a size but does not
    // open.
    if (!image.get()) {
        WaitCursorOff();
        ShowOpenFailure(path);
        SetStatus(Text("IDS_STATUS_UPGRADEFAILED", IDS_UPG_STATUS_UPGRADEFAILED));
        Refresh();
        return;
    }
    SetProgressPos(0);
    Refresh();

    CGageUsb usb;
    struct usb_device* dev = gaugelink::usb::FindGauge(usb, gaugelink::usb::BootloaderModeIds);
    UpgradeDebugFile debug;
    debug.Open(app.m_nDebug, app.m_strDefaultDataDir, "debug2.log");
    // dev may be null here. The test for it comes after the debug lines, so that the file name is
    // logged even when no gauge is found.
    if (dev) debug.Line(DebugLineConnected(dev->descriptor.idVendor, dev->descriptor.idProduct));
    debug.Line(platform::FormatC("Second file for download = %s\n", path.c_str()));
    if (!dev) {
        WaitCursorOff();
        ShowUsbOpenFailure();
        SetStatus(Text("IDS_STATUS_UPGRADEFAILED", IDS_UPG_STATUS_UPGRADEFAILED));
        debug.Close();
        Refresh();
        return;
    }
    if (usb.Open(dev) != 0) {
        GiveUpDevice(usb, debug);
        return;
    }
    BlockTransferSetup setup;
    // The setup only borrows the stream. image keeps it and closes it when this method returns, so
    // it has to outlive the transfer.
    setup.image = image.get();
    setup.size = StreamSize(image.get());
    setup.path = path;
    setup.blockLimit = kFirmwareBlockLimit;
    // Taken from the gauge as found in this stage, not from the ids the loader stage saw.
    setup.dataEndpoint = gaugelink::usb::LoaderDataEndpoint(dev->descriptor.idProduct);
    BlockTransfer(usb, setup, *this, debug);
}

// The gauge is looked up before the file is checked, so a missing gauge is the first thing
// reported.
void CDownloadBinPage::DownloadImage(const std::string& path) {
    CKTRV42AppApp& app = *GetKtrvApp();
    CGageUsb usb;
    struct usb_device* dev = gaugelink::usb::FindGauge(usb, gaugelink::usb::BootloaderModeIds);
    if (!dev) {
        ShowUsbOpenFailure();
        return;
    }
    const std::uint16_t vendor = dev->descriptor.idVendor;
    const std::uint16_t product = dev->descriptor.idProduct;
    // Only gauges of this vendor are asked to enter update mode; others go straight to the pause
    // and the blocks.
    const bool updateNeeded = vendor == 0x237A;

    UpgradeDebugFile debug;
    debug.Open(app.m_nDebug, app.m_strDefaultDataDir, "debug.log");
    debug.Line(DebugLineConnected(vendor, product));
    debug.Line(platform::FormatC("First file for download = %s\n", path.c_str()));

    if (path.empty()) {
        debug.Close();
        Refresh();
        return;
    }
    ImageFile image(ImageSize(path) > 0 ? path : std::string());
    if (!image.get()) {
        ShowOpenFailure(path);
        SetStatus(Text("IDS_STATUS_UPGRADEFAILED", IDS_UPG_STATUS_UPGRADEFAILED));
        debug.Close();
        Refresh();
        return;
    }

    WaitCursorOn();
    if (usb.Open(dev) != 0) {
        usb.Close();
        WaitCursorOff();
        debug.Close();
        Refresh();
        return;
    }
    bool ready = false;
    if (updateNeeded) {
        // The head is read again because IsOneStepImage tells only yes or no. A Tipa head asks for
        // "update_ubl", the other kinds for "update".
        const bool tipa = ReadImageHead(image.get()) == ImageHead::Tipa;
        ready = UpdateRequest(usb, tipa ? "update_ubl" : "update", debug);
        if (!ready) {
            GiveUpDevice(usb, debug);
            return;
        }
    }
    debug.Line(DebugLinesBeforeStreaming(updateNeeded, ready, vendor, product));
    // The updater needs this long before it takes "init".
    gaugelink::usb::WaitKeepingWindowsPainted(kPauseBeforeFirstBlockMs);

    BlockTransferSetup setup;
    setup.image = image.get();
    // Has to follow the head check above, which read from this same stream: StreamSize puts it
    // back to the first byte.
    setup.size = StreamSize(image.get());
    setup.path = path;
    // This limit and the one in DownloadFirmware are the main difference between the two setups;
    // the rest is filled alike.
    setup.blockLimit = kOneStepBlockLimit;
    setup.dataEndpoint = gaugelink::usb::LoaderDataEndpoint(product);
    BlockTransfer(usb, setup, *this, debug);
}

// Resets the device, unlike the end of DownloadBootloader, where a loader is taking over and a
// reset would disturb it. The caller returns right after this, and its ImageFile closes the image.
void CDownloadBinPage::GiveUpDevice(CGageUsb& usb, gaugelink::upgrade::UpgradeDebugFile& debug) {
    usb.Reset();
    usb.Close();
    WaitCursorOff();
    debug.Close();
    Refresh();
}

// ---- Stage view ----------------------------------------------------------------------------

void CDownloadBinPage::SetStatus(const std::string& status) { m_strStatus = status; }

// Range and position act on the bar at once, while a status text waits for Refresh. Without the
// control the call does nothing.
void CDownloadBinPage::SetProgressRange(int lower, int upper) {
    if (auto* bar = GetControl<ProgressControl>(IDC_PROGRESS_DOWNLOAD))
        bar->SetRange32(lower, upper);
}

void CDownloadBinPage::SetProgressPos(int pos) {
    if (auto* bar = GetControl<ProgressControl>(IDC_PROGRESS_DOWNLOAD)) bar->SetPos(pos);
}

// The check lets a stage run before the window exists or after it is gone. Since all fields go out
// together, the path box is rewritten as well.
void CDownloadBinPage::Refresh() {
    if (IsWindowCreated()) UpdateData(false);
}

// The flag allows one BeginWaitCursor at a time, so a second call while the cursor is on adds none
// and a single WaitCursorOff is enough.
void CDownloadBinPage::WaitCursorOn() {
    if (m_bWaitCursor || !HasHost()) return;
    GetHost().BeginWaitCursor();
    m_bWaitCursor = true;
}

void CDownloadBinPage::WaitCursorOff() {
    if (!m_bWaitCursor) return;
    if (HasHost()) GetHost().EndWaitCursor();
    // Cleared even when the host is gone, so a later call, such as the destructor's, does not end
    // the cursor twice.
    m_bWaitCursor = false;
}
