/*
 * Checks the rules for text typed into the program: labels turned into numbers, file names, start
 * and end identifiers, character sets, and the microsecond delay. Most tests walk a table of
 * inputs and call the free functions in shell directly. The message tests go through an
 * application object instead, whose message box is replaced by a recorder, so both the answer and
 * the exact text and icon are compared. That object must have loaded its texts before a check
 * runs, which the fixture does ahead of each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/base/Clock.h"
#include "shell/InputChecks.h"
#include "shell/KTRV42App.h"

namespace {

using platform::ui::MB_ICONEXCLAMATION;
using platform::ui::MB_ICONHAND;

// Two letters count in base 26 with A as 1: "GR" is 7 * 26 + 18 = 200 and "ZZ" is 26 * 26 + 26 =
// 702. "AB1" and "ABC" both give 1, the value of A alone, so the two-letter rule does not stretch
// to three characters. Letters are not folded: "a" is 97 - 64 = 33. Digits stop at the first other
// character, so "12.7" is 12.
TEST(LabelToNumber, TurnsDigitsAndLettersIntoNumbers) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},
        {"5", 5},
        {"0005", 5},
        {"12.7", 12},
        {" 7", 7},
        {".", 0},
        {"A", 1},
        {"Z", 26},
        {"AA", 27},
        {"AZ", 52},
        {"ZZ", 702},
        {"GR", 200},
        {"AB1", 1},
        {"ABC", 1},
        {"a", 33},
        // Very long digit strings saturate instead of wrapping into small or negative numbers.
        {"99999999999999999999", INT_MAX},
        {"4294967297", INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::LabelToNumber(c.text), c.expected) << c.text;
}

// The limit counts the base without its ending: "TANK.CSV" passes as CSV with a limit of 4, while
// as a TXT name the whole eight characters are base and fail. An empty name passes, but a negative
// limit refuses even "TANK".
TEST(FileNameChecks, AcceptOnlyTheBaseAndTheEnding) {
    struct Case {
        const char* name;
        int max;
        bool csv, csvNoCase, txt;
    } cases[] = {
        {"TANK 1", 16, true, true, true},
        {"TANK_1", 16, false, false, false},
        {"tank", 16, false, true, false},       // typed lower case: only NoCase folds it
        {"TANK1.CSV", 4, false, false, false},  // base of five characters
        {"TANK.CSV", 4, true, true, false},     // ".CSV" inside a .TXT name is base text
        {"tank (2)", 32, false, true, false},
        {"A+B", 32, true, false, true},  // "+" is no CSV name character
        {"", 16, true, true, true},
        {"NOTES.TXT", 16, false, false, true},
        {"A.CSV,B", 16, false, false, false},  // something after the ending
        {"A.CSV/../X", 16, false, false, false},
        {"A.TXT/../X", 16, false, false, false},
        {"../X.CSV", 16, false, false, false},
        {"DIR/X.CSV", 16, false, false, false},
        {"DIR\\X.CSV", 16, false, false, false},
        {"A.CSV.CSV", 16, false, false, false},
        {"a.csv", 16, false, true, false},  // upper-cased copy ends in .CSV
        {"TANK", -1, false, false, false},
    };
    // All three checks see the same name, which pins where they differ: "A+B" passes the plain CSV
    // and TXT checks but not the NoCase one.
    for (const Case& c : cases) {
        EXPECT_EQ(shell::IsValidCsvFileName(c.name, c.max), c.csv) << c.name;
        EXPECT_EQ(shell::IsValidCsvFileNameNoCase(c.name, c.max), c.csvNoCase) << c.name;
        EXPECT_EQ(shell::IsValidTxtFileName(c.name, c.max), c.txt) << c.name;
    }
}

// The codes run in blocks of five per dimension: 1, 6 and 11 for an empty start, then too long,
// empty end, unequal lengths, and a letter facing a digit. The length rule covers prefix and start
// ids together, at most 20 characters: 18 + 3 for "A01" is 21 and gives 2.
TEST(IdentifierChecks, ReturnTheCodeOfTheFirstFailure) {
    const std::string prefix18(18, 'P');
    struct Case {
        int dimension;  // 1, 2, 2 with extra length 5 (as 4), 3
        const char* prefix;
        const char* start;
        const char* end;
        int expected;
    } cases[] = {
        {1, "PIPE", "A01", "B99", 0},
        {1, "PIPE", "A01", "B9", 4},
        {1, "PIPE", "A01", "999", 5},
        {1, prefix18.c_str(), "A01", "B99", 2},
        {1, nullptr, "", "B99", 1},
        {1, nullptr, "A01", nullptr, 0},  // no end: only the start is checked
        {1, nullptr, "A01", "", 3},
        {1, nullptr, "12345678901234567890", "12345678901234567890", 0},  // exactly 20
        {1, nullptr, "123456789012345678901", nullptr, 2},
        {2, "P", "", "X", 6},
        {2, "P", "AB", "CD", 0},
        {2, "P", "AB", "", 8},
        {2, "P", "AB", "C", 9},
        {2, "P", "AB", "C1", 10},
        {2, prefix18.c_str(), "AB", "CD", 7},  // 18 + 3 (first id) + 2
        {4, "P", "AB", "CD", 7},               // 1 + 3 + 2 + 15 extra
        {3, "P", "", "X", 11},
        {3, "P", "AB", "CD", 0},
        {3, "P", "AB", "", 13},
        {3, "P", "AB", "CDE", 14},
        {3, "P", "A1", "11", 15},
        {3, prefix18.c_str(), "A", "B", 12},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a row whose dimension matches no branch fails instead of passing
        // by accident.
        int code = -1;
        switch (c.dimension) {
            case 1:
                code = shell::CheckStartEndIds(c.prefix, c.start, c.end);
                break;
            case 2:
                // The fixed first-dimension ids are valid, so a failure can only come from the
                // second pair; "A01" still uses three characters of the length limit.
                code = shell::CheckSecondDimensionIds(c.prefix, "A01", "Z99", c.start, c.end);
                break;
            case 4:
                // The extra 15 alone tips this row over: the same ids without it are 6 characters
                // long and give 0 in the row for dimension 2.
                code = shell::CheckSecondDimensionIdsEx(c.prefix, "A01", "Z99", c.start, c.end, 15);
                break;
            case 3:
                code =
                    shell::CheckThirdDimensionIds(c.prefix, "A01", "Z99", "B", "Y", c.start, c.end);
                break;
        }
        // Prefix and end may be null, and streaming a null char pointer is undefined, so "-" is
        // printed in their place. The start is streamed as it is and must not be null in any row.
        EXPECT_EQ(code, c.expected) << c.dimension << " " << (c.prefix ? c.prefix : "-") << " "
                                    << c.start << " " << (c.end ? c.end : "-");
    }
}

TEST(CharacterClasses, FollowTheirFixedSets) {
    // Every byte, so locale-dependent classification would show up as a difference.
    for (int b = 0; b < 256; ++b) {
        const unsigned char c = static_cast<unsigned char>(b);
        // The expected classes are plain ASCII ranges, so the locale has no say in them, and bytes
        // from 128 up belong to none.
        const bool digit = c >= '0' && c <= '9', upper = c >= 'A' && c <= 'Z';
        EXPECT_EQ(shell::IsIdChar(c), digit || upper || c == '-') << b;
        EXPECT_EQ(shell::IsLabelChar(c), digit || upper || c == '-' || c == '+') << b;
        EXPECT_EQ(shell::IsFieldChar(c), digit || upper || c == '-' || c == ' ') << b;
        EXPECT_EQ(shell::IsCsvNameChar(c),
                  digit || upper || c == '-' || c == ' ' || c == '(' || c == ')')
            << b;
        EXPECT_EQ(shell::IsNameChar(c),
                  digit || upper || c == '-' || c == ' ' || c == '(' || c == ')' || c == '+')
            << b;
        // Letters are the one class here that takes lower case; the sets above refuse it.
        EXPECT_EQ(shell::IsLetter(c), upper || (c >= 'a' && c <= 'z')) << b;
    }
}

// The checks that show a message, run through an application whose message box is recorded.
class MessageChecks : public ::testing::Test {
protected:
    // The recorder goes in first and the table is loaded last, because the load reads the folder
    // and the flag set before it. With the flag set, Settings.ini is looked for beside
    // Language.ini, so settings on the test machine cannot pick another language.
    void SetUp() override {
        app.m_messageBox = [this](const std::string& text, const std::string&, unsigned type) {
            shown.push_back({text, type});
            return platform::ui::IDOK;
        };
        // Texts as a load without Language.ini leaves them.
        app.m_environment.currentFolder = "/nonexistent-varnix-folder";
        app.m_strWorkingDir = app.m_environment.currentFolder;
        app.m_bLegacyOs = 1;
        app.LoadLanguageTable();
    }
    struct Box {
        std::string text;
        unsigned type;
    };
    // Runs one check; returns its answer and expects exactly `message` (or no box).
    template <typename Check>
    void Expect(Check check, const std::string& input, bool ok, const char* message,
                unsigned icon) {
        // One test calls this many times, so boxes left from the previous input must go before
        // counting.
        shown.clear();
        EXPECT_EQ(check(input), ok) << input;
        if (ok) {
            EXPECT_TRUE(shown.empty()) << input;
        } else {
            // The assertion leaves this function when the count is wrong, which keeps shown[0]
            // from being read on an empty list.
            ASSERT_EQ(shown.size(), 1u) << input;
            EXPECT_EQ(shown[0].text, message) << input;
            // The whole type value is compared, so any button flag added to the icon would fail
            // too.
            EXPECT_EQ(shown[0].type, icon) << input;
        }
    }
    CKTRV42AppApp app;
    std::vector<Box> shown;
};

// The product picks the rule: "A-1" is a valid id for "talvo 9" but fails the range rule of "TALVO
// FD". Product names match in either case, the values do not. "99999999999" is beyond int and must
// be refused, not wrapped into 1-5000.
TEST_F(MessageChecks, LabelValueByProduct) {
    const char* range = "Enter value as 1-5000 or A-ZZ";
    const char* id = "Valid ID supported characters A-Z, 0-9, - ";
    struct Case {
        const char* product;
        const char* value;
        bool ok;
        const char* message;
    } cases[] = {
        {"Magnetic Gage", "5000", true, ""},
        {"Magnetic Gage", "5001", false, range},
        {"Magnetic Gage", "0", false, range},
        {"Magnetic Gage", "GR", true, ""},
        {"Magnetic Gage", "ZZ", true, ""},
        {"Magnetic Gage", "AAA", false, range},
        {"Magnetic Gage", "", false, range},
        {"Magnetic Gage", "1A", false, range},
        {"Magnetic Gage", "99999999999", false, range},
        {"talvo 9", "A-1", true, ""},
        {"talvo 9", "a1", false, id},
        {"TALVO 7", "", false, id},
        {"TALVO FD", "A-1", false, range},
    };
    for (const Case& c : cases) {
        // The lambda binds the product, since Expect passes a check nothing but the input text.
        Expect([&](const std::string& v) { return app.CheckLabelValue(v, c.product); }, c.value,
               c.ok, c.message, MB_ICONEXCLAMATION);
    }
}

TEST_F(MessageChecks, StepsAndCharacterChecks) {
    auto step = [&](const std::string& v) { return app.CheckStepValue(v); };
    // On success the message and icon are not looked at, hence the empty text and 0.
    for (const char* ok : {"1", "100", "05"}) Expect(step, ok, true, "", 0);
    for (const char* bad : {"101", "0", "A", "", "-1"})
        Expect(step, bad, false, "Valid Step value 1-100", MB_ICONHAND);

    auto field = [&](const std::string& v) { return app.CheckFieldChars(v); };
    Expect(field, "NORTH SIDE-2", true, "", 0);
    // Empty text passes the field check, whereas an empty step or label value is refused.
    Expect(field, "", true, "", 0);
    Expect(field, "N/S", false, "Valid supported characters A-Z, 0-9, -, space",
           MB_ICONEXCLAMATION);
    auto label = [&](const std::string& v) { return app.CheckLabelChars(v); };
    Expect(label, "A+1-B", true, "", 0);
    Expect(label, "A 1", false, "Valid supported characters A-Z, 0-9, -, +", MB_ICONEXCLAMATION);
    auto manual = [&](const std::string& v) { return app.CheckManualIdChars(v); };
    Expect(manual, "+-09AZ", true, "", 0);
    Expect(manual, "a", false, "Valid Id supported characters A-Z, 0-9, -, +", MB_ICONEXCLAMATION);
    // Unlike the manual id check above, this one refuses "+".
    auto idv = [&](const std::string& v) { return app.CheckIdValue(v); };
    Expect(idv, "A-1", true, "", 0);
    Expect(idv, "A+1", false, "Valid ID supported characters A-Z, 0-9, - ", MB_ICONEXCLAMATION);
}

TEST_F(MessageChecks, TranslatedMessagesReplaceTheStringTable) {
    // Set after the fixture's load, so the text must be looked up when the box is shown.
    app.m_mapMessages["IDS_MSG_FILECREATE_VALUE_TALVO_FIELDS"] = "Nur A-Z";
    Expect([&](const std::string& v) { return app.CheckFieldChars(v); }, "x", false, "Nur A-Z",
           MB_ICONEXCLAMATION);
}

// On the virtual clock a delay moves time by exactly the amount asked, so equality can be tested;
// a delay of 0 must leave it untouched.
TEST(DelayMicroseconds, WaitsOnTheProgramClock) {
    platform::VirtualClock clock;
    platform::ScopedClock scoped(clock);
    clock.Set(1'000'000);
    EXPECT_EQ(shell::GetMicroseconds(), 1'000'000u);
    EXPECT_EQ(shell::DelayMicroseconds(0), 0u);
    EXPECT_EQ(clock.NowMicroseconds(), 1'000'000);
    EXPECT_EQ(shell::DelayMicroseconds(250), 250u);
    EXPECT_EQ(clock.NowMicroseconds(), 1'000'250);
}

// Only lower bounds hold here, as the system may resume the thread late.
TEST(DelayMicroseconds, RealClockWaitsAtLeastTheTimeAsked) {
    const std::uint64_t before = shell::GetMicroseconds();
    const std::uint64_t passed = shell::DelayMicroseconds(200);
    EXPECT_GE(passed, 200u);
    EXPECT_GE(shell::GetMicroseconds() - before, 200u);
}

}  // namespace
