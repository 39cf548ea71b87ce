// Journeys through the four tool pages in real Qt windows (offscreen): the test clicks the
// page's buttons and list rows, types into its edits and answers the file dialog and the
// message boxes as a user does, watches the bar and the status while a converter runs, and
// grabs each page to <build>/tools-grabs/.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/converter/TestFiles.h"
#include "app/UsbLink.h"
#include "gaugelink/usb/GageUsb.h"
#include "platform/base/Clock.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/platform/qt/MessageBoxes.h"
#include "tests/platform/qt/PacedClock.h"
#include "tests/platform/qt/TestApplication.h"
#include "tests/support/WorkFolder.h"
#include "tools/convert/FileConvertFilePage.h"
#include "tools/convert/FileConverterPage.h"
#include "tools/merge/FileMergePage.h"
#include "tools/velocity/UserVelocityPage.h"

namespace {

using namespace platform::ui;
using testsupport::ReadFile;
using testsupport::WriteFile;

// VARNIX_BINARY_DIR must be set in the environment: std::getenv gives a null pointer for a missing
// variable, and a std::string can't be built from one. The folder is created on each call, which
// does nothing when it is already there, so Journey can ask for the same path twice.
std::string GrabPath(const std::string& name) {
    const std::string dir = std::string(std::getenv("VARNIX_BINARY_DIR")) + "/tools-grabs";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// Each test gets a new fixture with its own app, emulator, host and clock, so no gauge or hook
// carries over. Tests follow one pattern: prepare files or a gauge, arm the answer to a dialog or
// box, click, then check widgets inside the journey and files or gauge commands after it.
class ToolPagesQt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qttest::EnsureApplication("tools_qt_tests");
        // On Unix Qt's application object takes over the user's locale, so the numeric part is set
        // back after the application exists. With a decimal comma, texts such as "0.2330" would
        // not compare equal.
        std::setlocale(LC_NUMERIC, "C");
    }
    // The environment folders and AppConfig.ini are in place before LoadSettings runs; the working
    // and data folders are assigned after it, so whatever it stores there is replaced by paths
    // inside the work folder.
    ToolPagesQt() {
        emu.SetReadGraceMs(0);
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
        WriteFile(work / "AppConfig.ini", "[CONFIG]\r\nGageName=RV-42\r\n");
        app.LoadSettings();
        app.m_strWorkingDir = work.Path();
        app.m_strHostDirPath = work / "data";
        std::filesystem::create_directories(work / "data");
        SetKtrvApp(&app);
        varnix::InstallUsbLink(app);  // as the program's start-up does
    }
    // The body runs before the members are destroyed, so the emulator and the app still exist
    // while the USB side is closed and the link removed. The app pointer is cleared last, the
    // reverse of the constructor, and before app itself goes.
    ~ToolPagesQt() override {
        CGageUsb closer;
        closer.Close();
        varnix::RemoveUsbLink();
        SetKtrvApp(nullptr);
    }

    // Shows the page in a sheet as the program does, runs the journey in its window and closes
    // the sheet with a click on its Close button; grabs the page to `png` at the journey's end.
    template <class Page>
    void Journey(Page& page, const std::string& png, const std::function<void(Page&)>& steps) {
        PropertySheet sheet("Varnix");
        sheet.AddPage(&page);
        bool ran = false;
        // The hook ignores other modal dialogs, and ran is set before the steps so that a nested
        // call can't start them twice. A fatal assertion inside steps returns from steps alone, so
        // the page is still grabbed and the sheet still closed afterwards.
        host.SetModalHook([&](Dialog& d) {
            if (&d != &sheet || ran) return;
            ran = true;
            steps(page);
            ASSERT_TRUE(host.GrabToPng(page, GrabPath(png)));
            if (auto* close = Widget<QPushButton>(sheet, IDOK))
                QTest::mouseClick(close, Qt::LeftButton);
            // If the Close button was not found or its click did not end the sheet, this ends it,
            // so that DoModal returns instead of hanging the test.
            if (!sheet.IsEnded()) sheet.PressButton(IDOK);
        });
        sheet.DoModal();
        // The hook refers to locals of this function, so it is taken out before they go. The page
        // belongs to the caller and leaves the sheet before the sheet is destroyed.
        host.SetModalHook(nullptr);
        sheet.RemovePage(&page);
        // Without this check a journey whose hook was not called would pass with none of its steps
        // run.
        EXPECT_TRUE(ran);
        EXPECT_GT(std::filesystem::file_size(GrabPath(png)), 0u);
    }

    // The widget that shows a control of the dialog (it stands where the control stands).
    template <class W>
    W* Widget(Dialog& d, int id) {
        // Widgets are found by type and place, not by name: the first visible W, subclasses
        // included, whose top-left corner equals that of the control's rectangle. The result is
        // null when the dialog has no widget, the id has no control or nothing matches, as for a
        // page on a tab that is not showing.
        QWidget* top = host.WidgetOf(d);
        Control* c = d.GetDlgItem(id);
        if (!top || !c) return nullptr;
        const Rect r = c->GetWindowRect();
        for (W* w : top->findChildren<W*>()) {
            if (w->geometry().topLeft() == QPoint(r.left, r.top) && w->isVisible()) return w;
        }
        return nullptr;
    }
    template <class W>
    W* Must(Dialog& d, int id) {
        // The expectation is not fatal: it records the failure and still returns null, so a caller
        // that goes on to use the pointer has to check it first.
        W* w = Widget<W>(d, id);
        EXPECT_NE(w, nullptr) << "no widget for control " << id;
        return w;
    }
    void Click(Dialog& d, int id) {
        // QTest delivers the click before it returns, so the button's handler has run by the next
        // line of the test. That is why statuses can be read straight after Click, and why answers
        // to dialogs and boxes must be armed before it.
        if (auto* b = Must<QPushButton>(d, id)) QTest::mouseClick(b, Qt::LeftButton);
    }
    void TypeInto(Dialog& d, int id, const QString& text) {
        // The old text is selected and deleted first, so an empty text leaves the edit empty. Real
        // key events are used because setText would not raise the signals that only user editing
        // raises.
        auto* edit = Must<QLineEdit>(d, id);
        if (!edit) return;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void ClickRow(Dialog& d, int id, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        auto* view = Must<QTableView>(d, id);
        if (!view) return;
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // view. With the Control modifier the row joins the selection instead of replacing it.
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, cell.center());
    }
    QString Text(Dialog& d, int id) {
        // A label is tried first, then an edit. The marker returned when neither is found keeps a
        // missing widget from passing as an empty field in tests that expect "".
        if (auto* l = Widget<QLabel>(d, id)) return l->text();
        if (auto* e = Widget<QLineEdit>(d, id)) return e->text();
        return "<no widget>";
    }

    // Answers the next file dialog: the file chosen, then its Open button.
    void AnswerFileDialog(const std::string& path) {
        // The path is captured by value because the hook runs later, when the dialog opens. accept
        // is protected in QFileDialog, so it is called by name through the meta-object.
        host.SetFileDialogHook([path](QFileDialog& chooser) {
            chooser.selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(&chooser, "accept");  // its Open button
        });
    }
    // Clicks OK in the next message box, keeping its text.
    void AnswerMessageBox(QString* text) {
        // The text pointer may be null when the wording doesn't matter; otherwise the string must
        // live until the box has been answered.
        qttest::AnswerNextBox([text](QMessageBox& box) {
            if (text) *text = box.text();
            return QMessageBox::Ok;
        });
    }
    // Samples a progress bar and a label every 10 ms while the page works.
    struct Watch {
        std::vector<int> positions;
        std::vector<QString> statuses;
        QTimer timer;
    };
    void StartWatching(Watch& watch, QProgressBar* bar, QLabel* status) {
        // A sample is kept only when it differs from the last one, so 0, 0, 25, 25, 60 becomes 0,
        // 25, 60. The timer fires only while events are processed, so steps are seen only if the
        // page keeps the event loop turning during its work. A value shown for less than 10 ms can
        // be missed. Both widget pointers must be valid until the timer stops.
        QObject::connect(&watch.timer, &QTimer::timeout, &watch.timer, [&watch, bar, status] {
            if (watch.positions.empty() || watch.positions.back() != bar->value())
                watch.positions.push_back(bar->value());
            if (watch.statuses.empty() || watch.statuses.back() != status->text())
                watch.statuses.push_back(status->text());
        });
        watch.timer.start(10);
    }
    // A gauge whose user velocity 1 is this many in/us and user velocity 2 5920 m/s.
    gaugeemu::Gauge& VelocityGauge(double velocity1) {
        gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
        // The gauge holds m/s, and 1 in/us is 25400 m/s: 0.2330 in/us is stored as 5918.2.
        g.SetUserVelocity(1, velocity1 * 25400.0);
        g.SetUserVelocity(2, 5920);
        return g;
    }
    void StandIn(const std::string& name, const std::string& body) {
        // The script takes the name of the program the page starts, so a test decides what that
        // program prints. A newly written file has no execute permission, hence the chmod that
        // follows.
        WriteFile(work / name, "#!/bin/sh\n" + body);
        ::chmod((work / name).c_str(), 0755);
    }

    // Order matters here: members are destroyed from the last to the first. The app goes before
    // the emulator, useHost and useClock go before the host and clock they refer to, and the work
    // folder outlives them all.
    testsupport::WorkFolder work{"tools-qt"};
    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};
    platform::qt::QtHost host;
    ScopedHost useHost{host};
    gaugeemu::Emulator emu;
    CKTRV42AppApp app;
};

TEST_F(ToolPagesQt, FileConverterChooseAFileConvertAndWatchTheBarAndStatus) {
    std::filesystem::copy_file(CONVERTER_EXE, work / CFileConverter::kConverterName);
    // The blank in the file name is deliberate test data: a command line that split the path at
    // blanks would not find the file.
    const std::string input = work / "data/plant 7.TVO";
    ASSERT_TRUE(converter::SampleFile2D().WriteFile(input));
    Watch watch;
    CFileConverter page;
    Journey<CFileConverter>(page, "file-converter.png", [&](CFileConverter& p) {
        auto* convert = Must<QPushButton>(p, IDC_FC_BTN_CONVERT);
        ASSERT_NE(convert, nullptr);
        // Convert is disabled until a file has been chosen; the same check after Browse expects it
        // enabled.
        EXPECT_FALSE(convert->isEnabled());
        EXPECT_TRUE(Must<QRadioButton>(p, IDC_FC_RADIO_DETAILED)->isChecked());
        AnswerFileDialog(input);
        Click(p, IDC_FC_BTN_BROWSE);
        EXPECT_EQ(Text(p, IDC_FC_EDIT_FILE).toStdString(), input);
        EXPECT_TRUE(convert->isEnabled());
        StartWatching(watch, Must<QProgressBar>(p, IDC_FC_PROGRESS), Widget<QLabel>(p, IDC_FC_STATUS));
        Click(p, IDC_FC_BTN_CONVERT);
        // The timer reads the bar and the label through raw pointers, and Watch outlives the
        // window, so sampling has to stop before the sheet closes.
        watch.timer.stop();
        EXPECT_EQ(Must<QProgressBar>(p, IDC_FC_PROGRESS)->value(), 100);
        EXPECT_EQ(Text(p, IDC_FC_STATUS), "File conversion completed");
    });
    // The output stands beside the input, named after its stem; "_detailed_output" goes with the
    // Detailed button, which was checked from the start.
    EXPECT_TRUE(std::filesystem::exists(work / "data/plant 7_detailed_output.csv"));
}

TEST_F(ToolPagesQt, FileConverterAfterLeavingAndComingBackConvertWaitsForANewFile) {
    std::filesystem::copy_file(CONVERTER_EXE, work / CFileConverter::kConverterName);
    const std::string input = work / "data/plant 7.TVO";
    ASSERT_TRUE(converter::SampleFile2D().WriteFile(input));
    CFileConverter page;
    CFileConvertFile other;
    // Journey shows a single page, so this test builds its own sheet: leaving a page and coming
    // back takes a second tab.
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    sheet.AddPage(&other);
    bool ran = false;
    host.SetModalHook([&](Dialog& d) {
        if (&d != &sheet || ran) return;
        ran = true;
        auto* tabWidget = host.WidgetOf(sheet)->findChild<QTabWidget*>();
        ASSERT_NE(tabWidget, nullptr);
        QTabBar* tabs = tabWidget->tabBar();
        ASSERT_EQ(tabs->count(), 2);
        AnswerFileDialog(input);
        Click(page, IDC_FC_BTN_BROWSE);
        Click(page, IDC_FC_BTN_CONVERT);
        EXPECT_EQ(Text(page, IDC_FC_STATUS), "File conversion completed");
        // The first output is deleted so that the existence check at the end can be met only by
        // the second conversion. The status can't prove it, since the sentence from the first run
        // is still showing when the second starts.
        std::filesystem::remove(work / "data/plant 7_detailed_output.csv");

        // Clicking the tabs leaves the page and returns to it. On return the file name is empty,
        // the bar is at 0 and Convert is disabled.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_EQ(sheet.GetActivePage(), &other);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        ASSERT_EQ(sheet.GetActivePage(), &page);
        auto* convert = Must<QPushButton>(page, IDC_FC_BTN_CONVERT);
        ASSERT_NE(convert, nullptr);
        EXPECT_FALSE(convert->isEnabled());
        EXPECT_EQ(Text(page, IDC_FC_EDIT_FILE), "");
        EXPECT_EQ(Must<QProgressBar>(page, IDC_FC_PROGRESS)->value(), 0);
        // A press on the disabled button runs nothing.
        QTest::mouseClick(convert, Qt::LeftButton);
        EXPECT_EQ(Text(page, IDC_FC_STATUS), "File conversion completed");

        AnswerFileDialog(input);
        Click(page, IDC_FC_BTN_BROWSE);
        EXPECT_TRUE(convert->isEnabled());
        Click(page, IDC_FC_BTN_CONVERT);
        EXPECT_EQ(Text(page, IDC_FC_STATUS), "File conversion completed");
        sheet.PressButton(IDOK);
    });
    sheet.DoModal();
    host.SetModalHook(nullptr);
    sheet.RemovePage(&other);
    sheet.RemovePage(&page);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(std::filesystem::exists(work / "data/plant 7_detailed_output.csv"));
}

TEST_F(ToolPagesQt, OutsideConverterTheBarMovesWhileTheProgramRuns) {
    // Each number stays for half a second, about fifty samples at 10 ms, so 25 and 60 are recorded
    // if the page updates its bar while the program runs. A page that waited for the program's end
    // would show only the last value.
    StandIn(CFileConvertFile::kProgramName,
            "for p in 0 25 60 100; do printf '%s\\n' $p; sleep 0.5; done\n");
    const std::string input = work / "data/A.csv";
    WriteFile(input, "R1,a\r\n");
    Watch watch;
    CFileConvertFile page;
    Journey<CFileConvertFile>(page, "outside-converter.png", [&](CFileConvertFile& p) {
        AnswerFileDialog(input);
        Click(p, IDC_PQ_BTN_SELECT_FILE);
        StartWatching(watch, Must<QProgressBar>(p, IDC_PQ_PROGRESS), Widget<QLabel>(p, IDC_PQ_STATUS));
        Click(p, IDC_PQ_BTN_CONVERT);
        watch.timer.stop();
        EXPECT_EQ(Text(p, IDC_PQ_STATUS), "File conversion completed");
    });
    // The window showed the bar's steps as they came, not only the end.
    EXPECT_NE(std::find(watch.positions.begin(), watch.positions.end(), 25), watch.positions.end());
    EXPECT_NE(std::find(watch.positions.begin(), watch.positions.end(), 60), watch.positions.end());
    EXPECT_EQ(watch.positions.back(), 100);
}

TEST_F(ToolPagesQt, OutsideConverterAnErrorSentenceComesInAStopBox) {
    // The script ends with exit code 0 and prints no line end, so the page has to recognise the
    // failure from the text alone, even though the line is unfinished.
    StandIn(CFileConvertFile::kProgramName, "printf 'Cannot read the file'\n");
    WriteFile(work / "data/A.csv", "R1,a\r\n");
    QString boxText;
    CFileConvertFile page;
    Journey<CFileConvertFile>(page, "outside-converter-failed.png", [&](CFileConvertFile& p) {
        AnswerFileDialog(work / "data/A.csv");
        Click(p, IDC_PQ_BTN_SELECT_FILE);
        AnswerMessageBox(&boxText);
        Click(p, IDC_PQ_BTN_CONVERT);
        EXPECT_EQ(Text(p, IDC_PQ_STATUS), "File conversion failed");
    });
    EXPECT_EQ(boxText, "Cannot read the file");
}

TEST_F(ToolPagesQt, FileMergeTypeTheFolderPickTheFilesAndMerge) {
    const std::string folder = work / "data";
    // A and B share the row labels R1 and R2 and have consecutive column numbers, 1 to 3 and 4 to
    // 6, so they can be merged. C has a different layout, with its type in the second column.
    WriteFile(folder + "/A.CSV", ",1,2,3,\r\nR1,a1,a2,a3,\r\nR2,b1,b2,b3,\r\n");
    WriteFile(folder + "/B.CSV", ",4,5,6,\r\nR1,c4,c5,c6,\r\nR2,d4,d5,d6,\r\n");
    WriteFile(folder + "/C.CSV", "Filename,Type,Units\r\nC,LINEAR,IN\r\n");
    QString success;
    CFileMergePage page;
    Journey<CFileMergePage>(page, "file-merge.png", [&](CFileMergePage& p) {
        TypeInto(p, IDC_FM_EDIT_FOLDER, QString::fromStdString(folder));
        Click(p, IDC_FM_BTN_REFRESH_DIR);
        auto* files = Must<QTableView>(p, IDC_FM_LIST_FOLDER);
        ASSERT_NE(files, nullptr);
        ASSERT_EQ(files->model()->rowCount(), 3);
        EXPECT_EQ(files->model()->index(2, 1).data().toString(), "LINEAR");
        auto* search = Must<QPushButton>(p, IDC_FM_BTN_SEARCH);
        EXPECT_FALSE(search->isEnabled());
        ClickRow(p, IDC_FM_LIST_FOLDER, 0);
        EXPECT_TRUE(search->isEnabled());
        Click(p, IDC_FM_BTN_SEARCH);
        auto* matching = Must<QTableView>(p, IDC_FM_LIST_MATCHING);
        // The search for files that match A lists A itself and B, but not C.
        ASSERT_EQ(matching->model()->rowCount(), 2);
        auto* merge = Must<QPushButton>(p, IDC_FM_BTN_MERGE);
        ClickRow(p, IDC_FM_LIST_MATCHING, 0);
        // The Control key keeps row 0 selected, so both files take part in the merge.
        ClickRow(p, IDC_FM_LIST_MATCHING, 1, Qt::ControlModifier);
        EXPECT_TRUE(merge->isEnabled());
        // The name is typed without an extension; the page adds ".csv", as the success text and
        // the file read below show.
        TypeInto(p, IDC_FM_EDIT_MERGED_FILE, "merged");
        AnswerMessageBox(&success);
        Click(p, IDC_FM_BTN_MERGE);
        EXPECT_FALSE(merge->isEnabled());
    });
    EXPECT_EQ(success.toStdString(), "Successfully created new merged file : " + folder + "/merged.csv");
    // Each row label is written once, followed by A's cells and then B's: R1 gives a1,a2,a3 and
    // c4,c5,c6. The header row is joined in the same way.
    EXPECT_EQ(ReadFile(folder + "/merged.csv"),
              ",1,2,3,4,5,6,\r\nR1,a1,a2,a3,c4,c5,c6,\r\nR2,b1,b2,b3,d4,d5,d6,\r\n");
}

// A data folder that holds a FIFO, a link to /dev/zero and a dangling link under CSV names:
// the merge page lists only the real files, searches without hanging, and a merged name that
// is a FIFO gets the creation failure, never the success message.
TEST_F(ToolPagesQt, FileMergeKeepsFilesThatAreNoRegularFilesOutAndRefusesToWriteOnAFifo) {
    const std::string folder = work / "data";
    WriteFile(folder + "/A.CSV", ",1,\r\nR1,a1,\r\n");
    // Opening a FIFO for reading blocks until a writer comes, and /dev/zero never ends, so a page
    // that read either one would hang the test rather than fail it.
    ASSERT_EQ(mkfifo((folder + "/GOOD.CSV").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder + "/Z.CSV");
    std::filesystem::create_symlink(folder + "/GONE", folder + "/MISSING.CSV");
    ASSERT_EQ(mkfifo((folder + "/fifo.csv").c_str(), 0600), 0);
    QString failure;
    CFileMergePage page;
    Journey<CFileMergePage>(page, "file-merge-special-files.png", [&](CFileMergePage& p) {
        TypeInto(p, IDC_FM_EDIT_FOLDER, QString::fromStdString(folder));
        Click(p, IDC_FM_BTN_REFRESH_DIR);
        auto* files = Must<QTableView>(p, IDC_FM_LIST_FOLDER);
        ASSERT_NE(files, nullptr);
        // Of the five directory entries only A.CSV is a regular file, so it is the only row.
        ASSERT_EQ(files->model()->rowCount(), 1);
        EXPECT_EQ(files->model()->index(0, 0).data().toString(), "A.CSV");
        ClickRow(p, IDC_FM_LIST_FOLDER, 0);
        Click(p, IDC_FM_BTN_SEARCH);
        auto* matching = Must<QTableView>(p, IDC_FM_LIST_MATCHING);
        ASSERT_EQ(matching->model()->rowCount(), 1);
        ClickRow(p, IDC_FM_LIST_MATCHING, 0);
        TypeInto(p, IDC_FM_EDIT_MERGED_FILE, "fifo");
        AnswerMessageBox(&failure);
        Click(p, IDC_FM_BTN_MERGE);
    });
    EXPECT_EQ(failure.toStdString(), "Error in creating new merged file: " + folder + "/fifo.csv");
    // The type is read without opening the FIFO. It must still be a FIFO: a merge that replaced it
    // with a new regular file would fail here.
    EXPECT_EQ(std::filesystem::status(folder + "/fifo.csv").type(), std::filesystem::file_type::fifo);
}

// The converter page with a FIFO chosen as the .TVO file: the conversion fails at once (the
// converter does not wait for a writer) and says so.
TEST_F(ToolPagesQt, FileConverterRefusesAFifoAsItsInputAtOnce) {
    std::filesystem::copy_file(CONVERTER_EXE, work / CFileConverter::kConverterName);
    const std::string input = work / "data/WAIT.TVO";
    ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
    CFileConverter page;
    Journey<CFileConverter>(page, "file-converter-fifo.png", [&](CFileConverter& p) {
        AnswerFileDialog(input);
        Click(p, IDC_FC_BTN_BROWSE);
        // The page accepts the FIFO as a choice; the refusal comes only with the conversion.
        EXPECT_EQ(Text(p, IDC_FC_EDIT_FILE).toStdString(), input);
        Click(p, IDC_FC_BTN_CONVERT);
        EXPECT_EQ(Text(p, IDC_FC_STATUS), "File conversion failed");
    });
    EXPECT_FALSE(std::filesystem::exists(work / "data/WAIT_detailed_output.csv"));
}

TEST_F(ToolPagesQt, FileMergeWithoutANameAsksForOne) {
    const std::string folder = work / "data";
    WriteFile(folder + "/A.CSV", ",1,\r\nR1,a,\r\n");
    QString asked;
    CFileMergePage page;
    Journey<CFileMergePage>(page, "file-merge-name.png", [&](CFileMergePage& p) {
        TypeInto(p, IDC_FM_EDIT_FOLDER, QString::fromStdString(folder));
        Click(p, IDC_FM_BTN_REFRESH_DIR);
        ClickRow(p, IDC_FM_LIST_FOLDER, 0);
        Click(p, IDC_FM_BTN_SEARCH);
        ClickRow(p, IDC_FM_LIST_MATCHING, 0);
        AnswerMessageBox(&asked);
        Click(p, IDC_FM_BTN_MERGE);
        // Focus is checked twice, in the platform layer's own record and in Qt's, because the two
        // could differ after the message box closes. focusWidget is used since it also answers for
        // a window that is not active.
        EXPECT_EQ(p.GetFocus(), p.GetDlgItem(IDC_FM_EDIT_MERGED_FILE));
        auto* name = Must<QLineEdit>(p, IDC_FM_EDIT_MERGED_FILE);
        EXPECT_EQ(name->window()->focusWidget(), name);
    });
    EXPECT_EQ(asked, "Enter file name for merged file");
}

TEST_F(ToolPagesQt, UserVelocityGetAndSetAgainstTheEmulator) {
    gaugeemu::Gauge& g = VelocityGauge(0.2330);
    CUserVelocity page;
    Journey<CUserVelocity>(page, "user-velocity.png", [&](CUserVelocity& p) {
        auto* units2 = Must<QComboBox>(p, IDC_UV_COMBO_UNITS2);
        ASSERT_NE(units2, nullptr);
        units2->setFocus();
        // Only the second drop-down is changed, so one Get covers both units: 5918.2 m/s comes
        // back as 0.2330 in/us with four decimals, and 5920 m/s as a whole number.
        QTest::keyClick(units2, Qt::Key_Down);  // in/us -> m/s
        EXPECT_EQ(units2->currentText(), "m/s");
        Click(p, IDC_UV_BTN_GET);
        EXPECT_EQ(Text(p, IDC_UV_EDIT_VELOCITY1), "0.2330");
        EXPECT_EQ(Text(p, IDC_UV_EDIT_VELOCITY2), "5920");
        // Both fields are emptied to show that an empty velocity is sent as 0 and that the field
        // is then rewritten to "0".
        TypeInto(p, IDC_UV_EDIT_VELOCITY1, "");
        TypeInto(p, IDC_UV_EDIT_VELOCITY2, "");
        Click(p, IDC_UV_BTN_SET);
        EXPECT_EQ(Text(p, IDC_UV_EDIT_VELOCITY1), "0");
    });
    // The whole list is compared, so an extra, missing or reordered command fails too. Each
    // command carries the units of its own field.
    EXPECT_EQ(g.Commands(),
              (std::vector<std::string>{"get user velocity1 in/us", "get user velocity2 m/s",
                                        "set user velocity1 0 in/us", "set user velocity2 0 m/s"}));
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(ToolPagesQt, UserVelocityWithoutAGaugeShowsOneMessage) {
    int boxes = 0;
    QString text;
    CUserVelocity page;
    // Every box is answered: a second one would be counted.
    const std::unique_ptr<QTimer> answering(qttest::AnswerEveryBox([&](QMessageBox& box) {
        ++boxes;
        text = box.text();
        return QMessageBox::Ok;
    }));
    Journey<CUserVelocity>(page, "user-velocity-no-gauge.png",
                           [&](CUserVelocity& p) { Click(p, IDC_UV_BTN_GET); });
    // A Get asks for two velocities, yet a missing gauge may be reported only once.
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(text.contains("Make sure that RV-42 is ON"));
}

// Set User Velocity clicked through the window 0.4 s into Get User Velocity, whose gauge
// answers 0.4 s late and, after its first answer, sends data without end: the Get fails (its
// answers are dropped at their bound, the fields stay empty, no box), and the click made
// during it sends nothing (no value the user never saw).
TEST_F(ToolPagesQt, UserVelocitySetClickedDuringAGetThatFailsSendsNothing) {
    gaugeemu::Gauge& g = VelocityGauge(0.2330);
    g.SetAnswerLatencyMs(400);
    // The fixture installed the link with the app alone. This test passes the Qt functions as
    // well, because its click arrives while an exchange is running.
    varnix::InstallUsbLink(app, platform::qt::PaintWindowsWhileBusy,  // as the program does
                           platform::qt::PaintsWindowsHere, platform::qt::ExchangeEndRequested,
                           platform::qt::KeepClosesWaiting,
                           platform::qt::DropInputOfFailedExchange);
    qttest::PacedClock paced(clock);
    std::vector<std::string> boxes;
    const std::unique_ptr<QTimer> answering(qttest::AnswerEveryBox([&](QMessageBox& box) {
        boxes.push_back(box.text().toStdString());
        return QMessageBox::Ok;
    }));
    CUserVelocity page;
    Journey<CUserVelocity>(page, "user-velocity-held-set.png", [&](CUserVelocity& p) {
        QWidget* window = host.WidgetOf(p)->window();
        // Clicking the QWindow sends the event through Qt's window input, as a real mouse would,
        // and Qt then finds the button under the point. A click given straight to the widget would
        // skip that path, and with it the handling of input during an exchange.
        const auto clickThroughWindow = [window](QWidget* button) {
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(window, button->rect().center()));
        };
        auto* get = Must<QPushButton>(p, IDC_UV_BTN_GET);
        auto* set = Must<QPushButton>(p, IDC_UV_BTN_SET);
        ASSERT_NE(get, nullptr);
        ASSERT_NE(set, nullptr);
        // The timer polls every 5 ms until the gauge has received its first command, then starts
        // the endless data once and stops itself. Starting earlier would disturb the exchange
        // before the Get had asked anything.
        QTimer endless;
        QObject::connect(&endless, &QTimer::timeout, [&] {
            if (g.Commands().empty()) return;
            g.RepeatPacket(std::string(64, 'D'), 1);
            endless.stop();
        });
        endless.start(5);
        // The click on Set is scheduled before Get is pressed, because the press on Get does not
        // return until the exchange is over. QTimer counts real time whichever clock is installed,
        // so the paced clock is put in just for this stretch.
        QTimer::singleShot(400, window, [&] { clickThroughWindow(set); });
        platform::SetClock(&paced);
        clickThroughWindow(get);  // returns once the Get and its box are done
        // rfind with position 0 tests for the prefix "set ". The wait that follows gives a click
        // still in the queue up to 1.5 s to send something; it ends early only if a set command
        // appears, so a passing run uses the full time.
        const auto sets = [&] {
            const std::vector<std::string> commands = g.Commands();
            return std::count_if(commands.begin(), commands.end(),
                                 [](const std::string& c) { return c.rfind("set ", 0) == 0; });
        };
        (void)QTest::qWaitFor([&] { return sets() > 0; }, 1500);
        // The fixture's clock returns and the endless data stops before the sheet is closed, so
        // the closing does not run against a gauge that is still sending.
        platform::SetClock(&clock);
        g.StopRepeating();
    });
    EXPECT_EQ(boxes, std::vector<std::string>{});
    const std::vector<std::string> commands = g.Commands();
    // The commands are counted again after the sheet has closed, to catch a set sent while it was
    // closing.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& c) { return c.rfind("set ", 0) == 0; }),
              0)
        << ::testing::PrintToString(commands);
    EXPECT_EQ(emu.LeakReport(), "");
}

// Keys as a keyboard user gives them: Shift+Tab and Tab into Velocity1 select its text, so the
// typed value replaces the one Get User Velocity showed; the units typed into the drop-downs go
// to the gauge as typed ("in" is not completed to "in/us", "M/S" keeps its case when the focus
// leaves).
TEST_F(ToolPagesQt, UserVelocityTypedOverWhatTheKeyboardSelectedIsSentAsTyped) {
    gaugeemu::Gauge& g = VelocityGauge(0.2331);
    CUserVelocity page;
    Journey<CUserVelocity>(page, "user-velocity-keys.png", [&](CUserVelocity& p) {
        QWidget* window = host.WidgetOf(p)->window();
        // The focus widget is looked up for each key because Tab moves it; the window takes the
        // key when nothing has the focus.
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, k, modifiers);
        };
        auto type = [&](const QString& text) {
            QTest::keyClicks(window->focusWidget() ? window->focusWidget() : window, text);
        };
        Click(p, IDC_UV_BTN_GET);
        ASSERT_EQ(Text(p, IDC_UV_EDIT_VELOCITY1), "0.2331");
        // Back from Velocity2 with Shift+Tab.
        p.SetFocus(IDC_UV_EDIT_VELOCITY2);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(p.GetFocus(), p.GetDlgItem(IDC_UV_EDIT_VELOCITY1));
        // Had Shift+Tab not selected the text, the 5 would have been added to 0.2331 instead of
        // replacing it. The later "1.5" checks the same for Tab, where the field holds "5".
        type("5");
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "5");
        // On from the tab strip, the stop before the page's first, with Tab.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(p.GetSheet()->IsTabStripFocused());
        key(Qt::Key_Tab);
        ASSERT_EQ(p.GetFocus(), p.GetDlgItem(IDC_UV_EDIT_VELOCITY1));
        type("1.5");
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "1.5");
        // Two Tabs are needed because Velocity2 lies between Velocity1 and the first drop-down.
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        ASSERT_EQ(p.GetFocus(), p.GetDlgItem(IDC_UV_COMBO_UNITS1));
        type("in");
        key(Qt::Key_Tab);
        ASSERT_EQ(p.GetFocus(), p.GetDlgItem(IDC_UV_COMBO_UNITS2));
        type("M/S");
        key(Qt::Key_Tab);
        ASSERT_EQ(p.GetFocus(), p.GetDlgItem(IDC_UV_BTN_GET));
        EXPECT_EQ(Must<QComboBox>(p, IDC_UV_COMBO_UNITS1)->currentText(), "in");
        EXPECT_EQ(Must<QComboBox>(p, IDC_UV_COMBO_UNITS2)->currentText(), "M/S");
        Click(p, IDC_UV_BTN_SET);
    });
    // Velocity2 was never retyped: its 5920 m/s was read in in/us, 5920 / 25400 = 0.2331 to four
    // decimals. Typing M/S afterwards does not convert the number, so 0.2331 goes out with the new
    // units.
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{
                                "get user velocity1 in/us", "get user velocity2 in/us",
                                "set user velocity1 1.5 in", "set user velocity2 0.2331 M/S"}));
    EXPECT_EQ(emu.LeakReport(), "");
}

}  // namespace
