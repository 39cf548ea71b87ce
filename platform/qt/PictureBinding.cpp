// A picture: a label showing the compiled-in picture or the bitmap file.
#include <QByteArray>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include "platform/qt/Binding.h"
#include "platform/qt/QtText.h"
#include "platform/ui/ResourceRegistry.h"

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
        const PictureControl& picture = Model<PictureControl>();
        QPixmap pm;
        if (const PictureResource* compiled = picture.CompiledPicture()) {
            // In the format its name says, as a file of that name would be read.
            const QByteArray format =
                QFileInfo(QString::fromUtf8(compiled->name)).suffix().toLatin1();
            pm.loadFromData(compiled->data, static_cast<uint>(compiled->size),
                            format.constData());
        } else if (std::string path = picture.BitmapPath(); !path.empty()) {
            pm.load(ToQt(path));
        }
        static_cast<QLabel*>(w_)->setPixmap(pm);
    }
};

}  // namespace

std::unique_ptr<Binding> MakePictureBinding(BindingArea& area, Control& control) {
    return std::make_unique<PictureBinding>(area, control);
}

}  // namespace platform::qt
