#include "platform/ui/PictureControl.h"

#include "platform/ui/ResourceRegistry.h"

namespace platform::ui {

std::string PictureControl::BitmapPath() const {
    if (text_.empty()) return {};
    if (text_[0] == '/') return text_;
    return GetResourceDirectory() + "/" + text_;
}

}  // namespace platform::ui
