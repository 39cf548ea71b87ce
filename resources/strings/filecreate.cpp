// Strings of file creation: the messages of the file-type dialogs and their writers (the name,
// label and identifier messages they share with the shell and the transfer page live there).
#include "resources/Strings.h"
#include "resources/resource.h"

namespace resources {

// Several IDS_FC_ numbers have no entry here because another table holds their text: 112, 150 and
// 182 are in TransferStrings, 148, 151 and 152 in ShellStrings, 105 in UpgradeStrings. Adding one
// of them here would give that number two texts.
const std::vector<StringResource>& FilecreateStrings() {
    // The limits count points with both ends included: 5000 for THK ONLY, 160 for THK+ASCAN.
    // Columns 1 to 10 by rows 1 to 16 give 10 * 16 = 160 and still fit the second limit; a 17th
    // row makes 170. The numbers stand here as text alone, so changing them alters no check. Long
    // texts are split into adjacent literals, which the compiler joins without a gap, hence the
    // blank before a closing quote. Entries are grouped by dialog, not sorted (211 comes before
    // 197), so a lookup may not assume ascending numbers.
    static const std::vector<StringResource> strings = {
        {IDS_FC_MSG_ENTERFILENAME, "Enter valid file name"},
        {IDS_FC_MSG_MISMATCH_VALUE_TYPE, "Mismatch in value type for Start and End"},
        {IDS_FC_MSG_START_MORETHAN_END, "Start value cannot be greater than End value"},
        {IDS_FC_MSG_LINEAR_CHECK_THK,
         "(End - Start + 1) cannot be more than 5000 for Save Mode THK ONLY"},
        {IDS_FC_MSG_LINEAR_CHECK_THKASCAN,
         "(End - Start + 1) cannot be more than 160 for Save Mode THK+ASCAN"},
        {IDS_FC_MSG_2D_CHECK_THK,
         "(EndCol - StartCol + 1) * (EndRow - StartRow + 1) cannot be more than 5000 for Save "
         "Mode THK ONLY"},
        {IDS_FC_MSG_2D_CHECK_THKASCAN,
         "(EndCol - StartCol + 1) * (EndRow - StartRow + 1) cannot be more than 160 for Save "
         "Mode THK+ASCAN"},
        {IDS_FC_MSG_3D_CHECK_THK,
         "(EndElev - StartElev + 1) * (EndCol - StartCol + 1) * (EndRow - StartRow + 1) cannot "
         "be more than 5000 for Save Mode THK ONLY"},
        {IDS_FC_MSG_3D_CHECK_THKASCAN,
         "(EndElev - StartElev + 1) * (EndCol - StartCol + 1) * (EndRow - StartRow + 1) cannot "
         "be more than 160 for Save Mode THK+ASCAN"},
        {IDS_FC_MSG_BOILER_CHECK_THK,
         "(EndTube - StartTube + 1) * (EndElev - StartElev + 1) * NumberTestPts cannot be more "
         "than 5000 for Save Mode THK ONLY"},
        {IDS_FC_MSG_BOILER_CHECK_THKASCAN,
         "(EndTube - StartTube + 1) * (EndElev - StartElev + 1) * NumberTestPts cannot be more "
         "than 160 for Save Mode THK+ASCAN"},
        {IDS_FC_MSG_1STINC_2NDINC_EQUAL, "1st Inc value cannot be equal to 2nd Inc value"},
        {IDS_FC_MSG_FILECREATED_SUCCESS, "Successfully created file "},
        {IDS_FC_MSG_VALUE_TALVO_CP, "Valid Custom Point supported characters A-Z, 0-9, -, +, space"},
        {IDS_FC_MSG_FILECREATED_FAILURE, "Failure in creating file - "},
        // The auto labeller.
        {193, "Generated label string is larger than the size of label"},
        {194, "Starting Index cannot be greater than ending Index"},
        {201, "Index value cannot be larger than number of locations:"},
        {202, "Starting Index value cannot be 0 or empty"},
        {203, "Ending Index value cannot be 0 or empty"},
        {207, "Starting Numeric / Alpha cannot be empty"},
        {208, "Valid supported characters A-Z, 0-9"},
        {211, "Range is too big for given starting Numeric / Alpha"},
        // The manual grid dialogs.
        {197, "Two Inc values cannot be same"},
        {198, "Valid Number of Locations 1-100"},
        {204, "Location strings count in this dimension must match number of Locations"},
        // The location names dialog.
        {205, "Location string cannot be empty"},
        {206, "Valid Size of Label:"},
        {210, "Size of Label cannot be 0 or empty"},
    };
    // The static table outlives the call, so the reference stays good until the program ends; a
    // plain local vector would be gone on return.
    return strings;
}

}  // namespace resources
