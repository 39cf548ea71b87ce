// Every dialog template of the program: each control lies inside its dialog and has a size.
#include <gtest/gtest.h>

#include <set>

#include "resources/Strings.h"
#include "resources/Templates.h"
#include "resources/resource.h"

using platform::ui::ControlType;
using platform::ui::DialogTemplate;

namespace {

TEST(DialogTemplates, EveryControlLiesInsideItsDialogAndHasASize) {
    for (const DialogTemplate* t : resources::AllDialogTemplates()) {
        EXPECT_GT(t->cx, 0) << "dialog " << t->id;
        EXPECT_GT(t->cy, 0) << "dialog " << t->id;
        for (const auto& c : t->controls) {
            // Names the dialog, the control id and its text, since many labels share the id -1 and
            // could not be told apart by id.
            std::string where = "dialog " + std::to_string(t->id) + " control " +
                                std::to_string(c.id) + " \"" + c.text + "\"";
            EXPECT_GT(c.cx, 0) << where;
            EXPECT_GT(c.cy, 0) << where;
            EXPECT_GE(c.x, 0) << where;
            EXPECT_GE(c.y, 0) << where;
            EXPECT_LE(c.x + c.cx, t->cx) << where;
            // A combo box's height includes its drop-down list, which may reach below the
            // dialog; its edit field (about 12 units) must fit.
            int bottom = c.type == ControlType::ComboBox ? c.y + std::min(c.cy, 12) : c.y + c.cy;
            // A combo box at y 73 with height 60 counts as ending at 73 + 12 = 85 and not at 133,
            // so it passes in a dialog 100 units high. Other controls count with their full
            // height.
            EXPECT_LE(bottom, t->cy) << where;
        }
    }
}

TEST(DialogTemplates, TheDialogsOfAGivenSizeAreThatSize) {
    const struct {
        int id, cx, cy;
    } sizes[] = {
        {IDD_FILETYPE_2D_TALVO, 431, 286},        {IDD_FILETYPE_2D_CP_TALVO, 431, 286},
        {IDD_FILETYPE_2D_MANUAL_TALVO, 541, 338}, {IDD_FILETYPE_3D_MANUAL_TALVO, 541, 338},
        {IDD_FILETYPE_4D_MANUAL_TALVO, 541, 338},
    };
    for (const auto& size : sizes) {
        const DialogTemplate* t = resources::FindDialogTemplate(size.id);
        // Must be an ASSERT, because the next lines read through the pointer.
        ASSERT_NE(t, nullptr) << size.id;
        EXPECT_EQ(t->cx, size.cx) << size.id;
        EXPECT_EQ(t->cy, size.cy) << size.id;
    }
}

TEST(DialogTemplates, IdsAreUniqueAndFindable) {
    std::set<int> seen;
    for (const DialogTemplate* t : resources::AllDialogTemplates()) {
        // insert gives false in second when the id is already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(seen.insert(t->id).second) << "dialog " << t->id << " defined twice";
        // Compares addresses: the lookup has to return the very template in the list, not an equal
        // copy. With two templates of one id, at least one of them would fail here.
        EXPECT_EQ(resources::FindDialogTemplate(t->id), t);
        // A new set for each dialog, so different dialogs may use the same control id.
        std::set<int> controls;
        for (const auto& c : t->controls) {
            if (c.id == -1) continue;  // labels nobody addresses
            EXPECT_TRUE(controls.insert(c.id).second)
                << "dialog " << t->id << " has control " << c.id << " twice";
        }
    }
    // An id that no template has must give null and not some default template.
    EXPECT_EQ(resources::FindDialogTemplate(-12345), nullptr);
}

TEST(StringTable, IdsAreUniqueAndMissingOnesAreEmpty) {
    std::set<int> seen;
    for (const auto* s : resources::AllStringResources())
        EXPECT_TRUE(seen.insert(s->id).second) << "string " << s->id << " defined twice";
    // The two lookups report a missing id differently: FindStringResource gives no value, while
    // LoadStringResource turns that into an empty text.
    EXPECT_EQ(resources::FindStringResource(-12345), std::nullopt);
    EXPECT_EQ(resources::LoadStringResource(-12345), "");
}

}  // namespace
