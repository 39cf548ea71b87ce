// Runs the program's host and sheet under the Qt host (offscreen) with the shipped
// configuration, opens every page of the sheet, grabs each to a PNG in the build folder and
// closes the sheet with its button.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>
#include <string>

#include "EveryPageSheet.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "shell/HostDialog.h"

namespace {

using namespace platform::ui;

// Distinct colours of an image, counted up to a bound: a page with controls and texts has many,
// an empty or unpainted one a few.
int Colours(const QImage& image) {
    std::set<QRgb> seen;
    for (int y = 0; y < image.height() && seen.size() < 64; y += 2)
        for (int x = 0; x < image.width() && seen.size() < 64; x += 2)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

struct Grabbed {
    std::string title;
    std::string png;
    int width = 0, height = 0, colours = 0;
    bool controlsShown = false;
};

class GrabApplication : public shellqt::EveryPageApplication {
public:
    explicit GrabApplication(const std::string& outDir) : outDir_(outDir) {}
    std::vector<Grabbed> pages;
    std::string sheetPng;
    std::string closeText;

private:
    void OnSheet(platform::qt::QtHost& host, PropertySheet& sheet) override {
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            sheet.SetActivePage(i);
            PropertyPage* page = sheet.GetPage(i);
            Grabbed g;
            g.title = page->GetTitle();
            g.png = outDir_ + "/page-" + std::to_string(i) + ".png";
            const QImage image = host.Grab(*page);
            image.save(QString::fromStdString(g.png));
            g.width = image.width();
            g.height = image.height();
            g.colours = Colours(image);
            for (const auto& c : page->Controls()) g.controlsShown |= c->IsWindowVisible();
            pages.push_back(g);
        }
        sheetPng = outDir_ + "/sheet.png";
        host.GrabToPng(sheet, sheetPng);
        closeText = sheet.GetDlgItemText(IDOK);
    }
    std::string outDir_;
};

TEST(SheetUnderQt, EveryPageIsShownAndGrabbed) {
    shellqt::SheetRig rig;
    GrabApplication application(rig.out);
    EXPECT_EQ(rig.Run(application), 0);

    EXPECT_EQ(application.closeText, "&Close");
    ASSERT_FALSE(application.pages.empty());
    bool sawPreferences = false;
    for (const Grabbed& g : application.pages) {
        SCOPED_TRACE(g.title);
        EXPECT_TRUE(std::filesystem::file_size(g.png) > 0);
        EXPECT_GT(g.width, 100);
        EXPECT_GT(g.height, 100);
        EXPECT_GT(g.colours, 2);
        EXPECT_TRUE(g.controlsShown);
        sawPreferences |= g.title == "Preferences";
    }
    EXPECT_TRUE(sawPreferences);
    EXPECT_GT(std::filesystem::file_size(application.sheetPng), 0u);
    EXPECT_NE(shelltest::ReadFile(rig.work / "varnix-trace.log")
                  .find("App Dialog - After Removing property pages\r\n"),
              std::string::npos);
}

}  // namespace
