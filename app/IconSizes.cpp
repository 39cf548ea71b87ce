// varnix_icon_sizes: the program's icon at the icon theme's sizes, made at build time.
// Usage: varnix_icon_sizes <icon.png> <theme folder> <size>...
// Writes <theme folder>/<size>x<size>/apps/varnix.png for each size. A whole multiple of the
// icon's own size keeps its pixels sharp (each becomes a square of pixels); any other size is
// scaled smoothly. Exit code 1, with a line on stderr, when the icon cannot be read or a size
// cannot be written.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: varnix_icon_sizes <icon.png> <theme folder> <size>...\n");
        return 1;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull() || icon.width() != icon.height()) {
        std::fprintf(stderr, "varnix_icon_sizes: %s is no square picture\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "varnix_icon_sizes: %s is no size\n", argv[i]);
            return 1;
        }
        const Qt::TransformationMode mode = size % icon.width() == 0
                                                ? Qt::FastTransformation
                                                : Qt::SmoothTransformation;
        const QString folder =
            QString::fromLocal8Bit(argv[2]) + QString("/%1x%1/apps").arg(size);
        const QString path = folder + "/varnix.png";
        if (!QDir().mkpath(folder) ||
            !icon.scaled(size, size, Qt::IgnoreAspectRatio, mode).save(path, "PNG")) {
            std::fprintf(stderr, "varnix_icon_sizes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
