// Every dialog template of the program shows its texts whole at the shipped font: measured with
// the real font metrics over every template the resources register (those added later too).
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/TextFit.h"
#include "platform/ui/Constants.h"
#include "platform/ui/ResourceRegistry.h"
#include "tests/platform/qt/TestApplication.h"

using namespace platform::ui;

namespace {

class TemplateTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qttest::EnsureApplication("template_text_tests");
    }
};

TEST_F(TemplateTextTest, EveryTextOfEveryTemplateFitsItsControl) {
    const auto all = AllDialogTemplates();
    ASSERT_GT(all.size(), 5u);  // the program's templates are registered
    for (const DialogTemplate* t : all)
        for (const std::string& clipped : platform::qt::ClippedTexts(*t)) ADD_FAILURE() << clipped;
}

TEST_F(TemplateTextTest, TheCheckFindsTextsMadeToClip) {
    const DialogTemplate t{
        77,
        "Clipped",
        200,
        100,
        "MS Shell Dlg",
        8,
        {
            // Wraps to two lines in a label one line high (the About box's fault).
            {ControlType::Static, 1, 7, 7, 60, 8, SS_LEFT,
             "File Transfer Application - Version 3.26"},
            {ControlType::Button, 2, 7, 20, 20, 14, BS_PUSHBUTTON, "Download Files"},
            {ControlType::CheckBox, 3, 7, 40, 30, 10, BS_AUTOCHECKBOX, "Overwrite existing"},
            {ControlType::RadioButton, 4, 7, 52, 30, 10, BS_AUTORADIOBUTTON, "Millimetres"},
            {ControlType::GroupBox, 5, 7, 64, 30, 30, BS_GROUPBOX, "Gauge settings"},
            // These fit: a one-word label with room, an empty one, an edit's text.
            {ControlType::Static, 6, 100, 7, 90, 8, SS_LEFT, "Thickness"},
            {ControlType::Static, 7, 100, 20, 10, 8, SS_LEFT, ""},
            {ControlType::Edit, 8, 100, 30, 10, 12, ES_AUTOHSCROLL, "a long text typed in"},
        }};
    const std::vector<std::string> clipped = platform::qt::ClippedTexts(t);
    ASSERT_EQ(clipped.size(), 5u);
    for (int id = 1; id <= 5; ++id)
        EXPECT_NE(clipped[id - 1].find("control " + std::to_string(id) + " "), std::string::npos)
            << clipped[id - 1];
}

}  // namespace
