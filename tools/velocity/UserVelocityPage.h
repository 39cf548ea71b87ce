// The "User Velocity" page: reads the gauge's two user velocities with their units and writes
// them back. Each press opens the gauge, exchanges its commands and resets and closes the link,
// so another page can use the gauge between two presses.
#pragma once

#include <string>

#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "platform/ui/PropertySheet.h"

class CUserVelocity : public platform::ui::PropertyPage {
public:
    CUserVelocity();
    ~CUserVelocity() override;

    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnBnClickedGetUserVelocity();
    void OnBnClickedSetUserVelocity();

    // Finds and opens the gauge when not connected; whether it is connected now.
    bool OpenUsb();
    // Resets and closes the link when connected.
    void CloseUsb();
    // Drops what the gauge still had to say.
    void DrainUsb();
    // The reply to "get user"; empty when the command could not be written.
    std::string GetUserVelocity(const std::string& name, const std::string& units);
    // Sends "set user" and drops the reply; 0, or -1 when the command could not be written.
    int SetUserVelocity(const std::string& name, const std::string& velocity,
                        const std::string& units);

    std::string m_strUnits1, m_strUnits2;
    std::string m_strVelocity1, m_strVelocity2;

private:
    // Steps 1 to 3 of both buttons: the controls into the members, the link opened (and
    // drained); false after the open message when no gauge could be opened.
    bool BeginPress();
    std::string Exchange(const std::string& command, bool* written);

    CGageUsb m_gageUsb;
    gaugelink::usb::GaugeConnection m_link{m_gageUsb};
};
