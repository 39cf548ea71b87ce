/*
 * Works out from the control's text which picture it shows; a leading '/' marks an absolute file
 * path, which is not looked up among the compiled pictures.
 */
#include "platform/ui/PictureControl.h"

#include "platform/ui/ResourceRegistry.h"

namespace platform::ui {

const PictureResource* PictureControl::CompiledPicture() const {
    if (text_.empty() || text_[0] == '/') return nullptr;
    return FindPictureResource(text_);
}

std::string PictureControl::BitmapPath() const {
    if (text_.empty()) return {};
    if (text_[0] == '/') return text_;
    return GetResourceDirectory() + "/" + text_;
}

}  // namespace platform::ui
