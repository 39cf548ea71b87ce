// The data view's chart drawn from any file: the dialog opens the bytes as a datalogger CSV
// file on the headless host, then every reading (up to 32) is selected and drawn in both
// views, a B-scan record is walked with the scroll bar, and the chart is laid out as a scene.
// Nothing may read or write outside what the reader stored.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dataview/DataViewDlg.h"
#include "dataview/chart/DataViewGraph.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/ids/dataview.h"
#include "shell/KTRV42App.h"

namespace {

struct Setup {
    CKTRV42AppApp app;
    platform::ui::HeadlessHost host;
    dataview::chart::CDataViewGraph* graph = nullptr;
    std::string folder;
    std::string path;

    Setup() {
        app.LoadLanguageTable();
        SetKtrvApp(&app);
        platform::ui::SetHost(&host);
        host.SetFailureHandler([](const std::string&) {});  // boxes are answered with OK
        SetDataViewChartFactory([this](CDataViewDlg&) {
            auto made = std::make_unique<dataview::chart::CDataViewGraph>();
            graph = made.get();
            return made;
        });
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/chart-fuzz-XXXXXX";
        if (mkdtemp(pattern.data())) folder = pattern;
        path = folder + "/INPUT.CSV";
    }
    ~Setup() {
        SetDataViewChartFactory(nullptr);
        platform::ui::SetHost(nullptr);
        SetKtrvApp(nullptr);
        std::error_code error;
        if (!folder.empty()) std::filesystem::remove_all(folder, error);
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& s = TheSetup();
    if (s.folder.empty()) return 0;
    std::ofstream(s.path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                   static_cast<std::streamsize>(size));
    s.graph = nullptr;
    CDataViewDlg* dialog = OpenDataView("INPUT.CSV", s.path);
    if (!dialog) return 0;
    platform::ui::ReportListControl* list = dialog->ReadingList();
    for (int item = 0; list && item < dialog->ItemCount() && item < 32; ++item) {
        list->UserClick(item);
        dialog->ClickButton(IDC_DV_RADIO_ASCAN);
        dialog->ClickButton(IDC_DV_RADIO_BSCAN);
        if (auto* bar = dialog->GetControl<platform::ui::RangeControl>(IDC_DV_SCROLL_BSCAN)) {
            bar->UserScroll(platform::ui::SB_LINERIGHT);
            bar->UserScroll(platform::ui::SB_LINELEFT);
        }
        if (s.graph) (void)s.graph->Chart().Layout(400, 200);
    }
    if (list && dialog->ItemCount() > 0) {
        list->UserClickColumn(1);
        dialog->ClickButton(IDC_DV_BTN_MIN);
    }
    dialog->UserClose();
    return 0;
}
