/*
 * Runs the Get and Set buttons of a page with two velocity fields and two unit lists. Both
 * handlers take the same path: BeginPress copies the controls into the string members and opens
 * the link, the commands pass through Exchange, CloseUsb ends the link and UpdateData(false) shows
 * the members again. Those members are the only source of the command texts, so they must be
 * loaded before a command is built.
 */
#include "tools/velocity/UserVelocityPage.h"

#include "gaugelink/usb/UsbLinkServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Host.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"
#include "tools/velocity/UserVelocityExchange.h"

using namespace platform::ui;
using namespace tools::velocity;

namespace {
const char* const kUnits[] = {"in/us", "m/s"};
}  // namespace

CUserVelocity::CUserVelocity() : PropertyPage(IDD_USER_VELOCITY_PAGE) {}

CUserVelocity::~CUserVelocity() { CloseUsb(); }

const MessageMap& CUserVelocity::GetMessageMap() const {
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::Clicked, IDC_UV_BTN_GET, &CUserVelocity::OnBnClickedGetUserVelocity),
            Handle(Notify::Clicked, IDC_UV_BTN_SET, &CUserVelocity::OnBnClickedSetUserVelocity),
        });
    return map;
}

void CUserVelocity::DoDataExchange(DataExchange& dx) {
    // The units travel as text rather than as an index because that text goes unchanged into the
    // command, as in "get user velocity1 in/us".
    dx.ComboText(IDC_UV_COMBO_UNITS1, m_strUnits1);
    dx.ComboText(IDC_UV_COMBO_UNITS2, m_strUnits2);
    dx.Text(IDC_UV_EDIT_VELOCITY1, m_strVelocity1);
    dx.Text(IDC_UV_EDIT_VELOCITY2, m_strVelocity2);
}

bool CUserVelocity::OnInitDialog() {
    PropertyPage::OnInitDialog();
    SetFocus(IDC_UV_BTN_GET);
    shell::ShowLogo(*this, IDC_TOOLS_LOGO);
    shell::SetCaptions(*this, {
                                  {shell::kWindowText, 275},
                                  {IDC_UV_LABEL_VELOCITY1, 276},
                                  {IDC_UV_LABEL_VELOCITY2, 277},
                                  {IDC_UV_LABEL_UNITS1, 278},
                                  {IDC_UV_LABEL_UNITS2, 279},
                                  {IDC_UV_BTN_GET, 280},
                                  {IDC_UV_BTN_SET, 281},
                              });
    for (int id : {IDC_UV_COMBO_UNITS1, IDC_UV_COMBO_UNITS2}) {
        if (auto* combo = GetControl<ComboBoxControl>(id)) {
            combo->ResetContent();
            for (const char* units : kUnits) combo->AddString(units);
            combo->SetCurSel(0);
        }
    }
    m_strVelocity1.clear();
    m_strVelocity2.clear();
    // The fields are emptied directly because nothing after the clearing of the members copies
    // them to the screen.
    SetDlgItemText(IDC_UV_EDIT_VELOCITY1, "");
    SetDlgItemText(IDC_UV_EDIT_VELOCITY2, "");
    CloseUsb();
    return true;
}

bool CUserVelocity::OpenUsb() { return m_link.Connect(); }

void CUserVelocity::CloseUsb() { m_link.Disconnect(); }

void CUserVelocity::DrainUsb() { m_link.Drain(); }

std::string CUserVelocity::Exchange(const std::string& command, bool* written) {
    const VelocityReply reply = VelocityExchange(m_link, command);
    *written = reply.written;
    // The message appears once per failed command, so callers need not report it again; the empty
    // text returned then fails SplitVelocityReply.
    if (!reply.written)
        GetKtrvApp()->LookupMessageText("IDS_ERR_USBSEND", IDS_UV_ERR_USBSEND, MB_ICONHAND);
    return reply.text;
}

std::string CUserVelocity::GetUserVelocity(const std::string& name, const std::string& units) {
    bool written = false;
    return Exchange(GetUserVelocityCommand(name, units), &written);
}

int CUserVelocity::SetUserVelocity(const std::string& name, const std::string& velocity,
                                   const std::string& units) {
    bool written = false;
    Exchange(SetUserVelocityCommand(name, velocity, units), &written);
    // 0 tells only that the command was written; what the gauge answered is not looked at.
    return written ? 0 : -1;
}

bool CUserVelocity::BeginPress() {
    // Comes before the connection attempt, so that when it fails the handler's closing
    // UpdateData(false) puts back what the user typed.
    UpdateData(true);
    if (!m_link.Connected()) {
        OpenUsb();
        // Leftover packets would otherwise be read as the answer to the first command.
        DrainUsb();
    }
    if (m_link.Connected()) return true;
    GetKtrvApp()->ShowMessage(gaugelink::usb::UsbOpenFailureMessage(), MB_ICONHAND);
    return false;
}

void CUserVelocity::OnBnClickedGetUserVelocity() {
    {
        WaitCursor wait;
        if (BeginPress()) {
            const std::string reply1 = GetUserVelocity(kVelocity1, m_strUnits1);
            const std::string reply2 = GetUserVelocity(kVelocity2, m_strUnits2);
            // The slots hold references, so assigning slot.velocity changes the page's member
            // although the slot itself is const.
            const struct {
                const std::string& reply;
                std::string& velocity;
                int combo;
            } slots[] = {{reply1, m_strVelocity1, IDC_UV_COMBO_UNITS1},
                         {reply2, m_strVelocity2, IDC_UV_COMBO_UNITS2}};
            for (const auto& slot : slots) {
                std::string value, unit;
                // An empty or blank-less reply leaves this velocity and its unit list alone, and
                // the other slot is still handled.
                if (!SplitVelocityReply(slot.reply, value, unit)) continue;
                slot.velocity = value;
                if (auto* combo = GetControl<ComboBoxControl>(slot.combo))
                    combo->SelectString(-1, unit);
            }
        }
        CloseUsb();
    }
    UpdateData(false);
}

void CUserVelocity::OnBnClickedSetUserVelocity() {
    {
        WaitCursor wait;
        if (BeginPress()) {
            // An empty field would leave the command without a value; with "0" it reads "set user
            // velocity1 0 in/us", and the field shows the 0 afterwards.
            if (m_strVelocity1.empty()) m_strVelocity1 = "0";
            if (m_strVelocity2.empty()) m_strVelocity2 = "0";
            SetUserVelocity(kVelocity1, m_strVelocity1, m_strUnits1);
            // Sent even when the first command failed, as the result of neither is checked here.
            SetUserVelocity(kVelocity2, m_strVelocity2, m_strUnits2);
        }
        CloseUsb();
    }
    UpdateData(false);
}
