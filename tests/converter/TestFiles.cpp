/*
 * Prepares inputs for the converter tests. The sample functions return a TvoBuilder by value, so a
 * test can still adjust it before Build turns it into bytes. LongFile2D starts from SampleFile2D
 * and overrides its grid and counts. ScratchDir takes its folder name from the running test, so it
 * must be called inside one.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace converter {

std::string ScratchDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const char* root = std::getenv("VARNIX_BINARY_DIR");
    std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "converter-scratch" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    // A second call within the same test empties the folder again, losing files written since the
    // first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

TvoBuilder SampleFile2D() {
    TvoBuilder b(kFile2D, 5);
    // Letters A to B times numbers 01 to 03 give the 6 IDs that the counts repeat.
    b.Grid("P-", "", "", "A", "B", "01", "03").Order(1, 2, 0).IdCount(6).SetupCount(1);
    b.Description("TANK 4").InspectorId("J. DOE").Location("NORTH").Note(0, "CORRODED");
    SetupRecord56 setup;
    setup.used = 1;
    setup.velocity = 233000;
    setup.name = "STEEL";
    b.Setup56(0, setup);
    IdEntry inEntry;
    inEntry.word0 = (kKindInEntry << 29) | 0x100;
    inEntry.valueLow = 0x1234;
    b.Entry(0, inEntry);
    TvoThickness t;
    t.first = {1, 2, 3};
    t.second = {4, 5, 6};
    t.trailer[2] = 77;
    b.ThicknessEntry(1, t);
    TvoWaveform w;
    w.sampleCount = 2;
    w.samples = {0x1234, 0x0001, 0xFFFF, 0x8000};
    b.WaveformEntry(4, w);
    b.EntryCount(6);
    return b;
}

TvoBuilder LongFile2D(std::uint32_t count) {
    TvoBuilder b = SampleFile2D();
    const std::string last = std::to_string(count);
    // Pads to four digits, so 42 becomes 0042; above 9999 the subtraction would wrap around.
    b.Grid("P-", "", "", "A", "A", "0001", std::string(4 - last.size(), '0') + last)
        .IdCount(count)
        .EntryCount(count);
    for (std::uint32_t n = 6; n < count; ++n) {
        IdEntry inEntry;
        inEntry.word0 = (kKindInEntry << 29) | 0x100;
        inEntry.valueLow = 0x1000 + n;
        b.Entry(n, inEntry);
    }
    return b;
}

std::uint64_t FileChecksum(const std::string& path) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t c : ReadBytesFromFile(path)) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace converter
