// Writes an XPM image as PNG, for the icon theme, which takes no XPM.
// Usage: xpm2png <in.xpm> <out.png>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xpm2png <in.xpm> <out.png>\n");
        return 2;
    }
    // Named format: the file's own name says nothing to Qt about what it holds.
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "xpm");
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "xpm2png: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    // Keep the alpha channel so the transparent corners stay transparent.
    if (!image.convertToFormat(QImage::Format_ARGB32)
             .save(QString::fromLocal8Bit(argv[2]), "png")) {
        std::fprintf(stderr, "xpm2png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
