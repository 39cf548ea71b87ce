// CGageUsb against the gauge emulator: finding, opening, reads, writes with stall retries,
// reset and close, and the message shown when the gauge cannot be opened.
#include <cstring>

#include <cerrno>

#include "app/UsbLink.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "shell/KTRV42App.h"
#include "tests/gaugelink/usb/UsbTestSupport.h"

namespace {

using gaugelink::usb::NormalModeIds;

// Returns nullptr when no normal-mode gauge is on the bus, and CGageUsb::Open counts that as a
// failed open. Tests call this again after a reset or replug, because a device pointer from an
// earlier enumeration can no longer be opened.
struct usb_device* FindNormal(CGageUsb& usb) {
    return gaugelink::usb::FindGauge(usb, NormalModeIds);
}

TEST_F(UsbTest, ListingBehindADecoyReadsLinesEndPacketThenTimesOut) {
    emu.AddDevice(0x1234, 0x5678);
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "PIPE1.CSV", "x", "LINEAR", "12/18/2026 09:45:00");

    CGageUsb usb;
    struct usb_device* dev = FindNormal(usb);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->descriptor.idProduct, 0x7B15);
    ASSERT_EQ(usb.Open(dev), 0);
    const std::string command = "dir /dev/datalog";
    // Write returns the number of bytes sent: "dir " is 4 and "/dev/datalog" is 12, so 16.
    EXPECT_EQ(usb.Write(0x02, command.data(), static_cast<int>(command.size())), 16);

    // One byte more than the 64 asked for, because Read puts a NUL behind the bytes it copies.
    char packet[65];
    // The listing line counts 10 for "PIPE1.CSV,", 7 for "LINEAR,", 20 for the date and time with
    // its comma, and 2 for the line end: 39.
    ASSERT_EQ(usb.Read(0x82, packet, 64), 39);
    EXPECT_STREQ(packet, "PIPE1.CSV,LINEAR,12/18/2026 09:45:00,\r\n");
    ASSERT_EQ(usb.Read(0x82, packet, 64), 2);
    EXPECT_EQ(std::string(packet, 2), "\xFF\xFF");
    EXPECT_EQ(usb.Read(0x82, packet, 64), -1);
    EXPECT_EQ(clock.NowMicroseconds(), 1000 * 1000);  // exactly the one time-out
    usb.Reset();
    usb.Close();

    // The log fixes the order of calls as well as their results. The decoy is device 002, so the
    // gauge opens as 001/003. Read turns the driver's -110 (timed out) into -1. After the reset
    // the device is gone, so releasing the interface gives -19 (no such device), and Close must
    // still go on to usb_close or the handle would leak.
    EXPECT_EQ(emu.LogText(),
              "0.000 usb_find_devices -> 2\n"
              "0.000 usb_open 001/003 ffff:7b15 -> 0\n"
              "0.000 usb_set_configuration 1 -> 0\n"
              "0.000 usb_claim_interface 0 -> 0\n"
              "0.000 usb_bulk_write ep=0x02 len=16 timeout=5000 \"dir /dev/datalog\" -> 16\n"
              "0.000 usb_bulk_read ep=0x82 len=64 timeout=1000 "
              "\"PIPE1.CSV,LINEAR,12/18/2026 09:45:00,\\r\\n\" -> 39\n"
              "0.000 usb_bulk_read ep=0x82 len=64 timeout=1000 \"\\xff\\xff\" -> 2\n"
              "1000.000 usb_bulk_read ep=0x82 len=64 timeout=1000 \"\" -> -110\n"
              "1000.000 usb_reset -> 0\n"
              "1000.000 usb_release_interface 0 -> -19\n"
              "1000.000 usb_close -> 0\n");
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(UsbTest, FirstMatchInBusOrderWinsAmongGauges) {
    // Bus 2 is enumerated after bus 1 whatever the order the devices were plugged in.
    emu.AddNewModelGauge(0x237A, 0x1000, 2);
    // Added second but on bus 1, so it is enumerated ahead of the new model on bus 2 and wins.
    emu.AddOldModelGauge(1);
    emu.AddLoaderGauge(0x9001, 1);
    CGageUsb usb;
    struct usb_device* dev = FindNormal(usb);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->descriptor.idProduct, 0x7B15);
    // The same bus searched with the other identities passes over both normal-mode gauges, so a
    // gauge in loader mode is never mistaken for a normal one or the reverse.
    struct usb_device* loader = gaugelink::usb::FindGauge(usb, gaugelink::usb::BootloaderModeIds);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->descriptor.idVendor, 0x0451);
}

TEST_F(UsbTest, EnumerationOrderWinsOverTheOrderOfTheVendors) {
    // The second vendor's gauge comes first on the bus: it is taken, not the first vendor's.
    emu.AddDevice(0xFFFF, 0x1000);  // the second vendor's product under the first vendor
    // The decoy before it pairs one vendor with the other's product. A search that checked vendor
    // and product separately would stop there, and the vendor check below would fail.
    emu.AddNewModelGauge(0x237A, 0x1000);
    emu.AddOldModelGauge();
    CGageUsb usb;
    struct usb_device* dev = FindNormal(usb);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->descriptor.idVendor, 0x237A);
    EXPECT_EQ(dev->descriptor.idProduct, 0x1000);
}

TEST_F(UsbTest, NoMatchingDeviceGivesNone) {
    emu.AddDevice(0xFFFF, 0x1234);  // right vendor, foreign product
    emu.AddDevice(0x237A, 0x7B15);  // products of one vendor do not count for the other
    CGageUsb usb;
    EXPECT_EQ(FindNormal(usb), nullptr);
    // Finding nothing is silent. The user is told when the null result is handed to Open.
    EXPECT_TRUE(services.shown.empty());
}

TEST_F(UsbTest, ReadTimeoutSettingReachesTheRead) {
    struct Case {
        int setting;
        int expectedMs;
    };
    // Zero and negative settings fall back to 1000 ms; a positive one is used as it stands, down
    // to 1 ms.
    for (const Case& c : {Case{0, 1000}, Case{-5, 1000}, Case{250, 250}, Case{1, 1}}) {
        SCOPED_TRACE(c.setting);
        emu.ClearLog();
        // A silent gauge makes the read run to its time-out, so the emulated clock shows the value
        // that was really used.
        emu.AddOldModelGauge().SetSilent(true);
        services.readTimeout = c.setting;
        CGageUsb usb;
        ASSERT_EQ(usb.Open(FindNormal(usb)), 0);
        const std::int64_t before = clock.NowMicroseconds();
        char packet[65];
        EXPECT_EQ(usb.Read(0x82, packet, 64), -1);
        EXPECT_EQ(clock.NowMicroseconds() - before, c.expectedMs * 1000);
        // Taken before Close, so that the last event is still the read.
        const auto events = emu.Events();
        EXPECT_EQ(events.back().args, "ep=0x82 len=64 timeout=" + std::to_string(c.expectedMs));
        usb.Close();
    }
}

TEST_F(UsbTest, ReadCopiesWholePacketsWithTrailingNulAndNoMoreThanTheRoom) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    const std::string full(64, 'A');
    // The explicit length keeps the bytes behind the embedded NUL; without it the string would end
    // at "AB".
    const std::string withNul("AB\0CD", 5);
    gauge.Push(full);
    gauge.Push(withNul);
    gauge.Push("0123456789");
    gauge.Push("");
    CGageUsb usb;
    ASSERT_EQ(usb.Open(FindNormal(usb)), 0);

    char dest[80];
    // The filler shows which bytes Read touched: whatever is still 'x' afterwards was not written.
    std::memset(dest, 'x', sizeof dest);
    ASSERT_EQ(usb.Read(0x82, dest, 64), 64);
    EXPECT_EQ(std::string(dest, 64), full);
    EXPECT_EQ(dest[64], '\0');

    // The result is the packet's length, not that of its text: 5 here, though a C string would end
    // after 2. Callers must use the count for binary data.
    ASSERT_EQ(usb.Read(0x82, dest, 64), 5);
    EXPECT_EQ(std::string(dest, 5), withNul);

    // A caller with room for 4 bytes (and the NUL) gets 4, nothing written past dest[4].
    std::memset(dest, 'x', sizeof dest);
    ASSERT_EQ(usb.Read(0x82, dest, 4), 4);
    EXPECT_EQ(std::string(dest, 5), std::string("0123\0", 5));
    EXPECT_EQ(dest[5], 'x');

    // The "456789" that did not fit into the 4-byte read is lost, as this read already brings the
    // next packet. A result of 0 is a packet without bytes, while a failed read gives -1.
    EXPECT_EQ(usb.Read(0x82, dest, 64), 0);  // an empty packet
    EXPECT_EQ(dest[0], '\0');
}

TEST_F(UsbTest, StalledWritesAreRetriedWithClearHaltUpToFiveAttempts) {
    struct Case {
        int stalls;
        int result;
        int writes;
        int clearHalts;
    };
    // Four stalls: writes 1 to 4 fail, each followed by a clear, and the fifth sends all 7 bytes.
    // Five stalls: the fifth write fails too and its halt is still cleared, so there are 5 clears
    // before Write gives up with -1.
    for (const Case& c : {Case{4, 7, 5, 4}, Case{5, -1, 5, 5}, Case{1, 7, 2, 1}}) {
        SCOPED_TRACE(c.stalls);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        CGageUsb usb;
        ASSERT_EQ(usb.Open(FindNormal(usb)), 0);
        // Drops the events of finding and opening, so that the counts below belong to the one
        // Write.
        emu.ClearLog();
        gauge.StallWrites(c.stalls);
        EXPECT_EQ(usb.Write(0x02, "get thk", 7), c.result);
        int writes = 0, clears = 0;
        for (const auto& e : emu.Events()) {
            writes += e.call == "usb_bulk_write";
            if (e.call == "usb_clear_halt") {
                ++clears;
                // The halt has to be cleared on the endpoint that stalled, the one written to.
                EXPECT_EQ(e.args, "ep=0x02");
            }
        }
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(clears, c.clearHalts);
        usb.Close();
        // The first match on the bus wins, so a gauge left plugged in would be opened by the next
        // case in place of its own.
        gauge.Unplug();
    }
}

TEST_F(UsbTest, OtherWriteErrorsAreNotRetried) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    CGageUsb usb;
    ASSERT_EQ(usb.Open(FindNormal(usb)), 0);
    emu.ClearLog();
    gauge.ForceWriteResult(-EIO);
    EXPECT_EQ(usb.Write(0x02, "get thk", 7), -1);
    // A driver result of 0 is passed on as 0, neither an error nor a reason to retry. The caller
    // has to compare the count with what it meant to send.
    gauge.ForceWriteResult(0);
    EXPECT_EQ(usb.Write(0x02, "get thk", 7), 0);
    EXPECT_EQ(usb.Write(0x02, "", 0), 0);  // a zero-length write is one write of nothing
    // Three calls to Write, three events: a retry or a cleared halt would add more.
    EXPECT_EQ(emu.Events().size(), 3u);
}

TEST_F(UsbTest, OperationsOnAClosedDeviceSendNothing) {
    emu.AddOldModelGauge();
    CGageUsb usb;
    char packet[65];
    EXPECT_EQ(usb.Read(0x82, packet, 64), -1);
    EXPECT_EQ(usb.Write(0x02, "dir", 3), -1);
    // With no device open, Reset, ClearHalt and Close report success, while transfers fail with
    // -1. Clean-up code may therefore call them without asking first whether anything is open.
    EXPECT_EQ(usb.Reset(), 0);
    EXPECT_EQ(usb.ClearHalt(0x02), 0);
    EXPECT_EQ(usb.Close(), 0);
    ASSERT_EQ(usb.Open(FindNormal(usb)), 0);
    EXPECT_EQ(usb.Close(), 0);
    emu.ClearLog();
    EXPECT_EQ(usb.Close(), 0);  // the second close does nothing
    EXPECT_EQ(usb.Write(0x02, "dir", 3), -1);
    EXPECT_EQ(emu.LogText(), "");
}

TEST_F(UsbTest, ClaimFailureClosesTheDeviceAndTheNextConnectSucceeds) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.FailClaim();
    CGageUsb usb;
    EXPECT_EQ(usb.Open(FindNormal(usb)), -1);
    // IsOpen is static because the handle is shared by all CGageUsb objects. A failed claim comes
    // after usb_open has succeeded, so Open must close that handle itself.
    EXPECT_FALSE(CGageUsb::IsOpen());
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].first, "Error in getting interface to USB device");
    EXPECT_EQ(services.shown[0].second, gaugelink::usb::kMessageOk);
    EXPECT_EQ(emu.LeakReport(), "");

    // The emulator refused one claim; this open works because the failed one left no handle or
    // claim behind.
    EXPECT_EQ(usb.Open(FindNormal(usb)), 0);
    EXPECT_EQ(usb.Close(), 0);
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(UsbTest, ConfigurationFailureShowsItsTextAndLeavesNothingOpen) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.FailSetConfiguration();
    // A text supplied by the application under this key is shown in place of the built-in one.
    services.texts = {{"IDS_ERR_USBCONFIG", "Konfiguration fehlgeschlagen"}};
    CGageUsb usb;
    EXPECT_EQ(usb.Open(FindNormal(usb)), -1);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].first, "Konfiguration fehlgeschlagen");
    EXPECT_EQ(emu.OpenHandles(), 0);
}

TEST_F(UsbTest, OpenFailureShowsTheUsbOpenMessageWithErrorIcon) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.FailOpen();
    services.gageName = "TG-9";
    CGageUsb usb;
    EXPECT_EQ(usb.Open(FindNormal(usb)), -1);
    EXPECT_EQ(usb.Open(nullptr), -1);  // no device found counts as a failed open
    ASSERT_EQ(services.shown.size(), 2u);
    EXPECT_EQ(services.shown[0].second, gaugelink::usb::kMessageIconError);
    EXPECT_NE(services.shown[0].first.find("Make sure that TG-9 is ON"), std::string::npos);
}

TEST_F(UsbTest, OpenClosesAHandleStillHeldSoNoClaimLeaks) {
    emu.AddOldModelGauge();
    CGageUsb first;
    ASSERT_EQ(first.Open(FindNormal(first)), 0);
    CGageUsb second;  // a new instance leaves the live handle alone...
    EXPECT_TRUE(CGageUsb::IsOpen());
    ASSERT_EQ(second.Open(FindNormal(second)), 0);  // ...and Open replaces it cleanly
    // Two successful opens leave one handle and one claim, so the first pair was released before
    // the second was taken.
    EXPECT_EQ(emu.OpenHandles(), 1);
    EXPECT_EQ(emu.ClaimedInterfaces(), 1);
}

TEST_F(UsbTest, DestructorClosesTheSharedDevice) {
    emu.AddOldModelGauge();
    {
        CGageUsb opener;
        ASSERT_EQ(opener.Open(FindNormal(opener)), 0);
        // Destroyed first, in reverse order of construction, so it closes a device it did not
        // open. The destructor of opener then finds nothing left to close.
        CGageUsb other;
    }  // either destructor closes it
    EXPECT_FALSE(CGageUsb::IsOpen());
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(UsbTest, AResetGaugeMustBeFoundAgain) {
    emu.AddOldModelGauge();
    CGageUsb usb;
    struct usb_device* dev = FindNormal(usb);
    ASSERT_EQ(usb.Open(dev), 0);
    usb.Reset();
    char packet[65];
    EXPECT_EQ(usb.Read(0x82, packet, 64), -1);
    usb.Close();
    // The reset made the gauge enumerate anew, so dev names a device that no longer exists.
    // Reconnecting after a reset takes a new search, as the next line does.
    EXPECT_EQ(usb.Open(dev), -1);  // the old enumeration is gone
    EXPECT_EQ(usb.Open(FindNormal(usb)), 0);
}

TEST_F(UsbTest, ADisconnectFailsTheTransferAndTheGaugeIsGoneUntilReplugged) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    // Transfers count from 1: the write below is the first and succeeds, the read is the second
    // and fails.
    gauge.DisconnectAtTransfer(2, /*replug=*/true);
    CGageUsb usb;
    ASSERT_EQ(usb.Open(FindNormal(usb)), 0);
    EXPECT_EQ(usb.Write(0x02, "get thk", 7), 7);
    char packet[65];
    EXPECT_EQ(usb.Read(0x82, packet, 64), -1);
    EXPECT_EQ(usb.Write(0x02, "get thk", 7), -1);
    usb.Close();
    ASSERT_NE(FindNormal(usb), nullptr);  // replugged at the next enumeration
    gauge.Unplug();
    EXPECT_EQ(FindNormal(usb), nullptr);
}

TEST_F(UsbTest, OpenRefusedByPermissionsShowsTheOpenMessageAndTracesTheDeviceNode) {
    emu.AddDevice(0x1234, 0x5678);  // a decoy (device 002) ahead of the gauge (003)
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    CGageUsb usb;
    gauge.FailOpen(1, EACCES);
    EXPECT_EQ(usb.Open(FindNormal(usb)), -1);
    gauge.FailOpen(1);  // a failure that says nothing of its reason
    EXPECT_EQ(usb.Open(FindNormal(usb)), -1);
    ASSERT_EQ(services.shown.size(), 2u);
    for (const auto& [text, flags] : services.shown) {
        EXPECT_EQ(text, gaugelink::usb::UsbOpenFailureMessage(services));
        EXPECT_EQ(flags, gaugelink::usb::kMessageIconError);
    }
    // Two opens failed but one line is traced: the failure without an error code adds none. The
    // path is built from bus 001 and device 003.
    EXPECT_EQ(services.traced, std::vector<std::string>{
                                   "USB open failed on /dev/bus/usb/001/003: Permission denied\n"});
}

TEST_F(UsbTest, UsbOpenFailureMessageForms) {
    struct Case {
        const char* message;
        const char* tip;
        const char* expected;
    };
    const Case cases[] = {
        {"", "ignored %s",
         "Error in initializing USB device.\n\nMake sure that RV-42 is ON and is connnected to "
         "USB port of your PC. Unplug and replug USB cable if failure continues."},
        {"USB fehlt", "Ist %s an?", "USB fehlt\n\nIst RV-42 an?"},
        {"USB fehlt", "", "USB fehlt\n\n"},
        // A hostile tip: one name at most, the other directives stay text, nothing read
        // from the stack.
        {"USB", "%s%s%n%d%x%p", "USB\n\nRV-42%n%d%x%p"},
    };
    // The text is the message, a blank line, then the tip with the gauge's name at its first %s.
    // An empty message brings in the built-in message and tip together, so the case's own tip is
    // ignored; an empty tip beside a given message stays empty. In the last case the second %s
    // becomes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        services.texts = {{"IDS_ERR_USBOPEN", c.message}, {"IDS_ERR_USBOPEN_TIP", c.tip}};
        EXPECT_EQ(gaugelink::usb::UsbOpenFailureMessage(services), c.expected);
    }
}

TEST_F(UsbTest, TheApplicationHandedAtStartUpServesTheLink) {
    CKTRV42AppApp app;
    // From here the link takes its messages, gauge name and read time-out from this application
    // object, not from the fixture's services.
    varnix::InstallUsbLink(app);
    app.m_strGageName = "TG-9";
    app.m_nReadTimeout = 300;
    std::vector<std::pair<std::string, unsigned>> boxes;
    app.m_messageBox = [&](const std::string& text, const std::string&, unsigned type) {
        boxes.emplace_back(text, type);
        return 1;
    };
    SetKtrvApp(&app);
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.SetSilent(true);

    CGageUsb usb;
    gauge.FailOpen();
    EXPECT_EQ(usb.Open(FindNormal(usb)), -1);
    app.m_mapMessages["IDS_ERR_USBINTERFACE"] = "";  // empty: the string table's text
    gauge.FailClaim();
    EXPECT_EQ(usb.Open(FindNormal(usb)), -1);
    ASSERT_EQ(usb.Open(FindNormal(usb)), 0);
    char packet[65];
    EXPECT_EQ(usb.Read(0x82, packet, 64), -1);
    // Opening, failed or not, takes no emulated time, so the clock shows the single read's 300 ms
    // from m_nReadTimeout.
    EXPECT_EQ(clock.NowMicroseconds(), 300 * 1000);
    usb.Close();
    // The application is a local of this test, so the link and the global pointer must let go of
    // it before it is destroyed. Closing first leaves the destructor of usb nothing to do.
    varnix::RemoveUsbLink();
    SetKtrvApp(nullptr);

    // One box for the refused open and one for the refused claim, in that order; the third open
    // succeeds and the read time-out shows none.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].first.find("Make sure that TG-9 is ON"), std::string::npos);
    EXPECT_EQ(boxes[0].second, gaugelink::usb::kMessageIconError);
    EXPECT_EQ(boxes[1].first, "Error in getting interface to USB device");
}

}  // namespace
