// The file creation dialogs as a user at the keyboard meets them (Qt host, real key events):
// every tab stop of each dialog, filled by its own code, draws the focus when Tab brings it
// there; in the TALVO 9 2D dialog Tab reaches Create File and then Cancel, each drawn with the
// focus (grabbed to filecreate-grabs/focus-2d-*.png), and Space presses the Cancel it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "filecreate/AutoLabelerDlg.h"
#include "filecreate/CustomPointDlg.h"
#include "filecreate/LocationNamesDlg.h"
#include "filecreate/NotesDialog.h"
#include "filecreate/UfhDialogs.h"
#include "platform/qt/QtHost.h"
#include "resources/resource.h"
#include "tests/filecreate/qt/FileCreateQtSupport.h"
#include "tests/platform/qt/KeyboardCues.h"

namespace {

using namespace platform::ui;
using fctest::GrabPath;

using FileCreateFocusQt = fctest::FileCreateQtTest;

TEST_F(FileCreateFocusQt, EveryStopOfTheDialogsDrawsTheFocus) {
    const struct {
        const char* name;
        // Each factory returns its own dialog class through a Dialog pointer. The dialogs are made
        // inside the loop, so one is destroyed before the next is built.
        std::function<std::unique_ptr<Dialog>()> make;
    } dialogs[] = {
        {"2D", [] { auto d = std::make_unique<CFileType2DTALVO>(); d->m_strProduct = "TALVO 9"; return d; }},
        {"3D", [] { auto d = std::make_unique<CFileType3DTALVO>(); d->m_strProduct = "TALVO 9"; return d; }},
        {"NOTES", [] { auto d = std::make_unique<CFileTypeNotes>(); d->m_strProduct = "TALVO 9"; return d; }},
        {"Auto Labeler", [] { auto d = std::make_unique<C4DAutoLabeler>(); d->m_strProduct = "TALVO 9"; return d; }},
        {"Custom Point", [] { return std::make_unique<CCustomPoint>(); }},
        {"Location Names",
         [] {
             auto names = std::make_unique<CLocationNames>();
             names->m_nLocations = 12;
             names->m_nSizeOfLabel = names->m_nSizeLimit = names->m_nMaxSizeOfLabel = 5;
             names->m_arrLabels = {"A1", "A2", "A3"};
             return names;
         }},
    };
    for (const auto& entry : dialogs) {
        SCOPED_TRACE(entry.name);
        auto dlg = entry.make();
        // The lambda holds dlg by reference, and dlg lasts for one pass, so each pass must install
        // its own hook before DoModal.
        qt.SetModalHook([&](Dialog& d) {
            if (&d != dlg.get()) return;
            // Non-fatal failures report every fault of a dialog in one run. A fatal one would
            // leave the lambda early and skip the EndDialog below.
            for (const std::string& fault : qttest::StopsThatHideTheFocus(qt, d)) ADD_FAILURE() << fault;
            d.EndDialog(IDCANCEL);
        });
        dlg->DoModal();
    }
}

TEST_F(FileCreateFocusQt, TabShowsCreateFileAndCancelAndSpacePressesTheCancelShown) {
    CFileType2DTALVO dlg;
    dlg.m_strProduct = "TALVO 9";
    // Zero means that Tab has not reached Cancel yet. The count also ends the loop in the hook and
    // is read again after DoModal returns.
    int tabsToCancel = 0;
    qt.SetModalHook([&](Dialog& d) {
        QWidget* top = qt.WidgetOf(d);
        ASSERT_TRUE(qttest::Activate(top));
        QWidget* create = platform::qt::QtHost::WidgetOfControl(*d.GetDlgItem(IDOK));
        QWidget* cancel = platform::qt::QtHost::WidgetOfControl(*d.GetDlgItem(IDCANCEL));
        ASSERT_NE(create, nullptr);
        ASSERT_NE(cancel, nullptr);
        QImage createBefore, cancelBefore;
        // The limit of 40 presses turns a Cancel that Tab cannot reach into a failure below
        // instead of an endless loop.
        for (int tabs = 1; tabs <= 40 && !tabsToCancel; ++tabs) {
            // The picture is renewed only while Create File lacks the focus, so it shows the
            // unfocused button. If the dialog opens with the focus there, the picture stays null
            // and the check below waits until Tab comes round again.
            if (d.GetFocus() != d.GetDlgItem(IDOK)) createBefore = create->grab().toImage();
            cancelBefore = cancel->grab().toImage();
            qttest::PressKey(top, Qt::Key_Tab);
            if (d.GetFocus() == d.GetDlgItem(IDOK) && !createBefore.isNull()) {
                // The dialog's own idea of the focus and the Qt widget that holds it are separate
                // answers, and both must name the same button.
                EXPECT_EQ(qttest::FocusStop(), create);
                EXPECT_NE(create->grab().toImage(), createBefore) << "Create File shows no focus";
                EXPECT_TRUE(qt.GrabToPng(d, GrabPath("focus-2d-create-file.png")));
            }
            if (d.GetFocus() == d.GetDlgItem(IDCANCEL)) {
                tabsToCancel = tabs;
                EXPECT_EQ(qttest::FocusStop(), cancel);
                EXPECT_NE(cancel->grab().toImage(), cancelBefore) << "Cancel shows no focus";
                EXPECT_TRUE(qt.GrabToPng(d, GrabPath("focus-2d-cancel.png")));
            }
        }
        ASSERT_GT(tabsToCancel, 0) << "Tab never reached Cancel";
        // The key goes to the top window and names no button, so the IDCANCEL result below depends
        // on where Tab left the focus.
        qttest::PressKey(top, Qt::Key_Space);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // More than five presses shows that the walk passed other stops first. It also fails if the
    // hook never ran, since the count is then still 0.
    EXPECT_GT(tabsToCancel, 5);
}

}  // namespace
