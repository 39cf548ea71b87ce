// Whole CSV files, byte for byte, of one synthetic file per family in both layouts.
#include "tests/converter/export/ExportTestSupport.h"

namespace converter::exporttest {
namespace {

// The name is the stem of both golden files, and build runs anew for each layout.
struct GoldenCase {
    const char* name;
    TvoBuilder (*build)();
};

const GoldenCase kCases[] = {
    {"linear_type5", LinearType5}, {"tank2d_type6", TankType6},   {"flaw3d_type7", FlawType7},
    {"boiler_type5", BoilerType5}, {"manual_type5", ManualType5}, {"manual4d_type6", Manual4DType6},
};

// A line feed at index 0 counts as bare; testing that first keeps i - 1 from wrapping.
bool HasBareLf(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
    return false;
}

TEST(GoldenFiles, DetailedAndGridLayoutsMatchByteForByte) {
    for (const GoldenCase& c : kCases) {
        for (int layout : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (layout == 1 ? " detailed" : " grid"));
            const ExportResult r = Export(c.build(), layout);
            ASSERT_TRUE(r.opened);
            EXPECT_EQ(r.result, 1);
            // Checked apart from the golden text, because ExpectGolden compares nothing when
            // VARNIX_UPDATE_GOLDEN starts with 1 and would then store bare line feeds unnoticed.
            EXPECT_FALSE(HasBareLf(r.text));
            ExpectGolden(std::string(c.name) + (layout == 1 ? "_detailed.csv" : "_grid.csv"),
                         r.text);
        }
    }
}

}  // namespace
}  // namespace converter::exporttest
