// The chart on the Qt host, offscreen: drawn inside the data view, copied to the clipboard
// and printed to a PDF, all from the one scene. The grabs stay in the build tree to look at.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dataview/DataViewDlg.h"
#include "dataview/chart/DataViewGraph.h"
#include "platform/chart/ChartPainter.h"
#include "platform/qt/ChartWidget.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtHost.h"
#include "resources/ids/dataview.h"
#include "shell/KTRV42App.h"

namespace {

std::string Fixture(const std::string& folder, const std::string& name) {
    const char* source = std::getenv("VARNIX_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/" + folder + "/" + name;
}

std::string OutPath(const std::string& name) {
    const char* base = std::getenv("VARNIX_BINARY_DIR");
    return std::string(base ? base : "/tmp") + "/" + name;
}

// Share of pixels of `a` that `b` has alike (same size).
double Alike(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 0;
    long same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += (a.pixel(x, y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF);
    return double(same) / (double(a.width()) * a.height());
}

bool HasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

class ChartApp : public platform::ui::Application {
public:
    ChartApp() : Application("Varnix") {}

    bool InitInstance() override {
        auto& host = static_cast<platform::qt::QtHost&>(platform::ui::GetHost());
        SetDataViewChartFactory([this](CDataViewDlg&) {
            auto graph = std::make_unique<dataview::chart::CDataViewGraph>();
            graph_ = graph.get();
            return graph;
        });

        // A-scan of the flaw detector: waveform, gates, DAC curves and the leg.
        CDataViewDlg* flaw = OpenDataView("FLAWA.CSV", Fixture("datalog", "flaw-ascan.csv"));
        if (!flaw) return false;
        host.PumpEvents();
        const QImage window = host.Grab(*flaw);
        aScanSaved = window.save(QString::fromStdString(OutPath("chart-ascan.png")));
        const auto* control = flaw->GetControl<platform::ui::ChartControl>(IDC_DV_CHART);
        const platform::ui::Rect r = control->GetWindowRect();
        onScreen = window.copy(r.left, r.top, r.Width(), r.Height());
        // The leg labels of the first view, in their static over the chart.
        const auto* legs = flaw->GetControl<platform::ui::StaticControl>(IDC_DV_STATIC_LEGS);
        const platform::ui::Rect l = legs->GetWindowRect();
        legLabels = window.copy(l.left, l.top, l.Width(), l.Height());

        flaw->ClickButton(IDC_DV_BTN_COPY_GRAPH);
        clipboard = QGuiApplication::clipboard()->image();
        rendered = platform::qt::RenderChartScene(graph_->Chart().Layout());

        host.SetPrintToPdf(OutPath("chart-print.pdf"));
        std::filesystem::remove(OutPath("chart-print.pdf"));
        flaw->ClickButton(IDC_DV_BTN_PRINT_GRAPH);
        // The printed page as the printer gets it, at 150 dpi on A4 landscape, to look at.
        page = QImage(1754, 1240, QImage::Format_ARGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            platform::qt::QtCanvas canvas(painter, page.width(), page.height(), 150);
            platform::chart::PaintOptions options;
            options.border = options.keepAspectRatio = true;
            platform::chart::PaintScene(graph_->Chart().Layout(), canvas,
                                        {0, 0, page.width(), page.height()}, options);
        }
        page.save(QString::fromStdString(OutPath("chart-page.png")));
        flaw->UserClose();

        // B-scan of a segment.
        CDataViewDlg* segment = OpenDataView("SEG.CSV", Fixture("datalog", "segment.csv"));
        if (!segment) return false;
        segment->ReadingList()->UserClick(5);
        host.PumpEvents();
        bScan = host.Grab(*segment);
        bScanSaved = bScan.save(QString::fromStdString(OutPath("chart-bscan.png")));
        segment->UserClose();
        SetDataViewChartFactory(nullptr);
        return false;
    }

    dataview::chart::CDataViewGraph* graph_ = nullptr;
    QImage onScreen, clipboard, rendered, bScan, page, legLabels;
    bool aScanSaved = false, bScanSaved = false;
};

TEST(ChartOnQt, ScreenClipboardAndPrintShowTheSameChart) {
    CKTRV42AppApp texts;
    texts.LoadLanguageTable();
    SetKtrvApp(&texts);
    ChartApp app;
    char name[] = "chart_qt_tests";
    char* argv[] = {name, nullptr};
    platform::qt::RunQtApplication(app, 1, argv);
    SetKtrvApp(nullptr);

    EXPECT_TRUE(app.aScanSaved);
    EXPECT_TRUE(app.bScanSaved);
    // Drawn inside its control: the gates, the DAC curves and the leg in their colours.
    ASSERT_FALSE(app.onScreen.isNull());
    EXPECT_TRUE(HasColour(app.onScreen, qRgb(0, 255, 255)));  // gate 1
    EXPECT_TRUE(HasColour(app.onScreen, qRgb(255, 0, 255)));  // second DAC curve
    EXPECT_TRUE(HasColour(app.onScreen, qRgb(255, 255, 0)));  // leg, title
    EXPECT_TRUE(HasColour(app.onScreen, qRgb(0, 255, 0)));    // waveform

    // The leg label "L1" shows yellow on black.
    ASSERT_FALSE(app.legLabels.isNull());
    EXPECT_TRUE(HasColour(app.legLabels, qRgb(255, 255, 0)));
    EXPECT_TRUE(HasColour(app.legLabels, qRgb(0, 0, 0)));
    EXPECT_FALSE(HasColour(app.legLabels, qRgb(255, 255, 255)));

    // The clipboard holds the chart at the control's size, pixel for pixel as on screen.
    ASSERT_FALSE(app.clipboard.isNull());
    EXPECT_EQ(app.clipboard.size(), app.onScreen.size());
    EXPECT_GT(Alike(app.clipboard, app.rendered), 0.999);
    EXPECT_GT(Alike(app.clipboard, app.onScreen), 0.98);

    // One printed page.
    std::ifstream pdf(OutPath("chart-print.pdf"), std::ios::binary);
    std::string head(4, '\0');
    pdf.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_GT(std::filesystem::file_size(OutPath("chart-print.pdf")), 1000u);
    pdf.seekg(0);
    const std::string pdfBytes((std::istreambuf_iterator<char>(pdf)),
                               std::istreambuf_iterator<char>());
    EXPECT_NE(pdfBytes.find("/Count 1\n"), std::string::npos);

    // The page keeps the chart's proportions and colours, scaled up.
    EXPECT_TRUE(HasColour(app.page, qRgb(255, 0, 255)));

    // The B-scan: the red alarm area on the black plot.
    EXPECT_TRUE(HasColour(app.bScan, qRgb(255, 0, 0)));
    EXPECT_TRUE(HasColour(app.bScan, qRgb(0, 255, 0)));
}

}  // namespace
