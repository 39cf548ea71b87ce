// A picture: a label showing the bitmap file.
#include <QLabel>
#include <QPixmap>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

using namespace platform::ui;

namespace {

class PictureBinding : public Binding {
public:
    using Binding::Binding;

protected:
    QWidget* CreateWidget(QWidget* parent) override {
        auto* l = new QLabel(parent);
        l->setAlignment((c_->GetStyle() & SS_CENTERIMAGE) ? Qt::AlignCenter
                                                          : Qt::AlignLeft | Qt::AlignTop);
        return l;
    }
    void SyncWidget(ControlChange) override {
        std::string path = Model<PictureControl>().BitmapPath();
        QPixmap pm;
        if (!path.empty()) pm.load(ToQt(path));
        static_cast<QLabel*>(w_)->setPixmap(pm);
    }
};

}  // namespace

std::unique_ptr<Binding> MakePictureBinding(ClientArea& area, Control& control) {
    return std::make_unique<PictureBinding>(area, control);
}

}  // namespace platform::qt
