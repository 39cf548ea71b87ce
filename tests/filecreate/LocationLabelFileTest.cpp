// The location label file: one quoted label per line, read back without quotes or empty lines.
#include <gtest/gtest.h>

#include "FileCreateTestSupport.h"
#include "filecreate/LocationLabelFile.h"
#include "platform/base/TextFile.h"

namespace {

// The expected text goes through ToCrLf, so the CR LF line ends belong to the form on disk. No
// labels give empty text, without even a line end.
TEST(LocationLabelFile, WritesOneQuotedLabelPerLine) {
    EXPECT_EQ(platform::ToCrLf(filecreate::LabelFileText({"A1", "B2", "C3"})),
              "\"A1\"\r\n\"B2\"\r\n\"C3\"\r\n");
    EXPECT_EQ(filecreate::LabelFileText({}), "");
}

TEST(LocationLabelFile, ReadsLabelsWithoutQuotesAndSkipsEmptyLines) {
    // The third row shows that quotes are dropped wherever they stand, so B"2" reads as B2. The
    // second shows that a last line without a line end still counts.
    const struct {
        const char* bytes;
        std::vector<std::string> labels;
    } rows[] = {
        {"\"A1\"\r\n\"B2\"\r\n\"C3\"\r\n", {"A1", "B2", "C3"}},
        {"\"A1\"\r\n\r\n\"B2\"", {"A1", "B2"}},
        {"A1\nB\"2\"\n", {"A1", "B2"}},
        {"\"\"\n", {""}},  // a line of two quotes is an empty label
        {"", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(filecreate::ParseLabelFile(r.bytes), r.labels) << r.bytes;
    // The list starts with an old label to show that a file that cannot be opened empties it
    // instead of leaving it as it was.
    std::vector<std::string> labels = {"old"};
    EXPECT_EQ(filecreate::ReadLabelFile("/no/such/file.ulb", labels), filecreate::LabelsRead::NotOpened);
    EXPECT_TRUE(labels.empty());
}

TEST(LocationLabelFile, NamesEndInUlb) {
    EXPECT_EQ(filecreate::LabelFileName("LABELS"), "LABELS.ulb");
    // An extension in all capitals or all small letters is kept, but the mixed .Ulb is not
    // recognised and gets a second one.
    EXPECT_EQ(filecreate::LabelFileName("LABELS.ULB"), "LABELS.ULB");
    EXPECT_EQ(filecreate::LabelFileName("labels.ulb"), "labels.ulb");
    EXPECT_EQ(filecreate::LabelFileName("LABELS.Ulb"), "LABELS.Ulb.ulb");
}

}  // namespace
