// Picture: a bitmap from a file.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform::ui {

struct PictureResource;  // ResourceRegistry.h

// A bitmap from a file. A relative name is a picture compiled into the program, else a file of
// the resource folder.
class PictureControl : public Control {
public:
    PictureControl(int id, unsigned style, std::string file)
        : Control(ControlType::Picture, id, style, std::move(file)) {}
    void SetBitmapFile(const std::string& file) { SetWindowText(file); }
    // The compiled-in picture a relative name stands for, or nullptr.
    const PictureResource* CompiledPicture() const;
    // The file to show: absolute, or resolved against the resource folder; empty when none.
    std::string BitmapPath() const;
};

}  // namespace platform::ui
