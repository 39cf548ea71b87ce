// The MANUAL dialog's identifiers: how the typed list splits and what is refused.
#include <filesystem>

#include "FileCreateTestSupport.h"
#include "filecreate/ManualIds.h"
#include "filecreate/UfhDialogs.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"

namespace {

using namespace platform::ui;

// Gives n different identifiers, ID0 to ID(n-1), each ended by CR LF. As they are all different
// and short, only their number can be the reason for a refusal.
std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "ID" + std::to_string(i) + "\r\n";
    return text;
}

// The plain fixture is enough, but it is needed even where no dialog runs, because the message
// texts are looked up through its application object.
class ManualIds : public fctest::FileCreateTest {};

TEST_F(ManualIds, TheTypedListSplitsIntoIdentifiersAndFollowsTheRules) {
    const std::string twenty(20, 'A');
    // One final line end is dropped, while a second one leaves an empty identifier and is refused.
    // The length is checked over the whole list before any character: "A_" on the first line is
    // not allowed, but the 21 characters on the second decide the message.
    const struct {
        const char* says;
        std::string text;
        std::vector<std::string> ids;  // when accepted
        const char* message;           // "" accepted
        unsigned icon;
        // Only the character check moves the focus to the list. The other refusals give 0, for no
        // focus change.
        int focus;
    } rows[] = {
        {"two IDs with a final Enter", "A1\r\nA2\r\n", {"A1", "A2"}, "", 0, 0},
        {"the same without it", "A1\r\nA2", {"A1", "A2"}, "", 0, 0},
        {"lines of LF alone", "A1\nA2\n", {"A1", "A2"}, "", 0, 0},
        {"letters, digits, minus and plus", "A-1+B", {"A-1+B"}, "", 0, 0},
        {"20 characters", twenty, {twenty}, "", 0, 0},
        {"an empty list", "", {}, "Id cannot be blank", MB_ICONSTOP, 0},
        {"an empty line between two", "A1\r\n\r\nA2", {}, "Id cannot be blank", MB_ICONSTOP, 0},
        {"two final Enters", "A1\r\n\r\n", {}, "Id cannot be blank", MB_ICONSTOP, 0},
        {"21 characters, before any character check", "A_\r\n" + twenty + "B", {},
         "Id maximum length cannot be more than 20 characters", MB_ICONSTOP, 0},
        {"an underscore", "A_1", {}, "Valid Id supported characters A-Z, 0-9, -, +",
         MB_ICONEXCLAMATION, IDC_FC_EDIT_ID_LIST},
        {"a comma", "A,1", {}, "Valid Id supported characters A-Z, 0-9, -, +",
         MB_ICONEXCLAMATION, IDC_FC_EDIT_ID_LIST},
        {"X, Y, X", "X\r\nY\r\nX", {}, "Duplicate Id strings found - X", MB_ICONSTOP, 0},
        {"256 IDs", Lines(256), {}, "Array size too large", MB_ICONSTOP, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.says);
        std::vector<std::string> ids;
        // The control id is passed in and comes back as the focus of a finding, so the check
        // itself does not depend on one dialog.
        const auto findings = filecreate::CheckManualIds(r.text, ids, IDC_FC_EDIT_ID_LIST);
        if (!*r.message) {
            EXPECT_TRUE(findings.empty());
            EXPECT_EQ(ids, r.ids);
            continue;
        }
        // A refusal gives a single finding even when the list breaks several rules. ASSERT
        // protects the access to findings[0].
        ASSERT_EQ(findings.size(), 1u);
        const auto& f = findings[0];
        // A finding holds no finished text. Without a key the text comes from the resource alone,
        // otherwise from the key with the resource, and the tail adds the variable part, such as
        // the repeated identifier X.
        EXPECT_EQ((f.key.empty() ? app.UiText(f.resource) : app.GetMessageText(f.key, f.resource)) +
                      f.tail,
                  r.message);
        EXPECT_EQ(f.icon, r.icon);
        EXPECT_EQ(f.focus, r.focus);
    }
    std::vector<std::string> ids;
    // 255 identifiers are the most that is accepted, as the row with 256 above is refused. The
    // final line end does not count as a 256th.
    EXPECT_TRUE(filecreate::CheckManualIds(Lines(255), ids, 0).empty());
    EXPECT_EQ(ids.size(), 255u);
}

TEST_F(ManualIds, TheDialogWritesOneEmptyReadingRowPerIdentifier) {
    host.AnswerBox("Successfully created file  PIPES.CSV", IDOK);
    CFileTypeManualTALVO dlg;
    dlg.m_strProduct = "TALVO 9";
    dlg.m_strFileType = "MANUAL";
    host.OnModal([](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_LABEL_ID_LIST), "Id");
        // This kind of dialog has no prefix field at all, so the lookup gives null and not a
        // hidden control.
        EXPECT_EQ(d.GetDlgItem(IDC_FC_EDIT_PREFIX), nullptr);
        d.TypeInto(IDC_FC_EDIT_FILENAME, "pipes");
        // The list is typed in small letters, with a plus and a final Enter, and still passes the
        // rule of A-Z, 0-9, minus and plus.
        d.TypeInto(IDC_FC_EDIT_ID_LIST, "a1\r\na2+b\r\n");
        d.GetControl<ComboBoxControl>(IDC_FC_COMBO_PATTERN)->UserSelect(1);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(DataFile("PIPES.CSV"),
              fctest::ReadFile(fctest::SourceDir() + "/golden/UFH_MANUAL_PIPES.CSV"));

    // A refused list writes nothing and keeps the dialog open with the list as typed.
    host.AnswerBox("Duplicate Id strings found - X", IDOK);
    CFileTypeManualTALVO again;
    again.m_strProduct = "KVL";
    bool open = false;
    host.OnModal([&](Dialog& d) {
        d.TypeInto(IDC_FC_EDIT_FILENAME, "twice");
        d.TypeInto(IDC_FC_EDIT_ID_LIST, "X\r\nX");
        d.ClickButton(IDOK);
        // Read before Cancel, which would end the dialog whether or not the list had been refused.
        open = !d.IsEnded();
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_EDIT_ID_LIST), "X\r\nX");
        d.ClickButton(IDCANCEL);
    });
    again.DoModal();
    EXPECT_TRUE(open);
    EXPECT_FALSE(std::filesystem::exists(DataPath("TWICE.CSV")));
}

}  // namespace
