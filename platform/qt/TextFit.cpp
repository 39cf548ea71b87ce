#include "platform/qt/TextFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/qt/QtHost.h"
#include "platform/qt/QtText.h"
#include "platform/ui/Constants.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

struct Need {
    int width;
    int height;
};

// What the widget of a control needs to show its text whole (its width and height in pixels);
// nothing to check for controls whose text the user or the program fills in.
bool NeedOf(const ControlTemplate& c, const QFontMetrics& fm, int width, int height, Need& need) {
    const QString text = WithoutMnemonic(c.text);
    if (text.trimmed().isEmpty()) return false;
    const QStyle* style = QApplication::style();
    switch (c.type) {
        case ControlType::Static: {
            // A word-wrapping label: the lines at its width, and no word wider than it.
            const int frame = (c.style & SS_SUNKEN) ? 2 : 0;
            const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width - 2 * frame), 1 << 20),
                                            Qt::TextWordWrap, text);
            need = {r.width() + 2 * frame, r.height() + 2 * frame};
            return true;
        }
        case ControlType::Button:
        case ControlType::CheckBox:
        case ControlType::RadioButton: {
            // The text and what the style takes round it: the bevel, or the indicator and
            // its spacing (the contents rectangle the style draws the text in).
            QStyleOptionButton option;
            option.rect = QRect(0, 0, width, height);
            option.fontMetrics = fm;
            option.text = text;
            const QStyle::SubElement contents =
                c.type == ControlType::Button     ? QStyle::SE_PushButtonContents
                : c.type == ControlType::CheckBox ? QStyle::SE_CheckBoxContents
                                                  : QStyle::SE_RadioButtonContents;
            const QRect room = style->subElementRect(contents, &option);
            need = {fm.horizontalAdvance(text) + (width - room.width()), fm.height()};
            return true;
        }
        case ControlType::GroupBox:
            // The title sits on the frame's top line, inset on the left.
            need = {fm.horizontalAdvance(text) + 16, fm.height()};
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<std::string> ClippedTexts(const DialogTemplate& dialog) {
    const QFont font = QtHost::DialogFont(dialog.fontName, dialog.fontPointSize);
    const QFontMetrics fm(font);
    const BaseUnits base = QtHost::BaseUnitsOf(font);
    std::vector<std::string> clipped;
    for (const ControlTemplate& c : dialog.controls) {
        const int width = base.XToPixels(c.x + c.cx) - base.XToPixels(c.x);
        const int height = base.YToPixels(c.y + c.cy) - base.YToPixels(c.y);
        Need need{};
        if (!NeedOf(c, fm, width, height, need)) continue;
        if (need.width <= width && need.height <= height) continue;
        clipped.push_back("dialog " + std::to_string(dialog.id) + " control " +
                          std::to_string(c.id) + " \"" + c.text + "\": has " +
                          std::to_string(width) + "x" + std::to_string(height) + ", needs " +
                          std::to_string(need.width) + "x" + std::to_string(need.height));
    }
    return clipped;
}

}  // namespace platform::qt
