// Picture: a bitmap from a file.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform::ui {

// A bitmap from a file. Relative names are found in the resource folder.
class PictureControl : public Control {
public:
    PictureControl(int id, unsigned style, std::string file)
        : Control(ControlType::Picture, id, style, std::move(file)) {}
    void SetBitmapFile(const std::string& file) { SetWindowText(file); }
    // The file to show: absolute, or resolved against the resource folder; empty when none.
    std::string BitmapPath() const;
};

}  // namespace platform::ui
