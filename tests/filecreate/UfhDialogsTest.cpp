// The UFH dialogs as a user drives them: the example files, KVL, notes files, custom points and
// the checks with their focus.
#include <filesystem>
#include <map>

#include "FileCreateTestSupport.h"
#include "filecreate/CustomPoints.h"
#include "filecreate/NotesDialog.h"
#include "filecreate/UfhDialogs.h"
#include "platform/base/LineReader.h"
#include "platform/base/TextFile.h"
#include "resources/resource.h"
#include "tests/support/LongLineFile.h"

namespace {

using namespace platform::ui;

// Reads an expected file. Some tests also use these files as input, so changing a golden can
// affect more than the test that writes it.
std::string Golden(const std::string& name) {
    return fctest::ReadFile(fctest::SourceDir() + "/golden/" + name);
}

struct Entry {
    // Keyed by control id and typed in ascending id order, before any list is touched.
    std::map<int, std::string> texts;
    std::map<int, int> choices;
};

class UfhDialogs : public fctest::FileCreateTest {
protected:
    // Stops the clock at a local time until the next call. The conversion result is dereferenced
    // unchecked, so the date must be a real one, and the lambda copies t because it outlives this
    // function.
    void At(int year, int month, int day, int hour, int minute) {
        const std::int64_t t = *platform::FromLocalTime({year, month, day, hour, minute, 0});
        filecreate::SetWallClock([t] { return t; });
    }
    // Opens the dialog, enters the values, presses Create File; `after` sees the dialog when
    // it stayed open, which is then cancelled.
    int Run(CFileTypeDialog& dlg, const std::string& product, const std::string& type,
            const Entry& e, const std::function<void(Dialog&)>& after = nullptr) {
        // Both members must be set before the dialog opens, since what it shows can depend on the
        // product: KVL hides the notes controls.
        dlg.m_strProduct = product;
        dlg.m_strFileType = type;
        // Registered here and run inside DoModal. Nested dialogs and message boxes need their
        // handlers and answers queued before that call too.
        host.OnModal([&](Dialog& d) {
            for (const auto& [id, text] : e.texts) d.TypeInto(id, text);
            for (const auto& [id, index] : e.choices)
                d.GetControl<ComboBoxControl>(id)->UserSelect(index);
            d.ClickButton(IDOK);
            // Runs before the cancel, which would otherwise end the dialog and hide whether Create
            // File had kept it open. It also runs after a success, when the dialog has already
            // ended.
            if (after) after(d);
            if (!d.IsEnded()) d.ClickButton(IDCANCEL);
        });
        return dlg.DoModal();
    }
    // Gives 0 when nothing has the focus, so a test expecting a real control id cannot pass by
    // accident.
    static int Focus(Dialog& d) { return d.GetFocus() ? d.GetFocus()->GetDlgCtrlID() : 0; }
    // A missing data folder counts as an empty one. The order of the names is whatever the
    // directory yields, so a caller comparing several names would have to sort them.
    std::vector<std::string> DataFiles() {
        std::vector<std::string> files;
        if (std::filesystem::exists(DataPath("")))
            for (const auto& f : std::filesystem::directory_iterator(DataPath("")))
                files.push_back(f.path().filename().string());
        return files;
    }
};

// Typed in lower case on purpose, while the written files carry P, A and C and the name GRID1.CSV.
// Rows 01 to 10 have equal length, as the identifier check demands. The 3D test copies this entry
// and adds elevations.
const Entry kGrid1{{{IDC_FC_EDIT_FILENAME, "grid1"}, {IDC_FC_EDIT_DESCRIPTION, "tank 4"},
                    {IDC_FC_EDIT_PREFIX, "p"}, {IDC_FC_EDIT_START, "a"}, {IDC_FC_EDIT_END, "c"},
                    {IDC_FC_EDIT_START_ROW, "01"}, {IDC_FC_EDIT_END_ROW, "10"}},
                   {}};

TEST_F(UfhDialogs, TheExampleFilesComeOutOfTheDialogsByteForByte) {
    // The goldens are tied to a moment, so the clock is set before Create File and moved again
    // before the PIPE1 file.
    At(2025, 3, 7, 14, 5);
    host.AnswerBox("Successfully created file  GRID1.CSV", IDOK);
    {
        CFileType2DTALVO dlg;
        EXPECT_EQ(Run(dlg, "TALVO 9", "2D", kGrid1), IDOK);
    }
    EXPECT_EQ(DataFile("GRID1.CSV"), Golden("UFH_2D_GRID1.CSV"));
    // Clears the name for the KVL run, which would otherwise meet the overwrite question instead
    // of the success message.
    std::filesystem::remove(DataPath("GRID1.CSV"));
    host.AnswerBox("Successfully created file  GRID1.CSV", IDOK);
    {
        CFileType2DTALVO dlg;
        // The entries are the same as before; the product alone accounts for the different golden.
        Run(dlg, "KVL", "2D", kGrid1);
    }
    EXPECT_EQ(DataFile("GRID1.CSV"), Golden("UFH_2D_GRID1_KVL.CSV"));

    At(2024, 8, 11, 15, 57);
    host.AnswerBox("Successfully created file  PIPE1.CSV", IDOK);
    {
        CFileTypeLinearTALVO dlg;
        Run(dlg, "TALVO 9", "LINEAR",
            {{{IDC_FC_EDIT_FILENAME, "PIPE1"}, {IDC_FC_EDIT_DESCRIPTION, "TANK 3"},
              {IDC_FC_EDIT_PREFIX, "P"}, {IDC_FC_EDIT_START, "001"}, {IDC_FC_EDIT_END, "100"}},
             {}});
    }
    EXPECT_EQ(DataFile("PIPE1.CSV"), Golden("UFH_LINEAR_PIPE1.CSV"));

    // An untouched LINEAR + CUSTOM POINTS dialog for KVL: Degree, COL, no notes.
    host.AnswerBox("Successfully created file  PIPE2.CSV", IDOK);
    {
        CFileTypeLinearCPTALVO dlg;
        // The typed name already has its extension and still gives PIPE2.CSV, not a doubled one.
        // "a1" and "b9" pass because letter and digit stand in the same places.
        Run(dlg, "KVL", "LINEAR",
            {{{IDC_FC_EDIT_FILENAME, "pipe2.csv"}, {IDC_FC_EDIT_LOCATION, "north bay"},
              {IDC_FC_EDIT_INSPECTOR_ID, "js-1"}, {IDC_FC_EDIT_START, "a1"},
              {IDC_FC_EDIT_END, "b9"}},
             {}});
    }
    EXPECT_EQ(DataFile("PIPE2.CSV"), Golden("UFH_LINEARCPT_KVL.CSV"));

    // BOILER with the LCR preset.
    host.AnswerBox("Successfully created file  WALL.CSV", IDOK);
    {
        // Item 1 of the preset list is LCR; the positions follow the table checked in
        // CustomPointPresets, where Degree is 0 and Manual is 4.
        CFileTypeBoilerTALVO dlg;
        Run(dlg, "TALVO 7", "BOILER",
            {{{IDC_FC_EDIT_FILENAME, "wall"}, {IDC_FC_EDIT_PREFIX, "B"},
              {IDC_FC_EDIT_START_TUBE, "01"}, {IDC_FC_EDIT_END_TUBE, "40"},
              {IDC_FC_EDIT_START_ELEV, "A"}, {IDC_FC_EDIT_END_ELEV, "Z"}},
             {{IDC_FC_COMBO_PRESET, 1}}});
    }
    EXPECT_EQ(DataFile("WALL.CSV"), Golden("UFH_BOILER_LCR.CSV"));
}

TEST_F(UfhDialogs, ANotesFileGivesItsNotesAndAnotherFileTypeStopsCreateFile) {
    // A notes file as the NOTES dialog writes it, with note A filled.
    fctest::WriteFile(work / "N1.CSV", Golden("NOTES_N1_WEST_WALL.CSV"));
    // Queues the file that the picker returns when the select button is pressed further down.
    host.AnswerOpenFile(work / "N1.CSV");
    host.AnswerBox("Successfully created file  GRID1.CSV", IDOK);
    CFileType2DTALVO withNotes;
    withNotes.m_strProduct = "TALVO FD";
    withNotes.m_strFileType = "2D";
    // Has its own handler instead of Run, because the notes button must be pressed between the
    // typing and Create File.
    host.OnModal([&](Dialog& d) {
        for (const auto& [id, text] : kGrid1.texts) d.TypeInto(id, text);
        d.ClickButton(IDC_FC_BTN_SELECT_NOTES);
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_EDIT_NOTES_FILE), work / "N1.CSV");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(withNotes.DoModal(), IDOK);
    // Sixteen slots, though the notes file fills just one: empty notes are kept, so a position
    // always stands for the same letter.
    ASSERT_EQ(withNotes.m_arrNotes.size(), 16u);
    const std::string file = DataFile("GRID1.CSV");
    // The 16 is the number of note slots. A file made without notes has 0 in that place, as the
    // Degree points test below shows.
    EXPECT_NE(file.find(",0,0,16,"), std::string::npos);
    // Note B has no text and still gets its row.
    EXPECT_NE(file.find("Notes Designator,Note Text,\r\nA,WEST WALL,\r\nB,,\r\n"), std::string::npos);

    // A created datalogger file chosen as notes: nothing is written, nothing shown, the dialog
    // stays open.
    fctest::WriteFile(work / "X.CSV", Golden("UFH_2D_GRID1.CSV"));
    std::filesystem::remove(DataPath("GRID1.CSV"));
    host.ClearBoxes();
    CFileType2DTALVO wrong;
    wrong.m_strProduct = "TALVO 9";
    wrong.m_strFileType = "2D";
    // Sets the path directly instead of going through the picker; Create File has to examine the
    // file's contents either way.
    wrong.m_strNotesFile = work / "X.CSV";
    bool stayedOpen = false;
    host.OnModal([&](Dialog& d) {
        for (const auto& [id, text] : kGrid1.texts) d.TypeInto(id, text);
        d.ClickButton(IDOK);
        // Noted before the cancel on the next line, after which the dialog would count as ended in
        // any case.
        stayedOpen = !d.IsEnded();
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(wrong.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    // No answer was queued and no box came up, so the open dialog is the user's only sign that the
    // notes file was refused.
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(DataPath("GRID1.CSV")));
}

// A notes file with a line longer than any that is read, behind its good notes: Create File
// says the file could not be opened and writes nothing without the notes the user chose.
// The same for a notes file of short lines larger than any notes file may be.
TEST_F(UfhDialogs, ANotesFileWithAHugeLineIsSaidAndStopsCreateFile) {
    // The good notes come first in the file, so a reader that stopped at the long line and kept
    // what it had would wrongly create a file with them.
    ASSERT_TRUE(testsupport::WriteLongLineFile(work / "N1.CSV", Golden("NOTES_N1_WEST_WALL.CSV")));
    // One above the limit, made of short lines, so that the size of the file and not the length of
    // a line is what stops the reading.
    ASSERT_TRUE(testsupport::WriteFileOfShortLines(
        work / "N2.CSV", Golden("NOTES_N1_WEST_WALL.CSV"), platform::kLargestSmallFile + 1));
    for (const char* name : {"N1.CSV", "N2.CSV"}) {
        SCOPED_TRACE(name);
        host.ClearBoxes();
        CFileType2DTALVO dlg;
        dlg.m_strNotesFile = work / name;
        // The beginning of the message is enough for the answer; the full text with the path is
        // compared further down.
        host.AnswerBox("Error opening file", IDOK);
        bool stayedOpen = false;
        // IDCANCEL comes from Run's own cancel and shows that Create File did not end the dialog.
        EXPECT_EQ(Run(dlg, "TALVO 9", "2D", kGrid1, [&](Dialog& d) { stayedOpen = !d.IsEnded(); }),
                  IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].text, "Error opening file - " + (work / name));
        EXPECT_FALSE(std::filesystem::exists(DataPath("GRID1.CSV")));
    }
}

TEST_F(UfhDialogs, KvlHidesTheNotesControls) {
    for (const char* product : {"KVL", "TALVO 9"}) {
        CFileType3DTALVO dlg;
        // Set before the dialog opens, because visibility is checked as soon as the handler runs.
        dlg.m_strProduct = product;
        host.OnModal([&](Dialog& d) {
            const bool shown = std::string(product) != "KVL";
            for (int id : {IDC_FC_LABEL_NOTES_FILE, IDC_FC_BTN_SELECT_NOTES, IDC_FC_EDIT_NOTES_FILE})
                EXPECT_EQ(d.GetDlgItem(id)->IsWindowVisible(), shown) << product << " " << id;
            // The default step and second increment are checked for both products, so hiding the
            // notes must not disturb the rest of the dialog.
            EXPECT_EQ(d.GetDlgItemText(IDC_FC_EDIT_ELEV_STEP), "1");
            EXPECT_EQ(d.GetControl<ComboBoxControl>(IDC_FC_COMBO_2ND_INC)->GetWindowText(), "COL");
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }
}

TEST_F(UfhDialogs, NamesAndChecksKeepTheDialogOpenWithTheFocusWhereTheySay) {
    // The name is checked before the identifiers: the first two rows leave the tubes and
    // elevations empty and still get only the name message. Elevation is the first dimension here
    // and tube the second, hence "Second Dimension" for a tube fault. In the long row 16 + 2 + 1
    // is 19, and the two letters of FT bring it to 21.
    const struct {
        const char* says;
        Entry entry;
        const char* box;
        unsigned icon;
        // 0 means that the focus is not compared for this row.
        int focus;
    } rows[] = {
        {"an empty name", {{{IDC_FC_EDIT_START, "A"}}, {}}, "Enter valid file name",
         MB_ICONEXCLAMATION, IDC_FC_EDIT_FILENAME},
        {"a name with a slash", {{{IDC_FC_EDIT_FILENAME, "A/B"}}, {}},
         "Invalid file name. Valid file name can be 32 characters or less", MB_ICONSTOP, 0},
        {"an empty start tube",
         {{{IDC_FC_EDIT_FILENAME, "B"}, {IDC_FC_EDIT_START_ELEV, "1"}, {IDC_FC_EDIT_END_ELEV, "9"}},
          {}},
         "Second Dimension Start Id Zero Length", MB_ICONSTOP, IDC_FC_EDIT_START_TUBE},
        {"prefix 16, elevation 2 and tube 1 with FT come to 21",
         {{{IDC_FC_EDIT_FILENAME, "B"}, {IDC_FC_EDIT_PREFIX, "PPPPPPPPPPPPPPPP"},
           {IDC_FC_EDIT_START_ELEV, "11"}, {IDC_FC_EDIT_END_ELEV, "22"},
           {IDC_FC_EDIT_START_TUBE, "1"}, {IDC_FC_EDIT_END_TUBE, "2"}},
          {}},
         "Second Dimension Start Id too long", MB_ICONSTOP, IDC_FC_EDIT_START_TUBE},
        {"a tube step of 0",
         {{{IDC_FC_EDIT_FILENAME, "B"}, {IDC_FC_EDIT_START_ELEV, "1"}, {IDC_FC_EDIT_END_ELEV, "9"},
           {IDC_FC_EDIT_START_TUBE, "1"}, {IDC_FC_EDIT_END_TUBE, "2"},
           {IDC_FC_EDIT_TUBE_STEP, "0"}},
          {}},
         "Valid Step value 1-100", MB_ICONSTOP, IDC_FC_EDIT_TUBE_STEP},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.says);
        host.ClearBoxes();
        host.AnswerBox(r.box, IDOK);
        // Starts at a value Focus does not return, so a callback that was not reached cannot look
        // like a correct focus.
        int focus = -1;
        CFileTypeBoilerTALVO dlg;
        EXPECT_EQ(Run(dlg, "TALVO 9", "BOILER", r.entry, [&](Dialog& d) { focus = Focus(d); }),
                  IDCANCEL);
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].Icon(), r.icon);
        if (r.focus != 0) {
            EXPECT_EQ(focus, r.focus);
        }
    }
    // Checked once after the loop, since no row may have written a file.
    EXPECT_TRUE(DataFiles().empty());

    // 3D: equal increments and a bad step show both messages.
    host.ClearBoxes();
    host.AnswerBox("1st Inc value cannot be equal to 2nd Inc value", IDOK);
    host.AnswerBox("Valid Step value 1-100", IDOK);
    CFileType3DTALVO dlg;
    // A copy of the shared entry, because the lines below change it.
    Entry e = kGrid1;
    e.texts[IDC_FC_EDIT_START_ELEV] = "1";
    e.texts[IDC_FC_EDIT_END_ELEV] = "5";
    e.texts[IDC_FC_EDIT_ELEV_STEP] = "101";
    // Item 0 equals the untouched first increment, while the elevation step above is one over its
    // limit, so two independent faults are present.
    e.choices[IDC_FC_COMBO_2ND_INC] = 0;
    int focus = 0;
    Run(dlg, "TALVO 9", "3D", e, [&](Dialog& d) { focus = Focus(d); });
    EXPECT_EQ(host.Boxes().size(), 2u);
    // The increment message names no control, so the focus goes to the bad step.
    EXPECT_EQ(focus, IDC_FC_EDIT_ELEV_STEP);
}

TEST_F(UfhDialogs, ManualCustomPointsComeFromTheCustomPointDialog) {
    // Boxes 2 and 5 filled: start is box 2, end box 5, the list holds all twenty.
    host.AnswerBox("Successfully created file  CP.CSV", IDOK);
    CFileType2DCPTALVO dlg;
    dlg.m_strProduct = "TALVO 9";
    dlg.m_strFileType = "2D";
    // This handler serves the main dialog, and the one registered under IDD_CUSTOM_POINT serves
    // the nested one. Both must be in place before DoModal, as the nested dialog opens from within
    // the list selection.
    host.OnModal([&](Dialog& d) {
        for (const auto& [id, text] : kGrid1.texts) d.TypeInto(id, text);
        // Replaces the "grid1" just typed by the loop, so the file becomes CP.CSV.
        d.TypeInto(IDC_FC_EDIT_FILENAME, "cp");
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_PRESET_TEXT), "0-90-180-270");
        d.GetControl<ComboBoxControl>(IDC_FC_COMBO_PRESET)->UserSelect(4);  // Manual
        // Manual has no fixed text to show, so the Degree text has to disappear.
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_PRESET_TEXT), "");
        d.ClickButton(IDOK);
    });
    host.OnModal(IDD_CUSTOM_POINT, [&](Dialog& d) {
        // The twenty edits have consecutive ids, so box n is the first id plus n.
        d.TypeInto(IDC_FC_EDIT_CUSTOM_POINT_0 + 2, "north");
        d.TypeInto(IDC_FC_EDIT_CUSTOM_POINT_0 + 5, "south-1");
        d.ClickButton(IDOK);
    });
    // The custom point dialog runs inside the selection, before Create File.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The list keeps its empty boxes; the start and end below are the first and last filled ones,
    // in upper case.
    EXPECT_EQ(dlg.m_customPoints.m_arrCustomPoints.size(), 20u);
    EXPECT_EQ(dlg.m_customPoints.m_strStartCustomPoint, "NORTH");
    EXPECT_EQ(dlg.m_customPoints.m_strEndCustomPoint, "SOUTH-1");
    EXPECT_EQ(dlg.m_strFileType, "2D+CPT");  // the writer keeps the file's Type value
    const std::string file = DataFile("CP.CSV");
    // The custom point is written as a further dimension behind the row: 01 then NORTH for the
    // start, 10 then SOUTH-1 for the end.
    EXPECT_NE(file.find(",01,NORTH,C,10,SOUTH-1,ROW,COL,"), std::string::npos);
    // In the file the filled points move to the front: boxes 2 and 5 become numbers 0 and 1, and
    // number 2 is blank.
    EXPECT_NE(file.find("CUSTOM POINT #,CUSTOM POINT TEXT,\r\n0,NORTH,\r\n1,SOUTH-1,\r\n2,,\r\n"),
              std::string::npos);
}

TEST_F(UfhDialogs, ManualCancelledOrRefusedLeavesTheLastGoodList) {
    CFileTypeLinearCPTALVO dlg;
    dlg.m_strProduct = "TALVO 9";
    host.OnModal([&](Dialog& d) {
        // Each of the three selections of item 4 below opens the custom point dialog, although the
        // item is already selected the second and third time. They use up the three handlers
        // registered further down in that order: Esc, a good OK, then a refused one.
        auto* presets = d.GetControl<ComboBoxControl>(IDC_FC_COMBO_PRESET);
        // Cancelled on its first run: no points at all.
        presets->UserSelect(4);
        // With no earlier list to fall back on, a cancelled first run leaves the points empty.
        EXPECT_TRUE(dlg.m_customPoints.m_arrCustomPoints.empty());
        EXPECT_EQ(dlg.m_customPoints.m_strStartCustomPoint, "");
        // An OK with good texts, then one refused for a comma and Esc: the good list stays.
        presets->UserSelect(4);
        presets->UserSelect(4);
        EXPECT_EQ(dlg.m_customPoints.m_arrCustomPoints.size(), 20u);
        EXPECT_EQ(dlg.m_customPoints.m_arrCustomPoints[0], "A");
        // Box 0 is the only one filled, so it is both the start and the end.
        EXPECT_EQ(dlg.m_customPoints.m_strEndCustomPoint, "A");
        d.ClickButton(IDCANCEL);
    });
    // Registered after the main handler but still before DoModal, which is when the selections ask
    // for it.
    host.OnModal(IDD_CUSTOM_POINT, [](Dialog& d) { d.PressKey(VK_ESCAPE); });
    host.OnModal(IDD_CUSTOM_POINT, [](Dialog& d) {
        d.TypeInto(IDC_FC_EDIT_CUSTOM_POINT_0, "a");
        d.ClickButton(IDOK);
    });
    int focus = 0;
    host.AnswerBox("Valid Custom Point supported characters A-Z, 0-9, -, +, space", IDOK);
    host.OnModal(IDD_CUSTOM_POINT, [&](Dialog& d) {
        // The texts of the last run are shown again.
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_EDIT_CUSTOM_POINT_0), "A");
        // Boxes 7 and 9 are both bad, so that the focus shows which of them is reported.
        d.TypeInto(IDC_FC_EDIT_CUSTOM_POINT_0 + 7, "X,Y");
        d.TypeInto(IDC_FC_EDIT_CUSTOM_POINT_0 + 9, "Z.");
        d.ClickButton(IDOK);
        // Taken before Esc closes the dialog.
        focus = Focus(d);
        EXPECT_FALSE(d.IsEnded());
        d.PressKey(VK_ESCAPE);
    });
    dlg.DoModal();
    // The lowest bad box gets the focus, and the later one is not reported separately.
    EXPECT_EQ(focus, IDC_FC_EDIT_CUSTOM_POINT_0 + 7);
    // The cancelled run and the good run show no message, and the refused one shows a single box
    // for its two bad texts.
    EXPECT_EQ(host.Boxes().size(), 1u);
}

// A plain TEST, since the preset table needs no dialog, clock or folder.
TEST(CustomPointPresets, GiveTheirListTextPointsAndEnds) {
    const struct {
        const char* name;
        const char* listText;
        std::vector<std::string> points;
    } rows[] = {
        {"Degree", "0-90-180-270", {"0", "90", "180", "270"}},
        {"LCR", "Left-Center-Right", {"Left", "Center", "Right"}},
        {"LCRB", "Left-Center-Right-Bottom", {"Left", "Center", "Right", "Bottom"}},
        {"LR", "Left-Right", {"Left", "Right"}},
        {"Manual", "", {}},
        {"NESW", "North-East-South-West", {"North", "East", "South", "West"}},
        {"TBLR", "Top-Bottom-Left-Right", {"Top", "Bottom", "Left", "Right"}},
    };
    // Must stay a reference: the lookup below is compared by address, and a copied table would
    // have other addresses.
    const auto& presets = filecreate::CustomPointPresets();
    // Stops here on a different length, because the loop indexes both tables with the same
    // counter.
    ASSERT_EQ(presets.size(), std::size(rows));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        // The names are C strings, so STREQ compares their contents where EQ would compare
        // pointers.
        EXPECT_STREQ(presets[i].name, rows[i].name);
        EXPECT_STREQ(presets[i].listText, rows[i].listText);
        EXPECT_EQ(presets[i].points, rows[i].points);
    }
    // The lookup ignores case and returns an entry of the table itself, not a copy.
    EXPECT_EQ(filecreate::FindCustomPointPreset("lcrb"), &presets[2]);
    // Empty texts are skipped from either end, which is how the custom point dialog's start and
    // end can lie anywhere among its boxes.
    EXPECT_EQ(filecreate::FirstFilled({"", "B", "", "E", ""}), "B");
    EXPECT_EQ(filecreate::LastFilled({"", "B", "", "E", ""}), "E");
}

TEST_F(UfhDialogs, AnUntouched2DCustomPointDialogWritesTheDegreePoints) {
    host.AnswerBox("Successfully created file  GRID1.CSV", IDOK);
    CFileType2DCPTALVO dlg;
    Run(dlg, "TALVO 9", "2D", kGrid1);
    const std::string file = DataFile("GRID1.CSV");
    // The first and last Degree points, 0 and 270, are written as start and end behind the rows 01
    // and 10, although the user chose no preset.
    EXPECT_NE(file.find("GRID1.CSV,2D+CPT,29,P,A,01,0,C,10,270,ROW,COL,1,1,STANDARD,0,0,0,"),
              std::string::npos);
    std::string block = "CUSTOM POINT #,CUSTOM POINT TEXT,\r\n0,0,\r\n1,90,\r\n2,180,\r\n3,270,\r\n";
    // Degree fills numbers 0 to 3; the blank rows 4 to 19 bring the block to its fixed twenty.
    for (int i = 4; i <= 19; ++i) block += std::to_string(i) + ",,\r\n";
    // Fixes the place of the block as well: behind the inspector line and before the notes, with
    // one blank line on either side.
    EXPECT_NE(file.find("INSPECTOR ID:,,\r\n\r\n" + block + "\r\nNotes Designator"),
              std::string::npos);
}

TEST_F(UfhDialogs, The3DChecksFocusTheFieldAtFault) {
    // Faults are reported in dimension order: the row without an end also has no elevations, yet
    // the second dimension is named. In the first row 10 + 4 + 4 is 18, and the start elevation
    // brings it to 22, so the third dimension is at fault.
    const struct {
        const char* says;
        std::map<int, std::string> texts;
        const char* box;
        int focus;
    } rows[] = {
        {"prefix 10 and three starts of 4 come to 22",
         {{IDC_FC_EDIT_PREFIX, "PPPPPPPPPP"}, {IDC_FC_EDIT_START, "AAAA"}, {IDC_FC_EDIT_END, "BBBB"},
          {IDC_FC_EDIT_START_ROW, "1111"}, {IDC_FC_EDIT_END_ROW, "2222"},
          {IDC_FC_EDIT_START_ELEV, "3333"}, {IDC_FC_EDIT_END_ELEV, "4444"}},
         "Third Dimension Start Id too long", IDC_FC_EDIT_START_ELEV},
        {"a start row without an end row",
         {{IDC_FC_EDIT_START, "A"}, {IDC_FC_EDIT_END, "B"}, {IDC_FC_EDIT_START_ROW, "1"}},
         "Second Dimension End Id Zero Length", IDC_FC_EDIT_END_ROW},
        {"an empty end elevation",
         {{IDC_FC_EDIT_START, "A"}, {IDC_FC_EDIT_END, "B"}, {IDC_FC_EDIT_START_ROW, "1"},
          {IDC_FC_EDIT_END_ROW, "2"}, {IDC_FC_EDIT_START_ELEV, "1"}},
         "Third Dimension End Id Zero Length", IDC_FC_EDIT_END_ELEV},
        {"a row step of 101",
         {{IDC_FC_EDIT_START, "A"}, {IDC_FC_EDIT_END, "B"}, {IDC_FC_EDIT_START_ROW, "1"},
          {IDC_FC_EDIT_END_ROW, "2"}, {IDC_FC_EDIT_START_ELEV, "1"}, {IDC_FC_EDIT_END_ELEV, "2"},
          {IDC_FC_EDIT_ROW_STEP, "101"}},
         "Valid Step value 1-100", IDC_FC_EDIT_ROW_STEP},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.says);
        host.ClearBoxes();
        host.AnswerBox(r.box, IDOK);
        Entry e{r.texts, {}};
        // Each row gets a valid name here, since an empty one would be refused before the
        // identifiers are checked.
        e.texts[IDC_FC_EDIT_FILENAME] = "T";
        int focus = 0;
        CFileType3DTALVO dlg;
        EXPECT_EQ(Run(dlg, "TALVO 9", "3D", e, [&](Dialog& d) { focus = Focus(d); }), IDCANCEL);
        EXPECT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONSTOP);
        EXPECT_EQ(focus, r.focus);
    }
    EXPECT_TRUE(DataFiles().empty());
}

// Gives the notes tests their own suite name while they inherit Run, Focus and the data folder
// helpers.
class NotesDialog : public UfhDialogs {};

TEST_F(NotesDialog, WritesTheNotesFileWithItsSum) {
    host.AnswerBox("Successfully created file  N1.CSV", IDOK);
    CFileTypeNotes dlg;
    // Only note A is filled; the golden covers the remaining empty notes too. The same golden
    // serves as the chosen notes file in the UFH dialog tests above.
    Entry e{{{IDC_FC_EDIT_FILENAME, "n1"}, {IDC_FC_EDIT_NOTE_A, "west wall"}}, {}};
    EXPECT_EQ(Run(dlg, "TALVO 9", "NOTES", e), IDOK);
    EXPECT_EQ(DataFile("N1.CSV"), Golden("NOTES_N1_WEST_WALL.CSV"));

    // No to the overwrite question keeps the dialog open for another name.
    host.AnswerBox("File already exists", IDNO);
    CFileTypeNotes again;
    bool open = false;
    // The typed .txt gives way to .CSV, so the name meets the N1.CSV written above and the
    // question appears. The older dialogs end with IDOK after No, whereas this one stays open.
    Run(again, "TALVO 9", "NOTES", {{{IDC_FC_EDIT_FILENAME, "n1.txt"}}, {}},
        [&](Dialog& d) { open = !d.IsEnded(); });
    EXPECT_TRUE(open);
    EXPECT_EQ(DataFile("N1.CSV"), Golden("NOTES_N1_WEST_WALL.CSV"));
}

TEST_F(NotesDialog, NameLimitsFollowTheProductAndNotesTheirCharacters) {
    // The two long names have 19 characters each, between the limits of 16 and 32: TALVO 9 accepts
    // one and TALVO FD refuses the other. "N.B" is short enough and refused for its dot, with the
    // 32-character text of its product.
    const struct {
        const char* product;
        const char* name;
        const char* note;
        const char* box;
        unsigned icon;
        // The offset 3 from note A is the edit that the rows type into, so the focus has to return
        // to that very note.
        int focus;
    } rows[] = {
        {"TALVO 9", "TWENTY-CHARACTERS-1", "PIPE-7", "Successfully created file  TWENTY", 0, 0},
        {"TALVO FD", "TWENTY-CHARACTERS-2", "",
         "Invalid file name. Valid file name can be 16 characters", MB_ICONSTOP, 0},
        {"TALVO 7", "N.B", "", "Invalid file name. Valid file name can be 32 characters",
         MB_ICONSTOP, 0},
        {"TALVO 9", "N2", "A/B", "Valid Notes File characters [a-z, A-Z, 0-9, +, -, ' ']", 0,
         IDC_FC_EDIT_NOTE_A + 3},
        {"TALVO 9", "", "", "Enter valid file name", MB_ICONEXCLAMATION, IDC_FC_EDIT_FILENAME},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        host.ClearBoxes();
        host.AnswerBox(r.box, IDOK);
        CFileTypeNotes dlg;
        int focus = 0;
        // The note is typed even when it is empty, so a row without a note tests the name alone.
        Run(dlg, r.product, "NOTES",
            {{{IDC_FC_EDIT_FILENAME, r.name}, {IDC_FC_EDIT_NOTE_A + 3, r.note}}, {}},
            [&](Dialog& d) { focus = Focus(d); });
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].Icon(), r.icon);
        if (r.focus != 0) {
            EXPECT_EQ(focus, r.focus);
        }
    }
    // The name edit takes 32 characters, the notes 30.
    CFileTypeNotes dlg;
    // The limits are enforced by the edits while typing, before any check: 33 characters leave 32
    // and no message appears.
    host.OnModal([](Dialog& d) {
        d.TypeInto(IDC_FC_EDIT_FILENAME, std::string(33, 'N'));
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_EDIT_FILENAME).size(), 32u);
        // Offset 15 is the last of the sixteen notes, so the limit is shown to reach the end of
        // the row of edits.
        d.TypeInto(IDC_FC_EDIT_NOTE_A + 15, std::string(31, 'P'));
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_EDIT_NOTE_A + 15).size(), 30u);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
}

}  // namespace
