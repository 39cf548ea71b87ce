// The transfer page in real windows (Qt host, offscreen) against the gauge emulator: a user
// lists the gauge, picks a file with the mouse and copies it to the PC; when the gauge goes
// in the middle of the file the page says the transfer failed and the PC file keeps its bytes.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <string>

#include "platform/qt/QtHost.h"
#include "tests/gaugelink/transfer/TransferTestSupport.h"

namespace {

using namespace platform::ui;
using transfertest::ReadFile;
using transfertest::WriteFile;

class TransferQt : public transfertest::TransferPageTest {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "transfer_qt_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // The widget at the middle of a control of the page.
    QWidget* At(CFileTransferPage& page, int id) {
        const Rect r = page.GetDlgItem(id)->GetWindowRect();
        QWidget* top = qt.WidgetOf(page);
        return top ? top->childAt((r.left + r.right) / 2, (r.top + r.bottom) / 2) : nullptr;
    }
    void Click(CFileTransferPage& page, int id) {
        auto* button = qobject_cast<QPushButton*>(At(page, id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void ClickRow(CFileTransferPage& page, int id, int row) {
        QWidget* viewport = At(page, id);
        auto* view = viewport ? qobject_cast<QTableView*>(viewport->parentWidget()) : nullptr;
        ASSERT_NE(view, nullptr);
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    std::string StatusShown(CFileTransferPage& page) {
        auto* label = qobject_cast<QLabel*>(At(page, IDC_FT_STATIC_STATUS));
        return label ? label->text().toStdString() : "(no label)";
    }

    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
};

TEST_F(TransferQt, AUserCopiesAFileAndAFileCutOffByTheGaugeIsNotSaved) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,Type\nP1,LINEAR\n1,0.250\n", "LINEAR");
    g.PutFile("/dev/datalog", "PLANT2.CSV", "Filename,Type\nP2,LINEAR\n2,0.251\n", "LINEAR");
    WriteFile(dataDir + "/PLANT2.CSV", "kept\r\n");
    CFileTransferPage page;
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    qt.SetModalHook([&](Dialog& d) {
        if (&d != &sheet) return;
        Click(page, IDC_FT_BTN_GAGE_DIR);
        ASSERT_EQ(page.GageList()->GetItemCount(), 2);
        ClickRow(page, IDC_FT_LIST_GAGE, 0);
        Click(page, IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(StatusShown(page), "File transfer complete. File PLANT1.CSV saved");

        // The gauge goes at the second line of the next file: drain, command, line 1, line 2.
        ClickRow(page, IDC_FT_LIST_GAGE, 1);
        g.DisconnectAtTransfer(4, /*replug=*/true);
        Click(page, IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(StatusShown(page), "File transfer failed");
        sheet.PressButton(IDOK);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    EXPECT_EQ(ReadFile(dataDir + "/PLANT1.CSV"), "Filename,Type\r\nP1,LINEAR\r\n1,0.250\r\n");
    EXPECT_EQ(ReadFile(dataDir + "/PLANT2.CSV"), "kept\r\n");
}

}  // namespace
