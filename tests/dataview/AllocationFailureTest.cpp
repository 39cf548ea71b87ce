// A file the data view cannot hold in memory is refused with the open-error message, never an
// abort. The program's allocations are made to fail past a size while the file is opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "dataview/DataFileReader.h"
#include "dataview/DataViewDlg.h"
#include "platform/ui/HeadlessHost.h"
#include "shell/KTRV42App.h"

namespace {

// Allocations of at least this many bytes fail while it is not 0.
std::size_t g_failFrom = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (g_failFrom != 0 && size >= g_failFrom) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string WideRowFile() {
    const char* base = std::getenv("VARNIX_BINARY_DIR");
    const std::string path = std::string(base ? base : "/tmp") + "/dataview-wide-row.csv";
    std::ofstream out(path, std::ios::binary);
    out << "Filename,# ID,\nWIDE,1,\nID,THICKNESS,\n0001,0.250,";
    for (int i = 0; i < 1 << 20; ++i) out << "x,";
    out << "\n";
    return path;
}

TEST(DataViewAllocationFailure, AFileThatCannotBeHeldIsAnOpenError) {
    const std::string path = WideRowFile();
    dataview::DataFile file;
    g_failFrom = 1 << 20;
    const dataview::ReadStatus status = dataview::ReadDataFile(path, file);
    g_failFrom = 0;
    EXPECT_EQ(status, dataview::ReadStatus::OpenError);
    EXPECT_EQ(file.m_nReadingCount, 0);
    EXPECT_TRUE(file.m_arrInfoNames.empty());

    // Read in full once there is memory.
    dataview::DataFile again;
    EXPECT_EQ(dataview::ReadDataFile(path, again), dataview::ReadStatus::Ok);
    EXPECT_EQ(again.m_nReadingCount, 1);
    std::filesystem::remove(path);
}

TEST(DataViewAllocationFailure, TheDialogSaysTheFileCannotBeOpened) {
    CKTRV42AppApp app;
    app.LoadLanguageTable();
    SetKtrvApp(&app);
    platform::ui::HeadlessHost host;
    platform::ui::ScopedHost useHost(host);
    const std::string path = WideRowFile();

    host.AnswerBox(platform::ui::IDOK);
    g_failFrom = 1 << 20;
    CDataViewDlg* dialog = OpenDataView("WIDE.CSV", path);
    g_failFrom = 0;
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Error opening file - " + path);
    EXPECT_EQ(host.Boxes()[0].Icon(), platform::ui::MB_ICONERROR);
    EXPECT_EQ(dialog->ItemCount(), 0);
    dialog->UserClose();
    SetKtrvApp(nullptr);
    std::filesystem::remove(path);
}

}  // namespace
