// The data view on the Qt host, offscreen: a grab of the plain fixture shows the caption,
// the reading table, the setup list and the notes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "dataview/DataViewDlg.h"
#include "platform/qt/QtHost.h"
#include "resources/ids/dataview.h"
#include "shell/KTRV42App.h"
#include "tests/dataview/FixturePath.h"

namespace {

class GrabApp : public platform::ui::Application {
public:
    GrabApp(std::string png, std::string pdf)
        : Application("Varnix"), png_(std::move(png)), pdf_(std::move(pdf)) {}

    bool InitInstance() override {
        auto& host = static_cast<platform::qt::QtHost&>(platform::ui::GetHost());
        CDataViewDlg* dialog = OpenDataView("PLAIN.CSV", dataview_test::FixturePath("plain.csv"));
        if (!dialog) return false;
        host.PumpEvents();
        caption = dialog->GetWindowText();
        const QImage image = host.Grab(*dialog);
        width = image.width();
        height = image.height();
        // A window that shows something has more than a handful of colours.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
        saved = host.GrabToPng(*dialog, png_);

        // Print Page through Qt's printing, into a PDF file in place of a printer.
        std::filesystem::remove(pdf_);
        host.SetPrintToPdf(pdf_);
        dialog->ClickButton(IDC_DV_BTN_PRINT_PAGE);
        host.SetPrintToPdf("");
        dialog->UserClose();
        return false;
    }

    std::string caption;
    int width = 0, height = 0;
    std::set<unsigned> colours;
    bool saved = false;

private:
    std::string png_;
    std::string pdf_;
};

}  // namespace

TEST(DataViewScreen, OffscreenGrabOfThePlainFile) {
    CKTRV42AppApp texts;
    texts.LoadLanguageTable();
    SetKtrvApp(&texts);
    const char* base = std::getenv("VARNIX_BINARY_DIR");
    const std::string png = std::string(base ? base : "/tmp") + "/dataview-plain.png";
    std::filesystem::remove(png);

    const std::string pdf = std::string(base ? base : "/tmp") + "/dataview-print-page.pdf";
    GrabApp app(png, pdf);
    char name[] = "dataview_screen_tests";
    char* argv[] = {name, nullptr};
    platform::qt::RunQtApplication(app, 1, argv);
    SetKtrvApp(nullptr);

    EXPECT_EQ(app.caption, "Data View - PLAIN.CSV");
    EXPECT_GT(app.width, 500);
    EXPECT_GT(app.height, 300);
    EXPECT_GT(app.colours.size(), 8u);
    EXPECT_TRUE(app.saved);
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    std::ifstream printed(pdf, std::ios::binary);
    std::string head(4, '\0');
    printed.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF") << "Print Page gave no PDF";
}
