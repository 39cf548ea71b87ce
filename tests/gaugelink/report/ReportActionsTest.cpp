// The Export and Import buttons as the transfer page runs them: a PC list with the selected
// file, the application's message boxes recorded and answered, files compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "ReportTestSupport.h"
#include "gaugelink/report/DataloggerExportReader.h"
#include "gaugelink/report/ReportActions.h"
#include "platform/base/LineReader.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/Ui.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "tests/support/LongLineFile.h"

namespace {

using namespace gaugelink::report;
using namespace platform::ui;
using report_test::CrLf;
using report_test::FixturePath;
using report_test::ReadBytes;
using report_test::ScratchFolder;
using report_test::WriteBytes;

// The list that the actions read the file name from; its number has to agree with the page
// template below.
constexpr int kPcList = 1006;
// A second control on the page, used to take the focus away from the list while a message box
// shows.
constexpr int kOtherButton = 1037;

// A page with just the list and one button. The button is never pressed; it exists so that the
// focus can leave the list and its return can be checked.
const DialogTemplate& PageTemplate() {
    static const DialogTemplate t{
        9001,
        "Transfer",
        300,
        200,
        "MS Shell Dlg",
        8,
        {
            {ControlType::ReportList, kPcList, 7, 7, 200, 150, LVS_REPORT | WS_TABSTOP, ""},
            {ControlType::Button, kOtherButton, 220, 7, 50, 14, WS_TABSTOP, "E&xport"},
        }};
    return t;
}

// What is kept of one message box. The caption is not recorded.
struct Box {
    std::string text;
    unsigned type;
    bool waitCursor = false;  // the wait cursor was on while the box showed
};

// Runs the two actions against a headless host. The application's box callback records each
// message and disturbs the list, so every test that raises a box can also check that selection and
// focus were put back. Members are built in declaration order: the host must exist before the
// scope that installs it, and both before the page.
class ReportActionsTest : public ::testing::Test {
protected:
    // The callback uses list_, which is filled only further down, so no box may be raised before
    // this has finished.
    void SetUp() override {
        SetKtrvApp(&app_);
        app_.m_messageBox = [this](const std::string& text, const std::string&, unsigned type) {
            // The wait cursor has to be sampled while the box is up; after the action returns its
            // depth is back at zero.
            boxes_.push_back({text, type, host_.WaitCursorDepth() > 0});
            // A box takes the focus and the user may click about the list meanwhile.
            list_->SetSelectionMark(-1);
            // Index -1 addresses the whole list, so this clears the selected state of every item.
            list_->SetItemState(-1, 0, LVIS_SELECTED);
            page_.GetControl<Control>(kOtherButton)->SetFocus();
            // Boxes without a queued answer are confirmed with OK. A test that expects the
            // overwrite question therefore queues IDYES or IDNO beforehand; answers are used up in
            // order.
            if (answers_.empty()) return IDOK;
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        };
        ASSERT_TRUE(page_.Create());
        list_ = page_.GetControl<ReportListControl>(kPcList);
        ASSERT_NE(list_, nullptr);
        list_->InsertColumn(0, "Name");
    }
    void TearDown() override {
        // Applies to every test: each wait cursor that was switched on must have been switched off
        // again, on the failing paths too.
        EXPECT_EQ(host_.WaitCursorDepth(), 0);
        page_.DestroyWindow();
        // The application object is a member of the fixture and is about to be destroyed, so the
        // global pointer must not outlive it.
        SetKtrvApp(nullptr);
    }

    // Lists the names and selects the one named, as a click in the PC list does.
    void ShowAndSelect(std::initializer_list<std::string> names, const std::string& selected) {
        // Starts from an empty list, which allows several exports and imports within one test.
        list_->DeleteAllItems();
        int index = 0;
        for (const std::string& name : names) {
            list_->InsertItem(index, name);
            // When no name matches, nothing is selected and selectedIndex_ keeps its former value,
            // so ExpectSelectionRestored has no meaning after such a call.
            if (name == selected) {
                list_->SetSelectionMark(index);
                list_->SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
                selectedIndex_ = index;
            }
            ++index;
        }
        list_->SetFocus();
    }

    // The message box callback has cleared the mark, the selection and the focus, so these checks
    // pass only if the action restored all three after its last box.
    void ExpectSelectionRestored() {
        EXPECT_EQ(list_->GetSelectionMark(), selectedIndex_);
        EXPECT_TRUE(list_->HasFocus());
        EXPECT_EQ(list_->GetItemState(selectedIndex_, LVIS_SELECTED), LVIS_SELECTED);
        // The selection must be the one item, not added to others.
        EXPECT_EQ(list_->GetSelectedCount(), 1);
    }

    // Puts the file between two others at index 1, so that restoring the first or the last item by
    // mistake would be noticed. The list supplies the bare name and the folder is passed
    // separately.
    ReportResult Export(const std::string& name) {
        ShowAndSelect({"A.TXT", name, "Z.BMP"}, name);
        return OnExport(list_, folder_.Path());
    }
    // The same arrangement as for Export, so that both actions are checked against a selection in
    // the middle.
    ReportResult Import(const std::string& name) {
        ShowAndSelect({"A.TXT", name, "Z.BMP"}, name);
        return OnImport(list_, folder_.Path());
    }

    HeadlessHost host_;
    ScopedHost scopedHost_{host_};
    CKTRV42AppApp app_;
    Dialog page_{PageTemplate()};
    ReportListControl* list_ = nullptr;
    int selectedIndex_ = -1;
    std::vector<Box> boxes_;
    std::deque<int> answers_;
    ScratchFolder folder_;
};

// ---- export ----

TEST_F(ReportActionsTest, ExportWritesTheReportBesideTheFileByteForByte) {
    // Three files whose expected reports are kept as fixtures; each is copied into the same
    // folder, and the outputs have names of their own, so none of them meets an existing report.
    for (const char* name : {"PIPE1", "TANKROW", "TANKCOL"}) {
        SCOPED_TRACE(name);
        boxes_.clear();
        folder_.Copy(std::string(name) + ".CSV");
        const ReportResult result = Export(std::string(name) + ".CSV");
        EXPECT_EQ(result.outcome, ReportOutcome::Written);
        EXPECT_EQ(result.outputPath, folder_.File(std::string(name) + ".DAT"));
        EXPECT_EQ(ReadBytes(result.outputPath),
                  ReadBytes(FixturePath(std::string(name) + ".golden.DAT")));
        // Exactly one box: no question about overwriting came before the completion message.
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "File export completed for file " + result.outputPath);
        EXPECT_EQ(boxes_[0].type, MB_OK);
        ExpectSelectionRestored();
    }
}

// The normal title line for the small files below; one case replaces it to take the Units column
// away.
const std::string kRowsTitle =
    "ID,Thickness,Units,Alarm,Diff,Gain,Fast,Note #,Setup #,Meas Mode,B Scan,A Scan,\n";

// Builds a file of type and start row as given, with two readings whose units can differ. It has
// no setup section, so the accepted cases also show that an export does without one. The title
// line is a parameter because it decides whether units are seen at all.
std::string Linear(const std::string& type, const std::string& startRow, const std::string& units1,
                   const std::string& units2, const std::string& title = kRowsTitle) {
    return CrLf(
        "Filename,Type,Start Row,End Row,# ID,# Setup,# Notes,Created,Last Saved,\n"
        "X.CSV," +
        type + "," + startRow + ",0002,2,1,0,,,\n\n" + title + "0001,0.250," + units1 +
        ",OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n"
        "0002,0.260," +
        units2 + ",OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n");
}

// Builds a grid file of one row and two columns, A0001 and B0001, running column first. Only the
// start corner can be chosen, since that is what the refusals depend on.
std::string Grid(const std::string& startCol, const std::string& startRow) {
    return CrLf(
        "Filename,Type,Start Col,Start Row,End Col,End Row,1st Inc,# ID,# Setup,"
        "# Notes,Created,Last Saved,\n"
        "X.CSV,2D," +
        startCol + "," + startRow + ",B,1,COL,2,1,0,,,\n\n" + kRowsTitle +
        "A0001,0.250,IN,OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n"
        "B0001,0.260,IN,OFF,OFF,STD,OFF,0,1,STD,OFF,OFF,\n");
}

// The type must match in case, a start row must not be 0, a grid must start at a column letter,
// and the readings may not mix units. Each refused file differs from an accepted one in a single
// respect.
TEST_F(ReportActionsTest, ExportAcceptsOnlyLinearAndGridFilesInOneKindOfUnits) {
    // The title reads "Unit", not "Units", so the column is not recognized. The mixed IN and MM
    // below it then go unnoticed and the file is accepted.
    const std::string noUnitsTitle = "ID,Thickness,Unit,Alarm,\n";
    struct Case {
        const char* what;
        std::string csv;
        bool accepted;
    } cases[] = {
        {"LINEAR starting at row 0 is refused", Linear("LINEAR", "0000", "IN", "IN"), false},
        {"LINEAR starting at row 1 is accepted", Linear("LINEAR", "0001", "IN", "IN"), true},
        {"a type in lower case is refused", Linear("linear", "0001", "IN", "IN"), false},
        {"inches and millimetres together are refused", Linear("LINEAR", "0001", "IN", "MM"),
         false},
        {"millimetres and microseconds together are refused",
         Linear("LINEAR", "0001", "MM", "USEC"), false},
        {"readings all in millimetres are accepted", Linear("LINEAR", "0001", "MM", "MM"), true},
        {"rows without a Units title are accepted",
         Linear("LINEAR", "0001", "IN", "MM", noUnitsTitle), true},
        {"2D with a numeric start column is refused", Grid("1", "1"), false},
        {"2D with column A and row 1 is accepted", Grid("A", "1"), true},
        {"2D starting at row 0 is refused", Grid("A", "0"), false},
        {"an unknown type is refused", Linear("3D", "0001", "IN", "IN"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.clear();
        // A report left by an accepted case would bring up the overwrite question, or make a
        // refused case look as if it had written a file.
        std::filesystem::remove(folder_.File("X.DAT"));
        WriteBytes(folder_.File("X.CSV"), c.csv);
        const ReportResult result = Export("X.CSV");
        // One box either way: the completion or the refusal.
        ASSERT_EQ(boxes_.size(), 1u);
        if (c.accepted) {
            EXPECT_EQ(result.outcome, ReportOutcome::Written);
            EXPECT_TRUE(std::filesystem::exists(folder_.File("X.DAT")));
        } else {
            EXPECT_EQ(result.outcome, ReportOutcome::NotSupported);
            EXPECT_EQ(boxes_[0].text, "Export of this file type is not supported");
            // The export's refusal is shown as an error; the import's refusal uses a plain box.
            EXPECT_EQ(boxes_[0].type, MB_ICONERROR);
            EXPECT_FALSE(std::filesystem::exists(folder_.File("X.DAT")));
        }
        ExpectSelectionRestored();
    }
}

// For an input the message gives the bare name from the list, while for an output it gives the
// full path.
TEST_F(ReportActionsTest, AFileThatCannotBeReadIsNamedInAnErrorBox) {
    EXPECT_EQ(Export("GONE.CSV").outcome, ReportOutcome::OpenFailed);
    EXPECT_EQ(Import("GONE.DAT").outcome, ReportOutcome::OpenFailed);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, "Error opening file - GONE.CSV");
    EXPECT_EQ(boxes_[0].type, MB_ICONERROR);
    EXPECT_EQ(boxes_[1].text, "Error opening file - GONE.DAT");
    ExpectSelectionRestored();
    // Neither action may leave an empty output behind when its input could not be opened.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

// A report or a datalogger file with a line longer than any that is read (a file of hundreds
// of megabytes without a line end, or one behind a good start), and a report of short lines
// larger than any report may be, is refused as one that cannot be read, and nothing is written
// beside it.
TEST_F(ReportActionsTest, AFileWithALineLongerThanAnyIsRefusedAsOneThatCannotBeRead) {
    // The beginning of a proper grid report, so the overlong line or the excess size is met only
    // after reading has started well.
    const std::string report = CrLf(
        "FILE TYPE: GRID\n---------------------------------\nREADINGS\n"
        "---------------------------------\n0.250 \n");
    // The two information lines of a proper datalogger file, used in the same way for the export.
    const std::string datalogger =
        "Filename,Type,Start Row,End Row,\r\nX.CSV,LINEAR,0001,0001,\r\n";
    struct Case {
        const char* name;
        std::string before;
        // Chooses the action: import for the reports, export for the datalogger files.
        bool import;
        bool shortLines;  // of short lines, larger than any report may be
    } cases[] = {
        {"NOEND.DAT", "", true, false},    {"LATE.DAT", report, true, false},
        {"NOEND.CSV", "", false, false},   {"LATE.CSV", datalogger, false, false},
        {"LARGE.DAT", report, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        // The file of short lines is asked for at one byte above platform::kLargestSmallFile, so
        // it tests the limit on the whole file and not the one on a line.
        ASSERT_TRUE(c.shortLines
                        ? testsupport::WriteFileOfShortLines(folder_.File(c.name), c.before,
                                                             platform::kLargestSmallFile + 1)
                        : testsupport::WriteLongLineFile(folder_.File(c.name), c.before));
        EXPECT_EQ((c.import ? Import(c.name) : Export(c.name)).outcome, ReportOutcome::OpenFailed);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, std::string("Error opening file - ") + c.name);
        EXPECT_EQ(boxes_[0].type, MB_ICONERROR);
        ExpectSelectionRestored();
    }
    // The folder holds the five inputs and nothing else; an output, even an empty one, would raise
    // the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                            std::filesystem::directory_iterator()),
              5);
}

// With nothing selected the name is empty, so the message ends right behind the dash. Restoring
// must then leave the list without a mark and without a selected item.
TEST_F(ReportActionsTest, NoSelectionOpensNothingAndSelectsNothing) {
    ShowAndSelect({"A.CSV", "B.CSV"}, "");
    EXPECT_EQ(OnExport(list_, folder_.Path()).outcome, ReportOutcome::OpenFailed);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Error opening file - ");
    EXPECT_EQ(list_->GetSelectionMark(), -1);
    EXPECT_EQ(list_->GetSelectedCount(), 0);
}

// Three states of the report in turn: with content and the answer No, with content and the answer
// Yes, and present but empty.
TEST_F(ReportActionsTest, AnExistingReportIsReplacedOnlyWhenEmptyOrTheUserAgrees) {
    folder_.Copy("PIPE1.CSV");
    const std::string report = folder_.File("PIPE1.DAT");
    const std::string golden = ReadBytes(FixturePath("PIPE1.golden.DAT"));

    // Any content is enough to bring up the question.
    WriteBytes(report, "keep me");
    answers_ = {IDNO};
    EXPECT_EQ(Export("PIPE1.CSV").outcome, ReportOutcome::Declined);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "File already exists. Do you want to overwrite?");
    EXPECT_EQ(boxes_[0].type, MB_YESNO | MB_ICONQUESTION);
    // Declining must leave the old bytes untouched, so the file may not be opened for writing
    // before the answer is known.
    EXPECT_EQ(ReadBytes(report), "keep me");
    ExpectSelectionRestored();

    boxes_.clear();
    answers_ = {IDYES};
    EXPECT_EQ(Export("PIPE1.CSV").outcome, ReportOutcome::Written);
    // The question and then the completion.
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(ReadBytes(report), golden);

    boxes_.clear();
    // An empty file has nothing to lose and is replaced without a question. No answer is queued
    // here, so a question would be answered with OK and show up as a second box.
    WriteBytes(report, "");
    EXPECT_EQ(Export("PIPE1.CSV").outcome, ReportOutcome::Written);
    ASSERT_EQ(boxes_.size(), 1u);  // only the completion
    EXPECT_EQ(ReadBytes(report), golden);
}

// A directory under the output's name makes the creation fail while the input stays readable,
// which separates this outcome from a failed open of the input.
TEST_F(ReportActionsTest, AnOutputThatCannotBeCreatedIsReportedWithItsPath) {
    folder_.Copy("PIPE1.CSV");
    folder_.Copy("CUSTOM.DAT");
    std::filesystem::create_directory(folder_.File("PIPE1.DAT"));
    std::filesystem::create_directory(folder_.File("CUSTOM.CSV"));
    const ReportResult exported = Export("PIPE1.CSV");
    const ReportResult imported = Import("CUSTOM.DAT");
    EXPECT_EQ(exported.outcome, ReportOutcome::CreateFailed);
    EXPECT_EQ(imported.outcome, ReportOutcome::CreateFailed);
    // One box for each action; the directory does not bring up the overwrite question first.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, "Error opening file - " + folder_.File("PIPE1.DAT"));
    EXPECT_EQ(boxes_[0].type, MB_ICONERROR);
    EXPECT_EQ(boxes_[1].text, "Error opening file - " + folder_.File("CUSTOM.CSV"));
    ExpectSelectionRestored();
}

// Outputs and inputs whose names stand for a FIFO, a link to /dev/null or /dev/zero, or a
// dangling link: refused at once with the open message, nothing read or written, nothing changed.
TEST_F(ReportActionsTest, NamesThatAreNoRegularFilesAreRefusedBeforeAnyReadOrWrite) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        // Returns void because ASSERT_EQ can only be used in such a function; a failure there
        // leaves the lambda, not the test.
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"dangling link", [](const std::string& p) { fs::create_symlink(p + ".gone", p); }},
    };
    folder_.Copy("PIPE1.CSV");
    folder_.Copy("CUSTOM.DAT");
    // Each kind is tried in both roles: PIPE1.DAT and CUSTOM.CSV stand in the way of an output,
    // IN.CSV and IN.DAT are chosen as inputs. Opening a FIFO normally waits for the other end, and
    // /dev/zero has no end, so an action that opened and read them could hang here.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        for (const char* name : {"PIPE1.DAT", "CUSTOM.CSV", "IN.CSV", "IN.DAT"})
            kind.make(folder_.File(name));
        boxes_.clear();
        EXPECT_EQ(Export("PIPE1.CSV").outcome, ReportOutcome::CreateFailed);
        EXPECT_EQ(Import("CUSTOM.DAT").outcome, ReportOutcome::CreateFailed);
        EXPECT_EQ(Export("IN.CSV").outcome, ReportOutcome::OpenFailed);
        EXPECT_EQ(Import("IN.DAT").outcome, ReportOutcome::OpenFailed);
        std::vector<std::string> texts;
        for (const Box& box : boxes_) texts.push_back(box.text);
        // The order is that of the four calls. Outputs are named with their path and inputs by
        // their bare name.
        EXPECT_EQ(texts, (std::vector<std::string>{
                                  "Error opening file - " + folder_.File("PIPE1.DAT"),
                                  "Error opening file - " + folder_.File("CUSTOM.CSV"),
                                  "Error opening file - IN.CSV", "Error opening file - IN.DAT"}));
        for (const char* name : {"PIPE1.DAT", "CUSTOM.CSV", "IN.CSV", "IN.DAT"}) {
            // symlink_status looks at the link itself and not at its target, so a dangling link is
            // still found.
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder_.File(name))) ||
                        fs::is_symlink(fs::symlink_status(folder_.File(name))))
                << name << " is left as it was";
            // Removes the link and not what it points to. The names must be free again before the
            // next kind is made.
            fs::remove(folder_.File(name));
        }
    }
}

// The two actions differ: the export shows its open error and its refusal without the wait cursor
// and has it on for the completion, while the import has it on in all three cases.
TEST_F(ReportActionsTest, TheWaitCursorIsOnFromReadingToTheLastBox) {
    folder_.Copy("PIPE1.CSV");
    folder_.Copy("CUSTOM.DAT");
    // Refused for its type in small letters.
    WriteBytes(folder_.File("X.CSV"), Linear("linear", "0001", "IN", "IN"));
    // Refused by the import, which finds no table of readings in it.
    WriteBytes(folder_.File("R.DAT"), CrLf("FILE TYPE: LINEAR\n"));
    struct Case {
        const char* what;
        // Called later, inside the loop, so that the boxes of one case are cleared before the next
        // one runs.
        std::function<ReportResult()> run;
        bool waitCursor;
    } cases[] = {
        {"export: the file cannot be read", [&] { return Export("GONE.CSV"); }, false},
        {"export: refused", [&] { return Export("X.CSV"); }, false},
        {"export: completed", [&] { return Export("PIPE1.CSV"); }, true},
        {"import: the file cannot be read", [&] { return Import("GONE.DAT"); }, true},
        {"import: refused", [&] { return Import("R.DAT"); }, true},
        {"import: completed", [&] { return Import("CUSTOM.DAT"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.clear();
        c.run();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].waitCursor, c.waitCursor);
        // Checked after each case, because TearDown would not show which action left the cursor
        // on.
        EXPECT_EQ(host_.WaitCursorDepth(), 0);
    }
}

// The message numbers exist under two sets of names. If the values drift apart the build stops, so
// a wrong text cannot be loaded by number unnoticed.
TEST_F(ReportActionsTest, TheStringTableHoldsTheReportMessages) {
    static_assert(IDS_STATUS_FILE_EXPORT_COMPLETE == ::IDS_RPT_STATUS_FILE_EXPORT_COMPLETE);
    static_assert(IDS_STATUS_FILE_EXPORT_NOTSUPPORTED == ::IDS_RPT_STATUS_FILE_EXPORT_NOTSUPPORTED);
    static_assert(IDS_STATUS_FILE_IMPORT_NOTSUPPORTED == ::IDS_RPT_STATUS_FILE_IMPORT_NOTSUPPORTED);
    static_assert(IDS_STATUS_FILE_IMPORT_COMPLETE == ::IDS_RPT_STATUS_FILE_IMPORT_COMPLETE);
    // The stored texts carry neither the file name nor the blank or dash in front of it; the
    // actions add those, as in "Error opening file - GONE.CSV".
    const std::pair<int, const char*> cases[] = {
        {IDS_ERR_FILEOPEN, "Error opening file"},
        {IDS_MSG_FILEEXISTS, "File already exists. Do you want to overwrite?"},
        {IDS_STATUS_FILE_EXPORT_COMPLETE, "File export completed for file"},
        {IDS_STATUS_FILE_EXPORT_NOTSUPPORTED, "Export of this file type is not supported"},
        {IDS_STATUS_FILE_IMPORT_NOTSUPPORTED, "Import of this file type is not supported"},
        {IDS_STATUS_FILE_IMPORT_COMPLETE, "File import completed for file"},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(resources::LoadStringResource(id), text) << id;
}

// The language table is searched by the identifier's name as text, and an entry there takes the
// place of the built-in string.
TEST_F(ReportActionsTest, MessagesComeFromTheLanguageTableWhenItHasThem) {
    // The %s shows that a text from the table is displayed as it stands and not used as a format:
    // it must reach the box unchanged.
    app_.m_mapMessages["IDS_STATUS_FILE_EXPORT_NOTSUPPORTED"] = "Typ wird nicht unterstuetzt %s";
    WriteBytes(folder_.File("X.CSV"), Linear("linear", "0001", "IN", "IN"));
    Export("X.CSV");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Typ wird nicht unterstuetzt %s");
}

// ---- import ----

TEST_F(ReportActionsTest, ImportWritesTheDataloggerFileBesideTheReportByteForByte) {
    struct Case {
        const char* report;
        const char* golden;
    } cases[] = {
        {"CUSTOM.DAT", "CUSTOM.golden.CSV"},
        {"TANKROW.golden.DAT", "TANKROW.golden.CSV"},  // the report a ROW export wrote
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        boxes_.clear();
        // Keeps what stands before the first dot: "TANKROW.golden.DAT" becomes TANKROW, so the
        // copy has an ordinary report name and its output is TANKROW.CSV.
        const std::string name = std::string(c.report).substr(0, std::string(c.report).find('.'));
        folder_.Copy(c.report, name + ".DAT");
        const ReportResult result = Import(name + ".DAT");
        EXPECT_EQ(result.outcome, ReportOutcome::Written);
        EXPECT_EQ(result.outputPath, folder_.File(name + ".CSV"));
        // A comparison of bytes also covers the line ends and the closing FF bytes.
        EXPECT_EQ(ReadBytes(result.outputPath), ReadBytes(FixturePath(c.golden)));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "File import completed for file " + result.outputPath);
        EXPECT_EQ(boxes_[0].type, MB_OK);
        ExpectSelectionRestored();
    }
}

// A report needs a file type that the import knows and the table that goes with it, in the right
// order.
TEST_F(ReportActionsTest, ImportRefusesAReportWithoutItsTableInAPlainBox) {
    const std::string sep = "---------------------------------\n";
    // In turn: a type of LINEAR, although a location table follows; the table's heading ahead of
    // the file type; a CUSTOM report with a grid's readings in place of locations; and a
    // datalogger file under a report's name.
    const std::string cases[] = {
        "FILE TYPE: LINEAR\n" + sep + "LOCATION\tREADING\n" + sep + "001.00\t\t0.250\n" + sep,
        "LOCATION\tREADING\nFILE TYPE: CUSTOM\n" + sep + "001.00\t\t0.250\n" + sep,
        "FILE TYPE: CUSTOM\n" + sep + "READINGS\n" + sep + "0.250 \n" + sep,
        "Filename,Type,Start Row,End Row,\nX.CSV,LINEAR,0001,0001,\n",
    };
    for (const std::string& report : cases) {
        SCOPED_TRACE(report);
        boxes_.clear();
        WriteBytes(folder_.File("R.DAT"), CrLf(report));
        EXPECT_EQ(Import("R.DAT").outcome, ReportOutcome::NotSupported);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "Import of this file type is not supported");
        // MB_OK and no error icon, unlike the refusal of an export.
        EXPECT_EQ(boxes_[0].type, MB_OK);
        EXPECT_FALSE(std::filesystem::exists(folder_.File("R.CSV")));
        ExpectSelectionRestored();
    }
}

// A type in small letters is not refused but taken as a report of an unknown layout: the outcome
// is Written, and the file lacks the information lines and every reading.
TEST_F(ReportActionsTest, ALowerCaseGridReportGivesOnlyTheSetupAndTheEnding) {
    folder_.Copy("TANKROW.golden.DAT", "LOWER.DAT");
    std::string report = ReadBytes(folder_.File("LOWER.DAT"));
    const std::string type = "FILE TYPE: GRID";
    // Changes nothing but the type, so the grid's readings are still in the report and their
    // absence from the output comes from the type alone.
    report.replace(report.find(type), type.size(), "FILE TYPE: grid");
    WriteBytes(folder_.File("LOWER.DAT"), report);
    ASSERT_EQ(Import("LOWER.DAT").outcome, ReportOutcome::Written);
    EXPECT_EQ(ReadBytes(folder_.File("LOWER.CSV")),
              CrLf("\nSetup #,Units,Velocity,Diff Ref,Low Alarm,High Alarm,Alarm %,BS Range,Gain,"
                   "Transducer,MB_Blank,IF_Blank,\n1,MM,5.920,0.5,0.1,0.5,20,1,61,D799,0,0\n") +
                  "\xFF\xFF");
    ExpectSelectionRestored();
}

// The import follows the same rule as the export: an empty file is replaced silently, one with
// content only after a question.
TEST_F(ReportActionsTest, ImportReplacesAnEmptyCsvFileWithoutAsking) {
    folder_.Copy("CUSTOM.DAT");
    WriteBytes(folder_.File("CUSTOM.CSV"), "");
    EXPECT_EQ(Import("CUSTOM.DAT").outcome, ReportOutcome::Written);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(ReadBytes(folder_.File("CUSTOM.CSV")), ReadBytes(FixturePath("CUSTOM.golden.CSV")));

    boxes_.clear();
    // The first import has filled CUSTOM.CSV, so the second finds content and has to ask.
    answers_ = {IDNO};
    EXPECT_EQ(Import("CUSTOM.DAT").outcome, ReportOutcome::Declined);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].type, MB_YESNO | MB_ICONQUESTION);
}

// ---- both ways ----

TEST_F(ReportActionsTest, ALinearReportImportedAndExportedAgainKeepsItsReadings) {
    const std::string sep = "---------------------------------\n";
    const std::string table =
        "001.00\t\t0.250\n002.00\t\t1.125\n003.00\t\t0.007\n010.00\t\t12.500\n";
    WriteBytes(folder_.File("RT.DAT"), CrLf("FILE NAME: RT.CSV\nFILE TYPE: CUSTOM\nPROBE ID: D790\n"
                                            "DATE & TIME CREATED: 04/15/14 10:30 AM\n"
                                            "MATERIAL VELOCITY: 0.2330\nINCHES OR MM: I\n" +
                                            sep + "LOCATION\tREADING\n" + sep + table + sep));
    ASSERT_EQ(Import("RT.DAT").outcome, ReportOutcome::Written);
    answers_ = {IDYES};  // the report is there already
    ASSERT_EQ(Export("RT.CSV").outcome, ReportOutcome::Written);

    const std::string again = ReadBytes(folder_.File("RT.DAT"));
    const std::string expectedTable = CrLf(sep + "LOCATION\tREADING\n" + sep +
                                           "001.00\t\t0.250\n002.00\t\t1.125\n003.00\t\t0.007\n"
                                           "010.00\t\t12.500\n" +
                                           sep);
    // Without this check the subtraction in the next line could wrap below zero and substr would
    // throw.
    ASSERT_GE(again.size(), expectedTable.size());
    // Compares the end of the report, so nothing may follow the table's closing line.
    EXPECT_EQ(again.substr(again.size() - expectedTable.size()), expectedTable);
    // The file type is CUSTOM in the report and LINEAR in the datalogger file between, so the
    // export has to turn it back.
    EXPECT_NE(again.find(CrLf("FILE TYPE: CUSTOM\n")), std::string::npos);
    EXPECT_NE(again.find(CrLf("NUMBER OF LOCATIONS: 4\n")), std::string::npos);
    // The imported file holds the report's short date; exporting it again keeps it.
    EXPECT_NE(again.find(CrLf("DATE & TIME CREATED: 04/15/14 10:30 AM\n")), std::string::npos);
    EXPECT_NE(again.find(CrLf("PROBE ID: D790\nMATERIAL VELOCITY: 0.2330\nINCHES OR MM: I\n")),
              std::string::npos);
}

// The report lists its cells column first, two columns of three rows. A0002 has no reading and
// comes out as 0.000 in its own place; were it left out, the values behind it would move up to
// wrong identifiers.
TEST_F(ReportActionsTest, AColumnFirstReportImportsMissingReadingsAtTheirIdentifiers) {
    folder_.Copy("TANKCOL.golden.DAT", "TANKCOL.DAT");
    ASSERT_EQ(Import("TANKCOL.DAT").outcome, ReportOutcome::Written);
    // Reads the written file with the export's reader, which shows that the import's output can be
    // exported again.
    const std::optional<DataloggerExportData> data =
        ReadDataloggerForExport(folder_.File("TANKCOL.CSV"));
    ASSERT_TRUE(data);
    std::vector<std::pair<std::string, std::string>> readings;
    for (const auto& row : data->rows) readings.emplace_back(row.at(0), row.at(1));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"A0001", "0.250"}, {"A0002", "0.000"}, {"A0003", "0.260"},
        {"B0001", "0.300"}, {"B0002", "0.310"}, {"B0003", "0.320"}};
    EXPECT_EQ(readings, expected);
    // The count takes in the missing reading: 2 columns of 3 rows make 6.
    EXPECT_EQ(data->idCountText, "6");
    EXPECT_EQ(data->setupUnits, "MM");
}

}  // namespace
