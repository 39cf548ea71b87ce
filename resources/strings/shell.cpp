// Strings of the application shell: the About command, the language change message and the
// messages of the input checks that file creation shares (also the fallbacks of UI texts 243
// to 274).
#include "resources/Strings.h"
#include "resources/resource.h"

namespace resources {

// Other headers give some of these numbers names of their own: 107 is also
// IDS_DATAVIEW_ERR_FILEOPEN and IDS_FT_ERR_FILEOPEN, and 148, 151 and 152 are IDS_FC_ messages.
// Rewording such an entry changes it under those names too.
const std::vector<StringResource>& ShellStrings() {
    // 153 to 167 run in blocks of five per dimension: start empty, start too long, end empty, end
    // too long, mismatch. With d from 0 to 2 a block begins at 153 + 5d, so the second dimension's
    // overlong end is 158 + 3 = 161. From 168 on the groups go by fault, three dimensions each,
    // with 177 for the whole array between them. The gaps 181 to 183 and 186 to 188 are taken by
    // other tables, so a new text needs a number free in all of them.
    static const std::vector<StringResource> strings = {
        {IDS_ABOUTBOX, "&About KTRV42App..."},
        {IDS_SHELL_ERR_FILEOPEN, "Error opening file"},
        {IDS_SHELL_MSG_LANGCHANGE_EFFECT,
         "Please shutdown and restart the application for language selection changes to take "
         "effect"},
        {148, "Enter value as 1-5000 or A-ZZ"},
        {151, "Valid ID supported characters A-Z, 0-9, - "},
        {152, "Valid supported characters A-Z, 0-9, -, space"},
        {153, "First Dimension Start Id Zero Length"},
        {154, "First Dimension Start Id too long"},
        {155, "First Dimension End Id Zero Length"},
        {156, "First Dimension End Id too long"},
        {157, "First Dimension Start End Id character mismatch"},
        {158, "Second Dimension Start Id Zero Length"},
        {159, "Second Dimension Start Id too long"},
        {160, "Second Dimension End Id Zero Length"},
        {161, "Second Dimension End Id too long"},
        {162, "Second Dimension Start End Id character mismatch"},
        {163, "Third Dimension Start Id Zero Length"},
        {164, "Third Dimension Start Id too long"},
        {165, "Third Dimension End Id Zero Length"},
        {166, "Third Dimension End Id too long"},
        {167, "Third Dimension Start End Id character mismatch"},
        {168, "First Dimension Step size too large"},
        {169, "Second Dimension Step size too large"},
        {170, "Third Dimension Step size too large"},
        {171, "First Dimension Step size too small"},
        {172, "Second Dimension Step size too small"},
        {173, "Third Dimension Step size too small"},
        {174, "First Dimension size too big"},
        {175, "Second Dimension size too big"},
        {176, "Third Dimension size too big"},
        {177, "Array size too large"},
        {178, "First Dimension start end Ids invalid"},
        {179, "Second Dimension start end Ids invalid"},
        {180, "Third Dimension start end Ids invalid"},
        {184, "Id cannot be blank"},
        {185, "Duplicate Id strings found"},
        {189, "Id maximum length cannot be more than 20 characters"},
        {190, "Valid Id supported characters A-Z, 0-9, -, +"},
        {191, "Valid Step value 1-100"},
        {199, "Select File to Open"},
        {200, "Select File to Save"},
        {209, "Valid supported characters A-Z, 0-9, -, +"},
    };
    // Callers get a const reference to the shared table: they can read or copy it but not add
    // entries.
    return strings;
}

}  // namespace resources
