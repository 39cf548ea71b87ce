// The notes file: written with its sum, read back by the UFH dialogs' notes reader.
#include <gtest/gtest.h>

#include "FileCreateTestSupport.h"
#include "filecreate/NotesFile.h"
#include "platform/base/TextFile.h"

namespace {

using filecreate::NotesRead;

// Reads a golden file as stored, with its CR LF line ends, which is why the written text goes
// through ToCrLf before it is compared.
std::string Golden(const std::string& name) {
    return fctest::ReadFile(fctest::SourceDir() + "/golden/" + name);
}

TEST(NotesFile, WritesTheExampleFilesWithTheirSums) {
    // A notes file has 16 notes, one for each designator from A to P, and empty ones are written
    // too.
    std::vector<std::string> notes(16);
    const datalog::Product talvo9("TALVO 9");
    EXPECT_EQ(platform::ToCrLf(filecreate::NotesFileText(talvo9, "N1.CSV", notes)),
              Golden("NOTES_N1_EMPTY.CSV"));
    notes[0] = "West Wall";  // written in capitals
    // The product is given in small letters here and the expected file is still met, so its case
    // does not matter to the text.
    EXPECT_EQ(platform::ToCrLf(filecreate::NotesFileText(datalog::Product("talvo 9"), "N1.CSV",
                                                         notes)),
              Golden("NOTES_N1_WEST_WALL.CSV"));
    // The sum counts one LF per line end, not the CR LF on disk, and ends the file.
    const std::string text = filecreate::NotesFileText(talvo9, "N1.CSV", notes);
    EXPECT_EQ(text.substr(text.size() - 4), "8871");
    // The sum covers everything in front of its own four digits. Reading it back over the same
    // part must give the same number.
    EXPECT_EQ(filecreate::NotesSum(text.substr(0, text.size() - 4)), 8871u);
}

TEST(NotesFile, SumTakesBytesAsSignedAndWrapsAt16Bits) {
    EXPECT_EQ(filecreate::NotesSum(""), 0u);
    // The byte 0x80 counts as -128, which wraps to 65408. Taken as unsigned it would give 128.
    EXPECT_EQ(filecreate::NotesSum("\x80"), 65536u - 128u);
    // 'z' is 122, so the sum is 122000 and wraps to 56464.
    EXPECT_EQ(filecreate::NotesSum(std::string(1000, 'z')), (1000u * 'z') % 65536u);
}

TEST(NotesFile, NoteCharactersAreBlankPlusMinusDigitsAndCapitals) {
    for (const char* ok : {"", "PIPE-7", "A+B 9"}) EXPECT_TRUE(filecreate::IsNotesText(ok)) << ok;
    for (const char* bad : {"A.B", "A/B", "a", "A,B"}) EXPECT_FALSE(filecreate::IsNotesText(bad));
}

TEST(NotesFile, ReaderTakesTheNoteLinesOfANotesFile) {
    std::vector<std::string> notes;
    ASSERT_EQ(filecreate::ParseNotes(Golden("NOTES_N1_WEST_WALL.CSV"), notes), NotesRead::Read);
    ASSERT_EQ(notes.size(), 16u);
    // The reader keeps the designator and the comma in front of each note, so an empty note is
    // still "B," and the list keeps its 16 entries.
    EXPECT_EQ(notes[0], "A,WEST WALL");
    EXPECT_EQ(notes[1], "B,");
    EXPECT_EQ(notes[15], "P,");
}

TEST(NotesFile, ReaderRulesLineByLine) {
    // After the heading line the next line is taken as values: its type decides whether the file
    // is refused, and it is no note even when it begins with A. The row with 1234 shows that a sum
    // at the end is passed over like any other line without a designator.
    const struct {
        const char* says;
        const char* bytes;
        NotesRead result;
        std::vector<std::string> notes;
    } rows[] = {
        {"a value line naming another type is refused",
         "UFH: 1,Product: 83-524,\r\nFilename,Type,File Version\r\nX.CSV,2D,29\r\nA,ONE\r\n",
         NotesRead::NotNotes, {}},
        {"note lines alone keep their first note", "A,ONE\nB,TWO\n", NotesRead::Read,
         {"A,ONE", "B,TWO"}},
        {"the last line keeps its last character without a line end", "A,ONE\r\nB,TWO",
         NotesRead::Read, {"A,ONE", "B,TWO"}},
        {"only CR LF or LF is taken off", "A,ONE \r\n", NotesRead::Read, {"A,ONE "}},
        {"lines not beginning with A to P are skipped, repeats kept",
         "A,1\nQ,2\na,3\n\n1234\nA,4\n", NotesRead::Read, {"A,1", "A,4"}},
        {"a value line starting with a designator letter is no note",
         "Filename,Type,File Version\nA1.CSV,NOTES,1\nC,THREE\n", NotesRead::Read, {"C,THREE"}},
        {"an empty file has no notes", "", NotesRead::Read, {}},
    };
    for (const auto& r : rows) {
        // The list starts with an entry so that a reader that only appended would fail, also for
        // the empty file.
        std::vector<std::string> notes = {"left over"};
        EXPECT_EQ(filecreate::ParseNotes(r.bytes, notes), r.result) << r.says;
        // For a refused file only the result is checked, not what the list then holds.
        if (r.result == NotesRead::Read) {
            EXPECT_EQ(notes, r.notes) << r.says;
        }
    }
    std::vector<std::string> notes = {"left over"};
    EXPECT_EQ(filecreate::ReadNotesFile("/no/such/notes.csv", notes), NotesRead::NotOpened);
    // A file that cannot be opened still empties the list.
    EXPECT_TRUE(notes.empty());
}

}  // namespace
