// The transfer page driven as a user drives it, against the gauge emulator on the virtual
// clock: the gauge list, the PC list and its buttons, copying both ways, the debug file and
// the settings the page leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TransferTestSupport.h"
#include "dataview/DataViewDlg.h"
#include "platform/base/Dates.h"
#include "shell/DirectoryDlg.h"

namespace {

using namespace platform::ui;
using transfertest::ReadFile;
using transfertest::TransferPageTest;
using transfertest::WriteFile;

const char* kUsbOpenFailure =
    "Error in initializing USB device.\n\nMake sure that RV-42 is ON and is connnected to USB "
    "port of your PC. Unplug and replug USB cable if failure continues.";

std::vector<std::string> Items(const ComboBoxControl& combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) items.push_back(combo.GetLBText(i));
    return items;
}

using GageRefresh = TransferPageTest;

TEST_F(GageRefresh, OldModelGaugeListsDevDatalogWithCombosHidden) {
    Load("ReadTimeout=500\r\n");
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV", "x", "LINEAR", "12/18/2026 09:45:00");
    g.PutFile("/dev/datalog", "BOILER.CSV", "y", "GRID", "7/4/2024 14:05:00");
    RunPage([&](CFileTransferPage& page) {
        emu.ClearLog();
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{
                      "usb_open 001/002 ffff:7b15 -> 0",
                      "usb_set_configuration 1 -> 0",
                      "usb_claim_interface 0 -> 0",
                      "usb_bulk_read ep=0x82 len=64 timeout=500 \"\" -> -110",
                      "usb_bulk_write ep=0x02 len=16 timeout=5000 \"dir /dev/datalog\" -> 16",
                      "usb_bulk_read ep=0x82 len=64 timeout=1000 "
                      "\"PLANT1.CSV,LINEAR,12/18/2026 09:45:00,\\r\\n\" -> 40",
                      "usb_bulk_read ep=0x82 len=64 timeout=1000 "
                      "\"BOILER.CSV,GRID,7/4/2024 14:05:00,\\r\\n\" -> 36",
                      "usb_bulk_read ep=0x82 len=64 timeout=1000 \"\\xff\\xff\" -> 2",
                      "usb_bulk_read ep=0x82 len=64 timeout=1000 \"\" -> -110",
                      "usb_reset -> 0",
                      "usb_release_interface 0 -> -19",
                      "usb_close -> 0",
                  }));
        EXPECT_FALSE(page.GetDlgItem(IDC_FT_COMBO_MEDIA)->IsWindowVisible());
        EXPECT_FALSE(page.GetDlgItem(IDC_FT_COMBO_FOLDER)->IsWindowVisible());
        EXPECT_EQ(page.GetDlgItemText(IDC_FT_STATIC_STATUS),
                  "Gage directory file list refresh complete");
        auto& list = *page.GageList();
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"BOILER.CSV", "PLANT1.CSV"}));
        EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"GRID", "LINEAR"}));
        EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"7/04/24", "12/18/26"}));
    });
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(app.m_nReadTimeout, 500);  // raised for the listing only
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(GageRefresh, NewModelGaugeShowsMediaAndFolderWithTheSavedMedia) {
    Load("", "[CONFIG]\r\nMediaType=sd\r\n");
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    g.PutFile("/sd/datalog", "CARD.CSV", "x", "LINEAR");
    g.PutFile("/sd/screenshots", "SHOT1.BMP", "BM", "BMP");
    RunPage([&](CFileTransferPage& page) {
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        auto& media = *page.GetControl<ComboBoxControl>(IDC_FT_COMBO_MEDIA);
        auto& folder = *page.GetControl<ComboBoxControl>(IDC_FT_COMBO_FOLDER);
        EXPECT_TRUE(media.IsUsable());
        EXPECT_TRUE(folder.IsUsable());
        EXPECT_EQ(media.GetWindowText(), "sd");
        EXPECT_EQ(folder.GetWindowText(), "datalog");
        EXPECT_EQ(Column(*page.GageList(), 0), (std::vector<std::string>{"CARD.CSV"}));

        // The gauge's own memory has no screenshots folder.
        folder.UserSelect(2);
        media.UserSelect(0);
        EXPECT_EQ(Items(folder), (std::vector<std::string>{"datalog", "export", "notes"}));
        EXPECT_EQ(folder.GetWindowText(), "datalog");
        media.UserSelect(1);
        EXPECT_EQ(Items(folder),
                  (std::vector<std::string>{"datalog", "export", "notes", "screenshots"}));
        folder.UserSelect(3);
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        EXPECT_EQ(Column(*page.GageList(), 0), (std::vector<std::string>{"SHOT1.BMP"}));
    });
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"dir /sd/datalog", "dir /sd/screenshots"}));
    EXPECT_NE(ReadFile(SettingsPath()).find("MediaType=sd\r\n"), std::string::npos);
}

// An empty packet the gauge holds at connect ends the drain as soon as one short read finds
// nothing behind it: the listing waits 100 ms for that, not a read time-out.
TEST_F(GageRefresh, EmptyPacketAtConnectCostsTheListingOneShortRead) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV", "x", "LINEAR", "12/18/2026 09:45:00");
    g.SetPendingAtConnect({""});
    RunPage([&](CFileTransferPage& page) {
        emu.ClearLog();
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        const std::vector<std::string> calls = Calls();
        ASSERT_GE(calls.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.begin() + 6),
                  (std::vector<std::string>{
                      "usb_bulk_read ep=0x82 len=64 timeout=1000 \"\" -> 0",
                      "usb_bulk_read ep=0x82 len=64 timeout=100 \"\" -> -110",
                      "usb_bulk_write ep=0x02 len=16 timeout=5000 \"dir /dev/datalog\" -> 16",
                  }));
        EXPECT_EQ(Column(*page.GageList(), 0), std::vector<std::string>{"PLANT1.CSV"});
    });
}

// The gauge holds "junk" and an empty packet at every connect and does not take the first
// "dir": the new connection of the retry is drained as the first one was, so the list shows
// the gauge's own files ("junkBIG.CSV" is no file of it).
TEST_F(GageRefresh, ListingWrittenAgainOnANewConnectionListsTheGaugesFiles) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "BIG.CSV", "x", "LINEAR", "12/18/2026 09:45:00");
    g.PutFile("/dev/datalog", "SMALL.CSV", "y", "GRID", "12/18/2026 09:45:00");
    g.SetPendingAtConnect({"junk", ""});
    RunPage([&](CFileTransferPage& page) {
        g.ForceWriteResult(0, 1);
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        EXPECT_EQ(Column(*page.GageList(), 0),
                  (std::vector<std::string>{"BIG.CSV", "SMALL.CSV"}));
        EXPECT_EQ(page.GetDlgItemText(IDC_FT_STATIC_STATUS),
                  "Gage directory file list refresh complete");
    });
    EXPECT_EQ(CountCalls("usb_open"), 2);
    EXPECT_EQ(g.Commands(), std::vector<std::string>{"dir /dev/datalog"});
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(GageRefresh, NoGaugeShowsOneErrorBoxAndTheSameStatus) {
    Load();
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        EXPECT_EQ(page.GetDlgItemText(IDC_FT_STATIC_STATUS), kUsbOpenFailure);
        EXPECT_EQ(page.GageList()->GetItemCount(), 0);
    });
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, kUsbOpenFailure);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONERROR);
}

TEST_F(GageRefresh, EmptyListingSaysTheRefreshFailed) {
    Load();
    emu.AddOldModelGauge();
    RunPage([&](CFileTransferPage& page) {
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        EXPECT_EQ(page.GetDlgItemText(IDC_FT_STATIC_STATUS),
                  "Gage directory file list refresh failed");
        EXPECT_EQ(page.GageList()->GetItemCount(), 0);
    });
    EXPECT_TRUE(host.Boxes().empty());
}

// A gauge that keeps sending after the listing: empty packets end it one read window after
// its last line, as silence does, and the list shows; data without end ends it at 60 s as a
// failed refresh with an empty list. Either way the page is the user's again.
TEST_F(GageRefresh, EndsWhateverTheGaugeKeepsSendingAndEndlessDataIsAFailedRefresh) {
    struct Case {
        const char* what;
        const char* packet;
        bool endPacketAbsent;
        bool silent;
        bool listed;
    };
    const Case cases[] = {
        {"empty packets after the listing", "", false, false, true},
        {"empty packets, no end packet", "", true, false, true},
        {"empty packets, no listing", "", false, true, false},
        {"data after the listing", "DATA", false, false, false},
        {"data, no end packet", "DATA", true, false, false},
        {"data, no listing", "DATA", false, true, false},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        g.PutFile("/dev/datalog", "PLANT1.CSV", "x", "LINEAR", "12/18/2026 09:45:00");
        if (c.endPacketAbsent) g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
        g.SetSilent(c.silent);
        g.RepeatPacket(c.packet, 1);
        RunPage([&](CFileTransferPage& page) {
            const std::int64_t start = clock.NowMilliseconds();
            page.ClickButton(IDC_FT_BTN_GAGE_DIR);
            // The drain's read window, then the listing's cap and one read window after it.
            EXPECT_LE(clock.NowMilliseconds() - start,
                      1000 + gaugelink::protocol::kListingBounds.maxMs + 1000);
            EXPECT_EQ(page.GetDlgItemText(IDC_FT_STATIC_STATUS),
                      c.listed ? "Gage directory file list refresh complete"
                               : "Gage directory file list refresh failed");
            EXPECT_EQ(Column(*page.GageList(), 0), c.listed ? std::vector<std::string>{"PLANT1.CSV"}
                                                            : std::vector<std::string>{});
        });
        g.StopRepeating();
        EXPECT_EQ(emu.LeakReport(), "");
        g.Unplug();
    }
}

// ---- The PC list -----------------------------------------------------------------------------

struct HostListTest : TransferPageTest {
    void CopyFixtureFolder() {
        std::filesystem::copy(transfertest::FixtureDir() + "/pc", dataDir,
                              std::filesystem::copy_options::recursive);
    }
    static std::string Buttons(const CFileTransferPage& page) {
        std::string on;
        for (auto [id, name] : {std::pair{IDC_FT_BTN_TO_GAGE, "send "},
                                {IDC_FT_BTN_DATAVIEW, "view "},
                                {IDC_FT_BTN_EXPORT, "export "},
                                {IDC_FT_BTN_IMPORT, "import "}})
            if (page.GetDlgItem(id)->IsUsable()) on += name;
        return on;
    }
};

TEST_F(HostListTest, ShowsTheFolderWithTypesAndTheButtonsFollowTheSelection) {
    Load();
    CopyFixtureFolder();
    RunPage([&](CFileTransferPage& page) {
        auto& list = *page.HostList();
        EXPECT_EQ(Column(list, 0),
                  (std::vector<std::string>{"archive", "GRID.CSV", "LINEAR.CSV", "NOTES.TXT",
                                            "NOTYPE.CSV", "REPORT.DAT", "SETUP1.CSV"}));
        EXPECT_EQ(Column(list, 1),
                  (std::vector<std::string>{"", "GRID", "LINEAR", "", "", "", "SETUP"}));
        EXPECT_EQ(Buttons(page), "");
        const std::pair<const char*, const char*> rows[] = {
            {"LINEAR.CSV", "send view export "},  // a datalogger file
            {"SETUP1.CSV", "send "},              // a setup file goes to the gauge only
            {"NOTYPE.CSV", ""},                   // a CSV file without a type
            {"REPORT.DAT", "import "},
            {"NOTES.TXT", ""},
            {"archive", ""},
            {"GRID.CSV", "send view export "},
        };
        for (const auto& [name, buttons] : rows) {
            list.UserClick(Row(list, name));
            EXPECT_EQ(Buttons(page), buttons) << name;
        }
        // The keys move the selection: the rule follows the row it lands on.
        list.UserKeyDown(VK_UP);  // GRID.CSV -> archive
        EXPECT_EQ(Buttons(page), "");
        list.UserKeyDown(VK_DOWN);  // -> GRID.CSV
        EXPECT_EQ(Buttons(page), "send view export ");
        list.UserClick(Row(list, "SETUP1.CSV"));
        list.UserKeyDown(VK_DOWN);  // the last row: nothing changes
        EXPECT_EQ(Buttons(page), "send ");
        // A refresh lists the folder anew and starts with every copy button off.
        page.ClickButton(IDC_FT_BTN_HOST_REFRESH);
        EXPECT_EQ(Buttons(page), "");
    });
}

TEST_F(HostListTest, DataViewOpensOneWindowPerPressAndDoubleClickOpensTheFile) {
    Load();
    std::filesystem::copy_file(
        std::string(std::getenv("VARNIX_SOURCE_DIR")) + "/tests/fixtures/datalog/plain-crlf.csv",
        dataDir + "/Plain.csv");
    RunPage([&](CFileTransferPage& page) {
        auto& list = *page.HostList();
        list.UserClick(Row(list, "Plain.csv"));
        ASSERT_EQ(Buttons(page), "send view export ");
        page.ClickButton(IDC_FT_BTN_DATAVIEW);
        page.ClickButton(IDC_FT_BTN_DATAVIEW);
        EXPECT_EQ(host.ModelessWindows().size(), 2u);
        list.UserDoubleClick(Row(list, "Plain.csv"));
        EXPECT_EQ(host.OpenedFiles(), (std::vector<std::string>{dataDir + "/Plain.csv"}));
        for (Dialog* view : std::vector<Dialog*>(host.ModelessWindows())) view->DestroyWindow();
    });
}

// Every file the converter writes opens in the data view through the Data View button: its
// detailed output with a B-scan or an A-scan on every reading, of 2,000 and 20,000 readings
// (the table shows 10,000 of them and says so).
TEST_F(HostListTest, DataViewOpensConverterOutputsWithAScanOnEveryReading) {
#ifndef TVOGEN_EXE
    GTEST_SKIP() << "the file generator is built with the benchmarks (Google Benchmark)";
#else
    Load();
    for (const transfertest::ConverterOutput& c : transfertest::kConverterOutputs) {
        SCOPED_TRACE(c.name);
        transfertest::WriteConverterOutput(dataDir, c.name, c.bScan, c.readings);
        host.ClearBoxes();
        if (c.readings > dataview::kMaxReadings) host.AnswerBox(IDOK);  // the readings not shown
        RunPage([&](CFileTransferPage& page) {
            auto& list = *page.HostList();
            list.UserClick(Row(list, c.name));
            ASSERT_EQ(Buttons(page), "send view export ");
            page.ClickButton(IDC_FT_BTN_DATAVIEW);
            ASSERT_EQ(host.ModelessWindows().size(), 1u) << testing::PrintToString(host.BoxTexts());
            auto* view = dynamic_cast<CDataViewDlg*>(host.ModelessWindows()[0]);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->m_file.m_nReadingsInFile, c.readings);
            EXPECT_EQ(view->m_file.m_nReadingCount, std::min(c.readings, dataview::kMaxReadings));
            if (c.bScan) {
                EXPECT_EQ(view->m_file.m_nLastBScanRecord, dataview::kMaxRecords);
                EXPECT_EQ(view->m_file.m_anRecordLastPoint[dataview::kMaxRecords - 1], 158);
            } else {
                EXPECT_EQ(view->m_file.m_arrMaxData.size(),
                          static_cast<std::size_t>(std::min(c.readings, dataview::kMaxReadings)));
            }
            std::vector<std::string> said;
            if (c.readings > dataview::kMaxReadings) said.push_back(host.BoxTexts().at(0));
            EXPECT_EQ(host.BoxTexts(), said) << "no \"Error opening file\"";
            view->DestroyWindow();
        });
        std::filesystem::remove(dataDir + "/" + c.name);
    }
#endif
}

TEST_F(HostListTest, ExportAndImportReadTheSelectedFile) {
    Load();
    std::filesystem::copy_file(
        std::string(std::getenv("VARNIX_SOURCE_DIR")) + "/tests/fixtures/datalog/plain-crlf.csv",
        dataDir + "/PLAIN.CSV");
    WriteFile(dataDir + "/REPORT.DAT", "not a report\r\n");
    host.AnswerBox(IDOK);
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        auto& list = *page.HostList();
        list.UserClick(Row(list, "PLAIN.CSV"));
        page.ClickButton(IDC_FT_BTN_EXPORT);
        list.UserClick(Row(list, "REPORT.DAT"));
        ASSERT_EQ(Buttons(page), "import ");
        page.ClickButton(IDC_FT_BTN_IMPORT);
    });
    // Both files were opened and read (a missing one would give "Error opening file").
    EXPECT_EQ(host.BoxTexts(),
              (std::vector<std::string>{"Export of this file type is not supported",
                                        "Import of this file type is not supported"}));
}

TEST_F(HostListTest, ColumnClicksTurnOneSortOrderOverForBothLists) {
    Load();
    CopyFixtureFolder();
    g_bSortDescending = 0;
    RunPage([&](CFileTransferPage& page) {
        auto& list = *page.HostList();
        list.UserClickColumn(0);
        EXPECT_EQ(Column(list, 0),
                  (std::vector<std::string>{"SETUP1.CSV", "REPORT.DAT", "NOTYPE.CSV", "NOTES.TXT",
                                            "LINEAR.CSV", "GRID.CSV", "archive"}));
        // The next click, on any heading, sorts ascending; equal types keep their order.
        list.UserClickColumn(1);
        EXPECT_EQ(Column(list, 0),
                  (std::vector<std::string>{"REPORT.DAT", "NOTYPE.CSV", "NOTES.TXT", "archive",
                                            "GRID.CSV", "LINEAR.CSV", "SETUP1.CSV"}));
        page.GageList()->UserClickColumn(2);
        EXPECT_EQ(g_bSortDescending, 1);
    });
    g_bSortDescending = 0;
}

TEST_F(HostListTest, TypedFolderIsListedAndKeptForTheNextStart) {
    Load();
    const std::string other = work / "other";
    WriteFile(other + "/X.CSV", "Filename,Type,Units\r\nX,LINEAR,IN\r\n");
    RunPage([&](CFileTransferPage& page) {
        page.TypeInto(IDC_FT_EDIT_HOST_DIR, other);
        page.SetFocus(IDC_FT_BTN_GAGE_DIR);  // the field loses the focus
        EXPECT_EQ(Column(*page.HostList(), 0), (std::vector<std::string>{"X.CSV"}));
    });
    EXPECT_TRUE(host.Boxes().empty());
    const std::string settings = ReadFile(SettingsPath());
    EXPECT_NE(settings.find("HostDirPath=" + other + "\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("MediaType="), std::string::npos) << settings;

    CKTRV42AppApp second;
    second.m_environment = app.m_environment;
    second.LoadSettings();
    SetKtrvApp(&second);
    RunPage([&](CFileTransferPage& page) {
        EXPECT_EQ(page.GetDlgItemText(IDC_FT_EDIT_HOST_DIR), other);
        EXPECT_EQ(Column(*page.HostList(), 0), (std::vector<std::string>{"X.CSV"}));
    });
}

// Settings.ini that cannot be written when the page closes (a folder in its place, or a
// read-only file): one box says it, after the page has gone, for the values the user changed in
// this session (the PC data folder typed, the media chosen), and what the next start uses; a
// session that changed neither, or chose the media it started with again, gets none.
TEST_F(HostListTest, UnwritableSettingsAreToldWhenThePageClosesForWhatTheUserChanged) {
    struct Case {
        const char* what;
        bool typeFolder;
        int media;  // the media chosen in the combo: -1 none, 0 the gauge's memory, 1 the card
        const char* lost;  // nullptr: no box
    } cases[] = {
        {"nothing changed", false, -1, nullptr},
        {"the media it started with chosen again", false, 0, nullptr},
        {"the folder typed", true, -1, "The PC data folder of this session is"},
        {"the card chosen", false, 1, "The gauge media of this session is"},
        {"both", true, 1, "The PC data folder and the gauge media of this session are"},
    };
    for (const Case& c : cases) {
        for (bool folder : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (folder ? ", a folder" : ", read-only"));
            const std::string before = "[CONFIG]\r\nHostDirPath=" + (work / "data") + "\r\n";
            testsupport::MakeUnwritable(SettingsPath(), folder, before);
            Load();
            host.ClearBoxes();
            if (c.lost) host.AnswerBox(IDOK);
            gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
            const std::string other = work / "other";
            std::filesystem::create_directories(other);
            RunPage([&](CFileTransferPage& page) {
                if (c.typeFolder) {
                    page.TypeInto(IDC_FT_EDIT_HOST_DIR, other);
                    page.SetFocus(IDC_FT_BTN_GAGE_DIR);
                }
                if (c.media >= 0) {
                    page.ClickButton(IDC_FT_BTN_GAGE_DIR);
                    page.GetControl<ComboBoxControl>(IDC_FT_COMBO_MEDIA)->UserSelect(c.media);
                }
                EXPECT_TRUE(host.Boxes().empty());  // told at the close, not before
            });
            g.Unplug();
            EXPECT_TRUE(testsupport::StillUnwritten(SettingsPath(), folder, before));
            if (!c.lost) {
                EXPECT_TRUE(host.Boxes().empty());
                continue;
            }
            ASSERT_EQ(host.Boxes().size(), 1u);
            EXPECT_EQ(host.Boxes()[0].text,
                      "Error opening file - " + SettingsPath() + "\n\n" + c.lost +
                          " not kept: the next start uses what this one started with.");
            EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONERROR);
        }
    }
}

TEST_F(HostListTest, PickerChoosesTheFolderAndAnEmptyChoiceChangesNothing) {
    Load();
    CopyFixtureFolder();
    const std::string other = work / "picked";
    WriteFile(other + "/Y.CSV", "Filename,Type,Units\r\nY,LINEAR,IN\r\n");
    RunPage([&](CFileTransferPage& page) {
        host.OnModal(IDD_DIRECTORY_DIALOG, [](Dialog& d) { d.EndDialog(IDOK); });  // no choice
        host.OnModal(IDD_DIRECTORY_DIALOG, [&](Dialog& d) {
            ASSERT_TRUE(static_cast<CDirectoryDlg&>(d).TreeCtrl().SetSelPath(other));
            d.ClickButton(IDOK);
        });
        page.ClickButton(IDC_FT_BTN_HOST_DIR);
        EXPECT_EQ(page.GetDlgItemText(IDC_FT_EDIT_HOST_DIR), dataDir);
        EXPECT_EQ(page.HostList()->GetItemCount(), 7);
        page.ClickButton(IDC_FT_BTN_HOST_DIR);
        EXPECT_EQ(page.GetDlgItemText(IDC_FT_EDIT_HOST_DIR), other);
        EXPECT_EQ(Column(*page.HostList(), 0), (std::vector<std::string>{"Y.CSV"}));
        EXPECT_EQ(app.m_strHostDirPath, other);
    });
    EXPECT_TRUE(transfertest::fs::is_directory(other + "/data"));
}

}  // namespace
