// The older models' dialogs as a user drives them: typed fields, list choices, Create File, the
// messages, and the files they write (byte for byte, under a fixed clock).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "FileCreateTestSupport.h"
#include "filecreate/OlderDialogs.h"
#include "resources/resource.h"

namespace {

using namespace platform::ui;

// Picks the dialog class for a row's type text. Whatever is not LINEAR, 2D or 3D falls through to
// the boiler dialog, so a new type needs its own line here or its rows would run against BOILER.
// The base-class pointer lets one table row drive any of the four through Run.
std::unique_ptr<COlderFileTypeDialog> DialogOf(const std::string& type) {
    if (type == "LINEAR") return std::make_unique<CFileTypeLinear>();
    if (type == "2D") return std::make_unique<CFileType2D>();
    if (type == "3D") return std::make_unique<CFileType3D>();
    return std::make_unique<CFileTypeBoiler>();
}

// What a user enters: texts by edit, list items by list.
struct Entry {
    // Both maps are keyed by control id and walked in ascending id order, so the order in which a
    // table row lists its fields has no effect on the order of typing.
    std::map<int, std::string> texts;
    // The value is the zero-based position handed to UserSelect. A list left out of the map keeps
    // the choice the dialog opened with.
    std::map<int, int> choices;
};

class OlderDialogs : public fctest::FileCreateTest {
protected:
    // Opens the dialog, enters the values, presses Create File and, when `close` says so,
    // cancels a dialog that stayed open. Returns the dialog's result.
    int Run(COlderFileTypeDialog& dlg, const std::string& product, const std::string& type,
            const Entry& entry, const std::function<void(Dialog&)>& afterCreate = nullptr) {
        // Product and type are set before DoModal, because the handler below only types into
        // controls and presses buttons.
        dlg.m_strProduct = product;
        dlg.m_strFileType = type;
        // OnModal only registers the handler; it runs inside DoModal below. The captured
        // references to entry and afterCreate therefore still point to live objects when they are
        // used.
        host.OnModal([&](Dialog& d) {
            for (const auto& [id, text] : entry.texts) d.TypeInto(id, text);
            for (const auto& [id, index] : entry.choices)
                d.GetControl<ComboBoxControl>(id)->UserSelect(index);
            // The checks, the message boxes and the writing happen inside this click, so a test
            // has to queue its AnswerBox calls before it calls Run.
            d.ClickButton(IDOK);
            // Called before the cancel, so it sees the focus and the texts as Create File left
            // them. It is also called when Create File has already ended the dialog.
            if (afterCreate) afterCreate(d);
            // Ends a dialog that a failed check kept open, so that DoModal returns. The result is
            // then IDCANCEL, which is how the tests tell refused entries from accepted ones.
            if (!d.IsEnded()) d.ClickButton(IDCANCEL);
        });
        return dlg.DoModal();
    }
    // Lives in the fixture because the handler that records it has finished by the time the test
    // body compares it.
    int focusAfterCreate = 0;
    // Records the id of the focused control, or 0 when nothing has the focus. It must run from
    // afterCreate, while the dialog is still there to be asked.
    void NoteFocus(Dialog& d) {
        focusAfterCreate = d.GetFocus() ? d.GetFocus()->GetDlgCtrlID() : 0;
    }
};

TEST_F(OlderDialogs, WriteTheOlderLayoutByteForByte) {
    // The file column is the name expected on disk, not the one typed: "pipe1" gives PIPE1.CSV and
    // "grid.csv" gives GRID.CSV, in upper case and with a single extension. The golden column
    // names the expected content.
    const struct {
        const char* golden;
        const char* file;
        const char* product;
        const char* type;
        // Fields that matter to the row are spelled out and the rest is left to the dialog's
        // defaults. The LINEAR row has an empty choices map, so its lists stay as they opened.
        Entry entry;
    } rows[] = {
        {"OLDER_LINEAR_PIPE1.CSV", "PIPE1.CSV", "Color Corrosion Gage", "LINEAR",
         {{{IDC_FC_EDIT_FILENAME, "pipe1"}, {IDC_FC_EDIT_START, "1"}, {IDC_FC_EDIT_END, "100"}},
          {}}},
        {"OLDER_2D_GRID.CSV", "GRID.CSV", "Monochrome Corrosion Gage", "2D",
         {{{IDC_FC_EDIT_FILENAME, "grid.csv"}, {IDC_FC_EDIT_START_COL, "a"},
           {IDC_FC_EDIT_END_COL, "J"}, {IDC_FC_EDIT_START_ROW, "1"}, {IDC_FC_EDIT_END_ROW, "20"}},
          {{IDC_FC_COMBO_1ST_INC, 1}}}},
        {"OLDER_3D_TANK.CSV", "TANK.CSV", "color precision gage", "3D",
         {{{IDC_FC_EDIT_FILENAME, "Tank"}, {IDC_FC_EDIT_START_COL, "A"},
           {IDC_FC_EDIT_END_COL, "D"}, {IDC_FC_EDIT_START_ROW, "1"}, {IDC_FC_EDIT_END_ROW, "5"},
           {IDC_FC_EDIT_START_ELEV, "1"}, {IDC_FC_EDIT_END_ELEV, "8"}},
          {{IDC_FC_COMBO_SAVEMODE, 1}, {IDC_FC_COMBO_2ND_INC, 2}}}},
        {"OLDER_BOILER_WALL.CSV", "WALL-1.CSV", "Any Text", "BOILER",
         {{{IDC_FC_EDIT_FILENAME, "wall-1"}, {IDC_FC_EDIT_START_TUBE, "1"},
           {IDC_FC_EDIT_END_TUBE, "40"}, {IDC_FC_EDIT_START_ELEV, "A"},
           {IDC_FC_EDIT_END_ELEV, "Z"}},
          {{IDC_FC_COMBO_TESTPTS, 2}}}},
        {"OLDER_BOILER_DEGREE.CSV", "DEG.CSV", "Monochrome Precision Gage", "BOILER",
         {{{IDC_FC_EDIT_FILENAME, "deg"}, {IDC_FC_EDIT_START_TUBE, "1"},
           {IDC_FC_EDIT_END_TUBE, "2"}, {IDC_FC_EDIT_START_ELEV, "1"},
           {IDC_FC_EDIT_END_ELEV, "5"}},
          {{IDC_FC_COMBO_SAVEMODE, 1}, {IDC_FC_COMBO_TESTPTS, 5}, {IDC_FC_COMBO_1ST_INC, 2},
           {IDC_FC_COMBO_2ND_INC, 0}}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.golden);
        // Drops the boxes of the row before, so that the count of one below speaks for this row
        // alone.
        host.ClearBoxes();
        const std::string name = r.file;
        // The two blanks before the name belong to the message; with one blank the text would not
        // match.
        host.AnswerBox("Successfully created file  " + name, IDOK);
        auto dlg = DialogOf(r.type);
        // IDOK shows that Create File ended the dialog by itself. Had a check refused the row, Run
        // would have cancelled and returned IDCANCEL.
        EXPECT_EQ(Run(*dlg, r.product, r.type, r.entry), IDOK);
        // The whole contents are compared, so a changed separator or line end fails just as a
        // changed value does.
        EXPECT_EQ(DataFile(name), fctest::ReadFile(fctest::SourceDir() + "/golden/" + r.golden));
        // An ASSERT rather than an EXPECT, because the next line indexes the list and must not run
        // when it is empty.
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].Icon(), 0u);
    }
}

TEST_F(OlderDialogs, SetTheirCaptionsAndListsWhenTheyOpen) {
    // Opened without product or file type, so the captions and lists checked here do not depend on
    // either being set.
    CFileTypeBoiler dlg;
    host.OnModal([&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_LABEL_FILENAME), "File Name");
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_LABEL_TESTPTS), "Test Pts");
        EXPECT_EQ(d.GetDlgItemText(IDOK), "&Create File");
        EXPECT_EQ(d.GetDlgItemText(IDCANCEL), "Cancel");
        // These three texts are the choices that take effect when the user touches no list, and
        // the golden rows without a choice rely on them.
        EXPECT_EQ(d.GetControl<ComboBoxControl>(IDC_FC_COMBO_SAVEMODE)->GetWindowText(),
                  "THK ONLY");
        EXPECT_EQ(d.GetControl<ComboBoxControl>(IDC_FC_COMBO_1ST_INC)->GetWindowText(), "ROW");
        EXPECT_EQ(d.GetControl<ComboBoxControl>(IDC_FC_COMBO_2ND_INC)->GetWindowText(), "COL");
        // Six items make 5 the highest valid index, which is the one the OLDER_BOILER_DEGREE row
        // selects.
        EXPECT_EQ(d.GetControl<ComboBoxControl>(IDC_FC_COMBO_TESTPTS)->GetCount(), 6);
        // The unit controls exist on the template and are merely hidden, so GetDlgItem has to find
        // them even though the user cannot see them.
        EXPECT_FALSE(d.GetDlgItem(IDC_FC_COMBO_ELEV_UNITS)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_FC_LABEL_ELEV_UNITS)->IsWindowVisible());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Accepts a data folder that is missing as well as one that is empty. The existence test comes
    // first because is_empty throws on a path that does not exist.
    EXPECT_FALSE(std::filesystem::exists(DataPath("")) &&
                 !std::filesystem::is_empty(DataPath("")));
}

// Create File follows the language in LINEAR, 3D and BOILER; the 2D dialog keeps the text of
// its template.
TEST_F(OlderDialogs, CreateFileTakesTheLanguagesTextExceptIn2D) {
    // Replaces one UI text before any dialog opens. UiTextIndex turns the text number 189 into its
    // position in the array, so the number itself must not be used as the index.
    app.m_arrUiText[shell::UiTextIndex(189)] = "&Anlegen";
    const std::pair<const char*, const char*> expected[] = {
        {"LINEAR", "&Anlegen"}, {"2D", "&Create File"}, {"3D", "&Anlegen"}, {"BOILER", "&Anlegen"}};
    for (const auto& entry : expected) {
        // Named apart: clang before 16 lets no lambda capture a structured binding.
        const char* type = entry.first;
        const char* text = entry.second;
        SCOPED_TRACE(type);
        auto dlg = DialogOf(type);
        host.OnModal([&](Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDOK), text);
            // Only text 189 was replaced, so Cancel has to read the same in each of the four
            // dialogs.
            EXPECT_EQ(d.GetDlgItemText(IDCANCEL), "Cancel");
            d.ClickButton(IDCANCEL);
        });
        EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    }
}

TEST_F(OlderDialogs, AFailedCheckShowsItsBoxMovesTheFocusAndKeepsTheEntries) {
    CFileType3D dlg;
    // Two answers are queued because a single press of Create File brings up both messages; the
    // first failed check does not keep the second from being shown.
    host.AnswerBox("cannot be more than 5000", IDOK);
    host.AnswerBox("1st Inc value cannot be equal to 2nd Inc value", IDOK);
    // Two faults at once. Columns 1 to 100 by rows 1 to 100 already come to 10000, and two
    // elevations double that, well above 5000. Choosing item 0 for the second increment makes it
    // equal to the untouched first one.
    Entry e{{{IDC_FC_EDIT_FILENAME, "X"}, {IDC_FC_EDIT_START_COL, "1"}, {IDC_FC_EDIT_END_COL, "100"},
             {IDC_FC_EDIT_START_ROW, "1"}, {IDC_FC_EDIT_END_ROW, "100"},
             {IDC_FC_EDIT_START_ELEV, "1"}, {IDC_FC_EDIT_END_ELEV, "2"}},
            {{IDC_FC_COMBO_2ND_INC, 0}}};
    EXPECT_EQ(Run(dlg, "Mono C", "3D", e,
                  [&](Dialog& d) {
                      NoteFocus(d);
                      EXPECT_FALSE(d.IsEnded());
                      EXPECT_EQ(d.GetDlgItemText(IDC_FC_EDIT_END_COL), "100");
                  }),
              IDCANCEL);
    // After both messages the focus rests on the start row and not on an increment list.
    EXPECT_EQ(focusAfterCreate, IDC_FC_EDIT_START_ROW);
    ASSERT_EQ(host.Boxes().size(), 2u);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONEXCLAMATION);
    // The name itself was valid, so a file appearing here would mean that writing had begun in
    // spite of the failed checks.
    EXPECT_FALSE(std::filesystem::exists(DataPath("X.CSV")));
}

TEST_F(OlderDialogs, FileNamesAreCheckedAndUpperCased) {
    // The limit counts the name without its extension: SIXTEEN-CHARS-16 has exactly 16 characters
    // and is written with .CSV added, while SEVENTEEN-CHARS17 has 17 and is refused. A .CSV in the
    // middle, as in "A.CSV,B", is not cut off as an extension, so the comma or slash behind it
    // still gets the name refused.
    const struct {
        const char* typed;
        const char* says;       // the box shown ("" none)
        unsigned icon;
        int focus;              // after Create File (0: not looked at)
        const char* file;       // the file written ("" none)
    } rows[] = {
        {"abc", "Successfully created file  ABC.CSV", 0, 0, "ABC.CSV"},
        {"abc.csv", "Successfully created file  ABC.CSV", 0, 0, "ABC.CSV"},
        {"ABC.Csv", "Successfully created file  ABC.CSV", 0, 0, "ABC.CSV"},
        {"A-1+(2) B", "Successfully created file  A-1+(2) B.CSV", 0, 0, "A-1+(2) B.CSV"},
        {"SIXTEEN-CHARS-16", "Successfully created file  SIXTEEN-CHARS-16.CSV", 0, 0,
         "SIXTEEN-CHARS-16.CSV"},
        {"SEVENTEEN-CHARS17", "Invalid file name. Valid file name can be 16 characters", MB_ICONSTOP,
         0, ""},
        {"", "Enter valid file name", MB_ICONEXCLAMATION, IDC_FC_EDIT_FILENAME, ""},
        {"../X", "Invalid file name", MB_ICONSTOP, 0, ""},
        {"A.CSV,B", "Invalid file name", MB_ICONSTOP, 0, ""},
        {"A.CSV/../B", "Invalid file name", MB_ICONSTOP, 0, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        host.ClearBoxes();
        // The first three rows write the same ABC.CSV. Without this the second of them would find
        // the file and bring up the overwrite question instead of the expected single box.
        std::filesystem::remove_all(DataPath(""));
        // Part of the message is enough to match a box, which is why several rows give only
        // "Invalid file name".
        host.AnswerBox(r.says, IDOK);
        CFileTypeLinear dlg;
        // Reset for each row, so that a focus recorded by the row before cannot satisfy this one.
        focusAfterCreate = 0;
        // The result is not compared, since the table mixes names that end the dialog with names
        // that keep it open until Run cancels.
        Run(dlg, "Mono C", "LINEAR",
            {{{IDC_FC_EDIT_FILENAME, r.typed}, {IDC_FC_EDIT_START, "1"}, {IDC_FC_EDIT_END, "2"}}, {}},
            [&](Dialog& d) { NoteFocus(d); });
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].Icon(), r.icon);
        if (r.focus) {
            EXPECT_EQ(focusAfterCreate, r.focus);
        }
        std::vector<std::string> files;
        // After a refused name the folder removed above may not have come back, and a
        // directory_iterator on a missing path throws.
        if (std::filesystem::exists(DataPath("")))
            for (const auto& e : std::filesystem::directory_iterator(DataPath("")))
                files.push_back(e.path().filename().string());
        // Compares the complete listing, so a leftover under another name fails too. The test on
        // *r.file looks at the first character: an empty string stands for an empty folder.
        EXPECT_EQ(files, *r.file ? std::vector<std::string>{r.file} : std::vector<std::string>{});
    }
}

TEST_F(OlderDialogs, AnExistingFileIsReplacedOnlyAfterYes) {
    const Entry e{{{IDC_FC_EDIT_FILENAME, "OLD"}, {IDC_FC_EDIT_START, "1"}, {IDC_FC_EDIT_END, "2"}},
                  {}};
    // Text that is nothing like the written layout, with a line end inside, so that any rewriting
    // of the old file shows.
    fctest::WriteFile(DataPath("OLD.CSV"), "keep\r\nme");
    {
        host.AnswerBox("File already exists. Do you want to overwrite?", IDNO);
        CFileTypeLinear dlg;
        // IDOK therefore means that the dialog has finished, not that a file was written; a caller
        // cannot learn from the result whether the user said No.
        EXPECT_EQ(Run(dlg, "Mono C", "LINEAR", e), IDOK);  // No closes the dialog
        // Here the full type is compared, buttons included, because the user has to be offered Yes
        // and No.
        EXPECT_EQ(host.Boxes().back().type, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(DataFile("OLD.CSV"), "keep\r\nme");
    }
    {
        host.AnswerBox("File already exists", IDYES);
        host.AnswerBox("Successfully created file  OLD.CSV", IDOK);
        CFileTypeLinear dlg;
        Run(dlg, "Mono C", "LINEAR", e);
        // The nine characters of "Product:," open the written layout and are enough to tell it
        // from the old "keep" text.
        EXPECT_EQ(DataFile("OLD.CSV").substr(0, 9), "Product:,");
    }
    {
        // An empty file is replaced without the question.
        fctest::WriteFile(DataPath("OLD.CSV"), "");
        // Cleared so that the count below starts at zero. The success message accounts for the one
        // box, and a question would have made it two.
        host.ClearBoxes();
        host.AnswerBox("Successfully created file  OLD.CSV", IDOK);
        CFileTypeLinear dlg;
        Run(dlg, "Mono C", "LINEAR", e);
        EXPECT_EQ(host.Boxes().size(), 1u);
        EXPECT_NE(DataFile("OLD.CSV"), "");
    }
}

TEST_F(OlderDialogs, ANameThatIsNoRegularFileIsRefusedBeforeWritingAndLeftAsItWas) {
    const Entry e{{{IDC_FC_EDIT_FILENAME, "TAKEN"}, {IDC_FC_EDIT_START, "1"}, {IDC_FC_EDIT_END, "2"}},
                  {}};
    // Each kind occupies the target name with something other than a regular file. The FIFO shows
    // why the refusal must come before opening: opening a FIFO for writing normally blocks until a
    // reader appears, so a late check would hang the dialog.
    const struct {
        const char* what;
        // Builds the object at the given path. It returns nothing, which the ASSERT inside the
        // FIFO entry requires.
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/null", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    // The folder has to exist first, because none of the three makers creates missing parents.
    std::filesystem::create_directories(DataPath(""));
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::string target = DataPath("TAKEN.CSV");
        kind.make(target);
        // symlink_status looks at the link itself. Plain status would follow it to /dev/null and
        // could not tell whether the link had been replaced.
        const auto before = std::filesystem::symlink_status(target).type();
        host.ClearBoxes();
        host.AnswerBox("Failure in creating file -  " + target, IDOK);
        {
            CFileTypeLinear dlg;
            // A failed creation also ends the dialog with IDOK, so the message box is what tells
            // failure from success.
            EXPECT_EQ(Run(dlg, "Mono C", "LINEAR", e), IDOK);
        }
        // Comparing the whole list also shows that no overwrite question came before the failure.
        EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{"Failure in creating file -  " + target});
        EXPECT_EQ(std::filesystem::symlink_status(target).type(), before);
        // The one entry counted is the object made above, so nothing else, such as a half-written
        // file, was left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DataPath("")), {}), 1);
        // Frees the name for the next kind. For the link this removes the link and not /dev/null.
        std::filesystem::remove(target);
    }
}

TEST_F(OlderDialogs, AFailedWriteShowsTheFailureWithThePathAndLeavesNoFile) {
    const Entry e{{{IDC_FC_EDIT_FILENAME, "FULL"}, {IDC_FC_EDIT_START, "1"}, {IDC_FC_EDIT_END, "2"}},
                  {}};
    // A device that takes no byte: the name in the data folder leads to /dev/full.
    std::filesystem::create_directories(DataPath(""));
    std::filesystem::create_symlink("/dev/full", DataPath("FULL.CSV"));
    // A failure names the full path, where the success message gives the bare file name.
    host.AnswerBox("Failure in creating file -  " + DataPath("FULL.CSV"), IDOK);
    {
        CFileTypeLinear dlg;
        EXPECT_EQ(Run(dlg, "Mono C", "LINEAR", e), IDOK);
    }
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].Icon(), 0u);

    // A data folder that cannot be made (even by root): nothing is written, and an existing
    // file of the name elsewhere is not touched.
    host.ClearBoxes();
    // The data folder is formed below this path, so the target becomes /proc/self/data/FULL.CSV.
    // The kernel provides /proc and lets nobody create folders there.
    app.m_strHostDirPath = "/proc/self";
    host.AnswerBox("Failure in creating file -  /proc/self/data/FULL.CSV", IDOK);
    {
        CFileTypeLinear dlg;
        EXPECT_EQ(Run(dlg, "Mono C", "LINEAR", e), IDOK);
    }
    EXPECT_EQ(host.BoxTexts().size(), 1u);

    // A folder that holds a file of that name but refuses new files: the old file stays.
    if (::geteuid() != 0) {
        // Returns from /proc/self to the test's own folder. This part is left out for root,
        // because a folder mode of 0555 does not stop root from creating files.
        app.m_strHostDirPath = work.Path();
        // The old file has to be in place before the mode changes, since the folder takes no new
        // names afterwards.
        fctest::WriteFile(DataPath("RO.CSV"), "old");
        ::chmod(DataPath("").c_str(), 0555);
        host.ClearBoxes();
        // Answered with Yes so that the write is really attempted; with No the old file would
        // survive without proving anything.
        host.AnswerBox("File already exists", IDYES);
        host.AnswerBox("Failure in creating file -  " + DataPath("RO.CSV"), IDOK);
        CFileTypeLinear dlg;
        Run(dlg, "Mono C", "LINEAR",
            {{{IDC_FC_EDIT_FILENAME, "RO"}, {IDC_FC_EDIT_START, "1"}, {IDC_FC_EDIT_END, "2"}}, {}});
        ::chmod(DataPath("").c_str(), 0755);
        // Mode 0555 on a folder forbids new names but not writing into a file already there. The
        // surviving text shows that the new contents were not written straight over the old ones.
        EXPECT_EQ(DataFile("RO.CSV"), "old");
    }
}

}  // namespace
